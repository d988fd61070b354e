# Settings shared by the project's own targets. They are attached to each
# target privately, so nothing leaks into code that merely uses ours.

option(VARNIKEL_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(VARNIKEL_FUZZ "Build the fuzzer (needs clang)" OFF)

set(varnikel_sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)

function(varnikel_target_defaults target)
  target_compile_features(${target} PUBLIC cxx_std_20)
  set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
    $<$<BOOL:${VARNIKEL_WERROR}>:-Werror>)
  # Debian's hardening: checked buffer functions where the optimiser can see
  # them, and every relocation resolved and made read-only at start.
  target_compile_definitions(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  target_link_options(${target} PRIVATE LINKER:-z,relro,-z,now)
  if(VARNIKEL_SANITIZE)
    target_compile_options(${target} PRIVATE ${varnikel_sanitizers})
    target_link_options(${target} PUBLIC ${varnikel_sanitizers})
  endif()
endfunction()

# What every test runs with. Under the sanitizers any report fails the test;
# the suppressions name third-party libraries only (see the file).
set(VARNIKEL_TEST_ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_ENABLE_HIGHDPI_SCALING=0")
if(VARNIKEL_SANITIZE)
  list(APPEND VARNIKEL_TEST_ENVIRONMENT
    "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=1"
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/sanitizers/lsan.supp:print_suppressions=0"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endif()

# varnikel_add_test(NAME <name> SOURCES <files...> LIBRARIES <libs...> [QT] [GTEST])
# Builds one test executable and registers it with CTest. Qt tests run on
# the offscreen platform so they need no display.
function(varnikel_add_test)
  cmake_parse_arguments(ARG "QT;GTEST" "NAME" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  varnikel_target_defaults(${ARG_NAME})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBRARIES})
  if(ARG_QT)
    set_target_properties(${ARG_NAME} PROPERTIES AUTOMOC ON)
    target_link_libraries(${ARG_NAME} PRIVATE Qt6::Test)
  endif()
  if(ARG_GTEST)
    target_link_libraries(${ARG_NAME} PRIVATE GTest::gtest_main)
    gtest_discover_tests(${ARG_NAME} DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "${VARNIKEL_TEST_ENVIRONMENT}")
  else()
    add_test(NAME ${ARG_NAME} COMMAND ${ARG_NAME})
    set_tests_properties(${ARG_NAME} PROPERTIES ENVIRONMENT "${VARNIKEL_TEST_ENVIRONMENT}")
  endif()
endfunction()
