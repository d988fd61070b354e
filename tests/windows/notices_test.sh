#!/usr/bin/env bash
# The notices that go beside varnikel.exe: Windows' line ends, the terms of
# what Qt bundles and the linker put in, none for what no Windows build of
# it holds, no Debian packaging text, and every attribution that what the
# linker put in carries (notices_linked.py).
#   notices_test.sh <notices folder> <link map> <static Qt>
set -uo pipefail
notices=$1 link_map=$2 qt=$3
fail() { echo "FAIL (windows notices): $*" >&2; exit 1; }
[ -f "$notices/NOTICES.txt" ] || fail "no NOTICES.txt in $notices"
lf_only=$(cd "$notices" && find . -type f -print0 | xargs -0 grep -l -v $'\r$' | head -n 5)
[ -z "$lf_only" ] || fail "lines ending in LF alone in: $lf_only"
third=$notices/licences/qt/3rdparty
for inside in zlib libpng pcre2 harfbuzz-ng freetype double-conversion tinycbor; do
  [ -d "$third/$inside" ] || fail "no terms for $inside, which the .exe holds"
done
for outside in android gradle wasm xcb VulkanMemoryAllocator forkfd libjpeg libpsl pixman; do
  [ -e "$third/$outside" ] && fail "terms for $outside, which the .exe does not hold"
done
grep -rl 'Files: debian/' "$notices" && fail "Debian's packaging text is among the notices"
grep -q 'GCC RUNTIME LIBRARY EXCEPTION' "$notices/licences/gcc-runtime-library-exception.txt" ||
  fail "no GCC Runtime Library Exception"
# The parts of Qt's own folders that every build of it links.
for part in UCD CLDR Unicode-DFS-2016 Imlib2 HPND FTL SipHash CC0-1.0; do
  tr -d '\r' <"$notices/NOTICES.txt" | tr '\n' ' ' | tr -s ' ' | grep -qF "$part" || fail "NOTICES.txt does not name $part"
done
/usr/bin/python3 "$(dirname "$0")/notices_linked.py" "$link_map" "$qt" "$notices" || exit 1
# And that check sees a missing one: the notices less Imlib2's terms.
lacking=$(mktemp -d)
trap 'rm -rf "$lacking"' EXIT
cp -r "$notices/." "$lacking"
rm "$lacking/licences/qt/gui/painting/QIMAGETRANSFORM_LICENSE.txt" ||
  fail "no licences/qt/gui/painting/QIMAGETRANSFORM_LICENSE.txt for the smooth scaling code"
said=$(/usr/bin/python3 "$(dirname "$0")/notices_linked.py" "$link_map" "$qt" "$lacking" 2>&1) &&
  fail "the check of linked attributions passed without Imlib2's terms"
grep -q 'smooth-scaling-algorithm.*QIMAGETRANSFORM_LICENSE' <<<"$said" ||
  fail "the check of linked attributions, without Imlib2's terms, said: $said"
echo "ok (windows notices): $(find "$third" -mindepth 1 -maxdepth 1 -type d -printf '%f ' | tr ' ' '\n' | sort | tr '\n' ' ')"
