// The library bindings of autoconf (see DllLoader.h).
#include "DllLoader.h"

#include <cstring>

#include "AdcModule.h"
#include "pal/codepage.h"
#include "pal/modules.h"
#include "pal/spooler.h"
#include "pal/strings.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// A ".." part would climb out of the folder the name is judged by.
bool ClimbsUp(const char* path) {
  for (const char* part = path; *part;) {
    const char* end = part;
    while (*end && !IsSeparator(*end)) ++end;
    if (end - part == 2 && part[0] == '.' && part[1] == '.') return true;
    part = *end ? end + 1 : end;
  }
  return false;
}

// `path` lies in `folder` (which ends with a separator) or below it; ASCII
// letters compare without case, either separator matches the other.
bool IsBelow(const char* path, const char* folder) {
  std::size_t n = std::strlen(folder);
  if (n == 0 || std::strlen(path) <= n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    char a = path[i], b = folder[i];
    if (IsSeparator(a) && IsSeparator(b)) continue;
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a + 32);
    if (b >= 'A' && b <= 'Z') b = static_cast<char>(b + 32);
    if (a != b) return false;
  }
  return true;
}

// The spooler's driver folder with a trailing backslash; empty when the
// spooler does not say.
void DriverFolder(char (&folder)[260]) {
  folder[0] = '\0';
  WCHAR wide[260] = {};
  DWORD needed = 0;
  if (!GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(wide), sizeof wide, &needed)) return;
  int n = WideCharToMultiByte(CP_ACP, 0, wide, -1, folder, 258, nullptr, nullptr);
  if (n <= 1) {
    folder[0] = '\0';
    return;
  }
  std::strcat(folder, "\\");
}

// One lock for every address-resolution binding, for the module's life: a
// lock made by a binding's first user and deleted by its last would be
// deleted by a binding closing on its own thread while a new one makes it.
class ResoSection {
 public:
  ResoSection() { InitializeCriticalSection(&section_); }
  ~ResoSection() { DeleteCriticalSection(&section_); }
  ResoSection(const ResoSection&) = delete;
  ResoSection& operator=(const ResoSection&) = delete;
  CRITICAL_SECTION* get() { return &section_; }

 private:
  CRITICAL_SECTION section_;
};

CRITICAL_SECTION* ResoSectionOfModule() {
  static ResoSection section;
  return section.get();
}

class ResoLock {
 public:
  ResoLock() { EnterCriticalSection(ResoSectionOfModule()); }
  ~ResoLock() { LeaveCriticalSection(ResoSectionOfModule()); }
  ResoLock(const ResoLock&) = delete;
  ResoLock& operator=(const ResoLock&) = delete;
};

}  // namespace

void AdcResolveLibraryPath(const char* name, char (&path)[260]) {
  path[0] = '\0';
  if (!name || !*name || ClimbsUp(name)) return;
  if (name[1] == ':') {
    if (std::strlen(name) > 259) return;
    char drivers[260];
    DriverFolder(drivers);
    if (!IsBelow(name, AdcModule().folder) && !IsBelow(name, drivers)) return;
    std::strcpy(path, name);
    return;
  }
  const char* folder = AdcModule().folder;
  if (std::strlen(folder) + std::strlen(name) > 259) return;
  std::strcpy(path, folder);
  std::strcat(path, name);
}

CDllLoader::CDllLoader(const char* name) { AdcResolveLibraryPath(name, path_); }

CDllLoader::~CDllLoader() { CDllLoader::Unload(); }

