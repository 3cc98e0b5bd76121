// The debug log: which switch turns it on, where its file goes, the trace
// prefixes and timer, and the dump records.
#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <sstream>
#include <string>

#include "SampleDriver.h"
#include "model/DeviceModelMgr.h"
#include "model_fixture.h"
#include "pal/environment.h"
#include "pal/strings.h"
#include "pal/time.h"
#include "sandbox.h"
#include "util/DebugLog.h"

namespace {

using Kvpf::CLog;

class DebugLogTest : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    CLog::ResetForTests();
    WCHAR local[MAX_PATH] = {};
    ASSERT_TRUE(ExpandEnvironmentStringsForUserW(nullptr, u"%LOCALAPPDATA%", local, MAX_PATH));
    local_ = pal::WideView(local);
  }
  void TearDown() override { CLog::ResetForTests(); }
  // A configuration file with a "Log" entry.
  std::u16string Config(const std::string& log) {
    const std::u16string path = u"C:\\Drivers\\Log" + pal::ToUtf16(std::to_string(++configs_)) + u".cfg";
    core_test::PutText(path, "[Log]\r\nLog=" + log + "\r\n");
    return path;
  }
  // An enabler file naming a destination under the user's folder.
  std::u16string Enabler() {
    const std::u16string path = local_ + u"\\Enabler.cfg";
    core_test::PutText(path, "[LOG_ENABLER]\r\n");
    return path;
  }

  std::u16string local_;
  int configs_ = 0;
};

