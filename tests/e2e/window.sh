# The program's window as the X checks find and read it. Sourced by them
# after harness.sh and layout.sh; `program_pid` is the program's process,
# XSHOT the screenshot helper.
title='Varnikel v1.0 - 1998'

# Sets `window` to the visible window with the program's title, if any.
find_window() {
  window=$(xdotool search --onlyvisible --name "^${title//./\\.}\$" 2>/dev/null | head -n1)
  [ -n "$window" ]
}

# The window once mapped and painted: its own background between the die
# and the fill button shows the classic grey, which nothing shows before
# the first frame arrives (Qt puts a whole frame on the screen at once).
# SCALE, where set, is the scale the window is drawn at.
painted() {
  local x y
  read -r x y < <(at_scale "$bare_x" "$bare_y")
  "$XSHOT" grab "$window" "$work/painted.png" 2>/dev/null &&
    [ "$("$XSHOT" pixel "$work/painted.png" "$x" "$y")" = "192 192 192" ]
}

# The layout's coordinates given, in the pixels of a window drawn at SCALE.
at_scale() {
  awk -v s="${SCALE:-1}" 'BEGIN { for (i = 1; i < ARGC; i++) printf "%d%s", ARGV[i] * s, (i < ARGC - 1 ? " " : "\n") }' "$@"
}

# The program has ended (a zombie not yet waited for counts as ended).
ended() { ! kill -0 "$program_pid" 2>/dev/null || [ "$(ps -o stat= -p "$program_pid")" = Z ]; }

# One line of what xwininfo says of the window ("Width", "Absolute upper-left X", ...).
geometry() {
  xwininfo -id "$window" | awk -v key="$1" -F: '$1 ~ key { gsub(/ /, "", $2); print $2 }'
}
