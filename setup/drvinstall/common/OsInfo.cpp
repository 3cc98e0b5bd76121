// Which Windows the library runs on and which driver environment it serves.
#include "InstallUtils.h"
#include "pal/errors.h"
#include "pal/modules.h"
#include "pal/process.h"
#include "pal/system.h"

InstallContext InstallContext::ForThisSystem() {
  InstallContext context;
  context.m_nOsCode = GetOsCode();
  context.m_nDrvOSVersion = GetDrvOSVersion();
  return context;
}

bool IsVersionAtLeast(DWORD major, DWORD minor) {
  OSVERSIONINFOEXW info{};
  info.dwOSVersionInfoSize = sizeof info;
  info.dwMajorVersion = major;
  info.dwMinorVersion = minor;
  ULONGLONG mask = VerSetConditionMask(0, VER_MAJORVERSION, VER_GREATER_EQUAL);
  mask = VerSetConditionMask(mask, VER_MINORVERSION, VER_GREATER_EQUAL);
  return VerifyVersionInfoW(&info, VER_MAJORVERSION | VER_MINORVERSION, mask) != FALSE;
}

int GetOsCode() {
  struct Step {
    DWORD major, minor;
    int code;
  };
  static constexpr Step kSteps[] = {
      {10, 0, OS_CODE_WIN10}, {6, 2, OS_CODE_WIN8}, {6, 1, OS_CODE_WIN7}, {6, 0, OS_CODE_VISTA}, {5, 1, OS_CODE_XP},
  };
  for (const Step& step : kSteps)
    if (IsVersionAtLeast(step.major, step.minor)) return step.code;
  return OS_CODE_OLDER;
}

int GetDrvOSVersion() {
  if (GetOsCode() <= 50) return DRV_PLATFORM_LEGACY;
  return IsWow64() ? DRV_PLATFORM_X64 : DRV_PLATFORM_X86;
}

// Bound by name: systems before XP SP2 lack the function.
bool IsWow64() {
  using IsWow64ProcessFn = BOOL (*)(HANDLE, BOOL*);
  HMODULE kernel32 = GetModuleHandleW(u"kernel32");
  auto is_wow64 = kernel32 ? reinterpret_cast<IsWow64ProcessFn>(GetProcAddress(kernel32, "IsWow64Process")) : nullptr;
  BOOL wow64 = FALSE;
  return is_wow64 && is_wow64(GetCurrentProcess(), &wow64) && wow64;
}

bool IsServerSystem() {
  OSVERSIONINFOEXW info{};
  info.dwOSVersionInfoSize = sizeof info;
  info.wProductType = VER_NT_WORKSTATION;
  ULONGLONG mask = VerSetConditionMask(0, VER_PRODUCT_TYPE, VER_EQUAL);
  return !VerifyVersionInfoW(&info, VER_PRODUCT_TYPE, mask) && GetLastError() == ERROR_OLD_WIN_VERSION;
}
