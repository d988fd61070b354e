# The browser: WebAssembly, built with emscripten against a static Qt
# (scripts/web-qt), shown in a page of its own (platform/web/).
set(VARNIKEL_X11 none)
set(VARNIKEL_X11_LIBRARIES)
# VARNIKEL_PAGE: what the program does as a page's, page_<VARNIKEL_PAGE>.cpp.
set(VARNIKEL_PAGE wasm)
# No limits a program reads, no signals, and nothing below Qt writing to
# standard error on the way: platform/desktop_plain.cpp.
set(VARNIKEL_DESKTOP_PLAIN ON)
# What page_wasm.cpp asks of Qt's platform beyond its public API: that a
# screen reader listens.
set(VARNIKEL_PAGE_LIBRARIES Qt6::GuiPrivate)

# A .wasm has no relocations to protect, and emscripten's C library no
# checked functions.
set(VARNIKEL_HARDENING_DEFINITIONS)
set(VARNIKEL_HARDENING_LINK_OPTIONS)

# The folder of static files that is the whole page.
set(VARNIKEL_WEB_DIR ${PROJECT_BINARY_DIR}/web)

# Its tests are checks of the page in real browsers on this machine
# (tests/web/); nothing else of the suite is built for the browser.
set(VARNIKEL_TESTS_FOLDER tests/web)
