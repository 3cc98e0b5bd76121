// The sample's print position dialog opened as a command opens it: a text
// box for the position's name, two decimal spin boxes of lengths in the unit
// the radio group below them picks, and a check box. Filled in, refused and
// applied as a new user would, through the scripted driver.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DspCreator.h"
#include "controls_fixture.h"
#include "dialog_texts.h"
#include "golden.h"
#include "pal/controls.h"
#include "pal/paths.h"
#include "pal/screen_gdi.h"
#include "resource.h"

namespace {

using namespace Kvpf;
using controls_test::ItemText;
using controls_test::Model;
using controls_test::ShownMessages;
using controls_test::UIInfo;
namespace ui = pal::ui;

// A metric user (Canada, on letter paper): the dialog opens in millimetres.
class PrintPosition : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    ui::Reset();
    sandbox_.Set("language", "0x1009");
    model_ = std::make_unique<Model>();
  }
  void TearDown() override {
    dialog_.reset();
    model_.reset();
    ui::Reset();
  }
  INT_PTR Open(std::vector<ui::Step> steps) {
    dialog_.reset(CDspCreator().CreateDlg(ui_, model_->Data(), true, "DLG_D024_PrintPosition"));
    EXPECT_NE(dialog_, nullptr);
    if (!dialog_) return -1;
    ui::Queue(std::move(steps));
    return dialog_->Open();
  }
  // Records what the dialog shows at this step.
  ui::Step Note(std::vector<std::u16string>& out, std::initializer_list<int> ids) {
    std::vector<int> items(ids);
    return ui::Call([&out, items](HWND dialog) {
      std::u16string line;
      for (int id : items) line += (line.empty() ? u"" : u" | ") + ItemText(dialog, id);
      out.push_back(line);
    });
  }
  // A user clicks into the field, then types over what it holds.
  static std::vector<ui::Step> Enter(int id, const char16_t* text) { return {ui::Click(id), ui::SetText(id, text)}; }
  static std::vector<ui::Step> Join(std::initializer_list<std::vector<ui::Step>> parts) {
    std::vector<ui::Step> steps;
    for (const auto& part : parts) steps.insert(steps.end(), part.begin(), part.end());
    return steps;
  }

  UIInfo ui_;
  std::unique_ptr<Model> model_;
  std::unique_ptr<CDspDlg> dialog_;
};

// A user names the position, enters a shift in millimetres, switches to
// inches and enters the other shift there, switches to points, clears the
// back side and applies: each length is kept in tenths of a millimetre and
// shown again in the unit of the moment, the titles with their ranges.
TEST_F(PrintPosition, LengthsTypedInEachUnitAreKeptAndShownInTheUnitChosen) {
  std::vector<std::u16string> seen;
  const auto shifts = {IDC_POSITION_LEFTRIGHT_TITLE, IDC_POSITION_LEFTRIGHT, IDC_POSITION_UPDOWN};
  const INT_PTR result = Open(Join({{Note(seen, shifts)},
                                     Enter(IDC_POSITION_NAME, u"Left Tray"),
                                     Enter(IDC_POSITION_LEFTRIGHT, u"12.5"),
                                     {ui::Click(IDC_POSITION_UNITS_INCHES), Note(seen, shifts)},
                                     Enter(IDC_POSITION_UPDOWN, u"-0.50"),
                                     {ui::Click(IDC_POSITION_UNITS_POINT), Note(seen, shifts)},
                                     Enter(IDC_POSITION_LEFTRIGHT, u"20"),
                                     {ui::Check(IDC_POSITION_BACKSIDE, BST_UNCHECKED), Note(seen, shifts),
                                      ui::Click(IDOK)}}));
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(seen, (std::vector<std::u16string>{
                      u"Left/&Right Shift (-30.0 to 30.0 mm): | 0.0 | 0.0",
                      u"Left/&Right Shift (-1.18 to 1.18 in): | 0.49 | 0.00",
                      u"Left/&Right Shift (-85 to 85 pt): | 35 | -36",
                      u"Left/&Right Shift (-85 to 85 pt): | 20 | -36",
                  }));
  EXPECT_TRUE(ShownMessages().empty());
  EXPECT_EQ(model_->Value("PrintPositionName"), "Left Tray");
  EXPECT_EQ(model_->Value("LeftRightShift"), "70") << "20 pt";
  EXPECT_EQ(model_->Value("UpDownShift"), "-127") << "-0.50 in";
  EXPECT_EQ(model_->Value("PrintPositionBackSide"), "Off");
  EXPECT_EQ(model_->Value("Units"), "Point");
}

