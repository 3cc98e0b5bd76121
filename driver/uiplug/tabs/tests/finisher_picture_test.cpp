// The finisher pictures of the Paper/Output tab: the bitmap each finishing
// choice gives picture A (fold, crease, Z-fold, booklet, staples or the
// collation) and picture B (the punch holes).
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FinisherSummaryBitmap.h"
#include "controls_fixture.h"

namespace {

using namespace Kvpf;
using controls_test::Model;
using controls_test::UIInfo;

using Settings = std::vector<std::pair<const char*, const char*>>;

// Each case goes through Id, which wipes the data manager's answers, gives it the settings of the
// case and asks a newly built picture for its bitmap. The model itself is shared by the cases of
// one test, so whatever Id does not reset carries over from case to case.
class FinisherPictures : public pal::test::SandboxTest {
 protected:
  void SetUp() override { model_ = std::make_unique<Model>(); }
  void TearDown() override { model_.reset(); }
  // Features a case does not give cannot be read: the model lacks them.
  template <typename Picture>
  int Id(const Settings& settings) {
    auto& data = model_->Data();
    // Clearing the answers first keeps a case independent of its place in the table: without it, a
    // fold given by one row would still be answered in the next.
    data.answers.clear();
    // The list holds optional features whose presence can change the picture. StapleInMenu,
    // PunchHoleInMenu, Collate, the staple positions and pfsst_FeatureSet are not in it, so a case
    // that leaves them out runs with whatever the model gives for them.
    data.unreadable = {"ImagePosition", "CreaseOrientation", "FoldingType", "Crease", "ZFoldHalfSheet",
                       "BookletFinishing", "HolePunchingSettings", "CoilPunch", "CoilPunchPro",
                       "pfsst_MixSizeSettingPattern", "FitToOrientation", "ZFoldHalfSheetOrientation",
                       "BindEdge_Crease_ZFoldHalfSheet", "EnableMixSizePrint"};
    for (const auto& [feature, value] : settings) {
      // A feature that a case names becomes readable even when its value is "Off" or "None", so
      // "present but off" and "not there" are different inputs. Erasing a name that is not in the
      // list, such as Collate, changes nothing.
      std::erase(data.unreadable, std::string(feature));
      data.answers[feature] = value;
    }
    // Built only after the settings are in place, with no dialog window. Both picture classes get
    // the same control name, so the class and the settings make the difference between the two
    // tests.
    Picture picture(ui_, data, nullptr, "BMP_T003_SelectFinishingA");
    return picture.GetBitmapId();
  }
  UIInfo ui_;
  std::unique_ptr<Model> model_;
};

// The rows fix an order of precedence. Staple2 at P_T_L_R alone gives 55152, but with a Z tri-fold
// beside it gives 55685; booklet finishing likewise hides Staple2 once FoldingType is "Off".
TEST_F(FinisherPictures, PictureAShowsTheFirstFinishingOfItsList) {
  struct Case {
    const char* what;
    Settings settings;
    // Zero means that no picture is shown.
    int id;
  };
  // Neighbouring rows often differ in one setting that decides the result. DoubleGateFold printed
  // outside gives 56948 with a CreaseOrientation; without one the crease is passed over, staples
  // and punch are off, and the collated picture 10022 is left.
  const Case cases[] = {
      {"no finishing: collated", {{"StapleInMenu", "Off"}, {"PunchHoleInMenu", "None"}, {"Collate", "On"}}, 10022},
      {"no finishing: uncollated", {{"StapleInMenu", "Off"}, {"PunchHoleInMenu", "None"}, {"Collate", "Off"}}, 10023},
      {"a punch alone leaves A empty", {{"StapleInMenu", "Off"}, {"PunchHoleInMenu", "2Hole"}}, 0},
      {"one staple top left", {{"StapleInMenu", "Staple1"}, {"1Staple", "P_TL_L_TL"}}, 58014},
      {"staple-free binding bottom right", {{"StapleInMenu", "Stapless1"}, {"1Staple", "P_BR_L_BL"}}, 58048},
      {"two staples on the top edge", {{"StapleInMenu", "Staple2"}, {"2Staple", "P_T_L_R"}}, 55152},
      {"four staples on the left", {{"StapleInMenu", "Staple4"}, {"2Staple", "P_L_L_T"}}, 58005},
      {"an unknown staple position", {{"StapleInMenu", "Staple2"}, {"2Staple", "P_X"}}, 0},
      {"folding comes before staples",
       {{"FoldingType", "ZTriFoldSingleOutside"}, {"StapleInMenu", "Staple2"}, {"2Staple", "P_T_L_R"}}, 55685},
      {"a fold by type without print side", {{"FoldingType", "BiFoldSingleInside"}}, 55678},
      {"a bi-fold printed inside", {{"FoldingType", "BiFoldSingle"}, {"ImagePosition", "PrintInside"}}, 56943},
      {"a multi-sheet bi-fold printed outside",
       {{"FoldingType", "BiFoldMutiple"}, {"ImagePosition", "PrintOutside"}}, 55680},
      {"a gate-fold crease printed outside",
       {{"FoldingType", "Off"}, {"Crease", "DoubleGateFold"}, {"CreaseOrientation", "Portrait"},
        {"ImagePosition", "PrintOutside"}},
       56948},
      {"a crease without orientation is no fold",
       {{"FoldingType", "Off"}, {"Crease", "DoubleGateFold"}, {"ImagePosition", "PrintOutside"},
        {"StapleInMenu", "Off"}, {"PunchHoleInMenu", "None"}, {"Collate", "On"}},
       10022},
      {"a Z-fold half-sheet crease by its binding edge",
       {{"FoldingType", "Off"}, {"Crease", "ZFoldHalfSheet"}, {"CreaseOrientation", "Portrait"},
        {"ImagePosition", "PrintInside"}, {"BindEdge_Crease_ZFoldHalfSheet", "RightBottom"}},
       55239},
      {"booklet fold and staple, folding off",
       {{"FoldingType", "Off"}, {"BookletFinishing", "FoldAndStaple"}, {"StapleInMenu", "Staple2"}}, 55681},
      {"a Z-folded half sheet bound right",
       {{"ZFoldHalfSheet", "On"}, {"ZFoldHalfSheetOrientation", "RightBind"}, {"StapleInMenu", "Off"},
        {"PunchHoleInMenu", "None"}},
       55239},
      {"fitted mixed sizes take the left bind whatever the orientation",
       {{"ZFoldHalfSheet", "On"}, {"ZFoldHalfSheetOrientation", "RightBind"}, {"StapleInMenu", "Staple2"},
        {"pfsst_MixSizeSettingPattern", "Second"}, {"FitToOrientation", "On"}, {"EnableMixSizePrint", "True"}},
       55244},
      {"a Z-folded half sheet with one staple bound right",
       {{"ZFoldHalfSheet", "On"}, {"ZFoldHalfSheetOrientation", "RightBind"}, {"StapleInMenu", "Staple1"},
        {"EnableMixSizePrint", "False"}, {"1Staple", "P_TR_L_BR"}},
       55242},
  };
  // EXPECT lets the remaining rows run after a mismatch, and the row's description tells which one
  // failed.
  for (const Case& c : cases) EXPECT_EQ(Id<CBitmapCtrl_FinisherSummaryA>(c.settings), c.id) << c.what;
}

// PunchHoleInMenu decides first: with "None" the result is 0 even though HolePunchingSettings
// offers 2_Holes. The edge comes from the 2Staple position although these rows set no staple; for
// a Z-folded half sheet it comes from ZFoldHalfSheetOrientation instead.
TEST_F(FinisherPictures, PictureBShowsThePunchHoles) {
  struct Case {
    const char* what;
    Settings settings;
    int id;
  };
  // The coil punch counts in the rows where HolePunchingSettings is "None", and there the feature
  // set matters: the same settings give 55192 with "Talus" and 0 with "KV".
  const Case cases[] = {
      {"no punch", {{"PunchHoleInMenu", "None"}, {"HolePunchingSettings", "2_Holes"}}, 0},
      {"two holes on the left", {{"PunchHoleInMenu", "2Hole"}, {"HolePunchingSettings", "2_Holes"},
                                 {"2Staple", "P_L_L_T"}}, 55189},
      {"four holes at the bottom", {{"PunchHoleInMenu", "4Hole"}, {"HolePunchingSettings", "2_4_Holes"},
                                    {"2Staple", "P_B_L_L"}}, 55195},
      {"a coil punch where no holes are set",
       {{"PunchHoleInMenu", "2Hole"}, {"HolePunchingSettings", "None"}, {"CoilPunch", "True"},
        {"pfsst_FeatureSet", "Talus"}, {"2Staple", "P_R_L_B"}},
       55192},
      {"no coil punch picture on the KV feature set",
       {{"PunchHoleInMenu", "2Hole"}, {"HolePunchingSettings", "None"}, {"CoilPunch", "True"},
        {"pfsst_FeatureSet", "KV"}, {"2Staple", "P_R_L_B"}},
       0},
      {"a Z-folded half sheet punched left",
       {{"ZFoldHalfSheet", "On"}, {"ZFoldHalfSheetOrientation", "LeftBind"}, {"PunchHoleInMenu", "2Hole"},
        {"HolePunchingSettings", "3_Holes"}},
       55248},
      {"a Z-folded half sheet with four holes bound right",
       {{"ZFoldHalfSheet", "On"}, {"ZFoldHalfSheetOrientation", "RightBind"}, {"PunchHoleInMenu", "4Hole"},
        {"HolePunchingSettings", "2_4_Holes"}},
       55251},
      {"a Z-folded half sheet without a punch", {{"ZFoldHalfSheet", "On"}, {"ZFoldHalfSheetOrientation", "LeftBind"},
                                                 {"PunchHoleInMenu", "None"}, {"HolePunchingSettings", "2_Holes"}},
       0},
  };
  for (const Case& c : cases) EXPECT_EQ(Id<CBitmapCtrl_FinisherSummaryB>(c.settings), c.id) << c.what;
}

}  // namespace
