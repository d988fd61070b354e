# A GUI program, with no console of its own, carrying its icon and its
# version for Explorer and the list of installed programs.
set_target_properties(varnikel PROPERTIES WIN32_EXECUTABLE ON)
# Without its symbols: half the size, and nothing a user's machine reads.
target_link_options(varnikel PRIVATE $<$<CONFIG:Release>:-s>)
# What the linker put in, for the notices that go beside it.
set(VARNIKEL_LINK_MAP ${CMAKE_CURRENT_BINARY_DIR}/varnikel.map CACHE INTERNAL "")
target_link_options(varnikel PRIVATE "LINKER:-Map=${VARNIKEL_LINK_MAP}")
configure_file(varnikel.manifest.in varnikel.manifest @ONLY)
set(VARNIKEL_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/varnikel.manifest CACHE INTERNAL "")
configure_file(varnikel.rc.in varnikel.rc @ONLY)
target_sources(varnikel PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/varnikel.rc)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/varnikel.rc PROPERTIES
  OBJECT_DEPENDS "${VARNIKEL_WINDOWS_ICON};${VARNIKEL_MANIFEST}")
add_dependencies(varnikel windows_icon)
install(TARGETS varnikel RUNTIME DESTINATION .)
