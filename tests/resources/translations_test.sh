#!/usr/bin/env bash
# Every translation is complete: it holds every text the sources (the window
# and its accessibility) mark for translation, and a translation for each.
#   translations_test.sh <source folder> <lupdate> <lrelease> <.ts file...>
set -euo pipefail
source=$1
lupdate=$2
lrelease=$3
shift 3
[ $# -gt 0 ] || { echo "FAIL (translations): no .ts file given" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL (translations, $(basename "$ts")): $*" >&2; exit 1; }

for ts in "$@"; do
  copy=$work/$(basename "$ts")
  cp "$ts" "$copy"
  found=$("$lupdate" -locations none -no-obsolete "$source/ui" "$source/accessible" -ts "$copy" 2>&1) || fail "lupdate failed: $found"
  echo "$found"
  grep -q '(0 new and' <<<"$found" || fail "the sources hold texts the .ts file lacks (run the update_translations target): $found"
  cmp -s "$ts" "$copy" || fail "the .ts file is not as lupdate leaves it: $(diff "$ts" "$copy" | head -20)"
  made=$("$lrelease" "$copy" -qm "$work/out.qm" 2>&1) || fail "lrelease failed: $made"
  echo "$made"
  grep -Eq 'Generated [1-9][0-9]* translation\(s\) \([0-9]+ finished and 0 unfinished\)' <<<"$made" ||
    fail "not every text is translated: $made"
  ! grep -q 'Ignored' <<<"$made" || fail "some texts have no translation: $made"
done
echo "ok (translations: $#)"
