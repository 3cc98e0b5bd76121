// The counting semaphore with which the trap side bounds its request queue:
// one platform semaphore handle behind a small wrapper.
#pragma once

#include <cstdint>

#include "pal/types.h"

class CPmcSemaphore {
 public:
  CPmcSemaphore() = default;
  ~CPmcSemaphore() { close(); }
  CPmcSemaphore(const CPmcSemaphore&) = delete;
  CPmcSemaphore& operator=(const CPmcSemaphore&) = delete;

  // An unnamed semaphore with default security; false when it cannot be made.
  bool create(std::int32_t initial_count, std::int32_t maximum_count);
  void close();
  // 0 signalled (or abandoned), 1 timed out, -1 the wait failed.
  std::int32_t wait(std::uint32_t milliseconds);
  // False for a count of 0, without asking the system.
  bool release(std::int32_t count);
  HANDLE handle() const { return handle_; }

 private:
  HANDLE handle_ = nullptr;
};
