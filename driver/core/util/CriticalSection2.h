// One Windows critical section owned by an object; the loaded description
// guards its walks with one. The owner enters and leaves it directly.
#pragma once

#include "pal/sync.h"

namespace Kvpf {

class CCriticalSection2 {
 public:
  CCriticalSection2() { InitializeCriticalSection(&section); }
  virtual ~CCriticalSection2() { DeleteCriticalSection(&section); }
  CCriticalSection2(const CCriticalSection2&) = delete;
  CCriticalSection2& operator=(const CCriticalSection2&) = delete;

  CRITICAL_SECTION section;
};

// Enters on construction, leaves on every way out of the scope.
class CSectionLock {
 public:
  explicit CSectionLock(CRITICAL_SECTION& s) : s_(s) { EnterCriticalSection(&s_); }
  ~CSectionLock() { LeaveCriticalSection(&s_); }
  CSectionLock(const CSectionLock&) = delete;
  CSectionLock& operator=(const CSectionLock&) = delete;

 private:
  CRITICAL_SECTION& s_;
};

}  // namespace Kvpf
