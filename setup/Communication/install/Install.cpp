#include "install/Install.h"

#include <algorithm>

#include "engine/EngineLog.h"
#include "engine/EngineTypes.h"
#include "pal/modules.h"
#include "pal/spooler.h"
#include "pal/strings.h"
#include "pal/sync.h"
#include "printers/Ports.h"
#include "printers/Printer.h"
#include "printers/PrinterNames.h"
#include "printers/RecordFields.h"

namespace {

constexpr DWORD kResultFailed = 0x80000000;
constexpr DWORD kResultRestartBits = 0x70000000;
constexpr DWORD kResultRestart = 0x10000000;
constexpr DWORD kResultRestartValue = 10;

// Sources of the physical list (see CPrinter::CreatePhysicalList).
constexpr DWORD kPnpSources = 0x42;
constexpr DWORD kWsdSources = 0xA0;
constexpr DWORD kNetworkSources = 0x91;

constexpr int kPnpAttempts = 400;
constexpr DWORD kPnpWaitMs = 5000;
constexpr DWORD kListWaitMs = 3000;
constexpr DWORD kWsdInstallWaitMs = 1000;
constexpr INT kListAttemptMs = 10000;
constexpr INT kWsdInstallAttemptMs = 30000;
constexpr size_t kRecordTextChars = 259;

// The spooler library's set-default-printer entry, imported by number.
constexpr WORD kSetDefaultPrinterOrdinal = 204;

constexpr DWORD kPrimaryOrder[] = {kPdlTiff,  kPdlHb,  kPdlPcl, kPdlOstrel, kPdlOloren, kPdlPs,
                                   kPdlFax,   kPdlV4,  kPdlPsJ2, kPdlPsH2,  kPdlPsH3};
// The kinds a request may name alone to choose its printer's names itself.
constexpr DWORD kSingleKinds[] = {kPdlPcl, kPdlPs,  kPdlFax,    kPdlV4,   kPdlOloren, kPdlHb,
                                  kPdlPsJ2, kPdlPsH2, kPdlOstrel, kPdlPsH3, kPdlTiff};

// The lines of one installation operation: "    <name> start" first.
class InstallLog : public OperationLog {
 public:
  explicit InstallLog(const char16_t* name) : OperationLog(name) { Line(u"    %s start", name); }
  void End() { Line(u"    %s end", name()); }
};

const char16_t* TrueFalse(BOOL value) { return value ? u"TRUE" : u"FALSE"; }

std::u16string Lower(std::u16string text) {
  for (char16_t& c : text)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 0x20);
  return text;
}

// The address without an IPv6 scope suffix; one that starts with "%" is
// kept whole.
std::u16string WithoutScope(const std::u16string& address) {
  const size_t percent = address.find(u'%');
  return percent == std::u16string::npos || percent == 0 ? address : address.substr(0, percent);
}

// WSD_SEARCH_TIMEOUT of the first model; a minute when there is no model.
INT WsdSearchTimeout(const CPrinter& printer) {
  constexpr INT kWithoutModel = 60000;
  return printer.modelData.models.empty() ? kWithoutModel : printer.modelData.models.begin()->second.wsdSearchTimeout;
}

void SetDefaultPrinter(const std::u16string& name) {
  using SetDefaultPrinterFn = BOOL (*)(LPCWSTR);
  HMODULE spooler = GetModuleHandleW(u"winspool.drv");
  if (!spooler) return;
  auto set = reinterpret_cast<SetDefaultPrinterFn>(
      GetProcAddress(spooler, reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(kSetDefaultPrinterOrdinal))));
  if (set) set(name.c_str());
}

}  // namespace

bool DriverResultFailed(DWORD code) { return (code & kResultFailed) != 0; }

bool DriverResultNeedsRestart(DWORD code) {
  return code == kResultRestartValue || (code & kResultRestartBits) == kResultRestart;
}

DWORD PrimaryDriverKind(DWORD kinds) {
  for (DWORD kind : kPrimaryOrder)
    if (kinds & kind) return kind;
  return 0;
}

CInstall::CInstall() : m_driverInstall(std::make_unique<CDriverInstall>()) {}

CInstall::~CInstall() = default;

void CInstall::ResetInstall() {
  InstallLog log(u"CInstall::ResetInstall");
  m_driverInstall.reset();
  m_driverInstall = std::make_unique<CDriverInstall>();
  log.End();
}

BOOL CInstall::CopyDriverFile(const std::u16string& driverIni, const std::u16string& model, DWORD kinds) {
  m_copyResult = Driver().CopyDriverFile(driverIni, kinds, model);
  return m_copyResult;
}

BOOL CInstall::TakeResult(DWORD code, INT* restart) {
  if (DriverResultNeedsRestart(code)) m_restartFlag = *restart = 1;
  if (code != 0) m_resultCode = code;
  return !DriverResultFailed(code);
}

