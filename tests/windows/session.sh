# Sourced by the Windows checks after they set `what` (how their failures
# name them): a private work folder, removed on exit with the wine-run
# started last ($runner, ended by its id), and fail, which says what the
# program said ($work/out) beside the reason.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
chmod 700 "$work"
export XDG_RUNTIME_DIR=$work
runner=
cleanup() {
  local status=$?
  [ -n "$runner" ] && end_process "$runner"
  keep_evidence "$status"
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL (windows $what): $*" >&2
  [ -s "$work/out" ] && { echo "--- what it said:" >&2; cat "$work/out" >&2; }
  exit 1
}
source "$here/../e2e/waiting.sh"
source "$here/../e2e/processes.sh"
source "$here/../e2e/layout.sh"
source "$here/../e2e/window.sh"
# A Linux path as the Windows program sees it (Wine has the Linux root as
# drive Z:).
windows_path() { echo "Z:${1//\//\\}"; }
