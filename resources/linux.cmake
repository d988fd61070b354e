include(${CMAKE_CURRENT_LIST_DIR}/faces.cmake)

# What a desktop needs to offer the program: its entry, icon and metainfo.
set(app_id org.example.Varnikel)
# The entry is written as it is installed, naming the program by its full
# path there (desktop/install-entry.cmake).
install(CODE "
  set(VARNIKEL_ENTRY_TEMPLATE \"${CMAKE_CURRENT_SOURCE_DIR}/desktop/${app_id}.desktop.in\")
  set(VARNIKEL_ENTRY_STAGE \"${CMAKE_CURRENT_BINARY_DIR}/installed-entry\")
  set(VARNIKEL_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
  set(VARNIKEL_APPLICATIONS_DIR \"${CMAKE_INSTALL_DATADIR}/applications\")")
install(SCRIPT ${CMAKE_CURRENT_SOURCE_DIR}/desktop/install-entry.cmake)
install(FILES desktop/${app_id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size IN LISTS VARNIKEL_LINUX_ICON_SIZES)
  install(FILES icons/varnikel-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${app_id}.png)
endforeach()
install(FILES icons/varnikel.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${app_id}.svg)

# What a Debian system expects beside a program: its manual page, its
# copyright and its changelog, the last two under doc/. Compressed without
# a name or time stamp, so that the same sources give the same bytes.
set(man_page ${CMAKE_CURRENT_BINARY_DIR}/varnikel.6.gz)
set(changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${man_page}
  COMMAND sh -c "gzip -9n -c \"$1\" >\"$2\"" gzip ${CMAKE_CURRENT_SOURCE_DIR}/man/varnikel.6 ${man_page}
  DEPENDS man/varnikel.6 VERBATIM)
add_custom_command(OUTPUT ${changelog}
  COMMAND sh -c "gzip -9n -c \"$1\" >\"$2\"" gzip ${PROJECT_SOURCE_DIR}/changelog ${changelog}
  DEPENDS ${PROJECT_SOURCE_DIR}/changelog VERBATIM)
add_custom_target(compressed_docs ALL DEPENDS ${man_page} ${changelog})
install(FILES ${man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES package/copyright ${changelog} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/varnikel)
