#!/usr/bin/env bash
# The real program on a real Wayland compositor, Debian's weston.
#   wayland.sh headless <program>  weston's headless backend, the program
#                                  asked for Qt's Wayland platform: starts
#                                  without a warning and asks for its fixed
#                                  size, as weston's protocol log shows
#   wayland.sh nested <program>    weston in a window of its own on Xvfb, the
#                                  program given only WAYLAND_DISPLAY: it
#                                  picks Wayland by itself, and a click on
#                                  the close box of its title bar ends it
#                                  with status 0
#   wayland.sh compositor-dies <program>
#                                  weston killed under the program: it ends
#                                  with Qt's own failure status and Qt's one
#                                  line saying so
#   wayland.sh runtime-open <program>
#   wayland.sh runtime-not-ours <program>
#                                  the session's runtime folder, where the
#                                  compositor's socket is, open to all (0755)
#                                  or another user's (root's habit of
#                                  `sudo -E`; needs root, skipped otherwise):
#                                  the program comes up on it all the same
# XSHOT names the screenshot helper (xshot.cpp).
set -uo pipefail

check=$1
program=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/harness.sh"
begin "wayland $check" err weston.log
source "$here/layout.sh"
# A compositor of our own, on a socket of our own, in a runtime folder of
# our own. (Clients end before their servers: weston killed after the X
# server it draws on can take a minute to notice.)
socket=varnikel-test-$$
export XDG_RUNTIME_DIR=$work

start_program() {
  env -u DISPLAY -u QT_QPA_PLATFORM WAYLAND_DISPLAY="$socket" "$@" "$program" >"$work/out" 2>"$work/err" &
  program_pid=$!
  started "$program_pid"
  # Shown: the toplevel's first configure acknowledged and a frame committed after it.
  shown() {
    grep -q 'set_app_id("org.example.Varnikel")' "$work/weston.log" &&
      grep -q 'wl_surface@[0-9]*\.commit' < <(sed -n '/ack_configure/,$p' "$work/weston.log")
  }
  shown_or_ended() { shown || ! running; }
  wait_for "the program's window to be configured and committed" shown_or_ended
  shown || fail "the program ended before its window was shown"
}

running() { kill -0 "$program_pid" 2>/dev/null && [ "$(ps -o stat= -p "$program_pid")" != Z ]; }

# The program's connection as weston's log names it.
program_client() {
  grep -F 'set_app_id("org.example.Varnikel")' "$work/weston.log" | grep -o 'client 0x[0-9a-f]*' | head -n1
}

check_headless() {
  start_weston "$socket" --backend=headless-backend.so --width=1024 --height=768
  start_program env QT_QPA_PLATFORM=wayland
  running || fail "the program ended at start"
  size="($client_width, $client_height)"
  requests() { grep -o "xdg_[a-z]*@[0-9]*\\.$1([^)]*)" "$work/weston.log" | sed 's/^[^.]*\.//'; }
  for request in 'set_title("Varnikel v1.0 - 1998")' "set_min_size$size" "set_max_size$size"; do
    grep -qxF "$request" < <(requests 'set_[a-z_]*') ||
      fail "the toplevel never asked for $request: $(requests 'set_[a-z_]*' | sort -u | tr '\n' ' ')"
  done
  # Qt draws the title bar and border into the window, so its window
  # geometry is the layout's size and that frame; Qt 6.8 then asks for
  # that size as the least and the most too. Any other size is a fault,
  # and so is a frame that grows the window by more than a title bar.
  geometry=$(requests set_window_geometry | tail -n1 | sed -E 's/.*\(-?[0-9]+, -?[0-9]+, ([0-9]+), ([0-9]+)\)/(\1, \2)/')
  read -r frame_w frame_h < <(tr -d '(),' <<<"$geometry")
  ((frame_w >= client_width && frame_w - client_width <= 16 && frame_h >= client_height && frame_h - client_height <= 48)) ||
    fail "the window geometry $geometry is not the layout's $size with a title bar and border"
  others=$(requests 'set_m[a-z]*_size' | grep -vxF -e "set_min_size$size" -e "set_max_size$size" \
    -e "set_min_size$geometry" -e "set_max_size$geometry")
  [ -z "$others" ] || fail "the toplevel also asked for another size: $(tr '\n' ' ' <<<"$others")"
  [ "$(requests set_min_size | tail -n1 | sed 's/.*(//')" = "$(requests set_max_size | tail -n1 | sed 's/.*(//')" ] ||
    fail "the toplevel's last least and most sizes differ: $(requests 'set_m[a-z]*_size' | tr '\n' ' ')"
  [ ! -s "$work/err" ] || fail "the program warned: $(cat "$work/err")"
}

check_runtime() {
  # A home as private as Debian makes them, which the program would take
  # for its runtime folder in place of the session's.
  mkdir -m 700 "$work/home"
  start_weston "$socket" --backend=headless-backend.so --width=1024 --height=768
  if [ "$check" = runtime-open ]; then
    chmod 755 "$work"
  else
    [ "$(id -u)" = 0 ] || { echo "skipped: only root can give the runtime folder to another user"; exit 77; }
    chown 65534 "$work"
  fi
  start_program env HOME="$work/home" QT_QPA_PLATFORM=wayland
  running || fail "the program ended at start"
}

