// The engine's printer object: the model data of the driver INI and the
// sysObjectIDs the models answer with, the PC's printers and the target
// ports of the printers being installed.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DrvSetupRecords.h"
#include "engine/RequestRecords.h"
#include "pal/spooler.h"
#include "printers/Ports.h"
#include "settings/DriverIni.h"

class CWSDSupport;
struct WsdRecord;

// The fields of one printer that the network search found which the
// physical list reads.
struct FoundNetworkPrinter {
  std::u16string address;
  std::u16string mac;  // 12 hexadecimal digits, or empty
  std::u16string sysObjectId;
  DWORD flags = 0;
  INT protocol = 1;  // 1 IPv4, 2 IPv6
  std::u16string community;
  DWORD snmpVersion = 0;
};

class CPrinter {
 public:
  CPrinter();
  ~CPrinter();
  CPrinter(const CPrinter&) = delete;
  CPrinter& operator=(const CPrinter&) = delete;

  // Reads the models of the driver INI (the manufacturer text is stripped
  // from the front of each model entry) and collects their sysObjectIDs.
  // 0 when the program's path cannot be read.
  INT LoadModelData(const std::u16string& driverIniPath, const std::u16string& manufacturer);

  // The number of local printers; their PRINTER_INFO_2 records stay in
  // LocalPrinters() until the next call.
  INT EnumLocalPrinter();
  const PRINTER_INFO_2W* LocalPrinters() const {
    return reinterpret_cast<const PRINTER_INFO_2W*>(localPrinterBuffer_.data());
  }

  // 1 when a local printer uses one of the target ports (mode 1) or uses one
  // with a driver of the model (other modes); every model of the model data,
  // or only the named one.
  INT CheckExistPrinter(INT mode);
  INT CheckExistPrinter(const std::u16string& modelKey, INT mode);

  // The key of the first model (map order) whose OID_PRINTER, OID_PRINTER_2
  // or OID_PRINTER_3 matches the device's sysObjectID; empty when none does.
  std::u16string GetModelNameByOId(const std::u16string& sysObjectId) const;

  // The number of IPv6 interface indexes usable as scope ids (up, no
  // loopback, index not 0), as "%u" texts.
  INT GetScopeIdList(std::vector<std::u16string>& scopeIds) const;

  // Names the target port of a network printer: its address without the
  // network port flag; with it "NtwkPort%.2d" for a link-local printer, or
  // the address (or "<address>(%.2d)") unless a port of that name leads to
  // this address already. 0 when every name is another device's port.
  INT AssignNetworkPortName(NetworkPortRecord& record, INT networkPortFlag);

  // Driver-name matching: 1 when the installed driver is one of the model's
  // drivers of the kind, or when the printer sits on a target port (then
  // m_dwDriverCopied tells which of the model's drivers it uses, 0 none).
  INT CompareDriverName(const std::u16string& modelKey, const std::u16string& driverName,
                        const std::u16string& portName, DWORD kind);
  INT CompareDriverName(const std::u16string& driverName, const std::u16string& portName, DWORD kind);
  INT HasDriverOfKind(DWORD kind) const;

  // Logical printers: one record per driver kind of every selected or
  // existing physical record.
  INT CreateLogicalListEx(DWORD requestedKinds);
  void MakeLogicalData(DWORD kind, CreatedPrinterRecord& out, INT physicalIndex, DWORD requestedKinds,
                       const PrinterInstallRecord& physical, INT keepName) const;
  std::u16string MakeLogicalPrinterName(DWORD kind, const std::u16string& modelKey, const std::u16string& base) const;
  std::u16string MakeLogicalShareName(DWORD kind, const std::u16string& modelKey, const std::u16string& base) const;
  INT ReplaceLogicalData(INT index, const CreatedPrinterRecord& record);

