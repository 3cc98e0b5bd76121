// WSD devices in the physical list: the devices the WSD component finds for
// the models, their installation, and the wait for the printer objects that
// Windows makes for them.
#include <algorithm>
#include <string>

#include "engine/EngineLog.h"
#include "engine/EngineTypes.h"
#include "pal/sync.h"
#include "printers/Ports.h"
#include "printers/Printer.h"
#include "printers/PrinterLog.h"
#include "printers/RecordFields.h"
#include "printers/WSDSupport.h"

namespace {

constexpr DWORD kDefaultWsdTimeoutMs = 180000;
// With no model data there is no model to take the search's time-out from.
constexpr DWORD kNoModelSearchTimeoutMs = 60000;
constexpr INT kObjectTries = 20;
constexpr DWORD kObjectWaitMs = 2000;

}  // namespace

CWSDSupport& CPrinter::Wsd() {
  if (!wsdSupport) wsdSupport = std::make_unique<CWSDSupport>();
  return *wsdSupport;
}

INT CPrinter::EnumWSDPrinters() {
  DWORD timeout = kNoModelSearchTimeoutMs;
  INT retry = 0;
  if (!modelData.models.empty()) {
    const ModelInfo& first = modelData.models.begin()->second;
    timeout = static_cast<DWORD>(first.wsdSearchTimeout);
    retry = std::max(first.wsdSearchRetry, 0);
  }
  INT found = 0;
  for (INT attempt = 0; attempt <= retry && found <= 0; ++attempt) found = EnumWSDPhysical(timeout);
  return std::max(found, 0);
}

INT CPrinter::EnumWSDPhysical(DWORD timeout) {
  OperationLog log(u"CPrinter::EnumWSDPhysical");
  log.Line(u"wsdhelper.dll: EnumWSDPrinter start (for enum physical printers)");
  CWSDSupport& wsd = Wsd();
  wsd.LoadModule(libraryFolder);
  wsd.SetWsdManufacturer(manufacturer);
  const BOOL enumerated = wsd.EnumWsdPrinters(timeout);
  log.Line(u"wsdhelper.dll: EnumWSDPrinter end, return value is %s", enumerated ? u"TRUE" : u"FALSE");
  if (!enumerated) {
    wsd.UnloadModule();
    return 0;
  }
  for (const WsdRecord* device = wsd.GetFirstWSDData(); device; device = wsd.GetNextWSDData()) {
    const std::u16string name = engine::FieldText(device->modelName);
    for (const auto& [key, model] : modelData.models) {
      if (!engine::EqualsNoCase(engine::FieldText(model.wsdPrinterName), name)) continue;
      PrinterInstallRecord record;
      if (!MakeWSDPhysicalData(record, *device)) continue;
      const std::u16string modelKey = engine::FieldText(record.modelName);
      if (!manufacturer.empty() && !modelKey.starts_with(manufacturer))
        CopyField(record.modelName, manufacturer + u" " + modelKey);
      m_vecPhysicalList.push_back(record);
    }
  }
  if (m_vecPhysicalList.empty()) {
    log.Line(u"wsdhelper.dll: No WSD Printer found");
    wsd.UnloadModule();
    return 0;
  }
  wsd.UnloadModule();
  return static_cast<INT>(m_vecPhysicalList.size());
}

INT CPrinter::MakeWSDPhysicalData(PrinterInstallRecord& out, const WsdRecord& device) {
  out = PrinterInstallRecord{};
  const std::u16string name = engine::FieldText(device.modelName), id = engine::FieldText(device.deviceId);
  CopyField(out.deviceName, name, 259);
  CopyField(out.modelName, name, 259);
  out.portType = kPortWsd;
  std::u16string port;
  if (FindWSDPortByUuid(id, port) && !port.empty()) {
    // A device whose printer object exists is that record's already.
    if (IsPortOfExistingPrinter(port)) return 0;
    CopyField(out.portName, port, 259);
    out.portExists = 1;
  } else {
    CopyField(out.hostName, id, kAddressChars);
  }
  CopyField(out.ipAddress, engine::FieldText(device.address), kAddressChars);
  CopyField(out.macAddress, engine::FieldText(device.mac), kShortTextChars);
  out.selected = 1;
  return 1;
}

INT CPrinter::IsPortOfExistingPrinter(const std::u16string& portName) const {
  return std::any_of(m_vecPhysicalList.begin(), m_vecPhysicalList.end(), [&](const PrinterInstallRecord& r) {
           return r.selected && r.existingPrinter && engine::EqualsNoCase(engine::FieldText(r.portName), portName);
         })
             ? 1
             : 0;
}

INT CPrinter::InstallWSDPrinter(const std::u16string& driverIniPath) {
  PrinterLog log(u"CPrinter::InstallWSDPrinter");
  INT result = 1;
  CWSDSupport& wsd = Wsd();
  for (size_t i = m_vecPhysicalList.size(); i-- > 0;) {
    const PrinterInstallRecord record = m_vecPhysicalList[i];
    if (!record.selected || record.portType != kPortWsd || record.portExists) continue;
    wsd.LoadModule(libraryFolder);
    const std::u16string id = engine::FieldText(record.hostName);
    std::u16string port;
    FindWSDPortByUuid(id, port);
    DWORD timeout = kDefaultWsdTimeoutMs;
    if (auto it = modelData.models.find(engine::FieldText(record.modelName)); it != modelData.models.end())
      timeout = static_cast<DWORD>(it->second.wsdSearchTimeout);
    else if (!modelData.models.empty())
      timeout = static_cast<DWORD>(modelData.models.begin()->second.wsdSearchTimeout);
    if (port.empty()) {
      log.Line(u"wsdhelper.dll: InstallWSDPrinter start, uuid = %s", id.c_str());
      const BOOL installed = wsd.InstallWsdPrinter(id, timeout);
      FindWSDPortByUuid(id, port);
      log.Line(u"wsdhelper.dll: InstallWSDPrinter end, return value is %s", installed ? u"TRUE" : u"FALSE");
      if (!installed) {
        result = 1;
        wsd.UnloadModule();
        continue;
      }
    }
    if (!port.empty()) {
      m_mapPortAddress.try_emplace(port, engine::FieldText(record.ipAddress));
      m_vecPortName.push_back(port);
    }
    m_vecPhysicalList.erase(m_vecPhysicalList.begin() + static_cast<std::ptrdiff_t>(i));
    if (WaitForPrinterObject(driverIniPath)) {
      result = 0;
    } else {
      // Tried again at the next call, its port still unknown.
      m_vecPhysicalList.push_back(record);
      log.Line(u"Error: Cannot create Logical Printer");
      result = 1;
    }
    wsd.UnloadModule();
  }
  log.Line(u"value: %d", static_cast<int>(m_dwDriverCopied));
  return m_dwDriverCopied == 0 ? 2 : result;
}

INT CPrinter::WaitForPrinterObject(const std::u16string& driverIniPath) {
  DWORD kind = m_dwDriverCopied;
  for (INT attempt = 0; attempt < kObjectTries; ++attempt) {
    Sleep(kObjectWaitMs);
    if (EnumPrinterObject(kind, 0x02) > 0) return 1;
    if (CheckExistPrinter(3)) kind = 0;
    DevicePnP(driverIniPath);
  }
  return 0;
}
