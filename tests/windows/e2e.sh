#!/usr/bin/env bash
# The Windows program under Wine, on an X server of its own with openbox,
# in a fresh Wine prefix (wine-run), driven as a person would.
#   e2e.sh window <program.exe> <dpi>   the window: 600 x 322 pixels at 96
#                                       dpi (scaled where Wine scales),
#                                       fixed, in the middle of the screen,
#                                       and DPI-unaware, told 96 dpi
#   e2e.sh play <program.exe> <dpi>     a click marks a number red; one
#                                       past a full grid is refused; Return
#                                       and Space fill every grid and turn
#                                       the die; the close box ends it, 0
#   e2e.sh manifest <program.exe>       the manifest inside it, as Windows
#                                       reads it: made for Windows 10 and
#                                       11 and 96 dpi, long paths, no
#                                       elevation
#   e2e.sh tampered <program.exe>       a copy with a damaged picture ends
#                                       with status 1 and shows no window
#   e2e.sh tree <program.exe>           the UI Automation tree as a screen
#                                       reader walks it with Windows' own
#                                       client calls, under Wine 10 (in a
#                                       Debian 13 root where this Wine is
#                                       older; status 77, skipped, where
#                                       none can be made): every
#                                       number a check box named by its
#                                       grid and number, in its grid, where
#                                       the window draws it
#   e2e.sh heard <program.exe>          what a screen reader is told, through
#                                       a stand-in for Windows' UI Automation
#                                       core: a click, a refusal and a fill
#                                       each raise their news as the
#                                       window's notification; Toggle and
#                                       Invoke each click a number once
# XSHOT names the screenshot helper (the Linux build's xshot); LOGO the
# picture that is damaged in the copy; DPIPROBE the probe (dpiprobe.cpp);
# UIAPROBE and UIASTANDIN the UI Automation probe and the stand-in core
# (uiaprobe.cpp, uiastandin.cpp).
set -uo pipefail
arguments=("$@")
check=$1
program=$2
dpi=${3:-96}
what="$check at $dpi dpi"
source "$(dirname "$0")/session.sh"

# The probe, in the prefix the program runs in and on its display.
probe() { "$here/wine-run" --prefix "$work/prefix" --alongside "$DPIPROBE" "$@" 2>>"$work/probe.err"; }

# The manifest inside it, as Windows reads it.
check_manifest() {
  "$here/wine-run" "$DPIPROBE" manifest "$(windows_path "$program")" >"$work/manifest" 2>"$work/out" ||
    fail "the probe read no manifest: $(cat "$work/out")"
  /usr/bin/python3 - "$work/manifest" <<'PY' || fail "the manifest is not as Windows should read it: $(cat "$work/manifest")"
import sys
import xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
def values(name):
    return [e.text.strip() if e.text else e.attrib for e in root.iter() if e.tag.endswith("}" + name)]
windows_10_and_11 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"
checks = {
    "supported on Windows 10 and 11": [windows_10_and_11] == [e["Id"] for e in values("supportedOS")],
    "not DPI aware (2005)": values("dpiAware") == ["false"],
    "DPI unaware (2016)": values("dpiAwareness") == ["unaware"],
    "long paths": values("longPathAware") == ["true"],
    "no elevation": [e.get("level") for e in values("requestedExecutionLevel")] == ["asInvoker"],
}
for what, held in checks.items():
    print(("  " if held else "  NOT ") + what)
sys.exit(0 if all(checks.values()) else 1)
PY
}

start() {
  WINE_RUN_DISPLAY_FILE=$work/display "$here/wine-run" --manager --dpi "$dpi" --prefix "$work/prefix" \
    ${start_options[@]+"${start_options[@]}"} "$1" >"$work/out" 2>&1 &
  runner=$!
  started "$runner"
  program_pid=$runner
  wait_for "wine-run to bring up its display" test -s "$work/display"
  export DISPLAY=$(cat "$work/display")
}

# The runner and the program under it have ended, with `status`.
finish() {
  wait_for "the program to end" ended
  wait "$runner"
  status=$?
}

