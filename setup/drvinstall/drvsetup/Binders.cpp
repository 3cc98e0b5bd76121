#include "Binders.h"

#include <cstring>
#include <vector>

#include "PathText.h"
#include "pal/codepage.h"
#include "pal/crypto.h"
#include "pal/errors.h"
#include "pal/registry.h"

CDll::~CDll() { Free(); }

HMODULE CDll::Load(LPCWSTR name) {
  name_ = pathtext::View(name);
  module_ = LoadLibraryW(name);
  return module_;
}

FARPROC CDll::GetProc(LPCSTR name) const { return module_ ? GetProcAddress(module_, name) : nullptr; }

void CDll::Free() {
  if (module_) FreeLibrary(module_);
  module_ = nullptr;
}

CDllCms::CDllCms() {
  Load(u"MSCMS.DLL");
  get_directory_ = reinterpret_cast<GetDirFn>(GetProc("GetColorDirectoryW"));
  install_ = reinterpret_cast<InstallFn>(GetProc("InstallColorProfileW"));
  uninstall_ = reinterpret_cast<UninstallFn>(GetProc("UninstallColorProfileW"));
  associate_ = reinterpret_cast<DeviceFn>(GetProc("AssociateColorProfileWithDeviceW"));
  disassociate_ = reinterpret_cast<DeviceFn>(GetProc("DisassociateColorProfileFromDeviceW"));
}

BOOL CDllCms::GetColorDirectory(LPCWSTR machine, LPWSTR buffer, DWORD* size) {
  return get_directory_ ? get_directory_(machine, buffer, size) : FALSE;
}
BOOL CDllCms::InstallColorProfile(LPCWSTR machine, LPCWSTR profile_path) {
  return install_ ? install_(machine, profile_path) : FALSE;
}
BOOL CDllCms::UninstallColorProfile(LPCWSTR machine, LPCWSTR profile, BOOL delete_file) {
  return uninstall_ ? uninstall_(machine, profile, delete_file) : FALSE;
}
BOOL CDllCms::AssociateColorProfileWithDevice(LPCWSTR machine, LPCWSTR profile, LPCWSTR device) {
  return associate_ ? associate_(machine, profile, device) : FALSE;
}
BOOL CDllCms::DisassociateColorProfileFromDevice(LPCWSTR machine, LPCWSTR profile, LPCWSTR device) {
  return disassociate_ ? disassociate_(machine, profile, device) : FALSE;
}

