// The entry of uiplug.dll: the library entry point, the two COM exports and
// the bookkeeping that decides when the library may be unloaded.
//
// Unlike the plug-in it stands for, the entry sets no C library locale at
// load: the package never changes the process's locale.
#include <atomic>

#include "ComServer.h"
#include "DspTab.h"
#include "OemUI.h"
#include "PrintTicketProvider.h"
#include "RoomLinks.h"
#include "StartupTables.h"
#include "pal/debug.h"
#include "pal/modules.h"
#include "pal/handles.h"
#include "pal/sync.h"
#include "settings/PrivateDevmode.h"
#include "util/Environment.h"

namespace {

constexpr CLSID kOemUIClass = {0xABCE80D7, 0x9F46, 0x11D1, {0x88, 0x2A, 0x00, 0xC0, 0x4F, 0xB9, 0x61, 0xEC}};
constexpr CLSID kTicketProviderClass = {0x91723892, 0x45D2, 0x48E2, {0x9E, 0xC9, 0x56, 0x23, 0x79, 0xDA, 0xF9, 0x92}};

HMODULE g_module = nullptr;
std::atomic<LONG> g_unload_pending{0};
// Asked once, on the first unload query; a race only asks twice.
std::atomic<int> g_windows7{-1};

// Live print-ticket providers; they keep the module loaded as IOemUI
// objects do.
LONG volatile g_providers = 0;

// The interface asked for decides the object: the IOemUI object answers
// its own interfaces for either class; any other interface is the
// print-ticket provider's, which the PostScript core never gets.
HRESULT CreatePlugInObject(REFIID riid, void** ppv) {
  auto* object = new (std::nothrow) IOemUI;
  if (!object) return E_OUTOFMEMORY;
  const HRESULT hr = object->QueryInterface(riid, ppv);
  object->Release();
  if (SUCCEEDED(hr) || Kvpf::GetHostCoreKind() == 1) return hr;
  return Kvpf::CreatePrintTicketProvider(riid, ppv, &g_providers);
}

DWORD DelayedUnloadThreadProc(LPVOID) {
  Sleep(2000);
  g_unload_pending.exchange(0);
  FreeLibraryAndExitThread(g_module, 0);
}

// Before Windows 7 the library keeps itself loaded for two seconds after an
// unload query, at most one such pin at a time.
void PinForDelayedUnload() {
  if (g_windows7 < 0) g_windows7 = Kvpf::IsWindowsVersionOrGreater(6, 1) ? 1 : 0;
  if (g_windows7 == 1) return;
  LONG idle = 0;
  if (!g_unload_pending.compare_exchange_strong(idle, 0)) return;
  WCHAR path[260] = {};
  if (GetModuleFileNameW(g_module, path, 259) == 0) return;
  if (!Kvpf::LoadLibraryInPluginActCtx(path)) return;
  g_unload_pending.exchange(1);
  HANDLE thread = CreateThread(nullptr, 0, &DelayedUnloadThreadProc, nullptr, 0, nullptr);
  if (thread) CloseHandle(thread);
}

}  // namespace

PAL_EXPORT BOOL DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  try {
    switch (static_cast<WORD>(reason)) {
      case DLL_PROCESS_ATTACH:
        OutputDebugStringW(u"UI Process attach.\n");
        g_module = reinterpret_cast<HMODULE>(module);
        Kvpf::CreateDevModeLock();
        Kvpf::CreateStartupTables();
        Kvpf::LinkUiRooms();
        break;
      case DLL_PROCESS_DETACH:
        OutputDebugStringW(u"UI Process detach.\n");
        Kvpf::IsolationAwareCleanup();
        Kvpf::DeleteStartupTables();
        Kvpf::DeleteDevModeLock();
        break;
      default:
        break;
    }
  } catch (...) {
  }
  return TRUE;
}

PAL_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, LPVOID* ppv) {
  return Kvpf::com::GetClassObject({kOemUIClass, kTicketProviderClass}, clsid, riid, ppv, &CreatePlugInObject);
}

PAL_EXPORT HRESULT DllCanUnloadNow() {
  try {
    PinForDelayedUnload();
  } catch (...) {
  }
  return Kvpf::com::CanUnload() && g_providers == 0 ? S_OK : S_FALSE;
}

// Named by the font substitution's callers; it does nothing.
PAL_EXPORT void Pr_NotStealModule() {}
