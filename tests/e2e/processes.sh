# The processes a check starts, the X servers among them, and what is kept
# of a check that fails; shared by every script that runs programs on a
# display of its own. The sourcing script sets `work` (its scratch folder),
# defines fail() and sources waiting.sh first.

# Everything started, in the order it was started.
pids=()
started() { pids+=("$@"); }

# Gone, or a zombie waiting for us to reap it.
gone() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
  [ "$(sed 's/.*) //' <<<"$stat" | cut -d' ' -f1)" = Z ]
}

# end_process <pid>: (safe under set -e, as in a trap) asked with SIGTERM and given end_limit seconds before
# SIGKILL, then the children it had, the same way, newest first (those it
# did not end itself). A window manager whose X server goes away while it
# ends can deadlock; no check may wait for anything without a bound.
end_limit=${E2E_END_LIMIT:-10}
end_process() {
  local pid=$1 child deadline children
  children=$(pgrep -P "$pid" 2>/dev/null | sort -rn || true)
  if kill "$pid" 2>/dev/null; then
    deadline=$((SECONDS + end_limit))
    until gone "$pid"; do
      if ((SECONDS >= deadline)); then
        echo "note: $(cat "/proc/$pid/comm" 2>/dev/null) ($pid) had not ended ${end_limit} s after SIGTERM; killed" >&2
        kill -KILL "$pid" 2>/dev/null
        break
      fi
      sleep 0.05
    done
  fi
  wait "$pid" 2>/dev/null || true
  for child in $children; do end_process "$child"; done
}

# Newest first: the program before its window manager, the manager before
# its X server.
end_started() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do end_process "${pids[i]}"; done
  pids=()
}

# A failed check's scratch folder (logs, screenshots), kept under
# VARNIKEL_EVIDENCE_DIR/<test name> and named in the output.
keep_evidence() {
  local status=$1 kept
  [ "$status" != 0 ] && [ -n "${VARNIKEL_EVIDENCE_DIR:-}" ] && [ -d "$work" ] || return 0
  kept=$VARNIKEL_EVIDENCE_DIR/${VARNIKEL_TEST_NAME:-$(basename "$0")-$$}
  rm -rf "$kept"
  # All but a Wine prefix, which is Wine's own and hundreds of megabytes.
  mkdir -p "$kept" && find "$work" -mindepth 1 -maxdepth 1 ! -name prefix -exec cp -r {} "$kept/" \; 2>/dev/null
  echo "evidence kept in $kept: $(cd "$kept" && find . -type f -printf '%P ' | head -c 2000)" >&2
}

# The X server holds both sockets of its display: the file in /tmp and the
# abstract name, which a chroot shares with the host and which clients try
# first. -displayfd passes over a display whose names another server holds;
# this makes sure, so that no client of ours meets a server not ours.
holds_display() {
  local pid=$1 display=$2 inode
  for inode in $(awk -v name="@/tmp/.X11-unix/X$display" '$NF == name { print $7 }' /proc/net/unix); do
    find "/proc/$pid/fd" -lname "socket:\[$inode\]" 2>/dev/null | grep -q . && return 0
  done
  return 1
}

# start_x <server> <options...>: an X server of our own (Xvfb, Xephyr) on
# the first free display, its output in $work/<server>.log; x_display is
# its name (DISPLAY is the caller's to set: Xephyr draws on another one).
start_x() {
  local server=$1 number pid
  shift
  local file=$work/${server,,}.display log=$work/${server,,}.log
  rm -f "$file"
  "$server" -displayfd 3 -nolisten tcp "$@" 3>"$file" 2>"$log" &
  pid=$!
  started "$pid"
  wait_for "$server to report its display number" test -s "$file"
  number=$(head -n1 "$file")
  wait_for "$server ($pid) to hold display $number's sockets (it holds $(find "/proc/$pid/fd" -lname 'socket:*' -printf '%l ' 2>/dev/null))" \
    holds_display "$pid" "$number"
  x_display=:$number
}

# A D-Bus session bus of our own, for everything started after it: one
# that a program autolaunches outlives the check.
start_session_bus() {
  rm -f "$work/bus"
  dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$work/bus" >/dev/null 2>&1 &
  started $!
  wait_for "the D-Bus session to give its address" test -s "$work/bus"
  DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus")
  export DBUS_SESSION_BUS_ADDRESS
}
