# Windows, cross-built with MinGW-w64 against a static Qt (scripts/windows-qt).
set(VARNIKEL_X11 none)
# A window of the desktop, not of a web page (cmake/system_wasm.cmake).
set(VARNIKEL_PAGE none)
# No limits a program reads, no signals, and nothing below Qt writing to
# standard error on the way: platform/desktop_plain.cpp.
set(VARNIKEL_DESKTOP_PLAIN ON)
set(VARNIKEL_X11_LIBRARIES)

# No hardening flags: a Windows executable has no relocations to make
# read-only, its loader keeping to the image's own protections, and
# MinGW's checked functions would need a DLL of their own.
set(VARNIKEL_HARDENING_DEFINITIONS)
set(VARNIKEL_HARDENING_LINK_OPTIONS)

# Every test program runs under Wine, each in a fresh prefix on an X server
# of its own; Qt's offscreen platform there reads its faces from a folder,
# and draws text with FreeType, not as Windows does, which the windows
# platform alone shows (VARNIKEL_TEXT_PLATFORM).
set(VARNIKEL_TEST_RUNNER ${PROJECT_SOURCE_DIR}/tests/windows/wine-run)
set(VARNIKEL_SYSTEM_TEST_ENVIRONMENT "QT_QPA_FONTDIR=C:\\windows\\Fonts" "VARNIKEL_TEXT_PLATFORM=windows")
