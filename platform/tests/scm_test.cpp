// The scripted service control manager: what a program that stops and starts
// services sees, and the spooler that answers nothing while it is stopped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pal/errors.h"
#include "pal/registry.h"
#include "pal/services.h"
#include "pal/spooler.h"
#include "pal/strings.h"
#include "sandbox.h"

namespace {

using pal::testing::ServiceScript;

// Opens the manager once for each test and closes it afterwards. That handle counts as an open
// service handle, so a test that closes all its own still sees a count of one.
class ScmTest : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    manager_ = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    // A fatal failure here keeps the test body from running, so Open is not called with a null
    // manager.
    ASSERT_NE(manager_, nullptr);
  }
  void TearDown() override { CloseServiceHandle(manager_); }

  // The test owns the handle it gets back and closes it. An unknown name gives null, with the
  // reason in GetLastError.
  SC_HANDLE Open(const char16_t* name) { return OpenServiceW(manager_, name, SERVICE_ALL_ACCESS); }

  // A query is not a neutral look: a pending service moves on after a scripted number of queries,
  // so an extra Poll in a test shifts the states the later ones see.
  DWORD Poll(SC_HANDLE service) {
    SERVICE_STATUS status{};
    // ASSERT_TRUE cannot be used in a function that returns a value. If the query fails and leaves
    // the zeroed status alone, the result is 0, which is no service state and so fails the
    // caller's comparison.
    EXPECT_TRUE(QueryServiceStatus(service, &status));
    return status.dwCurrentState;
  }

  SC_HANDLE manager_ = nullptr;
};

