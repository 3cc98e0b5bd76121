# Checks the dynamic symbols of bitpack.dll: it exports the six kvcmp_
# functions and the loader's table of their ordinals, nothing else (the engine
# resolves the functions by name, and nothing of the run time may leak out), and it imports from the layer only global memory,
# besides the C library's memory copies and the sanitizers' hooks.
execute_process(COMMAND nm -D --defined-only ${MODULE} OUTPUT_VARIABLE defined RESULT_VARIABLE rc1)
execute_process(COMMAND nm -D --undefined-only ${MODULE} OUTPUT_VARIABLE undefined RESULT_VARIABLE rc2)
if(NOT rc1 EQUAL 0 OR NOT rc2 EQUAL 0)
  message(FATAL_ERROR "nm failed on ${MODULE}")
endif()

function(symbol_names text out)
  string(REPLACE "\n" ";" lines "${text}")
  set(names "")
  foreach(line ${lines})
    # Weak references (the run time's optional hooks) are not imports.
    if(line MATCHES "^ +w ")
      continue()
    endif()
    string(REGEX REPLACE "^.* " "" name "${line}")
    string(REGEX REPLACE "@.*$" "" name "${name}")
    if(name)
      list(APPEND names ${name})
    endif()
  endforeach()
  list(SORT names)
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

symbol_names("${defined}" exports)
set(expected PalOrdinalTable kvcmp_CompressBitmap kvcmp_FinishBitmap kvcmp_FreeCompress
             kvcmp_GetBitmap kvcmp_InitBitmap kvcmp_LoadCompress)
if(NOT exports STREQUAL expected)
  message(FATAL_ERROR "bitpack.dll exports: ${exports}\nexpected: ${expected}")
endif()

symbol_names("${undefined}" imports)
foreach(name ${imports})
  if(NOT name MATCHES "^(GlobalAlloc|GlobalReAlloc|GlobalFree|memcpy|memmove|memset|memcmp|__asan_.*|__ubsan_.*|__sanitizer_.*)$")
    message(FATAL_ERROR "bitpack.dll imports ${name}")
  endif()
endforeach()
message(STATUS "exports: ${exports}")
