#!/usr/bin/env bash
# The coupon logic stays free of windowing code: no Qt header included, and
# no Qt symbol asked for by the compiled library.
#   uses-no-qt.sh <logic library> <logic sources folder>
set -uo pipefail
library=$1 sources=$2
if grep -rnE '^\s*#\s*include\s*[<"](Q|qt)' "$sources"; then
  echo "FAIL: the logic includes Qt headers" >&2
  exit 1
fi
if nm -C --undefined-only "$library" | grep -E '\bQ[A-Z][A-Za-z]*::|\bqt_|Qt[0-9]?::'; then
  echo "FAIL: the logic library refers to Qt" >&2
  exit 1
fi
echo "ok: no Qt in the logic"
