// Windows version, sheet host, printing-defaults title, protected mode and
// integrity level.
#include "util/Environment.h"

#include <cstring>
#include <optional>
#include <vector>

#include "pal/errors.h"
#include "pal/files.h"
#include "pal/modules.h"
#include "pal/registry.h"
#include "pal/resources.h"
#include "pal/strings.h"
#include "pal/system.h"
#include "pal/user.h"
#include "util/CoreUtil.h"

namespace Kvpf {
namespace {

constexpr UINT kTitleId = 18026;
constexpr UINT kLocalisedTitleId = 15382;
constexpr int kTitleLength = 260;

const std::u16string kBuiltInTitles[] = {u"\u6A19\u6E96\u306E\u8A2D\u5B9A", u"Printing Defaults"};

std::u16string LoadTitleString(const std::u16string& file, UINT id) {
  HMODULE module = LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!module) return {};
  WCHAR buffer[kTitleLength] = {};
  const int n = LoadStringW(module, id, buffer, kTitleLength);
  FreeLibrary(module);
  return n > 0 ? std::u16string(buffer, static_cast<size_t>(n)) : std::u16string();
}

std::u16string SystemFolder() {
  WCHAR buffer[MAX_PATH] = {};
  const UINT n = GetSystemDirectoryW(buffer, MAX_PATH);
  return n > 0 && n < MAX_PATH ? std::u16string(buffer, n) : std::u16string();
}

std::u16string WindowsFolder() {
  WCHAR buffer[MAX_PATH] = {};
  const UINT n = GetWindowsDirectoryW(buffer, MAX_PATH);
  return n > 0 && n < MAX_PATH ? std::u16string(buffer, n) : std::u16string();
}

// The first of the user's preferred interface languages in name form, asked
// of kernel32 by name as Windows before 6.0 lacks the call.
std::u16string PreferredLanguageName() {
  using Fn = BOOL (*)(DWORD, ULONG*, WCHAR*, ULONG*);
  HMODULE kernel = GetModuleHandleW(u"Kernel32.dll");
  auto fn = kernel ? reinterpret_cast<Fn>(GetProcAddress(kernel, "GetUserPreferredUILanguages")) : nullptr;
  if (!fn) return {};
  constexpr DWORD kByName = 0x8;  // MUI_LANGUAGE_NAME
  ULONG count = 0, size = 0;
  if (!fn(kByName, &count, nullptr, &size) || size == 0) return {};
  std::vector<WCHAR> names(size);
  if (!fn(kByName, &count, names.data(), &size)) return {};
  return std::u16string(pal::WideView(names.data()));
}

}  // namespace

bool IsWindowsVersionOrGreater(DWORD major, DWORD minor) {
  OSVERSIONINFOEXW info{};
  info.dwOSVersionInfoSize = sizeof info;
  info.dwMajorVersion = major;
  info.dwMinorVersion = minor;
  ULONGLONG mask = VerSetConditionMask(0, VER_MAJORVERSION, VER_GREATER_EQUAL);
  mask = VerSetConditionMask(mask, VER_MINORVERSION, VER_GREATER_EQUAL);
  return VerifyVersionInfoW(&info, VER_MAJORVERSION | VER_MINORVERSION, mask) != FALSE;
}

bool IsXPOrLater() {
  static const bool value = IsWindowsVersionOrGreater(5, 1);
  return value;
}

bool IsVistaOrLater() {
  static const bool value = IsWindowsVersionOrGreater(6, 0);
  return value;
}

bool IsWin10OrLater() {
  static const bool value = IsWindowsVersionOrGreater(10, 0);
  return value;
}

int GetOSVersionClass() {
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  if (!GetVersionExW(&info)) return 0;
  if (info.dwMajorVersion <= 4) return 0;
  if (info.dwMajorVersion == 5) {
    switch (info.dwMinorVersion) {
      case 0:
        return 1;
      case 1:
        return 2;
      case 2:
        return 3;
      default:
        return 0;
    }
  }
  if (info.dwMajorVersion == 6) return 4;
  return IsWin10OrLater() ? 5 : 0;
}

