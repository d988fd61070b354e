# The program's window as the X checks find and read it. Sourced by them;
# `work` is the check's scratch folder, `program_pid` the program's process,
# XSHOT the screenshot helper, and layout.sh already read.
title='Varnikel v1.0 - 1998'

# Sets `window` to the visible window with the program's title, if any.
find_window() {
  window=$(xdotool search --onlyvisible --name "^${title//./\\.}\$" 2>/dev/null | head -n1)
  [ -n "$window" ]
}

# The window once mapped and painted: its own background between the die
# and the fill button shows the classic grey, which nothing shows before
# the first frame arrives (Qt puts a whole frame on the screen at once).
painted() {
  "$XSHOT" grab "$window" "$work/painted.png" 2>/dev/null &&
    [ "$("$XSHOT" pixel "$work/painted.png" "$bare_x" "$bare_y")" = "192 192 192" ]
}

# The program has ended (a zombie not yet waited for counts as ended).
ended() { ! kill -0 "$program_pid" 2>/dev/null || [ "$(ps -o stat= -p "$program_pid")" = Z ]; }

# One line of what xwininfo says of the window ("Width", "Absolute upper-left X", ...).
geometry() {
  xwininfo -id "$window" | awk -v key="$1" -F: '$1 ~ key { gsub(/ /, "", $2); print $2 }'
}

# start_manager_command <name> <command...>: the window manager, its output
# in $work/manager.log, `manager_pid` its process, until it answers as the
# window manager. Now and then a manager ends at start on a loaded machine
# (it cannot open the display yet); one that has ended is started again,
# and what it said is kept for the report.
start_manager_command() {
  local name=$1
  shift
  launch_manager() {
    "$@" >"$work/manager.log" 2>&1 &
    manager_pid=$!
    started "$manager_pid"
  }
  launch_manager "$@"
  manager_answers() {
    wmctrl -m >/dev/null 2>&1 && return 0
    if ! kill -0 "$manager_pid" 2>/dev/null; then
      cat "$work/manager.log" >>"$work/manager-ended.log"
      launch_manager "$@"
    fi
    return 1
  }
  local ended=
  eventually manager_answers "$@" || {
    [ -s "$work/manager-ended.log" ] && ended=" (it ended at start, saying: $(tr '\n' ' ' <"$work/manager-ended.log"))"
    fail "gave up after ${limit} s waiting for $name to answer as the window manager$ended"
  }
  manager_runs "$name"
}

# manager_runs <name>: waits until the window manager handles requests. A
# manager answers `wmctrl -m` once it has claimed the screen, a little
# before its event loop runs; what reaches it in between can lie unread
# until something else arrives, a map request among them, which leaves a
# window unmapped for good. Each request here arrives anew, and its answer
# shows the loop at work. Managers that cannot show the desktop are taken
# at their word.
manager_runs() {
  xprop -root _NET_SUPPORTED 2>/dev/null | grep -q _NET_SHOWING_DESKTOP || return 0
  handles() {
    wmctrl -k "$1" 2>/dev/null
    xprop -root _NET_SHOWING_DESKTOP 2>/dev/null | grep -q "= $2\$"
  }
  wait_for "$1 to handle a request to show the desktop" handles on 1
  wait_for "$1 to handle a request to show the windows again" handles off 0
}
