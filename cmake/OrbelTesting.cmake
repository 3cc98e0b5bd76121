# Test helpers shared by every component: the platform layer's (PalBuild.cmake),
# under the package's names.
#
# orbel_add_tests(<target> LABEL <component> [ONE_PROCESS] SOURCES ... [LIBRARIES ...])
#   One GoogleTest executable per component (pal_add_tests); the tests also
#   get ORBEL_SAMPLES_DIR, the folder of the bundled sample data.
#
# orbel_add_fuzzer(<target> LABEL <component> SOURCES ... [CORPUS <dir>] [LIBRARIES ...])
#   A libFuzzer target, replayed over its corpus in test builds (pal_add_fuzzer).
function(orbel_add_tests target)
  pal_add_tests(${target} ${ARGN})
  if(TARGET ${target})
    target_compile_definitions(${target} PRIVATE ORBEL_SAMPLES_DIR="${PROJECT_SOURCE_DIR}/samples")
  endif()
endfunction()

function(orbel_add_fuzzer target)
  pal_add_fuzzer(${target} ${ARGN})
endfunction()
