// The special-pages checker: the reset, the macro cache with its fallbacks,
// the parser of custom-size macros, every rule of the per-entry order run on
// entries that pass and fail it, and the edge cases of the whole evaluation.
// The lists a rule is judged against are read from the sample description,
// so the rules are tried against the data they meet in the driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "SPConstraintChecker.h"
#include "sp_fixture.h"

namespace {

using namespace Kvpf;

// Which entries a row of the rules' tables tests.
enum Kinds { kCovers, kInserts, kExceptions, kAny, kPrePrintedKinds };
// What an entry must meet besides its kind.
enum Condition { kFree, kBlankNotTray8, kBlank, kNotTray8, kNotBlank, kPrePrinted };
// What raises the flag.
enum Test {
  kSizeMissing,            // the size is not in the list
  kTypeMissing,            // the type is not in the list
  kSizeInNeither,          // the size is in neither list
  kSizeOrCustom,           // a standard size not in the list, a custom size out of the macro's range
  kSizeInNeitherOrCustom,  // a standard size in neither list, a custom size out of the macro's range
  kHalfSheetType,          // the type is missing from the half-sheet list or the output list
  kTypeListed,             // the type is in the list
  kSizeListedOrCustom,     // a standard size in the list, a custom size out of the macro's range
};

// One list rule. For an entry of `kinds` that meets `condition`, `test` held against the lists
// named in `macros` decides whether the flag is raised. The first row reads: a cover that does not
// come from the inserter raises SP_CNST_6624 when its paper type is missing from the punch list.
struct Row {
  // Used in the trace of a failure alone. Rows may share a number, as the four hole patterns of
  // call 2 do.
  int call;
  const char* flag;
  Kinds kinds;
  Condition condition;
  // Also settles how many lists a row needs: the two "in neither" tests read the first and the
  // second list, so their rows must name two fixed lists ahead of any custom-size macro.
  Test test;
  std::vector<const char*> macros;  // fixed lists first, the custom-size macro last
  // A second flag that must take the same value as `flag`, or nullptr when the row has none.
  // SP_CNST_6646_2HOLES and SP_CNST_7110_2HOLES are such a pair.
  const char* mirror;
};

// The list rules, row for row as the rules' tables give them.
// clang-format off
const Row kRows[] = {
    {1, "SP_CNST_6624", kCovers, kNotTray8, kTypeMissing, {"@CM_PaperType_CanSelectWhen_Punch"}, nullptr},
    {2, "SP_CNST_6700_2HOLES", kCovers, kBlankNotTray8, kSizeInNeither, {"@CM_PaperSize_CanSelectWhen_SEF_PunchHole2", "@CM_PaperSize_CanSelectWhen_LEF_PunchHole2"}, nullptr},
    {2, "SP_CNST_6700_3HOLES", kCovers, kBlankNotTray8, kSizeInNeither, {"@CM_PaperSize_CanSelectWhen_SEF_PunchHole3", "@CM_PaperSize_CanSelectWhen_LEF_PunchHole3"}, nullptr},
    {2, "SP_CNST_6700_4HOLES", kCovers, kBlankNotTray8, kSizeInNeither, {"@CM_PaperSize_CanSelectWhen_SEF_PunchHole4", "@CM_PaperSize_CanSelectWhen_LEF_PunchHole4"}, nullptr},
    {2, "SP_CNST_6700_COIL", kCovers, kBlankNotTray8, kSizeInNeither, {"@CM_PaperSize_CanSelectWhen_SEF_PunchHole_Coil", "@CM_PaperSize_CanSelectWhen_LEF_PunchHole_Coil"}, nullptr},
    {3, "SP_CNST_6623", kInserts, kFree, kTypeMissing, {"@CM_PaperType_CanSelectWhen_Staple"}, nullptr},
    {4, "SP_CNST_6621", kInserts, kFree, kSizeInNeitherOrCustom, {"@CM_PaperSize_Fixed_CanSelectWhen_SEF_Staple2", "@CM_PaperSize_Fixed_CanSelectWhen_LEF_Staple2", "@CM_PaperSize_Custom_CanSelectWhen_Staple2"}, nullptr},
    {5, "SP_CNST_6629", kInserts, kFree, kSizeInNeitherOrCustom, {"@CM_PaperSize_Fixed_CanSelectWhen_SEF_Staple1", "@CM_PaperSize_Fixed_CanSelectWhen_LEF_Staple1", "@CM_PaperSize_Custom_CanSelectWhen_Staple1"}, nullptr},
    {6, "SP_CNST_6634", kInserts, kFree, kSizeInNeitherOrCustom, {"@CM_PaperSize_Fixed_CanSelectWhen_SEF_Staple4", "@CM_PaperSize_Fixed_CanSelectWhen_LEF_Staple4", "@CM_PaperSize_Custom_CanSelectWhen_Staple4"}, nullptr},
    {7, "SP_CNST_6627", kInserts, kFree, kSizeOrCustom, {"@CM_PaperSize_Fixed_CanSelectWhen_LEF_Staple2", "@CM_PaperSize_Custom_CanSelectWhen_Staple2"}, nullptr},
    {8, "SP_CNST_6628", kInserts, kFree, kSizeOrCustom, {"@CM_PaperSize_Fixed_CanSelectWhen_SEF_Staple2", "@CM_PaperSize_Custom_CanSelectWhen_Staple2"}, nullptr},
    {9, "SP_CNST_6630", kInserts, kFree, kSizeMissing, {"@CM_PaperSize_Can_LEF_Rear_Staple"}, nullptr},
    {10, "SP_CNST_6631", kInserts, kFree, kSizeMissing, {"@CM_PaperSize_Can_SEF_Rear_Staple"}, nullptr},
    {11, "SP_CNST_6632", kInserts, kFree, kSizeOrCustom, {"@CM_PaperSize_Fixed_CanSelectWhen_LEF_Staple4", "@CM_PaperSize_Custom_CanSelectWhen_Staple4"}, nullptr},
    {12, "SP_CNST_6633", kInserts, kFree, kSizeOrCustom, {"@CM_PaperSize_Fixed_CanSelectWhen_SEF_Staple4", "@CM_PaperSize_Custom_CanSelectWhen_Staple4"}, nullptr},
    {13, "SP_CNST_6644", kInserts, kNotTray8, kTypeMissing, {"@CM_PaperType_CanSelectWhen_Punch"}, nullptr},
    {14, "SP_CNST_6646_2HOLES", kInserts, kNotTray8, kSizeMissing, {"@CM_PaperSize_CanSelectWhen_LEF_PunchHole2"}, "SP_CNST_7110_2HOLES"},
    {15, "SP_CNST_6646_3HOLES", kInserts, kNotTray8, kSizeMissing, {"@CM_PaperSize_CanSelectWhen_LEF_PunchHole3"}, "SP_CNST_7110_3HOLES"},
    {16, "SP_CNST_6646_4HOLES", kInserts, kNotTray8, kSizeMissing, {"@CM_PaperSize_CanSelectWhen_LEF_PunchHole4"}, "SP_CNST_7110_4HOLES"},
    {17, "SP_CNST_6646_COIL", kInserts, kNotTray8, kSizeMissing, {"@CM_PaperSize_CanSelectWhen_LEF_PunchHole_Coil"}, "SP_CNST_7110_COIL"},
    {18, "SP_CNST_6648_2HOLES", kInserts, kNotTray8, kSizeMissing, {"@CM_PaperSize_CanSelectWhen_SEF_PunchHole2"}, "SP_CNST_7111_2HOLES"},
    {19, "SP_CNST_6648_3HOLES", kInserts, kNotTray8, kSizeMissing, {"@CM_PaperSize_CanSelectWhen_SEF_PunchHole3"}, "SP_CNST_7111_3HOLES"},
    {20, "SP_CNST_6648_4HOLES", kInserts, kNotTray8, kSizeMissing, {"@CM_PaperSize_CanSelectWhen_SEF_PunchHole4"}, "SP_CNST_7111_4HOLES"},
    {21, "SP_CNST_6648_COIL", kInserts, kNotTray8, kSizeMissing, {"@CM_PaperSize_CanSelectWhen_SEF_PunchHole_Coil"}, "SP_CNST_7111_COIL"},
    {22, "SP_CNST_6651_2HOLES", kInserts, kFree, kSizeInNeither, {"@CM_PaperSize_CanSelectWhen_SEF_PunchHole2", "@CM_PaperSize_CanSelectWhen_LEF_PunchHole2"}, nullptr},
    {22, "SP_CNST_6651_3HOLES", kInserts, kFree, kSizeInNeither, {"@CM_PaperSize_CanSelectWhen_SEF_PunchHole3", "@CM_PaperSize_CanSelectWhen_LEF_PunchHole3"}, nullptr},
    {22, "SP_CNST_6651_4HOLES", kInserts, kFree, kSizeInNeither, {"@CM_PaperSize_CanSelectWhen_SEF_PunchHole4", "@CM_PaperSize_CanSelectWhen_LEF_PunchHole4"}, nullptr},
    {22, "SP_CNST_6651_COIL", kInserts, kFree, kSizeInNeither, {"@CM_PaperSize_CanSelectWhen_SEF_PunchHole_Coil", "@CM_PaperSize_CanSelectWhen_LEF_PunchHole_Coil"}, nullptr},
    {27, "SP_CNST_6618_PAPERTYPE", kCovers, kFree, kTypeMissing, {"@CM_PaperType_CanSelectWhen_Duplex"}, nullptr},
    {29, "SP_CNST_6657_Z_FOLD", kInserts, kFree, kSizeMissing, {"@CM_PaperSize_CanSelectWhen_FoldingType_CTriFold"}, nullptr},
    {30, "SP_CNST_6657_THREE_FOLD", kInserts, kFree, kSizeMissing, {"@CM_PaperSize_CanSelectWhen_FoldingType_CTriFold"}, nullptr},
    {31, "SP_CNST_6657_TWO_FOLD", kInserts, kFree, kSizeMissing, {"@CM_PaperSize_CanSelectWhen_FoldingType_BiFold"}, nullptr},
    {32, "SP_CNST_6657_TWO_FOLD_MULTI", kInserts, kFree, kSizeMissing, {"@CM_PaperSize_CanSelectWhen_FoldingType_BiFold"}, nullptr},
    {33, "SP_CNST_6659_Z_FOLD", kInserts, kFree, kTypeMissing, {"@CM_PaperType_CanSelectWhen_FoldingType_ZTriFold"}, nullptr},
    {34, "SP_CNST_6659_THREE_FOLD", kInserts, kFree, kTypeMissing, {"@CM_PaperType_CanSelectWhen_FoldingType_CTriFold"}, nullptr},
    {35, "SP_CNST_6659_TWO_FOLD", kInserts, kFree, kTypeMissing, {"@CM_PaperType_CanSelectWhen_FoldingType_BiFold"}, nullptr},
    {36, "SP_CNST_6659_TWO_FOLD_MULTI", kInserts, kFree, kTypeMissing, {"@CM_PaperType_CanSelectWhen_FoldingType_FoldAndStaple"}, nullptr},
    {37, "SP_CNST_6693_Z_FOLD", kExceptions, kFree, kSizeMissing, {"@CM_PaperSize_CanSelectWhen_FoldingType_CTriFold"}, nullptr},
    {38, "SP_CNST_6693_THREE_FOLD", kExceptions, kFree, kSizeMissing, {"@CM_PaperSize_CanSelectWhen_FoldingType_CTriFold"}, nullptr},
    {39, "SP_CNST_6693_TWO_FOLD", kExceptions, kFree, kSizeMissing, {"@CM_PaperSize_CanSelectWhen_FoldingType_BiFold"}, nullptr},
    {40, "SP_CNST_6693_TWO_FOLD_MULTI", kExceptions, kFree, kSizeMissing, {"@CM_PaperSize_CanSelectWhen_FoldingType_BiFold"}, nullptr},
    {41, "SP_CNST_6695_Z_FOLD", kExceptions, kFree, kTypeMissing, {"@CM_PaperType_CanSelectWhen_FoldingType_ZTriFold"}, nullptr},
    {42, "SP_CNST_6695_THREE_FOLD", kExceptions, kFree, kTypeMissing, {"@CM_PaperType_CanSelectWhen_FoldingType_CTriFold"}, nullptr},
    {43, "SP_CNST_6695_TWO_FOLD", kExceptions, kFree, kTypeMissing, {"@CM_PaperType_CanSelectWhen_FoldingType_BiFold"}, nullptr},
    {44, "SP_CNST_6695_TWO_FOLD_MULTI", kExceptions, kFree, kTypeMissing, {"@CM_PaperType_CanSelectWhen_FoldingType_FoldAndStaple"}, nullptr},
    {45, "SP_CNST_6729_Z_FOLD", kCovers, kBlank, kSizeMissing, {"@CM_PaperSize_CanSelectWhen_FoldingType_CTriFold"}, nullptr},
    {46, "SP_CNST_6729_THREE_FOLD", kCovers, kBlank, kSizeMissing, {"@CM_PaperSize_CanSelectWhen_FoldingType_CTriFold"}, nullptr},
    {47, "SP_CNST_6729_TWO_FOLD", kCovers, kBlank, kSizeMissing, {"@CM_PaperSize_CanSelectWhen_FoldingType_BiFold"}, nullptr},
    {48, "SP_CNST_6729_TWO_FOLD_MULTI", kCovers, kBlank, kSizeMissing, {"@CM_PaperSize_CanSelectWhen_FoldingType_BiFold"}, nullptr},
    {49, "SP_CNST_6731_Z_FOLD", kCovers, kFree, kTypeMissing, {"@CM_PaperType_CanSelectWhen_FoldingType_ZTriFold"}, nullptr},
    {50, "SP_CNST_6731_THREE_FOLD", kCovers, kFree, kTypeMissing, {"@CM_PaperType_CanSelectWhen_FoldingType_CTriFold"}, nullptr},
    {51, "SP_CNST_6731_TWO_FOLD", kCovers, kFree, kTypeMissing, {"@CM_PaperType_CanSelectWhen_FoldingType_BiFold"}, nullptr},
    {52, "SP_CNST_6731_TWO_FOLD_MULTI", kCovers, kFree, kTypeMissing, {"@CM_PaperType_CanSelectWhen_FoldingType_FoldAndStaple"}, nullptr},
    {53, "SP_CNST_6664", kExceptions, kFree, kTypeMissing, {"@CM_PaperType_CanSelectWhen_Staple"}, nullptr},
    {54, "SP_CNST_6681", kExceptions, kFree, kTypeMissing, {"@CM_PaperType_CanSelectWhen_Punch"}, nullptr},
    {55, "SP_CNST_6704", kCovers, kFree, kTypeMissing, {"@CM_PaperType_CanSelectWhen_Staple"}, nullptr},
    {56, "SP_CNST_6661", kExceptions, kFree, kSizeMissing, {"@CM_PaperSize_Can_SEF_Rear_Staple"}, nullptr},
    {57, "SP_CNST_6662", kExceptions, kFree, kSizeOrCustom, {"@CM_PaperSize_Fixed_CanSelectWhen_SEF_Staple2", "@CM_PaperSize_Custom_CanSelectWhen_Staple2"}, nullptr},
    {58, "SP_CNST_6663", kAny, kFree, kSizeInNeitherOrCustom, {"@CM_PaperSize_Fixed_CanSelectWhen_SEF_Staple1", "@CM_PaperSize_Fixed_CanSelectWhen_LEF_Staple1", "@CM_PaperSize_Custom_CanSelectWhen_Staple1"}, nullptr},
    {59, "SP_CNST_6665", kExceptions, kFree, kSizeMissing, {"@CM_PaperSize_Can_LEF_Rear_Staple"}, nullptr},
    {60, "SP_CNST_6666", kAny, kFree, kSizeInNeitherOrCustom, {"@CM_PaperSize_Fixed_CanSelectWhen_SEF_Staple2", "@CM_PaperSize_Fixed_CanSelectWhen_LEF_Staple2", "@CM_PaperSize_Custom_CanSelectWhen_Staple2"}, nullptr},
    {61, "SP_CNST_6667", kExceptions, kFree, kSizeOrCustom, {"@CM_PaperSize_Fixed_CanSelectWhen_LEF_Staple2", "@CM_PaperSize_Custom_CanSelectWhen_Staple2"}, nullptr},
    {62, "SP_CNST_6668", kAny, kFree, kSizeInNeitherOrCustom, {"@CM_PaperSize_Fixed_CanSelectWhen_SEF_Staple4", "@CM_PaperSize_Fixed_CanSelectWhen_LEF_Staple4", "@CM_PaperSize_Custom_CanSelectWhen_Staple4"}, nullptr},
    {63, "SP_CNST_6669", kExceptions, kFree, kSizeOrCustom, {"@CM_PaperSize_Fixed_CanSelectWhen_LEF_Staple4", "@CM_PaperSize_Custom_CanSelectWhen_Staple4"}, nullptr},
    {64, "SP_CNST_6670", kExceptions, kFree, kSizeOrCustom, {"@CM_PaperSize_Fixed_CanSelectWhen_SEF_Staple4", "@CM_PaperSize_Custom_CanSelectWhen_Staple4"}, nullptr},
    {65, "SP_CNST_6683_2HOLES", kExceptions, kFree, kSizeMissing, {"@CM_PaperSize_CanSelectWhen_LEF_PunchHole2"}, "SP_CNST_7112_2HOLES"},
    {66, "SP_CNST_6683_3HOLES", kExceptions, kFree, kSizeMissing, {"@CM_PaperSize_CanSelectWhen_LEF_PunchHole3"}, "SP_CNST_7112_3HOLES"},
    {67, "SP_CNST_6683_4HOLES", kExceptions, kFree, kSizeMissing, {"@CM_PaperSize_CanSelectWhen_LEF_PunchHole4"}, "SP_CNST_7112_4HOLES"},
    {68, "SP_CNST_6683_COIL", kExceptions, kFree, kSizeMissing, {"@CM_PaperSize_CanSelectWhen_LEF_PunchHole_Coil"}, "SP_CNST_7112_COIL"},
    {69, "SP_CNST_6685_2HOLES", kExceptions, kFree, kSizeMissing, {"@CM_PaperSize_CanSelectWhen_SEF_PunchHole2"}, "SP_CNST_7113_2HOLES"},
    {70, "SP_CNST_6685_3HOLES", kExceptions, kFree, kSizeMissing, {"@CM_PaperSize_CanSelectWhen_SEF_PunchHole3"}, "SP_CNST_7113_3HOLES"},
    {71, "SP_CNST_6685_4HOLES", kExceptions, kFree, kSizeMissing, {"@CM_PaperSize_CanSelectWhen_SEF_PunchHole4"}, "SP_CNST_7113_4HOLES"},
    {72, "SP_CNST_6685_COIL", kExceptions, kFree, kSizeMissing, {"@CM_PaperSize_CanSelectWhen_SEF_PunchHole_Coil"}, "SP_CNST_7113_COIL"},
    {73, "SP_CNST_6688_2HOLES", kExceptions, kFree, kSizeInNeither, {"@CM_PaperSize_CanSelectWhen_SEF_PunchHole2", "@CM_PaperSize_CanSelectWhen_LEF_PunchHole2"}, nullptr},
    {73, "SP_CNST_6688_3HOLES", kExceptions, kFree, kSizeInNeither, {"@CM_PaperSize_CanSelectWhen_SEF_PunchHole3", "@CM_PaperSize_CanSelectWhen_LEF_PunchHole3"}, nullptr},
    {73, "SP_CNST_6688_4HOLES", kExceptions, kFree, kSizeInNeither, {"@CM_PaperSize_CanSelectWhen_SEF_PunchHole4", "@CM_PaperSize_CanSelectWhen_LEF_PunchHole4"}, nullptr},
    {73, "SP_CNST_6688_COIL", kExceptions, kFree, kSizeInNeither, {"@CM_PaperSize_CanSelectWhen_SEF_PunchHole_Coil", "@CM_PaperSize_CanSelectWhen_LEF_PunchHole_Coil"}, nullptr},
    {74, "SP_CNST_6701", kCovers, kBlankNotTray8, kSizeMissing, {"@CM_PaperSize_Can_SEF_Rear_Staple_And_Only_LEF"}, nullptr},
    {75, "SP_CNST_6702", kCovers, kBlankNotTray8, kSizeOrCustom, {"@CM_PaperSize_Fixed_CanSelectWhen_SEF_Staple2", "@CM_PaperSize_Custom_CanSelectWhen_Staple2"}, nullptr},
    {76, "SP_CNST_6703", kCovers, kFree, kSizeInNeitherOrCustom, {"@CM_PaperSize_Fixed_CanSelectWhen_SEF_Staple1", "@CM_PaperSize_Fixed_CanSelectWhen_LEF_Staple1", "@CM_PaperSize_Custom_CanSelectWhen_Staple1"}, nullptr},
    {77, "SP_CNST_6705", kCovers, kBlankNotTray8, kSizeMissing, {"@CM_PaperSize_Can_LEF_Rear_Staple_And_Only_SEF"}, nullptr},
    {78, "SP_CNST_6706", kCovers, kFree, kSizeInNeitherOrCustom, {"@CM_PaperSize_Fixed_CanSelectWhen_SEF_Staple2", "@CM_PaperSize_Fixed_CanSelectWhen_LEF_Staple2", "@CM_PaperSize_Custom_CanSelectWhen_Staple2"}, nullptr},
    {79, "SP_CNST_6707", kCovers, kBlankNotTray8, kSizeOrCustom, {"@CM_PaperSize_Fixed_CanSelectWhen_LEF_Staple2", "@CM_PaperSize_Custom_CanSelectWhen_Staple2"}, nullptr},
    {80, "SP_CNST_6708", kCovers, kFree, kSizeInNeitherOrCustom, {"@CM_PaperSize_Fixed_CanSelectWhen_SEF_Staple4", "@CM_PaperSize_Fixed_CanSelectWhen_LEF_Staple4", "@CM_PaperSize_Custom_CanSelectWhen_Staple4"}, nullptr},
    {81, "SP_CNST_6709", kCovers, kBlankNotTray8, kSizeOrCustom, {"@CM_PaperSize_Fixed_CanSelectWhen_LEF_Staple4", "@CM_PaperSize_Custom_CanSelectWhen_Staple4"}, nullptr},
    {82, "SP_CNST_6710", kCovers, kBlankNotTray8, kSizeOrCustom, {"@CM_PaperSize_Fixed_CanSelectWhen_SEF_Staple4", "@CM_PaperSize_Custom_CanSelectWhen_Staple4"}, nullptr},
    {83, "SP_CNST_6721", kCovers, kBlankNotTray8, kSizeMissing, {"@CM_PaperSize_CanSelectWhen_FoldingType_BiFold"}, nullptr},
    {84, "SP_CNST_6652_FACEUP", kInserts, kFree, kSizeOrCustom, {"@CM_PaperSize_Fixed_CanOutput_OutputBin_Side", "@CM_PaperSize_Custom_CanOutput_OutputBin_Side"}, nullptr},
    {84, "SP_CNST_6652_TOP", kInserts, kFree, kSizeOrCustom, {"@CM_PaperSize_Fixed_CanOutput_OutputMethod_Top", "@CM_PaperSize_Custom_CanOutput_OutputMethod_Top"}, nullptr},
    {84, "SP_CNST_6652_LARGESTACK", kInserts, kFree, kSizeOrCustom, {"@CM_PaperSize_Fixed_CanOutput_OutputMethod_LargeStack", "@CM_PaperSize_Custom_CanOutput_OutputMethod_LargeStack"}, nullptr},
    {84, "SP_CNST_6652_HCSTACK", kInserts, kFree, kSizeOrCustom, {"@CM_PaperSize_Fixed_CanOutput_OutputMethod_HCStack", "@CM_PaperSize_Custom_CanOutput_OutputMethod_HCStack"}, nullptr},
    {84, "SP_CNST_6652_FACEDOWN", kInserts, kFree, kSizeOrCustom, {"@CM_PaperSize_Fixed_CanOutput_OutputMethod_FaceDown", "@CM_PaperSize_Custom_CanOutput_OutputMethod_FaceDown"}, nullptr},
    {84, "SP_CNST_6652_MAILBIN", kInserts, kFree, kSizeOrCustom, {"@CM_PaperSize_Fixed_CanOutput_OutputMethod_MailBin", "@CM_PaperSize_Custom_CanOutput_OutputMethod_MailBin"}, nullptr},
    {85, "SP_CNST_6654_FACEUP", kInserts, kFree, kTypeMissing, {"@CM_PaperType_CanOutput_OutputMethod_FaceUp"}, nullptr},
    {85, "SP_CNST_6654_TOP", kInserts, kFree, kTypeMissing, {"@CM_PaperType_CanOutput_OutputMethod_Top"}, nullptr},
    {85, "SP_CNST_6654_LARGESTACK", kInserts, kFree, kTypeMissing, {"@CM_PaperType_CanOutput_OutputMethod_LargeStack"}, nullptr},
    {85, "SP_CNST_6654_HCSTACK", kInserts, kFree, kTypeMissing, {"@CM_PaperType_CanOutput_OutputMethod_HCStack"}, nullptr},
    {85, "SP_CNST_6654_FACEDOWN", kInserts, kFree, kTypeMissing, {"@CM_PaperType_CanOutput_OutputMethod_FaceDown"}, nullptr},
    {85, "SP_CNST_6654_MAILBIN", kInserts, kFree, kTypeMissing, {"@CM_PaperType_CanOutput_OutputMethod_MailBin"}, nullptr},
    {86, "SP_CNST_6689_FACEUP", kExceptions, kFree, kSizeOrCustom, {"@CM_PaperSize_Fixed_CanOutput_OutputBin_Side", "@CM_PaperSize_Custom_CanOutput_OutputBin_Side"}, nullptr},
    {86, "SP_CNST_6689_TOP", kExceptions, kFree, kSizeOrCustom, {"@CM_PaperSize_Fixed_CanOutput_OutputMethod_Top", "@CM_PaperSize_Custom_CanOutput_OutputMethod_Top"}, nullptr},
    {86, "SP_CNST_6689_LARGESTACK", kExceptions, kFree, kSizeOrCustom, {"@CM_PaperSize_Fixed_CanOutput_OutputMethod_LargeStack", "@CM_PaperSize_Custom_CanOutput_OutputMethod_LargeStack"}, nullptr},
    {86, "SP_CNST_6689_HCSTACK", kExceptions, kFree, kSizeOrCustom, {"@CM_PaperSize_Fixed_CanOutput_OutputMethod_HCStack", "@CM_PaperSize_Custom_CanOutput_OutputMethod_HCStack"}, nullptr},
    {86, "SP_CNST_6689_FACEDOWN", kExceptions, kFree, kSizeOrCustom, {"@CM_PaperSize_Fixed_CanOutput_OutputMethod_FaceDown", "@CM_PaperSize_Custom_CanOutput_OutputMethod_FaceDown"}, nullptr},
    {86, "SP_CNST_6689_MAILBIN", kExceptions, kFree, kSizeOrCustom, {"@CM_PaperSize_Fixed_CanOutput_OutputMethod_MailBin", "@CM_PaperSize_Custom_CanOutput_OutputMethod_MailBin"}, nullptr},
    {87, "SP_CNST_6691_FACEUP", kExceptions, kFree, kTypeMissing, {"@CM_PaperType_CanOutput_OutputMethod_FaceUp"}, nullptr},
    {87, "SP_CNST_6691_TOP", kExceptions, kFree, kTypeMissing, {"@CM_PaperType_CanOutput_OutputMethod_Top"}, nullptr},
    {87, "SP_CNST_6691_LARGESTACK", kExceptions, kFree, kTypeMissing, {"@CM_PaperType_CanOutput_OutputMethod_LargeStack"}, nullptr},
    {87, "SP_CNST_6691_HCSTACK", kExceptions, kFree, kTypeMissing, {"@CM_PaperType_CanOutput_OutputMethod_HCStack"}, nullptr},
    {87, "SP_CNST_6691_FACEDOWN", kExceptions, kFree, kTypeMissing, {"@CM_PaperType_CanOutput_OutputMethod_FaceDown"}, nullptr},
    {87, "SP_CNST_6691_MAILBIN", kExceptions, kFree, kTypeMissing, {"@CM_PaperType_CanOutput_OutputMethod_MailBin"}, nullptr},
    {88, "SP_CNST_6724_FACEUP", kCovers, kBlankNotTray8, kSizeOrCustom, {"@CM_PaperSize_Fixed_CanOutput_OutputBin_Side", "@CM_PaperSize_Custom_CanOutput_OutputBin_Side"}, nullptr},
    {88, "SP_CNST_6724_TOP", kCovers, kBlankNotTray8, kSizeOrCustom, {"@CM_PaperSize_Fixed_CanOutput_OutputMethod_Top", "@CM_PaperSize_Custom_CanOutput_OutputMethod_Top"}, nullptr},
    {88, "SP_CNST_6724_LARGESTACK", kCovers, kBlankNotTray8, kSizeOrCustom, {"@CM_PaperSize_Fixed_CanOutput_OutputMethod_LargeStack", "@CM_PaperSize_Custom_CanOutput_OutputMethod_LargeStack"}, nullptr},
    {88, "SP_CNST_6724_HCSTACK", kCovers, kBlankNotTray8, kSizeOrCustom, {"@CM_PaperSize_Fixed_CanOutput_OutputMethod_HCStack", "@CM_PaperSize_Custom_CanOutput_OutputMethod_HCStack"}, nullptr},
    {88, "SP_CNST_6724_FACEDOWN", kCovers, kBlankNotTray8, kSizeOrCustom, {"@CM_PaperSize_Fixed_CanOutput_OutputMethod_FaceDown", "@CM_PaperSize_Custom_CanOutput_OutputMethod_FaceDown"}, nullptr},
    {88, "SP_CNST_6724_MAILBIN", kCovers, kBlankNotTray8, kSizeOrCustom, {"@CM_PaperSize_Fixed_CanOutput_OutputMethod_MailBin", "@CM_PaperSize_Custom_CanOutput_OutputMethod_MailBin"}, nullptr},
    {89, "SP_CNST_6726_FACEUP", kCovers, kFree, kTypeMissing, {"@CM_PaperType_CanOutput_OutputMethod_FaceUp"}, nullptr},
    {89, "SP_CNST_6726_TOP", kCovers, kFree, kTypeMissing, {"@CM_PaperType_CanOutput_OutputMethod_Top"}, nullptr},
    {89, "SP_CNST_6726_LARGESTACK", kCovers, kFree, kTypeMissing, {"@CM_PaperType_CanOutput_OutputMethod_LargeStack"}, nullptr},
    {89, "SP_CNST_6726_HCSTACK", kCovers, kFree, kTypeMissing, {"@CM_PaperType_CanOutput_OutputMethod_HCStack"}, nullptr},
    {89, "SP_CNST_6726_FACEDOWN", kCovers, kFree, kTypeMissing, {"@CM_PaperType_CanOutput_OutputMethod_FaceDown"}, nullptr},
    {89, "SP_CNST_6726_MAILBIN", kCovers, kFree, kTypeMissing, {"@CM_PaperType_CanOutput_OutputMethod_MailBin"}, nullptr},
    {91, "SP_CNST_6626_2HOLES", kCovers, kBlankNotTray8, kSizeMissing, {"@CM_PaperSize_CanSelectWhen_LEF_PunchHole2"}, "SP_CNST_7108_2HOLES"},
    {92, "SP_CNST_6626_3HOLES", kCovers, kBlankNotTray8, kSizeMissing, {"@CM_PaperSize_CanSelectWhen_LEF_PunchHole3"}, "SP_CNST_7108_3HOLES"},
    {93, "SP_CNST_6626_4HOLES", kCovers, kBlankNotTray8, kSizeMissing, {"@CM_PaperSize_CanSelectWhen_LEF_PunchHole4"}, "SP_CNST_7108_4HOLES"},
    {94, "SP_CNST_6626_COIL", kCovers, kBlankNotTray8, kSizeMissing, {"@CM_PaperSize_CanSelectWhen_LEF_PunchHole_Coil"}, "SP_CNST_7108_COIL"},
    {95, "SP_CNST_6697_2HOLES", kCovers, kBlankNotTray8, kSizeMissing, {"@CM_PaperSize_CanSelectWhen_SEF_PunchHole2"}, "SP_CNST_7109_2HOLES"},
    {96, "SP_CNST_6697_3HOLES", kCovers, kBlankNotTray8, kSizeMissing, {"@CM_PaperSize_CanSelectWhen_SEF_PunchHole3"}, "SP_CNST_7109_3HOLES"},
    {97, "SP_CNST_6697_4HOLES", kCovers, kBlankNotTray8, kSizeMissing, {"@CM_PaperSize_CanSelectWhen_SEF_PunchHole4"}, "SP_CNST_7109_4HOLES"},
    {98, "SP_CNST_6697_COIL", kCovers, kBlankNotTray8, kSizeMissing, {"@CM_PaperSize_CanSelectWhen_SEF_PunchHole_Coil"}, "SP_CNST_7109_COIL"},
    {99, "SP_CNST_7085", kExceptions, kFree, kTypeMissing, {"@CM_PaperType_CanSelectWhen_FoldingType_FoldAndStaple"}, nullptr},
    {100, "SP_CNST_7087", kExceptions, kFree, kSizeMissing, {"@CM_PaperSize_CanSelectWhen_BookletFinishing"}, nullptr},
    {101, "SP_CNST_7102", kExceptions, kFree, kSizeOrCustom, {"@CM_PaperSize_Fixed_CanSelectWhen_LEF_Staple2", "@CM_PaperSize_Custom_CanSelectWhen_Staple2"}, nullptr},
    {102, "SP_CNST_7103", kExceptions, kFree, kSizeOrCustom, {"@CM_PaperSize_Fixed_CanSelectWhen_SEF_Staple2", "@CM_PaperSize_Custom_CanSelectWhen_Staple2"}, nullptr},
    {103, "SP_CNST_7104", kExceptions, kFree, kSizeMissing, {"@CM_PaperSize_Can_LEF_Rear_Staple"}, nullptr},
    {104, "SP_CNST_7105", kExceptions, kFree, kSizeMissing, {"@CM_PaperSize_Can_SEF_Rear_Staple"}, nullptr},
    {105, "SP_CNST_7106", kExceptions, kFree, kSizeOrCustom, {"@CM_PaperSize_Fixed_CanSelectWhen_LEF_Staple4", "@CM_PaperSize_Custom_CanSelectWhen_Staple4"}, nullptr},
    {106, "SP_CNST_7107", kExceptions, kFree, kSizeOrCustom, {"@CM_PaperSize_Fixed_CanSelectWhen_SEF_Staple4", "@CM_PaperSize_Custom_CanSelectWhen_Staple4"}, nullptr},
    {107, "SP_CNST_7079", kCovers, kFree, kTypeMissing, {"@CM_PaperType_CanSelectWhen_FoldingType_FoldAndStaple"}, nullptr},
    {108, "SP_CNST_7090", kCovers, kBlankNotTray8, kSizeOrCustom, {"@CM_PaperSize_Fixed_CanSelectWhen_LEF_Staple2", "@CM_PaperSize_Custom_CanSelectWhen_Staple2"}, nullptr},
    {109, "SP_CNST_7091", kCovers, kBlankNotTray8, kSizeOrCustom, {"@CM_PaperSize_Fixed_CanSelectWhen_SEF_Staple2", "@CM_PaperSize_Custom_CanSelectWhen_Staple2"}, nullptr},
    {110, "SP_CNST_7092", kCovers, kBlankNotTray8, kSizeMissing, {"@CM_PaperSize_Can_LEF_Rear_Staple"}, nullptr},
    {111, "SP_CNST_7093", kCovers, kBlankNotTray8, kSizeMissing, {"@CM_PaperSize_Can_SEF_Rear_Staple"}, nullptr},
    {112, "SP_CNST_7094", kCovers, kBlankNotTray8, kSizeOrCustom, {"@CM_PaperSize_Fixed_CanSelectWhen_LEF_Staple4", "@CM_PaperSize_Custom_CanSelectWhen_Staple4"}, nullptr},
    {113, "SP_CNST_7095", kCovers, kBlankNotTray8, kSizeOrCustom, {"@CM_PaperSize_Fixed_CanSelectWhen_SEF_Staple4", "@CM_PaperSize_Custom_CanSelectWhen_Staple4"}, nullptr},
    {114, "SP_CNST_7070", kInserts, kFree, kTypeMissing, {"@CM_PaperType_CanSelectWhen_FoldingType_FoldAndStaple"}, nullptr},
    {115, "SP_CNST_7074", kInserts, kFree, kSizeMissing, {"@CM_PaperSize_CanSelectWhen_BookletFinishing"}, nullptr},
    {116, "SP_CNST_7096", kInserts, kFree, kSizeOrCustom, {"@CM_PaperSize_Fixed_CanSelectWhen_LEF_Staple2", "@CM_PaperSize_Custom_CanSelectWhen_Staple2"}, nullptr},
    {117, "SP_CNST_7097", kInserts, kFree, kSizeOrCustom, {"@CM_PaperSize_Fixed_CanSelectWhen_SEF_Staple2", "@CM_PaperSize_Custom_CanSelectWhen_Staple2"}, nullptr},
    {118, "SP_CNST_7098", kInserts, kFree, kSizeMissing, {"@CM_PaperSize_Can_LEF_Rear_Staple"}, nullptr},
    {119, "SP_CNST_7099", kInserts, kFree, kSizeMissing, {"@CM_PaperSize_Can_SEF_Rear_Staple"}, nullptr},
    {120, "SP_CNST_7100", kInserts, kFree, kSizeOrCustom, {"@CM_PaperSize_Fixed_CanSelectWhen_LEF_Staple4", "@CM_PaperSize_Custom_CanSelectWhen_Staple4"}, nullptr},
    {121, "SP_CNST_7101", kInserts, kFree, kSizeOrCustom, {"@CM_PaperSize_Fixed_CanSelectWhen_SEF_Staple4", "@CM_PaperSize_Custom_CanSelectWhen_Staple4"}, nullptr},
    {122, "SP_CNST_7081", kExceptions, kFree, kSizeMissing, {"@CM_PaperSize_CanSelectWhen_FoldingType_BiFold"}, nullptr},
    {123, "SP_CNST_7083", kExceptions, kFree, kTypeMissing, {"@CM_PaperType_CanSelectWhen_FoldingType_BiFold"}, nullptr},
    {124, "SP_CNST_7076", kCovers, kBlankNotTray8, kSizeMissing, {"@CM_PaperSize_CanSelectWhen_FoldingType_BiFold"}, nullptr},
    {125, "SP_CNST_7078", kCovers, kFree, kTypeMissing, {"@CM_PaperType_CanSelectWhen_FoldingType_BiFold"}, nullptr},
    {126, "SP_CNST_7068", kInserts, kFree, kSizeMissing, {"@CM_PaperSize_CanSelectWhen_FoldingType_BiFold"}, nullptr},
    {127, "SP_CNST_7072", kInserts, kFree, kTypeMissing, {"@CM_PaperType_CanSelectWhen_FoldingType_BiFold"}, nullptr},
    {128, "SP_CNST_7181_NONE", kCovers, kFree, kHalfSheetType, {"@CM_PaperType_CanOutput_OutputMethod_None"}, nullptr},
    {129, "SP_CNST_7181_TOP", kCovers, kFree, kHalfSheetType, {"@CM_PaperType_CanOutput_OutputMethod_Top"}, nullptr},
    {130, "SP_CNST_7181_LARGESTACK", kCovers, kFree, kHalfSheetType, {"@CM_PaperType_CanOutput_OutputMethod_LargeStack"}, nullptr},
    {131, "SP_CNST_7181_FACEUP", kCovers, kFree, kHalfSheetType, {"@CM_PaperType_CanOutput_OutputMethod_FaceUp"}, nullptr},
    {132, "SP_CNST_7181_FACEDOWN", kCovers, kFree, kHalfSheetType, {"@CM_PaperType_CanOutput_OutputMethod_FaceDown"}, nullptr},
    {133, "SP_CNST_7181_HCSTACK", kCovers, kFree, kHalfSheetType, {"@CM_PaperType_CanOutput_OutputMethod_HCStack"}, nullptr},
    {134, "SP_CNST_7181_MAILBIN", kCovers, kFree, kHalfSheetType, {"@CM_PaperType_CanOutput_OutputMethod_MailBin"}, nullptr},
    {135, "SP_CNST_7183_NONE", kExceptions, kFree, kHalfSheetType, {"@CM_PaperType_CanOutput_OutputMethod_None"}, nullptr},
    {136, "SP_CNST_7183_TOP", kExceptions, kFree, kHalfSheetType, {"@CM_PaperType_CanOutput_OutputMethod_Top"}, nullptr},
    {137, "SP_CNST_7183_LARGESTACK", kExceptions, kFree, kHalfSheetType, {"@CM_PaperType_CanOutput_OutputMethod_LargeStack"}, nullptr},
    {138, "SP_CNST_7183_FACEUP", kExceptions, kFree, kHalfSheetType, {"@CM_PaperType_CanOutput_OutputMethod_FaceUp"}, nullptr},
    {139, "SP_CNST_7183_FACEDOWN", kExceptions, kFree, kHalfSheetType, {"@CM_PaperType_CanOutput_OutputMethod_FaceDown"}, nullptr},
    {140, "SP_CNST_7183_HCSTACK", kExceptions, kFree, kHalfSheetType, {"@CM_PaperType_CanOutput_OutputMethod_HCStack"}, nullptr},
    {141, "SP_CNST_7183_MAILBIN", kExceptions, kFree, kHalfSheetType, {"@CM_PaperType_CanOutput_OutputMethod_MailBin"}, nullptr},
    {142, "SP_CNST_7185_NONE", kInserts, kFree, kHalfSheetType, {"@CM_PaperType_CanOutput_OutputMethod_None"}, nullptr},
    {143, "SP_CNST_7185_TOP", kInserts, kFree, kHalfSheetType, {"@CM_PaperType_CanOutput_OutputMethod_Top"}, nullptr},
    {144, "SP_CNST_7185_LARGESTACK", kInserts, kFree, kHalfSheetType, {"@CM_PaperType_CanOutput_OutputMethod_LargeStack"}, nullptr},
    {145, "SP_CNST_7185_FACEUP", kInserts, kFree, kHalfSheetType, {"@CM_PaperType_CanOutput_OutputMethod_FaceUp"}, nullptr},
    {146, "SP_CNST_7185_FACEDOWN", kInserts, kFree, kHalfSheetType, {"@CM_PaperType_CanOutput_OutputMethod_FaceDown"}, nullptr},
    {147, "SP_CNST_7185_HCSTACK", kInserts, kFree, kHalfSheetType, {"@CM_PaperType_CanOutput_OutputMethod_HCStack"}, nullptr},
    {148, "SP_CNST_7185_MAILBIN", kInserts, kFree, kHalfSheetType, {"@CM_PaperType_CanOutput_OutputMethod_MailBin"}, nullptr},
    {149, "SP_CNST_7965_7966_7967_7968_INDEX1_2", kCovers, kNotBlank, kTypeListed, {"@CM_SPPaperSize_CanSelectBy_SPPaperType_Tab"}, nullptr},
    {150, "SP_CNST_7965_7966_7967_7968_OHPSHEET", kCovers, kNotBlank, kTypeListed, {"@CM_SPPaperSize_CanSelectBy_SPPaperType_OHP"}, nullptr},
    {151, "SP_CNST_7965_7966_7967_7968_EXCEPTTHICKTYPE", kCovers, kNotBlank, kTypeListed, {"@CM_SPPaperSize_CanSelectBy_SPPaperType_ExceptThickType"}, nullptr},
    {155, "SP_CNST_PaperSize_CannotInvert", kAny, kFree, kSizeListedOrCustom, {"@CM_PaperSize_Cannot_Invert", "@CM_PaperSize_Custom_CanInvert"}, nullptr},
    {156, "SP_CNST_PaperType_CannotInvert", kAny, kFree, kTypeListed, {"@CM_PaperType_Cannot_Invert"}, nullptr},
    {157, "SP_CNST_PaperType_Tab", kAny, kFree, kTypeListed, {"@CM_PaperType_Cannot_Invert_Tab"}, nullptr},
    {158, "SP_CNST_PaperType_PrePrinted", kPrePrintedKinds, kPrePrinted, kTypeListed, {"@CM_PaperType_PrePrinted"}, nullptr},
    {159, "SP_CNST_PaperType_LimitationWhen_CoilPunch_And_OutputOptionIsAuto", kAny, kFree, kTypeListed, {"@CM_PaperType_LimitationWhen_CoilPunch_And_OutputOptionIsAuto"}, nullptr},
    {160, "SP_CNST_PaperSize_LimitationWhen_CoilPunch_And_OutputOptionIsAuto", kAny, kFree, kSizeListedOrCustom, {"@CM_PaperSize_LimitationWhen_CoilPunch_And_OutputOptionIsAuto", "@CM_PaperSize_Custom_CanInvert"}, nullptr},
    {161, "SP_CNST_8904", kCovers, kNotTray8, kTypeMissing, {"@CM_PaperType_CanSelectWhen_CoilPunch"}, nullptr},
    {162, "SP_CNST_8905", kInserts, kNotTray8, kTypeMissing, {"@CM_PaperType_CanSelectWhen_CoilPunch"}, nullptr},
    {163, "SP_CNST_8906", kExceptions, kFree, kTypeMissing, {"@CM_PaperType_CanSelectWhen_CoilPunch"}, nullptr},
    {166, "SP_CNST_9008", kAny, kFree, kTypeMissing, {"@CM_PaperType_CanSelectWhen_PrefectFinishing"}, nullptr},
};
// clang-format on

constexpr const char* kSizes[] = {"A4", "A3", "A5", "Letter", "Legal", "Tabloid", "Ledger"};
// The paper types tried on each type rule. A row sorts them into passing and failing by its own
// lists, so a type added here is tried everywhere without further changes, and a value may pass
// one row and fail another.
constexpr const char* kTypes[] = {"Plain", "Thick", "Recycled", "Tab1", "Tab2", "Tab1Exception", "Custom01", "Thin"};
// Custom sizes (tenths of a millimetre) inside and outside every custom-size
// macro of the sample.
constexpr INT kInWidth = 2100, kInLength = 2970, kOutWidth = 800, kOutLength = 1400;

// Paper of a test entry. Width comes before length here, while the element constructors take
// length before width, so Make passes the two in the opposite order. Standard sizes leave both at
// 0; they are filled in together with the size "SpecifySize".
struct Paper {
  std::string size = "A4", type = "Plain";
  INT width = 0, length = 0;
};

// A plain, copyable description of an entry, needed because the elements themselves are held by
// unique_ptr. It carries the fields of the three kinds together, and Make reads those that the
// kind takes. The order of the members counts, as some scenarios are written as {kind, paper,
// printing}.
struct EntryShape {
  INT kind = kSPInsert;
  Paper paper;
  std::string printing = "Blank", tray8 = "Off", cover_option = "FrontOnly", duplex = "None";
};

// Builds the element of a shape. What the rules under test do not vary is fixed: white paper,
// millimetres, and the state 0 at the end.
std::unique_ptr<CSPElement> Make(const EntryShape& s) {
  const Paper& p = s.paper;
  // Front and back covers are one class, told apart by the kind handed to the constructor.
  if (s.kind == kSPFrontCover || s.kind == kSPBackCover)
    return std::make_unique<CSP_CoverElement>(s.cover_option, p.size, "White", p.type, s.printing, s.tray8,
                                              "Millimeter", p.length, p.width, s.kind, 0);
  // An insert takes the inserter setting but neither printing nor duplex, so those two fields of
  // the shape have no effect on it. Its quantity is 1 and its page 3 in all tests here.
  if (s.kind == kSPInsert)
    return std::make_unique<CSP_InsertElement>("After", p.size, "White", p.type, s.tray8, "Millimeter", 1, 3, p.length,
                                               p.width, 0);
  // An exception range takes neither printing nor the inserter setting, so setting tray8 on such a
  // shape changes nothing in the element built from it.
  auto e =
      std::make_unique<CSP_ExceptionElement>(p.size, "White", p.type, "Millimeter", p.length, p.width, kSPException, 0);
  // The duplex and the page range are not constructor arguments and have to be set afterwards. The
  // range is 2 to 4 whatever the shape says.
  e->SetExceptionDuplex(s.duplex);
  e->SetStartPage(2);
  e->SetEndPage(4);
  return e;
}

// Runs the checker on lists of entries over the sample's settings. Run replaces the entries of the
// list and evaluates it; the results are not returned but written into the settings as flags,
// where Flag reads them. A test may call Run many times, since an evaluation starts by putting the
// flags back to "False".
class Checker : public sp_test::SampleTest {
 protected:
  void SetUp() override {
    // Comes first, as the lines after it work on the model of the sample.
    SampleTest::SetUp();
    // Stored as an installed printer has them, so that the settings are
    // read from the registry once rather than at each look-up.
    model_->manager()->SaveSettings(model_->printer(), 0);
    model_->manager()->SaveSettings(model_->printer(), 1);
  }
  // Takes ownership of the entries. The assignment drops those of the run before, so the rules
  // meet nothing but the entries given here.
  void Run(std::vector<std::unique_ptr<CSPElement>> entries) {
    list_->GetEntries() = std::move(entries);
    // A new checker for each run: the macro lists are read when it is constructed, so changes a
    // test made to the settings, the levels or the partial macros just before are taken in.
    CSPConstraintChecker checker(dm());
    // Gets no entries as an argument; it works on the list filled above.
    checker.Evaluate();
  }
  // Lets a test write Run({shape, ...}). The elements are built and pushed one at a time because
  // an initializer list gives out const items, from which a unique_ptr could not be moved.
  void Run(std::initializer_list<EntryShape> shapes) {
    std::vector<std::unique_ptr<CSPElement>> entries;
    for (const EntryShape& s : shapes) entries.push_back(Make(s));
    Run(std::move(entries));
  }
  // The result of GetValue is not looked at. If it writes nothing, the text stays empty and equals
  // neither "True" nor "False", so either expectation of a test fails.
  std::string Flag(const char* name) {
    std::string value;
    dm()->GetValue(name, value);
    return value;
  }
  // A macro's list as the description gives it for the sample's settings;
  // the Z-fold types fall back to the C-fold ones, as the checker holds them.
  std::vector<std::string> ListOf(const std::string& macro) {
    // Chooses the feature whose options the macro is evaluated for. The name decides with one
    // exception: the staple macro lists paper types but is evaluated for "PaperSize". The macros
    // beginning with @CM_SPPaperSize_ do not match the prefix and are evaluated for "PaperType",
    // in line with their rows, which test types.
    const bool sizes = macro.starts_with("@CM_PaperSize_") || macro == "@CM_PaperType_CanSelectWhen_Staple";
    std::vector<std::string> list;
    // A failed evaluation matters for the Z-fold types alone, which then take the C-fold list. For
    // other macros the options collected so far are returned in spite of the failure. The call to
    // itself goes one level deep, as the C-fold name does not meet this condition.
    if (!dm()->EvaluateMacro(macro, sizes ? "PaperSize" : "PaperType", list) &&
        macro == "@CM_PaperType_CanSelectWhen_FoldingType_ZTriFold")
      return ListOf("@CM_PaperType_CanSelectWhen_FoldingType_CTriFold");
    return list;
  }
  // Compares the whole text with its case, so "thin" is not found in a list that has "Thin".
  static bool In(const std::vector<std::string>& list, const std::string& v) {
    return std::find(list.begin(), list.end(), v) != list.end();
  }
};

// The entry kind a row is tried on, and one it never tests.
INT KindOf(Kinds kinds) {
  // Rows for covers, for any kind and for the pre-printed kinds are all tried on a front cover.
  return kinds == kInserts ? kSPInsert : kinds == kExceptions ? kSPException : kSPFrontCover;
}
// Gives 0 for rows of any kind and of the pre-printed kinds, which tells the caller that there is
// no other kind to try. Covers and exceptions are crossed with an insert, inserts with an
// exception range.
INT OtherKind(Kinds kinds) {
  return kinds == kInserts ? kSPException : kinds == kExceptions || kinds == kCovers ? kSPInsert : 0;
}

// An entry of the row's kind that meets its condition.
EntryShape Meeting(const Row& row, INT kind) {
  // The defaults of the shape already meet part of the conditions: tray8 is "Off", so kNotTray8
  // and the second half of kBlankNotTray8 need no step here.
  EntryShape s;
  s.kind = kind;
  // An entry without a condition is blank as well. The pre-printed condition needs "Both" and not
  // just "Printed", which is the value Breaking uses to undo it.
  s.printing = row.condition == kNotBlank ? "Printed" : row.condition == kPrePrinted ? "Both" : "Blank";
  // Read for exception ranges alone. The pre-printed row is tried on a front cover, where the
  // printing decides; the exception side of that rule is covered by two of the scenarios further
  // down.
  s.duplex = row.condition == kPrePrinted ? "DuplexShortEdge" : "None";
  return s;
}

// The same entry with the row's condition broken, or false when it has none
// that the kind carries.
bool Breaking(const Row& row, EntryShape& s) {
  switch (row.condition) {
    // For kBlankNotTray8 only the blank half is broken, by printing the cover. The inserter half
    // has a scenario of its own, the blank cover from the inserter.
    case kBlankNotTray8:
    case kBlank:
      s.printing = "Printed";
      return true;
    case kNotTray8:
      // An exception range carries no inserter setting, so the condition cannot be broken on it;
      // returning true would make the caller expect "False" from an entry that had not changed.
      if (s.kind == kSPException) return false;
      s.tray8 = "On";
      return true;
    case kNotBlank:
      s.printing = "Blank";
      return true;
    // Undoes both things the condition may rest on, the printing of a cover and the duplex of an
    // exception range, so the same case serves either kind.
    case kPrePrinted:
      s.printing = "Printed";
      s.duplex = "None";
      return true;
    // Rows marked kFree end here: with no condition to break, the caller leaves out that step.
    default:
      return false;
  }
}

// Takes each row through the same steps. The sizes or types are split into passing and failing by
// the lists of the sample, each value is run on an entry that meets the row, then one failing
// value is run with the condition broken and on another kind, and last come the custom sizes. The
// expected results are worked out from ListOf, not from the lists the checker holds, so the two
// are independent readings of the description.
TEST_F(Checker, EveryListRuleRaisesItsFlagForAFailingEntryOnly) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(testing::Message() << "call " << row.call << " " << row.flag);
    // Lines up with row.macros by index. The custom-size macro of a row gets an entry as well, but
    // the lambda below reads only the fixed lists ahead of it.
    std::vector<std::vector<std::string>> lists;
    for (const char* m : row.macros) lists.push_back(ListOf(m));
    // Whether the row varies the size of the paper or its type; the three type tests are the ones
    // left out.
    const bool sizes = row.test != kTypeMissing && row.test != kTypeListed && row.test != kHalfSheetType;
    // Whether the row has a custom-size macro, which must then be the last of its macros.
    const bool custom =
        row.test == kSizeOrCustom || row.test == kSizeInNeitherOrCustom || row.test == kSizeListedOrCustom;
    // Whether a standard value raises the flag.
    auto raises = [&](const std::string& v) {
      // Standard values only. The tests with "OrCustom" therefore share a branch with their plain
      // forms here, and their custom sizes are tried at the end of the loop.
      switch (row.test) {
        case kSizeMissing:
        case kTypeMissing:
        case kSizeOrCustom:
          return !In(lists[0], v);
        case kSizeInNeither:
        case kSizeInNeitherOrCustom:
          // Being in one list is enough to pass. A4, which is missing from the empty short-edge
          // two-hole list but is in the long-edge one, raises no flag.
          return !In(lists[0], v) && !In(lists[1], v);
        case kHalfSheetType:
          // Here both lists are needed: a type missing from either raises the flag. Recycled is in
          // the half-sheet list and in the top tray's list but not in the mail bin's, so it passes
          // for the one and fails for the other.
          return !In(ListOf("@CM_PaperType_CanSelectWhen_ZFoldHalfSheet"), v) || !In(lists[0], v);
        // The two "listed" tests work the other way round: being in the list is what raises the
        // flag.
        default:
          return In(lists[0], v);
      }
    };
    // Either group may be empty, and its loop below then does nothing. The short-edge two-hole
    // list is empty in the sample, so for its rows all seven sizes fail and none pass.
    std::vector<std::string> passing, failing;
    // The two arrays differ in length and so in type; the spans give the conditional expression
    // one common type to loop over.
    for (const char* v : sizes ? std::span<const char* const>(kSizes) : std::span<const char* const>(kTypes))
      (raises(v) ? failing : passing).push_back(v);
    ASSERT_FALSE(failing.empty() && passing.empty());
    const INT kind = KindOf(row.kinds);
    // Takes the shape by value, so `base` stays as it was and each value is tried on a fresh copy.
    // The property the row does not vary keeps its default, A4 or Plain.
    auto with = [&](EntryShape s, const std::string& v) {
      (sizes ? s.paper.size : s.paper.type) = v;
      return s;
    };
    // An entry that meets the kind and the condition, so that in the two loops below the value
    // alone decides the flag.
    const EntryShape base = Meeting(row, kind);
    for (const std::string& v : passing) {
      // One entry at a time, so a flag can be traced to the value just tried. Other rules may
      // raise flags of their own for it; only the flag of the row and its mirror are looked at.
      Run({with(base, v)});
      EXPECT_EQ(Flag(row.flag), "False") << v << " passes";
      if (row.mirror) {
        EXPECT_EQ(Flag(row.mirror), "False") << v;
      }
    }
    for (const std::string& v : failing) {
      // The run before this may have left the flag "False" or "True"; either way the evaluation
      // sets it anew, so the order of the values does not matter.
      Run({with(base, v)});
      EXPECT_EQ(Flag(row.flag), "True") << v << " fails";
      if (row.mirror) {
        EXPECT_EQ(Flag(row.mirror), "True") << v;
      }
    }
    // The steps below take the first failing value, and front() needs one to exist. A row whose
    // values all pass ends here.
    if (failing.empty()) continue;
    // A failing value on an entry the rule does not concern raises nothing.
    EntryShape broken = with(base, failing.front());
    // The value still fails the list, so the broken condition is the one thing that can keep the
    // flag down. Rows without a condition skip this step.
    if (Breaking(row, broken)) {
      Run({broken});
      EXPECT_EQ(Flag(row.flag), "False") << "condition broken";
    }
    // Zero skips the step for rows that concern any kind. Otherwise only the kind differs from an
    // entry that raised the flag, which shows that the rule looks at the kind.
    if (const INT other = OtherKind(row.kinds)) {
      EntryShape s = with(base, failing.front());
      s.kind = other;
      Run({s});
      EXPECT_EQ(Flag(row.flag), "False") << "kind " << other;
    }
    if (!custom) continue;
    // Custom sizes go by the custom-size macro alone: inside its range they
    // pass, outside they fail. The sample's high-capacity stacker has no
    // custom-size macro: it takes no custom size at all.
    const bool no_custom = row.macros.back() == std::string("@CM_PaperSize_Custom_CanOutput_OutputMethod_HCStack");
    // Copies of the base entry, so kind and condition still hold and the flag hangs on the custom
    // size alone.
    EntryShape inside = base, outside = base;
    // 2100 by 2970 tenths is 210 by 297 mm. The one-staple macro, for one, allows widths of 148 to
    // 297 mm and lengths of 182 to 432 mm, so the size is inside.
    inside.paper = {"SpecifySize", "Plain", kInWidth, kInLength};
    // 800 by 1400 tenths is 80 by 140 mm, below the one-staple minimum of 148 by 182 mm in both
    // directions.
    outside.paper = {"SpecifySize", "Plain", kOutWidth, kOutLength};
    Run({inside});
    EXPECT_EQ(Flag(row.flag), no_custom ? "True" : "False") << "custom size inside";
    Run({outside});
    // Expected of all custom rows alike, also of those whose standard sizes raise the flag by
    // being in the list: the custom-size macro names what is allowed, whichever way round the
    // fixed list works.
    EXPECT_EQ(Flag(row.flag), "True") << "custom size outside";
  }
}

