// The module table: the records of the executable, of the system modules the
// layer answers for, and of every library loaded through LoadLibrary.
#include <dlfcn.h>
#include <link.h>
#include <sys/auxv.h>

#include <algorithm>
#include <cstring>

#include "module_table_impl.h"
#include "pal/modules.h"
#include "pal/paths.h"
#include "pal/root.h"
#include "pal/strings.h"

namespace pal::modules {
namespace {

// The system libraries whose services the layer itself provides and that the
// package loads or looks up by name. They are always loaded, like the system's
// own known libraries, and resolve to the layer's exports.
constexpr const char16_t* kSystemModules[] = {
    u"kernel32.dll", u"advapi32.dll", u"ws2_32.dll", u"wsock32.dll", u"iphlpapi.dll", u"shell32.dll",
    u"winspool.drv", u"mscms.dll", u"user32.dll", u"comctl32.dll", u"comdlg32.dll", u"wlanapi.dll",
    u"netapi32.dll",
};

// Distinct handle values for the system modules other than kernel32 (which is
// the layer's own load address): addresses inside the layer, so that a handle
// never collides with a loaded library's.
alignas(16) const char kSystemHandles[std::size(kSystemModules)][16] = {};

char16_t FoldAscii(char16_t c) {
  return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 0x20) : c;
}

void InitialiseLocked(Table& t) {
  if (t.initialised) return;
  t.initialised = true;

  // The executable: its program headers lie in its first mapped segment, so
  // the object that holds them is the program itself.
  auto exe = std::make_unique<ModuleRecord>();
  exe->kind = ModuleKind::kExecutable;
  exe->dl = dlopen(nullptr, RTLD_NOW);
  Dl_info info{};
  if (dladdr(reinterpret_cast<const void*>(getauxval(AT_PHDR)), &info) && info.dli_fbase)
    exe->image_base = info.dli_fbase;
  exe->handle = reinterpret_cast<HMODULE>(const_cast<void*>(exe->image_base));
  std::error_code ec;
  exe->file = std::filesystem::read_symlink("/proc/self/exe", ec);
  exe->references = 1;
  exe->pinned = true;
  t.records.push_back(std::move(exe));

  // The layer itself stands behind every system module.
  Dl_info self{};
  void* self_dl = nullptr;
  if (dladdr(reinterpret_cast<const void*>(&InitialiseLocked), &self) && self.dli_fname)
    self_dl = dlopen(self.dli_fname, RTLD_NOW | RTLD_NOLOAD);
  for (size_t i = 0; i < std::size(kSystemModules); ++i) {
    auto rec = std::make_unique<ModuleRecord>();
    rec->kind = ModuleKind::kSystem;
    rec->dl = self_dl;
    rec->image_base = self.dli_fbase;
    const void* handle = i == 0 ? self.dli_fbase : static_cast<const void*>(kSystemHandles[i]);
    rec->handle = reinterpret_cast<HMODULE>(const_cast<void*>(handle));
    rec->windows_path = std::u16string(kSystemDirectory) + u"\\" + kSystemModules[i];
    rec->references = 1;
    rec->pinned = true;
    t.records.push_back(std::move(rec));
  }
}

}  // namespace

Table& TheTable() {
  // Never destroyed: libraries may be freed from static destructors at exit.
  static Table* table = new Table;
  return *table;
}

std::unique_lock<std::recursive_mutex> LockTable() {
  Table& t = TheTable();
  std::unique_lock lock(t.mutex);
  InitialiseLocked(t);
  return lock;
}

std::unique_lock<std::recursive_mutex> LockLoader() { return std::unique_lock(TheTable().loader); }

ModuleRecord* FindByHandleLocked(HMODULE module) {
  for (auto& rec : TheTable().records)
    if (rec->handle == module) return rec.get();
  return nullptr;
}

ModuleRecord* ExecutableLocked() {
  return TheTable().records.front().get();
}


std::u16string WindowsPathOf(const ModuleRecord& rec) {
  // The program's name follows the root (it may live under it); a library's
  // is fixed when it is loaded.
  if (rec.kind == ModuleKind::kExecutable) {
    if (!rec.windows_path.empty()) return rec.windows_path;  // a test's stand-in program path
    return rec.file.empty() ? std::u16string() : ToWindowsPath(rec.file);
  }
  return rec.windows_path;
}

bool NamesEqual(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return true;
}

std::u16string_view BaseName(std::u16string_view path) {
  size_t cut = path.find_last_of(u"\\/:");
  return cut == std::u16string_view::npos ? path : path.substr(cut + 1);
}

bool IsSystemModuleName(std::u16string_view base_name) {
  for (const char16_t* name : kSystemModules)
    if (NamesEqual(base_name, name)) return true;
  return false;
}

bool IsHiddenSystemModuleLocked(std::u16string_view base_name) {
  for (const std::u16string& hidden : TheTable().hidden_modules)
    if (NamesEqual(hidden, base_name)) return true;
  return false;
}

