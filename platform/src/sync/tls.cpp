// Thread-local slots: TlsAlloc and its kin.
//
// Each slot has a generation that TlsAlloc advances, and each thread keeps its
// values with the generation they were stored under. A value of an older
// generation reads as null, so a slot handed out again starts empty in every
// thread, as Windows clears a freed slot everywhere.
#include <array>
#include <atomic>
#include <mutex>
#include <vector>

#include "pal/errors.h"
#include "pal/sync.h"

namespace {

constexpr DWORD kSlots = 1088;

struct Slots {
  std::mutex mutex;
  std::array<bool, kSlots> used{};
  std::array<std::atomic<DWORD>, kSlots> generation{};
};

Slots& TheSlots() {
  static auto* slots = new Slots;
  return *slots;
}

struct Value {
  LPVOID value = nullptr;
  DWORD generation = 0;
};

thread_local std::vector<Value> t_values;

}  // namespace

PAL_EXPORT DWORD TlsAlloc() {
  Slots& s = TheSlots();
  std::lock_guard lock(s.mutex);
  for (DWORD i = 0; i < kSlots; ++i) {
    if (!s.used[i]) {
      s.used[i] = true;
      s.generation[i].fetch_add(1);
      return i;
    }
  }
  SetLastError(ERROR_NO_MORE_ITEMS);
  return TLS_OUT_OF_INDEXES;
}

PAL_EXPORT BOOL TlsFree(DWORD index) {
  Slots& s = TheSlots();
  std::lock_guard lock(s.mutex);
  if (index >= kSlots || !s.used[index]) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  s.used[index] = false;
  return TRUE;
}

PAL_EXPORT LPVOID TlsGetValue(DWORD index) {
  if (index >= kSlots) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Windows clears the last error here, so that a null value can be told from
  // a failure.
  SetLastError(ERROR_SUCCESS);
  if (index >= t_values.size()) return nullptr;
  const Value& v = t_values[index];
  return v.generation == TheSlots().generation[index].load() ? v.value : nullptr;
}

PAL_EXPORT BOOL TlsSetValue(DWORD index, LPVOID value) {
  if (index >= kSlots) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  try {
    if (index >= t_values.size()) t_values.resize(kSlots);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  t_values[index] = {value, TheSlots().generation[index].load()};
  return TRUE;
}
