// The libraries drvsetup reaches without linking them: the colour-management
// library, the device query library and the outside device-data library. Each
// binder loads its library at run time and forwards calls by export name.
#pragma once

#include <cstdint>
#include <string>

#include "devquery/ZPH.h"
#include "pal/modules.h"
#include "pal/types.h"

class CDll {
 public:
  CDll() = default;
  virtual ~CDll();
  CDll(const CDll&) = delete;
  CDll& operator=(const CDll&) = delete;

  HMODULE Load(LPCWSTR name);
  bool IsLoaded() const { return module_ != nullptr; }
  FARPROC GetProc(LPCSTR name) const;
  void Free();

 private:
  std::u16string name_;
  HMODULE module_ = nullptr;
};

// "MSCMS.DLL". An entry point the library lacks answers FALSE and calls nothing.
class CDllCms : public CDll {
 public:
  CDllCms();

  BOOL GetColorDirectory(LPCWSTR machine, LPWSTR buffer, DWORD* size);
  BOOL InstallColorProfile(LPCWSTR machine, LPCWSTR profile_path);
  BOOL UninstallColorProfile(LPCWSTR machine, LPCWSTR profile, BOOL delete_file);
  BOOL AssociateColorProfileWithDevice(LPCWSTR machine, LPCWSTR profile, LPCWSTR device);
  BOOL DisassociateColorProfileFromDevice(LPCWSTR machine, LPCWSTR profile, LPCWSTR device);

 private:
  using GetDirFn = BOOL(*)(LPCWSTR, LPWSTR, DWORD*);
  using InstallFn = BOOL(*)(LPCWSTR, LPCWSTR);
  using UninstallFn = BOOL(*)(LPCWSTR, LPCWSTR, BOOL);
  using DeviceFn = BOOL(*)(LPCWSTR, LPCWSTR, LPCWSTR);
  GetDirFn get_directory_ = nullptr;
  InstallFn install_ = nullptr;
  UninstallFn uninstall_ = nullptr;
  DeviceFn associate_ = nullptr;
  DeviceFn disassociate_ = nullptr;
};

// The SNMPv3 credential of the installation: one setting of the machine,
// the same the setup engine's searches use (values "UserName",
// "AuthPassPhrase", "PrivPassPhrase", the pass phrases kept protected); no
// value of its own. Never written to the log.
struct SnmpV3Credential {
  std::string userName;
  std::string authPassPhrase;
  std::string privPassPhrase;
};
inline constexpr const char16_t* kSnmpCredentialKey = u"SOFTWARE\\Orbel\\SetupEngine\\SNMPv3";
SnmpV3Credential ReadSnmpV3Credential();

// devquery.dll, loaded on the first call and tried again after a failed load.
class CTsnDll {
 public:
  explicit CTsnDll(std::u16string path) : path_(std::move(path)) {}
  virtual ~CTsnDll();
  virtual void ResetEntryPoints();
  CTsnDll(const CTsnDll&) = delete;
  CTsnDll& operator=(const CTsnDll&) = delete;

  std::int32_t Init(void** ctx);
  void UnInit(void* ctx);
  std::int32_t InitDevice(void* ctx, const char* address, int transport, std::uint32_t timeout_ms,
                          std::uint32_t retries);
  std::int32_t InitDeviceEx(void* ctx, const char* address, int transport, int version, ZPHSecurityInfo security,
                            std::uint32_t timeout_ms, std::uint32_t retries);
  std::int32_t FindDeviceSNMPEx(void* ctx, const char* address, int transport, int version, ZPHSecurityInfo security,
                                std::uint32_t timeout_ms, std::uint32_t retries, std::int32_t* count);
  std::int16_t GetDeviceNext(void* ctx, char* address, char* model, char* reserved, char* object_id);
  std::int32_t CommandString(void* ctx, const char* command, const char* value);
  std::int32_t RefreshOptions(void* ctx);
  std::int32_t GetOptionValueBoolean(void* ctx, const char* name, std::uint16_t index, std::int16_t* value);
  std::int32_t GetOptionValueInteger(void* ctx, const char* name, std::uint16_t index, std::int32_t* value);
  std::int32_t GetOptionValueUInteger(void* ctx, const char* name, std::uint16_t index, std::uint32_t* value);
  // `buffer` holds ZPH_OPTION_TEXT_SIZE bytes.
  std::int32_t GetOptionValueString(void* ctx, const char* name, std::uint16_t index, char* buffer);

