// The header and footer dialog and the font set-up dialog on the sample's
// templates: typed font sizes snapped to half points with the user's
// separator or taken as whole points, refused outside the range with the
// stored size shown again; the printed items with their print state and
// position, turned on and off by a double click through the rules; the
// font put back to the default name; the bold and italic captions; the
// colour swatches and position texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DspCreator.h"
#include "HeaderFooterControls.h"
#include "MainTabsRes.h"
#include "controls_fixture.h"
#include "golden.h"
#include "pal/controls.h"
#include "pal/gdi.h"
#include "pal/paths.h"
#include "pal/strings.h"
#include "pal/user.h"

namespace {

using namespace Kvpf;
using controls_test::Model;
namespace ui = pal::ui;

class HeaderFooter : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    ui::Reset();
    model_ = std::make_unique<Model>();
  }
  void TearDown() override {
    model_.reset();
    ui::Reset();
  }
  INT_PTR Run(const char* name, std::vector<ui::Step> steps) {
    std::unique_ptr<CDspDlg> dialog(CDspCreator().CreateDlg(ui_, model_->Data(), ui_.permission, name));
    EXPECT_NE(dialog, nullptr) << name;
    if (!dialog) return -1;
    ui::Queue(std::move(steps));
    return dialog->Open();
  }
  std::string Value(const std::string& feature) { return model_->Value(feature); }
  std::string Wide(const std::string& feature) {
    std::u16string v;
    return model_->Data().GetValueW(feature, v) == S_OK ? pal::ToUtf8(v) : "-";
  }
  bool RangeMessageShown() {
    for (const auto& w : ui::Shown())
      if (w.caption == u"Value Out of Range") return true;
    return false;
  }
  static std::u16string Text(HWND dialog, int id) {
    WCHAR text[256] = {};
    GetDlgItemTextW(dialog, id, text, 255);
    return text;
  }
  static ui::Step Picture(const char* golden) {
    return ui::Call([golden](HWND window) {
      const std::string name(golden);
      const std::u16string out = u"C:\\" + pal::ToUtf16(name);
      ASSERT_TRUE(ui::SavePicture(window, out));
      EXPECT_TRUE(pal::test::MatchesGolden(*pal::ToLinuxPath(out), std::filesystem::path(TABS_GOLDEN_DIR) / name));
    });
  }
  controls_test::UIInfo ui_;
  std::unique_ptr<Model> model_;
};

// The font set-up box with the separator ",", sizes 6 to 72 points.
TEST_F(HeaderFooter, TheFontSetupSizeSnapsToHalfPointsWithTheUsersSeparator) {
  const struct {
    const char* typed;
    const char* stored;  // nullptr: refused, the size stays 10.5
    const char* shown;
  } cases[] = {
      {"10,7", "10.5", "10,5"}, {"10,3", "10", "10"},  {"11,5", "11.5", "11,5"}, {"12,0", "12", "12"},
      {"6", "6", "6"},          {"10.5", nullptr, ""}, {"72,5", nullptr, ""},    {"5", nullptr, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ui::Reset();
    model_->Set("DecimalComma", ",");
    model_->Set("FontSetupNotAppFontSize", "10.5");
    std::u16string shown;
    std::vector<ui::Step> steps{ui::SetText(IDC_D054_SIZE, pal::ToUtf16(c.typed)), ui::Click(IDC_D054_SIZE_TITLE),
                                ui::Call([&](HWND dialog) {
                                  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_D054_SIZE, CBN_KILLFOCUS),
                                               reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_D054_SIZE)));
                                })};
    if (!c.stored) steps.push_back(ui::Answer(IDOK));
    steps.push_back(ui::Call([&](HWND dialog) { shown = Text(dialog, IDC_D054_SIZE); }));
    steps.push_back(ui::Click(IDCANCEL));
    Run("DLG_D054_FontSetup", std::move(steps));
    EXPECT_EQ(Value("FontSetupNotAppFontSize"), c.stored ? c.stored : "10.5");
    EXPECT_EQ(RangeMessageShown(), c.stored == nullptr);
    EXPECT_EQ(pal::ToUtf8(shown), c.stored ? c.shown : "10,5") << "a refused size shows the stored one again";
  }
}

// Whole points between the feature's 6 and 36; leaving towards Cancel
// checks nothing.
TEST_F(HeaderFooter, TheHeaderSizeTakesWholePointsInItsRange) {
  const struct {
    const char* typed;
    const char* stored;  // nullptr: refused
  } cases[] = {{"07", "7"}, {"36", "36"}, {"5", nullptr}, {"37", nullptr}, {"73", nullptr}, {"1.5", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ui::Reset();
    ASSERT_EQ(model_->Data().SetIntValue("HFFontSize", 20), S_OK);
    std::vector<ui::Step> steps{ui::SetText(IDC_D056_SIZE, pal::ToUtf16(c.typed)), ui::Call([](HWND dialog) {
                                  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_D056_SIZE, CBN_KILLFOCUS),
                                               reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_D056_SIZE)));
                                })};
    if (!c.stored) steps.push_back(ui::Answer(IDOK));
    steps.push_back(ui::Click(IDCANCEL));
    Run("DLG_D056_HeaderFooter", std::move(steps));
    EXPECT_EQ(Value("HFFontSize"), c.stored ? c.stored : "20");
    EXPECT_EQ(RangeMessageShown(), c.stored == nullptr);
  }
  ui::Reset();
  Run("DLG_D056_HeaderFooter", {ui::SetText(IDC_D056_SIZE, u"99"), ui::Click(IDCANCEL)});
  EXPECT_FALSE(RangeMessageShown()) << "leaving towards Cancel";
}

