#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what a desktop reads
# there with the freedesktop and AppStream validators.
#   install_test.sh <build folder> <xshot, the test's picture reader> <language...>
# The languages are those the program is translated into.
set -euo pipefail
build=$1
xshot=$2
shift 2
languages=("$@")
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
id=org.example.Varnikel
fail() { echo "FAIL (install): $*" >&2; exit 1; }

[ -x "$prefix/bin/varnikel" ] || fail "no executable in bin/"
desktop=$prefix/share/applications/$id.desktop
metainfo=$prefix/share/metainfo/$id.metainfo.xml
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the entry"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects the metainfo"
grep -qxF "Exec=$prefix/bin/varnikel" "$desktop" || fail "the Exec line does not name the installed program: $(grep '^Exec=' "$desktop")"
grep -qx "Icon=$id" "$desktop" || fail "the entry does not name the icon"
grep -E '^Categories=.*Game;' "$desktop" | grep -q 'Amusement;' || fail "the categories are not Game and Amusement"
for lang in "${languages[@]}"; do
  for key in Name Comment Keywords; do
    grep -Eq "^$key\[$lang\]=.+" "$desktop" || fail "the entry has no $key[$lang]"
  done
  grep -q "<summary xml:lang=\"$lang\">" "$metainfo" && grep -q "<p xml:lang=\"$lang\">" "$metainfo" ||
    fail "the metainfo has no summary and description in $lang"
done
for size in 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
  [ -f "$icon" ] || fail "no ${size}px icon"
  [ "$("$xshot" size "$icon")" = "${size}x${size}" ] || fail "the ${size}px icon is $("$xshot" size "$icon")"
done
[ -f "$prefix/share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no scalable icon"
echo "ok (install)"
