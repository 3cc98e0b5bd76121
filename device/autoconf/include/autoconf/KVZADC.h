// The auto-configuration interface of autoconf.dll: its result codes and the
// thirteen functions the user-interface plug-in resolves by name. Texts are
// single-byte texts of the ANSI code page; the device handle comes from
// KVZADC_OpenDevice and goes back with KVZADC_CloseDevice.
#pragma once

#include <cstdint>

#include "devquery/ZPH.h"
#include "pal/modules.h"
#include "pal/types.h"

// Result codes of every export but KVZADC_OpenDevice. The caller counts 0 and
// 8 as success.
constexpr std::int32_t KVZADC_OK = 0;
constexpr std::int32_t KVZADC_FAILED = 1;
constexpr std::int32_t KVZADC_BAD_ARGUMENT = 2;
constexpr std::int32_t KVZADC_UNKNOWN_NAME = 3;
constexpr std::int32_t KVZADC_CANCELLED = 4;
constexpr std::int32_t KVZADC_NO_TRANSPORT = 5;
constexpr std::int32_t KVZADC_NO_MEMORY = 6;
constexpr std::int32_t KVZADC_NOT_OPEN = 7;
constexpr std::int32_t KVZADC_ADDRESS_ONLY = 8;

// Selection modes (attribute _KVZADC_Mode).
constexpr std::int16_t KVZADC_MODE_AUTO = 1;
constexpr std::int16_t KVZADC_MODE_IP_ONLY = 2;
constexpr std::int16_t KVZADC_MODE_TRY_ADDRESS = 3;

extern "C" {
PAL_API void* KVZADC_OpenDevice(const char* addressLibrary, const char* deviceLibrary);
PAL_API std::int32_t KVZADC_CloseDevice(void* device);
PAL_API std::int32_t KVZADC_SelectDevice(void* device, HWND parent, const char* portName, const char* driverName,
                                         const char* modelPrefix);
PAL_API std::int32_t KVZADC_SetAttribute(void* device, const char* name, const void* value);
PAL_API std::int32_t KVZADC_GetValueBoolean(void* device, const char* name, std::uint16_t index, std::int16_t* value);
PAL_API std::int32_t KVZADC_GetValueInteger(void* device, const char* name, std::uint16_t index, std::int32_t* value);
PAL_API std::int32_t KVZADC_GetValueUInteger(void* device, const char* name, std::uint16_t index,
                                             std::uint32_t* value);
// The buffer holds at least 256 bytes.
PAL_API std::int32_t KVZADC_GetValueString(void* device, const char* name, std::uint16_t index, char* buffer);
PAL_API std::int32_t KVZADC_GetNumberOfInputTrayInfo(void* device, std::int32_t* count);
PAL_API std::int32_t KVZADC_GetInputTrayInfo(void* device, std::uint16_t index, ZPHInputTrayInfo* row);
PAL_API std::int32_t KVZADC_GetNumberOfInputTrayInfoEx(void* device, std::int32_t* count);
PAL_API std::int32_t KVZADC_GetInputTrayInfoEx(void* device, std::uint16_t index, ZPHInputTrayInfoEx* row);
PAL_API std::int32_t KVZADC_GetCharSet(void* device, std::uint32_t kind, std::int32_t* charSet);
}

// The exports by name, for callers that bind them one by one:
// KVZADC_EXPORTS(X) expands X(name) for each of the thirteen.
#define KVZADC_EXPORTS(X)                                                                                    \
  X(KVZADC_OpenDevice) X(KVZADC_CloseDevice) X(KVZADC_SelectDevice) X(KVZADC_SetAttribute)                   \
  X(KVZADC_GetValueBoolean) X(KVZADC_GetValueInteger) X(KVZADC_GetValueUInteger) X(KVZADC_GetValueString)    \
  X(KVZADC_GetNumberOfInputTrayInfo) X(KVZADC_GetInputTrayInfo) X(KVZADC_GetNumberOfInputTrayInfoEx)         \
  X(KVZADC_GetInputTrayInfoEx) X(KVZADC_GetCharSet)

// The exports of one loaded autoconf.dll, bound by name.
struct KVZADC_Binding {
#define KVZADC_MEMBER(name) decltype(&::name) name = nullptr;
  KVZADC_EXPORTS(KVZADC_MEMBER)
#undef KVZADC_MEMBER

  // True when every export was found.
  bool Bind(HMODULE module) {
    bool all = true;
#define KVZADC_BIND(name)                                                    \
  name = reinterpret_cast<decltype(name)>(GetProcAddress(module, #name)); \
  all = all && name;
    KVZADC_EXPORTS(KVZADC_BIND)
#undef KVZADC_BIND
    return all;
  }
};
