# The window as the desktop shows it and the program's own package.
# Sourced by e2e.sh, whose helpers they use.

# The title, the layout's client size fixed by the size hints, no minimise
# or maximise in the frame, centred, and a resize request that changes
# nothing.
check_window() {
  start_desktop
  start_program
  [ "$(xdotool getwindowname "$window")" = "$title" ] || fail "title is '$(xdotool getwindowname "$window")'"
  expect_client_size
  local hints functions x
  hints=$(xprop -id "$window" WM_NORMAL_HINTS)
  grep -q "minimum size: $client_width by $client_height" <<<"$hints" &&
    grep -q "maximum size: $client_width by $client_height" <<<"$hints" ||
    fail "size hints do not fix the size: $hints"
  # Motif hints: functions word without minimise (0x8) and maximise (0x10).
  functions=$(xprop -id "$window" _MOTIF_WM_HINTS | awk -F'[=,]' '{ print $3 }')
  [ -n "$functions" ] && (( (functions & 0x18) == 0 )) || fail "the frame offers minimise or maximise: $functions"
  expect_centred
  x=$(geometry 'Absolute upper-left X')
  # The move after the resize shows when openbox has handled both, as it
  # handles requests in order.
  wmctrl -i -r "$window" -e 0,-1,-1,$((client_width + 200)),$((client_height + 178))
  wmctrl -i -r "$window" -e 0,40,30,-1,-1
  moved() { [ "$(geometry 'Absolute upper-left X')" != "$x" ]; }
  wait_for "openbox to move the window after the resize request" moved
  [ "$(geometry Width)" = "$client_width" ] && [ "$(geometry Height)" = "$client_height" ] || fail "the window could be resized"
}

# The window's own icons, 48 and 64 pixels; with no window manager to add
# to what the window says of itself.
check_icon() {
  start_xvfb "$screen_w" "$screen_h"
  start_program
  # Set once the first frame is on the screen.
  icons() { xprop -id "$window" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | sort -u | tr '\n' ' '; }
  has_icons() { [ "$(icons)" = "Icon (48 x 48) Icon (64 x 64) " ]; }
  eventually has_icons || fail "_NET_WM_ICON holds '$(icons)', not the 48 and 64 pixel icons"
}

# The close box ends it with status 0.
check_close() {
  start_desktop
  start_program
  close_program
}

# args <arguments...>: Qt's options and others change nothing.
check_args() {
  start_desktop
  start_program "${extra[@]}"
  expect_client_size
  expect_centred
  close_program
}

# The window destroyed by another X client: it ends with status 0.
check_destroyed() {
  start_desktop
  start_program
  xdotool windowclose "$window"
  wait_for "the program to end once its window was destroyed" ended
  wait "$program_pid"
  local status=$?
  [ "$status" = 0 ] || fail "exit status $status after its window was destroyed"
}

# A 320 x 240 screen keeps the title bar on it.
check_small_screen() {
  screen_w=320 screen_h=240
  start_desktop
  UNPAINTED_OK=1 start_program
  local left top x y
  read -r left _ top _ < <(xprop -id "$window" _NET_FRAME_EXTENTS | awk -F' = ' '{ gsub(/,/, ""); print $2 }')
  x=$(geometry 'Absolute upper-left X')
  y=$(geometry 'Absolute upper-left Y')
  [ -n "$top" ] || fail "openbox gave the window no frame extents"
  (( x - left >= 0 && y - top >= 0 )) || fail "the frame starts at $((x - left)),$((y - top)), off the screen"
}

# scaled <scale> <settings...>: started with those settings (VAR=value for
# its environment, dpi=N for an X server of N dpi, xft-dpi=N for the X
# server's Xft.dpi resource as a desktop sets it), the window is shown at
# that scale. At 1, the same pixels as a plain start. Otherwise its client
# area is the layout's size times the scale (Qt rounding it), on a screen of
# 2880 x 1800, its captions are read red where a click marks a number, and
# the shot is kept as scaled.png.
check_scaled() {
  local scale=${extra[0]} setting dpi="" xft="" width height
  PROGRAM_ENV=
  for setting in "${extra[@]:1}"; do
    case "$setting" in
    dpi=*) dpi=${setting#dpi=} ;;
    xft-dpi=*) xft=${setting#xft-dpi=} ;;
    *) PROGRAM_ENV+=" $setting" ;;
    esac
  done
  if [ "$scale" = 1 ]; then
    # The plain start on a plain server is the reference.
    local settings=$PROGRAM_ENV
    PROGRAM_ENV=
    start_desktop
    start_program
    wait_for "the window to have the keyboard focus" focused
    shot plain
    close_program
    PROGRAM_ENV=$settings
  else
    screen_w=2880 screen_h=1800
  fi
  # A second server beside the first rather than after it: started once
  # the first had gone, on the display number it gave up, the window now
  # and then stayed unmapped (about 1 run in 20 on a loaded machine).
  start_desktop ${dpi:+-dpi "$dpi"}
  if [ -n "$dpi" ]; then
    # Xvfb rounds the screen to whole millimetres.
    local shown
    shown=$(xdpyinfo | awk '/resolution:/ { split($2, d, "x"); print d[1]; exit }')
    (( shown >= dpi - 1 && shown <= dpi + 1 )) || fail "Xvfb is at $shown dpi, not $dpi"
  fi
  [ -z "$xft" ] || xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf 'Xft.dpi:\t%s\n' "$xft")" ||
    fail "could not set Xft.dpi"
  if [ "$scale" = 1 ]; then
    start_program
    wait_for "the window to have the keyboard focus" focused
    expect_client_size
    shot scaled
    "$XSHOT" same "$work/plain.png" "$work/scaled.png" || fail "with ${extra[*]:1} the window does not look as it does without"
    close_program
    return
  fi
  read -r width height < <(awk -v s="$scale" -v w="$client_width" -v h="$client_height" \
    'BEGIN { print int(w * s + 0.5), int(h * s + 0.5) }')
  SCALE=$scale UNPAINTED_OK=1 start_program
  [ "$(geometry Width)" = "$width" ] && [ "$(geometry Height)" = "$height" ] ||
    fail "client area is $(geometry Width) x $(geometry Height), not $width x $height"
  SCALE=$scale wait_for "the window's first frame" painted
  wait_for "the window to have the keyboard focus" focused
  shot scaled
  SCALE=$scale click_number 3 9
  eventually marked_are "3 9" || fail "expected only number 9 of grid 3 red, got: ${marked:-nothing}"
  cp "$work/after.png" "$work/scaled.png"
  close_program
}

