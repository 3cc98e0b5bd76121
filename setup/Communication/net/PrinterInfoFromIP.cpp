// Identification of a printer the user typed in by its address: the engine
// asks that address directly (unicast) whether a supported printer answers,
// through the device query library when the model data names it, else with
// its own SNMP client and a PJL model query, and adds the printer it finds
// as the current target.
#include <cstring>

#include "engine/CommunicationIml.h"
#include "net/NetHelpers.h"
#include "net/NetworkSearch.h"
#include "net/SnmpClient.h"
#include "pal/strings.h"
#include "printers/Ports.h"
#include "targets/TargetRecords.h"

namespace {

std::u16string Wide(const char* text, size_t room) {
  std::u16string out;
  AnsiToWideString(static_cast<int>(strnlen(text, room)), &out, text);
  return out;
}

// The one printer at the address through the device query library; false
// when the library cannot be loaded or initialised or nothing supported
// answers.
bool AskThroughLibrary(const std::u16string& path, const std::u16string& address, INT protocol,
                       const SnmpSearchOptions& options, const CLogInfo& log, const CDeviceSupportInfo& info,
                       CPrinter& printer, CTargetInfo& target) {
  const std::string community = SearchCommunity(options);
  const int passes = community.empty() ? 2 : 1;
  const int transport = protocol == 1 ? ZPH_TRANSPORT_IPV4 : ZPH_TRANSPORT_IPV6;
  std::string ansiAddress;
  if (!WideToAnsiString(address, &ansiAddress)) return false;

  CTsnDll tsn(path);
  tsn.SetFindTimeout(2000);
  void* handle = nullptr;
  if (!tsn.Load() || tsn.Init(&handle) != 0) return false;
  bool found = false;
  for (int pass = 0; pass < passes && !found; ++pass) {
    const int version = pass == 0 ? 0 : 2;
    if (tsn.FindDevices(log, community.c_str(), handle, transport, version, ansiAddress.c_str()) == 0) continue;
    DeviceAnswer answer{};
    while (!found && tsn.GetDeviceNext(handle, answer.address, answer.modelName, answer.spare, answer.sysObjectId)) {
      DeviceAnswer current = answer;
      std::memset(&answer, 0, sizeof answer);
      if (IsSupportNetPrinter(current.sysObjectId, info) != 0) continue;
      const std::u16string model =
          printer.GetModelNameByOId(Wide(current.sysObjectId, sizeof current.sysObjectId));
      if (model.empty()) continue;
      const std::u16string answered = Wide(current.address, sizeof current.address);
      target.selected = 0;
      target.connectionKind = kConnectionNetwork;
      target.ipv6 = transport != ZPH_TRANSPORT_IPV4 ? 1 : 0;
      target.model = model;
      if (target.ipv6) {
        target.ipv4Address.clear();
        target.ipv6Address = answered;
        target.macAddress = tsn.GetMacAddrFromIP(answered, AF_INET6);
      } else {
        target.ipv4Address = answered;
        target.macAddress = tsn.GetMacAddrFromIP(answered, AF_INET);
      }
      target.ipCommandStyle = -1;
      target.snmpVersionCode = version;
      target.community = Wide(community.c_str(), community.size());
      found = true;
    }
  }
  tsn.UnInit(handle);
  return found;
}

// The printer at the address through the engine's own SNMP client and PJL.
bool AskDirectly(const std::u16string& address, INT protocol, const CDeviceSupportInfo& info, CTargetInfo& target) {
  // An address of the other family is not reachable over this protocol's
  // transport, as with the library; without this an IPv6 printer would be
  // recorded with its address in the IPv4 field.
  const bool ipv6Text = address.find(u':') != std::u16string::npos;
  if (ipv6Text != (protocol != 1)) return false;
  std::string ansiAddress;
  if (!WideToAnsiString(address, &ansiAddress)) return false;

  CSnmpSearch objectId;
  if (!objectId.SetRequest(ansiAddress.c_str(), "1.3.6.1.2.1.1.2.0", kTagObjectId) || !objectId.Search()) return false;
  char sysObjectId[kSnmpAnswerValueBytes + 1] = {};
  std::memcpy(sysObjectId, objectId.GetValue(),
              static_cast<size_t>(std::min(objectId.GetValueLength(), kSnmpAnswerValueBytes)));
  if (IsSupportNetPrinter(sysObjectId, info) != 0) return false;

  CSnmpSearch physAddress;
  char mac[256] = {};
  if (!physAddress.SetRequest(ansiAddress.c_str(), "1.3.6.1.2.1.2.2.1.6.1", kTagOctetString) ||
      !physAddress.Search() || !FormatMacHex(mac, physAddress.GetValue(), physAddress.GetValueLength()))
    return false;

  std::vector<std::u16string> changed;
  DisableBidiOnPort(address, 1, changed);
  target.selected = 0;
  target.connectionKind = kConnectionNetwork;
  target.ipCommandStyle = -1;
  target.ipv6 = protocol == 1 ? 0 : 1;
  (protocol == 1 ? target.ipv4Address : target.ipv6Address) = address;
  target.macAddress = Wide(mac, sizeof mac);
  target.model = PjlModelName(address);
  return !target.model.empty();
}

}  // namespace

BOOL CCommunicationIml::GetPrinterInfoFromIP(const std::u16string& address, DeviceRecord& record, INT protocol) {
  OperationLog log(u"CCommunicationIml::GetPrinterInfoFromIP");
  log.Line(u"%s start", log.name());
  if (address.empty()) return 0;

  CTargetInfo target;
  const std::u16string path = DeviceQueryLibraryPath(m_printer->modelData.models, m_connection.logInfo);
  const bool found =
      !path.empty() && GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES
          ? AskThroughLibrary(path, address, protocol, m_snmpOptions, m_connection.logInfo,
                              *m_connection.supportInfo, *m_printer, target)
          : AskDirectly(address, protocol, *m_connection.supportInfo, target);
  if (!found) return 0;

  auto device = std::make_unique<DeviceRecord>(targets::DeviceRecordFromTarget(target));
  record = *device;
  m_targetRecords.push_back(std::move(target));
  m_targetList.push_back(std::move(device));
  m_currentTarget = &m_targetRecords.back();
  return 1;
}