TEST_F(Checker, TheResetLeavesEveryFlagFalseForAnEmptyList) {
  const auto flags = CSPConstraintChecker::FlagNames();
  // Pins the number of flags. A flag added to the checker or taken from it has to be counted here
  // and in the next line.
  ASSERT_EQ(flags.size(), 252u);
  // A set drops repeated names, so the same count shows that no name is in the table twice.
  EXPECT_EQ(std::set<std::string>(flags.begin(), flags.end()).size(), 252u);
  // Raised by hand beforehand; otherwise a "False" below could be a value that was there all along
  // and would prove nothing about the reset.
  for (const char* f : flags) dm()->SetValue(f, "True");
  // The type is written out to hand over an empty list of elements. With no entries no rule can
  // raise a flag, so what remains is the work of the reset.
  Run(std::vector<std::unique_ptr<CSPElement>>{});
  for (const char* f : flags) EXPECT_EQ(Flag(f), "False") << f;
}

TEST_F(Checker, EachMacroIsHeldOnceWithTheZFoldTakingTheCFoldList) {
  CSPConstraintChecker checker(dm());
  // Nothing has been evaluated yet: constructing the checker is enough to have the lists held.
  for (const char* m : CSPConstraintChecker::CachedMacroNames()) EXPECT_TRUE(checker.IsMacroCached(m)) << m;
  // No Z-fold types in the sample: Recycled is a C-fold type, Thick is not.
  const std::string z = "@CM_PaperType_CanSelectWhen_FoldingType_ZTriFold";
  // The answers come from the C-fold list held under the Z-fold name, so callers ask by the Z-fold
  // name and need not know of the fallback.
  EXPECT_TRUE(checker.IsInMacroList(z, "Recycled"));
  EXPECT_TRUE(checker.IsNotInMacroList(z, "Thick"));
  // The sample's empty list fails every size; a name never cached fails none.
  EXPECT_TRUE(checker.IsNotInMacroList("@CM_PaperSize_CanSelectWhen_SEF_PunchHole2", "A4"));
  // The two questions are not opposites. For a name without a held list both answer false, as this
  // line and the next show, so a rule on such a name raises nothing whichever way it asks.
  // Custom-size macros give a range rather than options and are not held.
  EXPECT_FALSE(checker.IsNotInMacroList("@CM_PaperSize_Custom_CanSelectWhen_Staple2", "A4"));
  EXPECT_FALSE(checker.IsInMacroList("@CM_PaperSize_Custom_CanSelectWhen_Staple2", "A4"));
  // The fixed-size output lists are held, so standard sizes meet them.
  EXPECT_TRUE(checker.IsNotInMacroList("@CM_PaperSize_Fixed_CanOutput_OutputMethod_Top", "A3"));
}

