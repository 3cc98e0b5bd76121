// The Function Discovery search for a WCN printer of the wanted model and the
// configuration of the printer found: the notifications arrive on the
// provider's threads and only set flags and events, which the engine thread
// waits for with COM-aware waits.
#include <atomic>
#include <mutex>

#include "engine/EngineLog.h"
#include "pal/fundisc.h"
#include "pal/strings.h"
#include "pal/sync.h"
#include "wcn/WcnProfile.h"

WcnTimeouts g_wcnTimeouts;

namespace {

constexpr const char16_t* kWcnProvider = u"Provider\\Microsoft.Networking.WCN";

template <typename Interface>
void ReleaseAndClear(Interface*& p) {
  if (p) p->Release();
  p = nullptr;
}

class WcnConnectNotification final : public WcnComObject<IWCNConnectNotify, &IID_IWCNConnectNotify> {
 public:
  HRESULT ConnectSucceeded() override {
    succeeded = true;
    Signal();
    return S_OK;
  }
  HRESULT ConnectFailed(HRESULT) override {
    failed = true;
    Signal();
    return S_OK;
  }

  HRESULT CreateConnectEvent() {
    std::lock_guard<std::mutex> hold(lock_);
    if (!event_) event_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    return event_ ? S_OK : HRESULT_FROM_WIN32(GetLastError());
  }
  // 0 when the connection event fired within the time-out, else 1; the event
  // is closed either way.
  INT WaitforconnectionResult(DWORD timeoutMs) {
    HANDLE event;
    {
      std::lock_guard<std::mutex> hold(lock_);
      event = event_;
    }
    if (!event) return 1;
    DWORD index = 0;
    HRESULT hr = CoWaitForMultipleHandles(COWAIT_DEFAULT, timeoutMs, 1, &event, &index);
    if (hr == S_OK) ResetEvent(event);
    {
      std::lock_guard<std::mutex> hold(lock_);
      event_ = nullptr;
    }
    CloseHandle(event);
    return hr == S_OK ? 0 : 1;
  }

  std::atomic<bool> succeeded{false};
  std::atomic<bool> failed{false};

