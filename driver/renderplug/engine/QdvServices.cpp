// Process-wide services of the engine: its eight locks, the plug-in module's
// folder, the resource library in the user's language, the model's switch
// keywords, host-process checks and the debug-log folder.
#include <cstdlib>
#include <cstring>
#include <string>

#include "Bridge.h"
#include "Qdv.h"
#include "QdvDeviceData.h"
#include "job/Scrambler.h"
#include "pal/codepage.h"
#include "pal/spooler.h"
#include "pal/resources.h"
#include "pal/files.h"
#include "pal/memory.h"
#include "pal/modules.h"
#include "pal/strings.h"
#include "pal/sync.h"
#include "pal/system.h"

namespace {

CRITICAL_SECTION g_locks[8];
bool g_lock_created[8];
HMODULE g_module = nullptr;
WCHAR g_module_folder[261];
HMODULE g_resource_dll = nullptr;
DWORD g_resource_uses = 0;

bool IsLockIndex(int index) { return index >= 0 && index < 8; }

}  // namespace

void QdvCreateLocks() {
  for (int i = 0; i < 8; ++i)
    if (!g_lock_created[i]) g_lock_created[i] = InitializeCriticalSectionAndSpinCount(&g_locks[i], 4000) != FALSE;
}

void QdvDeleteLocks() {
  for (int i = 0; i < 8; ++i) {
    if (!g_lock_created[i]) continue;
    DeleteCriticalSection(&g_locks[i]);
    g_lock_created[i] = false;
  }
}

// A lock whose creation failed at attach is skipped rather than entered.
void QdvEnterLock(int index) {
  if (IsLockIndex(index) && g_lock_created[index]) EnterCriticalSection(&g_locks[index]);
}

void QdvLeaveLock(int index) {
  if (IsLockIndex(index) && g_lock_created[index]) LeaveCriticalSection(&g_locks[index]);
}

void QdvSetModuleHandle(HMODULE module) {
  QdvEnterLock(1);
  g_module = module;
  g_module_folder[0] = 0;
  QdvLeaveLock(1);
}

bool QdvGetModuleFolder(WCHAR* buffer, DWORD size) {
  if (!buffer || size == 0) return false;
  QdvEnterLock(1);
  if (!g_module_folder[0]) {
    WCHAR path[261] = {};
    DWORD n = GetModuleFileNameW(g_module, path, 261);
    if (n > 0 && n < 261) {
      WCHAR* slash = nullptr;
      for (WCHAR* p = path; *p; ++p)
        if (*p == u'\\') slash = p;
      if (slash) {
        slash[1] = 0;
        std::memcpy(g_module_folder, path, sizeof path);
      }
    }
  }
  std::u16string folder = g_module_folder;
  QdvLeaveLock(1);
  if (folder.empty()) return false;
  folder = folder.substr(0, size - 1);
  std::memcpy(buffer, folder.c_str(), (folder.size() + 1) * sizeof(WCHAR));
  return true;
}

WCHAR* QdvGetProcessName() {
  int count = 0;
  LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!args) return nullptr;
  std::u16string name = count > 0 ? std::u16string(args[0]) : std::u16string();
  LocalFree(args);
  size_t slash = name.rfind(u'\\');
  if (slash != std::u16string::npos) name = name.substr(slash + 1);
  auto* copy = static_cast<WCHAR*>(GlobalAlloc(GPTR, (name.size() + 1) * sizeof(WCHAR)));
  if (copy) std::memcpy(copy, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
  return copy;
}

namespace {

std::u16string ProcessName() {
  WCHAR* name = QdvGetProcessName();
  if (!name) return {};
  std::u16string copy = name;
  GlobalFree(name);
  return copy;
}

std::u16string Lower(std::u16string s) {
  for (auto& c : s)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return s;
}

// The encoded names of the full-hook hosts, the configuration of the
// system; none is configured, so every host receives the short table.
constexpr const char* kFullHookHosts[] = {nullptr};

}  // namespace

bool QdvIsSplwow64Process() {
  std::u16string name = Lower(ProcessName());
  return name == u"splwow64" || name == u"splwow64.exe";
}

bool QdvIsSpoolerProcess() {
  std::u16string name = Lower(ProcessName());
  return name == u"spoolsv" || name == u"spoolsv.exe";
}

