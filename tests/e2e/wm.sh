#!/usr/bin/env bash
# The program under the window managers its users have, each on an X server
# of its own (Debian's packages), driven by xdotool and wmctrl.
#   wm.sh fixed <manager> <program>
#       a manager of managers.txt, whose keys and quirks are read from
#       there: the window opens centred;
#       its client area keeps the layout's size after `xdotool windowsize`,
#       `wmctrl -e`, a maximise request, a full-screen request and the
#       manager's own keys for them, which leave it neither maximised nor
#       full screen, with all its frame on the screen; the manager offers no
#       resizing or maximising (nor minimising, where it honours the
#       window's Motif hints); the manager's close ends it with status 0
#   wm.sh reachable <program>
#       on a Xephyr screen under openbox that shrinks from 1280 x 1024 to
#       640 x 480 with the window near its middle: the window comes back
#       so that its whole frame, title bar and close box with it, is on
#       the screen
# XSHOT names the screenshot helper (xshot.cpp).
set -uo pipefail

check=$1
shift
case "$check" in
fixed) manager=$1 program=$2 ;;
reachable) manager=openbox program=$1 ;;
*) echo "usage: $0 fixed <manager> <program> | reachable <program>" >&2; exit 2 ;;
esac

here=$(cd "$(dirname "$0")" && pwd)
source "$here/harness.sh"
begin "$check $manager" err manager.log xvfb.log xephyr.log
source "$here/layout.sh"
source "$here/window.sh"

# The managers keep their settings in the home folder; theirs is a scratch
# one. They ask for a session bus (xfwm4's settings, awesome's own
# interface) and would otherwise start one.
mkdir -p "$work/home"
export HOME=$work/home
start_wm() {
  start_session_bus
  start_manager "$manager"
}

start_program() {
  "$program" >"$work/out" 2>"$work/err" &
  program_pid=$!
  started "$program_pid"
  wait_for "a visible window titled '$title'" find_window
  wait_for "the window's first frame" painted
}

# The frame's extents: left right top bottom. Where the manager gives none
# (i3), the window it wraps the client in says them; zeros where it has
# none either.
extents() {
  local e parent root
  e=$(xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | awk -F' = ' 'NF == 2 { gsub(/,/, ""); print $2 }')
  if [ -z "$e" ]; then
    read -r root parent < <(xwininfo -id "$window" -tree | awk '/Root window id:/ { r = $4 } /Parent window id:/ { p = $4 } END { print r, p }')
    if [ -n "$parent" ] && [ "$parent" != "$root" ]; then
      e=$(paste <(xwininfo -id "$parent") <(xwininfo -id "$window") | awk -F'\t' '
        function value(line) { sub(/.*: */, "", line); return line + 0 }
        $1 ~ /Absolute upper-left X/ { px = value($1); cx = value($2) }
        $1 ~ /Absolute upper-left Y/ { py = value($1); cy = value($2) }
        $1 ~ /^ *Width:/ { pw = value($1); cw = value($2) }
        $1 ~ /^ *Height:/ { ph = value($1); ch = value($2) }
        END { print cx - px, px + pw - cx - cw, cy - py, py + ph - cy - ch }')
    fi
  fi
  echo "${e:-0 0 0 0}"
}

state() { xprop -id "$window" _NET_WM_STATE 2>/dev/null; }
allowed() { xprop -id "$window" _NET_WM_ALLOWED_ACTIONS 2>/dev/null; }

fixed_size() { [ "$(geometry Width)" = "$client_width" ] && [ "$(geometry Height)" = "$client_height" ]; }
# The whole frame, title bar and close box with it, on the screen.
frame_on_screen() {
  local left right top bottom x y screen_w screen_h
  read -r left right top bottom < <(extents)
  x=$(geometry 'Absolute upper-left X') y=$(geometry 'Absolute upper-left Y')
  read -r screen_w screen_h < <(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1], d[2]; exit }')
  ((x - left >= 0 && y - top >= 0 && x + client_width + right <= screen_w && y + client_height + bottom <= screen_h))
}
frame_place() {
  echo "client area at $(geometry 'Absolute upper-left X'),$(geometry 'Absolute upper-left Y'), frame extents $(extents)"
}
# The states the program undoes.
unfixed='MAXIMIZED|FULLSCREEN'
settled() { fixed_size && ! state | grep -qE "_NET_WM_STATE_($unfixed)" && frame_on_screen; }

