# What every check that runs programs on a display of its own shares: its
# work folder, the waits, the processes it starts and their bounded ending,
# fail with the evidence, and the servers it starts (X, window managers,
# D-Bus, AT-SPI, weston, a Wine prefix). A check sources it and calls
# `begin`; it keeps only its cases.

# begin <name> [log...]: a private work folder, `work`, removed on exit once
# every process started has ended; fail says <name> and shows the tail of
# each log (a file in the work folder) that holds something.
begin() {
  check_name=$1
  shift
  fail_logs=("$@")
  work=$(mktemp -d)
  chmod 700 "$work"
  trap finish_check EXIT
  trap 'exit 130' INT TERM
}

# run_check <name>: the check's function, check_<name> ("-" as "_").
run_check() {
  declare -F "check_${1//-/_}" >/dev/null || fail "unknown check"
  "check_${1//-/_}"
}

# at_end <function>: called with the exit status before anything started
# is ended (a Wine server to stop, a report to show).
at_end_functions=()
at_end() { at_end_functions+=("$1"); }

finish_check() {
  local status=$? function
  for function in "${at_end_functions[@]}"; do "$function" "$status"; done
  end_started
  keep_evidence "$status"
  if [ -n "${KEEP_WORK:-}" ]; then echo "kept $work" >&2; else rm -rf "$work"; fi
  exit "$status"
}

fail() {
  local log
  echo "FAIL ($check_name): $*" >&2
  for log in "${fail_logs[@]}"; do
    [ -s "$work/$log" ] && { echo "--- $log:" >&2; tail -n 30 "$work/$log" >&2; }
  done
  exit 1
}

# Runs "$@" until it succeeds or `limit` seconds have passed, however long
# each try takes: a loaded machine may take a while.
limit=${E2E_LIMIT:-60}
eventually() {
  local deadline=$((SECONDS + limit))
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.05
  done
}

# The same, failing with the name of what it waited for.
wait_for() {
  local what=$1
  shift
  eventually "$@" || fail "gave up after ${limit} s waiting for $what"
}

# Everything started, in the order it was started.
pids=()
started() { pids+=("$@"); }

# Gone, or a zombie waiting for us to reap it.
gone() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
  [ "$(sed 's/.*) //' <<<"$stat" | cut -d' ' -f1)" = Z ]
}

# end_process <pid>: SIGTERM, then SIGKILL after end_limit seconds, then
# the children it had and did not end itself, newest first; safe under
# set -e. Nothing waits without a bound: a window manager whose X server
# goes away while it ends can deadlock.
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

# A failed check's work folder (logs, screenshots), kept under
# VARNIKEL_EVIDENCE_DIR/<test name> and named in the output.
keep_evidence() {
  local status=$1 kept
  [ "$status" != 0 ] && [ -n "${VARNIKEL_EVIDENCE_DIR:-}" ] && [ -d "$work" ] || return 0
  kept=$VARNIKEL_EVIDENCE_DIR/${VARNIKEL_TEST_NAME:-$(basename "$0")-$$}
  rm -rf "$kept"
  # All but a Wine prefix or a browser's profile, which are theirs and
  # hold hundreds of files.
  mkdir -p "$kept" && find "$work" -mindepth 1 -maxdepth 1 ! -name prefix ! -name browser-profile \
    -exec cp -r {} "$kept/" \; 2>/dev/null
  echo "evidence kept in $kept: $(cd "$kept" && find . -type f -printf '%P ' | head -c 2000)" >&2
}

# The X server holds both sockets of its display: the file in /tmp and the
# abstract name, which a chroot shares with the host and which clients try
# first. -displayfd passes over a display whose names another server holds;
# this makes sure no client of ours meets a server not ours.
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

