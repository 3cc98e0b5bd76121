// The custom size dialogs of the job, of a special page and of the back
// cover: a width above the length is told and turned, under "Both" the
// other cover follows, and the paper size becomes the custom size; and the
// special pages dialog, which reads the list when it opens and checks it on
// OK.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SPDialogs.h"
#include "resource.h"
#include "sp_dialogs_fixture.h"

namespace {

using namespace Kvpf;
using namespace sp_dialogs_test;

class SizeDialogs : public SPDialogsTest {
 protected:
  bool Told() {
    for (const auto& w : ui::Shown())
      if (w.caption == u"Paper Size Turned") return true;
    return false;
  }
};

TEST_F(SizeDialogs, AWidthAboveTheLengthIsToldAndTurned) {
  struct Case {
    const char* dialog;
    const char* width;
    const char* length;
    const char* paperSize;
    LONG typedWidth, typedLength;
    bool told;
    std::vector<std::string> expected;  // width, length, paper size
  };
  // The sample's job paper sizes name their custom size by a form of their
  // own, so the job's dialog is read for its size only.
  const Case cases[] = {
      {"DLG_D034_SpecifyPaperSize", "CustomPageWidth", "CustomPageLength", nullptr, 2970, 2100, true, {"2100", "2970"}},
      {"DLG_D034_SpecifyPaperSize",
       "CustomPageWidth",
       "CustomPageLength",
       nullptr,
       2500,
       2500,
       false,
       {"2500", "2500"}},
      {"DLG_D040_SPSpecifyPaperSize",
       "SPCustomPageWidth",
       "SPCustomPageLength",
       "SPPaperSize",
       2970,
       2100,
       true,
       {"2100", "2970", "SpecifySize"}},
      {"DLG_D040_SPSpecifyPaperSize2nd",
       "SPCustomPageWidth2nd",
       "SPCustomPageLength2nd",
       "SPPaperSize2nd",
       3000,
       2000,
       true,
       {"2000", "3000", "SpecifySize"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.dialog) + " " + std::to_string(c.typedWidth));
    ui::Reset();
    Set("Units", "Millimeter");
    if (c.paperSize) Set(c.paperSize, "A4");
    SetInt(c.width, c.typedWidth);
    SetInt(c.length, c.typedLength);
    EXPECT_EQ(Run(c.dialog, {ui::Click(IDOK), ui::Answer(IDOK)}), IDOK);
    EXPECT_EQ(Told(), c.told);
    std::vector<std::string> values{Value(c.width), Value(c.length)};
    if (c.paperSize) values.push_back(Value(c.paperSize));
    EXPECT_EQ(values, c.expected);
  }
}

TEST_F(SizeDialogs, UnderBothTheOtherCoverTakesTheSameSize) {
  struct Case {
    const char* dialog;
    const char* covers;
    std::vector<std::string> expected;  // the other set's width and length
  };
  const Case cases[] = {
      {"DLG_D040_SPSpecifyPaperSize", "Both", {"1820", "2570"}},
      {"DLG_D040_SPSpecifyPaperSize", "BothDifferent", {"1480", "2100"}},
      {"DLG_D040_SPSpecifyPaperSize2nd", "Both", {"1820", "2570"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.dialog) + " " + c.covers);
    const bool back = std::string(c.dialog).ends_with("2nd");
    Set("CoverOptions", c.covers);
    const std::string own = back ? "2nd" : "", other = back ? "" : "2nd";
    SetInt("SPCustomPageWidth" + own, 2570);
    SetInt("SPCustomPageLength" + own, 1820);
    SetInt("SPCustomPageWidth" + other, 1480);
    SetInt("SPCustomPageLength" + other, 2100);
    EXPECT_EQ(Run(c.dialog, {ui::Click(IDOK), ui::Answer(IDOK)}), IDOK);
    EXPECT_EQ((std::vector<std::string>{Value("SPCustomPageWidth" + other), Value("SPCustomPageLength" + other)}),
              c.expected);
  }
}

TEST_F(SizeDialogs, TheSpecialPagesDialogChecksTheListOnOK) {
  // Stored with one exception page: the dialog reads it when it opens.
  std::vector<std::unique_ptr<CSPElement>> entries;
  entries.push_back(Exception(4, 4));
  Hold(std::move(entries));
  DWORD size = 0;
  const BYTE* value = List()->SerializeSummary(size);
  ASSERT_EQ(model_->Data().SetFeatureValue("SpecialPagesSummary", value, size), S_OK);
  List()->ResetList();
  Set("SP_CNST_7031", "False");
  size_t shownEntries = 0;
  std::string beforeOK;
  EXPECT_EQ(Run("DLG_D045_SpecialPages", {ui::Call([&](HWND) {
                                            shownEntries = List()->GetEntries().size();
                                            beforeOK = Value("SP_CNST_7031");
                                          }),
                                          ui::Click(IDOK)}),
            IDOK);
  EXPECT_EQ(shownEntries, 1u);
  EXPECT_EQ(beforeOK, "False");
  EXPECT_EQ(Value("SP_CNST_7031"), "True") << "an exception page raises it";
}

TEST_F(SizeDialogs, TheDialogsLookAsTheirGoldenPictures) {
  Set("Units", "Millimeter");
  SetInt("CustomPageWidth", 2100);
  SetInt("CustomPageLength", 2970);
  Run("DLG_D034_SpecifyPaperSize", {Picture("paper_size_dialog.png"), ui::Click(IDCANCEL)});
  SetInt("SPCustomPageWidth", 1820);
  SetInt("SPCustomPageLength", 2570);
  Run("DLG_D040_SPSpecifyPaperSize", {Picture("sp_specify_paper_size.png"), ui::Click(IDCANCEL)});
  Set("Units", "Inches");
  Run("DLG_D040_SPSpecifyPaperSize2nd", {Picture("sp_specify_paper_size_2nd.png"), ui::Click(IDCANCEL)});
  Run("DLG_D045_SpecialPages", {Picture("sp_pages_dialog.png"), ui::Click(IDCANCEL)});
}

}  // namespace
