// The special-pages checker: the macro cache, the reset, the rules and the
// parser of custom-size macros.
#include "SPConstraintChecker.h"

#include <algorithm>
#include <climits>

#include "SPElement.h"
#include "SPListViewDisplayInfo.h"
#include "constraints/CstHandler.h"
#include "constraints/CstResults.h"
#include "constraints/Target.h"
#include "description/DeviceDescription.h"
#include "model/DataMgr.h"
#include "model/IDeviceModelMgr.h"

namespace Kvpf {

namespace {

// The tables keep the layout they are read in.
// clang-format off
constexpr const char* kFlagNames[] = {
    "SP_CNST_6624", "SP_CNST_6626_2HOLES", "SP_CNST_6626_3HOLES", "SP_CNST_6626_4HOLES", "SP_CNST_6626_COIL",
    "SP_CNST_6697_2HOLES", "SP_CNST_6697_3HOLES", "SP_CNST_6697_4HOLES", "SP_CNST_6697_COIL", "SP_CNST_6700_2HOLES",
    "SP_CNST_6700_3HOLES", "SP_CNST_6700_4HOLES", "SP_CNST_6700_COIL", "SP_CNST_6621", "SP_CNST_6623",
    "SP_CNST_6627", "SP_CNST_6628", "SP_CNST_6629", "SP_CNST_6630", "SP_CNST_6631", "SP_CNST_6632", "SP_CNST_6633",
    "SP_CNST_6634", "SP_CNST_6644", "SP_CNST_6646_2HOLES", "SP_CNST_6646_3HOLES", "SP_CNST_6646_4HOLES",
    "SP_CNST_6646_COIL", "SP_CNST_6648_2HOLES", "SP_CNST_6648_3HOLES", "SP_CNST_6648_4HOLES", "SP_CNST_6648_COIL",
    "SP_CNST_6651_2HOLES", "SP_CNST_6651_3HOLES", "SP_CNST_6651_4HOLES", "SP_CNST_6651_COIL", "SP_CNST_6868",
    "SP_CNST_6586", "SP_CNST_6589", "SP_CNST_6595", "SP_CNST_6551", "SP_CNST_6548", "SP_CNST_6618_COVER",
    "SP_CNST_6618_OPTION", "SP_CNST_6618_PAPERTYPE", "SP_CNST_6553", "SP_CNST_6558", "SP_CNST_6566", "SP_CNST_6569",
    "SP_CNST_6574", "SP_CNST_6577", "SP_CNST_6580", "SP_CNST_6598", "SP_CNST_6601", "SP_CNST_6604", "SP_CNST_6614",
    "SP_CNST_6615", "SP_CNST_6616", "SP_CNST_6657_Z_FOLD", "SP_CNST_6657_TWO_FOLD", "SP_CNST_6657_TWO_FOLD_MULTI",
    "SP_CNST_6657_THREE_FOLD", "SP_CNST_6659_Z_FOLD", "SP_CNST_6659_TWO_FOLD", "SP_CNST_6659_TWO_FOLD_MULTI",
    "SP_CNST_6659_THREE_FOLD", "SP_CNST_6693_Z_FOLD", "SP_CNST_6693_TWO_FOLD", "SP_CNST_6693_TWO_FOLD_MULTI",
    "SP_CNST_6693_THREE_FOLD", "SP_CNST_6695_Z_FOLD", "SP_CNST_6695_TWO_FOLD", "SP_CNST_6695_TWO_FOLD_MULTI",
    "SP_CNST_6695_THREE_FOLD", "SP_CNST_6664", "SP_CNST_6681", "SP_CNST_6704", "SP_CNST_6729_Z_FOLD",
    "SP_CNST_6729_THREE_FOLD", "SP_CNST_6729_TWO_FOLD", "SP_CNST_6729_TWO_FOLD_MULTI", "SP_CNST_6731_Z_FOLD",
    "SP_CNST_6731_THREE_FOLD", "SP_CNST_6731_TWO_FOLD", "SP_CNST_6731_TWO_FOLD_MULTI", "SP_CNST_6661",
    "SP_CNST_6662", "SP_CNST_6663", "SP_CNST_6665", "SP_CNST_6666", "SP_CNST_6667", "SP_CNST_6668", "SP_CNST_6669",
    "SP_CNST_6670", "SP_CNST_6683_2HOLES", "SP_CNST_6683_3HOLES", "SP_CNST_6683_4HOLES", "SP_CNST_6683_COIL",
    "SP_CNST_6685_2HOLES", "SP_CNST_6685_3HOLES", "SP_CNST_6685_4HOLES", "SP_CNST_6685_COIL", "SP_CNST_6688_2HOLES",
    "SP_CNST_6688_3HOLES", "SP_CNST_6688_4HOLES", "SP_CNST_6688_COIL", "SP_CNST_6701", "SP_CNST_6702",
    "SP_CNST_6703", "SP_CNST_6705", "SP_CNST_6706", "SP_CNST_6707", "SP_CNST_6708", "SP_CNST_6709", "SP_CNST_6710",
    "SP_CNST_6721", "SP_CNST_6972", "SP_CNST_7017", "SP_CNST_7019", "SP_CNST_6652_FACEUP", "SP_CNST_6652_TOP",
    "SP_CNST_6652_LARGESTACK", "SP_CNST_6652_HCSTACK", "SP_CNST_6652_FACEDOWN", "SP_CNST_6652_MAILBIN",
    "SP_CNST_6654_FACEUP", "SP_CNST_6654_TOP", "SP_CNST_6654_LARGESTACK", "SP_CNST_6654_HCSTACK",
    "SP_CNST_6654_FACEDOWN", "SP_CNST_6654_MAILBIN", "SP_CNST_6689_FACEUP", "SP_CNST_6689_TOP",
    "SP_CNST_6689_LARGESTACK", "SP_CNST_6689_HCSTACK", "SP_CNST_6689_FACEDOWN", "SP_CNST_6689_MAILBIN",
    "SP_CNST_6691_FACEUP", "SP_CNST_6691_TOP", "SP_CNST_6691_LARGESTACK", "SP_CNST_6691_HCSTACK",
    "SP_CNST_6691_FACEDOWN", "SP_CNST_6691_MAILBIN", "SP_CNST_6724_FACEUP", "SP_CNST_6724_TOP",
    "SP_CNST_6724_LARGESTACK", "SP_CNST_6724_HCSTACK", "SP_CNST_6724_FACEDOWN", "SP_CNST_6724_MAILBIN",
    "SP_CNST_6726_FACEUP", "SP_CNST_6726_TOP", "SP_CNST_6726_LARGESTACK", "SP_CNST_6726_HCSTACK",
    "SP_CNST_6726_FACEDOWN", "SP_CNST_6726_MAILBIN", "SP_CNST_6851", "SP_CNST_6852", "SP_CNST_7031", "SP_CNST_7645",
    "SP_CNST_7108_2HOLES", "SP_CNST_7108_3HOLES", "SP_CNST_7108_4HOLES", "SP_CNST_7108_COIL", "SP_CNST_7109_2HOLES",
    "SP_CNST_7109_3HOLES", "SP_CNST_7109_4HOLES", "SP_CNST_7109_COIL", "SP_CNST_7085", "SP_CNST_7087",
    "SP_CNST_7102", "SP_CNST_7103", "SP_CNST_7104", "SP_CNST_7105", "SP_CNST_7106", "SP_CNST_7107", "SP_CNST_7079",
    "SP_CNST_7090", "SP_CNST_7091", "SP_CNST_7092", "SP_CNST_7093", "SP_CNST_7094", "SP_CNST_7095", "SP_CNST_7070",
    "SP_CNST_7074", "SP_CNST_7096", "SP_CNST_7097", "SP_CNST_7098", "SP_CNST_7099", "SP_CNST_7100", "SP_CNST_7101",
    "SP_CNST_7081", "SP_CNST_7083", "SP_CNST_7076", "SP_CNST_7078", "SP_CNST_7068", "SP_CNST_7072",
    "SP_CNST_7110_2HOLES", "SP_CNST_7110_3HOLES", "SP_CNST_7110_4HOLES", "SP_CNST_7110_COIL", "SP_CNST_7111_2HOLES",
    "SP_CNST_7111_3HOLES", "SP_CNST_7111_4HOLES", "SP_CNST_7111_COIL", "SP_CNST_7112_2HOLES", "SP_CNST_7112_3HOLES",
    "SP_CNST_7112_4HOLES", "SP_CNST_7112_COIL", "SP_CNST_7113_2HOLES", "SP_CNST_7113_3HOLES", "SP_CNST_7113_4HOLES",
    "SP_CNST_7113_COIL", "SP_CNST_7181_NONE", "SP_CNST_7181_TOP", "SP_CNST_7181_LARGESTACK", "SP_CNST_7181_FACEUP",
    "SP_CNST_7181_FACEDOWN", "SP_CNST_7181_HCSTACK", "SP_CNST_7181_MAILBIN", "SP_CNST_7183_NONE",
    "SP_CNST_7183_TOP", "SP_CNST_7183_LARGESTACK", "SP_CNST_7183_FACEUP", "SP_CNST_7183_FACEDOWN",
    "SP_CNST_7183_HCSTACK", "SP_CNST_7183_MAILBIN", "SP_CNST_7185_NONE", "SP_CNST_7185_TOP",
    "SP_CNST_7185_LARGESTACK", "SP_CNST_7185_FACEUP", "SP_CNST_7185_FACEDOWN", "SP_CNST_7185_HCSTACK",
    "SP_CNST_7185_MAILBIN", "SP_CNST_7915", "SP_CNST_SC16251", "SP_CNST_7965_7966_7967_7968_INDEX1_2",
    "SP_CNST_7965_7966_7967_7968_OHPSHEET", "SP_CNST_7965_7966_7967_7968_EXCEPTTHICKTYPE",
    "SP_CNST_6624_6644_6681_THIN_PAPER", "SP_CNST_PaperType_CannotInvert", "SP_CNST_PaperType_PrePrinted",
    "SP_CNST_PaperType_Tab", "SP_CNST_PaperSize_CannotInvert",
    "SP_CNST_PaperType_LimitationWhen_CoilPunch_And_OutputOptionIsAuto",
    "SP_CNST_PaperSize_LimitationWhen_CoilPunch_And_OutputOptionIsAuto", "SP_CNST_8904", "SP_CNST_8905",
    "SP_CNST_8906", "SP_CNST_8975", "SP_CNST_8980", "SP_CNST_9008", "SP_CNST_9040"
};
// Pins the length, so that a name dropped or added by accident fails the build. The reset writes
// "False" to these names and no others, so a flag that a rule raises or mirrors has to be in the
// table: one left out would keep its value from the previous evaluation.
static_assert(std::size(kFlagNames) == 252);

// The lists the rules read, evaluated once per checker. The six fixed-size
// output lists close the cache: the output rules read them for standard
// sizes, and without them no standard size could raise an output flag.
constexpr const char* kCachedMacros[] = {
    "@CM_PaperType_CanSelectWhen_Punch", "@CM_PaperType_CanSelectWhen_CoilPunch",
    "@CM_PaperSize_CanSelectWhen_LEF_PunchHole2", "@CM_PaperSize_CanSelectWhen_LEF_PunchHole3",
    "@CM_PaperSize_CanSelectWhen_LEF_PunchHole4", "@CM_PaperSize_CanSelectWhen_LEF_PunchHole_Coil",
    "@CM_PaperSize_CanSelectWhen_SEF_PunchHole2", "@CM_PaperSize_CanSelectWhen_SEF_PunchHole3",
    "@CM_PaperSize_CanSelectWhen_SEF_PunchHole4", "@CM_PaperSize_CanSelectWhen_SEF_PunchHole_Coil",
    "@CM_PaperSize_Fixed_CanSelectWhen_SEF_Staple2", "@CM_PaperSize_Fixed_CanSelectWhen_LEF_Staple2",
    "@CM_PaperSize_Fixed_CanSelectWhen_SEF_Staple4", "@CM_PaperSize_Fixed_CanSelectWhen_LEF_Staple4",
    "@CM_PaperType_CanSelectWhen_Staple", "@CM_PaperSize_Fixed_CanSelectWhen_LEF_Staple1",
    "@CM_PaperSize_Fixed_CanSelectWhen_SEF_Staple1", "@CM_PaperSize_CanSelectWhen_FoldingType_CTriFold",
    "@CM_PaperSize_CanSelectWhen_FoldingType_BiFold", "@CM_PaperType_CanSelectWhen_FoldingType_CTriFold",
    "@CM_PaperType_CanSelectWhen_FoldingType_ZTriFold", "@CM_PaperType_CanSelectWhen_FoldingType_BiFold",
    "@CM_PaperType_CanSelectWhen_FoldingType_FoldAndStaple", "@CM_PaperSize_CanOutput_OutputMethod_Top",
    "@CM_PaperSize_CanOutput_OutputMethod_LargeStack", "@CM_PaperSize_CanOutput_OutputMethod_HCStack",
    "@CM_PaperSize_CanOutput_OutputMethod_FaceUp", "@CM_PaperSize_CanOutput_OutputMethod_FaceDown",
    "@CM_PaperSize_CanOutput_OutputMethod_MailBin", "@CM_PaperSize_Small", "@CM_PaperSize_Big",
    "@CM_PaperType_CanSelectWhen_Duplex", "@CM_PaperType_CanOutput_OutputMethod_FaceUp",
    "@CM_PaperType_CanOutput_OutputMethod_Top", "@CM_PaperType_CanOutput_OutputMethod_LargeStack",
    "@CM_PaperType_CanOutput_OutputMethod_HCStack", "@CM_PaperType_CanOutput_OutputMethod_FaceDown",
    "@CM_PaperType_CanOutput_OutputMethod_MailBin", "@CM_PaperSize_CanSelectWhen_BookletFinishing",
    "@CM_PaperType_CanOutput_OutputMethod_None", "@CM_PaperSize_Can_LEF_Rear_Staple",
    "@CM_PaperSize_Can_SEF_Rear_Staple", "@CM_PaperSize_Can_LEF_Rear_Staple_And_Only_SEF",
    "@CM_PaperSize_Can_SEF_Rear_Staple_And_Only_LEF", "@CM_PaperType_CanSelectWhen_ZFoldHalfSheet",
    "@CM_SPPaperSize_CanSelectBy_SPPaperType_Tab", "@CM_SPPaperSize_CanSelectBy_SPPaperType_OHP",
    "@CM_SPPaperSize_CanSelectBy_SPPaperType_ExceptThickType", "@CM_PaperSize_Cannot_Invert",
    "@CM_PaperType_Cannot_Invert", "@CM_PaperType_Cannot_Invert_Tab", "@CM_PaperType_PrePrinted",
    "@CM_PaperType_LimitationWhen_CoilPunch_And_OutputOptionIsAuto",
    "@CM_PaperSize_LimitationWhen_CoilPunch_And_OutputOptionIsAuto", "@CM_PaperType_CanSelectWhen_PrefectFinishing",
    "@CM_PaperSize_Fixed_CanOutput_OutputBin_Side", "@CM_PaperSize_Fixed_CanOutput_OutputMethod_Top",
    "@CM_PaperSize_Fixed_CanOutput_OutputMethod_LargeStack", "@CM_PaperSize_Fixed_CanOutput_OutputMethod_HCStack",
    "@CM_PaperSize_Fixed_CanOutput_OutputMethod_FaceDown", "@CM_PaperSize_Fixed_CanOutput_OutputMethod_MailBin",
};
// Pins the length here too. The order also counts: the constructor fills the cache from front to
// back, and the C-fold paper type list has to stand before the Z-fold one, which may borrow it.
static_assert(std::size(kCachedMacros) == 61);

// Compared with the macro name in the constructor; this list alone has a substitute when its
// evaluation fails.
constexpr char kZFoldTypes[] = "@CM_PaperType_CanSelectWhen_FoldingType_ZTriFold";
// The substitute for the Z-fold list. It is read from the cache, not evaluated a second time.
constexpr char kCTriFoldTypes[] = "@CM_PaperType_CanSelectWhen_FoldingType_CTriFold";
// One half of the kSPTestZFoldHalfSheet test: a paper type has to be in this list as well as in
// the output list that the row names.
constexpr char kHalfSheetTypes[] = "@CM_PaperType_CanSelectWhen_ZFoldHalfSheet";
// The paper size value of an entry whose size is given as length and width. Tests that come with a
// custom-size macro compare the dimensions of such an entry with the macro's limits instead of
// looking the name up in a list.
constexpr char kCustomSize[] = "SpecifySize";

// The flags some rules raise together with their first one.
constexpr const char* kExceptionFlags[] = {"SP_CNST_6586", "SP_CNST_6595", "SP_CNST_6598",
                                           "SP_CNST_6601", "SP_CNST_6604", "SP_CNST_7019"};
// Raised along with SP_CNST_6551 by call 25, whose test holds for any cover entry.
constexpr const char* kCoverFlags[] = {"SP_CNST_6548", "SP_CNST_6553", "SP_CNST_7017"};
// Raised along with SP_CNST_6614 by call 26, when the option of a cover is anything but "Both".
constexpr const char* kCoverOptionFlags[] = {"SP_CNST_6615", "SP_CNST_6616"};
// Raised along with SP_CNST_6558 by call 28, whose test holds for any insert entry.
constexpr const char* kInsertFlags[] = {"SP_CNST_6566", "SP_CNST_6569", "SP_CNST_6574",
                                        "SP_CNST_6577", "SP_CNST_6580", "SP_CNST_6972"};
// Raised along with SP_CNST_6851 by call 90, when the paper size is in neither the small nor the
// big list.
constexpr const char* kSizeClassFlags[] = {"SP_CNST_6852"};

// Calls 1 to 167, in order; rows of one call run in their order.
const SPRule kRules[] = {
    {1, "SP_CNST_6624", kSPRuleCovers, kSPCondNotTray8, kSPTestTypeNotListed, false, {"@CM_PaperType_CanSelectWhen_Punch"}, nullptr},
    {2, "SP_CNST_6700_2HOLES", kSPRuleCovers, kSPCondBlankNotTray8, kSPTestSizeNotListedEither, false, {"@CM_PaperSize_CanSelectWhen_SEF_PunchHole2", "@CM_PaperSize_CanSelectWhen_LEF_PunchHole2"}, nullptr},
    {2, "SP_CNST_6700_3HOLES", kSPRuleCovers, kSPCondBlankNotTray8, kSPTestSizeNotListedEither, false, {"@CM_PaperSize_CanSelectWhen_SEF_PunchHole3", "@CM_PaperSize_CanSelectWhen_LEF_PunchHole3"}, nullptr},
    {2, "SP_CNST_6700_4HOLES", kSPRuleCovers, kSPCondBlankNotTray8, kSPTestSizeNotListedEither, false, {"@CM_PaperSize_CanSelectWhen_SEF_PunchHole4", "@CM_PaperSize_CanSelectWhen_LEF_PunchHole4"}, nullptr},
    {2, "SP_CNST_6700_COIL", kSPRuleCovers, kSPCondBlankNotTray8, kSPTestSizeNotListedEither, false, {"@CM_PaperSize_CanSelectWhen_SEF_PunchHole_Coil", "@CM_PaperSize_CanSelectWhen_LEF_PunchHole_Coil"}, nullptr},
    {3, "SP_CNST_6623", kSPRuleInsert, kSPCondNone, kSPTestTypeNotListed, false, {"@CM_PaperType_CanSelectWhen_Staple"}, nullptr},
    {4, "SP_CNST_6621", kSPRuleInsert, kSPCondNone, kSPTestSizeNotAllowedEither, false, {"@CM_PaperSize_Fixed_CanSelectWhen_SEF_Staple2", "@CM_PaperSize_Fixed_CanSelectWhen_LEF_Staple2", "@CM_PaperSize_Custom_CanSelectWhen_Staple2"}, nullptr},
    {5, "SP_CNST_6629", kSPRuleInsert, kSPCondNone, kSPTestSizeNotAllowedEither, false, {"@CM_PaperSize_Fixed_CanSelectWhen_SEF_Staple1", "@CM_PaperSize_Fixed_CanSelectWhen_LEF_Staple1", "@CM_PaperSize_Custom_CanSelectWhen_Staple1"}, nullptr},
    {6, "SP_CNST_6634", kSPRuleInsert, kSPCondNone, kSPTestSizeNotAllowedEither, false, {"@CM_PaperSize_Fixed_CanSelectWhen_SEF_Staple4", "@CM_PaperSize_Fixed_CanSelectWhen_LEF_Staple4", "@CM_PaperSize_Custom_CanSelectWhen_Staple4"}, nullptr},
    {7, "SP_CNST_6627", kSPRuleInsert, kSPCondNone, kSPTestSizeNotAllowed, false, {"@CM_PaperSize_Fixed_CanSelectWhen_LEF_Staple2", "@CM_PaperSize_Custom_CanSelectWhen_Staple2"}, nullptr},
    {8, "SP_CNST_6628", kSPRuleInsert, kSPCondNone, kSPTestSizeNotAllowed, false, {"@CM_PaperSize_Fixed_CanSelectWhen_SEF_Staple2", "@CM_PaperSize_Custom_CanSelectWhen_Staple2"}, nullptr},
    {9, "SP_CNST_6630", kSPRuleInsert, kSPCondNone, kSPTestSizeNotListed, false, {"@CM_PaperSize_Can_LEF_Rear_Staple"}, nullptr},
    {10, "SP_CNST_6631", kSPRuleInsert, kSPCondNone, kSPTestSizeNotListed, false, {"@CM_PaperSize_Can_SEF_Rear_Staple"}, nullptr},
    {11, "SP_CNST_6632", kSPRuleInsert, kSPCondNone, kSPTestSizeNotAllowed, false, {"@CM_PaperSize_Fixed_CanSelectWhen_LEF_Staple4", "@CM_PaperSize_Custom_CanSelectWhen_Staple4"}, nullptr},
    {12, "SP_CNST_6633", kSPRuleInsert, kSPCondNone, kSPTestSizeNotAllowed, false, {"@CM_PaperSize_Fixed_CanSelectWhen_SEF_Staple4", "@CM_PaperSize_Custom_CanSelectWhen_Staple4"}, nullptr},
    {13, "SP_CNST_6644", kSPRuleInsert, kSPCondNotTray8, kSPTestTypeNotListed, false, {"@CM_PaperType_CanSelectWhen_Punch"}, nullptr},
    {14, "SP_CNST_6646_2HOLES", kSPRuleInsert, kSPCondNotTray8, kSPTestSizeNotListed, false, {"@CM_PaperSize_CanSelectWhen_LEF_PunchHole2"}, "SP_CNST_7110_2HOLES"},
    {15, "SP_CNST_6646_3HOLES", kSPRuleInsert, kSPCondNotTray8, kSPTestSizeNotListed, false, {"@CM_PaperSize_CanSelectWhen_LEF_PunchHole3"}, "SP_CNST_7110_3HOLES"},
    {16, "SP_CNST_6646_4HOLES", kSPRuleInsert, kSPCondNotTray8, kSPTestSizeNotListed, false, {"@CM_PaperSize_CanSelectWhen_LEF_PunchHole4"}, "SP_CNST_7110_4HOLES"},
    {17, "SP_CNST_6646_COIL", kSPRuleInsert, kSPCondNotTray8, kSPTestSizeNotListed, false, {"@CM_PaperSize_CanSelectWhen_LEF_PunchHole_Coil"}, "SP_CNST_7110_COIL"},
    {18, "SP_CNST_6648_2HOLES", kSPRuleInsert, kSPCondNotTray8, kSPTestSizeNotListed, false, {"@CM_PaperSize_CanSelectWhen_SEF_PunchHole2"}, "SP_CNST_7111_2HOLES"},
    {19, "SP_CNST_6648_3HOLES", kSPRuleInsert, kSPCondNotTray8, kSPTestSizeNotListed, false, {"@CM_PaperSize_CanSelectWhen_SEF_PunchHole3"}, "SP_CNST_7111_3HOLES"},
    {20, "SP_CNST_6648_4HOLES", kSPRuleInsert, kSPCondNotTray8, kSPTestSizeNotListed, false, {"@CM_PaperSize_CanSelectWhen_SEF_PunchHole4"}, "SP_CNST_7111_4HOLES"},
    {21, "SP_CNST_6648_COIL", kSPRuleInsert, kSPCondNotTray8, kSPTestSizeNotListed, false, {"@CM_PaperSize_CanSelectWhen_SEF_PunchHole_Coil"}, "SP_CNST_7111_COIL"},
    {22, "SP_CNST_6651_2HOLES", kSPRuleInsert, kSPCondNone, kSPTestSizeNotListedEither, false, {"@CM_PaperSize_CanSelectWhen_SEF_PunchHole2", "@CM_PaperSize_CanSelectWhen_LEF_PunchHole2"}, nullptr},
    {22, "SP_CNST_6651_3HOLES", kSPRuleInsert, kSPCondNone, kSPTestSizeNotListedEither, false, {"@CM_PaperSize_CanSelectWhen_SEF_PunchHole3", "@CM_PaperSize_CanSelectWhen_LEF_PunchHole3"}, nullptr},
    {22, "SP_CNST_6651_4HOLES", kSPRuleInsert, kSPCondNone, kSPTestSizeNotListedEither, false, {"@CM_PaperSize_CanSelectWhen_SEF_PunchHole4", "@CM_PaperSize_CanSelectWhen_LEF_PunchHole4"}, nullptr},
    {22, "SP_CNST_6651_COIL", kSPRuleInsert, kSPCondNone, kSPTestSizeNotListedEither, false, {"@CM_PaperSize_CanSelectWhen_SEF_PunchHole_Coil", "@CM_PaperSize_CanSelectWhen_LEF_PunchHole_Coil"}, nullptr},
    {23, "SP_CNST_6868", kSPRuleCoversInserts, kSPCondTray8, kSPTestTray8Shown, false, {}},
    {24, "SP_CNST_6589", kSPRuleException, kSPCondNone, kSPTestEntry, false, {}, nullptr, kExceptionFlags},
    {25, "SP_CNST_6551", kSPRuleCovers, kSPCondNone, kSPTestEntry, false, {}, nullptr, kCoverFlags},
    {26, "SP_CNST_6614", kSPRuleCovers, kSPCondNone, kSPTestCoverNotBoth, false, {}, nullptr, kCoverOptionFlags},
    {27, "SP_CNST_6618_OPTION", kSPRuleCovers, kSPCondNone, kSPTestPrintingIs, false, {"Printed"}},
    {27, "SP_CNST_6618_COVER", kSPRuleCovers, kSPCondNone, kSPTestCoverNotNone, false, {}},
    {27, "SP_CNST_6618_PAPERTYPE", kSPRuleCovers, kSPCondNone, kSPTestTypeNotListed, false, {"@CM_PaperType_CanSelectWhen_Duplex"}},
    {28, "SP_CNST_6558", kSPRuleInsert, kSPCondNone, kSPTestEntry, false, {}, nullptr, kInsertFlags},
    {29, "SP_CNST_6657_Z_FOLD", kSPRuleInsert, kSPCondNone, kSPTestSizeNotListed, false, {"@CM_PaperSize_CanSelectWhen_FoldingType_CTriFold"}, nullptr},
    {30, "SP_CNST_6657_THREE_FOLD", kSPRuleInsert, kSPCondNone, kSPTestSizeNotListed, false, {"@CM_PaperSize_CanSelectWhen_FoldingType_CTriFold"}, nullptr},
    {31, "SP_CNST_6657_TWO_FOLD", kSPRuleInsert, kSPCondNone, kSPTestSizeNotListed, false, {"@CM_PaperSize_CanSelectWhen_FoldingType_BiFold"}, nullptr},
    {32, "SP_CNST_6657_TWO_FOLD_MULTI", kSPRuleInsert, kSPCondNone, kSPTestSizeNotListed, false, {"@CM_PaperSize_CanSelectWhen_FoldingType_BiFold"}, nullptr},
    {33, "SP_CNST_6659_Z_FOLD", kSPRuleInsert, kSPCondNone, kSPTestTypeNotListed, false, {"@CM_PaperType_CanSelectWhen_FoldingType_ZTriFold"}, nullptr},
    {34, "SP_CNST_6659_THREE_FOLD", kSPRuleInsert, kSPCondNone, kSPTestTypeNotListed, false, {"@CM_PaperType_CanSelectWhen_FoldingType_CTriFold"}, nullptr},
    {35, "SP_CNST_6659_TWO_FOLD", kSPRuleInsert, kSPCondNone, kSPTestTypeNotListed, false, {"@CM_PaperType_CanSelectWhen_FoldingType_BiFold"}, nullptr},
    {36, "SP_CNST_6659_TWO_FOLD_MULTI", kSPRuleInsert, kSPCondNone, kSPTestTypeNotListed, false, {"@CM_PaperType_CanSelectWhen_FoldingType_FoldAndStaple"}, nullptr},
    {37, "SP_CNST_6693_Z_FOLD", kSPRuleException, kSPCondNone, kSPTestSizeNotListed, false, {"@CM_PaperSize_CanSelectWhen_FoldingType_CTriFold"}, nullptr},
    {38, "SP_CNST_6693_THREE_FOLD", kSPRuleException, kSPCondNone, kSPTestSizeNotListed, false, {"@CM_PaperSize_CanSelectWhen_FoldingType_CTriFold"}, nullptr},
    {39, "SP_CNST_6693_TWO_FOLD", kSPRuleException, kSPCondNone, kSPTestSizeNotListed, false, {"@CM_PaperSize_CanSelectWhen_FoldingType_BiFold"}, nullptr},
    {40, "SP_CNST_6693_TWO_FOLD_MULTI", kSPRuleException, kSPCondNone, kSPTestSizeNotListed, false, {"@CM_PaperSize_CanSelectWhen_FoldingType_BiFold"}, nullptr},
    {41, "SP_CNST_6695_Z_FOLD", kSPRuleException, kSPCondNone, kSPTestTypeNotListed, false, {"@CM_PaperType_CanSelectWhen_FoldingType_ZTriFold"}, nullptr},
    {42, "SP_CNST_6695_THREE_FOLD", kSPRuleException, kSPCondNone, kSPTestTypeNotListed, false, {"@CM_PaperType_CanSelectWhen_FoldingType_CTriFold"}, nullptr},
    {43, "SP_CNST_6695_TWO_FOLD", kSPRuleException, kSPCondNone, kSPTestTypeNotListed, false, {"@CM_PaperType_CanSelectWhen_FoldingType_BiFold"}, nullptr},
    {44, "SP_CNST_6695_TWO_FOLD_MULTI", kSPRuleException, kSPCondNone, kSPTestTypeNotListed, false, {"@CM_PaperType_CanSelectWhen_FoldingType_FoldAndStaple"}, nullptr},
    {45, "SP_CNST_6729_Z_FOLD", kSPRuleCovers, kSPCondBlank, kSPTestSizeNotListed, false, {"@CM_PaperSize_CanSelectWhen_FoldingType_CTriFold"}, nullptr},
    {46, "SP_CNST_6729_THREE_FOLD", kSPRuleCovers, kSPCondBlank, kSPTestSizeNotListed, false, {"@CM_PaperSize_CanSelectWhen_FoldingType_CTriFold"}, nullptr},
    {47, "SP_CNST_6729_TWO_FOLD", kSPRuleCovers, kSPCondBlank, kSPTestSizeNotListed, false, {"@CM_PaperSize_CanSelectWhen_FoldingType_BiFold"}, nullptr},
    {48, "SP_CNST_6729_TWO_FOLD_MULTI", kSPRuleCovers, kSPCondBlank, kSPTestSizeNotListed, false, {"@CM_PaperSize_CanSelectWhen_FoldingType_BiFold"}, nullptr},
    {49, "SP_CNST_6731_Z_FOLD", kSPRuleCovers, kSPCondNone, kSPTestTypeNotListed, false, {"@CM_PaperType_CanSelectWhen_FoldingType_ZTriFold"}, nullptr},
    {50, "SP_CNST_6731_THREE_FOLD", kSPRuleCovers, kSPCondNone, kSPTestTypeNotListed, false, {"@CM_PaperType_CanSelectWhen_FoldingType_CTriFold"}, nullptr},
    {51, "SP_CNST_6731_TWO_FOLD", kSPRuleCovers, kSPCondNone, kSPTestTypeNotListed, false, {"@CM_PaperType_CanSelectWhen_FoldingType_BiFold"}, nullptr},
    {52, "SP_CNST_6731_TWO_FOLD_MULTI", kSPRuleCovers, kSPCondNone, kSPTestTypeNotListed, false, {"@CM_PaperType_CanSelectWhen_FoldingType_FoldAndStaple"}, nullptr},
    {53, "SP_CNST_6664", kSPRuleException, kSPCondNone, kSPTestTypeNotListed, false, {"@CM_PaperType_CanSelectWhen_Staple"}, nullptr},
    {54, "SP_CNST_6681", kSPRuleException, kSPCondNone, kSPTestTypeNotListed, false, {"@CM_PaperType_CanSelectWhen_Punch"}, nullptr},
    {55, "SP_CNST_6704", kSPRuleCovers, kSPCondNone, kSPTestTypeNotListed, false, {"@CM_PaperType_CanSelectWhen_Staple"}, nullptr},
    {56, "SP_CNST_6661", kSPRuleException, kSPCondNone, kSPTestSizeNotListed, false, {"@CM_PaperSize_Can_SEF_Rear_Staple"}, nullptr},
    {57, "SP_CNST_6662", kSPRuleException, kSPCondNone, kSPTestSizeNotAllowed, false, {"@CM_PaperSize_Fixed_CanSelectWhen_SEF_Staple2", "@CM_PaperSize_Custom_CanSelectWhen_Staple2"}, nullptr},
    {58, "SP_CNST_6663", kSPRuleAny, kSPCondNone, kSPTestSizeNotAllowedEither, true, {"@CM_PaperSize_Fixed_CanSelectWhen_SEF_Staple1", "@CM_PaperSize_Fixed_CanSelectWhen_LEF_Staple1", "@CM_PaperSize_Custom_CanSelectWhen_Staple1"}, nullptr},
    {59, "SP_CNST_6665", kSPRuleException, kSPCondNone, kSPTestSizeNotListed, false, {"@CM_PaperSize_Can_LEF_Rear_Staple"}, nullptr},
    {60, "SP_CNST_6666", kSPRuleAny, kSPCondNone, kSPTestSizeNotAllowedEither, true, {"@CM_PaperSize_Fixed_CanSelectWhen_SEF_Staple2", "@CM_PaperSize_Fixed_CanSelectWhen_LEF_Staple2", "@CM_PaperSize_Custom_CanSelectWhen_Staple2"}, nullptr},
    {61, "SP_CNST_6667", kSPRuleException, kSPCondNone, kSPTestSizeNotAllowed, false, {"@CM_PaperSize_Fixed_CanSelectWhen_LEF_Staple2", "@CM_PaperSize_Custom_CanSelectWhen_Staple2"}, nullptr},
    {62, "SP_CNST_6668", kSPRuleAny, kSPCondNone, kSPTestSizeNotAllowedEither, true, {"@CM_PaperSize_Fixed_CanSelectWhen_SEF_Staple4", "@CM_PaperSize_Fixed_CanSelectWhen_LEF_Staple4", "@CM_PaperSize_Custom_CanSelectWhen_Staple4"}, nullptr},
    {63, "SP_CNST_6669", kSPRuleException, kSPCondNone, kSPTestSizeNotAllowed, false, {"@CM_PaperSize_Fixed_CanSelectWhen_LEF_Staple4", "@CM_PaperSize_Custom_CanSelectWhen_Staple4"}, nullptr},
    {64, "SP_CNST_6670", kSPRuleException, kSPCondNone, kSPTestSizeNotAllowed, false, {"@CM_PaperSize_Fixed_CanSelectWhen_SEF_Staple4", "@CM_PaperSize_Custom_CanSelectWhen_Staple4"}, nullptr},
    {65, "SP_CNST_6683_2HOLES", kSPRuleException, kSPCondNone, kSPTestSizeNotListed, false, {"@CM_PaperSize_CanSelectWhen_LEF_PunchHole2"}, "SP_CNST_7112_2HOLES"},
    {66, "SP_CNST_6683_3HOLES", kSPRuleException, kSPCondNone, kSPTestSizeNotListed, false, {"@CM_PaperSize_CanSelectWhen_LEF_PunchHole3"}, "SP_CNST_7112_3HOLES"},
    {67, "SP_CNST_6683_4HOLES", kSPRuleException, kSPCondNone, kSPTestSizeNotListed, false, {"@CM_PaperSize_CanSelectWhen_LEF_PunchHole4"}, "SP_CNST_7112_4HOLES"},
    {68, "SP_CNST_6683_COIL", kSPRuleException, kSPCondNone, kSPTestSizeNotListed, false, {"@CM_PaperSize_CanSelectWhen_LEF_PunchHole_Coil"}, "SP_CNST_7112_COIL"},
    {69, "SP_CNST_6685_2HOLES", kSPRuleException, kSPCondNone, kSPTestSizeNotListed, false, {"@CM_PaperSize_CanSelectWhen_SEF_PunchHole2"}, "SP_CNST_7113_2HOLES"},
    {70, "SP_CNST_6685_3HOLES", kSPRuleException, kSPCondNone, kSPTestSizeNotListed, false, {"@CM_PaperSize_CanSelectWhen_SEF_PunchHole3"}, "SP_CNST_7113_3HOLES"},
    {71, "SP_CNST_6685_4HOLES", kSPRuleException, kSPCondNone, kSPTestSizeNotListed, false, {"@CM_PaperSize_CanSelectWhen_SEF_PunchHole4"}, "SP_CNST_7113_4HOLES"},
    {72, "SP_CNST_6685_COIL", kSPRuleException, kSPCondNone, kSPTestSizeNotListed, false, {"@CM_PaperSize_CanSelectWhen_SEF_PunchHole_Coil"}, "SP_CNST_7113_COIL"},
    {73, "SP_CNST_6688_2HOLES", kSPRuleException, kSPCondNone, kSPTestSizeNotListedEither, false, {"@CM_PaperSize_CanSelectWhen_SEF_PunchHole2", "@CM_PaperSize_CanSelectWhen_LEF_PunchHole2"}, nullptr},
    {73, "SP_CNST_6688_3HOLES", kSPRuleException, kSPCondNone, kSPTestSizeNotListedEither, false, {"@CM_PaperSize_CanSelectWhen_SEF_PunchHole3", "@CM_PaperSize_CanSelectWhen_LEF_PunchHole3"}, nullptr},
    {73, "SP_CNST_6688_4HOLES", kSPRuleException, kSPCondNone, kSPTestSizeNotListedEither, false, {"@CM_PaperSize_CanSelectWhen_SEF_PunchHole4", "@CM_PaperSize_CanSelectWhen_LEF_PunchHole4"}, nullptr},
    {73, "SP_CNST_6688_COIL", kSPRuleException, kSPCondNone, kSPTestSizeNotListedEither, false, {"@CM_PaperSize_CanSelectWhen_SEF_PunchHole_Coil", "@CM_PaperSize_CanSelectWhen_LEF_PunchHole_Coil"}, nullptr},
    {74, "SP_CNST_6701", kSPRuleCovers, kSPCondBlankNotTray8, kSPTestSizeNotListed, false, {"@CM_PaperSize_Can_SEF_Rear_Staple_And_Only_LEF"}, nullptr},
    {75, "SP_CNST_6702", kSPRuleCovers, kSPCondBlankNotTray8, kSPTestSizeNotAllowed, false, {"@CM_PaperSize_Fixed_CanSelectWhen_SEF_Staple2", "@CM_PaperSize_Custom_CanSelectWhen_Staple2"}, nullptr},
    {76, "SP_CNST_6703", kSPRuleCovers, kSPCondNone, kSPTestSizeNotAllowedEither, false, {"@CM_PaperSize_Fixed_CanSelectWhen_SEF_Staple1", "@CM_PaperSize_Fixed_CanSelectWhen_LEF_Staple1", "@CM_PaperSize_Custom_CanSelectWhen_Staple1"}, nullptr},
    {77, "SP_CNST_6705", kSPRuleCovers, kSPCondBlankNotTray8, kSPTestSizeNotListed, false, {"@CM_PaperSize_Can_LEF_Rear_Staple_And_Only_SEF"}, nullptr},
    {78, "SP_CNST_6706", kSPRuleCovers, kSPCondNone, kSPTestSizeNotAllowedEither, false, {"@CM_PaperSize_Fixed_CanSelectWhen_SEF_Staple2", "@CM_PaperSize_Fixed_CanSelectWhen_LEF_Staple2", "@CM_PaperSize_Custom_CanSelectWhen_Staple2"}, nullptr},
    {79, "SP_CNST_6707", kSPRuleCovers, kSPCondBlankNotTray8, kSPTestSizeNotAllowed, false, {"@CM_PaperSize_Fixed_CanSelectWhen_LEF_Staple2", "@CM_PaperSize_Custom_CanSelectWhen_Staple2"}, nullptr},
    {80, "SP_CNST_6708", kSPRuleCovers, kSPCondNone, kSPTestSizeNotAllowedEither, false, {"@CM_PaperSize_Fixed_CanSelectWhen_SEF_Staple4", "@CM_PaperSize_Fixed_CanSelectWhen_LEF_Staple4", "@CM_PaperSize_Custom_CanSelectWhen_Staple4"}, nullptr},
    {81, "SP_CNST_6709", kSPRuleCovers, kSPCondBlankNotTray8, kSPTestSizeNotAllowed, false, {"@CM_PaperSize_Fixed_CanSelectWhen_LEF_Staple4", "@CM_PaperSize_Custom_CanSelectWhen_Staple4"}, nullptr},
    {82, "SP_CNST_6710", kSPRuleCovers, kSPCondBlankNotTray8, kSPTestSizeNotAllowed, false, {"@CM_PaperSize_Fixed_CanSelectWhen_SEF_Staple4", "@CM_PaperSize_Custom_CanSelectWhen_Staple4"}, nullptr},
    {83, "SP_CNST_6721", kSPRuleCovers, kSPCondBlankNotTray8, kSPTestSizeNotListed, false, {"@CM_PaperSize_CanSelectWhen_FoldingType_BiFold"}, nullptr},
    {84, "SP_CNST_6652_FACEUP", kSPRuleInsert, kSPCondNone, kSPTestSizeNotAllowed, false, {"@CM_PaperSize_Fixed_CanOutput_OutputBin_Side", "@CM_PaperSize_Custom_CanOutput_OutputBin_Side"}, nullptr},
    {84, "SP_CNST_6652_TOP", kSPRuleInsert, kSPCondNone, kSPTestSizeNotAllowed, false, {"@CM_PaperSize_Fixed_CanOutput_OutputMethod_Top", "@CM_PaperSize_Custom_CanOutput_OutputMethod_Top"}, nullptr},
    {84, "SP_CNST_6652_LARGESTACK", kSPRuleInsert, kSPCondNone, kSPTestSizeNotAllowed, false, {"@CM_PaperSize_Fixed_CanOutput_OutputMethod_LargeStack", "@CM_PaperSize_Custom_CanOutput_OutputMethod_LargeStack"}, nullptr},
    {84, "SP_CNST_6652_HCSTACK", kSPRuleInsert, kSPCondNone, kSPTestSizeNotAllowed, false, {"@CM_PaperSize_Fixed_CanOutput_OutputMethod_HCStack", "@CM_PaperSize_Custom_CanOutput_OutputMethod_HCStack"}, nullptr},
    {84, "SP_CNST_6652_FACEDOWN", kSPRuleInsert, kSPCondNone, kSPTestSizeNotAllowed, false, {"@CM_PaperSize_Fixed_CanOutput_OutputMethod_FaceDown", "@CM_PaperSize_Custom_CanOutput_OutputMethod_FaceDown"}, nullptr},
    {84, "SP_CNST_6652_MAILBIN", kSPRuleInsert, kSPCondNone, kSPTestSizeNotAllowed, false, {"@CM_PaperSize_Fixed_CanOutput_OutputMethod_MailBin", "@CM_PaperSize_Custom_CanOutput_OutputMethod_MailBin"}, nullptr},
    {85, "SP_CNST_6654_FACEUP", kSPRuleInsert, kSPCondNone, kSPTestTypeNotListed, false, {"@CM_PaperType_CanOutput_OutputMethod_FaceUp"}, nullptr},
    {85, "SP_CNST_6654_TOP", kSPRuleInsert, kSPCondNone, kSPTestTypeNotListed, false, {"@CM_PaperType_CanOutput_OutputMethod_Top"}, nullptr},
    {85, "SP_CNST_6654_LARGESTACK", kSPRuleInsert, kSPCondNone, kSPTestTypeNotListed, false, {"@CM_PaperType_CanOutput_OutputMethod_LargeStack"}, nullptr},
    {85, "SP_CNST_6654_HCSTACK", kSPRuleInsert, kSPCondNone, kSPTestTypeNotListed, false, {"@CM_PaperType_CanOutput_OutputMethod_HCStack"}, nullptr},
    {85, "SP_CNST_6654_FACEDOWN", kSPRuleInsert, kSPCondNone, kSPTestTypeNotListed, false, {"@CM_PaperType_CanOutput_OutputMethod_FaceDown"}, nullptr},
    {85, "SP_CNST_6654_MAILBIN", kSPRuleInsert, kSPCondNone, kSPTestTypeNotListed, false, {"@CM_PaperType_CanOutput_OutputMethod_MailBin"}, nullptr},
    {86, "SP_CNST_6689_FACEUP", kSPRuleException, kSPCondNone, kSPTestSizeNotAllowed, false, {"@CM_PaperSize_Fixed_CanOutput_OutputBin_Side", "@CM_PaperSize_Custom_CanOutput_OutputBin_Side"}, nullptr},
    {86, "SP_CNST_6689_TOP", kSPRuleException, kSPCondNone, kSPTestSizeNotAllowed, false, {"@CM_PaperSize_Fixed_CanOutput_OutputMethod_Top", "@CM_PaperSize_Custom_CanOutput_OutputMethod_Top"}, nullptr},
    {86, "SP_CNST_6689_LARGESTACK", kSPRuleException, kSPCondNone, kSPTestSizeNotAllowed, false, {"@CM_PaperSize_Fixed_CanOutput_OutputMethod_LargeStack", "@CM_PaperSize_Custom_CanOutput_OutputMethod_LargeStack"}, nullptr},
    {86, "SP_CNST_6689_HCSTACK", kSPRuleException, kSPCondNone, kSPTestSizeNotAllowed, false, {"@CM_PaperSize_Fixed_CanOutput_OutputMethod_HCStack", "@CM_PaperSize_Custom_CanOutput_OutputMethod_HCStack"}, nullptr},
    {86, "SP_CNST_6689_FACEDOWN", kSPRuleException, kSPCondNone, kSPTestSizeNotAllowed, false, {"@CM_PaperSize_Fixed_CanOutput_OutputMethod_FaceDown", "@CM_PaperSize_Custom_CanOutput_OutputMethod_FaceDown"}, nullptr},
    {86, "SP_CNST_6689_MAILBIN", kSPRuleException, kSPCondNone, kSPTestSizeNotAllowed, false, {"@CM_PaperSize_Fixed_CanOutput_OutputMethod_MailBin", "@CM_PaperSize_Custom_CanOutput_OutputMethod_MailBin"}, nullptr},
    {87, "SP_CNST_6691_FACEUP", kSPRuleException, kSPCondNone, kSPTestTypeNotListed, false, {"@CM_PaperType_CanOutput_OutputMethod_FaceUp"}, nullptr},
    {87, "SP_CNST_6691_TOP", kSPRuleException, kSPCondNone, kSPTestTypeNotListed, false, {"@CM_PaperType_CanOutput_OutputMethod_Top"}, nullptr},
    {87, "SP_CNST_6691_LARGESTACK", kSPRuleException, kSPCondNone, kSPTestTypeNotListed, false, {"@CM_PaperType_CanOutput_OutputMethod_LargeStack"}, nullptr},
    {87, "SP_CNST_6691_HCSTACK", kSPRuleException, kSPCondNone, kSPTestTypeNotListed, false, {"@CM_PaperType_CanOutput_OutputMethod_HCStack"}, nullptr},
    {87, "SP_CNST_6691_FACEDOWN", kSPRuleException, kSPCondNone, kSPTestTypeNotListed, false, {"@CM_PaperType_CanOutput_OutputMethod_FaceDown"}, nullptr},
    {87, "SP_CNST_6691_MAILBIN", kSPRuleException, kSPCondNone, kSPTestTypeNotListed, false, {"@CM_PaperType_CanOutput_OutputMethod_MailBin"}, nullptr},
    {88, "SP_CNST_6724_FACEUP", kSPRuleCovers, kSPCondBlankNotTray8, kSPTestSizeNotAllowed, false, {"@CM_PaperSize_Fixed_CanOutput_OutputBin_Side", "@CM_PaperSize_Custom_CanOutput_OutputBin_Side"}, nullptr},
    {88, "SP_CNST_6724_TOP", kSPRuleCovers, kSPCondBlankNotTray8, kSPTestSizeNotAllowed, false, {"@CM_PaperSize_Fixed_CanOutput_OutputMethod_Top", "@CM_PaperSize_Custom_CanOutput_OutputMethod_Top"}, nullptr},
    {88, "SP_CNST_6724_LARGESTACK", kSPRuleCovers, kSPCondBlankNotTray8, kSPTestSizeNotAllowed, false, {"@CM_PaperSize_Fixed_CanOutput_OutputMethod_LargeStack", "@CM_PaperSize_Custom_CanOutput_OutputMethod_LargeStack"}, nullptr},
    {88, "SP_CNST_6724_HCSTACK", kSPRuleCovers, kSPCondBlankNotTray8, kSPTestSizeNotAllowed, false, {"@CM_PaperSize_Fixed_CanOutput_OutputMethod_HCStack", "@CM_PaperSize_Custom_CanOutput_OutputMethod_HCStack"}, nullptr},
    {88, "SP_CNST_6724_FACEDOWN", kSPRuleCovers, kSPCondBlankNotTray8, kSPTestSizeNotAllowed, false, {"@CM_PaperSize_Fixed_CanOutput_OutputMethod_FaceDown", "@CM_PaperSize_Custom_CanOutput_OutputMethod_FaceDown"}, nullptr},
    {88, "SP_CNST_6724_MAILBIN", kSPRuleCovers, kSPCondBlankNotTray8, kSPTestSizeNotAllowed, false, {"@CM_PaperSize_Fixed_CanOutput_OutputMethod_MailBin", "@CM_PaperSize_Custom_CanOutput_OutputMethod_MailBin"}, nullptr},
    {89, "SP_CNST_6726_FACEUP", kSPRuleCovers, kSPCondNone, kSPTestTypeNotListed, false, {"@CM_PaperType_CanOutput_OutputMethod_FaceUp"}, nullptr},
    {89, "SP_CNST_6726_TOP", kSPRuleCovers, kSPCondNone, kSPTestTypeNotListed, false, {"@CM_PaperType_CanOutput_OutputMethod_Top"}, nullptr},
    {89, "SP_CNST_6726_LARGESTACK", kSPRuleCovers, kSPCondNone, kSPTestTypeNotListed, false, {"@CM_PaperType_CanOutput_OutputMethod_LargeStack"}, nullptr},
    {89, "SP_CNST_6726_HCSTACK", kSPRuleCovers, kSPCondNone, kSPTestTypeNotListed, false, {"@CM_PaperType_CanOutput_OutputMethod_HCStack"}, nullptr},
    {89, "SP_CNST_6726_FACEDOWN", kSPRuleCovers, kSPCondNone, kSPTestTypeNotListed, false, {"@CM_PaperType_CanOutput_OutputMethod_FaceDown"}, nullptr},
    {89, "SP_CNST_6726_MAILBIN", kSPRuleCovers, kSPCondNone, kSPTestTypeNotListed, false, {"@CM_PaperType_CanOutput_OutputMethod_MailBin"}, nullptr},
    {90, "SP_CNST_6851", kSPRuleAny, kSPCondNone, kSPTestSizeClass, false, {"@CM_PaperSize_Small", "@CM_PaperSize_Big"}, nullptr, kSizeClassFlags},
    {91, "SP_CNST_6626_2HOLES", kSPRuleCovers, kSPCondBlankNotTray8, kSPTestSizeNotListed, false, {"@CM_PaperSize_CanSelectWhen_LEF_PunchHole2"}, "SP_CNST_7108_2HOLES"},
    {92, "SP_CNST_6626_3HOLES", kSPRuleCovers, kSPCondBlankNotTray8, kSPTestSizeNotListed, false, {"@CM_PaperSize_CanSelectWhen_LEF_PunchHole3"}, "SP_CNST_7108_3HOLES"},
    {93, "SP_CNST_6626_4HOLES", kSPRuleCovers, kSPCondBlankNotTray8, kSPTestSizeNotListed, false, {"@CM_PaperSize_CanSelectWhen_LEF_PunchHole4"}, "SP_CNST_7108_4HOLES"},
    {94, "SP_CNST_6626_COIL", kSPRuleCovers, kSPCondBlankNotTray8, kSPTestSizeNotListed, false, {"@CM_PaperSize_CanSelectWhen_LEF_PunchHole_Coil"}, "SP_CNST_7108_COIL"},
    {95, "SP_CNST_6697_2HOLES", kSPRuleCovers, kSPCondBlankNotTray8, kSPTestSizeNotListed, false, {"@CM_PaperSize_CanSelectWhen_SEF_PunchHole2"}, "SP_CNST_7109_2HOLES"},
    {96, "SP_CNST_6697_3HOLES", kSPRuleCovers, kSPCondBlankNotTray8, kSPTestSizeNotListed, false, {"@CM_PaperSize_CanSelectWhen_SEF_PunchHole3"}, "SP_CNST_7109_3HOLES"},
    {97, "SP_CNST_6697_4HOLES", kSPRuleCovers, kSPCondBlankNotTray8, kSPTestSizeNotListed, false, {"@CM_PaperSize_CanSelectWhen_SEF_PunchHole4"}, "SP_CNST_7109_4HOLES"},
    {98, "SP_CNST_6697_COIL", kSPRuleCovers, kSPCondBlankNotTray8, kSPTestSizeNotListed, false, {"@CM_PaperSize_CanSelectWhen_SEF_PunchHole_Coil"}, "SP_CNST_7109_COIL"},
    {99, "SP_CNST_7085", kSPRuleException, kSPCondNone, kSPTestTypeNotListed, false, {"@CM_PaperType_CanSelectWhen_FoldingType_FoldAndStaple"}, nullptr},
    {100, "SP_CNST_7087", kSPRuleException, kSPCondNone, kSPTestSizeNotListed, false, {"@CM_PaperSize_CanSelectWhen_BookletFinishing"}, nullptr},
    {101, "SP_CNST_7102", kSPRuleException, kSPCondNone, kSPTestSizeNotAllowed, false, {"@CM_PaperSize_Fixed_CanSelectWhen_LEF_Staple2", "@CM_PaperSize_Custom_CanSelectWhen_Staple2"}, nullptr},
    {102, "SP_CNST_7103", kSPRuleException, kSPCondNone, kSPTestSizeNotAllowed, false, {"@CM_PaperSize_Fixed_CanSelectWhen_SEF_Staple2", "@CM_PaperSize_Custom_CanSelectWhen_Staple2"}, nullptr},
    {103, "SP_CNST_7104", kSPRuleException, kSPCondNone, kSPTestSizeNotListed, false, {"@CM_PaperSize_Can_LEF_Rear_Staple"}, nullptr},
    {104, "SP_CNST_7105", kSPRuleException, kSPCondNone, kSPTestSizeNotListed, false, {"@CM_PaperSize_Can_SEF_Rear_Staple"}, nullptr},
    {105, "SP_CNST_7106", kSPRuleException, kSPCondNone, kSPTestSizeNotAllowed, false, {"@CM_PaperSize_Fixed_CanSelectWhen_LEF_Staple4", "@CM_PaperSize_Custom_CanSelectWhen_Staple4"}, nullptr},
    {106, "SP_CNST_7107", kSPRuleException, kSPCondNone, kSPTestSizeNotAllowed, false, {"@CM_PaperSize_Fixed_CanSelectWhen_SEF_Staple4", "@CM_PaperSize_Custom_CanSelectWhen_Staple4"}, nullptr},
    {107, "SP_CNST_7079", kSPRuleCovers, kSPCondNone, kSPTestTypeNotListed, false, {"@CM_PaperType_CanSelectWhen_FoldingType_FoldAndStaple"}, nullptr},
    {108, "SP_CNST_7090", kSPRuleCovers, kSPCondBlankNotTray8, kSPTestSizeNotAllowed, false, {"@CM_PaperSize_Fixed_CanSelectWhen_LEF_Staple2", "@CM_PaperSize_Custom_CanSelectWhen_Staple2"}, nullptr},
    {109, "SP_CNST_7091", kSPRuleCovers, kSPCondBlankNotTray8, kSPTestSizeNotAllowed, false, {"@CM_PaperSize_Fixed_CanSelectWhen_SEF_Staple2", "@CM_PaperSize_Custom_CanSelectWhen_Staple2"}, nullptr},
    {110, "SP_CNST_7092", kSPRuleCovers, kSPCondBlankNotTray8, kSPTestSizeNotListed, false, {"@CM_PaperSize_Can_LEF_Rear_Staple"}, nullptr},
    {111, "SP_CNST_7093", kSPRuleCovers, kSPCondBlankNotTray8, kSPTestSizeNotListed, false, {"@CM_PaperSize_Can_SEF_Rear_Staple"}, nullptr},
    {112, "SP_CNST_7094", kSPRuleCovers, kSPCondBlankNotTray8, kSPTestSizeNotAllowed, false, {"@CM_PaperSize_Fixed_CanSelectWhen_LEF_Staple4", "@CM_PaperSize_Custom_CanSelectWhen_Staple4"}, nullptr},
    {113, "SP_CNST_7095", kSPRuleCovers, kSPCondBlankNotTray8, kSPTestSizeNotAllowed, false, {"@CM_PaperSize_Fixed_CanSelectWhen_SEF_Staple4", "@CM_PaperSize_Custom_CanSelectWhen_Staple4"}, nullptr},
    {114, "SP_CNST_7070", kSPRuleInsert, kSPCondNone, kSPTestTypeNotListed, false, {"@CM_PaperType_CanSelectWhen_FoldingType_FoldAndStaple"}, nullptr},
    {115, "SP_CNST_7074", kSPRuleInsert, kSPCondNone, kSPTestSizeNotListed, false, {"@CM_PaperSize_CanSelectWhen_BookletFinishing"}, nullptr},
    {116, "SP_CNST_7096", kSPRuleInsert, kSPCondNone, kSPTestSizeNotAllowed, false, {"@CM_PaperSize_Fixed_CanSelectWhen_LEF_Staple2", "@CM_PaperSize_Custom_CanSelectWhen_Staple2"}, nullptr},
    {117, "SP_CNST_7097", kSPRuleInsert, kSPCondNone, kSPTestSizeNotAllowed, false, {"@CM_PaperSize_Fixed_CanSelectWhen_SEF_Staple2", "@CM_PaperSize_Custom_CanSelectWhen_Staple2"}, nullptr},
    {118, "SP_CNST_7098", kSPRuleInsert, kSPCondNone, kSPTestSizeNotListed, false, {"@CM_PaperSize_Can_LEF_Rear_Staple"}, nullptr},
    {119, "SP_CNST_7099", kSPRuleInsert, kSPCondNone, kSPTestSizeNotListed, false, {"@CM_PaperSize_Can_SEF_Rear_Staple"}, nullptr},
    {120, "SP_CNST_7100", kSPRuleInsert, kSPCondNone, kSPTestSizeNotAllowed, false, {"@CM_PaperSize_Fixed_CanSelectWhen_LEF_Staple4", "@CM_PaperSize_Custom_CanSelectWhen_Staple4"}, nullptr},
    {121, "SP_CNST_7101", kSPRuleInsert, kSPCondNone, kSPTestSizeNotAllowed, false, {"@CM_PaperSize_Fixed_CanSelectWhen_SEF_Staple4", "@CM_PaperSize_Custom_CanSelectWhen_Staple4"}, nullptr},
    {122, "SP_CNST_7081", kSPRuleException, kSPCondNone, kSPTestSizeNotListed, false, {"@CM_PaperSize_CanSelectWhen_FoldingType_BiFold"}, nullptr},
    {123, "SP_CNST_7083", kSPRuleException, kSPCondNone, kSPTestTypeNotListed, false, {"@CM_PaperType_CanSelectWhen_FoldingType_BiFold"}, nullptr},
    {124, "SP_CNST_7076", kSPRuleCovers, kSPCondBlankNotTray8, kSPTestSizeNotListed, false, {"@CM_PaperSize_CanSelectWhen_FoldingType_BiFold"}, nullptr},
    {125, "SP_CNST_7078", kSPRuleCovers, kSPCondNone, kSPTestTypeNotListed, false, {"@CM_PaperType_CanSelectWhen_FoldingType_BiFold"}, nullptr},
    {126, "SP_CNST_7068", kSPRuleInsert, kSPCondNone, kSPTestSizeNotListed, false, {"@CM_PaperSize_CanSelectWhen_FoldingType_BiFold"}, nullptr},
    {127, "SP_CNST_7072", kSPRuleInsert, kSPCondNone, kSPTestTypeNotListed, false, {"@CM_PaperType_CanSelectWhen_FoldingType_BiFold"}, nullptr},
    {128, "SP_CNST_7181_NONE", kSPRuleCovers, kSPCondNone, kSPTestZFoldHalfSheet, false, {"@CM_PaperType_CanOutput_OutputMethod_None"}, nullptr},
    {129, "SP_CNST_7181_TOP", kSPRuleCovers, kSPCondNone, kSPTestZFoldHalfSheet, false, {"@CM_PaperType_CanOutput_OutputMethod_Top"}, nullptr},
    {130, "SP_CNST_7181_LARGESTACK", kSPRuleCovers, kSPCondNone, kSPTestZFoldHalfSheet, false, {"@CM_PaperType_CanOutput_OutputMethod_LargeStack"}, nullptr},
    {131, "SP_CNST_7181_FACEUP", kSPRuleCovers, kSPCondNone, kSPTestZFoldHalfSheet, false, {"@CM_PaperType_CanOutput_OutputMethod_FaceUp"}, nullptr},
    {132, "SP_CNST_7181_FACEDOWN", kSPRuleCovers, kSPCondNone, kSPTestZFoldHalfSheet, false, {"@CM_PaperType_CanOutput_OutputMethod_FaceDown"}, nullptr},
    {133, "SP_CNST_7181_HCSTACK", kSPRuleCovers, kSPCondNone, kSPTestZFoldHalfSheet, false, {"@CM_PaperType_CanOutput_OutputMethod_HCStack"}, nullptr},
    {134, "SP_CNST_7181_MAILBIN", kSPRuleCovers, kSPCondNone, kSPTestZFoldHalfSheet, false, {"@CM_PaperType_CanOutput_OutputMethod_MailBin"}, nullptr},
    {135, "SP_CNST_7183_NONE", kSPRuleException, kSPCondNone, kSPTestZFoldHalfSheet, false, {"@CM_PaperType_CanOutput_OutputMethod_None"}, nullptr},
    {136, "SP_CNST_7183_TOP", kSPRuleException, kSPCondNone, kSPTestZFoldHalfSheet, false, {"@CM_PaperType_CanOutput_OutputMethod_Top"}, nullptr},
    {137, "SP_CNST_7183_LARGESTACK", kSPRuleException, kSPCondNone, kSPTestZFoldHalfSheet, false, {"@CM_PaperType_CanOutput_OutputMethod_LargeStack"}, nullptr},
    {138, "SP_CNST_7183_FACEUP", kSPRuleException, kSPCondNone, kSPTestZFoldHalfSheet, false, {"@CM_PaperType_CanOutput_OutputMethod_FaceUp"}, nullptr},
    {139, "SP_CNST_7183_FACEDOWN", kSPRuleException, kSPCondNone, kSPTestZFoldHalfSheet, false, {"@CM_PaperType_CanOutput_OutputMethod_FaceDown"}, nullptr},
    {140, "SP_CNST_7183_HCSTACK", kSPRuleException, kSPCondNone, kSPTestZFoldHalfSheet, false, {"@CM_PaperType_CanOutput_OutputMethod_HCStack"}, nullptr},
    {141, "SP_CNST_7183_MAILBIN", kSPRuleException, kSPCondNone, kSPTestZFoldHalfSheet, false, {"@CM_PaperType_CanOutput_OutputMethod_MailBin"}, nullptr},
    {142, "SP_CNST_7185_NONE", kSPRuleInsert, kSPCondNone, kSPTestZFoldHalfSheet, false, {"@CM_PaperType_CanOutput_OutputMethod_None"}, nullptr},
    {143, "SP_CNST_7185_TOP", kSPRuleInsert, kSPCondNone, kSPTestZFoldHalfSheet, false, {"@CM_PaperType_CanOutput_OutputMethod_Top"}, nullptr},
    {144, "SP_CNST_7185_LARGESTACK", kSPRuleInsert, kSPCondNone, kSPTestZFoldHalfSheet, false, {"@CM_PaperType_CanOutput_OutputMethod_LargeStack"}, nullptr},
    {145, "SP_CNST_7185_FACEUP", kSPRuleInsert, kSPCondNone, kSPTestZFoldHalfSheet, false, {"@CM_PaperType_CanOutput_OutputMethod_FaceUp"}, nullptr},
    {146, "SP_CNST_7185_FACEDOWN", kSPRuleInsert, kSPCondNone, kSPTestZFoldHalfSheet, false, {"@CM_PaperType_CanOutput_OutputMethod_FaceDown"}, nullptr},
    {147, "SP_CNST_7185_HCSTACK", kSPRuleInsert, kSPCondNone, kSPTestZFoldHalfSheet, false, {"@CM_PaperType_CanOutput_OutputMethod_HCStack"}, nullptr},
    {148, "SP_CNST_7185_MAILBIN", kSPRuleInsert, kSPCondNone, kSPTestZFoldHalfSheet, false, {"@CM_PaperType_CanOutput_OutputMethod_MailBin"}, nullptr},
    {149, "SP_CNST_7965_7966_7967_7968_INDEX1_2", kSPRuleCovers, kSPCondNotBlank, kSPTestTypeListed, false, {"@CM_SPPaperSize_CanSelectBy_SPPaperType_Tab"}},
    {150, "SP_CNST_7965_7966_7967_7968_OHPSHEET", kSPRuleCovers, kSPCondNotBlank, kSPTestTypeListed, false, {"@CM_SPPaperSize_CanSelectBy_SPPaperType_OHP"}},
    {151, "SP_CNST_7965_7966_7967_7968_EXCEPTTHICKTYPE", kSPRuleCovers, kSPCondNotBlank, kSPTestTypeListed, false, {"@CM_SPPaperSize_CanSelectBy_SPPaperType_ExceptThickType"}},
    {152, "SP_CNST_7915", kSPRuleCovers, kSPCondNone, kSPTestPrintingIs, false, {"Front", "Back"}},
    {153, "SP_CNST_SC16251", kSPRuleBack, kSPCondNotBlank, kSPTestEntry, false, {}},
    {154, "SP_CNST_6624_6644_6681_THIN_PAPER", kSPRuleAny, kSPCondNone, kSPTestTypeIs, false, {"Thin"}},
    {155, "SP_CNST_PaperSize_CannotInvert", kSPRuleAny, kSPCondNone, kSPTestNoInversionSize, true, {"@CM_PaperSize_Cannot_Invert", "@CM_PaperSize_Custom_CanInvert"}},
    {156, "SP_CNST_PaperType_CannotInvert", kSPRuleAny, kSPCondNone, kSPTestTypeListedSilently, false, {"@CM_PaperType_Cannot_Invert"}},
    {157, "SP_CNST_PaperType_Tab", kSPRuleAny, kSPCondNone, kSPTestTypeListedSilently, false, {"@CM_PaperType_Cannot_Invert_Tab"}},
    {158, "SP_CNST_PaperType_PrePrinted", kSPRuleCoversExceptions, kSPCondPrePrinted, kSPTestTypeListedSilently, false, {"@CM_PaperType_PrePrinted"}},
    {159, "SP_CNST_PaperType_LimitationWhen_CoilPunch_And_OutputOptionIsAuto", kSPRuleAny, kSPCondNone, kSPTestTypeListedSilently, false, {"@CM_PaperType_LimitationWhen_CoilPunch_And_OutputOptionIsAuto"}},
    {160, "SP_CNST_PaperSize_LimitationWhen_CoilPunch_And_OutputOptionIsAuto", kSPRuleAny, kSPCondNone, kSPTestNoInversionSize, true, {"@CM_PaperSize_LimitationWhen_CoilPunch_And_OutputOptionIsAuto", "@CM_PaperSize_Custom_CanInvert"}},
    {161, "SP_CNST_8904", kSPRuleCovers, kSPCondNotTray8, kSPTestTypeNotListed, false, {"@CM_PaperType_CanSelectWhen_CoilPunch"}, nullptr},
    {162, "SP_CNST_8905", kSPRuleInsert, kSPCondNotTray8, kSPTestTypeNotListed, false, {"@CM_PaperType_CanSelectWhen_CoilPunch"}, nullptr},
    {163, "SP_CNST_8906", kSPRuleException, kSPCondNone, kSPTestTypeNotListed, false, {"@CM_PaperType_CanSelectWhen_CoilPunch"}, nullptr},
    {164, "SP_CNST_8975", kSPRuleCovers, kSPCondNone, kSPTestEntry, true, {}},
    {165, "SP_CNST_8980", kSPRuleException, kSPCondNone, kSPTestDuplexIs, true, {"DuplexShortEdge"}},
    {166, "SP_CNST_9008", kSPRuleAny, kSPCondNone, kSPTestTypeNotListed, false, {"@CM_PaperType_CanSelectWhen_PrefectFinishing"}},
    {167, "SP_CNST_9040", kSPRuleCoversInserts, kSPCondTray8, kSPTestEntry, true, {}},
};
// clang-format on

bool Contains(const std::vector<std::string>& list, const std::string& value) {
  // Exact and case-sensitive; an empty list contains nothing.
  return std::find(list.begin(), list.end(), value) != list.end();
}

// The decimal integer at the start of `text`: white space skipped, an
// optional sign, then digits; 0 when there is none. Saturates at the
// limits of a 32-bit integer.
LONG ReadNumber(std::string_view text) {
  // Only the leading characters matter, so a caller may hand over the rest of a longer text:
  // "1000,2000" reads as 1000 and " -12mm" as -12.
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n' ||
                             text[i] == '\f' || text[i] == '\v'))
    ++i;
  // At most one sign is taken. A second one is not a digit, so "+-5" gives 0. The index moves past
  // the sign in the same expression that tests it.
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Held in 64 bits, so that a number can go beyond the 32-bit range before the check in the loop
  // stops the reading.
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // The bound is one above INT_MAX, so that the digits of -2147483648 pass in full: 2147483648
    // does not exceed it and is negated to exactly INT_MIN. Longer numbers stop here, long before
    // value itself could overflow; "99999999999" stops at 9999999999 and is clamped to 2147483647.
    if (value > static_cast<long long>(INT_MAX) + 1) break;
  }
  if (negative) value = -value;
  // Clamped after the sign is applied, because 2147483648 is too large as a positive number but
  // fits as a negative one.
  return static_cast<LONG>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

}  // namespace

