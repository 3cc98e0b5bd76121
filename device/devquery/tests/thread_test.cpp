// The thread base and the observer invoker of the trap receiver: thread
// states, cooperative cancelling, self-deleting runs, delivery of traps to
// observers in attach order, and the bound of 200 queued requests.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "pal/handles.h"
#include "pal/sync.h"
#include "sandbox.h"
#include "snmp/ObserverInvoker.h"
#include "snmp/PmcThread.h"
#include "support.h"

namespace {

using namespace std::chrono_literals;

// Waits until `condition` holds, at most two seconds.
template <class F>
bool Eventually(F condition) {
  for (int i = 0; i < 400; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(5ms);
  }
  return condition();
}

// Spins until cancelled, counting its rounds.
class Spinner : public CPmcThread {
 public:
  ~Spinner() override { finish(); }
  PmcStatus run() override {
    ran = true;
    while (!is_cancelled()) {
      ++rounds;
      Sleep(1);
    }
    return PMC_OK;
  }
  std::atomic<bool> ran{false};
  std::atomic<int> rounds{0};
};

class Thread : public pal::test::SandboxTest {};

TEST_F(Thread, MovesThroughItsStatesAndEndsWhenCancelled) {
  auto* t = new Spinner;
  EXPECT_EQ(t->get_state(), PMC_THREAD_IDLE);
  ASSERT_EQ(t->create(nullptr, 0), PMC_OK);
  EXPECT_EQ(t->get_state(), PMC_THREAD_CREATED);
  std::this_thread::sleep_for(20ms);
  EXPECT_FALSE(t->ran) << "a created thread stays suspended until start";

  t->start();
  EXPECT_EQ(t->get_state(), PMC_THREAD_RUNNING);
  EXPECT_TRUE(Eventually([&] { return t->rounds > 0; }));
  t->start();
  t->resume();
  EXPECT_EQ(t->get_state(), PMC_THREAD_RUNNING) << "start and resume of a running thread change nothing";

  t->suspend();
  EXPECT_EQ(t->get_state(), PMC_THREAD_SUSPENDED);
  std::this_thread::sleep_for(20ms);
  int frozen = t->rounds;
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(t->rounds, frozen) << "a suspended thread does not run";
  t->resume();
  EXPECT_EQ(t->get_state(), PMC_THREAD_RUNNING);
  EXPECT_TRUE(Eventually([&] { return t->rounds > frozen; }));

  t->cancel();
  EXPECT_TRUE(t->is_cancelled());
  t->wait();
  EXPECT_EQ(t->get_state(), PMC_THREAD_IDLE);
  t->release();
}

// A cancel is effective once, from any state: also on an object whose run
// has ended, or that never had a thread.
TEST_F(Thread, ACancelMarksTheObjectCancelledWhateverItsState) {
  auto* ended = new Spinner;
  ASSERT_EQ(ended->create(nullptr, 0), PMC_OK);
  ended->start();
  ended->cancel();
  ended->wait();
  ASSERT_EQ(ended->get_state(), PMC_THREAD_IDLE);
  ended->cancel();
  EXPECT_EQ(ended->get_state(), PMC_THREAD_IDLE) << "a second cancel changes nothing";
  ended->release();

  auto* never = new Spinner;
  never->cancel();
  EXPECT_TRUE(never->is_cancelled());
  EXPECT_EQ(never->get_state(), PMC_THREAD_CANCELLED);
  never->release();
}

TEST_F(Thread, CancellingASuspendedThreadResumesItSoItCanEnd) {
  auto* t = new Spinner;
  ASSERT_EQ(t->create(nullptr, 0), PMC_OK);
  t->start();
  ASSERT_TRUE(Eventually([&] { return t->rounds > 0; }));
  t->suspend();
  t->cancel();
  // The resumed thread may already have ended (and be idle again) by the
  // time the state is read, so only the flag is certain here.
  EXPECT_TRUE(t->is_cancelled());
  t->wait();  // would never return if the thread stayed suspended
  EXPECT_EQ(t->get_state(), PMC_THREAD_IDLE);
  t->release();
}

TEST_F(Thread, ReleasingANeverStartedThreadEndsItWithoutRunning) {
  auto* t = new Spinner;
  ASSERT_EQ(t->create(nullptr, 0), PMC_OK);
  std::atomic<bool>* ran = &t->ran;
  EXPECT_FALSE(*ran);
  t->release();  // must not wait for ever
}

struct Flags {
  std::atomic<bool> ran{false};
  std::atomic<bool> released{false};
};

class FlagRunnable final : public IPmcRunnable {
 public:
  explicit FlagRunnable(Flags* flags) : flags_(flags) {}
  PmcStatus run() override {
    flags_->ran = true;
    return PMC_OK;
  }
  void release() override {
    flags_->released = true;
    delete this;
  }

