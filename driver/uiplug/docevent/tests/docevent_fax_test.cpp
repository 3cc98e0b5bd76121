// The direct-fax module through its proxy: a fax job's start hands the
// module its help file, data-folder key, flags and records and takes back its
// answer and destinations; the flags follow the settings; the richest start
// function is chosen; the module and its layout library come only from their
// folders by plain names.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DFaxHandlerProxy.h"
#include "DocEvent.h"
#include "RoomLinks.h"
#include "dfax_standin.h"
#include "docevent_fixture.h"
#include "model/DataMgr.h"
#include "pal/actctx.h"
#include "pal/errors.h"
#include "pal/registry.h"
#include "pal/spooler.h"
#include "util/CoreUtil.h"

namespace docevent_test {
namespace {

constexpr char kAnswer[] = "@PJL SET JOBATTR=\"@DESE=0123\"\n@PJL SET JOBATTR=\"@DESE=+81 45 678\"\n";
constexpr char kKey[] = "Software\\Orbel\\Direct Fax\\Data Folder";

class FaxJob : public CheckedPrinterDc {
 protected:
  void SetUp() override {
    CheckedPrinterDc::SetUp();
    // The module beside the plug-in (the test program here), held so that its
    // log outlives the proxy's load.
    folder_ = Kvpf::PluginModuleFolder();
    ASSERT_FALSE(folder_.empty());
    ASSERT_EQ(pal::ToWindowsPath(DOCEVENT_DFAX), folder_ + u"kvdfax.dll");
    module_ = std::make_unique<StandIn>(folder_ + u"kvdfax.dll");
    ASSERT_TRUE(module_->set);
    module_->set(1, kAnswer);
    data_ = std::make_unique<Kvpf::LocalDataMgr>(mgr_.get());
  }
  void TearDown() override {
    data_.reset();
    module_.reset();
    CheckedPrinterDc::TearDown();
  }

  std::unique_ptr<Kvpf::CDFaxHandlerProxy> Proxy(const std::u16string& folder) {
    return std::make_unique<Kvpf::CDFaxHandlerProxy>(printer_, data_->get(), mgr_->GetDescription(),
                                                     u"C:\\drv\\Lumeno4200.chm", folder);
  }

  // Starts a fax document; the job id or SP_ERROR, the job-information
  // record and the handler's destinations.
  int StartFax(DWORD* error, Kvpf::JobInfoRecord* record, std::vector<BYTE>* addresses = nullptr) {
    Set("JobType", "Fax");
    Set("FaxModule", "True");
    HDC dc = OpenDc();
    EXPECT_NE(dc, nullptr);
    if (!dc) return SP_ERROR;
    g_refusal_error = 0;
    DOCINFOW info{sizeof info, u"To fax", nullptr, nullptr, 0};
    const int job = StartDocW(dc, &info);
    *error = job > 0 ? 0 : g_refusal_error;
    if (addresses && Handler()) *addresses = Handler()->fax_addresses();
    if (job > 0) {
      EndDoc(dc);
      if (r_.job_count()) Record(r_.Job(r_.job_count() - 1), *record);
    }
    DeleteDC(dc);
    return job;
  }

