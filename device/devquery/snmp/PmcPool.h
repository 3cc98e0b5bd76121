// Per-thread reuse of the small objects the SNMP core makes and drops for
// every message (bindings, names, values, PDUs): a class derives from
// CPmcPooled and its objects come from, and go back to, a short free list of
// the running thread instead of the heap each time.
#pragma once

#include <cstddef>
#include <new>

void* PmcPoolAllocate(std::size_t size) noexcept;
void PmcPoolRelease(void* block, std::size_t size) noexcept;

class CPmcPooled {
 public:
  static void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return PmcPoolAllocate(size); }
  static void* operator new(std::size_t size) {
    void* block = PmcPoolAllocate(size);
    if (!block) throw std::bad_alloc();
    return block;
  }
  static void operator delete(void* block, std::size_t size) noexcept { PmcPoolRelease(block, size); }
  static void operator delete(void* block, const std::nothrow_t&) noexcept { PmcPoolRelease(block, 0); }
};
