# The layer check: cmake -DGRAPH=<build>/layer-graph.cmake -DSOURCE=<source dir> -P CheckLayers.cmake
#
# Every module of src/ lists the modules it uses (zerk_module DEPS). This check reads every header
# and source file of every module and fails when
#   - a file includes a header of a module its own module does not list (the file and the edge are
#     named),
#   - a module lists a module none of its files includes,
#   - the listed modules form a cycle.
# An include is matched to the module whose folder holds the header (the deepest one), by its
# path below src/ or beside the including file; headers outside src/ (libraries) are not checked.

cmake_minimum_required(VERSION 3.25)
include(${GRAPH})
set(src ${SOURCE}/src)
set_property(GLOBAL PROPERTY failures 0)

function(fail message)
  message("${message}")
  get_property(failures GLOBAL PROPERTY failures)
  math(EXPR failures "${failures} + 1")
  set_property(GLOBAL PROPERTY failures ${failures})
endfunction()

# The module whose folder holds `path` (relative to src/), or "" when none does.
function(owner_of path out)
  set(best "")
  set(best_length -1)
  foreach(m ${ZERK_LAYERS})
    set(dir ${ZERK_LAYER_${m}_DIR})
    string(LENGTH "${dir}" length)
    if(path MATCHES "^${dir}/" AND length GREATER best_length)
      set(best ${m})
      set(best_length ${length})
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

foreach(m ${ZERK_LAYERS})
  set(dir ${ZERK_LAYER_${m}_DIR})
  set(used "")
  file(GLOB_RECURSE files RELATIVE ${src} ${src}/${dir}/*.h ${src}/${dir}/*.cpp)
  foreach(file ${files})
    owner_of(${file} file_owner)
    if(NOT file_owner STREQUAL m)
      continue() # a module of its own below this one
    endif()
    get_filename_component(file_dir ${file} DIRECTORY)
    file(STRINGS ${src}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" header "${line}")
      if(EXISTS ${src}/${header})
        set(target_path ${header})
      elseif(EXISTS ${src}/${file_dir}/${header})
        set(target_path ${file_dir}/${header})
      else()
        continue()
      endif()
      owner_of(${target_path} target)
      if(target STREQUAL "" OR target STREQUAL m)
        continue()
      endif()
      list(APPEND used ${target})
      if(NOT target IN_LIST ZERK_LAYER_${m}_DEPS)
        fail("src/${file}: includes \"${header}\": layer edge ${m} -> ${target} is not declared (src/${dir}/CMakeLists.txt lists: ${ZERK_LAYER_${m}_DEPS})")
      endif()
    endforeach()
  endforeach()
  foreach(dep ${ZERK_LAYER_${m}_DEPS})
    if(NOT dep IN_LIST used AND DEFINED ZERK_LAYER_${dep}_DIR)
      fail("src/${dir}/CMakeLists.txt: ${m} lists ${dep}, but none of its files includes a header of ${dep}")
    endif()
  endforeach()
endforeach()

# Cycles: grow each module's reach until it stops growing.
foreach(m ${ZERK_LAYERS})
  set(reach ${ZERK_LAYER_${m}_DEPS})
  set(seen "")
  while(reach)
    list(POP_FRONT reach next)
    if(next IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${next})
    list(APPEND reach ${ZERK_LAYER_${next}_DEPS})
  endwhile()
  if(m IN_LIST seen)
    fail("src/${ZERK_LAYER_${m}_DIR}/CMakeLists.txt: ${m} reaches itself through the modules it lists")
  endif()
endforeach()

list(LENGTH ZERK_LAYERS module_count)
get_property(failures GLOBAL PROPERTY failures)
if(failures GREATER 0)
  message(FATAL_ERROR "Layer check: ${failures} problem(s) in ${module_count} modules")
endif()
message("Layer check: ${module_count} modules, every include within the declared layers")
