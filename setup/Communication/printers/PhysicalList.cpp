// The physical list: one record per device that is to receive printer
// objects, from the network search, hand-added devices and the printer
// objects of the model that exist already.
#include <algorithm>
#include <cstring>
#include <string>

#include "engine/EngineLog.h"
#include "engine/EngineTypes.h"
#include "pal/codepage.h"
#include "pal/strings.h"
#include "pal/sync.h"
#include "pal/time.h"
#include "printers/CheckPrinter.h"
#include "printers/Ports.h"
#include "printers/Printer.h"
#include "printers/PrinterLog.h"
#include "printers/RecordFields.h"
#include "printers/PrinterNames.h"

namespace {

constexpr DWORD kSourceNew = 0x80;
constexpr DWORD kSourceNetwork = 0x01;
constexpr DWORD kSourceNetworkPorts = 0x10;
constexpr DWORD kSourceAdded = 0x04;
constexpr DWORD kSourceWsd = 0x20;
constexpr DWORD kSourceExisting = 0x02;
constexpr DWORD kSourceUsbPorts = 0x40;
constexpr INT kExistingPasses = 4;
constexpr INT kIpQueryLinkLocal = 32;

std::u16string Text(const WCHAR* text) { return text ? std::u16string(text) : std::u16string(); }

bool InLinkLocalRange(uint32_t value) { return (value & 0xFFFF0000u) == 0xA9FE0000u; }

DWORD NetworkOrder(uint32_t value) {
  const uint8_t bytes[4] = {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                            static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
  DWORD out;
  std::memcpy(&out, bytes, sizeof out);
  return out;
}

}  // namespace

INT CPrinter::CreatePhysicalList(DWORD sourceFlags, const std::u16string& driverIniPath, DWORD driverKind) {
  PrinterLog log(u"CPrinter::CreatePhysicalList");
  if (sourceFlags & kSourceNew) m_vecPhysicalList.clear();
  if (sourceFlags & kSourceNetwork)
    EnumNetworkPrinter((sourceFlags & kSourceNetworkPorts) ? 1 : 0);
  if (sourceFlags & kSourceWsd) EnumWSDPrinters();
  if (sourceFlags & kSourceAdded) EnumAddPrinter();
  if (sourceFlags & kSourceExisting) {
    DevicePnP(driverIniPath);
    matchByDescription = 0;
    if (sourceFlags & kSourceUsbPorts) AddUsbTargetPorts();
    return EnumPrinterObject(driverKind, sourceFlags);
  }
  log.Line(u"value: %d", static_cast<int>(m_vecPhysicalList.size()));
  return static_cast<INT>(m_vecPhysicalList.size());
}

INT CPrinter::CreatePhysicalList(const std::u16string& modelKey, const std::u16string& portName,
                                 const std::u16string& address, INT portKind, INT newPrinter) {
  PrinterLog log(u"CPrinter::CreatePhysicalList");
  PrinterInstallRecord record{};
  CopyField(record.deviceName, modelKey);
  CopyField(record.modelName, modelKey);
  CopyField(record.portName, portName);
  std::u16string checked = address;
  if (CheckIPAddress(checked, osCode))
    CopyField(record.ipAddress, checked, kAddressChars);
  else
    CopyField(record.hostName, address, kAddressChars);
  record.foundFlags = 1;
  record.selected = 1;
  record.portType = static_cast<DWORD>(portKind);
  record.ignoreOptionTransfer = static_cast<DWORD>(newPrinter);  // new-printer flag
  record.portExists = newPrinter ? 0 : 1;
  record.existingPrinter = newPrinter ? 0 : 1;
  // Naming ends when the candidates run out: then there is no record.
  if (!AddPhysicalData(record)) return 0;
  if (!newPrinter) {
    CreatedPrinterRecord existing{};
    CopyField(existing.printerName, modelKey);
    existing.kind = kPdlPcl;
    existing.include = 1;
    existing.faxSettingMode = 1;  // create flag
    m_vecExistingList.push_back(existing);
  }
  return 1;
}

INT CPrinter::AddPhysicalData(const PrinterInstallRecord& source) {
  PrinterLog log(u"CPrinter::AddPhysicalData");
  const INT count = EnumLocalPrinter();
  const PRINTER_INFO_2W* printers = LocalPrinters();
  auto it = modelData.models.find(engine::FieldText(source.modelName));
  const std::u16string pattern = it == modelData.models.end() ? u"" : engine::FieldText(it->second.printerNameAdd);
  const bool numbered = FillNameMark(pattern, u"") != pattern;
  // A numbered pattern has a free name among count + 1 numbers; a fixed one
  // has its one candidate.
  const INT tries = numbered ? count + 1 : 1;
  std::u16string candidate;
  bool free = false;
  for (INT t = 0; t < tries && !free; ++t) {
    candidate = it == modelData.models.end() ? u"" : FillNameMark(pattern, pal::ToUtf16(std::to_string(addedNameCounter)));
    free = true;
    for (INT i = 0; i < count && free; ++i)
      if (printers[i].pPrinterName && engine::EqualsNoCase(printers[i].pPrinterName, candidate)) free = false;
    ++addedNameCounter;
  }
  if (!free) {
    log.Line(u"Error: No free printer name for %s", candidate.c_str());
    return 0;
  }
  PrinterInstallRecord record = source;
  CopyField(record.deviceName, candidate, 259);
  WCHAR number[24];
  swprintf_s(number, u"-%.5d", addedNameCounter - 1);
  CopyField(record.macAddress, number, kShortTextChars);
  m_vecPhysicalList.push_back(record);
  m_vecAddedList.push_back(record);
  return 1;
}

INT CPrinter::EnumAddPrinter() {
  PrinterLog log(u"CPrinter::EnumAddPrinter");
  m_vecPhysicalList.insert(m_vecPhysicalList.end(), m_vecAddedList.begin(), m_vecAddedList.end());
  return static_cast<INT>(m_vecPhysicalList.size());
}

INT CPrinter::EnumNetworkPrinter(INT networkPortFlag) {
  PrinterLog log(u"CPrinter::EnumNetworkPrinter");
  if (networkSearch) {
    const bool ipv6 = (osCode >= 18 && osCode <= 21) || osCode == 255;
    log.Line(u"Enum Network Printer start (for enum physical printers)");
    CCheckPrinter search;
    search.models = modelData.models;
    search.supportedSysObjectIds = supportedSysObjectIds;
    search.options = snmpSearch;
    INT count = search.EnumNetworkPrinter_Protocol(1, 0);
    if (ipv6) count += search.EnumNetworkPrinter_Protocol(2, count);
    search.recordCount = count;
    log.Line(u"Enum Network Printer end, %u printer(s) was found.", static_cast<unsigned>(count));
    networkFound.clear();
    for (INT i = 0; i < count && i < kCheckPrinterRecords; ++i) {
      const FoundPrinterRecord& r = search.records[i];
      networkFound.push_back({pal::ToUtf16(r.address), pal::ToUtf16(r.mac), pal::ToUtf16(r.sysObjectId),
                              static_cast<DWORD>(r.flags), r.protocol, pal::ToUtf16(r.community),
                              static_cast<DWORD>(r.snmpVersion)});
    }
  }
  return EnumNetworkPrinterFromList(networkFound, networkPortFlag);
}

INT CPrinter::EnumNetworkPrinterFromList(const std::vector<FoundNetworkPrinter>& found, INT networkPortFlag) {
  PrinterLog log(u"CPrinter::EnumNetworkPrinterFromList");
  networkPortCounter = 0;
  for (const auto& printer : found) {
    PrinterInstallRecord record;
    if (ConvertNetworkPhysicalPrinterData(record, printer, networkPortFlag)) m_vecPhysicalList.push_back(record);
  }
  return static_cast<INT>(m_vecPhysicalList.size());
}

INT CPrinter::ConvertNetworkPhysicalPrinterData(PrinterInstallRecord& out, const FoundNetworkPrinter& found,
                                                INT networkPortFlag) {
  PrinterLog log(u"CPrinter::ConvertNetworkPhysicalPrinterData");
  out = PrinterInstallRecord{};
  CopyField(out.ipAddress, found.address, kAddressChars);
  uint32_t value = 0;
  // The library takes the address as the search's 256-byte ANSI field.
  char address[256] = {};
  if (ipQueryGetIpInfo)
    WideCharToMultiByte(CP_ACP, 0, found.address.c_str(), -1, address, sizeof address - 1, nullptr, nullptr);
  if (ipQueryGetIpInfo && ipQueryGetIpInfo(address, "public") == kIpQueryLinkLocal &&
      ReadUsableIPv4(found.address, &value) && InLinkLocalRange(value)) {
    CopyField(out.ipAddress, u"0.0.0.0");
    out.linkLocalAddress = NetworkOrder(value);
  }
  out.portType = kPortNetwork;
  out.selected = 1;
  NetworkPortRecord port{};
  port.port.kind = kPortNetwork;
  std::copy(std::begin(out.ipAddress), std::end(out.ipAddress), port.port.address);
  port.linkLocal = out.linkLocalAddress ? 1 : 0;
  if (!AssignNetworkPortName(port, networkPortFlag)) return 0;
  std::copy(std::begin(port.port.portName), std::end(port.port.portName), out.portName);
  out.portExists = static_cast<DWORD>(port.portExists);

  const std::u16string modelKey = GetModelNameByOId(found.sysObjectId);
  std::u16string name;
  if (auto it = modelData.models.find(modelKey); it != modelData.models.end())
    name = FillNameMark(engine::FieldText(it->second.printerNameNet), found.mac.size() > 6 ? found.mac.substr(6) : u"");
  name += found.protocol == 2 ? u"-IPv6" : u"-IPv4";
  CopyField(out.deviceName, name, 259);
  CopyField(out.modelName, modelKey);
  out.foundFlags = found.flags;
  CopyField(out.macAddress, found.mac, kShortTextChars);
  out.snmpMode = found.snmpVersion;
  CopyField(out.community, found.community, 259);
  return 1;
}

INT CPrinter::AddExistingPrinterData(const PRINTER_INFO_2W& printer) {
  const std::u16string port = Text(printer.pPortName);
  const INT kind = GetPortKind(port);
  if (kind != kPortLpt && kind != kPortUsb && kind != kPortWsd) return -1;
  PrinterInstallRecord record{};
  CopyField(record.deviceName, Text(printer.pPrinterName));
  CopyField(record.modelName, modelName);
  CopyField(record.portName, port);
  record.portExists = 1;
  record.portType = static_cast<DWORD>(kind);
  record.selected = 1;
  record.existingPrinter = 1;
  if (auto it = m_mapPortAddress.find(port); it != m_mapPortAddress.end())
    CopyField(record.ipAddress, it->second, kAddressChars);
  m_vecPhysicalList.push_back(record);
  return static_cast<INT>(m_vecPhysicalList.size() - 1);
}

INT CPrinter::EnumPrinterObject(DWORD driverKind, DWORD sourceFlags) {
  PrinterLog log(u"CPrinter::EnumPrinterObject");
  std::erase_if(m_vecPhysicalList, [](const PrinterInstallRecord& r) { return r.existingPrinter != 0; });
  log.Line(u"Start Do Wait");
  std::u16string lastName;
  for (INT passesLeft = kExistingPasses;;) {
    m_vecExistingList.clear();
    const INT count = EnumLocalPrinter();
    const PRINTER_INFO_2W* printers = LocalPrinters();
    bool settled = false;
    for (INT i = 0; i < count; ++i) {
      const PRINTER_INFO_2W& p = printers[i];
      const std::u16string name = Text(p.pPrinterName), port = Text(p.pPortName), driver = Text(p.pDriverName);
      log.Line(u"Printer name is: %s", name.c_str());
      log.Line(u"m_dwDriverCopied %d", static_cast<int>(m_dwDriverCopied));
      const INT match = modelName.empty() ? CompareDriverName(driver, port, driverKind)
                                          : CompareDriverName(modelName, driver, port, driverKind);
      log.Line(u"m_dwDriverCopied %d", static_cast<int>(m_dwDriverCopied));
      if (!match) continue;
      log.Line(u"PnP Printer name is: %s", name.c_str());
      if (std::none_of(m_vecPortName.begin(), m_vecPortName.end(),
                       [&](const std::u16string& target) { return engine::EqualsNoCase(target, port); }))
        continue;
      const INT index = AddExistingPrinterData(p);
      if (index < 0) continue;
      CreatedPrinterRecord existing{};
      CopyField(existing.printerName, name, 259);
      if (osCode > 2 && (p.Attributes & PRINTER_ATTRIBUTE_SHARED)) {
        existing.shared = 1;
        CopyField(existing.shareName, MakeShareName(name));
      }
      existing.kind = kPdlPcl;
      existing.faxSettingMode = 1;  // create flag
      existing.include = 1;
      existing.existing = 1;  // keep-name flag
      existing.installIndex = static_cast<DWORD>(index);
      m_vecExistingList.push_back(existing);
      if (!lastName.empty() && !engine::EqualsNoCase(lastName, name)) settled = true;
      lastName = name;
      break;
    }
    if (settled) break;
    // A V4 printer object that is still being made changes its name for a
    // while: wait for the name to stay.
    if (!((m_dwDriverCopied & kPdlV4) && (sourceFlags & kSourceUsbPorts) && !m_vecExistingList.empty())) break;
    if (--passesLeft <= 0) break;
    Sleep(existingPassWaitMs);
  }
  log.Line(u"End");
  return static_cast<INT>(m_vecExistingList.size());
}

INT CPrinter::GetPhysicalData(INT index, PrinterInstallRecord& out) const {
  if (index < 0 || static_cast<size_t>(index) >= m_vecPhysicalList.size()) return 0;
  out = m_vecPhysicalList[static_cast<size_t>(index)];
  return 1;
}

INT CPrinter::ReplacePhysicalData(INT index, const PrinterInstallRecord& record) {
  if (index < 0 || static_cast<size_t>(index) >= m_vecPhysicalList.size()) return 0;
  m_vecPhysicalList[static_cast<size_t>(index)] = record;
  return 1;
}

INT CPrinter::GetSingleNetworkAddress(std::u16string& address) const {
  const PrinterInstallRecord* single = nullptr;
  INT selected = 0;
  for (const auto& r : m_vecPhysicalList)
    if (r.selected) {
      ++selected;
      single = &r;
    }
  if (selected == 1 && single->portType == kPortNetwork) {
    address = engine::FieldText(single->ipAddress);
    return 1;
  }
  address.clear();
  return 0;
}