# A copy with one byte of the embedded logo changed, as a damaged download
# would have it, ends with status 1 and shows no window.
check_tampered() {
  /usr/bin/python3 - "$program" "$LOGO" "$work/tampered.exe" <<'PY' || fail "the logo is not inside $program"
import sys
program, logo, out = (open(sys.argv[1], "rb").read(), open(sys.argv[2], "rb").read(), sys.argv[3])
at = program.find(logo)
if at < 0 or program.find(logo, at + 1) >= 0:
    sys.exit(1)
middle = at + len(logo) // 2
open(out, "wb").write(program[:middle] + bytes([program[middle] ^ 0xFF]) + program[middle + 1:])
PY
  start "$work/tampered.exe"
  finish
  [ "$status" = 1 ] || fail "the damaged program ended with status $status, not 1"
  grep -q "damaged" "$work/out" || fail "the damaged program did not say which picture is damaged"
  xdotool search --name "^Varnikel" >/dev/null 2>&1 && fail "the damaged program showed a window"
  echo "  status 1, no window, and: $(grep damaged "$work/out")"
}

# show_program [wine-run options...]: the program started, its window
# mapped and painted; width, height, x and y are its client area's.
show_program() {
  start_options=("$@")
  start "$program"
# Where this Wine models DPI awareness, a program that declares none is
# unaware, and it shows an unaware window as Windows does: scaled from 96
# dpi to the screen's. The layout's pixels are then scaled too (as
# Windows' own MulDiv rounds), and so is what the checks look at.
wait_for "the prefix to be made" test -f "$work/prefix/system.reg"
own=$(probe own | tr -d '\r')
models_awareness=0 shown_dpi=96
[ "$own" = "own unaware" ] && models_awareness=1 shown_dpi=$dpi
scaled() { echo $((($1 * shown_dpi + 48) / 96)); }
if [ "$shown_dpi" != 96 ]; then
  client_width=$(scaled "$client_width") client_height=$(scaled "$client_height")
  bare_x=$(scaled "$bare_x") bare_y=$(scaled "$bare_y")
  read -r a b c d <<<"$die_rect"
  die_rect="$(scaled "$a") $(scaled "$b") $(scaled "$c") $(scaled "$d")"
  echo "  this Wine scales a DPI-unaware window to $dpi dpi: $client_width x $client_height"
fi
wait_for "the program's window to be mapped" find_window
wait_for "the window's first frame" painted
width=$(geometry Width)
height=$(geometry Height)
x=$(geometry "Absolute upper-left X")
y=$(geometry "Absolute upper-left Y")
}

# The UI Automation probe, in the prefix the program runs in.
uia() { "$here/wine-run" --prefix "$work/prefix" --alongside "$UIAPROBE" "$@" 2>>"$work/probe.err" | tr -d '\r'; }
# The marked numbers the window shows, a "grid number" line each.
shot() { "$XSHOT" grab "$window" "$work/shot.png" && "$XSHOT" cells "$work/shot.png"; }
marked() { [ "$(shot | tr '\n' ' ')" = "$1" ]; }
click_number() {
  read -r nx ny nw nh < <("$XSHOT" number "$1" "$2")
  xdotool mousemove $((x + $(scaled $((nx + nw / 2))))) $((y + $(scaled $((ny + nh / 2))))) click 1
}

check_window() {
  show_program
  # Scaled, a pixel either way: the scaled size rounds by where it lands.
  slack=$(((shown_dpi - 1) / 96))
  ((width - client_width <= slack && client_width - width <= slack)) &&
    ((height - client_height <= slack && client_height - height <= slack)) ||
    fail "the window is $width x $height, not $client_width x $client_height"
  read -r screen_width screen_height < <(xdpyinfo | awk '/dimensions:/ { split($2, size, "x"); print size[1], size[2] }')
  # The frame is centred: its client area sits lower by the title bar.
  # Scaled, Wine places it higher by up to a caption of its own (about 25
  # pixels at 96 dpi, scaled), which the manager's frame stands in for.
  dx=$((x + width / 2 - screen_width / 2))
  dy=$((y + height / 2 - screen_height / 2))
  low=-2
  [ "$shown_dpi" != 96 ] && low=-$(scaled 30)
  ((dx >= -2 && dx <= 2 && dy >= low && dy <= 40)) || fail "the window's middle is $dx, $dy pixels from the screen's"
  hints=$(xprop -id "$window" WM_NORMAL_HINTS)
  grep -q "program specified minimum size: $width by $height" <<<"$hints" &&
    grep -q "program specified maximum size: $width by $height" <<<"$hints" ||
    fail "the window may be resized: $hints"
  # What Windows holds of its DPI, asked from outside, where this Wine
  # models it at all: there a program that declares nothing is unaware.
  held=$(probe window "$title" | tr -d '\r' | tr '\n' ' ') || fail "the probe found no window: $(cat "$work/probe.err")"
  if [ "$models_awareness" = 1 ]; then
    [ "$held" = "window unaware process unaware dpi 96 " ] ||
      fail "Windows holds the window as '$held', not DPI-unaware at 96 dpi"
    echo "  DPI: $held"
  else
    echo "  note: this Wine holds even a program that declares nothing as '${own#own }' aware: its DPI awareness is not checked here ($held)"
  fi
  "$XSHOT" grab "$window" "$work/shot.png" || fail "no screenshot"
  [ "$("$XSHOT" size "$work/shot.png")" = "${width}x$height" ] || fail "the screenshot is not the window's size"
  [ -n "${SHOT_DIR:-}" ] && cp "$work/shot.png" "$SHOT_DIR/windows-$dpi-dpi.png"
}

