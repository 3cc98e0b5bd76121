// CreatePrinter: one printer of the list made real with its port, printer
// object, colour profile and plug-and-play data, then the settings that
// follow creation.
#include "Binders.h"
#include "PathText.h"
#include "PrinterObjects.h"
#include "TargetPrinter.h"
#include "pal/errors.h"
#include "pal/profile.h"
#include "pal/spooler.h"

namespace {

using pathtext::View;

std::u16string Trim(std::u16string_view text) {
  size_t first = text.find_first_not_of(u" \t");
  if (first == std::u16string_view::npos) return {};
  size_t last = text.find_last_not_of(u" \t");
  return std::u16string(text.substr(first, last - first + 1));
}

// The kinds with a printer colour profile, and the fax kind with its own.
LPCWSTR ProfileKey(DWORD kind) {
  switch (kind) {
    case PDL_PCL:
    case PDL_OLOREN:
    case PDL_HB:
    case PDL_OSTREL:
    case PDL_TIFF: return u"PrnICMName";
    case PDL_FAX: return u"FaxICMName";
    default: return nullptr;
  }
}

// A printer made by this call that cannot be finished is taken away again.
void DeletePrinterNamed(const std::u16string& name) {
  std::u16string n = name;
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE h = nullptr;
  if (!OpenPrinterW(n.data(), &h, &all)) return;
  DeletePrinter(h);
  ClosePrinter(h);
}

}  // namespace

std::u16string CTargetPrinter::GetQueueName(LPCWSTR section, DWORD kind) {
  LPCWSTR key = KindKey(kind);
  return ReadIni(section, std::u16string(key ? key : u"") + u"QUEUENAME");
}

DWORD CTargetPrinter::GetLprByteCount(LPCWSTR section, DWORD kind) {
  LPCWSTR key = KindKey(kind);
  std::u16string k = std::u16string(key ? key : u"") + u"LPRBYTECOUNT";
  UINT value = GetPrivateProfileIntW(section, k.c_str(), 0, m_szIniPath);
  return value <= 1 ? value : 0;
}

bool CTargetPrinter::AddTcpIpPortRegistry(LPCWSTR port, LPCWSTR host, LPCWSTR ip) {
  std::u16string key = u"System\\CurrentControlSet\\Control\\Print\\Monitors\\Standard TCP/IP Port\\Ports\\" +
                       std::u16string(View(port));
  if (View(host).empty() && View(ip).empty()) return false;
  LPCWSTR k = key.c_str();
  bool ok = WriteRegistryDword(HKEY_LOCAL_MACHINE, k, u"Protocol", 2) &&
            WriteRegistryText(HKEY_LOCAL_MACHINE, k, u"HWAddress", u"") &&
            WriteRegistryDword(HKEY_LOCAL_MACHINE, k, u"PortNumber", 515) &&
            WriteRegistryText(HKEY_LOCAL_MACHINE, k, u"SNMP Community", u"public") &&
            WriteRegistryDword(HKEY_LOCAL_MACHINE, k, u"SNMP Enabled", 0) &&
            WriteRegistryDword(HKEY_LOCAL_MACHINE, k, u"SNMP Index", 1) &&
            WriteRegistryText(HKEY_LOCAL_MACHINE, k, u"Queue", u"lp") &&
            WriteRegistryDword(HKEY_LOCAL_MACHINE, k, u"Double Spool", 0) &&
            WriteRegistryDword(HKEY_LOCAL_MACHINE, k, u"Version", 1) &&
            WriteRegistryText(HKEY_LOCAL_MACHINE, k, u"HostName", View(ip).empty() ? host : u"") &&
            WriteRegistryText(HKEY_LOCAL_MACHINE, k, u"IPAddress", View(ip).empty() ? u"" : ip);
  return ok && RestartSpooler();
}

bool CTargetPrinter::CreatePort(const PrinterInstallRecord& install, LPCWSTR port_name, LPCWSTR queue_name,
                                DWORD byte_count) {
  const std::u16string name(View(port_name).empty() ? View(install.portName) : View(port_name));
  const int platform = m_ctx.m_nDrvOSVersion;
  const bool windows_nt = platform == DRV_PLATFORM_X86 || platform == DRV_PLATFORM_X64;
  switch (install.portType) {
    case 1:
      if (windows_nt) {
        bool added = m_ctx.m_nOsCode >= OS_CODE_VISTA
                         ? AddTcpIpPortXcv(m_ctx.m_nOsCode, name.c_str(), install.hostName, install.ipAddress,
                                           View(queue_name).empty() ? nullptr : queue_name, byte_count)
                         : AddTcpIpPortRegistry(name.c_str(), install.hostName, install.ipAddress);
        if (!added) return false;
      }
      return PortExists(name.c_str());
    case 3:
      if (windows_nt && !AddLocalPort(name.c_str())) return false;
      return PortExists(name.c_str());
    case 2:
      if (View(port_name).empty() && !IsValidUncName(install.portName)) return false;
      return windows_nt ? AddLocalPort(name.c_str()) : true;
    default: return false;
  }
}

