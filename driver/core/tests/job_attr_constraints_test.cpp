// The job header of a printer whose rules dim, hide or refuse the grey,
// smoothing and enhancement settings: a real device model manager and its
// own constraint handler decide, not a settings source of the tests' own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "constraint_fixture.h"
#include "job/JobAttrMaker.h"
#include "job_fixture.h"

namespace {

using namespace Kvpf;
using cst_test::Printer;
using job_test::Attr;
using job_test::Set;

// A QDV printer whose three switches are "On" by default. Grey output dims
// the grey switch and the enhancement and hides the smoothing; toner saving
// only refuses the grey switch, which leaves it usable.
std::string Description() {
  std::string text = "*DXDSpecVersion: \"2.1\"\n";
  const std::vector<std::pair<std::string, std::vector<std::string>>> features = {{"PDLKind", {"QDV"}},
                                                                                  {"PrintAsGray", {"On", "Off"}},
                                                                                  {"BitmapSmoothing", {"On", "Off"}},
                                                                                  {"ImageEnhancement", {"On", "Off"}},
                                                                                  {"OutputColor", {"Auto", "Gray"}},
                                                                                  {"TonerSave", {"Off", "On"}}};
  for (const auto& [name, options] : features) {
    text += "*Feature: " + name + "\n{\n    *OEMDataType: TEMPORARY\n    *InputType: PickOne\n";
    text += "    *DefaultOption: " + options.front() + "\n";
    for (const auto& o : options) text += "    *Option: " + o + "\n";
    text += "}\n";
  }
  auto rule = [&](const char* name, const char* target, const char* when) {
    text += std::string("*ConstraintsArray: ") + name + "\n{\n    *Constraint: LIST(" + target +
            ", NONE)\n    *Constraint: LIST(" + when + ", NORMAL)\n}\n";
  };
  rule("GreyDimsGrey", "PrintAsGray, DIMOUT", "OutputColor.Gray");
  rule("GreyDimsEnhancement", "ImageEnhancement, DIMOUT", "OutputColor.Gray");
  rule("GreyHidesSmoothing", "BitmapSmoothing, HIDE", "OutputColor.Gray");
  rule("SavingRefusesGrey", "PrintAsGray, NOTALLOW", "TonerSave.On");
  return text;
}

// The three lines of the header that follow the rules, in header order.
std::vector<std::string> Switches(const std::string& header) {
  std::vector<std::string> got;
  for (const std::string& line : job_test::Lines(header))
    for (const char* name : {"RET=", "IREC=", "PBLK="})
      if (line.find(name) != std::string::npos) got.push_back(line);
  return got;
}

std::vector<std::string> Expected(const char* ret, const char* irec, const char* pblk) {
  return {Set("RET", ret), Attr("IREC", irec), Attr("PBLK", pblk)};
}

class JobAttrConstraints : public pal::test::SandboxTest {};

// The user changes one setting after another on the same printer, and each
// header follows the rules as they stand when it is made.
TEST_F(JobAttrConstraints, DimmedOrHiddenSwitchesAreWrittenOff) {
  Printer p(Description());
  JobInfoRecord record;
  job_test::SetJobType(record, "NormalPrint");
  struct Step {
    const char* what;
    const char* feature;
    const char* option;
    std::vector<std::string> expected;
  } steps[] = {
      {"nothing constrained", nullptr, nullptr, Expected("ON", "ON", "ON")},
      {"grey output dims and hides", "OutputColor", "Gray", Expected("OFF", "OFF", "OFF")},
      {"colour again", "OutputColor", "Auto", Expected("ON", "ON", "ON")},
      {"a refusal leaves the switch usable", "TonerSave", "On", Expected("ON", "ON", "ON")},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    if (s.feature) p.Set(s.feature, s.option);
    std::string header;
    JobAttrMaker maker(&p.Mgr(), &record);
    ASSERT_TRUE(maker.Make(header));
    EXPECT_EQ(Switches(header), s.expected);
  }
  EXPECT_EQ(p.Value("PrintAsGray"), "On");  // the header changes no setting
}

TEST_F(JobAttrConstraints, TheManagerAnswersByTheConstraintLevel) {
  Printer p(Description());
  EXPECT_TRUE(p.Mgr().IsFeatureEnabled("PrintAsGray"));
  p.Set("OutputColor", "Gray");
  ASSERT_TRUE(p.Mgr().RefreshConstraints());
  EXPECT_FALSE(p.Mgr().IsFeatureEnabled("PrintAsGray"));      // DIMOUT
  EXPECT_FALSE(p.Mgr().IsFeatureEnabled("BitmapSmoothing"));  // HIDE
  EXPECT_TRUE(p.Mgr().IsFeatureEnabled("TonerSave"));         // not constrained
  p.Set("OutputColor", "Auto");
  p.Set("TonerSave", "On");
  ASSERT_TRUE(p.Mgr().RefreshConstraints());
  ASSERT_EQ(p.Mgr().GetConstraintHandler()->GetFeatureConstraintLevel("PrintAsGray"), kCstNotAllow);
  EXPECT_TRUE(p.Mgr().IsFeatureEnabled("PrintAsGray"));
}

}  // namespace
