// The classes the layer itself serves through CoGetClassObject when no class
// of the same id was registered: the XML DOM document and the firewall
// policy.
#pragma once

#include <atomic>
#include <new>

#include "pal/com.h"

namespace pal::com {
// S_OK and the class object asked for, or REGDB_E_CLASSNOTREG.
HRESULT GetBuiltinClassObject(REFCLSID clsid, REFIID riid, void** ppv);

// Reference counting and QueryInterface of a COM object of the layer that
// implements the interfaces given; the first stands for IUnknown, Find
// answers the others.
template <typename First, typename... Rest>
class Object : public First, public Rest... {
 public:
  virtual ~Object() = default;
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = IsEqualIID(riid, IID_IUnknown) ? static_cast<First*>(this) : Find(riid);
    if (!*ppv) return E_NOINTERFACE;
    this->AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  // The interface asked for, or null.
  virtual void* Find(REFIID riid) = 0;

 private:
  std::atomic<ULONG> refs_{1};
};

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
// The class factory of the document class of this version (60, 40, 30, 26,
// or 20 for the version-independent class); never freed.
IClassFactory* DomDocumentFactory(int version);
// The class factory of the namespace manager MXNamespaceManager60.
IClassFactory* NamespaceManagerFactory();
}  // namespace pal::xml

namespace pal::shell {
// The class factories of the item-based file dialogs; never freed.
IClassFactory* FileDialogFactory(bool save);
}  // namespace pal::shell

namespace pal::firewall {
// The class factory of NetFwPolicy2; never freed.
IClassFactory* PolicyFactory();
}  // namespace pal::firewall