namespace {

template <size_t N>
void CopyField(char (&field)[N], const std::string& text) {
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

}  // namespace

std::string ToCodePage(UINT code_page, std::u16string_view text) {
  if (text.empty()) return {};
  int n = WideCharToMultiByte(code_page, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(code_page, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

std::string ToThreadAnsi(std::u16string_view text) {
  return ToCodePage(CP_THREAD_ACP, text);
}

SnmpV3Credential ReadSnmpV3Credential() {
  SnmpV3Credential c;
  pal::RegKey key;
  if (pal::RegKey::Open(HKEY_LOCAL_MACHINE, kSnmpCredentialKey, KEY_READ | KEY_SET_VALUE, key) != ERROR_SUCCESS &&
      pal::RegKey::Open(HKEY_LOCAL_MACHINE, kSnmpCredentialKey, KEY_READ, key) != ERROR_SUCCESS)
    return c;
  // The pass phrases are kept protected for the machine; one still in the
  // clear is protected as it is read.
  if (auto v = key.GetString(u"UserName")) c.userName = ToThreadAnsi(*v);
  if (auto v = key.GetProtectedString(u"AuthPassPhrase", CRYPTPROTECT_LOCAL_MACHINE)) c.authPassPhrase = ToThreadAnsi(*v);
  if (auto v = key.GetProtectedString(u"PrivPassPhrase", CRYPTPROTECT_LOCAL_MACHINE)) c.privPassPhrase = ToThreadAnsi(*v);
  return c;
}

CTsnDll::~CTsnDll() {
  Unload();
  // The pass phrases do not outlive the binder in memory.
  volatile char* bytes = reinterpret_cast<volatile char*>(&security_);
  for (size_t i = 0; i < sizeof security_; ++i) bytes[i] = 0;
}

void CTsnDll::ResetEntryPoints() {
  init_ = nullptr;
  uninit_ = nullptr;
  init_device_ = nullptr;
  init_device_ex_ = nullptr;
  find_device_ = nullptr;
  device_next_ = nullptr;
  command_string_ = nullptr;
  refresh_ = nullptr;
  get_boolean_ = nullptr;
  get_integer_ = nullptr;
  get_uinteger_ = nullptr;
  get_string_ = nullptr;
}

bool CTsnDll::EnsureLoaded() {
  if (module_) return true;
  module_ = LoadLibraryExW(path_.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  ResetEntryPoints();
  return module_ != nullptr;
}

void CTsnDll::Unload() {
  if (!module_) return;
  ResetEntryPoints();
  FreeLibrary(module_);
  module_ = nullptr;
}

template <typename Fn>
Fn CTsnDll::Entry(Fn& slot, const char* name) {
  if (!EnsureLoaded()) return nullptr;
  if (!slot) slot = reinterpret_cast<Fn>(GetProcAddress(module_, name));
  return slot;
}

std::int32_t CTsnDll::Init(void** ctx) {
  auto fn = Entry(init_, "ZPHInit");
  return fn ? fn(ctx) : -1;
}

void CTsnDll::UnInit(void* ctx) {
  if (auto fn = Entry(uninit_, "ZPHUnInit")) fn(ctx);
}

std::int32_t CTsnDll::InitDevice(void* ctx, const char* address, int transport, std::uint32_t timeout_ms,
                                 std::uint32_t retries) {
  auto fn = Entry(init_device_, "ZPHInitDevice");
  return fn ? fn(ctx, address, transport, timeout_ms, retries) : -1;
}

std::int32_t CTsnDll::InitDeviceEx(void* ctx, const char* address, int transport, int version,
                                   ZPHSecurityInfo security, std::uint32_t timeout_ms, std::uint32_t retries) {
  auto fn = Entry(init_device_ex_, "ZPHInitDeviceEx");
  return fn ? fn(ctx, address, transport, version, security, timeout_ms, retries) : -1;
}

std::int32_t CTsnDll::FindDeviceSNMPEx(void* ctx, const char* address, int transport, int version,
                                       ZPHSecurityInfo security, std::uint32_t timeout_ms, std::uint32_t retries,
                                       std::int32_t* count) {
  auto fn = Entry(find_device_, "ZPHFindDeviceSNMPEx");
  return fn ? fn(ctx, address, transport, version, security, timeout_ms, retries, count) : -1;
}

std::int16_t CTsnDll::GetDeviceNext(void* ctx, char* address, char* model, char* reserved, char* object_id) {
  auto fn = Entry(device_next_, "ZPHGetDeviceNext");
  return fn ? fn(ctx, address, model, reserved, object_id) : 0;
}

std::int32_t CTsnDll::CommandString(void* ctx, const char* command, const char* value) {
  auto fn = Entry(command_string_, "ZPHCommandString");
  return fn ? fn(ctx, command, value) : -1;
}

std::int32_t CTsnDll::RefreshOptions(void* ctx) {
  auto fn = Entry(refresh_, "ZPHRefreshOptions");
  return fn ? fn(ctx) : -1;
}

std::int32_t CTsnDll::GetOptionValueBoolean(void* ctx, const char* name, std::uint16_t index, std::int16_t* value) {
  auto fn = Entry(get_boolean_, "ZPHGetOptionValueBoolean");
  return fn ? fn(ctx, name, index, value) : -1;
}

std::int32_t CTsnDll::GetOptionValueInteger(void* ctx, const char* name, std::uint16_t index, std::int32_t* value) {
  auto fn = Entry(get_integer_, "ZPHGetOptionValueInteger");
  return fn ? fn(ctx, name, index, value) : -1;
}

std::int32_t CTsnDll::GetOptionValueUInteger(void* ctx, const char* name, std::uint16_t index, std::uint32_t* value) {
  auto fn = Entry(get_uinteger_, "ZPHGetOptionValueUInteger");
  return fn ? fn(ctx, name, index, value) : -1;
}

std::int32_t CTsnDll::GetOptionValueString(void* ctx, const char* name, std::uint16_t index, char* buffer) {
  auto fn = Entry(get_string_, "ZPHGetOptionValueString");
  return fn ? fn(ctx, name, index, buffer) : -1;
}

void CTsnDll::SetDefaultSecurity(const SnmpV3Credential& credential) {
  CopyField(security_.userName, credential.userName);
  CopyField(security_.authPassPhrase, credential.authPassPhrase);
  CopyField(security_.privPassPhrase, credential.privPassPhrase);
  std::memset(security_.contextName, 0, sizeof security_.contextName);
  // Authentication and privacy with HMAC-MD5 and DES, as the devices and the
  // setup engine's own searches use them.
  security_.securityLevel = 2;
  security_.authProtocol = 1;
  security_.privProtocol = 1;
}

DWORD CDdmDll::Load(LPCWSTR path) {
  Free();
  if (!path || !*path) return 0;
  module = LoadLibraryW(path);
  if (!module) return 0;
  // Every entry point carries the library's prefix DdmDLL_.
  auto resolve = [this](auto& slot, const char* name) {
    const std::string entry = std::string(kDdmEntryPrefix) + name;
    slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(GetProcAddress(module, entry.c_str()));
    return slot != nullptr;
  };
  bool all = resolve(InitializeExW, "InitializeExW") && resolve(InitializeExWSpecialOne, "InitializeExWSpecialOne") &&
             resolve(GetValue, "GetValue") && resolve(SetValue, "SetValue") &&
             resolve(GetStringData, "GetStringData") && resolve(SetStringData, "SetStringData") &&
             resolve(SaveData, "SaveData") && resolve(SaveDataForUser, "SaveDataForUser") &&
             resolve(Termination, "Termination") && resolve(UpdateDeviceOptions, "UpdateDeviceOptions");
  if (!all) {
    Free();
    return 0;
  }
  return 1;
}

void CDdmDll::Free() {
  if (module) FreeLibrary(module);
  module = nullptr;
  InitializeExW = nullptr;
  InitializeExWSpecialOne = nullptr;
  GetValue = nullptr;
  SetValue = nullptr;
  GetStringData = nullptr;
  SetStringData = nullptr;
  SaveData = nullptr;
  SaveDataForUser = nullptr;
  Termination = nullptr;
  UpdateDeviceOptions = nullptr;
}

std::u16string ResolveLibraryPath(LPCWSTR ini_path, LPCWSTR value) {
  std::u16string folder = pathtext::FolderOf(pathtext::View(ini_path));
  std::u16string_view v = pathtext::View(value);
  if (folder.empty() || v.empty()) return {};
  std::u16string joined;
  bool absolute = v.size() >= 2 && (v[1] == u':' || v[0] == u'\\' || v[0] == u'/');
  joined = absolute ? std::u16string(v) : folder + u"\\" + std::u16string(v);
  // Resolve "." and ".." by component, then require the folder as prefix.
  std::vector<std::u16string> parts;
  size_t start = 0;
  for (size_t i = 0; i <= joined.size(); ++i) {
    if (i < joined.size() && joined[i] != u'\\' && joined[i] != u'/') continue;
    std::u16string part = joined.substr(start, i - start);
    start = i + 1;
    if (part.empty() || part == u".") continue;
    if (part == u"..") {
      if (parts.size() <= 1) return {};
      parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  if (joined.rfind(u"\\\\", 0) == 0 || joined.rfind(u"//", 0) == 0) return {};
  std::u16string full;
  for (const auto& p : parts) full += (full.empty() ? u"" : u"\\") + p;
  std::u16string prefix = pathtext::WithoutTrailingBackslash(folder) + u"\\";
  if (full.size() <= prefix.size() || !pathtext::EqualNoCase(full.substr(0, prefix.size()), prefix)) return {};
  return full;
}