// A length typed in one unit and applied while another is shown keeps its
// value: 12.5 mm shows as 0.49 in, and OK does not store 0.49 in (12.4 mm).
TEST_F(PrintPosition, ALengthIsNotRoundedAgainByTheUnitItIsShownIn) {
  EXPECT_EQ(Open(Join({Enter(IDC_POSITION_LEFTRIGHT, u"12.5"), {ui::Click(IDC_POSITION_UNITS_INCHES)},
                       {ui::Click(IDC_POSITION_UPDOWN), ui::Click(IDC_POSITION_LEFTRIGHT), ui::Key(VK_RETURN)}})),
            IDOK);
  EXPECT_EQ(model_->Value("LeftRightShift"), "125");
}

// A number outside the range, or one that is no number, is refused when
// the field is left and again when the dialog is applied: the message names
// the setting and its range, the stored value comes back and the focus
// returns to the field. OK applies only once the field holds a number it
// takes.
TEST_F(PrintPosition, ANumberOutsideItsRangeIsRefusedWithTheRange) {
  std::vector<std::u16string> seen;
  HWND focus_after = nullptr, field = nullptr;
  const INT_PTR result = Open(Join({Enter(IDC_POSITION_LEFTRIGHT, u"5.5"),
                                     Enter(IDC_POSITION_NAME, u"Tray 1"),
                                     Enter(IDC_POSITION_LEFTRIGHT, u"30.1"),
                                     {ui::Click(IDC_POSITION_NAME), ui::Answer(IDOK), Note(seen, {IDC_POSITION_LEFTRIGHT}),
                                      ui::Call([&](HWND dialog) {
                                        focus_after = GetFocus();
                                        field = GetDlgItem(dialog, IDC_POSITION_LEFTRIGHT);
                                      })},
                                     // Enter applies without moving the focus.
                                     {ui::SetText(IDC_POSITION_LEFTRIGHT, u"1.2.3"), ui::Key(VK_RETURN), ui::Answer(IDOK),
                                      Note(seen, {IDC_POSITION_LEFTRIGHT})},
                                     Enter(IDC_POSITION_LEFTRIGHT, u"-0.5"),
                                     {ui::Key(VK_RETURN)}}));
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(seen, (std::vector<std::u16string>{u"5.5", u"5.5"})) << "the stored value comes back";
  EXPECT_EQ(focus_after, field);
  const std::u16string range = u"Value Out of Range: Enter a value for Left/Right Shift from -30.0 to 30.0.";
  EXPECT_EQ(ShownMessages(), (std::vector<std::u16string>{range, range}));
  EXPECT_EQ(model_->Value("LeftRightShift"), "-5");
}

