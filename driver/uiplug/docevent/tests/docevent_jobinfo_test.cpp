// Filling the job-information record: who prints, from where, which
// document, pages per sheet and the accounting block.
#include <gtest/gtest.h>

#include "docevent_fixture.h"
#include "job/JobInfoFill.h"
#include "job/JobOwnerModule.h"
#include "job/TraceLog.h"
#include "pal/files.h"
#include "pal/registry.h"
#include "util/CoreUtil.h"

namespace docevent_test {
namespace {

using Kvpf::JobInfoRecord;

class Filling : public CheckedPrinterDc {
 protected:
  void Logon(const char16_t* name) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon", 0,
                              nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    if (name)
      RegSetValueExW(key, u"DefaultUserName", 0, REG_SZ, reinterpret_cast<const BYTE*>(name),
                     static_cast<DWORD>((std::u16string(name).size() + 1) * 2));
    else
      RegDeleteValueW(key, u"DefaultUserName");
    RegCloseKey(key);
  }
};

TEST_F(Filling, TheUserIsTheProcessAccountOrTheLogonsDefaultUser) {
  struct Case {
    const char* account;
    const char16_t* logon;  // null: none recorded
    const char* user;
  } cases[] = {
      {"kim", nullptr, "kim"},
      {"SYSTEM", u"operator", "operator"},
      {"system", nullptr, "UnknownUser"},
      {"   ", nullptr, "UnknownUser"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.account);
    sandbox_.Set("user", c.account);
    Logon(c.logon);
    EXPECT_EQ(pal::ToUtf8(Kvpf::JobUserName()), c.user);
  }
  sandbox_.Set("computer", " ");
  EXPECT_EQ(Kvpf::JobHostName(), u"UnknownHost");
  sandbox_.Set("computer", "WS-07");
  EXPECT_EQ(Kvpf::JobHostName(), u"WS-07");
}

TEST_F(Filling, PagesPerSheetComeFromMultipleUp) {
  struct Case {
    const char* up;
    WORD pages;
  } cases[] = {{"None", 1}, {"2Up", 2}, {"4Up", 4}, {"9Up", 9}, {"16Up", 16}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.up);
    Set("MultipleUp", c.up);
    JobInfoRecord record;
    record.SetDword(Kvpf::kJobItemJobId, 0);
    record.SetManager(mgr_.get());
    record.FillFromPrinter(printer_);
    EXPECT_EQ(record.GetWord(Kvpf::kJobItemPagesPerSheet), c.pages);
    EXPECT_STREQ(record.GetString(Kvpf::kJobItemPrinterName), "Lumeno");
    EXPECT_STREQ(record.GetString(Kvpf::kJobItemJobType), "NormalPrint");
  }
}

TEST_F(Filling, TheAccountingBlockTakesTheRolesSettings) {
  SetPrinterData("AccountPopup_User", "On");
  SetPrinterData("SpecifyJobOwnerName_User", "EnterName");
  Set("JobOwnerName_User", "bob");
  Set("BillingID_User", "B-1");
  Set("BillingIDPassword_User", "9876");
  JobInfoRecord record;
  record.SetManager(mgr_.get());
  record.FillFromSettings();
  std::vector<BYTE> block(Kvpf::AccountingBlock::kSize);
  record.GetAccountingBlock(block.data());
  DWORD flags = 0;
  std::memcpy(&flags, block.data(), 4);
  EXPECT_EQ(flags, Kvpf::AccountingBlock::kFlagPopupValues | Kvpf::AccountingBlock::kFlagEnteredOwnerName);
  using namespace Kvpf::AccountingBlock;
  EXPECT_EQ(ReadText(block.data(), kJobOwnerName, 33), u"bob");
  EXPECT_EQ(ReadText(block.data(), kBillingId, 33), u"B-1");
  const std::string protected_form = Kvpf::EncodeProtectedString("9876");
  EXPECT_EQ(pal::ToUtf8(ReadText(block.data(), kBillingPassword, 179)), protected_form)
      << "the password only in its protected form";
  EXPECT_STREQ(record.GetString(Kvpf::kJobItemJobOwnerName), "bob");
  // A job type set by the document events stays.
  JobInfoRecord typed;
  typed.SetText(Kvpf::kJobItemJobType, "SecurePrint");
  typed.SetManager(mgr_.get());
  typed.FillFromSettings();
  EXPECT_STREQ(typed.GetString(Kvpf::kJobItemJobType), "SecurePrint");
}

}  // namespace
}  // namespace docevent_test

namespace docevent_test {
namespace {

class Trace : public pal::test::SandboxTest {
 protected:
  void TearDown() override { Kvpf::SetTraceSettings(0, u""); }
  static std::u16string LogPath() {
    WCHAR folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    return std::u16string(folder) + u"kvtrace.log";
  }
};

TEST_F(Trace, LinesAreWrittenOnlyFromTheThresholdOn) {
  EXPECT_EQ(Kvpf::TraceLog(Kvpf::kTraceError, nullptr, 0, nullptr, "off"), 0);
  EXPECT_EQ(GetFileAttributesW(LogPath().c_str()), INVALID_FILE_ATTRIBUTES) << "tracing off touches no file";
  EXPECT_EQ(Kvpf::TraceLog(Kvpf::kTraceError, nullptr, 0, nullptr, nullptr), -1);

  Kvpf::SetTraceSettings(Kvpf::kTraceWarn, u"kvtrace");
  EXPECT_EQ(Kvpf::TraceLog(Kvpf::kTraceInfo, nullptr, 0, nullptr, "below"), 0);
  EXPECT_EQ(Kvpf::TraceLog(Kvpf::kTraceError, "C:\\src\\job\\Module.cpp", 42, "Load", "Cannot load [%s, %d].",
                           "x.fpl", 126),
            0);
  EXPECT_EQ(Kvpf::TraceLog(Kvpf::kTraceWarn, nullptr, 0, nullptr, "ends with a line feed\n"), 0);
  const std::string log = core_test::ReadText(LogPath());
  // "yyyy/mm/dd hh:mm:ss " then the line and CR LF.
  const size_t first = log.find("KVPS[ERROR]: Module.cpp(42): Load: Cannot load [x.fpl, 126].\r\n");
  ASSERT_NE(first, std::string::npos) << log;
  EXPECT_EQ(first, 20u);
  EXPECT_NE(log.find("KVPS[WARN]: ends with a line feed\r\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("below"), std::string::npos);
}

}  // namespace
}  // namespace docevent_test

namespace docevent_test {
namespace {

TEST(OutsideModules, OnlyAPlainFileNameIsLoadedFromTheDriversFolder) {
  struct Case {
    const char16_t* name;
    bool plain;
  } cases[] = {{u"kvdh.dll", true},         {u"", false},         {u"..\\kvdh.dll", false}, {u"sub\\kvdh.dll", false},
               {u"C:\\Temp\\kvdh.dll", false}, {u"/tmp/kvdh.so", false}, {u"..", false}};
  for (const auto& c : cases) EXPECT_EQ(Kvpf::IsPlainModuleName(c.name), c.plain) << pal::ToUtf8(c.name);
}

}  // namespace
}  // namespace docevent_test
