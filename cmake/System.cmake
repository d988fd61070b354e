# What the build is for, said once: the operating system, VARNIKEL_SYSTEM.
# What differs by system is in cmake/system_<system>.cmake and in the
# <system>.cmake beside the rules of each folder that has any (app,
# resources, tests, bench), which those rules include; source files that
# differ by system are named <name>_<system>.cpp.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(VARNIKEL_SYSTEM linux)
elseif(CMAKE_SYSTEM_NAME STREQUAL "Windows")
  set(VARNIKEL_SYSTEM windows)
elseif(CMAKE_SYSTEM_NAME STREQUAL "Emscripten")
  set(VARNIKEL_SYSTEM wasm)
else()
  message(FATAL_ERROR "Varnikel builds for Linux, Windows and the browser, not ${CMAKE_SYSTEM_NAME}")
endif()
# The folder of the tests a build with BUILD_TESTING runs.
set(VARNIKEL_TESTS_FOLDER tests)
include(${CMAKE_CURRENT_LIST_DIR}/system_${VARNIKEL_SYSTEM}.cmake)