// Runs the parser on texts without a sample or settings, which its static function allows. The
// text read starts after the first "^" and stops before the last "-", or at the end if there is
// none; in it, terms are parted by "^". The first case thus gives the range 1 to 4, a width bound
// of ">=" 5 and a length bound of "<" 6, and drops "CUSTOM".
TEST(CustomSizeMacro, TheTextBetweenTheFirstCaretAndTheLastDashGivesTheLimits) {
  struct Case {
    const char* text;
    // Written as the four numbers of the range, the width and length limits, then their two
    // operators. What a text does not give stays at 0 or empty, so "{}" stands for a text that
    // yields nothing.
    CustomSizeLimits want;
  } const cases[] = {
      {"PaperSize^RANGE(1,2,3,4)^>=WIDTH(5)^<LENGTH(6)-CUSTOM", {1, 2, 3, 4, 5, 6, ">=", "<"}},
      // A term that begins with neither ">" nor "<" is skipped.
      {"^RANGE(10,20,30,40)^=WIDTH(7)^<=LENGTH(8)", {10, 20, 30, 40, 0, 8, "", "<="}},
      {"^RANGE( 7 ,+8,9,12mm)^>WIDTH(x)^>HEIGHT(3)", {7, 8, 9, 12, 0, 0, ">", ""}},
      // The last "-" ends the text, a minus sign too.
      {"^RANGE(1,-8,9,12)^>WIDTH(3)", {1, 0, 0, 0, 0, 0, "", ""}},
      // Terms after the last "-" are left out, and text before the first
      // "^" is no range.
      {"(1,1,1,1)^RANGE(5,6,7,8)-^>WIDTH(9)", {5, 6, 7, 8, 0, 0, "", ""}},
      {"^RANGE(1,2)", {1, 2, 0, 0, 0, 0, "", ""}},
      {"^RANGE(99999999999,2,3,4", {INT_MAX, 2, 3, 4, 0, 0, "", ""}},
      {"RANGE(1,2,3,4)", {}},
      {"", {}},
  };
  // The odd texts show how forgiving the numbers are: blanks and a plus sign are accepted, "12mm"
  // is read as 12, a value too large becomes INT_MAX, and a missing closing bracket does no harm.
  // "WIDTH(x)" sets its operator but leaves the limit 0, and the unknown term "HEIGHT" sets
  // nothing.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A fresh object for each text, because the parser fills in what it finds; limits left from
    // the case before would hide a value that was not set.
    CustomSizeLimits got;
    CSPConstraintChecker::ParseCustomSizeText(c.text, got);
    // Compared field by field, so that a failure names the field that is off.
    EXPECT_EQ(got.MinWidth, c.want.MinWidth);
    EXPECT_EQ(got.MinLength, c.want.MinLength);
    EXPECT_EQ(got.MaxWidth, c.want.MaxWidth);
    EXPECT_EQ(got.MaxLength, c.want.MaxLength);
    EXPECT_EQ(got.WidthLimit, c.want.WidthLimit);
    EXPECT_EQ(got.LengthLimit, c.want.LengthLimit);
    EXPECT_EQ(got.WidthOperator, c.want.WidthOperator);
    EXPECT_EQ(got.LengthOperator, c.want.LengthOperator);
  }
}

