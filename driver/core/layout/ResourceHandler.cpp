// Loading the driver's resource libraries and their strings.
#include "layout/ResourceHandler.h"

#include <vector>

#include "description/DeviceDescription.h"
#include "pal/modules.h"
#include "pal/resources.h"
#include "util/CoreUtil.h"
#include "util/CriticalSection2.h"

namespace Kvpf {
namespace {

// Libraries are opened for their resources only: their code never runs in
// the caller's process.
constexpr DWORD kResourceLoadFlags = LOAD_LIBRARY_AS_DATAFILE | LOAD_WITH_ALTERED_SEARCH_PATH;
constexpr int kStringBuffer = 8192;

std::vector<std::u16string> SplitNames(const std::u16string& names) {
  std::vector<std::u16string> out;
  size_t start = 0;
  for (;;) {
    size_t comma = names.find(u',', start);
    std::u16string part = names.substr(start, comma == std::u16string::npos ? std::u16string::npos : comma - start);
    const auto first = part.find_first_not_of(u' ');
    const auto last = part.find_last_not_of(u' ');
    part = first == std::u16string::npos ? std::u16string() : part.substr(first, last - first + 1);
    if (!part.empty()) out.push_back(part);
    if (comma == std::u16string::npos) return out;
    start = comma + 1;
  }
}

// The cache key and the file loaded: a library is the same library only in
// the same folder.
std::u16string PathOf(const std::u16string& folder, const std::u16string& name) {
  std::u16string path = folder;
  if (!path.empty() && path.back() != u'\\') path += u'\\';
  return path + name;
}

}  // namespace

CResourceAccess::CResourceAccess() { InitializeCriticalSection(&lock_); }

// Libraries are loaded and freed with the lock released: the loader's own
// lock is taken by those calls, and the destructor runs under it when the
// module holding the cache is unloaded, so taking it under ours would order
// the two locks both ways.
CResourceAccess::~CResourceAccess() {
  std::map<std::u16string, HMODULE> loaded;
  {
    CSectionLock lock(lock_);
    loaded.swap(cache_);
  }
  for (auto& [name, module] : loaded)
    if (module) FreeLibrary(module);
  DeleteCriticalSection(&lock_);
}

CResourceAccess& CResourceAccess::GetInstance() {
  // Made on first use and kept while the module that holds it is loaded:
  // the libraries stay loaded until then (the loader's own tables outlive
  // every static destructor).
  static CResourceAccess instance;
  return instance;
}

HMODULE CResourceAccess::LoadLibraryOf(const std::u16string& folder, const std::u16string& name, LANGID language) {
  // The cached library of `path`, or the one just loaded (null when it did
  // not load); a thread that loaded what another kept meanwhile frees its own.
  auto cached = [&](const std::u16string& path, bool& found) {
    CSectionLock lock(lock_);
    auto it = cache_.find(path);
    found = it != cache_.end();
    return found ? it->second : nullptr;
  };
  auto keep = [&](const std::u16string& path, HMODULE m) {
    HMODULE kept = m;
    {
      CSectionLock lock(lock_);
      auto [it, added] = cache_.try_emplace(path, m);
      if (!added) kept = it->second;
    }
    if (kept != m && m) FreeLibrary(m);
    return kept;
  };
  bool found = false;
  const std::u16string variant = AddLanguageSuffix(name, language);
  if (variant != name) {
    const std::u16string path = PathOf(folder, variant);
    if (HMODULE m = cached(path, found); found) return m;
    if (HMODULE m = LoadLibraryExW(path.c_str(), nullptr, kResourceLoadFlags)) return keep(path, m);
    // A variant that failed is not kept: it is tried again next time.
  }
  const std::u16string path = PathOf(folder, name);
  if (HMODULE m = cached(path, found); found) return m;
  // Kept even when it failed: never tried again.
  return keep(path, LoadLibraryExW(path.c_str(), nullptr, kResourceLoadFlags));
}

CResourceHandler::CResourceHandler(const std::u16string& folder, CResourceAccess* access)
    : access_(access ? access : &CResourceAccess::GetInstance()), folder_(folder) {}

HMODULE CResourceHandler::FindResourceModule(const std::u16string& names, UINT id, UINT type, LANGID language) {
  for (const auto& name : SplitNames(names)) {
    HMODULE m = access_->LoadLibraryOf(folder_, name, language);
    if (!m) continue;
    if (id == 0) return m;
    if (FindResourceW(m, MAKEINTRESOURCEW(id & 0xFFFF), MAKEINTRESOURCEW(type))) return m;
  }
  return nullptr;
}

void CResourceHandler::SetFolder(const std::u16string& folder) { folder_ = folder; }

bool CResourceHandler::LoadDefaultString(CDeviceDescription_PlugIn* description, UINT id, std::u16string& out) {
  // Asked of the description each time: one handler may be given the
  // descriptions of two models.
  std::u16string names;
  if (!GetResourceDllNameOf(description, "String", names)) return false;
  return LoadString(names, id, out, 0);
}

bool CResourceHandler::LoadString(const std::u16string& names, UINT id, std::u16string& out, LANGID language) {
  for (const auto& name : SplitNames(names)) {
    HMODULE m = access_->LoadLibraryOf(folder_, name, language);
    if (!m) continue;
    std::vector<WCHAR> buffer(kStringBuffer);
    const int n = LoadStringW(m, id, buffer.data(), kStringBuffer);
    if (n > 0) {
      out.assign(buffer.data(), static_cast<size_t>(n));
      return true;
    }
  }
  return false;
}

bool GetResourceDllName(CDXDAccess& access, const std::string& kind, std::u16string& out) {
  const char* keyword;
  if (kind == "String")
    keyword = "*DefaultStringDLL:";
  else if (kind == "Layout")
    keyword = "*DefaultLayoutDLL:";
  else
    return false;
  std::string option, name;
  DxdNodeHandle feature, entry;
  if (!access.GetNthValueText(nullptr, keyword, 0, option)) return false;
  if (!access.FindEntryByValue(nullptr, "*Feature:", "RESDLL", feature)) return false;
  if (!access.FindEntryByValue(&feature, "*Option:", option.c_str(), entry)) return false;
  if (!access.GetNthValueText(&entry, "*Name:", 0, name)) return false;
  out = Utf8ToWide(name);
  return true;
}

bool GetResourceDllNameOf(CDeviceDescription_PlugIn* description, const std::string& kind, std::u16string& out) {
  if (!description) return false;
  CDXDAccess access(description);
  return GetResourceDllName(access, kind, out);
}

bool ResolveResourceReference(CDeviceDescription_PlugIn* description, const std::string& text,
                              std::u16string& library, UINT& id) {
  id = 0;
  if (!description) return false;
  const auto at = text.find("RESDLL.");
  if (at == std::string::npos) return false;
  const size_t start = at + 7;
  const auto dot = text.find('.', start);
  if (dot == std::string::npos) return false;
  const std::string option = text.substr(start, dot - start);
  CDXDAccess access(description);
  DxdNodeHandle feature, entry;
  if (!access.FindEntryByValue(nullptr, "*Feature:", "RESDLL", feature)) return false;
  if (!access.FindEntryByValue(&feature, "*Option:", option.c_str(), entry)) return false;
  std::string name;
  if (access.GetNthValueText(&entry, "*Name:", 0, name)) library = Utf8ToWide(name);
  DWORD number = 0;
  ParseUInt(text.substr(dot + 1).c_str(), &number);
  id = number;
  return true;
}

}  // namespace Kvpf
