#!/usr/bin/env bash
# The program as a screen reader sees it: on Xvfb, with a D-Bus session and
# the AT-SPI bus and registry of its own, read and driven from Python
# through AT-SPI (atspi_check.py, which starts the program), in the
# language `lang` picks, with the texts its translation gives.
#   atspi.sh <language> <program> <translations folder> <check box program>
# XSHOT names the screenshot helper (xshot.cpp).
set -uo pipefail

lang=$1
program=$2
translations=$3
check_box_program=$4
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
# The bus launcher's own bus and the registry it activated go with it.
cleanup() {
  local status=$?
  end_started
  keep_evidence "$status"
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL (atspi $lang): $*" >&2
  [ -s "$work/err" ] && { echo "--- the program's standard error:" >&2; cat "$work/err" >&2; }
  exit 1
}

source "$(dirname "$0")/waiting.sh"
source "$(dirname "$0")/processes.sh"

start_x Xvfb -screen 0 1024x768x24
export DISPLAY=$x_display
unset WAYLAND_DISPLAY QT_QPA_PLATFORM

start_session_bus
export XDG_RUNTIME_DIR=$work
chmod 700 "$work"

/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/launcher.log" 2>&1 &
started $!
bus_up() { dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1; }
wait_for "the AT-SPI bus" bus_up

# Qt picks the language from LANG's name alone, installed as a locale or not
# (en: the C locale, in UTF-8).
case "$lang" in
en) locale=C.UTF-8 ;;
*) locale=${lang}_${lang^^}.UTF-8 ;;
esac
unset LC_ALL LC_MESSAGES LANGUAGE
/usr/bin/python3 "$here/atspi_check.py" "$lang" "$XSHOT" "$translations" "$work" "$limit" "$program" "$check_box_program" \
  LANG="$locale" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 || fail "the AT-SPI checks failed"
echo "ok (atspi $lang)"
