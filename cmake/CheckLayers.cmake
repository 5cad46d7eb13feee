# cmake [-DSOURCE_DIR=<dir>] -P cmake/CheckLayers.cmake
# Fails when a file of src/ includes a header of a folder listed after its own in src/layers.txt,
# or lies in (or includes from) a folder the list does not name. Prints one line per include that
# runs the wrong way. SOURCE_DIR defaults to this checkout's src/.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/PilewiseLayers.cmake)
if(NOT SOURCE_DIR)
  get_filename_component(SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/../src ABSOLUTE)
endif()
pilewise_read_layers(folders)

# The folder of a path below src/: platform/<name> in the platform layer, else the first name.
function(layer_of path variable)
  if(path MATCHES "^(platform/[^/]+)/")
    set(${variable} ${CMAKE_MATCH_1} PARENT_SCOPE)
  elseif(path MATCHES "^([^/]+)/")
    set(${variable} ${CMAKE_MATCH_1} PARENT_SCOPE)
  else()
    set(${variable} "" PARENT_SCOPE)
  endif()
endfunction()

set(problems "")
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.hpp
     ${SOURCE_DIR}/*.h)
list(SORT sources)
foreach(source IN LISTS sources)
  layer_of(${source} own)
  if(own STREQUAL "")
    continue()
  endif()
  list(FIND folders ${own} own_index)
  if(own_index LESS 0)
    list(APPEND problems "src/${source}: its folder ${own} is not in src/layers.txt")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" header "${line}")
    layer_of(${header} target)
    if(target STREQUAL "" OR target STREQUAL own OR NOT IS_DIRECTORY ${SOURCE_DIR}/${target})
      continue()
    endif()
    list(FIND folders ${target} target_index)
    if(target_index LESS 0)
      list(APPEND problems "src/${source} includes ${header}: ${target} is not in src/layers.txt")
    elseif(target_index GREATER own_index)
      list(APPEND problems
           "src/${source} includes ${header}: ${target} is above ${own} in src/layers.txt")
    endif()
  endforeach()
endforeach()

if(problems)
  list(LENGTH problems count)
  list(JOIN problems "\n  " lines)
  message(FATAL_ERROR "includes that run up the layers (${count}); a subsystem that needs "
                      "something from a higher one receives it from the composition root:\n  "
                      "${lines}")
endif()
