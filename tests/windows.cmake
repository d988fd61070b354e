# Under Wine, each test in a fresh prefix on an X server of its own (the
# runner, windows/wine-run), all copied from one booted prefix of the
# build's; GoogleTest is built from Debian's own copy of its sources.
set(CMAKE_CROSSCOMPILING_EMULATOR ${VARNIKEL_TEST_RUNNER})
list(APPEND VARNIKEL_TEST_ENVIRONMENT "VARNIKEL_WINE_TEMPLATE=${CMAKE_BINARY_DIR}/wine-template")
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
set(system_tests windows)
