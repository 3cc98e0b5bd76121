// The poster check of QDV models: with the application zoom, a poster must
// hold the zoomed document (else "too large") and not be so large that one
// tile fewer each way would do ("too small"); the 1x2 poster lies turned.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CstPosterChecker.h"
#include "PosterControls.h"
#include "WatermarkSelection.h"
#include "pal/strings.h"
#include "pal/user.h"
#include "controls_fixture.h"

namespace {

using namespace Kvpf;
using controls_test::Model;

class PosterCheck : public pal::test::SandboxTest {
 protected:
  void SetUp() override { model_ = std::make_unique<Model>(); }
  void TearDown() override { model_.reset(); }
  // The check's result for the settings given; the zoom value is the
  // changed setting, as the zoom box passes it.
  int Evaluate(const char* poster, const char* output, const char* zoom, const char* applicationZoom = "On",
               const char* layout = "Poster", const char* pdl = "QDV") {
    auto& answers = model_->Data().answers;
    answers = {{"PDLKind", pdl},          {"PaperSize", "A4"},  {"OutputPaperSize", output},
               {"ApplicationZoom", applicationZoom}, {"PageLayout", layout}, {"PosterMode", poster}};
    CCstPosterChecker checker(model_->Data(), nullptr);
    EXPECT_TRUE(checker.Check("SpecifyZoomValue", zoom));
    return checker.Evaluate();
  }
  std::unique_ptr<Model> model_;
};

TEST_F(PosterCheck, JudgesTheZoomedDocumentAgainstTheTiles) {
  struct Case {
    const char* what;
    const char* poster;
    const char* output;
    const char* zoom;
    int result;
  };
  const Case cases[] = {
      {"2x2 at 200 % fits exactly", "2x2", "SameAsPaperSize", "200", CCstPosterChecker::kFits},
      {"2x2 at 201 % is too large", "2x2", "SameAsPaperSize", "201", CCstPosterChecker::kTooLarge},
      {"2x2 at 90 % would fit one sheet", "2x2", "SameAsPaperSize", "90", CCstPosterChecker::kTooSmall},
      {"the same paper named as output", "2x2", "A4", "201", CCstPosterChecker::kTooLarge},
      // Turned: across uses the output length, down twice the width.
      {"1x2 at 100 % fits", "1x2", "SameAsPaperSize", "100", CCstPosterChecker::kFits},
      {"1x2 at 150 % is too large", "1x2", "SameAsPaperSize", "150", CCstPosterChecker::kTooLarge},
      {"1x2 at 50 % is too small", "1x2", "SameAsPaperSize", "50", CCstPosterChecker::kTooSmall},
      {"3x3 onto A3 at 300 %: the larger output holds it", "3x3", "A3", "300", CCstPosterChecker::kFits},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Evaluate(c.poster, c.output, c.zoom), c.result);
  }
}

TEST_F(PosterCheck, OnlyAZoomedPosterOfAQdvModelIsChecked) {
  EXPECT_EQ(Evaluate("2x2", "SameAsPaperSize", "400", "Off"), CCstPosterChecker::kFits) << "zoom off";
  EXPECT_EQ(Evaluate("2x2", "SameAsPaperSize", "400", "On", "None"), CCstPosterChecker::kFits) << "no poster";
  EXPECT_EQ(Evaluate("2x2", "SameAsPaperSize", "400", "On", "Poster", "PCL"), CCstPosterChecker::kFits) << "PCL";
  EXPECT_EQ(Evaluate("5x5", "SameAsPaperSize", "400"), CCstPosterChecker::kCannotJudge) << "no tiling code";
}

TEST_F(PosterCheck, CollectsTheChangedValueAndFailsOnAnUnreadableSetting) {
  model_->Data().answers = {{"PDLKind", "QDV"},          {"PaperSize", "A4"},    {"OutputPaperSize", "A3"},
                            {"ApplicationZoom", "On"},   {"PageLayout", "Poster"}, {"PosterMode", "2x2"},
                            {"SpecifyZoomValue", "100"}};
  CCstPosterChecker checker(model_->Data(), nullptr);
  ASSERT_TRUE(checker.Check("PosterMode", "3x3"));
  EXPECT_EQ(checker.GetCollectedValue("PosterMode"), "3x3") << "the new option, not the current one";
  EXPECT_EQ(checker.GetCollectedValue("OutputPaperSize"), "A3");
  model_->Data().unreadable = {"PageLayout"};
  EXPECT_FALSE(checker.Check("PosterMode", "3x3"));
  model_->Data().unreadable.clear();
  model_->Data().answers["PDLKind"] = "PS";
  EXPECT_TRUE(checker.Check("PosterMode", "3x3")) << "other languages collect nothing";
  EXPECT_EQ(checker.GetCollectedValue("PosterMode"), "");
}