bool CDllLoader::Load() {
  if (!handle_ && path_[0]) {
    // The library's own folder is searched for what it loads in turn.
    handle_ = LoadLibraryExA(path_, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    ResetPointers();
  }
  return handle_ != nullptr;
}

void CDllLoader::Unload() {
  if (!handle_) return;
  ResetPointers();
  FreeLibrary(handle_);
  handle_ = nullptr;
}

FARPROC CDllLoader::Lookup(const char* name) const { return handle_ ? GetProcAddress(handle_, name) : nullptr; }

// --- devquery ---------------------------------------------------------------

CTamsinDll::~CTamsinDll() { Unload(); }

thread_local std::int32_t CTamsinDll::last_status_ = 0;

void CTamsinDll::ResetPointers() {
  for (auto& slot : slots_) slot.store(nullptr);
}

template <class F>
F CTamsinDll::Entry(std::atomic<FARPROC>& slot, const char* name) {
  if (!Load()) return nullptr;
  FARPROC f = slot.load();
  if (!f) {
    f = Lookup(name);
    slot.store(f);
  }
  return reinterpret_cast<F>(f);
}

template <class F, class... A>
std::int32_t CTamsinDll::Recorded(std::atomic<FARPROC>& slot, const char* name, A... args) {
  last_status_ = -1;
  F f = Entry<F>(slot, name);
  if (!f) return -1;
  last_status_ = f(args...);
  return last_status_;
}

// The library's own declarations give the entry points' types.
#define TAMSIN_TYPE(name) decltype(&::name)
#define TAMSIN_RECORDED(slot, name, ...) Recorded<TAMSIN_TYPE(name)>(slots_[slot], #name, __VA_ARGS__)

std::int32_t CTamsinDll::ZPHInit(void** ctx) { return TAMSIN_RECORDED(kInit, ZPHInit, ctx); }

void CTamsinDll::ZPHUnInit(void* ctx) {
  if (auto f = Entry<TAMSIN_TYPE(ZPHUnInit)>(slots_[kUnInit], "ZPHUnInit")) f(ctx);
}

std::int32_t CTamsinDll::ZPHCommandString(void* ctx, const char* command, const char* value) {
  auto f = Entry<TAMSIN_TYPE(ZPHCommandString)>(slots_[kCommandString], "ZPHCommandString");
  return f ? f(ctx, command, value) : -1;
}

bool CTamsinDll::ZPHTransportAvailable(int transport) {
  auto f = Entry<TAMSIN_TYPE(ZPHTransportAvailable)>(slots_[kTransportAvailable], "ZPHTransportAvailable");
  return f && f(transport) != 0;
}

std::int32_t CTamsinDll::ZPHFindAddFilter(void* ctx, const char* prefix) {
  return TAMSIN_RECORDED(kFindAddFilter, ZPHFindAddFilter, ctx, prefix);
}

void CTamsinDll::ZPHFindClearFilter(void* ctx) {
  if (auto f = Entry<TAMSIN_TYPE(ZPHFindClearFilter)>(slots_[kFindClearFilter], "ZPHFindClearFilter")) f(ctx);
}

// Not every devquery offers the exclusion calls; without them a search runs
// without exclusions.
std::int32_t CTamsinDll::ZPHFindExcludeFilter(void* ctx, const char* entry) {
  return Recorded<std::int32_t (*)(void*, const char*)>(slots_[kFindExcludeFilter], "ZPHFindExcludeFilter", ctx, entry);
}

void CTamsinDll::ZPHFindClearExcludeFilter(void* ctx) {
  if (auto f = Entry<void (*)(void*)>(slots_[kFindClearExcludeFilter], "ZPHFindClearExcludeFilter")) f(ctx);
}

std::int32_t CTamsinDll::ZPHFindDeviceSNMPEx(void* ctx, const char* target, int transport, int version,
                                             const ZPHSecurityInfo& security, std::uint32_t timeout_ms,
                                             std::uint32_t retries, std::int32_t* count) {
  return TAMSIN_RECORDED(kFindDeviceSNMPEx, ZPHFindDeviceSNMPEx, ctx, target, transport, version, security, timeout_ms,
                         retries, count);
}

bool CTamsinDll::ZPHGetDeviceNext(void* ctx, char* address, char* model, char* reserved, char* sys_object_id) {
  auto f = Entry<TAMSIN_TYPE(ZPHGetDeviceNext)>(slots_[kGetDeviceNext], "ZPHGetDeviceNext");
  return f && f(ctx, address, model, reserved, sys_object_id) != 0;
}

std::int32_t CTamsinDll::ZPHInitDeviceEx(void* ctx, const char* address, int transport, int version,
                                         const ZPHSecurityInfo& security, std::uint32_t timeout_ms,
                                         std::uint32_t retries) {
  return TAMSIN_RECORDED(kInitDeviceEx, ZPHInitDeviceEx, ctx, address, transport, version, security, timeout_ms,
                         retries);
}

// Only a positive answer means "supported": a library without the function,
// or one answering a negative status, never passes an unchecked model.
bool CTamsinDll::ZPHIsSupportedOID(void* ctx, const char* prefix) {
  auto f = Entry<TAMSIN_TYPE(ZPHIsSupportedOID)>(slots_[kIsSupportedOID], "ZPHIsSupportedOID");
  return f && f(ctx, prefix) > 0;
}

std::int32_t CTamsinDll::ZPHRefreshOptions(void* ctx) { return TAMSIN_RECORDED(kRefreshOptions, ZPHRefreshOptions, ctx); }

std::int32_t CTamsinDll::ZPHGetOptionValueBoolean(void* ctx, const char* name, std::uint16_t index,
                                                  std::int16_t* value) {
  return TAMSIN_RECORDED(kGetBoolean, ZPHGetOptionValueBoolean, ctx, name, index, value);
}

std::int32_t CTamsinDll::ZPHGetOptionValueInteger(void* ctx, const char* name, std::uint16_t index,
                                                  std::int32_t* value) {
  return TAMSIN_RECORDED(kGetInteger, ZPHGetOptionValueInteger, ctx, name, index, value);
}

std::int32_t CTamsinDll::ZPHGetOptionValueUInteger(void* ctx, const char* name, std::uint16_t index,
                                                   std::uint32_t* value) {
  return TAMSIN_RECORDED(kGetUInteger, ZPHGetOptionValueUInteger, ctx, name, index, value);
}

std::int32_t CTamsinDll::ZPHGetOptionValueString(void* ctx, const char* name, std::uint16_t index, char* buffer) {
  return TAMSIN_RECORDED(kGetString, ZPHGetOptionValueString, ctx, name, index, buffer);
}

std::int32_t CTamsinDll::ZPHGetNumberOfInputTrayInfo(void* ctx, std::int32_t* count) {
  return TAMSIN_RECORDED(kTrayCount, ZPHGetNumberOfInputTrayInfo, ctx, count);
}

std::int32_t CTamsinDll::ZPHGetInputTrayInfo(void* ctx, std::uint32_t index, ZPHInputTrayInfo* row) {
  return TAMSIN_RECORDED(kTray, ZPHGetInputTrayInfo, ctx, index, row);
}

std::int32_t CTamsinDll::ZPHGetNumberOfInputTrayInfoEx(void* ctx, std::int32_t* count) {
  return TAMSIN_RECORDED(kTrayCountEx, ZPHGetNumberOfInputTrayInfoEx, ctx, count);
}

std::int32_t CTamsinDll::ZPHGetInputTrayInfoEx(void* ctx, std::uint32_t index, ZPHInputTrayInfoEx* row) {
  return TAMSIN_RECORDED(kTrayEx, ZPHGetInputTrayInfoEx, ctx, index, row);
}

std::int32_t CTamsinDll::ZPHGetCharSet(void* ctx, std::uint32_t kind, std::int32_t* char_set) {
  return TAMSIN_RECORDED(kCharSet, ZPHGetCharSet, ctx, kind, char_set);
}

#undef TAMSIN_RECORDED
#undef TAMSIN_TYPE

// --- address resolution -----------------------------------------------------

CAddResoDll::CAddResoDll(const char* name) : CDllLoader(name) { Load(); }

CAddResoDll::~CAddResoDll() { Unload(); }

void CAddResoDll::Unload() {
  if (!IsLoaded()) return;
  {
    // The library ends its own threads before it goes.
    ResoLock lock;
    if (!wait_for_threads_) wait_for_threads_ = Lookup("WaitForRunningThreads");
    if (wait_for_threads_) reinterpret_cast<void (*)()>(wait_for_threads_)();
  }
  CDllLoader::Unload();
}

void CAddResoDll::ResetPointers() {
  ResoLock lock;
  address_from_port_ = ip_address_from_port_ = wait_for_threads_ = nullptr;
}

int CAddResoDll::Resolve(FARPROC& slot, const char* entry, const char* port, char* address) {
  if (!Load()) return 0;
  ResoLock lock;
  if (!slot) slot = Lookup(entry);
  if (!slot) return 0;
  switch (reinterpret_cast<int (*)(const char*, char*)>(slot)(port, address)) {
    case 0:
      return 1;
    case 1:
      return 2;
    case 2:
      return 4;
    case 3:
      return 3;
    default:
      return 0;
  }
}

int CAddResoDll::GetAddressFromPort(const char* port, char* address) {
  return Resolve(address_from_port_, "GetAddressFromPort", port, address);
}

int CAddResoDll::GetIPAddressFromPort(const char* port, char* address) {
  return Resolve(ip_address_from_port_, "GetIPAddressFromPort", port, address);
}
