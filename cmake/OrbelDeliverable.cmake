# orbel_add_deliverable(<target> FILE_NAME <name.dll> SOURCES ... [LIBRARIES ...])
#
# A deliverable of the package is an ELF shared object that keeps the Windows
# file name its callers load it by (LoadLibraryW("bitpack.dll")). Only its
# extern "C" exports are visible; it links libpal and nothing of the package
# (pal_add_module).
function(orbel_add_deliverable target)
  pal_add_module(${target} ${ARGN})
endfunction()
