// "Install Printer Driver" for the current target: the printer lists the way
// the target was found, then drvsetup's sequence.
#include <algorithm>
#include <string>

#include "engine/CommunicationIml.h"
#include "engine/EngineLog.h"
#include "printers/Ports.h"
#include "printers/RecordFields.h"

namespace {

// Every driver kind a request can name.
constexpr DWORD kAllDriverKinds = 16223;
constexpr INT kPortTypeDpu = 1;
// Port modes of a physical record.
constexpr DWORD kPortModeNew = 0;
constexpr DWORD kPortModeExisting = 1;
constexpr DWORD kPortModeManualDpu = 2;

std::u16string WithoutQuotes(std::u16string text) {
  text.erase(std::remove(text.begin(), text.end(), u'"'), text.end());
  return text;
}

}  // namespace

BOOL CCommunicationIml::InstallPrinterDriver(const InstallPrinterSettings& settings) {
  static constexpr char16_t kName[] = u"CCommunicationIml::InstallPrinterDriver";
  OperationLog log(kName);
  log.Line(u"%s start", kName);
  if (!m_currentTarget) return FALSE;
  InstallPrinterSettings request = settings;
  CPrinter& printer = *m_printer;
  const INT postScriptHint = printer.IsPostScriptHint();
  printer.serverSetup = request.serverSetup ? 1 : 0;
  if (request.driverKinds < 1 || request.driverKinds > kAllDriverKinds) request.driverKinds = kAllDriverKinds;
  const DWORD primary = PrimaryDriverKind(request.driverKinds);
  printer.m_dwDriverCopied = primary;
  log.Line(u"value: %d)", static_cast<int>(primary));
  printer.m_vecPhysicalList.clear();
  printer.m_vecLogicalList.clear();
  printer.m_vecExistingList.clear();

  const bool usb = m_connectionKind == kConnectionUsb;
  std::u16string model = engine::FieldText(m_selectedDevice->model);
  if (usb) model = WithoutQuotes(model);
  printer.modelName = model;
  printer.targetMac = m_currentTarget->macAddress;
  printer.manufacturer = m_settings->manufacturer;

  if (!m_install->CopyDriverFile(m_driverIni.path, model, primary)) {
    // The name this line was meant to carry is filled by nothing.
    log.Line(u"ERROR: Cannot copy driver, please check %s to correct problem", u"");
    return FALSE;
  }

  const std::u16string& address =
      m_currentTarget->ipv4Address.empty() ? m_currentTarget->ipv6Address : m_currentTarget->ipv4Address;
  INT listed = 0;
  if (usb) {
    request.printerName = WithoutQuotes(request.printerName);
    request.shareName = WithoutQuotes(request.shareName);
    printer.m_vecPortName.clear();
    printer.usbPortName = engine::FieldText(m_selectedDevice->usbPortName);
    printer.m_vecPortName.push_back(printer.usbPortName);
    printer.matchByDescription = 1;
    printer.cleanUp = 1;
    if (printer.CheckExistPrinter(model, 1)) {
      // A reinstallation: the queue on the port stays the printer's.
      if (!m_install->GetExistingUsbPrinterList(printer, m_driverIni.path, request.driverKinds, primary)) {
        printer.m_dwDriverCopied = 0;
        printer.CreatePhysicalList(model, printer.usbPortName, u"", kPortUsb, 0);
        printer.CreateLogicalListEx(request.driverKinds);
      }
    } else {
      m_install->GetPnPPrinterList(printer, m_driverIni.path, request.driverKinds, primary);
    }
    listed = m_update->MainLocalDriverInstall(m_driverIni.path, model, &m_restartFlag);
  } else if (request.manual) {
    listed = printer.CreatePhysicalList(model, request.portName, address, request.portType, 1);
    printer.CreateLogicalListEx(request.driverKinds);
  } else if (request.wsd) {
    printer.cleanUp = 0;
    listed = m_install->InstallWSD(printer, m_driverIni.path, address, m_currentTarget->macAddress,
                                   request.driverKinds);
  } else {
    printer.m_dwDriverCopied = 0;
    printer.snmpSearch = m_snmpOptions;
    listed = m_install->CreatePrinterListFromNetWork(printer, m_driverIni.path, address, request.portName,
                                                     m_currentTarget->macAddress, request.driverKinds);
  }

  BOOL result = FALSE;
  if (listed) {
    const bool existingPort = m_selectedDevice->existPortName[0] != 0;
    const DWORD mode = existingPort                                           ? kPortModeExisting
                       : request.manual && request.portType == kPortTypeDpu ? kPortModeManualDpu
                                                                              : kPortModeNew;
    for (size_t i = 0; i < printer.m_vecPhysicalList.size(); ++i) {
      PrinterInstallRecord record = printer.m_vecPhysicalList[i];
      record.portNameMode = mode;
      printer.ReplacePhysicalData(static_cast<INT>(i), record);
    }
    if (m_install->SetPrinterConfig(request, model, printer, m_connectionKind))
      result = m_install->MainLocalPrinterInstall(&m_restartFlag, m_driverIni.path, postScriptHint,
                                                  request.duplexMode, printer);
  }
  log.Line(u"%s end", kName);
  return result;
}
