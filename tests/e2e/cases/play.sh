# Marking numbers with the mouse and the keyboard, also after what a
# desktop may do to the program. Sourced by e2e.sh, whose helpers they use.

# A click marks one number red.
check_click() {
  start_desktop
  start_program
  shot before
  [ -z "$(red_cells before)" ] || fail "a number shows red before any click"
  click_number 5 7
  eventually marked_are "5 7" || fail "expected only number 7 of grid 5 red, got: ${marked:-nothing}"
}

# Return fills every grid.
check_keyboard() {
  start_desktop
  start_program
  xdotool windowactivate "$window" >/dev/null 2>&1
  wait_for "the window to have the keyboard focus" focused
  click_number 2 30
  xdotool key --clearmodifiers Return
  all_drawn() {
    shot filled
    red_cells filled >"$work/marked"
    [ "$(wc -l <"$work/marked")" = $((grids * picks)) ]
  }
  eventually all_drawn || fail "expected $((grids * picks)) red numbers after Return, got $(wc -l <"$work/marked")"
  local g
  for ((g = 1; g <= grids; g++)); do
    [ "$(awk -v g="$g" '$1 == g' "$work/marked" | wc -l)" = "$picks" ] || fail "grid $g does not show $picks red numbers"
  done
}

# A press whose release went to another desktop: the number shows raised
# again, and the next click marks.
check_lost_release() {
  start_desktop
  start_program
  shot before
  wait_for "the window to have the keyboard focus" focused
  [ "$(wmctrl -d | wc -l)" -ge 2 ] || fail "openbox offers only one desktop"
  # Held on number 1 of the last grid, the window taken away by a desktop
  # switch and the button let go there.
  local cx cy
  read -r cx cy < <(button_centre "$grids" 1)
  xdotool mousemove --window "$window" "$cx" "$cy" mousedown 1
  wmctrl -s 1
  unmapped() { xwininfo -id "$window" | grep -q 'Map State: IsUnMapped'; }
  wait_for "the window to go with its desktop" unmapped
  xdotool mouseup 1
  wmctrl -s 0
  wait_for "the window to come back with its desktop" painted
  click_number "$grids" 2
  eventually marked_are "$grids 2" || fail "expected only number 2 of grid $grids red, got: ${marked:-nothing}"
  "$XSHOT" same "$work/before.png" "$work/after.png" $("$XSHOT" number "$grids" 1) ||
    fail "number 1 of grid $grids stays pressed in"
}

# Standard error a pipe no one reads any more, Qt's debug output on: it
# runs and ends as ever.
check_stderr_closed() {
  start_desktop
  # The reader of the pipe ends before the program starts: every write to
  # it fails, and Qt's debug output writes at once and all the while.
  local dead_pipe reader
  exec {dead_pipe}> >(exec true)
  reader=$!
  reader_gone() { ! kill -0 "$reader" 2>/dev/null; }
  wait_for "the pipe's reader to end" reader_gone
  PROGRAM_ENV='QT_LOGGING_RULES=qt.*.debug=true' PROGRAM_ERR=/dev/fd/$dead_pipe start_program
  click_number 1 1
  eventually marked_are "1 1" || fail "expected only number 1 of grid 1 red, got: ${marked:-nothing}"
  close_program
}

# Stopped (SIGSTOP) in its start, for longer than any start takes, then
# continued: it comes up and plays.
check_stopped_at_start() {
  start_desktop
  # Its fontconfig configuration is a pipe, which it reads before any
  # window can be up. Once it opens it the program is stopped, and only
  # after the hold is the pipe given the system's configuration.
  mkfifo "$work/fonts.conf"
  FONTCONFIG_FILE=$work/fonts.conf "$program" >"$work/out" 2>"$work/err" &
  program_pid=$!
  started "$program_pid"
  /usr/bin/python3 - "$work/fonts.conf" "$program_pid" "$limit" <<'PY' || fail "the program could not be held in its start"
import errno, os, signal, sys, time
pipe, pid, limit = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
deadline = time.monotonic() + limit
while True:
    try:
        writer = os.open(pipe, os.O_WRONLY | os.O_NONBLOCK)  # only once the program has it open
        break
    except OSError as error:
        if error.errno != errno.ENXIO or time.monotonic() > deadline:
            sys.exit(f"gave up after {limit:.0f} s waiting for the program to read its fontconfig configuration")
        time.sleep(0.01)
os.kill(pid, signal.SIGSTOP)
time.sleep(25)
os.set_blocking(writer, True)
os.write(writer, b"<?xml version='1.0'?><fontconfig><include>/etc/fonts/fonts.conf</include></fontconfig>")
os.close(writer)
os.kill(pid, signal.SIGCONT)
PY
  wait_for "the window after the program was continued" find_window
  wait_for "the window's first frame" painted
  click_number 1 7
  eventually marked_are "1 7" || fail "expected only number 7 of grid 1 red, got: ${marked:-nothing}"
  close_program
}
