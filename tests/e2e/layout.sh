# The window's shape, as the program's own layout gives it through xshot
# (XSHOT): client_width, client_height, grids, numbers, picks, and bare_x,
# bare_y, a spot of the window's own background, and die_rect, the die's
# "x y width height". Sourced by the checks.
while read -r name a b c d; do
  case "$name" in
  width) client_width=$a ;;
  height) client_height=$a ;;
  grids | numbers | picks) printf -v "$name" %s "$a" ;;
  bare) bare_x=$a bare_y=$b ;;
  die) die_rect="$a $b $c $d" ;;
  esac
done < <("$XSHOT" layout)
[ -n "${bare_y:-}" ] || { echo "FAIL: '$XSHOT layout' told nothing of the window's shape" >&2; exit 1; }
