// The process's module table, shared by the loader and the resource functions.
//
// One record per loaded module: the executable, the system modules the layer
// stands in for, and every library loaded through LoadLibrary. An HMODULE is
// the key; the resource functions look a module up here and keep its parsed
// resource table in the record's slot.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "pal/modules.h"
#include "pal/types.h"

namespace pal::modules {

enum class ModuleKind {
  kExecutable,  // the program itself; never unloaded
  kSystem,      // a system library answered by the layer itself; never unloaded
  kImage,       // a library loaded for its code: DllMain ran, exports resolve
  kDataFile,    // loaded for its resources only: no DllMain, no exports
};

struct ModuleRecord {
  HMODULE handle = nullptr;  // what callers see
  ModuleKind kind = ModuleKind::kImage;
  void* dl = nullptr;                // dlopen handle of the object behind it
  const void* image_base = nullptr;  // load address of that object
  std::filesystem::path file;        // Linux path of the file (empty for system modules)
  std::u16string windows_path;       // what GetModuleFileNameW reports
  long references = 0;
  bool pinned = false;
  // Loaded with DONT_RESOLVE_DLL_REFERENCES: its DllMain is never called.
  bool no_entry = false;
  // Owned by the resource functions: the module's resource table once read,
  // and how to release it when the module goes.
  void* resources = nullptr;
  std::function<void(void*)> release_resources;
};

// Runs `fn` on the record of `module` while the table is locked (so the module
// cannot go meanwhile); false when no module has that handle. `fn` must not
// load or free modules.
bool WithModule(HMODULE module, const std::function<void(ModuleRecord&)>& fn);

// The address of `symbol` defined by the module's own object (never one of the
// libraries it links), or null.
void* FindOwnSymbol(const ModuleRecord& record, const char* symbol);

// Whether the program or a library loaded for its code (one still in its
// initialisers included) defines `symbol` in its own object.
bool AnyModuleDefines(const char* symbol);

// Exports of a system module that the layer implements under names it must
// not export globally (Winsock's `socket` and `bind` would replace libc's for
// the whole process): the area that implements them registers a table of
// Windows name to internal function, and GetProcAddress answers from it.
struct SystemExport {
  const char* name;
  void* address;
};
// Registers (or adds to) the table of the system module `module_name`
// (a base name such as u"ws2_32.dll"). `exports` must live for the process.
void RegisterSystemExports(std::u16string_view module_name, const SystemExport* exports, size_t count);
// Registers the ordinals of a system module: each names an export of the
// module, so that GetProcAddress by ordinal answers what the name answers.
// `ordinals` must live for the process.
void RegisterSystemOrdinals(std::u16string_view module_name, const PAL_ORDINAL_ENTRY* ordinals, size_t count);

}  // namespace pal::modules
