// Global, local and heap memory over malloc.
//
// Every block carries a small header in front of its data with its size and
// flags. Fixed blocks are addressed by their data pointer; a moveable block is
// addressed by a separate handle record that points at the data, so that the
// data can move on GlobalReAlloc while the handle stays.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_set>

#include "pal/errors.h"
#include "pal/memory.h"

namespace {

constexpr std::uint32_t kBlockMagic = 0x4B4C4247;   // 'GBLK'
constexpr std::uint32_t kHandleMagic = 0x444E4847;  // 'GHND'
constexpr std::uint32_t kHeapMagic = 0x50414548;    // 'HEAP'

// The 16-byte alignment pads the header to a multiple of 16, so the data right after it keeps the
// alignment malloc gave the block.
struct alignas(16) BlockHeader {
  std::uint32_t magic;
  std::uint32_t flags;
  SIZE_T size;
};

struct MoveableHandle {
  std::uint32_t magic;
  std::uint32_t lock_count;
  // A zero-byte request still gets a real block from RawAlloc, so a handle returned by GlobalAlloc
  // holds a usable pointer here.
  void* data;  // data of a fixed-style block, or null for a zero-size block
};

struct Heap {
  std::uint32_t magic;
};

std::atomic<long> g_fail_after{-1};

// Counts down once per call and reports failure on the call that finds 0. Starting from 2, the
// calls return false, false, true, and the counter then rests at -1, which disables injection. A
// failed exchange reloads n, so concurrent callers each consume a separate count.
bool InjectedFailure() {
  long n = g_fail_after.load();
  while (n >= 0) {
    if (g_fail_after.compare_exchange_weak(n, n - 1)) return n == 0;
  }
  return false;
}

BlockHeader* HeaderOf(const void* data) {
  if (!data) return nullptr;
  auto* h = reinterpret_cast<BlockHeader*>(const_cast<char*>(static_cast<const char*>(data)) - sizeof(BlockHeader));
  return h->magic == kBlockMagic ? h : nullptr;
}

// Returns null without setting the last error; the exported callers do that. The size limit keeps
// the header addition below from wrapping around.
void* RawAlloc(SIZE_T bytes, bool zero, std::uint32_t flags) {
  if (InjectedFailure() || bytes > (SIZE_MAX >> 1)) return nullptr;
  // Zero bytes are stored as size 0 but allocate one, so the data pointer lies inside the block.
  auto* h = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + (bytes ? bytes : 1)));
  if (!h) return nullptr;
  h->magic = kBlockMagic;
  h->flags = flags;
  h->size = bytes;
  void* data = h + 1;
  if (zero) std::memset(data, 0, bytes);
  return data;
}

void RawFree(void* data) {
  BlockHeader* h = HeaderOf(data);
  if (!h) return;
  h->magic = 0;
  std::free(h);
}

// On failure the old block stays valid and unchanged, because realloc leaves it alone. On success
// the tag and flags move along with the contents, so just the size needs updating.
void* RawRealloc(void* data, SIZE_T bytes, bool zero) {
  BlockHeader* h = HeaderOf(data);
  if (!h || InjectedFailure() || bytes > (SIZE_MAX >> 1)) return nullptr;
  SIZE_T old = h->size;
  auto* n = static_cast<BlockHeader*>(std::realloc(h, sizeof(BlockHeader) + (bytes ? bytes : 1)));
  if (!n) return nullptr;
  n->size = bytes;
  void* out = n + 1;
  // Clears just the added tail: growing from 10 to 16 bytes zeroes 6 bytes at offset 10. The old
  // size has to be read before realloc, which may release the old header.
  if (zero && bytes > old) std::memset(static_cast<char*>(out) + old, 0, bytes - old);
  return out;
}

// Moveable handles are kept in a set so that a handle can be told from a data
// pointer without reading memory in front of an arbitrary pointer.
std::mutex g_handles_mutex;
// The set is created on first use and never destroyed, so it remains usable during static
// destruction. Callers hold g_handles_mutex while using it.
std::unordered_set<MoveableHandle*>& Handles() {
  static auto* handles = new std::unordered_set<MoveableHandle*>;
  return *handles;
}

// Compares addresses only, so the argument is not dereferenced. The lock covers the lookup, not
// later use of the returned handle.
MoveableHandle* AsMoveable(HGLOBAL mem) {
  std::lock_guard lock(g_handles_mutex);
  auto* h = static_cast<MoveableHandle*>(mem);
  return Handles().count(h) ? h : nullptr;
}

}  // namespace

PAL_EXPORT HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
  bool zero = (flags & GMEM_ZEROINIT) != 0;
  if (flags & GMEM_MOVEABLE) {
    // A moveable allocation uses two injection counts, one here for the handle and one in RawAlloc
    // for the data. A count of 1 therefore exercises the path that deletes the handle again.
    if (InjectedFailure()) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    auto* h = new (std::nothrow) MoveableHandle{kHandleMagic, 0, nullptr};
    if (!h) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    h->data = RawAlloc(bytes, zero, flags);
    if (!h->data) {
      delete h;
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    // The handle is published only once its data pointer is set, so GlobalHandle cannot find a
    // half-built one.
    std::lock_guard lock(g_handles_mutex);
    Handles().insert(h);
    return h;
  }
  void* data = RawAlloc(bytes, zero, flags);
  if (!data) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return data;
}