 private:
  Flags* flags_;
};

TEST_F(Thread, RunsItsRunnableAndReleasesItselfWhenAskedTo) {
  Flags flags;
  auto* t = new CPmcThread;
  ASSERT_EQ(t->create(new FlagRunnable(&flags), 1), PMC_OK);
  EXPECT_EQ(t->get_auto_delete(), 1);
  t->start();
  // The object is gone once its run ended; its runnable went with it.
  EXPECT_TRUE(Eventually([&] { return flags.released.load(); }));
  EXPECT_TRUE(flags.ran);
}

TEST_F(Thread, FactoryWrapsARunnableInASuspendedThread) {
  Flags flags;
  PmcStatus s = -99;
  CPmcThread* t = pmc_create_thread(new FlagRunnable(&flags), &s);
  ASSERT_EQ(s, PMC_OK);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->get_state(), PMC_THREAD_CREATED);
  EXPECT_NE(t->get_runnable(), nullptr);
  t->start();
  t->wait();
  EXPECT_TRUE(flags.ran);
  t->release();
  EXPECT_TRUE(flags.released);
}

// ---- observer invoker ---------------------------------------------------------

// A packet that only tells when it is released.
class MarkedPacket final : public IPmsSnmpPacket {
 public:
  explicit MarkedPacket(std::atomic<int>* released) : released_(released) {}
  void release() override {
    ++*released_;
    delete this;
  }
  IPmsSnmpPacket* clone(PmcStatus*) const override { return nullptr; }
  bool equals(const IPmsSnmpPacket*) const override { return false; }
  void set_target(IPmsSnmpTarget*) override {}
  void set_pdu(IPmsPdu*) override {}
  IPmsSnmpTarget* detach_target() override { return nullptr; }
  IPmsPdu* detach_pdu() override { return nullptr; }
  IPmsSnmpTarget* get_target() const override { return nullptr; }
  IPmsPdu* get_pdu() const override { return nullptr; }
  void destroy() override {}

 private:
  std::atomic<int>* released_;
};

class Recorder : public IPmsTrapObserver {
 public:
  Recorder(int id, std::vector<std::pair<int, IPmsSnmpPacket*>>* seen, std::atomic<int>* released)
      : id_(id), seen_(seen), released_(released) {}
  void notify(IPmsSnmpPacket* packet) override {
    // The packet must still be alive while observers look at it.
    released_at_notify.push_back(released_->load());
    seen_->emplace_back(id_, packet);
  }
  std::vector<int> released_at_notify;

 private:
  int id_;
  std::vector<std::pair<int, IPmsSnmpPacket*>>* seen_;
  std::atomic<int>* released_;
};

ObserverRequest* Fire(IPmsSnmpPacket* packet) { return new ObserverRequest{ObserverRequest::kFireTrap, packet}; }

class Invoker : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    invoker_ = new ObserverInvoker;
    ASSERT_TRUE(invoker_->init());
    ASSERT_EQ(invoker_->create(nullptr, 0), PMC_OK);
    invoker_->start();
  }
  void TearDown() override {
    if (invoker_) invoker_->release();
  }
  ObserverInvoker* invoker_ = nullptr;
};

