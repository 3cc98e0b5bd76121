// Function Discovery's WCN provider and the WCN devices it finds, over the
// devices scripted in <root>/wcn.ini (see pal/fundisc.h).
#include "pal/fundisc.h"

#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <new>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../com/builtin.h"
#include "../profile/ini_document.h"
#include "pal/root.h"
#include "pal/strings.h"
#include "pal/sync.h"

namespace pal::wcn {
namespace {

struct ScriptedDevice {
  std::u16string section;
  std::vector<std::pair<std::u16string, std::u16string>> values;
  std::u16string Get(const char16_t* key) const {
    for (const auto& [k, v] : values)
      if (lstrcmpiW(k.c_str(), key) == 0) return v;
    return u"";
  }
  bool Unreadable(const char16_t* property) const {
    std::u16string list = u"," + Get(u"Unreadable") + u",";
    return list.find(u"," + std::u16string(property) + u",") != std::u16string::npos;
  }
  std::vector<BYTE> Mac() const {
    std::vector<BYTE> bytes;
    std::istringstream in(pal::ToUtf8(Get(u"Mac")));
    unsigned b = 0;
    while (in >> std::hex >> b) bytes.push_back(static_cast<BYTE>(b));
    return bytes;
  }
  ULONG Number(const char16_t* key, ULONG otherwise) const {
    std::u16string v = Get(key);
    return v.empty() ? otherwise : static_cast<ULONG>(std::stoul(pal::ToUtf8(v)));
  }
};

pal::profile::IniDocument ReadScript() {
  std::ifstream in(pal::Root() / "wcn.ini", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return pal::profile::IniDocument::Parse(bytes);
}

std::vector<ScriptedDevice> Devices(const pal::profile::IniDocument& script) {
  std::vector<ScriptedDevice> devices;
  for (const auto& section : script.SectionNames()) {
    if (lstrcmpiW(section.c_str(), u"Discovery") == 0) continue;
    ScriptedDevice d{section, {}};
    for (const auto& key : script.KeyNames(section))
      d.values.emplace_back(key, script.Value(section, key).value_or(u""));
    devices.push_back(std::move(d));
  }
  return devices;
}

LPWSTR CoMemText(const std::u16string& text) {
  auto* out = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(WCHAR)));
  if (out) std::memcpy(out, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
  return out;
}

class PropertyStore final : public pal::com::Object<IPropertyStore> {
 public:
  explicit PropertyStore(ScriptedDevice device) : device_(std::move(device)) {}
  void* Find(REFIID riid) override {
    return IsEqualIID(riid, IID_IPropertyStore) ? static_cast<IPropertyStore*>(this) : nullptr;
  }
  HRESULT GetCount(DWORD* count) override {
    if (!count) return E_POINTER;
    *count = 5;
    return S_OK;
  }
  HRESULT GetAt(DWORD, PROPERTYKEY*) override { return E_NOTIMPL; }
  HRESULT SetValue(REFPROPERTYKEY, const PROPVARIANT&) override { return E_NOTIMPL; }
  HRESULT Commit() override { return E_NOTIMPL; }
  HRESULT GetValue(REFPROPERTYKEY key, PROPVARIANT* pv) override {
    if (!pv) return E_POINTER;
    PropVariantInit(pv);
    auto is = [&](const PROPERTYKEY& k) { return IsEqualGUID(key.fmtid, k.fmtid) && key.pid == k.pid; };
    struct Entry {
      const PROPERTYKEY* key;
      const char16_t* name;
    } entries[] = {{&PKEY_WCN_DeviceType_Category, u"Category"},
                   {&PKEY_WCN_Manufacturer, u"Manufacturer"},
                   {&PKEY_WCN_ModelName, u"ModelName"},
                   {&PKEY_WCN_MacAddress, u"Mac"},
                   {&PKEY_WCN_ConfigState, u"ConfigState"}};
    for (const auto& e : entries) {
      if (!is(*e.key)) continue;
      if (device_.Unreadable(e.name)) return E_FAIL;
      if (e.key == &PKEY_WCN_DeviceType_Category || e.key == &PKEY_WCN_ConfigState) {
        pv->vt = VT_UI4;
        pv->ulVal = device_.Number(e.name, 0);
      } else if (e.key == &PKEY_WCN_MacAddress) {
        std::vector<BYTE> mac = device_.Mac();
        pv->vt = VT_VECTOR | VT_UI1;
        pv->caub.cElems = static_cast<ULONG>(mac.size());
        pv->caub.pElems = static_cast<UCHAR*>(CoTaskMemAlloc(mac.size() ? mac.size() : 1));
        if (!pv->caub.pElems) return E_OUTOFMEMORY;
        if (!mac.empty()) std::memcpy(pv->caub.pElems, mac.data(), mac.size());
      } else {
        pv->vt = VT_LPWSTR;
        pv->pwszVal = CoMemText(device_.Get(e.name));
        if (!pv->pwszVal) return E_OUTOFMEMORY;
      }
      return S_OK;
    }
    return S_OK;  // an unknown key is empty
  }

