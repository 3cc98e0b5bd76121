// The loader's side of the module table: the table itself, its lock and the
// name rules the loader and the module queries share.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "module_table.h"

namespace pal::modules {

inline constexpr std::u16string_view kSystemDirectory = u"C:\\Windows\\System32";
inline constexpr std::u16string_view kWindowsDirectory = u"C:\\Windows";

struct Table {
  // Held across a load or a free, with the library's own code it runs (its
  // constructors, DllMain and destructors): loads and frees run one at a
  // time, as under the system's loader lock. Recursive: a DllMain may load
  // or free another library.
  std::recursive_mutex loader;
  // Guards the records, and is held only while they are read or changed,
  // never around a library's own code: that code may take locks of its own
  // which other threads hold while they look a module up.
  std::recursive_mutex mutex;
  bool initialised = false;
  // The executable first, then the system modules, then loaded libraries.
  std::vector<std::unique_ptr<ModuleRecord>> records;
  // The libraries being loaded for their code, innermost last: their
  // initialisers run inside dlopen, before they have a record, and are the
  // library's code running in the process as much as its DllMain is.
  std::vector<std::filesystem::path> loading;
  // What SetDefaultDllDirectories chose (LOAD_LIBRARY_SEARCH_* flags); 0 keeps
  // the classic search order.
  DWORD default_directories = 0;
  // Registered exports of the system modules, by module base name.
  struct SystemExports {
    std::u16string module;
    std::vector<SystemExport> exports;
  };
  std::vector<SystemExports> system_exports;
  // Registered ordinals of the system modules, by module base name.
  std::vector<std::pair<std::u16string, std::vector<PAL_ORDINAL_ENTRY>>> system_ordinals;
  // What tests have hidden: whole system modules, and single exports of one.
  std::vector<std::u16string> hidden_modules;
  std::vector<std::pair<std::u16string, std::string>> hidden_exports;
};

Table& TheTable();

// Locks the table, filling in the executable and the system modules on first use.
std::unique_lock<std::recursive_mutex> LockTable();
// Takes the loader's lock; taken before the table's, never under it.
std::unique_lock<std::recursive_mutex> LockLoader();

// The address the object of a dlopen handle is loaded at, or null.
const void* LoadAddressOf(void* dl);

// With the table locked:
ModuleRecord* FindByHandleLocked(HMODULE module);
ModuleRecord* ExecutableLocked();

std::u16string WindowsPathOf(const ModuleRecord& rec);

// Module names compare as Windows compares them (ASCII letters without regard
// to case).
bool NamesEqual(std::u16string_view a, std::u16string_view b);
std::u16string_view BaseName(std::u16string_view path);
bool IsSystemModuleName(std::u16string_view base_name);
bool IsHiddenSystemModuleLocked(std::u16string_view base_name);

// With the table locked: the export `name` of a system module from the
// registered tables; `hidden` tells that a test has hidden it.
void* FindSystemExportLocked(std::u16string_view base_name, const char* name, bool* hidden);
// With the table locked: the export name of a system module's ordinal, or null.
const char* FindSystemOrdinalLocked(std::u16string_view base_name, ULONG_PTR ordinal);

}  // namespace pal::modules
