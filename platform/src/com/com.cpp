// COM runtime of the layer: per-thread initialisation, the process-wide class
// table behind CoCreateInstance, and task memory.
//
// There are no apartments to marshal between: every object is called on the
// caller's thread, as in-process servers are. The initialisation count is
// still kept per thread so that the package's CoInitialize/CoUninitialize
// pairs and the "not initialised" answers behave as on Windows.
#include <cstdlib>
#include <mutex>
#include <vector>

#include "builtin.h"
#include "pal/com.h"

namespace {

struct ThreadCom {
  int count = 0;
  DWORD mode = 0;
};
thread_local ThreadCom t_com;

struct ClassEntry {
  DWORD cookie;
  CLSID clsid;
  IClassFactory* factory;
  DWORD clsctx;
  DWORD flags;
};

struct ClassTable {
  std::mutex mutex;
  DWORD next_cookie = 1;
  std::vector<ClassEntry> entries;
};

ClassTable& Classes() {
  static auto* table = new ClassTable;  // outlives objects released at exit
  return *table;
}

bool IsInitialised() { return t_com.count > 0; }

}  // namespace

PAL_EXPORT HRESULT CoInitializeEx(LPVOID, DWORD coinit) {
  DWORD mode = coinit & COINIT_APARTMENTTHREADED;
  if (t_com.count > 0) {
    if (t_com.mode != mode) return RPC_E_CHANGED_MODE;
    ++t_com.count;
    return S_FALSE;
  }
  t_com.count = 1;
  t_com.mode = mode;
  return S_OK;
}

PAL_EXPORT HRESULT CoInitialize(LPVOID reserved) { return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED); }

PAL_EXPORT void CoUninitialize() {
  if (t_com.count > 0) --t_com.count;
}

PAL_EXPORT HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* unknown, DWORD clsctx, DWORD flags,
                                         LPDWORD cookie) {
  try {
    if (!unknown || !cookie) return E_INVALIDARG;
    *cookie = 0;
    void* factory = nullptr;
    HRESULT hr = unknown->QueryInterface(IID_IClassFactory, &factory);
    if (FAILED(hr) || !factory) return FAILED(hr) ? hr : E_NOINTERFACE;
    ClassTable& t = Classes();
    std::lock_guard lock(t.mutex);
    ClassEntry e{t.next_cookie++, clsid, static_cast<IClassFactory*>(factory), clsctx, flags};
    t.entries.push_back(e);
    *cookie = e.cookie;
    return S_OK;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

PAL_EXPORT HRESULT CoRevokeClassObject(DWORD cookie) {
  try {
    IClassFactory* factory = nullptr;
    {
      ClassTable& t = Classes();
      std::lock_guard lock(t.mutex);
      for (auto it = t.entries.begin(); it != t.entries.end(); ++it) {
        if (it->cookie == cookie) {
          factory = it->factory;
          t.entries.erase(it);
          break;
        }
      }
    }
    if (!factory) return CO_E_OBJNOTREG;
    factory->Release();  // outside the lock: the factory may call back into COM
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

PAL_EXPORT HRESULT CoGetClassObject(REFCLSID clsid, DWORD clsctx, LPVOID, REFIID riid, LPVOID* ppv) {
  try {
    if (!ppv) return E_INVALIDARG;
    *ppv = nullptr;
    if (!IsInitialised()) return CO_E_NOTINITIALIZED;
    IClassFactory* factory = nullptr;
    {
      ClassTable& t = Classes();
      std::lock_guard lock(t.mutex);
      for (auto it = t.entries.rbegin(); it != t.entries.rend(); ++it) {
        if (IsEqualCLSID(it->clsid, clsid) && (it->clsctx & clsctx)) {
          factory = it->factory;
          factory->AddRef();
          break;
        }
      }
    }
    if (!factory) return (clsctx & CLSCTX_INPROC_SERVER) ? pal::com::GetBuiltinClassObject(clsid, riid, ppv) : REGDB_E_CLASSNOTREG;
    HRESULT hr = factory->QueryInterface(riid, ppv);
    factory->Release();
    return hr;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

PAL_EXPORT HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD clsctx, REFIID riid, LPVOID* ppv) {
  try {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    void* factory = nullptr;
    HRESULT hr = CoGetClassObject(clsid, clsctx, nullptr, IID_IClassFactory, &factory);
    if (FAILED(hr)) return hr;
    auto* cf = static_cast<IClassFactory*>(factory);
    hr = cf->CreateInstance(outer, riid, ppv);
    cf->Release();
    if (FAILED(hr)) *ppv = nullptr;
    return hr;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

// Task memory is plain malloc: nothing but CoTaskMemFree may free it, and a
// null pointer is a valid argument to both calls as on Windows.
PAL_EXPORT LPVOID CoTaskMemAlloc(SIZE_T bytes) { return std::malloc(bytes ? bytes : 1); }
PAL_EXPORT LPVOID CoTaskMemRealloc(LPVOID mem, SIZE_T bytes) {
  if (mem && bytes == 0) {
    std::free(mem);
    return nullptr;
  }
  return std::realloc(mem, bytes ? bytes : 1);
}
PAL_EXPORT void CoTaskMemFree(LPVOID mem) { std::free(mem); }