DWORD CTargetPrinter::CreatePortIfNeeded(const PrinterInstallRecord& install, LPCWSTR port_name,
                                         LPCWSTR queue_name, DWORD byte_count) {
  bool exists = View(port_name).empty() ? install.portExists != 0 : PortExists(port_name);
  if (exists) return 0;
  return CreatePort(install, port_name, queue_name, byte_count) ? 0 : CREATE_PORT_FAILED;
}

bool CTargetPrinter::InstallColorProfile(LPCWSTR profile) {
  CDllCms cms;
  WCHAR folder[MAX_PATH] = {};
  DWORD size = sizeof folder;
  if (!cms.GetColorDirectory(nullptr, folder, &size)) return false;
  std::u16string path = std::u16string(View(folder)) + u"\\" + std::u16string(View(profile));
  return cms.InstallColorProfile(nullptr, path.c_str());
}

bool CTargetPrinter::AssociateProfile(LPCWSTR profile, LPCWSTR printer) {
  if (View(profile).empty()) return true;
  if (!InstallColorProfile(profile)) return false;
  CDllCms cms;
  return cms.AssociateColorProfileWithDevice(nullptr, profile, printer) != FALSE;
}

DWORD CTargetPrinter::AddPrinterObject(const PrinterInstallRecord& install, CreatedPrinterRecord& printer,
                                       LPCWSTR port_name) {
  Log(u"%s start", u"CTargetPrinter::AddPrinterObject");
  std::u16string name(View(printer.printerName)), share(View(printer.shareName));
  MakeUniquePrinterName(name);
  if (printer.shared) MakeUniqueShareName(share);
  const std::u16string port(View(port_name).empty() ? View(install.portName) : View(port_name));

  if (m_ctx.m_nOsCode > OS_CODE_WIN7) {
    int tries = 0;
    for (; tries < 19; ++tries) {
      InstallPause(3000);
      if (PortExists(port.c_str())) break;
    }
    if (tries == 19) return CREATE_PORT_MISSING;
  }

  std::u16string driver(View(printer.driverName)), processor = u"winprint", datatype = u"RAW";
  std::u16string port_text = port;
  PRINTER_INFO_2W info{};
  info.pPrinterName = name.data();
  info.pPortName = port_text.data();
  info.pDriverName = driver.data();
  info.pPrintProcessor = processor.data();
  info.pDatatype = datatype.data();
  const int platform = m_ctx.m_nDrvOSVersion;
  if (platform == DRV_PLATFORM_X86 || platform == DRV_PLATFORM_X64) info.Attributes |= PRINTER_ATTRIBUTE_DO_COMPLETE_FIRST;
  if (install.portType != 2) info.Attributes |= PRINTER_ATTRIBUTE_ENABLE_BIDI;
  HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
  if (!h) return CREATE_OBJECT_FAILED;

  if (printer.shared) {
    info.Attributes |= PRINTER_ATTRIBUTE_SHARED;
    info.pShareName = share.data();
  } else {
    info.Attributes &= ~PRINTER_ATTRIBUTE_SHARED;
  }
  if (!SetPrinterW(h, 2, reinterpret_cast<LPBYTE>(&info), 0)) {
    // A printer whose settings could not be written is not left half made.
    DeletePrinter(h);
    ClosePrinter(h);
    return CREATE_OBJECT_FAILED;
  }
  ClosePrinter(h);
  pathtext::CopyOut(name, printer.printerName);

  DWORD result = 0;
  if (LPCWSTR key = ProfileKey(printer.kind)) {
    std::u16string profile = ReadIni(install.modelName, key);
    if (profile.empty()) profile = ReadIni(u"ICC Profile", key);
    if (profile.empty())
      result = CREATE_NO_PROFILE_NAME;
    else if (!pathtext::EqualNoCase(profile, u"NoICCProfile"))
      result = AssociateProfile(profile.c_str(), name.c_str()) ? 0 : CREATE_PROFILE_FAILED;
  }
  if (result & 0x80000000u) {
    // The engine counts this printer as failed: do not leave it behind.
    DeletePrinterNamed(name);
  }
  Log(u"%s end", u"CTargetPrinter::AddPrinterObject");
  return result;
}

void CTargetPrinter::RenameExistingPrinter(const PrinterInstallRecord& install, const CreatedPrinterRecord& printer) {
  if (View(install.deviceName) == View(printer.printerName) && View(install.modelName) == View(printer.printerName))
    return;
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE h = nullptr;
  std::u16string device(View(install.deviceName)), model(View(install.modelName));
  if (!OpenPrinterW(device.data(), &h, &all) && !OpenPrinterW(model.data(), &h, &all)) return;
  DWORD needed = 0;
  GetPrinterW(h, 2, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed);
  if (needed && GetPrinterW(h, 2, buffer.data(), needed, &needed)) {
    std::u16string name(View(printer.printerName));
    reinterpret_cast<PRINTER_INFO_2W*>(buffer.data())->pPrinterName = name.data();
    InstallPause(1000);
    SetPrinterW(h, 2, buffer.data(), 0);
  }
  ClosePrinter(h);
}