BOOL CInstall::MainLocalPrinterInstall(INT* restart, const std::u16string& driverIni, INT postScriptHint, INT duplex,
                                       CPrinter& printer) {
  InstallLog log(u"CInstall::MainLocalPrinterInstall");
  auto fail = [&] {
    log.Line(u"    value: %s", u"FALSE");
    log.End();
    return FALSE;
  };
  CDriverInstall& driver = Driver();
  driver.InitializePrinterInfo(printer.m_vecPhysicalList, printer.m_vecLogicalList, driverIni,
                               static_cast<DWORD>(postScriptHint));
  driver.SetSetupMode(static_cast<DWORD>(printer.IsServerSetup()));
  log.Line(u"    value: %d", duplex);
  if (duplex != 0) driver.SetDefaultDuplexMode(static_cast<DWORD>(duplex));
  const DWORD count = driver.GetInstallNumber();
  if (count == 0) return fail();
  if (!TakeResult(driver.InstallPrinterDriver(), restart)) return fail();
  for (DWORD i = 0; i < count; ++i) {
    std::u16string name;
    driver.GetCreatePrinterName(i, name);
    log.Line(u"PrinterIndex: %u", i);
    log.Line(u"PrinterName: %s", name.c_str());
    const DWORD created = driver.CreatePrinter(i);
    log.Line(u"Start CreatePrinter");
    // Printers made before a failing one stay; nothing is rolled back.
    if (!TakeResult(created, restart)) return fail();
  }
  for (const CreatedPrinterRecord& record : printer.m_vecLogicalList) {
    if (!record.include) continue;
    m_installed.push_back(record);
    if (record.setDefault) SetDefaultPrinter(engine::FieldText(record.printerName));
  }
  log.Line(u"    value: %s", u"TRUE");
  log.End();
  return TRUE;
}

INT CInstall::GetPnPPrinterList(CPrinter& printer, const std::u16string& driverIni, DWORD kinds, DWORD primaryKind) {
  InstallLog log(u"CInstall::GetPnPPrinterList");
  DWORD kind = primaryKind;
  for (int attempt = 0; attempt < kPnpAttempts; ++attempt) {
    Sleep(kPnpWaitMs);
    if (printer.CreatePhysicalList(kPnpSources, driverIni, kind) > 0) {
      if (printer.CreateLogicalListEx(kinds) > 0) return TRUE;
    } else if (printer.CheckExistPrinter(1) == 1) {
      // A printer object is on the port already, with a driver of another
      // kind: take it whatever its kind.
      kind = 0;
    }
  }
  log.End();
  return FALSE;
}

INT CInstall::GetExistingUsbPrinterList(CPrinter& printer, const std::u16string& driverIni, DWORD kinds,
                                        DWORD primaryKind) {
  if (printer.CreatePhysicalList(kPnpSources, driverIni, primaryKind) < 1) return 0;
  return printer.CreateLogicalListEx(kinds) > 0 ? 1 : 0;
}

INT CInstall::InstallWSD(CPrinter& printer, const std::u16string& driverIni, const std::u16string& address,
                         const std::u16string& mac, DWORD kinds) {
  OperationLog log(u"CInstall::InstallWSD");
  const INT timeout = WsdSearchTimeout(printer);
  for (INT left = timeout / kListAttemptMs; left > 0; --left) {
    if (printer.CreatePhysicalList(kWsdSources, driverIni, 1) > 0) break;
    log.Line(u"Create Physical list fail {%d}", left - 1);
    Sleep(kListWaitMs);
  }
  printer.m_vecPortName.clear();
  log.Line(u"Target printer mac: %s", mac.c_str());
  log.Line(u"Target printer IPAddress: %s", address.c_str());
  bool found = false;
  DWORD portExists = 0;
  for (size_t i = 0; i < printer.m_vecPhysicalList.size(); ++i) {
    PrinterInstallRecord record = printer.m_vecPhysicalList[i];
    if (engine::EqualsNoCase(engine::FieldText(record.macAddress), mac)) {
      record.selected = 1;
      found = true;
      portExists = record.portExists;
    } else {
      record.selected = 0;
    }
    printer.ReplacePhysicalData(static_cast<INT>(i), record);
  }
  if (!found) {
    log.Line(u"Target printer not found");
    return 0;
  }
  if (!portExists) {
    for (INT left = timeout / kWsdInstallAttemptMs; left > 0; --left) {
      const INT installed = printer.InstallWSDPrinter(driverIni);
      if (installed == 0 || installed == 2) break;
      Sleep(kWsdInstallWaitMs);
    }
  }
  return printer.CreateLogicalListEx(kinds);
}