// Covers each operator at the limit and on one side of it: 5 passes "<=" 5 and ">=" 5 but fails
// ">" 5 and "<" 5. Without an operator there is no bound, so 9 against 1 passes, and so does an
// operator the function does not know, as "=" with 0 against 1.
TEST(CustomSizeMacro, CompareWithLimitTakesEachOperatorAndPassesWithoutOne) {
  struct Case {
    // Wider than the limit, in keeping with the parameter it is handed to.
    long long value;
    LONG limit;
    const char* op;
    bool want;
  } const cases[] = {{5, 5, "<=", true}, {6, 5, "<=", false}, {5, 5, ">=", true}, {4, 5, ">=", false},
                     {5, 5, ">", false}, {6, 5, ">", true},   {5, 5, "<", false}, {4, 5, "<", true},
                     {9, 1, "", true},   {0, 1, "=", true}};
  // The function takes the operator, the limit and then the value, while the cases give the value
  // first. The case {6, 5, "<="} asks whether 6 <= 5.
  for (const Case& c : cases)
    EXPECT_EQ(CSPConstraintChecker::CompareWithLimit(c.op, c.limit, c.value), c.want) << c.value << c.op << c.limit;
}

TEST_F(Checker, TheSampleMacrosGiveTheirLimitsUnderTheCurrentSettings) {
  CSPConstraintChecker checker(dm());
  CustomSizeLimits limits;
  // Evaluates the macro under the settings as they stand and parses the text it gives. An
  // assertion, as the limits below mean nothing if this fails.
  ASSERT_TRUE(checker.ParseCustomSizeMacro("@CM_PaperSize_Custom_CanSelectWhen_Staple1", limits));
  // The macro counts in thousandths of a millimetre and the entries in tenths: 148000 is 148 mm
  // and corresponds to a width of 1480 in an entry.
  EXPECT_EQ(limits.MinWidth, 148000);
  EXPECT_EQ(limits.MinLength, 182000);
  EXPECT_EQ(limits.MaxWidth, 297000);
  EXPECT_EQ(limits.MaxLength, 432000);
  // Bounds that come on top of the range: a width of 280 mm or more and a length below 200 mm.
  EXPECT_EQ(limits.WidthOperator, ">=");
  EXPECT_EQ(limits.WidthLimit, 280000);
  EXPECT_EQ(limits.LengthOperator, "<");
  EXPECT_EQ(limits.LengthLimit, 200000);
  CustomSizeLimits none;
  // The high-capacity stacker has no such macro in the sample, and the failure is reported to the
  // caller.
  EXPECT_FALSE(checker.ParseCustomSizeMacro("@CM_PaperSize_Custom_CanOutput_OutputMethod_HCStack", none));
  // The same macro as above without its leading "@" is not found; the sign is part of the name.
  EXPECT_FALSE(checker.ParseCustomSizeMacro("CM_PaperSize_Custom_CanSelectWhen_Staple1", none));
  // Neither failed call has written a range, so the limits are still the zeros they started with.
  EXPECT_EQ(none.MaxWidth, 0);
}

