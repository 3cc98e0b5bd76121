// The combo boxes on the sample's finishing details dialog: what they list
// around hidden options, what a choice does, the width of the open list
// and the tip, and how an owner-drawn row is drawn (the state marks, greyed
// texts, the iconic rows at the screen's resolution), pinned by a golden
// picture.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ComboBox.h"
#include "ToolTip.h"
#include "controls_fixture.h"
#include "dialog_harness.h"
#include "golden.h"
#include "pal/controls.h"
#include "pal/gdi.h"
#include "pal/paths.h"
#include "pal/screen_gdi.h"
#include "resource.h"

namespace {

using namespace Kvpf;
using controls_test::Model;
using controls_test::UIInfo;

// The model's own rules, with option levels of the test's own on top.
class Overlay : public ICstHandler {
 public:
  explicit Overlay(ICstHandler& rules) : rules_(rules) {}
  std::vector<CstRecord> options;  // feature, option, level

  bool GetConstrainedFeatures(void* a, DWORD b, CCstFeaturesInfo& info) override {
    return rules_.GetConstrainedFeatures(a, b, info);
  }
  bool GetHiddenFeatures(CCstFeaturesInfo** info) override { return rules_.GetHiddenFeatures(info); }
  bool GetConstrainedOptions(void* a, DWORD b, const std::string& feature, CCstOptionsInfo& info) override {
    const bool answered = rules_.GetConstrainedOptions(a, b, feature, info);
    for (const auto& o : options)
      if (o.feature == feature) info.Add(o.option, o.level, "");
    return answered || !options.empty();
  }
  bool CheckConstraints(void* a, DWORD b, const std::string& f, const std::string& o, CWhyCstInfo& why,
                        bool clear) override {
    return rules_.CheckConstraints(a, b, f, o, why, clear);
  }
  bool CheckConstraintsWithMacroCache(void* a, DWORD b, const std::string& f, const std::string& o,
                                      CWhyCstInfo& why) override {
    return rules_.CheckConstraintsWithMacroCache(a, b, f, o, why);
  }
  bool GetSolutions(void* a, DWORD b, const std::string& f, const std::string& o,
                    CFinalSolutionsInfo& solutions) override {
    return rules_.GetSolutions(a, b, f, o, solutions);
  }
  void RefreshConstrainedFeatures() override { rules_.RefreshConstrainedFeatures(); }
  ConstraintLevel GetFeatureConstraintLevel(const std::string& f) override {
    return rules_.GetFeatureConstraintLevel(f);
  }
  bool EvaluateMacro(const std::string& m, const std::string& f, std::vector<std::string>& out) override {
    return rules_.EvaluateMacro(m, f, out);
  }
  CConstraintAction* CreateAction(const std::string& f, const std::string& o, CWhyCstInfo& why) override {
    return rules_.CreateAction(f, o, why);
  }
  CCstDMM* GetCstDMM() override { return rules_.GetCstDMM(); }
  bool IsSelectableLevel(ConstraintLevel level) override { return rules_.IsSelectableLevel(level); }

 private:
  ICstHandler& rules_;
};

using Recording = controls_test::RecordingOptionDialogs<CComboBox>;

// A feature with a name too long for the paper-type field.
const char kLongNames[] = R"(
*Feature: LongNames
{
    *Name: "Long Names"
    *OEMDataType: TEMPORARY
    *InputType: PickOne
    *DefaultOption: Long
    *Option: Short
    {
        *Name: "Short"
    }
    *Option: Long
    {
        *Name: "A name far too long for the field of the paper type list"
    }
}
*Dialog: DLG_D099_LongNames
{
    *Resource: RESDLL.StringRes.2500
    *ComboBox: CMB_D099_LongNames
    {
        *Feature: LongNames
        *Resource: RESDLL.StringRes.2502
    }
}
)";

class ComboBoxes : public controls_test::OnFinishingDetails {
 protected:
  ComboBoxes() : OnFinishingDetails(kLongNames) {}
  void SetUp() override {
    OnFinishingDetails::SetUp();
    overlay_ = std::make_unique<Overlay>(model_->Handler());
  }
  void TearDown() override {
    overlay_.reset();
    OnFinishingDetails::TearDown();
  }

