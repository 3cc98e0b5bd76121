// The in-process COM server basics that both driver plug-ins compile into
// their own module: the module's object and lock counts, QueryInterface and
// Release of a plug-in object, the guard that keeps C++ exceptions inside a
// method the core calls, and the class factory with DllGetClassObject's
// checks. Each module compiles ComServer.cpp itself, so the counts are the
// module's own.
#pragma once

#include <atomic>
#include <initializer_list>
#include <utility>

#include "pal/com.h"
#include "pal/errors.h"

namespace Kvpf::com {

// Live plug-in objects of this module: raised by each object's constructor,
// lowered by its destructor.
void ObjectCreated();
void ObjectDestroyed();
LONG ObjectCount();
LONG LockCount();
// Neither an object nor a server lock is left.
bool CanUnload();

// QueryInterface of an object that answers IUnknown and `own`.
template <typename T>
HRESULT Answer(T* self, std::initializer_list<IID> own, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  bool known = riid == IID_IUnknown;
  for (const IID& iid : own) known = known || riid == iid;
  if (!known) return E_NOINTERFACE;
  *ppv = self;
  self->AddRef();
  return S_OK;
}

template <typename T>
ULONG Drop(T* self, std::atomic<LONG>& refs) {
  LONG r = --refs;
  if (r == 0) delete self;
  return static_cast<ULONG>(r);
}

// No C++ exception leaves a method the core calls; one that reaches here is
// a failure of the call, answered with `failure`.
template <typename F, typename R = decltype(std::declval<F>()())>
R Guarded(F body, R failure = static_cast<R>(E_FAIL)) {
  try {
    return body();
  } catch (...) {
    return failure;
  }
}

// Makes the plug-in object for `riid` into `ppv`; `ppv` is not null and
// already cleared, and no outer unknown was given.
using Creator = HRESULT (*)(REFIID riid, void** ppv);

// The class factory: it does not remember the class it was made for, so one
// factory builds whatever `create` builds for the interface asked.
class CClassFactory final : public IClassFactory {
 public:
  explicit CClassFactory(Creator create) : create_(create) {}
  HRESULT QueryInterface(REFIID riid, void** ppv) override { return Answer(this, {IID_IClassFactory}, riid, ppv); }
  ULONG AddRef() override { return static_cast<ULONG>(++refs_); }
  ULONG Release() override { return Drop(this, refs_); }
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override;
  HRESULT LockServer(BOOL lock) override;

 private:
  template <typename T>
  friend ULONG Drop(T* self, std::atomic<LONG>& refs);
  ~CClassFactory() = default;
  std::atomic<LONG> refs_{1};
  Creator create_;
};

// DllGetClassObject for the classes in `served`, each made by one factory
// over `create`.
HRESULT GetClassObject(std::initializer_list<CLSID> served, REFCLSID clsid, REFIID riid, void** ppv, Creator create);

// GetInfo of both plug-ins: the signature "KVPF", the driver version, the
// core's helper interface as the one asked for; publisher information is
// not given.
HRESULT GetPluginInfo(DWORD mode, PVOID buffer, DWORD size, PDWORD needed);

}  // namespace Kvpf::com
