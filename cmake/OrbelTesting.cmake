# Test helpers shared by every component.
#
# orbel_add_tests(<target> LABEL <component> SOURCES ... [LIBRARIES ...])
#   One GoogleTest executable per component; every test it holds is registered
#   with CTest under the component's label.
#
# orbel_add_fuzzer(<target> LABEL <component> SOURCES ... [CORPUS <dir>] [LIBRARIES ...])
#   A libFuzzer target (entry LLVMFuzzerTestOneInput). The fuzz preset builds it
#   with clang's libFuzzer; every other test build links it with a replay driver
#   that runs the seed corpus and a bounded batch of generated inputs, so the
#   sanitizer test run exercises each parser's fuzz entry too.
if(ORBEL_TESTS)
  enable_testing()
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

function(orbel_add_tests target)
  if(NOT ORBEL_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "LABEL" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE pal_testing GTest::gtest GTest::gmock GTest::gtest_main ${ARG_LIBRARIES})
  # Suites named *ChildProcess are the second half of a two-process test: the
  # first half starts them with a filter, so CTest does not list them itself.
  gtest_discover_tests(${target}
    TEST_FILTER "-*ChildProcess.*"
    PROPERTIES LABELS ${ARG_LABEL}
    DISCOVERY_TIMEOUT 120)
endfunction()

function(orbel_add_fuzzer target)
  cmake_parse_arguments(ARG "" "LABEL;CORPUS" "SOURCES;LIBRARIES" ${ARGN})
  if(ORBEL_FUZZ)
    add_executable(${target} ${ARG_SOURCES})
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${target} PRIVATE ${ARG_LIBRARIES})
  elseif(ORBEL_TESTS)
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