  // A combo box of the layout bound through the overlay of option levels.
  template <typename Combo>
  std::unique_ptr<Combo> Make(const std::string& name, const std::string& feature, CToolTip* tip = nullptr) {
    auto combo = std::make_unique<Combo>(ui_, model_->Data(), dialog_, name);
    combo->SetDspInfo(CreateDspInfo(model_->Data(), feature, overlay_.get()));
    combo->SetToolTip(tip);
    combo->OnInitDialog(0);
    return combo;
  }
  std::vector<std::u16string> Listed(int id) {
    std::vector<std::u16string> items;
    HWND combo = GetDlgItem(dialog_, id);
    for (LRESULT i = 0; i < SendMessageW(combo, CB_GETCOUNT, 0, 0); ++i) {
      WCHAR text[128] = {};
      SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      items.push_back(text);
    }
    return items;
  }
  LRESULT Choose(CComboBox& combo, int listIndex) {
    SendMessageW(combo.GetCtrlWindow(), CB_SETCURSEL, static_cast<WPARAM>(listIndex), 0);
    CMsgInfo msg(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(combo.GetCtrlId()), CBN_SELENDOK),
                 reinterpret_cast<LPARAM>(combo.GetCtrlWindow()), dialog_);
    return combo.OnCommand(msg);
  }

  std::unique_ptr<Overlay> overlay_;
};

// A hidden option is not listed: the n-th list entry selects the option
// GetOptionIndex(n) gives, past the hidden one.
TEST_F(ComboBoxes, ListAndOptionIndexesStepAroundHiddenOptions) {
  overlay_->options.push_back({"PaperType", "Thick", kCstHide});
  auto combo = Make<Recording>("CMB_D093_PaperType", "PaperType");
  EXPECT_EQ(Listed(IDC_FDETAILS_PAPERTYPE),
            (std::vector<std::u16string>{u"Plain", u"Envelope", u"Labels", u"Cardstock", u"Recycled (80 gsm)",
                                         u"Tab Stock 1", u"Tab Stock 2", u"Tab Stock 3", u"Tab Stock 4"}));
  EXPECT_EQ(Choose(*combo, 1), 1);
  EXPECT_EQ(model_->Value("PaperType"), "Envelope");
  EXPECT_EQ(combo->opened, std::vector<int>{2});
}

// Choosing the current option again still opens its dialog; a choice the
// rules refuse opens none, and the refresh it asked for shows the old one.
TEST_F(ComboBoxes, ReselectingOpensTheDialogAndARefusedChoiceSpringsBack) {
  auto combo = Make<Recording>("CMB_D093_PaperType", "PaperType");
  EXPECT_EQ(Choose(*combo, 0), 1);
  EXPECT_EQ(combo->opened, std::vector<int>{0});
  combo->opened.clear();
  EXPECT_EQ(Choose(*combo, 4), 1);  // Cardstock: no settled media weight
  EXPECT_EQ(model_->Value("PaperType"), "Plain");
  EXPECT_TRUE(combo->opened.empty());
  MSG posted{};
  EXPECT_TRUE(PeekMessageW(&posted, dialog_, WM_UPDATECONTROLS, WM_UPDATECONTROLS, PM_REMOVE));
  combo->UpdateState(0);
  EXPECT_EQ(SendMessageW(combo->GetCtrlWindow(), CB_GETCURSEL, 0, 0), 0);
}

