// The paper-source list and the colour-mode click icon of the sample's
// paper and finishing dialog, driven with the pointer as a user would.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "CtrCreator.h"
#include "IconCtrl.h"
#include "ListBox.h"
#include "controls_fixture.h"
#include "dialog_harness.h"
#include "pal/gdi.h"
#include "pal/screen_gdi.h"
#include "resource.h"

namespace {

using namespace Kvpf;
using controls_test::DialogHarness;
using controls_test::LevelHandler;
using controls_test::Model;
using controls_test::UIInfo;
namespace ui = pal::ui;

std::vector<std::u16string> Items(HWND list) {
  std::vector<std::u16string> out;
  const auto count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    WCHAR text[128] = {};
    SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    out.emplace_back(text);
  }
  return out;
}

class PaperAndColour : public pal::test::SandboxTest {
 protected:
  void SetUp() override { ui::Reset(); }
  void TearDown() override {
    harness_.reset();
    model_.reset();
    ui::Reset();
  }
  // The named control made by the control creator; `before` runs on the
  // dialog first. The rules' levels come from `levels_`, the changes from
  // the model's own handler.
  void Open(const std::string& name, std::function<void(HWND)> before = nullptr) {
    model_ = std::make_unique<Model>();
    levels_.changes = &model_->Handler();
    model_->Data().SetCstHandler(&levels_);
    harness_ = std::make_unique<DialogHarness>(model_->Data(), [this, name, before](HWND dialog, auto& controls) {
      if (before) before(dialog);
      CCtrCreator creator(ui_, model_->Data());
      if (CCtrlBase* c = creator.CreateControl(name, dialog, "DLG_D094_TrayAndFinishing", nullptr))
        controls.emplace_back(c);
    });
  }
  void Run(std::vector<ui::Step> steps) {
    steps.push_back(ui::Click(IDOK));
    harness_->Run(IDD_DLG_TRAY_FINISHING, std::move(steps));
    model_->Data().SetCstHandler(&model_->Handler());
  }
  template <typename T>
  T* Control() {
    return harness_->controls().empty() ? nullptr : dynamic_cast<T*>(harness_->controls().front().get());
  }

  UIInfo ui_;
  LevelHandler levels_;
  std::unique_ptr<Model> model_;
  std::unique_ptr<DialogHarness> harness_;
};

// Line n of the list shows the option that the n-th line of the options not
// hidden is, as the combo boxes count; choosing it selects that option.
TEST_F(PaperAndColour, TheListShowsTheOptionsNotHiddenAndALineChoosesItsOption) {
  // The manual-feed bin is hidden as the model's rule hides it while the
  // 4100 emulation is off.
  levels_.options = {{"InputBin", "Tray1", kCstHide}, {"InputBin", "BypassTray", kCstNotAllow},
                     {"InputBin", "Tray3", kCstMarked}, {"InputBin", "ManualConfirm", kCstHide}};
  Open("LST_D094_InputBin");
  std::vector<std::u16string> items;
  LRESULT height = 0, expected_height = -1;
  Run({ui::Call([&](HWND dialog) {
         HWND list = GetDlgItem(dialog, IDC_TRAYFIN_INPUTBIN);
         items = Items(list);
         height = SendMessageW(list, LB_GETITEMHEIGHT, 0, 0);
         HDC dc = GetDC(list);
         TEXTMETRICW metrics{};
         GetTextMetricsW(dc, &metrics);
         expected_height = MulDiv(metrics.tmHeight - 3, GetDeviceCaps(dc, LOGPIXELSY), 96);
         ReleaseDC(list, dc);
       }),
       ui::Select(IDC_TRAYFIN_INPUTBIN, 1)});
  EXPECT_EQ(items, (std::vector<std::u16string>{u"Auto Select", u"Tray 2", u"Bypass Tray", u"Tray 3"}));
  EXPECT_EQ(height, expected_height);
  EXPECT_EQ(model_->Value("InputBin"), "Tray2");
}