// This accessor and the two after it hand out views of constant tables with static storage, so a
// span does not depend on the life of a checker object.
std::span<const char* const> CSPConstraintChecker::FlagNames() {
  return kFlagNames;
}
// Gives the macro names alone. The options they evaluate to are held in the cache_ of each checker
// and can differ between checkers.
std::span<const char* const> CSPConstraintChecker::CachedMacroNames() {
  return kCachedMacros;
}
// The rows come in the order in which Evaluate runs them for each entry.
std::span<const SPRule> CSPConstraintChecker::Rules() {
  return kRules;
}

// Evaluates the listed macros up front, so that the list tests need only lookups; custom-size
// macros are not among them and are evaluated when a rule needs one. With a null dm nothing is
// evaluated, yet each name still gets an empty list. Evaluate and RunRule return early in that
// case, so these empty lists raise no flag.
CSPConstraintChecker::CSPConstraintChecker(IDataMgr* dm) : dm_(dm) {
  for (const char* name : kCachedMacros) {
    const std::string_view macro(name);
    // Chooses the option that a macro is evaluated for. The "@CM_SPPaperSize_" names do not start
    // with "@CM_PaperSize_", so they are evaluated for PaperType. This fits their rules, calls 149
    // to 151, which look up an entry's paper type in them.
    const bool sizes = macro.starts_with("@CM_PaperSize_") || macro == "@CM_PaperType_CanSelectWhen_Staple";
    std::vector<std::string> options;
    // The null test stands first in the expression, so EvaluateMacro is not called without a data
    // manager. The answer is used only to decide on the Z-fold substitute.
    const bool evaluated = dm_ && dm_->EvaluateMacro(name, sizes ? "PaperSize" : "PaperType", options);
    // Without a Z-fold list of its own, the Z-fold checks take the C-fold
    // one. Any other macro is held with what its evaluation gave, whatever
    // it answered: the options of the terms it could read, or none.
    if (!evaluated && macro == kZFoldTypes) options = cache_[kCTriFoldTypes];
    // Storing even an empty list matters. IsNotInMacroList answers true for a macro that is held
    // with no options, but false for one that is not held at all, so an empty list makes a "not
    // listed" rule raise its flag for whatever value it looks up.
    cache_[name] = std::move(options);
  }
}