# A request to the manager that it handles in order with the others and
# whose effect shows: after it is seen, every request before it has been
# handled too. Toggles keeping above others, or sticking to every desktop
# where the manager offers no keeping above.
marker=0
mark() {
  local flag=above property=_NET_WM_STATE_ABOVE
  allowed | grep -q _NET_WM_ACTION_ABOVE || flag=sticky property=_NET_WM_STATE_STICKY
  marker=$((1 - marker))
  wmctrl -i -r "$window" -b "toggle,$flag"
  marked() { if [ "$marker" = 1 ]; then state | grep -q "$property"; else ! state | grep -q "$property"; fi; }
  wait_for "$manager to handle the request to toggle '$flag' that follows" marked
}

# expect_kept <what was asked> <command...>: the request, then the client
# area at its size and in no maximised or full-screen state.
expect_kept() {
  local what=$1
  shift
  "$@" || fail "could not ask for $what"
  mark
  eventually settled ||
    fail "after $what the client area is $(geometry Width) x $(geometry Height), its state '$(state)', $(frame_place)"
  echo "  $what: $(geometry Width) x $(geometry Height), at $(geometry 'Absolute upper-left X'),$(geometry 'Absolute upper-left Y')"
}

check_fixed() {
  start_xvfb 1024 768
  start_wm
  start_program
  echo "$manager ($(wmctrl -m | sed -n 's/^Name: //p')):"

  # Centred in the screen's work area (without the manager's panels): the
  # client area, the whole frame, or, for a manager that centres by the
  # client's size, the frame's corner where a centred client area's would be.
  read -r area_x area_y area_w area_h < <(xprop -root _NET_WORKAREA 2>/dev/null |
    awk -F' = ' 'NF == 2 { gsub(/,/, ""); split($2, a, " "); print a[1], a[2], a[3], a[4] }')
  [ -n "${area_h:-}" ] || { area_x=0 area_y=0 area_w=1024 area_h=768; }
  read -r left right top bottom < <(extents)
  x=$(geometry 'Absolute upper-left X') y=$(geometry 'Absolute upper-left Y')
  off() { local d=$1; echo "${d#-}"; }
  client_dx=$(off $((2 * (x - area_x) + client_width - area_w)))
  client_dy=$(off $((2 * (y - area_y) + client_height - area_h)))
  frame_dx=$(off $((2 * (x - left - area_x) + client_width + left + right - area_w)))
  frame_dy=$(off $((2 * (y - top - area_y) + client_height + top + bottom - area_h)))
  corner_dx=$(off $((2 * (x - left - area_x) + client_width - area_w)))
  corner_dy=$(off $((2 * (y - top - area_y) + client_height - area_h)))
  centred_corner() { has_quirk centres-client && ((corner_dx <= 2 && corner_dy <= 2)); }
  ((client_dx <= 2 && client_dy <= 2)) || ((frame_dx <= 2 && frame_dy <= 2)) || centred_corner ||
    fail "not centred: client area at $x,$y, frame extents $left $right $top $bottom, work area $area_x,$area_y ${area_w}x$area_h"
  echo "  opens at $x,$y, centred in the work area $area_x,$area_y ${area_w}x$area_h"

  actions=$(allowed)
  if [ -n "$actions" ] && ! grep -q 'not found' <<<"$actions"; then
    for action in RESIZE MAXIMIZE_HORZ MAXIMIZE_VERT; do
      ! grep -q "_NET_WM_ACTION_$action" <<<"$actions" || fail "the manager offers $action: $actions"
    done
    if ! has_quirk offers-minimise && grep -q _NET_WM_ACTION_MINIMIZE <<<"$actions"; then
      fail "the manager offers MINIMIZE: $actions"
    fi
    echo "  offers: $(grep -o '_NET_WM_ACTION_[A-Z_]*' <<<"$actions" | sed 's/_NET_WM_ACTION_//' | tr '\n' ' ')"
  fi

  wide=$((client_width + 200)) tall=$((client_height + 178))
  expect_kept "xdotool windowsize $wide $tall" xdotool windowsize "$window" "$wide" "$tall"
  expect_kept "wmctrl -e to $wide x $tall" wmctrl -i -r "$window" -e "0,-1,-1,$wide,$tall"
  # A manager that keeps a maximised state until the user's own key takes
  # it back (managers.txt) keeps it meanwhile.
  kept_until=
  has_quirk keeps-maximised && kept_until=$quirk_value unfixed=FULLSCREEN
  expect_kept "a maximise request" wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz
  expect_kept "a full-screen request" wmctrl -i -r "$window" -b add,fullscreen
  # The manager's own keys for the same, where it has them by default.
  xprop -id "$window" -spy _NET_WM_STATE >"$work/states" 2>&1 &
  started $!
  for key in "${manager_keys[@]}"; do
    [ "$key" = "$kept_until" ] && unfixed='MAXIMIZED|FULLSCREEN'
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
    seen=$(wc -l <"$work/states")
    expect_kept "$manager's key $key" xdotool key --clearmodifiers "$key"
    echo "    states seen: $(tail -n +$((seen + 1)) "$work/states" | sed 's/.*= //' | tr '\n' '|')"
  done

  wmctrl -i -c "$window"
  wait_for "the program to end after $manager closed its window" ended
  wait "$program_pid"
  status=$?
  [ "$status" = 0 ] || fail "exit status $status after $manager closed the window"
  echo "  closed by $manager: status 0"
}

