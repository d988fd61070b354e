# `make package-windows`: a Windows installer made by CPack with NSIS
# (Debian's makensis), 64-bit like the program: it installs to Program
# Files, adds a Start-menu entry with the program's icon and an entry in
# the list of installed programs, takes /S for a silent install, and its
# uninstaller takes away everything it put there.
set(CPACK_GENERATOR NSIS)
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
set(CPACK_PACKAGE_EXECUTABLES varnikel Varnikel)
# The program sits in the install folder itself, not in a bin folder.
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
# An installer that runs as a 64-bit program, so that it writes the 64-bit
# view of the registry, where Windows lists 64-bit programs; with steps of
# its own (resources/windows/installer.nsh.in).
set(CPACK_NSIS_UNINSTALL_NAME Uninstall)
configure_file(${PROJECT_SOURCE_DIR}/resources/windows/installer.nsh.in installer.nsh @ONLY)
set(CPACK_NSIS_DEFINES "Target amd64-unicode\n!include '${CMAKE_CURRENT_BINARY_DIR}/installer.nsh'")
set(CPACK_NSIS_EXTRA_PREINSTALL_COMMANDS "!insertmacro VarnikelBeforeInstall")
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS "!insertmacro VarnikelAfterInstall")
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "!insertmacro VarnikelBeforeUninstall")
set(CPACK_NSIS_MUI_FINISHPAGE_RUN varnikel.exe)
set(CPACK_NSIS_DISPLAY_NAME Varnikel)
set(CPACK_NSIS_PACKAGE_NAME Varnikel)
set(CPACK_NSIS_INSTALLED_ICON_NAME varnikel.exe)
set(CPACK_NSIS_MUI_ICON ${VARNIKEL_WINDOWS_ICON})
set(CPACK_NSIS_MUI_UNIICON ${VARNIKEL_WINDOWS_ICON})
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)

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
set(VARNIKEL_WINDOWS_NOTICES ${notices} CACHE INTERNAL "")
install(DIRECTORY ${notices}/ DESTINATION .)
include(CPack)
