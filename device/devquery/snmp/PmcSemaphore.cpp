// The counting semaphore of the SNMP core.
#include "snmp/PmcSemaphore.h"

#include "pal/errors.h"
#include "pal/handles.h"
#include "pal/sync.h"

bool CPmcSemaphore::create(std::int32_t initial_count, std::int32_t maximum_count) {
  close();
  handle_ = CreateSemaphoreA(nullptr, initial_count, maximum_count, nullptr);
  return handle_ != nullptr;
}

void CPmcSemaphore::close() {
  if (handle_) CloseHandle(handle_);
  handle_ = nullptr;
}

std::int32_t CPmcSemaphore::wait(std::uint32_t milliseconds) {
  DWORD result = WaitForSingleObject(handle_, milliseconds);
  if (result == WAIT_TIMEOUT) return 1;
  if (result == WAIT_FAILED) return -1;
  return 0;
}

bool CPmcSemaphore::release(std::int32_t count) {
  if (count == 0) return false;
  return ReleaseSemaphore(handle_, count, nullptr) != FALSE;
}
