# orbel_add_deliverable(<target> FILE_NAME <name.dll> SOURCES ... [LIBRARIES ...])
#
# A deliverable of the package is an ELF shared object that keeps the Windows
# file name its callers load it by (LoadLibraryW("bitpack.dll")). Only its
# extern "C" exports are visible; it links libpal and nothing of the package.
function(orbel_add_deliverable target)
  cmake_parse_arguments(ARG "" "FILE_NAME" "SOURCES;LIBRARIES" ${ARGN})
  if(NOT ARG_FILE_NAME)
    message(FATAL_ERROR "orbel_add_deliverable(${target}): FILE_NAME is required")
  endif()
  add_library(${target} MODULE ${ARG_SOURCES})
  get_filename_component(_stem "${ARG_FILE_NAME}" NAME_WLE)
  get_filename_component(_ext "${ARG_FILE_NAME}" LAST_EXT)
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    OUTPUT_NAME "${_stem}"
    SUFFIX "${_ext}"
    LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bin")
  target_link_libraries(${target} PRIVATE pal ${ARG_LIBRARIES})
  target_link_options(${target} PRIVATE ${ORBEL_NO_UNDEFINED})
endfunction()
