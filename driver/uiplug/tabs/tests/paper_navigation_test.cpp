// The paper navigation over the sample model: the media switches computed
// from what can still be selected, the steps of "NaviStatus" that the
// sample's rules act on, every way out of the dialog leaving the first
// step and no dialog open, the status and guidance texts, and the dialog
// as the user sees it on its first and last step.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DspCreator.h"
#include "DspNamed.h"
#include "FinishingTrimControls.h"
#include "FinishingTrimDialogs.h"
#include "FinishingTrimRes.h"
#include "controls_fixture.h"
#include "finishing_trim_fixture.h"
#include "golden.h"
#include "pal/controls.h"
#include "pal/gdi.h"
#include "pal/screen_gdi.h"
#include "pal/paths.h"
#include "pal/strings.h"

namespace {

using namespace Kvpf;
using controls_test::LevelHandler;
namespace ui = pal::ui;

class PaperNavigation : public finishing_test::SampleTest {
 protected:
  void SetUp() override {
    SampleTest::SetUp();
    levels_.changes = &model_->Handler();
  }
  void TearDown() override {
    model_->Data().SetCstHandler(&model_->Handler());
    SampleTest::TearDown();
  }
  // The switches that are "True", in table order.
  std::vector<std::string> SwitchesOn() {
    std::vector<std::string> on;
    for (const auto* table : {&NaviPaperSizeSwitches[0], &NaviPaperTypeSwitches[0], &NaviBypassPaperTypeSwitches[0]}) {
      const size_t n = table == &NaviPaperSizeSwitches[0] ? 3 : 8;
      for (size_t i = 0; i < n; ++i)
        if (Value(table[i].feature) == "True") on.push_back(table[i].feature);
    }
    return on;
  }
  // The model's rules answer, but for the option levels the test gives.
  void UseLevels() { model_->Data().SetCstHandler(&levels_); }
  std::unique_ptr<CDspDlg> MakeNavi() {
    return std::unique_ptr<CDspDlg>(CDspCreator().CreateDlg(ui_, Data(), true, "DLG_D081_Navi"));
  }
  static std::u16string Text(HWND window, int id) {
    WCHAR text[256] = {};
    GetDlgItemTextW(window, id, text, 256);
    return text;
  }