# start_xvfb <width> <height> [options...]: Xvfb at 24 bits as DISPLAY, and
# no Wayland to pick in its place.
start_xvfb() {
  local width=$1 height=$2
  shift 2
  start_x Xvfb -screen 0 "${width}x${height}x24" "$@"
  export DISPLAY=$x_display
  unset WAYLAND_DISPLAY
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

# The AT-SPI bus on the session bus, its registry activated with it; both
# go with the launcher.
start_atspi_bus() {
  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/launcher.log" 2>&1 &
  started $!
  atspi_bus_up() { dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1; }
  wait_for "the AT-SPI bus" atspi_bus_up
}

# table_row <table> <name>: the row that <name> begins in one of the
# tables split at "|" (managers.txt, browsers.txt), as the array row, each
# field trimmed (an empty last one may be missing: read it as
# ${row[n]:-}); fails where no row does.
table_row() {
  local line field
  while IFS= read -r line; do
    row=()
    while [[ $line == *"|"* ]] || [ -n "$line" ]; do
      field=${line%%|*}
      [[ $line == *"|"* ]] && line=${line#*|} || line=
      field=${field#"${field%%[![:space:]]*}"}
      row+=("${field%"${field##*[![:space:]]}"}")
    done
    [ "${row[0]:-}" = "$2" ] && return 0
  done < <(grep -v -e '^#' -e '^[[:space:]]*$' "$1")
  return 1
}

# The window managers, one a row, with their packages, commands, keys and
# quirks (managers.txt says the columns).
managers_table=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/managers.txt

# manager_row <name>: that manager's row as manager_package,
# manager_command (an array), manager_keys (an array) and manager_quirks.
manager_row() {
  table_row "$managers_table" "$1" || fail "$1 is no window manager of $managers_table"
  manager_package=${row[1]}
  read -ra manager_command <<<"${row[2]//\{config\}/$(dirname "$managers_table")/$1.config}"
  read -ra manager_keys <<<"${row[3]:-}"
  manager_quirks=" ${row[4]:-} "
}

# has_quirk <quirk>: the manager of the last manager_row has it; a
# quirk=<value> one sets quirk_value.
has_quirk() {
  local word
  for word in $manager_quirks; do
    case "$word" in
    "$1") return 0 ;;
    "$1"=*) quirk_value=${word#*=}; return 0 ;;
    esac
  done
  return 1
}

# start_manager <name>: one of the window managers Debian users have,
# with the settings a check needs, on DISPLAY; its output in
# $work/manager.log and `manager_pid` its process.
start_manager() {
  manager_row "$1"
  command -v "${manager_command[0]}" >/dev/null || fail "${manager_command[0]} is not installed"
  start_manager_command "$1" "${manager_command[@]}"
}

# start_manager_command <name> <command...>: the manager until it answers
# as the window manager. Now and then one ends at start on a loaded
# machine (it cannot open the display yet); it is started again, and what
# it said is kept for the report.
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

# manager_runs <name>: waits until the manager handles requests. It
# answers `wmctrl -m` once it has claimed the screen, a little before its
# event loop runs, and what reaches it in between can lie unread, a map
# request among them. Each request here arrives anew, and its answer shows
# the loop at work. Managers that cannot show the desktop are taken at
# their word.
manager_runs() {
  xprop -root _NET_SUPPORTED 2>/dev/null | grep -q _NET_SHOWING_DESKTOP || return 0
  handles() {
    wmctrl -k "$1" 2>/dev/null
    xprop -root _NET_SHOWING_DESKTOP 2>/dev/null | grep -q "= $2\$"
  }
  wait_for "$1 to handle a request to show the desktop" handles on 1
  wait_for "$1 to handle a request to show the windows again" handles off 0
}

# start_weston <socket> <options...>: a compositor of our own, on a socket
# of its own in XDG_RUNTIME_DIR, its log ($work/weston.log) recording every
# request clients make. No panel and a plain background: the only classic
# grey on its output is then the program's.
start_weston() {
  local socket=$1
  shift
  printf '%s\n' '[shell]' 'panel-position=none' 'background-color=0xff203040' >"$work/weston.ini"
  weston --config="$work/weston.ini" --socket="$socket" --idle-time=0 --logger-scopes=log,proto \
    --log="$work/weston.log" "$@" >/dev/null 2>&1 &
  started $!
  wait_for "weston to open its socket" test -S "$XDG_RUNTIME_DIR/$socket"
}

# make_wine_prefix <template> <prefix>: a Wine prefix of its own, a copy
# of one booted once (with wineboot) at <template>, with Wine's own fonts
# where Wine reads them (Debian's Wine does not read /usr/share/wine/fonts
# by itself). Linked where Wine only reads (its libraries), copied where
# it writes (the registry, which it replaces whole).
make_wine_prefix() {
  local template=$1 prefix=$2 made=$1.new.$$ hive
  {
    flock 9
    if [ ! -d "$template" ]; then
      rm -rf "$made"
      WINEPREFIX=$made wineboot -i >/dev/null 2>&1 && WINEPREFIX=$made wineserver -w &&
        cp /usr/share/wine/fonts/* "$made/drive_c/windows/Fonts/" || fail "could not make a Wine prefix (wineboot failed)"
      mv -T "$made" "$template" 2>/dev/null || rm -rf "$made"
    fi
  } 9>"$template.lock"
  cp -al "$template" "$prefix" || fail "could not copy the Wine prefix"
  for hive in "$prefix"/*.reg; do cp --remove-destination "$template/$(basename "$hive")" "$hive"; done
}

# start_web_server <folder>: the browser's program served on 127.0.0.1 by
# scripts/web-serve, on a free port, under the page's strict policy; each
# request's path in $work/requests.log, web_url the address.
start_web_server() {
  local project
  project=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
  rm -f "$work/web-server.out"
  /usr/bin/python3 "$project/scripts/web-serve" --log "$work/requests.log" "$1" \
    >"$work/web-server.out" 2>"$work/web-server.log" &
  started $!
  wait_for "the web server to give its address" test -s "$work/web-server.out"
  web_url=$(head -n1 "$work/web-server.out")
}

# start_browser <name>: the browser of that row of tests/web/browsers.txt,
# started by its start column; browser_protocol is its protocol, and
# browser_url the address web_check.py drives it at. BROWSER_LANGUAGE, where
# set, is the language its user asks pages for (navigator.languages), as
# each browser is told it: Chromium by its --accept-lang, Firefox by its
# profile's intl.accept_languages.
browsers_table=$(cd "$(dirname "${BASH_SOURCE[0]}")/../web" && pwd)/browsers.txt
start_browser() {
  local start
  table_row "$browsers_table" "$1" || fail "$1 is no browser of $browsers_table"
  browser_protocol=${row[2]}
  read -ra start <<<"${row[3]}"
  "${start[@]}"
}

# start_chromium <width> <height> [options...]: Debian's Chromium, headless,
# with a profile of its own in the work folder and nothing fetched but what
# a page asks for, its viewport <width> x <height>; devtools_url is its
# DevTools protocol's address. (As root it runs without its sandbox, which
# needs an unprivileged user.)
start_chromium() {
  local width=$1 height=$2
  shift 2
  local sandbox=()
  [ "$(id -u)" -ne 0 ] || sandbox=(--no-sandbox)
  command -v chromium >/dev/null || fail "chromium is not installed (scripts/install-deps web-checks)"
  chromium --headless=new "${sandbox[@]}" --disable-gpu --remote-debugging-port=0 --remote-debugging-address=127.0.0.1 \
    --user-data-dir="$work/browser-profile" --window-size="$width,$height" --hide-scrollbars \
    --no-first-run --no-default-browser-check --disable-background-networking --disable-component-update \
    --disable-sync --disable-default-apps --disable-extensions --mute-audio \
    ${BROWSER_LANGUAGE:+--accept-lang="$BROWSER_LANGUAGE"} "$@" about:blank \
    >"$work/chromium.log" 2>&1 &
  started $!
  chromium_listens() { grep -qs '^DevTools listening on ws://' "$work/chromium.log"; }
  wait_for "Chromium to open its DevTools protocol" chromium_listens
  devtools_url=$(sed -n 's/^DevTools listening on \(ws:[^ ]*\).*/\1/p' "$work/chromium.log" | head -n1)
  browser_url=$devtools_url
}

# start_firefox: Debian's Firefox ESR, headless, with a profile of its own
# in the work folder, which its remote agent's own preferences keep from
# fetching anything a page does not ask for; bidi_url is the address of
# its WebDriver BiDi session endpoint.
start_firefox() {
  command -v firefox-esr >/dev/null || fail "firefox-esr is not installed (scripts/install-deps web-checks)"
  mkdir -p "$work/browser-profile"
  local preferences=('"browser.shell.checkDefaultBrowser", false' '"datareporting.policy.dataSubmissionEnabled", false'
    '"toolkit.telemetry.reportingpolicy.firstRun", false')
  [ -z "${BROWSER_LANGUAGE:-}" ] || preferences+=("\"intl.accept_languages\", \"$BROWSER_LANGUAGE\"")
  printf 'user_pref(%s);\n' "${preferences[@]}" >"$work/browser-profile/user.js"
  MOZ_HEADLESS=1 firefox-esr --headless --no-remote --profile "$work/browser-profile" --remote-debugging-port=0 \
    about:blank >"$work/firefox.log" 2>&1 &
  started $!
  firefox_listens() { grep -qs 'WebDriver BiDi listening on ws://' "$work/firefox.log"; }
  wait_for "Firefox to open its WebDriver BiDi endpoint" firefox_listens
  bidi_url="$(sed -n 's/.*WebDriver BiDi listening on \(ws:[^ ]*\).*/\1/p' "$work/firefox.log" | head -n1)/session"
  browser_url=$bidi_url
}
