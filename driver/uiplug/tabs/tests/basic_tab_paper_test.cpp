// The paper selection of the Basic tab: the paper-size list's custom size,
// named by the width and length typed last and opening its dialog without
// being chosen, and the zoom text that tells on which paper and at what
// zoom the document prints (plain models and QDV models).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ComboBoxPaperSize.h"
#include "StaticTextZoomInfo.h"
#include "controls_fixture.h"
#include "dialog_harness.h"
#include "pal/strings.h"
#include "resource.h"

namespace {

using namespace Kvpf;
using controls_test::Model;
using controls_test::UIInfo;

// The combo under test is given only its dialog and its layout name, not a window, so the list box
// created for it has to carry the id that the name stands for.
constexpr int kBasicPaperSize = 2102;

// Each test gets a model of its own, so answers, unreadable features and stored settings do not
// leak into the next one. The custom page is kept in tenths of a millimetre: 2100 by 2970 is 210 x
// 297 mm.
class BasicPaper : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    model_ = std::make_unique<Model>();
    model_->Set("CustomPageWidth", "2100");
    model_->Set("CustomPageLength", "2970");
  }
  void TearDown() override { model_.reset(); }
  // Expected texts are loaded from the driver's string resources, so the tests follow a change of
  // wording.
  std::u16string String(UINT id) {
    std::u16string text;
    model_->Data().LoadDefaultString(id, text);
    return text;
  }
  // The zoom text with the settings the case gives.
  std::u16string ZoomText(const std::vector<std::pair<const char*, const char*>>& values,
                          const char* name = "TXT_T013_PaperSizeZoomInfo") {
    // Only the answers are replaced here. The unreadable features stay as the test set them, which
    // lets a test mark one before calling ZoomText.
    model_->Data().answers.clear();
    for (const auto& [feature, value] : values) model_->Data().answers[feature] = value;
    // The text is built directly, without a dialog, so no window has to exist.
    CStaticText_ZoomInfo_AdvancePaperSelection text(ui_, model_->Data(), nullptr, name, "", 0);
    return text.BuildText();
  }
  std::unique_ptr<Model> model_;
  UIInfo ui_;
};

TEST_F(BasicPaper, TheCustomSizeItemNamesTheSizeTypedLast) {
  CDspInfo_PaperSize info(model_->Data(), nullptr);
  ASSERT_TRUE(info.SetFeature("PaperSize"));
  std::vector<std::u16string> names;
  for (int i = 0; i < info.GetOptionCount(); ++i) names.push_back(info.GetOptionDisplayName(i));
  // front() and back() below need at least one element.
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(pal::ToUtf8(names.front()), "A4") << "other items keep their names";
  EXPECT_EQ(pal::ToUtf8(names.back()), "Custom Size (210 x 297 mm)");
  // The same info object is asked again after the setting changes, so the name has to be made from
  // the current width and not from the one read by SetFeature. 1005 tenths are 100.5 mm, shown as
  // 100.
  model_->Set("CustomPageWidth", "1005");
  EXPECT_EQ(pal::ToUtf8(info.GetItemText(info.GetOptionCount() - 1)), "Custom Size (100 x 297 mm)")
      << "tenths of a millimetre are cut";
}

// Choosing the custom size in the list opens its dialog; the size stays
// until the dialog sets it.
TEST_F(BasicPaper, ChoosingTheCustomSizeOpensItsDialogWithoutChangingThePaper) {
  // Starting from a paper other than the custom size makes an unwanted change of the setting
  // visible.
  model_->Set("PaperSize", "A5");
  using Recording = controls_test::RecordingOptionDialogs<CComboBox_PaperSize>;
  // Points into the harness's list of controls, which owns the combo. It is valid only while the
  // dialog is open, so the checks on it run as a dialog step and not after Run.
  Recording* combo = nullptr;
  controls_test::DialogHarness harness(model_->Data(), [&](HWND dialog, auto& controls) {
    // The Basic tab's paper list, on a dialog of its own.
    CreateWindowExW(0, u"COMBOBOX", u"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL, 10, 10, 160, 120,
                    dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kBasicPaperSize)), nullptr, nullptr);
    auto made = std::make_unique<Recording>(ui_, model_->Data(), dialog, "CMB_T013_PaperSize");
    combo = made.get();
    controls.push_back(std::move(made));
  });
  // The user picks the last item, the custom size.
  harness.Run(IDD_DLG_SPECIFY_SIZE, {pal::ui::Call([&](HWND dialog) {
                                       HWND list = GetDlgItem(dialog, kBasicPaperSize);
                                       const LRESULT count = SendMessageW(list, CB_GETCOUNT, 0, 0);
                                       ASSERT_GT(count, 1);
                                       // CB_SETCURSEL does not notify the parent window. The
                                       // WM_COMMAND that a user's choice would cause is therefore
                                       // sent by hand on the next line.
                                       SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(count - 1), 0);
                                       SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kBasicPaperSize, CBN_SELENDOK),
                                                    reinterpret_cast<LPARAM>(list));
                                     }),
                                     // The controls live as long as the dialog.
                                     pal::ui::Call([&](HWND) {
                                       ASSERT_NE(combo, nullptr);
                                       EXPECT_EQ(model_->Value("PaperSize"), "A5");
                                       ASSERT_EQ(combo->opened.size(), 1u);
                                       // The recorder keeps the index of the option whose dialog
                                       // was asked for; turning it into a keyword shows that it
                                       // was the custom size and not just some last item.
                                       EXPECT_EQ(combo->GetDspInfo()->GetOptionKeyword(combo->opened.front()),
                                                 "SpecifySize");
                                     }),
                                     pal::ui::Click(IDCANCEL)});
}

