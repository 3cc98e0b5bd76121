// The classes the layer itself serves through CoGetClassObject when no class
// of the same id was registered: the XML DOM document and the firewall
// policy.
#pragma once

#include <new>

#include "pal/com.h"

namespace pal::com {
// S_OK and the class object asked for, or REGDB_E_CLASSNOTREG.
HRESULT GetBuiltinClassObject(REFCLSID clsid, REFIID riid, void** ppv);

// The class object of a built-in class: lives as long as the process and
// makes objects that start with one reference of their own.
template <class Object>
class BuiltinClassFactory final : public IClassFactory {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
      *ppv = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    auto* object = new (std::nothrow) Object();
    if (!object) return E_OUTOFMEMORY;
    HRESULT hr = object->QueryInterface(riid, ppv);
    object->Release();
    return hr;
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};
}  // namespace pal::com

namespace pal::wcn {
// The class factory of Function Discovery; never freed.
IClassFactory* FunctionDiscoveryFactory();
}  // namespace pal::wcn

namespace pal::xml {
// The class factory of DOMDocument60; never freed.
IClassFactory* DomDocumentFactory();
}  // namespace pal::xml

namespace pal::firewall {
// The class factory of NetFwPolicy2; never freed.
IClassFactory* PolicyFactory();
}  // namespace pal::firewall
