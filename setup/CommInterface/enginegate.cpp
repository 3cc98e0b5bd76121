// The engine gateway: finds the communication plug-in among the libraries of
// the ComDLL folder beside the installer program, holds it until Terminate
// and forwards every call to the plug-in's export of the same name.
#include <memory>

#include "pal/export.h"
#include "pal/files.h"
#include "pal/modules.h"
#include "pal/system.h"

// The installer's gateway is a 32-bit library, loaded into the installer.
PAL_WOW64_MODULE();

namespace {

// The plug-in cell: created by Initialize, destroyed by Terminate.
struct PluginCell {
  HMODULE plugin = nullptr;
};
std::unique_ptr<PluginCell> g_cell;

HMODULE Plugin() { return g_cell ? g_cell->plugin : nullptr; }

// Looks the export up anew at every call and forwards; 0 without a plug-in
// or without the export.
template <typename Result, typename... Args>
Result Forward(const char* name, Args... args) {
  HMODULE plugin = Plugin();
  if (!plugin) return 0;
  auto fn = reinterpret_cast<Result (*)(Args...)>(GetProcAddress(plugin, name));
  return fn ? fn(args...) : 0;
}

std::u16string ProgramFolder() {
  WCHAR path[MAX_PATH] = {};
  DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::u16string text(path, n < MAX_PATH ? n : 0);
  size_t slash = text.rfind(u'\\');
  return slash == std::u16string::npos ? std::u16string() : text.substr(0, slash + 1);
}

BOOL FindPlugin() {
  std::u16string folder = ProgramFolder() + u"ComDLL\\";
  std::u16string pattern = folder + u"*.dll";
  WIN32_FIND_DATAW found{};
  HANDLE find = FindFirstFileW(pattern.c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return FALSE;
  BOOL accepted = FALSE;
  do {
    std::u16string candidate = folder + found.cFileName;
    HMODULE library = LoadLibraryW(candidate.c_str());
    if (library) {
      auto initialize = reinterpret_cast<BOOL (*)()>(GetProcAddress(library, "Initialize"));
      if (initialize && initialize()) {
        g_cell->plugin = library;
        accepted = TRUE;
        break;
      }
      FreeLibrary(library);
    }
    g_cell->plugin = nullptr;
  } while (FindNextFileW(find, &found));
  FindClose(find);
  return accepted;
}

}  // namespace

PAL_DECLARE_ORDINALS({1, "Initialize"}, {2, "Terminate"}, {3, "EnumTarget"}, {4, "GetFirstTarget"},
                     {5, "GetNextTarget"}, {6, "SetTarget"}, {7, "Is"}, {8, "Get"}, {9, "Enum"}, {10, "GetFirst"},
                     {11, "GetNext"}, {12, "Set"}, {13, "Action"});

PAL_EXPORT BOOL Initialize() {
  try {
    g_cell = std::make_unique<PluginCell>();
    return FindPlugin();
  } catch (...) {
    return FALSE;
  }
}

PAL_EXPORT BOOL Terminate() {
  BOOL result = FALSE;
  if (HMODULE plugin = Plugin()) {
    auto terminate = reinterpret_cast<BOOL (*)()>(GetProcAddress(plugin, "Terminate"));
    result = terminate ? terminate() : FALSE;
    FreeLibrary(plugin);
  }
  g_cell.reset();
  return result;
}

PAL_EXPORT INT EnumTarget(const WCHAR* pEnumInfo) { return Forward<INT>("EnumTarget", pEnumInfo); }

PAL_EXPORT BOOL GetFirstTarget(WCHAR* pTargetInfo, DWORD cbBufferSize, DWORD* pcbNeeded) {
  return Forward<BOOL>("GetFirstTarget", pTargetInfo, cbBufferSize, pcbNeeded);
}

PAL_EXPORT BOOL GetNextTarget(WCHAR* pTargetInfo, DWORD cbBufferSize, DWORD* pcbNeeded) {
  return Forward<BOOL>("GetNextTarget", pTargetInfo, cbBufferSize, pcbNeeded);
}

PAL_EXPORT BOOL SetTarget(const WCHAR* pTargetInfo, WCHAR* pOutTargetInfo, DWORD cbOutBufferSize,
                          DWORD* pcbOutNeeded) {
  return Forward<BOOL>("SetTarget", pTargetInfo, pOutTargetInfo, cbOutBufferSize, pcbOutNeeded);
}

PAL_EXPORT BOOL Is(const WCHAR* pRequest) { return Forward<BOOL>("Is", pRequest); }

PAL_EXPORT BOOL Get(const WCHAR* pRequest, WCHAR* pData, DWORD cbBufferSize, DWORD* pcbNeeded) {
  return Forward<BOOL>("Get", pRequest, pData, cbBufferSize, pcbNeeded);
}

PAL_EXPORT INT Enum(const WCHAR* pRequest) { return Forward<INT>("Enum", pRequest); }

PAL_EXPORT BOOL GetFirst(WCHAR* pData, DWORD cbBufferSize, DWORD* pcbNeeded) {
  return Forward<BOOL>("GetFirst", pData, cbBufferSize, pcbNeeded);
}

PAL_EXPORT BOOL GetNext(WCHAR* pData, DWORD cbBufferSize, DWORD* pcbNeeded) {
  return Forward<BOOL>("GetNext", pData, cbBufferSize, pcbNeeded);
}

PAL_EXPORT BOOL Set(const WCHAR* pData) { return Forward<BOOL>("Set", pData); }

PAL_EXPORT BOOL Action(const WCHAR* pRequest) { return Forward<BOOL>("Action", pRequest); }
