// The search and selection handlers of the engine object: EnumTarget runs one
// kind of device search and lists its finds as device records; SetTarget
// finds the installer's chosen record among them, or completes it.
#include "engine/CommunicationIml.h"
#include "engine/EngineReply.h"
#include "engine/ParamDeserializer.h"
#include "pal/com.h"
#include "targets/TargetRecords.h"

namespace {

// The pending-settings bits (IP address, wireless, fax) that every search
// request clears.
constexpr DWORD kPendingSettings = 0x2 | 0x4 | 0x8;

// COM on the calling thread for one request: released at the end only when
// this request initialised it (not on a thread already in another mode).
class ComApartment {
 public:
  explicit ComApartment(DWORD mode) : result_(CoInitializeEx(nullptr, mode)) {}
  ~ComApartment() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  bool Usable() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }

 private:
  HRESULT result_;
};

}  // namespace

void CCommunicationIml::ClearTargets() {
  m_currentTarget = nullptr;
  m_targetRecords.clear();
  m_targetList.clear();
}

INT CCommunicationIml::EnumTarget(const WCHAR* pEnumInfo) {
  OperationLog log(u"CCommunicationIml::EnumTarget");
  log.Line(u"%s start", log.name());
  if (!pEnumInfo) return 0;
  INT kind = 0;
  if (!CParamDeserializer::XMLEnumTarget(pEnumInfo, kind)) return 0;
  ClearResults();
  m_connection.flags &= ~kPendingSettings;

  switch (kind) {
    case kConnectionUsb:
    case kConnectionUsbWifiSetup:
      ClearTargets();
      m_connectionKind = kind;
      SearchUsbTargets();
      break;
    case kConnectionNetwork:
    case kConnectionNetworkWithWsd: {
      // The request's options go over the engine's own: a request that names
      // no version or community keeps those of the earlier search. A request
      // that cannot be read changes nothing.
      SnmpSearchOptions options = m_snmpOptions;
      if (!CParamDeserializer::XMLEnumTargetCommunityName(pEnumInfo, options)) return 0;
      m_snmpOptions = options;
      ClearTargets();
      m_connectionKind = kind;
      m_manufacturerFilter = m_settings->manufacturer;
      if (kind == kConnectionNetwork)
        SearchNetworkTargets();
      else
        SearchNetworkTargetsWithWsd();
      break;
    }
    case kConnectionWsd:
      ClearTargets();
      m_connectionKind = kind;
      SearchWsdTargets();
      break;
    case kConnectionWpsStaticPin: {
      ComApartment com(COINIT_MULTITHREADED | COINIT_DISABLE_OLE1DDE);
      if (!com.Usable()) return 0;
      ClearTargets();
      m_connectionKind = kind;
      SearchWpsTarget();
      break;
    }
    default:  // "Use an Existing Port": the previous list stays
      m_connectionKind = kind;
      log.Line(u"%s end", log.name());
      return 0;
  }
  for (const CTargetInfo& target : m_targetRecords)
    m_targetList.push_back(std::make_unique<DeviceRecord>(targets::DeviceRecordForSearch(target, kind)));
  return static_cast<INT>(m_targetList.size());
}

void CCommunicationIml::SelectTarget(CTargetInfo* target) {
  // Only the printer chosen last is selected, so that settings and a reboot
  // reach that printer alone.
  for (CTargetInfo& t : m_targetRecords) t.selected = 0;
  m_currentTarget = target;
  if (target) target->selected = 1;
}