 private:
  ~WcnConnectNotification() override {
    if (event_) CloseHandle(event_);
  }
  void Signal() {
    std::lock_guard<std::mutex> hold(lock_);
    if (event_) SetEvent(event_);
  }
  std::mutex lock_;
  HANDLE event_ = nullptr;
};

class CWcnFdDiscoveryNotify final
    : public WcnComObject<IFunctionDiscoveryNotification, &IID_IFunctionDiscoveryNotification> {
 public:
  HRESULT OnUpdate(QueryUpdateAction action, FDQUERYCONTEXT, IFunctionInstance* instance) override {
    if (action != QUA_ADD || !instance) return S_OK;
    try {
      Examine(instance);
    } catch (...) {
      // a device that cannot be examined is ignored
    }
    return S_OK;
  }
  HRESULT OnError(HRESULT hr, FDQUERYCONTEXT, LPCWSTR provider) override {
    Signal();
    OperationLog log(u"CWcnFdDiscoveryNotify::OnError");
    log.Line(u"ERROR: Function Discovery reported hr=[0x%x] from %s", hr, provider ? provider : u"");
    return S_OK;
  }
  HRESULT OnEvent(DWORD eventId, FDQUERYCONTEXT, LPCWSTR) override {
    if (eventId == FD_EVENTID_SEARCHCOMPLETE) Signal();
    return S_OK;
  }

  HRESULT StartFdQuery(BOOL softAp, OperationLog& log) {
    {
      std::lock_guard<std::mutex> hold(lock_);
      event_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    }
    if (!event_) {
      log.Line(u"ERROR: Failed to create the search event");
      return E_FAIL;
    }
    HRESULT hr = CoCreateInstance(CLSID_FunctionDiscovery, nullptr, CLSCTX_ALL, IID_IFunctionDiscovery,
                                  reinterpret_cast<void**>(&discovery_));
    if (FAILED(hr)) {
      log.Line(u"ERROR: Failed to create instance of IFunctionDiscovery, hr=[0x%x]", hr);
      return hr;
    }
    FDQUERYCONTEXT context = 0;
    hr = discovery_->CreateInstanceCollectionQuery(kWcnProvider, nullptr, FALSE, this, &context, &query_);
    if (FAILED(hr)) {
      log.Line(u"ERROR: Failed to create Function Discovery query, hr=[0x%x]", hr);
      return hr;
    }
    if (softAp) {
      hr = query_->AddQueryConstraint(u"WCN.Discovery.SoftAP", u"TRUE");
      if (FAILED(hr)) {
        log.Line(u"ERROR: Failed to add the softap query constraint, hr=[0x%x]", hr);
        return hr;
      }
    }
    return S_OK;
  }
  HRESULT RunFdQuery(OperationLog& log) {
    if (!query_) {
      log.Line(u"ERROR: FD Instance query is NULL");
      return E_FAIL;
    }
    IFunctionInstanceCollection* collection = nullptr;
    HRESULT hr = query_->Execute(&collection);
    if (hr == E_PENDING) return S_OK;
    if (FAILED(hr)) log.Line(u"ERROR: Function Discovery query failed to run with the error hr = 0x%x", hr);
    return hr;
  }
  BOOL WaitForFdSearch(DWORD timeoutMs) {
    HANDLE event;
    {
      std::lock_guard<std::mutex> hold(lock_);
      event = event_;
    }
    DWORD index = 0;
    HRESULT hr = event ? CoWaitForMultipleHandles(COWAIT_DEFAULT, timeoutMs, 1, &event, &index) : E_FAIL;
    if (hr == S_OK) ResetEvent(event);
    if (discovery_) discovery_->RemoveInstance(SVF_SYSTEM, kWcnProvider, nullptr, nullptr);
    {
      std::lock_guard<std::mutex> hold(lock_);
      event_ = nullptr;
    }
    if (event) CloseHandle(event);
    return hr == S_OK || hr == RPC_S_CALLPENDING;
  }
  HRESULT GetWcnDeviceFromInstance(IWCNDevice** device, OperationLog& log) {
    *device = nullptr;
    std::lock_guard<std::mutex> hold(lock_);
    if (!found_) return S_FALSE;
    HRESULT hr = found_->QueryService(IID_IWCNDevice, IID_IWCNDevice, reinterpret_cast<void**>(device));
    if (FAILED(hr)) log.Line(u"ERROR: Failed to get IWCNDevice from the Function Instance, hr = 0x%x", hr);
    return hr;
  }
  // Ends the search: the provider's thread is done once the query is gone.
  void Finish() {
    ReleaseAndClear(query_);
    ReleaseAndClear(discovery_);
  }

 private:
  ~CWcnFdDiscoveryNotify() override {
    Finish();
    ReleaseAndClear(found_);
    if (event_) CloseHandle(event_);
  }
  void Signal() {
    std::lock_guard<std::mutex> hold(lock_);
    if (event_) SetEvent(event_);
  }
  void Examine(IFunctionInstance* instance) {
    OperationLog log(u"CWcnFdDiscoveryNotify::OnUpdate");
    IPropertyStore* store = nullptr;
    if (FAILED(instance->OpenPropertyStore(STGM_READ, &store)) || !store) {
      log.Line(u"ERROR: Failed to open PropertyStore for FI");
      return;
    }
    auto read = [&](const PROPERTYKEY& key, VARTYPE vt, PROPVARIANT& value) {
      return SUCCEEDED(store->GetValue(key, &value)) && value.vt == vt;
    };
    // All five are cleared at the end, also those a device of another kind
    // or a failed read never reaches: each starts empty.
    PROPVARIANT category, manufacturer, model, mac, state;
    for (PROPVARIANT* v : {&category, &manufacturer, &model, &mac, &state}) PropVariantInit(v);
    bool ok = true;
    std::u16string maker, name;
    std::vector<BYTE> macBytes;
    std::optional<DWORD> configState;
    if (!read(PKEY_WCN_DeviceType_Category, VT_UI4, category)) {
      log.Line(u"ERROR: Failed to Get Device Type Category Value");
      ok = false;
    } else if (category.ulVal == WCN_VALUE_DT_CATEGORY_PRINTER) {
      if (!read(PKEY_WCN_Manufacturer, VT_LPWSTR, manufacturer)) {
        log.Line(u"ERROR: Failed to Get Device Manufacturer Value");
        ok = false;
      } else if (!read(PKEY_WCN_ModelName, VT_LPWSTR, model)) {
        log.Line(u"ERROR: Failed to Get Device Model Name Value");
        ok = false;
      } else {
        maker = manufacturer.pwszVal ? manufacturer.pwszVal : u"";
        name = model.pwszVal ? model.pwszVal : u"";
        if (read(PKEY_WCN_MacAddress, VT_VECTOR | VT_UI1, mac))
          macBytes.assign(mac.caub.pElems, mac.caub.pElems + std::min<ULONG>(mac.caub.cElems, 6));
        if (read(PKEY_WCN_ConfigState, VT_UI4, state)) configState = state.ulVal;
      }
    }
    if (ok) {
      std::lock_guard<std::mutex> hold(lock_);
      if (ExamineWcnDevice(choice_, category.ulVal, maker, name, macBytes, configState)) {
        instance->AddRef();
        ReleaseAndClear(found_);
        found_ = instance;
        if (event_) SetEvent(event_);
      }
    }
    for (PROPVARIANT* v : {&category, &manufacturer, &model, &mac, &state}) PropVariantClear(v);
    store->Release();
  }

  std::mutex lock_;
  HANDLE event_ = nullptr;
  IFunctionDiscovery* discovery_ = nullptr;
  IFunctionInstanceCollectionQuery* query_ = nullptr;
  IFunctionInstance* found_ = nullptr;
  WcnDeviceChoice choice_;
};

WcnConnectNotification* g_connectNotify = nullptr;
CWcnFdDiscoveryNotify* g_discoveryNotify = nullptr;
IWCNDevice* g_device = nullptr;

HRESULT ReadWcnDeviceAttributes(OperationLog& log) {
  const struct {
    WCN_ATTRIBUTE_TYPE type;
    DWORD chars;
    std::u16string* field;
    const char16_t* failed;
    const char16_t* read;
  } texts[] = {
      {WCN_TYPE_DEVICE_NAME, 65, &g_wcn.deviceName,
       u"ERROR: Failed to get the Device Name from the IWCNDevice instance, hr=[0x%x]", u"\nINFO: Device Name: [%s]"},
      {WCN_TYPE_MANUFACTURER, 129, &g_wcn.manufacturer,
       u"ERROR: Failed to get the device manufacturer from the ICWNDevice instance, hr=[0x%x]",
       u"\nINFO: Manufacturer Name: [%s]"},
      {WCN_TYPE_MODEL_NAME, 129, &g_wcn.modelName,
       u"ERROR: Failed to get the device model name from the ICWNDevice instance, hr=[0x%x]",
       u"\nINFO: Model Name: [%s]"},
  };
  HRESULT hr = S_OK;
  for (const auto& t : texts) {
    WCHAR text[129] = {};
    hr = g_device->GetStringAttribute(t.type, t.chars, text);
    if (FAILED(hr)) {
      log.Line(t.failed, hr);
      return hr;
    }
    *t.field = text;
    log.Line(t.read, text);
  }
  BYTE mac[6] = {};
  DWORD used = 0;
  hr = g_device->GetAttribute(WCN_TYPE_MAC_ADDRESS, sizeof mac, mac, &used);
  if (FAILED(hr)) {
    log.Line(u"ERROR: Failed to get the device mac address from the ICWNDevice instance, hr=[0x%x]", hr);
    return hr;
  }
  g_wcn.macText = pal::Format(u"%02x%02x%02x%02x%02x%02x", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
  log.Line(u"INFO: Mac Address is %s", g_wcn.macText.c_str());
  UINT methods = 0;
  hr = g_device->GetIntegerAttribute(WCN_TYPE_CONFIG_METHODS, &methods);
  if (FAILED(hr)) {
    log.Line(u"ERROR: Failed to get the device config methods from the ICWNDevice instance, hr=[0x%x]", hr);
    return hr;
  }
  g_wcn.configMethods = static_cast<INT>(methods);
  return S_OK;
}

}  // namespace

void ReleaseWcnSearch() {
  ReleaseAndClear(g_device);
  if (g_discoveryNotify) g_discoveryNotify->Finish();
  ReleaseAndClear(g_discoveryNotify);
  ReleaseAndClear(g_connectNotify);
}

INT SearchWcnDevice(const char* pin) {
  if (ReadProfileForWcn(pin) != 0) return 1;
  OperationLog log(u"SearchWcnDevice");
  ReleaseWcnSearch();
  g_connectNotify = new (std::nothrow) WcnConnectNotification();
  if (!g_connectNotify) {
    log.Line(u"ERROR: Creating an instance of WcnConnectNotification failed with the following error hr=[0x%x]",
             E_OUTOFMEMORY);
    return 1;
  }
  g_discoveryNotify = new (std::nothrow) CWcnFdDiscoveryNotify();
  if (!g_discoveryNotify) {
    log.Line(u"ERROR: Creating an instance of CWcnFdDiscoveryNotify failed with the following error hr=[0x%x]",
             E_OUTOFMEMORY);
    return 1;
  }
  HRESULT hr = g_connectNotify->CreateConnectEvent();
  if (FAILED(hr)) {
    log.Line(u"ERROR: Creating a connection notification event failed with the following error hr=[0x%x]", hr);
    return 1;
  }
  hr = g_discoveryNotify->StartFdQuery(g_wcn.softApSearch, log);
  if (FAILED(hr)) {
    log.Line(u"ERROR: Initializing Function Discovery notify failed with the following error hr=[0x%x]", hr);
    return 1;
  }
  hr = g_discoveryNotify->RunFdQuery(log);
  if (FAILED(hr)) {
    log.Line(u"ERROR: Function Discovery search failed to start with the following error hr=[0x%x]", hr);
    return 1;
  }
  g_discoveryNotify->WaitForFdSearch(g_wcnTimeouts.searchMs);
  g_discoveryNotify->GetWcnDeviceFromInstance(&g_device, log);
  g_discoveryNotify->Finish();
  if (!g_device) {
    log.Line(u"ERROR: WCN Device was NOT found by Function Discovery");
    return 1;
  }
  hr = ReadWcnDeviceAttributes(log);
  if (FAILED(hr)) {
    log.Line(u"ERROR: Failed to get the Device information from the IWCNDevice Instance, hr=[0x%x]", hr);
    return 1;
  }
  return 0;
}

INT ConfigureWcnDevice(const std::u16string& targetMac) {
  OperationLog log(u"ConfigureWcnDevice");
  if (!g_device || !g_connectNotify) return 1;
  // The profile carries the network key in clear: only the printer the user
  // selected may receive it.
  if (!IsSameDeviceMac(g_wcn.macFound, targetMac)) {
    log.Line(u"ERROR: The WCN device found is not the selected printer");
    return 1;
  }
  HRESULT hr = g_device->SetNetworkProfile(g_wcn.profileXml.c_str());
  if (FAILED(hr)) {
    log.Line(u"ERROR: IWCNDevice::SetNetworkProfile failed with error code [0x%x]", hr);
    return 1;
  }
  if (g_wcn.pin.empty()) {
    log.Line(u"ERROR: Pin must not be 0 when doing a pin configuration");
    return 1;
  }
  hr = g_device->SetPassword(static_cast<WCN_PASSWORD_TYPE>(g_wcn.passwordType), static_cast<DWORD>(g_wcn.pin.size()),
                             reinterpret_cast<const BYTE*>(g_wcn.pin.data()));
  if (FAILED(hr)) {
    log.Line(u"ERROR: IWCNDevice::SetPassword failed with error code [0x%x]", hr);
    return 1;
  }
  hr = g_device->Connect(g_connectNotify);
  if (FAILED(hr)) {
    log.Line(u"ERROR: IWCNDevice::Connect failed with error code [0x%lx]", static_cast<ULONG>(hr));
    return 1;
  }
  INT waited = g_connectNotify->WaitforconnectionResult(g_wcnTimeouts.connectMs);
  if (waited != 0) {
    log.Line(u"ERROR: WaitforconnectionResult returned the following error [0x%x]", waited);
    return 1;
  }
  if (g_connectNotify->succeeded) return 0;
  if (g_connectNotify->failed) {
    log.Line(u"ERROR: IWCNConnectNotify::ConnectFailed was invoked");
    return 1;
  }
  return 0;
}
