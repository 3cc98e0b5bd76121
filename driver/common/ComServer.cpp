/*
 * Keeps the module's counts of live objects and server locks, hands out class factories and
 * answers the plug-in information query. GetClassObject wraps a creator function in a factory,
 * whose CreateInstance later calls that function. CanUnload holds only when both counts read zero.
 */
#include "ComServer.h"

#include <cstring>
#include <new>

#include "pal/printdriver.h"
#include "settings/PrivateDevmode.h"

namespace Kvpf::com {

namespace {
std::atomic<LONG> g_objects{0};
std::atomic<LONG> g_locks{0};
}  // namespace

void ObjectCreated() { ++g_objects; }
void ObjectDestroyed() { --g_objects; }
LONG ObjectCount() { return g_objects; }
LONG LockCount() { return g_locks; }
bool CanUnload() { return g_objects == 0 && g_locks == 0; }

HRESULT CClassFactory::CreateInstance(IUnknown* outer, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  // An exception thrown by the creator becomes E_FAIL here.
  return Guarded([&] { return create_(riid, ppv); });
}

HRESULT CClassFactory::LockServer(BOOL lock) {
  if (lock)
    ++g_locks;
  else
    --g_locks;
  return S_OK;
}

HRESULT GetClassObject(std::initializer_list<CLSID> served, REFCLSID clsid, REFIID riid, void** ppv, Creator create) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  bool known = false;
  for (const CLSID& c : served) known = known || clsid == c;
  if (!known) return CLASS_E_CLASSNOTAVAILABLE;
  auto* factory = new (std::nothrow) CClassFactory(create);
  if (!factory) return E_OUTOFMEMORY;
  // A failed query leaves no factory behind.
  HRESULT hr = factory->QueryInterface(riid, ppv);
  // The factory starts with one reference. After a successful query this lowers the count from 2
  // to 1; after a failed one, from 1 to 0, which deletes it.
  factory->Release();
  return hr;
}

HRESULT GetPluginInfo(DWORD mode, PVOID buffer, DWORD size, PDWORD needed) {
  if (!needed || !(mode == OEMGI_GETSIGNATURE || mode == OEMGI_GETVERSION || mode == OEMGI_GETPUBLISHERINFO ||
                   mode == OEMGI_GETREQUESTEDHELPERINTERFACES)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return E_FAIL;
  }
  *needed = 4;
  // `needed` is already set, so a caller can pass no buffer, read the size 4 and call again.
  if (size < 4 || !buffer) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return E_FAIL;
  }
  DWORD value = 0;
  switch (mode) {
    case OEMGI_GETSIGNATURE: value = kPrivateDevmodeSignature; break;
    case OEMGI_GETVERSION: value = PackDevmodeVersion("6.12.1.1"); break;
    case OEMGI_GETREQUESTEDHELPERINTERFACES: value = OEMPUBLISH_IPRINTCOREHELPER; break;
    // Only OEMGI_GETPUBLISHERINFO gets here, since the first check turned away unknown modes.
    default:
      *needed = 0;
      SetLastError(ERROR_NOT_SUPPORTED);
      return E_FAIL;
  }
  std::memcpy(buffer, &value, 4);
  return S_OK;
}

}  // namespace Kvpf::com
