# Faces of its own for a system that has none at all (an empty fontconfig
# configuration, a web page), Debian's DejaVu as fonts-dejavu-core
# installs them: the captions are never blank. Their licence is in
# package/copyright.
set(builtin_faces /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf)
foreach(face IN LISTS builtin_faces)
  if(NOT EXISTS ${face})
    message(FATAL_ERROR "${face} is missing: install fonts-dejavu-core (scripts/install-deps run)")
  endif()
endforeach()
qt_add_resources(varnikel_resources builtin_faces PREFIX /faces BASE /usr/share/fonts/truetype/dejavu
  FILES ${builtin_faces} OPTIONS ${VARNIKEL_RCC_OPTIONS})
