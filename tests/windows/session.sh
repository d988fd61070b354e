# Sourced by the Windows checks after they set `what` (how their failures
# name them): the harness, whose fail shows what the program said
# ($work/out), and the window's shape and finding.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../e2e/harness.sh"
begin "windows $what" out
export XDG_RUNTIME_DIR=$work
source "$here/../e2e/layout.sh"
source "$here/../e2e/window.sh"
# A Linux path as the Windows program sees it (Wine has the Linux root as
# drive Z:).
windows_path() { echo "Z:${1//\//\\}"; }
