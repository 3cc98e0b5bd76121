// The kernel-handle table of the layer.
//
// Files, find searches, threads, events, mutexes and semaphores are all reached
// through a HANDLE, and CloseHandle closes any of them. Each area derives its
// object from pal::HandleObject and registers it; the table hands out a fresh
// handle value per registration and keeps the object alive while any handle to
// it is open or a call is still using it (lookups return shared ownership).
#pragma once

#include <memory>

#include "pal/types.h"

namespace pal {

class PAL_API HandleObject {
 public:
  virtual ~HandleObject();
  // Called when one handle to the object is closed, before the table lets go of
  // it; the object itself goes when the last owner releases it.
  virtual void OnHandleClosed() {}
};

// A new handle for `object` (never null, never INVALID_HANDLE_VALUE).
PAL_API HANDLE RegisterHandle(std::shared_ptr<HandleObject> object);

// The object behind a handle, or null when the handle is not open.
PAL_API std::shared_ptr<HandleObject> LookupHandleObject(HANDLE handle);

// The object behind a handle when it is of type T, else null.
template <class T>
std::shared_ptr<T> LookupHandle(HANDLE handle) {
  return std::dynamic_pointer_cast<T>(LookupHandleObject(handle));
}

// Removes a handle from the table; false when it was not open.
PAL_API bool UnregisterHandle(HANDLE handle);

}  // namespace pal

PAL_EXPORT BOOL CloseHandle(HANDLE handle);

namespace pal::testing {
// Kernel handles open now (files, searches, threads, events, processes, ...).
PAL_API size_t OpenHandleCount();
}  // namespace pal::testing
