#!/usr/bin/env bash
# The Windows program under Wine, on an X server of its own with openbox,
# in a fresh Wine prefix (wine-run), driven as a person would.
#   e2e.sh window <program.exe> <dpi>   the window: 600 x 322 device pixels,
#                                       fixed, in the middle of the screen
#   e2e.sh play <program.exe> <dpi>     a click marks a number red; one
#                                       past a full grid is refused; Return
#                                       and Space fill every grid and turn
#                                       the die; the close box ends it, 0
#   e2e.sh tampered <program.exe>       a copy with a damaged picture ends
#                                       with status 1 and shows no window
# XSHOT names the screenshot helper (the Linux build's xshot); LOGO the
# picture that is damaged in the copy.
set -uo pipefail
check=$1
program=$2
dpi=${3:-96}
what="$check at $dpi dpi"
source "$(dirname "$0")/session.sh"

start() {
  WINE_RUN_DISPLAY_FILE=$work/display "$here/wine-run" --manager --dpi "$dpi" "$1" >"$work/out" 2>&1 &
  runner=$!
  program_pid=$runner
  wait_for "wine-run to bring up its display" test -s "$work/display"
  export DISPLAY=$(cat "$work/display")
}

# The runner and the program under it have ended, with `status`.
finish() {
  wait_for "the program to end" ended
  wait "$runner"
  status=$?
  runner=
}

if [ "$check" = tampered ]; then
  # One byte of the embedded logo changed, as a damaged download would.
  /usr/bin/python3 - "$program" "$LOGO" "$work/tampered.exe" <<'PY' || fail "the logo is not inside $program"
import sys
program, logo, out = (open(sys.argv[1], "rb").read(), open(sys.argv[2], "rb").read(), sys.argv[3])
at = program.find(logo)
if at < 0 or program.find(logo, at + 1) >= 0:
    sys.exit(1)
middle = at + len(logo) // 2
open(out, "wb").write(program[:middle] + bytes([program[middle] ^ 0xFF]) + program[middle + 1:])
PY
  start "$work/tampered.exe"
  finish
  [ "$status" = 1 ] || fail "the damaged program ended with status $status, not 1"
  grep -q "damaged" "$work/out" || fail "the damaged program did not say which picture is damaged"
  xdotool search --name "^Varnikel" >/dev/null 2>&1 && fail "the damaged program showed a window"
  echo "ok (windows tampered): status 1, no window, and: $(grep damaged "$work/out")"
  exit 0
fi

start "$program"
wait_for "the program's window to be mapped" find_window
wait_for "the window's first frame" painted
width=$(geometry Width)
height=$(geometry Height)
x=$(geometry "Absolute upper-left X")
y=$(geometry "Absolute upper-left Y")

case "$check" in
window)
  [ "$width" = "$client_width" ] && [ "$height" = "$client_height" ] ||
    fail "the window is $width x $height, not $client_width x $client_height"
  read -r screen_width screen_height < <(xdpyinfo | awk '/dimensions:/ { split($2, size, "x"); print size[1], size[2] }')
  # The frame is centred: its client area sits lower by the title bar.
  dx=$((x + width / 2 - screen_width / 2))
  dy=$((y + height / 2 - screen_height / 2))
  ((dx >= -2 && dx <= 2 && dy >= -2 && dy <= 40)) || fail "the window's middle is $dx, $dy pixels from the screen's"
  hints=$(xprop -id "$window" WM_NORMAL_HINTS)
  grep -q "program specified minimum size: $width by $height" <<<"$hints" &&
    grep -q "program specified maximum size: $width by $height" <<<"$hints" ||
    fail "the window may be resized: $hints"
  "$XSHOT" grab "$window" "$work/shot.png" || fail "no screenshot"
  [ "$("$XSHOT" size "$work/shot.png")" = "${client_width}x$client_height" ] || fail "the screenshot is not the window's size"
  [ -n "${SHOT_DIR:-}" ] && cp "$work/shot.png" "$SHOT_DIR/windows-$dpi-dpi.png"
  ;;
play)
  shot() { "$XSHOT" grab "$window" "$work/shot.png" && "$XSHOT" cells "$work/shot.png"; }
  click_number() {
    read -r nx ny nw nh < <("$XSHOT" number "$1" "$2")
    xdotool mousemove $((x + nx + nw / 2)) $((y + ny + nh / 2)) click 1
  }
  marked() { [ "$(shot | tr '\n' ' ')" = "$1" ]; }
  click_number 3 17
  wait_for "number 17 of grid 3 to show red" marked "3 17 "
  # Grid 4 full, then one more, refused.
  expected="3 17 "
  for n in $(seq 1 "$picks"); do
    click_number 4 "$n"
    expected+="4 $n "
  done
  wait_for "grid 4 to show $picks red numbers" marked "$expected"
  click_number 4 40
  # The refusal leaves no trace to wait for; a click elsewhere is handled
  # after it, and then grid 4 still shows what it did.
  click_number 3 17
  wait_for "the refused pick to leave grid 4 as it was" marked "${expected#3 17 }"
  "$XSHOT" grab "$window" "$work/before.png"
  for key in Return space; do
    xdotool key --window "$window" "$key"
    full() {
      local cells
      cells=$(shot) || return 1
      [ "$(wc -l <<<"$cells")" = $((grids * picks)) ] &&
        ! "$XSHOT" same "$work/before.png" "$work/shot.png" $die_rect
    }
    wait_for "$key to fill every grid with $picks numbers and turn the die" full
    cp "$work/shot.png" "$work/before.png"
  done
  [ -n "${SHOT_DIR:-}" ] && cp "$work/shot.png" "$SHOT_DIR/windows-$dpi-dpi-filled.png"
  wmctrl -i -c "$window"
  finish
  [ "$status" = 0 ] || fail "closed through its close box, the program ended with status $status"
  ;;
esac
echo "ok (windows $check at $dpi dpi)"