int QdvEncodeName(const BYTE* data, int size, char* out, int* out_length) {
  if (!data || !out || !out_length || size < 1) return -1;
  auto* work = static_cast<BYTE*>(GlobalAlloc(GPTR, static_cast<SIZE_T>(size) + 1));
  if (!work) return -10;
  int scrambled = 0;
  int status = Kvpf::ScrambleBytes(data, size, work, &scrambled, size + 1);
  if (status == 0) status = Kvpf::Base64Encode(work, scrambled, out, out_length, 25);
  GlobalFree(work);
  return status;
}

// The first eight characters of the host's name, lower-cased, encoded and
// compared with the configured forms.
bool IsFullHookHost() {
  std::u16string name = Lower(ProcessName()).substr(0, 8);
  WCHAR eight[9] = {};
  std::copy(name.begin(), name.end(), eight);
  char encoded[25] = {};
  int length = 0;
  if (QdvEncodeName(reinterpret_cast<const BYTE*>(eight), 18, encoded, &length) != 0 || length < 24) return false;
  for (const char* host : kFullHookHosts)
    if (host && std::memcmp(encoded, host, 24) == 0) return true;
  return false;
}

// The driver information at `level`, as a block the caller frees.
void* QdvGetPrinterDriverInfo(HANDLE printer, DWORD level) {
  DWORD needed = 0;
  if (GetPrinterDriverW(printer, nullptr, level, nullptr, 0, &needed) ||
      GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed == 0)
    return nullptr;
  void* info = GlobalAlloc(GPTR, needed);
  if (info && !GetPrinterDriverW(printer, nullptr, level, static_cast<BYTE*>(info), needed, &needed)) {
    GlobalFree(info);
    info = nullptr;
  }
  return info;
}

WCHAR* QdvGetDriverFolder(HANDLE printer) {
  auto* info = static_cast<DRIVER_INFO_2W*>(QdvGetPrinterDriverInfo(printer, 2));
  if (!info) return nullptr;
  std::u16string path = info->pDriverPath ? info->pDriverPath : u"";
  GlobalFree(info);
  // The folder ends at the last backslash before the driver's file name.
  std::u16string upper = path;
  for (char16_t& ch : upper)
    if (ch >= u'a' && ch <= u'z') ch = static_cast<char16_t>(ch - u'a' + u'A');
  const size_t name_end = upper.find(u".DLL");
  const size_t slash = path.rfind(u'\\', name_end == std::u16string::npos ? std::u16string::npos : name_end);
  if (slash == std::u16string::npos) return nullptr;
  const size_t bytes = (slash + 2) * sizeof(WCHAR);
  auto* folder = static_cast<WCHAR*>(GlobalAlloc(GPTR, bytes));
  if (folder) std::memcpy(folder, path.data(), bytes - sizeof(WCHAR));
  return folder;
}

WCHAR* QdvGetModulePathFile(QdvContext* context, HANDLE printer, int choice) {
  std::u16string file;
  if (QdvReadModuleKeyword(context, choice, &file) != kQdvOk) return nullptr;
  WCHAR* folder = QdvGetDriverFolder(printer);
  if (!folder) return nullptr;
  const std::u16string path = folder + file;
  GlobalFree(folder);
  const size_t bytes = (path.size() + 1) * sizeof(WCHAR);
  auto* out = static_cast<WCHAR*>(GlobalAlloc(GPTR, bytes));
  if (out) std::memcpy(out, path.c_str(), bytes);
  return out;
}