// The edge cases of the evaluation: a list, the flags it raises and those it
// must leave "False".
struct Scenario {
  const char* name;
  // In the order of the list, which some scenarios depend on: the failing staple type is tried
  // once on the first insert and once on the second.
  std::vector<EntryShape> entries;
  // Flags that must be "True" and flags that must be "False". Flags in neither list are not looked
  // at, so a scenario may raise others without failing.
  std::vector<const char*> raised, untouched;
};

// A cover on Plain paper. The option is "FrontOnly" unless given, for a back cover as well, so
// scenarios about both covers of one option pass "Both" themselves.
EntryShape Cov(INT kind, const char* printing, const char* size = "A4", const char* option = "FrontOnly") {
  EntryShape s;
  s.kind = kind;
  s.printing = printing;
  s.paper.size = size;
  s.cover_option = option;
  return s;
}
// An insert; Ins() alone is one on A4 Plain that does not come from the inserter.
EntryShape Ins(Paper paper = {}, const char* tray8 = "Off") {
  EntryShape s;
  s.kind = kSPInsert;
  s.paper = paper;
  s.tray8 = tray8;
  return s;
}
// An exception range; its duplex "None" stands for pages printed as the document is.
EntryShape Exc(Paper paper = {}, const char* duplex = "None") {
  EntryShape s;
  s.kind = kSPException;
  s.paper = paper;
  s.duplex = duplex;
  return s;
}
// Works on a copy and returns it, so it can be wrapped around Cov. Around Exc it would have no
// effect, as an exception range has no inserter setting.
EntryShape Tray8(EntryShape s) {
  s.tray8 = "On";
  return s;
}