INT CInstall::CreatePrinterListFromNetWork(CPrinter& printer, const std::u16string& driverIni,
                                           const std::u16string& address, const std::u16string& portName,
                                           const std::u16string& mac, DWORD kinds) {
  (void)mac;  // the network list matches by address
  OperationLog log(u"CInstall::CreatePrinterListFromNetWork");
  const INT timeout = WsdSearchTimeout(printer);
  log.Line(u"    value: %d", timeout);
  for (INT left = timeout / kListAttemptMs; left > 0; --left) {
    if (printer.CreatePhysicalList(kNetworkSources, driverIni, 1) > 0) break;
    Sleep(kListWaitMs);
  }
  const std::u16string target = WithoutScope(address);
  log.Line(u"Target IPAddr: %s", target.c_str());
  bool found = false;
  for (size_t i = 0; i < printer.m_vecPhysicalList.size(); ++i) {
    PrinterInstallRecord record = printer.m_vecPhysicalList[i];
    const std::u16string recordAddress = engine::FieldText(record.ipAddress);
    log.Line(u"Printer IPTemp: %s", recordAddress.c_str());
    if (engine::EqualsNoCase(WithoutScope(recordAddress), target)) {
      record.selected = 1;
      found = true;
      if (!portName.empty() && !engine::EqualsNoCase(portName, engine::FieldText(record.portName))) {
        CopyField(record.portName, portName, kRecordTextChars);
        PortRecord port{};
        engine::CopyToField(port.portName, portName);
        port.kind = static_cast<INT>(record.portType);
        engine::CopyToField(port.address, recordAddress);
        record.portExists = static_cast<DWORD>(IsPortExisting(port));
      }
    } else {
      log.Line(u"Target Printer not found");
      record.selected = 0;
    }
    printer.ReplacePhysicalData(static_cast<INT>(i), record);
  }
  if (printer.CreateLogicalListEx(kinds) < 1) return 0;
  log.Line(u"    value: %s", TrueFalse(found));
  return found ? 1 : 0;
}

BOOL CInstall::SetPrinterConfig(const InstallPrinterSettings& request, const std::u16string& model, CPrinter& printer,
                                INT connectionKind) {
  BOOL shareChoice = FALSE;
  BOOL nameChoice = FALSE;
  const bool single = std::find(std::begin(kSingleKinds), std::end(kSingleKinds), request.driverKinds) !=
                      std::end(kSingleKinds);
  if (single) {
    switch (connectionKind) {
      case kConnectionUsb:
        break;
      case kConnectionNetwork:
      case kConnectionWsd:
      case kConnectionNetworkWithWsd:
      case kConnectionExistingPort:
        shareChoice = TRUE;
        nameChoice = !engine::EqualsNoCase(request.printerName, model);
        break;
      default:
        shareChoice = TRUE;
        break;
    }
  }
  for (size_t i = 0; i < printer.m_vecLogicalList.size(); ++i)
    ConfigLogicalPrinter(request, model, printer, static_cast<INT>(i), shareChoice, nameChoice);
  OperationLog(u"CInstall::SetPrinterConfig").Line(u"    value: %s", u"TRUE");
  return TRUE;
}

void CInstall::ConfigLogicalPrinter(const InstallPrinterSettings& request, const std::u16string& model,
                                    CPrinter& printer, INT index, BOOL shareChoice, BOOL nameChoice) {
  InstallLog log(u"CInstall::ConfigLogicalPrinter");
  CreatedPrinterRecord record = printer.m_vecLogicalList[static_cast<size_t>(index)];
  record.setDefault = request.defaultPrinter
                          ? static_cast<DWORD>(IsDefaultPdl(1, record.kind, request.driverKinds & 0xFFFF))
                          : 0;
  if (printer.HasDriverOfKind(record.kind) == 1) {
    // record.existing is the keep-name flag.
    std::u16string kept = record.existing ? engine::FieldText(record.printerName) : std::u16string();
    record.include = (request.driverKinds & record.kind) ? 1 : 0;
    const std::u16string name =
        nameChoice ? request.printerName : printer.MakeLogicalPrinterName(record.kind, model, request.printerName);
    const std::u16string share =
        shareChoice ? request.shareName : printer.MakeLogicalShareName(record.kind, model, request.shareName);
    CopyField(record.shareName, share, kRecordTextChars);
    if (Lower(kept).find(Lower(name)) == std::u16string::npos) kept.clear();
    std::u16string unique;
    MakeUniquePrinterName(name, unique, u"", kept, 1, nameChoice ? 0 : record.kind);
    CopyField(record.printerName, unique, kRecordTextChars);
  } else {
    record.include = 0;
  }
  record.shared = request.share ? 1 : 0;
  log.Line(u"printerObject.bDefault = %d", static_cast<int>(record.setDefault));
  printer.ReplaceLogicalData(index, record);
  log.End();
}
