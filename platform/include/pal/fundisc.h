// Function Discovery and Windows Connect Now: the COM classes a program uses
// to find devices that offer Wi-Fi Protected Setup and to hand them a
// wireless profile, in the Windows vtable order, with the property store and
// PROPVARIANT they read device properties through, and CoWaitForMultipleHandles.
//
// The devices are scripted in <root>/wcn.ini, one section per device in the
// order they announce themselves:
//   Category = <WCN device type category>    Manufacturer = <text>
//   ModelName = <text>                       Mac = <bytes in hex, blank-separated>
//   ConfigState = 1 | 2 (not configured / configured)   DeviceName = <text>
//   ConfigMethods = <integer>                SoftAP = 0 | 1 (default 1)
//   Connect = succeed | fail | silent (default succeed)
//   Unreadable = <property>,...  (ConfigState, Category, ...: reading it fails)
// and [Discovery] Complete = 0 makes the search never report its end.
// Notifications run on a thread of their own; every Connect is recorded in
// <root>/wcn-connect.log as "<MAC> <password> <profile>" for the test to see.
#pragma once

#include "pal/com.h"
#include "pal/errors.h"

constexpr HRESULT E_PENDING = static_cast<HRESULT>(0x8000000Au);

// PROPVARIANT with the kinds device properties use.
constexpr VARTYPE VT_UI4 = 19;
constexpr VARTYPE VT_LPWSTR = 31;
constexpr VARTYPE VT_UI1 = 17;
constexpr VARTYPE VT_VECTOR = 0x1000;

struct CAUB {
  ULONG cElems;
  UCHAR* pElems;
};
struct PROPVARIANT {
  VARTYPE vt;
  WORD wReserved1, wReserved2, wReserved3;
  union {
    ULONG ulVal;
    LPWSTR pwszVal;
    CAUB caub;
    ULONGLONG uhVal;
  };
};
static_assert(sizeof(PROPVARIANT) == 24);
PAL_EXPORT HRESULT PropVariantClear(PROPVARIANT* pvar);
inline void PropVariantInit(PROPVARIANT* pvar) { *pvar = PROPVARIANT{}; }

struct PROPERTYKEY {
  GUID fmtid;
  DWORD pid;
};
using REFPROPERTYKEY = const PROPERTYKEY&;

class IPropertyStore : public IUnknown {
 public:
  virtual HRESULT GetCount(DWORD* cProps) = 0;
  virtual HRESULT GetAt(DWORD iProp, PROPERTYKEY* pkey) = 0;
  virtual HRESULT GetValue(REFPROPERTYKEY key, PROPVARIANT* pv) = 0;
  virtual HRESULT SetValue(REFPROPERTYKEY key, const PROPVARIANT& propvar) = 0;
  virtual HRESULT Commit() = 0;

 protected:
  ~IPropertyStore() = default;
};

class IServiceProvider : public IUnknown {
 public:
  virtual HRESULT QueryService(REFGUID guidService, REFIID riid, void** ppvObject) = 0;

 protected:
  ~IServiceProvider() = default;
};

class IFunctionInstance : public IServiceProvider {
 public:
  virtual HRESULT GetID(LPWSTR* ppszCoMemIdentity) = 0;
  virtual HRESULT GetProviderInstanceID(LPWSTR* ppszCoMemProviderInstanceIdentity) = 0;
  virtual HRESULT OpenPropertyStore(DWORD dwStgAccess, IPropertyStore** ppIPropertyStore) = 0;
  virtual HRESULT GetCategory(LPWSTR* ppszCoMemCategory, LPWSTR* ppszCoMemSubCategory) = 0;

 protected:
  ~IFunctionInstance() = default;
};

class IFunctionInstanceCollection;

using FDQUERYCONTEXT = ULONGLONG;
enum QueryUpdateAction { QUA_ADD = 0, QUA_REMOVE = 1, QUA_CHANGE = 2 };
enum SystemVisibilityFlags { SVF_SYSTEM = 0, SVF_USER = 1 };
constexpr DWORD FD_EVENTID_SEARCHCOMPLETE = 1000;
constexpr DWORD STGM_READ = 0;

