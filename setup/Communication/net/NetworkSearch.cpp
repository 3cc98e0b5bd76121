#include "net/NetworkSearch.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "net/FirewallCheck.h"
#include "net/NetConnect.h"
#include "net/NetHelpers.h"
#include "pal/files.h"
#include "pal/strings.h"
#include "pjl/PjlCommand.h"

namespace {

std::u16string Wide(const char* text, size_t room) {
  std::u16string out;
  AnsiToWideString(static_cast<int>(strnlen(text, room)), &out, text);
  return out;
}

std::u16string Trim(const std::u16string& text) {
  auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f'; };
  size_t begin = 0, end = text.size();
  while (begin < end && blank(text[begin])) ++begin;
  while (end > begin && blank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

bool Contains(const std::vector<std::u16string>& list, const std::u16string& text) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

const ModelInfo* ModelByName(const CPrinter& printer, const std::u16string& name) {
  auto it = printer.modelData.models.find(name);
  return it == printer.modelData.models.end() ? nullptr : &it->second;
}

// A relative path whose ".." parts never climb above where it starts.
bool StaysInside(const std::u16string& relative) {
  if (relative.empty() || relative[0] == u'\\' || relative[0] == u'/') return false;
  if (relative.find(u':') != std::u16string::npos) return false;
  int depth = 0;
  size_t start = 0;
  while (start <= relative.size()) {
    size_t end = relative.find_first_of(u"\\/", start);
    if (end == std::u16string::npos) end = relative.size();
    std::u16string_view part(relative.data() + start, end - start);
    if (part == u"..") {
      if (--depth < 0) return false;
    } else if (!part.empty() && part != u".") {
      ++depth;
    }
    start = end + 1;
  }
  return depth > 0;
}

// The forced-WSD acceptance rule: such a model only when WSD discovery works
// and its MAC is not listed yet (then it is).
bool AcceptWsd(CTargetInfo& target, const std::u16string& model, const CPrinter& printer, INT wsdDiscovery,
               std::set<std::u16string>& macs) {
  const ModelInfo* record = ModelByName(printer, model);
  target.wsd = record ? record->forcedWsdPort : 0;
  if (target.wsd != 1) return true;
  if (wsdDiscovery != 1 || macs.count(target.macAddress)) return false;
  macs.insert(target.macAddress);
  return true;
}

// A new network target of one answer with its model, addresses and MAC.
CTargetInfo FoundTarget(const std::u16string& address, const std::u16string& model, CTsnDll& tsn, int transport) {
  CTargetInfo target;
  target.selected = 0;
  target.connectionKind = kConnectionNetwork;
  target.ipv6 = transport != ZPH_TRANSPORT_IPV4 ? 1 : 0;
  target.model = model;
  if (target.ipv6) {
    target.ipv6Address = address;
    target.macAddress = tsn.GetMacAddrFromIP(address, AF_INET6);
  } else {
    target.ipv4Address = address;
    target.macAddress = tsn.GetMacAddrFromIP(address, AF_INET);
  }
  return target;
}

void AppendFound(std::vector<CTargetInfo>& targets, CTargetInfo& target, int version, const std::string& community) {
  target.ipCommandStyle = -1;
  target.snmpVersionCode = version;
  target.community = Wide(community.c_str(), community.size());
  targets.push_back(std::move(target));
}

}  // namespace

void AddFoundNetPrinters(std::vector<std::u16string>& seen, const CDeviceSupportInfo& info,
                         std::vector<CTargetInfo>& targets, CTsnDll& tsn, void* handle, const CPrinter& printer,
                         int version, int transport, const std::string& community) {
  DeviceAnswer answer{};
  while (tsn.GetDeviceNext(handle, answer.address, answer.modelName, answer.spare, answer.sysObjectId)) {
    const DeviceAnswer current = answer;
    std::memset(&answer, 0, sizeof answer);
    const std::u16string address = Wide(current.address, sizeof current.address);
    if (IsSupportNetPrinter(current.sysObjectId, info) != 0) continue;
    if (version == 2 && Contains(seen, address)) continue;
    seen.push_back(address);
    const std::u16string model = printer.GetModelNameByOId(Wide(current.sysObjectId, sizeof current.sysObjectId));
    if (model.empty()) continue;
    CTargetInfo target = FoundTarget(address, model, tsn, transport);
    target.macAddress = Trim(target.macAddress);
    if (target.macAddress.empty()) continue;
    AppendFound(targets, target, version, community);
  }
}

void AddFoundNetPrintersIncludeWSD(std::vector<std::u16string>& seen, const CDeviceSupportInfo& info,
                                   std::vector<CTargetInfo>& targets, CTsnDll& tsn, void* handle,
                                   const CPrinter& printer, int version, int transport, const std::string& community,
                                   std::set<std::u16string>& macs, INT wsdDiscovery) {
  DeviceAnswer answer{};
  while (tsn.GetDeviceNext(handle, answer.address, answer.modelName, answer.spare, answer.sysObjectId)) {
    const DeviceAnswer current = answer;
    std::memset(&answer, 0, sizeof answer);
    const std::u16string address = Wide(current.address, sizeof current.address);
    if (version == 2 && Contains(seen, address)) continue;
    seen.push_back(address);
    if (IsSupportNetPrinter(current.sysObjectId, info) != 0) continue;
    const std::u16string model = printer.GetModelNameByOId(Wide(current.sysObjectId, sizeof current.sysObjectId));
    if (model.empty()) continue;
    CTargetInfo target = FoundTarget(address, model, tsn, transport);
    if (!AcceptWsd(target, model, printer, wsdDiscovery, macs)) continue;
    AppendFound(targets, target, version, community);
  }
}

namespace {

// The state one search keeps between its find calls.
struct Search {
  Search(std::vector<CTargetInfo>& t, NetSearchContext c, const CDeviceSupportInfo& i, CPrinter& p, bool w)
      : targets(t), context(c), info(i), printer(p), includeWsd(w) {}

  std::vector<CTargetInfo>& targets;
  NetSearchContext context;
  const CDeviceSupportInfo& info;
  CPrinter& printer;
  bool includeWsd;
  std::string community;
  std::vector<std::u16string> seen;
  std::set<std::u16string> wsdMacs;

  void Collect(CTsnDll& tsn, void* handle, int version, int transport) {
    if (includeWsd)
      AddFoundNetPrintersIncludeWSD(seen, info, targets, tsn, handle, printer, version, transport, community, wsdMacs,
                                    context.wsdDiscovery);
    else
      AddFoundNetPrinters(seen, info, targets, tsn, handle, printer, version, transport, community);
  }

  // FALSE when the library cannot be loaded or initialised.
  bool LibraryPath(const std::u16string& path, const LocalAddressMap& families) {
    CLogStream log;
    OpenLogStream(context.log, log);
    WriteLog(log, context.log, TRUE, TRUE, u"Init Tamsin start");
    CTsnDll tsn(path);
    if (families.size() == 1) tsn.SetFindTimeout(2000);
    void* handle = nullptr;
    if (!tsn.Load() || tsn.Init(&handle) != 0) return false;
    WriteLog(log, context.log, TRUE, TRUE, u"Init Tamsin end");
    if (includeWsd) context.wsdDiscovery = CheckFirewallRuleGroup() ? 1 : 0;
    std::vector<std::u16string> scopes;
    printer.GetScopeIdList(scopes);
    const int passes = community.empty() ? 2 : 1;
    for (const auto& [transport, localAddress] : families) {
      (void)localAddress;
      WriteLog(log, context.log, TRUE, TRUE, u"Search Network Printer(%s) start",
               transport == kLocalIpv4 ? u"IPv4" : u"IPv6");
      for (int pass = 0; pass < passes; ++pass) {
        const int version = pass == 0 ? 0 : 2;
        if (transport == kLocalIpv4) {
          if (tsn.FindDevices(context.log, community.c_str(), handle, ZPH_TRANSPORT_IPV4, version, nullptr) > 0)
            Collect(tsn, handle, version, ZPH_TRANSPORT_IPV4);
          continue;
        }
        for (const std::u16string& scope : scopes) {
          std::string address;
          WideToAnsiString(pal::FormatWide(u"ff02::1%%%s", scope.c_str()), &address);
          WriteLog(log, context.log, TRUE, TRUE, u"Search SNMP with snmpVersion = %d and pszIpAddress = %s", version,
                   Wide(address.c_str(), address.size()).c_str());
          const int n = tsn.FindDevices(context.log, community.c_str(), handle, transport, version, address.c_str());
          if (n <= 0) continue;
          WriteLog(log, context.log, TRUE, TRUE, u"Found %d printer(s) with snmpVersion = %d and pszIpAddress = %s", n,
                   version, Wide(address.c_str(), address.size()).c_str());
          Collect(tsn, handle, version, transport);
        }
      }
      if (targets.empty())
        WriteLog(log, context.log, TRUE, TRUE, u"Printer not found.");
      else
        WriteLog(log, context.log, TRUE, TRUE, u"%u printer was found.", static_cast<unsigned>(targets.size()));
    }
    if (handle) tsn.UnInit(handle);
    return true;
  }

  void OwnPath() {
    NetSearchHelperState helper;
    if (!community.empty()) helper.community = community;
    CLogStream log;
    OpenLogStream(context.log, log);
    for (int transport : {1, 2}) {
      const int n = BroadcastSysObjectId(&helper, 0, transport);
      for (int i = 0; i < n; ++i) {
        const SnmpFoundPrinter& found = helper.found[static_cast<size_t>(i)];
        if (IsSupportNetPrinter(found.sysObjectId, info) != 0) continue;
        const std::u16string address = Wide(found.address, sizeof found.address);
        std::vector<std::u16string> changed;
        DisableBidiOnPort(address, 1, changed);
        CTargetInfo target;
        target.selected = 0;
        target.connectionKind = kConnectionNetwork;
        target.ipv6 = transport == 2 ? 1 : 0;
        (transport == 2 ? target.ipv6Address : target.ipv4Address) = address;
        target.macAddress = Wide(found.mac, sizeof found.mac);
        target.ipCommandStyle = -1;
        target.model = info.version < 4 ? PjlModelName(address) : GetNetModelNameByOId(found.sysObjectId, info);
        if (includeWsd && !AcceptWsd(target, target.model, printer, context.wsdDiscovery, wsdMacs)) continue;
        if (!target.model.empty()) targets.push_back(std::move(target));
      }
      if (transport == 1) {
        WriteLog(log, context.log, TRUE, TRUE, u"Search Network Printer(IPv4) end, %u IPv4 printer(s) was found.",
                 static_cast<unsigned>(targets.size()));
        WriteLog(log, context.log, TRUE, TRUE, u"Search Network Printer(IPv6 start");
      }
    }
  }
};

INT RunSearch(std::vector<CTargetInfo>& targets, NetSearchContext context, const CDeviceSupportInfo& info,
              CPrinter& printer, const SnmpSearchOptions& options, bool includeWsd) {
  const char16_t* name = includeWsd ? u"SearchNetworkPrinterIncludeWSD()" : u"SearchNetworkPrinter()";
  CLogStream log;
  OpenLogStream(context.log, log);
  WriteLog(log, context.log, TRUE, TRUE, u"Start %s", name);
  Search search(targets, context, info, printer, includeWsd);
  search.community = SearchCommunity(options);
  const std::u16string path = DeviceQueryLibraryPath(printer.modelData.models, context.log);
  if (!path.empty() && GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
    if (!search.LibraryPath(path, GetLocalAddresses())) return 0;
  } else {
    search.OwnPath();
  }
  if (!targets.empty()) SortTargetsByMac(targets);
  WriteLog(log, context.log, TRUE, TRUE, u"End %s", name);
  return static_cast<INT>(targets.size());
}

}  // namespace

std::u16string PjlModelName(const std::u16string& address) {
  CNetConnect net;
  if (!net.Exchange(address, u"@PJL INFO ID\r\n")) return {};
  const std::u16string body = net.exchange.GetReplyBody();
  std::u16string line = body.substr(0, body.find_first_of(u"\r\n"));
  line.erase(std::remove(line.begin(), line.end(), u'"'), line.end());
  return line;
}

std::string SearchCommunity(const SnmpSearchOptions& options) {
  auto it = options.options.find(u"ro_community_name");
  if (it == options.options.end() || it->second.size() <= 2) return {};
  std::string community;
  if (!WideToAnsiString(it->second.substr(1, it->second.size() - 2), &community)) return {};
  if (community.size() > 255) community.resize(255);
  return community;
}

std::u16string DeviceQueryLibraryPath(const std::map<std::u16string, ModelInfo>& models, const CLogInfo& info) {
  if (models.empty()) return {};
  const std::u16string relative = engine::FieldText(models.begin()->second.dllPath);
  const std::u16string parent = GetParentOfProgramFolder();
  CLogStream log;
  OpenLogStream(info, log);
  if (parent.empty() || !StaysInside(relative)) {
    WriteLog(log, info, TRUE, TRUE, u"DLLPATH refused: %s", EscapePercent(relative).c_str());
    return {};
  }
  const std::u16string path = parent + relative;
  WriteLog(log, info, TRUE, TRUE, u"%s", path.c_str());
  return path;
}

INT IsSupportNetPrinter(const char* sysObjectId, const CDeviceSupportInfo& info) {
  const std::u16string oid = Wide(sysObjectId, kDeviceTextBytes);
  for (const std::u16string& entry : info.sysObjectIds) {
    if (entry.empty()) continue;
    if (entry.back() == u'.') {
      if (oid.compare(0, entry.size(), entry) == 0) return 0;
    } else if (engine::EqualsNoCase(entry, oid)) {
      return 0;
    }
  }
  return 1;
}

std::u16string GetNetModelNameByOId(const char* sysObjectId, const CDeviceSupportInfo& info) {
  const std::u16string oid = Wide(sysObjectId, kDeviceTextBytes);
  for (size_t i = 0; i < info.sysObjectIds.size(); ++i) {
    if (!engine::EqualsNoCase(info.sysObjectIds[i], oid)) continue;
    return i < info.netModelNames.size() ? info.netModelNames[i] : std::u16string();
  }
  return {};
}

void SortTargetsByMac(std::vector<CTargetInfo>& targets) {
  std::stable_sort(targets.begin(), targets.end(), [](const CTargetInfo& a, const CTargetInfo& b) {
    return lstrcmpiW(a.macAddress.c_str(), b.macAddress.c_str()) < 0;
  });
}

INT SearchNetworkPrinter(std::vector<CTargetInfo>& targets, NetSearchContext context, const CDeviceSupportInfo& info,
                         CPrinter& printer, SnmpSearchOptions options) {
  return RunSearch(targets, context, info, printer, options, false);
}

INT SearchNetworkPrinterIncludeWSD(std::vector<CTargetInfo>& targets, NetSearchContext context,
                                   const CDeviceSupportInfo& info, CPrinter& printer, SnmpSearchOptions options) {
  return RunSearch(targets, context, info, printer, options, true);
}
