# The program as a web page: the .wasm and its script as Qt makes them (a
# module of our own name), beside our page and the loader Qt ships, all in
# one folder of static files that any server can serve from any path.
# No eval: the page's policy allows none.
# varnikel_web_page(<program target> <folder>): that folder, made by the
# target <program target>_page.
function(varnikel_web_page target folder)
  set_target_properties(${target} PROPERTIES QT_WASM_EXPORT_NAME varnikel_entry)
  target_link_options(${target} PRIVATE "SHELL:-s DYNAMIC_EXECUTION=0")
  qt_finalize_target(${target})
  set(page ${PROJECT_SOURCE_DIR}/platform/web)
  set(files ${page}/index.html ${page}/page.js ${page}/page.css ${QT6_INSTALL_PREFIX}/plugins/platforms/qtloader.js)
  add_custom_target(${target}_page ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${CMAKE_COMMAND} -E copy ${files} $<TARGET_FILE_DIR:${target}>/${target}.wasm ${folder}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${target}> ${folder}/varnikel.js
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/resources/icons/varnikel-32.png ${folder}/varnikel.png
    DEPENDS ${target} ${files} VERBATIM)
endfunction()

varnikel_web_page(varnikel ${VARNIKEL_WEB_DIR})
