#!/usr/bin/env bash
# `make run` as a newcomer types it, on an X server of our own: its window
# maps with the program's title, then the program whose window it is is
# ended, by its process id (another varnikel may run on the machine).
#   tests/e2e/make-run.sh     (from the project's folder)
set -uo pipefail
E2E_LIMIT=${E2E_LIMIT:-600}
source "$(dirname "$0")/harness.sh"
begin "make run" make-run.log
start_xvfb 1024 768
make run >"$work/make-run.log" 2>&1 &
started $!
mapped() { xdotool search --onlyvisible --name "^Varnikel v1\.0 - 1998\$" >"$work/window" 2>/dev/null; }
wait_for "make run to map the window" mapped
pid=$(xdotool getwindowpid "$(head -n1 "$work/window")")
echo "window $(head -n1 "$work/window") of process $pid mapped"
end_process "$pid"