  void SetDefaultSecurity(const SnmpV3Credential& credential);
  const ZPHSecurityInfo& Security() const { return security_; }
  std::int32_t RetryCount() const { return retries_; }
  bool IsLoaded() const { return module_ != nullptr; }
  void Unload();

 private:
  bool EnsureLoaded();
  template <typename Fn>
  Fn Entry(Fn& slot, const char* name);

  std::u16string path_;
  HMODULE module_ = nullptr;
  ZPHSecurityInfo security_{};
  std::int32_t retries_ = 0;

  decltype(&ZPHInit) init_ = nullptr;
  decltype(&ZPHUnInit) uninit_ = nullptr;
  decltype(&ZPHInitDevice) init_device_ = nullptr;
  decltype(&ZPHInitDeviceEx) init_device_ex_ = nullptr;
  decltype(&ZPHFindDeviceSNMPEx) find_device_ = nullptr;
  decltype(&ZPHGetDeviceNext) device_next_ = nullptr;
  decltype(&ZPHCommandString) command_string_ = nullptr;
  decltype(&ZPHRefreshOptions) refresh_ = nullptr;
  decltype(&ZPHGetOptionValueBoolean) get_boolean_ = nullptr;
  decltype(&ZPHGetOptionValueInteger) get_integer_ = nullptr;
  decltype(&ZPHGetOptionValueUInteger) get_uinteger_ = nullptr;
  decltype(&ZPHGetOptionValueString) get_string_ = nullptr;
};

// The outside device-data library's ten entry points, each named with the
// prefix DdmDLL_; all are required.
struct CDdmDll {
  static constexpr const char* kDdmEntryPrefix = "DdmDLL_";
  using InitializeFn = DWORD(*)(LPCWSTR printer, DWORD reserved);
  using InitializeSpecialFn = DWORD(*)(LPCWSTR printer, DWORD reserved, DWORD* special);
  using GetValueFn = DWORD(*)(DWORD handle, DWORD item, DWORD* value);
  using SetValueFn = DWORD(*)(DWORD handle, DWORD item, DWORD value);
  using GetStringFn = DWORD(*)(DWORD handle, DWORD item, LPSTR buffer, DWORD size);
  using SetStringFn = DWORD(*)(DWORD handle, DWORD item, LPCSTR text, DWORD count);
  using HandleFn = DWORD(*)(DWORD handle);
  using UpdateFn = DWORD(*)(DWORD handle, LPCSTR reserved, LPCSTR community);

  CDdmDll() = default;
  ~CDdmDll() { Free(); }
  CDdmDll(const CDdmDll&) = delete;
  CDdmDll& operator=(const CDdmDll&) = delete;

  DWORD Load(LPCWSTR path);
  void Free();

  HMODULE module = nullptr;
  InitializeFn InitializeExW = nullptr;
  InitializeSpecialFn InitializeExWSpecialOne = nullptr;
  GetValueFn GetValue = nullptr;
  SetValueFn SetValue = nullptr;
  GetStringFn GetStringData = nullptr;
  SetStringFn SetStringData = nullptr;
  HandleFn SaveData = nullptr;
  HandleFn SaveDataForUser = nullptr;
  HandleFn Termination = nullptr;
  UpdateFn UpdateDeviceOptions = nullptr;
};

// Text for the libraries' ANSI arguments, in the thread's code page.
std::string ToThreadAnsi(std::u16string_view text);
// Text in the code page given (CP_ACP: the system's ANSI code page), whole.
std::string ToCodePage(UINT code_page, std::u16string_view text);

// A library path taken from a driver set-up INI: the value resolved against
// the INI's folder, as a full path, or empty when it leads outside that
// folder's tree (another drive, a network path, ".." above the folder).
std::u16string ResolveLibraryPath(LPCWSTR ini_path, LPCWSTR value);
