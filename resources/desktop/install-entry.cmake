# Run by `cmake --install` (and cpack): installs the desktop entry with its
# Exec naming the program where this install puts it. The prefix is known
# only now (`--prefix` may name another than the one configured), and a menu
# must start the program without the prefix's bin/ on PATH, as it is not
# right after an install into ~/.local.
# Set beforehand: VARNIKEL_ENTRY_TEMPLATE (the entry, its Exec @VARNIKEL_EXEC@),
# VARNIKEL_ENTRY_STAGE (a folder of the build's to write it in), VARNIKEL_BINDIR
# and VARNIKEL_APPLICATIONS_DIR (as GNUInstallDirs gives them, relative or not).

foreach(folder BINDIR APPLICATIONS_DIR)
  if(IS_ABSOLUTE "${VARNIKEL_${folder}}")
    set(${folder} "${VARNIKEL_${folder}}")
  else()
    set(${folder} "${CMAKE_INSTALL_PREFIX}/${VARNIKEL_${folder}}")
  endif()
endforeach()
set(program "${BINDIR}/varnikel")

# Quoting as desktop entries want it: a path of plain characters
# stands as it is; any other is quoted, with `"`, `` ` ``, `$` and `\`
# escaped inside the quotes, then every `\` doubled again as the file's
# string escaping wants, and `%` written `%%` as the field codes want.
if(program MATCHES "^[A-Za-z0-9_./+-]+$")
  set(exec "${program}")
else()
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" quoted "${program}")
  string(REPLACE "\\" "\\\\" quoted "${quoted}")
  set(exec "\"${quoted}\"")
endif()
string(REPLACE "%" "%%" exec "${exec}")
if(exec MATCHES "[\n\r]")
  message(FATAL_ERROR "A desktop entry cannot name a program whose path holds a line break: ${program}")
endif()

file(READ "${VARNIKEL_ENTRY_TEMPLATE}" entry)
string(REPLACE "@VARNIKEL_EXEC@" "${exec}" entry "${entry}")
# A folder of its own for each destination: installs into two prefixes at
# once (the suite's, say) do not meet.
get_filename_component(name "${VARNIKEL_ENTRY_TEMPLATE}" NAME_WLE)
string(MD5 key "$ENV{DESTDIR}${APPLICATIONS_DIR}")
set(staged "${VARNIKEL_ENTRY_STAGE}/${key}/${name}")
file(WRITE "${staged}" "${entry}")
file(INSTALL DESTINATION "${APPLICATIONS_DIR}" TYPE FILE FILES "${staged}")