check_play() {
  show_program
  click_number 3 17
  wait_for "number 17 of grid 3 to show red" marked "3 17 "
  # Grid 4 full, then one more, refused.
  expected="3 17 "
  for n in $(seq 1 "$picks"); do
    click_number 4 "$n"
    expected+="4 $n "
  done
  wait_for "grid 4 to show $picks red numbers" marked "$expected"
  click_number 4 40
  # The refusal leaves no trace to wait for; a click elsewhere is handled
  # after it, and then grid 4 still shows what it did.
  click_number 3 17
  wait_for "the refused pick to leave grid 4 as it was" marked "${expected#3 17 }"
  "$XSHOT" grab "$window" "$work/before.png"
  for key in Return space; do
    xdotool key --window "$window" "$key"
    full() {
      local cells
      cells=$(shot) || return 1
      [ "$(wc -l <<<"$cells")" = $((grids * picks)) ] &&
        ! "$XSHOT" same "$work/before.png" "$work/shot.png" $die_rect
    }
    wait_for "$key to fill every grid with $picks numbers and turn the die" full
    cp "$work/shot.png" "$work/before.png"
  done
  [ -n "${SHOT_DIR:-}" ] && cp "$work/shot.png" "$SHOT_DIR/windows-$dpi-dpi-filled.png"
  wmctrl -i -c "$window"
  finish
  [ "$status" = 0 ] || fail "closed through its close box, the program ended with status $status"
}

check_tree() {
  # Wine 8's core deadlocks the program when a client walks its elements:
  # the check then runs in a Debian 13 root, under its Wine 10.
  local wine_major
  wine_major=$(wine --version 2>/dev/null | sed -nE 's/^wine-([0-9]+).*/\1/p')
  if [ "${wine_major:-0}" -lt 10 ]; then
    echo "  this Wine ${wine_major:-?} gives a UI Automation client no elements beyond the window: in a Debian 13 root, under Wine 10"
    trap - EXIT
    rm -rf "$work"
    "$here/wine10-root" "$0" "${arguments[@]}"
    status=$?
    [ "$status" = 77 ] && echo "skipped (windows tree): no Debian 13 root could be made here"
    exit "$status"
  fi
  show_program
  click_number 3 17
  wait_for "number 17 of grid 3 to show red" marked "3 17 "
  started_at=$SECONDS
  uia tree "$title" >"$work/tree" || fail "the client walked no tree: $(cat "$work/probe.err")"
  echo "  a client walked $(wc -l <"$work/tree") elements in $((SECONDS - started_at)) s"
  for g in $(seq 1 "$grids"); do
    for n in $(seq 1 "$numbers"); do echo "$g $n $("$XSHOT" number "$g" "$n")"; done
  done >"$work/numbers"
  /usr/bin/python3 - "$work/tree" "$work/numbers" "$title" "$x" "$y" "$width" "$height" "$grids" <<'PY' ||
import re
import sys
tree_file, numbers_file, title, x, y, width, height, grids = sys.argv[1:]
x, y, grids = int(x), int(y), int(grids)
line_re = re.compile(r'^( *)(\d+) "(.*)"(?: (-?\d+),(-?\d+) (\d+)x(\d+))?( on| off| mixed)?$')
elements, path, faults = [], [], []
for line in open(tree_file, encoding="utf-8").read().splitlines():
    m = line_re.match(line)
    if not m:
        faults.append("unreadable line: " + line)
        continue
    depth = len(m.group(1)) // 2
    rect = tuple(int(v) for v in m.group(4, 5, 6, 7)) if m.group(4) else None
    path[depth:] = [m.group(3)]
    elements.append({"type": int(m.group(2)), "name": m.group(3), "rect": rect, "depth": depth,
                     "parent": path[depth - 1] if depth else None, "state": (m.group(8) or "").strip()})
CHECK_BOX, GROUP, WINDOW, BUTTON, TEXT = 50002, 50026, 50032, 50000, 50020
root = elements[0] if elements else {}
if (root.get("type"), root.get("name"), root.get("rect")) != (WINDOW, title, (x, y, int(width), int(height))):
    faults.append(f"the root is {root}, not the window {title} at {x},{y} {width}x{height}")
by_name = {}
for e in elements:
    by_name.setdefault(e["name"], []).append(e)
for line in open(numbers_file).read().splitlines():
    g, n, nx, ny, nw, nh = (int(v) for v in line.split())
    name = f"Grid {g}, number {n}"
    found = by_name.get(name, [])
    want = {"type": CHECK_BOX, "rect": (x + nx, y + ny, nw, nh), "depth": 2, "parent": f"Grid {g}"}
    if len(found) != 1 or any(found[0][k] != v for k, v in want.items()):
        faults.append(f"{name}: {found or 'missing'}, not {want}")
    elif found[0]["state"] and found[0]["state"] != ("on" if (g, n) == (3, 17) else "off"):
        faults.append(f"{name} is {found[0]['state']}")
for g in range(1, grids + 1):
    if [e["type"] for e in by_name.get(f"Grid {g}", [])] != [GROUP]:
        faults.append(f"grid {g} is not one group")
    caption = f"Grid {g}, marked 17" if g == 3 else f"Grid {g}, none marked"
    if [e["type"] for e in by_name.get(caption, [])] != [TEXT]:
        faults.append(f"no text '{caption}'")
if [e["type"] for e in by_name.get("Rastgele", [])] != [BUTTON]:
    faults.append("no button Rastgele")
if not [e for e in elements if e["name"].startswith("Die showing ")]:
    faults.append("no die")
states = sum(1 for e in elements if e["state"])
print(f"  {len(elements)} elements; every number where it is drawn; toggle states "
      + (f"read on {states}" if states else "not served by this Wine's client"))
for fault in faults[:20]:
    print("  NOT " + fault)
sys.exit(1 if faults else 0)
PY
    fail "the tree is not what a screen reader should find"
  sed -n '1,8p' "$work/tree" | sed 's/^/    /'
  [ -n "${SHOT_DIR:-}" ] && cp "$work/tree" "$SHOT_DIR/windows-tree.txt"
}