// Forbidden and marked options carry their icons before the text; the
// others none. Each line is asked of the control as the list draws it.
TEST_F(PaperAndColour, ForbiddenAndMarkedLinesCarryTheirIcons) {
  levels_.options = {{"InputBin", "BypassTray", kCstNotAllow}, {"InputBin", "Tray3", kCstMarked}};
  Open("LST_D094_InputBin");
  Run({ui::Call([&](HWND dialog) {
    ui::PaintWindow(dialog);
    HWND list = GetDlgItem(dialog, IDC_TRAYFIN_INPUTBIN);
    const auto row = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
    auto icon_pixels = [&](int line) {
      int coloured = 0;
      for (int x = 1; x < 1 + GetSystemMetrics(SM_CXSMICON); ++x)
        for (int y = line * row; y < line * row + row; ++y) {
          const COLORREF c = ui::PictureColor(list, x, y);
          if (GetRValue(c) != GetGValue(c) || GetGValue(c) != GetBValue(c)) ++coloured;
        }
      return coloured;
    };
    EXPECT_EQ(icon_pixels(1), 0) << "Tray 1";
    EXPECT_GT(icon_pixels(3), 0) << "Bypass Tray, forbidden";
    EXPECT_GT(icon_pixels(4), 0) << "Tray 3, marked";
  })});
}

TEST_F(PaperAndColour, AListThatIsNotOwnerDrawnShowsTextsOnlyAndKeepsItsItemHeight) {
  levels_.options = {{"InputBin", "ManualConfirm", kCstHide}};
  LRESULT before = 0;
  Open("LST_D094_InputBin", [&](HWND dialog) {
    HWND list = GetDlgItem(dialog, IDC_TRAYFIN_INPUTBIN);
    SetWindowLongW(list, GWL_STYLE, GetWindowLongW(list, GWL_STYLE) & ~static_cast<LONG>(LBS_OWNERDRAWFIXED));
    SendMessageW(list, LB_SETITEMHEIGHT, 0, 17);
    before = SendMessageW(list, LB_GETITEMHEIGHT, 0, 0);
  });
  LRESULT after = 0;
  std::vector<std::u16string> items;
  Run({ui::Call([&](HWND dialog) {
    HWND list = GetDlgItem(dialog, IDC_TRAYFIN_INPUTBIN);
    after = SendMessageW(list, LB_GETITEMHEIGHT, 0, 0);
    items = Items(list);
  })});
  EXPECT_EQ(before, 17);
  EXPECT_EQ(after, before);
  EXPECT_EQ(items.size(), 5u);
}

// ---------------------------------------------------------------- click icon

