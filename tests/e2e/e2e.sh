#!/usr/bin/env bash
# End-to-end checks of the real program on a real X server (Xvfb) with a
# real window manager (openbox), driven by xdotool and wmctrl.
#   e2e.sh window|click|keyboard|icon|close <program>
#   e2e.sh tampered <program built with a damaged logo>
#   e2e.sh tampered-both <program built with a damaged logo and banner>
#   e2e.sh packaged <folder holding the Debian package>   unpacked and started
#   e2e.sh scaled <program> VAR=value|dpi=192
#       started with a scaling setting of the environment (or on an X
#       server at 192 dpi): the same pixels as a plain start
#   e2e.sh no-desktop <program> VAR=value...
#       started where no desktop can be reached (VAR= leaves VAR unset):
#       status 1, one line on standard error, no core
#   e2e.sh args <program> <arguments...>  Qt's options and others change nothing
#   e2e.sh lost-release <program>  a press whose release went to another desktop
#   e2e.sh destroyed <program>     the window destroyed by another X client
#   e2e.sh small-screen <program>  a 320 x 240 screen keeps the title bar on it
#   e2e.sh stderr-closed <program> standard error a pipe no one reads any more,
#                                  Qt's debug output on: it runs and ends as ever
#   e2e.sh nothing-left <program>  HOME and TMPDIR empty folders, no session bus:
#                                  both still empty after it ends, and no process
#                                  it started is left
#   e2e.sh low-colour <program>    an 8-bit screen: status 1 and one line, at once
#   e2e.sh too-few-files <program> <n>  ulimit -n n: status 1 and one line, no core
#   e2e.sh few-free-files <program> <n>  ulimit -n 64 with all but n descriptors
#                                  open when it starts: the same
#   e2e.sh small-stack <program> <KiB>   ulimit -s KiB: the same
#   e2e.sh no-fonts <program>      a system with no faces at all: the window
#                                  looks as where DejaVu is its only faces
#   e2e.sh stopped-at-start <program> stopped (SIGSTOP) in its start, for
#                                  longer than any start takes, then continued:
#                                  it comes up and plays
# XSHOT names the screenshot helper (xshot.cpp), which also knows the
# window's layout.
set -uo pipefail

check=$1
program=$2
shift 2
extra=("$@")
source "$(dirname "$0")/layout.sh"
source "$(dirname "$0")/window.sh"
screen_w=1024
screen_h=768
if [ "$check" = small-screen ]; then screen_w=320 screen_h=240; fi

work=$(mktemp -d)
cleanup() {
  local status=$?
  end_started
  keep_evidence "$status"
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL ($check): $*" >&2
  if [ -s "$work/err" ]; then
    echo "--- the program's standard error:" >&2
    cat "$work/err" >&2
  fi
  exit 1
}

source "$(dirname "$0")/waiting.sh"
source "$(dirname "$0")/processes.sh"

# start_desktop [Xvfb options...]
start_desktop() {
  start_x Xvfb -screen 0 ${screen_w}x${screen_h}x24 "$@"
  export DISPLAY=$x_display
  unset WAYLAND_DISPLAY
  [ "$check" = icon ] && return # what the window says of itself, with no window manager to add to it
  start_manager_command openbox openbox --sm-disable
}

# start_program [program arguments...]; PROGRAM_ENV may hold VAR=value
# words, PROGRAM_UNSET `-u VAR` words, PROGRAM_ERR where standard error goes.
start_program() {
  env ${PROGRAM_UNSET:-} ${PROGRAM_ENV:-} "$program" "$@" >"$work/out" 2>"${PROGRAM_ERR:-$work/err}" &
  program_pid=$!
  started "$program_pid"
  eventually find_window ||
    fail "gave up after ${limit} s waiting for a visible window titled '$title'; the program $(kill -0 "$program_pid" 2>/dev/null && echo "still runs" || echo "has ended"); the X server shows: $(xwininfo -root -tree 2>&1 | grep -o '"[^"]*"' | sort -u | tr '\n' ' '); openbox $(kill -0 "${manager_pid:-0}" 2>/dev/null && echo "runs" || echo "has ended, saying: $(tr '\n' ' ' <"$work/manager.log")")"
  [ -n "${UNPAINTED_OK:-}" ] || wait_for "the window's first frame" painted
}

focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ]; }

