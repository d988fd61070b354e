# A page has no faces the program can ask for by name.
include(${CMAKE_CURRENT_LIST_DIR}/faces.cmake)
