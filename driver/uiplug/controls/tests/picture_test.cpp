// The pictures of the sample's paper and finishing dialog, as the user sees
// them: the finishing picture of the staple over a coloured dialog with its
// magenta showing the dialog, scaled to the screen; the picture of the
// printer stacked from the parts the rules hide; clickable pictures; and
// the keys of the layout preview.
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "BitmapCtrl.h"
#include "CtrCreator.h"
#include "controls_fixture.h"
#include "dialog_harness.h"
#include "golden.h"
#include "pal/paths.h"
#include "pal/screen_gdi.h"
#include "resource.h"

namespace {

using namespace Kvpf;
using controls_test::DialogHarness;
using controls_test::LevelHandler;
using controls_test::Model;
using controls_test::UIInfo;
namespace ui = pal::ui;

// The colours here all differ, so one probed pixel tells which layer was painted there. Teal
// belongs to the dialog's brush: where it shows, the picture left the background alone.
constexpr COLORREF kTeal = RGB(0, 128, 128);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kFringe = RGB(240, 0, 240);  // the soft edge of the sheet
constexpr COLORREF kBody = RGB(225, 225, 230);
constexpr COLORREF kFinisher = RGB(200, 210, 225);

// If GetWindowRect fails, r keeps its zeros and the size comes out as 0 by 0, which fails the size
// checks.
SIZE WindowSize(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

class TrayAndFinishing : public pal::test::SandboxTest {
 protected:
  void SetUp() override { ui::Reset(); }
  void TearDown() override {
    // The harness goes first because its controls were built on the model's data and its
    // background is the teal brush; the model and the brush may go only after it. teal_ stays null
    // in tests that build their harness without Open.
    harness_.reset();
    model_.reset();
    if (teal_) DeleteObject(teal_);
    ui::Reset();
  }
  // The named controls made by the control creator, over a teal dialog.
  void Open(std::vector<std::string> names) {
    // Meant to be called once per test, before Run: a second call would overwrite teal_ and lose
    // the first brush. Run may follow several times on the same harness.
    model_ = std::make_unique<Model>();
    // The names are captured by value because the callback runs when a dialog exists, after Open
    // has returned and its parameter is gone.
    harness_ = std::make_unique<DialogHarness>(model_->Data(), [this, names](HWND dialog, auto& controls) {
      CCtrCreator creator(ui_, model_->Data());
      // A name for which the creator returns null is skipped, so the positions used by Control
      // count the controls made and not the names asked for.
      for (const std::string& name : names)
        if (CCtrlBase* c = creator.CreateControl(name, dialog, "DLG_D094_TrayAndFinishing", nullptr))
          controls.emplace_back(c);
    });
    teal_ = CreateSolidBrush(kTeal);
    harness_->background = teal_;
  }
  void Run(std::vector<ui::Step> steps) {
    // The click on OK is added last so that the dialog closes and harness_->Run returns; a test's
    // own steps must therefore leave the dialog open.
    steps.push_back(ui::Click(IDOK));
    harness_->Run(IDD_DLG_TRAY_FINISHING, std::move(steps));
  }
  template <typename T>
  T* Control(size_t i) {
    // A position out of range throws from at(), while a control of another type gives null, which
    // the caller has to check.
    return dynamic_cast<T*>(harness_->controls().at(i).get());
  }
  // Paints twice: a picture grows to its bitmap at its first paint.
  static void Paint(HWND dialog) {
    ui::PaintWindow(dialog);
    ui::PaintWindow(dialog);
  }

  UIInfo ui_;
  HBRUSH teal_ = nullptr;
  std::unique_ptr<Model> model_;
  std::unique_ptr<DialogHarness> harness_;
};

TEST_F(TrayAndFinishing, MagentaShowsTheDialogUnderThePictureAndNearMagentaStays) {
  Open({"BMP_D094_StaplePicture"});
  // The checks sit inside a step. Were that step not run, none of them could fail, so the flag
  // proves that it was reached.
  bool ran = false;
  Run({ui::Call([&](HWND dialog) {
    ran = true;
    // Painting comes before the size checks, since the window has its template size until the
    // first paint.
    Paint(dialog);
    HWND picture = GetDlgItem(dialog, IDC_TRAYFIN_STAPLE_PICTURE);
    EXPECT_EQ(WindowSize(picture).cx, 100);
    EXPECT_EQ(WindowSize(picture).cy, 50);
    // The points sit on borders on purpose. (99, 49) is the last pixel of a 100 by 50 picture, and
    // x 19 and 20 are neighbours: the fringe ends where the sheet's border begins. A colour match
    // with some tolerance would turn the fringe teal and fail there.
    struct Case {
      int x, y;
      COLORREF expected;
      const char* what;
    } cases[] = {
        {2, 2, kTeal, "magenta corner"},
        {99, 49, kTeal, "magenta corner opposite"},
        {19, 20, kFringe, "near-magenta edge"},
        {20, 20, RGB(128, 128, 128), "sheet border"},
        {50, 40, kWhite, "sheet"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      EXPECT_EQ(ui::PictureColor(picture, c.x, c.y), c.expected);
    }
  })});
  EXPECT_TRUE(ran);
}

TEST_F(TrayAndFinishing, At144DpiTheBitmapIsStretchedAndTheWindowGrowsToIt) {
  // 144 dpi is 1.5 times the usual 96, so the bitmap of 100 by 50 becomes 150 by 75. The values
  // are set before the dialog is opened.
  sandbox_.Set("screen.dpi.x", "144");
  sandbox_.Set("screen.dpi.y", "144");
  Open({"BMP_D094_StaplePicture"});
  Run({ui::Call([&](HWND dialog) {
    Paint(dialog);
    auto* picture = Control<CBitmapCtrl>(0);
    // A failed assert leaves just this lambda; the OK click still follows and closes the dialog.
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetMinWidth(), 150);
    EXPECT_EQ(picture->GetMinHeight(), 75);
    HWND window = picture->GetCtrlWindow();
    EXPECT_EQ(WindowSize(window).cx, 150);
    EXPECT_EQ(WindowSize(window).cy, 75);
    // The sheet spans 30 to 120 once scaled; its soft edge lies outside it.
    EXPECT_EQ(ui::PictureColor(window, 75, 60), kWhite);
    // Divided by 1.5, x 29 falls in source column 19, the fringe, and (75, 60) is the sheet's
    // point (50, 40) of the unscaled test. The exact colours also require that stretching does not
    // blend neighbouring pixels, which would spoil both the fringe and the magenta match.
    EXPECT_EQ(ui::PictureColor(window, 29, 37), kFringe);
    EXPECT_EQ(ui::PictureColor(window, 3, 3), kTeal);
    EXPECT_EQ(ui::PictureColor(window, 148, 73), kTeal);
  })});
}

// The printer's picture is the stack of its parts the rules hide: the body
// always, the finisher only when one is installed; with nothing hidden only
// the dialog shows.
TEST_F(TrayAndFinishing, AMixedPictureStacksTheHiddenPartsAtTheirOffsets) {
  struct Case {
    const char* what;
    bool ownLevels;  // no part hidden
    const char* finisher;
    // The colours expected at (30, 20) and (80, 20). Teal means that the part was not drawn at its
    // place.
    COLORREF body, finisher_part;
  } cases[] = {
      {"no finisher", false, "None", kBody, kTeal},
      {"a finisher", false, "BFinisher", kBody, kFinisher},
      {"nothing hidden", true, "BFinisher", kTeal, kTeal},
  };
  Open({"BMP_D094_DeviceImage"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set before Run, so that the rules already know the finisher when the dialog is opened.
    model_->Set("Finisher", c.finisher);
    LevelHandler levels;
    // A fresh LevelHandler lists no hidden option. The last case keeps BFinisher and still expects
    // no part, which shows that the picture follows the levels and not the value of Finisher.
    if (c.ownLevels) model_->Data().SetCstHandler(&levels);
    Run({ui::Call([&](HWND dialog) {
      Paint(dialog);
      HWND window = GetDlgItem(dialog, IDC_TRAYFIN_DEVICE_PICTURE);
      RECT client{};
      GetClientRect(window, &client);
      // The probes below reach x 80 and y 20; a smaller window would make their colours
      // meaningless, so the step stops here instead.
      ASSERT_GE(client.right, 100);
      ASSERT_GE(client.bottom, 50);
      EXPECT_EQ(ui::PictureColor(window, 30, 20), c.body);
      EXPECT_EQ(ui::PictureColor(window, 80, 20), c.finisher_part);
      EXPECT_EQ(ui::PictureColor(window, 2, 2), kTeal);
      // A mixed picture keeps its template size.
      EXPECT_EQ(client.right, WindowSize(window).cx);
    })});
    // levels dies at the end of this round, so the data must point back to the model's handler
    // before then. A failed assert in the step does not skip this line, as it returns from the
    // lambda alone.
    model_->Data().SetCstHandler(&model_->Handler());
  }
}

// A click on a select-option picture steps its feature to the next option
// the rules let the user choose (here after the tray change it brings is
// confirmed); with every other option dimmed (no finisher) nothing changes.
TEST_F(TrayAndFinishing, ASelectOptionPictureStepsToTheNextSelectableOption) {
  struct Case {
    const char* what;
    const char* finisher;
    // True where the click brings up a message box, which then needs an Answer step of its own.
    bool confirm;
    const char* expected;
  } cases[] = {
      {"next option", "BFinisher", true, "TopLeft"},
      {"the others dimmed", "None", false, "None"},
  };
  // The harness is built by hand because this test names the control's class itself instead of
  // leaving the choice to the creator. One model serves both cases.
  model_ = std::make_unique<Model>();
  harness_ = std::make_unique<DialogHarness>(model_->Data(), [this](HWND dialog, auto& controls) {
    controls.push_back(std::make_unique<CSelectOptionBitmap>(ui_, model_->Data(), dialog, "BMP_D094_StaplePicture"));
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both features are set in each round because the model outlives it: the first case leaves
    // Staple at TopLeft, and the second expects to find None untouched.
    model_->Set("Finisher", c.finisher);
    model_->Set("Staple", "None");
    // The paint step comes first so that the picture has its final size when it is clicked.
    std::vector<ui::Step> steps{ui::Call([](HWND dialog) { Paint(dialog); }),
                                ui::ClickOn(IDC_TRAYFIN_STAPLE_PICTURE, ui::Button::Left)};
    if (c.confirm) steps.push_back(ui::Answer(IDOK));
    Run(std::move(steps));
    EXPECT_EQ(model_->Value("Staple"), c.expected);
  }
}

TEST_F(TrayAndFinishing, TheHandShowsOnlyOverAnEnabledClickablePicture) {
  model_ = std::make_unique<Model>();
  harness_ = std::make_unique<DialogHarness>(model_->Data(), [this](HWND dialog, auto& controls) {
    controls.push_back(std::make_unique<CActionBitmap>(ui_, model_->Data(), dialog, "BMP_D094_StaplePicture"));
  });
  // Cursors loaded with a null instance are shared system cursors: the handles can be compared
  // with GetCursor and must not be destroyed.
  HCURSOR hand = LoadCursorW(nullptr, IDC_HAND), arrow = LoadCursorW(nullptr, IDC_ARROW);
  Run({ui::Call([&](HWND dialog) {
    HWND picture = GetDlgItem(dialog, IDC_TRAYFIN_STAPLE_PICTURE);
    struct Case {
      const char* what;
      BOOL enabled, visible;
      HCURSOR expected;
    } cases[] = {{"enabled", TRUE, TRUE, hand}, {"disabled", FALSE, TRUE, arrow}, {"hidden", TRUE, FALSE, arrow}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      EnableWindow(picture, c.enabled);
      ShowWindow(picture, c.visible ? SW_SHOW : SW_HIDE);
      // The cursor starts as the arrow in each round. Otherwise the hand from the enabled case
      // would still be set when the disabled one is checked.
      SetCursor(arrow);
      // The message is sent directly, so the result does not depend on where the mouse is. The
      // answer has to be 1 in all three cases, also where the cursor stays an arrow.
      EXPECT_EQ(SendMessageW(picture, WM_SETCURSOR, reinterpret_cast<WPARAM>(picture), 0), 1);
      EXPECT_EQ(GetCursor(), c.expected);
    }
  })});
}

// The dialog with its paper sources, the finishing picture, the printer and
// the colour-mode icon over a coloured background, pinned by a golden
// picture (PAL_UPDATE_GOLDEN=1 regenerates it).
TEST_F(TrayAndFinishing, TheFinishingPicturesLookAsTheirGoldenPicture) {
  Open({"LST_D094_InputBin", "BMP_D094_StaplePicture", "BMP_D094_DeviceImage", "CLI_D094_OutputColor"});
  model_->Set("Staple", "TopLeft");
  // The rules as a printer with its finisher would have them, with a
  // forbidden and a marked tray in the list.
  LevelHandler levels;
  // Changes still go to the model's handler, while the levels come from the list below.
  levels.changes = &model_->Handler();
  // For DeviceImage, hidden means drawn: the last two entries put the body and the finisher into
  // the picture, although the test does not set Finisher.
  levels.options = {{"InputBin", "BypassTray", kCstNotAllow}, {"InputBin", "Tray3", kCstMarked},
                    {"InputBin", "ManualConfirm", kCstHide}, {"DeviceImage", "Body", kCstHide},
                    {"DeviceImage", "FinisherUnit", kCstHide}};
  model_->Data().SetCstHandler(&levels);
  Run({ui::Call([](HWND dialog) {
    Paint(dialog);
    const std::u16string out = u"C:\\tray_and_finishing.png";
    // The picture is saved under a Windows path and compared through the Linux path it maps to.
    // The assert prevents a comparison when nothing was saved.
    ASSERT_TRUE(ui::SavePicture(dialog, out));
    EXPECT_TRUE(pal::test::MatchesGolden(*pal::ToLinuxPath(out),
                                         std::filesystem::path(CONTROLS_GOLDEN_DIR) / "tray_and_finishing.png"));
  })});
  // The dialog's harness lives until TearDown but levels ends with this test body, so the model's
  // handler is put back here.
  model_->Data().SetCstHandler(&model_->Handler());
}

// ---------------------------------------------------------------- layout preview keys

class LayoutPreview : public pal::test::SandboxTest {
 protected:
  UIInfo ui_;
  Model model_;
  // No dialog is given, since the tests below ask for keys, tables and ids and paint nothing. The
  // picture is built from ui_ and model_ and must stay declared after them.
  CBitmapCtrl_NupBooklet picture_{ui_, model_.Data(), nullptr, "BMP_T006_BookletFinishingBitmap"};
};

TEST_F(LayoutPreview, TheTablesNumberThePicturesByTheirLetters) {
  // The sum fits the ids: 256 booklet entries from 40028 to 40283 and 424 others from 40300 to
  // 40723 make 680.
  EXPECT_EQ(picture_.GetLayoutTable().size(), 680u);
  // Each colour and orientation takes 20 ids: 16 up to CPP12CR at 21015, then two for 1x3 and two
  // for 1x4. Four such blocks make 80, from 21000 to 21079.
  EXPECT_EQ(picture_.GetPosterTable().size(), 80u);
  struct Case {
    const char* key;
    int id;
  } layout[] = {{"CBPLCNN", 40028},  {"CBPLCNNB", 40029}, {"CHPLCNN", 40060}, {"CBLLCNN", 40092},
                {"MBPLCNN", 40156},  {"MHLRSHRB", 40283}, {"C1PNNN", 40300},  {"C1PNNR", 40301},
                {"C1LNNN", 40302},   {"C2PNNN", 40304},   {"C4PNNN", 40320},  {"C4PCBR", 40327},
                {"CAPNNN", 40448},   {"CCPNNN", 40480},   {"M1PNNN", 40512},  {"MCLQBR", 40723}},
    poster[] = {{"CPP2NN", 21000}, {"CPP12CR", 21015}, {"CPP13NN", 21016}, {"CPP14NR", 21019},
                {"CPL2NN", 21020}, {"MBP2NN", 21040},  {"MBL14NR", 21079}};
  // The layout samples pin the steps between blocks. C1PNNN to M1PNNN is 212, so the gray
  // thirty-two-up block starts at 40480 + 212 = 40692, and its 32nd and last entry, MCLQBR, is
  // 40723.
  for (const Case& c : layout) {
    SCOPED_TRACE(c.key);
    // at() throws for a missing key, so the count is asserted first and the trace names the key.
    ASSERT_EQ(picture_.GetLayoutTable().count(c.key), 1u);
    EXPECT_EQ(picture_.GetLayoutTable().at(c.key), c.id);
  }
  for (const Case& c : poster) {
    SCOPED_TRACE(c.key);
    ASSERT_EQ(picture_.GetPosterTable().count(c.key), 1u);
    EXPECT_EQ(picture_.GetPosterTable().at(c.key), c.id);
  }
  // Tilings of one by three and one by four have no crop-mark pictures.
  EXPECT_EQ(picture_.GetPosterTable().count("CPP13CN"), 0u);
}

TEST_F(LayoutPreview, TheSettingsChooseThePictureByItsKey) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> settings;
    // 0 stands for no picture. 14012 and 14167 lie outside the id ranges of both tables checked
    // above, and 40284 and 40285 directly follow the last booklet id, 40283.
    int id;
  } cases[] = {
      {"one page, upright",
       {{"PageLayout", "None"}, {"MultipleUp", "None"}, {"Orientation", "Portrait"}, {"OutputColor", "Auto"},
        {"ImageRotation", "Off"}},
       40300},
      {"two-up knows no vertical order",
       {{"PageLayout", "None"}, {"MultipleUp", "2Up"}, {"Orientation", "Portrait"}, {"OutputColor", "Auto"},
        {"ImageOrder", "Regular_Vert"}, {"DrawOutlines", "Off"}, {"ImageRotation", "Off"}},
       40304},
      {"thirty-two up, rotated with the sheet",
       {{"PageLayout", "None"}, {"MultipleUp", "32Up"}, {"Orientation", "Landscape"}, {"OutputColor", "Gray"},
        {"ImageOrder", "Converse_Vert"}, {"DrawOutlines", "On"}, {"ImageRotation", "Landscape"}},
       40723},
      {"an unknown count has no picture",
       {{"PageLayout", "None"}, {"MultipleUp", "3Up"}, {"Orientation", "Portrait"}, {"OutputColor", "Auto"}}, 0},
      {"booklet with outlines",
       {{"PageLayout", "Booklet"}, {"MultipleUp", "None"}, {"OutputColor", "Gray"}, {"BookletFinishing", "FoldAndStaple"},
        {"Orientation", "Landscape"}, {"BindEdge", "RightTop"}, {"Divide", "Subsets"}, {"ImageRotation", "All"},
        {"DrawOutlines", "On"}},
       40283},
      {"booklet two-up, regular order",
       {{"PageLayout", "Booklet"}, {"MultipleUp", "2Up"}, {"ImageOrder", "Converse_Horz"}, {"Orientation", "Portrait"},
        {"BookletFinishing", "Off"}, {"DrawOutlines", "Off"}},
       14012},
      {"booklet two-up, vertical order has none",
       {{"PageLayout", "Booklet"}, {"MultipleUp", "2Up"}, {"ImageOrder", "Regular_Vert"}}, 0},
      {"booklet eight-up, last entry",
       {{"PageLayout", "Booklet"}, {"MultipleUp", "8Up"}, {"ImageOrder", "Converse_Vert"}, {"Orientation", "Landscape"},
        {"BookletFinishing", "Fold"}, {"DrawOutlines", "On"}},
       14167},
      {"poster one by four, rotated",
       {{"PageLayout", "Poster"}, {"OutputColor", "Gray"}, {"Orientation", "Landscape"}, {"PosterMode", "1x4"},
        {"PosterCropMarks", "Off"}, {"ImageRotation", "All"}},
       21079},
      {"poster one by three with crop marks has none",
       {{"PageLayout", "Poster"}, {"OutputColor", "Auto"}, {"Orientation", "Portrait"}, {"PosterMode", "1x3"},
        {"PosterCropMarks", "On"}, {"ImageRotation", "Off"}},
       0},
      {"booklet creation dialog, fold only",
       {{"PageLayout", "None"}, {"MultipleUp", "4Up"}, {"IsOpenBookletCreationDialog", "True"},
        {"BookletLayout", "Off"}, {"BookletFinishing", "Fold"}},
       40284},
      {"booklet creation dialog, fold and staple",
       {{"PageLayout", "None"}, {"IsOpenBookletCreationDialog", "True"}, {"BookletLayout", "Off"},
        {"BookletFinishing", "FoldAndStaple"}},
       40285},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The whole map is replaced, so no setting of the case before lingers. With the creation
    // dialog open the page count has no say: 4Up with Fold still gives 40284.
    model_.Data().answers = c.settings;
    // The three keys are printed on failure, to show which one the settings led to. For example,
    // 2Up with Regular_Vert must give 40304, the id of C2PNNN.
    EXPECT_EQ(picture_.GetBitmapId(), c.id) << picture_.GetNupKey() << " " << picture_.GetBookletKey() << " "
                                            << picture_.GetPosterKey();
  }
  // Sixteen-up writes "A"; thirty-two-up "C", the colour's own letter.
  model_.Data().answers = {{"MultipleUp", "32Up"}, {"OutputColor", "Auto"}, {"Orientation", "Portrait"}};
  EXPECT_EQ(picture_.GetNupKey(), "CCPNNN");
  // Just the count changes and the other answers stay, so the two keys may differ in their second
  // letter alone.
  model_.Data().answers["MultipleUp"] = "16Up";
  EXPECT_EQ(picture_.GetNupKey(), "CAPNNN");
}

}  // namespace