TEST_F(ScmTest, WithoutAScriptTheSpoolerRunsAlone) {
  // The lower-case name finds the service that other tests open as "Spooler": case does not matter
  // in the lookup.
  SC_HANDLE spooler = Open(u"spooler");
  ASSERT_NE(spooler, nullptr);
  EXPECT_EQ(Poll(spooler), SERVICE_RUNNING);
  EXPECT_EQ(Open(u"Fax"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SERVICE_DOES_NOT_EXIST);

  // Both start at 1, so a zero afterwards shows that the call wrote it.
  DWORD needed = 1, returned = 1;
  // With no dependents to return, a null buffer of zero bytes is enough and the call succeeds.
  EXPECT_TRUE(EnumDependentServicesW(spooler, SERVICE_STATE_ALL, nullptr, 0, &needed, &returned));
  EXPECT_EQ(returned, 0u);
  EXPECT_TRUE(CloseServiceHandle(spooler));
  EXPECT_FALSE(CloseServiceHandle(spooler));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(OpenSCManagerW(u"\\\\elsewhere", nullptr, SC_MANAGER_ALL_ACCESS), nullptr);
  EXPECT_EQ(GetLastError(), RPC_S_SERVER_UNAVAILABLE);
}

TEST_F(ScmTest, StopWaitsThroughItsPendingPollsAndRefusesWhileDependentsRun) {
  {
    ServiceScript s;
    s.name = u"Spooler";
    s.wait_hint = 2500;
    // Two queries after the stop answer pending and the third answers stopped. The direct query
    // below is the first of them, so two Polls finish the sequence.
    s.stop_polls = 2;
    s.start_polls = 1;
    pal::testing::ScriptService(s);
  }
  {
    ServiceScript s;
    s.name = u"Fax";
    // Names what Fax needs, which makes Fax a dependent of Spooler: Spooler cannot stop while Fax
    // runs, and Fax cannot start while Spooler is stopped.
    s.depends_on = {u"Spooler"};
    pal::testing::ScriptService(s);
  }
  SC_HANDLE spooler = Open(u"Spooler");
  SC_HANDLE fax = Open(u"Fax");
  SERVICE_STATUS status{};
  EXPECT_FALSE(ControlService(spooler, SERVICE_CONTROL_STOP, &status));
  EXPECT_EQ(GetLastError(), ERROR_DEPENDENT_SERVICES_RUNNING);

  ASSERT_TRUE(ControlService(fax, SERVICE_CONTROL_STOP, &status));
  // Fax has no stop_polls set, so the first query already finds it stopped.
  EXPECT_EQ(Poll(fax), SERVICE_STOPPED);
  ASSERT_TRUE(ControlService(spooler, SERVICE_CONTROL_STOP, &status));
  // Queried directly because Poll returns the state alone and the wait hint is checked too.
  ASSERT_TRUE(QueryServiceStatus(spooler, &status));
  EXPECT_EQ(status.dwCurrentState, SERVICE_STOP_PENDING);
  EXPECT_EQ(status.dwWaitHint, 2500u);
  EXPECT_EQ(Poll(spooler), SERVICE_STOP_PENDING);
  EXPECT_EQ(Poll(spooler), SERVICE_STOPPED);
  EXPECT_FALSE(ControlService(spooler, SERVICE_CONTROL_STOP, &status));
  EXPECT_EQ(GetLastError(), ERROR_SERVICE_NOT_ACTIVE);

  // A dependent cannot start before what it needs.
  EXPECT_FALSE(StartServiceW(fax, 0, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_SERVICE_DEPENDENCY_FAIL);
  ASSERT_TRUE(StartServiceW(spooler, 0, nullptr));
  EXPECT_EQ(Poll(spooler), SERVICE_START_PENDING);
  EXPECT_EQ(Poll(spooler), SERVICE_RUNNING);
  EXPECT_FALSE(StartServiceW(spooler, 0, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_SERVICE_ALREADY_RUNNING);
  ASSERT_TRUE(StartServiceW(fax, 0, nullptr));

  // Accepted requests are recorded once each, however many polls they take. The two refused stops
  // of Spooler and the two refused starts leave no entry.
  EXPECT_EQ(pal::testing::ServiceEvents(),
            (std::vector<std::u16string>{u"stop Fax", u"stop Spooler", u"start Spooler", u"start Fax"}));
  CloseServiceHandle(fax);
  CloseServiceHandle(spooler);
}

TEST_F(ScmTest, DependentsAreListedDeepestFirstWithTheSizeProtocol) {
  {
    ServiceScript s;
    s.name = u"Fax";
    s.depends_on = {u"Spooler"};
    pal::testing::ScriptService(s);
  }
  {
    ServiceScript s;
    s.name = u"FaxMonitor";
    // FaxMonitor needs Spooler only through Fax, so its place in the list shows that indirect
    // dependents are found.
    s.depends_on = {u"Fax"};
    pal::testing::ScriptService(s);
  }
  {
    ServiceScript s;
    s.name = u"Idle";
    s.depends_on = {u"Spooler"};
    s.state = SERVICE_STOPPED;
    pal::testing::ScriptService(s);
  }
  SC_HANDLE spooler = Open(u"Spooler");
  // The 7 shows that even the failing call sets the count, to zero.
  DWORD needed = 0, returned = 7;
  // The first call has no room for the records, so it fails but leaves the byte count to allocate
  // in `needed`.
  EXPECT_FALSE(EnumDependentServicesW(spooler, SERVICE_STATE_ALL, nullptr, 0, &needed, &returned));
  EXPECT_EQ(GetLastError(), ERROR_MORE_DATA);
  EXPECT_EQ(returned, 0u);
  // The size is in bytes and covers the names as well as the records, so the buffer must outlive
  // every read of lpServiceName.
  std::vector<BYTE> buffer(needed);
  auto* records = reinterpret_cast<ENUM_SERVICE_STATUSW*>(buffer.data());
  ASSERT_TRUE(EnumDependentServicesW(spooler, SERVICE_STATE_ALL, records, needed, &needed, &returned));
  ASSERT_EQ(returned, 3u);
  // FaxMonitor comes before Fax, which it needs: stopping services in list order never meets a
  // running dependent.
  EXPECT_EQ(pal::WideView(records[0].lpServiceName), u"FaxMonitor");
  EXPECT_EQ(pal::WideView(records[1].lpServiceName), u"Fax");
  EXPECT_EQ(pal::WideView(records[2].lpServiceName), u"Idle");
  EXPECT_EQ(records[2].ServiceStatus.dwCurrentState, SERVICE_STOPPED);

  // SERVICE_ACTIVE leaves out the stopped Idle, hence two of three. The buffer's own size is
  // passed because `needed` was written again by the last call.
  ASSERT_TRUE(
      EnumDependentServicesW(spooler, SERVICE_ACTIVE, records, static_cast<DWORD>(buffer.size()), &needed, &returned));
  EXPECT_EQ(returned, 2u);
  CloseServiceHandle(spooler);
}

TEST_F(ScmTest, ScriptedRefusalsAndFailedStartsAnswerAsTheManagerDoes) {
  {
    ServiceScript s;
    s.name = u"Stubborn";
    s.refuses_stop = true;
    pal::testing::ScriptService(s);
  }
  {
    ServiceScript s;
    s.name = u"Slow";
    s.state = SERVICE_STOPPED;
    // The first two start requests time out and the third succeeds.
    s.failed_starts = 2;
    pal::testing::ScriptService(s);
  }
  {
    ServiceScript s;
    s.name = u"Crashy";
    s.state = SERVICE_STOPPED;
    // The start request itself succeeds; the failure shows at the next query, so a caller has to
    // poll to notice it.
    s.falls_back_on_start = true;
    pal::testing::ScriptService(s);
  }
  SC_HANDLE stubborn = Open(u"Stubborn");
  SC_HANDLE slow = Open(u"Slow");
  SC_HANDLE crashy = Open(u"Crashy");
  SERVICE_STATUS status{};
  EXPECT_FALSE(ControlService(stubborn, SERVICE_CONTROL_STOP, &status));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_SERVICE_CONTROL);
  // The refused control still fills in the status: it was zeroed before the call and now says
  // running.
  EXPECT_EQ(status.dwCurrentState, SERVICE_RUNNING);
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(StartServiceW(slow, 0, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_SERVICE_REQUEST_TIMEOUT);
  }
  EXPECT_TRUE(StartServiceW(slow, 0, nullptr));
  EXPECT_EQ(Poll(slow), SERVICE_RUNNING);
  EXPECT_TRUE(StartServiceW(crashy, 0, nullptr));
  EXPECT_EQ(Poll(crashy), SERVICE_STOPPED);

  // Rights belong to the handle, not the service: this one may query Slow but not stop it, while
  // `slow` was opened with full access.
  SC_HANDLE read_only = OpenServiceW(manager_, u"Slow", SERVICE_QUERY_STATUS);
  EXPECT_FALSE(ControlService(read_only, SERVICE_CONTROL_STOP, &status));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  for (SC_HANDLE h : {stubborn, slow, crashy, read_only}) EXPECT_TRUE(CloseServiceHandle(h));
  EXPECT_EQ(pal::testing::OpenServiceHandleCount(), 1u);  // the fixture's manager
}

TEST_F(ScmTest, TheSpoolerAnswersNothingWhileStopped) {
  SC_HANDLE spooler = Open(u"Spooler");
  HANDLE server = nullptr;
  // Opened while the spooler runs, so the data calls below fail because of the stopped service and
  // not for lack of a printer handle.
  ASSERT_TRUE(OpenPrinterW(nullptr, &server, nullptr));
  SERVICE_STATUS status{};
  ASSERT_TRUE(ControlService(spooler, SERVICE_CONTROL_STOP, &status));
  Poll(spooler);
  DWORD needed = 0, returned = 0;
  // With no buffer this call can fail on a running spooler too, so it is the error code that tells
  // the two cases apart.
  EXPECT_FALSE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &returned));
  EXPECT_EQ(GetLastError(), RPC_S_SERVER_UNAVAILABLE);
  EXPECT_FALSE(EnumPortsW(nullptr, 2, nullptr, 0, &needed, &returned));
  EXPECT_EQ(GetLastError(), RPC_S_SERVER_UNAVAILABLE);
  // Printer data answers its error as the result.
  DWORD type = 0;
  BYTE byte = 1;
  EXPECT_EQ(GetPrinterDataExW(server, u"PrinterDriverData", u"Value", &type, nullptr, 0, &needed),
            static_cast<DWORD>(RPC_S_SERVER_UNAVAILABLE));
  EXPECT_EQ(SetPrinterDataExW(server, u"PrinterDriverData", u"Value", REG_BINARY, &byte, 1),
            static_cast<DWORD>(RPC_S_SERVER_UNAVAILABLE));
  EXPECT_EQ(EnumPrinterDataExW(server, u"PrinterDriverData", nullptr, 0, &needed, &returned),
            static_cast<DWORD>(RPC_S_SERVER_UNAVAILABLE));

  ASSERT_TRUE(StartServiceW(spooler, 0, nullptr));
  Poll(spooler);
  // Either answer shows the spooler is back: success if there is nothing to list, or a complaint
  // about the empty buffer if there is.
  EXPECT_TRUE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &returned) ||
              GetLastError() == ERROR_INSUFFICIENT_BUFFER);
  ClosePrinter(server);
  CloseServiceHandle(spooler);
}

}  // namespace
