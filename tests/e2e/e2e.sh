#!/usr/bin/env bash
# End-to-end checks of the real program on a real X server (Xvfb) with a
# real window manager (openbox), driven by xdotool and wmctrl.
#   e2e.sh <check> <program> [what the check is given...]
# Each check is a function check_<name> in one of cases/*.sh, said there.
# XSHOT names the screenshot helper (xshot.cpp), which also knows the
# window's layout.
set -uo pipefail

check=$1
program=$2
shift 2
extra=("$@")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/harness.sh"
begin "$check" err
source "$here/layout.sh"
source "$here/window.sh"
screen_w=1024
screen_h=768

# start_desktop [Xvfb options...]: openbox on a screen of our own.
start_desktop() {
  start_xvfb "$screen_w" "$screen_h" "$@"
  start_manager openbox
}

# start_program [program arguments...]; PROGRAM_ENV may hold VAR=value
# words, PROGRAM_UNSET `-u VAR` words, PROGRAM_ERR where standard error goes.
start_program() {
  env ${PROGRAM_UNSET:-} ${PROGRAM_ENV:-} "$program" "$@" >"$work/out" 2>"${PROGRAM_ERR:-$work/err}" &
  program_pid=$!
  started "$program_pid"
  eventually find_window ||
    fail "gave up after ${limit} s waiting for a visible window titled '$title'; the program $(kill -0 "$program_pid" 2>/dev/null && echo "still runs" || echo "has ended"); the X server shows: $(xwininfo -root -tree 2>&1 | grep -o '"[^"]*"' | sort -u | tr '\n' ' '); the window manager $(kill -0 "${manager_pid:-0}" 2>/dev/null && echo "runs" || echo "has ended, saying: $(tr '\n' ' ' <"$work/manager.log")")"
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

# The centre of number k of grid g, in client coordinates (drawn at SCALE).
button_centre() {
  local x y w h
  read -r x y w h < <("$XSHOT" number "$1" "$2")
  at_scale $((x + w / 2)) $((y + h / 2))
}

# click_number <grid> <number>
click_number() {
  local cx cy
  read -r cx cy < <(button_centre "$1" "$2")
  xdotool mousemove --window "$window" "$cx" "$cy" click 1
}

for cases in "$here"/cases/*.sh; do source "$cases"; done
run_check "$check"
echo "ok ($check)"
