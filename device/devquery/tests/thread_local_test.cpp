// Per-thread storage of the SNMP library state: the arena's reservations and
// blocks, the re-seeding of registered variables, and SNMPv3 operations of
// several threads holding the library one at a time.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/PmcThreadLocal.h"
#include "sandbox.h"

namespace {

class ThreadLocalTest : public pal::test::SandboxTest {};

TEST_F(ThreadLocalTest, ReservationsStayStrictlyBelowTheCapacity) {
  CPmcThreadArena arena;
  const auto cap = CPmcThreadArena::kCapacity;
  ASSERT_EQ(arena.reserve(static_cast<size_t>(cap - 16)), 0);
  struct Case {
    size_t size;
    std::int64_t expected;
  } cases[] = {
      {16, -1},  // would end exactly at the capacity
      {15, cap - 16},
      {1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    EXPECT_EQ(arena.reserve(c.size), c.expected);
  }
}

TEST_F(ThreadLocalTest, EachThreadGetsItsOwnZeroedBlockOnFirstUse) {
  CPmcThreadArena arena;
  std::int64_t offset = arena.reserve(sizeof(int));
  ASSERT_GE(offset, 0);
  EXPECT_FALSE(arena.has_thread_block());
  *static_cast<int*>(arena.at(offset)) = 42;
  EXPECT_TRUE(arena.has_thread_block());

  int seen_by_other = -1;
  std::thread([&] {
    seen_by_other = *static_cast<int*>(arena.at(offset));
    *static_cast<int*>(arena.at(offset)) = 7;
    arena.release_thread_block();
  }).join();
  EXPECT_EQ(seen_by_other, 0);
  EXPECT_EQ(*static_cast<int*>(arena.at(offset)), 42);

  // After a release the next use starts from zero again.
  arena.release_thread_block();
  EXPECT_FALSE(arena.has_thread_block());
  EXPECT_EQ(*static_cast<int*>(arena.at(offset)), 0);
  arena.release_thread_block();
  EXPECT_EQ(arena.at(-1), nullptr);
  EXPECT_EQ(arena.at(CPmcThreadArena::kCapacity), nullptr);
}

TEST_F(ThreadLocalTest, AVariableWithAnInitialValueIsReseededOnEveryThread) {
  static CPmcThreadLocalValue<long> counter(100);
  std::thread([] {
    // A new thread's block is zeroed until the registry re-seeds it.
    EXPECT_EQ(*counter.get(), 0);
    CPmcThreadLocalRegistry::instance().reseed_all();
    EXPECT_EQ(*counter.get(), 100);
    ++*counter.get();
    EXPECT_EQ(*counter.get(), 101);
    CPmcThreadLocalRegistry::instance().cleanup_all();
    EXPECT_FALSE(CPmcThreadArena::instance().has_thread_block());
  }).join();
  // Creating the variable seeded this thread's copy.
  EXPECT_EQ(*counter.get(), 100);
  CPmcThreadLocalRegistry::instance().cleanup_all();
}

TEST_F(ThreadLocalTest, LibraryScopesOfSeveralThreadsNeverOverlap) {
  std::atomic<int> inside{0};
  std::atomic<int> most{0};
  std::atomic<bool> all_started{true};
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) {
    threads.emplace_back([&] {
      for (int round = 0; round < 5; ++round) {
        CPmcSnmpLibraryScope scope;
        if (!scope.started()) all_started = false;
        int now = ++inside;
        most = std::max(most.load(), now);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        --inside;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_TRUE(all_started);
  EXPECT_EQ(most, 1);
  EXPECT_EQ(CPmcSnmpLibraryScope::active_count(), 0);
}

}  // namespace