TEST_F(DebugLogTest, TheSwitchDecidesTheModeAndLevel) {
  const DWORD future = static_cast<DWORD>(std::time(nullptr) + 3600);
  const DWORD past = static_cast<DWORD>(std::time(nullptr) - 3600);
  struct Case {
    const char* name;
    bool enabler;
    DWORD flag;
    DWORD expiry;
    std::string config;
    DWORD mode;
    DWORD level;
  } cases[] = {
      {"enabler before its expiry", true, 0x4, future, "0x10000000", 1, 0x4},
      {"expired enabler, configuration on", true, 0x4, past, "0x10000000", 0, 0},
      {"enabler without a flag", true, 0, future, "0x10000000", 0, 0},
      {"configuration in hexadecimal", false, 0, 0, "0x10000000", 2, 0x10000000},
      {"configuration in decimal", false, 0, 0, "12", 2, 12},
      {"configuration off", false, 0, 0, "0", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CLog::ResetForTests();
    Kvpf::SetLogConfigPath(Config(c.config));
    if (c.enabler) Kvpf::SetLogEnabler(local_ + u"\\Logs", c.flag, c.expiry, Enabler());
    CLog log;
    log << "record\n";
    EXPECT_EQ(Kvpf::GetLogMode(), c.mode);
    EXPECT_EQ(Kvpf::GetLogLevel(), c.level);
    EXPECT_EQ(log.good(), c.mode != 0) << "a log that is off discards its output";
  }
}

// The first object of a mode fixes its file: a trace log under the user's
// local application data, and a later default object writes into it.
TEST_F(DebugLogTest, TheFirstFileOfAModeServesTheProcess) {
  Kvpf::SetLogConfigPath(Config("0x10000000"));
  { CLog("DDI_UM_TRACE_LOG.txt", false) << " DrvDocumentPropertySheets\n"; }
  { CLog() << "default record\n"; }
  { CLog("DDI_UM_TRACE_LOG.txt", true) << " DrvDocumentPropertySheets\n"; }
  const std::u16string file = local_ + u"\\DEBUG_LOG\\WIN2000\\DDI_UM_TRACE_LOG.txt";
  EXPECT_EQ(core_test::ReadText(file),
            "IN << DrvDocumentPropertySheets\ndefault record\nOUT>> DrvDocumentPropertySheets\n");
  EXPECT_EQ(CLog::LogFolder(2, "DEBUG_LOG.txt"), local_ + u"\\DEBUG_LOG\\");
}

// An enabler writes into its own destination's DEBUG_LOG folder.
TEST_F(DebugLogTest, AnEnablerWritesIntoItsDestination) {
  Kvpf::SetLogEnabler(local_ + u"\\Logs", 0x1, static_cast<DWORD>(std::time(nullptr) + 60), Enabler());
  { CLog() << "enabled\n"; }
  EXPECT_EQ(core_test::ReadText(local_ + u"\\Logs\\DEBUG_LOG\\DEBUG_LOG.txt"), "enabled\n");
}

// Two entries and one exit: the time counts from the first entry.
TEST_F(DebugLogTest, ElapsedTimeCountsFromTheFirstEntry) {
  { CLog("DDI_UM_TRACE_LOG.txt", false); }
  Sleep(30);
  { CLog("DDI_UM_TRACE_LOG.txt", false); }
  { CLog("DDI_UM_TRACE_LOG.txt", true); }
  EXPECT_GE(CLog::GetElapsedTime(), 0.025f);
  EXPECT_EQ(CLog::GetElapsedTime(), 0.0f) << "both counts were reset";
}

TEST(DebugLogRecords, FieldLinesArePaddedTo25) {
  std::ostringstream out;
  Kvpf::WriteLogField(out, "dmSize", "220");
  Kvpf::WriteLogField(out, "AFieldNameLongerThanTwentyFive", "1");
  EXPECT_EQ(out.str(), "dmSize                   =  220\nAFieldNameLongerThanTwentyFive=  1\n");
}

TEST(DebugLogRecords, PublicDevmodeAndItsFields) {
  DEVMODEW dm{};
  std::u16string name = u"Orbel Lumeno 4200";
  std::copy(name.begin(), name.end(), dm.dmDeviceName);
  dm.dmSize = sizeof dm;
  dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COLLATE | 0x8000000;
  dm.dmPaperSize = 9;
  dm.dmPrintQuality = -3;
  std::ostringstream out;
  Kvpf::DumpPublicDevmode(out, &dm);
  const std::string text = out.str();
  EXPECT_EQ(text.rfind("<PublicDevmode>\ndmDeviceName             =  Orbel Lumeno 4200\n", 0), 0u);
  EXPECT_NE(text.find("\ndmPaperSize              =  9\n"), std::string::npos);
  EXPECT_NE(text.find("\ndmPrintQuality           =  -3\n"), std::string::npos);
  EXPECT_NE(text.find("\ndmPanningHeight          =  0\n"), std::string::npos);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 35);

  std::ostringstream fields;
  Kvpf::DumpDevmodeFields(fields, &dm);
  const std::string bits = fields.str();
  EXPECT_EQ(bits.rfind("<dmFields>\ndmOrientation            =  ON\ndmPaperSize              =  ON\n"
                       "dmPaperLength            =  OFF\n",
                       0),
            0u);
  EXPECT_NE(bits.find("\ndmCollate                =  ON\n"), std::string::npos);
  EXPECT_NE(bits.find("\ndmDisplayFixedOutPut     =  OFF\n"), std::string::npos);
  EXPECT_EQ(std::count(bits.begin(), bits.end(), '\n'), 30) << "29 bits; 0x8000000 has no line";
}

class DebugLogPrivateTest : public pal::test::SandboxTest {};

// The sample's settings through the manager: its output bin and colour; it
// has no output method.
TEST_F(DebugLogPrivateTest, PrivateSettingsOfTheSample) {
  core_test::SampleDriver driver;
  Kvpf::CDXDSingleton loader;
  model_test::Core core(model_test::CoreKind::Unidrv, model_test::CoreModel{});
  model_test::PrivatePart part;
  auto mgr = model_test::MakeManager(core, driver.printer(), loader, nullptr, &part);
  std::ostringstream out;
  Kvpf::DumpPrivateDevmodeEx(out, mgr.get());
  std::string color;
  ASSERT_EQ(mgr->GetValue("OutputColor", color), S_OK);
  EXPECT_EQ(out.str().substr(0, out.str().find("OutputColor")),
            "<PrivateDevmode>\nOutputBin                =  CenterTray\nFailed to get the setting of OutputMethod\n");
  EXPECT_NE(out.str().find("OutputColor              =  " + color + "\n"), std::string::npos);
}

}  // namespace
