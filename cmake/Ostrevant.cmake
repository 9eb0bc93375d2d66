# ostrevant_library(<name> [DEPS <libs>...])
# One static library per folder: every .cpp of the folder (not of its subfolders).
function(ostrevant_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# ostrevant_test_folder(<folder> [DEPS <libs>...])
# One test program per tests/ folder; every TEST() in it becomes a CTest case.
# OWN_MAIN: the folder brings its own main() (e.g. one that makes a QApplication).
# OWN_DISPLAY: each case runs on an X server of its own (tools/with-xvfb.sh). For cases
# that need the keyboard focus or change the server's keyboard: on a display shared with
# other test programs, a window they show takes the focus away, whatever the wait.
function(ostrevant_test_folder folder)
  cmake_parse_arguments(ARG "OWN_MAIN;OWN_DISPLAY" "" "DEPS;LABELS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(target test_${folder})
  string(REPLACE "/" "_" target ${target})
  add_executable(${target} ${sources})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/tools)
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest Threads::Threads)
  if(NOT ARG_OWN_MAIN)
    target_link_libraries(${target} PRIVATE GTest::gtest_main)
  endif()
  target_compile_definitions(${target} PRIVATE OSTREVANT_TOOLS_DIR="$<TARGET_FILE_DIR:spikefile_writer>")
  if(ARG_OWN_DISPLAY)
    # The discovery runs each case through the target's emulator, cross-compiling or not.
    set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/tools/with-xvfb.sh)
  endif()
  # NO_PRETTY_VALUES keeps the printed parameter values of parameterised tests out of
  # their names.
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST TEST_PREFIX "${folder}." NO_PRETTY_VALUES
                       PROPERTIES LABELS ${folder})
  # Further labels go on in a file of their own that CTest reads after the discovered
  # tests: a list handed to the discovery's PROPERTIES is split on its way through and
  # all labels but the first are lost.
  if(ARG_LABELS)
    set(labels_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_labels.cmake")
    file(WRITE "${labels_file}"
         "if(${target}_TESTS)\n"
         "  set_tests_properties(\${${target}_TESTS} PROPERTIES LABELS \"${folder};${ARG_LABELS}\")\n"
         "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${labels_file}")
  endif()
endfunction()