bool IsTitleOccurrenceAccepted(const std::u16string& text, const std::u16string& title,
                               const std::u16string& printer_name) {
  if (title.empty()) return false;
  const auto first = text.find(title);
  if (first == std::u16string::npos) return false;
  if (printer_name.find(title) == std::u16string::npos) return true;
  return text.find(title, first + title.size()) != std::u16string::npos;
}

int ClassifyUIHostByTitle(const std::u16string& owner_title, const std::u16string& printer_name, int kind,
                          int* match) {
  switch (kind) {
    case 0:
      return 0;
    case 1: {
      int found = 1;
      std::u16string localised;
      if (GetPrintingDefaultsTitle(localised) && IsTitleOccurrenceAccepted(owner_title, localised, printer_name)) {
        found = 3;
      } else {
        for (const auto& title : kBuiltInTitles)
          if (IsTitleOccurrenceAccepted(owner_title, title, printer_name)) {
            found = 2;
            break;
          }
      }
      if (match) *match = found;
      return found == 1 ? 2 : 1;
    }
    case 2:
      return 3;
    case 3:
      return 4;
    case 4:
      return 5;
    default:
      return 10;
  }
}

int ClassifyUIHost(HWND window, const std::u16string& printer_name, int kind, int* match) {
  if (!IsXPOrLater()) {
    if (!IsShell32Owner(window))
      kind = 2;
    else if (kind == 2)
      kind = 1;
  }
  if (match) *match = 0;
  std::u16string title;
  for (HWND w = window; w && GetParent(w); w = GetParent(w)) {
    WCHAR text[261] = {};
    GetWindowTextW(w, text, 261);
    title = text;
  }
  return ClassifyUIHostByTitle(title, printer_name, kind, match);
}

bool IsShell32Owner(HWND window) {
  HWND top = window ? GetAncestor(window, GA_ROOT) : nullptr;
  if (!top) return false;
  auto module = reinterpret_cast<HMODULE>(GetWindowLongPtrW(top, GWLP_HINSTANCE));
  if (!module) return false;
  WCHAR path[MAX_PATH] = {};
  if (GetModuleFileNameW(module, path, MAX_PATH) == 0) return false;
  std::u16string name = path;
  const size_t slash = name.find_last_of(u"\\/");
  if (slash != std::u16string::npos) name.erase(0, slash + 1);
  const size_t dot = name.rfind(u'.');
  if (dot != std::u16string::npos) name.erase(dot);
  return _wcsicmp(name.c_str(), u"SHELL32") == 0;
}

std::u16string TitleFromPrintUiString(const std::u16string& text, UINT id) {
  if (id != kLocalisedTitleId) return text;
  if (text.size() < 3) return {};
  return text[0] == u'%' ? text.substr(3) : text.substr(0, text.size() - 3);
}

bool GetPrintingDefaultsTitle(std::u16string& title) {
  std::u16string file;
  UINT id = kTitleId;
  pal::RegKey desktop;
  std::optional<std::u16string> mui;
  if (pal::RegKey::Open(HKEY_CURRENT_USER, u"Control Panel\\Desktop", KEY_READ, desktop) == ERROR_SUCCESS)
    mui = desktop.GetString(u"MultiUILanguageID");
  if (mui) {
    DWORD language = 0;
    ParseHex(WideToUtf8(*mui).c_str(), &language);
    file = pal::Format(u"%s\\MUI\\Fallback\\%04x\\", WindowsFolder(), language) + pal::Format(u"%s.mui", u"printui.dll");
  } else {
    switch (GetOSVersionClass()) {
      case 1:
      case 2:
      case 3:
        file = SystemFolder() + u"\\printui.dll";
        break;
      case 4:
      case 5: {
        const std::u16string name = PreferredLanguageName();
        if (name.empty()) return false;
        file = SystemFolder() + u"\\" + name + u"\\printui.dll.mui";
        id = kLocalisedTitleId;
        break;
      }
      default:
        return false;
    }
  }
  const std::u16string text = LoadTitleString(file, id);
  if (text.empty()) return false;
  const std::u16string result = TitleFromPrintUiString(text, id);
  if (result.empty()) return false;
  title = result;
  return true;
}

