// The event-log, service and security-descriptor names of advapi32: what a
// library that binds them by name gets when it calls them.
#include <gtest/gtest.h>

#include <cstring>

#include "pal/errors.h"
#include "pal/eventlog.h"
#include "pal/modules.h"
#include "pal/services.h"
#include "sandbox.h"

namespace {

class ServicesTest : public pal::test::SandboxTest {};

TEST_F(ServicesTest, AdvapiAnswersEveryEventLogServiceAndSecurityName) {
  HMODULE advapi = LoadLibraryA("advapi32.dll");
  ASSERT_NE(advapi, nullptr);
  for (const char* name :
       {"CloseEventLog", "OpenEventLogA", "ReportEventA", "RegisterEventSourceA", "DeregisterEventSource",
        "CloseServiceHandle", "ControlService", "CreateServiceA", "DeleteService", "OpenSCManagerA", "OpenServiceA",
        "QueryServiceStatus", "RegisterServiceCtrlHandlerA", "SetServiceStatus", "StartServiceCtrlDispatcherA",
        "InitializeSecurityDescriptor", "SetSecurityDescriptorDacl"}) {
    SCOPED_TRACE(name);
    EXPECT_NE(GetProcAddress(advapi, name), nullptr);
  }
  FreeLibrary(advapi);
}

TEST_F(ServicesTest, ReportedEventsAreWrittenOneLineEach) {
  HANDLE source = RegisterEventSourceA(nullptr, "snmp");
  ASSERT_NE(source, nullptr);
  LPCSTR strings[] = {"first\tpart", "second\nline"};
  ASSERT_TRUE(ReportEventA(source, EVENTLOG_ERROR_TYPE, 3, 1000, nullptr, 2, 0, strings, nullptr));
  ASSERT_TRUE(ReportEventA(source, EVENTLOG_INFORMATION_TYPE, 0, 7, nullptr, 0, 0, nullptr, nullptr));
  EXPECT_TRUE(DeregisterEventSource(source));

  auto lines = pal::testing::ReadEventLog();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "snmp\t1\t3\t1000\tfirst\\tpart\tsecond\\nline");
  EXPECT_EQ(lines[1], "snmp\t4\t0\t7");
}

TEST_F(ServicesTest, EventHandlesOfTheWrongKindOrStringsMissingAreRefused) {
  HANDLE log = OpenEventLogA(nullptr, "Application");
  ASSERT_NE(log, nullptr);
  EXPECT_FALSE(ReportEventA(log, EVENTLOG_ERROR_TYPE, 0, 1, nullptr, 0, 0, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(DeregisterEventSource(log));
  EXPECT_TRUE(CloseEventLog(log));

  HANDLE source = RegisterEventSourceA(nullptr, "snmp");
  ASSERT_NE(source, nullptr);
  EXPECT_FALSE(ReportEventA(source, EVENTLOG_ERROR_TYPE, 0, 1, nullptr, 2, 0, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(CloseEventLog(source));
  EXPECT_TRUE(DeregisterEventSource(source));

  EXPECT_EQ(RegisterEventSourceA("\\\\elsewhere", "snmp"), nullptr);
  EXPECT_EQ(RegisterEventSourceA(nullptr, nullptr), nullptr);
  EXPECT_TRUE(pal::testing::ReadEventLog().empty());
}

TEST_F(ServicesTest, ServiceCallsOutsideTheManagerFailAsForAConsoleProgram) {
  SERVICE_STATUS status{};
  struct Case {
    const char* call;
    bool (*succeeds)(SERVICE_STATUS*);
    DWORD error;
  } cases[] = {
      {"CreateServiceA",
       [](SERVICE_STATUS*) {
         return CreateServiceA(nullptr, "x", "x", 0, 0, 0, 0, "x", nullptr, nullptr, nullptr, nullptr, nullptr) !=
                nullptr;
       },
       ERROR_ACCESS_DENIED},
      {"DeleteService", [](SERVICE_STATUS*) { return DeleteService(nullptr) != FALSE; }, ERROR_ACCESS_DENIED},
      {"CloseServiceHandle", [](SERVICE_STATUS*) { return CloseServiceHandle(nullptr) != FALSE; },
       ERROR_INVALID_HANDLE},
      {"QueryServiceStatus", [](SERVICE_STATUS* s) { return QueryServiceStatus(nullptr, s) != FALSE; },
       ERROR_INVALID_HANDLE},
      {"StartServiceCtrlDispatcherA", [](SERVICE_STATUS*) { return StartServiceCtrlDispatcherA(nullptr) != FALSE; },
       ERROR_FAILED_SERVICE_CONTROLLER_CONNECT},
      {"RegisterServiceCtrlHandlerA",
       [](SERVICE_STATUS*) { return RegisterServiceCtrlHandlerA("x", nullptr) != 0; }, ERROR_SERVICE_DOES_NOT_EXIST},
      {"SetServiceStatus", [](SERVICE_STATUS* s) { return SetServiceStatus(0, s) != FALSE; }, ERROR_INVALID_HANDLE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    SetLastError(0);
    EXPECT_FALSE(c.succeeds(&status));
    EXPECT_EQ(GetLastError(), c.error);
  }
}

TEST_F(ServicesTest, SecurityDescriptorTakesANullDaclAsWindowsBuildsIt) {
  SECURITY_DESCRIPTOR sd;
  std::memset(&sd, 0xCC, sizeof sd);
  EXPECT_FALSE(InitializeSecurityDescriptor(&sd, 2));
  EXPECT_EQ(GetLastError(), ERROR_UNKNOWN_REVISION);
  ASSERT_TRUE(InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION));
  EXPECT_EQ(sd.Revision, 1);
  EXPECT_EQ(sd.Control, 0);
  EXPECT_EQ(sd.Dacl, nullptr);

  // A present null DACL: everyone may do everything.
  ASSERT_TRUE(SetSecurityDescriptorDacl(&sd, TRUE, nullptr, FALSE));
  EXPECT_EQ(sd.Control, SE_DACL_PRESENT);
  int acl_stand_in = 0;
  ASSERT_TRUE(SetSecurityDescriptorDacl(&sd, TRUE, &acl_stand_in, TRUE));
  EXPECT_EQ(sd.Control, SE_DACL_PRESENT | SE_DACL_DEFAULTED);
  EXPECT_EQ(sd.Dacl, &acl_stand_in);
  ASSERT_TRUE(SetSecurityDescriptorDacl(&sd, FALSE, &acl_stand_in, TRUE));
  EXPECT_EQ(sd.Control, 0);
  EXPECT_EQ(sd.Dacl, nullptr);
}

}  // namespace
