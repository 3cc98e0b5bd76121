// The print-time user details popup opened as the document events open it:
// what it masks, which identification its OK waits for, and what it resets
// and presets when it opens.
#include "dialogs_fixture.h"

namespace {

using namespace dialogs_test;

class UserDetails : public DialogTest {
 protected:
  INT_PTR Open(std::vector<ui::Step> steps) { return DialogTest::Open("DLG_D030_EnterUserDetails", std::move(steps)); }
  static bool Masked(HWND dialog, int id) { return SendDlgItemMessageW(dialog, id, EM_GETPASSWORDCHAR, 0, 0) == u'*'; }
};

// The user's hide settings mask the job owner name, domain ID and billing
// ID boxes, and the account ID box by its own setting.
TEST_F(UserDetails, TheHideSettingsOfTheAccountModeMaskTheirBoxes) {
  struct Case {
    const char* mode;
    const char* hideOwner;  // the mode's HideJobOwnerName
    const char* hideAccount;
    std::vector<bool> masked;  // owner, domain, account, billing
  } cases[] = {
      {"User", "True", "False", {true, true, false, true}},
      {"User", "False", "True", {false, false, true, false}},
      {"Administrator", "True", "True", {true, true, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + c.hideOwner + "/" + c.hideAccount);
    ui::Reset();
    model_->Set("AccountMode", c.mode);
    for (const char* role : {"_User", "_Admin"}) {
      const bool own = (std::string(c.mode) == "User") == (std::string(role) == "_User");
      model_->Set(std::string("HideJobOwnerName") + role, own ? c.hideOwner : "False");
      model_->Set(std::string("HideAccountID") + role, own ? c.hideAccount : "False");
    }
    std::vector<bool> masked;
    Open({ui::Call([&](HWND dialog) {
            for (int id : {IDC_USERDETAILS_OWNER, IDC_USERDETAILS_DOMAIN, IDC_USERDETAILS_ACCOUNT, IDC_USERDETAILS_BILLING})
              masked.push_back(Masked(dialog, id));
          }),
          ui::Click(IDCANCEL)});
    EXPECT_EQ(masked, c.masked);
  }
}

// How the popup opens: the account selection presets which identification
// the job carries, and "UseAll" with no accounting ID asks for the billing
// ID; with "DisplayPreviousAccountSettings_User" "False" the entries of
// last time are gone.
TEST_F(UserDetails, TheAccountSelectionPresetsTheIdentificationAndOldEntriesGo) {
  struct Case {
    const char* selection;
    const char* select;
    const char* previous;
    const char* specify;  // AccountSpecify after opening
    std::u16string owner;  // the owner box at opening
  } cases[] = {
      {"UserID_AccountID", "AccountID", "True", "JobOwner", u"kim"},
      {"BillingID", "AccountID", "True", "BillingID", u"kim"},
      {"UseAll", "None", "True", "BillingID", u"kim"},
      {"UseAll", "AccountID", "False", "JobOwner", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.selection) + "/" + c.select + "/" + c.previous);
    ui::Reset();
    model_->Set("AccountIDSelection", c.selection);
    model_->Set("SelectAccountingID", c.select);
    model_->Set("DisplayPreviousAccountSettings_User", c.previous);
    model_->Set("AccountSpecify", "JobOwner");
    SetW("JobOwnerName_Popup", u"kim");
    std::vector<std::u16string> owner;
    Open({Note(owner, IDC_USERDETAILS_OWNER), ui::Click(IDCANCEL)});
    EXPECT_EQ(Value("AccountSpecify"), c.specify);
    EXPECT_EQ(owner, std::vector<std::u16string>{c.owner});
  }
}

// OK follows the identification asked for as it is typed: the billing ID
// enables OK and its password box; with "JobOwner" and an accounting ID the
// owner name may stay empty.
TEST_F(UserDetails, OkIsEnabledAsTheAskedIdentificationIsTyped) {
  struct Case {
    const char* name;
    const char* specify;
    const char* select;
    int typed;
    std::vector<bool> ok;        // at opening, typed, cleared
    std::vector<bool> password;  // the billing password box, likewise (billing ID only)
  } cases[] = {
      {"billing ID", "BillingID", "AccountID", IDC_USERDETAILS_BILLING, {false, true, false}, {false, true, false}},
      {"job owner without an accounting ID rule", "JobOwner", "UserIDAccountID", IDC_USERDETAILS_OWNER,
       {false, true, false}, {}},
      {"job owner with an accounting ID", "JobOwner", "AccountID", IDC_USERDETAILS_OWNER, {true, true, true}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Reset();
    model_->Set("AccountIDSelection", "UseAll");
    model_->Set("SelectAccountingID", c.select);
    model_->Set("AccountSpecify", c.specify);
    SetW("JobOwnerName_Popup", u"");
    SetW("BillingID_Popup", u"");
    std::vector<bool> ok, password;
    const auto note = [&] {
      return std::vector<ui::Step>{NoteEnabled(ok, IDOK), NoteEnabled(password, IDC_USERDETAILS_BILLING_PASSWORD)};
    };
    Open(Join({note(), {ui::Click(c.typed), ui::SetText(c.typed, u"k")}, note(), {ui::SetText(c.typed, u"")}, note(),
               {ui::Click(IDCANCEL)}}));
    EXPECT_EQ(ok, c.ok);
    if (!c.password.empty()) {
      EXPECT_EQ(password, c.password);
    }
  }
}

TEST_F(UserDetails, OkRefusesAShortBillingPasswordAndTakesTheEntries) {
  model_->Set("AccountIDSelection", "BillingID");
  const INT_PTR refused =
      Open(Join({Enter(IDC_USERDETAILS_BILLING, u"B-9"), Enter(IDC_USERDETAILS_BILLING_PASSWORD, u"12"),
                 {ui::Click(IDOK), ui::Answer(IDOK), ui::Click(IDCANCEL)}}));
  EXPECT_EQ(refused, IDCANCEL);
  ASSERT_FALSE(ShownMessages().empty());
  EXPECT_EQ(ShownMessages()[0].substr(0, 18), u"Passcode Too Short");
  ui::Reset();
  EXPECT_EQ(Open(Join({Enter(IDC_USERDETAILS_BILLING, u"B-9"), Enter(IDC_USERDETAILS_BILLING_PASSWORD, u"1234"),
                       {ui::Click(IDOK)}})),
            IDOK);
  EXPECT_EQ(ValueW("BillingID_Popup"), u"B-9");
  EXPECT_EQ(ValueW("BillingIDPassword_Popup"), u"1234");
}

TEST_F(UserDetails, TheDialogLooksAsItsGoldenPicture) {
  model_->Set("HideAccountID_User", "True");
  Open(Join({Enter(IDC_USERDETAILS_OWNER, u"kowalski"), Enter(IDC_USERDETAILS_OWNER_PASSWORD, u"secret"),
             Enter(IDC_USERDETAILS_ACCOUNT, u"4711"), {Picture("user_details.png"), ui::Click(IDCANCEL)}}));
}

}  // namespace
