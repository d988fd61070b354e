#!/usr/bin/env bash
# The Turkish translation is complete: it holds every text the sources mark
# for translation, and a translation for each.
#   translations_test.sh <source folder> <lupdate> <lrelease>
set -euo pipefail
source=$1
lupdate=$2
lrelease=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL (translations): $*" >&2; exit 1; }

cp "$source/resources/translations/varnikel_tr.ts" "$work/tr.ts"
found=$("$lupdate" -locations none -no-obsolete "$source/ui" -ts "$work/tr.ts" 2>&1) || fail "lupdate failed: $found"
echo "$found"
grep -q '(0 new and' <<<"$found" || fail "the sources hold texts the .ts file lacks (run the update_translations target): $found"
cmp -s "$source/resources/translations/varnikel_tr.ts" "$work/tr.ts" ||
  fail "the .ts file is not as lupdate leaves it: $(diff "$source/resources/translations/varnikel_tr.ts" "$work/tr.ts" | head -20)"
made=$("$lrelease" "$work/tr.ts" -qm "$work/tr.qm" 2>&1) || fail "lrelease failed: $made"
echo "$made"
grep -Eq 'Generated [1-9][0-9]* translation\(s\) \([0-9]+ finished and 0 unfinished\)' <<<"$made" ||
  fail "not every text is translated: $made"
! grep -q 'Ignored' <<<"$made" || fail "some texts have no translation: $made"
echo "ok (translations)"