  LevelHandler levels_;
};

// With every paper type but "Plain" out of reach, a paper-type switch is on
// only when its macro returns "Plain"; the bypass types, all selectable,
// switch on every medium whose macro names one of them.
TEST_F(PaperNavigation, TheSwitchesFollowWhatCanStillBeSelected) {
  levels_.options = {{"PaperType", "Thick", kCstNotAllow},
                     {"PaperType", "Envelope", kCstDimout},
                     {"PaperType", "Labels", kCstHide},
                     {"PaperType", "Cardstock", kCstNotAllow},
                     {"PaperType", "Recycled", kCstNotAllow},
                     {"PaperType", "Tab1", kCstHide},
                     {"PaperType", "Tab2", kCstHide},
                     {"PaperType", "Tab3", kCstHide},
                     {"PaperType", "Tab4", kCstHide},
                     {"PaperType", "Plain", kCstMarked}};  // marked stays selectable
  UseLevels();
  ResetNaviMediaSwitches(Data());
  ComputeNaviMediaSwitches(Data());
  const std::vector<std::string> expected = {
      "IsNaviPaperSizeCanSelectInEnvelope",        "IsNaviPaperSizeCanSelectInPostcard",
      "IsNaviPaperSizeCanSelectInLong",            "IsNaviPaperTypeCanSelectInLong",
      "IsNaviPaperTypeCanSelectInPlain",           "IsNaviBypassPaperTypeCanSelectInEnvelope",
      "IsNaviBypassPaperTypeCanSelectInPostcard",  "IsNaviBypassPaperTypeCanSelectInLabel",
      "IsNaviBypassPaperTypeCanSelectInThick",     "IsNaviBypassPaperTypeCanSelectInLong",
      "IsNaviBypassPaperTypeCanSelectInPlain",
  };
  EXPECT_EQ(SwitchesOn(), expected);
  ResetNaviMediaSwitches(Data());
  EXPECT_TRUE(SwitchesOn().empty());
}

// A driver that fits pages to the paper size judges the paper-size
// switches by the constraints of "PaperSize".
TEST_F(PaperNavigation, ThePaperSizeSwitchesAreJudgedByThePaperSizeUnlessOutputSizesApply) {
  levels_.options.push_back({"PaperSize", "EnvDL", kCstHide});
  UseLevels();
  struct Case {
    const char* pdl;
    const char* fit;
    bool envelope;
  };
  const Case cases[] = {{"PS", "Off", false}, {"PCL", "Off", false}, {"QDV", "Off", true}, {"PS", "On", true}};
  for (const Case& c : cases) {
    Set("PDLKind", c.pdl);
    Set("FitToNewPage", c.fit);
    ResetNaviMediaSwitches(Data());
    ComputeNaviMediaSwitches(Data());
    EXPECT_EQ(Value("IsNaviPaperSizeCanSelectInEnvelope") == "True", c.envelope) << c.pdl << " " << c.fit;
  }
}

TEST_F(PaperNavigation, AConstrainedMediumGivesWayToTheFirstSelectableOne) {
  Set("NaviMediaType", "Envelope");
  levels_.options.push_back({"NaviMediaType", "Envelope", kCstDimout});
  UseLevels();
  EnsureNaviMediaTypeSelectable(Data());
  EXPECT_EQ(Value("NaviMediaType"), "Plain");

  Set("NaviMediaType", "Envelope");
  for (const char* m : {"Plain", "Postcard", "Label", "Thick", "Coated", "Long", "Other"})
    levels_.options.push_back({"NaviMediaType", m, kCstNotAllow});
  EnsureNaviMediaTypeSelectable(Data());
  EXPECT_EQ(Value("NaviMediaType"), "Envelope") << "every medium constrained: it stays";
}

// Next runs the paper size pass, the paper type pass and the second step
// through the rules (the sample's rules choose the envelope's size and
// type); the guidance shows on the last step only; Back walks back.
TEST_F(PaperNavigation, NextAndBackWalkTheStepsThroughTheRules) {
  Set("NaviMediaType", "Envelope");
  Set("PaperSize", "A4");
  Set("PaperType", "Plain");
  auto dialog = MakeNavi();
  ASSERT_NE(dialog, nullptr);
  struct Seen {
    std::string status, paper, type, guidance, open;
    bool guidanceShown = false;
    std::u16string statusText, guidanceText, frameText;
  };
  std::vector<Seen> seen;
  auto look = [&](HWND window) {
    Seen s;
    s.status = Value("NaviStatus");
    s.paper = Value("PaperSize");
    s.type = Value("PaperType");
    s.guidance = Value("NaviGuidance");
    s.open = Value("IsOpenNaviDialog");
    s.guidanceShown = IsWindowVisible(GetDlgItem(window, IDC_D081_GUIDANCE)) != FALSE;
    s.statusText = Text(window, IDC_D081_STATUS);
    s.guidanceText = Text(window, IDC_D081_GUIDANCE);
    s.frameText = Text(window, IDC_D081_STATUS_FRAME);
    seen.push_back(s);
  };
  ui::Queue({ui::Call(look), ui::Click(IDC_D081_NEXT), ui::Call(look), ui::Click(IDC_D081_NEXT), ui::Call(look),
             ui::Click(IDC_D081_BACK), ui::Call(look), ui::Click(IDC_D081_BACK), ui::Call(look),
             ui::Click(IDCANCEL)});
  EXPECT_EQ(dialog->Open(), IDCANCEL);
  ASSERT_EQ(seen.size(), 5u);
  const char* statuses[] = {"page1", "page2", "page3", "page2", "page1"};
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].status, statuses[i]) << i;
    EXPECT_EQ(seen[i].open, "True") << i;
    EXPECT_EQ(seen[i].guidanceShown, i == 2) << i;
    EXPECT_TRUE(seen[i].frameText.empty()) << "the status frame keeps its empty text";
  }
  EXPECT_EQ(seen[0].paper, "A4");
  EXPECT_EQ(seen[1].paper, "EnvDL") << "the paper size pass";
  EXPECT_EQ(seen[1].type, "Envelope") << "the paper type pass";
  EXPECT_EQ(seen[2].guidance, "LoadFaceDown");
  EXPECT_EQ(pal::ToUtf8(seen[2].guidanceText), "Load the paper face down in the bypass tray and press OK.");
  EXPECT_EQ(pal::ToUtf8(seen[0].statusText), "Choose the medium you print on.");
  EXPECT_EQ(pal::ToUtf8(seen[1].statusText), "Choose its paper size and the tray.");
  EXPECT_EQ(pal::ToUtf8(seen[2].statusText), "Load the paper as shown.");
}

