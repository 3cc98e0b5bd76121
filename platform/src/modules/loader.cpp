// LoadLibrary, FreeLibrary and GetProcAddress over dlopen.
//
// A library is found by the Windows search order, checked to be an ELF shared
// object of this machine, dlopened with its symbols kept local (modules do not
// see each other's names, as on Windows) and entered in the module table; its
// DllMain runs on the first load and the last free.
#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "ansi_text.h"
#include "module_table_impl.h"
#include "pal/errors.h"
#include "pal/modules.h"
#include "pal/paths.h"
#include "pal/strings.h"
#include "pal/sync.h"

namespace pal::modules {
namespace {

namespace fs = std::filesystem;

constexpr DWORD kDataFileFlags =
    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE | LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE;
constexpr DWORD kSearchFlags = LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_USER_DIRS |
                               LOAD_LIBRARY_SEARCH_SYSTEM32 | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS;
constexpr DWORD kLoadFlags =
    kDataFileFlags | DONT_RESOLVE_DLL_REFERENCES | LOAD_WITH_ALTERED_SEARCH_PATH | kSearchFlags;

// A name without a folder is searched for; anything with a separator or a
// drive is a path.
bool IsBareName(std::u16string_view name) {
  return name.find_first_of(u"\\/:") == std::u16string_view::npos;
}

bool IsRelativePath(std::u16string_view name) {
  return !name.empty() && name.find(u':') == std::u16string_view::npos && name[0] != u'\\' && name[0] != u'/';
}

// As on Windows, a name without an extension means a .dll; a trailing dot
// means a file without one.
std::u16string WithDefaultExtension(std::u16string_view name) {
  std::u16string out(name);
  std::u16string_view base = BaseName(out);
  if (base.empty()) return out;
  if (base.back() == u'.')
    out.pop_back();
  else if (base.find(u'.') == std::u16string_view::npos)
    out += u".dll";
  return out;
}

std::u16string FolderOf(std::u16string_view path) {
  size_t cut = path.find_last_of(u"\\/");
  return cut == std::u16string_view::npos ? std::u16string() : std::u16string(path.substr(0, cut));
}

// A system module named bare, or by its path in the system folder (or the
// folder of the 32-bit system modules).
ModuleRecord* FindSystemLocked(std::u16string_view name) {
  std::u16string_view base = BaseName(name);
  if (!IsSystemModuleName(base) || IsHiddenSystemModuleLocked(base)) return nullptr;
  if (!IsBareName(name)) {
    auto folder = FullWindowsPath(FolderOf(name));
    if (!folder || (!NamesEqual(*folder, kSystemDirectory) &&
                    !NamesEqual(*folder, std::u16string(kWindowsDirectory) + u"\\SysWOW64")))
      return nullptr;
  }
  for (auto& rec : TheTable().records)
    if (rec->kind == ModuleKind::kSystem && NamesEqual(BaseName(rec->windows_path), base)) return rec.get();
  return nullptr;
}

// A loaded module (not a data file) by bare name or by full path.
ModuleRecord* FindLoadedLocked(std::u16string_view name) {
  std::optional<std::u16string> full;
  if (!IsBareName(name)) {
    full = FullWindowsPath(name);
    if (!full) return nullptr;
  }
  for (auto& rec : TheTable().records) {
    // System modules are found by FindSystemLocked alone, so that a hidden one stays hidden.
    if (rec->kind == ModuleKind::kDataFile || rec->kind == ModuleKind::kSystem) continue;
    std::u16string path = WindowsPathOf(*rec);
    if (full ? NamesEqual(path, *full) : NamesEqual(BaseName(path), name)) return rec.get();
  }
  return nullptr;
}

std::vector<std::u16string> SearchDirectories(DWORD search) {
  std::u16string app = FolderOf(WindowsPathOf(*ExecutableLocked()));
  std::vector<std::u16string> dirs;
  if (search == 0) {
    // The classic order in safe search mode.
    dirs = {app, std::u16string(kSystemDirectory), std::u16string(kWindowsDirectory), CurrentDirectory()};
  } else {
    // User folders (AddDllDirectory) are never added, so that flag adds none.
    if (search & (LOAD_LIBRARY_SEARCH_DEFAULT_DIRS | LOAD_LIBRARY_SEARCH_APPLICATION_DIR)) dirs.push_back(app);
    if (search & (LOAD_LIBRARY_SEARCH_DEFAULT_DIRS | LOAD_LIBRARY_SEARCH_SYSTEM32)) dirs.emplace_back(kSystemDirectory);
  }
  return dirs;
}

std::optional<fs::path> ExistingFile(std::u16string_view windows_path) {
  auto linux_path = ToLinuxPath(windows_path);
  if (!linux_path) return std::nullopt;
  struct stat st {};
  if (::stat(linux_path->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return linux_path;
}

std::optional<fs::path> LocateLocked(std::u16string_view name, DWORD search) {
  if (!IsBareName(name) && !IsRelativePath(name)) return ExistingFile(name);
  for (const std::u16string& dir : SearchDirectories(search)) {
    if (dir.empty()) continue;
    std::u16string candidate = dir;
    if (candidate.back() != u'\\') candidate += u'\\';
    candidate += name;
    if (auto file = ExistingFile(candidate)) return file;
  }
  return std::nullopt;
}

// Refuses what dlopen must not see: anything but an ELF shared object of the
// class and machine of this process (Windows: a DLL of the other bitness).
DWORD CheckImage(const fs::path& file) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_MOD_NOT_FOUND;
  ElfW(Ehdr) header{};
  ssize_t got = ::pread(fd, &header, sizeof header, 0);
  ::close(fd);
  if (got != static_cast<ssize_t>(sizeof header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
    return ERROR_BAD_EXE_FORMAT;
  // The layer's own header is mapped at its load address.
  Dl_info self{};
  if (!dladdr(reinterpret_cast<const void*>(&CheckImage), &self) || !self.dli_fbase) return ERROR_BAD_EXE_FORMAT;
  ElfW(Ehdr) own{};
  std::memcpy(&own, self.dli_fbase, sizeof own);
  if (header.e_ident[EI_CLASS] != own.e_ident[EI_CLASS] || header.e_ident[EI_DATA] != own.e_ident[EI_DATA] ||
      header.e_machine != own.e_machine || header.e_type != ET_DYN)
    return ERROR_BAD_EXE_FORMAT;
  return ERROR_SUCCESS;
}

DWORD ErrorFromDlerror(const char* text) {
  std::string_view s = text ? text : "";
  if (s.find("undefined symbol") != std::string_view::npos) return ERROR_PROC_NOT_FOUND;
  if (s.find("Permission denied") != std::string_view::npos) return ERROR_ACCESS_DENIED;
  if (s.find("cannot open shared object file") != std::string_view::npos) return ERROR_MOD_NOT_FOUND;
  return ERROR_BAD_EXE_FORMAT;
}

// A module's own DllMain; true when it has none. An exception counts as FALSE.
bool CallDllMain(ModuleRecord& rec, DWORD reason) {
  void* entry = FindOwnSymbol(rec, "DllMain");
  if (!entry) return true;
  try {
    return reinterpret_cast<PDLL_MAIN>(entry)(rec.handle, reason, nullptr) != FALSE;
  } catch (...) {
    return false;
  }
}

// Takes a library out of the table, then releases its resources and unmaps
// it (its destructors run) with the table unlocked.
void Erase(ModuleRecord* rec) {
  std::unique_ptr<ModuleRecord> gone;
  {
    auto lock = LockTable();
    auto& records = TheTable().records;
    for (auto it = records.begin(); it != records.end(); ++it) {
      if (it->get() != rec) continue;
      gone = std::move(*it);
      records.erase(it);
      break;
    }
  }
  if (!gone) return;
  if (gone->resources && gone->release_resources) gone->release_resources(gone->resources);
  if (gone->dl) dlclose(gone->dl);
}

// With the loader's lock held: maps the library (its constructors run) and
// runs its DllMain with the table unlocked.
HMODULE LoadFile(const fs::path& file, DWORD flags) {
  const bool as_data = (flags & kDataFileFlags) != 0;
  if (DWORD err = CheckImage(file)) {
    SetLastError(err);
    return nullptr;
  }
  dlerror();
  // A library loaded for its code is one of the process's from its first
  // initialiser on.
  struct Loading {
    std::vector<fs::path>* list;
    ~Loading() {
      if (list) list->pop_back();
    }
  } loading{as_data ? nullptr : &TheTable().loading};
  if (loading.list) loading.list->push_back(file);
  // A data file is opened lazily: only its resource table is read.
  void* dl = dlopen(file.c_str(), (as_data ? RTLD_LAZY : RTLD_NOW) | RTLD_LOCAL);
  if (!dl) {
    SetLastError(ErrorFromDlerror(dlerror()));
    return nullptr;
  }
  const void* base = LoadAddressOf(dl);
  if (!base) {
    dlclose(dl);
    SetLastError(ERROR_BAD_EXE_FORMAT);
    return nullptr;
  }

  ModuleRecord* entered = nullptr;
  {
    auto lock = LockTable();
    // The same object already in the table (loaded under another spelling or
    // by path after by name): one more reference to it. A data-file load of a
    // library loaded for its code gets the library's own handle.
    ModuleRecord* same = nullptr;
    for (auto& rec : TheTable().records)
      if (rec->image_base == base && rec->kind != ModuleKind::kDataFile) same = rec.get();
    if (!same && as_data)
      for (auto& rec : TheTable().records)
        if (rec->image_base == base) same = rec.get();
    if (same) {
      if (same->kind != ModuleKind::kExecutable && same->kind != ModuleKind::kSystem && !same->pinned)
        ++same->references;
      HMODULE handle = same->handle;
      lock.unlock();
      dlclose(dl);
      return handle;
    }

    auto rec = std::make_unique<ModuleRecord>();
    rec->dl = dl;
    rec->image_base = base;
    rec->file = file;
    rec->windows_path = ToWindowsPath(file);
    rec->references = 1;
    if (as_data) {
      // As on Windows, a data-file handle is the load address with a low bit set,
      // so it never equals the handle of the same library loaded for its code.
      rec->kind = ModuleKind::kDataFile;
      ULONG_PTR tag = (flags & LOAD_LIBRARY_AS_IMAGE_RESOURCE) ? 2 : 1;
      rec->handle = reinterpret_cast<HMODULE>(reinterpret_cast<ULONG_PTR>(base) | tag);
    } else {
      rec->kind = ModuleKind::kImage;
      rec->handle = reinterpret_cast<HMODULE>(const_cast<void*>(base));
      // Windows maps such a library without running its entry point; callers
      // use it for resources only.
      rec->no_entry = (flags & DONT_RESOLVE_DLL_REFERENCES) != 0;
    }
    entered = rec.get();
    TheTable().records.push_back(std::move(rec));
  }
  // The record stays while the loader's lock is held: only a free, which
  // takes that lock, removes it.
  if (!as_data && !entered->no_entry && !CallDllMain(*entered, DLL_PROCESS_ATTACH)) {
    // Windows lets the library clean up before it goes.
    {
      auto lock = LockTable();
      entered->references = 0;
    }
    CallDllMain(*entered, DLL_PROCESS_DETACH);
    Erase(entered);
    SetLastError(ERROR_DLL_INIT_FAILED);
    return nullptr;
  }
  return entered->handle;
}

HMODULE Load(LPCWSTR file_name, HANDLE file, DWORD flags) {
  if (!file_name || file || (flags & ~kLoadFlags) ||
      ((flags & LOAD_WITH_ALTERED_SEARCH_PATH) && (flags & kSearchFlags))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // LOAD_WITH_ALTERED_SEARCH_PATH only changes where a library's own
  // dependencies are found; a deliverable depends on the layer alone, which
  // the ELF loader finds, so the flag changes nothing here.
  std::u16string name = WithDefaultExtension(WideView(file_name));
  if (BaseName(name).empty()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  auto loader = LockLoader();
  std::optional<fs::path> found;
  {
    auto lock = LockTable();
    if (ModuleRecord* sys = FindSystemLocked(name)) return sys->handle;
    if (IsBareName(name)) {
      // A library already loaded under that name is used wherever it came from.
      if (ModuleRecord* rec = FindLoadedLocked(name)) {
        if (rec->kind == ModuleKind::kImage && !rec->pinned) ++rec->references;
        return rec->handle;
      }
    }
    DWORD search = (flags & kSearchFlags) ? (flags & kSearchFlags) : TheTable().default_directories;
    found = LocateLocked(name, search);
  }
  if (!found) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  return LoadFile(*found, flags);
}

}  // namespace
}  // namespace pal::modules

using namespace pal::modules;

PAL_EXPORT HMODULE LoadLibraryExW(LPCWSTR file_name, HANDLE file, DWORD flags) {
  try {
    return Load(file_name, file, flags);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

PAL_EXPORT HMODULE LoadLibraryW(LPCWSTR file_name) {
  return LoadLibraryExW(file_name, nullptr, 0);
}

PAL_EXPORT HMODULE LoadLibraryExA(LPCSTR file_name, HANDLE file, DWORD flags) {
  try {
    if (!file_name) return LoadLibraryExW(nullptr, file, flags);
    auto wide = pal::AnsiToWide(file_name);
    if (!wide) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return nullptr;
    }
    return LoadLibraryExW(wide->c_str(), file, flags);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

PAL_EXPORT HMODULE LoadLibraryA(LPCSTR file_name) {
  return LoadLibraryExA(file_name, nullptr, 0);
}

PAL_EXPORT BOOL DisableThreadLibraryCalls(HMODULE module) {
  try {
    auto lock = LockTable();
    if (FindByHandleLocked(module)) return TRUE;
  } catch (...) {
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}

PAL_EXPORT BOOL FreeLibrary(HMODULE module) {
  try {
    auto loader = LockLoader();
    ModuleRecord* rec = nullptr;
    {
      auto lock = LockTable();
      rec = FindByHandleLocked(module);
      if (!rec) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return FALSE;
      }
      // The program, the system modules and pinned libraries stay; so does a
      // library already on its way out (a DllMain freeing its own module).
      if (rec->pinned || rec->kind == ModuleKind::kExecutable || rec->kind == ModuleKind::kSystem ||
          rec->references <= 0)
        return TRUE;
      if (--rec->references > 0) return TRUE;
    }
    if (rec->kind == ModuleKind::kImage && !rec->no_entry) CallDllMain(*rec, DLL_PROCESS_DETACH);
    Erase(rec);
    return TRUE;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

PAL_EXPORT void FreeLibraryAndExitThread(HMODULE module, DWORD exit_code) {
  // The library goes only once the thread has left every frame, since the
  // caller's code usually lives in it.
  pal::ExitCurrentThread(exit_code, [module] { FreeLibrary(module); });
}

PAL_EXPORT BOOL SetDefaultDllDirectories(DWORD directory_flags) {
  if (directory_flags == 0 || (directory_flags & ~kSearchFlags)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto lock = LockTable();
  TheTable().default_directories = directory_flags;
  return TRUE;
}

PAL_EXPORT FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
  try {
    auto lock = LockTable();
    ModuleRecord* rec = module ? FindByHandleLocked(module) : ExecutableLocked();
    if (!rec || rec->kind == ModuleKind::kDataFile) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return nullptr;
    }
    const char* symbol = name;
    auto value = reinterpret_cast<ULONG_PTR>(name);
    if (value < 0x10000) {
      // By ordinal: through the module's own table, if it declares one.
      symbol = nullptr;
      if (rec->kind == ModuleKind::kSystem && value != 0)
        symbol = FindSystemOrdinalLocked(BaseName(rec->windows_path), value);
      auto* table = symbol ? nullptr
                           : static_cast<const PAL_ORDINAL_ENTRY*>(FindOwnSymbol(*rec, PAL_ORDINAL_TABLE_NAME));
      for (size_t i = 0; table && value != 0 && i < 0x10000 && table[i].name; ++i) {
        if (table[i].ordinal == value) {
          symbol = table[i].name;
          break;
        }
      }
    }
    void* address = nullptr;
    if (symbol && rec->kind == ModuleKind::kSystem) {
      // The layer's functions under the Windows names of that module first.
      bool hidden = false;
      address = FindSystemExportLocked(BaseName(rec->windows_path), symbol, &hidden);
      if (hidden) symbol = nullptr;
    }
    if (!address && symbol) address = FindOwnSymbol(*rec, symbol);
    if (!address) {
      SetLastError(ERROR_PROC_NOT_FOUND);
      return nullptr;
    }
    return reinterpret_cast<FARPROC>(address);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

PAL_EXPORT BOOL GetModuleHandleExW(DWORD flags, LPCWSTR module_name, HMODULE* module) {
  constexpr DWORD kKnown = GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT |
                           GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS;
  if (module) *module = nullptr;
  if (!module || (flags & ~kKnown) ||
      ((flags & GET_MODULE_HANDLE_EX_FLAG_PIN) && (flags & GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  try {
    auto lock = LockTable();
    ModuleRecord* rec = nullptr;
    if (flags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS) {
      Dl_info info{};
      if (module_name && dladdr(module_name, &info) && info.dli_fbase) {
        for (auto& r : TheTable().records) {
          if (r->kind != ModuleKind::kDataFile && r->image_base == info.dli_fbase) {
            rec = r.get();
            break;
          }
        }
      }
    } else if (!module_name) {
      rec = ExecutableLocked();
    } else {
      std::u16string name = WithDefaultExtension(pal::WideView(module_name));
      rec = FindSystemLocked(name);
      if (!rec) rec = FindLoadedLocked(name);
    }
    // A library on its way out (its DllMain or destructors running on a
    // thread that frees it) takes no new reference.
    if (!rec || (rec->kind == ModuleKind::kImage && rec->references <= 0 &&
                 !(flags & GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT))) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return FALSE;
    }
    if (flags & GET_MODULE_HANDLE_EX_FLAG_PIN)
      rec->pinned = true;
    else if (!(flags & GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT) && rec->kind == ModuleKind::kImage && !rec->pinned)
      ++rec->references;
    *module = rec->handle;
    return TRUE;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

PAL_EXPORT HMODULE GetModuleHandleW(LPCWSTR module_name) {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, module_name, &module);
  return module;
}

PAL_EXPORT HMODULE GetModuleHandleA(LPCSTR module_name) {
  try {
    if (!module_name) return GetModuleHandleW(nullptr);
    auto wide = pal::AnsiToWide(module_name);
    if (!wide) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return nullptr;
    }
    return GetModuleHandleW(wide->c_str());
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

PAL_EXPORT DWORD GetModuleFileNameW(HMODULE module, LPWSTR file_name, DWORD size) {
  try {
    std::u16string path;
    {
      auto lock = LockTable();
      ModuleRecord* rec = module ? FindByHandleLocked(module) : ExecutableLocked();
      if (!rec || rec->kind == ModuleKind::kDataFile) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
      }
      path = WindowsPathOf(*rec);
    }
    if (size == 0) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
    if (!file_name) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    if (path.size() < size) {
      std::copy(path.begin(), path.end(), file_name);
      file_name[path.size()] = u'\0';
      return static_cast<DWORD>(path.size());
    }
    // Cut to the buffer, still terminated, as Windows does since Vista.
    std::copy(path.begin(), path.begin() + (size - 1), file_name);
    file_name[size - 1] = u'\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
}
