#!/usr/bin/env bash
# The Windows installer under Wine, each check in a fresh prefix of its own.
#   installer.sh machine <setup.exe>    for all users, the default for an
#                                       administrator (as Wine's user is):
#                                       the program in Program Files, a
#                                       Start-menu entry for all, an entry
#                                       in the machine's list of installed
#                                       programs (its numbers as numbers,
#                                       its size, place, icon and the
#                                       version resource's publisher); the
#                                       program starts from the Start-menu
#                                       entry's target; while it runs,
#                                       uninstalling and installing change
#                                       nothing and end with status 2;
#                                       installed again into another folder
#                                       (/ALLUSERS), the old folder goes; a
#                                       silent uninstall leaves the prefix's
#                                       files and registry as they were
#   installer.sh user <setup.exe>       the same for /CURRENTUSER: in the
#                                       user's own programs folder, with
#                                       the user's Start-menu entry and
#                                       list, and nothing of the machine's
#   installer.sh uninstall-status <setup.exe>  the README's lines for a
#                                       silent uninstaller's real status, in
#                                       a batch file: status 2 while the
#                                       program runs, then 0 and nothing left
#   installer.sh upgrade <setup.exe>    of either kind, installed again
#                                       without /D=, it stays in the folder
#                                       the user chose
#   installer.sh failing <setup.exe>    an install into a folder that cannot
#                                       be written, and an uninstall while one
#                                       of its files is held open, end with
#                                       status 3 and change nothing
#   installer.sh last-page <setup.exe>  taken through its pages as a person
#                                       would, the program its last page
#                                       starts is started through the
#                                       desktop's shell, not by the installer
#   installer.sh languages <setup.exe>  in each of the program's languages
#                                       (LANGUAGES), the installer and the
#                                       uninstaller ask for the running
#                                       program to be closed in that
#                                       language, as resources/windows has
#                                       the texts
# XSHOT names the screenshot helper (the Linux build's xshot), SETUPPROBE
# the probe (setupprobe.cpp).
set -uo pipefail
check=$1
setup=$(realpath "$2")
what="installer $check"
source "$(dirname "$0")/session.sh"
prefix=$work/prefix
[ -f "$setup" ] || fail "no installer at $setup"
texts=$here/../../resources/windows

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
# entry <registry file> <name>: the uninstall entry's value, as the file has it.
entry() {
  awk -v name="\"$2\"" '/^\[/ { inside = /Uninstall\\\\Varnikel\]/ } inside && index($0, name "=") == 1 { sub(/^[^=]*=/, ""); print }' \
    "$prefix/$1"
}
# run <arguments...>: the installer or another program of the prefix, alone.
run() { "$here/wine-run" --prefix "$prefix" --wait "$@" >"$work/out" 2>&1; }
beside() { "$here/wine-run" --prefix "$prefix" --alongside "$@" >"$work/out" 2>&1; }

# A fresh prefix, as it is before the installer.
fresh_prefix() {
  "$here/wine-run" --prefix "$prefix" cmd /c exit >"$work/out" 2>&1 || fail "a fresh prefix could not be made"
  user=$(cd "$prefix/drive_c/users" && ls | grep -vx Public | head -n1)
  snapshot before
}

