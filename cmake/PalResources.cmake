# Resources of a module.
#
# pal_add_resources(<target> <script.rc> [INCLUDE_DIRS dir...])
#   Compiles the resource script with the layer's resource compiler (palrc)
#   into a C++ source holding the module's resource table and adds it to the
#   target, so that FindResourceW, LoadStringW and the other resource calls
#   work on the module's handle. An executable also exports its table.
#
# pal_add_resource_library(<target> FILE_NAME <name.dll> RC <script.rc> [INCLUDE_DIRS dir...])
#   A resource-only library: an ELF shared object with the Windows file name
#   its users load it by, holding nothing but the resource table.

# The compiler runs on the build machine; it is built from its sources here so
# that every component can use it.
add_executable(palrc
  ${PROJECT_SOURCE_DIR}/platform/tools/palrc/main.cpp
  ${PROJECT_SOURCE_DIR}/platform/tools/palrc/rc_compiler.cpp)

function(pal_add_resources target script)
  cmake_parse_arguments(ARG "" "" "INCLUDE_DIRS" ${ARGN})
  get_filename_component(_script "${script}" ABSOLUTE)
  get_filename_component(_stem "${_script}" NAME_WE)
  set(_out "${CMAKE_CURRENT_BINARY_DIR}/${target}_${_stem}_rc.cpp")
  set(_includes "")
  foreach(dir ${ARG_INCLUDE_DIRS})
    get_filename_component(_dir "${dir}" ABSOLUTE)
    list(APPEND _includes -I "${_dir}")
  endforeach()
  add_custom_command(
    OUTPUT "${_out}"
    COMMAND palrc ${_includes} -d "${_out}.d" -o "${_out}" "${_script}"
    DEPENDS palrc "${_script}"
    DEPFILE "${_out}.d"
    COMMENT "Compiling resources ${_stem}.rc"
    VERBATIM)
  target_sources(${target} PRIVATE "${_out}")
  get_target_property(_type ${target} TYPE)
  if(_type STREQUAL "EXECUTABLE")
    set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
  endif()
endfunction()

function(pal_add_resource_library target)
  cmake_parse_arguments(ARG "" "FILE_NAME;RC" "INCLUDE_DIRS" ${ARGN})
  if(NOT ARG_FILE_NAME OR NOT ARG_RC)
    message(FATAL_ERROR "pal_add_resource_library(${target}): FILE_NAME and RC are required")
  endif()
  add_library(${target} MODULE)
  pal_add_resources(${target} "${ARG_RC}" INCLUDE_DIRS ${ARG_INCLUDE_DIRS})
  pal_set_module_file_name(${target} "${ARG_FILE_NAME}")
  set_target_properties(${target} PROPERTIES LINKER_LANGUAGE CXX)
  # Nothing but the table: no sanitizer runtime, no C++ library.
  target_compile_options(${target} PRIVATE -fno-sanitize=all)
  target_link_options(${target} PRIVATE -fno-sanitize=all -nostdlib -Wl,--no-undefined)
endfunction()
