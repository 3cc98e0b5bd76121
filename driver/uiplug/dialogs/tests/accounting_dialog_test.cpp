// The sample's accounting dialog opened as its command opens it and filled
// in by the scripted user: the accounting system it offers, the job owner
// name given by hand or as the login name, the billing ID with its password.
#include <cstring>

#include "UserDetailsPrompt.h"
#include "dialogs_fixture.h"
#include "pal/com.h"

namespace {

using namespace dialogs_test;

// The outside accounting tool, registered for the test's thread.
class AccountingTool {
 public:
  AccountingTool() {
    CoInitialize(nullptr);
    for (const CLSID& id : {Kvpf::kUserDetailsNewerClass, Kvpf::kUserDetailsOlderClass}) {
      DWORD cookie = 0;
      if (CoRegisterClassObject(id, &factory_, CLSCTX_INPROC_SERVER, 0, &cookie) == S_OK) cookies_.push_back(cookie);
    }
  }
  ~AccountingTool() {
    for (DWORD cookie : cookies_) CoRevokeClassObject(cookie);
    CoUninitialize();
  }

 private:
  struct Object final : IUnknown {
    HRESULT QueryInterface(REFIID, void** ppv) override {
      *ppv = this;
      return S_OK;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
  } object_;
  struct Factory final : IClassFactory {
    explicit Factory(IUnknown* object) : object(object) {}
    HRESULT QueryInterface(REFIID, void** ppv) override {
      *ppv = this;
      return S_OK;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT CreateInstance(IUnknown*, REFIID riid, void** ppv) override { return object->QueryInterface(riid, ppv); }
    HRESULT LockServer(BOOL) override { return S_OK; }
    IUnknown* object;
  } factory_{&object_};
  std::vector<DWORD> cookies_;
};

class AccountingDialog : public DialogTest {
 protected:
  INT_PTR Open(std::vector<ui::Step> steps, bool permission = true) {
    return DialogTest::Open("DLG_D001_Accounting", std::move(steps), permission);
  }
};

TEST_F(AccountingDialog, UseToolIsOfferedOnlyUnderTheMakersFeatureSetWithTheToolPresent) {
  struct Case {
    const char* name;
    const char* featureSet;
    bool tool;
    const char* kept;  // AccountingSystem after opening on "UseTool"
    LRESULT listed;
  } cases[] = {
      {"KV with the tool", "KV", true, "UseTool", 3},
      {"KV without the tool", "KV", false, "None", 2},
      {"another feature set with the tool", "XX", true, "None", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    model_->Data().answers["pfsst_FeatureSet"] = c.featureSet;
    model_->Set("AccountingSystem", "UseTool");
    std::unique_ptr<AccountingTool> tool(c.tool ? new AccountingTool : nullptr);
    LRESULT listed = 0;
    Open({ui::Call([&](HWND dialog) {
            listed = SendDlgItemMessageW(dialog, IDC_ACCOUNTING_SYSTEM, CB_GETCOUNT, 0, 0);
          }),
          ui::Click(IDCANCEL)});
    EXPECT_EQ(Value("AccountingSystem"), c.kept);
    EXPECT_EQ(listed, c.listed);
  }
}

// A billing ID of blanks is refused when the field is left; an empty one
// dims the billing ID password and its label, a typed one enables them.
TEST_F(AccountingDialog, TheBillingPasswordFollowsTheBillingIDAndBlanksAreRefused) {
  std::vector<bool> enabled;
  const auto note = [&] {
    return std::vector<ui::Step>{NoteEnabled(enabled, IDC_ACCOUNTING_BILLING_PASSWORD),
                                 NoteEnabled(enabled, IDC_ACCOUNTING_BILLING_PASSWORD_TITLE)};
  };
  std::vector<std::u16string> shown;
  const INT_PTR result =
      Open(Join({Enter(IDC_ACCOUNTING_BILLING, u"B-12"), note(), Enter(IDC_ACCOUNTING_BILLING, u""), note(),
                 Enter(IDC_ACCOUNTING_BILLING, u"   "),
                 {ui::Click(IDC_ACCOUNTING_DOMAIN), ui::Answer(IDOK), Note(shown, IDC_ACCOUNTING_BILLING),
                  ui::Click(IDCANCEL)}}));
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(enabled, (std::vector<bool>{true, true, false, false}));
  ASSERT_EQ(ShownMessages().size(), 1u);
  EXPECT_EQ(ShownMessages()[0].substr(0, 20), u"User ID Not Accepted");
  EXPECT_EQ(shown, (std::vector<std::u16string>{u""})) << "the last accepted text comes back";
}

// The job owner name mode is applied at once, without a question, and
// empties the password that went with the old mode; the login name mode
// shows the login name read-only and lets OK through.
TEST_F(AccountingDialog, ChangingHowTheOwnerNameIsGivenEmptiesItsPasswordSilently) {
  sandbox_.Set("user", "kowalski");
  SetW("JobOwnerNamePassword_User", u"secret1");
  SetW("JobOwnerNamePassword_Admin", u"admin99");
  std::vector<std::u16string> owner;
  bool readOnly = false;
  const INT_PTR result = Open({Note(owner, IDC_ACCOUNTING_OWNER), ui::Call([&](HWND dialog) {
                                 readOnly = (GetWindowLongW(GetDlgItem(dialog, IDC_ACCOUNTING_OWNER), GWL_STYLE) &
                                             ES_READONLY) != 0;
                               }),
                               ui::SelectText(IDC_ACCOUNTING_OWNER_MODE, u"Enter Name"), Note(owner, IDC_ACCOUNTING_OWNER),
                               ui::Click(IDCANCEL)});
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_TRUE(readOnly);
  EXPECT_EQ(owner, (std::vector<std::u16string>{u"kowalski", u""}));
  EXPECT_TRUE(ShownMessages().empty());
  EXPECT_EQ(Value("SpecifyJobOwnerName_User"), "EnterName");
  EXPECT_EQ(ValueW("JobOwnerNamePassword_User"), u"");
  EXPECT_EQ(ValueW("JobOwnerNamePassword_Admin"), u"admin99") << "the other mode's password stays";
}

// OK refuses an empty job owner name and a billing ID password shorter
// than "MinDigitPasscode" (4), each with its message, and keeps the dialog
// open; the login name passes.
TEST_F(AccountingDialog, OkRefusesAnEmptyOwnerAndAShortBillingPassword) {
  struct Case {
    const char* name;
    const char* mode;
    std::vector<ui::Step> steps;
    std::u16string message;  // caption of the first message
    INT_PTR result;
  } cases[] = {
      {"owner name entered by hand and empty", "EnterName", {ui::Click(IDOK), ui::Answer(IDOK), ui::Click(IDCANCEL)},
       u"User Details Required", IDCANCEL},
      {"billing password of 3",
       "LoginName",
       Join({Enter(IDC_ACCOUNTING_BILLING, u"B-1"), Enter(IDC_ACCOUNTING_BILLING_PASSWORD, u"123"),
             {ui::Click(IDOK), ui::Answer(IDOK), ui::Click(IDCANCEL)}}),
       u"Passcode Too Short", IDCANCEL},
      {"login name and a billing password of 4",
       "LoginName",
       Join({Enter(IDC_ACCOUNTING_BILLING, u"B-1"), Enter(IDC_ACCOUNTING_BILLING_PASSWORD, u"1234"), {ui::Click(IDOK)}}),
       u"", IDOK},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Reset();
    model_->Set("SpecifyJobOwnerName_User", c.mode);
    SetW("BillingID_User", u"");
    SetW("BillingIDPassword_User", u"");
    EXPECT_EQ(Open(c.steps), c.result);
    const auto messages = ShownMessages();
    if (c.message.empty()) {
      EXPECT_TRUE(messages.empty());
      EXPECT_EQ(ValueW("BillingIDPassword_User"), u"1234");
    } else {
      ASSERT_FALSE(messages.empty());
      EXPECT_EQ(messages[0].substr(0, c.message.size()), c.message);
    }
  }
}

// Defaults in user mode on a sheet that may not change the printer's
// settings: the user's own accounting texts empty, the administrator's stay.
TEST_F(AccountingDialog, UserDefaultsWithoutPermissionLeaveTheAdministratorsSettings) {
  SetW("JobOwnerName_User", u"kim");
  SetW("BillingID_User", u"B-7");
  SetW("JobOwnerName_Admin", u"root");
  model_->Set("HideAccountID_User", "True");
  bool enabled = false;
  EXPECT_EQ(Open({ui::Call([&](HWND dialog) {
                    enabled = IsWindowEnabled(GetDlgItem(dialog, IDC_ACCOUNTING_DEFAULTS)) != FALSE;
                  }),
                  ui::Click(IDC_ACCOUNTING_DEFAULTS), ui::Click(IDCANCEL)},
                 false),
            IDCANCEL);
  EXPECT_TRUE(enabled);
  EXPECT_EQ(ValueW("JobOwnerName_User"), u"");
  EXPECT_EQ(ValueW("BillingID_User"), u"");
  EXPECT_EQ(Value("HideAccountID_User"), "False");
  EXPECT_EQ(ValueW("JobOwnerName_Admin"), u"root");
}

TEST_F(AccountingDialog, TheDialogLooksAsItsGoldenPicture) {
  sandbox_.Set("user", "kowalski");
  Open(Join({Enter(IDC_ACCOUNTING_BILLING, u"B-2041"), Enter(IDC_ACCOUNTING_BILLING_PASSWORD, u"4711"),
             {Picture("accounting.png"), ui::Click(IDCANCEL)}}));
}

}  // namespace
