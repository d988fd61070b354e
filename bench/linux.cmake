find_package(benchmark REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(XCB_DAMAGE REQUIRED IMPORTED_TARGET xcb xcb-damage)

add_executable(logicbench logicbench.cpp)
varnikel_target_defaults(logicbench)
target_link_libraries(logicbench PRIVATE varnikel_logic benchmark::benchmark)

add_executable(windowbench windowbench.cpp paintwatch.h stats.h)
varnikel_target_defaults(windowbench)
target_link_libraries(windowbench PRIVATE floorwindow varnikel_resources)

add_executable(startup startup.cpp stats.h)
varnikel_target_defaults(startup)
# The window's size only: the layout is a header of constants.
target_link_libraries(startup PRIVATE PkgConfig::XCB_DAMAGE varnikel_ui)
