# Checks that bitpack.dll exports the six kvcmp_ functions and nothing else:
# the engine resolves them by name, and nothing of the run time may leak out.
execute_process(COMMAND nm -D --defined-only ${MODULE}
  OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${MODULE}")
endif()
string(REPLACE "\n" ";" lines "${out}")
set(names "")
foreach(line ${lines})
  string(REGEX REPLACE "^.* " "" name "${line}")
  if(name)
    list(APPEND names ${name})
  endif()
endforeach()
list(SORT names)
set(expected kvcmp_CompressBitmap kvcmp_FinishBitmap kvcmp_FreeCompress
             kvcmp_GetBitmap kvcmp_InitBitmap kvcmp_LoadCompress)
if(NOT names STREQUAL expected)
  message(FATAL_ERROR "bitpack.dll exports: ${names}\nexpected: ${expected}")
endif()
message(STATUS "exports: ${names}")
