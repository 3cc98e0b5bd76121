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

// Whether drvupdate is there with the export: a missing one is a failure,
// not an update with nothing to do.
bool HasExport(const CDriverUninstall& binding, const char* name) {
  return binding.module && GetProcAddress(binding.module, name);
}

// The lines of one update operation: "    <name> start" first.
class UpdateLog : public OperationLog {
 public:
  explicit UpdateLog(const char16_t* name) : OperationLog(name) { Line(u"    %s start", name); }
  void End() { Line(u"    %s end", name()); }
};

}  // namespace

CUpdate::CUpdate(UINT osVersion) : m_osVersion(osVersion) {}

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
  if (!HasExport(m_driverUninstall, "UpdatePrinterDriver")) return FALSE;
  size_t failed = 0;
  for (const std::u16string& kind : kinds) {
    DWORD scratch = 0;
    INT r = m_driverUninstall.UpdatePrinterDriver(driverIni, model, kind, 0, &scratch);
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
  if (!HasExport(m_driverUninstall, "IsExistPrinterDriver") || !HasExport(m_driverUninstall, "UpdatePrinterDriver"))
    return FALSE;
  for (const std::u16string& kind : kinds) {
    DWORD found = 0;
    if (!m_driverUninstall.IsExistPrinterDriver(driverIni, model, kind, &found) || found == 0) continue;
    DWORD scratch = 0;
    INT r = m_driverUninstall.UpdatePrinterDriver(driverIni, model, kind, found, &scratch);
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
  for (const std::u16string& kind : kinds)
    if (m_driverInstall && m_driverInstall->GetExistPrinterNumber(driverIni, kind) > 0) return TRUE;
  return FALSE;
}

BOOL CUpdate::ExistOlderScanner(const std::u16string& driverIni) {
  if (m_osVersion < kFirstOlderDriverOsVersion) return FALSE;
  return m_driverInstall ? m_driverInstall->GetExistScannerNumber(driverIni) : FALSE;
}