TEST_F(BasicPaper, ThePlainZoomTextFitsThePaperToTheOutputPaper) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> values;
    std::u16string expected;
  };
  // The expected percentages come from a ratio in thousandths, plus 5, with the last digit cut,
  // which rounds to a whole percent. For A4 on A5, 139.594 / 201.618 is 692 thousandths; 697 cut
  // to tens is 69. The smaller of the two directions is taken because the page has to fit both
  // ways.
  const Case cases[] = {
      // A4 printed within its origins (198/1200 inch from each edge), 201.618 x
      // 288.618 mm, onto A5's printable area, 139.594 x 201.591 mm: across
      // 692 + 5 gives 69, along 698 + 5 gives 70; the smaller counts.
      {"A4 fitted to A5: the smaller of the two",
       {{"PaperSize", "A4"}, {"FitToNewPage", "On"}, {"OutputPaperSize", "A5"}},
       u"69%"},
      // 139.618 x 201.618 mm onto 201.591 x 288.607 mm: 1443 + 5 gives 144,
      // 1431 + 5 gives 143.
      {"A5 fitted to A4", {{"PaperSize", "A5"}, {"FitToNewPage", "On"}, {"OutputPaperSize", "A4"}}, u"143%"},
      {"not fitted: the paper's own size",
       {{"PaperSize", "A4"}, {"FitToNewPage", "Off"}, {"OutputPaperSize", "A5"}},
       u"100%"},
      {"fitted to the same paper",
       {{"PaperSize", "A4"}, {"FitToNewPage", "On"}, {"OutputPaperSize", "SameAsPaperSize"}},
       u"100%"},
      {"pages per sheet: the note whatever the papers",
       {{"PaperSize", "A4"}, {"FitToNewPage", "On"}, {"OutputPaperSize", "A5"}, {"MultipleUp", "2Up"}},
       String(kNoSingleZoomText)},
      {"a booklet: the note", {{"PaperSize", "A4"}, {"PageLayout", "Booklet"}}, String(kNoSingleZoomText)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto values = c.values;
    // The kind of page description selects the form of the text: PCL gives the zoom alone, while
    // the QDV test below expects the paper names in front.
    values.push_back({"PDLKind", "PCL"});
    EXPECT_EQ(pal::ToUtf8(ZoomText(values)), pal::ToUtf8(c.expected));
  }
  // A paper that cannot be read shows nothing rather than a wrong zoom.
  model_->Data().unreadable = {"OutputPaperSize"};
  EXPECT_EQ(pal::ToUtf8(ZoomText({{"PDLKind", "PCL"}, {"PaperSize", "A4"}, {"FitToNewPage", "On"}})), "");
  model_->Data().unreadable = {"PaperSize"};
  EXPECT_EQ(pal::ToUtf8(ZoomText({{"PDLKind", "PCL"}})), "");
  model_->Data().unreadable.clear();
}

