// The job-start checks: each one refuses the job where it must, with its
// message, and lets it through otherwise; the accounting checks likewise.
#include <gtest/gtest.h>

#include <fstream>

#include "DocEvent.h"
#include "DocPropFile.h"
#include "UserDetailsPrompt.h"
#include "resource.h"
#include "description/DxdSingleton.h"
#include "job/Jcid.h"
#include "pal/com.h"
#include "docevent_fixture.h"
#include "pal/errors.h"
#include "pal/files.h"
#include "pal/spooler.h"
#include "pal/user.h"
#include "settings/PrinterUserKey.h"

namespace docevent_test {
namespace {

struct Setting {
  const char* feature;
  const char* value;
};

// The popup's two answers: the details entered and confirmed, or Cancel
// (the user is then told the job is cancelled); the windows shown.
struct PopupCase {
  const char* name;
  std::vector<pal::ui::Step> steps;
  bool prints;
  std::vector<std::u16string> captions;
};

std::vector<PopupCase> PopupCases() {
  return {{"entered and confirmed",
           {pal::ui::Click(IDC_USERDETAILS_OWNER), pal::ui::SetText(IDC_USERDETAILS_OWNER, u"kim"),
            pal::ui::Click(IDC_USERDETAILS_ACCOUNT), pal::ui::SetText(IDC_USERDETAILS_ACCOUNT, u"A-7"),
            pal::ui::Click(IDOK)},
           true,
           {u"Enter User Details"}},
          {"cancelled", {pal::ui::Click(IDCANCEL)}, false, {u"Enter User Details", u"Job Cancelled"}}};
}

class JobStart : public CheckedPrinterDc {
 protected:

  // Starts a document with the settings; the job id, or SP_ERROR with the
  // last error in `error`.
  int Start(const std::vector<Setting>& settings, const std::vector<int>& answers, DWORD* error,
            Kvpf::JobInfoRecord* record = nullptr) {
    for (const auto& s : settings) Set(s.feature, s.value);
    for (int a : answers) pal::ui::Queue(pal::ui::Answer(a));
    HDC dc = OpenDc();
    EXPECT_NE(dc, nullptr);
    if (!dc) return SP_ERROR;
    g_refusal_error = 0;
    DOCINFOW info{sizeof info, u"Checked", nullptr, nullptr, 0};
    const int job = StartDocW(dc, &info);
    *error = job > 0 ? 0 : g_refusal_error;
    if (job > 0) {
      EndDoc(dc);
      if (record && r_.job_count()) Record(r_.Job(r_.job_count() - 1), *record);
    }
    DeleteDC(dc);
    return job;
  }

  // A job whose rules ask for the user details, the popup answered as the
  // case says: the windows the case names show, a job that goes out
  // carries what the user entered, and what the popup confirmed is stored
  // for the printer as the user's print-time settings (here the model's
  // pop-up store holds the mailbox password; a cancelled popup stores
  // nothing). The refusal's error in `error`.
  void StartWithThePopup(const PopupCase& c, DWORD* error) {
    Fresh();
    SetPrinterData("AccountingSystem", "Standard");
    Kvpf::DeletePrinterUserValue(printer_, u"UserInfo", u"MailboxPassword");
    pal::ui::Queue(c.steps);
    Kvpf::JobInfoRecord record;
    const int job = Start({{"AccountPopup_User", "On"}}, {}, error, &record);
    EXPECT_EQ(job > 0, c.prints);
    EXPECT_EQ(Captions(), c.captions);
    std::u16string stored;
    EXPECT_EQ(Kvpf::ReadPrinterUserString(printer_, u"UserInfo", u"MailboxPassword", stored), c.prints);
    if (job <= 0) return;
    std::vector<BYTE> block(Kvpf::AccountingBlock::kSize);
    record.GetAccountingBlock(block.data());
    DWORD flags = 0;
    std::memcpy(&flags, block.data(), 4);
    EXPECT_TRUE(flags & Kvpf::AccountingBlock::kFlagPopupValues);
    EXPECT_EQ(Kvpf::AccountingBlock::ReadText(block.data(), Kvpf::AccountingBlock::kPopupJobOwnerName, 33), u"kim");
    EXPECT_EQ(Kvpf::AccountingBlock::ReadText(block.data(), Kvpf::AccountingBlock::kPopupAccountId, 33), u"A-7");
  }

