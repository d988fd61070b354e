# Debian: X11 through xcb, Wayland through Qt alone.
# VARNIKEL_X11: the window watch's X11 code, x11window_<VARNIKEL_X11>.cpp,
# and what it links.
set(VARNIKEL_X11 xcb)
# A window of the desktop, not of a web page (cmake/system_wasm.cmake).
set(VARNIKEL_PAGE none)
# Limits, signals and what libraries write to standard error on the way
# are desktop_linux.cpp's own.
set(VARNIKEL_DESKTOP_PLAIN OFF)
find_package(PkgConfig REQUIRED)
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET GLOBAL xcb)
set(VARNIKEL_X11_LIBRARIES PkgConfig::XCB)

# Debian's hardening: checked buffer functions where the optimiser can see
# them, and every relocation resolved and made read-only at start.
set(VARNIKEL_HARDENING_DEFINITIONS $<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
set(VARNIKEL_HARDENING_LINK_OPTIONS LINKER:-z,relro,-z,now)
