# `make package`: a Debian package of what `cmake --install` places, its
# dependencies worked out from the executable by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME varnikel)
set(CPACK_PACKAGE_VENDOR "${VARNIKEL_PUBLISHER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${VARNIKEL_SUMMARY}")
set(CPACK_PACKAGE_DESCRIPTION
  "Varnikel shows a coupon sheet of eight grids of the numbers 1 to 49; mark up\n to six numbers in each grid by clicking, or fill every grid at random.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The program lives in /usr/bin, as it does when installed by cmake, so the
# section is not "games" (which Debian keeps for /usr/games).
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VARNIKEL_PUBLISHER} <dev@varnikel.example>")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# Not library dependencies: the faces the window's captions were drawn for,
# and Qt's platform plugin for Wayland desktops (X11's is in libqt6gui6).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation, qt6-wayland")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# The same package from the same sources, whoever builds it: folders made
# with the same permissions under any umask, and every time stamp the last
# commit's (SOURCE_DATE_EPOCH, set when cpack runs by cmake/PackageTime.cmake).
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${VARNIKEL_DIRECTORY_PERMISSIONS})
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/PackageTime.cmake)
set(CPACK_VARNIKEL_SOURCE_DIR ${PROJECT_SOURCE_DIR})
include(CPack)
