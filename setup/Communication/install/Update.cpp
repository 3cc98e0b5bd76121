#include "install/Update.h"

#include "engine/EngineLog.h"
#include "pal/files.h"
#include "pal/modules.h"
#include "pal/profile.h"

namespace {

// The result of UpdatePrinterDriver that asks for a restart, exactly.
constexpr INT kUpdateRestart = 0x10000000;
constexpr UINT kFirstUpdateOsVersion = 3;
constexpr UINT kFirstOlderDriverOsVersion = 17;

using IsExistPrinterDriverFn = BOOL (*)(LPCWSTR ini_path, LPCWSTR section, LPCWSTR kind_key, DWORD* older);
using UpdatePrinterDriverFn = INT (*)(LPCWSTR ini_path, LPCWSTR section, LPCWSTR kind_key, DWORD older,
                                      DWORD* installed);
using GetExistPrinterNumberFn = INT (*)(LPCWSTR ini_path, LPCWSTR kind_key, DWORD long_list, DWORD all_sections);
using GetExistScannerNumberFn = INT (*)(LPCWSTR ini_path, LPCWSTR kind_key);

template <typename F>
F Export(HMODULE module, const char* name) {
  return module ? reinterpret_cast<F>(GetProcAddress(module, name)) : nullptr;
}

// The lines of one update operation: "    <name> start" first.
class UpdateLog : public OperationLog {
 public:
  explicit UpdateLog(const char16_t* name) : OperationLog(name) { Line(u"    %s start", name); }
  void End() { Line(u"    %s end", name()); }
};

}  // namespace

CUpdate::Library CUpdate::Load(const char16_t* name) {
  Library library;
  WCHAR program[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, program, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return library;
  std::u16string path(program, n);
  path = path.substr(0, path.find_last_of(u'\\') + 1) + u"ComDLL\\SubDLL\\" + name;
  library.module = GetModuleHandleW(path.c_str());
  if (library.module) return library;
  library.module = LoadLibraryW(path.c_str());
  library.loadedHere = true;
  return library;
}

CUpdate::CUpdate(UINT osVersion)
    : m_drvsetup(Load(u"drvsetup.dll")), m_drvupdate(Load(u"drvupdate.dll")), m_osVersion(osVersion) {}

CUpdate::~CUpdate() {
  for (Library* library : {&m_drvsetup, &m_drvupdate})
    if (library->loadedHere && library->module) FreeLibrary(library->module);
}

BOOL CUpdate::ReadPdlList(const std::u16string& section, const std::u16string& file, const std::u16string& key,
                          std::vector<std::u16string>* list) {
  HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return FALSE;
  DWORD size = GetFileSize(handle, nullptr);
  CloseHandle(handle);
  if (size == 0 || size == INVALID_FILE_SIZE) return FALSE;
  std::u16string value(size, u'\0');
  DWORD n = GetPrivateProfileStringW(section.c_str(), key.c_str(), u"", value.data(), size, file.c_str());
  if (n == 0) return FALSE;
  value.resize(n);
  list->clear();
  size_t start = 0;
  for (size_t comma = value.find(u','); comma != std::u16string::npos; comma = value.find(u',', start)) {
    list->push_back(value.substr(start, comma - start));
    start = comma + 1;
  }
  list->push_back(value.substr(start));
  return TRUE;
}

BOOL CUpdate::MainLocalDriverInstall(const std::u16string& driverIni, const std::u16string& model, INT* restart) {
  UpdateLog log(u"CUpdate::MainLocalDriverInstall");
  if (m_osVersion < kFirstUpdateOsVersion) return FALSE;
  std::vector<std::u16string> kinds;
  if (!ReadPdlList(model, driverIni, u"PDL", &kinds)) return FALSE;
  // Without the library nothing is updated: that is a failure, not a
  // success with nothing to do.
  auto update = Export<UpdatePrinterDriverFn>(m_drvupdate.module, "UpdatePrinterDriver");
  if (!update) return FALSE;
  size_t failed = 0;
  for (const std::u16string& kind : kinds) {
    std::u16string ini = driverIni, section = model, key = kind;
    DWORD scratch = 0;
    INT r = update(ini.c_str(), section.c_str(), key.c_str(), 0, &scratch);
    if (r == kUpdateRestart) m_restartFlag = *restart = 1;
    if (r < 0) {
      log.Line(u"    Update error(%d)", r);
      ++failed;
    }
  }
  if (failed == kinds.size()) return FALSE;
  log.Line(u"    value: %s", u"TRUE");
  log.End();
  return TRUE;
}

BOOL CUpdate::MainUpdatePrinterDriver(INT* restart, const std::u16string& driverIni, const std::u16string& model) {
  UpdateLog log(u"CUpdate::MainUpdatePrinterDriver");
  if (m_osVersion < kFirstUpdateOsVersion) return FALSE;
  std::vector<std::u16string> kinds;
  if (!ReadPdlList(model, driverIni, u"PDL", &kinds)) return FALSE;
  auto exists = Export<IsExistPrinterDriverFn>(m_drvupdate.module, "IsExistPrinterDriver");
  auto update = Export<UpdatePrinterDriverFn>(m_drvupdate.module, "UpdatePrinterDriver");
  if (!exists || !update) return FALSE;
  for (const std::u16string& kind : kinds) {
    std::u16string ini = driverIni, section = model, key = kind;
    DWORD found = 0;
    if (!exists(ini.c_str(), section.c_str(), key.c_str(), &found) || found == 0) continue;
    DWORD scratch = 0;
    INT r = update(ini.c_str(), section.c_str(), key.c_str(), found, &scratch);
    if (r == kUpdateRestart) m_restartFlag = *restart = 1;
    if (r < 0) {
      log.Line(u"    Update error(%d)", r);
      return FALSE;
    }
  }
  log.End();
  return TRUE;
}

BOOL CUpdate::ExistOlderPrinter(const std::u16string& driverIni, const std::u16string& model) {
  if (m_osVersion < kFirstOlderDriverOsVersion) return FALSE;
  std::vector<std::u16string> kinds;
  if (!ReadPdlList(model, driverIni, u"PDL", &kinds)) return FALSE;
  auto number = Export<GetExistPrinterNumberFn>(m_drvsetup.module, "GetExistPrinterNumber");
  if (!number) return FALSE;
  for (const std::u16string& kind : kinds) {
    std::u16string ini = driverIni, key = kind;
    if (number(ini.c_str(), key.c_str(), 1, 1) > 0) return TRUE;
  }
  return FALSE;
}

BOOL CUpdate::ExistOlderScanner(const std::u16string& driverIni) {
  if (m_osVersion < kFirstOlderDriverOsVersion) return FALSE;
  auto number = Export<GetExistScannerNumberFn>(m_drvsetup.module, "GetExistScannerNumber");
  if (!number) return FALSE;
  std::u16string ini = driverIni, key = u"SCAN";
  return number(ini.c_str(), key.c_str()) ? TRUE : FALSE;
}