// Each scenario pins a boundary the rows above do not reach. For two staples a custom width of
// 2970 still passes and 2980 fails. Inside the range an insert is refused only when it meets both
// extra bounds: 2900 by 4300 raises the flag, 2900 by 2970 meets the width bound alone and passes.
// Others show the printed or inserter-fed cover that escapes the hole rules, thin paper found by
// its exact spelling, and the pre-printed type that counts on short-edge duplex.
const Scenario kScenarios[] = {
    {"one exception range",
     {Exc()},
     {"SP_CNST_6589", "SP_CNST_6586", "SP_CNST_6595", "SP_CNST_6598", "SP_CNST_6601", "SP_CNST_6604", "SP_CNST_7019",
      "SP_CNST_7031"},
     {"SP_CNST_6551", "SP_CNST_6548", "SP_CNST_6553", "SP_CNST_7017", "SP_CNST_6558", "SP_CNST_6566", "SP_CNST_6972",
      "SP_CNST_8975"}},
    {"two covers and an insert",
     {Cov(kSPFrontCover, "Blank", "A4", "Both"), Ins(), Cov(kSPBackCover, "Blank", "A4", "Both")},
     {"SP_CNST_8975", "SP_CNST_7031", "SP_CNST_6551", "SP_CNST_6558", "SP_CNST_6972", "SP_CNST_6618_COVER"},
     {"SP_CNST_6614", "SP_CNST_6589"}},
    {"a front cover only",
     {Cov(kSPFrontCover, "Blank", "A4", "FrontOnly")},
     {"SP_CNST_6614", "SP_CNST_6615", "SP_CNST_6616", "SP_CNST_6551", "SP_CNST_6548", "SP_CNST_6553", "SP_CNST_7017",
      "SP_CNST_6618_COVER", "SP_CNST_8975"},
     {"SP_CNST_6618_OPTION", "SP_CNST_7915", "SP_CNST_SC16251"}},
    {"a printed cover outside the two-hole list",
     {Cov(kSPFrontCover, "Printed", "A3")},
     {"SP_CNST_6618_OPTION"},
     {"SP_CNST_6626_2HOLES", "SP_CNST_7108_2HOLES"}},
    {"a blank cover outside the two-hole list",
     {Cov(kSPFrontCover, "Blank", "A3")},
     {"SP_CNST_6626_2HOLES", "SP_CNST_7108_2HOLES"},
     {"SP_CNST_6626_4HOLES", "SP_CNST_7108_4HOLES"}},
    {"a blank cover from the inserter",
     {Tray8(Cov(kSPFrontCover, "Blank", "A3"))},
     {"SP_CNST_9040", "SP_CNST_7645", "SP_CNST_6868"},
     {"SP_CNST_6626_2HOLES", "SP_CNST_7108_2HOLES"}},
    {"a back cover printed on the front, a front cover on both sides",
     {Cov(kSPFrontCover, "Both"), Cov(kSPBackCover, "Front")},
     {"SP_CNST_7915", "SP_CNST_SC16251"},
     {}},
    {"a front cover printed on both sides, a blank back cover",
     {Cov(kSPFrontCover, "Both"), Cov(kSPBackCover, "Blank")},
     {},
     {"SP_CNST_7915", "SP_CNST_SC16251"}},
    {"an insert from the inserter", {Ins({}, "On")}, {"SP_CNST_9040", "SP_CNST_7645", "SP_CNST_6868"}, {}},
    {"an exception range never counts for the inserter",
     {Exc(), Ins()},
     {},
     {"SP_CNST_9040", "SP_CNST_7645", "SP_CNST_6868"}},
    {"the staple type fails on either of two inserts",
     {Ins({"A4", "Tab1"}), Ins({"A4", "Plain"})},
     {"SP_CNST_6623"},
     {}},
    {"the staple type fails on the second insert", {Ins({"A4", "Plain"}), Ins({"A4", "Tab1"})}, {"SP_CNST_6623"}, {}},
    {"a cover never raises an insert rule",
     {EntryShape{kSPFrontCover, {"A4", "Tab1"}, "Blank"}},
     {"SP_CNST_6704"},
     {"SP_CNST_6623"}},
    {"an insert in the short-edge three-hole list only",
     {Ins({"A3"})},
     {"SP_CNST_6646_3HOLES", "SP_CNST_7110_3HOLES"},
     {"SP_CNST_6648_3HOLES", "SP_CNST_7111_3HOLES", "SP_CNST_6651_3HOLES"}},
    {"an insert in the long-edge two-hole list, the short-edge one empty",
     {Ins({"A4"})},
     {"SP_CNST_6648_2HOLES"},
     {"SP_CNST_6651_2HOLES"}},
    {"an insert outside both two-hole lists", {Ins({"Legal"})}, {"SP_CNST_6651_2HOLES"}, {}},
    {"a custom insert exactly at the two-staple maximum width",
     {Ins({"SpecifySize", "Plain", 2970, 2970})},
     {},
     {"SP_CNST_6627"}},
    {"a custom insert wider than the two-staple range",
     {Ins({"SpecifySize", "Plain", 2980, 2970})},
     {"SP_CNST_6627"},
     {}},
    {"a custom insert in range meeting both two-staple bounds",
     {Ins({"SpecifySize", "Plain", 2900, 4300})},
     {"SP_CNST_6627"},
     {}},
    {"a custom insert in range meeting the width bound only",
     {Ins({"SpecifySize", "Plain", 2900, 2970})},
     {},
     {"SP_CNST_6627"}},
    {"a front cover outside both one-staple lists",
     {Cov(kSPFrontCover, "Printed", "Letter")},
     {"SP_CNST_6663", "SP_CNST_6703"},
     {"SP_CNST_6662", "SP_CNST_6702"}},
    {"a front cover outside both four-staple lists",
     {Cov(kSPFrontCover, "Printed", "A5")},
     {"SP_CNST_6668", "SP_CNST_6708"},
     {}},
    {"an insert of a standard size outside the top-tray list",
     {Ins({"A3"})},
     {"SP_CNST_6652_TOP", "SP_CNST_6652_FACEUP", "SP_CNST_6652_MAILBIN"},
     {"SP_CNST_6652_LARGESTACK", "SP_CNST_6652_FACEDOWN"}},
    {"a half-sheet cover type that the mail bin does not take",
     {Cov(kSPFrontCover, "Blank", "A4"), Cov(kSPBackCover, "Blank", "A4")},
     {},
     {"SP_CNST_7181_TOP", "SP_CNST_7181_MAILBIN"}},
    {"a recycled cover outside the mail bin's types",
     {EntryShape{kSPFrontCover, {"A4", "Recycled"}, "Blank"}},
     {"SP_CNST_7181_MAILBIN"},
     {"SP_CNST_7181_TOP"}},
    {"a custom insert that can be inverted",
     {Ins({"SpecifySize", "Plain", kInWidth, kInLength})},
     {},
     {"SP_CNST_PaperSize_CannotInvert", "SP_CNST_PaperSize_LimitationWhen_CoilPunch_And_OutputOptionIsAuto"}},
    {"a custom insert outside the inversion range",
     {Ins({"SpecifySize", "Plain", 3100, kInLength})},
     {"SP_CNST_PaperSize_CannotInvert", "SP_CNST_PaperSize_LimitationWhen_CoilPunch_And_OutputOptionIsAuto"},
     {}},
    {"a pre-printed exception range printed as the document",
     {Exc({"A4", "Custom01"}, "None")},
     {},
     {"SP_CNST_PaperType_PrePrinted", "SP_CNST_8980"}},
    {"a pre-printed exception range on short-edge duplex",
     {Exc({"A4", "Custom01"}, "DuplexShortEdge")},
     {"SP_CNST_PaperType_PrePrinted", "SP_CNST_8980"},
     {}},
    {"thin paper by its exact name only",
     {Ins({"A4", "thin"}), Exc({"A4", "THIN"})},
     {},
     {"SP_CNST_6624_6644_6681_THIN_PAPER"}},
    {"thin paper", {Exc({"A4", "Thin"})}, {"SP_CNST_6624_6644_6681_THIN_PAPER"}, {}},
    {"a custom size is neither small nor big",
     {Exc({"SpecifySize", "Plain", kInWidth, kInLength})},
     {"SP_CNST_6851", "SP_CNST_6852"},
     {}},
    {"a standard size is small or big", {Exc({"A3"}), Ins({"A5"})}, {}, {"SP_CNST_6851", "SP_CNST_6852"}},
    {"a tab cover that is printed",
     {EntryShape{kSPFrontCover, {"A4", "Tab1"}, "Printed"}},
     {"SP_CNST_7965_7966_7967_7968_INDEX1_2"},
     {"SP_CNST_7965_7966_7967_7968_EXCEPTTHICKTYPE"}},
    {"a blank tab cover",
     {EntryShape{kSPFrontCover, {"A4", "Tab1"}, "Blank"}},
     {},
     {"SP_CNST_7965_7966_7967_7968_INDEX1_2"}},
};