// False both for an option missing from the list and for a macro that is not cached.
bool CSPConstraintChecker::IsInMacroList(const std::string& macro, const std::string& option) const {
  auto it = cache_.find(macro);
  return it != cache_.end() && Contains(it->second, option);
}

// This is not the plain opposite of IsInMacroList. For a macro that is not cached both give false,
// so a rule that names a macro missing from kCachedMacros passes silently instead of raising its
// flag.
bool CSPConstraintChecker::IsNotInMacroList(const std::string& macro, const std::string& option) const {
  auto it = cache_.find(macro);
  return it != cache_.end() && !Contains(it->second, option);
}

// Brings the flags to "False", the starting state that the rules depend on: a rule without the
// always mark runs only while its flag reads "False". It also clears the companion flags, which
// the rules only ever raise. The values are written directly and do not go through the constraint
// handler. Does nothing without a data manager.
void CSPConstraintChecker::ResetSpecialPageConstraintFlags() {
  if (!dm_) return;
  for (const char* flag : kFlagNames) dm_->SetValue(flag, "False");
}

// Recomputes the flags from the special-pages list: the reset, the rules over each entry, then the
// two flags that depend on the list as a whole. Flags accumulate over the entries, so one failing
// entry is enough to leave a flag at "True", and a later entry that passes does not clear it.
void CSPConstraintChecker::Evaluate() {
  if (!dm_) return;
  // Has to come first. Without it, a flag raised by the previous run would keep its rule from
  // running and would stay raised after the entry that caused it was removed.
  ResetSpecialPageConstraintFlags();
  auto& registry = CSPListRegistry_Singleton::GetInstance();
  // A missing list skips the rules and leaves their flags as the reset wrote them.
  if (CSP_ListViewDisplayInfo* list = registry.GetListViewDisplayInfo(0)) {
    // Each entry goes through the complete table before the next one starts, so a rule sees the
    // flags left by earlier entries as well as by earlier rows. A null entry is passed on and
    // dropped by RunRule.
    for (const auto& entry : list->GetEntries())
      for (const SPRule& rule : kRules) RunRule(rule, entry.get());
  }
  // Runs even when there is no list, in which case SP_CNST_7645 ends as "False".
  FlagTray8InserterList();
  CSP_ListViewDisplayInfo* list = registry.GetListViewDisplayInfo(0);
  // SP_CNST_7031 says only that the list is not empty, whatever its entries hold. No row of kRules
  // raises it, so this is the one place in the evaluation that sets it to "True".
  if (list && list->HasEntries()) dm_->SetValue("SP_CNST_7031", "True");
}

