# Installed where Debian keeps programs.
install(TARGETS varnikel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