 private:
  ScriptedDevice device_;
};

// Appends one line per Connect: what the device was given.
void RecordConnect(const std::u16string& mac, const std::string& password, const std::u16string& profile) {
  static std::mutex lock;
  std::lock_guard<std::mutex> hold(lock);
  std::ofstream out(pal::Root() / "wcn-connect.log", std::ios::app);
  std::string flat = pal::ToUtf8(profile);
  for (char& c : flat)
    if (c == '\r' || c == '\n') c = ' ';
  out << pal::ToUtf8(mac) << ' ' << password << ' ' << flat << '\n';
}

class WcnDevice final : public pal::com::Object<IWCNDevice> {
 public:
  explicit WcnDevice(ScriptedDevice device) : device_(std::move(device)) {}
  ~WcnDevice() override {
    if (answer_.joinable()) answer_.join();
  }
  void* Find(REFIID riid) override {
    return IsEqualIID(riid, IID_IWCNDevice) ? static_cast<IWCNDevice*>(this) : nullptr;
  }
  HRESULT SetPassword(WCN_PASSWORD_TYPE type, DWORD length, const BYTE* password) override {
    if (type != WCN_PASSWORD_TYPE_PIN && type != WCN_PASSWORD_TYPE_PUSH_BUTTON) return E_INVALIDARG;
    if (length && !password) return E_INVALIDARG;
    password_.assign(reinterpret_cast<const char*>(password), length);
    return S_OK;
  }
  HRESULT SetNetworkProfile(LPCWSTR xml) override {
    if (!xml) return E_INVALIDARG;
    profile_ = xml;
    return S_OK;
  }
  HRESULT GetNetworkProfile(DWORD, LPWSTR) override { return E_NOTIMPL; }
  HRESULT Connect(IWCNConnectNotify* notify) override {
    if (answer_.joinable()) return HRESULT_FROM_WIN32(ERROR_BUSY);
    std::u16string mac;
    for (BYTE b : device_.Mac()) mac += pal::Format(u"%02X", static_cast<unsigned>(b));
    RecordConnect(mac, password_, profile_);
    std::u16string outcome = device_.Get(u"Connect");
    if (!notify || lstrcmpiW(outcome.c_str(), u"silent") == 0) return S_OK;
    bool fail = lstrcmpiW(outcome.c_str(), u"fail") == 0;
    notify->AddRef();
    answer_ = std::thread([notify, fail] {
      if (fail)
        notify->ConnectFailed(E_FAIL);
      else
        notify->ConnectSucceeded();
      notify->Release();
    });
    return S_OK;
  }
  HRESULT GetAttribute(WCN_ATTRIBUTE_TYPE type, DWORD size, BYTE* buffer, DWORD* used) override {
    if (type != WCN_TYPE_MAC_ADDRESS) return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
    if (device_.Unreadable(u"Mac")) return E_FAIL;
    std::vector<BYTE> mac = device_.Mac();
    if (used) *used = static_cast<DWORD>(mac.size());
    if (!buffer || size < mac.size()) return HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
    std::memcpy(buffer, mac.data(), mac.size());
    return S_OK;
  }
  HRESULT GetIntegerAttribute(WCN_ATTRIBUTE_TYPE type, UINT* value) override {
    if (!value) return E_POINTER;
    if (type != WCN_TYPE_CONFIG_METHODS) return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
    *value = device_.Number(u"ConfigMethods", 0x0008);  // label
    return S_OK;
  }
  HRESULT GetStringAttribute(WCN_ATTRIBUTE_TYPE type, DWORD chars, LPWSTR out) override {
    const char16_t* name = type == WCN_TYPE_DEVICE_NAME    ? u"DeviceName"
                           : type == WCN_TYPE_MANUFACTURER ? u"Manufacturer"
                           : type == WCN_TYPE_MODEL_NAME   ? u"ModelName"
                                                           : nullptr;
    if (!name) return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
    if (!out || chars == 0) return E_INVALIDARG;
    if (device_.Unreadable(name)) return E_FAIL;
    std::u16string text = device_.Get(name);
    if (text.size() >= chars) return HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
    std::memcpy(out, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
    return S_OK;
  }

 private:
  ScriptedDevice device_;
  std::string password_;
  std::u16string profile_;
  std::thread answer_;
};

class FunctionInstance final : public pal::com::Object<IFunctionInstance> {
 public:
  explicit FunctionInstance(ScriptedDevice device) : device_(std::move(device)) {}
  void* Find(REFIID riid) override {
    return IsEqualIID(riid, IID_IFunctionInstance) || IsEqualIID(riid, IID_IServiceProvider)
               ? static_cast<IFunctionInstance*>(this)
               : nullptr;
  }
  HRESULT QueryService(REFGUID service, REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (!IsEqualGUID(service, IID_IWCNDevice)) return E_NOINTERFACE;
    auto* device = new (std::nothrow) WcnDevice(device_);
    if (!device) return E_OUTOFMEMORY;
    HRESULT hr = device->QueryInterface(riid, ppv);
    device->Release();
    return hr;
  }
  HRESULT GetID(LPWSTR* id) override {
    if (!id) return E_POINTER;
    *id = CoMemText(device_.section);
    return *id ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT GetProviderInstanceID(LPWSTR* id) override { return GetID(id); }
  HRESULT OpenPropertyStore(DWORD, IPropertyStore** store) override {
    if (!store) return E_POINTER;
    *store = new (std::nothrow) PropertyStore(device_);
    return *store ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT GetCategory(LPWSTR*, LPWSTR*) override { return E_NOTIMPL; }

 private:
  ScriptedDevice device_;
};

class CollectionQuery final : public pal::com::Object<IFunctionInstanceCollectionQuery> {
 public:
  CollectionQuery(IFunctionDiscoveryNotification* notify, FDQUERYCONTEXT context) : notify_(notify), context_(context) {
    if (notify_) notify_->AddRef();
  }
  ~CollectionQuery() override {
    if (search_.joinable()) search_.join();
    if (notify_) notify_->Release();
  }
  void* Find(REFIID riid) override {
    return IsEqualIID(riid, IID_IFunctionInstanceCollectionQuery) ? static_cast<IFunctionInstanceCollectionQuery*>(this)
                                                                  : nullptr;
  }
  HRESULT AddQueryConstraint(LPCWSTR name, LPCWSTR value) override {
    if (!name || !value) return E_INVALIDARG;
    if (lstrcmpiW(name, u"WCN.Discovery.SoftAP") == 0) softApOnly_ = lstrcmpiW(value, u"TRUE") == 0;
    return S_OK;
  }
  HRESULT AddPropertyConstraint(REFPROPERTYKEY, const PROPVARIANT*, INT) override { return E_NOTIMPL; }
  HRESULT Execute(IFunctionInstanceCollection** collection) override {
    if (collection) *collection = nullptr;
    if (!notify_) return E_INVALIDARG;
    if (search_.joinable()) return HRESULT_FROM_WIN32(ERROR_BUSY);
    auto script = ReadScript();
    std::vector<ScriptedDevice> devices;
    for (auto& d : Devices(script))
      if (!softApOnly_ || d.Number(u"SoftAP", 1) != 0) devices.push_back(std::move(d));
    bool completes = script.Value(u"Discovery", u"Complete").value_or(u"1") != u"0";
    // The provider answers on a thread of its own, as the system's does.
    search_ = std::thread([notify = notify_, context = context_, devices = std::move(devices), completes] {
      for (const auto& d : devices) {
        auto* instance = new (std::nothrow) FunctionInstance(d);
        if (!instance) continue;
        notify->OnUpdate(QUA_ADD, context, instance);
        instance->Release();
      }
      if (completes) notify->OnEvent(FD_EVENTID_SEARCHCOMPLETE, context, u"Microsoft.Networking.WCN");
    });
    return E_PENDING;
  }

 private:
  IFunctionDiscoveryNotification* notify_;
  FDQUERYCONTEXT context_;
  bool softApOnly_ = false;
  std::thread search_;
};

class FunctionDiscovery final : public pal::com::Object<IFunctionDiscovery> {
 public:
  void* Find(REFIID riid) override {
    return IsEqualIID(riid, IID_IFunctionDiscovery) ? static_cast<IFunctionDiscovery*>(this) : nullptr;
  }
  HRESULT GetInstanceCollection(LPCWSTR, LPCWSTR, BOOL, IFunctionInstanceCollection**) override { return E_NOTIMPL; }
  HRESULT GetInstance(LPCWSTR, IFunctionInstance**) override { return E_NOTIMPL; }
  HRESULT CreateInstanceCollectionQuery(LPCWSTR category, LPCWSTR, BOOL, IFunctionDiscoveryNotification* notify,
                                        FDQUERYCONTEXT* context, IFunctionInstanceCollectionQuery** query) override {
    if (!category || !query) return E_INVALIDARG;
    *query = nullptr;
    if (lstrcmpiW(category, u"Provider\\Microsoft.Networking.WCN") != 0) return E_INVALIDARG;
    *query = new (std::nothrow) CollectionQuery(notify, context ? *context : 0);
    return *query ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT CreateInstanceQuery(LPCWSTR, IFunctionDiscoveryNotification*, FDQUERYCONTEXT*, IUnknown**) override {
    return E_NOTIMPL;
  }
  HRESULT AddInstance(SystemVisibilityFlags, LPCWSTR, LPCWSTR, LPCWSTR, IFunctionInstance**) override {
    return E_NOTIMPL;
  }
  HRESULT RemoveInstance(SystemVisibilityFlags, LPCWSTR category, LPCWSTR, LPCWSTR) override {
    return category ? S_OK : E_INVALIDARG;
  }
};

}  // namespace

IClassFactory* FunctionDiscoveryFactory() {
  static auto* factory = new pal::com::BuiltinClassFactory<FunctionDiscovery>();
  return factory;
}

}  // namespace pal::wcn

HRESULT PropVariantClear(PROPVARIANT* pvar) {
  if (!pvar) return S_OK;
  if (pvar->vt == VT_LPWSTR) CoTaskMemFree(pvar->pwszVal);
  if (pvar->vt == (VT_VECTOR | VT_UI1)) CoTaskMemFree(pvar->caub.pElems);
  PropVariantInit(pvar);
  return S_OK;
}

HRESULT CoWaitForMultipleHandles(DWORD dwFlags, DWORD dwTimeout, ULONG cHandles, const HANDLE* pHandles,
                                 LPDWORD lpdwindex) {
  if (!pHandles || !lpdwindex || cHandles == 0) return E_INVALIDARG;
  constexpr DWORD kWaitAll = 1;
  DWORD r = WaitForMultipleObjects(cHandles, pHandles, (dwFlags & kWaitAll) ? TRUE : FALSE, dwTimeout);
  if (r < WAIT_OBJECT_0 + cHandles) {
    *lpdwindex = r - WAIT_OBJECT_0;
    return S_OK;
  }
  if (r == WAIT_TIMEOUT) return RPC_S_CALLPENDING;
  return HRESULT_FROM_WIN32(GetLastError());
}