// The buttons and pictures show where the user stands: no Back on the
// first step, no Next on the last, and the step the user is on drawn in
// the current step's blue frame while the others keep their grey one.
TEST_F(PaperNavigation, TheButtonsAndPicturesFollowTheStep) {
  Set("NaviMediaType", "Envelope");
  auto dialog = MakeNavi();
  ASSERT_NE(dialog, nullptr);
  struct Seen {
    std::string status;
    bool back = false, next = false;
    std::vector<COLORREF> frames;
  };
  std::vector<Seen> seen;
  auto look = [&](HWND window) {
    Seen s;
    s.status = Value("NaviStatus");
    s.back = IsWindowEnabled(GetDlgItem(window, IDC_D081_BACK)) != FALSE;
    s.next = IsWindowEnabled(GetDlgItem(window, IDC_D081_NEXT)) != FALSE;
    for (int id : {IDC_D081_STEP1_PICTURE, IDC_D081_STEP2_PICTURE, IDC_D081_STEP3_PICTURE}) {
      HWND picture = GetDlgItem(window, id);
      UpdateWindow(picture);
      HDC dc = GetDC(picture);
      s.frames.push_back(GetPixel(dc, 0, 0));
      ReleaseDC(picture, dc);
    }
    seen.push_back(s);
  };
  ui::Queue({ui::Call(look), ui::Click(IDC_D081_NEXT), ui::Call(look), ui::Click(IDC_D081_NEXT), ui::Call(look),
             ui::Click(IDC_D081_BACK), ui::Call(look), ui::Click(IDC_D081_BACK), ui::Call(look),
             ui::Click(IDCANCEL)});
  EXPECT_EQ(dialog->Open(), IDCANCEL);
  constexpr COLORREF kCurrent = RGB(0, 120, 215), kOther = RGB(160, 160, 160);
  const struct {
    const char* status;
    bool back, next;
    int current;  // 0-based step
  } expected[] = {
      {"page1", false, true, 0}, {"page2", true, true, 1}, {"page3", true, false, 2},
      {"page2", true, true, 1},  {"page1", false, true, 0},
  };
  ASSERT_EQ(seen.size(), std::size(expected));
  for (size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(expected[i].status);
    EXPECT_EQ(seen[i].status, expected[i].status) << i;
    EXPECT_EQ(seen[i].back, expected[i].back) << i;
    EXPECT_EQ(seen[i].next, expected[i].next) << i;
    ASSERT_EQ(seen[i].frames.size(), 3u);
    for (int step = 0; step < 3; ++step)
      EXPECT_EQ(seen[i].frames[step], step == expected[i].current ? kCurrent : kOther) << i << " step " << step + 1;
  }
}

// Whichever way the user leaves, the navigation ends: the first step, no
// dialog open, every switch off once the dialog is gone.
TEST_F(PaperNavigation, EveryWayOutLeavesTheFirstStepAndNoDialogOpen) {
  struct Case {
    const char* how;
    std::vector<ui::Step> steps;
    INT_PTR result;
  };
  const Case cases[] = {
      {"OK on the first step", {ui::Click(IDOK)}, IDOK},
      {"OK on the second step", {ui::Click(IDC_D081_NEXT), ui::Click(IDOK)}, IDOK},
      {"OK on the last step", {ui::Click(IDC_D081_NEXT), ui::Click(IDC_D081_NEXT), ui::Click(IDOK)}, IDOK},
      {"Cancel on the second step", {ui::Click(IDC_D081_NEXT), ui::Click(IDCANCEL)}, IDCANCEL},
  };
  for (const Case& c : cases) {
    auto dialog = MakeNavi();
    ASSERT_NE(dialog, nullptr);
    std::string openWhileShown;
    std::vector<ui::Step> steps{ui::Call([&](HWND) { openWhileShown = Value("IsOpenNaviDialog"); })};
    steps.insert(steps.end(), c.steps.begin(), c.steps.end());
    ui::Queue(std::move(steps));
    EXPECT_EQ(dialog->Open(), c.result) << c.how;
    EXPECT_EQ(openWhileShown, "True") << c.how;
    EXPECT_EQ(Value("NaviStatus"), "page1") << c.how;
    EXPECT_EQ(Value("IsOpenNaviDialog"), "False") << c.how;
    dialog.reset();
    EXPECT_TRUE(SwitchesOn().empty()) << c.how;
  }
}

