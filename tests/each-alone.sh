#!/usr/bin/env bash
# Runs every test function of a Qt test program in a process of its own,
# as the program itself lists them, so that none passes only because of
# what an earlier one left behind. Names each function that fails.
#   each-alone.sh <Qt test program>
set -uo pipefail
program=$1
functions=$("$program" -functions) || { echo "FAIL: $program could not list its test functions" >&2; exit 1; }
functions=$(sed 's/()$//' <<<"$functions" | grep -v '^$')
[ -n "$functions" ] || { echo "FAIL: $program lists no test functions" >&2; exit 1; }
failed=()
count=0
while read -r function; do
  count=$((count + 1))
  if ! out=$("$program" "$function" 2>&1); then
    echo "$out" >&2
    failed+=("$function")
  fi
done <<<"$functions"
if [ ${#failed[@]} -gt 0 ]; then
  echo "FAIL: alone, these fail: ${failed[*]}" >&2
  exit 1
fi
echo "ok: $count test functions, each alone"
