# Installs the build into a fresh prefix, as `cmake --install build --prefix ~/.local`
# does, and checks that the desktop finds a program it can start: the executable, its
# icon under the theme's scalable apps, and a desktop entry that names both.
# Takes BUILD_DIR and PREFIX (a directory of its own: it is emptied first).
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "install failed (${result}):\n${output}")
endif()

set(program "${PREFIX}/bin/ostrevant3d")
set(icon "${PREFIX}/share/icons/hicolor/scalable/apps/ostrevant3d.svg")
set(entry "${PREFIX}/share/applications/ostrevant3d.desktop")
foreach(file IN ITEMS "${program}" "${icon}" "${entry}")
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "not installed: ${file}\n${output}")
  endif()
endforeach()

# The program runs from there: executable, with every library it needs found.
execute_process(COMMAND test -x "${program}" RESULT_VARIABLE notExecutable)
if(NOT notExecutable EQUAL 0)
  message(SEND_ERROR "${program} is not executable")
endif()
execute_process(COMMAND ldd "${program}" OUTPUT_VARIABLE libraries ERROR_VARIABLE libraries)
string(FIND "${libraries}" "not found" missing)
if(NOT missing EQUAL -1)
  message(SEND_ERROR "libraries missing for the installed program:\n${libraries}")
endif()

file(READ "${icon}" iconText)
string(FIND "${iconText}" "<svg" svgStart)
if(svgStart EQUAL -1)
  message(SEND_ERROR "the icon is not an SVG picture")
endif()

# The entry: its group first, an application, the full path of the program quoted (the
# prefix has a blank in it), the icon by its theme name.
file(STRINGS "${entry}" lines)
list(GET lines 0 first)
if(NOT first STREQUAL "[Desktop Entry]")
  message(SEND_ERROR "the entry does not start with its group: ${first}")
endif()
foreach(line IN ITEMS "Type=Application" "Name=Ostrevant 3D" "Exec=\"${program}\"" "Icon=ostrevant3d"
                      "Terminal=false")
  list(FIND lines "${line}" found)
  if(found EQUAL -1)
    message(SEND_ERROR "the entry lacks the line ${line}:\n${lines}")
  endif()
endforeach()

# The install knows the entry, so it can be taken out again.
file(READ "${BUILD_DIR}/install_manifest.txt" manifest)
string(FIND "${manifest}" "${entry}" listed)
if(listed EQUAL -1)
  message(SEND_ERROR "the entry is not in install_manifest.txt")
endif()

find_program(validate desktop-file-validate)
if(validate)
  execute_process(COMMAND "${validate}" "${entry}" RESULT_VARIABLE invalid OUTPUT_VARIABLE report ERROR_VARIABLE report)
  if(NOT invalid EQUAL 0)
    message(SEND_ERROR "desktop-file-validate: ${report}")
  endif()
endif()