class IFunctionDiscoveryNotification : public IUnknown {
 public:
  virtual HRESULT OnUpdate(QueryUpdateAction enumQueryUpdateAction, FDQUERYCONTEXT fdqcQueryContext,
                           IFunctionInstance* pIFunctionInstance) = 0;
  virtual HRESULT OnError(HRESULT hr, FDQUERYCONTEXT fdqcQueryContext, LPCWSTR pszProvider) = 0;
  virtual HRESULT OnEvent(DWORD dwEventID, FDQUERYCONTEXT fdqcQueryContext, LPCWSTR pszProvider) = 0;

 protected:
  ~IFunctionDiscoveryNotification() = default;
};

class IFunctionInstanceCollectionQuery : public IUnknown {
 public:
  virtual HRESULT AddQueryConstraint(LPCWSTR pszConstraintName, LPCWSTR pszConstraintValue) = 0;
  virtual HRESULT AddPropertyConstraint(REFPROPERTYKEY Key, const PROPVARIANT* pv, INT enumPropertyConstraint) = 0;
  virtual HRESULT Execute(IFunctionInstanceCollection** ppIFunctionInstanceCollection) = 0;

 protected:
  ~IFunctionInstanceCollectionQuery() = default;
};

class IFunctionDiscovery : public IUnknown {
 public:
  virtual HRESULT GetInstanceCollection(LPCWSTR pszCategory, LPCWSTR pszSubCategory, BOOL fIncludeAllSubCategories,
                                        IFunctionInstanceCollection** ppIFunctionInstanceCollection) = 0;
  virtual HRESULT GetInstance(LPCWSTR pszFunctionInstanceIdentity, IFunctionInstance** ppIFunctionInstance) = 0;
  virtual HRESULT CreateInstanceCollectionQuery(LPCWSTR pszCategory, LPCWSTR pszSubCategory,
                                                BOOL fIncludeAllSubCategories,
                                                IFunctionDiscoveryNotification* pIFunctionDiscoveryNotification,
                                                FDQUERYCONTEXT* pfdqcQueryContext,
                                                IFunctionInstanceCollectionQuery** ppIFunctionInstanceCollectionQuery) = 0;
  virtual HRESULT CreateInstanceQuery(LPCWSTR pszFunctionInstanceIdentity,
                                      IFunctionDiscoveryNotification* pIFunctionDiscoveryNotification,
                                      FDQUERYCONTEXT* pfdqcQueryContext, IUnknown** ppIFunctionInstanceQuery) = 0;
  virtual HRESULT AddInstance(SystemVisibilityFlags enumSystemVisibility, LPCWSTR pszCategory,
                              LPCWSTR pszSubCategory, LPCWSTR pszCategoryIdentity,
                              IFunctionInstance** ppIFunctionInstance) = 0;
  virtual HRESULT RemoveInstance(SystemVisibilityFlags enumSystemVisibility, LPCWSTR pszCategory,
                                 LPCWSTR pszSubCategory, LPCWSTR pszCategoryIdentity) = 0;

 protected:
  ~IFunctionDiscovery() = default;
};

// Windows Connect Now.
enum WCN_PASSWORD_TYPE { WCN_PASSWORD_TYPE_PUSH_BUTTON = 0, WCN_PASSWORD_TYPE_PIN = 1 };
enum WCN_ATTRIBUTE_TYPE {
  WCN_TYPE_CONFIG_METHODS = 5,
  WCN_TYPE_DEVICE_NAME = 12,
  WCN_TYPE_MAC_ADDRESS = 27,
  WCN_TYPE_MANUFACTURER = 28,
  WCN_TYPE_MODEL_NAME = 30,
};
constexpr DWORD WCN_VALUE_CS_NOT_CONFIGURED = 1;
constexpr DWORD WCN_VALUE_CS_CONFIGURED = 2;
constexpr DWORD WCN_VALUE_DT_CATEGORY_PRINTER = 3;

class IWCNConnectNotify : public IUnknown {
 public:
  virtual HRESULT ConnectSucceeded() = 0;
  virtual HRESULT ConnectFailed(HRESULT hrFailure) = 0;

 protected:
  ~IWCNConnectNotify() = default;
};