// Computed afresh from the whole list: covers and inserts fed from the tray
// 8 inserter.
void CSPConstraintChecker::FlagTray8InserterList() {
  // Written first, so that the answer is already in place when the list is missing or no entry
  // matches. The method uses dm_ without a test of its own; Evaluate has made that test before it
  // calls.
  dm_->SetValue("SP_CNST_7645", "False");
  CSP_ListViewDisplayInfo* list = CSPListRegistry_Singleton::GetInstance().GetListViewDisplayInfo(0);
  if (!list) return;
  for (const auto& entry : list->GetEntries()) {
    // A null entry or an exception does not count here, whatever its inserter setting would be.
    if (!entry || entry->GetKind() == kSPException) continue;
    // One match settles the flag, so the search ends there. The setting has to be exactly "On".
    if (entry->GetTray8Inserter() == "On") {
      dm_->SetValue("SP_CNST_7645", "True");
      return;
    }
  }
}

// Only the exact text "False" counts. "True", an empty text or any other value gives false, and so
// keeps a rule without the always mark from running. dm_ must not be null; RunRule tests that
// before it gets here.
bool CSPConstraintChecker::IsFalse(const char* flag) const {
  std::string value;
  dm_->GetValue(flag, value);
  return value == "False";
}

// Sets a flag to "True" by one of two routes: through ChangeOptionSilently with the constraint
// handler, or straight into the data with SetValue. Custom sizes out of range and the two tests
// that RunRule treats as silent take the first route, the rest the second. The old value is not
// looked at, so raising a flag twice repeats the write.
void CSPConstraintChecker::Raise(const char* flag, bool through_constraints) {
  if (through_constraints)
    dm_->ChangeOptionSilently(flag, "True", dm_->GetCstHandler());
  else
    dm_->SetValue(flag, "True");
}

