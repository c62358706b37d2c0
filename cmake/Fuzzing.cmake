# Fuzzers, which need clang's libFuzzer.
#
# A fuzzer folder is reached two ways: a clang build of the whole tree adds it
# (from the tests folder of the layer it fuzzes), and its scripts/fuzz-* script
# configures the folder on its own, so a fuzzing build compiles only the
# layers the fuzzer reaches, all with coverage instrumentation.
#
#   if(CMAKE_SOURCE_DIR STREQUAL CMAKE_CURRENT_SOURCE_DIR)
#     cmake_minimum_required(VERSION 3.25)
#     project(RodaLivreNetFuzz LANGUAGES C CXX)
#     include(${CMAKE_CURRENT_SOURCE_DIR}/../../cmake/Fuzzing.cmake)
#     rl_fuzz_standalone(engine/math engine/core engine/net)
#   endif()
#   include(${PROJECT_SOURCE_DIR}/cmake/Fuzzing.cmake)
#   rl_add_fuzzer(fuzz_net_messages message_fuzzer.cpp rl_net net_fuzz_corpus)
get_filename_component(RL_FUZZ_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

# The standalone build: the given layers (folders from the repository root) and what they need.
macro(rl_fuzz_standalone)
  set(CMAKE_CXX_STANDARD 20)
  set(CMAKE_CXX_STANDARD_REQUIRED ON)
  set(CMAKE_CXX_EXTENSIONS OFF)
  # The layers' own CMakeLists name their include root as PROJECT_SOURCE_DIR.
  set(PROJECT_SOURCE_DIR ${RL_FUZZ_ROOT})
  include(${RL_FUZZ_ROOT}/cmake/Dependencies.cmake)
  foreach(layer ${ARGN})
    add_subdirectory(${RL_FUZZ_ROOT}/${layer} ${layer})
  endforeach()
  enable_testing()
endmacro()

# A fuzzer `name` built from `source` against `library`; its seed corpus (the
# folder's corpus/) runs once as the test `corpusTest`: every seed must pass cleanly.
function(rl_add_fuzzer name source library corpusTest)
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${library})
  target_include_directories(${name} PRIVATE ${RL_FUZZ_ROOT})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  add_test(NAME ${corpusTest} COMMAND ${name} -runs=0 ${CMAKE_CURRENT_SOURCE_DIR}/corpus)
endfunction()
