// Octet buffer, byte buffer, counting semaphore, request-id counter, the
// text class and the owning object lists of the SNMP core.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <thread>

#include "pal/errors.h"
#include "snmp/PmcByteBuffer.h"
#include "snmp/PmcObjectList.h"
#include "snmp/PmcOctetBuffer.h"
#include "snmp/PmcPool.h"
#include "snmp/PmcRequestId.h"
#include "snmp/PmcSemaphore.h"
#include "snmp/PmcText.h"
#include "snmp/PmsPdu.h"
#include "support.h"

namespace {

using dqtest::Own;

TEST(OctetBuffer, EmptyTextsLeaveAnEmptyBufferWithoutData) {
  Own<IPmcOctetBuffer> b(pmc_create_octet_buffer(nullptr));
  ASSERT_EQ(b->set_text("abc"), PMC_OK);
  ASSERT_EQ(b->set_text(""), PMC_OK);
  EXPECT_EQ(b->get_length(), 0u);
  EXPECT_EQ(b->get_data(), nullptr);
  ASSERT_EQ(b->set_text("abc"), PMC_OK);
  ASSERT_EQ(b->set_text(nullptr), PMC_OK);
  EXPECT_EQ(b->get_data(), nullptr);
}

TEST(OctetBuffer, DataIsFollowedByAZeroByte) {
  Own<IPmcOctetBuffer> b(pmc_create_octet_buffer(nullptr));
  const std::uint8_t bytes[] = {1, 2, 3};
  ASSERT_EQ(b->set(bytes, 3), PMC_OK);
  ASSERT_NE(b->get_data(), nullptr);
  EXPECT_EQ(std::memcmp(b->get_data(), "\x01\x02\x03\x00", 4), 0);
}

TEST(OctetBuffer, ComparesBytesExactly) {
  Own<IPmcOctetBuffer> empty(pmc_create_octet_buffer(nullptr));
  Own<IPmcOctetBuffer> text(pmc_create_octet_buffer(nullptr));
  text->set_text("Public");
  EXPECT_TRUE(empty->equals("x", 0));
  EXPECT_FALSE(text->equals("x", 0));
  EXPECT_TRUE(empty->equals_text(""));
  EXPECT_FALSE(empty->equals_text(nullptr));
  EXPECT_TRUE(text->equals_text("Public"));
  EXPECT_FALSE(text->equals_text("public"));
  EXPECT_FALSE(text->equals_text("Publi"));
  EXPECT_FALSE(text->equals_buffer(nullptr));
}

TEST(OctetBuffer, AppendsAndClones) {
  Own<IPmcOctetBuffer> b(pmc_create_octet_buffer(nullptr));
  b->set_text("10.0");
  EXPECT_EQ(b->append_text(nullptr), PMC_OK);
  EXPECT_TRUE(b->equals_text("10.0"));
  EXPECT_EQ(b->append_text(".0.1"), PMC_OK);
  EXPECT_EQ(b->append("", 0), PMC_OK);
  IPmcOctetBuffer* copy = nullptr;
  ASSERT_EQ(b->clone(&copy), PMC_OK);
  Own<IPmcOctetBuffer> owned(copy);
  EXPECT_TRUE(owned->equals_buffer(b.get()));
  EXPECT_EQ(owned->append_buffer(b.get()), PMC_OK);
  EXPECT_TRUE(owned->equals_text("10.0.0.110.0.0.1"));
  EXPECT_EQ(owned->append_buffer(nullptr), PMC_OK);
}

// Counts the frees of blocks the buffer gave back, through a borrowed block's absence of them.
TEST(ByteBuffer, AttachFreesTheOldBlockAndKeepsBorrowedOnes) {
  Own<IPmcByteBuffer> b(pmc_create_byte_buffer(nullptr));
  ASSERT_TRUE(b->allocate(100));
  b->set_data_start(10);
  EXPECT_EQ(b->size(), 90u);
  EXPECT_EQ(b->data_start(), b->base() + 10);
  std::uint8_t borrowed[16] = {7};
  b->attach(borrowed, sizeof borrowed, IPmcByteBuffer::kBorrowed);  // the 100-byte block is freed (ASan checks)
  EXPECT_EQ(b->capacity(), 16u);
  EXPECT_EQ(b->size(), 16u);
  b.reset();  // a borrowed block survives its buffer
  EXPECT_EQ(borrowed[0], 7);
}

TEST(ByteBuffer, DetachHandsTheBlockOver) {
  Own<IPmcByteBuffer> b(pmc_create_byte_buffer(nullptr));
  ASSERT_TRUE(b->allocate(32));
  size_t capacity = 0;
  std::uint8_t* block = b->detach(&capacity);
  EXPECT_EQ(capacity, 32u);
  EXPECT_EQ(b->base(), nullptr);
  EXPECT_EQ(b->size(), 0u);
  b.reset();
  delete[] block;  // the caller owns it; a double free would be caught
  Own<IPmcByteBuffer> c(pmc_create_byte_buffer(nullptr));
  c->attach(static_cast<std::uint8_t*>(std::malloc(8)), 8, IPmcByteBuffer::kMalloc);
}

TEST(Semaphore, CountsWaitsAndRefusesAZeroRelease) {
  CPmcSemaphore s;
  ASSERT_TRUE(s.create(1, 2));
  EXPECT_EQ(s.wait(0), 0);
  EXPECT_EQ(s.wait(10), 1);
  EXPECT_FALSE(s.release(0));
  EXPECT_TRUE(s.release(2));
  EXPECT_FALSE(s.release(1));  // beyond the maximum count
  EXPECT_EQ(s.wait(0), 0);
  EXPECT_EQ(s.wait(0), 0);
  EXPECT_EQ(s.wait(0), 1);
  std::thread releaser([&] { s.release(1); });
  EXPECT_EQ(s.wait(5000), 0);
  releaser.join();
  s.close();
  EXPECT_EQ(s.wait(0), -1);  // no handle: the wait fails
}

TEST(RequestId, IsUniqueAcrossThreadsAndDoesNotStartAtZero) {
  // A fixed start would repeat the identifiers of every other run of the
  // library: the counter starts at a random place, which is zero only once in
  // 2^32 runs.
  std::uint32_t first = pmc_next_request_id();
  EXPECT_NE(first, 0u);
  std::uint32_t second = pmc_next_request_id();
  EXPECT_EQ(second, first + 1);
  std::set<std::uint32_t> seen;
  std::vector<std::uint32_t> ids[4];
  std::vector<std::thread> threads;
  for (auto& list : ids)
    threads.emplace_back([&list] {
      for (int i = 0; i < 1000; ++i) list.push_back(pmc_next_request_id());
    });
  for (auto& t : threads) t.join();
  for (auto& list : ids) seen.insert(list.begin(), list.end());
  EXPECT_EQ(seen.size(), 4000u);
}

TEST(Text, GrowsInTheSteps) {
  struct Case {
    size_t characters;
    size_t capacity;
  } cases[] = {{1, 63}, {63, 63}, {64, 127}, {70, 127}, {200, 255}, {300, 511}, {1000, 1023}, {1024, 1024}, {5000, 5000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.characters);
    CPmcText t;
    std::string s(c.characters, 'x');
    ASSERT_EQ(t.append(s.c_str()), PMC_OK);
    EXPECT_EQ(t.capacity(), c.capacity);
    EXPECT_EQ(t.length(), c.characters);
  }
  CPmcText empty;
  EXPECT_EQ(empty.capacity(), 0u);
  EXPECT_STREQ(empty.c_str(), "");
}

TEST(Text, FindsErasesCopiesAndCompares) {
  CPmcText t;
  t.assign("1.3.6.1.2");
  EXPECT_EQ(t.find('.'), 1u);
  EXPECT_EQ(t.find('.', 2), 3u);
  EXPECT_EQ(t.find('x'), CPmcText::npos);
  EXPECT_EQ(t.find("6.1"), 4u);
  EXPECT_EQ(t.find("6.1", 5), CPmcText::npos);
  CPmcText part;
  t.copy_to(part, 4, 3);
  EXPECT_TRUE(part == "6.1");
  t.erase(0, 4);
  EXPECT_TRUE(t == "6.1.2");
  t.append(t);  // a text appended to itself
  EXPECT_TRUE(t == "6.1.26.1.2");
  EXPECT_TRUE(part < t && t > part && "6.1" == part && part != "6.2" && "7" > part && part <= "6.1");
  t.clear();
  EXPECT_TRUE(t.empty());
}

// An element that counts its releases.
struct Tracked {
  int* releases;
  int id;
  void release() { ++*releases; }
};

TEST(ObjectList, OwnsItsElementsAndWalksWithPositions) {
  int releases = 0;
  Tracked items[4] = {{&releases, 0}, {&releases, 1}, {&releases, 2}, {&releases, 3}};
  auto* list = new CPmcObjectList<Tracked>;
  EXPECT_EQ(list->push_back(nullptr), PMC_E_ARG);
  EXPECT_EQ(list->get_count(), 0u);
  for (Tracked& t : items) ASSERT_EQ(list->push_back(&t), PMC_OK);
  list->pop_front();  // disposes of element 0
  EXPECT_EQ(releases, 1);
  IPmcListPosition* p = list->begin(nullptr);
  std::vector<int> order;
  for (Tracked* t; (t = list->get_at(p)) != nullptr; list->next(p)) order.push_back(t->id);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  list->rewind(p);
  list->next(p);
  list->next(p);
  Tracked* last = list->get_at(p);
  list->remove_at(p);  // unlinked, not released
  EXPECT_EQ(last->id, 3);
  EXPECT_EQ(releases, 1);
  EXPECT_EQ(list->get_at(p), nullptr);  // the position is at the end now
  list->next(p);
  list->remove_at(p);
  EXPECT_EQ(list->get_count(), 2u);
  list->end(p);
  list->release();  // releases each remaining element once
  EXPECT_EQ(releases, 3);
}

TEST(ObjectList, EmptyListsAndNullPositionsAreHarmless) {
  Own<IPmsPduList> list(pms_create_pdu_list(nullptr));
  PmcStatus s = -1;
  IPmcListPosition* p = list->begin(&s);
  EXPECT_EQ(s, PMC_OK);
  EXPECT_EQ(list->get_at(p), nullptr);
  list->next(p);
  list->remove_at(p);
  list->pop_front();
  list->pop_back();
  list->end(p);
  list->end(nullptr);
  list->rewind(nullptr);
  list->next(nullptr);
  list->remove_at(nullptr);
  EXPECT_EQ(list->get_at(nullptr), nullptr);
  ASSERT_EQ(list->push_front(pms_create_pdu(nullptr)), PMC_OK);
  list->pop_back();
  EXPECT_EQ(list->get_count(), 0u);
  ASSERT_EQ(list->push_back(pms_create_pdu(nullptr)), PMC_OK);
  ASSERT_EQ(list->push_front(pms_create_pdu(nullptr)), PMC_OK);
  list->clear();
  EXPECT_EQ(list->get_count(), 0u);
  Own<IPmsSnmpPacketList> packets(pms_create_snmp_packet_list(nullptr));
  EXPECT_EQ(packets->push_back(pms_create_snmp_packet(nullptr)), PMC_OK);  // released with the list
  EXPECT_NE(packets->get_policy(), nullptr);
}

// Objects made on one thread and released on another (broadcast answers
// handed between threads) must come back whole, of every size class.
TEST(Pool, BlocksMoveBetweenThreadsIntact) {
  std::vector<std::pair<std::uint8_t*, size_t>> blocks;
  for (size_t size : {1u, 24u, 32u, 33u, 100u, 200u, 256u, 257u, 1000u})
    for (int i = 0; i < 50; ++i) {
      auto* block = static_cast<std::uint8_t*>(PmcPoolAllocate(size));
      ASSERT_NE(block, nullptr);
      std::memset(block, static_cast<int>(size), size);
      blocks.emplace_back(block, size);
    }
  std::thread other([&] {
    for (auto& [block, size] : blocks) {
      for (size_t i = 0; i < size; ++i) ASSERT_EQ(block[i], static_cast<std::uint8_t>(size));
      PmcPoolRelease(block, size);
    }
    // Reused here, then given back when this thread ends.
    for (int i = 0; i < 100; ++i) PmcPoolRelease(PmcPoolAllocate(100), 100);
  });
  other.join();
  PmcPoolRelease(nullptr, 32);
}

}  // namespace
