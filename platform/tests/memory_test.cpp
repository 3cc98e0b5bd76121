/*
 * Checks the Win32 global and private heap calls for what callers rely on: the handle returned,
 * the size kept, the contents after a resize and the last error. A fixed block's handle is its
 * address, while a moveable block has to be locked to get one. The failure countdown is state held
 * outside the tests, and the test that sets it also uses it up.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "pal/errors.h"
#include "pal/memory.h"

namespace {

TEST(GlobalMemory, ZeroInitialisedFixedBlockIsItsOwnPointer) {
  HGLOBAL h = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, 64);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalLock(h), h);
  EXPECT_EQ(GlobalSize(h), 64u);
  auto* p = static_cast<unsigned char*>(h);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(p[i], 0) << i;
  EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST(GlobalMemory, FixedBlockGrowsOnlyWhenAllowedToMove) {
  HGLOBAL h = GlobalAlloc(GPTR, 16);
  std::memset(h, 0xAB, 16);
  // In place only: growth fails and the block stays as it was.
  EXPECT_EQ(GlobalReAlloc(h, 4096, GMEM_ZEROINIT), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_EQ(GlobalSize(h), 16u);
  // Shrinking in place works.
  EXPECT_EQ(GlobalReAlloc(h, 8, GMEM_ZEROINIT), h);
  // With GMEM_MOVEABLE the block may move; new bytes are zero, old ones kept.
  HGLOBAL g = GlobalReAlloc(h, 4096, GMEM_MOVEABLE | GMEM_ZEROINIT);
  ASSERT_NE(g, nullptr);
  auto* p = static_cast<unsigned char*>(g);
  // The shrink to 8 bytes left p[7] as the last kept byte. p[8] held 0xAB before it, so it must be
  // cleared again on growth.
  EXPECT_EQ(p[7], 0xAB);
  EXPECT_EQ(p[8], 0);
  EXPECT_EQ(p[4095], 0);
  GlobalFree(g);
}

TEST(GlobalMemory, MoveableBlockIsReachedThroughLock) {
  HGLOBAL h = GlobalAlloc(GHND, 10);
  ASSERT_NE(h, nullptr);
  void* p = GlobalLock(h);
  ASSERT_NE(p, nullptr);
  EXPECT_NE(p, h);
  EXPECT_EQ(GlobalHandle(p), h);
  // FALSE with ERROR_SUCCESS means the lock count reached zero; the last error tells this from a
  // failure.
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  ASSERT_NE(GlobalReAlloc(h, 100000, GMEM_ZEROINIT), nullptr);
  EXPECT_EQ(GlobalSize(h), 100000u);
  GlobalFree(h);
}

TEST(GlobalMemory, InjectedFailureHitsTheChosenAllocationOnce) {
  // The argument is how many allocations still succeed: with 1, the first passes, the second fails
  // and the third passes again.
  pal::testing::FailAllocationAfter(1);
  HGLOBAL first = GlobalAlloc(GPTR, 4);
  HGLOBAL second = GlobalAlloc(GPTR, 4);
  HGLOBAL third = GlobalAlloc(GPTR, 4);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_NE(third, nullptr);
  GlobalFree(first);
  GlobalFree(third);
}

TEST(HeapMemory, PrivateHeapAllocatesZeroedBlocks) {
  HANDLE heap = HeapCreate(0, 0, 0);
  ASSERT_NE(heap, nullptr);
  auto* p = static_cast<unsigned char*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, 32));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[31], 0);
  EXPECT_EQ(HeapSize(heap, 0, p), 32u);
  EXPECT_TRUE(HeapFree(heap, 0, p));
  EXPECT_TRUE(HeapFree(heap, 0, nullptr));
  EXPECT_TRUE(HeapDestroy(heap));
  // The process heap is shared by the whole process, so destroying it must be refused.
  EXPECT_FALSE(HeapDestroy(GetProcessHeap()));
}

}  // namespace
