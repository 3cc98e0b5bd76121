#include "printers/CheckPrinter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "net/NetHelpers.h"
#include "net/NetworkSearch.h"
#include "net/SnmpClient.h"
#include "pal/files.h"
#include "pal/strings.h"
#include "pjl/PjlCommand.h"
#include "printers/Printer.h"

namespace {

constexpr char kSysObjectIdOid[] = "1.3.6.1.2.1.1.2.0";
constexpr char kIfPhysAddressOid[] = "1.3.6.1.2.1.2.2.1.6.1";

std::u16string Wide(const char* text, size_t room) {
  std::u16string out;
  AnsiToWideString(static_cast<int>(strnlen(text, room)), &out, text);
  return out;
}

template <size_t N>
void CopyText(char (&field)[N], const char* text, size_t room) {
  std::memset(field, 0, N);
  std::memcpy(field, text, std::min(strnlen(text, room), N - 1));
}

// The lines of one operation in the module log.
class Lines {
 public:
  explicit Lines(const char16_t* name) : name_(name) {
    OpenLogStream(ModuleLogInfo(), stream_);
    Line(u"    %s start", name_);
  }
  template <typename... Args>
  void Line(const char16_t* format, Args... args) {
    WriteLog(stream_, ModuleLogInfo(), TRUE, TRUE, format, args...);
  }
  template <typename... Args>
  void DatedLine(const char16_t* format, Args... args) {
    WriteLog(stream_, ModuleLogInfo(), TRUE, FALSE, format, args...);
  }
  void End() { Line(u"    %s end", name_); }

 private:
  const char16_t* name_;
  CLogStream stream_;
};

}  // namespace

CCheckPrinter::CCheckPrinter() { std::memset(records, 0, sizeof records); }

void FillRecordFromAnswer(FoundPrinterRecord& record, const PrinterAnswer& answer) {
  const size_t length = strnlen(answer.address, sizeof answer.address);
  const char* scope = static_cast<const char*>(std::memchr(answer.address, '%', length));
  CopyText(record.address, answer.address, scope ? static_cast<size_t>(scope - answer.address) : length);
  CopyText(record.sysObjectId, answer.sysObjectId, sizeof answer.sysObjectId);
}

BOOL ReadRecordMacBySnmp(FoundPrinterRecord& record, const char* community) {
  CSnmpSearch mac;
  mac.SetCommunity(community);
  if (!mac.SetRequest(record.address, kIfPhysAddressOid, kTagOctetString) || !mac.Search()) return FALSE;
  return FormatMacHex(record.mac, mac.GetValue(), mac.GetValueLength());
}

INT CCheckPrinter::IsSupportPrinter(const PrinterAnswer& answer) {
  Lines log(u"CCheckPrinter::IsSupportPrinter");
  const std::u16string oid = Wide(answer.sysObjectId, sizeof answer.sysObjectId);
  log.Line(u"Printer Oid: %s", oid.c_str());
  log.Line(u"Printer Ip: %s", Wide(answer.address, sizeof answer.address).c_str());
  for (const std::u16string& entry : supportedSysObjectIds) {
    if (entry.empty()) continue;
    const bool match = entry.back() == u'.' ? oid.compare(0, entry.size(), entry) == 0 : engine::EqualsNoCase(entry, oid);
    if (!match) continue;
    log.Line(u"Ini Oid: %s", entry.c_str());
    log.End();
    return 1;
  }
  log.End();
  return 0;
}

bool CCheckPrinter::Store(const FoundPrinterRecord& record, INT& index, INT& added) {
  if (index < 0 || index >= kCheckPrinterRecords) {
    if (!dropLogged_) {
      CLogStream stream;
      OpenLogStream(ModuleLogInfo(), stream);
      WriteLog(stream, ModuleLogInfo(), TRUE, TRUE, u"The table of found printers is full; further printers are dropped");
      dropLogged_ = true;
    }
    return false;
  }
  records[index++] = record;
  ++added;
  return true;
}