// Narrows a rule to some entries of its kinds before the test is run. An entry that does not meet
// the condition counts as not tested: it raises no flag, and a mirror outside the cover rules is
// not written for it. The entry must not be null.
bool CSPConstraintChecker::MeetsCondition(BYTE condition, const CSPElement* entry) const {
  switch (condition) {
    // Any inserter value other than "On", an empty one included, counts as not using tray 8. A
    // "Blank" cover with the inserter "On" therefore fails this condition, while kSPCondBlank
    // still accepts it.
    case kSPCondBlankNotTray8:
      return entry->GetCoverPrintingOption() == "Blank" && entry->GetTray8Inserter() != "On";
    case kSPCondBlank:
      return entry->GetCoverPrintingOption() == "Blank";
    case kSPCondNotTray8:
      return entry->GetTray8Inserter() != "On";
    case kSPCondTray8:
      return entry->GetTray8Inserter() == "On";
    // Any text other than "Blank" qualifies, an empty one included, so this is wider than a check
    // for a printed cover.
    case kSPCondNotBlank:
      return entry->GetCoverPrintingOption() != "Blank";
    // Call 158 uses this for covers and exceptions, which are judged by different settings: an
    // exception by its duplex value, where anything but "None" qualifies, and a cover by its
    // printing option, where only "Both" does.
    case kSPCondPrePrinted:
      return entry->GetKind() == kSPException ? entry->GetExceptionDuplex() != "None"
                                              : entry->GetCoverPrintingOption() == "Both";
    // kSPCondNone has no case of its own and ends up here: without a condition the test runs for
    // each entry of the rule's kinds.
    default:
      return true;
  }
}

