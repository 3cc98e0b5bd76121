// The sample's secure and sample print dialogs opened as the job-type
// command opens them: the user ID given by hand or taken from the login
// name, the passcode that follows it, and Cancel under the QDV language.
#include "dialogs_fixture.h"

namespace {

using namespace dialogs_test;

// How the model lets the user ID be the login name.
const char kSimpleAccounting[] =
    "\n*Feature: pfsst_AccountingType\n{\n    *OEMDataType: TEMPORARY\n    *InputType: PickOne\n"
    "    *DefaultOption: Simple\n    *Option: Simple\n    *Option: Full\n}\n";
const char kDravo[] =
    "\n*Feature: pfsst_OEM\n{\n    *OEMDataType: TEMPORARY\n    *InputType: PickOne\n"
    "    *DefaultOption: Dravo\n    *Option: Dravo\n    *Option: Orbel\n}\n";

class SecurePrint : public DialogTest {
 protected:
  INT_PTR Open(std::vector<ui::Step> steps) { return DialogTest::Open("DLG_D002_SecurePrint", std::move(steps)); }
};

class SecurePrintSimple : public SecurePrint {
 protected:
  std::string Extra() override { return kSimpleAccounting; }
};

// Login-name mode: the user ID box shows the login name read-only, the
// passcode stays enabled; OK keeps the typed ID in the backup and gives the
// job the login name, and the next opening brings the typed ID back.
TEST_F(SecurePrintSimple, TheLoginNameStandsInAndTheTypedIDComesBackNextTime) {
  sandbox_.Set("user", "kowalski");
  model_->Set("SpecifySecurePrintUserID", "LoginName");
  // The ID the user typed at an earlier opening.
  SetW("SecurePrintUserID_dravobackup", u"kim");
  std::vector<std::u16string> shown;
  bool readOnly = false, passcodeEnabled = false;
  const auto look = ui::Call([&](HWND dialog) {
    shown.push_back(ItemText(dialog, IDC_SECURE_USER));
    readOnly = (GetWindowLongW(GetDlgItem(dialog, IDC_SECURE_USER), GWL_STYLE) & ES_READONLY) != 0;
    passcodeEnabled = IsWindowEnabled(GetDlgItem(dialog, IDC_SECURE_PASSCODE)) != FALSE;
  });
  EXPECT_EQ(Open(Join({{look}, Enter(IDC_SECURE_PASSCODE, u"2468"), {ui::Click(IDOK)}})), IDOK);
  EXPECT_TRUE(readOnly);
  EXPECT_TRUE(passcodeEnabled);
  EXPECT_EQ(ValueW("SecurePrintUserID"), u"kowalski");
  EXPECT_EQ(ValueW("SecurePrintUserID_dravobackup"), u"kim");
  // The next opening by hand shows the typed ID again.
  model_->Set("SpecifySecurePrintUserID", "EnterName");
  readOnly = true;
  EXPECT_EQ(Open({look, ui::Click(IDCANCEL)}), IDCANCEL);
  EXPECT_FALSE(readOnly);
  EXPECT_EQ(shown, (std::vector<std::u16string>{u"kowalski", u"kowalski"}));
  model_->Set("SpecifySecurePrintUserID", "LoginName");
  shown.clear();
  EXPECT_EQ(Open({ui::Call([&](HWND dialog) { shown.push_back(ItemText(dialog, IDC_SECURE_USER)); }),
                  ui::Click(IDCANCEL)}),
            IDCANCEL);
  EXPECT_EQ(ValueW("SecurePrintUserID"), u"kim") << "the typed ID is put back at opening";
}

// The three ways a model may allow the login name: the accounting type
// decides where it is present, the OEM only where it is not. A box of the
// login-name class on a model whose accounting type is not "Simple" does not
// replace the user ID on OK.
struct LoginModel {
  const char* name;
  std::string extra;
  std::u16string kept;
};

void PrintTo(const LoginModel& model, std::ostream* out) { *out << model.name; }

class SecurePrintLoginModels : public SecurePrint, public testing::WithParamInterface<LoginModel> {
 protected:
  std::string Extra() override { return GetParam().extra; }
};

TEST_P(SecurePrintLoginModels, OkReplacesTheUserIDOnlyWhereTheModelAllowsTheLoginName) {
  sandbox_.Set("user", "kowalski");
  model_->Set("SpecifySecurePrintUserID", "LoginName");
  SetW("SecurePrintUserID", u"kim");
  SetW("SecurePrintUserID_dravobackup", u"kim");
  EXPECT_EQ(Open(Join({Enter(IDC_SECURE_PASSCODE, u"2468"), {ui::Click(IDOK)}})), IDOK);
  EXPECT_EQ(ValueW("SecurePrintUserID"), GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(
    Models, SecurePrintLoginModels,
    testing::Values(LoginModel{"AccountingTypeSimple", kSimpleAccounting, u"kowalski"},
                    LoginModel{"NoAccountingTypeOemDravo", kDravo, u"kowalski"},
                    LoginModel{"AccountingTypeFullOemDravo",
                               std::string(kDravo) +
                                   "\n*Feature: pfsst_AccountingType\n{\n    *OEMDataType: TEMPORARY\n"
                                   "    *InputType: PickOne\n    *DefaultOption: Full\n    *Option: Simple\n"
                                   "    *Option: Full\n}\n",
                               u"kim"}),
    [](const testing::TestParamInfo<LoginModel>& info) { return std::string(info.param.name); });

// Deleting the last character of the user ID empties the passcode and dims
// it at once; typed past its 12 bytes the passcode is cut.
TEST_F(SecurePrint, TheUserIDGovernsThePasscodeAndThePasscodeIsCutToItsLimit) {
  SetW("SecurePrintUserID", u"kim");
  SetW("SecurePrintPasscode", u"1357");
  std::vector<std::u16string> passcode;
  std::vector<bool> enabled;
  EXPECT_EQ(Open({NoteEnabled(enabled, IDC_SECURE_PASSCODE), ui::Click(IDC_SECURE_PASSCODE),
                  ui::SetText(IDC_SECURE_PASSCODE, u"12345678901234"), Note(passcode, IDC_SECURE_PASSCODE),
                  ui::Click(IDC_SECURE_USER), ui::SetText(IDC_SECURE_USER, u""), NoteEnabled(enabled, IDC_SECURE_PASSCODE),
                  NoteEnabled(enabled, IDC_SECURE_PASSCODE_TITLE), Note(passcode, IDC_SECURE_PASSCODE),
                  ui::Click(IDCANCEL)}),
            IDCANCEL);
  EXPECT_EQ(enabled, (std::vector<bool>{true, false, false}));
  EXPECT_EQ(passcode, (std::vector<std::u16string>{u"123456789012", u""}));
  EXPECT_EQ(ValueW("SecurePrintPasscode"), u"");
}

// OK with a passcode shorter than "MinDigitPasscode" stays open with 55; an
// empty user ID under QDV stays open naming the job type; under another
// language it closes.
TEST_F(SecurePrint, OkChecksThePasscodeAndAnEmptyUserIDUnderQdv) {
  struct Case {
    const char* name;
    const char* pdl;
    const char* minDigits;
    std::vector<ui::Step> steps;
    INT_PTR result;
    std::vector<std::u16string> captions;
  } cases[] = {
      {"short passcode", "PCL", "4",
       Join({Enter(IDC_SECURE_USER, u"kim"), Enter(IDC_SECURE_PASSCODE, u"12"),
             {ui::Click(IDOK), ui::Answer(IDOK), ui::Click(IDCANCEL)}}),
       IDCANCEL, {u"Passcode Too Short"}},
      {"no user ID under QDV", "QDV", "0", {ui::Click(IDOK), ui::Answer(IDOK), ui::Click(IDCANCEL), ui::Answer(IDOK)},
       IDCANCEL, {u"Setting Not Available", u"Settings Changed"}},
      {"no user ID under PCL", "PCL", "0", {ui::Click(IDOK)}, IDOK, {}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Reset();
    model_->Set("PDLKind", c.pdl);
    model_->Set("MinDigitPasscode", c.minDigits);
    SetW("SecurePrintUserID", u"");
    SetW("SecurePrintPasscode", u"");
    EXPECT_EQ(Open(c.steps), c.result);
    std::vector<std::u16string> captions;
    for (const auto& m : ShownMessages()) captions.push_back(m.substr(0, m.find(u':')));
    EXPECT_EQ(captions, c.captions);
  }
}

// Cancel after opening with no user ID under QDV says the job type goes
// back to normal print (4127/4128 naming "NormalPrint"); the sample print
// dialog says it after its controls dropped their changes.
TEST_F(SecurePrint, CancelWithNoUserIDAnnouncesNormalPrint) {
  for (const char* name : {"DLG_D002_SecurePrint", "DLG_D003_SamplePrint"}) {
    SCOPED_TRACE(name);
    ui::Reset();
    SetW("SecurePrintUserID", u"");
    const int user = std::string(name) == "DLG_D002_SecurePrint" ? IDC_SECURE_USER : IDC_SAMPLE_USER;
    EXPECT_EQ(DialogTest::Open(name, Join({Enter(user, u"kim"), {ui::Click(IDCANCEL), ui::Answer(IDOK)}})), IDCANCEL);
    const auto messages = ShownMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(u"Settings Changed"), std::u16string::npos) << pal::ToUtf8(messages[0]);
    EXPECT_NE(messages[0].find(u"Job Type: Normal Print"), std::u16string::npos) << pal::ToUtf8(messages[0]);
  }
}

TEST_F(SecurePrintSimple, TheDialogsLookAsTheirGoldenPictures) {
  SetW("SecurePrintUserID", u"kim");
  Open(Join({Enter(IDC_SECURE_PASSCODE, u"2468"), Enter(IDC_SECURE_DOC, u"Quarterly Report"),
             {Picture("secure_print.png"), ui::Click(IDCANCEL)}}));
  DialogTest::Open("DLG_D003_SamplePrint",
                   Join({Enter(IDC_SAMPLE_DOC, u"Leaflet"), {Picture("sample_print.png"), ui::Click(IDCANCEL)}}));
}

}  // namespace