check_reachable() {
  start_xvfb 1600 1200
  outer=$DISPLAY
  start_x Xephyr -resizeable -screen 1280x1024
  nested=$x_display
  find_xephyr() {
    xephyr=$(DISPLAY=$outer xdotool search --name '^Xephyr' 2>/dev/null | head -n1)
    [ -n "$xephyr" ]
  }
  wait_for "Xephyr's window on the outer server" find_xephyr
  export DISPLAY=$nested
  start_wm
  start_program
  # Near the middle of the large screen, as where it opens.
  wmctrl -i -r "$window" -e 0,340,351,-1,-1
  at() { [ "$(geometry 'Absolute upper-left X')" -ge 340 ] && [ "$(geometry 'Absolute upper-left Y')" -ge 351 ]; }
  wait_for "the window to move to 340,351" at
  DISPLAY=$outer xdotool windowsize "$xephyr" 640 480
  # Not `xdpyinfo | grep -q`: grep ends at the match, xdpyinfo's next
  # write then dies of SIGPIPE, and pipefail fails the wait.
  shrunk() { grep -q 'dimensions: *640x480 pixels' < <(xdpyinfo); }
  wait_for "Xephyr's screen to shrink to 640 x 480" shrunk
  on_screen() {
    read -r left right top bottom < <(extents)
    local x y
    x=$(geometry 'Absolute upper-left X') y=$(geometry 'Absolute upper-left Y')
    ((x - left >= 0 && y - top >= 0 && x + client_width + right <= 640 && y + client_height + bottom <= 480))
  }
  eventually on_screen ||
    fail "the frame stays off the screen: client area at $(geometry 'Absolute upper-left X'),$(geometry 'Absolute upper-left Y'), extents $(extents)"
  echo "after the shrink the client area is at $(geometry 'Absolute upper-left X'),$(geometry 'Absolute upper-left Y'), frame extents $(extents)"
}

run_check "$check"
echo "ok ($check $manager)"