// Takes one rule through its stages for one entry: the kind, the current flag, the condition, the
// test and then the mirror. A test reports a failure in one of two ways. Either Fails returns true
// and the flag is raised here with its companions, or the test raises the flag itself and Fails
// returns false. The companions in also are therefore raised only for tests of the first sort, and
// a row that lists some needs such a test.
void CSPConstraintChecker::RunRule(const SPRule& rule, const CSPElement* entry) {
  if (!entry || !dm_) return;
  // The range check below guards the shift as well: only a kind from kSPFrontCover to kSPException
  // reaches 1 << kind. A kind of 2, for instance, needs bit 2, value 4, to be set in rule.kinds.
  const INT kind = entry->GetKind();
  // Stays false when the rule does not apply to the entry or its flag is already raised; the
  // mirror step needs to know this.
  bool ran = false;
  if (kind >= kSPFrontCover && kind <= kSPException && (rule.kinds & (1 << kind)) &&
      (rule.always || IsFalse(rule.flag)) && MeetsCondition(rule.condition, entry)) {
    // Set before the test and independent of its result. An entry that passes still counts as a
    // run, and the flag's value is then copied to the mirror just the same.
    ran = true;
    // A rule without the always mark gets here only while its flag is "False", so once an entry
    // has failed it is skipped for the rest of the list. A rule with the mark is tested again for
    // each matching entry and may repeat the raise.
    if (Fails(rule, entry)) {
      // These two tests raise their flag through the constraint handler; the others that return
      // true write it directly.
      const bool silently = rule.test == kSPTestTypeListedSilently || rule.test == kSPTestNoInversionSize;
      Raise(rule.flag, silently);
      // The companions are not tested on their own. They follow the row's first flag and take the
      // same route.
      for (const char* flag : rule.also) Raise(flag, silently);
    }
  }
  // The covers' mirrors follow every entry, the others' only a test run.
  if (rule.mirror && (ran || rule.kinds == kSPRuleCovers)) {
    // The value is read back, not assumed, because a test may have raised the flag itself inside
    // Fails. Take an insert that is not fed from tray 8 and whose size is missing from the LEF
    // two-hole list: SP_CNST_6646_2HOLES becomes "True", and the copy puts "True" into
    // SP_CNST_7110_2HOLES. For the next insert the flag is already raised, the rule does not run,
    // and the mirror keeps its "True".
    std::string value;
    dm_->GetValue(rule.flag, value);
    dm_->SetValue(rule.mirror, value);
  }
}

