// The printer object's finder of physical network printers: the supported
// printers that answer an SNMP broadcast, in a fixed table of plain records,
// through the device query library when the model data names it, else
// through the engine's own SNMP client with each printer's MAC read by SNMP.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/RequestRecords.h"
#include "net/TsnDll.h"
#include "settings/DriverIni.h"

// One found printer; 8-bit texts, zero-filled.
struct FoundPrinterRecord {
  char address[256];  // without a "%" scope suffix
  char mac[256];      // own-client path: 12 upper-case hex digits; library path: empty
  char sysObjectId[256];
  std::int32_t flags;  // 1; 0x10001 in the own-client path
  std::int32_t kind;   // 0x40000 in the own-client path, else 0
  std::int32_t protocol;  // 1 IPv4, 2 IPv6
  char community[256];
  std::int32_t snmpVersion;  // library path: 0 or 2
};
static_assert(sizeof(FoundPrinterRecord) == 4 * 256 + 4 * 4);

// One printer's answer as the support test takes it.
struct PrinterAnswer {
  char address[256];
  char sysObjectId[776];
};
static_assert(sizeof(PrinterAnswer) == 1032);

constexpr int kCheckPrinterRecords = 65;

class CCheckPrinter {
 public:
  CCheckPrinter();
  virtual ~CCheckPrinter() = default;
  CCheckPrinter(const CCheckPrinter&) = delete;
  CCheckPrinter& operator=(const CCheckPrinter&) = delete;

  // Protocol 1 IPv4, 2 IPv6; records go to the table from `firstIndex` on,
  // never past its last record. Answers the number of records added.
  INT EnumNetworkPrinter_Protocol(INT protocol, INT firstIndex);
  INT IsSupportPrinter(const PrinterAnswer& answer);

  FoundPrinterRecord records[kCheckPrinterRecords];
  INT recordCount = 0;
  std::u16string localIpv4;
  // Set by the owner before each search.
  std::map<std::u16string, ModelInfo> models;
  SnmpSearchOptions options{};
  std::vector<std::u16string> supportedSysObjectIds;
  INT routeAdded = 0;

 private:
  // Stores a record at the index (advancing it); past the table's end the
  // record is dropped, logged once per call.
  bool Store(const FoundPrinterRecord& record, INT& index, INT& added);
  void GetSNMPDeviceInfo(INT& added, std::vector<std::u16string>& seen, INT& index, CTsnDll& tsn, void* handle,
                         INT protocol, INT version, const std::string& community);
  bool dropLogged_ = false;
};

void FillRecordFromAnswer(FoundPrinterRecord& record, const PrinterAnswer& answer);
// The MAC field from the printer's ifPhysAddress.1; FALSE when it gave none.
BOOL ReadRecordMacBySnmp(FoundPrinterRecord& record, const char* community = "public");