check_heard() {
  export UIA_STANDIN_LOG=$work/heard.log
  : >"$UIA_STANDIN_LOG"
  show_program --native "$UIASTANDIN"
  log=$UIA_STANDIN_LOG
  window_is="from Window \"$title\" (root)"
  # Lines of the log that say exactly this.
  said() { grep -cxF "$1" "$log"; }
  told() { [ "$(said "notification \"$1\" $window_is")" -ge 1 ]; }
  # A screen reader's first question switches the program's accessibility on.
  [ "$(uia state "$title" "Grid 3, number 17")" = off ] || fail "the stand-in reached no number: $(cat "$work/probe.err")"
  click_number 3 17
  wait_for "a click's news from the window" told "17 marked, grid 3."
  for n in $(seq 1 "$picks"); do click_number 4 "$n"; done
  click_number 4 40
  wait_for "the refusal's news from the window" told "40 not marked, grid 4 already holds $picks numbers."
  # Toggle and Invoke each click once: one news, one state change each.
  for step in "toggle on marked" "invoke off unmarked" "invoke on marked"; do
    read -r pattern state news <<<"$step"
    [ "$(uia "$pattern" "$title" "Grid 2, number 5")" = "$state" ] ||
      fail "$pattern left number 5 of grid 2 not $state: $(cat "$work/probe.err")"
    wait_for "$pattern's news" told "5 $news, grid 2."
  done
  # Marked twice, unmarked once: each as one news and one state change.
  number="CheckBox \"Grid 2, number 5\" in Group \"Grid 2\" in Window \"$title\" (root)"
  for expected in "marked 1 2" "unmarked 0 1"; do
    read -r news state times <<<"$expected"
    [ "$(said "notification \"5 $news, grid 2.\" $window_is")" = "$times" ] &&
      [ "$(said "property 30086 = $state on $number")" = "$times" ] ||
      fail "Toggle and Invoke did not click once each ('5 $news' $times times): $(cat "$log")"
  done
  xdotool key --window "$window" Return
  filled() {
    local face
    for face in 1 2 3 4 5 6; do told "Every grid filled with $picks random numbers, the die shows $face." && return 0; done
    return 1
  }
  wait_for "the fill's news from the window" filled
  echo "  what the stand-in core was told, but for $(grep -c '^property 30086 ' "$log") toggle state changes:"
  grep -v '^property 30086 ' "$log" | sed 's/^/    /'
}

run_check "$check"
echo "ok (windows $check at $dpi dpi)"
