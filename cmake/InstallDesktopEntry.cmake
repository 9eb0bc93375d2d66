# Runs at install time: writes the desktop entry with the program's installed path.
# Set before it: OSTREVANT_DESKTOP_TEMPLATE, OSTREVANT_BINDIR and OSTREVANT_DATADIR
# (the last two relative to the install prefix, or absolute).
if(IS_ABSOLUTE "${OSTREVANT_BINDIR}")
  set(OSTREVANT_EXECUTABLE "${OSTREVANT_BINDIR}/ostrevant3d")
else()
  set(OSTREVANT_EXECUTABLE "${CMAKE_INSTALL_PREFIX}/${OSTREVANT_BINDIR}/ostrevant3d")
endif()
if(IS_ABSOLUTE "${OSTREVANT_DATADIR}")
  set(applications "$ENV{DESTDIR}${OSTREVANT_DATADIR}/applications")
else()
  set(applications "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${OSTREVANT_DATADIR}/applications")
endif()
# A desktop entry quotes the path: backslash, double quote, backtick and dollar sign are
# escaped within the quotes (a backslash twice over, as the entry's own escapes apply
# first), and a percent sign is doubled.
string(REPLACE "\\" "\\\\\\\\" OSTREVANT_EXECUTABLE "${OSTREVANT_EXECUTABLE}")
foreach(special "\"" "`" "$")
  string(REPLACE "${special}" "\\\\${special}" OSTREVANT_EXECUTABLE "${OSTREVANT_EXECUTABLE}")
endforeach()
string(REPLACE "%" "%%" OSTREVANT_EXECUTABLE "${OSTREVANT_EXECUTABLE}")
set(entry "${applications}/ostrevant3d.desktop")
message(STATUS "Installing: ${entry}")
configure_file("${OSTREVANT_DESKTOP_TEMPLATE}" "${entry}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${entry}")