# Closes the window as its close box would and expects status 0.
close_program() {
  wmctrl -i -c "$window"
  wait_for "the program to end after its window was closed" ended
  wait "$program_pid"
  local status=$?
  [ "$status" = 0 ] || fail "exit status $status after closing"
}

# The client area's place on the screen, centred within a pixel.
expect_centred() {
  local x y dx dy
  x=$(geometry 'Absolute upper-left X')
  y=$(geometry 'Absolute upper-left Y')
  dx=$((x + client_width / 2 - screen_w / 2)); dy=$((y + client_height / 2 - screen_h / 2))
  (( ${dx#-} <= 1 && ${dy#-} <= 1 )) || fail "not centred: client area at $x,$y"
}

expect_client_size() {
  [ "$(geometry Width)" = "$client_width" ] && [ "$(geometry Height)" = "$client_height" ] ||
    fail "client area is $(geometry Width) x $(geometry Height), not $client_width x $client_height"
}

# The window's client area as PNG.
shot() {
  "$XSHOT" grab "$window" "$work/$1.png"
}

# The numbers a screenshot shows red, as "grid number" lines.
red_cells() {
  "$XSHOT" cells "$work/$1.png"
}

# Whether a fresh screenshot (after.png) shows red exactly the numbers $1
# names, as "grid number" lines; what it shows is left in $marked.
marked_are() {
  shot after
  marked=$(red_cells after)
  [ "$marked" = "$1" ]
}

# The centre of number k of grid g, in client coordinates.
button_centre() {
  local x y w h
  read -r x y w h < <("$XSHOT" number "$1" "$2")
  echo $((x + w / 2)) $((y + h / 2))
}

# expect_refusal <what it says> <command...>: the command (the program
# where it cannot start) ends by itself with status 1 and one line,
# "varnikel: " and what it says, and leaves no core.
expect_refusal() {
  local says=$1
  shift
  mkdir -p "$work/scratch"
  (cd "$work/scratch" && ulimit -c unlimited && "$@") >"$work/out" 2>"$work/err"
  status=$?
  [ "$status" != 124 ] || fail "the program did not end by itself"
  [ "$status" = 1 ] || fail "exit status $status, not 1"
  [ "$(wc -l <"$work/err")" = 1 ] && grep -q "^varnikel: $says" "$work/err" ||
    fail "expected one line saying '$says', got: $(cat "$work/err")"
  [ -z "$(ls -A "$work/scratch")" ] || fail "it left $(ls -A "$work/scratch")"
  echo "(${extra[*]}) $(cat "$work/err")"
}

case "$check" in
scaled | no-desktop | low-colour) ;; # they make their own
*) start_desktop ;;
esac

case "$check" in
window)
  start_program
  [ "$(xdotool getwindowname "$window")" = "$title" ] || fail "title is '$(xdotool getwindowname "$window")'"
  expect_client_size
  hints=$(xprop -id "$window" WM_NORMAL_HINTS)
  grep -q "minimum size: $client_width by $client_height" <<<"$hints" &&
    grep -q "maximum size: $client_width by $client_height" <<<"$hints" ||
    fail "size hints do not fix the size: $hints"
  # Motif hints: functions word without minimise (0x8) and maximise (0x10).
  functions=$(xprop -id "$window" _MOTIF_WM_HINTS | awk -F'[=,]' '{ print $3 }')
  [ -n "$functions" ] && (( (functions & 0x18) == 0 )) || fail "the frame offers minimise or maximise: $functions"
  expect_centred
  x=$(geometry 'Absolute upper-left X')
  # A fixed window stays its size when the window manager is asked to
  # resize it. The move after it shows when openbox has handled both, as it
  # handles requests in order.
  wmctrl -i -r "$window" -e 0,-1,-1,$((client_width + 200)),$((client_height + 178))
  wmctrl -i -r "$window" -e 0,40,30,-1,-1
  moved() { [ "$(geometry 'Absolute upper-left X')" != "$x" ]; }
  wait_for "openbox to move the window after the resize request" moved
  [ "$(geometry Width)" = "$client_width" ] && [ "$(geometry Height)" = "$client_height" ] || fail "the window could be resized"
  ;;
