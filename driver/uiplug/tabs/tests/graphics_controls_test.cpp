// The graphics and image settings controls over the sample model: the
// decorators that hide or dim controls by one setting, the picture code of
// the image-type preview, the print-position summary, the colour table of
// the image settings preview, the density indicator's fills and the range
// message's name.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GraphicsControls.h"
#include "controls_fixture.h"
#include "pal/gdi.h"
#include "pal/screen_gdi.h"
#include "pal/strings.h"

namespace {

using namespace Kvpf;
using controls_test::LevelHandler;
using controls_test::Model;
using controls_test::UIInfo;

// Each test works on its own Model, made in SetUp and dropped in TearDown, so answers, unreadable
// features and stored settings never reach the next test.
class GraphicsControls : public pal::test::SandboxTest {
 protected:
  void SetUp() override { model_ = std::make_unique<Model>(); }
  void TearDown() override { model_.reset(); }
  // Replaces the whole answer table, so a feature answered earlier and not listed again loses its
  // answer. The unreadable set is left as it is.
  void Answer(std::initializer_list<std::pair<const char*, const char*>> values) {
    model_->Data().answers.clear();
    for (const auto& [feature, value] : values) model_->Data().answers[feature] = value;
  }
  UIInfo ui_;
  std::unique_ptr<Model> model_;
};

// Each decorator answers its level for any feature while its setting holds
// its value, and the inner level otherwise or when the setting is unreadable.
TEST_F(GraphicsControls, TheDecoratorsAnswerTheirLevelOnlyWhileTheirSettingHolds) {
  // The inner handler's level for Units is one that no decorator here gives by itself, so
  // kCstNotAllow in a case shows that the decorator passed the question on.
  LevelHandler inner;
  inner.features["Units"] = kCstNotAllow;
  struct Case {
    const char* what;
    std::unique_ptr<ICstHandler> handler;
    const char* setting;
    const char* value;  // nullptr: unreadable
    ConstraintLevel expected;
  };
  IDataMgr& data = model_->Data();
  // The tag is a null pointer that is never dereferenced; only its type counts, as it names the
  // decorator to build. The handlers take inner's address, so inner is declared before the cases
  // and outlives them.
  auto make = [&](auto* tag) { return std::unique_ptr<ICstHandler>(new std::remove_pointer_t<decltype(tag)>(&inner, data)); };
  Case cases[] = {
      {"print position not adjusted", make((CCstHandler_PrintPositionUnits*)nullptr), "PrintPosition", "NotAdjust",
       kCstHide},
      {"print position adjusted", make((CCstHandler_PrintPositionUnits*)nullptr), "PrintPosition", "Adjust",
       kCstNotAllow},
      {"print position unreadable", make((CCstHandler_PrintPositionUnits*)nullptr), "PrintPosition", nullptr,
       kCstNotAllow},
      {"booklet finishing without booklet", make((CCstHandler_BookletFinishingUnits*)nullptr), "PageLayout", "None",
       kCstDimout},
      {"booklet finishing with booklet", make((CCstHandler_BookletFinishingUnits*)nullptr), "PageLayout", "Booklet",
       kCstNotAllow},
      {"booklet creation without booklet", make((CCstHandler_BookletCreationUnits*)nullptr), "PageLayout", "None",
       kCstDimout},
      {"centre margin off", make((CCstHandler_BookletFinishingUnitsText*)nullptr), "CenterMargin", "Off",
       kCstDimout},
      {"centre margin on", make((CCstHandler_BookletCreationUnitsText*)nullptr), "CenterMargin", "On", kCstNotAllow},
      {"general graphics mode", make((CCstHandler_GraphicsMode*)nullptr), "GraphicsMode", "General", kCstHide},
      {"expert graphics mode", make((CCstHandler_GraphicsMode*)nullptr), "GraphicsMode", "Expert", kCstNotAllow},
  };
  for (Case& c : cases) {
    // Each case fills only one of the two tables. Without clearing both, the PrintPosition answer
    // of the second case would still stand beside the unreadable entry of the third.
    model_->Data().answers.clear();
    model_->Data().unreadable.clear();
    if (c.value)
      model_->Data().answers[c.setting] = c.value;
    else
      model_->Data().unreadable = {c.setting};
    EXPECT_EQ(c.handler->GetFeatureConstraintLevel("Units"), c.expected) << c.what;
    // A decorator's own level must hold for a feature that inner has no entry for. The passed-on
    // cases skip this, as inner's answer for such a feature is not what is tested.
    if (c.expected != kCstNotAllow) {
      EXPECT_EQ(c.handler->GetFeatureConstraintLevel("Resolution"), c.expected) << c.what << ": any feature";
    }
  }
  // Answer does not touch the unreadable set, so it is emptied here before the settings below are
  // read.
  model_->Data().unreadable.clear();
  // The centre-margin label is dimmed by its own rule even with a booklet.
  Answer({{"PageLayout", "Booklet"}, {"CenterMargin", "Off"}});
  EXPECT_EQ(CCstHandler_BookletFinishingUnitsText(&inner, data).GetFeatureConstraintLevel("Units"), kCstDimout);
  // With the same two answers the units still get inner's level: they look at the page layout, and
  // a centre margin that is off does not dim them.
  EXPECT_EQ(CCstHandler_BookletFinishingUnits(&inner, data).GetFeatureConstraintLevel("Units"), kCstNotAllow);
}

// The picture code and its bitmap, with the column of the PDL the model
// had when the control was made.
TEST_F(GraphicsControls, TheImageTypePreviewPicksThePictureOfItsCode) {
  struct Case {
    const char* what;
    const char* pdl;
    const char* color;
    const char* mode;
    // Counts only in the expert mode: in the general mode Saturation on PS and Perceptual on QDV
    // both give 138 for a photo of the same quality.
    const char* correction;
    const char* type;
    const char* adjustment;
    // Fills the low bits of the code: 2 for HighResolution and 3 for HighQuality, which is the
    // whole code in monochrome. In colour it is added to the rest, as in 138 = 136 + 2 and 203 =
    // 200 + 3. The CMS adjustment leaves it out, so 640 ends in zero bits although the quality is
    // HighQuality.
    const char* quality;
    int code;
    // The bitmap's id, or 0 for no picture. It depends on the PDL as well as on the code: 138 is
    // 59033 for PS but 59068 for QDV.
    int picture;
  };
  const Case cases[] = {
      {"PS expert saturation", "PS", "Auto", "Expert", "Saturation", "Standard", "Recommended", "HighQuality", 203,
       59049},
      {"PS colour photo", "PS", "Auto", "General", "Saturation", "Photo", "Recommended", "HighResolution", 138, 59033},
      {"QDV colour photo", "QDV", "Auto", "General", "Perceptual", "Photo", "Recommended", "HighResolution", 138,
       59068},
      {"QDV CMS adjustment, quality left out", "QDV", "Auto", "General", "Perceptual", "Photo", "CMSAdjustment",
       "HighQuality", 640, 59053},
      {"PCL ICM adjustment", "PCL", "Auto", "General", "Perceptual", "Standard", "ICMAdjustment", "Standard", 384,
       59054},
      {"PS monochrome", "PS", "Gray", "Expert", "Saturation", "Photo", "Recommended", "HighResolution", 2, 59030},
      {"QDV monochrome", "QDV", "Gray", "General", "Perceptual", "Photo", "CMSAdjustment", "HighResolution", 2,
       59030},
      {"a colour without bits is monochrome", "PS", "Color", "General", "Perceptual", "CAD", "Recommended",
       "HighQuality", 3, 59031},
      {"another PDL has no picture", "ESC", "Auto", "General", "Perceptual", "Photo", "Recommended", "Standard", 0, 0},
      {"a code outside the table has no picture", "PS", "Auto", "Expert", "CAD", "Standard", "Recommended",
       "Standard", 224, 0},
  };
  for (const Case& c : cases) {
    // All seven settings must be answered before the preview is built, because it keeps the PDL of
    // that moment. That is also why each case builds a new preview instead of asking one again.
    Answer({{"PDLKind", c.pdl},
            {"OutputColor", c.color},
            {"GraphicsMode", c.mode},
            {"RGBColorCorrection", c.correction},
            {"ImageType", c.type},
            {"ImageAdjustmentMode", c.adjustment},
            {"ImageQuality", c.quality}});
    CBitmapCtrl_ImageTypePreview preview(ui_, model_->Data(), nullptr, "BMP_T009_ImageTypePreview");
    EXPECT_EQ(preview.GetPictureCode(), c.code) << c.what;
    EXPECT_EQ(preview.GetBitmapId(), c.picture) << c.what;
    // Being in the map does not mean having a picture: code 224 is found there too, with 0 as its
    // bitmap. Code that looks for a picture has to test the value, not the key.
    EXPECT_EQ(preview.GetPreviewMap().count(c.code), 1u) << c.what << ": an unknown code is kept with 0";
  }
}

// The sample's default unit is the millimetre; a model of inches is the
// test's choice.
class InchSummary : public CEditBox_ImageShiftSummary {
 public:
  using CEditBox_ImageShiftSummary::CEditBox_ImageShiftSummary;
  // BuildSummary takes the unit from this answer, so a case must set the flag after construction
  // and before the summary is built.
  bool IsInchDefault() override { return inches; }
  bool inches = false;
};

// Shifts in tenths of a millimetre, shown in the model's default unit.
TEST_F(GraphicsControls, ThePrintPositionSummaryShowsTheShiftsInTheDefaultUnit) {
  struct Case {
    const char* what;
    bool inches;
    const char* position;
    // The stored shifts are -25 and 40. In millimetres they are divided by 10 and keep one
    // decimal, -2.5 and 4.0; in inches they are divided by 254 and keep two, -0.098 becoming -0.10
    // and 0.157 becoming 0.16. The position line ends in its line break even when no shift line
    // follows.
    const char16_t* expected;
  };
  const Case cases[] = {
      {"millimetres", false, "Adjust", u"Print Position: Custom\r\nShift: X:-2.5mm, Y:4.0mm"},
      {"inches", true, "Adjust", u"Print Position: Custom\r\nShift: X:-0.10\", Y:0.16\""},
      {"not adjusted", false, "NotAdjust", u"Print Position: Custom\r\n"},
  };
  for (const Case& c : cases) {
    Answer({{"SpecifyPrintPosition", "Custom"}, {"PrintPosition", c.position}});
    model_->Set("LeftRightShift", "-25");
    model_->Set("UpDownShift", "40");
    InchSummary summary(ui_, model_->Data(), nullptr, "EDT_T005_ImageShiftSummary");
    summary.inches = c.inches;
    EXPECT_EQ(pal::ToUtf8(summary.BuildSummary()), pal::ToUtf8(c.expected)) << c.what;
  }
  // Without a readable position choice the first line goes.
  model_->Data().unreadable = {"SpecifyPrintPosition"};
  // The last case's Custom answer is still in the table, so this also shows that an unreadable
  // entry wins over an answer. With NotAdjust there is no shift line either, which leaves the
  // summary empty.
  model_->Data().answers["PrintPosition"] = "NotAdjust";
  CEditBox_ImageShiftSummary summary(ui_, model_->Data(), nullptr, "EDT_T005_ImageShiftSummary");
  EXPECT_EQ(summary.BuildSummary(), u"");
}

// The zoom box refuses a value only on the Graphics tab.
TEST_F(GraphicsControls, TheZoomBoxNeverRefusesOffTheGraphicsTab) {
  // Any tab but the Graphics one will do here. The box has no dialog behind it, so Validate has to
  // accept without needing a typed value.
  model_->Data().answers["CurrentDisplay"] = "TAB_T013_Basic";
  CEditBox_AppZoomValue box(ui_, model_->Data(), nullptr, "EDT_T005_AppZoomValue");
  EXPECT_TRUE(box.Validate());
  EXPECT_EQ(model_->Value("GraphicsZoomValue"), "100") << "nothing written";
}

// A colour table of the element ranges: a grey, a colour, white and black
// in each part, and the entries outside every range.
std::vector<BYTE> SampleTable() {
  // Only the header and its 256 colours, 40 + 1024 bytes, with no pixels behind them. The colours
  // must follow the header directly, as the preview gets nothing but the header's address.
  std::vector<BYTE> buffer(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(buffer.data());
  header->biSize = sizeof(BITMAPINFOHEADER);
  header->biWidth = 16;
  header->biHeight = 16;
  header->biPlanes = 1;
  header->biBitCount = 8;
  header->biClrUsed = 256;
  auto* colours = reinterpret_cast<RGBQUAD*>(buffer.data() + sizeof(BITMAPINFOHEADER));
  for (int i = 0; i < 256; ++i) {
    const BYTE v = static_cast<BYTE>(i);
    // RGBQUAD lists blue first, so entry 100 is blue 155, green 100, red 50. No entry of this ramp
    // is grey: green equals red only at 0, where blue is 255.
    colours[i] = RGBQUAD{static_cast<BYTE>(255 - v), v, static_cast<BYTE>(v / 2), 0};
  }
  // Entries 2 to 4 replace the ramp with white, black and a mid grey, the colours that are grey
  // before any adjustment.
  colours[2] = RGBQUAD{255, 255, 255, 0};
  colours[3] = RGBQUAD{0, 0, 0, 0};
  colours[4] = RGBQUAD{128, 128, 128, 0};
  return buffer;
}
// The pointer leads into the buffer itself, so it holds only while the vector lives and is not
// resized.
RGBQUAD* Colours(std::vector<BYTE>& buffer) {
  return reinterpret_cast<RGBQUAD*>(buffer.data() + sizeof(BITMAPINFOHEADER));
}
// The reserved byte is left out, so a change to it alone does not count as a change of colour.
bool SameColour(const RGBQUAD& a, const RGBQUAD& b) {
  return a.rgbRed == b.rgbRed && a.rgbGreen == b.rgbGreen && a.rgbBlue == b.rgbBlue;
}

// Each block adjusts a new copy of the stored table, so no adjustment builds on another. The model
// is shared by the blocks, though, and what one block sets must be undone by the next where it
// matters.
TEST_F(GraphicsControls, TheImageSettingsPreviewAdjustsOnlyTheElementRanges) {
  const std::vector<BYTE> stored = SampleTable();
  // All settings 0 in colour: the table stays as it is stored.
  {
    Answer({{"ElementSettingsMode", "All"}, {"OutputColor", "Auto"}});
    std::vector<BYTE> table = stored;
    CBitmapCtrl_ImageSettingsPreview preview(ui_, model_->Data(), nullptr, "BMP_D049_ImageSettingsPreview");
    preview.AdjustPalette(reinterpret_cast<BITMAPINFOHEADER*>(table.data()));
    // Compares every byte, so the header and the reserved bytes must be untouched as well as the
    // colours.
    EXPECT_EQ(table, stored);
  }
  // Greyscale output: every colour of 2-127 becomes grey, saturation or not.
  {
    Answer({{"ElementSettingsMode", "All"}, {"OutputColor", "Gray"}});
    model_->Set("SaturationAll", "100");
    std::vector<BYTE> table = stored;
    CBitmapCtrl_ImageSettingsPreview preview(ui_, model_->Data(), nullptr, "BMP_D049_ImageSettingsPreview");
    preview.AdjustPalette(reinterpret_cast<BITMAPINFOHEADER*>(table.data()));
    const RGBQUAD* before = reinterpret_cast<const RGBQUAD*>(stored.data() + sizeof(BITMAPINFOHEADER));
    RGBQUAD* after = Colours(table);
    for (int i = 2; i <= 127; ++i) {
      EXPECT_TRUE(after[i].rgbRed == after[i].rgbGreen && after[i].rgbGreen == after[i].rgbBlue) << i;
      // The weights 85, 86 and 85 add up to 256, so a grey would keep its value. Entry 100 gives
      // (155 + 50) * 85 + 100 * 86 = 26025, and 26025 / 256 is cut to 101.
      const int grey = ((before[i].rgbBlue + before[i].rgbRed) * 85 + before[i].rgbGreen * 86) / 256;
      // The exact value is pinned only for entries that had a colour. Entries 2, 3 and 4 were grey
      // already and are just required to stay grey.
      if (!(before[i].rgbRed == before[i].rgbGreen && before[i].rgbGreen == before[i].rgbBlue)) {
        EXPECT_EQ(after[i].rgbRed, grey) << i;
      }
    }
    // Entries 1 and 128 lie directly outside the range, so a loop that runs one entry too far at
    // either end is caught.
    for (int i : {0, 1, 128, 200, 255}) EXPECT_TRUE(SameColour(after[i], before[i])) << i << " never changes";
  }
  // Per element: the text range alone changes when only its lightness does.
  {
    Answer({{"ElementSettingsMode", "Element"}, {"OutputColor", "Auto"}});
    // Takes back the 100 set by the block above, so that the text lightness is the one setting
    // away from 0.
    model_->Set("SaturationAll", "0");
    model_->Set("LightnessText", "40");
    std::vector<BYTE> table = stored;
    CBitmapCtrl_ImageSettingsPreview preview(ui_, model_->Data(), nullptr, "BMP_D049_ImageSettingsPreview");
    preview.AdjustPalette(reinterpret_cast<BITMAPINFOHEADER*>(table.data()));
    const RGBQUAD* before = reinterpret_cast<const RGBQUAD*>(stored.data() + sizeof(BITMAPINFOHEADER));
    for (int i = 0; i < 256; ++i) {
      const bool changed = !SameColour(Colours(table)[i], before[i]);
      // Checks both ways: all sixteen entries 98 to 113 must change and no other may. The ramp has
      // no white in that range, which could not get any lighter and would look unchanged.
      EXPECT_EQ(changed, i >= 98 && i <= 113) << i;
    }
  }
}

// Contrast 100: k = 1.3, o = -76.5; white stays white, black clamps to 0,
// and a grey stays grey (each row of the matrix sums to k).
TEST_F(GraphicsControls, ContrastKeepsWhiteWhiteAndGreysGrey) {
  // The offset is 255 * (1 - k), which holds white in place: 255 * 1.3 - 76.5 = 255. Black comes
  // to -76.5 and is clamped to 0.
  const ColourMatrix matrix = CBitmapCtrl_ImageSettingsPreview::BuildColourMatrix(0, 0, 100);
  // The shift rounds down and not towards zero, hence -77 and not -76.
  EXPECT_EQ(matrix.offset >> 16, -77) << "the integer part of -76.5 in 16.16";
  RGBQUAD colours[] = {{255, 255, 255, 0}, {0, 0, 0, 0}, {128, 128, 128, 0}, {200, 200, 200, 0}};
  CBitmapCtrl_ImageSettingsPreview::ApplyColourMatrix(matrix, colours, 4);
  EXPECT_EQ((std::array<int, 3>{colours[0].rgbRed, colours[0].rgbGreen, colours[0].rgbBlue}),
            (std::array<int, 3>{255, 255, 255}));
  EXPECT_EQ((std::array<int, 3>{colours[1].rgbRed, colours[1].rgbGreen, colours[1].rgbBlue}),
            (std::array<int, 3>{0, 0, 0}));
  // Only the equality of the three parts is checked. The results, 128 * 1.3 - 76.5 = 89.9 and 200
  // * 1.3 - 76.5 = 183.5, are not whole, and their rounding is left open.
  for (int i : {2, 3}) {
    EXPECT_EQ(colours[i].rgbRed, colours[i].rgbGreen) << i;
    EXPECT_EQ(colours[i].rgbGreen, colours[i].rgbBlue) << i;
  }
  // Out-of-range settings are held to -100..100.
  const ColourMatrix held = CBitmapCtrl_ImageSettingsPreview::BuildColourMatrix(500, 0, 500);
  EXPECT_EQ(held.offset, CBitmapCtrl_ImageSettingsPreview::BuildColourMatrix(100, 0, 100).offset);
}

TEST_F(GraphicsControls, APaletteHasTheTablesColoursAndNoneForTrueColour) {
  std::vector<BYTE> table = SampleTable();
  CBitmapCtrl_ImageSettingsPreview preview(ui_, model_->Data(), nullptr, "BMP_D049_ImageSettingsPreview");
  HPALETTE palette = preview.MakePalette(reinterpret_cast<BITMAPINFOHEADER*>(table.data()));
  ASSERT_NE(palette, nullptr);
  // The palette belongs to the caller, who has to delete it.
  DeleteObject(palette);
  // A 24-bit picture with no colours used has no colour table, so there is nothing to build a
  // palette from and null is the proper answer, not a failure.
  reinterpret_cast<BITMAPINFOHEADER*>(table.data())->biBitCount = 24;
  reinterpret_cast<BITMAPINFOHEADER*>(table.data())->biClrUsed = 0;
  EXPECT_EQ(preview.MakePalette(reinterpret_cast<BITMAPINFOHEADER*>(table.data())), nullptr);
}

// Levels are each setting + 3; the target's own shades, yellow for any
// other value.
TEST_F(GraphicsControls, TheIndicatorFillsEachRowOfTheTargetUpToItsSetting) {
  Answer({{"TargetColor", "Cyan"}});
  model_->Set("LowDensity_Cyan", "-3");
  model_->Set("HighDensity_Cyan", "3");
  CBitmapCtrl_Indicator indicator(ui_, model_->Data(), nullptr, "BMP_D023_INDICATOR");
  std::string target;
  // The middle density is not set by the test: its level 3 is the sample's setting of 0. Levels
  // run from 0 for -3 to 6 for +3.
  EXPECT_EQ(indicator.ReadLevels(target), (std::array<int, 3>{0, 3, 6}));
  EXPECT_EQ(target, "Cyan");
  struct Case {
    const char* target;
    COLORREF low, middle, high;
  };
  const Case cases[] = {
      {"Cyan", RGB(164, 249, 249), RGB(0, 255, 255), RGB(48, 205, 205)},
      {"Magenta", RGB(249, 164, 249), RGB(255, 0, 255), RGB(205, 30, 205)},
      {"Yellow", RGB(249, 249, 164), RGB(255, 255, 0), RGB(205, 205, 48)},
      {"Red", RGB(249, 249, 164), RGB(255, 255, 0), RGB(205, 205, 48)},
      {"Black", RGB(120, 120, 120), RGB(70, 70, 70), RGB(0, 0, 0)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CBitmapCtrl_Indicator::RowColour(c.target, 0), c.low) << c.target;
    EXPECT_EQ(CBitmapCtrl_Indicator::RowColour(c.target, 1), c.middle) << c.target;
    EXPECT_EQ(CBitmapCtrl_Indicator::RowColour(c.target, 2), c.high) << c.target;
  }
  // The same indicator is asked again, so the levels must be read from the model at each call and
  // not kept from construction.
  Answer({{"TargetColor", "Red"}});
  model_->Set("LowDensity_Yellow", "2");
  // Red has no settings of its own here: the yellow ones are read, 2 + 3 = 5, and the target
  // handed back is renamed to Yellow.
  EXPECT_EQ(indicator.ReadLevels(target)[0], 5);
  EXPECT_EQ(target, "Yellow");
  // The second argument is a level, so 0 names the cell for -3, 3 the standard one and 6 the one
  // for +3.
  EXPECT_EQ(CBitmapCtrl_Indicator::CellName(0, 0), "BMP_D023_Low_M3");
  EXPECT_EQ(CBitmapCtrl_Indicator::CellName(1, 3), "BMP_D023_Mid_Standard");
  EXPECT_EQ(CBitmapCtrl_Indicator::CellName(2, 6), "BMP_D023_High_P3");
}

// The name loses its ampersand and leading blanks, and is cut at the first line break or percent
// sign. A blank before the cut stays, as in "Contrast ".
TEST_F(GraphicsControls, TheDensityRangeMessageNamesTheFeatureByItsFirstLine) {
  struct Case {
    const char16_t* name;
    const char16_t* shown;
  };
  const Case cases[] = {
      {u"&Low Density", u"Low Density"},
      {u"  Lightness\nof the page", u"Lightness"},
      {u"Contrast %s (-100 to 100)", u"Contrast "},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pal::ToUtf8(CSpinEditBox_Density::MessageName(c.name)), pal::ToUtf8(c.shown));
}

}  // namespace

namespace {

// The list's window is the test's own owner-drawn list box.
class HueList : public CListBox_DualColorHue {
 public:
  // The metrics are given for 96 dpi. At 144 dpi they grow by 1.5: the icon from 32 to 48, the row
  // from 34 to 51, the text start from 53 to 79.5 and the icon's left edge from 12 to 18.
  HueList(UIInfo& ui, IDataMgr& data, HWND list)
      : CListBox_DualColorHue(ui, data, nullptr, "LST_T017_DualColorHue", Metrics{28242, 32, 34, 53, 12}),
        list_(list) {}
  // The control is built without a dialog, so its window can only come from here. The list box
  // stays the test's own, which destroys it at the end.
  HWND GetCtrlWindow() override { return list_;  }