// A change is told with the setting that was changed and the settings it
// was judged with; at the sheet's opening only those settings are listed.
TEST_F(PosterCheck, TheMessageNamesTheChangeOrAtOpeningTheSettingsAlone) {
  pal::ui::Reset();
  std::u16string poster;
  ASSERT_TRUE(model_->Data().GetFeatureDisplayName("PosterMode", poster));
  struct Case {
    const char* what;
    const char* feature;
    const char* option;
    const char* zoom;
    UINT caption;
    bool changed;
  };
  const Case cases[] = {
      {"too large after a change", "PosterMode", "2x2", "250", 4129, true},
      {"too small after a change", "PosterMode", "2x2", "90", 4133, true},
      {"too large at opening", "DocProp", "OPEN", "250", 4135, false},
      {"too small at opening", "DocProp", "OPEN", "90", 4137, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pal::ui::Reset();
    model_->Data().answers = {{"PDLKind", "QDV"},        {"PaperSize", "A4"},     {"OutputPaperSize", "SameAsPaperSize"},
                              {"ApplicationZoom", "On"}, {"PageLayout", "Poster"}, {"PosterMode", "2x2"},
                              {"SpecifyZoomValue", c.zoom}};
    CCstPosterChecker checker(model_->Data(), nullptr);
    ASSERT_TRUE(checker.Check(c.feature, c.option));
    pal::ui::Queue(pal::ui::Answer(IDOK));
    checker.Apply(c.feature, c.option);
    const auto shown = pal::ui::Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, LoadWatermarkString(model_->Data(), c.caption));
    const std::u16string& text = shown[0].text;
    EXPECT_EQ(text.find(u"%1"), std::u16string::npos) << pal::ToUtf8(text);
    // After a change the text names the poster mode and the list leaves
    // it out; at opening the list holds it.
    const size_t first = text.find(poster);
    EXPECT_NE(first, std::u16string::npos) << pal::ToUtf8(text);
    if (c.changed && first != std::u16string::npos)
      EXPECT_EQ(text.find(poster, first + poster.size()), std::u16string::npos) << "not listed again";
  }
  pal::ui::Reset();
}

// The page layout's handler: a change the rules let through is made, then
// checked; the too-large poster is reported and stays as chosen.
TEST_F(PosterCheck, TheHandlersActionMakesTheChangeThenChecksThePoster) {
  pal::ui::Reset();
  CCstHandler_Poster handler(&model_->Handler(), model_->Data(), nullptr);
  auto run = [&](const char* poster) {
    CWhyCstInfo why;
    std::unique_ptr<CConstraintAction> action(handler.CreateAction("PosterMode", poster, why));
    return action && action->Execute("PosterMode", poster, &model_->Mgr(), why, &handler, nullptr);
  };
  model_->Data().answers = {{"PDLKind", "QDV"},         {"PaperSize", "A4"},     {"OutputPaperSize", "SameAsPaperSize"},
                            {"ApplicationZoom", "On"},  {"PageLayout", "Poster"}, {"SpecifyZoomValue", "250"}};
  pal::ui::Queue(pal::ui::Answer(IDOK));
  EXPECT_TRUE(run("2x2"));
  EXPECT_EQ(pal::ui::PendingSteps(), 0u) << "too large: the message was shown";
  EXPECT_EQ(model_->Value("PosterMode"), "2x2");
  EXPECT_TRUE(run("3x3")) << "fits: no message";
  EXPECT_EQ(model_->Value("PosterMode"), "3x3");
  model_->Data().unreadable = {"ApplicationZoom"};
  EXPECT_FALSE(run("4x4")) << "the check could not read its settings";
  EXPECT_EQ(model_->Value("PosterMode"), "4x4");
  pal::ui::Reset();
}

}  // namespace
