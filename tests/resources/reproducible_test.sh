#!/usr/bin/env bash
# The package is the same bit for bit when made again from the same
# commit in another folder, later, under another umask and locale: the
# sources are built afresh there, as `make package` would, and the two
# packages compared.
#   reproducible_test.sh <source folder> <build folder> <folder holding the first package>
set -uo pipefail
source=$1
build=$2
first=$(ls "$3"/*.deb 2>/dev/null | head -n1)
fail() { echo "FAIL (reproducible): $*" >&2; exit 1; }
[ -n "$first" ] || fail "no package in $3"

work=$(mktemp -d "${TMPDIR:-/tmp}/varnikel-again.XXXXXX")
trap 'rm -rf "$work"' EXIT
cache() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
(
  umask 077
  export LC_ALL=C.UTF-8 LANG=C.UTF-8 TZ=Pacific/Kiritimati
  cmake -S "$source" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE="$(cache CMAKE_BUILD_TYPE)" \
    -DCMAKE_CXX_COMPILER="$(cache CMAKE_CXX_COMPILER)" -DBUILD_TESTING=OFF -DVARNIKEL_BENCH=OFF &&
    cmake --build "$work/build" --target varnikel compressed_docs &&
    (umask 022 && cpack --config "$work/build/CPackConfig.cmake" -B "$work/package")
) >"$work/log" 2>&1 || fail "the second build failed: $(tail -n 20 "$work/log")"
second=$(ls "$work"/package/*.deb 2>/dev/null | head -n1)
[ -n "$second" ] || fail "the second build made no package"
a=$(sha256sum <"$first" | cut -d' ' -f1)
b=$(sha256sum <"$second" | cut -d' ' -f1)
echo "$a  $first"
echo "$b  $second (umask 077, LC_ALL=C.UTF-8, TZ=Pacific/Kiritimati, built $(date -u +%H:%M:%S))"
if [ "$a" != "$b" ]; then
  mkdir "$work/a" "$work/b"
  (cd "$work/a" && ar x "$first" && mkdir data && tar xf data.tar.* -C data)
  (cd "$work/b" && ar x "$second" && mkdir data && tar xf data.tar.* -C data)
  fail "the packages differ: $(ar tv "$first" | tr '\n' ' ') / $(ar tv "$second" | tr '\n' ' '); $(diff -r "$work/a/data" "$work/b/data" | head -n 5)"
fi
echo "ok (reproducible)"
