// The watermark preview: where a drop puts the watermark for each anchor
// and how that is stored (whole millimetres, also with the page drawn at a
// tenth of the resolution), the printable area and the margins of the
// preview paper, and the dialog's preview with its guides, pinned by a
// golden picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "DlgEditWatermark.h"
#include "DspCreator.h"
#include "UICommand.h"
#include "WatermarkLists.h"
#include "WatermarkPreview.h"
#include "controls_fixture.h"
#include "golden.h"
#include "pal/paths.h"
#include "pal/screen_gdi.h"
#include "pal/strings.h"

namespace {

using namespace Kvpf;
using controls_test::Model;
using controls_test::UIInfo;
namespace ui = pal::ui;

// A printable area of 600 x 800 page pixels, a watermark of 100 x 40 and
// margins of 10, 20, 30 and 40 (left, top, right, bottom). For each anchor
// the drop centre (f, v; v up) that puts the watermark's anchored edge `d`
// pixels beyond its anchor line: to the right and up for positive d.
struct AnchorCase {
  const char* position;
  LONG f_at_zero;  // f for d = 0
  LONG v_at_zero;
};
const AnchorCase kAnchors[] = {
    // Left edge at the left margin line (-300 + 10), right edge at 300 - 30,
    // the middle anchors at L - R; top edge at 400 - 20, bottom at -400 + 40,
    // the middle ones at B - T.
    {"LeftTop", -300 + 10 + 50, 400 - 20 - 20},   {"Top", 10 - 30, 400 - 20 - 20},
    {"RightTop", 300 - 30 - 50, 400 - 20 - 20},   {"Left", -300 + 10 + 50, 40 - 20},
    {"Center", 10 - 30, 40 - 20},                 {"Right", 300 - 30 - 50, 40 - 20},
    {"LeftBottom", -300 + 10 + 50, -400 + 40 + 20}, {"Bottom", 10 - 30, -400 + 40 + 20},
    {"RightBottom", 300 - 30 - 50, -400 + 40 + 20},
};

TEST(WatermarkDrop, EveryAnchorStoresTheDropInWholeMillimetres) {
  const SIZE half{50, 20}, printable{600, 800};
  const RECT margins{10, 20, 30, 40};
  // At 96 dpi 39 pixels are 10.3 mm and 40 pixels 10.6 mm.
  struct Drop {
    LONG d;
    LONG stored;
  };
  const Drop drops[] = {{0, 0}, {39, 100}, {40, 110}, {-39, -100}, {-40, -110}};
  for (const AnchorCase& a : kAnchors) {
    for (const Drop& drop : drops) {
      SCOPED_TRACE(std::string(a.position) + " by " + std::to_string(drop.d));
      const POINT offset =
          AnchorOffset(a.position, a.f_at_zero + drop.d, a.v_at_zero + drop.d, half, printable, margins);
      EXPECT_EQ(offset.x, drop.d);
      EXPECT_EQ(offset.y, drop.d);
      EXPECT_EQ(PixelsToStoredOffset(offset.x, 96), drop.stored);
    }
  }
}

TEST(WatermarkDrop, APageAtATenthStoresWithTheScaledResolution) {
  // 4 pixels at 9.6 dpi are 10.6 mm; read at the screen's 96 dpi they would
  // be 1 mm.
  EXPECT_EQ(PixelsToStoredOffset(4, 96 * 0.1), 110);
  EXPECT_EQ(PixelsToStoredOffset(4, 96), 10);
  EXPECT_EQ(PixelsToStoredOffset(4, 0), 0) << "no resolution divides by nothing";
}

TEST(WatermarkDrop, MicrometresBecomePixelsWithTheHalfRoundingUp) {
  EXPECT_EQ(MicronsToPixels(210000, 96), 794);
  EXPECT_EQ(MicronsToPixels(297000, 96), 1123);
  EXPECT_EQ(MicronsToPixels(0, 96), 0);
}

// A margin feature pair the sample leaves to its margins dialog.
const char kMarginSwitches[] =
    "\n*Feature: SpecifyMargins\n{\n    *OEMDataType: TEMPORARY\n    *InputType: PickOne\n"
    "    *DefaultOption: Off\n    *Option: Off\n    *Option: On\n}\n"
    "*Feature: SpecifyMarginsPaperSize\n{\n    *OEMDataType: TEMPORARY\n    *InputType: PickOne\n"
    "    *DefaultOption: Off\n    *Option: Off\n    *Option: On\n}\n";

class WatermarkPreviewArea : public pal::test::SandboxTest {
 protected:
  controls_test::MetricUser metric_{sandbox_};
  virtual std::unique_ptr<Model> MakeModel() { return std::make_unique<Model>(kMarginSwitches); }
  void SetUp() override {
    ui::Reset();
    model_ = MakeModel();
    preview_ = std::make_unique<CBitmapCtrl_WatermarkPreview>(ui_, model_->Data(), nullptr, "BMP_D026_wmPreviewBitmap");
    preview_->SetScreen(96, 96);
  }
  void TearDown() override {
    preview_.reset();
    model_.reset();
    ui::Reset();
  }
  UIInfo ui_;
  std::unique_ptr<Model> model_;
  std::unique_ptr<CBitmapCtrl_WatermarkPreview> preview_;
};

// The sample's A4 has its printable origin at 198/1200 inch on both sides:
// 198 x 254 / 12 = 4191 micrometres.
TEST_F(WatermarkPreviewArea, APclPaperIsPrintableInsideItsOriginOnBothSides) {
  RECT area{};
  ASSERT_TRUE(preview_->GetPrintableArea("A4", area));
  EXPECT_EQ(area.left, 4191);
  EXPECT_EQ(area.top, 4191);
  EXPECT_EQ(area.right, 210000 - 4191);
  EXPECT_EQ(area.bottom, 297000 - 4191);
  EXPECT_FALSE(preview_->GetPrintableArea("NoSuchPaper", area)) << "a paper without dimensions";
}

// The common margins, or the last entry of the preview paper when margins
// are given per paper; an entry of another paper or without one is not
// taken.
TEST_F(WatermarkPreviewArea, TheMarginsAreTheUsersBeyondThePrintableOrigin) {
  struct Case {
    const char* what;
    const char* specify;
    const char* per_paper;
    const char* entry1;
    const char* entry2;
    RECT expected;
  };
  // Common margins of 15, 10, 20 and 5 mm, entry 1 of 20, 15, 25 and 30 mm,
  // entry 2 of 10 mm on every side; each less the 4191-micrometre origin, at
  // 96 dpi: the common ones 10809, 5809, 15809 and 809 micrometres.
  const RECT common{41, 22, 60, 3};
  const Case cases[] = {
      {"no margins", "Off", "Off", "A4", "A4", {0, 0, 0, 0}},
      {"the common margins", "On", "Off", "A4", "A4", common},
      {"per paper, no entry with a paper: the common ones", "On", "On", "NotDefined", "NotDefined", common},
      {"per paper, entries of other papers: the common ones", "On", "On", "Letter", "A3", common},
      {"entry 1 alone on the preview paper", "On", "On", "A4", "Letter", {60, 41, 79, 98}},
      {"a later entry of the same paper replaces it", "On", "On", "A4", "A4", {22, 22, 22, 22}},
  };
  auto setSides = [&](const std::string& stem, RECT tenths) {
    model_->Data().SetIntValue(stem + "Left", tenths.left);
    model_->Data().SetIntValue(stem + "Top", tenths.top);
    model_->Data().SetIntValue(stem + "Right", tenths.right);
    model_->Data().SetIntValue(stem + "Bottom", tenths.bottom);
  };
  setSides("Margins_", RECT{150, 100, 200, 50});
  setSides("MarginsEntry1_", RECT{200, 150, 250, 300});
  setSides("MarginsEntry2_", RECT{100, 100, 100, 100});
  model_->Set("wmPreviewPaperSize", "A4");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    model_->Set("SpecifyMargins", c.specify);
    model_->Set("SpecifyMarginsPaperSize", c.per_paper);
    model_->Set("MarginsEntry1_PaperSize", c.entry1);
    model_->Set("MarginsEntry2_PaperSize", c.entry2);
    const RECT m = preview_->GetMargins();
    EXPECT_EQ(m.left, c.expected.left);
    EXPECT_EQ(m.top, c.expected.top);
    EXPECT_EQ(m.right, c.expected.right);
    EXPECT_EQ(m.bottom, c.expected.bottom);
  }
}

