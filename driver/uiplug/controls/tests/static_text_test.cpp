// Controls on the sample's print details dialog, driven as a user would:
// titles in bold, the description of the chosen option, the unit name, tool
// tips asked of the controls, help on F1, and the change flow with its one
// refresh after each handled message.
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "SpinEditBox.h"
#include "StaticText.h"
#include "controls_fixture.h"
#include "dialog_harness.h"
#include "golden.h"
#include "pal/paths.h"
#include "pal/screen_gdi.h"
#include "pal/shell.h"
#include "resource.h"

namespace {

using namespace Kvpf;
using controls_test::ComboUnderTest;
using controls_test::DialogHarness;
using controls_test::Model;
using controls_test::UIInfo;
namespace ui = pal::ui;

class PrintDetails : public pal::test::SandboxTest {
 protected:
  void SetUp() override { ui::Reset(); }
  void TearDown() override {
    // The controls were built on the model's data, so they are destroyed before it.
    harness_.reset();
    model_.reset();
    ui::Reset();
  }
  // The dialog's controls as its display object would make them.
  void Open(const std::string& extra = "") {
    model_ = std::make_unique<Model>(extra);
    // The order matters: one test reaches the quality and duplex lists as controls()[2] and
    // controls()[4]. Inserting a control before them shifts those positions.
    harness_ = std::make_unique<DialogHarness>(model_->Data(), [this](HWND dialog, auto& controls) {
      IDataMgr& data = model_->Data();
      const std::string parent = "DLG_D090_PrintDetails";
      controls.push_back(std::make_unique<CStaticTextTitle>(ui_, data, dialog, "TXT_D090_QualityTitle", parent,
                                                            IDS_TITLE_SUFFIX));
      controls.push_back(std::make_unique<CStaticText>(ui_, data, dialog, "TXT_D090_QualityLabel", parent, 0));
      controls.push_back(std::make_unique<ComboUnderTest>(ui_, data, dialog, "CMB_D090_ImageQuality", 0));
      controls.push_back(
          std::make_unique<CStaticTextDescription>(ui_, data, dialog, "TXT_D090_QualityDescription", parent, 0));
      controls.push_back(std::make_unique<ComboUnderTest>(ui_, data, dialog, "CMB_D090_Duplex", 0));
      controls.push_back(std::make_unique<ComboUnderTest>(ui_, data, dialog, "CMB_D090_MarginPosition", 0));
      controls.push_back(std::make_unique<CStaticText>(ui_, data, dialog, "TXT_D090_MarginLabel", parent, 0));
      controls.push_back(std::make_unique<CSpinEditBox_WholeMillimetres>(ui_, data, dialog, "SPN_D090_BindingMargin"));
      controls.push_back(std::make_unique<CStaticText_Units>(ui_, data, dialog, "TXT_D090_MarginUnit", parent, 0));
      controls.push_back(std::make_unique<CStaticControl>(ui_, data, dialog, "TXT_D090_Rule", 0));
    });
  }
  INT_PTR Run(std::vector<ui::Step> steps) {
    steps.push_back(ui::Click(IDOK));
    return harness_->Run(IDD_DLG_PRINT_DETAILS, std::move(steps));
  }
  static std::u16string Text(HWND dialog, int id) {
    // The zeroed buffer makes a missing item read as an empty text; longer texts are cut at 255
    // characters.
    WCHAR text[256] = {};
    GetDlgItemTextW(dialog, id, text, 256);
    return text;
  }
  // WM_GETFONT answers null for a control that was given no font. That becomes -1, which matches
  // neither the 400 of normal text nor the 700 of bold.
  static LONG Weight(HWND dialog, int id) {
    auto font = reinterpret_cast<HFONT>(SendDlgItemMessageW(dialog, id, WM_GETFONT, 0, 0));
    LOGFONTW face{};
    return font && GetObjectW(font, sizeof face, &face) ? face.lfWeight : -1;
  }

