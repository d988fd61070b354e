#!/usr/bin/env bash
# Has lintian judge the Debian package, pedantically: any error or warning
# fails. Its full report is printed either way.
#   package_test.sh <folder holding the package>
set -euo pipefail
fail() { echo "FAIL (package): $*" >&2; exit 1; }
deb=$(ls "$1"/*.deb 2>/dev/null | head -n1)
[ -n "$deb" ] || fail "no .deb in $1"

contents=$(dpkg-deb -c "$deb")
for file in usr/share/doc/varnikel/copyright usr/share/doc/varnikel/changelog.gz usr/share/man/man6/varnikel.6.gz; do
  grep -q " \./$file\$" <<<"$contents" || fail "the package lacks $file"
done
grep -q 'qt6-wayland' <<<"$(dpkg-deb -f "$deb" Depends Recommends)" ||
  fail "neither Depends nor Recommends brings qt6-wayland"

echo "lintian --pedantic $(basename "$deb"):"
status=0
report=$(lintian --pedantic --display-level '>=pedantic' --fail-on error,warning "$deb" 2>&1) || status=$?
grep -v 'running with root privileges' <<<"$report" || true
[ "$status" = 0 ] || fail "lintian reports errors or warnings (status $status)"
echo "ok (package)"
