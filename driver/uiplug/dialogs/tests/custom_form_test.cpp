// The sample's custom form dialog: opening on the paper size's form or on a
// new form, the count rules of common and per-user forms, saving and
// deleting forms, the size boxes in the user's unit, the preview's outline
// and what OK does to the paper size.
#include <algorithm>
#include <vector>

#include "CustomFormControls.h"
#include "CustomFormDialog.h"
#include "dialogs_fixture.h"
#include "features/PaperSize.h"
#include "pal/spooler.h"
#include "settings/CustomForms.h"

namespace {

using namespace dialogs_test;
using Kvpf::CustomFormCounts;
using Kvpf::EvaluateCustomFormCounts;
using Kvpf::kCstNormal;
using Kvpf::kCstNotAllow;
using Kvpf::kCstSelection;
using Kvpf::kCstSilentChange;
using Kvpf::PaperFormInfo;

constexpr int kList = 20484;
constexpr int kName = 20491;
constexpr int kWidth = 20464;
constexpr int kLength = 20466;

TEST(CustomFormCountRules, CountsMaximaAndRightsGiveTheLevelMessageAndShareChange) {
  struct Case {
    CustomFormCounts counts;  // local, common, max local, max common, access
    const char* add;
    const char* share;
    bool applies;
    Kvpf::ConstraintLevel level;
    const char* message;
    bool shareOff;
    bool forgetShare;
  };
  const Case cases[] = {
      // Room everywhere: the description's result stands.
      {{0, 0, 4, 2, 3}, "On", "On", false, kCstNormal, "", false, false},
      // Common forms full, per-user room: asked, and Share goes off on OK.
      {{1, 2, 4, 2, 3}, "On", "On", true, kCstSelection, "WARNING_99", true, true},
      {{1, 2, 4, 2, 3}, "On", "Off", false, kCstNormal, "", false, true},
      {{1, 2, 4, 2, 3}, "Off", "On", false, kCstNormal, "", false, true},
      // Both kinds full: any Add is refused.
      {{4, 2, 4, 2, 3}, "On", "On", true, kCstNotAllow, "WARNING_100", false, false},
      {{4, 2, 4, 2, 3}, "On", "Off", true, kCstNotAllow, "WARNING_100", false, false},
      {{4, 2, 4, 2, 3}, "Off", "Off", false, kCstNormal, "", false, false},
      // Per-user forms full, common room: only a per-user Add is refused.
      {{4, 0, 4, 2, 3}, "On", "Off", true, kCstNotAllow, "WARNING_100", false, false},
      {{4, 0, 4, 2, 3}, "On", "On", false, kCstNormal, "", false, false},
      // No right to the spooler's forms: Share goes off silently.
      {{0, 0, 4, 2, 1}, "On", "On", true, kCstSilentChange, "", true, false},
      {{1, 2, 4, 2, 1}, "On", "Off", true, kCstSilentChange, "", true, true},
      {{4, 2, 4, 2, 1}, "On", "Off", true, kCstNotAllow, "WARNING_100", false, false},
      // Access level 2 may add common forms.
      {{0, 0, 4, 2, 2}, "On", "On", false, kCstNormal, "", false, false},
  };
  for (const Case& c : cases) {
    const auto r = EvaluateCustomFormCounts(c.counts, c.add, c.share);
    SCOPED_TRACE(testing::Message() << "L" << c.counts.local << " C" << c.counts.common << " access " << c.counts.access
                                    << " add " << c.add << " share " << c.share);
    EXPECT_EQ(r.applies, c.applies);
    if (c.applies) {
      EXPECT_EQ(r.level, c.level);
    }
    EXPECT_EQ(r.messageId, c.message);
    EXPECT_EQ(r.shareOff, c.shareOff);
    EXPECT_EQ(r.forgetShare, c.forgetShare);
  }
}

TEST(CustomFormTexts, TheListShowsTheLastParenthesesAndThePreviewKeepsProportions) {
  EXPECT_EQ(Kvpf::FormListSizeText(u"Card (100 x 150 mm)"), u"100 x 150 mm");
  EXPECT_EQ(Kvpf::FormListSizeText(u"A (1) (2 x 3)"), u"2 x 3");
  EXPECT_EQ(Kvpf::FormListSizeText(u"No size"), u"No size");
  EXPECT_EQ(Kvpf::FormListSizeText(u"Open ("), u"");

  struct Case {
    double w, l, a, b;
    int m;
    LONG cx, cy;
  };
  const Case cases[] = {
      {1000, 2000, 3200, 4572, 100, 21, 43},  // the longer maximum fills the larger side
      {3200, 4000, 3200, 4572, 100, 63, 79},  // a width at its maximum grows the scale once
      {2100, 2970, 0, 0, 100, 64, 90},        // no maxima: the form's own size, grown once
      {2100, 2970, -5, 4572, 100, 41, 59},    // a maximum not positive: the width's own
      {0, 0, 0, 0, 100, 0, 0},                // nothing to scale by: nothing drawn, no loop
  };
  for (const Case& c : cases) {
    const SIZE s = Kvpf::FormPreviewOutline(c.w, c.l, c.a, c.b, c.m);
    EXPECT_EQ(s.cx, c.cx) << c.w << "x" << c.l << " in " << c.a << "x" << c.b;
    EXPECT_EQ(s.cy, c.cy) << c.w << "x" << c.l << " in " << c.a << "x" << c.b;
  }
}

TEST(CustomFormNavigation, TheLengthSuitsTheMediaTypeAroundItsMargin) {
  struct Case {
    const char* type;
    LONG margin, length;
    bool accepted;
  };
  const Case cases[] = {
      {"Long", 1500, 1500, false},    {"Long", 1500, 1501, true},      {"Long", 1500, 4572, true},
      {"Long", 1000, 1481, true},     {"Long", 1500, 4573, false},     {"Envelope", 1500, 1480, true},
      {"Envelope", 1500, 4572, true}, {"Envelope", 1500, 1479, false}, {"Plain", 1500, 1500, true},
      {"Plain", 1500, 1501, false},   {"Plain", 9000, 4572, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Kvpf::IsNaviLengthAccepted(c.type, c.margin, 1480, 4572, c.length), c.accepted)
        << c.type << " margin " << c.margin << " length " << c.length;
}

class CustomForm : public DialogTest {
 protected:
  void SetUp() override {
    Kvpf::CForm::ResetForTests();
    Kvpf::SetRememberedShareDefault("On");
    DialogTest::SetUp();
  }
  void TearDown() override {
    pal::spooler::SetAccessRefused(u"Lumeno", false);
    pal::spooler::SetCallFault("SetFormW", 0);
    DialogTest::TearDown();
    Kvpf::CForm::ResetForTests();
  }
  // A form as the dialog would save it, put straight into the store.
  std::string AddForm(const std::u16string& name, LONG width, LONG length, bool common) {
    Kvpf::CModelFormContext context(Data().GetDeviceModelMgr());
    Kvpf::CForm& forms = Kvpf::CForm::GetInstance(&context);
    PaperFormInfo form;
    form.Name = name;
    form.Width = width * 100;
    form.Length = length * 100;
    form.ImageableArea[1] = form.Length;
    form.ImageableArea[2] = form.Width;
    form.FormType = common ? Kvpf::kFormCommon : Kvpf::kFormLocal;
    EXPECT_TRUE(forms.AddForm(form)) << pal::ToUtf8(name);
    PaperFormInfo stored;
    EXPECT_TRUE(forms.FindByName(name, form.FormType, stored));
    forms.Bind(nullptr);
    return stored.Keyword;
  }
  size_t FormCount() {
    Kvpf::CModelFormContext context(Data().GetDeviceModelMgr());
    Kvpf::CForm& forms = Kvpf::CForm::GetInstance(&context);
    std::vector<PaperFormInfo> all;
    forms.GetForms(all, 3, false);
    forms.Bind(nullptr);
    return all.size();
  }
  static int SelectedRow(HWND dialog) {
    return static_cast<int>(
        SendDlgItemMessageW(dialog, kList, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  }
  static ui::Step SelectRow(int row) {
    return ui::Call([row](HWND dialog) {
      LVITEMW state{};
      state.stateMask = state.state = LVIS_SELECTED | LVIS_FOCUSED;
      SendDlgItemMessageW(dialog, kList, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&state));
    });
  }
  static std::u16string Row(HWND dialog, int row, int column) {
    WCHAR text[64] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = 64;
    SendDlgItemMessageW(dialog, kList, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
    return text;
  }
  // The paper size the dialog opens on, as the data manager answers it (the
  // model keeps a custom form or the custom size only in a devmode), and
  // the decimal comma of the user.
  void Preset(std::vector<std::pair<std::string, std::string>> values) {
    EXPECT_EQ(Data().SetValueW("DecimalComma", u","), S_OK);
    for (const auto& [feature, value] : values) model_->Data().answers[feature] = value;
  }
  LONG Int(const std::string& feature) {
    LONG v = -1;
    Data().GetIntValue(feature, &v);
    return v;
  }
};

TEST_F(CustomForm, OpensOnThePaperSizesFormOnTheCustomSizeOrOnANewA4Form) {
  const std::string card = AddForm(u"Card", 1000, 1500, false);
  struct Case {
    std::string paper;
    std::u16string name;
    LONG width, length;
    std::string list;
    int row;
  };
  const Case cases[] = {
      {card, u"Card", 1000, 1500, card, 0},
      {"SpecifySize", u"Custom Paper", 1800, 2500, "None", -1},
      {"A3", u"Custom Paper", 2100, 2970, "None", -1},
  };
  for (const Case& c : cases) {
    ui::Reset();
    model_->Set("CustomPageWidth", "1800");
    model_->Set("CustomPageLength", "2500");
    Preset({{"PaperSize", c.paper}});
    std::vector<std::u16string> name;
    int row = -2;
    Open("DLG_D052_CustomForm",
         {Note(name, kName), ui::Call([&](HWND dialog) { row = SelectedRow(dialog); }), ui::Click(IDCANCEL)});
    SCOPED_TRACE(c.paper);
    EXPECT_EQ(ValueW("CustomFormName"), c.name);
    EXPECT_EQ(Int("CustomFormWidth"), c.width);
    EXPECT_EQ(Int("CustomFormLength"), c.length);
    EXPECT_EQ(Value("CustomFormListView"), c.list);
    EXPECT_EQ(row, c.row);
    ASSERT_EQ(name.size(), 1u);
    EXPECT_EQ(name[0], c.name);
  }
}

TEST_F(CustomForm, TheDialogLooksAsItsGoldenPicture) {
  AddForm(u"Postcard", 1000, 1480, true);
  AddForm(u"Card", 1200, 1800, false);
  Preset({{"PaperSize", "A4"}});
  std::vector<std::u16string> rows;
  Open("DLG_D052_CustomForm", {ui::Call([&](HWND dialog) {
                                 for (int r = 0; r < 2; ++r) rows.push_back(Row(dialog, r, 1));
                               }),
                               Picture("custom_form.png"), ui::Click(IDCANCEL)});
  EXPECT_EQ(rows, (std::vector<std::u16string>{u"Postcard", u"Card"})) << "common forms first";
}

TEST_F(CustomForm, SelectingARowLoadsItsFormAndNoRowResetsToANewForm) {
  const std::string card = AddForm(u"Card", 1200, 1800, false);
  std::vector<std::u16string> names;
  Open("DLG_D052_CustomForm", {SelectRow(0), Note(names, kName), ui::Call([](HWND dialog) {
                                 LVITEMW state{};
                                 state.stateMask = LVIS_SELECTED;
                                 SendDlgItemMessageW(dialog, kList, LVM_SETITEMSTATE, 0,
                                                     reinterpret_cast<LPARAM>(&state));
                               }),
                               Note(names, kName), ui::Click(IDCANCEL)});
  EXPECT_EQ(names, (std::vector<std::u16string>{u"Card", u"Custom Paper"}));
}

TEST_F(CustomForm, ALandscapeSizeIsTurnedRoundOnSaveAndOnOkAndNothingIsSaved) {
  Preset({{"PaperSize", "A4"}});
  std::vector<std::u16string> width;
  const INT_PTR result = Open("DLG_D052_CustomForm",
                              Join({Enter(kWidth, u"300,0"),
                                    Enter(kLength, u"200,0"),
                                    {ui::Click(IDC_CUSTOMFORM_SAVE), ui::Answer(IDOK), Note(width, kWidth)},
                                    Enter(kWidth, u"310,0"),
                                    {ui::Click(IDOK), ui::Answer(IDOK), Note(width, kWidth), ui::Click(IDCANCEL)}}));
  EXPECT_EQ(result, IDCANCEL) << "the dialog stays open after turning the size";
  EXPECT_EQ(width, (std::vector<std::u16string>{u"200,0", u"300,0"}));
  EXPECT_EQ(Int("CustomFormWidth"), 3000);
  EXPECT_EQ(Int("CustomFormLength"), 3100);
  const auto shown = ShownMessages();
  ASSERT_EQ(shown.size(), 2u) << "once on Save and once on OK";
  for (const auto& m : shown) EXPECT_EQ(m.substr(0, 17), u"Paper Size Turned");
  EXPECT_EQ(FormCount(), 0u);
}

TEST_F(CustomForm, SavingAddsTheFormAndSelectsItsRow) {
  Preset({{"PaperSize", "A4"}});
  int row = -2;
  Open("DLG_D052_CustomForm", Join({Enter(kName, u"Ticket"),
                                    Enter(kWidth, u"215,9"),
                                    Enter(kLength, u"279,4"),
                                    {ui::Click(IDC_CUSTOMFORM_SAVE),
                                     ui::Call([&](HWND dialog) { row = SelectedRow(dialog); }), ui::Click(IDCANCEL)}}));
  EXPECT_EQ(FormCount(), 1u);
  EXPECT_EQ(Int("CustomFormWidth"), 2159) << "215,9 mm with the decimal comma";
  EXPECT_EQ(Value("SaveCustomForm"), "Disable");
  EXPECT_EQ(Value("AddCustomForm"), "Off");
  EXPECT_NE(Value("CustomFormListView"), "None");
  EXPECT_EQ(row, 0);
}

// The saved form's row is selected, and selecting a row loads its form: the
// fields then describe the stored form, a common one marked as such.
TEST_F(CustomForm, TheSavedFormIsLoadedFromItsSelectedRow) {
  for (const bool common : {true, false}) {
    ui::Reset();
    Kvpf::CForm::ResetForTests();
    Preset({{"PaperSize", "A4"}});
    const size_t before = FormCount();
    const std::u16string name = common ? u"Ticket" : u"Stub";
    std::vector<std::u16string> size;
    std::vector<ui::Step> share;
    if (!common) share.push_back(ui::Click(IDC_CUSTOMFORM_SHARE));
    Open("DLG_D052_CustomForm",
         Join({Enter(kName, name.c_str()), Enter(kWidth, u"100,0"), Enter(kLength, u"150,0"), share,
               {ui::Click(IDC_CUSTOMFORM_SAVE), Note(size, IDC_CUSTOMFORM_SIZE_INFO), ui::Click(IDCANCEL)}}));
    SCOPED_TRACE(common ? "common" : "per-user");
    ASSERT_EQ(FormCount(), before + 1);
    EXPECT_EQ(Value("ShareCustomForm"), common ? "On" : "Off");
    EXPECT_EQ(Value("IsSelectCommonForm"), common ? "True" : "False");
    ASSERT_EQ(size.size(), 1u);
    EXPECT_NE(size[0].find(name), std::u16string::npos) << pal::ToUtf8(size[0]);
    EXPECT_EQ(ValueW("CustomFormSizeInfo"), size[0]);
  }
}

// A stored form wider than the boxes allow (the spooler keeps forms of any
// size) is shown at its own size, in every unit, and stays so.
TEST_F(CustomForm, AFormBeyondTheLimitsIsShownAtItsOwnSize) {
  const std::string banner = AddForm(u"Banner", 3300, 4000, false);
  Preset({{"PaperSize", banner}});
  std::vector<std::u16string> width;
  Open("DLG_D052_CustomForm", {Note(width, kWidth), ui::Click(IDC_CUSTOMFORM_UNITS_INCHES), Note(width, kWidth),
                               ui::Click(IDC_CUSTOMFORM_UNITS_MM), Note(width, kWidth), ui::Click(IDCANCEL)});
  EXPECT_EQ(width, (std::vector<std::u16string>{u"330,0", u"12,99", u"330,0"}));
  EXPECT_EQ(Int("CustomFormWidth"), 3300);
}

// While the paper navigation is open, every edit of the length brings the
// dialog up to date (the navigation's rules read the length flag), also
// once the fields are already marked edited; outside it only the first
// edit does.
TEST_F(CustomForm, WhileTheNavigationIsOpenEveryLengthEditUpdatesTheDialog) {
  for (const bool navigation : {true, false}) {
    ui::Reset();
    Preset({{"PaperSize", "A4"}, {"IsOpenNaviDialog", navigation ? "True" : "False"}});
    std::vector<std::u16string> size;
    Open("DLG_D052_CustomForm", {ui::Click(kLength), ui::SetText(kLength, u"297,1"), ui::Call([&](HWND) {
                                   EXPECT_EQ(Value("SaveCustomForm"), "Enable");
                                   EXPECT_EQ(Data().SetValueW("CustomFormSizeInfo", u"(edited)"), S_OK);
                                 }),
                                 ui::SetText(kLength, u"297,2"), Note(size, IDC_CUSTOMFORM_SIZE_INFO), ui::Click(IDCANCEL)});
    SCOPED_TRACE(navigation ? "navigation open" : "navigation closed");
    EXPECT_EQ(size, (std::vector<std::u16string>{navigation ? u"(edited)" : u""}));
  }
}

// What a size box reads as a number: digits and the user's separator after
// an optional sign, with no more places than the box shows.
TEST_F(CustomForm, ABoxTextIsANumberOfDigitsAndTheUsersSeparator) {
  Preset({{"Units", "Millimeter"}});
  Kvpf::CSpinEditBox_Decimal_CustomForm box(ui_, Data(), nullptr, "SPN_D052_CustomFormWidth", 1, 10, true);
  const struct {
    const char16_t* text;
    bool number;
    int value;
  } cases[] = {{u"215,9", true, 2159}, {u"-5", true, -50}, {u"7", true, 70},     {u"", false, 0},
               {u"-", false, 0},       {u"215.9", false, 0}, {u"21a", false, 0}, {u"215,95", false, 0}};
  for (const auto& c : cases) {
    int value = 0;
    EXPECT_EQ(box.ParseBoxText(c.text, value), c.number) << pal::ToUtf8(c.text);
    if (c.number) EXPECT_EQ(value, c.value) << pal::ToUtf8(c.text);
  }
}

// 215,9 mm is kept as 2159 tenths of a millimetre and shown in the unit
// chosen: hundredths of an inch or whole points; the limits text follows.
TEST_F(CustomForm, TheWidthIsKeptInTenthsOfAMillimetreAndShownInTheChosenUnit) {
  Preset({{"PaperSize", "A4"}});
  std::vector<std::u16string> width, limits;
  Open("DLG_D052_CustomForm",
       Join({Enter(kWidth, u"215,9"),
             {ui::Click(kName), Note(width, kWidth), ui::Click(IDC_CUSTOMFORM_UNITS_INCHES), Note(width, kWidth),
              Note(limits, IDC_CUSTOMFORM_INFO), ui::Click(IDC_CUSTOMFORM_UNITS_POINT), Note(width, kWidth),
              Note(limits, IDC_CUSTOMFORM_INFO), ui::Click(IDCANCEL)}}));
  EXPECT_EQ(Int("CustomFormWidth"), 2159);
  EXPECT_EQ(width, (std::vector<std::u16string>{u"215,9", u"8,50", u"612"}));
  // The limits in points are those the boxes take: 148 mm is the 419 pt of
  // the length box's own conversion.
  EXPECT_EQ(limits, (std::vector<std::u16string>{u"Width: 3,54 to 12,60 in, Length: 5,83 to 18,00 in",
                                                 u"Width: 255 to 907 pt, Length: 419 to 1296 pt"}));
}

TEST_F(CustomForm, ABuiltInFormNameIsRefusedWhenSharedAndAddedPerUserOtherwise) {
  Preset({{"PaperSize", "A4"}});
  std::vector<bool> focus;
  Open("DLG_D052_CustomForm",
       Join({Enter(kName, u"letter"),
             {ui::Click(kWidth), ui::Click(IDC_CUSTOMFORM_SAVE), ui::Answer(IDOK),
              ui::Call([&](HWND dialog) { focus.push_back(GetFocus() == GetDlgItem(dialog, kName)); }),
              ui::Click(IDCANCEL)}}));
  ASSERT_EQ(ShownMessages().size(), 1u);
  EXPECT_EQ(ShownMessages()[0].substr(0, 16), u"Form Name in Use") << pal::ToUtf8(ShownMessages()[0]);
  EXPECT_EQ(focus, std::vector<bool>{true});
  EXPECT_EQ(FormCount(), 0u);
  ui::Reset();
  Open("DLG_D052_CustomForm",
       Join({Enter(kName, u"letter"),
             {ui::Click(IDC_CUSTOMFORM_SHARE), ui::Click(IDC_CUSTOMFORM_SAVE), ui::Click(IDCANCEL)}}));
  for (const auto& m : ShownMessages()) ADD_FAILURE() << pal::ToUtf8(m);
  EXPECT_EQ(Value("ShareCustomForm"), "Off");
  EXPECT_EQ(FormCount(), 1u) << "kept for the user";
}

// A refused name brings back the last accepted one; blanks
// later on are names.
TEST_F(CustomForm, ANameBeginningWithABlankOrABackslashOrEmptyIsRefused) {
  struct Case {
    std::u16string typed;
    bool refused;
  };
  const Case cases[] = {{u" Card", true}, {u"\\Card", true}, {u"", true}, {u"Card 2", false}};
  for (const Case& c : cases) {
    ui::Reset();
    Preset({{"PaperSize", "A4"}});
    std::vector<std::u16string> shown;
    std::vector<ui::Step> leave{ui::Click(kWidth)};
    if (c.refused) leave.push_back(ui::Answer(IDOK));
    Open("DLG_D052_CustomForm",
         Join({Enter(kName, c.typed.c_str()), leave, {Note(shown, kName), ui::Click(IDCANCEL)}}));
    SCOPED_TRACE(pal::ToUtf8(c.typed));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], c.refused ? u"Custom Paper" : c.typed);
    EXPECT_EQ(ShownMessages().size(), c.refused ? 1u : 0u);
  }
}

TEST_F(CustomForm, FullCommonFormsAskBeforeAddingAPerUserForm) {
  AddForm(u"One", 1000, 1500, true);
  AddForm(u"Two", 1000, 1600, true);
  Preset({{"PaperSize", "A4"}});
  std::vector<bool> share;
  Open("DLG_D052_CustomForm", {ui::Call([&](HWND) { Data().SetValue("ShareCustomForm", "On"); }),
                               ui::Check(IDC_CUSTOMFORM_ADD, BST_CHECKED), ui::Click(IDC_CUSTOMFORM_ADD),
                               ui::Answer(IDOK), NoteEnabled(share, IDC_CUSTOMFORM_SHARE), ui::Click(IDCANCEL)});
  ASSERT_EQ(ShownMessages().size(), 1u);
  EXPECT_NE(ShownMessages()[0].find(u"No more than 2 forms"), std::u16string::npos) << pal::ToUtf8(ShownMessages()[0]);
  EXPECT_EQ(Value("AddCustomForm"), "On");
  EXPECT_EQ(Value("ShareCustomForm"), "Off");
  EXPECT_EQ(share, std::vector<bool>{false}) << "Share is dimmed while only per-user forms have room";
}

// Ticking Add with a form selected starts a new form from its size and
// kind: the name and paper type start afresh, the row is no longer
// selected, the width, the length and the share stay.
TEST_F(CustomForm, AddingFromASelectedFormKeepsItsSizeAndShare) {
  const std::string card = AddForm(u"Card", 1200, 1800, false);
  Preset({{"PaperSize", card}});
  int row = -2;
  Open("DLG_D052_CustomForm", {ui::Click(IDC_CUSTOMFORM_ADD),
                               ui::Call([&](HWND dialog) { row = SelectedRow(dialog); }), ui::Click(IDCANCEL)});
  EXPECT_EQ(Value("AddCustomForm"), "On");
  EXPECT_EQ(Value("CustomFormListView"), "None");
  EXPECT_EQ(row, -1);
  EXPECT_EQ(ValueW("CustomFormName"), u"Custom Paper");
  EXPECT_EQ(Int("CustomFormWidth"), 1200);
  EXPECT_EQ(Int("CustomFormLength"), 1800);
  EXPECT_EQ(Value("ShareCustomForm"), "Off");
}

// In the printer's own sheet the dialog manages forms only: no OK, and
// Cancel says Close.
TEST_F(CustomForm, InTheDeviceSheetThereIsNoOkAndCancelCloses) {
  for (const int kind : {Kvpf::kUiDocument, Kvpf::kUiDevice}) {
    ui::Reset();
    Preset({{"PaperSize", "A4"}});
    ui_.uiKind = kind;
    std::vector<bool> ok;
    std::vector<std::u16string> cancel;
    Open("DLG_D052_CustomForm", {ui::Call([&](HWND dialog) {
                                   HWND button = GetDlgItem(dialog, IDOK);
                                   ok.push_back(IsWindowVisible(button) && IsWindowEnabled(button));
                                 }),
                                 Note(cancel, IDCANCEL), ui::Click(IDCANCEL)});
    const bool device = kind == Kvpf::kUiDevice;
    SCOPED_TRACE(device ? "device sheet" : "document sheet");
    EXPECT_EQ(ok, std::vector<bool>{!device});
    EXPECT_EQ(cancel, std::vector<std::u16string>{device ? u"Close" : u"Cancel"});
  }
  ui_.uiKind = Kvpf::kUiDocument;
}

TEST_F(CustomForm, DeleteIsDimmedForPrinterFormsWhenTheyMayNotBeChanged) {
  const std::string mine = AddForm(u"Mine", 1000, 1500, true);
  pal::spooler::SetCallFault("SetFormW", ERROR_ACCESS_DENIED);
  Kvpf::CForm::ResetForTests();
  Preset({{"PaperSize", mine}});
  std::vector<bool> del;
  Open("DLG_D052_CustomForm", {NoteEnabled(del, IDC_CUSTOMFORM_DELETE), ui::Click(IDCANCEL)});
  EXPECT_EQ(del, std::vector<bool>{true}) << "a user form of the spooler may go";
}

TEST_F(CustomForm, DeletingTheLastFormResetsToANewForm) {
  const std::string card = AddForm(u"Card", 1200, 1800, false);
  Preset({{"PaperSize", card}});
  Open("DLG_D052_CustomForm", {ui::Click(IDC_CUSTOMFORM_DELETE), ui::Answer(IDYES), ui::Click(IDCANCEL)});
  EXPECT_EQ(FormCount(), 0u);
  EXPECT_EQ(Value("CustomFormListView"), "None");
  EXPECT_EQ(ValueW("CustomFormName"), u"Custom Paper");
}

TEST_F(CustomForm, AWidthAboveTheMaximumIsTakenAtTheMaximumWithTheMessage) {
  Preset({{"PaperSize", "A4"}});
  std::vector<std::u16string> width;
  Open("DLG_D052_CustomForm",
       Join({Enter(kWidth, u"999,0"), {ui::Click(kName), ui::Answer(IDOK), Note(width, kWidth), ui::Click(IDCANCEL)}}));
  EXPECT_EQ(Int("CustomFormWidth"), 3200);
  EXPECT_EQ(Value("SaveCustomForm"), "Enable");
  ASSERT_EQ(width.size(), 1u);
  EXPECT_EQ(width[0], u"320,0");
  ASSERT_FALSE(ShownMessages().empty());
}

// Letters, or nothing, in a box: on leaving it the stored value comes back
// with the range message, the focus stays and nothing is stored.
TEST_F(CustomForm, ATextThatIsNoNumberBringsBackTheStoredValue) {
  for (const char16_t* typed : {u"12x", u""}) {
    ui::Reset();
    Preset({{"PaperSize", "A4"}});
    std::vector<std::u16string> width;
    bool focus = false;
    Open("DLG_D052_CustomForm",
         Join({Enter(kWidth, typed),
               {ui::Click(kName), ui::Answer(IDOK), Note(width, kWidth),
                ui::Call([&](HWND dialog) { focus = GetFocus() == GetDlgItem(dialog, kWidth); }),
                ui::Click(IDCANCEL)}}));
    SCOPED_TRACE(pal::ToUtf8(typed));
    EXPECT_EQ(Int("CustomFormWidth"), 2100);
    EXPECT_EQ(Value("SaveCustomForm"), "Enable") << "the text was edited";
    EXPECT_EQ(width, std::vector<std::u16string>{u"210,0"});
    EXPECT_TRUE(focus);
    ASSERT_EQ(ShownMessages().size(), 1u);
    EXPECT_NE(ShownMessages()[0].find(u"320,0"), std::u16string::npos) << pal::ToUtf8(ShownMessages()[0]);
  }
}

// OK with no form asks first; Cancel there keeps the dialog as it was, OK
// there sets the custom size.
TEST_F(CustomForm, SpinArrowsChangeTheBoxAndWriteOnlyWhenItIsLeft) {
  Preset({{"PaperSize", "A4"}});
  std::vector<std::u16string> box;
  std::vector<LONG> stored;
  const auto note = [&](HWND dialog) {
    box.push_back(ItemText(dialog, kWidth));
    stored.push_back(Int("CustomFormWidth"));
  };
  Open("DLG_D052_CustomForm", {ui::Click(kWidth), ui::Key(VK_UP), ui::Key(VK_UP), ui::Call(note), ui::Click(kName),
                               ui::Call(note), ui::Click(IDCANCEL)});
  EXPECT_EQ(box, (std::vector<std::u16string>{u"210,2", u"210,2"}));
  EXPECT_EQ(stored, (std::vector<LONG>{2100, 2102}));
}

TEST_F(CustomForm, OkWithoutAFormAsksThenTakesTheSize) {
  Preset({{"PaperSize", "A4"}});
  Open("DLG_D052_CustomForm", Join({Enter(kWidth, u"150,0"),
                                    Enter(kLength, u"250,0"),
                                    {ui::Click(IDOK), ui::Answer(IDCANCEL),
                                     ui::Call([&](HWND) { EXPECT_EQ(Value("CustomPageWidth"), "2100"); }),
                                     ui::Click(IDOK), ui::Answer(IDOK), ui::Click(IDCANCEL)}}));
  const auto shown = ShownMessages();
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(shown[0].substr(0, 16), u"No Form Selected");
  EXPECT_EQ(shown[1].substr(0, 16), u"No Form Selected");
  EXPECT_EQ(Value("CustomPageWidth"), "1500");
  EXPECT_EQ(Value("CustomPageLength"), "2500");
}

// A selected form that is no paper size of the model: the dialog stays
// open (closing at the default paper would lose the user's paper).
TEST_F(CustomForm, OkWithAFormThatIsNoPaperSizeStaysOpen) {
  const std::string card = AddForm(u"Card", 1200, 1800, false);
  Preset({{"PaperSize", card}});
  model_->Data().option_lists["PaperSize"] = {"A4", "A3"};
  EXPECT_EQ(Open("DLG_D052_CustomForm", {ui::Click(IDOK), ui::Click(IDCANCEL)}), IDCANCEL);
  EXPECT_TRUE(ShownMessages().empty());
}

// A PostScript model older than spec version 1.2 takes its size limits
// from the core's custom page size parameters; OK takes a text beyond the
// limits only while oversized paper is shown; Alt+D in a box whose text
// cannot be taken keeps the focus there; OK with a form of the list
// chooses it as the paper; an overwrite no larger than its margins is
// refused.
// The core's parameters of the width (76.25 to 330.299 mm) and the height
// (127 to 1371.6 mm); the other three records are the offsets and the
// orientation.
const std::vector<LONG> kPsParams = {0, 76250, 330299, 1, 127000, 1371600, 2, 0, 0, 3, 0, 0, 4, 0, 3};

// The size limits, OK's check and the hot key of the dialog over the
// forms of the store; a PostScript flavour where a case asks for it.
class CustomFormLimits : public CustomForm {
 protected:
  void SetUp() override {
    CustomForm::SetUp();
    Preset({{"PaperSize", "A4"}});
  }
  void PostScript(const char* version) {
    model_->Data().answers["PDLKind"] = "PS";
    model_->Data().global_answers["*DXDSpecVersion:"] = version;
    model_->Data().custom_page_params = kPsParams;
  }
  LONG StoredWidth(const std::u16string& name, DWORD kind) {
    Kvpf::CModelFormContext context(Data().GetDeviceModelMgr());
    Kvpf::CForm& forms = Kvpf::CForm::GetInstance(&context);
    PaperFormInfo stored;
    const bool found = forms.FindByName(name, kind, stored);
    forms.Bind(nullptr);
    return found ? stored.Width / 100 : -1;
  }
};

// Which limits hold, as the limits text shows them and the width box keeps
// them: the core's (minimum rounded up, maximum down) for a PostScript
// description older than 1.2 or naming no version, else the settings' own.
TEST_F(CustomFormLimits, APostScriptDescriptionBefore12TakesTheCoresLimits) {
  const struct {
    const char* what;
    const char* pdl;
    const char* version;  // "": the description names none
    bool core;
    const char16_t* text;
    LONG above;  // the width stored for 999,0 mm
  } cases[] = {
      {"PostScript 1.1", "PS", "1.1", true, u"Width: 76,3 to 330,2 mm, Length: 127,0 to 1371,6 mm", 3302},
      {"PostScript without a version", "PS", "", true, u"Width: 76,3 to 330,2 mm, Length: 127,0 to 1371,6 mm",
       3302},
      {"PostScript 1.2", "PS", "1.2", false, u"Width: 90,0 to 320,0 mm, Length: 148,0 to 457,2 mm", 3200},
      {"PCL 1.1", "PCL", "1.1", false, u"Width: 90,0 to 320,0 mm, Length: 148,0 to 457,2 mm", 3200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PostScript(c.version);
    model_->Data().answers["PDLKind"] = c.pdl;
    EXPECT_EQ(Kvpf::UsesCustomPageParams(Data()), c.core);
    std::vector<std::u16string> limits;
    Open("DLG_D052_CustomForm", Join({{Note(limits, IDC_CUSTOMFORM_INFO)},
                                      Enter(kWidth, u"999,0"),
                                      {ui::Click(kName), ui::Answer(IDOK), ui::Click(IDCANCEL)}}));
    ASSERT_EQ(limits.size(), 1u);
    EXPECT_EQ(pal::ToUtf8(limits[0]), pal::ToUtf8(c.text));
    EXPECT_EQ(Int("CustomFormWidth"), c.above) << "the message took the maximum";
    ui::Reset();
  }
}

TEST_F(CustomFormLimits, UnreadableParametersLeaveNoLimitsAndNoSizeBoxes) {
  PostScript("1.1");
  model_->Data().custom_page_params = {0, 76250};  // the width record cut short
  LONG minimum = 0, maximum = 0;
  EXPECT_FALSE(Kvpf::LoadCustomPageLimits(Data(), 0, minimum, maximum));
  std::vector<std::u16string> limits;
  std::vector<bool> boxes;
  Open("DLG_D052_CustomForm", {Note(limits, IDC_CUSTOMFORM_INFO), ui::Call([&](HWND dialog) {
                                 for (int id : {kWidth, kLength})
                                   boxes.push_back(IsWindowVisible(GetDlgItem(dialog, id)) != FALSE);
                               }),
                               ui::Click(IDCANCEL)});
  EXPECT_EQ(limits, std::vector<std::u16string>{u""});
  EXPECT_EQ(boxes, (std::vector<bool>{false, false}));
}

// OK pressed while the typed text is still in the box (the focus stays
// there, so no leaving of the box stores it first): a text beyond the
// maximum blocks OK with the range message unless oversized paper is
// shown; then OK goes on with the value the box last took.
TEST_F(CustomFormLimits, OkTakesATextBeyondTheLimitsOnlyWhileOversizedPaperIsShown) {
  const ui::Step ok = ui::Call([](HWND dialog) { SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); });
  const struct {
    const char* oversized;
    std::vector<ui::Step> then;
    INT_PTR result;
    const char* width;
  } cases[] = {
      {"Off", {ok, ui::Answer(IDOK), ui::Click(IDCANCEL)}, IDCANCEL, "-"},
      // The question of OK without a form of the list, then the size.
      {"On", {ok, ui::Answer(IDOK)}, IDOK, "2100"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.oversized);
    model_->Data().answers["DisplayOversizedPaper"] = c.oversized;
    const INT_PTR result = Open("DLG_D052_CustomForm", Join({Enter(kWidth, u"999,0"), c.then}));
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(c.result == IDOK ? Value("CustomPageWidth") : std::string("-"), c.width);
    const auto shown = ShownMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind(u"No Form Selected", 0) == 0, c.result == IDOK) << pal::ToUtf8(shown[0]);
    ui::Reset();
  }
}

// Alt+D runs the box's own check first: a text that cannot be taken keeps
// the focus in the box with the range message; a good text is stored.
TEST_F(CustomFormLimits, AltDWithATextThatCannotBeTakenKeepsTheFocusInTheBox) {
  const struct {
    const char16_t* text;
    bool kept;
    LONG stored;
  } cases[] = {{u"12x", true, 2100}, {u"150,0", false, 1500}};
  for (const auto& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.text));
    bool focus = false;
    Open("DLG_D052_CustomForm", Join({Enter(kWidth, c.text), {ui::Call([&](HWND dialog) {
                                                                HWND box = GetDlgItem(dialog, kWidth);
                                                                SendMessageW(box, WM_SYSKEYDOWN, 'D', 0);
                                                                focus = GetFocus() == box;
                                                              }),
                                                              ui::Click(IDCANCEL)}}));
    EXPECT_EQ(Int("CustomFormWidth"), c.stored);
    if (c.kept) {
      EXPECT_TRUE(focus);
    }
    EXPECT_EQ(ShownMessages().empty(), !c.kept) << "the range message for a text that cannot be taken";
    ui::Reset();
  }
}

