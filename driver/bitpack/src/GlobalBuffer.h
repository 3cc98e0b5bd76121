// Small helpers over the global memory that bitpack uses for everything: fixed,
// zero-initialised blocks, sized in 32 bits as the library's records count them.
#pragma once

#include <cstdint>
#include <new>

#include "pal/memory.h"

namespace bitpack {

// Largest block the library asks for: its records hold sizes in 32 bits.
constexpr std::uint64_t kMaxBlock = 0xFFFFFFFFu;

inline void* AllocZeroed(std::uint64_t bytes) {
  if (bytes > kMaxBlock) return nullptr;
  return GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, static_cast<SIZE_T>(bytes ? bytes : 1));
}

// Frees a block and clears the pointer; 1 when the layer refused the handle.
template <typename T>
DWORD FreeBlock(T*& block) {
  if (!block) return 0;
  HGLOBAL rest = GlobalFree(block);
  block = nullptr;
  return rest ? 1 : 0;
}

// A record of the library's own in fresh zeroed global memory.
template <typename T>
T* NewRecord() {
  void* mem = AllocZeroed(sizeof(T));
  return mem ? new (mem) T{} : nullptr;
}

}  // namespace bitpack
