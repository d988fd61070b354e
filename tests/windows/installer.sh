#!/usr/bin/env bash
# The Windows installer under Wine, in a fresh prefix of its own: a silent
# install puts the program in Program Files, a Start-menu entry and an
# entry in the list of installed programs (its numbers as numbers, its
# size, place, icon and the version resource's publisher); the program
# starts from the Start-menu entry's target; while it runs, uninstalling
# and installing change nothing and end with a non-zero status; installed
# again into another folder, the old folder goes; a silent uninstall
# leaves the prefix's files and registry as they were before.
#   installer.sh <setup.exe>
# XSHOT names the screenshot helper (the Linux build's xshot).
set -uo pipefail
setup=$(realpath "$1")
what=installer
source "$(dirname "$0")/session.sh"
prefix=$work/prefix
[ -f "$setup" ] || fail "no installer at $setup"

# What is in the prefix's drive and registry, apart from what Windows
# itself writes as it goes (temporary files, its own logs and caches, the
# times it keeps).
files() {
  (cd "$prefix/drive_c" && find . | grep -Evi '/temp(/|$)|/windows/(logs|inf|installer)(/|$)|/appdata/local/microsoft(/|$)' | sort)
}
# Wine's own: its devices' classes, and NSIS's: the copy of itself that an
# uninstaller runs from the temporary folder, which it leaves to be deleted
# at the next start of Windows.
registry() {
  awk '/^\[/ { key = $0; sub(/\] [0-9]+$/, "]", key); next } /^#/ || /^$/ { next } { print key " " $0 }' \
    "$prefix/system.reg" "$prefix/user.reg" |
    grep -Evi '\\\\(MUICache|FileExts|RecentDocs|UserAssist)\\\\|\\\\Wine\\\\(Fonts|FileOpenAssociations)|DynData|Control\\\\Class\\\\' |
    /usr/bin/python3 -c '
import re, sys
temporary = re.compile(r"(\\\\\?\?\\\\C:\\\\users\\\\[^\\]+\\\\Temp\\\\[^\\\"]+(\\\\[^\\\"]+)*\\0\\0)+")
for line in sys.stdin:
    name, _, value = line.rstrip("\n").partition("\"PendingFileRenameOperations\"=str(7):")
    if not (_ and re.fullmatch("\"" + temporary.pattern + "\"", value)):
        sys.stdout.write(line)
' | sort
}
# snapshot <name>: the files and the registry as they are now.
snapshot() { files >"$work/$1.files"; registry >"$work/$1.registry"; }
# unchanged_since <name> <what was done>: as the snapshot has them.
unchanged_since() {
  local changed
  snapshot "$1-after"
  changed=$(diff <(cat "$work/$1.files" "$work/$1.registry") <(cat "$work/$1-after.files" "$work/$1-after.registry") |
    grep '^[<>]' | head -n 20)
  [ -z "$changed" ] || fail "$2 changed the prefix: $changed"
}
ours() { grep -il varnikel "$prefix"/*.reg 2>/dev/null; }
# The uninstall entry's value <name>, as the registry file has it.
entry() { awk -v name="\"$1\"" '/^\[/ { inside = /Uninstall\\\\Varnikel\]/ } inside && index($0, name "=") == 1 { sub(/^[^=]*=/, ""); print }' "$prefix/system.reg"; }

# A fresh prefix, as it is before the installer.
"$here/wine-run" --prefix "$prefix" cmd /c exit >"$work/out" 2>&1 || fail "a fresh prefix could not be made"
snapshot before

"$here/wine-run" --prefix "$prefix" --wait "$setup" /S >"$work/out" 2>&1 || fail "the silent install ended with status $?"
installed=$prefix/drive_c/Program\ Files/Varnikel
for file in varnikel.exe Uninstall.exe NOTICES.txt licences/GPL-3.0-or-later.txt licences/qt/LGPL-3.0-only.txt; do
  [ -f "$installed/$file" ] || fail "the install has no $file in Program Files\\Varnikel"
done
cmp -s "$installed/varnikel.exe" "$(dirname "$setup")/../app/varnikel.exe" || fail "the installed program is not the one built"
link=$(find "$prefix/drive_c" -iname 'Varnikel.lnk' -path '*Start Menu*' | head -n1)
[ -n "$link" ] || fail "the install made no Start-menu entry"
[ "$(entry DisplayName)" = '"Varnikel"' ] || fail "the list of installed programs does not name it: $(entry DisplayName)"
# The entry as Windows reads it: numbers as numbers, the publisher the
# program's own version resource names.
company=$(/usr/bin/python3 - "$installed/varnikel.exe" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
key = "CompanyName".encode("utf-16-le") + b"\0\0"
at = data.find(key) + len(key)
at += (4 - at % 4) % 4
print(data[at:data.find(b"\0\0", at) + 1].decode("utf-16-le"))
PY
)
for pair in "NoModify=dword:00000001" "NoRepair=dword:00000001" "Publisher=\"$company\"" \
  'InstallLocation="C:\\Program Files\\Varnikel"' 'DisplayIcon="C:\\Program Files\\Varnikel\\varnikel.exe"'; do
  [ "$(entry "${pair%%=*}")" = "${pair#*=}" ] || fail "the uninstall entry's ${pair%%=*} is $(entry "${pair%%=*}"), not ${pair#*=}"
done
size=$(entry EstimatedSize)
[[ $size == dword:* ]] && (($(printf '%d' "0x${size#dword:}") >= $(du -sk "$installed" | cut -f1) * 9 / 10)) ||
  fail "the uninstall entry's EstimatedSize is '$size' for $(du -sk "$installed" | cut -f1) KiB"
echo "installed: $(cd "$installed" && find . -type f | sort | tr '\n' ' ')"
echo "Start menu: ${link#"$prefix/drive_c/"}; uninstall entry: publisher $company, $((0x${size#dword:})) KiB"

# Installed again elsewhere: the old folder goes whole.
"$here/wine-run" --prefix "$prefix" --wait "$setup" /S '/D=C:\Games\Varnikel' >"$work/out" 2>&1 ||
  fail "the install into another folder ended with status $?"
moved=$prefix/drive_c/Games/Varnikel
[ -f "$moved/varnikel.exe" ] && [ -f "$moved/Uninstall.exe" ] || fail "the install into C:\\Games\\Varnikel put nothing there"
[ -e "$installed" ] && fail "the install into another folder left $(cd "$installed" && find . | tr '\n' ' ') in the old one"
[ "$(entry InstallLocation)" = '"C:\\Games\\Varnikel"' ] || fail "after the move the entry's InstallLocation is $(entry InstallLocation)"
echo "moved to C:\\Games\\Varnikel: the old folder is gone"

# The entry's target, as Windows would start it.
target=$(/usr/bin/python3 - "$link" <<'PY'
import re, sys
data = open(sys.argv[1], "rb").read()
for text in (data.decode("latin-1"), data.decode("utf-16-le", "ignore"), data[1:].decode("utf-16-le", "ignore")):
    found = re.search(r"[A-Za-z]:\\[^\x00]*?varnikel\.exe", text, re.IGNORECASE)
    if found:
        print(found.group(0)); break
PY
)
[ -n "$target" ] || fail "the Start-menu entry names no program"
echo "its target: $target"
WINE_RUN_DISPLAY_FILE=$work/display "$here/wine-run" --prefix "$prefix" --manager "$target" >"$work/program.out" 2>&1 &
runner=$!
started "$runner"
program_pid=$runner
wait_for "the installed program to bring up its display" test -s "$work/display"
export DISPLAY=$(cat "$work/display")
wait_for "the installed program's window" find_window

# While it runs, neither the uninstaller nor the installer changes anything,
# and both say so by their status. The uninstaller runs where it is (_?=,
# which NSIS reads only unquoted, so from a folder with no space in its
# name), as only then does its status come back (elsewhere it runs a copy
# of itself and ends at once).
beside() { "$here/wine-run" --prefix "$prefix" --alongside "$@" >"$work/out" 2>&1; }
snapshot running
beside "$(windows_path "$setup")" /S
status=$?
[ "$status" != 0 ] || fail "the install ran while the program ran, with status 0"
unchanged_since running "the install while the program ran"
echo "install while it runs: status $status, nothing changed"
beside 'C:\Games\Varnikel\Uninstall.exe' /S '_?=C:\Games\Varnikel'
status=$?
[ "$status" != 0 ] || fail "the uninstall ran while the program ran, with status 0"
unchanged_since running "the uninstall while the program ran"
echo "uninstall while it runs: status $status, nothing changed"

wmctrl -i -c "$window"
wait_for "the installed program to end" ended
wait "$runner"
status=$?
[ "$status" = 0 ] || fail "the installed program ended with status $status"

"$here/wine-run" --prefix "$prefix" --wait 'C:\Games\Varnikel\Uninstall.exe' /S >"$work/out" 2>&1 ||
  fail "the silent uninstall ended with status $?"
[ -e "$moved" ] && fail "the uninstall left $(cd "$moved" && find . | tr '\n' ' ')"
# C:\Games was named by the user and stays, as any uninstaller leaves it;
# empty, it is not counted.
rmdir "$prefix/drive_c/Games"
unchanged_since before "installing, moving and uninstalling"
[ -z "$(ours)" ] || fail "the uninstall left in the registry: $(grep -i -B1 varnikel "$prefix"/*.reg | head)"
echo "ok (windows installer): $(du -h "$setup" | cut -f1) installer, installs, refuses while the program runs, moves, uninstalls to nothing"
