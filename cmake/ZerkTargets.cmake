# Helpers that keep every folder's CMakeLists.txt to a line or two.
#
# Each folder of src/ is one static library that lists the layers it uses in DEPS. The `layers` test
# (cmake/CheckLayers.cmake) holds every include of a module to those layers and every listed layer
# to an include. `zerk::zerk` gathers them all for programs and tests.

set(ZERK_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
    -Wcast-align -Woverloaded-virtual -Wnull-dereference -Wimplicit-fallthrough)

function(zerk_apply_warnings target)
  target_compile_options(${target} PRIVATE ${ZERK_WARNINGS})
  if(ZERK_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Clang before 17 cannot assemble a coroutine compiled with -fsanitize=function next to the coverage
# counters of the fuzz build ("Cannot represent a difference across sections"): the files that hold
# a coroutine are built without that one check. They are found when CMake configures, so a file that
# takes up coroutines later needs `cmake --preset fuzz` run again.
function(zerk_coroutine_workaround srcs)
  if(NOT ZERK_FUZZ OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang"
     OR CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 17)
    return()
  endif()
  foreach(src ${srcs})
    file(STRINGS ${src} coroutine REGEX "co_(await|yield|return)" LIMIT_COUNT 1)
    if(coroutine)
      set_property(SOURCE ${src} APPEND PROPERTY COMPILE_OPTIONS -fno-sanitize=function)
    endif()
  endforeach()
endfunction()

# The layer graph as the modules declare it, for the layer check: one entry per module with its
# folder below src/ and the modules it lists.
function(zerk_declare_layer name deps)
  file(RELATIVE_PATH dir ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  set(layers "")
  foreach(dep ${deps})
    if(dep MATCHES "^zerk_(.+)$")
      list(APPEND layers ${CMAKE_MATCH_1})
    endif()
  endforeach()
  string(REPLACE ";" " " layers "${layers}")
  set_property(GLOBAL APPEND_STRING PROPERTY ZERK_LAYER_GRAPH
    "list(APPEND ZERK_LAYERS ${name})\nset(ZERK_LAYER_${name}_DIR \"${dir}\")\nset(ZERK_LAYER_${name}_DEPS ${layers})\n")
endfunction()

# zerk_module(NAME [DEPS target...])
# Builds every .cpp below the calling folder into the static library zerk_NAME; a sub-folder with a
# CMakeLists.txt of its own is another module and is left out.
function(zerk_module name)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  zerk_declare_layer(${name} "${M_DEPS}")
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB_RECURSE nested LIST_DIRECTORIES false ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(list ${nested})
    get_filename_component(dir ${list} DIRECTORY)
    list(FILTER srcs EXCLUDE REGEX "^${dir}/")
  endforeach()
  if(NOT srcs)
    # A folder with headers only (or one just begun) is an interface library.
    add_library(zerk_${name} INTERFACE)
    target_include_directories(zerk_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(zerk_${name} INTERFACE ${M_DEPS})
    set_property(GLOBAL APPEND PROPERTY ZERK_MODULES zerk_${name})
    return()
  endif()
  add_library(zerk_${name} STATIC ${srcs})
  target_include_directories(zerk_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(zerk_${name} PUBLIC ${M_DEPS})
  zerk_apply_warnings(zerk_${name})
  zerk_coroutine_workaround("${srcs}")
  set_property(GLOBAL APPEND PROPERTY ZERK_MODULES zerk_${name})
endfunction()

# zerk_test(NAME [LABELS label...] [DEPS target...])
# Builds every .cpp in the calling folder into one GoogleTest binary and registers each test with
# CTest under the given labels (the folder name is always one), so `ctest -L net` runs one subsystem.
function(zerk_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "LABELS;DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    message(STATUS "tests/${name}: no test sources yet")
    return()
  endif()
  add_executable(tests_${name} ${srcs})
  target_link_libraries(tests_${name} PRIVATE ${T_DEPS} zerk_testsupport GTest::gtest_main GTest::gmock)
  zerk_apply_warnings(tests_${name})
  # Labels go on the folder: discovered tests cannot take a list-valued property through the
  # discovery script, and every test of the binary shares them anyway.
  set_property(DIRECTORY APPEND PROPERTY LABELS ${name} ${T_LABELS})
  # TIMEOUT overrides the preset's for a folder whose tests run whole matches, which a loaded
  # machine can stretch past it.
  set(timeout)
  if(T_TIMEOUT)
    set(timeout TIMEOUT ${T_TIMEOUT})
  endif()
  gtest_discover_tests(tests_${name}
    PROPERTIES ENVIRONMENT "ZERK_SOURCE_DIR=${PROJECT_SOURCE_DIR}" ${timeout}
    DISCOVERY_TIMEOUT 60)
endfunction()