check_nested() {
  start_xvfb 1024 768
  start_weston "$socket" --backend=x11-backend.so --width=1000 --height=700
  find_output() {
    output=$(xdotool search --onlyvisible --class '^Weston Compositor$' 2>/dev/null | head -n1)
    [ -n "$output" ]
  }
  wait_for "weston's window on the X server" find_output
  start_program
  # The client area is the one place showing the window's classic grey
  # (some of it shows in the title bar's lettering too, so its bottom edge
  # is what places it). Qt's title bar sits on top of it, the close box at
  # its right end.
  located() {
    "$XSHOT" grab "$output" "$work/desktop.png" 2>/dev/null &&
      read -r x y w h < <("$XSHOT" find "$work/desktop.png" 192 192 192) && [ "$w" -ge "$client_width" ] && [ "$h" -ge "$client_height" ]
  }
  ended() { ! running; }
  # A click that weston did not place on the close box is repeated, from a
  # fresh look at where the window is, until the program ends or the time
  # is up.
  deadline=$((SECONDS + limit))
  clicks=0
  until ended; do
    ((SECONDS < deadline)) || fail "gave up after ${limit} s and $clicks clicks on the close box waiting for the program to end; the window was at $x,$y ${w}x$h; what weston told the program of the pointer: $(grep -F "$(program_client) ev wl_pointer@" "$work/weston.log" | sed 's/.*ev //' | tail -n 12 | tr '\n' ' ')"
    located || continue
    [ -s "$work/err" ] && fail "the program warned: $(cat "$work/err")"
    top=$((y + h - client_height))
    # From off weston's window onto the close box, so that weston sees the
    # pointer enter and move even when an earlier move went unnoticed.
    xdotool mousemove 1015 760
    xdotool mousemove --window "$output" $((x + w - 15)) $((top - 15)) click 1
    clicks=$((clicks + 1))
    # Long enough for an end to show before the next click.
    for _ in $(seq 40); do ended && break; sleep 0.05; done
  done
  wait "$program_pid"
  status=$?
  [ "$status" = 0 ] || fail "exit status $status after closing"
  echo "closed by click $clicks"
}
# The compositor dies under the program: it ends with Qt's one line. Two
# of Qt's threads (the main one and the one taking frame events) see the
# connection break at once, and each would say so before ending the
# process; what decides whether the second is heard is which gets there
# first. Standard error is a full pipe here, so that the first to say it
# is held in its write, and both would be heard every time.
check_compositor_dies() {
  mkfifo "$work/errpipe"
  local hold weston status said
  # Read and write: opening it waits for no other end.
  exec {hold}<>"$work/errpipe"
  /usr/bin/python3 - "$hold" <<'PY' || fail "could not fill the pipe"
import os, sys
fd = int(sys.argv[1])
os.set_blocking(fd, False)
try:
    while True:
        os.write(fd, b"=" * 4095 + b"\n")
except BlockingIOError:
    pass
PY
  start_weston "$socket" --backend=headless-backend.so --width=1024 --height=768
  weston=${pids[-1]}
  start_program env QT_QPA_PLATFORM=wayland sh -c 'exec "$1" 2>"$0"' "$work/errpipe"
  kill -KILL "$weston"
  writing() { grep -q '^1 0x2 ' /proc/"$program_pid"/task/*/syscall 2>/dev/null; }
  wait_for "the program to say that its compositor died" writing
  /usr/bin/python3 - "$hold" "$program_pid" "$limit" >"$work/said" <<'PY' || fail "could not read what the program said"
import os, select, sys, time
fd, pid, limit = int(sys.argv[1]), sys.argv[2], float(sys.argv[3])
os.set_blocking(fd, False)
def running():
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] != "Z"
    except FileNotFoundError:
        return False
said, deadline = b"", time.monotonic() + limit
while time.monotonic() < deadline:
    ended = not running()
    select.select([fd], [], [], 0.05)
    try:
        said += os.read(fd, 1 << 16)
    except BlockingIOError:
        if ended:
            break
lines = [line for line in said.decode(errors="replace").splitlines() if line.strip("=")]
print("\n".join(lines))
PY
  exec {hold}>&-
  ended() { ! running; }
  wait_for "the program to end once its compositor died" ended
  wait "$program_pid"
  status=$?
  said=$(cat "$work/said")
  # Qt's Wayland plugin ends the process itself, with status 1 in Qt 6.4
  # and 255 in Qt 6.8; 0 or a signal is wrong.
  case $status in
    1 | 255) ;;
    *) fail "exit status $status, not Qt's 1 or 255, once its compositor died; it said: $said" ;;
  esac
  [ "$said" = "The Wayland connection broke. Did the Wayland compositor die?" ] ||
    fail "expected Qt's one line on its compositor's death, got $(grep -c '' <<<"$said") lines: $said"
}
check_runtime_open() { check_runtime; }
check_runtime_not_ours() { check_runtime; }

run_check "$check"
echo "ok (wayland $check)"
