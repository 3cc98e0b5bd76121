// The library object: printer records handed over by the engine, the model
// list of the driver set-up INI and the choice of printers and drivers.
#include "TargetPrinter.h"

#include <algorithm>
#include <cstdarg>

#include "PathText.h"
#include "pal/errors.h"
#include "pal/handles.h"
#include "pal/profile.h"
#include "pal/spooler.h"
#include "pal/strings.h"

namespace {

struct KindName {
  DWORD kind;
  LPCWSTR key;
};
constexpr KindName kKinds[] = {
    {PDL_PCL, u"PCL"},       {PDL_PS_COLOR, u"PS_COLOR"}, {PDL_FAX, u"FAX"},       {PDL_SCAN, u"SCAN"},
    {PDL_PCL_V4, u"PCL_V4"}, {PDL_PS_MONO, u"PS_MONO"},   {PDL_OLOREN, u"OLOREN"}, {PDL_XPS, u"XPS"},
    {PDL_HB, u"HB"},         {PDL_PS_J2, u"PS_J2"},       {PDL_PS_H2, u"PS_H2"},   {PDL_OSTREL, u"OSTREL"},
    {PDL_PS_H3, u"PS_H3"},   {PDL_TIFF, u"TIFF"},
};

// Kinds created on every platform; the others (PostScript colour and mono,
// TIFF) only where the platform is known or all kinds are forced.
constexpr DWORD kAlwaysCreated = PDL_PCL | PDL_FAX | PDL_PCL_V4 | PDL_OLOREN | PDL_XPS | PDL_HB | PDL_PS_J2 |
                                 PDL_PS_H2 | PDL_OSTREL | PDL_PS_H3;

std::vector<std::u16string> SplitCommas(std::u16string_view text) {
  std::vector<std::u16string> items;
  size_t start = 0;
  for (;;) {
    size_t comma = text.find(u',', start);
    items.emplace_back(text.substr(start, comma == std::u16string_view::npos ? std::u16string_view::npos : comma - start));
    if (comma == std::u16string_view::npos) return items;
    start = comma + 1;
  }
}

}  // namespace

LPCWSTR KindKey(DWORD kind) {
  for (const KindName& k : kKinds)
    if (k.kind == kind) return k.key;
  return nullptr;
}

CTargetPrinter::CTargetPrinter() : m_ctx(InstallContext::ForThisSystem()), m_log(m_szIniPath) {
  m_ctx.m_nSavedPlatform = DRV_PLATFORM_LEGACY;
  // The device options the driver is told about, in the order they are asked for.
  m_optionIds = {826, 827, 783, 784, 804, 806, 797, 771, 785, 812, 811};
  m_optionTypes.assign(m_optionIds.size(), 0);
}

void CTargetPrinter::Log(LPCWSTR format, ...) {
  std::ofstream stream = m_log.OpenLogStream();
  if (!stream.is_open()) return;
  // The line is formed here, so that it may carry any number of values.
  WCHAR line[2048] = {};
  va_list args;
  va_start(args, format);
  _vsnwprintf(line, std::size(line) - 1, format, args);
  va_end(args);
  m_log.WriteLog(stream, TRUE, FALSE, u"%s", line);
}

std::u16string CTargetPrinter::ReadIni(LPCWSTR section, const std::u16string& key, DWORD size,
                                       LPCWSTR default_value) const {
  std::u16string buffer(size, u'\0');
  DWORD n = GetPrivateProfileStringW(section, key.c_str(), default_value, buffer.data(), size, m_szIniPath);
  buffer.resize(n);
  return buffer;
}

void CTargetPrinter::SetIniPath(LPCWSTR ini_path) {
  std::u16string_view path = pathtext::View(ini_path);
  if (!pathtext::CopyOut(path, m_szIniPath)) m_szIniPath[0] = 0;
  size_t slash = path.find_last_of(u'\\');
  if (slash == std::u16string_view::npos || !pathtext::CopyOut(path.substr(0, slash), m_szIniFolder))
    m_szIniFolder[0] = 0;
}

bool CTargetPrinter::ReadModelList(bool long_form) {
  const DWORD size = long_form ? 5200 : MAX_PATH;
  std::u16string printers = ReadIni(u"Setting", u"Printer", size);
  if (printers.empty()) return false;
  for (const std::u16string& item : SplitCommas(printers)) {
    if (item.empty()) {
      if (long_form) continue;
      break;
    }
    std::u16string section = ReadIni(u"Setting", item);
    if (section.empty()) {
      if (long_form) continue;
      return false;
    }
    m_modelSections.push_back(section);
  }
  return true;
}

