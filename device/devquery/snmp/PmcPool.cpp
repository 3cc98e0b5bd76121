// The per-thread free lists of the SNMP core's small objects.
//
// Blocks are grouped by size in steps of 32 bytes up to 256; each thread keeps
// at most kMaxKept blocks of a size and gives the rest, and everything at its
// end, back to the heap. A block freed on another thread than the one that
// made it simply joins that thread's list.
#include "snmp/PmcPool.h"

#include <cstdlib>

namespace {

constexpr std::size_t kStep = 32;
constexpr std::size_t kClasses = 8;  // up to 256 bytes
constexpr int kMaxKept = 512;

struct FreeBlock {
  FreeBlock* next;
};

// Trivially destructible, so that it can still be read after the lists of an
// ending thread are gone.
thread_local bool t_lists_gone = false;

struct Lists {
  FreeBlock* head[kClasses] = {};
  int kept[kClasses] = {};
  ~Lists() {
    t_lists_gone = true;
    for (FreeBlock*& h : head) {
      while (h) {
        FreeBlock* next = h->next;
        std::free(h);
        h = next;
      }
    }
  }
};

thread_local Lists t_lists;

std::size_t ClassOf(std::size_t size) { return (size + kStep - 1) / kStep - 1; }

// Under the address sanitizer every object goes to the heap and back, so that
// a use after release is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooling = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooling = false;
#else
constexpr bool kPooling = true;
#endif
#else
constexpr bool kPooling = true;
#endif

}  // namespace

void* PmcPoolAllocate(std::size_t size) noexcept {
  std::size_t c = ClassOf(size);
  if (!kPooling || size == 0 || c >= kClasses || t_lists_gone) return std::malloc(size ? size : 1);
  Lists& lists = t_lists;
  if (FreeBlock* block = lists.head[c]) {
    lists.head[c] = block->next;
    --lists.kept[c];
    return block;
  }
  return std::malloc((c + 1) * kStep);
}

void PmcPoolRelease(void* block, std::size_t size) noexcept {
  if (!block) return;
  std::size_t c = ClassOf(size);
  if (!kPooling || size == 0 || c >= kClasses || t_lists_gone) {
    std::free(block);
    return;
  }
  Lists& lists = t_lists;
  if (lists.kept[c] >= kMaxKept) {
    std::free(block);
    return;
  }
  auto* free_block = static_cast<FreeBlock*>(block);
  free_block->next = lists.head[c];
  lists.head[c] = free_block;
  ++lists.kept[c];
}