// Answers true only when both lists are cached and neither has the size. held reports whether both
// were cached; this tells a size that was found from a lookup that could not be made, since the
// result is false for both.
bool CSPConstraintChecker::SizeInNeither(const char* first, const char* second, const std::string& size,
                                         bool& held) const {
  auto a = cache_.find(first), b = cache_.find(second);
  // Settled before the lists are searched, because the iterators may only be dereferenced when
  // both macros were found.
  held = a != cache_.end() && b != cache_.end();
  return held && !Contains(a->second, size) && !Contains(b->second, size);
}

// Raises the flag itself, directly in the data, when the size is missing from a cached list. The
// comparison is by name, so a "SpecifySize" entry fails unless the list holds that very word.
// Rules that judge custom sizes by their dimensions go through FlagIfSizeNotAllowed instead.
void CSPConstraintChecker::FlagIfSizeNotListed(const CSPElement* entry, const char* flag, const char* macro) {
  if (entry && dm_ && IsNotInMacroList(macro, entry->GetPaperSize())) Raise(flag, false);
}

// The counterpart for paper types. A list that is cached but empty makes any type fail, while an
// uncached one lets any type pass.
void CSPConstraintChecker::FlagIfTypeNotListed(const CSPElement* entry, const char* flag, const char* macro) {
  if (entry && dm_ && IsNotInMacroList(macro, entry->GetPaperType())) Raise(flag, false);
}

// One orientation is enough: a size in the short-edge or the long-edge list passes, and only a
// size in neither raises the flag. The short-edge list comes first here, the reverse of the order
// in FlagIfSizeNotAllowedEitherOrientation.
void CSPConstraintChecker::FlagIfSizeNotListedEitherOrientation(const CSPElement* entry, const char* flag,
                                                                const char* sef_macro, const char* lef_macro) {
  // SizeInNeither requires it, but an uncached list already makes the result false, so the value
  // needs no look here.
  bool held = false;
  if (entry && dm_ && SizeInNeither(sef_macro, lef_macro, entry->GetPaperSize(), held)) Raise(flag, false);
}

// Chooses between two ways to judge a size. A named size is looked up in the cached list, while a
// custom one has its dimensions compared with the limits in custom_macro, which is evaluated anew
// on each call. The branches also raise the flag by different routes: directly for the list,
// through the constraint handler for the dimensions.
void CSPConstraintChecker::FlagIfSizeNotAllowed(const CSPElement* entry, const char* flag, const char* fixed_macro,
                                                const char* custom_macro) {
  // A null entry takes the else branch, where the list check drops it.
  if (entry && entry->GetPaperSize() == kCustomSize)
    FlagIfCustomSizeOutOfRange(entry, flag, custom_macro);
  else
    FlagIfSizeNotListed(entry, flag, fixed_macro);
}

// Works as FlagIfSizeNotAllowed does, but with one list for each orientation. A custom size has a
// single macro for both, so its orientation plays no part in the choice. The long-edge list comes
// before the short-edge one in these parameters.
void CSPConstraintChecker::FlagIfSizeNotAllowedEitherOrientation(const CSPElement* entry, const char* flag,
                                                                 const char* lef_macro, const char* sef_macro,
                                                                 const char* custom_macro) {
  // The two lists change places in the call for named sizes, which takes the short-edge list
  // first. Both are plain strings, so the compiler would not notice a mix-up.
  if (entry && entry->GetPaperSize() == kCustomSize)
    FlagIfCustomSizeOutOfRange(entry, flag, custom_macro);
  else
    FlagIfSizeNotListedEitherOrientation(entry, flag, sef_macro, lef_macro);
}