click)
  start_program
  shot before
  [ -z "$(red_cells before)" ] || fail "a number shows red before any click"
  read -r cx cy < <(button_centre 5 7)
  xdotool mousemove --window "$window" "$cx" "$cy" click 1
  eventually marked_are "5 7" || fail "expected only number 7 of grid 5 red, got: ${marked:-nothing}"
  ;;
keyboard)
  start_program
  xdotool windowactivate "$window" >/dev/null 2>&1
  wait_for "the window to have the keyboard focus" focused
  read -r cx cy < <(button_centre 2 30)
  xdotool mousemove --window "$window" "$cx" "$cy" click 1
  xdotool key --clearmodifiers Return
  all_drawn() {
    shot filled
    red_cells filled >"$work/marked"
    [ "$(wc -l <"$work/marked")" = $((grids * picks)) ]
  }
  eventually all_drawn || fail "expected $((grids * picks)) red numbers after Return, got $(wc -l <"$work/marked")"
  for ((g = 1; g <= grids; g++)); do
    [ "$(awk -v g="$g" '$1 == g' "$work/marked" | wc -l)" = "$picks" ] || fail "grid $g does not show $picks red numbers"
  done
  ;;
icon)
  start_program
  icons=$(xprop -id "$window" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | sort -u | tr '\n' ' ')
  [ "$icons" = "Icon (48 x 48) Icon (64 x 64) " ] || fail "_NET_WM_ICON holds '${icons:-nothing}', not the 48 and 64 pixel icons"
  ;;
close)
  start_program
  close_program
  ;;
scaled)
  setting=${extra[0]}
  # The plain start on a plain server is the reference.
  start_desktop
  start_program
  wait_for "the window to have the keyboard focus" focused
  shot plain
  close_program
  if [ "$setting" = dpi=192 ]; then
    # A second server beside the first rather than after it: started once
    # the first had gone, on the display number it gave up, the window now
    # and then stayed unmapped (about 1 run in 20 on a loaded machine).
    start_desktop -dpi 192
    # Xvfb rounds the screen to whole millimetres: 191 to 193 dpi.
    dpi=$(xdpyinfo | awk '/resolution:/ { print $2; exit }')
    [[ $dpi =~ ^19[1-3]x19[1-3]$ ]] || fail "Xvfb is at $dpi dpi, not 192"
  else
    PROGRAM_ENV=$setting
  fi
  start_program
  wait_for "the window to have the keyboard focus" focused
  expect_client_size
  shot scaled
  "$XSHOT" same "$work/plain.png" "$work/scaled.png" || fail "with $setting the window does not look as it does without"
  close_program
  ;;
no-desktop)
  settings=()
  unsets=(-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
  for setting in "${extra[@]}"; do [ -n "${setting#*=}" ] && settings+=("$setting"); done
  expect_refusal 'no desktop could be reached: tried platform ' \
    env "${unsets[@]}" "${settings[@]}" timeout 60 "$program"
  ;;
args)
  start_program "${extra[@]}"
  expect_client_size
  expect_centred
  close_program
  ;;
lost-release)
  start_program
  shot before
  wait_for "the window to have the keyboard focus" focused
  [ "$(wmctrl -d | wc -l)" -ge 2 ] || fail "openbox offers only one desktop"
  # Held on number 1 of the last grid, the window taken away by a desktop
  # switch and the button let go there.
  read -r cx cy < <(button_centre "$grids" 1)
  xdotool mousemove --window "$window" "$cx" "$cy" mousedown 1
  wmctrl -s 1
  unmapped() { xwininfo -id "$window" | grep -q 'Map State: IsUnMapped'; }
  wait_for "the window to go with its desktop" unmapped
  xdotool mouseup 1
  wmctrl -s 0
  wait_for "the window to come back with its desktop" painted
  # Number 1 shows raised again, and a click on number 2 marks it.
  read -r cx cy < <(button_centre "$grids" 2)
  xdotool mousemove --window "$window" "$cx" "$cy" click 1
  eventually marked_are "$grids 2" || fail "expected only number 2 of grid $grids red, got: ${marked:-nothing}"
  "$XSHOT" same "$work/before.png" "$work/after.png" $("$XSHOT" number "$grids" 1) ||
    fail "number 1 of grid $grids stays pressed in"
  ;;
