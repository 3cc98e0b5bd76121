// COM basics: IUnknown, class factories, GUIDs and their text forms, task
// memory and BSTR.
//
// Interfaces are C++ abstract classes whose virtual functions sit in the
// Windows vtable order (QueryInterface, AddRef, Release first), so an object
// written for Windows COM implements them unchanged. CoCreateInstance serves
// the classes of the layer's class table: a host or a test registers a class
// factory with CoRegisterClassObject; any other class answers
// REGDB_E_CLASSNOTREG.
#pragma once

#include "pal/errors.h"
#include "pal/types.h"

using OLECHAR = WCHAR;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;
using BSTR = OLECHAR*;
using LPCLSID = CLSID*;
using LPIID = IID*;
using UUID = GUID;
using RPC_STATUS = LONG;
using RPC_WSTR = WCHAR*;

constexpr bool IsEqualGUID(REFGUID a, REFGUID b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i)
    if (a.Data4[i] != b.Data4[i]) return false;
  return true;
}
constexpr bool IsEqualIID(REFIID a, REFIID b) { return IsEqualGUID(a, b); }
constexpr bool IsEqualCLSID(REFCLSID a, REFCLSID b) { return IsEqualGUID(a, b); }
constexpr bool operator==(REFGUID a, REFGUID b) { return IsEqualGUID(a, b); }

constexpr GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
constexpr IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// COM and RPC status values beyond the common HRESULTs of errors.h.
constexpr HRESULT CO_E_CLASSSTRING = static_cast<HRESULT>(0x800401F3u);
constexpr HRESULT CO_E_OBJNOTREG = static_cast<HRESULT>(0x800401FBu);
constexpr HRESULT CO_E_IIDSTRING = static_cast<HRESULT>(0x800401F4u);
constexpr RPC_STATUS RPC_S_OK = 0;
constexpr RPC_STATUS RPC_S_OUT_OF_MEMORY = 14;
constexpr RPC_STATUS RPC_S_INVALID_ARG = 87;

// CoInitializeEx modes and class contexts.
constexpr DWORD COINIT_MULTITHREADED = 0x0;
constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;
constexpr DWORD COINIT_DISABLE_OLE1DDE = 0x4;
constexpr DWORD COINIT_SPEED_OVER_MEMORY = 0x8;
constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
constexpr DWORD CLSCTX_REMOTE_SERVER = 0x10;
constexpr DWORD CLSCTX_INPROC = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER;
constexpr DWORD CLSCTX_SERVER = CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;
constexpr DWORD CLSCTX_ALL = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;
constexpr DWORD REGCLS_SINGLEUSE = 0;
constexpr DWORD REGCLS_MULTIPLEUSE = 1;
constexpr DWORD REGCLS_MULTI_SEPARATE = 2;

class IUnknown {
 public:
  virtual HRESULT QueryInterface(REFIID riid, void** ppv) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  ~IUnknown() = default;
};
using LPUNKNOWN = IUnknown*;

class IClassFactory : public IUnknown {
 public:
  virtual HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) = 0;
  virtual HRESULT LockServer(BOOL lock) = 0;

 protected:
  ~IClassFactory() = default;
};
using LPCLASSFACTORY = IClassFactory*;

// Per-thread initialisation. The first call on a thread answers S_OK, later
// ones S_FALSE (each to be balanced by CoUninitialize); asking for the other
// apartment kind than the thread has answers RPC_E_CHANGED_MODE.
PAL_EXPORT HRESULT CoInitialize(LPVOID reserved);
PAL_EXPORT HRESULT CoInitializeEx(LPVOID reserved, DWORD coinit);
PAL_EXPORT void CoUninitialize();

// The class table. `unknown` must answer IClassFactory; the table holds a
// reference until CoRevokeClassObject.
PAL_EXPORT HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* unknown, DWORD clsctx, DWORD flags,
                                         LPDWORD cookie);
PAL_EXPORT HRESULT CoRevokeClassObject(DWORD cookie);
PAL_EXPORT HRESULT CoGetClassObject(REFCLSID clsid, DWORD clsctx, LPVOID server_info, REFIID riid, LPVOID* ppv);
PAL_EXPORT HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD clsctx, REFIID riid, LPVOID* ppv);

