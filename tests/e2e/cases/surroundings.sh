# What the program leaves and needs around it. Sourced by e2e.sh, whose
# helpers they use.

# HOME and TMPDIR empty folders, no session bus: both still empty after it
# ends, and no process it started is left.
check_nothing_left() {
  start_desktop
  # Folders as a new user's: empty, and private as Debian makes homes.
  mkdir -m 700 "$work/home" "$work/tmp"
  local mark=varnikel-e2e-$$-$RANDOM left pid
  PROGRAM_UNSET='-u DBUS_SESSION_BUS_ADDRESS -u XDG_RUNTIME_DIR -u DBUS_SESSION_BUS_PID' \
    PROGRAM_ENV="HOME=$work/home TMPDIR=$work/tmp VARNIKEL_E2E_MARK=$mark" start_program
  close_program
  # Whatever it started carries its environment, the mark among it; what
  # is found is ended with the check.
  left=$(grep -lsxzF "VARNIKEL_E2E_MARK=$mark" /proc/[0-9]*/environ | cut -d/ -f3)
  for pid in $left; do started "$pid"; done
  [ -z "$left" ] || fail "processes it started still run: $(for pid in $left; do tr '\0' ' ' <"/proc/$pid/cmdline"; echo; done)"
  [ -z "$(ls -A "$work/home")" ] || fail "it left in HOME: $(cd "$work/home" && find . -mindepth 1 | tr '\n' ' ')"
  [ -z "$(ls -A "$work/tmp")" ] || fail "it left in TMPDIR: $(cd "$work/tmp" && find . -mindepth 1 | tr '\n' ' ')"
}

# A system with no faces at all: the window looks as where DejaVu is its
# only faces (the faces it carries are Debian's DejaVu).
check_no_fonts() {
  start_desktop
  fonts_conf() {
    printf '<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n<fontconfig>%s</fontconfig>\n' "$2" >"$work/$1.conf"
  }
  fonts_conf dejavu "<dir>/usr/share/fonts/truetype/dejavu</dir><cachedir>$work/fontcache</cachedir>"
  fonts_conf none ""
  PROGRAM_ENV="FONTCONFIG_FILE=$work/dejavu.conf" start_program
  wait_for "the window to have the keyboard focus" focused
  shot dejavu
  close_program
  PROGRAM_ENV="FONTCONFIG_FILE=$work/none.conf" start_program
  wait_for "the window to have the keyboard focus" focused
  shot none
  "$XSHOT" same "$work/dejavu.png" "$work/none.png" ||
    fail "with no faces the window does not look as it does with DejaVu's"
  close_program
}