# kind <machine|user>: where an install of that kind goes, as Windows
# paths and as the prefix's files.
kind() {
  if [ "$1" = machine ]; then
    flag=/ALLUSERS hive=system.reg folder='C:\Program Files\Varnikel'
    menu="$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
    other_hive=user.reg other_menu="$prefix/drive_c/users/$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
  else
    flag=/CURRENTUSER hive=user.reg folder="C:\\users\\$user\\AppData\\Local\\Programs\\Varnikel"
    menu="$prefix/drive_c/users/$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
    other_hive=system.reg other_menu="$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
  fi
  installed=$(unix_path "$folder")
}
unix_path() { local path=${1#C:\\}; echo "$prefix/drive_c/${path//\\//}"; }

# The program at a Start-menu entry's target, started as Windows would, on
# its own display; sets `window` and `program_pid`.
start_target() {
  local target
  target=$(/usr/bin/python3 - "$1" <<'PY'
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
  rm -f "$work/display"
  WINE_RUN_DISPLAY_FILE=$work/display "$here/wine-run" --prefix "$prefix" --manager "$target" >"$work/program.out" 2>&1 &
  program_pid=$!
  started "$program_pid"
  wait_for "the installed program to bring up its display" test -s "$work/display"
  export DISPLAY=$(cat "$work/display")
  wait_for "the installed program's window" find_window
}
close_program() {
  local status
  wmctrl -i -c "$window"
  wait_for "the installed program to end" ended
  wait "$program_pid"
  status=$?
  [ "$status" = 0 ] || fail "the installed program ended with status $status"
}

# installed_as <kind>: the program, its Start-menu entry and its entry in
# that kind's list of installed programs, and nothing in the other kind's.
installed_as() {
  local file pair size
  for file in varnikel.exe Uninstall.exe NOTICES.txt licences/GPL-3.0-or-later.txt licences/qt/LGPL-3.0-only.txt; do
    [ -f "$installed/$file" ] || fail "the install has no $file in $folder"
  done
  cmp -s "$installed/varnikel.exe" "$(dirname "$setup")/../app/varnikel.exe" || fail "the installed program is not the one built"
  link=$menu/Varnikel.lnk
  [ -f "$link" ] || fail "the install made no Start-menu entry in ${menu#"$prefix/drive_c/"}"
  [ ! -e "$other_menu/Varnikel.lnk" ] || fail "the install made a Start-menu entry of the other kind too"
  [ "$(entry "$hive" DisplayName)" = '"Varnikel"' ] ||
    fail "the list of installed programs ($hive) does not name it: $(entry "$hive" DisplayName)"
  [ -z "$(entry "$other_hive" DisplayName)" ] || fail "the install has an entry in $other_hive too"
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
    "InstallLocation=\"${folder//\\/\\\\}\"" "DisplayIcon=\"${folder//\\/\\\\}\\\\varnikel.exe\""; do
    [ "$(entry "$hive" "${pair%%=*}")" = "${pair#*=}" ] ||
      fail "the uninstall entry's ${pair%%=*} is $(entry "$hive" "${pair%%=*}"), not ${pair#*=}"
  done
  size=$(entry "$hive" EstimatedSize)
  [[ $size == dword:* ]] && (($(printf '%d' "0x${size#dword:}") >= $(du -sk "$installed" | cut -f1) * 9 / 10)) ||
    fail "the uninstall entry's EstimatedSize is '$size' for $(du -sk "$installed" | cut -f1) KiB"
  echo "installed in $folder: $(cd "$installed" && find . -type f | sort | tr '\n' ' ')"
  echo "Start menu: ${link#"$prefix/drive_c/"}"
  echo "uninstall entry ($hive): $(awk '/^\[/ { inside = /Uninstall\\\\Varnikel\]/; next } inside && /^"/' "$prefix/$hive" | tr '\n' ' ')"
}

# installs_and_goes <kind> <flag for the first install>: installs, moves,
# refuses while the program runs, and uninstalls to nothing.
installs_and_goes() {
  local status
  fresh_prefix
  kind "$1"
  run "$setup" /S ${2:+"$2"} || fail "the silent install ($*) ended with status $?"
  installed_as "$1"

  # Installed again elsewhere: the old folder goes whole.
  local old=$installed
  run "$setup" /S "$flag" '/D=C:\Games\Varnikel' || fail "the install into another folder ended with status $?"
  folder='C:\Games\Varnikel' installed=$prefix/drive_c/Games/Varnikel
  installed_as "$1"
  [ -e "$old" ] && fail "the install into another folder left $(cd "$old" && find . | tr '\n' ' ') in the old one"
  echo "moved to $folder: the old folder is gone"

  start_target "$link"
  # While it runs, neither the uninstaller nor the installer changes
  # anything, and both say so by their status. The uninstaller runs where
  # it is (_?=), as only then does its status come back (elsewhere it runs
  # a copy of itself and ends at once). NSIS reads _?= only unquoted, and
  # Wine quotes an argument with a space, so here from a folder without
  # one (uninstall-status has one, from a batch file).
  snapshot running
  beside "$(windows_path "$setup")" /S "$flag"
  status=$?
  [ "$status" = 2 ] || fail "the install while the program ran ended with status $status, not 2"
  unchanged_since running "the install while the program ran"
  echo "install while it runs: status $status, nothing changed"
  beside 'C:\Games\Varnikel\Uninstall.exe' /S '_?=C:\Games\Varnikel'
  status=$?
  [ "$status" = 2 ] || fail "the uninstall while the program ran ended with status $status, not 2"
  unchanged_since running "the uninstall while the program ran"
  echo "uninstall while it runs: status $status, nothing changed"
  close_program

  run 'C:\Games\Varnikel\Uninstall.exe' /S || fail "the silent uninstall ended with status $?"
  [ -e "$installed" ] && fail "the uninstall left $(cd "$installed" && find . | tr '\n' ' ')"
  # C:\Games was named by the user and stays, as any uninstaller leaves it,
  # and so does the user's own programs folder, which is Windows' (the
  # known folder UserProgramFiles); empty, neither is counted.
  rmdir "$prefix/drive_c/Games"
  rmdir "$prefix/drive_c/users/$user/AppData/Local/Programs" 2>/dev/null
  unchanged_since before "installing, moving and uninstalling"
  [ -z "$(ours)" ] || fail "the uninstall left in the registry: $(grep -i -B1 varnikel "$prefix"/*.reg | head)"
}

check_machine() {
  installs_and_goes machine
  echo "ok (windows installer, all users): $(du -h "$setup" | cut -f1) installer, the default for an administrator;" \
    "installs, refuses while the program runs, moves, uninstalls to nothing"
}

check_uninstall_status() {
  local status lines
  fresh_prefix
  kind machine
  # The README's lines, as an administrator would put them in a batch file:
  # the uninstaller in its own folder, whose name has a space, unquoted.
  mapfile -t lines < <(grep -E '^    ("C:.Program Files.Varnikel.Uninstall\.exe"|del |rmdir )' "$here/../../README.md" |
    sed 's/^    //')
  [ ${#lines[@]} = 3 ] || fail "the README gives no three lines for a silent uninstaller's status: ${lines[*]}"
  run "$setup" /S || fail "the silent install ended with status $?"
  link=$menu/Varnikel.lnk
  start_target "$link"
  printf '%s\r\nexit /b %%errorlevel%%\r\n' "${lines[0]}" >"$prefix/drive_c/status.bat"
  snapshot running
  beside cmd /c 'C:\status.bat'
  status=$?
  [ "$status" = 2 ] || fail "the README's uninstall while the program ran ended with status $status, not 2"
  unchanged_since running "the README's uninstall while the program ran"
  echo "${lines[0]}, while it runs: status $status, nothing changed"
  close_program
  printf '%s\r\nset status=%%errorlevel%%\r\n%s\r\n%s\r\nexit /b %%status%%\r\n' "${lines[@]}" \
    >"$prefix/drive_c/status.bat"
  run cmd /c 'C:\status.bat'
  status=$?
  [ "$status" = 0 ] || fail "the README's uninstall ended with status $status: $(cat "$work/out")"
  [ -e "$installed" ] && fail "the README's uninstall left $(cd "$installed" && find . | tr '\n' ' ')"
  rm "$prefix/drive_c/status.bat"
  unchanged_since before "installing and the README's uninstall"
  echo "ok (windows installer, uninstall status): the README's lines give the uninstaller's status and leave nothing"
}

check_user() {
  installs_and_goes user /CURRENTUSER
  echo "ok (windows installer, one user): installs for the user alone, refuses while the program runs, moves," \
    "uninstalls to nothing"
}

check_upgrade() {
  local kind_name default
  fresh_prefix
  for kind_name in machine user; do
    kind "$kind_name"
    default=$installed
    run "$setup" /S "$flag" '/D=C:\Games\Varnikel' || fail "the install into C:\\Games\\Varnikel ended with status $?"
    run "$setup" /S "$flag" || fail "the reinstall ended with status $?"
    folder='C:\Games\Varnikel' installed=$prefix/drive_c/Games/Varnikel
    installed_as "$kind_name"
    [ -e "$default" ] && fail "the reinstall went to $default, not to the folder chosen"
    run 'C:\Games\Varnikel\Uninstall.exe' /S || fail "the silent uninstall ended with status $?"
    echo "reinstalled for $kind_name without /D=: still in $folder"
  done
  echo "ok (windows installer, upgrade): of either kind, a reinstall keeps the folder chosen"
}

check_failing() {
  local status
  fresh_prefix
  kind machine
  # Program Files\Varnikel where nothing can be written: a link to one of
  # the kernel's own folders, where not even root makes a file.
  ln -s /sys/kernel/mm "$installed"
  snapshot blocked
  run "$setup" /S
  status=$?
  [ "$status" = 3 ] || fail "the install into a folder that cannot be written ended with status $status, not 3"
  unchanged_since blocked "the install that could not write its files"
  [ -z "$(ours)" ] || fail "the failed install left in the registry: $(grep -i -B1 varnikel "$prefix"/*.reg | head)"
  rm "$installed"
  echo "install into a folder that cannot be written: status $status, nothing changed"

  # One of its files held open by another program: the uninstall removes
  # nothing.
  run "$setup" /S '/D=C:\Games\Varnikel' || fail "the install into C:\\Games\\Varnikel ended with status $?"
  folder='C:\Games\Varnikel' installed=$prefix/drive_c/Games/Varnikel
  WINE_RUN_DISPLAY_FILE=$work/display "$here/wine-run" --prefix "$prefix" "$(windows_path "$SETUPPROBE")" hold \
    'C:\Games\Varnikel\NOTICES.txt' >"$work/hold.out" 2>&1 &
  local holder=$!
  started "$holder"
  wait_for "the file to be held" grep -q "^held" "$work/hold.out"
  export DISPLAY=$(cat "$work/display")
  snapshot held
  beside 'C:\Games\Varnikel\Uninstall.exe' /S '_?=C:\Games\Varnikel'
  status=$?
  [ "$status" = 3 ] || fail "the uninstall while a file was held ended with status $status, not 3"
  unchanged_since held "the uninstall while a file was held"
  echo "uninstall while NOTICES.txt is held open: status $status, nothing changed"
  kill "$holder"
  wait "$holder"
  run 'C:\Games\Varnikel\Uninstall.exe' /S || fail "the silent uninstall ended with status $?"
  [ -e "$installed" ] && fail "the uninstall left $(cd "$installed" && find . | tr '\n' ' ')"
  echo "ok (windows installer, failing): a failed install or uninstall says so by its status and changes nothing"
}

check_last_page() {
  local parent status installer
  fresh_prefix
  kind machine
  # It waits for what the installer started, the program too.
  WINE_RUN_DISPLAY_FILE=$work/display "$here/wine-run" --prefix "$prefix" --manager --wait "$setup" \
    >"$work/setup.out" 2>&1 &
  program_pid=$!
  started "$program_pid"
  wait_for "the installer to bring up its display" test -s "$work/display"
  export DISPLAY=$(cat "$work/display")
  beside "$(windows_path "$SETUPPROBE")" click-through "$limit" || fail "the installer's pages: $(cat "$work/out")"
  cat "$work/out"
  installer=$(tr -d '\r' <"$work/out" | sed -n 's/^installer: //p')
  wait_for "the program its last page starts" find_window
  beside "$(windows_path "$SETUPPROBE")" parent varnikel.exe || fail "no parent: $(cat "$work/out")"
  parent=$(tr -d '\r' <"$work/out")
  # Not the installer, but the shell: Wine 8's desktop serves no shell
  # window to start it through, so the installer hands it to an
  # explorer.exe of its own, which starts it and ends.
  [ "${parent##* }" != "$installer" ] || fail "the installer (process $installer) started the program itself"
  [[ ${parent,,} == "explorer.exe "* || $parent == "(ended) "* ]] ||
    fail "the program the last page started was started by $parent, not the desktop's shell"
  wmctrl -i -c "$window"
  wait_for "the installer and the program to end" gone "$program_pid"
  wait "$program_pid"
  status=$?
  [ "$status" = 0 ] || fail "the interactive install ended with status $status"
  # Wine writes its registry out once its server ends.
  installed_as machine
  echo "ok (windows installer, last page): the program it starts is started by $parent, as the user"
}

# The text of `name` in installer_<language>.nsh, with what NSIS puts in
# for its variables.
text_of() {
  sed -n "s/^LangString $2 [^ ]* \"\(.*\)\"$/\1/p" "$texts/installer_$1.nsh"
}
locale_of() { [ "$1" = en ] && echo en_US.UTF-8 || echo "${1}_${1^^}.UTF-8"; }

check_languages() {
  local language said expected status
  fresh_prefix
  kind machine
  run "$setup" /S '/D=C:\Games\Varnikel' || fail "the silent install ended with status $?"
  link=$menu/Varnikel.lnk
  start_target "$link"
  for language in ${LANGUAGES:?}; do
    [ -f "$texts/installer_$language.nsh" ] || fail "the installer has no texts in $language"
    LC_ALL=$(locale_of "$language") "$here/wine-run" --prefix "$prefix" --alongside "$(windows_path "$setup")" \
      >"$work/setup.out" 2>&1 &
    local installer=$!
    started "$installer"
    beside "$(windows_path "$SETUPPROBE")" answer 2 "$limit" || fail "the installer in $language: $(cat "$work/out")"
    said=$(tr -d '\r' <"$work/out")
    expected=$(text_of "$language" VarnikelRunningInstall)
    [ "$said" = "$expected" ] || fail "the installer in $language said '$said', not '$expected'"
    wait "$installer"
    status=$?
    [ "$status" = 2 ] || fail "the installer in $language, cancelled while the program ran, ended with $status, not 2"
    echo "installer ($language): $said"

    LC_ALL=$(locale_of "$language") "$here/wine-run" --prefix "$prefix" --alongside 'C:\Games\Varnikel\Uninstall.exe' \
      '_?=C:\Games\Varnikel' >"$work/setup.out" 2>&1 &
    installer=$!
    started "$installer"
    beside "$(windows_path "$SETUPPROBE")" answer 2 "$limit" || fail "the uninstaller in $language: $(cat "$work/out")"
    said=$(tr -d '\r' <"$work/out")
    expected=$(text_of "$language" VarnikelRunningUninstall)
    [ "$said" = "$expected" ] || fail "the uninstaller in $language said '$said', not '$expected'"
    wait "$installer"
    echo "uninstaller ($language): $said"
  done
  close_program
  echo "ok (windows installer, languages): the installer and the uninstaller speak ${LANGUAGES}"
}

run_check "$check"