bool IsIEProtectedMode() {
  HMODULE ieframe = LoadLibraryExW(u"ieframe.dll", nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!ieframe) return false;
  using Fn = HRESULT (*)(BOOL*);
  auto fn = reinterpret_cast<Fn>(GetProcAddress(ieframe, "IEIsProtectedModeProcess"));
  BOOL protected_mode = FALSE;
  const HRESULT hr = fn ? fn(&protected_mode) : E_FAIL;
  FreeLibrary(ieframe);
  if (protected_mode || SUCCEEDED(hr)) return protected_mode != FALSE;
  return GetIntegrityLevelClass() == 0;
}

int GetIntegrityLevelClass() {
  if (!IsVistaOrLater()) return 3;
  // The token calls are bound by name: a system without them answers
  // "unknown", as any other failure does.
  HMODULE advapi = GetModuleHandleW(u"advapi32.dll");
  HMODULE kernel = GetModuleHandleW(u"kernel32.dll");
  if (!advapi || !kernel) return 3;
  using OpenThreadTokenFn = BOOL (*)(HANDLE, DWORD, BOOL, HANDLE*);
  using OpenProcessTokenFn = BOOL (*)(HANDLE, DWORD, HANDLE*);
  using GetTokenInformationFn = BOOL (*)(HANDLE, int, void*, DWORD, DWORD*);
  using CurrentFn = HANDLE (*)();
  auto open_thread = reinterpret_cast<OpenThreadTokenFn>(GetProcAddress(advapi, "OpenThreadToken"));
  auto open_process = reinterpret_cast<OpenProcessTokenFn>(GetProcAddress(advapi, "OpenProcessToken"));
  auto get_info = reinterpret_cast<GetTokenInformationFn>(GetProcAddress(advapi, "GetTokenInformation"));
  auto current_thread = reinterpret_cast<CurrentFn>(GetProcAddress(kernel, "GetCurrentThread"));
  auto current_process = reinterpret_cast<CurrentFn>(GetProcAddress(kernel, "GetCurrentProcess"));
  if (!open_thread || !open_process || !get_info || !current_thread || !current_process) return 3;
  constexpr DWORD kTokenQuery = 0x0008;
  constexpr int kTokenIntegrityLevel = 25;
  HANDLE token = nullptr;
  if (!open_thread(current_thread(), kTokenQuery, TRUE, &token) &&
      !open_process(current_process(), kTokenQuery, &token))
    return 3;
  DWORD size = 0;
  get_info(token, kTokenIntegrityLevel, nullptr, 0, &size);
  int result = 3;
  if (size >= 16) {
    std::vector<BYTE> buffer(size);
    if (get_info(token, kTokenIntegrityLevel, buffer.data(), size, &size)) {
      // TOKEN_MANDATORY_LABEL: a SID pointer first; the SID's last
      // sub-authority is the level.
      const BYTE* sid = *reinterpret_cast<BYTE* const*>(buffer.data());
      if (sid && sid >= buffer.data() && sid + 8 <= buffer.data() + buffer.size()) {
        const BYTE count = sid[1];
        if (count > 0 && sid + 8 + 4 * count <= buffer.data() + buffer.size()) {
          DWORD level = 0;
          std::memcpy(&level, sid + 8 + 4 * (count - 1), 4);
          result = level <= 8191 ? 0 : level < 0x3000 ? 1 : 2;
        }
      }
    }
  }
  CloseHandle(token);
  return result;
}

std::u16string UserTempFolder() {
  WCHAR buffer[MAX_PATH] = {};
  const DWORD n = GetTempPathW(MAX_PATH - 1, buffer);
  if (n == 0 || n >= MAX_PATH - 1) return {};
  return std::u16string(buffer, n);
}

bool IsDriverTempFile(const std::u16string& path, const std::u16string& prefix) {
  const std::u16string folder = UserTempFolder();
  if (folder.empty() || path.size() <= folder.size()) return false;
  if (_wcsnicmp(path.c_str(), folder.c_str(), folder.size()) != 0) return false;
  const std::u16string name = path.substr(folder.size());
  if (name.find_first_of(u"\\/:") != std::u16string::npos || name == u"." || name == u"..") return false;
  if (!prefix.empty() && (name.size() < prefix.size() || _wcsnicmp(name.c_str(), prefix.c_str(), prefix.size()) != 0))
    return false;
  return true;
}

}  // namespace Kvpf
