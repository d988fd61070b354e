#!/usr/bin/env bash
# The icon inside the Windows program holds a picture of each size Windows
# picks from, so that none is scaled from another.
#   icon_test.sh <varnikel.ico> <size...>
set -euo pipefail
icon=$1
shift
held=$(icotool -l "$icon" | sed -n 's/.*--width=\([0-9]*\) --height=\([0-9]*\).*/\1x\2/p' | sort -n | tr '\n' ' ')
wanted=$(for size in "$@"; do echo "${size}x$size"; done | sort -n | tr '\n' ' ')
[ "$held" = "$wanted" ] || { echo "FAIL: the icon holds $held, not $wanted" >&2; exit 1; }
echo "ok: the icon holds $held"
