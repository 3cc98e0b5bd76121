/*
 * Picks one bitmap ID from the current feature values by a fixed cascade of tests in which the
 * first matching finishing decides and 0 means that no row fits. Both GetBitmapId overrides first
 * store the mixed-size test in mixFit_, because the left and right bind helpers read that field.
 * Picture A then tries folds and creases, the Z-folded half sheet, the booklet, collation and
 * staples in that order. Picture B settles the half sheet before ordinary punching and takes its
 * hole edge from the two-staple position.
 */
#include "FinisherSummaryBitmap.h"

#include "TabCommons.h"

namespace Kvpf {

namespace {

struct IdByOption {
  const char* option;
  int id;
};

// Compares string contents from the top and returns the first match. An unlisted value gives 0,
// and so does the empty string that Value returns for a feature it cannot read, since no table has
// an empty option.
template <size_t N>
int Lookup(const IdByOption (&table)[N], const std::string& value) {
  for (const IdByOption& row : table)
    if (value == row.option) return row.id;
  return 0;
}

}  // namespace

// ---------------------------------------------------------------- shared

bool CBitmapCtrl_FinisherSummary::Is(const char* feature, const char* option) {
  return IsFeatureValue(GetDataMgr(), feature, option);
}

// The value read is discarded and success alone counts, so a feature that is present but switched
// off is still available.
bool CBitmapCtrl_FinisherSummary::IsAvailable(const char* feature) {
  std::string value;
  return GetDataMgr().GetValue(feature, value) == S_OK;
}

bool CBitmapCtrl_FinisherSummary::IsSetOtherThan(const char* feature, const char* off) {
  std::string value;
  return GetDataMgr().GetValue(feature, value) == S_OK && value != off;
}

// Cleared on failure, so whatever the call left in the string cannot match a table row.
std::string CBitmapCtrl_FinisherSummary::Value(const char* feature) {
  std::string value;
  if (GetDataMgr().GetValue(feature, value) != S_OK) value.clear();
  return value;
}

// All three settings must hold together; with mixed sizes on but FitToOrientation off, the bind
// side comes from ZFoldHalfSheetOrientation as usual.
bool CBitmapCtrl_FinisherSummary::IsMixSizeFitToOrientation() {
  return Is("pfsst_MixSizeSettingPattern", "Second") && Is("FitToOrientation", "On") &&
         Is("EnableMixSizePrint", "True");
}

// The fit overrides the orientation: with mixFit_ set, a RightBind setting still counts as left.
// Without the fit, both sides can be false, and the callers then return 0.
bool CBitmapCtrl_FinisherSummary::IsLeftBind() { return mixFit_ || Is("ZFoldHalfSheetOrientation", "LeftBind"); }

bool CBitmapCtrl_FinisherSummary::IsRightBind() { return !mixFit_ && Is("ZFoldHalfSheetOrientation", "RightBind"); }

// ---------------------------------------------------------------- picture A

int CBitmapCtrl_FinisherSummaryA::GetBitmapId() {
  mixFit_ = IsMixSizeFitToOrientation();
  // Without ImagePosition the printed side is part of the FoldingType option's name, and creases
  // are not looked at. With it, the side is a setting of its own. Once a fold branch is entered
  // its result is final, even 0; staples and collation are not tried afterwards.
  if (!IsAvailable("ImagePosition")) {
    if (IsSetOtherThan("FoldingType", "Off")) return FoldByType();
  } else if (IsSetOtherThan("FoldingType", "Off") ||
             (IsSetOtherThan("Crease", "NoCrease") && IsAvailable("CreaseOrientation"))) {
    return FoldWithImagePosition();
  }
  if (Is("ZFoldHalfSheet", "On")) return ZFoldHalfSheet();
  if (IsSetOtherThan("BookletFinishing", "Off")) {
    static const IdByOption kBooklet[] = {{"Fold", 55680}, {"FoldAndStaple", 55681}};
    return Lookup(kBooklet, Value("BookletFinishing"));
  }
  if (Is("StapleInMenu", "Off")) {
    // A model without PunchHoleInMenu counts as unpunched here and still gets the collation
    // picture.
    if (IsSetOtherThan("PunchHoleInMenu", "None")) return 0;  // the punch is picture B's
    static const IdByOption kCollate[] = {{"On", 10022}, {"Off", 10023}};
    return Lookup(kCollate, Value("Collate"));
  }
  return Staple();
}

int CBitmapCtrl_FinisherSummaryA::FoldByType() {
  static const IdByOption kFolds[] = {
      {"BiFoldSingleInside", 55678},   {"BiFoldSingleOutside", 55679},   {"BiFoldMutiple", 55680},
      {"BiFoldAndStapleMultiple", 55681}, {"CTriFoldSingleInside", 55682}, {"CTriFoldSingleOutside", 55683},
      {"ZTriFoldSingleInside", 55684}, {"ZTriFoldSingleOutside", 55685},
  };
  return Lookup(kFolds, Value("FoldingType"));
}

// Walks the rows in order; the first one whose fold or crease is set decides, and later rows are
// not reached. For example, Crease at CFold with PrintInside passes the first three rows when no
// fold matches them, stops at the fourth and gives 55682.
int CBitmapCtrl_FinisherSummaryA::FoldWithImagePosition() {
  struct Row {
    const char* fold;    // a FoldingType option, or null
    const char* crease;  // a Crease option, or null
    int inside;
    int outside;
  };
  // The row order is a priority, because a fold and a crease can match different rows. The zeros
  // of ZFoldHalfSheet are placeholders: that row returns by bind edge before they are read.
  static const Row kRows[] = {
      {"BiFoldSingle", "BiFold", 56943, 56944},
      {"BiFoldMutiple", nullptr, 56945, 55680},
      {"BiFoldAndStapleMultiple", nullptr, 56946, 55681},
      {"CTriFoldSingle", "CFold", 55682, 55683},
      {"ZTriFoldSingle", "ZTriFold", 55684, 55685},
      {nullptr, "ZFoldHalfSheet", 0, 0},
      {nullptr, "DoubleGateFold", 56947, 56948},
      {nullptr, "3FoldAccordionFold", 56949, 56950},
      {nullptr, "DoubleParallelFold", 56951, 56952},
      {nullptr, "4FoldAccordionFold", 56953, 56954},
      {nullptr, "5FoldAccordionFold", 56955, 56956},
  };
  for (const Row& row : kRows) {
    // The null tests keep an unused column from being passed to Is.
    if (!((row.fold && Is("FoldingType", row.fold)) || (row.crease && Is("Crease", row.crease)))) continue;
    if (row.crease && std::string(row.crease) == "ZFoldHalfSheet") {
      static const IdByOption kEdges[] = {{"LeftTop", 55252}, {"RightBottom", 55239}};
      return Lookup(kEdges, Value("BindEdge_Crease_ZFoldHalfSheet"));
    }
    if (Is("ImagePosition", "PrintInside")) return row.inside;
    if (Is("ImagePosition", "PrintOutside")) return row.outside;
    return 0;
  }
  return 0;
}

int CBitmapCtrl_FinisherSummaryA::ZFoldHalfSheet() {
  const bool left = IsLeftBind(), right = IsRightBind();
  // Left is tested before right, and 0 results when neither side holds.
  auto side = [&](int l, int r) { return left ? l : right ? r : 0; };
  // With holes chosen the answer is 0; picture B has its own half-sheet IDs for that case.
  if (Is("StapleInMenu", "Off")) return Is("PunchHoleInMenu", "None") ? side(55252, 55239) : 0;
  if (Is("StapleInMenu", "Staple1")) {
    // Mixed sizes ignore the staple's exact corner and go by the bound side alone.
    if (Is("EnableMixSizePrint", "True")) return side(55240, 55241);
    const std::string position = Value("1Staple");
    // Several positions share one picture, and which ones depends on the side: P_TL_L_TL gives
    // 55240 when left bound but 55241 when right bound.
    if (left) {
      if (position == "P_TL_L_TL" || position == "P_BL_L_TL") return 55240;
      if (position == "P_BR_L_BL") return 55243;
      return 0;
    }
    if (right) {
      if (position == "P_TL_L_TL" || position == "P_TL_L_TR") return 55241;
      if (position == "P_TR_L_BR") return 55242;
    }
    return 0;
  }
  if (Is("StapleInMenu", "Staple2")) return side(55244, 55245);
  if (Is("StapleInMenu", "Staple4")) return side(55246, 55247);
  return 0;
}

// The staple kind chooses both the table and the feature holding the position: one staple reads
// 1Staple, while two and four both read 2Staple. Staple4 with P_T_L_R thus gives 58007.
int CBitmapCtrl_FinisherSummaryA::Staple() {
  static const IdByOption kStaple1[] = {
      {"P_TL_L_TL", 58014}, {"P_TL_L_TR", 55122}, {"P_BL_L_TL", 55120}, {"P_TR_L_BR", 55123}, {"P_BR_L_BL", 55121}};
  static const IdByOption kStapless1[] = {
      {"P_TL_L_TL", 58051}, {"P_TL_L_TR", 58049}, {"P_BL_L_TL", 58047}, {"P_TR_L_BR", 58050}, {"P_BR_L_BL", 58048}};
  static const IdByOption kStaple2[] = {{"P_L_L_T", 55151}, {"P_T_L_R", 55152}, {"P_B_L_L", 55153}, {"P_R_L_B", 55154}};
  static const IdByOption kStaple4[] = {{"P_L_L_T", 58005}, {"P_T_L_R", 58007}, {"P_B_L_L", 58004}, {"P_R_L_B", 58006}};
  static const IdByOption kStapless2[] = {
      {"P_L_L_T", 58041}, {"P_T_L_R", 58042}, {"P_B_L_L", 58043}, {"P_R_L_B", 58044}};
  const std::string staple = Value("StapleInMenu");
  if (staple == "Staple1") return Lookup(kStaple1, Value("1Staple"));
  if (staple == "Stapless1") return Lookup(kStapless1, Value("1Staple"));
  if (staple == "Staple2") return Lookup(kStaple2, Value("2Staple"));
  if (staple == "Staple4") return Lookup(kStaple4, Value("2Staple"));
  if (staple == "Stapless2") return Lookup(kStapless2, Value("2Staple"));
  return 0;
}

// ---------------------------------------------------------------- picture B

int CBitmapCtrl_FinisherSummaryB::GetBitmapId() {
  mixFit_ = IsMixSizeFitToOrientation();
  const std::string holes = Value("HolePunchingSettings");
  const bool twoOrThree = holes == "2_Holes" || holes == "3_Holes" || holes == "2_3_Holes";
  const bool four = holes == "2_4_Holes";
  // This branch always returns, so a half sheet never reaches the position tables. With 2_4_Holes
  // and left bind the result is 55250.
  if (Is("ZFoldHalfSheet", "On")) {
    if ((!twoOrThree && !four) || Is("PunchHoleInMenu", "None")) return 0;
    if (IsLeftBind()) return twoOrThree ? 55248 : 55250;
    if (IsRightBind()) return twoOrThree ? 55249 : 55251;
    return 0;
  }
  // Also guards the coil punch case below: without a punch choice nothing is shown, whichever unit
  // is fitted.
  if (!IsSetOtherThan("PunchHoleInMenu", "None")) return 0;
  if (twoOrThree) return PunchByPosition(false);
  if (four) return PunchByPosition(true);
  // A coil punch unit punches where no hole setting is made.
  if (!Is("pfsst_FeatureSet", "KV") && Is("HolePunchingSettings", "None") &&
      (Is("CoilPunch", "True") || Is("CoilPunchPro", "True")))
    return PunchByPosition(false);
  return 0;
}

// The hole edge is read from 2Staple, so holes follow the two-staple position: P_T_L_R gives 55194
// for the four-hole table and 55190 for the other.
int CBitmapCtrl_FinisherSummaryB::PunchByPosition(bool fourHoles) {
  static const IdByOption kTwoThree[] = {{"P_L_L_T", 55189}, {"P_T_L_R", 55190}, {"P_B_L_L", 55191}, {"P_R_L_B", 55192}};
  static const IdByOption kFour[] = {{"P_L_L_T", 55193}, {"P_T_L_R", 55194}, {"P_B_L_L", 55195}, {"P_R_L_B", 55196}};
  return fourHoles ? Lookup(kFour, Value("2Staple")) : Lookup(kTwoThree, Value("2Staple"));
}

}  // namespace Kvpf