PAL_EXPORT LPVOID CoTaskMemAlloc(SIZE_T bytes);
PAL_EXPORT LPVOID CoTaskMemRealloc(LPVOID mem, SIZE_T bytes);
PAL_EXPORT void CoTaskMemFree(LPVOID mem);

// GUIDs. StringFromGUID2 writes "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in
// upper case and answers the characters written with the zero (39), or 0
// when the buffer is too small; UuidToStringW gives the lower-case form
// without braces in a string freed with RpcStringFreeW.
PAL_EXPORT HRESULT CoCreateGuid(GUID* guid);
namespace pal::testing {
// The next CoCreateGuid calls of any thread answer these, in order; random
// ones follow.
PAL_API void QueueGuids(const GUID* guids, size_t count);
}  // namespace pal::testing
PAL_EXPORT RPC_STATUS UuidCreate(UUID* uuid);
PAL_EXPORT RPC_STATUS UuidToStringW(const UUID* uuid, RPC_WSTR* text);
PAL_EXPORT RPC_STATUS UuidFromStringW(RPC_WSTR text, UUID* uuid);
PAL_EXPORT RPC_STATUS RpcStringFreeW(RPC_WSTR* text);
PAL_EXPORT int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int cch);
PAL_EXPORT HRESULT StringFromCLSID(REFCLSID clsid, LPOLESTR* text);
PAL_EXPORT HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID clsid);
PAL_EXPORT HRESULT IIDFromString(LPCOLESTR text, LPIID iid);

// BSTR: a length-prefixed, zero-terminated wide string from the layer's
// allocator; the length word in front of the text counts bytes.
PAL_EXPORT BSTR SysAllocString(const OLECHAR* text);
PAL_EXPORT BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
PAL_EXPORT INT SysReAllocString(BSTR* bstr, const OLECHAR* text);
PAL_EXPORT void SysFreeString(BSTR bstr);
PAL_EXPORT UINT SysStringLen(BSTR bstr);
PAL_EXPORT UINT SysStringByteLen(BSTR bstr);

// Automation basics: VARIANT, VARIANT_BOOL and IDispatch, for the interfaces
// whose methods take them (the XML DOM of pal/xml.h). The layer offers no
// type libraries, so IDispatch's methods answer E_NOTIMPL on its objects.
using VARIANT_BOOL = SHORT;
constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;
using VARTYPE = WORD;
using DISPID = LONG;
constexpr VARTYPE VT_EMPTY = 0;
constexpr VARTYPE VT_NULL = 1;
constexpr VARTYPE VT_I4 = 3;
constexpr VARTYPE VT_BSTR = 8;
constexpr VARTYPE VT_DISPATCH = 9;
constexpr VARTYPE VT_BOOL = 11;
constexpr VARTYPE VT_UNKNOWN = 13;

class IDispatch;
// The x64 layout: a type word, three reserved words and a 16-byte value.
struct VARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    LONG lVal;
    VARIANT_BOOL boolVal;
    BSTR bstrVal;
    IUnknown* punkVal;
    IDispatch* pdispVal;
    BYTE reserved[16];
  };
};
static_assert(sizeof(VARIANT) == 24);
using VARIANTARG = VARIANT;

struct ITypeInfo;
struct DISPPARAMS;
struct EXCEPINFO;
constexpr IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

class IDispatch : public IUnknown {
 public:
  virtual HRESULT GetTypeInfoCount(UINT* count) = 0;
  virtual HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) = 0;
  virtual HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) = 0;
  virtual HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                         EXCEPINFO* exception, UINT* arg_error) = 0;

 protected:
  ~IDispatch() = default;
};

// VariantClear frees what the variant owns (a BSTR, an interface reference)
// and leaves it VT_EMPTY.
PAL_EXPORT void VariantInit(VARIANT* v);
PAL_EXPORT HRESULT VariantClear(VARIANT* v);
// Puts an object into its running state. In-process objects of the layer run
// from their creation, so this only checks the argument.
PAL_EXPORT HRESULT OleRun(IUnknown* unknown);