# packaged <folder holding the Debian package>: unpacked, it holds what a
# desktop needs, and its program starts.
check_packaged() {
  local deb depends id file
  deb=$(ls "$program"/*.deb 2>/dev/null | head -n1)
  [ -n "$deb" ] || fail "no .deb in $program"
  depends=$(dpkg-deb -f "$deb" Depends)
  grep -q 'libqt6widgets6' <<<"$depends" && grep -q 'libc6' <<<"$depends" ||
    fail "dependencies not worked out from the binary: '$depends'"
  dpkg-deb -x "$deb" "$work/root"
  id=org.example.Varnikel
  for file in usr/bin/varnikel usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml \
    usr/share/icons/hicolor/48x48/apps/$id.png usr/share/icons/hicolor/64x64/apps/$id.png \
    usr/share/icons/hicolor/128x128/apps/$id.png usr/share/icons/hicolor/256x256/apps/$id.png \
    usr/share/icons/hicolor/scalable/apps/$id.svg; do
    [ -f "$work/root/$file" ] || fail "the package lacks $file"
  done
  # A menu starts the program by the entry's Exec, which names it where
  # the package puts it.
  file=$(sed -n 's/^Exec=//p' "$work/root/usr/share/applications/$id.desktop")
  [ "$file" = /usr/bin/varnikel ] || fail "the entry's Exec is '$file', not the packaged /usr/bin/varnikel"
  program=$work/root/usr/bin/varnikel
  start_desktop
  start_program
}

# menu-entry <build folder> <gtk-launch|dex> <plain|spaced|quoted>:
# installed into a prefix of that kind of name whose bin/ is not on PATH
# (as ~/.local/bin is not right after an install there), the desktop entry
# starts the installed program through the launcher as a menu does, and it
# plays. "quoted" holds characters the entry must quote and escape; dex
# does not undo the entry's escapes, so it is tried with the others only.
check_menu_entry() {
  local launcher=${extra[0]} prefix id=org.example.Varnikel entry exe
  case "${extra[1]}" in
  plain) prefix=$work/prefix ;;
  spaced) prefix="$work/my games" ;;
  quoted) prefix="$work/it's \$HOME \"too\"" ;;
  *) fail "unknown kind of prefix ${extra[1]}" ;;
  esac
  cmake --install "$program" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    fail "cmake --install failed: $(tail -n 5 "$work/install.log")"
  entry=$prefix/share/applications/$id.desktop
  desktop-file-validate "$entry" >"$work/validate.log" 2>&1 || fail "desktop-file-validate: $(cat "$work/validate.log")"
  start_desktop
  # GIO would otherwise start a session bus of its own, which outlives the check.
  start_session_bus
  # The entry is found where the user's own are (XDG_DATA_HOME), the
  # program not on PATH.
  case "$launcher" in
  gtk-launch) XDG_DATA_HOME=$prefix/share PATH=/usr/bin:/bin gtk-launch "$id" ;;
  dex) PATH=/usr/bin:/bin dex "$entry" ;;
  *) fail "unknown launcher $launcher" ;;
  esac >"$work/launcher.log" 2>&1 || fail "$launcher failed with status $?: $(cat "$work/launcher.log")"
  eventually find_window || fail "no window after $launcher said: $(cat "$work/launcher.log")"
  program_pid=$(xdotool getwindowpid "$window")
  started "$program_pid"
  exe=$(readlink "/proc/$program_pid/exe")
  [ "$exe" = "$prefix/bin/varnikel" ] || fail "the entry started $exe, not the installed $prefix/bin/varnikel"
  wait_for "the window's first frame" painted
  click_number 1 5
  eventually marked_are "1 5" || fail "expected only number 5 of grid 1 red, got: ${marked:-nothing}"
  # Not our child: closed, it is waited for as gone.
  wmctrl -i -c "$window"
  wait_for "the program to end after its window was closed" gone "$program_pid"
}