bool QdvToNarrow(const WCHAR* wide, char** out, DWORD* length) {
  if (!wide || !out) return false;
  const UINT code_page = QdvValidCodePage(CP_ACP);
  const int n = WideCharToMultiByte(code_page, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return false;
  auto* text = static_cast<char*>(GlobalAlloc(GPTR, static_cast<SIZE_T>(n)));
  if (!text) return false;
  if (WideCharToMultiByte(code_page, 0, wide, -1, text, n, nullptr, nullptr) != n) {
    GlobalFree(text);
    return false;
  }
  *out = text;
  if (length) *length = static_cast<DWORD>(n - 1);
  return true;
}

bool QdvToWide(const char* ansi, WCHAR** out, DWORD* length) {
  if (!ansi || !out) return false;
  const UINT code_page = QdvValidCodePage(CP_ACP);
  const int n = MultiByteToWideChar(code_page, 0, ansi, -1, nullptr, 0);
  if (n <= 0) return false;
  auto* text = static_cast<WCHAR*>(GlobalAlloc(GPTR, static_cast<SIZE_T>(n) * sizeof(WCHAR)));
  if (!text) return false;
  if (MultiByteToWideChar(code_page, 0, ansi, -1, text, n) != n) {
    GlobalFree(text);
    return false;
  }
  *out = text;
  if (length) *length = static_cast<DWORD>(n);
  return true;
}

bool QdvIsXpOrLater() {
  static bool known = false;
  static bool later = false;
  QdvEnterLock(6);
  if (!known) {
    OSVERSIONINFOW os{};
    os.dwOSVersionInfoSize = sizeof os;
    later = GetVersionExW(&os) && QdvIsVersionXpOrLater(os.dwMajorVersion, os.dwMinorVersion);
    known = true;
  }
  QdvLeaveLock(6);
  return later;
}

UINT QdvValidCodePage(UINT code_page) { return code_page != 0 && IsValidCodePage(code_page) ? code_page : GetACP(); }

int QdvWideToAnsi(UINT code_page, const WCHAR* wide, char* buffer, int size) {
  if (!wide || size < 0 || (size > 0 && !buffer)) return 0;
  const UINT cp = QdvValidCodePage(code_page);
  const int needed = WideCharToMultiByte(cp, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return 0;
  if (size == 0) return needed;
  // A buffer short of the counted size is refused rather than overrun.
  if (size < needed || WideCharToMultiByte(cp, 0, wide, -1, buffer, needed, nullptr, nullptr) != needed) return 0;
  buffer[needed - 1] = '\0';
  return needed - 1;
}

char* QdvDupAnsi(const WCHAR* wide) {
  char* out = nullptr;
  return QdvToNarrow(wide, &out, nullptr) ? out : nullptr;
}

WCHAR* QdvDupWide(const char* ansi, DWORD* length) {
  WCHAR* out = nullptr;
  DWORD n = 0;
  if (!QdvToWide(ansi, &out, &n)) return nullptr;
  if (length) *length = n - 1;
  return out;
}

bool QdvGetDebugLogFolder(WCHAR* buffer, DWORD size) {
  WCHAR windows[261] = {};
  if (!buffer || GetWindowsDirectoryW(windows, 261) == 0) return false;
  std::u16string folder = windows;
  size_t slash = folder.find(u'\\');
  if (slash != std::u16string::npos) folder.resize(slash);
  for (const char16_t* part : {u"\\DEBUG_LOG", u"\\WIN2000"}) {
    folder += part;
    if (GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES && !CreateDirectoryW(folder.c_str(), nullptr))
      return false;
  }
  if (folder.size() + 1 > size) return false;
  std::memcpy(buffer, folder.c_str(), (folder.size() + 1) * sizeof(WCHAR));
  return true;
}

bool QdvParseNumber(const WCHAR* text, DWORD* value) {
  if (!text || !value || !*text) return false;
  DWORD base = 10;
  const WCHAR* p = text;
  if (p[0] == u'0' && (p[1] == u'x' || p[1] == u'X')) {
    base = 16;
    p += 2;
    if (!*p) return false;
  }
  uint64_t v = 0;
  for (; *p; ++p) {
    DWORD d;
    if (*p >= u'0' && *p <= u'9')
      d = *p - u'0';
    else if (base == 16 && *p >= u'a' && *p <= u'f')
      d = *p - u'a' + 10;
    else if (base == 16 && *p >= u'A' && *p <= u'F')
      d = *p - u'A' + 10;
    else
      return false;
    v = (v * base + d) & 0xFFFFFFFFu;
  }
  *value = static_cast<DWORD>(v);
  return true;
}

// ---------------------------------------------------------------- switch keywords

namespace {

struct CapKeyword {
  DWORD capability;
  const char* keyword;
};

constexpr CapKeyword kCapKeywords[] = {
    {0x400, "*CapSupport_BOOKLET_ORDER_FACEUP:"},
    {0x800, "*CapSupport_RYOBI_FONT:"},
    {0x1000, "*CapSupport_HEISEI_FONT:"},
    {0x2000000, "*CapSupport_JBA:"},
    {0x4000000, "*CapSupport_XJCL_BKTP:"},
    {0x20000000, "*CapSupport_FONTHDR_WO_METRICS:"},
    {0xFFFF0024, "*CapSupport_ENABLE_SWB_INTERACTION:"},
    {0xFFFF0026, "*CapSupport_INTERPOSER_BY_PDL:"},
    {0xFFFF002A, "*CapSupport_CONST_BOXPRINT:"},
    {0xFFFF002D, "*CapSupport_COMBO_BKLT_FINISHING:"},
    {0xFFFF0035, "*CapSupport_SWITCH_BOOKLET_HEADERFOOTER:"},
    {0xFFFF003C, "*CapSupport_PCL_NEWSECTION_COMMAND:"},
};

}  // namespace

bool QdvCapSupport(QdvContext* context, DWORD capability) {
  if (capability == 0x10000 || capability == 0x20000 || capability == 0x40000) return true;
  for (const CapKeyword& k : kCapKeywords) {
    if (k.capability != capability) continue;
    char value[32] = {};
    if (!context || !OemGetDeviceKeyword(context->pdev, k.keyword, sizeof value, value)) return false;
    return std::strcmp(value, "True") == 0;
  }
  return false;
}

bool QdvGetFeatureRange(Kvpf::COemPDEVUni* pdev, const char* feature, LONG* minimum, LONG* maximum) {
  if (!pdev || !feature || !minimum || !maximum) return false;
  char low[64] = {}, high[64] = {};
  if (!OemGetFeatureAttribute(pdev, feature, "*MinValue:", sizeof low, low) ||
      !OemGetFeatureAttribute(pdev, feature, "*MaxValue:", sizeof high, high))
    return false;
  *minimum = static_cast<LONG>(std::strtol(low, nullptr, 10));
  *maximum = static_cast<LONG>(std::strtol(high, nullptr, 10));
  return true;
}

// ---------------------------------------------------------------- resource library

namespace {

const char16_t* LanguageSuffix(LANGID language) {
  switch (language) {
    case 1028: case 3076: case 5124: return u"_1028";
    case 1031: return u"_1031";
    case 1036: return u"_1036";
    case 1040: return u"_1040";
    case 1041: return u"_1041";
    case 1042: case 2066: return u"_1042";
    case 1054: return u"_1054";
    case 1066: return u"_1066";
    case 2052: case 4100: return u"_2052";
    case 3082: return u"_3082";
    default: return nullptr;
  }
}

bool Readable(const std::u16string& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

}  // namespace

void QdvLocalizeDllName(std::u16string& name) {
  if (name.size() < 8) return;
  const char16_t* suffix = LanguageSuffix(GetUserDefaultUILanguage());
  if (!suffix) return;
  const std::u16string localized = name.substr(0, name.size() - 4) + suffix + name.substr(name.size() - 4);
  WCHAR folder[261] = {};
  if (Readable(localized) || (QdvGetModuleFolder(folder, 261) && Readable(folder + localized))) name = localized;
}

bool QdvLoadResourceDll(Kvpf::COemPDEVUni* pdev) {
  QdvEnterLock(1);
  if (g_resource_uses > 0 || g_resource_dll) {
    ++g_resource_uses;
    QdvLeaveLock(1);
    return true;
  }
  WCHAR name[261] = {}, folder[261] = {};
  bool loaded = false;
  if (OemGetResourceStringDllPath(pdev, name) && QdvGetModuleFolder(folder, 261)) {
    std::u16string file = name;
    const std::u16string base = folder;
    if (base.size() + file.size() <= 260) {
      QdvLocalizeDllName(file);
      g_resource_dll =
          LoadLibraryExW((base + file).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH | DONT_RESOLVE_DLL_REFERENCES);
      if (g_resource_dll) {
        ++g_resource_uses;
        loaded = true;
      }
    }
  }
  QdvLeaveLock(1);
  return loaded;
}

void QdvFreeResourceDll() {
  QdvEnterLock(1);
  if (g_resource_uses > 0 && --g_resource_uses == 0 && g_resource_dll) {
    FreeLibrary(g_resource_dll);
    g_resource_dll = nullptr;
  }
  QdvLeaveLock(1);
}

HMODULE QdvGetResourceDll() {
  QdvEnterLock(1);
  HMODULE module = g_resource_dll;
  QdvLeaveLock(1);
  return module;
}

bool QdvPdlKindIndex(DWORD* index) {
  HMODULE module = QdvGetResourceDll();
  WCHAR text[5] = {};
  if (!index || !module || LoadStringW(module, 8308, text, 5) <= 0) return false;
  return QdvParseNumber(text, index);
}
