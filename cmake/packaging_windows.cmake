# `make package-windows`: a Windows installer made by CPack with NSIS
# (Debian's makensis), 64-bit like the program, for one user or for all
# users of the machine: its script is resources/windows/installer.nsh.in,
# and CPack hands it the installed tree through NSIS.template.in there.
set(CPACK_GENERATOR NSIS)
list(PREPEND CMAKE_MODULE_PATH ${PROJECT_SOURCE_DIR}/resources/windows)
# The static Qt the program is built with, for the installer's notices.
get_filename_component(VARNIKEL_WINDOWS_QT ${Qt6_DIR}/../../.. ABSOLUTE)
set(CPACK_PACKAGE_NAME Varnikel)
set(CPACK_PACKAGE_VENDOR "${VARNIKEL_PUBLISHER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(VARNIKEL_WINDOWS_SETUP varnikel-${PROJECT_VERSION}-win64-setup.exe)
string(REGEX REPLACE "[.]exe$" "" CPACK_PACKAGE_FILE_NAME ${VARNIKEL_WINDOWS_SETUP})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${VARNIKEL_SUMMARY}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Varnikel)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Varnikel)

# What starts the program from the installer's last page as the user.
add_executable(startasuser WIN32 ${PROJECT_SOURCE_DIR}/resources/windows/startasuser.cpp)
varnikel_target_defaults(startasuser)
target_link_libraries(startasuser PRIVATE ole32 oleaut32 uuid)
target_link_options(startasuser PRIVATE -municode -static -s)
set(VARNIKEL_START_AS_USER $<TARGET_FILE:startasuser>)

# The installer speaks the program's languages, each with its texts in
# resources/windows/installer_<language>.nsh.
set(VARNIKEL_NSIS_LANGUAGES)
foreach(language ${VARNIKEL_LANGUAGES})
  set(texts ${PROJECT_SOURCE_DIR}/resources/windows/installer_${language}.nsh)
  if(NOT EXISTS ${texts})
    message(FATAL_ERROR "${texts} is missing for a language in VARNIKEL_LANGUAGES: the installer's texts in it "
      "(DEVELOPERS.md, Texts and languages)")
  endif()
  string(APPEND VARNIKEL_NSIS_LANGUAGES "!include /CHARSET=UTF8 \"${texts}\"\n")
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/resources/windows/installer.nsh.in installer.nsh.in @ONLY)
file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/installer.nsh INPUT ${CMAKE_CURRENT_BINARY_DIR}/installer.nsh.in)
set(CPACK_NSIS_DEFINES "Target amd64-unicode\n!include '${CMAKE_CURRENT_BINARY_DIR}/installer.nsh'")

# What is linked into varnikel.exe, under whose terms, and where the source
# is: installed beside the program, as NOTICES.txt and licences/, for what
# the link map shows inside it (resources/windows/notices.py).
file(READ ${VARNIKEL_WINDOWS_QT}/debian-source-version qt_source_version)
string(STRIP "${qt_source_version}" qt_source_version)
configure_file(${PROJECT_SOURCE_DIR}/resources/windows/NOTICES.txt.in NOTICES.txt.in @ONLY)
set(notices ${CMAKE_CURRENT_BINARY_DIR}/notices)
set(notices_script ${PROJECT_SOURCE_DIR}/resources/windows/notices.py)
add_custom_command(OUTPUT ${notices}/NOTICES.txt
  COMMAND /usr/bin/python3 ${notices_script} ${VARNIKEL_LINK_MAP} ${VARNIKEL_WINDOWS_QT}
    ${CMAKE_CURRENT_BINARY_DIR}/NOTICES.txt.in ${PROJECT_SOURCE_DIR}/LICENSE ${notices}
  DEPENDS varnikel ${notices_script} ${CMAKE_CURRENT_BINARY_DIR}/NOTICES.txt.in ${PROJECT_SOURCE_DIR}/LICENSE VERBATIM)
add_custom_target(windows_notices ALL DEPENDS ${notices}/NOTICES.txt)
# What `make package-windows` builds before cpack packs it.
add_dependencies(windows_notices startasuser)
set(VARNIKEL_WINDOWS_NOTICES ${notices} CACHE INTERNAL "")
install(DIRECTORY ${notices}/ DESTINATION .)
include(CPack)
