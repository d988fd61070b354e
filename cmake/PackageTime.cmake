# Read by cpack as it makes a package: every time stamp in the package is
# the last commit's, so that the same sources give the same package at any
# time. Outside a git checkout of its own (an unpacked `git archive`) the
# changelog's time stamp serves, which the archive sets to the commit's.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(source ${CPACK_VARNIKEL_SOURCE_DIR})
  execute_process(COMMAND git -C ${source} rev-parse --show-toplevel
    OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed ERROR_QUIET)
  if(NOT failed AND top STREQUAL source)
    execute_process(COMMAND git -C ${source} log -1 --format=%ct
      OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  if(NOT epoch MATCHES "^[0-9]+$")
    file(TIMESTAMP ${source}/changelog epoch "%s" UTC)
  endif()
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
endif()