TEST_F(Checker, TheEdgeCasesOfTheEvaluation) {
  // A failing flag is reported with the name of its scenario, so names in the table should stay
  // distinct.
  for (const Scenario& s : kScenarios) {
    SCOPED_TRACE(s.name);
    std::vector<std::unique_ptr<CSPElement>> entries;
    // The shapes of a scenario are held in a vector, which does not convert to the initializer
    // list of the shorter Run, so the elements are built here.
    for (const EntryShape& e : s.entries) entries.push_back(Make(e));
    Run(std::move(entries));
    for (const char* f : s.raised) EXPECT_EQ(Flag(f), "True") << f;
    // These give the scenarios their edge: most pair a raised flag with a neighbouring one that a
    // slightly wrong rule would raise too.
    for (const char* f : s.untouched) EXPECT_EQ(Flag(f), "False") << f;
  }
}

// A macro whose evaluation fails part-way is held with the options it gave;
// the Z-fold types alone fall back to the C-fold list when theirs fails.
TEST_F(Checker, AMacroIsHeldWithWhatItsEvaluationGaveWhateverItAnswered) {
  // Makes the evaluation of this macro fail after giving the one option "Plain". Both entries have
  // to be set before the checker is constructed, as that is when the lists are read.
  dm()->partial_macros["@CM_PaperType_CanSelectWhen_Staple"] = {"Plain"};
  // An option that is not a C-fold type, so a list holding it could only have come from the failed
  // Z-fold evaluation.
  dm()->partial_macros["@CM_PaperType_CanSelectWhen_FoldingType_ZTriFold"] = {"Thick"};
  CSPConstraintChecker checker(dm());
  // The macro failed and is held all the same: Plain is found, and Thick counts as missing rather
  // than as unknown.
  EXPECT_TRUE(checker.IsInMacroList("@CM_PaperType_CanSelectWhen_Staple", "Plain"));
  EXPECT_TRUE(checker.IsNotInMacroList("@CM_PaperType_CanSelectWhen_Staple", "Thick"));
  const std::string z = "@CM_PaperType_CanSelectWhen_FoldingType_ZTriFold";
  // The C-fold list replaces the partial one and is not added to it: Recycled from the C-fold list
  // is found, while the Thick given before the failure is gone.
  EXPECT_TRUE(checker.IsInMacroList(z, "Recycled"));
  EXPECT_FALSE(checker.IsInMacroList(z, "Thick"));
  // The rules read the list held: a plain insert passes the staple rule.
  Run({Ins({"A4", "Plain"})});
  // Run constructs a checker of its own, which meets the same partial macros, so the rule judges
  // by the list with Plain alone.
  EXPECT_EQ(Flag("SP_CNST_6623"), "False");
  Run({Ins({"A4", "Thick"})});
  // Completes the pair: with only Plain in the list held, Thick raises the staple flag.
  EXPECT_EQ(Flag("SP_CNST_6623"), "True");
}

