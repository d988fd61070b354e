# The icon Windows shows for the program, made from the same pictures.
find_program(ICOTOOL icotool REQUIRED)
list(TRANSFORM VARNIKEL_WINDOWS_ICON_SIZES REPLACE "^(.+)$" "${CMAKE_CURRENT_SOURCE_DIR}/icons/varnikel-\\1.png"
  OUTPUT_VARIABLE icons)
set(VARNIKEL_WINDOWS_ICON ${CMAKE_CURRENT_BINARY_DIR}/varnikel.ico CACHE INTERNAL "")
add_custom_command(OUTPUT ${VARNIKEL_WINDOWS_ICON}
  COMMAND ${ICOTOOL} -c -o ${VARNIKEL_WINDOWS_ICON} ${icons}
  DEPENDS ${icons} VERBATIM)
add_custom_target(windows_icon ALL DEPENDS ${VARNIKEL_WINDOWS_ICON})
