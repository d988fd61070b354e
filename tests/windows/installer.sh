#!/usr/bin/env bash
# The Windows installer under Wine, in a fresh prefix of its own: a silent
# install puts the program in Program Files, a Start-menu entry and an
# entry in the list of installed programs; the program starts from the
# Start-menu entry's target and closes with status 0; a silent uninstall
# leaves no file of its own and no registry entry behind.
#   installer.sh <setup.exe>
# XSHOT names the screenshot helper (the Linux build's xshot).
set -uo pipefail
setup=$1
what=installer
source "$(dirname "$0")/session.sh"
prefix=$work/prefix
[ -f "$setup" ] || fail "no installer at $setup"

# What is in the prefix's drive and registry, apart from what Windows
# itself writes as it goes (temporary files, its own logs and caches).
files() {
  (cd "$prefix/drive_c" && find . | grep -Evi '/temp(/|$)|/windows/(logs|inf|installer)(/|$)|/appdata/local/microsoft(/|$)' | sort)
}
ours() { grep -il varnikel "$prefix"/*.reg 2>/dev/null; }

# A fresh prefix, as it is before the installer.
"$here/wine-run" --prefix "$prefix" cmd /c exit >"$work/out" 2>&1 || fail "a fresh prefix could not be made"
files >"$work/before"

"$here/wine-run" --prefix "$prefix" --wait "$setup" /S >"$work/out" 2>&1 || fail "the silent install ended with status $?"
installed=$prefix/drive_c/Program\ Files/Varnikel
for file in varnikel.exe Uninstall.exe NOTICES.txt licences/GPL-3.0-or-later.txt licences/qt/LGPL-3.0-only.txt; do
  [ -f "$installed/$file" ] || fail "the install has no $file in Program Files\\Varnikel"
done
cmp -s "$installed/varnikel.exe" "$(dirname "$setup")/../app/varnikel.exe" || fail "the installed program is not the one built"
link=$(find "$prefix/drive_c" -iname 'Varnikel.lnk' -path '*Start Menu*' | head -n1)
[ -n "$link" ] || fail "the install made no Start-menu entry"
grep -q 'Uninstall\\\\Varnikel\]' "$prefix/system.reg" || fail "the install made no entry in the list of installed programs"
grep -A12 'Uninstall\\\\Varnikel\]' "$prefix/system.reg" | grep -q '"DisplayName"="Varnikel' ||
  fail "the list of installed programs does not name it"
echo "installed: $(cd "$installed" && find . -type f | sort | tr '\n' ' ')"
echo "Start menu: ${link#"$prefix/drive_c/"}"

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
WINE_RUN_DISPLAY_FILE=$work/display "$here/wine-run" --prefix "$prefix" --manager "$target" >"$work/out" 2>&1 &
runner=$!
program_pid=$runner
wait_for "the installed program to bring up its display" test -s "$work/display"
export DISPLAY=$(cat "$work/display")
wait_for "the installed program's window" find_window
wmctrl -i -c "$window"
wait_for "the installed program to end" ended
wait "$runner"
status=$?
runner=
[ "$status" = 0 ] || fail "the installed program ended with status $status"

"$here/wine-run" --prefix "$prefix" --wait 'C:\Program Files\Varnikel\Uninstall.exe' /S >"$work/out" 2>&1 ||
  fail "the silent uninstall ended with status $?"
[ -e "$installed" ] && fail "the uninstall left $(cd "$installed" && find . | tr '\n' ' ')"
files >"$work/after"
left=$(comm -13 "$work/before" "$work/after")
[ -z "$left" ] && [ -z "$(ours)" ] || fail "the uninstall left files: $left; registry: $(grep -i -B1 varnikel "$prefix"/*.reg | head)"
echo "ok (windows installer): $(du -h "$setup" | cut -f1) installer, installs, starts from its Start-menu entry, uninstalls to nothing"
