// The kernel-handle table: one per process, shared by every area whose objects
// are reached through a HANDLE.
#include "pal/handles.h"

#include <mutex>
#include <unordered_map>

#include "pal/errors.h"

namespace pal {
namespace {

struct Table {
  std::mutex mutex;
  std::unordered_map<UINT_PTR, std::shared_ptr<HandleObject>> objects;
  // Values grow and are not reused, so a stale handle stays invalid instead of
  // reaching a newer object. Multiples of 4, as Windows hands them out.
  UINT_PTR next = 0x100;
};

Table& TheTable() {
  static Table* table = new Table;  // handles may be closed from exit-time code
  return *table;
}

}  // namespace

HandleObject::~HandleObject() = default;

HANDLE RegisterHandle(std::shared_ptr<HandleObject> object) {
  if (!object) return nullptr;
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  UINT_PTR value = t.next;
  t.next += 4;
  t.objects.emplace(value, std::move(object));
  return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<HandleObject> LookupHandleObject(HANDLE handle) {
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  auto it = t.objects.find(reinterpret_cast<UINT_PTR>(handle));
  return it == t.objects.end() ? nullptr : it->second;
}

bool UnregisterHandle(HANDLE handle) {
  std::shared_ptr<HandleObject> object;
  {
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    auto it = t.objects.find(reinterpret_cast<UINT_PTR>(handle));
    if (it == t.objects.end()) return false;
    object = std::move(it->second);
    t.objects.erase(it);
  }
  // Outside the lock: closing may take other locks or release other handles.
  object->OnHandleClosed();
  return true;
}

}  // namespace pal

PAL_EXPORT BOOL CloseHandle(HANDLE handle) {
  try {
    if (pal::UnregisterHandle(handle)) return TRUE;
  } catch (...) {
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}

namespace pal::testing {

size_t OpenHandleCount() {
  auto& t = pal::TheTable();
  std::lock_guard lock(t.mutex);
  return t.objects.size();
}

}  // namespace pal::testing
