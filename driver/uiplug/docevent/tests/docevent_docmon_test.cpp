// The document-monitor client: found through the registry, bound at run time
// from the monitor's own folder, handed one job record with one destination.
#include <gtest/gtest.h>

#include <cstring>

#include "DocMonClient.h"
#include "SampleDriver.h"
#include "docevent_fixture.h"
#include "job/JobInfoRecord.h"
#include "pal/modules.h"
#include "pal/registry.h"
#include "pal/time.h"
#include "sandbox.h"

namespace docevent_test {
namespace {

using Kvpf::DocMonJobInfo;

const char16_t kFolder[] = u"C:\\Program Files\\Serravel\\";

// The monitor installed with `module_file` as its client module `name`;
// the module as loaded.
HMODULE InstallMonitor(const char* module_file, const char16_t* name) {
  core_test::PutText(std::u16string(kFolder) + u"docmon.exe", "monitor");
  core_test::PutCopy(std::u16string(kFolder) + name, module_file);
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Valmor\\Serravel\\Client\\DocMon", 0, nullptr, 0, KEY_WRITE,
                      nullptr, &key, nullptr) != ERROR_SUCCESS)
    return nullptr;
  const std::u16string program = std::u16string(kFolder) + u"docmon.exe";
  RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(program.c_str()),
                 static_cast<DWORD>((program.size() + 1) * 2));
  RegSetValueExW(key, u"VdmApi", 0, REG_SZ, reinterpret_cast<const BYTE*>(name),
                 static_cast<DWORD>((std::u16string(name).size() + 1) * 2));
  RegCloseKey(key);
  return LoadLibraryW((std::u16string(kFolder) + name).c_str());
}

class DocMon : public pal::test::SandboxTest {
 protected:
  void Install(const char* module_file, const char16_t* name = u"vdmapi.dll") {
    module_ = InstallMonitor(module_file, name);
    ASSERT_NE(module_, nullptr);
    calls_ = reinterpret_cast<const char* (*)()>(GetProcAddress(module_, "DocMonCalls"));
    sessions_ = reinterpret_cast<int (*)()>(GetProcAddress(module_, "DocMonOpenSessions"));
    record_ = reinterpret_cast<DWORD (*)(const BYTE**, const BYTE**)>(GetProcAddress(module_, "DocMonRecord"));
  }
  void TearDown() override {
    if (module_) FreeLibrary(module_);
  }
  void Fill(Kvpf::JobInfoRecord& record, const char* type) {
    record.SetText(Kvpf::kJobItemDocumentName, std::string(260, 'd').c_str());
    record.SetText(Kvpf::kJobItemPrinterName, "Lumeno");
    record.SetText(Kvpf::kJobItemUserName, "kim");
    record.SetText(Kvpf::kJobItemPortName, "USB001");
    record.SetText(Kvpf::kJobItemDestination, "Tray 1");
    record.SetText(Kvpf::kJobItemJobType, type);
  }
  static std::string Text(const BYTE* at, size_t size) {
    size_t n = 0;
    while (n < size && at[n]) ++n;
    return std::string(reinterpret_cast<const char*>(at), n);
  }
  static DWORD Word(const BYTE* at) {
    DWORD v;
    std::memcpy(&v, at, 4);
    return v;
  }
  HMODULE module_ = nullptr;
  const char* (*calls_)() = nullptr;
  int (*sessions_)() = nullptr;
  DWORD (*record_)(const BYTE**, const BYTE**) = nullptr;
};

TEST_F(DocMon, WithoutTheMonitorEveryStepDoesNothing) {
  EXPECT_EQ(Kvpf::DocMonLoader_Initialize(0), nullptr);
  DocMonJobInfo info;
  Kvpf::JobInfoRecord record;
  EXPECT_FALSE(info.Fill(record, nullptr));
  EXPECT_EQ(Kvpf::DocMonLoader_UnInitialize(nullptr), 0);
}

TEST_F(DocMon, AJobIsRegisteredWithOneDestination) {
  ASSERT_NO_FATAL_FAILURE(Install(DOCEVENT_DOCMON));
  Kvpf::JobInfoRecord record;
  Fill(record, "SecurePrint");
  {
    DocMonJobInfo info;
    ASSERT_TRUE(info.Fill(record, nullptr));
    EXPECT_STREQ(record.GetString(Kvpf::kJobItemJobClientId), "C77.J0042");
    ASSERT_TRUE(info.Submit());
    Kvpf::DocMonLoader_ExecDocMon(info.session());
    info.Reset();
  }
  EXPECT_STREQ(calls_(), "Init(0) SetDataEx Exec UnInit ");
  EXPECT_EQ(sessions_(), 0);
  const BYTE *job = nullptr, *destination = nullptr;
  ASSERT_EQ(record_(&job, &destination), 812u);
  EXPECT_EQ(Word(job), 608u);
  EXPECT_EQ(Word(job + 4), 1u);
  EXPECT_EQ(Text(job + 16, 260), "USB001");
  EXPECT_EQ(Text(job + 276, 256), "Lumeno");
  EXPECT_EQ(Text(job + 532, 64), "kim");
  EXPECT_EQ(Word(destination), 812u);
  EXPECT_EQ(Word(destination + 4), 3u) << "secure print";
  EXPECT_EQ(Text(destination + 272, 64), "J0042");
  // A document name of 260 bytes fills its field without a zero.
  EXPECT_EQ(Text(destination + 336, 260), std::string(260, 'd'));
  EXPECT_EQ(destination[336 + 259], 'd') << "no zero inside the field";
  EXPECT_EQ(Text(destination + 732, 80), "Tray 1");
}

