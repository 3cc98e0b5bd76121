// The run-time binding to the auto-configuration module (autoconf.dll). The
// module is loaded, used and freed around every single call, so that neither
// it nor the device query library it loads stays in the process longer than
// one call; an open device keeps the module loaded by itself until it is
// closed. Each wrapper answers its default (null for OpenDevice, 1 for the
// others) when the module or its export cannot be reached.
#pragma once

#include <cstdint>

#include "devquery/ZPH.h"
#include "pal/types.h"

namespace AdcModuleStub {

// The longest module path kept, in characters.
constexpr size_t kMaxModulePath = 259;

// Fixes the module's full path for the life of the process: the first path
// is kept (cut to kMaxModulePath characters); a later call is true only for
// the same path. False for a null path.
bool SetModulePath(const char* path);

// Takes the loader's functions (LoadLibraryExA, FreeLibrary, GetProcAddress)
// from the system library by name, once; every wrapper starts with it and
// answers its default while it fails. A failed binding keeps nothing, so the
// next call tries again.
bool BindLoader();

void* OpenDevice(const char* address_library, const char* device_library);
std::int32_t CloseDevice(void* device);
std::int32_t SelectDevice(void* device, HWND owner, const char* port_name, const char* driver_name,
                          const char* model_prefix);
std::int32_t SetAttribute(void* device, const char* name, const void* value);
std::int32_t GetValueBoolean(void* device, const char* name, std::uint16_t index, std::int16_t* value);
std::int32_t GetValueInteger(void* device, const char* name, std::uint16_t index, std::int32_t* value);
// `buffer` holds at least 256 bytes.
std::int32_t GetValueString(void* device, const char* name, std::uint16_t index, char* buffer);
std::int32_t GetNumberOfInputTrayInfo(void* device, std::int32_t* count);
std::int32_t GetInputTrayInfo(void* device, std::uint16_t index, ZPHInputTrayInfo* row);
std::int32_t GetNumberOfInputTrayInfoEx(void* device, std::int32_t* count);
std::int32_t GetInputTrayInfoEx(void* device, std::uint16_t index, ZPHInputTrayInfoEx* row);
std::int32_t GetCharSet(void* device, std::uint32_t kind, std::int32_t* char_set);

}  // namespace AdcModuleStub