void RegisterSystemExports(std::u16string_view module_name, const SystemExport* exports, size_t count) {
  // Called from the static initialisers of the layer's areas: the table's
  // lock is taken without filling in the modules, which needs a loaded layer.
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  Table::SystemExports* entry = nullptr;
  for (auto& e : t.system_exports)
    if (NamesEqual(e.module, module_name)) entry = &e;
  if (!entry) entry = &t.system_exports.emplace_back(Table::SystemExports{std::u16string(module_name), {}});
  entry->exports.insert(entry->exports.end(), exports, exports + count);
}

void RegisterSystemOrdinals(std::u16string_view module_name, const PAL_ORDINAL_ENTRY* ordinals, size_t count) {
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  for (auto& e : t.system_ordinals) {
    if (NamesEqual(e.first, module_name)) {
      e.second.insert(e.second.end(), ordinals, ordinals + count);
      return;
    }
  }
  t.system_ordinals.emplace_back(std::u16string(module_name), std::vector(ordinals, ordinals + count));
}

const char* FindSystemOrdinalLocked(std::u16string_view base_name, ULONG_PTR ordinal) {
  for (const auto& e : TheTable().system_ordinals) {
    if (!NamesEqual(e.first, base_name)) continue;
    for (const PAL_ORDINAL_ENTRY& x : e.second)
      if (x.ordinal == ordinal) return x.name;
  }
  return nullptr;
}

void* FindSystemExportLocked(std::u16string_view base_name, const char* name, bool* hidden) {
  Table& t = TheTable();
  *hidden = false;
  for (const auto& h : t.hidden_exports) {
    if (NamesEqual(h.first, base_name) && h.second == name) {
      *hidden = true;
      return nullptr;
    }
  }
  for (const auto& e : t.system_exports) {
    if (!NamesEqual(e.module, base_name)) continue;
    for (const SystemExport& x : e.exports)
      if (std::strcmp(x.name, name) == 0) return x.address;
  }
  return nullptr;
}

bool WithModule(HMODULE module, const std::function<void(ModuleRecord&)>& fn) {
  auto lock = LockTable();
  ModuleRecord* rec = FindByHandleLocked(module);
  if (!rec) return false;
  fn(*rec);
  return true;
}

void* FindOwnSymbol(const ModuleRecord& record, const char* symbol) {
  if (!record.dl || !symbol) return nullptr;
  // dlsym also searches the libraries the object links (the layer, libc);
  // Windows resolves only the module's own exports.
  void* address = dlsym(record.dl, symbol);
  if (!address) return nullptr;
  Dl_info info{};
  if (!dladdr(address, &info) || info.dli_fbase != record.image_base) return nullptr;
  return address;
}

const void* LoadAddressOf(void* dl) {
  link_map* map = nullptr;
  if (dlinfo(dl, RTLD_DI_LINKMAP, &map) != 0 || !map) return nullptr;
  Dl_info info{};
  if (!dladdr(map->l_ld, &info)) return nullptr;
  return info.dli_fbase;
}

bool AnyModuleDefines(const char* symbol) {
  auto lock = LockTable();
  for (const auto& rec : TheTable().records)
    if ((rec->kind == ModuleKind::kExecutable || rec->kind == ModuleKind::kImage) && FindOwnSymbol(*rec, symbol))
      return true;
  // A library still in its initialisers: the loader has mapped it, so a
  // handle to it is had without loading anything.
  for (const auto& file : TheTable().loading) {
    ModuleRecord loading;
    loading.dl = dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_LOCAL);
    if (!loading.dl) continue;
    loading.image_base = LoadAddressOf(loading.dl);
    const bool defines = loading.image_base && FindOwnSymbol(loading, symbol);
    dlclose(loading.dl);
    if (defines) return true;
  }
  return false;
}

}  // namespace pal::modules

namespace pal::testing {

void HideSystemModule(std::u16string_view module_name, bool hidden) {
  using namespace pal::modules;
  auto lock = LockTable();
  auto& list = TheTable().hidden_modules;
  std::erase_if(list, [&](const std::u16string& m) { return NamesEqual(m, module_name); });
  if (hidden) list.emplace_back(module_name);
}

void SetExecutablePath(std::u16string_view windows_path) {
  using namespace pal::modules;
  auto lock = LockTable();
  static bool hooked = false;
  if (!hooked) {
    hooked = true;
    pal::OnRootReset([] {
      auto l = LockTable();
      ExecutableLocked()->windows_path.clear();
    });
  }
  ExecutableLocked()->windows_path = std::u16string(windows_path);
}

void HideSystemExport(std::u16string_view module_name, const char* export_name, bool hidden) {
  using namespace pal::modules;
  if (!export_name) return;
  auto lock = LockTable();
  auto& list = TheTable().hidden_exports;
  std::erase_if(list, [&](const auto& h) { return NamesEqual(h.first, module_name) && h.second == export_name; });
  if (hidden) list.emplace_back(std::u16string(module_name), export_name);
}

}  // namespace pal::testing