// With the extension on, a longest option wider than the field widens the
// open list by the scroll bar, the icon column and 4 pixels, and the tip
// names the current option; with both settings off there is no tip.
TEST_F(ComboBoxes, TheOpenListFitsTheLongestOptionAndTheTipNamesTheValue) {
  struct Case {
    const char* extension;
    const char* tip;
    bool truncated;
    const char16_t* text;
  };
  const Case cases[] = {
      {"On", "Off", true, u"A name far too long for the field of the paper type list"},
      {"Off", "On", false, u"Long Names:"},
      {"Off", "Off", false, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.extension + std::string("/") + c.tip);
    model_->Data().answers["pfsst_UseComboBoxExtension"] = c.extension;
    model_->Data().answers["pfsst_UseToolTip"] = c.tip;
    CToolTip tip;
    ASSERT_TRUE(tip.Create(dialog_, 300));
    auto combo = Make<CComboBox>("CMB_D099_LongNames", "LongNames", &tip);
    combo->UpdateState(0);
    EXPECT_EQ(combo->IsUseToolTip(), std::string(c.extension) == "On" || std::string(c.tip) == "On");
    EXPECT_EQ(combo->IsTextTruncated(), c.truncated);
    if (c.truncated) {
      const int longest = combo->MeasureText(u"A name far too long for the field of the paper type list");
      EXPECT_EQ(combo->GetDroppedWidth(),
                longest + GetSystemMetrics(SM_CXVSCROLL) + GetSystemMetrics(SM_CXSMICON) + 4 + 4);
      CMsgInfo drop(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(combo->GetCtrlId()), CBN_DROPDOWN),
                    reinterpret_cast<LPARAM>(combo->GetCtrlWindow()), dialog_);
      EXPECT_EQ(combo->OnCommand(drop), 1);
      EXPECT_EQ(SendMessageW(combo->GetCtrlWindow(), CB_GETDROPPEDWIDTH, 0, 0), combo->GetDroppedWidth());
    }
    WCHAR shown[128] = {};
    TOOLINFOW info{};
    info.cbSize = sizeof info;
    info.uFlags = TTF_IDISHWND;
    info.hwnd = dialog_;
    info.uId = reinterpret_cast<UINT_PTR>(combo->GetCtrlWindow());
    info.lpszText = shown;
    SendMessageW(tip.GetWindow(), TTM_GETTEXTW, 128, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(std::u16string(shown), c.text);
  }
}

// A memory picture of one list row, in the dialog's font, for a control
// to draw its item on.
class RowCanvas {
 public:
  RowCanvas(HWND dialog, int width, int height)
      : screen_(GetDC(nullptr)), dc_(CreateCompatibleDC(screen_)), bitmap_(CreateCompatibleBitmap(screen_, width, height)) {
    old_ = SelectObject(dc_, bitmap_);
    SelectObject(dc_, reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)));
  }
  ~RowCanvas() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
    ReleaseDC(nullptr, screen_);
  }
  HDC dc() const { return dc_; }

 private:
  HDC screen_;
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_ = nullptr;
};

// An option the rules dim is drawn in the grey text colour, also when
// selected, on the button face instead of the highlight.
TEST_F(ComboBoxes, ADimmedItemIsGreyAndKeepsTheButtonFaceWhenSelected) {
  overlay_->options.push_back({"PaperType", "Labels", kCstDimout});
  auto combo = Make<CComboBox>("CMB_D093_PaperType", "PaperType");
  RowCanvas canvas(dialog_, 200, 20);
  HDC dc = canvas.dc();
  struct Case {
    UINT item;  // list index: 3 Labels, 1 Thick
    int background;
    int text;
  };
  const Case cases[] = {{3, COLOR_BTNFACE, COLOR_GRAYTEXT}, {1, COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    DRAWITEMSTRUCT draw{ODT_COMBOBOX, static_cast<UINT>(combo->GetCtrlId()), c.item, ODA_DRAWENTIRE, ODS_SELECTED,
                        combo->GetCtrlWindow(), dc, RECT{0, 0, 200, 20}, 0};
    const COLORREF before = SetTextColor(dc, RGB(1, 2, 3));
    EXPECT_EQ(combo->OnDrawItem(&draw), 1);
    EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3));  // the colours are put back
    SetTextColor(dc, before);
    EXPECT_EQ(GetPixel(dc, 199, 1), GetSysColor(c.background));
    bool text = false;
    for (int x = 20; x < 120 && !text; ++x)
      for (int y = 0; y < 20 && !text; ++y) text = GetPixel(dc, x, y) == GetSysColor(c.text);
    EXPECT_TRUE(text);
  }
  DRAWITEMSTRUCT focus{ODT_COMBOBOX, 0, 0, 0x4 /* ODA_FOCUS */, 0, nullptr, dc, RECT{0, 0, 200, 20}, 0};
  EXPECT_EQ(combo->OnDrawItem(&focus), 0);
}

// An iconic row: 26 pixels high with its text from 47 at 96 dpi; at 144
// dpi 39 high with the text from 70 (30 + 40).
TEST_F(ComboBoxes, AnIconicRowScalesWithTheScreensResolution) {
  struct Case {
    const char* dpi;
    int height;
    int text;
  };
  for (const Case& c : {Case{"96", 26, 47}, Case{"144", 39, 70}}) {
    SCOPED_TRACE(c.dpi);
    sandbox_.Set("screen.dpi.x", c.dpi);
    sandbox_.Set("screen.dpi.y", c.dpi);
    auto combo = Make<CIconicComboBox>("CMB_D093_Booklet", "Booklet");
    HDC dc = GetDC(nullptr);
    EXPECT_EQ(combo->GetItemHeight(dc), c.height);
    DRAWITEMSTRUCT draw{};
    draw.hDC = dc;
    draw.rcItem = RECT{0, 0, 200, c.height};
    combo->AdjustTextRect(draw);
    EXPECT_EQ(draw.rcItem.left, c.text);
    ReleaseDC(nullptr, dc);
  }
}