// The shared tests called on their own: a macro the checker does not hold
// fails no value, and the two-list tests need both lists; an absent entry
// raises nothing.
TEST_F(Checker, TheSharedTestsNeedTheListsTheyName) {
  // Only a place to read the outcome from. The tests take the flag as an argument, and this one is
  // among those that the reset puts back to "False".
  const char* kFlag = "SP_CNST_6651_2HOLES";
  const char* kSef = "@CM_PaperSize_CanSelectWhen_SEF_PunchHole2";  // held, empty in the sample
  const char* kLef = "@CM_PaperSize_CanSelectWhen_LEF_PunchHole2";  // held, A4 in it
  // A name that is not in the checker's table of macros, so no list is held for it. That differs
  // from kSef, whose list is held but empty and therefore fails every size.
  const char* kNone = "@CM_PaperSize_NotADescriptionMacro";
  using Call = std::function<void(CSPConstraintChecker&, const CSPElement*)>;
  struct Case {
    const char* name;
    Paper paper;
    // Calls one shared test directly, without the kind and condition checks of the whole
    // evaluation. The lambdas capture the names above by reference and are run before the test
    // function returns.
    Call call;
    bool raised;
  } const cases[] = {
      {"size missing from a held list", {"Legal"}, [&](auto& c, auto* e) { c.FlagIfSizeNotListed(e, kFlag, kLef); },
       true},
      {"size in a held list", {"A4"}, [&](auto& c, auto* e) { c.FlagIfSizeNotListed(e, kFlag, kLef); }, false},
      {"size against an empty list", {"A4"}, [&](auto& c, auto* e) { c.FlagIfSizeNotListed(e, kFlag, kSef); },
       true},
      {"size against a list not held", {"Legal"}, [&](auto& c, auto* e) { c.FlagIfSizeNotListed(e, kFlag, kNone); },
       false},
      {"type against a list not held", {"A4", "Thick"},
       [&](auto& c, auto* e) { c.FlagIfTypeNotListed(e, kFlag, kNone); }, false},
      {"size in neither held list", {"Legal"},
       [&](auto& c, auto* e) { c.FlagIfSizeNotListedEitherOrientation(e, kFlag, kSef, kLef); }, true},
      {"size in one held list", {"A4"},
       [&](auto& c, auto* e) { c.FlagIfSizeNotListedEitherOrientation(e, kFlag, kSef, kLef); }, false},
      {"size with one list not held", {"Legal"},
       [&](auto& c, auto* e) { c.FlagIfSizeNotListedEitherOrientation(e, kFlag, kNone, kLef); }, false},
      {"standard size by the fixed list", {"Legal"},
       [&](auto& c, auto* e) { c.FlagIfSizeNotAllowed(e, kFlag, kLef, "@CM_PaperSize_Custom_CanSelectWhen_Staple2"); },
       true},
      {"custom size by the custom-size macro", {"SpecifySize", "Plain", kInWidth, kInLength},
       [&](auto& c, auto* e) { c.FlagIfSizeNotAllowed(e, kFlag, kSef, "@CM_PaperSize_Custom_CanSelectWhen_Staple2"); },
       false},
      {"custom size, both fixed lists ignored", {"SpecifySize", "Plain", kOutWidth, kOutLength},
       [&](auto& c, auto* e) {
         // Neither fixed list is held, yet the flag is raised: a custom size goes by the
         // custom-size macro alone, and 80 by 140 mm is out of its range.
         c.FlagIfSizeNotAllowedEitherOrientation(e, kFlag, kNone, kNone, "@CM_PaperSize_Custom_CanSelectWhen_Staple2");
       },
       true},
      {"standard size with one fixed list not held", {"Legal"},
       [&](auto& c, auto* e) {
         // The counterpart with a standard size. Legal is missing from the long-edge list, but
         // with the other list not held the test cannot say that it is in neither, so nothing is
         // raised.
         c.FlagIfSizeNotAllowedEitherOrientation(e, kFlag, kLef, kNone, "@CM_PaperSize_Custom_CanSelectWhen_Staple2");
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSPConstraintChecker checker(dm());
    // Needed because Evaluate is not called here; a flag raised by one case would otherwise still
    // be "True" in the next.
    checker.ResetSpecialPageConstraintFlags();
    // Uses the empty list on purpose. It fails every size, so the only thing that can keep the
    // flag down is the missing entry.
    checker.FlagIfSizeNotListed(nullptr, kFlag, kSef);
    ASSERT_EQ(Flag(kFlag), "False") << "absent entry";
    // The entry is an insert in all cases; only its paper changes. It is kept in a local variable
    // because the call below gets a bare pointer to it.
    const auto entry = Make(Ins(c.paper));
    c.call(checker, entry.get());
    EXPECT_EQ(Flag(kFlag), c.raised ? "True" : "False");
  }
}

TEST_F(Checker, TheInserterRaisesItsLevelFlagOnlyWhileTheSettingIsShown) {
  // Set ahead of Run, as the level is looked at during the evaluation.
  dm()->levels["SPTray8Inserter"] = kCstHide;
  Run({Ins({}, "On")});
  // With the setting hidden this flag stays down, while SP_CNST_9040, raised by the same insert,
  // does not depend on the level.
  EXPECT_EQ(Flag("SP_CNST_6868"), "False");
  EXPECT_EQ(Flag("SP_CNST_9040"), "True");
  // A dimmed setting is still shown, so the same insert now raises the flag. This second half
  // proves that the "False" above came from the level and not from the entry.
  dm()->levels["SPTray8Inserter"] = kCstDimout;
  Run({Ins({}, "On")});
  EXPECT_EQ(Flag("SP_CNST_6868"), "True");
}

// Without a custom-size macro of its own, an output takes no custom size:
// every custom size raises its flag, while the outputs whose macros give a
// range pass the sizes inside it.
TEST_F(Checker, ACustomSizeMacroWithoutTextFailsEveryCustomSize) {
  Run({Ins({"SpecifySize", "Plain", kInWidth, kInLength}), Exc({"SpecifySize", "Plain", kInWidth, kInLength})});
  // The size is 210 by 297 mm, inside the ranges of the other outputs. For an output without a
  // macro the range stays 0 to 0, so any size above zero is too large.
  EXPECT_EQ(Flag("SP_CNST_6652_HCSTACK"), "True");
  EXPECT_EQ(Flag("SP_CNST_6689_HCSTACK"), "True");
  // The controls: the top tray and the large stacker have macros with a range, and the same
  // entries raise nothing there.
  EXPECT_EQ(Flag("SP_CNST_6652_TOP"), "False");
  EXPECT_EQ(Flag("SP_CNST_6689_LARGESTACK"), "False");
  // A custom size of no width and no length is inside the empty range.
  Run({Ins({"SpecifySize", "Plain", 0, 0})});
  // Follows from the comparison with a range of zeros: 0 is neither below the minimum 0 nor above
  // the maximum 0, and no operator adds a bound.
  EXPECT_EQ(Flag("SP_CNST_6652_HCSTACK"), "False");
}

// A description rule reads a raised flag: with a blank cover that cannot be
// two-hole punched, two-hole punching is refused with the rule's message.
TEST_F(Checker, ADescriptionRuleRefusesWhatARaisedFlagForbids) {
  // Asks the constraint handler about choosing two-hole punching under the settings as they stand,
  // and returns its reason. It is called after each Run, since the rule reads the flags that Run
  // has just written.
  auto check = [&] {
    CWhyCstInfo why;
    dm()->GetCstHandler()->CheckAllConstraints(nullptr, 0, "PunchHoleInMenu", "2Hole", why);
    return why;
  };
  // The control: a printed A3 cover leaves the two-hole flag "False". The next run differs from it
  // only in the cover being blank, so the refusal must come from the raised flag.
  Run({Cov(kSPFrontCover, "Printed", "A3")});
  // Only a refusal is ruled out here. The test does not say which other level the handler answers
  // with.
  EXPECT_NE(check().GetLevel(), kCstNotAllow);
  Run({Cov(kSPFrontCover, "Blank", "A3")});
  const CWhyCstInfo why = check();
  EXPECT_EQ(why.GetLevel(), kCstNotAllow);
  // The message id shows that the refusal comes from the expected rule and not from another that
  // also forbids two-hole punching.
  EXPECT_EQ(why.GetMessageId(), "WARNING_230");
}

}  // namespace
