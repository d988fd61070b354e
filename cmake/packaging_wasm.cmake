# `make package-web`: the page's folder as an archive,
# varnikel-<version>-web.tar.gz, with NOTICES.txt and licences/ beside the
# page: what the .wasm holds, under whose terms, and where its source is.
get_filename_component(web_qt ${Qt6_DIR}/../../.. ABSOLUTE)
file(READ ${web_qt}/debian-source-version qt_source_version)
string(STRIP "${qt_source_version}" qt_source_version)
execute_process(COMMAND dpkg-query -W -f=\${source:Version} emscripten OUTPUT_VARIABLE emscripten_version)
configure_file(${PROJECT_SOURCE_DIR}/resources/web/NOTICES.txt.in NOTICES.txt @ONLY)
set(name varnikel-${PROJECT_VERSION}-web)
set(staged ${PROJECT_BINARY_DIR}/package/${name})
add_custom_target(web_package
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${staged}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${staged}/licences/qt/3rdparty
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${VARNIKEL_WEB_DIR} ${staged}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_BINARY_DIR}/NOTICES.txt ${staged}/
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/LICENSE ${staged}/licences/GPL-3.0-or-later.txt
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${web_qt}/3rdparty-notices ${staged}/licences/qt/3rdparty
  COMMAND sh -c "cp '${web_qt}'/*.txt '${staged}/licences/qt/'"
  COMMAND ${CMAKE_COMMAND} -E copy /usr/share/doc/emscripten/copyright ${staged}/licences/emscripten-copyright.txt
  COMMAND ${CMAKE_COMMAND} -E copy /usr/share/doc/fonts-dejavu-core/copyright
    ${staged}/licences/fonts-dejavu-core-copyright.txt
  COMMAND ${CMAKE_COMMAND} -E chdir ${PROJECT_BINARY_DIR}/package
    ${CMAKE_COMMAND} -E tar czf ${name}.tar.gz "--mtime=1970-01-01 00:00:00 UTC" ${name}
  DEPENDS varnikel_page VERBATIM)