// Each picture of the booklet list ends before the row's text, which
// starts at 47 pixels: the columns just before it hold only the row's
// background (a picture that DrawIcon stretched to 32 pixels ran into it).
TEST_F(ComboBoxes, AnIconicRowsPictureEndsBeforeItsText) {
  // A finisher that makes booklets offers every option.
  model_->Set("Finisher", "CFinisherBooklet");
  auto combo = Make<CIconicComboBox>("CMB_D093_Booklet", "Booklet");
  RowCanvas canvas(dialog_, 200, 26);
  HDC dc = canvas.dc();
  const int count = static_cast<int>(SendMessageW(combo->GetCtrlWindow(), CB_GETCOUNT, 0, 0));
  ASSERT_GT(count, 1);
  for (int item = 0; item < count; ++item) {
    SCOPED_TRACE(item);
    DRAWITEMSTRUCT draw{ODT_COMBOBOX, static_cast<UINT>(combo->GetCtrlId()), static_cast<UINT>(item), ODA_DRAWENTIRE,
                        0, combo->GetCtrlWindow(), dc, RECT{0, 0, 200, 26}, 0};
    EXPECT_EQ(combo->OnDrawItem(&draw), 1);
    const COLORREF background = GetPixel(dc, 199, 1);
    int ink = 0;
    for (int x = 42; x < 47; ++x)
      for (int y = 0; y < 26; ++y) ink += GetPixel(dc, x, y) != background;
    EXPECT_EQ(ink, 0) << "picture pixels in the columns before the text";
  }
}

// The finishing details dialog with its paper-type list open: a mark
// before each option the rules constrain (information, layout, warning),
// the dimmed option greyed, and the booklet list's pictures.
TEST_F(ComboBoxes, AnOwnerDrawnListShowsItsStateIconsAsItsGoldenPicture) {
  // A screen as small as the dialog with its open list.
  sandbox_.Set("screen.width", "360");
  sandbox_.Set("screen.height", "240");
  model_->Set("Finisher", "CFinisherBooklet");
  // The model marks thick paper itself.
  overlay_->options = {{"PaperType", "Envelope", kCstSelection},
                       {"PaperType", "Labels", kCstDimout},
                       {"PaperType", "Cardstock", kCstNotAllow}};
  controls_test::DialogHarness harness(model_->Data(), [&](HWND dialog, auto& controls) {
    auto paper = std::make_unique<CComboBox>(ui_, model_->Data(), dialog, "CMB_D093_PaperType");
    paper->SetDspInfo(CreateDspInfo(model_->Data(), "PaperType", overlay_.get()));
    controls.push_back(std::move(paper));
    auto booklet = std::make_unique<CIconicComboBox>(ui_, model_->Data(), dialog, "CMB_D093_Booklet");
    booklet->SetDspInfo(CreateDspInfo(model_->Data(), "Booklet", overlay_.get()));
    controls.push_back(std::move(booklet));
  });
  harness.with_tips = false;
  const std::u16string out = u"C:\\owner_drawn_list.png";
  harness.Run(IDD_DLG_FINISHING_DETAILS,
              {pal::ui::Call([&](HWND dialog) {
                 SendDlgItemMessageW(dialog, IDC_FDETAILS_PAPERTYPE, CB_SHOWDROPDOWN, TRUE, 0);
                 ASSERT_TRUE(pal::ui::SaveScreen(out));
                 EXPECT_TRUE(pal::test::MatchesGolden(*pal::ToLinuxPath(out),
                                                      std::filesystem::path(CONTROLS_GOLDEN_DIR) / "owner_drawn_list.png"));
                 SendDlgItemMessageW(dialog, IDC_FDETAILS_PAPERTYPE, CB_SHOWDROPDOWN, FALSE, 0);
               }),
               pal::ui::Click(IDCANCEL)});
}

}  // namespace
