// Stopping and restarting the print spooler with its dependents, against the
// layer's scripted service manager, on the test's own clock.
#include "DrvInstallTest.h"

namespace drvinstall_test {
namespace {

using pal::testing::ServiceScript;
using Names = std::vector<std::u16string>;

class SpoolerServicesTest : public DrvInstallTest {
 protected:
  static ServiceScript Service(std::u16string name, Names depends_on = {}, DWORD state = SERVICE_RUNNING) {
    ServiceScript s;
    s.name = std::move(name);
    s.depends_on = std::move(depends_on);
    s.state = state;
    s.wait_hint = 2000;
    s.stop_polls = 2;
    s.start_polls = 2;
    return s;
  }

  // The spooler with two running dependents (one behind the other) and one that is stopped.
  void ScriptMachine() {
    pal::testing::ScriptService(Service(u"Spooler"));
    pal::testing::ScriptService(Service(u"Fax", {u"Spooler"}));
    pal::testing::ScriptService(Service(u"FaxMonitor", {u"Fax"}));
    pal::testing::ScriptService(Service(u"PrintNotify", {u"Spooler"}, SERVICE_STOPPED));
  }
};

TEST_F(SpoolerServicesTest, RestartStopsTheDependentsFirstAndStartsThemLast) {
  ScriptMachine();
  EXPECT_TRUE(RestartSpooler());
  EXPECT_EQ(pal::testing::ServiceEvents(), (Names{u"stop FaxMonitor", u"stop Fax", u"stop Spooler", u"start Spooler",
                                                  u"start Fax", u"start FaxMonitor"}));
  for (const char16_t* name : {u"Spooler", u"Fax", u"FaxMonitor"}) EXPECT_TRUE(pal::testing::ServiceRunning(name));
  EXPECT_FALSE(pal::testing::ServiceRunning(u"PrintNotify"));
  ExpectNoHandleLeft();
}

TEST_F(SpoolerServicesTest, AServiceThatNeverStopsEndsTheStopAndLeavesTheRestRunning) {
  ScriptMachine();
  ServiceScript stuck = Service(u"Fax", {u"Spooler"});
  stuck.never_stops = true;
  pal::testing::ScriptService(stuck);
  DWORD started = g_clock;
  EXPECT_FALSE(RestartSpooler());
  EXPECT_EQ(pal::testing::ServiceEvents(), (Names{u"stop FaxMonitor", u"stop Fax"}));
  EXPECT_TRUE(pal::testing::ServiceRunning(u"Spooler"));
  // FaxMonitor's three polls of two seconds, then Fax's thirty seconds.
  EXPECT_EQ(g_clock - started, 6000u + 30000u);
  ExpectNoHandleLeft();
}

TEST_F(SpoolerServicesTest, StopAndWaitFollowsTheStatesTheServicePassesThrough) {
  struct Case {
    const char* what;
    ServiceScript script;
    bool stops;
  };
  ServiceScript refuses = Service(u"S");
  refuses.refuses_stop = true;
  ServiceScript stopped = Service(u"S", {}, SERVICE_STOPPED);
  ServiceScript slow = Service(u"S");
  slow.stop_polls = 10;
  slow.wait_hint = 0;  // polled every second
  ServiceScript long_hint = Service(u"S");
  long_hint.wait_hint = 60000;  // polled every five seconds
  long_hint.stop_polls = 5;
  Case cases[] = {
      {"stops after its pending polls", Service(u"S"), true},
      {"refuses the stop", refuses, false},
      {"already stopped", stopped, false},
      {"ten polls of a second", slow, true},
      {"a minute's hint polled every five seconds", long_hint, true},
  };
  SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pal::testing::ScriptService(c.script);
    EXPECT_EQ(StopServiceAndWait(manager, u"S"), c.stops);
  }
  EXPECT_FALSE(StopServiceAndWait(manager, u"Absent"));
  CloseServiceHandle(manager);
  ExpectNoHandleLeft();
}

TEST_F(SpoolerServicesTest, StopThenStartInReverseBringsBackExactlyWhatRan) {
  ScriptMachine();
  Names stopped;
  ASSERT_TRUE(StopSpoolerServices(stopped));
  EXPECT_EQ(stopped, (Names{u"FaxMonitor", u"Fax", u"Spooler"}));
  for (const auto& name : stopped) EXPECT_FALSE(pal::testing::ServiceRunning(name));

  ASSERT_TRUE(StartServicesInReverse(stopped));
  for (const auto& name : stopped) EXPECT_TRUE(pal::testing::ServiceRunning(name));
  EXPECT_FALSE(pal::testing::ServiceRunning(u"PrintNotify"));
  ExpectNoHandleLeft();
}

TEST_F(SpoolerServicesTest, StartsAreRetriedUpToFifteenTimes) {
  struct Case {
    DWORD failed_starts;
    bool runs;
  } cases[] = {{0, true}, {14, true}, {15, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failed_starts);
    ServiceScript s = Service(u"Spooler", {}, SERVICE_STOPPED);
    s.failed_starts = c.failed_starts;
    pal::testing::ScriptService(s);
    pal::testing::ScriptService(Service(u"Fax", {u"Spooler"}, SERVICE_STOPPED));
    EXPECT_EQ(StartServicesInReverse({u"Fax", u"Spooler"}), c.runs);
    EXPECT_EQ(pal::testing::ServiceRunning(u"Spooler"), c.runs);
    // The walk stops at the spooler that would not start.
    EXPECT_EQ(pal::testing::ServiceRunning(u"Fax"), c.runs);
  }
  ExpectNoHandleLeft();
}

TEST_F(SpoolerServicesTest, AStartThatFallsBackOrIsRefusedEndsTheRestart) {
  ScriptMachine();
  ServiceScript falls = Service(u"Fax", {u"Spooler"});
  falls.falls_back_on_start = true;
  pal::testing::ScriptService(falls);
  EXPECT_FALSE(RestartSpooler());
  EXPECT_TRUE(pal::testing::ServiceRunning(u"Spooler"));
  EXPECT_FALSE(pal::testing::ServiceRunning(u"Fax"));
  EXPECT_FALSE(pal::testing::ServiceRunning(u"FaxMonitor"));  // one attempt each: not reached
  ExpectNoHandleLeft();
}

TEST_F(SpoolerServicesTest, DependentsAreCollectedOnlyWhileTheyRun) {
  ScriptMachine();
  SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
  Names list{u"Earlier"};
  EXPECT_TRUE(CollectDependentServices(manager, u"Spooler", list));
  EXPECT_EQ(list, (Names{u"Earlier", u"FaxMonitor", u"Fax"}));
  Names none;
  EXPECT_TRUE(CollectDependentServices(manager, u"Absent", none));
  EXPECT_TRUE(none.empty());
  CloseServiceHandle(manager);
  ExpectNoHandleLeft();
}

TEST_F(SpoolerServicesTest, APendingRenameIsSeenWhateverItsSize) {
  EXPECT_FALSE(IsFileRenamePending());
  ASSERT_TRUE(MoveFileExW(u"C:\\Windows\\Temp\\a.dll", nullptr, MOVEFILE_DELAY_UNTIL_REBOOT));
  EXPECT_TRUE(IsFileRenamePending());
  std::u16string long_name = u"C:\\" + std::u16string(200, u'x') + u".dll";
  for (int i = 0; i < 8; ++i) ASSERT_TRUE(MoveFileExW(long_name.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT));
  EXPECT_TRUE(IsFileRenamePending());  // more than the 2048 bytes it reads
  ExpectNoHandleLeft();
}

}  // namespace
}  // namespace drvinstall_test
