#!/usr/bin/env bash
# The program as a screen reader sees it: on Xvfb, with a D-Bus session and
# the AT-SPI bus and registry of its own, read and driven from Python
# through AT-SPI (atspi_check.py, which starts the program), in the
# language `lang` picks, with the texts its translation gives.
#   atspi.sh <language> <program> <texts program (tstexts)> <check box program>
# XSHOT names the screenshot helper (xshot.cpp).
set -uo pipefail

lang=$1
program=$2
texts_program=$3
check_box_program=$4
here=$(cd "$(dirname "$0")" && pwd)
source "$here/harness.sh"
begin "atspi $lang" err launcher.log
export XDG_RUNTIME_DIR=$work
start_xvfb 1024 768
unset QT_QPA_PLATFORM
start_session_bus
start_atspi_bus

# Qt picks the language from LANG's name alone, installed as a locale or not
# (en: the C locale, in UTF-8).
case "$lang" in
en) locale=C.UTF-8 ;;
*) locale=${lang}_${lang^^}.UTF-8 ;;
esac
unset LC_ALL LC_MESSAGES LANGUAGE
/usr/bin/python3 "$here/atspi_check.py" "$lang" "$XSHOT" "$texts_program" "$work" "$limit" "$program" "$check_box_program" \
  LANG="$locale" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 || fail "the AT-SPI checks failed"
echo "ok (atspi $lang)"