TEST_F(Invoker, EveryObserverSeesEachTrapInAttachOrderThenThePacketIsReleased) {
  std::vector<std::pair<int, IPmsSnmpPacket*>> seen;
  std::atomic<int> released{0};
  Recorder first(1, &seen, &released), second(2, &seen, &released);
  ASSERT_EQ(invoker_->attach(&first), PMC_OK);
  ASSERT_EQ(invoker_->attach(&second), PMC_OK);
  EXPECT_EQ(invoker_->attach(nullptr), PMC_E_ARG);

  auto* a = new MarkedPacket(&released);
  auto* b = new MarkedPacket(&released);
  ASSERT_EQ(invoker_->post(Fire(a)), PMC_OK);
  ASSERT_EQ(invoker_->post(Fire(b)), PMC_OK);
  ASSERT_TRUE(Eventually([&] { return released == 2; }));
  std::vector<std::pair<int, IPmsSnmpPacket*>> expected = {{1, a}, {2, a}, {1, b}, {2, b}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(first.released_at_notify, (std::vector<int>{0, 1}));
  EXPECT_EQ(second.released_at_notify, (std::vector<int>{0, 1}));
}

TEST_F(Invoker, AnObserverAttachedTwiceIsNotifiedTwiceAndOneDetachRemovesBoth) {
  std::vector<std::pair<int, IPmsSnmpPacket*>> seen;
  std::atomic<int> released{0};
  Recorder twice(7, &seen, &released);
  invoker_->attach(&twice);
  invoker_->attach(&twice);
  invoker_->post(Fire(new MarkedPacket(&released)));
  ASSERT_TRUE(Eventually([&] { return released == 1; }));
  EXPECT_EQ(seen.size(), 2u);

  EXPECT_EQ(invoker_->detach(&twice), PMC_OK);
  EXPECT_EQ(invoker_->detach(nullptr), PMC_E_ARG);
  invoker_->post(Fire(new MarkedPacket(&released)));
  ASSERT_TRUE(Eventually([&] { return released == 2; }));
  EXPECT_EQ(seen.size(), 2u);
}

// Holds the invoker inside notify until the test lets it go.
class Blocker : public IPmsTrapObserver {
 public:
  Blocker() { gate = CreateEventW(nullptr, TRUE, FALSE, nullptr); }
  ~Blocker() { CloseHandle(gate); }
  void notify(IPmsSnmpPacket*) override {
    ++entered;
    WaitForSingleObject(gate, INFINITE);
  }
  HANDLE gate;
  std::atomic<int> entered{0};
};

TEST_F(Invoker, AFullQueueOf200MakesThePosterWaitUntilARequestIsTaken) {
  Blocker blocker;
  std::atomic<int> released{0};
  invoker_->attach(&blocker);
  invoker_->post(Fire(new MarkedPacket(&released)));
  ASSERT_TRUE(Eventually([&] { return blocker.entered == 1; }));  // taken: the queue is empty again

  for (int i = 0; i < PMS_OBSERVER_QUEUE_SIZE; ++i) ASSERT_EQ(invoker_->post(Fire(new MarkedPacket(&released))), PMC_OK);
  std::atomic<bool> posted{false};
  std::thread poster([&] {
    invoker_->post(Fire(new MarkedPacket(&released)));
    posted = true;
  });
  std::this_thread::sleep_for(100ms);
  EXPECT_FALSE(posted) << "the 201st waiting request must wait for a free slot";

  SetEvent(blocker.gate);
  poster.join();
  EXPECT_TRUE(posted);
  EXPECT_TRUE(Eventually([&] { return released == PMS_OBSERVER_QUEUE_SIZE + 2; }));
}

TEST_F(Invoker, ReleaseDeliversTheTrapsAlreadyQueuedThenEnds) {
  Blocker blocker;
  std::vector<std::pair<int, IPmsSnmpPacket*>> seen;
  std::atomic<int> released{0};
  Recorder recorder(1, &seen, &released);
  invoker_->attach(&blocker);
  invoker_->attach(&recorder);
  for (int i = 0; i < 5; ++i) invoker_->post(Fire(new MarkedPacket(&released)));
  std::thread opener([&] {
    std::this_thread::sleep_for(50ms);
    SetEvent(blocker.gate);
  });
  invoker_->release();
  invoker_ = nullptr;
  opener.join();
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_EQ(released, 5);
}

TEST_F(Invoker, TakeGivesNothingWhenNothingCameInTime) {
  auto* idle = new ObserverInvoker;  // no thread: the test takes itself
  ASSERT_TRUE(idle->init());
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(idle->take(50), nullptr);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 40ms);
  std::atomic<int> released{0};
  auto* packet = new MarkedPacket(&released);
  ASSERT_EQ(idle->post(Fire(packet)), PMC_OK);
  ObserverRequest* request = idle->take(0);
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->payload, packet);
  pms_free_observer_request(request);
  EXPECT_EQ(released, 1);
  idle->release();
}

}  // namespace