TEST_F(PaperNavigation, ASecondVerticalCentringChangesNothing) {
  auto dialog = MakeNavi();
  RECT first{}, second{};
  ui::Queue({ui::Call([&](HWND window) {
               HWND label = GetDlgItem(window, IDC_D081_STEP1_LABEL);
               CenterTextVertically(window, IDC_D081_STEP1_LABEL);
               GetWindowRect(label, &first);
               CenterTextVertically(window, IDC_D081_STEP1_LABEL);
               GetWindowRect(label, &second);
             }),
             ui::Click(IDCANCEL)});
  dialog->Open();
  EXPECT_EQ(first.top, second.top);
  EXPECT_EQ(first.bottom, second.bottom);
  EXPECT_LT(first.bottom - first.top, 16 * 2) << "shrunk to its text";
}

// A step picture keeps the background it found at its first paint: what
// was drawn on its window since does not come back as background.
TEST_F(PaperNavigation, AStepPictureKeepsTheBackgroundOfItsFirstPaint) {
  auto dialog = MakeNavi();
  COLORREF first = 0, second = 0, before = 0;
  ui::Queue({ui::Call([&](HWND) {
               CBitmapCtrl_StatusStep* step = nullptr;
               for (const auto& c : dialog->Controls())
                 if (c->GetName() == "BMP_D081_NaviStatus_Step1") step = dynamic_cast<CBitmapCtrl_StatusStep*>(c.get());
               ASSERT_NE(step, nullptr);
               HWND window = step->GetCtrlWindow();
               HDC windowDC = GetDC(window);
               HDC memory = CreateCompatibleDC(windowDC);
               HBITMAP bitmap = CreateCompatibleBitmap(windowDC, 8, 8);
               HGDIOBJ old = SelectObject(memory, bitmap);
               before = GetPixel(windowDC, 2, 2);
               ASSERT_TRUE(step->CopyBackground(memory, 8, 8));
               first = GetPixel(memory, 2, 2);
               HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
               RECT r{0, 0, 8, 8};
               FillRect(windowDC, &r, red);
               ASSERT_TRUE(step->CopyBackground(memory, 8, 8));
               second = GetPixel(memory, 2, 2);
               DeleteObject(red);
               SelectObject(memory, old);
               DeleteObject(bitmap);
               DeleteDC(memory);
               ReleaseDC(window, windowDC);
               EXPECT_TRUE(step->CopyBackground(nullptr, 0, 0)) << "a zero size does nothing";
             }),
             ui::Click(IDCANCEL)});
  dialog->Open();
  EXPECT_EQ(first, before);
  EXPECT_EQ(second, first);
  EXPECT_NE(second, RGB(255, 0, 0));
}

// Regenerate with PAL_UPDATE_GOLDEN=1 after a deliberate change of the
// template.
TEST_F(PaperNavigation, TheDialogLooksAsItsGoldenPicturesOnItsFirstAndLastStep) {
  Set("NaviMediaType", "Envelope");
  auto dialog = MakeNavi();
  auto save = [](const char* golden) {
    return ui::Call([golden](HWND window) {
      const std::u16string out = u"C:\\" + pal::ToUtf16(golden);
      ASSERT_TRUE(ui::SavePicture(window, out));
      EXPECT_TRUE(
          pal::test::MatchesGolden(*pal::ToLinuxPath(out), std::filesystem::path(TABS_GOLDEN_DIR) / golden))
          << golden;
    });
  };
  ui::Queue({save("dlg_d081_navi.png"), ui::Click(IDC_D081_NEXT), ui::Click(IDC_D081_NEXT),
             save("dlg_d081_navi_page3.png"), ui::Click(IDCANCEL)});
  dialog->Open();
}

}  // namespace
