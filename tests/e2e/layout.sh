# The window's shape, as the program's own layout gives it through xshot
# (XSHOT): client_width, client_height, grids, numbers, picks, and bare_x,
# bare_y, a spot of the window's own background. Sourced by the checks.
while read -r name a b; do
  case "$name" in
  width) client_width=$a ;;
  height) client_height=$a ;;
  grids | numbers | picks) printf -v "$name" %s "$a" ;;
  bare) bare_x=$a bare_y=$b ;;
  esac
done < <("$XSHOT" layout)
[ -n "${bare_y:-}" ] || { echo "FAIL: '$XSHOT layout' told nothing of the window's shape" >&2; exit 1; }
