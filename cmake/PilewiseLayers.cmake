get_filename_component(PILEWISE_LAYERS_FILE ${CMAKE_CURRENT_LIST_DIR}/../src/layers.txt ABSOLUTE)

# pilewise_read_layers(<variable>)
# The source folders of src/layers.txt, bottom first: the one ordered list that the build and the
# include check of `./dev.sh lint` both read.
function(pilewise_read_layers variable)
  file(STRINGS ${PILEWISE_LAYERS_FILE} lines)
  set(folders "")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line STREQUAL "" OR line MATCHES "^#")
      continue()
    endif()
    list(APPEND folders ${line})
  endforeach()
  set(${variable} ${folders} PARENT_SCOPE)
endfunction()

# pilewise_check_layers_match_tree(<source dir> <folders...>)
# Every folder that builds a library is listed, and every listed folder is there: a folder left
# out would silently not be built, and one listed but gone would keep a stale place in the order.
function(pilewise_check_layers_match_tree source_dir)
  file(GLOB lists RELATIVE ${source_dir} ${source_dir}/*/CMakeLists.txt
       ${source_dir}/platform/*/CMakeLists.txt)
  foreach(list IN LISTS lists)
    get_filename_component(folder ${list} DIRECTORY)
    if(NOT folder IN_LIST ARGN)
      message(FATAL_ERROR "src/${folder} builds a library but is not in src/layers.txt: add it "
                          "there, above every folder it includes")
    endif()
  endforeach()
  foreach(folder IN LISTS ARGN)
    if(NOT EXISTS ${source_dir}/${folder}/CMakeLists.txt)
      message(FATAL_ERROR "src/layers.txt lists ${folder}, but src/${folder}/CMakeLists.txt does "
                          "not exist")
    endif()
  endforeach()
endfunction()
