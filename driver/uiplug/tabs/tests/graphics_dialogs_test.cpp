// The density dialog and the graphics tab as the user sees them: the
// indicator follows the target colour's three settings on the next update,
// the zoom slider steps by its frequency within its range and writes what
// the thumb is let go at, and the delayed-print time shows and stores a
// time of day. Each is pinned by golden pictures; regenerate them with
// PAL_UPDATE_GOLDEN=1 after a deliberate change.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DspCreator.h"
#include "DspTab.h"
#include "GraphicsControls.h"
#include "GraphicsRes.h"
#include "constraints/CstMessage.h"
#include "controls_fixture.h"
#include "golden.h"
#include "pal/compstui.h"
#include "pal/gdi.h"
#include "pal/controls.h"
#include "pal/paths.h"
#include "pal/screen_gdi.h"
#include "pal/strings.h"
#include "sheet_run.h"

namespace {

using namespace Kvpf;
using controls_test::Model;
using controls_test::UIInfo;
namespace ui = pal::ui;

ui::Step MatchGolden(const char* golden) {
  return ui::Call([golden](HWND window) {
    const std::u16string out = u"C:\\" + pal::ToUtf16(golden);
    ASSERT_TRUE(ui::SavePicture(window, out));
    EXPECT_TRUE(pal::test::MatchesGolden(*pal::ToLinuxPath(out), std::filesystem::path(TABS_GOLDEN_DIR) / golden));
  });
}

// The colours of the indicator's picture at the centre of each cell, row
// by row.
std::vector<std::vector<COLORREF>> CellColours(HWND dialog) {
  HWND indicator = GetDlgItem(dialog, IDC_DENSITY_INDICATOR);
  const std::u16string out = u"C:\\indicator.png";
  std::vector<std::vector<COLORREF>> rows;
  pal::test::PngImage image;
  if (!ui::SavePicture(indicator, out) || !pal::test::ReadPng(*pal::ToLinuxPath(out), &image)) return rows;
  for (int r = 0; r < 3; ++r) {
    rows.emplace_back();
    for (int c = 0; c < 7; ++c) {
      RECT cell{};
      GetWindowRect(GetDlgItem(dialog, IDC_DENSITY_CELL_FIRST + r * 7 + c), &cell);
      POINT centre{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
      ScreenToClient(indicator, &centre);
      const size_t at = (static_cast<size_t>(centre.y) * image.width + static_cast<size_t>(centre.x)) * 3;
      rows.back().push_back(at + 2 < image.rgb.size() ? RGB(image.rgb[at], image.rgb[at + 1], image.rgb[at + 2])
                                                      : CLR_INVALID);
    }
  }
  return rows;
}

class GraphicsDialogs : public pal::test::SandboxTest {
 protected:
  controls_test::MetricUser metric_{sandbox_};
  void SetUp() override {
    ui::Reset();
    model_ = std::make_unique<Model>();
  }
  void TearDown() override {
    dialog_.reset();
    model_.reset();
    ui::Reset();
  }
  INT_PTR Open(const char* name, std::vector<ui::Step> steps) {
    dialog_.reset(CDspCreator().CreateDlg(ui_, model_->Data(), true, name));
    EXPECT_NE(dialog_, nullptr);
    if (!dialog_) return -1;
    ui::Queue(std::move(steps));
    return dialog_->Open();
  }
  UIInfo ui_;
  std::unique_ptr<Model> model_;
  std::unique_ptr<CDspDlg> dialog_;
};

// Cyan with low -3, middle 0 and high +3: one light cell, four cyan cells
// and seven dark ones; the black target after a change of the spin box is
// drawn at the next update.
TEST_F(GraphicsDialogs, TheIndicatorFollowsTheTargetColoursSettings) {
  model_->Set("TargetColor", "Cyan");
  model_->Set("LowDensity_Cyan", "-3");
  model_->Set("HighDensity_Cyan", "3");
  std::vector<std::vector<COLORREF>> rows;
  auto note = ui::Call([&](HWND dialog) { rows = CellColours(dialog); });
  const COLORREF w = RGB(255, 255, 255);
  Open("DLG_D023_Density", {note, MatchGolden("dlg_density_cyan.png")});
  EXPECT_EQ(rows, (std::vector<std::vector<COLORREF>>{
                      {RGB(164, 249, 249), w, w, w, w, w, w},
                      {RGB(0, 255, 255), RGB(0, 255, 255), RGB(0, 255, 255), RGB(0, 255, 255), w, w, w},
                      std::vector<COLORREF>(7, RGB(48, 205, 205)),
                  }));

  model_->Set("TargetColor", "Black");
  model_->Set("MiddleDensity_Black", "1");
  Open("DLG_D023_Density", {ui::Click(IDC_DENSITY_LOW), ui::SetText(IDC_DENSITY_LOW, u"-1"),
                            ui::Click(IDC_DENSITY_HIGH), note, MatchGolden("dlg_density_black.png")});
  EXPECT_EQ(model_->Value("LowDensity_Black"), "-1");
  EXPECT_EQ(rows[0], (std::vector<COLORREF>{RGB(120, 120, 120), RGB(120, 120, 120), RGB(120, 120, 120), w, w, w, w}));
  EXPECT_EQ(rows[1][4], RGB(70, 70, 70));
  EXPECT_EQ(rows[1][5], w);
  EXPECT_EQ(rows[2][3], RGB(0, 0, 0));
  EXPECT_EQ(rows[2][4], w);
}

// The cells are measured once: a later move of their items changes nothing.
TEST_F(GraphicsDialogs, ASecondInitialisationDoesNotMeasureTheCellsAgain) {
  Open("DLG_D023_Density", {ui::Call([&](HWND dialog) {
         CBitmapCtrl_Indicator indicator(ui_, model_->Data(), dialog, "BMP_D023_INDICATOR");
         indicator.OnInitDialog(0);
         ASSERT_TRUE(indicator.IsPrepared());
         const RECT first = indicator.GetCells()[0];
         EXPECT_GT(first.right, first.left);
         SetWindowPos(GetDlgItem(dialog, IDC_DENSITY_CELL_FIRST), nullptr, 0, 0, 5, 5, SWP_NOZORDER);
         indicator.OnInitDialog(0);
         EXPECT_EQ(indicator.GetCells()[0].left, first.left);
         EXPECT_EQ(indicator.GetCells()[0].right, first.right);
       })});
}

class GraphicsTab : public GraphicsDialogs {
 protected:
  using Run = display_test::SheetRun<CDspTab>;
  void Show(std::vector<ui::Step> steps) {
    run_ = std::make_unique<Run>();
    run_->data = &model_->Data();
    run_->names = {"TAB_T005_Graphics"};
    ui::Queue(std::move(steps));
    DWORD result = 0;
    CommonPropertySheetUIW(nullptr, &Run::Ui, reinterpret_cast<LPARAM>(run_.get()), &result);
  }
  void TearDown() override {
    run_.reset();
    GraphicsDialogs::TearDown();
  }
  static HWND Page(HWND sheet) { return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }
  static ui::Step OnPage(std::function<void(HWND)> action) {
    return ui::Call([action](HWND sheet) { action(Page(sheet)); });
  }
  std::unique_ptr<Run> run_;
};

// The print-position picture shows the page as the document turns it, from
// the sheet's opening and as the orientation changes.
TEST_F(GraphicsTab, ThePrintPositionPictureShowsThePageAsTheDocumentIsTurned) {
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  // A point beside an upright page, inside a turned one, and one under a
  // turned page, inside an upright one.
  const POINT beside{8, 20}, under{30, 40};
  const auto look = [&](std::vector<COLORREF>& out) {
    return OnPage([&out, beside, under](HWND page) {
      HWND picture = GetDlgItem(page, IDC_GRAPHICS_POSITION_PICTURE);
      UpdateWindow(page);
      UpdateWindow(picture);
      HDC dc = GetDC(picture);
      out = {GetPixel(dc, beside.x, beside.y), GetPixel(dc, under.x, under.y)};
      ReleaseDC(picture, dc);
    });
  };
  for (const char* orientation : {"Portrait", "Landscape"}) {
    SCOPED_TRACE(orientation);
    model_->Set("Orientation", orientation);
    std::vector<COLORREF> opened, turned;
    const char* other = std::string(orientation) == "Portrait" ? "Landscape" : "Portrait";
    Show({ui::Select(IDD_PROPSHEET_TABS, 0), look(opened), OnPage([this, other](HWND page) {
            std::unique_ptr<CCstMessageCreator> creator(model_->Data().CreateDefaultMessageCreator(page));
            model_->Data().ChangeOption("Orientation", std::string(other), model_->Data().GetCstHandler(),
                                        creator.get());
            SendMessageW(GetParent(page), WM_UPDATECONTROLS, 0, 0);
            SendMessageW(page, WM_UPDATECONTROLS, 0, 0);
          }),
          look(turned), ui::Click(IDCANCEL)});
    const bool upright = std::string(orientation) == "Portrait";
    ASSERT_EQ(opened.size(), 2u);
    ASSERT_EQ(turned.size(), 2u);
    EXPECT_EQ(opened[0] == face, upright) << "beside the page";
    EXPECT_EQ(opened[1] == face, !upright) << "under the page";
    EXPECT_EQ(turned[0] == face, !upright) << "turned: beside the page";
    EXPECT_EQ(turned[1] == face, upright) << "turned: under the page";
  }
}

TEST_F(GraphicsTab, LooksAsItsGoldenPicture) {
  model_->Set("DelayedPrintTime", "3614");
  Show({ui::Select(IDD_PROPSHEET_TABS, 0), MatchGolden("tab_graphics.png"), ui::Click(IDCANCEL)});
}

// Range 25-400 with "*Frequency:" 25: the trackbar's page and ticks are
// the step; a page step moves the value one step from what it holds and
// stops at either end; the thumb's own moves write through the rules.
TEST_F(GraphicsTab, TheZoomSliderStepsByItsFrequencyWithinItsRange) {
  std::vector<std::string> seen;
  auto value = [&] { seen.push_back(model_->Value("GraphicsZoomValue")); };
  auto page = [&](WORD code) {
    return OnPage([code](HWND page) {
      HWND bar = GetDlgItem(page, IDC_GRAPHICS_ZOOM_SLIDER);
      SetFocus(bar);
      SendMessageW(bar, WM_KEYDOWN, code == TB_PAGEDOWN ? VK_NEXT : VK_PRIOR, 0);
    });
  };
  model_->Set("GraphicsZoomValue", "390");
  Show({ui::Select(IDD_PROPSHEET_TABS, 0), OnPage([&](HWND page) {
          HWND bar = GetDlgItem(page, IDC_GRAPHICS_ZOOM_SLIDER);
          EXPECT_EQ(SendMessageW(bar, TBM_GETRANGEMIN, 0, 0), 25);
          EXPECT_EQ(SendMessageW(bar, TBM_GETRANGEMAX, 0, 0), 400);
          EXPECT_EQ(SendMessageW(bar, TBM_GETPAGESIZE, 0, 0), 25);
          EXPECT_EQ(SendMessageW(bar, TBM_GETPOS, 0, 0), 390);
        }),
        page(TB_PAGEDOWN), ui::Call([&](HWND) { value(); }), page(TB_PAGEDOWN), ui::Call([&](HWND) { value(); }),
        ui::Call([&](HWND) { model_->Set("GraphicsZoomValue", "30"); }),
        OnPage([](HWND page) { SendMessageW(page, WM_UPDATECONTROLS, 0, 0); }), page(TB_PAGEUP),
        ui::Call([&](HWND) { value(); }), ui::Select(IDC_GRAPHICS_ZOOM_SLIDER, 200), ui::Call([&](HWND) { value(); }),
        OnPage([&](HWND page) {
          EXPECT_EQ(GetDlgItemInt(page, IDC_GRAPHICS_ZOOM, nullptr, TRUE), 200u) << "the box follows";
        }),
        ui::Click(IDCANCEL)});
  EXPECT_EQ(seen, (std::vector<std::string>{"400", "400", "25", "200"}));
}

// The zoom slider's five scale texts take the slider's state: shown
// disabled while the rules dim the zoom (here for grey output).
class DimmedZoom : public GraphicsTab {
 protected:
  void SetUp() override {
    ui::Reset();
    model_ = std::make_unique<Model>(
        "\n*ConstraintsArray: ZoomDimmedForGrey\n{\n    *Constraint: LIST(GraphicsZoomValue, DIMOUT, NONE)\n"
        "    *Constraint: LIST(OutputColor.Gray, NORMAL)\n}\n");
  }
};

TEST_F(DimmedZoom, TheScaleTextsFollowTheSlidersState) {
  struct Case {
    const char* colour;
    bool enabled;
  };
  const Case cases[] = {{"Auto", true}, {"Gray", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colour);
    model_->Set("OutputColor", c.colour);
    std::vector<bool> enabled;
    Show({ui::Select(IDD_PROPSHEET_TABS, 0), OnPage([&](HWND page) {
            enabled.push_back(IsWindowEnabled(GetDlgItem(page, IDC_GRAPHICS_ZOOM_SLIDER)) != FALSE);
            for (int id : CSliderCtrl_AppZoomValue::kScaleItems)
              enabled.push_back(IsWindowEnabled(GetDlgItem(page, id)) != FALSE);
          }),
          ui::Click(IDCANCEL)});
    EXPECT_EQ(enabled, std::vector<bool>(6, c.enabled));
  }
}

// 0x0E1E shows 14 : 30; choosing 07:05 stores 0x0705.
TEST_F(GraphicsTab, TheDelayedPrintTimeShowsAndStoresATimeOfDay) {
  model_->Set("DelayedPrintTime", "3614");
  std::u16string shown;
  Show({ui::Select(IDD_PROPSHEET_TABS, 0), OnPage([&](HWND page) {
          WCHAR text[64] = {};
          GetDlgItemTextW(page, IDC_GRAPHICS_PRINT_AT, text, 63);
          shown = text;
          HWND picker = GetDlgItem(page, IDC_GRAPHICS_PRINT_AT);
          SYSTEMTIME time{};
          SendMessageW(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time));
          time.wHour = 7;
          time.wMinute = 5;
          SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time));
          NMDATETIMECHANGE change{};
          change.nmhdr.hwndFrom = picker;
          change.nmhdr.idFrom = IDC_GRAPHICS_PRINT_AT;
          change.nmhdr.code = DTN_DATETIMECHANGE;
          change.st = time;
          SendMessageW(page, WM_NOTIFY, IDC_GRAPHICS_PRINT_AT, reinterpret_cast<LPARAM>(&change));
        }),
        ui::Click(IDCANCEL)});
  EXPECT_EQ(pal::ToUtf8(shown), " 14 : 30");
  EXPECT_EQ(model_->Value("DelayedPrintTime"), "1797");
}

}  // namespace

