# Settings shared by the project's own targets. They are attached to each
# target privately, so nothing leaks into code that merely uses ours.

function(varnikel_target_defaults target)
  target_compile_features(${target} PUBLIC cxx_std_20)
  set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
    $<$<BOOL:${VARNIKEL_WERROR}>:-Werror>)
endfunction()

# varnikel_add_test(NAME <name> SOURCES <files...> LIBRARIES <libs...> [QT] [GTEST])
# Builds one test executable and registers it with CTest. Qt tests run on
# the offscreen platform so they need no display.
function(varnikel_add_test)
  cmake_parse_arguments(ARG "QT;GTEST" "NAME" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  varnikel_target_defaults(${ARG_NAME})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBRARIES})
  if(ARG_GTEST)
    target_link_libraries(${ARG_NAME} PRIVATE GTest::gtest_main)
    gtest_discover_tests(${ARG_NAME} DISCOVERY_MODE PRE_TEST)
  else()
    add_test(NAME ${ARG_NAME} COMMAND ${ARG_NAME})
  endif()
  if(ARG_QT)
    set_target_properties(${ARG_NAME} PROPERTIES AUTOMOC ON)
    target_link_libraries(${ARG_NAME} PRIVATE Qt6::Test)
    set_tests_properties(${ARG_NAME} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_ENABLE_HIGHDPI_SCALING=0")
  endif()
endfunction()
