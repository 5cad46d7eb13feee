# Shared target helpers: one static library per source folder, one test binary per test folder.

set(PILEWISE_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
    -Wnon-virtual-dtor -Woverloaded-virtual)

function(pilewise_apply_flags target)
  target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${PILEWISE_WARNINGS}>)
  if(PILEWISE_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                                             -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  if(PILEWISE_TSAN)
    # Tests see the definition so that those which cannot work under it can say why they skip.
    target_compile_options(${target} PRIVATE -fsanitize=thread -O1 -fno-omit-frame-pointer)
    target_compile_definitions(${target} PRIVATE PILEWISE_TSAN=1)
    target_link_options(${target} PRIVATE -fsanitize=thread)
  endif()
  if(PILEWISE_FUZZ)
    # clang 14 cannot emit the function-type check's data beside the fuzzer's coverage
    # sections ("Cannot represent a difference across sections"), so that one check is off.
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link,address,undefined
                                             -fno-sanitize=function -fno-omit-frame-pointer
                                             -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# pilewise_library(<name> [DEPS <targets...>])
# Builds every .cpp of the calling folder into the static library <name>. Headers are included
# by their path below src/ (for example "platform/engine/log.hpp").
function(pilewise_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  pilewise_apply_flags(${name})
endfunction()

# pilewise_test(<name> [RUNS_PROGRAM] [LIBS <targets...>])
# Builds every .cpp of the calling folder into one GoogleTest binary registered with ctest. Its
# tests find the built program through PILEWISE_BINARY; RUNS_PROGRAM makes the binary wait for
# the program to be built (only suites with end-to-end tests need that).
function(pilewise_test name)
  cmake_parse_arguments(ARG "RUNS_PROGRAM" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE pw_test_support ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  pilewise_apply_flags(${name})
  if(ARG_RUNS_PROGRAM)
    add_dependencies(${name} pilewise)
  endif()
  # One variable only: gtest_discover_tests flattens its PROPERTIES, so a list here would keep
  # just its first entry. The addresses the program talks to in tests are set by the test
  # support itself (program_run.cpp).
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT
                       "PILEWISE_BINARY=${PROJECT_BINARY_DIR}/apps/pilewise/pilewise")
endfunction()

# pilewise_bench(<name> <source> [LIBS <targets...>])
function(pilewise_bench name source)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE pw_bench_support ${ARG_LIBS} benchmark::benchmark)
  pilewise_apply_flags(${name})
endfunction()

# pilewise_fuzzer(<name> <source> [LIBS <targets...>])
# A libFuzzer program fuzz_<name>; its seed inputs live in fuzz/corpus/<name>/.
function(pilewise_fuzzer name source)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(fuzz_${name} ${source})
  target_link_libraries(fuzz_${name} PRIVATE ${ARG_LIBS})
  pilewise_apply_flags(fuzz_${name})
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
endfunction()