void CCheckPrinter::GetSNMPDeviceInfo(INT& added, std::vector<std::u16string>& seen, INT& index, CTsnDll& tsn,
                                      void* handle, INT protocol, INT version, const std::string& community) {
  Lines log(u"CCheckPrinter::GetSNMPDeviceInfo");
  FoundPrinterRecord record{};
  DeviceAnswer found{};
  while (tsn.GetDeviceNext(handle, found.address, found.modelName, found.spare, found.sysObjectId)) {
    DeviceAnswer current = found;
    std::memset(&found, 0, sizeof found);
    const std::u16string address = Wide(current.address, sizeof current.address);
    if (version == 2 && std::find(seen.begin(), seen.end(), address) != seen.end()) continue;
    seen.push_back(address);
    PrinterAnswer answer{};
    CopyText(answer.address, current.address, sizeof current.address);
    CopyText(answer.sysObjectId, current.sysObjectId, sizeof current.sysObjectId);
    log.DatedLine(u"Printer Name: %s", Wide(current.modelName, sizeof current.modelName).c_str());
    record.flags |= 1;
    if (!IsSupportPrinter(answer)) continue;
    FillRecordFromAnswer(record, answer);
    record.protocol = protocol;
    record.snmpVersion = version;
    CopyText(record.community, community.c_str(), community.size());
    Store(record, index, added);
  }
  log.End();
}

INT CCheckPrinter::EnumNetworkPrinter_Protocol(INT protocol, INT firstIndex) {
  Lines log(u"CCheckPrinter::EnumNetworkPrinter_Protocol");
  dropLogged_ = false;
  const int transport = protocol == 1 ? ZPH_TRANSPORT_IPV4 : ZPH_TRANSPORT_IPV6;
  const std::string community = SearchCommunity(options);
  const LocalAddressMap families = GetLocalAddresses();
  if (auto v4 = families.find(kLocalIpv4); v4 != families.end()) {
    localIpv4 = v4->second;
    if (!routeAdded) {
      std::string address;
      WideToAnsiString(localIpv4, &address);
      AddLinkLocalRoute(address.c_str());
      routeAdded = 1;
    }
  }
  INT added = 0, index = firstIndex;
  const std::u16string path = DeviceQueryLibraryPath(models, ModuleLogInfo());
  if (!path.empty() && GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
    CTsnDll tsn(path);
    if (families.size() == 1) tsn.SetFindTimeout(2000);
    void* handle = nullptr;
    if (!tsn.Load() || tsn.Init(&handle) != 0) return 0;
    std::vector<std::u16string> scopes;
    {
      CPrinter scopePrinter;
      scopePrinter.GetScopeIdList(scopes);
    }
    std::vector<std::u16string> seen;
    const int passes = community.empty() ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass) {
      const int version = pass == 0 ? 0 : 2;
      if (protocol == 2) {
        for (const std::u16string& scope : scopes) {
          std::string address;
          WideToAnsiString(pal::FormatWide(u"ff02::1%%%s", scope.c_str()), &address);
          const int n = tsn.FindDevices(ModuleLogInfo(), community.c_str(), handle, transport, version, address.c_str());
          if (n <= 0) continue;
          log.Line(u"Found %d printer(s) with snmpVersion = %d and pszIpAddress = %s", n, version,
                   Wide(address.c_str(), address.size()).c_str());
          GetSNMPDeviceInfo(added, seen, index, tsn, handle, protocol, version, community);
        }
      } else if (tsn.FindDevices(ModuleLogInfo(), community.c_str(), handle, transport, version, nullptr) > 0) {
        GetSNMPDeviceInfo(added, seen, index, tsn, handle, protocol, version, community);
      }
    }
    tsn.UnInit(handle);
  } else {
    CSnmpSearch snmp;
    const std::string used = community.empty() ? "public" : community;
    snmp.SetCommunity(used.c_str());
    if (!snmp.SetRequest(protocol == 1 ? "255.255.255.255" : "ff02::1", kSysObjectIdOid, kTagObjectId) ||
        !snmp.Search())
      return 0;
    do {
      PrinterAnswer answer{};
      CopyText(answer.address, snmp.GetAddress(), 256);
      const int length = std::min<int>(snmp.GetValueLength(), static_cast<int>(sizeof answer.sysObjectId) - 1);
      if (length > 0) std::memcpy(answer.sysObjectId, snmp.GetValue(), static_cast<size_t>(length));
      if (!IsSupportPrinter(answer)) continue;
      FoundPrinterRecord record{};
      record.flags |= 1;
      FillRecordFromAnswer(record, answer);
      record.flags |= 0x10000;
      record.kind = 0x40000;
      ReadRecordMacBySnmp(record, used.c_str());
      record.protocol = protocol;
      Store(record, index, added);
    } while (snmp.Next());
  }
  log.End();
  return added;
}
