#!/usr/bin/env bash
# Makes the Debian package that the package tests look at, once per run.
#   package_build.sh <build folder> <folder for the package>
set -euo pipefail
build=$1
out=$2
rm -rf "$out"
mkdir -p "$out"
# As `make package` makes it.
(umask 022 && cpack --config "$build/CPackConfig.cmake" -B "$out") >"$out/cpack.log" 2>&1 || {
  echo "FAIL (package): cpack failed: $(tail -n 20 "$out/cpack.log")" >&2
  exit 1
}
deb=$(ls "$out"/*.deb 2>/dev/null | head -n1)
[ -n "$deb" ] || { echo "FAIL (package): cpack made no .deb" >&2; exit 1; }
echo "ok (package: $deb)"
