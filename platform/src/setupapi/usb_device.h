// A USB printer's device interface, as CreateFileW on its path opens it: the
// bytes written go to the peer registered for the device (a Unix socket a
// test listens on), the bytes read come from it; the device ID comes from the
// registration.
#pragma once

#include <string>

#include "pal/files.h"

namespace pal::setup {

// Whether `path` names a registered device interface; `handle` is then the
// opened device or INVALID_HANDLE_VALUE with the last error set.
bool OpenDevice(const std::u16string& path, DWORD flags, HANDLE* handle);

// The calls on a device handle; false when `handle` is no device (the caller
// goes on with files), else `*result` is the call's result.
bool DeviceRead(HANDLE handle, void* buffer, DWORD size, DWORD* read, OVERLAPPED* overlapped, BOOL* result);
bool DeviceWrite(HANDLE handle, const void* buffer, DWORD size, DWORD* written, OVERLAPPED* overlapped,
                 BOOL* result);

}  // namespace pal::setup