 private:
  HWND list_;
};

// The columns of a picture that hold anything but white.
std::pair<int, int> DrawnColumns(HDC dc, int width, int height) {
  // Both stay -1 when the picture is all white, so a lower bound on the first column also fails if
  // nothing was drawn.
  int first = -1, last = -1;
  for (int x = 0; x < width; ++x)
    for (int y = 0; y < height; ++y)
      if (GetPixel(dc, x, y) != RGB(255, 255, 255)) {
        if (first < 0) first = x;
        last = x;
        // One pixel is enough to count a column; the search goes on with the next, and last ends
        // up at the rightmost one.
        break;
      }
  return {first, last};
}

// At 144 dpi the rows are 51 pixels high, the icons 48 by 48 at x 18, and
// the text starts at 80 (MulDiv rounds 79.5 up); an option's "*Icon:" gives
// its icon.
TEST_F(GraphicsControls, At144DpiTheIconicRowsScaleTheirIconAndText) {
  // The resolution is set before any window or device context is made, so that all of them see 144
  // dpi.
  sandbox_.Set("screen.dpi.x", "144");
  sandbox_.Set("screen.dpi.y", "144");
  // With the fixed owner-draw style all rows share one height, so asking for row 0 below answers
  // for the whole list.
  HWND list = CreateWindowExW(0, u"ListBox", u"", WS_POPUP | LBS_OWNERDRAWFIXED, 0, 0, 300, 200, nullptr, nullptr,
                              nullptr, nullptr);
  ASSERT_NE(list, nullptr);
  HueList hue(ui_, model_->Data(), list);
  CDspInfo* info = CreateDspInfo(model_->Data(), "OutputColor", nullptr);
  ASSERT_NE(info, nullptr);
  hue.SetDspInfo(info);
  info->SetFeature("OutputColor");
  info->UpdateOptionStates();
  SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Auto"));
  HDC screen = GetDC(list);
  hue.SetItemHeight(screen);
  ReleaseDC(list, screen);
  EXPECT_EQ(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0), 51);
  EXPECT_EQ(hue.IconIdOfLine(0), 3045) << "the option's own icon";

  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 300, 51);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all{0, 0, 300, 51};
  // White is what DrawnColumns takes for empty. Clearing before each drawing also keeps the icon's
  // pixels from being counted as text.
  auto clear = [&] { FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))); };
  DRAWITEMSTRUCT item{};
  item.CtlType = ODT_LISTBOX;
  item.itemID = 0;
  item.itemAction = ODA_DRAWENTIRE;
  item.hDC = dc;
  item.rcItem = all;
  item.hwndItem = list;
  clear();
  hue.DrawItemIcon(item);
  const auto icon = DrawnColumns(dc, 300, 51);
  EXPECT_GE(icon.first, 18);
  // 48 columns from 18 end at 65. These are bounds and not exact columns, as an icon need not fill
  // its square to the edge.
  EXPECT_LE(icon.second, 18 + 48 - 1);
  EXPECT_GE(icon.second, 18) << "something was drawn";
  clear();
  hue.DrawItemText(item);
  EXPECT_GE(DrawnColumns(dc, 300, 51).first, 80);
  // A few pixels are allowed after 80, since a glyph may leave a gap before its first inked
  // column.
  EXPECT_LT(DrawnColumns(dc, 300, 51).first, 84);
  // The bitmap must be out of the device context before it is deleted, as GDI does not delete one
  // that is still selected.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  DestroyWindow(list);
}

}  // namespace

namespace {

// The print-position Defaults button puts the group's settings back but
// the print-position picture; the plain defaults take the picture too.
TEST_F(GraphicsControls, ThePrintPositionDefaultsLeaveThePictureAlone) {
  struct Case {
    const char* what;
    bool printPosition;
    const char* picture;
  };
  const Case cases[] = {{"print-position defaults", true, "Landscape"}, {"plain defaults", false, "Portrait"}};
  for (const Case& c : cases) {
    // Both settings are moved off their defaults for each case, as the case before has put at
    // least the zoom back.
    model_->Set("GraphicsZoomValue", "200");
    model_->Set("PrintPositionBitmap", "Landscape");
    CButton_PrintPosition_Default button(ui_, model_->Data(), nullptr, "BTN_T005_Defaults", "TAB_T005_Graphics");
    // The qualified call in the other branch goes straight to CButton's version and passes by the
    // override, so the same button shows both behaviours.
    if (c.printPosition)
      button.RestoreDefaults();
    else
      button.CButton::RestoreDefaults();
    EXPECT_EQ(model_->Value("GraphicsZoomValue"), "100") << c.what;
    EXPECT_EQ(model_->Value("PrintPositionBitmap"), c.picture) << c.what;
  }
}

}  // namespace
