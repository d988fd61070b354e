# Starts the program refuses, at once and in one line, and the pictures it
# will not show damaged. Sourced by e2e.sh, whose helpers they use.

# expect_refusal <what it says> <command...>: the command (the program
# where it cannot start) ends by itself with status 1 and one line,
# "varnikel: " and what it says, and leaves no core.
expect_refusal() {
  local says=$1 status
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

# no-desktop VAR=value...: started where no desktop can be reached (VAR=
# leaves VAR unset).
check_no_desktop() {
  local settings=() setting
  for setting in "${extra[@]}"; do [ -n "${setting#*=}" ] && settings+=("$setting"); done
  expect_refusal 'no desktop could be reached: tried platform ' \
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "${settings[@]}" timeout 60 "$program"
}

# x-refused <no-cookie|wrong-cookie>: an X server that takes only clients
# with its cookie, as a display manager starts it (or another user's, after
# `su`): the line says what the server said. With the cookie it starts.
check_x_refused() {
  local cookie says
  cookie=$(mcookie)
  # The server takes every cookie its file holds, whatever display it names.
  xauth -q -f "$work/server.auth" add :0 . "$cookie"
  start_x Xvfb -screen 0 1024x768x24 -auth "$work/server.auth"
  export DISPLAY=$x_display
  unset WAYLAND_DISPLAY QT_QPA_PLATFORM
  case "${extra[0]}" in
  no-cookie)
    : >"$work/client.auth"
    says='Authorization required, but no authorization protocol specified'
    ;;
  wrong-cookie)
    xauth -q -f "$work/client.auth" add "$x_display" . "$(mcookie)"
    says='Invalid MIT-MAGIC-COOKIE-1 key'
    ;;
  *) fail "unknown refusal ${extra[0]}" ;;
  esac
  expect_refusal "no desktop could be reached: tried platform xcb with DISPLAY \"$x_display\" and WAYLAND_DISPLAY not set: $says" \
    env XAUTHORITY="$work/client.auth" timeout 60 "$program"
  # The tools that find and read the window need the cookie too.
  xauth -q -f "$work/client.auth" add "$x_display" . "$cookie"
  export XAUTHORITY=$work/client.auth
  start_program
}

# A Wayland compositor's socket the program may not open: the line says
# the socket refused it. Root opens any file, so it runs without the
# right to pass over a file's permissions.
check_wayland_denied() {
  export XDG_RUNTIME_DIR=$work
  start_weston varnikel-denied --backend=headless-backend.so --width=1024 --height=768
  chmod 000 "$work/varnikel-denied"
  local unprivileged=()
  [ "$(id -u)" != 0 ] || unprivileged=(setpriv --bounding-set=-dac_override,-dac_read_search --)
  expect_refusal 'no desktop could be reached: tried platform wayland with DISPLAY not set and WAYLAND_DISPLAY "varnikel-denied": Failed to create wl_display (Permission denied)$' \
    env -u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=varnikel-denied "${unprivileged[@]}" timeout 60 "$program"
}

# An 8-bit screen.
check_low_colour() {
  start_x Xvfb -screen 0 1024x768x8
  export DISPLAY=$x_display
  unset WAYLAND_DISPLAY QT_QPA_PLATFORM
  expect_refusal "cannot start: the screen shows only 8 bits of colour" timeout 60 "$program"
}

# too-few-files <n>: ulimit -n n.
check_too_few_files() {
  start_desktop
  expect_refusal "cannot start: at most ${extra[0]} files may be open" \
    bash -c 'ulimit -n "$1" && exec timeout 60 "$2"' - "${extra[0]}" "$program"
}

# few-free-files <n>: ulimit -n 64, with all but n descriptors open when it
# starts (standard input, output and error, and 3 and up).
check_few_free_files() {
  start_desktop
  expect_refusal "cannot start: only ${extra[0]} more files may be opened" /usr/bin/python3 -c '
import os, resource, sys
free, program = int(sys.argv[1]), sys.argv[2]
resource.setrlimit(resource.RLIMIT_NOFILE, (64, 64))
null = os.open("/dev/null", os.O_RDONLY)
os.set_inheritable(null, True)
for fd in range(3, 64 - free):
    os.dup2(null, fd, inheritable=True)
os.execvp("timeout", ["timeout", "60", program])' "${extra[0]}" "$program"
}