// An item not printed shows no position; a double click turns the item's
// print setting on and off again through the rules, and does nothing on a
// sheet without the right to change settings.
TEST_F(HeaderFooter, ADoubleClickTurnsAnItemOnAndOff) {
  model_->Set("HFDateToPrint", "On");
  model_->Set("HFDatePosition", "RightTop");
  model_->Set("HFUserNameToPrint", "Off");
  std::vector<std::string> seen;
  auto doubleClick = [](HWND dialog) {
    HWND list = GetDlgItem(dialog, IDC_D056_ITEMS);
    SendMessageW(list, LB_SETCURSEL, 0, 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_D056_ITEMS, LBN_DBLCLK), reinterpret_cast<LPARAM>(list));
  };
  Run("DLG_D056_HeaderFooter", {ui::Call(doubleClick), ui::Call([&](HWND) { seen.push_back(Value("HFUserNameToPrint")); }),
                                ui::Call(doubleClick), ui::Call([&](HWND) { seen.push_back(Value("HFUserNameToPrint")); }),
                                ui::Click(IDCANCEL)});
  EXPECT_EQ(seen, (std::vector<std::string>{"On", "Off"}));

  controls_test::UIInfo readOnly(kUiDocument, false);
  CListBox_HFPrintedItems items(readOnly, model_->Data(), nullptr, "LST_D056_HFPrintedItems");
  items.Initialize(nullptr);
  items.UpdateState(0);
  std::u16string name, printed, position;
  items.GetItemTexts(4, name, printed, position);
  EXPECT_EQ(pal::ToUtf8(name), "Date");
  EXPECT_EQ(pal::ToUtf8(position), "Top Right");
  items.GetItemTexts(0, name, printed, position);
  EXPECT_EQ(pal::ToUtf8(name), "User Name");
  EXPECT_TRUE(position.empty()) << "not printed: no position";
  CMsgInfo msg(WM_COMMAND, MAKEWPARAM(0, LBN_DBLCLK), 0, nullptr);
  EXPECT_FALSE(items.OnItemDoubleClick(msg));
  EXPECT_EQ(Value("HFUserNameToPrint"), "Off");
}

// A stored font the printer no longer offers becomes the default name.
TEST_F(HeaderFooter, AFontNoLongerOfferedBecomesTheDefaultName) {
  ASSERT_EQ(model_->Data().SetValueW("HFFont", u"Gone Sans"), S_OK);
  Run("DLG_D056_HeaderFooter", {ui::Click(IDCANCEL)});
  EXPECT_EQ(Wide("HFFont"), "Arial");
}

// Bold shows its caption bold, italic bold and italic, both 10 points.
TEST_F(HeaderFooter, TheStyleBoxesShowTheirCaptionsInTheirStyle) {
  LOGFONTW bold{}, italic{};
  Run("DLG_D056_HeaderFooter", {ui::Call([&](HWND dialog) {
                                  auto fontOf = [&](int id, LOGFONTW& out) {
                                    auto font = reinterpret_cast<HGDIOBJ>(
                                        SendDlgItemMessageW(dialog, id, WM_GETFONT, 0, 0));
                                    ASSERT_NE(font, nullptr);
                                    GetObjectW(font, sizeof out, &out);
                                  };
                                  fontOf(IDC_D056_BOLD, bold);
                                  fontOf(IDC_D056_ITALIC, italic);
                                }),
                                ui::Click(IDCANCEL)});
  EXPECT_EQ(bold.lfWeight, 700);
  EXPECT_FALSE(bold.lfItalic);
  EXPECT_EQ(italic.lfWeight, 700);
  EXPECT_TRUE(italic.lfItalic);
  EXPECT_LT(bold.lfHeight, 0);
}

TEST(HeaderFooterTables, SwatchesAndPositionTextsByOption) {
  const struct {
    const char* option;
    COLORREF color;
  } colors[] = {{"Black", RGB(0, 0, 0)},       {"Red", RGB(255, 51, 0)},     {"Orange", RGB(255, 153, 51)},
                {"Yellow", RGB(255, 204, 0)},  {"Green", RGB(99, 137, 101)}, {"Blue", RGB(51, 102, 204)},
                {"Purple", RGB(141, 81, 147)}, {"Pink", RGB(0, 0, 0)}};
  for (const auto& c : colors) EXPECT_EQ(HeaderFooterColor(c.option), c.color) << c.option;
  const struct {
    const char* option;
    UINT id;
  } positions[] = {{"LeftTop", 20521},    {"Top", 20522},    {"RightTop", 20523},    {"LeftBottom", 20524},
                   {"Bottom", 20525},     {"RightBottom", 20526}, {"Middle", 0}};
  for (const auto& p : positions) EXPECT_EQ(HeaderFooterPositionString(p.option), p.id) << p.option;
}

// Regenerate with PAL_UPDATE_GOLDEN=1 after a deliberate change of a
// template or the layout.
TEST_F(HeaderFooter, TheDialogsLookAsTheirGoldenPictures) {
  model_->Set("HFDateToPrint", "On");
  model_->Set("HFPageNumberToPrint", "On");
  model_->Set("HFFontColor", "Blue");
  Run("DLG_D056_HeaderFooter", {Picture("dlg_header_footer.png"), ui::Click(IDCANCEL)});
  Run("DLG_D054_FontSetup", {Picture("dlg_font_setup.png"), ui::Click(IDCANCEL)});
}

}  // namespace
