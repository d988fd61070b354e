#!/usr/bin/env bash
# Builds each layering probe and expects the verdict its row gives: a
# rejected probe must fail because the header it reaches is not found
# (not for any other reason), an accepted one must build.
#   layering_test.sh <build folder> <probe>=rejected|accepted ...
set -uo pipefail
build=$1
shift
failed=0
# How g++ and clang say it.
not_found="No such file or directory|file not found"
for case in "$@"; do
  probe=${case%%=*} verdict=${case#*=}
  out=$(cmake --build "$build" --target "$probe" 2>&1)
  status=$?
  if [ "$verdict" = accepted ]; then
    if [ "$status" = 0 ]; then echo "ok: $probe builds"; else echo "FAIL: $probe does not build: $out" >&2; failed=1; fi
  elif [ "$status" = 0 ]; then
    echo "FAIL: $probe builds, so the include it makes crosses the layers unchecked" >&2
    failed=1
  elif grep -Eq "$not_found" <<<"$out"; then
    echo "ok: $probe is rejected: $(grep -Em1 "$not_found" <<<"$out" | sed 's/.*error: //')"
  else
    echo "FAIL: $probe fails for another reason than the missing header: $out" >&2
    failed=1
  fi
done
exit $failed
