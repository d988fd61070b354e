#!/usr/bin/env bash
# The program in a page of a real browser, headless: served under the
# page's strict policy on 127.0.0.1, driven and read through the browser's
# own remote protocol (web_check.py), each browser as its row of
# browsers.txt says. XSHOT names the screenshot reader (xshot.cpp).
#   web.sh <check> <browser> <page folder>
set -uo pipefail
check=$1
browser=$2
folder=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/harness.sh"
begin "web $check in $browser" web-server.log "$browser.log" console.log
[ -f "$folder/index.html" ] || fail "no page in $folder (make web)"
start_web_server "$folder"
start_browser "$browser"
/usr/bin/python3 "$here/web_check.py" "$check" "$browser" "$browser_protocol" "$browser_url" "$web_url" "$work" \
  "$limit" "$XSHOT" ||
  fail "the page did not pass"