destroyed)
  start_program
  xdotool windowclose "$window"
  wait_for "the program to end once its window was destroyed" ended
  wait "$program_pid"
  status=$?
  [ "$status" = 0 ] || fail "exit status $status after its window was destroyed"
  ;;
small-screen)
  UNPAINTED_OK=1 start_program
  read -r left _ top _ < <(xprop -id "$window" _NET_FRAME_EXTENTS | awk -F' = ' '{ gsub(/,/, ""); print $2 }')
  x=$(geometry 'Absolute upper-left X')
  y=$(geometry 'Absolute upper-left Y')
  [ -n "$top" ] || fail "openbox gave the window no frame extents"
  (( x - left >= 0 && y - top >= 0 )) || fail "the frame starts at $((x - left)),$((y - top)), off the screen"
  ;;
stderr-closed)
  # The reader of the pipe ends before the program starts: every write to
  # it fails, and Qt's debug output writes at once and all the while.
  exec {gone}> >(exec true)
  reader=$!
  reader_gone() { ! kill -0 "$reader" 2>/dev/null; }
  wait_for "the pipe's reader to end" reader_gone
  PROGRAM_ENV='QT_LOGGING_RULES=qt.*.debug=true' PROGRAM_ERR=/dev/fd/$gone start_program
  read -r cx cy < <(button_centre 1 1)
  xdotool mousemove --window "$window" "$cx" "$cy" click 1
  eventually marked_are "1 1" || fail "expected only number 1 of grid 1 red, got: ${marked:-nothing}"
  close_program
  ;;
nothing-left)
  # Folders as a new user's: empty, and private as Debian makes homes.
  mkdir -m 700 "$work/home" "$work/tmp"
  mark=varnikel-e2e-$$-$RANDOM
  PROGRAM_UNSET='-u DBUS_SESSION_BUS_ADDRESS -u XDG_RUNTIME_DIR -u DBUS_SESSION_BUS_PID' \
    PROGRAM_ENV="HOME=$work/home TMPDIR=$work/tmp VARNIKEL_E2E_MARK=$mark" start_program
  close_program
  # Whatever it started carries its environment, the mark among it; what
  # is found is ended with the check.
  left=$(grep -lsxzF "VARNIKEL_E2E_MARK=$mark" /proc/[0-9]*/environ | cut -d/ -f3)
  for pid in $left; do started "$pid"; done
  [ -z "$left" ] || fail "processes it started still run: $(for pid in $left; do tr '\0' ' ' <"/proc/$pid/cmdline"; echo; done)"
  [ -z "$(ls -A "$work/home")" ] || fail "it left in HOME: $(cd "$work/home" && find . -mindepth 1 | tr '\n' ' ')"
  [ -z "$(ls -A "$work/tmp")" ] || fail "it left in TMPDIR: $(cd "$work/tmp" && find . -mindepth 1 | tr '\n' ' ')"
  ;;
low-colour)
  start_x Xvfb -screen 0 1024x768x8
  export DISPLAY=$x_display
  unset WAYLAND_DISPLAY QT_QPA_PLATFORM
  expect_refusal "cannot start: the screen shows only 8 bits of colour" timeout 60 "$program"
  ;;
too-few-files)
  expect_refusal "cannot start: at most ${extra[0]} files may be open" bash -c 'ulimit -n "$1" && exec timeout 60 "$2"' - "${extra[0]}" "$program"
  ;;
few-free-files)
  # Standard input, output and error, and descriptors 3 and up, all but the
  # last n of 64, handed to it open.
  expect_refusal "cannot start: only ${extra[0]} more files may be opened" /usr/bin/python3 -c '
import os, resource, sys
free, program = int(sys.argv[1]), sys.argv[2]
resource.setrlimit(resource.RLIMIT_NOFILE, (64, 64))
null = os.open("/dev/null", os.O_RDONLY)
os.set_inheritable(null, True)
for fd in range(3, 64 - free):
    os.dup2(null, fd, inheritable=True)
os.execvp("timeout", ["timeout", "60", program])' "${extra[0]}" "$program"
  ;;
small-stack)
  expect_refusal "cannot start: the stack may grow to ${extra[0]} KiB only" bash -c 'ulimit -s "$1" && exec timeout 60 "$2"' - "${extra[0]}" "$program"
  ;;