// Runs the test of a rule. True asks RunRule to raise the flag. False means either that the entry
// passed or that a FlagIf method has already raised the flag, so it must not be read as a pass.
// The names are read by position, and their meaning depends on the test: list macros, a
// custom-size macro or plain values to compare with. The entry must not be null, since several
// cases use it directly.
bool CSPConstraintChecker::Fails(const SPRule& rule, const CSPElement* entry) {
  const auto& n = rule.names;
  bool held = false;
  switch (rule.test) {
    // This case and the others that call a FlagIf method and return false leave the raising to
    // that method, so RunRule adds no companion flags for them.
    case kSPTestSizeNotListed:
      FlagIfSizeNotListed(entry, rule.flag, n[0]);
      return false;
    case kSPTestTypeNotListed:
      FlagIfTypeNotListed(entry, rule.flag, n[0]);
      return false;
    case kSPTestSizeNotListedEither:
      FlagIfSizeNotListedEitherOrientation(entry, rule.flag, n[0], n[1]);
      return false;
    // Uses the same lookup as the case above but returns its result, so that RunRule can raise the
    // companion SP_CNST_6852 along with the row's own flag.
    case kSPTestSizeClass:
      return SizeInNeither(n[0], n[1], entry->GetPaperSize(), held);
    // The first name is the list for named sizes, the second the macro for custom ones.
    case kSPTestSizeNotAllowed:
      FlagIfSizeNotAllowed(entry, rule.flag, n[0], n[1]);
      return false;
    case kSPTestSizeNotAllowedEither:
      // The rows name the short-edge list first.
      FlagIfSizeNotAllowedEitherOrientation(entry, rule.flag, n[1], n[0], n[2]);
      return false;
    // Both lists have to accept the type; being absent from either is enough to fail. For
    // SP_CNST_7181_TOP these are the half-sheet list and the list for the Top output method.
    case kSPTestZFoldHalfSheet:
      return IsNotInMacroList(kHalfSheetTypes, entry->GetPaperType()) || IsNotInMacroList(n[0], entry->GetPaperType());
    // Here being in the list is what raises the flag, the reverse of the "not listed" tests, so an
    // empty or uncached list raises nothing. The two tests share the lookup and differ only in the
    // route that RunRule takes to raise the flag.
    case kSPTestTypeListed:
    case kSPTestTypeListedSilently:
      return IsInMacroList(n[0], entry->GetPaperType());
    case kSPTestNoInversionSize:
      // A custom size is measured against the range in the second name. If it is out of range, the
      // helper raises the flag itself, and the false keeps RunRule from raising it once more.
      if (entry->GetPaperSize() == kCustomSize) {
        FlagIfCustomSizeOutOfRange(entry, rule.flag, n[1]);
        return false;
      }
      // The rows with this test carry the always mark, so RunRule has not looked at the flag. The
      // check here keeps a named size from raising it again, while a custom size is measured for
      // each entry.
      return IsFalse(rule.flag) && IsInMacroList(n[0], entry->GetPaperSize());
    // The row's first name is a plain value here, not a macro, and has to match the paper type
    // exactly.
    case kSPTestTypeIs:
      return entry->GetPaperType() == n[0];
    case kSPTestPrintingIs: {
      const std::string printing = entry->GetCoverPrintingOption();
      // The second value is optional: call 27 gives only "Printed", while call 152 accepts "Front"
      // or "Back". The null test has to come before the comparison, because comparing a
      // std::string with a null pointer is undefined.
      return printing == n[0] || (n[1] && printing == n[1]);
    }
    case kSPTestDuplexIs:
      return entry->GetExceptionDuplex() == n[0];
    // Any option except "Both" fails here, "None" included. The next test is not its opposite: it
    // fails for anything except "None", so a cover option that is neither of the two words fails
    // both.
    case kSPTestCoverNotBoth:
      return entry->GetCoverOption() != "Both";
    case kSPTestCoverNotNone:
      return entry->GetCoverOption() != "None";
    // Depends on the state of the feature, not on the entry; the condition of call 23 has already
    // established that the entry uses the inserter. The flag is raised unless the constraint level
    // of the feature is kCstHide.
    case kSPTestTray8Shown:
      return dm_->GetFeatureConstraintLevel("SPTray8Inserter") != kCstHide;
    // The kind and the condition of the rule are the whole test. Call 167, for example, raises its
    // flag for any cover or insert whose inserter setting is "On".
    case kSPTestEntry:
      return true;
    // A test value without a case raises nothing.
    default:
      return false;
  }
}

// Judges a custom size in two steps. The size first has to lie between the minimum and maximum
// width and length; outside them the flag is raised at once. Inside them the two optional bounds
// are tried, and the flag is raised only when both are present and both comparisons hold. The
// macro is evaluated on each call, and the flag goes through the constraint handler.
void CSPConstraintChecker::FlagIfCustomSizeOutOfRange(const CSPElement* entry, const char* flag, const char* macro) {
  if (!entry || !dm_ || !flag || !macro) return;
  // A macro that the description does not give leaves the limits 0: the
  // function takes no custom size.
  CustomSizeLimits limits;
  // The result is not needed: on failure the limits stay as they were constructed, and the
  // comparisons below run on those.
  ParseCustomSizeMacro(macro, limits);
  // In thousandths of a millimetre; wide enough for any stored size.
  const long long length = static_cast<long long>(entry->GetCustomLength()) * 100;
  // The factor of 100 takes stored tenths of a millimetre to the unit of the limits: 2100 becomes
  // 210000, which is 210 mm. The product is formed in 64 bits because a stored value above
  // 21474836 would overflow 32 bits when multiplied by 100.
  const long long width = static_cast<long long>(entry->GetCustomWidth()) * 100;
  // The limits themselves are allowed: with a MinWidth of 90000, a width of exactly 90000 is in
  // range.
  const bool out_of_range =
      width < limits.MinWidth || width > limits.MaxWidth || length < limits.MinLength || length > limits.MaxLength;
  bool raise = out_of_range;
  // The optional bounds matter only for a size within the range; one outside it is already marked
  // to raise the flag.
  if (!out_of_range) {
    // A limit below 1 stands for a bound that the macro did not give, and the answer is then false
    // without a comparison.
    const bool length_answer =
        limits.LengthLimit >= 1 && CompareWithLimit(limits.LengthOperator, limits.LengthLimit, length);
    const bool width_answer =
        limits.WidthLimit >= 1 && CompareWithLimit(limits.WidthOperator, limits.WidthLimit, width);
    // Both answers have to hold. Take the bounds ">" 297000 for the width and ">" 432000 for the
    // length: a size of 300000 by 450000 raises the flag, while 300000 by 420000 does not. A macro
    // that gives only one of the bounds raises nothing at this step.
    raise = length_answer && width_answer;
  }
  if (raise) Raise(flag, true);
}

// The value stands on the left of the operator: ">" with the limit 297000 and the value 300000 is
// true. The limits are whole numbers in the unit of the scaled dimensions, so "<=" and "<" differ
// only when the two are equal.
bool CSPConstraintChecker::CompareWithLimit(const std::string& op, LONG limit, long long value) {
  if (op == "<=") return value <= limit;
  if (op == ">=") return value >= limit;
  if (op == ">") return value > limit;
  if (op == "<") return value < limit;
  // Any other operator, an empty one included, counts as met. ParseSizeLimit stores an operator
  // only together with its limit, and the caller asks only for limits of at least 1.
  return true;
}

// Evaluates the macro against the current settings and hands its text to ParseCustomSizeText.
// False means that no text was obtained, and limits is then untouched. True means only that there
// was a text: one without the expected shape also gives true and can leave limits as they were.
bool CSPConstraintChecker::ParseCustomSizeMacro(const std::string& macro, CustomSizeLimits& limits) const {
  if (!dm_) return false;
  // Either link may be null, and the work ends before an access object is built on a missing
  // description.
  IDeviceModelMgr* manager = dm_->GetDeviceModelMgr();
  CDeviceDescription_PlugIn* description = manager ? manager->GetDescription() : nullptr;
  if (!description) return false;
  // The engine's own view of the settings when the sheet has one.
  auto* engine = dynamic_cast<CCstHandler*>(dm_->GetCstHandler());
  // The two local objects are built in any case but used only where the engine has none. They are
  // declared ahead of target, which is given pointers to them: locals are destroyed in reverse
  // order, so the objects outlive it.
  CDXDAccess own_access(description);
  CCstDMM own_view(manager);
  // Access and view are chosen separately, so an engine that has only one of them is combined with
  // the local version of the other.
  CDXDAccess* access = engine && engine->GetAccess() ? engine->GetAccess() : &own_access;
  CCstDMM* view = engine && engine->GetCstDMM() ? engine->GetCstDMM() : &own_view;
  auto target = CreateTarget("", macro, access, view);
  // The static_cast that follows relies on this test.
  if (!target->IsMacro()) return false;
  auto* macro_target = static_cast<CTarget_Macro*>(target.get());
  DxdNodeHandle entry, result;
  std::string text;
  // The order is fixed by what each step produces: FindMacro fills entry, EvaluateSwitches goes
  // from entry to result, and GetNodeValue reads the text of result. The first failure ends the
  // chain, so no step works on the output of one that failed.
  if (!macro_target->FindMacro(entry) || !macro_target->EvaluateSwitches(entry, result) ||
      !access->GetNodeValue(result, text))
    return false;
  ParseCustomSizeText(text, limits);
  return true;
}

// Splits the text by position. In "A^(1000,2000,3000,4000)^>=WIDTH(2500)-B" only the part between
// the first "^" and the last "-" counts. Its first parentheses give MinWidth 1000, MinLength 2000,
// MaxWidth 3000 and MaxLength 4000, and the term after them gives the WidthOperator ">=" with the
// WidthLimit 2500. A text without a "^", or without a "(" in that part, leaves limits as they
// were.
void CSPConstraintChecker::ParseCustomSizeText(std::string_view text, CustomSizeLimits& limits) {
  const size_t caret = text.find('^');
  if (caret == std::string_view::npos) return;
  // Searched from the end, so that only the last dash cuts the text and earlier ones stay part of
  // it.
  const size_t dash = text.rfind('-');
  std::string_view part = text.substr(caret + 1);
  // A dash ahead of the caret belongs to the text that is dropped anyway and cuts nothing; the
  // part then runs to the end.
  if (dash != std::string_view::npos && dash > caret) part = text.substr(caret + 1, dash - caret - 1);
  // The range: four numbers after the first "(", the last before its ")".
  size_t pos = part.find('(');
  if (pos == std::string_view::npos) return;
  const size_t close = part.find(')', pos);
  // A missing ")" does not keep the numbers from being read: the range then runs to the end of the
  // part.
  const std::string_view range = part.substr(pos + 1, close == std::string_view::npos ? part.npos : close - pos - 1);
  // This is the order of the numbers in the text: both minimums first, then both maximums, each
  // time the width before the length.
  LONG* fields[] = {&limits.MinWidth, &limits.MinLength, &limits.MaxWidth, &limits.MaxLength};
  size_t start = 0;
  for (LONG* field : fields) {
    // Ends the reading when the previous number had no comma after it. A range of "100,200" thus
    // sets the two minimums and leaves the maximums as they were, while "100," still reads its
    // empty second place as 0.
    if (start > range.size()) break;
    *field = ReadNumber(range.substr(start));
    // Without a further comma, start is set to one past the size of the range. The size itself
    // would not do as an end mark, because it is also where a number starts after a trailing
    // comma.
    const size_t comma = range.find(',', start);
    start = comma == std::string_view::npos ? range.size() + 1 : comma + 1;
  }
  // The bounds are looked for behind the closing ")", so without one there is nothing more to
  // read.
  if (close == std::string_view::npos) return;
  // The bounds: each "^" term up to and including its ")".
  pos = close + 1;
  // Each round moves pos past a ")", so the loop comes to an end. Text between a ")" and the next
  // "^" is skipped.
  while ((pos = part.find('^', pos)) != std::string_view::npos) {
    const size_t end = part.find(')', pos + 1);
    // The count end - pos starts at pos + 1 and so takes in the ")". In the example above the "^"
    // is at 21 and the ")" at 34 of the part, which gives the 13 characters ">=WIDTH(2500)".
    ParseSizeLimit(part.substr(pos + 1, end == std::string_view::npos ? part.npos : end - pos), limits);
    // A term that is not closed has taken the rest of the part, so nothing can follow it.
    if (end == std::string_view::npos) break;
    pos = end + 1;
  }
}

// Reads one bound, such as ">=LENGTH(432000)", into the operator ">=" and the limit 432000.
// Nothing is stored before the dimension is known, so a term that starts otherwise or names
// neither dimension leaves limits as they were. A second term for the same dimension replaces the
// first.
void CSPConstraintChecker::ParseSizeLimit(std::string_view term, CustomSizeLimits& limits) {
  // The empty check has to come first, since an empty view has no first character to look at.
  if (term.empty() || (term[0] != '>' && term[0] != '<')) return;
  std::string op(1, term[0]);
  // The size check covers a term of a single character. Only "=" extends the operator; any other
  // character after the first is left to the searches below.
  if (term.size() > 1 && term[1] == '=') op += '=';
  // The two pointers are set together or the method returns, so the writes at the end do not go
  // through null.
  LONG* limit = nullptr;
  std::string* op_field = nullptr;
  // Found anywhere in the term, in capitals only. The width is tried first and wins if a term
  // holds both words.
  if (term.find("WIDTH") != std::string_view::npos) {
    limit = &limits.WidthLimit;
    op_field = &limits.WidthOperator;
  } else if (term.find("LENGTH") != std::string_view::npos) {
    limit = &limits.LengthLimit;
    op_field = &limits.LengthOperator;
  } else {
    return;
  }
  const size_t open = term.find('(');
  // Stays empty without a "(". ReadNumber then gives 0, which FlagIfCustomSizeOutOfRange takes as
  // no bound.
  std::string_view number;
  if (open != std::string_view::npos) {
    const size_t close = term.find(')', open);
    // A missing ")" lets the text run to the end of the term, which does no harm to the number:
    // ReadNumber stops at the first character after the digits.
    number = term.substr(open + 1, close == std::string_view::npos ? term.npos : close - open - 1);
  }
  *limit = ReadNumber(number);
  *op_field = op;
}

}  // namespace Kvpf