BOOL CTargetPrinter::InitializePrinterInfo(const RecordList<PrinterInstallRecord>* installs,
                                           const RecordList<CreatedPrinterRecord>* printers, LPCWSTR ini_path,
                                           DWORD force_all_kinds) {
  if (!FreeINFFile()) return FALSE;
  if (installs)
    for (size_t i = 0; i < installs->size(); ++i) m_installRecords.push_back(installs->first[i]);
  if (printers)
    for (size_t i = 0; i < printers->size(); ++i) {
      printers->first[i].resultWord = 0;
      m_requestedPrinters.push_back(printers->first[i]);
    }
  if (!m_szIniFolder[0] && !m_szIniPath[0]) SetIniPath(ini_path);
  m_bForceAllKinds = force_all_kinds;
  DWORD needed = 0, returned = 0;
  EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &returned);
  if (needed != 0) m_bDefaultChosen = 1;
  return TRUE;
}

DWORD CTargetPrinter::SetSetupMode(DWORD mode) { return m_nSetupMode = mode; }

DWORD CTargetPrinter::SetDefaultDuplexMode(DWORD mode) { return m_nDefaultDuplexMode = mode; }

DWORD CTargetPrinter::GetInstallNumber(DWORD long_list) {
  if (m_modelSections.empty() && !ReadModelList(long_list != 0)) return 0;
  for (const std::u16string& section : m_modelSections) {
    std::vector<std::u16string> pdl = SplitCommas(ReadIni(section.c_str(), u"PDL"));
    if (pdl.empty() || pdl[0].empty()) return 0;
  }
  if (m_requestedPrinters.empty()) return 0;
  // A printer that names a device beyond the device list is the caller's
  // error: nothing is chosen rather than reading past the list.
  for (const CreatedPrinterRecord& r : m_requestedPrinters)
    if (r.include && r.installIndex >= m_installRecords.size()) return 0;

  const bool all_kinds = m_ctx.m_nDrvOSVersion == DRV_PLATFORM_X86 || m_ctx.m_nDrvOSVersion == DRV_PLATFORM_X64 ||
                         m_bForceAllKinds != 0;
  const DWORD extra = m_ctx.m_nDrvOSVersion == DRV_PLATFORM_X64 ? 4 : 0;
  DWORD count = 0;
  for (CreatedPrinterRecord r : m_requestedPrinters) {
    if (!r.include || (!(r.kind & kAlwaysCreated) && !all_kinds)) continue;
    const PrinterInstallRecord& install = m_installRecords[r.installIndex];
    std::u16string model = FieldText(install.modelName);
    bool listed = false;
    for (const std::u16string& s : m_modelSections) listed = listed || s == model;
    LPCWSTR key = KindKey(r.kind);
    if (!listed || !key || r.kind == PDL_SCAN) continue;
    std::u16string driver = ReadIni(model.c_str(), key);
    if (driver.empty() || !pathtext::CopyOut(driver, r.driverName)) continue;

    const bool shared_in_mode_1 = m_nSetupMode == 1 && r.shared;
    DriverInstallRecord* found = nullptr;
    for (DriverInstallRecord& d : m_driversToInstall)
      if (d.driverName == driver) found = &d;
    if (!found) {
      DriverInstallRecord d;
      d.modelName = model;
      d.driverName = driver;
      d.kind = r.kind;
      d.upToDate = r.existing ? 1 : IsSameDriverInstalled(driver.c_str(), model.c_str(), r.kind) ? 1 : 0;
      GetInfPath(model.c_str(), r.kind, d.infPath);
      if (shared_in_mode_1) {
        d.sharedSeen = 1;
        d.extraDrivers = extra;
      }
      m_driversToInstall.push_back(std::move(d));
    } else if (!found->sharedSeen && shared_in_mode_1) {
      found->sharedSeen = 1;
      found->extraDrivers = extra;
    }
    if (!m_bDefaultChosen) {
      r.setDefault = 1;
      m_bDefaultChosen = 1;
    }
    m_printersToCreate.push_back(r);
    ++count;
  }
  return count;
}

BOOL CTargetPrinter::GetCreatePrinterName(DWORD index, LPWSTR buffer) {
  if (!buffer || index >= m_printersToCreate.size()) return FALSE;
  return pathtext::CopyOut(FieldText(m_printersToCreate[index].printerName), buffer) ? TRUE : FALSE;
}