PAL_EXPORT HGLOBAL GlobalReAlloc(HGLOBAL mem, SIZE_T bytes, UINT flags) {
  bool zero = (flags & GMEM_ZEROINIT) != 0;
  if (MoveableHandle* h = AsMoveable(mem)) {
    if (flags & GMEM_MODIFY) return mem;
    void* data = RawRealloc(h->data, bytes, zero);
    if (!data) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    h->data = data;
    return mem;
  }
  if (!HeaderOf(mem)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (flags & GMEM_MODIFY) return mem;
  // A fixed block may move only when the caller allows it, as on Windows:
  // without GMEM_MOVEABLE it shrinks in place and cannot grow.
  if (!(flags & GMEM_MOVEABLE)) {
    BlockHeader* b = HeaderOf(mem);
    if (bytes > b->size) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    // Only the recorded size drops. After shrinking 100 to 40, a request for 60 without
    // GMEM_MOVEABLE is refused, since the check uses the recorded 40.
    b->size = bytes;
    return mem;
  }
  void* data = RawRealloc(mem, bytes, zero);
  if (!data) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return data;
}

// Null means success, including for null input; a failed call returns the argument itself.
PAL_EXPORT HGLOBAL GlobalFree(HGLOBAL mem) {
  if (!mem) return nullptr;
  if (MoveableHandle* h = AsMoveable(mem)) {
    {
      std::lock_guard lock(g_handles_mutex);
      // Leaves the set before being deleted, so the walk in GlobalHandle never meets a dangling
      // entry.
      Handles().erase(h);
    }
    RawFree(h->data);
    delete h;
    return nullptr;
  }
  if (!HeaderOf(mem)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return mem;
  }
  RawFree(mem);
  return nullptr;
}

PAL_EXPORT LPVOID GlobalLock(HGLOBAL mem) {
  if (MoveableHandle* h = AsMoveable(mem)) {
    ++h->lock_count;
    return h->data;
  }
  if (!HeaderOf(mem)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return mem;
}

// After two locks, the first unlock returns TRUE, the second FALSE with ERROR_SUCCESS, and a third
// FALSE with ERROR_NOT_LOCKED. Fixed blocks carry no count and leave the last error alone.
PAL_EXPORT BOOL GlobalUnlock(HGLOBAL mem) {
  if (MoveableHandle* h = AsMoveable(mem)) {
    if (h->lock_count == 0) {
      SetLastError(ERROR_NOT_LOCKED);
      return FALSE;
    }
    --h->lock_count;
    SetLastError(ERROR_SUCCESS);
    return h->lock_count != 0;
  }
  return FALSE;
}

PAL_EXPORT SIZE_T GlobalSize(HGLOBAL mem) {
  if (MoveableHandle* h = AsMoveable(mem)) return HeaderOf(h->data)->size;
  BlockHeader* b = HeaderOf(mem);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return b->size;
}

PAL_EXPORT HGLOBAL GlobalHandle(LPCVOID mem) {
  {
    std::lock_guard lock(g_handles_mutex);
    // This search must come first: the data of a moveable block also has a valid header, so the
    // check below would return the data pointer instead of its handle.
    for (MoveableHandle* h : Handles())
      if (h->data == mem) return h;
  }
  return HeaderOf(mem) ? const_cast<void*>(mem) : nullptr;
}

PAL_EXPORT HLOCAL LocalAlloc(UINT flags, SIZE_T bytes) { return GlobalAlloc(flags, bytes); }
PAL_EXPORT HLOCAL LocalFree(HLOCAL mem) { return GlobalFree(mem); }

PAL_EXPORT HANDLE GetProcessHeap() {
  // One static object gives the same address on each call, which HeapDestroy relies on to refuse
  // destroying the process heap.
  static Heap process_heap{kHeapMagic};
  return &process_heap;
}

PAL_EXPORT HANDLE HeapCreate(DWORD, SIZE_T, SIZE_T) {
  if (InjectedFailure()) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return new (std::nothrow) Heap{kHeapMagic};
}

PAL_EXPORT BOOL HeapDestroy(HANDLE heap) {
  auto* h = static_cast<Heap*>(heap);
  if (!h || h->magic != kHeapMagic || heap == GetProcessHeap()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  h->magic = 0;
  delete h;
  return TRUE;
}

PAL_EXPORT LPVOID HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes) {
  if (!heap) return nullptr;
  void* p = RawAlloc(bytes, (flags & HEAP_ZERO_MEMORY) != 0, 0);
  if (!p) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return p;
}

PAL_EXPORT LPVOID HeapReAlloc(HANDLE heap, DWORD flags, LPVOID mem, SIZE_T bytes) {
  if (!heap || !mem) return nullptr;
  void* p = RawRealloc(mem, bytes, (flags & HEAP_ZERO_MEMORY) != 0);
  if (!p) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return p;
}

PAL_EXPORT BOOL HeapFree(HANDLE heap, DWORD, LPVOID mem) {
  if (!heap) return FALSE;
  if (!mem) return TRUE;
  if (!HeaderOf(mem)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  RawFree(mem);
  return TRUE;
}

// Failure is -1 because 0 is a valid size for an empty block.
PAL_EXPORT SIZE_T HeapSize(HANDLE heap, DWORD, LPCVOID mem) {
  BlockHeader* b = HeaderOf(mem);
  if (!heap || !b) return static_cast<SIZE_T>(-1);
  return b->size;
}

namespace pal::testing {
// The count is how many allocation checks pass before one fails: 0 fails the next, and a negative
// value turns injection off.
void FailAllocationAfter(long count) { g_fail_after.store(count); }
}  // namespace pal::testing