namespace {

// The colour corrections count only in the expert mode: in the general
// mode their lists are hidden; the expert mode brings them back.
TEST_F(GraphicsTab, TheColourCorrectionListsShowOnlyInTheExpertMode) {
  struct Case {
    const char* mode;
    bool shown;
    const char* golden;
  };
  const Case cases[] = {{"General", false, "tab_color_general.png"}, {"Expert", true, "tab_color_expert.png"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    model_->Set("GraphicsMode", c.mode);
    bool rgb = !c.shown, cmyk = !c.shown;
    run_ = std::make_unique<Run>();
    run_->data = &model_->Data();
    run_->names = {"TAB_T009_Color"};
    ui::Queue({ui::Select(IDD_PROPSHEET_TABS, 0), OnPage([&](HWND page) {
                 rgb = IsWindowVisible(GetDlgItem(page, IDC_COLOR_RGB)) != FALSE;
                 cmyk = IsWindowVisible(GetDlgItem(page, IDC_COLOR_CMYK)) != FALSE;
               }),
               MatchGolden(c.golden), ui::Click(IDCANCEL)});
    DWORD result = 0;
    CommonPropertySheetUIW(nullptr, &Run::Ui, reinterpret_cast<LPARAM>(run_.get()), &result);
    EXPECT_EQ(rgb, c.shown);
    EXPECT_EQ(cmyk, c.shown);
  }
}

TEST_F(GraphicsTab, TheImageSettingsTabLooksAsItsGoldenPicture) {
  run_ = std::make_unique<Run>();
  run_->data = &model_->Data();
  run_->names = {"TAB_T017_ImageSettings"};
  ui::Queue({ui::Select(IDD_PROPSHEET_TABS, 0), MatchGolden("tab_image_settings.png"), ui::Click(IDCANCEL)});
  DWORD result = 0;
  CommonPropertySheetUIW(nullptr, &Run::Ui, reinterpret_cast<LPARAM>(run_.get()), &result);
}

// The sample follows the lightness typed on the next update; greyscale
// output greys it.
TEST_F(GraphicsDialogs, TheImageSettingsPreviewFollowsEachChange) {
  std::vector<COLORREF> seen;
  auto look = ui::Call([&](HWND dialog) {
    ui::PaintWindow(dialog);
    // A point of the photo part of the sample.
    seen.push_back(ui::PictureColor(GetDlgItem(dialog, IDC_IMAGE_PREVIEW), 30, 30));
  });
  Open("DLG_D049_ImageSettings", {look, ui::Click(IDC_IMAGE_LIGHTNESS), ui::SetText(IDC_IMAGE_LIGHTNESS, u"80"),
                                  ui::Click(IDC_IMAGE_CONTRAST), look, MatchGolden("dlg_image_settings.png")});
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(model_->Value("LightnessAll"), "80");
  EXPECT_NE(seen[0], seen[1]) << "lighter after the change";
  EXPECT_GT(GetRValue(seen[1]) + GetGValue(seen[1]) + GetBValue(seen[1]),
            GetRValue(seen[0]) + GetGValue(seen[0]) + GetBValue(seen[0]));
  model_->Set("OutputColor", "Gray");
  Open("DLG_D049_ImageSettings", {look});
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(GetRValue(seen[2]), GetGValue(seen[2]));
  EXPECT_EQ(GetGValue(seen[2]), GetBValue(seen[2]));
}

// Without a booklet the finishing dialog's units are shown disabled.
TEST_F(GraphicsDialogs, TheBookletFinishingUnitsAreDimmedWithoutABooklet) {
  struct Case {
    const char* layout;
    bool enabled;
  };
  const Case cases[] = {{"None", false}, {"Booklet", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    model_->Set("PageLayout", c.layout);
    bool enabled = !c.enabled;
    std::vector<ui::Step> steps = {
        ui::Call([&](HWND dialog) { enabled = IsWindowEnabled(GetDlgItem(dialog, IDC_BFIN_UNITS_INCHES)) != FALSE; })};
    if (!c.enabled) steps.push_back(MatchGolden("dlg_booklet_finishing.png"));
    Open("DLG_D025_BookletFinishing", steps);
    EXPECT_EQ(enabled, c.enabled);
  }
}


// The print position's unit radios follow the shifts: hidden while the
// position is not adjusted, shown with their own rules while it is.
TEST_F(GraphicsDialogs, ThePrintPositionUnitsAreHiddenWhileThePositionIsNotAdjusted) {
  constexpr int kMillimetre = 2610, kInches = 2611;
  struct Case {
    const char* position;
    bool shown;
  };
  const Case cases[] = {{"NotAdjust", false}, {"Adjust", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    model_->Set("PrintPosition", c.position);
    bool shown[2] = {!c.shown, !c.shown};
    Open("DLG_D024_PrintPosition", {ui::Call([&](HWND dialog) {
                                      shown[0] = IsWindowVisible(GetDlgItem(dialog, kMillimetre)) != FALSE;
                                      shown[1] = IsWindowVisible(GetDlgItem(dialog, kInches)) != FALSE;
                                    }),
                                    ui::Click(IDCANCEL)});
    EXPECT_EQ(shown[0], c.shown);
    EXPECT_EQ(shown[1], c.shown);
  }
}

}  // namespace
