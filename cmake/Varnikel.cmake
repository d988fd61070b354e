# Settings shared by the project's own targets, attached to each target
# privately (every program of ours links with the sanitizers itself), except
# the language level: our headers are C++20, so whoever includes them is too.

option(VARNIKEL_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(VARNIKEL_FUZZ "Build the fuzzer (needs clang)" OFF)

set(varnikel_sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)

# The same sources give the same program in any folder: the folders' names
# do not reach what is compiled (nor, through it, the build ID).
# Qt's meta-object code includes its headers by their path from the build
# folder, which no map can make the same everywhere; it is compiled without
# debugging information, which the package strips anyway.
function(varnikel_reproducible target)
  target_compile_options(${target} PRIVATE -ffile-prefix-map=${PROJECT_SOURCE_DIR}=.
    -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)
  get_target_property(automoc ${target} AUTOMOC)
  if(automoc)
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
      TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS -g0)
  endif()
endfunction()

function(varnikel_target_defaults target)
  target_compile_features(${target} PUBLIC cxx_std_20)
  set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
    $<$<BOOL:${VARNIKEL_WERROR}>:-Werror>)
  target_compile_definitions(${target} PRIVATE ${VARNIKEL_HARDENING_DEFINITIONS})
  target_link_options(${target} PRIVATE ${VARNIKEL_HARDENING_LINK_OPTIONS})
  varnikel_reproducible(${target})
  if(VARNIKEL_SANITIZE)
    target_compile_options(${target} PRIVATE ${varnikel_sanitizers})
    target_link_options(${target} PRIVATE ${varnikel_sanitizers})
  endif()
endfunction()

# varnikel_module(<target> <folder> [AS <name>])
# Makes <target>'s headers includable as "<name>/header.h" (<name> defaults
# to <folder>) by the target itself and by whatever links it, and by
# nothing else. Each module's include root holds only its own folder, so
# an include against the layering (logic reaching into ui, ui into the
# platform code) finds no file and does not compile.
function(varnikel_module target folder)
  cmake_parse_arguments(ARG "" "AS" "" ${ARGN})
  if(NOT ARG_AS)
    set(ARG_AS ${folder})
  endif()
  set(root ${PROJECT_BINARY_DIR}/include/${ARG_AS})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${ARG_AS} SYMBOLIC)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL INTERFACE_LIBRARY)
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

# Embedded files carry no time stamps (rcc's first format has none), so the
# program is the same whenever and from whichever checkout it is built.
set(VARNIKEL_RCC_OPTIONS --format-version 1)

# Installed folders are open to all to read, whatever the umask of whoever
# installs or packages the program.
set(VARNIKEL_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${VARNIKEL_DIRECTORY_PERMISSIONS})

# What every test runs with. Under the sanitizers any report fails the test;
# the suppressions name third-party libraries only (see the file).
set(VARNIKEL_TEST_ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_ENABLE_HIGHDPI_SCALING=0" ${VARNIKEL_SYSTEM_TEST_ENVIRONMENT})
if(VARNIKEL_SANITIZE)
  list(APPEND VARNIKEL_TEST_ENVIRONMENT
    "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=1"
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/sanitizers/lsan.supp:print_suppressions=0"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endif()

# Who publishes the program and what it does, as every package, installer
# and version resource says it.
set(VARNIKEL_PUBLISHER "Varnikel developers")
set(VARNIKEL_SUMMARY "fills in six-from-forty-nine lottery coupons")

# The languages of the program's own texts: English in the source, and one
# translation (resources/translations/varnikel_<language>.ts) for each of the
# others. Everything that builds, installs or checks a language reads it here.
set(VARNIKEL_LANGUAGES en tr)
set(VARNIKEL_TRANSLATIONS ${VARNIKEL_LANGUAGES})
list(REMOVE_ITEM VARNIKEL_TRANSLATIONS en)
list(TRANSFORM VARNIKEL_TRANSLATIONS
  REPLACE "^(.+)$" "${PROJECT_SOURCE_DIR}/resources/translations/varnikel_\\1.ts"
  OUTPUT_VARIABLE VARNIKEL_TS_FILES)
# Without its .ts file, Qt's tools would make a language's file from the
# sources in an ordinary build, with every text marked vanished.
foreach(ts IN LISTS VARNIKEL_TS_FILES)
  if(NOT EXISTS ${ts})
    message(FATAL_ERROR "${ts} is missing for a language in VARNIKEL_LANGUAGES; make it with "
      "'/usr/lib/qt6/bin/lupdate -locations none -target-language <lang> -I . ui accessible -ts ${ts}' "
      "in the source folder and translate it (DEVELOPERS.md, Texts and languages)")
  endif()
endforeach()

# No test may hold the suite: each one that runs longer than this many
# seconds fails, by its name, and CTest ends it. Generous, for a small busy
# machine; the sanitizers and a test runner (Wine) are several times slower. A
# -DVARNIKEL_TEST_TIMEOUT=<s> of the configuring command wins.
if(NOT DEFINED VARNIKEL_TEST_TIMEOUT)
  if(VARNIKEL_SANITIZE OR VARNIKEL_TEST_RUNNER)
    set(VARNIKEL_TEST_TIMEOUT 900)
  else()
    set(VARNIKEL_TEST_TIMEOUT 300)
  endif()
endif()
# What a failed end-to-end check leaves (its logs and screenshots), one
# folder per test, named in its output.
set(VARNIKEL_EVIDENCE_DIR ${PROJECT_BINARY_DIR}/evidence)

# The labels a test may carry, each a part of the suite that runs alone
# (`ctest -L e2e`): the logic and the start's checks, the window's Qt
# tests, the real program on X11 (and under Wine), on Wayland, through
# AT-SPI, what is installed and packaged, the fuzzer, and the page in the
# browsers (tests/web/).
set(VARNIKEL_TEST_LABELS unit ui e2e wayland atspi package fuzz web)

function(varnikel_check_labels name labels)
  if(NOT labels)
    message(FATAL_ERROR "test ${name} has no label")
  endif()
  foreach(label IN LISTS labels)
    if(NOT label IN_LIST VARNIKEL_TEST_LABELS)
      message(FATAL_ERROR "test ${name} has the label ${label}, which VARNIKEL_TEST_LABELS lacks")
    endif()
  endforeach()
endfunction()

# varnikel_register_test(<name> LABELS <labels...> [ENVIRONMENT <VAR=value...>]
#                        [PROCESSORS <n>] [FIXTURES <fixtures...>] [TIMEOUT <s>])
# Gives a test made by add_test its settings as it is made, so that no
# later list of names can leave one out. Every test carries at least one
# label of VARNIKEL_TEST_LABELS.
function(varnikel_register_test name)
  cmake_parse_arguments(ARG "" "PROCESSORS;TIMEOUT" "LABELS;ENVIRONMENT;FIXTURES" ${ARGN})
  varnikel_check_labels(${name} "${ARG_LABELS}")
  set(environment ${VARNIKEL_TEST_ENVIRONMENT})
  if(ARG_ENVIRONMENT)
    set(environment ${ARG_ENVIRONMENT})
  endif()
  list(APPEND environment "VARNIKEL_TEST_NAME=${name}" "VARNIKEL_EVIDENCE_DIR=${VARNIKEL_EVIDENCE_DIR}")
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT ${VARNIKEL_TEST_TIMEOUT})
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}" ENVIRONMENT "${environment}"
    TIMEOUT ${ARG_TIMEOUT})
  if(ARG_PROCESSORS)
    set_tests_properties(${name} PROPERTIES PROCESSORS ${ARG_PROCESSORS})
  endif()
  if(ARG_FIXTURES)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED "${ARG_FIXTURES}")
  endif()
