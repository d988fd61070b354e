# On Windows the floor alone (`make bench-windows`), built as the program
# is: a GUI program without its symbols, with the program's manifest.
set_target_properties(floor PROPERTIES WIN32_EXECUTABLE ON)
target_link_options(floor PRIVATE $<$<CONFIG:Release>:-s>)
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/floor.rc
  "#include <winuser.h>\nCREATEPROCESS_MANIFEST_RESOURCE_ID RT_MANIFEST \"${VARNIKEL_MANIFEST}\"\n")
target_sources(floor PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/floor.rc)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/floor.rc PROPERTIES OBJECT_DEPENDS ${VARNIKEL_MANIFEST})