DWORD CTargetPrinter::SetPnPData(const CreatedPrinterRecord& printer, LPCWSTR section) {
  auto read = [&](LPCWSTR key) {
    std::u16string v = View(section).empty() ? std::u16string() : ReadIni(section, key);
    return v.empty() ? ReadIni(u"Device Stage", key) : v;
  };
  const std::u16string hardware = read(u"HardwareID"), maker = read(u"Manufacturer");
  if (hardware.empty() && maker.empty()) return 32;
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE h = nullptr;
  std::u16string name(View(printer.printerName));
  if (!OpenPrinterW(name.data(), &h, &all)) return 32;
  bool ok = true;
  for (auto [value, text] : {std::pair{u"HardwareID", &hardware}, std::pair{u"Manufacturer", &maker}}) {
    if (!ok || text->empty()) continue;
    ok = SetPrinterDataExW(h, u"PnPData", value, REG_SZ,
                           reinterpret_cast<LPBYTE>(const_cast<char16_t*>(text->data())),
                           static_cast<DWORD>(text->size() * sizeof(WCHAR))) == ERROR_SUCCESS;
  }
  ClosePrinter(h);
  return ok ? 0 : 32;
}

bool CTargetPrinter::SetDefaultPrinters(LPCWSTR name) {
  Log(u"%s start", u"CTargetPrinter::SetDefaultPrinters");
  Log(u"DrvOSVersion = %d, PrinterName: %s.", m_ctx.m_nDrvOSVersion, name);
  const int platform = m_ctx.m_nDrvOSVersion;
  if (platform == DRV_PLATFORM_X86 || platform == DRV_PLATFORM_X64) {
    if (!SetDefaultPrinterW(name)) {
      Log(u"SetDefaultPrinter return false.");
      return false;
    }
    Log(u"SetDefaultPrinter return true.");
  }
  Log(u"%s end", u"CTargetPrinter::SetDefaultPrinters");
  return true;
}

bool CTargetPrinter::PostCreatePrinter(const PrinterInstallRecord& install, const CreatedPrinterRecord& printer) {
  if (printer.setDefault && !SetDefaultPrinters(printer.printerName)) return false;
  // Who fills the driver's device-data store; either way's result is not used.
  LPCWSTR key = KindKey(printer.kind);
  const std::u16string mode = GetKindSetting(install.modelName, key ? key : u"");
  if (mode.empty() || pathtext::EqualNoCase(mode, u"DRIVERSIDE"))
    ApplyDriverSideOptions(install, printer);
  else if (pathtext::EqualNoCase(mode, u"INSTALLERSIDE_1"))
    ApplyInstallerSideOptions(install, printer);
  const DWORD fax_kinds = PDL_PCL | PDL_FAX | PDL_OLOREN | PDL_HB | PDL_OSTREL | PDL_TIFF;
  if ((printer.kind & fax_kinds) && (printer.faxSettingMode == 2 || printer.faxSettingMode == 3) &&
      !WriteFaxItems(printer))
    return false;
  if (printer.kind != PDL_FAX && !ApplyDefaultDuplex(printer)) return false;
  if (!printer.shared && IsServerSystem() && !ClearShared(printer.printerName)) return false;
  if (printer.existing && printer.shared) return ReShare(printer.printerName, printer.shareName);
  return true;
}

DWORD CTargetPrinter::CreatePrinter(DWORD index, DWORD skip_port) {
  if (index >= m_printersToCreate.size()) return CREATE_OBJECT_FAILED;
  CreatedPrinterRecord printer = m_printersToCreate[index];
  if (printer.installIndex >= m_installRecords.size()) return CREATE_OBJECT_FAILED;
  PrinterInstallRecord install = m_installRecords[printer.installIndex];

  DWORD result = 0;
  if (printer.existing) {
    RenameExistingPrinter(install, printer);
  } else {
    std::u16string port, queue;
    if (!skip_port) {
      port = View(install.portName);
      queue = GetQueueName(install.modelName, printer.kind);
      if (install.portNameMode != 1 && install.portType == 1 && !queue.empty()) {
        queue = Trim(queue);
        if (queue != u"lp") port += u":" + queue;
      }
      if (install.portNameMode == 2) {
        LPCWSTR address = View(install.ipAddress).empty() ? install.hostName : install.ipAddress;
        UniquePortForAddress(port.c_str(), address, port, true);
      }
    }
    if (!skip_port || printer.kind == PDL_PCL || printer.kind == PDL_HB) {
      result = CreatePortIfNeeded(install, port.c_str(), queue.c_str(), GetLprByteCount(install.modelName, printer.kind));
      if (result & 0x80000000u) return result;
    }
    result |= AddPrinterObject(install, printer, port.c_str());
    if (result & 0x80000000u) return result;
    if (m_ctx.m_nOsCode >= OS_CODE_WIN7) SetPnPData(printer, skip_port ? u"" : install.modelName);
  }
  if (!PostCreatePrinter(install, printer)) result |= CREATE_SETTING_FAILED;
  return result;
}
