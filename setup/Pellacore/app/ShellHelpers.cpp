#include "app/ShellHelpers.h"

#include <vector>

#include "ini/SetupIni.h"
#include "lang/Localization.h"
#include "pal/files.h"
#include "pal/iphlpapi.h"
#include "pal/lmshare.h"
#include "pal/modules.h"
#include "pal/process.h"
#include "pal/security.h"
#include "pal/shell.h"
#include "pal/spooler.h"
#include "pal/strings.h"
#include "pal/system.h"
#include "skin/UXToolTip.h"

bool IsFile(const std::u16string& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFolder(const std::u16string& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

namespace {

std::u16string Lower(std::u16string text) {
  for (char16_t& c : text)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  return text;
}

// A program of the system by its full path.
std::u16string SystemProgram(bool windowsFolder, const char16_t* name) {
  WCHAR folder[MAX_PATH] = {};
  const UINT n = windowsFolder ? GetWindowsDirectoryW(folder, MAX_PATH) : GetSystemDirectoryW(folder, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return {};
  return std::u16string(folder) + u"\\" + name;
}

bool Quoted(std::u16string_view path) { return path.find(u'"') != std::u16string_view::npos; }

bool OpenPdfWithExplorer(const std::u16string& path) {
  const std::u16string explorer = SystemProgram(true, u"explorer.exe");
  if (explorer.empty()) return false;
  std::u16string line = u"\"" + explorer + u"\" \"" + path + u"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOW;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(explorer.c_str(), line.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr, nullptr,
                      &startup, &process))
    return false;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

bool InList(const std::vector<std::u16string>& names, const std::u16string& candidate) {
  for (const auto& name : names)
    if (!name.empty() && setup_ini::EqualsNoCase(name, candidate)) return true;
  return false;
}

template <typename Taken>
BOOL MakeUniqueName(const std::u16string& base, std::u16string& result, const std::u16string& extra, BOOL rename,
                    Taken&& taken) {
  if (base.empty()) return FALSE;
  const std::u16string stem = UniqueNameStem(base);
  std::u16string candidate = base;
  bool collided = false;
  for (int counter = 1; counter <= 4999; ++counter) {
    if (!taken(candidate)) break;
    collided = true;
    if (!rename) break;
    const std::string number = std::to_string(counter);
    const std::u16string n(number.begin(), number.end());
    candidate = extra.empty() ? stem + u" (" + n + u")" : stem + u" (" + extra + u" " + n + u")";
  }
  if (rename) result = candidate;
  return collided ? TRUE : FALSE;
}

// Netapi32.DLL, bound for one call and freed after it.
class NetApi {
 public:
  NetApi() : module_(LoadLibraryW(u"Netapi32.DLL")) {}
  ~NetApi() {
    if (module_) FreeLibrary(module_);
  }
  NetApi(const NetApi&) = delete;
  NetApi& operator=(const NetApi&) = delete;
  template <typename Fn>
  Fn Get(const char* name) const {
    return module_ ? reinterpret_cast<Fn>(GetProcAddress(module_, name)) : nullptr;
  }

 private:
  HMODULE module_;
};

std::u16string AddressText(const char* text) {
  std::u16string out;
  for (const char* c = text; *c; ++c) out += static_cast<char16_t>(static_cast<unsigned char>(*c));
  return out;
}

bool IsNetworkAdapter(UINT type) { return type == 6 || type == 55 || type == 71 || type == 161 || type == 237; }

}  // namespace

std::u16string GetModulePath() {
  WCHAR path[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return {};
  return std::u16string(path, n);
}

std::u16string GetModuleDirectory() {
  const std::u16string folder = setup_ini::ProgramFolder();
  return folder.empty() ? folder : folder + u"\\";
}

void OpenDocumentOrProgram(const std::u16string& given) {
  if (given.empty() || Quoted(given)) return;
  std::u16string path = given;
  if (!IsFile(path) && !IsFolder(path)) {
    path = GetModuleDirectory() + given;
    if (!IsFile(path) && !IsFolder(path)) return;
  }
  const std::u16string lower = Lower(path);
  if (lower.find(u".pdf") != std::u16string::npos && lower.find(u',') == std::u16string::npos &&
      OpenPdfWithExplorer(path))
    return;
  if (IsFile(path))
    ShellExecuteW(nullptr, nullptr, path.c_str(), nullptr, nullptr, SW_SHOWDEFAULT);
  else
    ShellExecuteW(nullptr, u"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void RunInstallerProgram(const std::u16string& path, const std::u16string& parameters) {
  if (path.empty() || Quoted(path)) return;
  const std::u16string joined = GetModuleDirectory() + path;
  WCHAR full[MAX_PATH] = {};
  const DWORD n = GetFullPathNameW(joined.c_str(), MAX_PATH, full, nullptr);
  if (n == 0 || n >= MAX_PATH) return;
  const std::u16string program(full, n);
  if (IsFolder(program)) {
    ShellExecuteW(nullptr, u"open", program.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return;
  }
  if (!IsFile(program)) return;
  if (program.size() >= 4 && program.compare(program.size() - 4, 4, u".exe") == 0) {
    ShellExecuteW(nullptr, u"runas", program.c_str(), parameters.c_str(), nullptr, SW_SHOWNORMAL);
    return;
  }
  const std::u16string msiexec = SystemProgram(false, u"msiexec.exe");
  if (msiexec.empty()) return;
  const std::u16string arguments = u" /i \"" + program + u"\" " + parameters;
  ShellExecuteW(nullptr, u"runas", msiexec.c_str(), arguments.c_str(), nullptr, SW_SHOWNORMAL);
}

void EnumLocalPrinterNames(std::vector<std::u16string>& names) {
  DWORD needed = 0, count = 0;
  EnumPrintersW(PRINTER_ENUM_NAME, nullptr, 2, nullptr, 0, &needed, &count);
  if (needed == 0) return;
  std::vector<BYTE> buffer(needed);
  if (!EnumPrintersW(PRINTER_ENUM_NAME, nullptr, 2, buffer.data(), needed, &needed, &count)) return;
  const auto* printers = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) {
    names.emplace_back(printers[i].pPrinterName ? printers[i].pPrinterName : u"");
    names.emplace_back(printers[i].pShareName ? printers[i].pShareName : u"");
  }
}

std::u16string UniqueNameStem(const std::u16string& base) {
  if (base.empty() || base.back() != u')') return base;
  const size_t open = base.rfind(u'(');
  if (open == std::u16string::npos) return base;
  size_t end = open;
  if (end > 0 && base[end - 1] == u' ') --end;
  return base.substr(0, end);
}

BOOL MakeUniquePrinterName(const std::vector<std::u16string>& names, const std::u16string& base,
                           std::u16string& result, const std::u16string& extra, BOOL rename) {
  return MakeUniqueName(base, result, extra, rename, [&](const std::u16string& c) { return InList(names, c); });
}

BOOL MakeUniqueShareName(const std::vector<std::u16string>& names, const std::u16string& base,
                         std::u16string& result, const std::u16string& extra, BOOL rename) {
  return MakeUniqueName(base, result, extra, rename,
                        [&](const std::u16string& c) { return InList(names, c) || IsNetShareNameUsed(c); });
}

std::u16string FirstFreeName(const std::u16string& base, const std::function<bool(const std::u16string&)>& taken) {
  std::u16string result = base;
  MakeUniqueName(base, result, u"", TRUE, taken);
  return result;
}

void EnumNetShareNames(std::vector<std::u16string>& names) {
  NetApi api;
  auto enumerate = api.Get<PFN_NetShareEnum>("NetShareEnum");
  auto release = api.Get<PFN_NetApiBufferFree>("NetApiBufferFree");
  if (!enumerate || !release) return;
  LPBYTE buffer = nullptr;
  DWORD read = 0, total = 0, resume = 0;
  if (enumerate(nullptr, 2, &buffer, MAX_PREFERRED_LENGTH, &read, &total, &resume) == NERR_Success && buffer) {
    const auto* shares = reinterpret_cast<const SHARE_INFO_2*>(buffer);
    for (DWORD i = 0; i < read; ++i)
      if (shares[i].shi2_netname) names.emplace_back(shares[i].shi2_netname);
  }
  if (buffer) release(buffer);
}

BOOL IsNetShareNameUsed(const std::u16string& name) {
  NetApi api;
  auto getInfo = api.Get<PFN_NetShareGetInfo>("NetShareGetInfo");
  auto release = api.Get<PFN_NetApiBufferFree>("NetApiBufferFree");
  if (!getInfo || !release) return FALSE;
  std::u16string copy = name;
  LPBYTE buffer = nullptr;
  const NET_API_STATUS status = getInfo(nullptr, copy.data(), 2, &buffer);
  if (buffer) release(buffer);
  return status == NERR_Success ? TRUE : FALSE;
}

BOOL IsShareNameInUse(const std::u16string& name) {
  NetApi api;
  auto enumerate = api.Get<PFN_NetShareEnum>("NetShareEnum");
  auto release = api.Get<PFN_NetApiBufferFree>("NetApiBufferFree");
  if (!enumerate || !release) return FALSE;
  LPBYTE buffer = nullptr;
  DWORD read = 0, total = 0, resume = 0;
  if (enumerate(nullptr, 502, &buffer, MAX_PREFERRED_LENGTH, &read, &total, &resume) != NERR_Success) {
    if (buffer) release(buffer);
    return FALSE;
  }
  BOOL found = FALSE;
  const auto* shares = reinterpret_cast<const SHARE_INFO_502*>(buffer);
  for (DWORD i = 0; i < read && !found; ++i) {
    const auto* descriptor = static_cast<const BYTE*>(shares[i].shi502_security_descriptor);
    if (shares[i].shi502_netname && setup_ini::EqualsNoCase(shares[i].shi502_netname, name) && descriptor &&
        descriptor[0] == SECURITY_DESCRIPTOR_REVISION)
      found = TRUE;
  }
  release(buffer);
  return found;
}

int GetFirstAdapterAddress(std::u16string& ip, std::u16string& mask, std::u16string& gateway) {
  HMODULE helper = LoadLibraryW(u"Iphlpapi.dll");
  if (!helper) return 0;
  using GetAdaptersInfoFn = DWORD (*)(PIP_ADAPTER_INFO, ULONG*);
  auto getAdapters = reinterpret_cast<GetAdaptersInfoFn>(GetProcAddress(helper, "GetAdaptersInfo"));
  if (getAdapters) {
    ULONG size = 0;
    getAdapters(nullptr, &size);
    std::vector<BYTE> buffer(size);
    auto* first = reinterpret_cast<PIP_ADAPTER_INFO>(buffer.data());
    if (size > 0 && getAdapters(first, &size) == ERROR_SUCCESS) {
      for (const IP_ADAPTER_INFO* adapter = first; adapter; adapter = adapter->Next) {
        if (!IsNetworkAdapter(adapter->Type)) continue;
        ip = AddressText(adapter->IpAddressList.IpAddress.String);
        mask = AddressText(adapter->IpAddressList.IpMask.String);
        gateway = AddressText(adapter->GatewayList.IpAddress.String);
        break;
      }
    }
    if (mask.empty()) mask = u"0.0.0.0";
    if (gateway.empty()) gateway = u"0.0.0.0";
  }
  FreeLibrary(helper);
  return 0;
}

namespace {

}  // namespace

int AddMarkupToolTip(CWnd* control, const std::u16string& markup, int width, UXStyle::CUXToolTip& tooltip) {
  tooltip.Drawer().m_maxWidth = width;
  tooltip.Drawer().m_fitToMaxWidth = true;
  tooltip.AddTool(control, markup.c_str());
  tooltip.SetBorder(0xE9E9E9, 1, 1);
  tooltip.SetDirection(UXStyle::kBalloonBelow);
  return 1;
}

int AddCenteredToolTip(CWnd* control, const std::u16string& key, UINT stringId, LANGID lang, int width,
                       UXStyle::CUXToolTip& tooltip) {
  return AddMarkupToolTip(
      control, u"<middle><center><span>" + GetLocalizedString(lang, key, stringId) + u"</span></center></middle>",
      width, tooltip);
}

int AddHeadingToolTip(CWnd* control, const std::u16string& titleKey, UINT titleId, const std::u16string& bodyKey,
                      UINT bodyId, LANGID lang, int width, UXStyle::CUXToolTip& tooltip) {
  return AddMarkupToolTip(control,
                          u"<left><h2>" + GetLocalizedString(lang, titleKey, titleId) +
                              u"</h2><br><hr color=#E5E5E5></left><br>" + GetLocalizedString(lang, bodyKey, bodyId) +
                              u"</span>",
                          width, tooltip);
}