BOOL CTargetPrinter::FreeINFFile() {
  if (!m_phInfFiles) return TRUE;
  BOOL result = TRUE;
  for (DWORD i = 0; i < m_nInfFiles; ++i) {
    HANDLE h = m_phInfFiles[i];
    if (h == INVALID_HANDLE_VALUE) continue;
    if (!CloseHandle(h) && !CloseHandle(h)) result = FALSE;
  }
  m_phInfFiles.reset();
  m_nInfFiles = 0;
  return result;
}

std::u16string CTargetPrinter::KindDriverName(LPCWSTR section, LPCWSTR kind_key) const {
  // The profile functions strip the blank default to an empty text, as
  // Windows does; a missing key still reads as the blank.
  std::u16string name = ReadIni(section, kind_key, MAX_PATH, u" ");
  if (name.empty() && GetLastError() == ERROR_FILE_NOT_FOUND) return u" ";
  return name;
}

bool CTargetPrinter::LocalPrinters(std::vector<std::pair<std::u16string, std::u16string>>& printers) {
  printers.clear();
  DWORD needed = 0, returned = 0;
  const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
  EnumPrintersW(flags, nullptr, 2, nullptr, 0, &needed, &returned);
  if (needed == 0) return true;
  std::vector<BYTE> buffer(needed);
  if (!EnumPrintersW(flags, nullptr, 2, buffer.data(), needed, &needed, &returned)) return false;
  auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  for (DWORD i = 0; i < returned; ++i)
    printers.emplace_back(pathtext::View(info[i].pPrinterName), pathtext::View(info[i].pDriverName));
  return true;
}

INT CTargetPrinter::GetExistPrinterNumber(LPCWSTR ini_path, LPCWSTR kind_key, DWORD long_list, DWORD all_sections) {
  SetIniPath(ini_path);
  if (!kind_key) return -1;
  std::vector<std::pair<std::u16string, std::u16string>> kept;  // (section, driver name)
  if (long_list) {
    if (m_modelSections.empty()) ReadModelList(true);
    for (const std::u16string& s : m_modelSections) {
      std::u16string name = KindDriverName(s.c_str(), kind_key);
      if (!name.empty() && name != u" ") kept.emplace_back(s, name);
    }
  } else {
    m_modelSections.clear();
    if (!ReadModelList(false)) return -1;
    for (const std::u16string& s : m_modelSections) {
      std::u16string name = KindDriverName(s.c_str(), kind_key);
      if (name == u" ") return 0;
      if (name.empty()) return -1;
      kept.emplace_back(s, name);
    }
  }
  std::vector<std::pair<std::u16string, std::u16string>> printers;
  if (!LocalPrinters(printers)) return -1;
  INT count = 0;
  for (const auto& [printer, driver] : printers) {
    std::vector<std::u16string> sections;  // the sections to compare this printer with
    if (long_list) {
      for (const auto& [section, name] : kept)
        if (pathtext::EqualNoCase(driver, name)) sections.push_back(section);
    } else {
      bool matched = false;
      for (const auto& pair : kept) matched = matched || pathtext::EqualNoCase(driver, pair.second);
      if (matched) {
        if (all_sections) sections = m_modelSections;
        else sections.push_back(m_modelSections.back());
      }
    }
    for (const std::u16string& section : sections) {
      int c = CompareVersionOfPrinterDriver(section.c_str(), printer.c_str(), kind_key);
      if (c < 0) return -1;
      count += c > 0 ? 1 : 0;
    }
  }
  return count;
}

INT CTargetPrinter::GetExistScannerNumber(LPCWSTR ini_path, LPCWSTR kind_key) {
  SetIniPath(ini_path);
  if (!kind_key) return 0;
  if (m_modelSections.empty()) ReadModelList(true);
  for (const std::u16string& s : m_modelSections)
    if (IsOlderScannerInstalled(s.c_str(), kind_key)) return 1;
  return 0;
}

INT CTargetPrinter::GetPrinterNumber(LPCWSTR ini_path, LPCWSTR kind_key, DWORD long_list) {
  SetIniPath(ini_path);
  if (!kind_key) return -1;
  m_modelSections.clear();
  if (!ReadModelList(long_list != 0)) return -1;
  std::vector<std::u16string> names;
  for (const std::u16string& s : m_modelSections) {
    std::u16string name = KindDriverName(s.c_str(), kind_key);
    if (name == u" ") return 0;
    if (name.empty()) return -1;
    names.push_back(name);
  }
  std::vector<std::pair<std::u16string, std::u16string>> printers;
  if (!LocalPrinters(printers)) return -1;
  INT count = 0;
  for (const auto& p : printers)
    for (const std::u16string& n : names) count += pathtext::EqualNoCase(p.second, n) ? 1 : 0;
  return count;
}