BOOL CCommunicationIml::SetTarget(const WCHAR* pTargetInfo, WCHAR* pOutTargetInfo, DWORD cbOutBufferSize,
                                  DWORD* pcbOutNeeded) {
  OperationLog log(u"CCommunicationIml::SetTarget");
  log.Line(u"%s start", log.name());
  auto end = [&](BOOL result) {
    log.Line(u"%s end", log.name());
    return result;
  };
  using engine::EqualsNoCase;
  using engine::FieldText;

  if (!pTargetInfo) {
    if (!pOutTargetInfo) return FALSE;
    // The record is in the caller's buffer, which need not hold a
    // terminator: it is read no further than its size.
    const size_t capacity = cbOutBufferSize / sizeof(WCHAR);
    size_t length = 0;
    while (length < capacity && pOutTargetInfo[length]) ++length;
    const std::u16string text(pOutTargetInfo, length);
    DeviceRecord given{};
    if (!CParamDeserializer::XMLDeviceRecord(text.c_str(), given)) return FALSE;
    *m_selectedDevice = given;
    return TRUE;
  }
  DeviceRecord read{};
  if (!CParamDeserializer::XMLDeviceRecord(pTargetInfo, read)) return FALSE;
  *m_selectedDevice = read;
  const DeviceRecord& r = read;
  const std::u16string model = FieldText(r.model), mac = FieldText(r.macText);
  const std::u16string ipv4 = FieldText(r.ipv4Text), ipv6 = FieldText(r.ipv6Text);
  auto sameAddress = [&](const std::u16string& address) {
    return EqualsNoCase(address, ipv4) || EqualsNoCase(address, ipv6);
  };

  for (CTargetInfo& t : m_targetRecords) {
    if (!t.matchable) continue;
    const std::u16string& address = targets::TargetAddress(t);
    // The maker's name may be on either side: "Orbel Lumeno 4200" and
    // "Lumeno 4200" name the same printer.
    bool sameModel = EqualsNoCase(t.model, model) ||
                     EqualsNoCase(targets::CleanedModel(t.model, m_settings->manufacturer), model) ||
                     EqualsNoCase(t.model, targets::CleanedModel(model, m_settings->manufacturer));
    // A USB or WPS target has no address: its record, as handed out, has none either.
    if (sameModel && EqualsNoCase(targets::FormatMacText(t.macAddress), mac) && sameAddress(address)) {
      SelectTarget(&t);
      return end(TRUE);
    }
    // A target without an address is never the one a typed address names.
    if (pcbOutNeeded && model.empty() && !address.empty() && sameAddress(address)) {
      *m_selectedDevice = targets::DeviceRecordFromTarget(t);
      std::u16string document;
      if (!BuildDeviceRecordDocument(*m_selectedDevice, document)) continue;
      if (!HandOutAnswer(document, pOutTargetInfo, cbOutBufferSize, pcbOutNeeded)) return end(FALSE);
      SelectTarget(&t);
      return end(TRUE);
    }
  }

  bool networkKind = m_connectionKind == kConnectionNetwork || m_connectionKind == kConnectionWsd ||
                     m_connectionKind == kConnectionNetworkWithWsd || m_connectionKind == kConnectionExistingPort;
  if (networkKind && mac.empty() && !model.empty()) {
    CTargetInfo typed;
    typed.model = model;
    typed.ipv4Address = ipv4;
    typed.ipv6Address = ipv6;
    typed.macAddress = mac;
    typed.connectionKind = m_connectionKind;
    typed.matchable = 0;
    m_targetRecords.push_back(std::move(typed));
    SelectTarget(&m_targetRecords.back());
    return end(TRUE);
  }
  if (!pcbOutNeeded) return end(FALSE);
  const std::u16string& address = ipv4.empty() ? ipv6 : ipv4;
  if (GetPrinterInfoFromIP(address, *m_selectedDevice, 1) != 1 &&
      GetPrinterInfoFromIP(address, *m_selectedDevice, 2) != 1)
    return end(FALSE);
  std::u16string document;
  if (!BuildDeviceRecordDocument(*m_selectedDevice, document)) return end(FALSE);
  if (!HandOutAnswer(document, pOutTargetInfo, cbOutBufferSize, pcbOutNeeded)) return end(FALSE);
  SelectTarget(m_currentTarget);
  return end(TRUE);
}