// Cancel pressed while a field holds a number it refuses closes the dialog
// without a message and keeps the stored value; a click on Cancel that is
// let go outside the button is no Cancel, and the field is checked then.
TEST_F(PrintPosition, CancelLeavesAnInvalidFieldUncheckedUnlessTheClickIsAbandoned) {
  struct Case {
    const char* name;
    std::vector<ui::Step> press;
    INT_PTR result;
    size_t messages;
  };
  const Case cases[] = {
      {"Cancel clicked", {ui::Click(IDCANCEL)}, IDCANCEL, 0},
      {"Cancel pressed, let go over the name",
       {ui::PressOn(IDCANCEL), ui::ReleaseOn(IDC_POSITION_NAME), ui::Answer(IDOK), ui::Key(VK_ESCAPE)},
       IDCANCEL, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Reset();
    model_->Set("LeftRightShift", "55");
    std::vector<ui::Step> steps = Enter(IDC_POSITION_LEFTRIGHT, u"99");
    steps.insert(steps.end(), c.press.begin(), c.press.end());
    EXPECT_EQ(Open(steps), c.result);
    EXPECT_EQ(ShownMessages().size(), c.messages);
    EXPECT_EQ(model_->Value("LeftRightShift"), "55");
    EXPECT_EQ(model_->Value("IsDefultCancelBtnDown"), "False");
  }
}

// Keys pressed in a field go to the dialog: an access key of another
// control, Alt+N for the name, checks the field first and keeps the focus
// there while it refuses the text; F1 over a number it takes leaves the
// help key let go again.
TEST_F(PrintPosition, AccessKeysAndF1InAFieldCheckItFirst) {
  HWND focus_after_refusal = nullptr, field = nullptr;
  std::vector<ui::Step> steps = Enter(IDC_POSITION_LEFTRIGHT, u"99");
  for (ui::Step& step : ui::Chord({VK_MENU, 'N'})) steps.push_back(step);
  steps.push_back(ui::Answer(IDOK));
  steps.push_back(ui::Call([&](HWND dialog) {
    focus_after_refusal = GetFocus();
    field = GetDlgItem(dialog, IDC_POSITION_LEFTRIGHT);
  }));
  steps.push_back(ui::SetText(IDC_POSITION_LEFTRIGHT, u"2.5"));
  steps.push_back(ui::Key(VK_F1));
  steps.push_back(ui::Click(IDOK));
  EXPECT_EQ(Open(steps), IDOK);
  EXPECT_EQ(focus_after_refusal, field);
  EXPECT_EQ(ShownMessages().size(), 1u) << "the refused number";
  EXPECT_EQ(model_->Value("LeftRightShift"), "25");
  EXPECT_EQ(model_->Value("IsHelpHotKeyDown"), "False");
}

// The arrows step the shown number by one unit of its last decimal place,
// in every unit, and stop at the range.
TEST_F(PrintPosition, TheArrowsStepByTheLastDecimalPlaceShown) {
  struct Case {
    const char* unit;
    int button;
    const char16_t* start;
    std::vector<std::u16string> expected;  // after up, up, down
  };
  const Case cases[] = {
      {"millimetres", IDC_POSITION_UNITS_MM, u"29.9", {u"30.0", u"30.0", u"29.9"}},
      {"inches", IDC_POSITION_UNITS_INCHES, u"0.10", {u"0.11", u"0.12", u"0.11"}},
      {"points", IDC_POSITION_UNITS_POINT, u"10", {u"11", u"12", u"11"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit);
    ui::Reset();
    std::vector<std::u16string> seen;
    const auto field = {IDC_POSITION_LEFTRIGHT};
    Open(Join({{ui::Click(c.button)}, Enter(IDC_POSITION_LEFTRIGHT, c.start),
               {ui::Key(VK_UP), Note(seen, field), ui::Key(VK_UP), Note(seen, field), ui::Key(VK_DOWN), Note(seen, field),
                ui::Click(IDOK)}}));
    EXPECT_EQ(seen, c.expected);
    EXPECT_TRUE(ShownMessages().empty());
  }
}

// The dialog as a user sees it after switching to inches; regenerate with
// PAL_UPDATE_GOLDEN=1 after a deliberate change of the template or of the
// controls.
TEST_F(PrintPosition, TheDialogLooksAsItsGoldenPicture) {
  Open(Join({Enter(IDC_POSITION_NAME, u"Left Tray"), Enter(IDC_POSITION_LEFTRIGHT, u"12.5"),
             {ui::Click(IDC_POSITION_UNITS_INCHES), ui::Call([](HWND dialog) {
          const std::u16string out = u"C:\\print_position.png";
          ASSERT_TRUE(ui::SavePicture(dialog, out));
          EXPECT_TRUE(pal::test::MatchesGolden(*pal::ToLinuxPath(out),
                                               std::filesystem::path(DISPLAY_GOLDEN_DIR) / "print_position.png"));
             }),
              ui::Click(IDOK)}}));
}

}  // namespace