  UIInfo ui_;
  std::unique_ptr<Model> model_;
  std::unique_ptr<DialogHarness> harness_;
};

TEST_F(PrintDetails, TitlesDescriptionsAndUnitsShowWhatTheModelSays) {
  Open();
  bool checked = false;
  Run({ui::Call([&](HWND dialog) {
    checked = true;
    // The title is the feature's name plus the suffix from IDS_TITLE_SUFFIX, here the colon; the
    // label below was made with 0 and has none.
    EXPECT_EQ(Text(dialog, IDC_DETAILS_QUALITY_TITLE), u"Print Quality:");
    EXPECT_EQ(Weight(dialog, IDC_DETAILS_QUALITY_TITLE), 700);
    EXPECT_EQ(Text(dialog, IDC_DETAILS_QUALITY_LABEL), u"Print Quality");
    EXPECT_EQ(Weight(dialog, IDC_DETAILS_QUALITY_LABEL), 400);
    EXPECT_EQ(Text(dialog, IDC_DETAILS_QUALITY_DESCRIPTION), u"Prints at the printer's usual speed and quality.");
    EXPECT_EQ(Text(dialog, IDC_DETAILS_MARGIN_LABEL), u"Binding Margin");
    EXPECT_EQ(Text(dialog, IDC_DETAILS_MARGIN_UNIT), u"mm");
    // A control's own title is its feature's name, bold.
    EXPECT_EQ(Text(dialog, IDC_DETAILS_DUPLEX_TITLE), u"2-Sided Printing");
    EXPECT_EQ(Weight(dialog, IDC_DETAILS_DUPLEX_TITLE), 700);
    // The tip of a control is asked of it each time it shows.
    WCHAR tip[80] = {};
    // The tooltip finds its tool by the pair of hwnd and uId, where uId is the control's window
    // handle. The 80 sent along is the buffer's length in characters.
    TOOLINFOW info{};
    info.cbSize = sizeof info;
    info.hwnd = dialog;
    info.uId = reinterpret_cast<UINT_PTR>(GetDlgItem(dialog, IDC_DETAILS_QUALITY));
    info.lpszText = tip;
    SendMessageW(harness_->tip.GetWindow(), TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(std::u16string(tip), u"Print Quality");
    EXPECT_EQ(harness_->tip.GetRecordSize(), sizeof(TOOLINFOW));
  })});
  EXPECT_TRUE(checked);
}

TEST_F(PrintDetails, TitlesKeepTheDialogFontWhenTheModelSaysNonBold) {
  Open("*SetTitleFont_NonBold: \"True\"\n");
  Run({ui::Call([&](HWND dialog) {
    EXPECT_EQ(Text(dialog, IDC_DETAILS_QUALITY_TITLE), u"Print Quality:");
    EXPECT_EQ(Weight(dialog, IDC_DETAILS_QUALITY_TITLE), 400);
    // The bold font is shared by the whole class, so null here also requires that dialogs of
    // earlier tests in the same process have released it.
    EXPECT_EQ(CCtrlBase::GetSharedBoldFont(), nullptr);
  })});
}

TEST_F(PrintDetails, TheDescriptionFollowsTheChosenOption) {
  Open();
  std::u16string high, none;
  // The texts are read between the selections, while the dialog is open, and kept in locals for
  // the checks after Run.
  Run({ui::SelectText(IDC_DETAILS_QUALITY, u"High Quality"),
       ui::Call([&](HWND dialog) { high = Text(dialog, IDC_DETAILS_QUALITY_DESCRIPTION); }),
       ui::SelectText(IDC_DETAILS_QUALITY, u"High Resolution"),
       ui::Call([&](HWND dialog) { none = Text(dialog, IDC_DETAILS_QUALITY_DESCRIPTION); })});
  EXPECT_EQ(high, u"Smooths the edges of text and lines; prints more slowly.");
  EXPECT_EQ(none, u"");  // an option without a description empties it
  EXPECT_EQ(model_->Value("ImageQuality"), "HighResolution");
  // One refresh for each of the two selections.
  EXPECT_EQ(harness_->refreshes, 2);
}

TEST_F(PrintDetails, TheUnitTextNamesTheChosenUnit) {
  Open();
  struct Case {
    const char* unit;  // null: the value cannot be read
    const char16_t* shown;
  } cases[] = {{"Inches", u"in"}, {"Point", u"pt"}, {"Millimeter", u"mm"}, {"Feet", u""}, {"", u""}, {nullptr, u""}};
  std::vector<ui::Step> steps;
  // The steps run after this loop has ended, so each takes its own copy of c.
  for (const Case& c : cases)
    steps.push_back(ui::Call([&, c](HWND dialog) {
      SCOPED_TRACE(c.unit ? c.unit : "unreadable");
      auto& data = model_->Data();
      // Cleared at each step, so that Units is unreadable only in the case that asks for it.
      data.unreadable.clear();
      if (c.unit)
        data.answers["Units"] = c.unit;
      else
        data.unreadable.push_back("Units");
      // Sent and not posted, so the controls have been updated when the next line reads the text.
      // Feet comes after Millimeter: a unit left standing would show as mm.
      SendMessageW(dialog, WM_UPDATECONTROLS, 0, 0);
      EXPECT_EQ(Text(dialog, IDC_DETAILS_MARGIN_UNIT), c.shown);
    }));
  Run(std::move(steps));
}

TEST_F(PrintDetails, F1OnAControlOpensItsHelpTopic) {
  const std::u16string help = u"C:\\help\\Lumeno4200.chm";
  // The help file has to exist and be named in ui_ before F1 is pressed.
  core_test::PutText(help, "help");
  ui_.help_file = help;
  Open();
  std::u16string shown;
  // A key goes to the window with the focus, so the focus chooses the topic: the duplex list leads
  // to duplex.htm.
  Run({ui::Call([](HWND dialog) { SetFocus(GetDlgItem(dialog, IDC_DETAILS_DUPLEX)); }), ui::Key(VK_F1),
       ui::Call([&](HWND) {
         // Asks for the handle of the open help window of type main; null means that F1 opened
         // none.
         HWND window = HtmlHelpW(nullptr, help.c_str(), HH_GET_WIN_HANDLE, reinterpret_cast<DWORD_PTR>(u"main"));
         ASSERT_NE(window, nullptr);
         WCHAR text[128] = {};
         GetWindowTextW(window, text, 128);
         shown = text;
       })});
  // The help window does not belong to the dialog and would outlive it, so it is closed here.
  HtmlHelpW(nullptr, nullptr, HH_CLOSE_ALL, 0);
  EXPECT_EQ(shown, help + u"::/settings/duplex.htm");
}

TEST_F(PrintDetails, TwoControlsReactingToOneMessagePostOneRefresh) {
  Open();
  // -1 cannot be a count, so a step that did not run shows in the checks.
  int before = -1, after = -1;
  Run({ui::Call([&](HWND dialog) {
         before = harness_->refreshes;
         // CB_SETCURSEL sends no CBN_SELCHANGE, so both selections change before a control reacts.
         // The one message below is then handed to both controls by hand.
         SendDlgItemMessageW(dialog, IDC_DETAILS_QUALITY, CB_SETCURSEL, 1, 0);
         SendDlgItemMessageW(dialog, IDC_DETAILS_DUPLEX, CB_SETCURSEL, 2, 0);
         CMsgInfo msg(WM_COMMAND, MAKEWPARAM(IDC_DETAILS_QUALITY, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_DETAILS_QUALITY)), dialog);
         harness_->controls()[2]->OnCommand(msg);
         harness_->controls()[4]->OnCommand(msg);
         // The mark travels in the message: the first control to post a refresh sets it, and the
         // second finds it and posts none.
         EXPECT_TRUE(msg.updatePosted);
       }),
       ui::Call([&](HWND) { after = harness_->refreshes; })});
  EXPECT_EQ(before, 0);
  EXPECT_EQ(after, 1);
  EXPECT_EQ(model_->Value("ImageQuality"), "HighQuality");
  EXPECT_EQ(model_->Value("Duplex"), "DuplexShortEdge");
}

TEST_F(PrintDetails, ARefusedChangeLeavesTheFeatureAndTheControlAsTheModelHasThem) {
  Open();
  model_->Set("Duplex", "None");
  // With envelopes the rules refuse two-sided printing, so choosing Long Edge brings up the
  // message that the Answer step closes.
  model_->Set("PaperType", "Envelope");
  int selection = -1;
  std::u16string refused;
  Run({ui::SelectText(IDC_DETAILS_DUPLEX, u"Long Edge"), ui::Answer(IDOK), ui::Call([&](HWND dialog) {
         selection = static_cast<int>(SendDlgItemMessageW(dialog, IDC_DETAILS_DUPLEX, CB_GETCURSEL, 0, 0));
       })});
  // A message box and a dialog share the class #32770. The box is told apart by its text, and the
  // last match gives the caption.
  for (const ui::WindowShown& w : ui::Shown())
    if (w.class_name != u"#32770" || !w.text.empty()) refused = w.caption;
  EXPECT_EQ(refused, u"Setting Not Available");
  EXPECT_EQ(model_->Value("Duplex"), "None");
  EXPECT_EQ(selection, 0);
  // A refused change refreshes too, once, and the list is back at its first entry afterwards.
  EXPECT_EQ(harness_->refreshes, 1);
}

// The dialog as the user sees it, pinned by a golden picture; regenerate
// with PAL_UPDATE_GOLDEN=1 after a deliberate change of the template or of
// the controls.
TEST_F(PrintDetails, TheDialogLooksAsItsGoldenPicture) {
  Open();
  // High Quality is chosen first, so the picture shows a changed selection together with its
  // description.
  Run({ui::SelectText(IDC_DETAILS_QUALITY, u"High Quality"), ui::Call([](HWND dialog) {
         const std::u16string out = u"C:\\print_details.png";
         ASSERT_TRUE(ui::SavePicture(dialog, out));
         EXPECT_TRUE(pal::test::MatchesGolden(*pal::ToLinuxPath(out),
                                              std::filesystem::path(CONTROLS_GOLDEN_DIR) / "print_details.png"));
       })});
}

}  // namespace
