#include "pages/search/DiscoverySearch.h"

#include <cwctype>
#include <unordered_map>

#include "app/PellacoreApp.h"
#include "client/EngineGate.h"
#include "client/EngineReply.h"
#include "ini/SetupIni.h"
#include "pages/search/SearchPrinterDlg.h"

namespace {

constexpr char16_t kSnmpVersion[] = u"1";
constexpr char16_t kCommunityOption[] = u"ro_community_name";
constexpr char16_t kDefaultCommunity[] = u"public";

std::u16string Lower(const WCHAR* text) {
  std::u16string out;
  for (; *text; ++text) out.push_back(static_cast<char16_t>(std::towlower(static_cast<wint_t>(*text))));
  return out;
}

void EraseAll(std::u16string& text, std::u16string_view part) {
  for (size_t at = text.find(part); at != std::u16string::npos; at = text.find(part, at)) text.erase(at, part.size());
}

void TrimTrailing(std::u16string& text, std::u16string_view set) {
  const size_t keep = text.find_last_not_of(set);
  text.erase(keep == std::u16string::npos ? 0 : keep + 1);
}

}  // namespace

BOOL BuildDiscoveryRequest(DiscoveryWorker worker, LONG wsdSearchMode, BOOL useCommunity,
                           const std::u16string& community, std::u16string& out) {
  if (!useCommunity) return BuildEnumTargetRequest(NetworkSearchKind(wsdSearchMode), out);
  // The engine reads a community only for the two network titles; the
  // community worker keeps the WSD title of mode 0 all the same.
  DWORD kind = wsdSearchMode == 2 ? 6 : 2;
  if (worker == DiscoveryWorker::Community && wsdSearchMode == 0) kind = 3;
  const std::u16string value =
      worker == DiscoveryWorker::Refresh && community.empty() ? std::u16string(kDefaultCommunity) : community;
  return BuildEnumTargetSnmpRequest(kind, kSnmpVersion, {{kCommunityOption, value}}, out);
}

size_t AppendAddedPrinters() {
  CPellacoreApp* app = GetPellacoreApp();
  if (!app) return 0;
  app->m_vecDevices.insert(app->m_vecDevices.end(), app->m_vecAddedPrinters.begin(), app->m_vecAddedPrinters.end());
  return app->m_vecAddedPrinters.size();
}

void RunDiscoverySearch(CWorkerLink& link, DiscoveryWorker worker) {
  CPellacoreApp* app = GetPellacoreApp();
  if (!app) return;
  const bool refresh = worker == DiscoveryWorker::Refresh;
  app->m_vecDevices.clear();
  app->m_nDiscoveredCount = 0;
  link.Post(refresh ? kRefreshSearchBegin : kCommunitySearchBegin, 0, 0);
  const UINT end = refresh ? kRefreshSearchEnd : kCommunitySearchEnd;

  int count = 0;
  std::u16string request;
  if (app->m_pEngineGate && BuildDiscoveryRequest(worker, gINIFile ? gINIFile->m_nWsdSearchMode : 1,
                                                  app->m_bUseCommunity, app->m_strCommunityName, request))
    count = app->m_pEngineGate->EnumTarget(request.c_str());
  CEngineGate* gate = app->m_pEngineGate;
  for (int i = 0; gate && i < count; ++i) {
    const bool first = i == 0;
    const std::u16string reply = AskForReply([&](WCHAR* buffer, DWORD size, DWORD* needed) {
      return first ? gate->GetFirstTarget(buffer, size, needed) : gate->GetNextTarget(buffer, size, needed);
    });
    if (reply.empty()) continue;
    // A reply that cannot be read leaves a zeroed record, of no model.
    DeviceRecord record{};
    if (!ReadDeviceRecord(reply.c_str(), record)) record = DeviceRecord{};
    if (IsTableModel(record.m_szModelName)) app->m_vecDevices.push_back(record);
  }
  app->m_nDiscoveredCount = app->m_vecDevices.size();
  if (app->m_vecDevices.empty() && !app->m_bRestoreListChecks) app->m_mapListChecks.clear();
  const size_t found = app->m_vecDevices.size();
  const size_t added = AppendAddedPrinters();
  link.Post(end, found + added, 0);
}

void RefreshSearchThreadProc(CWorkerLink& link, void*) {
  RunDiscoverySearch(link, DiscoveryWorker::Refresh);
}

void CommunitySearchThreadProc(CWorkerLink& link, void*) {
  RunDiscoverySearch(link, DiscoveryWorker::Community);
}

std::u16string DeviceAddressText(const DeviceRecord& record) {
  std::u16string text = record.m_szIpAddress;
  if (record.m_szIpv6Address[0]) {
    if (!text.empty()) text += u" / ";
    text += record.m_szIpv6Address;
  }
  if (text.empty() && record.m_szUncName[0]) {
    text = record.m_szPortName;
    for (std::u16string_view part : {u"/Manual", u"/DPU", u"/UNC"}) EraseAll(text, part);
  }
  if (text.empty() && record.m_szExistPortName[0]) text = record.m_szExistPortName;
  return text;
}

std::vector<int> InitialChecks(std::span<const DeviceRecord> devices, BOOL restore,
                               const std::map<int, int>& stored) {
  std::vector<int> checks(devices.size(), 0);
  if (restore) {
    if (stored.size() != devices.size()) return checks;
    for (size_t i = 0; i < devices.size(); ++i) {
      const auto it = stored.find(static_cast<int>(i));
      checks[i] = it != stored.end() && it->second ? 1 : 0;
    }
    return checks;
  }
  // An IPv6-only row is the twin of another row of its MAC address.
  std::unordered_map<std::u16string, int> macs;
  macs.reserve(devices.size());
  for (const DeviceRecord& record : devices)
    if (record.m_szMacAddress[0]) ++macs[Lower(record.m_szMacAddress)];
  for (size_t i = 0; i < devices.size(); ++i) {
    const DeviceRecord& record = devices[i];
    bool on = record.m_szUncName[0] || record.m_szExistPortName[0] || record.m_szIpAddress[0];
    if (!on && record.m_szIpv6Address[0])
      on = !record.m_szMacAddress[0] || macs[Lower(record.m_szMacAddress)] < 2;
    checks[i] = on ? 1 : 0;
  }
  return checks;
}

std::u16string TargetPortName(const std::u16string& port) {
  const size_t mark = port.find(u"/Manual");
  if (mark == std::u16string::npos || mark == 0) return port;
  std::u16string target = port;
  for (std::u16string_view set : {u"/DPU", u"/UNC", u"/LPT"}) TrimTrailing(target, set);
  if (mark < target.size()) target.erase(mark, 7);
  return target;
}
