// The custom form dialog's limits, OK and hot key: a PostScript model older
// than spec version 1.2 takes its size limits from the core's custom page
// size parameters; OK takes a text beyond the limits only while oversized
// paper is shown; Alt+D in a box whose text cannot be taken keeps the focus
// there; OK with a form of the list chooses it as the paper; an overwrite
// no larger than its margins is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CustomFormControls.h"
#include "dialogs_fixture.h"
#include "settings/CustomForms.h"

namespace {

using namespace dialogs_test;
using Kvpf::PaperFormInfo;

constexpr int kList = 20484;
constexpr int kName = 20491;
constexpr int kWidth = 20464;
constexpr int kLength = 20466;

// The core's parameters of the width (76.25 to 330.299 mm) and the height
// (127 to 1371.6 mm); the other three records are the offsets and the
// orientation.
const std::vector<LONG> kPsParams = {0, 76250, 330299, 1, 127000, 1371600, 2, 0, 0, 3, 0, 0, 4, 0, 3};

class CustomFormLimits : public DialogTest {
 protected:
  void SetUp() override {
    Kvpf::CForm::ResetForTests();
    Kvpf::SetRememberedShareDefault("On");
    DialogTest::SetUp();
    EXPECT_EQ(Data().SetValueW("DecimalComma", u","), S_OK);
    model_->Data().answers["PaperSize"] = "A4";
  }
  void TearDown() override {
    DialogTest::TearDown();
    Kvpf::CForm::ResetForTests();
  }
  void PostScript(const char* version) {
    model_->Data().answers["PDLKind"] = "PS";
    model_->Data().global_answers["*DXDSpecVersion:"] = version;
    model_->Data().custom_page_params = kPsParams;
  }
  LONG Int(const std::string& feature) {
    LONG v = -1;
    Data().GetIntValue(feature, &v);
    return v;
  }
  std::string AddForm(const std::u16string& name, LONG width, LONG length, bool common = false) {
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
  LONG StoredWidth(const std::u16string& name, DWORD kind) {
    Kvpf::CModelFormContext context(Data().GetDeviceModelMgr());
    Kvpf::CForm& forms = Kvpf::CForm::GetInstance(&context);
    PaperFormInfo stored;
    const bool found = forms.FindByName(name, kind, stored);
    forms.Bind(nullptr);
    return found ? stored.Width / 100 : -1;
  }
  static ui::Step SelectRow(int row) {
    return ui::Call([row](HWND dialog) {
      LVITEMW state{};
      state.stateMask = state.state = LVIS_SELECTED | LVIS_FOCUSED;
      SendDlgItemMessageW(dialog, kList, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&state));
    });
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
  const std::string card = AddForm(u"Card", 1200, 1800);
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
