// A library for the loader tests: exports by name and by ordinal, a function
// that stays hidden, a DllMain that leaves a trace of its calls, and data of
// its own that a fresh load starts anew.
#include <string>

#include "pal/debug.h"
#include "pal/modules.h"

namespace {
HINSTANCE g_module = nullptr;
int g_calls = 0;
void (*g_detach_hook)() = nullptr;
}

// Not an export: -fvisibility=hidden keeps it inside the library.
extern "C" int ProbeHidden() {
  return 40;
}

PAL_EXPORT int ProbeValue() {
  return ProbeHidden() + 2;
}
PAL_EXPORT int ProbeSecond() {
  return 2;
}

// The handle DllMain was given.
PAL_EXPORT HMODULE ProbeAttachedModule() {
  return g_module;
}

// The module that holds this code, found from an address inside it.
PAL_EXPORT HMODULE ProbeOwnModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ProbeOwnModule), &module);
  return module;
}

// Counts its calls since the library was loaded and tells the debugger; the
// C++ library's number formatting brings its own statics into the library.
PAL_EXPORT int ProbeCountCall() {
  OutputDebugStringA(("palprobe call " + std::to_string(++g_calls) + "\n").c_str());
  return g_calls;
}

// A function the library's DllMain calls when it is freed.
PAL_EXPORT void ProbeCallOnDetach(void (*hook)()) {
  g_detach_hook = hook;
}

PAL_DECLARE_ORDINALS({1, "ProbeValue"}, {2, "ProbeSecond"});

PAL_EXPORT BOOL DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_module = module;
    OutputDebugStringW(u"palprobe attach\n");
  } else if (reason == DLL_PROCESS_DETACH) {
    OutputDebugStringW(u"palprobe detach\n");
    if (g_detach_hook) g_detach_hook();
  }
  return TRUE;
}