TEST_F(BasicPaper, TheQdvZoomTextNamesThePapersBeforeTheZoom) {
  const std::u16string to = String(kOutputPaperJoint);
  // Builds the expected zoom from the resource's own format, as a printf call would: the number
  // takes the place of %d and a doubled percent sign becomes a single one.
  auto zoom = [&](int percent) {
    std::u16string format = String(kZoomFormat);
    const size_t d = format.find(u"%d");
    // A format without %d makes replace throw, so a broken resource fails the test instead of
    // passing unnoticed.
    format.replace(d, 2, pal::ToUtf16(std::to_string(percent)));
    const size_t percent_sign = format.find(u"%%");
    if (percent_sign != std::u16string::npos) format.erase(percent_sign, 1);
    return format;
  };
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> values;
    std::u16string expected;
  };
  // No case sets FitToNewPage. With the application zoom off, the fitting zoom is expected anyway,
  // and A4 on A5 gives the same 69 as in the plain test.
  const Case cases[] = {
      {"the same paper at the fitted zoom",
       {{"PaperSize", "A4"}, {"OutputPaperSize", "SameAsPaperSize"}, {"ApplicationZoom", "Off"}},
       u"A4" + zoom(100)},
      {"a name with its size in brackets is shortened",
       {{"PaperSize", "A4Wide"}, {"OutputPaperSize", "SameAsPaperSize"}, {"ApplicationZoom", "Off"}},
       u"A4" + zoom(100)},
      {"another output paper is named, with the zoom that fits",
       {{"PaperSize", "A4"}, {"OutputPaperSize", "A5"}, {"ApplicationZoom", "Off"}},
       u"A4" + to + u"A5" + zoom(69)},
      {"the application's zoom",
       {{"PaperSize", "A4"},
        {"OutputPaperSize", "SameAsPaperSize"},
        {"ApplicationZoom", "On"},
        {"SpecifyZoomValue", "150"}},
       u"A4" + zoom(150)},
      {"pages per sheet: the note after the names",
       {{"PaperSize", "A4"}, {"OutputPaperSize", "A5"}, {"MultipleUp", "2Up"}},
       u"A4" + to + u"A5" + String(kNoSingleZoomText)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto values = c.values;
    values.push_back({"PDLKind", "QDV"});
    EXPECT_EQ(pal::ToUtf8(ZoomText(values)), pal::ToUtf8(c.expected));
  }
  // A zoom of the application that cannot be read, or is no whole number,
  // leaves the names alone.
  for (const char* zoom_value : {"", "15x", "1.5"}) {
    SCOPED_TRACE(zoom_value);
    // The papers differ on purpose: falling back to the fitting zoom would add 69 after the names,
    // and reading only the leading digits would add 15 or 1. Both would fail the comparison.
    EXPECT_EQ(pal::ToUtf8(ZoomText({{"PDLKind", "QDV"},
                                    {"PaperSize", "A4"},
                                    {"OutputPaperSize", "A5"},
                                    {"ApplicationZoom", "On"},
                                    {"SpecifyZoomValue", zoom_value}})),
              pal::ToUtf8(u"A4" + to + u"A5"));
  }
  // Here the read itself fails, unlike the empty value in the loop above, which is read and then
  // found to be no number.
  model_->Data().unreadable = {"SpecifyZoomValue"};
  EXPECT_EQ(pal::ToUtf8(ZoomText(
                {{"PDLKind", "QDV"}, {"PaperSize", "A4"}, {"OutputPaperSize", "A5"}, {"ApplicationZoom", "On"}})),
            pal::ToUtf8(u"A4" + to + u"A5"));
  model_->Data().unreadable.clear();
}

TEST_F(BasicPaper, QdvZoomTextsOfTheTabsAlwaysHaveATip) {
  struct Case {
    const char* name;
    const char* pdl;
    const char* tips;
    bool expected;
  };
  // With the tip setting off, the T013 and D061 texts still have a tip under QDV, while the D007
  // text does not. Under PCL the setting decides, as the last two cases show by changing only
  // that.
  const Case cases[] = {
      {"TXT_T013_PaperSizeZoomInfo", "QDV", "Off", true}, {"TXT_D061_PaperSizeZoomInfo", "QDV", "Off", true},
      {"TXT_D007_ZoomInfo", "QDV", "Off", false},         {"TXT_T013_PaperSizeZoomInfo", "PCL", "Off", false},
      {"TXT_T013_PaperSizeZoomInfo", "PCL", "On", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.pdl);
    // Assigning the whole map drops the answers of the case before.
    model_->Data().answers = {{"PDLKind", c.pdl}, {"pfsst_UseToolTip", c.tips}};
    // The control's name is fixed when it is constructed, so each case needs a new one.
    CStaticText_ZoomInfo_AdvancePaperSelection text(ui_, model_->Data(), nullptr, c.name, "", 0);
    EXPECT_EQ(text.IsUseToolTip(), c.expected);
  }
}

}  // namespace
