// The engine's printer object: the model data of the driver INI and the
// sysObjectIDs the models answer with, the PC's printers and the target
// ports of the printers being installed.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "pal/spooler.h"
#include "printers/Ports.h"
#include "settings/DriverIni.h"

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

  // The PostScript hint asked by the installation: never.
  INT IsPostScriptHint() const { return 0; }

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
  // OID_PRINTER, OID_PRINTER_2 and OID_PRINTER_3 of every model, in map order.
  std::vector<std::u16string> supportedSysObjectIds;

 private:
  INT CheckExistPrinter(const std::vector<const ModelInfo*>& models, INT mode);

  std::vector<BYTE> localPrinterBuffer_;
  HMODULE iphlpapi_ = nullptr;
};

// An INI sysObjectID ending with "." matches every device OID below it
// (case counts); otherwise the two must be equal without regard to case.
bool OidMatches(const std::u16string& deviceOid, const std::u16string& iniOid);

// 1 when the text is a usable address: an IPv6 text on OS codes from 18 on,
// or an IPv4 text other than 0.0.0.0 and 255.255.255.255, which is rewritten
// in its dotted form (10.1 becomes 10.0.0.1).
INT CheckIPAddress(std::u16string& address, INT osCode);