class IWCNDevice : public IUnknown {
 public:
  virtual HRESULT SetPassword(WCN_PASSWORD_TYPE Type, DWORD dwPasswordLength, const BYTE* pbPassword) = 0;
  virtual HRESULT Connect(IWCNConnectNotify* pNotify) = 0;
  virtual HRESULT GetAttribute(WCN_ATTRIBUTE_TYPE AttributeType, DWORD dwMaxBufferSize, BYTE* pbBuffer,
                               DWORD* pdwBufferUsed) = 0;
  virtual HRESULT GetIntegerAttribute(WCN_ATTRIBUTE_TYPE AttributeType, UINT* puInteger) = 0;
  virtual HRESULT GetStringAttribute(WCN_ATTRIBUTE_TYPE AttributeType, DWORD cchMaxString, LPWSTR wszString) = 0;
  virtual HRESULT GetNetworkProfile(DWORD cchMaxStringLength, LPWSTR wszProfile) = 0;
  virtual HRESULT SetNetworkProfile(LPCWSTR pszProfileXml) = 0;

 protected:
  ~IWCNDevice() = default;
};

constexpr CLSID CLSID_FunctionDiscovery = {0xc72be2ec, 0x8e90, 0x452c, {0xb2, 0x9a, 0xab, 0x8f, 0xf1, 0xc0, 0x71, 0xfc}};
constexpr IID IID_IFunctionDiscovery = {0x4df99b70, 0xe148, 0x4432, {0xb0, 0x04, 0x4c, 0x9e, 0xeb, 0x53, 0x5a, 0x5e}};
constexpr IID IID_IFunctionDiscoveryNotification = {
    0x5f6c1ba8, 0x5330, 0x422e, {0xa3, 0x68, 0x57, 0x2b, 0x24, 0x4d, 0x3f, 0x87}};
constexpr IID IID_IFunctionInstanceCollectionQuery = {
    0x57cc6fd2, 0xc09a, 0x4289, {0xbb, 0x72, 0x25, 0xf0, 0x41, 0x42, 0x05, 0x8e}};
constexpr IID IID_IFunctionInstance = {0x33591c10, 0x0bed, 0x4f02, {0xb0, 0xab, 0x15, 0x30, 0xd5, 0x53, 0x3e, 0xe9}};
constexpr IID IID_IServiceProvider = {0x6d5140c1, 0x7436, 0x11ce, {0x80, 0x34, 0x00, 0xaa, 0x00, 0x60, 0x09, 0xfa}};
constexpr IID IID_IPropertyStore = {0x886d8eeb, 0x8cf2, 0x4446, {0x8d, 0x02, 0xcd, 0xba, 0x1d, 0xbd, 0xcf, 0x99}};
constexpr IID IID_IWCNDevice = {0xc100be9c, 0xd33a, 0x4a4b, {0xbf, 0x23, 0xbb, 0xef, 0x46, 0x63, 0xd0, 0x17}};
constexpr IID IID_IWCNConnectNotify = {0xc100be9f, 0xd33a, 0x4a4b, {0xbf, 0x23, 0xbb, 0xef, 0x46, 0x63, 0xd0, 0x17}};

// The WCN provider's device properties.
constexpr GUID kWcnPropertySet = {0x88190b8b, 0x4684, 0x11da, {0xa2, 0x6a, 0x00, 0x02, 0xb3, 0x98, 0x8e, 0x81}};
constexpr PROPERTYKEY PKEY_WCN_DeviceType_Category = {kWcnPropertySet, 0x10};
constexpr PROPERTYKEY PKEY_WCN_Manufacturer = {kWcnPropertySet, 0x0D};
constexpr PROPERTYKEY PKEY_WCN_ModelName = {kWcnPropertySet, 0x0F};
constexpr PROPERTYKEY PKEY_WCN_MacAddress = {kWcnPropertySet, 0x0C};
constexpr PROPERTYKEY PKEY_WCN_ConfigState = {kWcnPropertySet, 0x07};

constexpr DWORD COWAIT_DEFAULT = 0;
// Waits for any (or all) of the handles while the caller's apartment keeps
// serving its calls: S_OK with the index signalled, RPC_S_CALLPENDING when
// the time ran out.
constexpr HRESULT RPC_S_CALLPENDING = static_cast<HRESULT>(0x80010115u);
PAL_EXPORT HRESULT CoWaitForMultipleHandles(DWORD dwFlags, DWORD dwTimeout, ULONG cHandles, const HANDLE* pHandles,
                                            LPDWORD lpdwindex);