endfunction()

# varnikel_add_test(NAME <name> SOURCES <files...> LIBRARIES <libs...> LABELS <labels...>
#                   [QT] [GTEST] [EACH_ALONE])
# Builds one test executable and registers it with CTest. Qt tests run on
# the offscreen platform so they need no display. EACH_ALONE also runs
# every test function of a Qt test in a process of its own, as the test
# program lists them, so that none depends on what an earlier one left.
function(varnikel_add_test)
  cmake_parse_arguments(ARG "QT;GTEST;EACH_ALONE" "NAME" "SOURCES;LIBRARIES;LABELS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  varnikel_target_defaults(${ARG_NAME})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBRARIES})
  if(ARG_QT)
    set_target_properties(${ARG_NAME} PROPERTIES AUTOMOC ON)
    target_link_libraries(${ARG_NAME} PRIVATE Qt6::Test)
    # A static Qt links only the default platform plugin by itself.
    get_target_property(qt_type Qt6::Core TYPE)
    if(qt_type STREQUAL STATIC_LIBRARY)
      qt_import_plugins(${ARG_NAME} INCLUDE Qt6::QOffscreenIntegrationPlugin)
    endif()
  endif()
  if(ARG_GTEST)
    varnikel_check_labels(${ARG_NAME} "${ARG_LABELS}")
    target_link_libraries(${ARG_NAME} PRIVATE GTest::gtest_main)
    # The tests are found when CTest runs; their settings are given there,
    # once they are known, by a script CTest reads after finding them
    # (gtest_discover_tests' own PROPERTIES cannot carry a list).
    # Listing the tests starts the program, under Wine in a prefix of its own
    # when cross-built: seconds, not the default five.
    gtest_discover_tests(${ARG_NAME} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 300 TEST_LIST ${ARG_NAME}_tests)
    set(settings ${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}_settings.cmake)
    file(WRITE ${settings} "set_tests_properties(\${${ARG_NAME}_tests} PROPERTIES "
      "ENVIRONMENT [==[${VARNIKEL_TEST_ENVIRONMENT}]==] LABELS [==[${ARG_LABELS}]==] "
      "TIMEOUT ${VARNIKEL_TEST_TIMEOUT})\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${settings})
  elseif(VARNIKEL_TEST_RUNNER AND ARG_QT)
    # Under Wine, Qt Test's report reaches no console; it goes to a file,
    # shown once the test has run.
    set(log ${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}.txt)
    add_test(NAME ${ARG_NAME} COMMAND ${VARNIKEL_TEST_RUNNER} --show ${log} $<TARGET_FILE:${ARG_NAME}> -o ${log},txt)
    varnikel_register_test(${ARG_NAME} LABELS ${ARG_LABELS})
  else()
    add_test(NAME ${ARG_NAME} COMMAND ${ARG_NAME})
    varnikel_register_test(${ARG_NAME} LABELS ${ARG_LABELS})
  endif()
  if(ARG_EACH_ALONE AND NOT VARNIKEL_TEST_RUNNER)
    add_test(NAME ${ARG_NAME}_each_alone
      COMMAND ${PROJECT_SOURCE_DIR}/tests/each-alone.sh $<TARGET_FILE:${ARG_NAME}>)
    varnikel_register_test(${ARG_NAME}_each_alone LABELS ${ARG_LABELS})
  endif()
endfunction()