# small-stack <KiB>: ulimit -s KiB.
check_small_stack() {
  start_desktop
  expect_refusal "cannot start: the stack may grow to ${extra[0]} KiB only" \
    bash -c 'ulimit -s "$1" && exec timeout 60 "$2"' - "${extra[0]}" "$program"
}

# limits <outcome> <files soft> <files hard> <free> <stack soft> <stack hard>
# <environment> [bus]: started with those descriptor limits, all but <free>
# of the soft limit's descriptors open, those stack limits (KiB, or
# unlimited) and an environment grown by that many KiB; with "bus", in a
# session with a bus and the AT-SPI registry, otherwise with none.
# <outcome> "plays": it comes up and plays; "refuses": status 1 at once,
# one line saying what it cannot start with, no core. Never a crash or a
# hang.
check_limits() {
  local outcome=${extra[0]} status
  start_desktop
  export XDG_RUNTIME_DIR=$work
  if [ "${extra[7]:-}" = bus ]; then
    start_session_bus
    start_atspi_bus
  else
    unset DBUS_SESSION_BUS_ADDRESS
  fi
  mkdir -p "$work/scratch"
  (cd "$work/scratch" && ulimit -c unlimited && exec /usr/bin/python3 -c '
import os, resource, sys
def limit(kib):
    return resource.RLIM_INFINITY if kib == "unlimited" else int(kib) * 1024
files_soft, files_hard, free = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
stack_soft, stack_hard = limit(sys.argv[4]), limit(sys.argv[5])
environment, program = int(sys.argv[6]), sys.argv[7]
if environment:
    os.environ["VARNIKEL_E2E_PADDING"] = "x" * (environment * 1024)
null = os.open("/dev/null", os.O_RDONLY)
os.set_inheritable(null, True)
# Only what is counted here is open: nothing the check inherited.
for fd in map(int, os.listdir("/proc/self/fd")):
    if fd > 2 and fd != null:
        try:
            os.close(fd)
        except OSError:
            pass
for fd in range(3, files_soft - free):
    os.dup2(null, fd, inheritable=True)
if null >= files_soft - free:
    os.close(null)
resource.setrlimit(resource.RLIMIT_NOFILE, (files_soft, files_hard))
resource.setrlimit(resource.RLIMIT_STACK, (stack_soft, stack_hard))
os.execv(program, [program])' "${extra[@]:1:6}" "$program") >"$work/out" 2>"$work/err" &
  program_pid=$!
  started "$program_pid"
  up_or_ended() { find_window || ended; }
  wait_for "the program to show its window or end" up_or_ended
  if ended; then
    wait "$program_pid"
    status=$?
    [ "$outcome" = refuses ] || fail "it ended with status $status and no window, saying: $(cat "$work/err"); left: $(ls -A "$work/scratch")"
    [ "$status" = 1 ] || fail "exit status $status, not 1, saying: $(cat "$work/err")"
    [ "$(wc -l <"$work/err")" = 1 ] && grep -q '^varnikel: cannot start: ' "$work/err" ||
      fail "expected one line saying why it cannot start, got: $(cat "$work/err")"
    [ -z "$(ls -A "$work/scratch")" ] || fail "it left $(ls -A "$work/scratch")"
    echo "(${extra[*]}) $(cat "$work/err")"
    return
  fi
  [ "$outcome" = plays ] || fail "it came up where it was expected to refuse"
  wait_for "the window's first frame" painted
  click_number 3 9
  eventually marked_are "3 9" || fail "expected only number 9 of grid 3 red, got: ${marked:-nothing}"
  close_program
  echo "(${extra[*]}) plays"
}

# tampered <program built with a damaged logo>, tampered-both <... and
# banner>: it ends with a failure, no window ever mapped, one line on
# standard error naming each damaged picture.
check_tampered() {
  start_desktop
  # Every window the window manager ever manages shows up in the client
  # list. The spy prints both properties whenever either changes; once it
  # has seen the marker set after the program ended, it has seen every
  # change to the client list before it.
  xprop -root -f _VARNIKEL_MARK 8s -set _VARNIKEL_MARK start
  xprop -root -spy _NET_CLIENT_LIST _VARNIKEL_MARK >"$work/clients" 2>&1 &
  started $!
  wait_for "xprop to start watching the root window" grep -q 'start' "$work/clients"
  local status errors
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
}
check_tampered_both() { check_tampered; }
