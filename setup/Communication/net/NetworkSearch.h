// The targets of a network enumeration: the supported printers that answer
// on the local networks, through the device query library when the model
// data names it (IPv4 broadcast, IPv6 all-nodes per interface, the community
// pass then the SNMPv3 pass), else through the engine's own SNMP client and
// a PJL model query. The finds are sorted by MAC address.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/EngineLog.h"
#include "engine/EngineTypes.h"
#include "engine/RequestRecords.h"
#include "net/TsnDll.h"
#include "printers/Printer.h"
#include "settings/EngineSettings.h"

// What a search reads of and writes to the engine's connection state.
struct NetSearchContext {
  const CLogInfo& log;
  // 1 when WSD discovery works under the firewall's current profile; set by
  // the WSD-including search, kept for the engine's lifetime.
  INT& wsdDiscovery;
};

// One answer of the device query library.
struct DeviceAnswer {
  char address[kDeviceAddressBytes];
  char modelName[kDeviceTextBytes];
  char spare[kDeviceTextBytes];
  char sysObjectId[kDeviceTextBytes];
};

INT SearchNetworkPrinter(std::vector<CTargetInfo>& targets, NetSearchContext context, const CDeviceSupportInfo& info,
                         CPrinter& printer, SnmpSearchOptions options);
INT SearchNetworkPrinterIncludeWSD(std::vector<CTargetInfo>& targets, NetSearchContext context,
                                   const CDeviceSupportInfo& info, CPrinter& printer, SnmpSearchOptions options);

// The collectors of one find call: they read the library's answers and append
// the supported printers to the targets, skipping in the SNMPv3 pass the
// addresses already seen. The first takes a printer only with a MAC; the
// variant of the WSD-including search takes a model that must be installed
// with a WSD port only when WSD discovery works, and once per MAC.
void AddFoundNetPrinters(std::vector<std::u16string>& seen, const CDeviceSupportInfo& info,
                         std::vector<CTargetInfo>& targets, CTsnDll& tsn, void* handle, const CPrinter& printer,
                         int version, int transport, const std::string& community);
void AddFoundNetPrintersIncludeWSD(std::vector<std::u16string>& seen, const CDeviceSupportInfo& info,
                                   std::vector<CTargetInfo>& targets, CTsnDll& tsn, void* handle,
                                   const CPrinter& printer, int version, int transport, const std::string& community,
                                   std::set<std::u16string>& macs, INT wsdDiscovery);

// 0 when the answer's sysObjectID is one of the device data's (an entry
// ending in "." is a prefix), 1 when none matches.
INT IsSupportNetPrinter(const char* sysObjectId, const CDeviceSupportInfo& info);
// The device data's model name of the first sysObjectID equal to the
// answer's; empty when none is.
std::u16string GetNetModelNameByOId(const char* sysObjectId, const CDeviceSupportInfo& info);
// A stable order by MAC address, without regard to case.
void SortTargetsByMac(std::vector<CTargetInfo>& targets);

// The printer's model over PJL at the address (raw TCP): the first line of
// the "@PJL INFO ID" reply body without its double quotes; empty when the
// printer does not answer.
std::u16string PjlModelName(const std::u16string& address);

// The community of the option "ro_community_name" (its text less the
// enclosing quotation marks) in the thread's code page; empty when none.
std::string SearchCommunity(const SnmpSearchOptions& options);

// The device query library of the model data: the parent of the program
// folder followed by the first model's DLLPATH, when that is a relative path
// that stays inside the parent folder; empty otherwise (or without a model).
std::u16string DeviceQueryLibraryPath(const std::map<std::u16string, ModelInfo>& models, const CLogInfo& log);