// The frames follow the pointer: hover, pressed, and back to normal when it
// leaves; a press let go outside changes nothing, and moving back in shows
// the hover frame again; a click steps to the next option.
TEST_F(PaperAndColour, AClickIconFollowsThePointerAndAClickStepsTheOption) {
  Open("CLI_D094_OutputColor");
  const std::string first = model_->Value("OutputColor");
  const std::map<std::string, std::string> next{{"Auto", "Color"}, {"Color", "Gray"}, {"Gray", "Auto"}};
  std::vector<std::pair<int, int>> seen;  // click state, background icon
  auto look = ui::Call([&](HWND) {
    auto* icon = Control<CClickIconCtrl>();
    seen.emplace_back(icon->GetClickState(), icon->GetBackIconId());
  });
  std::string after_outside;
  POINT outside{4, 4};
  Run({ui::Call([&](HWND dialog) { ClientToScreen(dialog, &outside); }), look,
       ui::MoveOver(IDC_TRAYFIN_COLOUR_ICON), look, ui::PressOn(IDC_TRAYFIN_COLOUR_ICON), look,
       ui::MoveTo(outside), look, ui::Release(outside), look,
       ui::Call([&](HWND) { after_outside = model_->Value("OutputColor"); }), ui::MoveOver(IDC_TRAYFIN_COLOUR_ICON),
       look, ui::PressOn(IDC_TRAYFIN_COLOUR_ICON), ui::ReleaseOn(IDC_TRAYFIN_COLOUR_ICON), look,
       ui::MoveOver(IDC_TRAYFIN_COLOUR_ICON), ui::MoveTo(POINT{outside.x + 1, outside.y}),
       ui::MoveOver(IDC_TRAYFIN_COLOUR_ICON), look});
  using C = CClickIconCtrl;
  const std::vector<std::pair<int, int>> expected{
      {C::kNormal, kClickIconNormal},  {C::kHover, kClickIconHover},   {C::kPressed, kClickIconPressed},
      {C::kNormal, kClickIconNormal},  {C::kNormal, kClickIconNormal}, {C::kHover, kClickIconHover},
      {C::kReleased, kClickIconPressed}, {C::kHover, kClickIconHover}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(after_outside, first);
  EXPECT_EQ(model_->Value("OutputColor"), next.at(first));
}

TEST_F(PaperAndColour, AClickIconWithOneSelectableOptionKeepsIt) {
  levels_.options = {{"OutputColor", "Auto", kCstDimout}, {"OutputColor", "Color", kCstDimout},
                     {"OutputColor", "Gray", kCstDimout}};
  Open("CLI_D094_OutputColor");
  const std::string first = model_->Value("OutputColor");
  for (auto& o : levels_.options)
    if (o.option == first) o.level = kCstNormal;
  Run({ui::ClickOn(IDC_TRAYFIN_COLOUR_ICON, ui::Button::Left), ui::ClickOn(IDC_TRAYFIN_COLOUR_ICON, ui::Button::Left)});
  EXPECT_EQ(model_->Value("OutputColor"), first);
}

// The tip names the feature and, directly after, the current option.
TEST_F(PaperAndColour, TheIconsTipNamesTheFeatureAndItsOption) {
  Open("CLI_D094_OutputColor");
  std::u16string tip;
  Run({ui::Call([&](HWND) { tip = Control<CIconCtrl>()->GetTipText(); })});
  std::u16string option;
  model_->Data().GetOptionDisplayName("OutputColor", model_->Value("OutputColor"), option);
  EXPECT_EQ(tip, u"Colour Mode:" + option);
}

// At 144 dpi the frame is drawn 60 by 60 and the icon 48 by 48 at (12, 12),
// one pixel further while pressed; each picture is taken as it stands.
TEST_F(PaperAndColour, At144DpiTheFrameAndIconScaleAndThePressedIconMovesByOne) {
  sandbox_.Set("screen.dpi.x", "144");
  sandbox_.Set("screen.dpi.y", "144");
  Open("CLI_D094_OutputColor");
  const COLORREF border = RGB(60, 60, 60);
  struct Seen {
    COLORREF corner, far_corner, past_frame, above_icon, icon_top;
  };
  std::vector<Seen> seen;
  auto look = [&](int offset) {
    return ui::Call([&, offset](HWND dialog) {
      ui::PaintWindow(dialog);
      HWND w = GetDlgItem(dialog, IDC_TRAYFIN_COLOUR_ICON);
      // Rows of the icon's source pixels 2 (clear) and 3 (its border), at
      // whole scaled pixels either side of the rounding.
      seen.push_back({ui::PictureColor(w, 0, 0), ui::PictureColor(w, 59, 59), ui::PictureColor(w, 60, 30),
                      ui::PictureColor(w, offset + 24, offset + 3), ui::PictureColor(w, offset + 24, offset + 5)});
    });
  };
  Run({look(12), ui::PressOn(IDC_TRAYFIN_COLOUR_ICON), look(13)});
  ASSERT_EQ(seen.size(), 2u);
  // Normal frame: light top-left edge, dark bottom-right edge at 59.
  EXPECT_EQ(seen[0].corner, RGB(255, 255, 255));
  EXPECT_EQ(seen[0].far_corner, RGB(160, 160, 160));
  EXPECT_EQ(seen[0].above_icon, RGB(236, 236, 236));
  EXPECT_EQ(seen[0].icon_top, border);
  // Pressed frame, the icon one pixel down and right.
  EXPECT_EQ(seen[1].corner, RGB(120, 120, 120));
  EXPECT_EQ(seen[1].far_corner, RGB(255, 255, 255));
  EXPECT_EQ(seen[1].above_icon, RGB(205, 205, 205));
  EXPECT_EQ(seen[1].icon_top, border);
  for (const Seen& s : seen) EXPECT_NE(s.past_frame, s.far_corner);
}

}  // namespace