  // A one-time fax destination file of `size` bytes in the user's
  // temporary folder, as the fax tool leaves it.
  static std::u16string FaxFile(size_t size, const std::u16string& name = u"faxdest.txt") {
    WCHAR folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    const std::u16string path = std::u16string(folder) + name;
    std::string text = "@PJL SET JOBATTR=\"@DESE=1234\"\n";
    text.resize(size, 'x');
    core_test::PutText(path, text);
    return path;
  }
  static bool Exists(const std::u16string& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

  // Each case from the settings the printer was bound with, a renderer
  // without jobs and no message shown.
  void Fresh() {
    r_.reset();
    pal::ui::Reset();
    pal::ui::SetIdleTime(50);
    mgr_->RestoreOptions(initial_);
  }
  // Printed or refused as expected, cancelled or not, with these messages.
  void ExpectOutcome(int job, DWORD error, bool prints, DWORD expected_error,
                     const std::vector<std::u16string>& captions) {
    EXPECT_EQ(job > 0, prints) << error;
    if (!prints) {
      EXPECT_EQ(error == ERROR_PRINT_CANCELLED, expected_error == ERROR_PRINT_CANCELLED) << error;
    }
    EXPECT_EQ(Captions(), captions);
  }

  std::vector<std::u16string> Captions() {
    std::vector<std::u16string> out;
    for (const auto& w : pal::ui::Shown()) out.push_back(w.caption);
    return out;
  }
};

TEST_F(JobStart, EachCheckRefusesTheJobWithItsMessage) {
  struct Case {
    const char* name;
    std::vector<Setting> settings;
    std::vector<int> answers;
    bool prints;
    DWORD error;  // when refused: ERROR_PRINT_CANCELLED, or 0 when the job is refused without cancelling
    std::vector<std::u16string> captions;
    const char* job_type;  // when printed
  } cases[] = {
      {"normal print", {}, {}, true, 0, {}, "NormalPrint"},
      {"secure print without user ID", {{"JobType", "SecurePrint"}}, {IDOK}, false, 63, {u"User ID Required"}, ""},
      {"sample print without user ID", {{"JobType", "SamplePrint"}}, {IDOK}, false, 63, {u"User ID Required"}, ""},
      {"secure print, pass code too short, the user agrees",
       {{"JobType", "SecurePrint"}, {"SecurePrintUserID", "kim"}, {"SecurePrintPasscode", "12"}},
       {IDOK},
       true,
       0,
       {u"Passcode Too Short"},
       "NormalPrint"},
      {"secure print, pass code too short, the user cancels",
       {{"JobType", "SecurePrint"}, {"SecurePrintUserID", "kim"}, {"SecurePrintPasscode", "12"}},
       {IDCANCEL},
       false,
       63,
       {u"Passcode Too Short"},
       ""},
      {"secure print with user ID and pass code",
       {{"JobType", "SecurePrint"}, {"SecurePrintUserID", "kim"}, {"SecurePrintPasscode", "1234"}},
       {},
       true,
       0,
       {},
       "SecurePrint"},
      {"no minimum pass code", 
       {{"JobType", "SecurePrint"}, {"SecurePrintUserID", "kim"}, {"MinDigitPasscode", "0"}},
       {},
       true,
       0,
       {},
       "SecurePrint"},
      {"mailbox number 0", {{"JobType", "SaveToMailBox"}, {"MailboxNumber", "0"}}, {IDOK}, false, 0,
       {u"Mailbox Number Required"}, ""},
      {"manual retrieval without a document name",
       {{"JobType", "SaveToMailBox"}, {"RetrieveDocType", "Manual"}},
       {IDOK},
       false,
       0,
       {u"Document Name Required"},
       ""},
      {"mailbox job", {{"JobType", "SaveToMailBox"}, {"MailboxNumber", "12"}}, {}, true, 0, {}, "SaveToMailBox"},
      {"fax job without its destinations", {{"JobType", "Fax"}}, {}, true, 0, {}, "NormalPrint"},
      {"popup off without owner name or account choice",
       {{"JobOwnerName_LoginName", ""}},
       {IDOK},
       false,
       0,
       {u"User Details Required"},
       ""},
      {"popup off with an owner name", {{"JobOwnerName_LoginName", "bob"}}, {}, true, 0, {}, "NormalPrint"},
      {"popup off, account choice but no owner", {{"JobOwnerName_LoginName", ""}, {"SelectAccountingID", "None"}},
       {}, true, 0, {}, "NormalPrint"},
      {"names outside their code ranges while the check is off", {{"EGSIName", "abc"}}, {}, true, 0, {},
       "NormalPrint"},
      {"names within their code ranges", {{"pfsst_RQ4520", "On"}}, {}, true, 0, {}, "NormalPrint"},
      {"a name outside its code ranges", {{"pfsst_RQ4520", "On"}, {"CHHYName", "XyZ"}}, {}, false, 0, {}, ""},
      {"a job the driver made itself is not checked",
       {{"JobType", "SecurePrint"}, {"DocEventCreateJobType", "1"}},
       {},
       true,
       0,
       {},
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    DWORD error = 0;
    Kvpf::JobInfoRecord record;
    const int job = Start(c.settings, c.answers, &error, &record);
    ExpectOutcome(job, error, c.prints, c.error, c.captions);
    if (c.prints && c.job_type) {
      ASSERT_EQ(r_.job_count(), 1u);
      EXPECT_STREQ(record.GetString(Kvpf::kJobItemJobType), c.job_type);
    }
    if (c.prints && !c.job_type) {
      EXPECT_EQ(r_.job_count(), 0u) << "no job data for the driver's own job";
    }
  }
}


TEST_F(JobStart, AccountingRefusesTheJobWithItsMessage) {
  const std::string fax = pal::ToUtf8(FaxFile(100));
  struct Case {
    const char* name;
    std::vector<Setting> printer_data;
    std::vector<Setting> settings;
    std::vector<int> answers;
    bool prints;
    DWORD error;
    std::vector<std::u16string> captions;
    const char16_t* text;  // of the first message, when given
  } cases[] = {
      {"the tool is not installed", {{"AccountingSystem", "UseTool"}}, {}, {}, true, 0, {}, nullptr},
      {"a fax job by billing ID opens no dialog",
       {{"AccountingSystem", "Standard"}, {"AccountIDSelection", "BillingID"}},
       {{"AccountPopup_User", "On"}, {"JobType", "Fax"}, {"FaxModule", "True"}, {"FileNameOneTime", fax.c_str()}},
       {},
       true,
       0,
       {},
       nullptr},
      {"billing pass code shorter than the minimum",
       {{"AccountIDSelection", "BillingID"}},
       {{"BillingID_User", "B-1"}, {"BillingIDPassword_User", "12"}},
       {IDOK},
       false,
       0,
       {u"Passcode Too Short"},
       u"Billing Passcode needs at least 4 digits and takes at most 32."},
      {"no minimum for the billing pass code",
       {{"AccountIDSelection", "BillingID"}},
       {{"BillingID_User", "B-1"}, {"MinDigitPasscode", "0"}},
       {},
       true,
       0,
       {},
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    for (const auto& s : c.printer_data) SetPrinterData(s.feature, s.value);
    DWORD error = 0;
    const int job = Start(c.settings, c.answers, &error);
    ExpectOutcome(job, error, c.prints, c.error, c.captions);
    if (c.text && !pal::ui::Shown().empty()) {
      EXPECT_EQ(pal::ui::Shown()[0].text, c.text);
    }
  }
}

// A job whose rules ask for the user details opens the popup: what the
// user enters there goes out with the job and is kept for the printer, so
// that the next job's popup starts from it; Cancel tells the user the job
// is cancelled and cancels it.
TEST_F(JobStart, ThePopupAsksForTheUserDetailsAndTheJobCarriesThem) {
  for (const PopupCase& c : PopupCases()) {
    SCOPED_TRACE(c.name);
    DWORD error = 0;
    StartWithThePopup(c, &error);
    if (!c.prints) {
      EXPECT_EQ(error, static_cast<DWORD>(ERROR_PRINT_CANCELLED));
    }
  }
}

// Without the plug-in's dialogs linked there is no popup to ask with: the
// user is told, and the job does not go out without its details.
TEST_F(JobStart, WithoutThePopupLinkedAJobThatNeedsItIsCancelledWithAMessage) {
  SetPrinterData("AccountingSystem", "Standard");
  Kvpf::SetUserDetailsDialogOpener(nullptr);
  DWORD error = 0;
  const int job = Start({{"AccountPopup_User", "On"}}, {IDOK}, &error);
  Kvpf::LinkUiRooms();
  ExpectOutcome(job, error, false, ERROR_PRINT_CANCELLED, {u"Job Cancelled"});
  if (!pal::ui::Shown().empty()) {
    EXPECT_EQ(pal::ui::Shown()[0].text, u"No user details were entered, so the job was cancelled.");
  }
}

// The plug-in module as the spooler's user-interface side loads it: its own
// start hands its document events the popup, with nothing of the test's.
class PluginJobStart : public JobStart {
 protected:
  void SetUp() override {
    through_plugin_ = true;
    JobStart::SetUp();
    Kvpf::SetUserDetailsDialogOpener(nullptr);
  }
  void TearDown() override {
    JobStart::TearDown();
    Kvpf::LinkUiRooms();
  }
};

// The plug-in's own refusal reaches the application as the layer's
// cancellation; what counts here is the popup and the job.
TEST_F(PluginJobStart, ThePlugInsStartLinksThePopupToItsDocumentEvents) {
  for (const PopupCase& c : PopupCases()) {
    SCOPED_TRACE(c.name);
    DWORD error = 0;
    StartWithThePopup(c, &error);
  }
}

TEST_F(JobStart, AOneTimeFaxFileIsReadOnceWhenItIsTheDriversToRead) {
  struct Case {
    const char* name;
    std::u16string path;
    bool from_file;  // else the direct-fax module beside the plug-in is asked
    bool deleted;
  } cases[] = {
      {"largest file", FaxFile(25711, u"fax1.txt"), true, true},
      {"one byte too many", FaxFile(25712, u"fax2.txt"), false, false},
      {"empty file", FaxFile(0, u"fax3.txt"), false, false},
      {"outside the temporary folder", u"C:\\Users\\Public\\fax4.txt", false, false},
      {"a named pipe", u"\\\\.\\pipe\\fax", false, false},
  };
  core_test::PutText(u"C:\\Users\\Public\\fax4.txt", "@PJL SET JOBATTR=\"@DESE=1\"\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    DWORD error = 0;
    Kvpf::JobInfoRecord record;
    const std::string path = pal::ToUtf8(c.path);
    const int job = Start({{"JobType", "Fax"}, {"FaxModule", "True"}, {"FileNameOneTime", path.c_str()}}, {}, &error,
                          &record);
    ASSERT_GT(job, 0);
    EXPECT_STREQ(record.GetString(Kvpf::kJobItemJobType), "Fax");
    // The file's text is the job's destinations; the module's answer, under
    // this model's document monitor, starts with its fax results.
    if (c.from_file) {
      EXPECT_EQ(std::string(record.GetString(Kvpf::kJobItemFaxData)).substr(0, 28), "@PJL SET JOBATTR=\"@DESE=1234");
    } else {
      EXPECT_EQ(std::string(record.GetString(Kvpf::kJobItemFaxResult1)).substr(0, 28), "@PJL SET JOBATTR=\"@DESE=0123");
    }
    if (c.path.find(u"pipe") == std::u16string::npos) {
      EXPECT_EQ(!Exists(c.path), c.deleted);
    }
  }
}

TEST_F(JobStart, TheRecordCarriesTheJobOwnerModulesTexts) {
  struct Case {
    std::vector<Setting> printer_data;
    std::vector<Setting> settings;
    const char* owner;
  } cases[] = {
      {{}, {}, "OWNER-FROM-LOGIN"},
      {{{"SpecifyJobOwnerName_User", "EnterName"}}, {{"JobOwnerName_User", "bob"}}, "OWNER:bob"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.owner);
    Fresh();
    for (const auto& s : c.printer_data) SetPrinterData(s.feature, s.value);
    DWORD error = 0;
    Kvpf::JobInfoRecord record;
    ASSERT_GT(Start(c.settings, {}, &error, &record), 0);
    EXPECT_STREQ(record.GetString(Kvpf::kJobItemJobOwnerString), c.owner);
    EXPECT_STREQ(record.GetString(Kvpf::kJobItemHostAddressAttribute), "HOST-192.0.2.7");
  }
}

TEST_F(JobStart, TheOutsideToolsDetailsGoIntoTheAccountingBlock) {
  // The accounting tool, standing in as a COM class of the layer.
  struct Prompt final : Kvpf::IUserDetailsComponent {
    HRESULT QueryInterface(REFIID riid, void** ppv) override {
      *ppv = (riid == IID_IUnknown || riid == Kvpf::kUserDetailsNewerInterface ||
              riid == Kvpf::kUserDetailsOlderInterface)
                 ? this
                 : nullptr;
      return *ppv ? S_OK : E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT SetTitle(BSTR) override { return S_OK; }
    HRESULT Reserved() override { return S_OK; }
    HRESULT AddField(const char*, const char*) override { return S_OK; }
    HRESULT Show(HWND, const char*, char* result, int) override {
      static const char kAnswer[] = "UserID=kim\0Password=\0AccountID=A-7\0Domain=lab\0";
      std::memcpy(result, kAnswer, sizeof kAnswer);
      return 0;
    }
  } prompt;
  struct Factory final : IClassFactory {
    explicit Factory(IUnknown* p) : p(p) {}
    HRESULT QueryInterface(REFIID, void** ppv) override {
      *ppv = this;
      return S_OK;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT CreateInstance(IUnknown*, REFIID riid, void** ppv) override { return p->QueryInterface(riid, ppv); }
    HRESULT LockServer(BOOL) override { return S_OK; }
    IUnknown* p;
  } factory(&prompt);
  DWORD older = 0, newer = 0;
  ASSERT_EQ(CoRegisterClassObject(Kvpf::kUserDetailsOlderClass, &factory, CLSCTX_INPROC_SERVER, 0, &older), S_OK);
  ASSERT_EQ(CoRegisterClassObject(Kvpf::kUserDetailsNewerClass, &factory, CLSCTX_INPROC_SERVER, 0, &newer), S_OK);
  SetPrinterData("AccountingSystem", "UseTool");
  DWORD error = 0;
  Kvpf::JobInfoRecord record;
  ASSERT_GT(Start({}, {}, &error, &record), 0);
  std::vector<BYTE> block(Kvpf::AccountingBlock::kSize);
  record.GetAccountingBlock(block.data());
  DWORD flags = 0;
  std::memcpy(&flags, block.data(), 4);
  EXPECT_TRUE(flags & Kvpf::AccountingBlock::kFlagUserDetails);
  EXPECT_EQ(Kvpf::AccountingBlock::ReadText(block.data(), Kvpf::AccountingBlock::kJobOwnerName, 33), u"kim");
  EXPECT_EQ(Kvpf::AccountingBlock::ReadText(block.data(), Kvpf::AccountingBlock::kAccountId, 33), u"A-7");
  EXPECT_EQ(Kvpf::AccountingBlock::ReadText(block.data(), Kvpf::AccountingBlock::kDomainId, 65), u"lab");
  CoRevokeClassObject(older);
  CoRevokeClassObject(newer);
}

TEST_F(JobStart, AMailboxTrayTakesTheOutputMethodOfTheUsersDefault) {
  // The user's default DEVMODE of the printer chose a mailbox.
  Set("OutputMethod", "Mailbox3");
  std::vector<BYTE> user = JobDevmode();
  PRINTER_INFO_9W info{reinterpret_cast<DEVMODEW*>(user.data())};
  ASSERT_TRUE(SetPrinterW(printer_, 9, reinterpret_cast<LPBYTE>(&info), 0));
  Set("OutputMethod", "Tray");
  DWORD error = 0;
  Kvpf::JobInfoRecord record;
  ASSERT_GT(Start({{"MailboxTray", "True"}}, {}, &error, &record), 0);
  EXPECT_STREQ(record.GetString(Kvpf::kJobItemOutputMethod), "Mailbox3");
  Fresh();
  Kvpf::JobInfoRecord without;
  ASSERT_GT(Start({{"MailboxTray", "False"}}, {}, &error, &without), 0);
  EXPECT_FALSE(without.IsSet(Kvpf::kJobItemOutputMethod));
}

TEST_F(JobStart, AJobMonitorOfVersion256OnGetsAJobClientIdentifier) {
  std::u16string direct;
  const std::u16string root = Kvpf::GetUserRegistryRoot(printer_);
  const bool machine_has_one = Kvpf::BuildJcid(&direct, &root) == Kvpf::kJcidOk;
  for (const char* version : {"0xFF", "0x100", "256"}) {
    SCOPED_TRACE(version);
    Fresh();
    DWORD error = 0;
    Kvpf::JobInfoRecord record;
    ASSERT_GT(Start({{"JobMon_IF_Version", version}}, {}, &error, &record), 0);
    const bool expected = std::string(version) != "0xFF" && machine_has_one;
    EXPECT_EQ(record.IsSet(Kvpf::kJobItemJobClientId), expected);
    if (expected) {
      EXPECT_EQ(std::string(record.GetString(Kvpf::kJobItemJobClientId)).substr(0, 14),
                pal::ToUtf8(direct).substr(0, 14));
    }
  }
}

// A driver whose configuration fixes the job type.
class FixedJobType : public JobStart {
 protected:
  void SetUp() override {}
  void Fix(const char* line) {
    SandboxTest::SetUp();
    pal::ui::Reset();
    pal::ui::SetIdleTime(50);
    ASSERT_NO_FATAL_FAILURE(Install(kCheckSettings, CoreKind::Unidrv, line));
  }
};

TEST_F(FixedJobType, ASecureJobWithAShortPassCodeIsCancelled) {
  ASSERT_NO_FATAL_FAILURE(Fix("JobType.enforced=1"));
  DWORD error = 0;
  const int job = Start({{"SecurePrintUserID", "kim"}, {"SecurePrintPasscode", "12"}}, {IDOK}, &error);
  ExpectOutcome(job, error, false, ERROR_PRINT_CANCELLED, {u"Passcode Too Short"});
  ASSERT_FALSE(pal::ui::Shown().empty());
  EXPECT_EQ(pal::ui::Shown()[0].text, u"The passcode is shorter than the printer accepts. Enter a longer passcode.");
}

TEST_F(FixedJobType, AFormJobNeedsItsFormName) {
  ASSERT_NO_FATAL_FAILURE(Fix("JobType.enforced=6"));
  DWORD error = 0;
  ExpectOutcome(Start({}, {IDOK}, &error), error, false, 0, {u"Form Name Required"});
  Fresh();
  Kvpf::JobInfoRecord record;
  const int job = Start({{"FormName", "Invoice"}}, {}, &error, &record);
  ExpectOutcome(job, error, true, 0, {});
  EXPECT_STREQ(record.GetString(Kvpf::kJobItemJobType), "Form");
  EXPECT_STREQ(record.GetString(Kvpf::kJobItemDestination), "Invoice");
}

}  // namespace
}  // namespace docevent_test