// OK with a form of the list makes it the paper size and closes.
TEST_F(CustomFormLimits, OkWithAFormOfTheListChoosesItAsThePaper) {
  const std::string card = AddForm(u"Card", 1200, 1800, false);
  model_->Data().answers.erase("PaperSize");
  const INT_PTR result = Open("DLG_D052_CustomForm", {SelectRow(0), ui::Click(IDOK), ui::Click(IDCANCEL)});
  EXPECT_EQ(result, IDOK);
  // The paper is put to the default first and then to the form (the
  // model without a devmode keeps no form as its paper).
  const auto& choices = model_->Data().choices;
  ASSERT_GE(choices.size(), 2u);
  EXPECT_EQ(choices[0], "PaperSize=Letter");
  EXPECT_EQ(choices[1], "PaperSize=" + card);
  EXPECT_EQ(std::find(choices.begin(), choices.end(), "PaperSize=SpecifySize"), choices.end());
  EXPECT_EQ(Value("IsCustomDlgReadyToClose"), "False") << "said for the form's own rules, then reset";
  EXPECT_TRUE(ShownMessages().empty());
}

// An overwrite whose width fits within the margins (left and right of the
// margins' own entry) is refused with the margins message and the stored
// form keeps its size; a wider one is saved.
TEST_F(CustomFormLimits, AnOverwriteNoLargerThanItsMarginsIsRefused) {
  AddForm(u"Wide", 2000, 2500, true);
  model_->Data().int_answers = {{"Margins_Left", 800}, {"Margins_Right", 800}};
  const struct {
    const char16_t* width;
    bool refused;
    LONG stored;
  } cases[] = {{u"150,0", true, 2000}, {u"180,0", false, 1800}};
  for (const auto& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.width));
    Open("DLG_D052_CustomForm", Join({Enter(kName, u"Wide"),
                                      Enter(kWidth, c.width),
                                      Enter(kLength, u"250,0"),
                                      {ui::Click(IDC_CUSTOMFORM_SAVE), ui::Answer(IDYES), ui::Answer(IDOK),
                                       ui::Click(IDCANCEL)}}));
    const auto shown = ShownMessages();
    bool margins = false;
    for (const auto& m : shown) margins = margins || m == u"Invalid Entry: Enter a number in the highlighted box.";
    EXPECT_EQ(margins, c.refused);
    EXPECT_EQ(StoredWidth(u"Wide", Kvpf::kFormCommon), c.stored);
    ui::Reset();
  }
}

}  // namespace
