#!/usr/bin/env bash
# The coupon logic stays free of windowing code: none of its sources reaches
# a header in Qt's include folders (as the compiler resolves every include,
# so no spelling slips through), and the compiled library asks for no Qt
# symbol. A tool that fails fails the check.
#   uses-no-qt.sh <compiler> <logic's include folders, :-separated>
#                 <Qt's include folders, :-separated> <logic library> <logic sources folder>
set -uo pipefail
compiler=$1 includes=$2 qt_includes=$3 library=$4 sources=$5
fail() { echo "FAIL: $*" >&2; exit 1; }

flags=(-std=c++20)
IFS=: read -ra dirs <<<"$includes"
for dir in "${dirs[@]}"; do flags+=(-I "$dir"); done
IFS=: read -ra qt_dirs <<<"$qt_includes"
[ ${#qt_dirs[@]} -gt 0 ] || fail "no Qt include folder given"

shopt -s nullglob
files=("$sources"/*.cpp "$sources"/*.h)
[ ${#files[@]} -gt 0 ] || fail "no sources in $sources"
for file in "${files[@]}"; do
  deps=$("$compiler" "${flags[@]}" -x c++ -M "$file" 2>&1) || fail "the compiler could not list what $file includes: $deps"
  for qt in "${qt_dirs[@]}"; do
    qt=$(realpath -m "$qt")
    if tr ' \\' '\n\n' <<<"$deps" | grep -v '^$' | xargs -r realpath -m | grep -F "$qt/"; then
      fail "$file reaches Qt's headers under $qt"
    fi
  done
done

symbols=$(nm -C --undefined-only "$library") || fail "nm could not read $library"
[ -n "$symbols" ] || fail "nm listed no symbol at all in $library"
if grep -E '\bQ[A-Z][A-Za-z]*::|\bqt_|Qt[0-9]?::' <<<"$symbols"; then
  fail "the logic library refers to Qt"
fi
echo "ok: no Qt in the logic (${#files[@]} files)"