TEST(WatermarkPreviewPoint, TheTwoIntegersAreReadBetweenTheParenthesesAndTheComma) {
  struct Case {
    const char* text;
    bool read;
    LONG first, second;
  };
  const Case cases[] = {
      {"PAIR(198, 198)", true, 198, 198},
      {"(100,200)", true, 100, 200},
      {"100,200", false, 7, 8},
      {"(100 200)", false, 7, 8},
      {"(100,200", false, 7, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LONG first = 7, second = 8;
    EXPECT_EQ(CBitmapCtrl_WatermarkPreview::ParsePointText(c.text, first, second), c.read);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(second, c.second);
  }
}

// A description of its own: a paper with an origin of 100 and 200 master
// units, one without, and the custom size option's origin and printable
// extent.
class WatermarkPreviewPapers : public WatermarkPreviewArea {
 protected:
  std::unique_ptr<Model> MakeModel() override {
    return std::make_unique<Model>(Model::Own{
        "*DXDSpecVersion: \"2.1\"\n*Feature: PaperSize\n{\n    *OEMDataType: TEMPORARY\n    *InputType: PickOne\n"
        "    *DefaultOption: Odd\n    *Option: Odd\n    {\n        *PrintableOrigin: PAIR(100, 200)\n    }\n"
        "    *Option: Plain\n"
        "    *Option: SpecifySize\n    {\n        *CustPrintableOriginX: 189\n        *MaxPrintableWidth: 9448\n"
        "        *MaxPrintableHeight: 20000\n    }\n}\n"});
  }
};

// Master units become micrometres as value x 254 / 12, truncated.
TEST_F(WatermarkPreviewPapers, OriginsAndCustomValuesAreReadInMicrometres) {
  LONG x = 7, y = 8;
  ASSERT_TRUE(preview_->GetPrintableOrigin("Odd", x, y));
  EXPECT_EQ(x, 2116);
  EXPECT_EQ(y, 4233);
  x = 7;
  y = 8;
  EXPECT_FALSE(preview_->GetPrintableOrigin("Plain", x, y));
  EXPECT_EQ(x, 7) << "a paper without an origin leaves the outputs";
  EXPECT_EQ(y, 8);
  struct Case {
    const char* attribute;
    bool found;
    LONG value;
  };
  const Case cases[] = {
      {"*CustPrintableOriginX:", true, 4000},
      {"*MaxPrintableWidth:", true, 199982},
      {"*MaxPrintableHeight:", true, 423333},
      {"*CustPrintableOriginY:", false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attribute);
    LONG value = -1;
    EXPECT_EQ(preview_->GetCustomSizeValue(c.attribute, value), c.found);
    EXPECT_EQ(value, c.value);
  }
}

// The dialog's preview of a watermark moved from its anchor: the dashed
// rectangle around it and the circles joining it to its anchor.
TEST_F(WatermarkPreviewArea, TheDialogShowsTheGuidesOfAMovedWatermark) {
  Model* model = model_.get();
  UIInfo& ui = ui_;
  model->Set("IsNewWatermark", "False");
  model->Set("wmPosition", "LeftTop");
  ASSERT_EQ(model->Data().SetValueW("wmName", u"Moved"), S_OK);
  model->Data().SetIntValue("wmAngle", 0);
  model->Data().SetIntValue("wmHorizontal", 200);
  model->Data().SetIntValue("wmVertical", -300);
  std::unique_ptr<CDspDlg> dialog(CDspCreator().CreateDlg(ui, model->Data(), true, "DLG_D026_EditWatermark"));
  ASSERT_NE(dialog, nullptr);
  ui::Queue({ui::Call([&](HWND window) {
               const std::u16string out = u"C:\\dlg_edit_watermark_guides.png";
               ASSERT_TRUE(ui::SavePicture(window, out));
               EXPECT_TRUE(pal::test::MatchesGolden(
                   *pal::ToLinuxPath(out), std::filesystem::path(TABS_GOLDEN_DIR) / "dlg_edit_watermark_guides.png"));
             }),
             ui::Click(IDCANCEL)});
  CUICmd_OpenDlg command(dialog.get(), model->Data());
  EXPECT_EQ(command.Execute(), IDCANCEL);
}

INT_PTR PlainPage(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// The preview on the edit dialog's own page: a page canvas that cannot be
// made at screen resolution is made at a tenth; a paper without a size
// draws nothing.
TEST_F(WatermarkPreviewArea, APageTooLargeIsDrawnAtATenthAndAPaperWithoutSizeNotAtAll) {
  DWORD id = 0;
  std::u16string library;
  ASSERT_TRUE(model_->Data().GetLayoutResource("DLG_D026_EditWatermark", "Resource", library, id));
  HMODULE module = model_->Data().FindResourceModule(library, id, 5, 0);
  HWND page = CreateDialogParamW(reinterpret_cast<HINSTANCE>(module), MAKEINTRESOURCEW(id), nullptr, &PlainPage, 0);
  ASSERT_NE(page, nullptr);
  model_->Set("wmPreviewPaperSize", "A3");
  CBitmapCtrl_WatermarkPreview preview(ui_, model_->Data(), page, "BMP_D026_wmPreviewBitmap");
  preview.SetScreen(96, 96);
  preview.Initialize(nullptr);
  preview.OnInitDialog(0);
  ASSERT_TRUE(preview.PrepareGeometry());
  EXPECT_EQ(preview.GetScale(), 1.0f);
  // A3 at 96 dpi: 1123 x 1587 page pixels, its printable area inside the
  // 198/1200-inch origin.
  EXPECT_EQ(preview.GetPrintableRect().left, 16);
  EXPECT_EQ(preview.GetPrintableRect().right, 1123 - 16);
  const RECT paper = preview.GetPaperImage();
  EXPECT_GT(paper.right - paper.left, 0);
  EXPECT_LT(paper.right - paper.left, paper.bottom - paper.top) << "portrait";

  preview.SetPageLimit(1000 * 1000);
  model_->Set("wmPreviewOrientation", "Landscape");
  ASSERT_TRUE(preview.PrepareGeometry());
  EXPECT_EQ(preview.GetScale(), 0.1f);
  EXPECT_EQ(preview.GetPrintableRect().left, 2) << "the printable rectangle at a tenth";
  const RECT wide = preview.GetPaperImage();
  EXPECT_GT(wide.right - wide.left, wide.bottom - wide.top) << "landscape";

  CBitmapCtrl_WatermarkPreview none(ui_, model_->Data(), page, "BMP_D026_wmPreviewBitmap");
  none.Initialize(nullptr);
  model_->Data().answers["wmPreviewPaperSize"] = "NoSuchPaper";
  EXPECT_FALSE(none.PrepareGeometry());
  model_->Data().answers.clear();
  DestroyWindow(page);
}

}  // namespace