  std::u16string folder_;
  std::unique_ptr<StandIn> module_;
  std::unique_ptr<Kvpf::LocalDataMgr> data_;
};

TEST_F(FaxJob, AFaxDocumentReachesTheModuleAndIsSentWithItsDestinations) {
  DWORD error = 0;
  Kvpf::JobInfoRecord record;
  std::vector<BYTE> addresses;
  ASSERT_GT(StartFax(&error, &record, &addresses), 0) << module_->Log();
  // Help file, then the newest start: the flags of the settings with the
  // extended bit and the Letter bit (the sandbox's user is in a Letter
  // country, so the model's paper size defaults to Letter), no address record (the model has no cover sheet), the
  // model's texts and the layout library; the answer freed with null.
  const std::string expected =
      "StartDocFaxEx3 0 0x10002c key=" + std::string(kKey) + " printer=1 addresses=null max=0\n"
      "extra first=0 popup=0 id=1.3.6.1.4.1.119.1.40.297.93.1.38.20 ex=kvdfaxex.dll reso=portreso.dll layout=1\n"
      "FreeAllocatedMemory_Fax null\n";
  std::string log = module_->Log();
  // The help file is the one the printer's driver lists.
  const size_t help_end = log.find('\n');
  ASSERT_NE(help_end, std::string::npos);
  EXPECT_EQ(log.substr(0, 11), "SetHelpFax ");
  EXPECT_NE(log.find("Lumeno4200.chm"), std::string::npos);
  EXPECT_EQ(log.substr(help_end + 1), expected);
  EXPECT_STREQ(record.GetString(Kvpf::kJobItemJobType), "Fax");
  // The model has the document monitor: the answer's two lines are its fax
  // results, and nothing is left for the destinations item.
  EXPECT_STREQ(record.GetString(Kvpf::kJobItemFaxResult1), "@PJL SET JOBATTR=\"@DESE=0123\"");
  EXPECT_STREQ(record.GetString(Kvpf::kJobItemFaxResult2), "@PJL SET JOBATTR=\"@DESE=+81 45 678\"");
  EXPECT_STREQ(record.GetString(Kvpf::kJobItemFaxData), "");
  EXPECT_TRUE(addresses.empty());

  // The key names the data folder the module keeps its files in.
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, pal::ToUtf16(kKey).c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
  WCHAR folder[MAX_PATH] = {};
  DWORD size = sizeof folder, type = 0;
  ASSERT_EQ(RegQueryValueExW(key, u"", nullptr, &type, reinterpret_cast<BYTE*>(folder), &size), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  const std::u16string path(folder);
  EXPECT_EQ(path.substr(path.size() - 15), u"\\Orbel\\Fax Data");
  EXPECT_NE(GetFileAttributesW(folder), INVALID_FILE_ATTRIBUTES);
}

TEST_F(FaxJob, UnderTheDocumentMonitorTheAnswersFirstTwoLinesAreItsFaxResults) {
  struct Case {
    const char* answer;
    const char* result1;
    const char* result2;
    const char* rest;
  } cases[] = {
      {"first\nsecond\nthird\n", "first", "second", "third\n"},
      {"first\nsecond", "first", "second", "second"},
      {"only", "only", "only", "only"},
      {"\n\nrest", "", "", "rest"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    r_.reset();
    module_->set(1, c.answer);
    DWORD error = 0;
    Kvpf::JobInfoRecord record;
    ASSERT_GT(StartFax(&error, &record), 0) << module_->Log();
    EXPECT_STREQ(record.GetString(Kvpf::kJobItemFaxResult1), c.result1);
    EXPECT_STREQ(record.GetString(Kvpf::kJobItemFaxResult2), c.result2);
    EXPECT_STREQ(record.GetString(Kvpf::kJobItemFaxData), c.rest);
  }
}

// A model without the document monitor keeps the whole answer as the job's
// destinations.
class FaxJobWithoutMonitor : public FaxJob {
 protected:
  std::string CheckSettings() const override {
    std::string settings = kCheckSettings;
    const std::string on = "*CapSupport_DOCMON: True";
    settings.replace(settings.find(on), on.size(), "*CapSupport_DOCMON: False");
    return settings;
  }
};

TEST_F(FaxJobWithoutMonitor, TheWholeAnswerIsTheJobsDestinations) {
  DWORD error = 0;
  Kvpf::JobInfoRecord record;
  ASSERT_GT(StartFax(&error, &record), 0) << module_->Log();
  EXPECT_STREQ(record.GetString(Kvpf::kJobItemFaxData), kAnswer);
  EXPECT_STREQ(record.GetString(Kvpf::kJobItemFaxResult1), "");
  EXPECT_STREQ(record.GetString(Kvpf::kJobItemFaxResult2), "");
}

TEST_F(FaxJob, TheModulesRefusalCancelsTheJobAndOtherFailuresRefuseIt) {
  struct Case {
    int result;
    bool cancelled;
  } cases[] = {{0, true}, {2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    r_.reset();
    module_->set(c.result, kAnswer);
    DWORD error = 12345;
    Kvpf::JobInfoRecord record;
    EXPECT_LE(StartFax(&error, &record), 0);
    EXPECT_EQ(error == ERROR_PRINT_CANCELLED, c.cancelled) << error;
    EXPECT_NE(module_->Log().find("StartDocFaxEx3"), std::string::npos);
  }
}

TEST_F(FaxJob, FlagsFollowTheSettings) {
  struct Case {
    std::vector<std::pair<const char*, const char*>> settings;
    DWORD flags;
  } cases[] = {
      {{{"PDLKind", "PCL"}, {"pfsst_PJLUTF8", "Off"}}, 0x100020},
      {{{"PDLKind", "PS"}, {"pfsst_PJLUTF8", "On"}}, 0x300030},
      {{{"PhonebookExpansion", "True"}}, 0x100022},
      {{{"ReentryFaxAddress", "On"}, {"RestrictMultiaddressSend", "On"}}, 0x130020},
      {{{"AddressSpecifyingMethod", "Speeddial"}}, 0x140020},
      {{{"AddressSpecifyingMethod", "Addressbook"}}, 0x180020},
  };
  for (const Case& c : cases) {
    mgr_->RestoreOptions(initial_);
    for (const auto& [feature, value] : c.settings) Set(feature, value);
    auto proxy = Proxy(folder_);
    SCOPED_TRACE(testing::Message() << std::hex << c.flags);
    EXPECT_EQ(proxy->GetFaxFlags(), c.flags);
    // The extended flags add 0x4, and 0x8 as the model's paper size defaults
    // to Letter for the sandbox's user.
    EXPECT_EQ(proxy->GetFaxFlagsEx(), c.flags | 0xC);
  }
}

TEST_F(FaxJob, PhonebookAddressMaxPassesOnlyWhatExceedsTheModulesOwnLimit) {
  struct Case {
    const char* value;
    DWORD passed;
  } cases[] = {{"2000", 0}, {"2001", 2001}, {"0", 0}, {"12x", 0}, {"9999999999", 0}, {"", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    Set("PhonebookAddressMax", c.value);
    EXPECT_EQ(Proxy(folder_)->GetPhonebookAddressMax(), c.passed);
  }
}

TEST_F(FaxJob, TheRichestStartIsChosenAndItsAddressesArePacked) {
  // The older module under the same name in a folder of its own.
  const std::u16string old_folder = u"C:\\Old Plugin\\";
  core_test::PutCopy(old_folder + u"kvdfax.dll", DOCEVENT_DFAX_OLD);
  StandIn old_module(old_folder + u"kvdfax.dll");
  ASSERT_TRUE(old_module.set);
  struct Case {
    const char* what;
    bool newest;
    bool cover_sheet;
    const char* call;
    bool packed;
  } cases[] = {
      {"newest, cover sheet", true, true, "StartDocFaxEx3 0 0x10002c", true},
      {"newest, no cover sheet", true, false, "StartDocFaxEx3 0 0x10002c", false},
      {"older, cover sheet", false, true, "StartDocFaxEx 0 0x10002c", true},
      {"older, no cover sheet", false, false, "StartDocFax 0 0x100020", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StandIn& module = c.newest ? *module_ : old_module;
    module.set(1, kAnswer);
    auto proxy = Proxy(c.newest ? folder_ : old_folder);
    ASSERT_TRUE(proxy->bound());
    std::string answer;
    std::vector<BYTE> block;
    bool cancelled = false;
    EXPECT_EQ(proxy->Start(nullptr, c.cover_sheet, answer, block, &cancelled), 1);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(answer, kAnswer);
    const std::string log = module.Log();
    EXPECT_NE(log.find(std::string("\n") + c.call + " "), std::string::npos) << log;
    EXPECT_EQ(!block.empty(), c.packed);
    if (!c.packed) continue;
    EXPECT_NE(log.find("FreeAllocatedMemory_Fax record"), std::string::npos) << log;
    // The record, then the list and the one further text, each pointer at
    // its own copy inside the block.
    std::vector<std::u16string> destinations;
    ASSERT_TRUE(Kvpf::SplitMultiSz(block, destinations));
    EXPECT_EQ(destinations, (std::vector<std::u16string>{u"0123", u"+81 45 678"}));
    Kvpf::FaxAddressRecord record;
    std::memcpy(&record, block.data(), sizeof record);
    EXPECT_EQ(record.count, 2u);
    EXPECT_EQ(record.values[0] + record.values[1] * 10 + record.values[2] * 100, 321);
    const auto* end = reinterpret_cast<const WCHAR*>(block.data() + block.size());
    EXPECT_EQ(reinterpret_cast<BYTE*>(record.destinations), block.data() + sizeof record);
    ASSERT_NE(record.texts[2], nullptr);
    EXPECT_EQ(std::u16string(record.texts[2]), u"Cover");
    EXPECT_EQ(record.texts[2] + 6, end);
    for (int i : {0, 1, 3, 4, 5, 6}) EXPECT_EQ(record.texts[i], nullptr);
  }
}

TEST_F(FaxJob, AModuleThatCannotBeBoundStartsNothing) {
  auto proxy = Proxy(u"C:\\No Such Folder\\");
  EXPECT_FALSE(proxy->bound());
  std::string answer;
  std::vector<BYTE> block;
  bool cancelled = false;
  EXPECT_EQ(proxy->Start(nullptr, true, answer, block, &cancelled), 0);
  EXPECT_FALSE(cancelled);
  EXPECT_TRUE(answer.empty());
  // Nor without a help file to hand it.
  Kvpf::CDFaxHandlerProxy helpless(printer_, data_->get(), mgr_->GetDescription(), u"", folder_);
  ASSERT_TRUE(helpless.bound());
  EXPECT_EQ(helpless.Start(nullptr, false, answer, block, &cancelled), 0);
  EXPECT_FALSE(cancelled);
  EXPECT_EQ(module_->Log(), "");
}

TEST_F(FaxJob, LibrariesAreLoadedByPlainNamesLocalisedFirst) {
  struct Name {
    const char* value;
    const char16_t* name;
  } names[] = {{"Layout.dll,Dialogs", u"Layout.dll"}, {"Layout.dll", u"Layout.dll"}, {"..\\x.dll,a", u""},
               {"sub\\x.dll", u""},  {"C:\\x.dll", u""}, {"", u""}, {"..", u""}};
  for (const Name& n : names) {
    SCOPED_TRACE(n.value);
    EXPECT_EQ(Kvpf::FaxLibraryName(n.value), n.name);
  }
  constexpr LANGID kJapanese = 0x0411;
  const std::u16string folder = u"C:\\Layouts\\";
  const std::u16string localised = Kvpf::AddLanguageSuffix(u"Layout.dll", kJapanese);
  ASSERT_NE(localised, u"Layout.dll");
  core_test::PutCopy(folder + u"Layout.dll", DOCEVENT_DFAX_OLD);
  core_test::PutCopy(folder + localised, DOCEVENT_DFAX_OLD);
  auto loaded_name = [](HMODULE module) {
    WCHAR path[MAX_PATH] = {};
    GetModuleFileNameW(module, path, MAX_PATH);
    FreeLibrary(module);
    std::u16string p(path);
    return p.substr(p.rfind(u'\\') + 1);
  };
  HMODULE first = Kvpf::LoadLocalisedLibrary(folder, u"Layout.dll", kJapanese);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(loaded_name(first), localised);
  DeleteFileW((folder + localised).c_str());
  HMODULE plain = Kvpf::LoadLocalisedLibrary(folder, u"Layout.dll", kJapanese);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(loaded_name(plain), u"Layout.dll");
  EXPECT_EQ(Kvpf::LoadLocalisedLibrary(folder, u"..\\Layouts\\Layout.dll", kJapanese), nullptr);
}

// The layout library and the module are loaded with the plug-in's context
// active, as the plug-in's root hands it over, and no context is left
// active after the load.
TEST_F(FaxJob, LibrariesAreLoadedUnderThePluginsContext) {
  Kvpf::LinkUiRooms();
  const std::u16string folder = u"C:\\Fax Modules\\";
  core_test::PutCopy(folder + u"kvdfax.dll", DOCEVENT_DFAX_OLD);
  ASSERT_EQ(pal::ActiveCommonControlsVersion(), 5);
  HMODULE module = Kvpf::LoadLocalisedLibrary(folder, u"kvdfax.dll");
  ASSERT_NE(module, nullptr);
  auto loaded = reinterpret_cast<int (*)()>(GetProcAddress(module, "DFaxStandinLoadedControls"));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded(), 6);
  EXPECT_EQ(pal::ActiveCommonControlsVersion(), 5);
  FreeLibrary(module);
}

TEST(FaxAddresses, ABlockWithoutDestinationsHasNoList) {
  EXPECT_TRUE(Kvpf::PackFaxAddressRecord(nullptr).empty());
  Kvpf::FaxAddressRecord record{};
  std::vector<BYTE> block = Kvpf::PackFaxAddressRecord(&record);
  ASSERT_EQ(block.size(), sizeof record);
  std::vector<std::u16string> list{u"stale"};
  EXPECT_FALSE(Kvpf::SplitMultiSz(block, list));
  EXPECT_TRUE(list.empty());
  EXPECT_FALSE(Kvpf::SplitMultiSz({}, list));
  // A list pointer outside the block is not followed.
  record.destinations = reinterpret_cast<WCHAR*>(0x1000);
  block.assign(reinterpret_cast<BYTE*>(&record), reinterpret_cast<BYTE*>(&record) + sizeof record);
  EXPECT_FALSE(Kvpf::SplitMultiSz(block, list));
}

}  // namespace
}  // namespace docevent_test