TEST_F(DocMon, AnOlderModuleGetsTheOlderLayout) {
  ASSERT_NO_FATAL_FAILURE(Install(DOCEVENT_DOCMON_OLD, u"vdmold.dll"));
  struct Case {
    const char* type;
    const char* fax;
    DWORD flag;
  } cases[] = {{"Fax", "@PJL SET JOBATTR=\"@DESE=1\"\n", 1}, {"Fax", "0123456\n", 0}, {"NormalPrint", "", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fax);
    Kvpf::JobInfoRecord record;
    Fill(record, c.type);
    record.SetText(Kvpf::kJobItemFaxData, c.fax);
    DocMonJobInfo info;
    ASSERT_TRUE(info.Fill(record, nullptr));
    EXPECT_EQ(info.kind(), std::string(c.type) == "Fax" ? (c.flag ? 6u : 1u) : 0u);
    ASSERT_TRUE(info.Submit());
    const BYTE *header = nullptr, *destination = nullptr;
    ASSERT_EQ(record_(&header, &destination), 660u);
    EXPECT_EQ(Word(header), 1u);
    EXPECT_EQ(Text(header + 12, 260), "USB001");
    EXPECT_EQ(Word(destination), 660u);
    EXPECT_EQ(Word(destination + 4), c.flag);
    EXPECT_EQ(Text(destination + 272, 64), "J0042");
  }
  EXPECT_NE(std::string(calls_()).find("SetData "), std::string::npos);
}

class MonitoredPrinter : public CheckedPrinterDc {
 protected:
  void SetUp() override {
    CheckedPrinterDc::SetUp();
    module_ = InstallMonitor(DOCEVENT_DOCMON, u"vdmapi.dll");
    ASSERT_NE(module_, nullptr);
  }
  void TearDown() override {
    PrinterDc::TearDown();
    FreeLibrary(module_);
  }
  HMODULE module_ = nullptr;
};

TEST_F(MonitoredPrinter, AJobIsRegisteredWhenTheUserSwitchedTheMonitorOn) {
  auto calls = reinterpret_cast<const char* (*)()>(GetProcAddress(module_, "DocMonCalls"));
  auto reset = reinterpret_cast<void (*)()>(GetProcAddress(module_, "DocMonReset"));
  for (const char* use : {"Off", "On"}) {
    SCOPED_TRACE(use);
    reset();
    r_.reset();
    Set("UseDocumentMonitor", use);
    HDC dc = OpenDc();
    ASSERT_NE(dc, nullptr);
    DOCINFOW info{sizeof info, u"Watched", nullptr, nullptr, 0};
    ASSERT_GT(StartDocW(dc, &info), 0);
    EndDoc(dc);
    DeleteDC(dc);
    ASSERT_EQ(r_.job_count(), 1u);
    Kvpf::JobInfoRecord record;
    Record(r_.Job(0), record);
    if (std::string(use) == "On") {
      EXPECT_STREQ(calls(), "Init(0) UnInit Init(0) SetDataEx Exec UnInit ");
      EXPECT_STREQ(record.GetString(Kvpf::kJobItemJobClientId), "C77.J0042");
    } else {
      EXPECT_STREQ(calls(), "Init(0) UnInit ") << "only the probe";
      EXPECT_FALSE(record.IsSet(Kvpf::kJobItemJobClientId));
    }
  }
}

TEST(DocMonDelay, ADelayedJobWaitsForTheNextTimeOfDay) {
  // 09:00:00 and 08:30:40 local time of one day.
  auto local = [](WORD h, WORD m, WORD s) {
    SYSTEMTIME t{2026, 12, 4, 17, h, m, s, 0};
    FILETIME lf{}, utc{};
    SystemTimeToFileTime(&t, &lf);
    LocalFileTimeToFileTime(&lf, &utc);
    const ULONGLONG ticks = static_cast<ULONGLONG>(utc.dwHighDateTime) << 32 | utc.dwLowDateTime;
    return static_cast<LONGLONG>(ticks / 10000000ULL) - 11644473600LL;
  };
  const WORD half_past_eight = 8 << 8 | 30;
  EXPECT_EQ(DocMonJobInfo::DelayFrom(local(9, 0, 0), half_past_eight), 23 * 3600 + 30 * 60);
  EXPECT_EQ(DocMonJobInfo::DelayFrom(local(8, 30, 40), half_past_eight), -40);
}

}  // namespace
}  // namespace docevent_test
