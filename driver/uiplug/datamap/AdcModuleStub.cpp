#include "AdcModuleStub.h"

#include <cstring>

#include "pal/modules.h"

namespace AdcModuleStub {

namespace {

// Process-wide, zeroed with the plug-in; one retrieval at a time uses it.
char g_module_path[kMaxModulePath + 1];

// The loader's entry points, taken from the system library by name on first
// use and kept.
using LoadLibraryExAFn = HMODULE (*)(LPCSTR, HANDLE, DWORD);
using FreeLibraryFn = BOOL (*)(HMODULE);
using GetProcAddressFn = FARPROC (*)(HMODULE, LPCSTR);
HMODULE g_kernel32;
LoadLibraryExAFn g_load_library_ex;
FreeLibraryFn g_free_library;
GetProcAddressFn g_get_proc_address;

// Loads the module, runs `call` with the export `name` and frees the module
// again; `fallback` when any of that cannot be done.
template <typename Fn, typename R, typename... Args>
R CallExport(const char* name, R fallback, Args... args) {
  if (!BindLoader() || !g_module_path[0]) return fallback;
  // The module's own dependencies are found in its folder.
  HMODULE module = g_load_library_ex(g_module_path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!module) return fallback;
  auto entry = reinterpret_cast<Fn>(g_get_proc_address(module, name));
  R result = entry ? entry(args...) : fallback;
  g_free_library(module);
  return result;
}

}  // namespace

bool BindLoader() {
  if (g_kernel32 && g_load_library_ex && g_free_library && g_get_proc_address) return true;
  g_kernel32 = GetModuleHandleA("KERNEL32");
  if (g_kernel32) {
    g_load_library_ex = reinterpret_cast<LoadLibraryExAFn>(GetProcAddress(g_kernel32, "LoadLibraryExA"));
    g_free_library = reinterpret_cast<FreeLibraryFn>(GetProcAddress(g_kernel32, "FreeLibrary"));
    g_get_proc_address = reinterpret_cast<GetProcAddressFn>(GetProcAddress(g_kernel32, "GetProcAddress"));
  }
  if (g_kernel32 && g_load_library_ex && g_free_library && g_get_proc_address) return true;
  g_kernel32 = nullptr;
  g_load_library_ex = nullptr;
  g_free_library = nullptr;
  g_get_proc_address = nullptr;
  return false;
}

bool SetModulePath(const char* path) {
  if (!path) return false;
  if (g_module_path[0]) return std::strncmp(g_module_path, path, kMaxModulePath) == 0;
  std::strncpy(g_module_path, path, kMaxModulePath);
  g_module_path[kMaxModulePath] = '\0';
  return true;
}

void* OpenDevice(const char* address_library, const char* device_library) {
  return CallExport<void* (*)(const char*, const char*)>("KVZADC_OpenDevice", static_cast<void*>(nullptr),
                                                          address_library, device_library);
}

std::int32_t CloseDevice(void* device) {
  return CallExport<std::int32_t (*)(void*)>("KVZADC_CloseDevice", std::int32_t{1}, device);
}

std::int32_t SelectDevice(void* device, HWND owner, const char* port_name, const char* driver_name,
                          const char* model_prefix) {
  return CallExport<std::int32_t (*)(void*, HWND, const char*, const char*, const char*)>(
      "KVZADC_SelectDevice", std::int32_t{1}, device, owner, port_name, driver_name, model_prefix);
}

std::int32_t SetAttribute(void* device, const char* name, const void* value) {
  return CallExport<std::int32_t (*)(void*, const char*, const void*)>("KVZADC_SetAttribute", std::int32_t{1}, device,
                                                                       name, value);
}

std::int32_t GetValueBoolean(void* device, const char* name, std::uint16_t index, std::int16_t* value) {
  return CallExport<std::int32_t (*)(void*, const char*, std::uint16_t, std::int16_t*)>(
      "KVZADC_GetValueBoolean", std::int32_t{1}, device, name, index, value);
}

std::int32_t GetValueInteger(void* device, const char* name, std::uint16_t index, std::int32_t* value) {
  return CallExport<std::int32_t (*)(void*, const char*, std::uint16_t, std::int32_t*)>(
      "KVZADC_GetValueInteger", std::int32_t{1}, device, name, index, value);
}

std::int32_t GetValueString(void* device, const char* name, std::uint16_t index, char* buffer) {
  return CallExport<std::int32_t (*)(void*, const char*, std::uint16_t, char*)>("KVZADC_GetValueString",
                                                                                 std::int32_t{1}, device, name, index,
                                                                                 buffer);
}

std::int32_t GetNumberOfInputTrayInfo(void* device, std::int32_t* count) {
  return CallExport<std::int32_t (*)(void*, std::int32_t*)>("KVZADC_GetNumberOfInputTrayInfo", std::int32_t{1},
                                                             device, count);
}

std::int32_t GetInputTrayInfo(void* device, std::uint16_t index, ZPHInputTrayInfo* row) {
  return CallExport<std::int32_t (*)(void*, std::uint16_t, ZPHInputTrayInfo*)>("KVZADC_GetInputTrayInfo",
                                                                                std::int32_t{1}, device, index, row);
}

std::int32_t GetNumberOfInputTrayInfoEx(void* device, std::int32_t* count) {
  return CallExport<std::int32_t (*)(void*, std::int32_t*)>("KVZADC_GetNumberOfInputTrayInfoEx", std::int32_t{1},
                                                             device, count);
}

std::int32_t GetInputTrayInfoEx(void* device, std::uint16_t index, ZPHInputTrayInfoEx* row) {
  return CallExport<std::int32_t (*)(void*, std::uint16_t, ZPHInputTrayInfoEx*)>(
      "KVZADC_GetInputTrayInfoEx", std::int32_t{1}, device, index, row);
}

std::int32_t GetCharSet(void* device, std::uint32_t kind, std::int32_t* char_set) {
  return CallExport<std::int32_t (*)(void*, std::uint32_t, std::int32_t*)>("KVZADC_GetCharSet", std::int32_t{1},
                                                                            device, kind, char_set);
}

}  // namespace AdcModuleStub