  // The physical list, built from the sources the flags name (0x80 starts
  // afresh, 0x01 network search, 0x20 WSD, 0x04 hand-added, 0x02 existing
  // printer objects after a USB re-detection, 0x40 with USB target ports).
  INT CreatePhysicalList(DWORD sourceFlags, const std::u16string& driverIniPath, DWORD driverKind);
  // What the network search found, read by source 0x01 (the search itself
  // fills it).
  std::vector<FoundNetworkPrinter> networkFound;
  // Off: source 0x01 reads `networkFound` as it stands, without a search.
  bool networkSearch = true;
  // Source 0x01: the supported printers answering the SNMP search (IPv4,
  // and IPv6 on the systems that have it) become `networkFound`, which is
  // then read into the physical list.
  INT EnumNetworkPrinter(INT networkPortFlag);
  // One hand-added device.
  INT CreatePhysicalList(const std::u16string& modelKey, const std::u16string& portName,
                         const std::u16string& address, INT portKind, INT newPrinter);
  // 1 when the record was named and appended, 0 when every candidate name
  // is taken.
  INT AddPhysicalData(const PrinterInstallRecord& record);
  INT EnumAddPrinter();
  INT EnumNetworkPrinterFromList(const std::vector<FoundNetworkPrinter>& found, INT networkPortFlag);
  INT ConvertNetworkPhysicalPrinterData(PrinterInstallRecord& out, const FoundNetworkPrinter& found,
                                        INT networkPortFlag);
  INT EnumPrinterObject(DWORD driverKind, DWORD sourceFlags);
  INT AddExistingPrinterData(const PRINTER_INFO_2W& printer);
  void ClearPhysicalList() { m_vecPhysicalList.clear(); }
  INT GetPhysicalData(INT index, PrinterInstallRecord& out) const;
  INT ReplacePhysicalData(INT index, const PrinterInstallRecord& record);
  INT GetSingleNetworkAddress(std::u16string& address) const;

  // USB re-detection of the model's devices; 1 when the device tree was
  // enumerated again.
  INT DevicePnP(const std::u16string& driverIniPath);
  // Adds the "USB%03d" port of every USB printer interface whose device
  // names the object's model to the target ports.
  void AddUsbTargetPorts();

  // WSD devices: records for the devices whose name is a model's
  // WSD_PRINTERNAME, and their installation.
  INT EnumWSDPrinters();
  INT EnumWSDPhysical(DWORD timeout);
  INT MakeWSDPhysicalData(PrinterInstallRecord& out, const WsdRecord& device);
  INT IsPortOfExistingPrinter(const std::u16string& portName) const;
  // 0 done, 1 an installation failed, 2 none of the model's drivers on the
  // target ports.
  INT InstallWSDPrinter(const std::u16string& driverIniPath);
  INT WaitForPrinterObject(const std::u16string& driverIniPath);
  // The WSD component's binding, made on first use.
  CWSDSupport& Wsd();
  std::unique_ptr<CWSDSupport> wsdSupport;

  // The PostScript hint asked by the installation: never.
  INT IsPostScriptHint() const { return 0; }

  // Whether the installation is a server set-up: the flag as 0 or 1, with
  // its value line in the log.
  INT IsServerSetup() const;
  INT serverSetup = 0;
  CPrinterInfo modelData;
  std::u16string usbPortName;
  std::u16string modelName;
  std::u16string targetMac;
  INT matchByDescription = 0;
  INT cleanUp = 1;
  std::u16string manufacturer;
  DWORD m_dwDriverCopied = 1;
  std::vector<std::u16string> m_vecPortName;
  // The program folder followed by "ComDLL\SubDLL\".
  std::u16string libraryFolder;
  INT osCode = 0;
  INT addedNameCounter = 0;
  // Numbering of the "NtwkPort%.2d" names of one list build.
  INT networkPortCounter = 0;
  std::map<std::u16string, std::u16string> m_mapPortAddress;
  // The SNMP options of the last search, copied in by the installation.
  SnmpSearchOptions snmpSearch{};
  // OID_PRINTER, OID_PRINTER_2 and OID_PRINTER_3 of every model, in map order.
  std::vector<std::u16string> supportedSysObjectIds;
  std::vector<PrinterInstallRecord> m_vecPhysicalList;
  // Hand-added records, kept across list builds.
  std::vector<PrinterInstallRecord> m_vecAddedList;
  std::vector<CreatedPrinterRecord> m_vecExistingList;
  std::vector<CreatedPrinterRecord> m_vecLogicalList;
  // The ipquery library's link-type query (8-bit address and community
  // texts), bound at construction from the media's ComDLL\SubDLL; null when
  // the library or its export is not there.
  INT (*ipQueryGetIpInfo)(const char* address, const char* community) = nullptr;
  // Milliseconds between the passes that wait for a V4 printer's name.
  DWORD existingPassWaitMs = 5000;

 private:
  INT CheckExistPrinter(const std::vector<const ModelInfo*>& models, INT mode);

  std::vector<BYTE> localPrinterBuffer_;
  HMODULE iphlpapi_ = nullptr;
  HMODULE ipQuery_ = nullptr;
};

// An INI sysObjectID ending with "." matches every device OID below it
// (case counts); otherwise the two must be equal without regard to case.
bool OidMatches(const std::u16string& deviceOid, const std::u16string& iniOid);

// 1 when the text is a usable address: an IPv6 text on OS codes from 18 on,
// or an IPv4 text other than 0.0.0.0 and 255.255.255.255, which is rewritten
// in its dotted form (10.1 becomes 10.0.0.1).
INT CheckIPAddress(std::u16string& address, INT osCode);
