# Build helpers of the platform layer, for its own targets and for every
# program built on it.
#
# Options: PAL_TESTS (build tests and fuzz replays), PAL_FUZZ (build libFuzzer
# targets, clang only). PAL_NO_UNDEFINED holds the link option that makes a
# shared object resolve all its symbols (empty where a sanitizer runtime is
# linked into the program instead).
#
# pal_add_module(<target> FILE_NAME <name.dll> SOURCES ... [LIBRARIES ...])
#   An ELF shared object that keeps the Windows file name its callers load it
#   by (LoadLibraryW("name.dll")). Only its extern "C" exports are visible; it
#   links libpal.
#
# pal_add_tests(<target> LABEL <label> [ONE_PROCESS] SOURCES ... [LIBRARIES ...])
#   One GoogleTest executable; every test it holds is registered with CTest
#   under the label. Suites named *ChildProcess are the second half of a
#   two-process test: the first half starts them with a filter, so CTest does
#   not list them itself. ONE_PROCESS also registers <target>.one_process,
#   the whole executable run once, so that state one test leaves in the
#   process (as a driver's does across the documents a spooler prints) is
#   met by the tests after it. With PAL_ONE_PROCESS_TESTS every program gets
#   its .one_process run. Those runs also carry the label one_process.
#   NOT_IN_ONE_PROCESS names suites left out of that run (each still runs in a
#   process of its own); every one is a known fault of state one test leaves.
#
# pal_add_fuzzer(<target> LABEL <label> SOURCES ... [CORPUS <dir>] [LIBRARIES ...])
#   A libFuzzer target (entry LLVMFuzzerTestOneInput). With PAL_FUZZ it is built
#   with clang's libFuzzer; in every other test build it is linked with a replay
#   driver that runs the seed corpus and a bounded batch of generated inputs,
#   so the sanitizer test run exercises each parser's fuzz entry too.
option(PAL_TESTS "Build the tests" ON)
option(PAL_FUZZ "Build the libFuzzer targets (clang only)" OFF)
option(PAL_ONE_PROCESS_TESTS "Also run every test program once as one process" OFF)
if(NOT DEFINED PAL_NO_UNDEFINED)
  set(PAL_NO_UNDEFINED "LINKER:--no-undefined")
endif()

if(PAL_TESTS)
  enable_testing()
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

# FreeLibrary of a module's last reference must unmap it, so that its next
# load starts with fresh data as on Windows. GCC binds some template statics
# of the C++ library as "unique" symbols, and the dynamic loader never unloads
# an object holding one; every object that may end up in a module is compiled
# without them.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fno-gnu-unique>)
endif()

# Gives a module target its Windows file name, in the folder of all modules.
function(pal_set_module_file_name target file_name)
  get_filename_component(_stem "${file_name}" NAME_WLE)
  get_filename_component(_ext "${file_name}" LAST_EXT)
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    OUTPUT_NAME "${_stem}"
    SUFFIX "${_ext}"
    LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bin")
endfunction()

function(pal_add_module target)
  cmake_parse_arguments(ARG "" "FILE_NAME" "SOURCES;LIBRARIES" ${ARGN})
  if(NOT ARG_FILE_NAME)
    message(FATAL_ERROR "pal_add_module(${target}): FILE_NAME is required")
  endif()
  add_library(${target} MODULE ${ARG_SOURCES})
  pal_set_module_file_name(${target} "${ARG_FILE_NAME}")
  target_link_libraries(${target} PRIVATE pal ${ARG_LIBRARIES})
  target_link_options(${target} PRIVATE ${PAL_NO_UNDEFINED})
endfunction()

function(pal_add_tests target)
  if(NOT PAL_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "ONE_PROCESS" "LABEL" "SOURCES;LIBRARIES;NOT_IN_ONE_PROCESS" ${ARGN})
  # The exit guard fails a program that ends inside a test (pal_testing's
  # exit_guard.cpp); it is compiled into each program, since nothing refers
  # to it.
  add_executable(${target} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/platform/tests/support/exit_guard.cpp)
  target_link_libraries(${target} PRIVATE pal_testing GTest::gtest GTest::gmock GTest::gtest_main ${ARG_LIBRARIES})
  gtest_discover_tests(${target}
    TEST_FILTER "-*ChildProcess.*"
    PROPERTIES LABELS ${ARG_LABEL}
    DISCOVERY_TIMEOUT 120)
  if(ARG_ONE_PROCESS OR PAL_ONE_PROCESS_TESTS)
    set(one_process_filter "-*ChildProcess.*")
    foreach(suite IN LISTS ARG_NOT_IN_ONE_PROCESS)
      string(APPEND one_process_filter ":${suite}.*")
    endforeach()
    add_test(NAME ${target}.one_process COMMAND ${target} --gtest_filter=${one_process_filter})
    set_tests_properties(${target}.one_process PROPERTIES LABELS "${ARG_LABEL};one_process" TIMEOUT 3000)
  endif()
endfunction()

function(pal_add_fuzzer target)
  cmake_parse_arguments(ARG "" "LABEL;CORPUS" "SOURCES;LIBRARIES" ${ARGN})
  if(PAL_FUZZ)
    add_executable(${target} ${ARG_SOURCES})
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${target} PRIVATE ${ARG_LIBRARIES})
  elseif(PAL_TESTS)
    add_executable(${target}_replay ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/platform/tests/support/fuzz_replay.cpp)
    target_link_libraries(${target}_replay PRIVATE ${ARG_LIBRARIES})
    set(_corpus "")
    if(ARG_CORPUS)
      set(_corpus "${ARG_CORPUS}")
    endif()
    add_test(NAME ${target}.replay COMMAND ${target}_replay ${_corpus})
    set_tests_properties(${target}.replay PROPERTIES LABELS "${ARG_LABEL};fuzz")
  endif()
endfunction()