no-fonts)
  # The faces it carries are Debian's DejaVu; shown by the system, or by the
  # program alone, they give the same pixels.
  fonts_conf() {
    printf '<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n<fontconfig>%s</fontconfig>\n' "$2" >"$work/$1.conf"
  }
  fonts_conf dejavu "<dir>/usr/share/fonts/truetype/dejavu</dir><cachedir>$work/fontcache</cachedir>"
  fonts_conf none ""
  PROGRAM_ENV="FONTCONFIG_FILE=$work/dejavu.conf" start_program
  wait_for "the window to have the keyboard focus" focused
  shot dejavu
  close_program
  PROGRAM_ENV="FONTCONFIG_FILE=$work/none.conf" start_program
  wait_for "the window to have the keyboard focus" focused
  shot none
  "$XSHOT" same "$work/dejavu.png" "$work/none.png" ||
    fail "with no faces the window does not look as it does with DejaVu's"
  close_program
  ;;
stopped-at-start)
  # Stopped in the middle of its start, for longer than any start takes:
  # its fontconfig configuration is a pipe, which it reads before any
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
  read -r cx cy < <(button_centre 1 7)
  xdotool mousemove --window "$window" "$cx" "$cy" click 1
  eventually marked_are "1 7" || fail "expected only number 7 of grid 1 red, got: ${marked:-nothing}"
  close_program
  ;;
packaged)
  # $program is the package's folder here: unpack the package, start it.
  deb=$(ls "$program"/*.deb 2>/dev/null | head -n1)
  [ -n "$deb" ] || fail "no .deb in $program"
  depends=$(dpkg-deb -f "$deb" Depends)
  grep -q 'libqt6widgets6' <<<"$depends" && grep -q 'libc6' <<<"$depends" ||
    fail "dependencies not worked out from the binary: '$depends'"
  dpkg-deb -x "$deb" "$work/root"
  id=org.example.Varnikel
  for file in usr/bin/varnikel usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml \
    usr/share/icons/hicolor/48x48/apps/$id.png usr/share/icons/hicolor/64x64/apps/$id.png \
    usr/share/icons/hicolor/128x128/apps/$id.png usr/share/icons/hicolor/256x256/apps/$id.png \
    usr/share/icons/hicolor/scalable/apps/$id.svg; do
    [ -f "$work/root/$file" ] || fail "the package lacks $file"
  done
  program=$work/root/usr/bin/varnikel
  start_program
  ;;
tampered | tampered-both)
  # Every window the window manager ever manages shows up in the client
  # list. The spy prints both properties whenever either changes; once it
  # has seen the marker set after the program ended, it has seen every
  # change to the client list before it.
  xprop -root -f _VARNIKEL_MARK 8s -set _VARNIKEL_MARK start
  xprop -root -spy _NET_CLIENT_LIST _VARNIKEL_MARK >"$work/clients" 2>&1 &
  started $!
  wait_for "xprop to start watching the root window" grep -q 'start' "$work/clients"
  timeout 60 "$program" >"$work/out" 2>"$work/err"
  status=$?
  xprop -root -f _VARNIKEL_MARK 8s -set _VARNIKEL_MARK done
  wait_for "xprop to see the marker set after the program ended" grep -q 'done' "$work/clients"
  [ "$status" != 0 ] || fail "a damaged logo still gave exit status 0"
  [ "$status" != 124 ] || fail "the program did not end by itself"
  grep -q '0x' "$work/clients" && fail "a window was mapped: $(cat "$work/clients")"
  errors=$(grep -v '^QStandardPaths' "$work/err")
  if [ "$check" = tampered ]; then
    [ "$(wc -l <<<"$errors")" = 1 ] && grep -q 'Image1' <<<"$errors" ||
      fail "expected one line naming the logo on standard error, got: $errors"
  else
    [ "$(wc -l <<<"$errors")" = 2 ] && [ "$(grep -c 'Image1' <<<"$errors")" = 1 ] &&
      [ "$(grep -c 'Image2' <<<"$errors")" = 1 ] ||
      fail "expected one line naming the logo and one naming the banner on standard error, got: $errors"
  fi
  ;;
*)
  fail "unknown check"
  ;;
esac
echo "ok ($check)"
