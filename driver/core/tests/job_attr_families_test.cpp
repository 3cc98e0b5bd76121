// The job-attribute commands, one table per family, built from the rules and
// edge cases of each family over a settings source of the tests' own.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "job/JobAttrCommands.h"
#include "job_fixture.h"
#include "sandbox.h"

namespace {

using namespace Kvpf;
using job_test::Attr;
using job_test::FakeSettings;
using job_test::Lines;
using job_test::Set;

// One row of a family's table: the command to run, the page language, the job type, the settings
// and the exact lines wanted in order. A null job leaves the record's job type unset, and an empty
// expected list means that the command must write nothing, which differs from writing an attribute
// with an empty value.
struct Case {
  const char* what;
  JobAttrCommandFn command;
  int pdl;
  const char* job;
  std::map<std::string, std::string> values;
  std::vector<std::string> expected;
};

class JobAttrFamilies : public pal::test::SandboxTest {
 protected:
  // Runs each row on fresh settings and a fresh record, so that no row depends on the one before
  // it and rows can be added or moved freely. The trace names the failing row.
  void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      FakeSettings settings;
      settings.values = c.values;
      JobInfoRecord record;
      if (c.job) job_test::SetJobType(record, c.job);
      // PostScript output is split at a carriage return and line feed, the other languages at a
      // line feed alone. A command that ended its lines the wrong way for its language would not
      // match the expected lines.
      const std::string end = c.pdl == kPdlPostScript ? "\r\n" : "\n";
      EXPECT_EQ(Lines(job_test::RunCommand(c.command, settings, record, c.pdl), end), c.expected);
    }
  }
};

constexpr int PS = kPdlPostScript, PCL = kPdlPcl, QDV = kPdlQdv;

// Many of these commands read several settings in which one outranks another. PageLayout Booklet
// forces duplex on even where Duplex is None, a mailbox job turns a short-edge duplex off, and the
// side tray switches the job offset off although OffsetPerJob is chosen. A change to the order of
// such checks shows up here.
TEST_F(JobAttrFamilies, PaperOutputAndFinishing) {
  using namespace jobattr;
  // Colour balance writes each density plus 3: black at 1, 0 and -3 gives 4, 3 and 0. In mono the
  // cyan setting is ignored. A density of 4 is out of range and ends the list there, so only the
  // line before it remains. In a fax the cyan setting of 2 gives 3, not 5. Slip sheets in PCL
  // depend on the copy count: two copies give OFF, while one copy with Printed gives COPY and
  // names the feeder, Tray6A3HCF31 becoming TRAY6. QDV takes the slip sheet from the OHP insert
  // settings instead.
  Check({
      {"short edge with mixed sizes", DuplexBinding, PCL, nullptr,
       {{"Duplex", "DuplexShortEdge"}, {"EnableMixSizePrint", "True"}},
       {Set("DUPLEX", "ON"), Set("BINDING", "SHORTEDGEADJ")}},
      {"booklet whatever Duplex says", DuplexBinding, PCL, nullptr,
       {{"Duplex", "None"}, {"PageLayout", "Booklet"}},
       {Set("DUPLEX", "ON"), Set("BINDING", "SHORTEDGE")}},
      {"mailbox job", DuplexBinding, QDV, "SaveToMailBox", {{"Duplex", "DuplexShortEdge"}},
       {Set("DUPLEX", "OFF"), Set("BINDING", "LONGEDGE")}},
      {"PostScript never", DuplexBinding, PS, nullptr, {{"Duplex", "DuplexLongEdge"}}, {}},
      {"fax never", DuplexBinding, PCL, "Fax", {{"Duplex", "DuplexLongEdge"}}, {}},
      {"toner save light", EconoMode, PCL, nullptr, {{"TonerSave", "Light"}}, {Set("ECONOMODE", "MODE1")}},
      {"mono balance: black rows only", ColourBalance, PCL, nullptr,
       {{"ColorSwitch", "Mono"}, {"AdjustColorBalance", "On"}, {"HighDensity_Black", "1"},
        {"MiddleDensity_Black", "0"}, {"LowDensity_Black", "-3"}, {"HighDensity_Cyan", "2"}},
       {Attr("AJKH", "4"), Attr("AJKM", "3"), Attr("AJKL", "0")}},
      {"a row out of range stops the list", ColourBalance, PCL, nullptr,
       {{"AdjustColorBalance", "On"}, {"HighDensity_Cyan", "1"}, {"MiddleDensity_Cyan", "4"}},
       {Attr("AJCH", "4")}},
      {"fax: colour rows are 3", ColourBalance, QDV, "Fax",
       {{"AdjustColorBalance", "On"}, {"HighDensity_Cyan", "2"}},
       {Attr("AJCH", "3"), Attr("AJCM", "3"), Attr("AJCL", "3"), Attr("AJMH", "3"), Attr("AJMM", "3"),
        Attr("AJML", "3"), Attr("AJYH", "3"), Attr("AJYM", "3"), Attr("AJYL", "3"), Attr("AJKH", "3"),
        Attr("AJKM", "3"), Attr("AJKL", "3")}},
      {"extent from the tab shift", Iext, PCL, nullptr, {{"TabMarginShift", "Shift"}}, {Attr("IEXT", "EXTEND")}},
      {"blank pages: other value is OFF", Sbkp, QDV, nullptr, {{"SkipBlankPages", "Auto"}}, {Attr("SBKP", "OFF")}},
      {"staple off", Staple, PCL, nullptr, {{"StapleInMenu", "Off"}}, {Set("STAPLE", "NONE")}},
      {"saddle stitch", Staple, PCL, nullptr, {{"FoldingType", "BiFoldAndStapleMultiple"}},
       {Set("STAPLE", "SADDLE"), Attr("STLL", "STAPLE")}},
      {"staple-less pair", Staple, PCL, nullptr, {{"StapleInMenu", "Stapless2"}, {"2Staple", "P_T_L_R"}},
       {Set("STAPLE", "TOPDUAL"), Attr("STLL", "STAPLELESS")}},
      {"punch none: position only", Punch, PCL, nullptr, {{"PunchHoleInMenu", "None"}}, {Set("PUNCH", "NONE")}},
      {"punch hole kind", Pnhn, PCL, nullptr, {{"PunchHoleInMenu", "CoilPunchTab"}}, {Attr("PNHN", "COIL")}},
      {"not a booklet", Bklt, PCL, nullptr, {{"PageLayout", "None"}, {"Divide", "AutoSubsets"}},
       {Attr("BKLT", "OFF")}},
      {"booklet subsets", Bklt, PCL, nullptr, {{"PageLayout", "Booklet"}, {"Divide", "CustomSubsets"}},
       {Attr("BKLT", "MANUALDIVIDE")}},
      {"no BKDN outside a booklet", Bkdn, PCL, nullptr, {{"PageLayout", "None"}, {"Divide", "CustomSubsets"},
                                                         {"SheetsPerSubsets", "5"}}, {}},
      {"BKDN after the last underscore", Bkdn, PCL, nullptr,
       {{"PageLayout", "Booklet"}, {"Divide", "AutoSubsets"}, {"MaxBookletNumber", "Sheet_Max_20"}},
       {Attr("BKDN", "20")}},
      {"BKSG", Bksg, QDV, nullptr, {{"BindEdge", "RightBottom"}}, {Attr("BKSG", "RIGHT")}},
      {"trim off, in PostScript too", Trims, PS, nullptr, {{"BookletTrim", "Off"}}, {Attr("TRMR", "0")}},
      {"square fold", Sqfd, PS, nullptr, {{"SquareFold", "On"}, {"Strength", "Weak"}}, {Attr("SQFD", "LEVEL2")}},
      {"side tray: no offset", JobOffset, PS, nullptr, {{"OutputBin", "SideTray"}, {"OffsetStacking", "OffsetPerJob"}},
       {Set("JOBOFFSET", "OFF"), Attr("OCSN", "0")}},
      {"offset per page", JobOffset, PCL, nullptr, {{"OffsetStacking", "OffsetPerPage"}, {"PageOffset", "5"}},
       {Set("JOBOFFSET", "PAGES"), Attr("OCSN", "5")}},
      {"offset per job", JobOffset, PCL, nullptr, {{"OffsetStacking", "OffsetPerJob"}}, {Set("JOBOFFSET", "ON")}},
      {"two copies: no slip sheets", SlipSheet, PCL, nullptr, {{"Copies", "2"}, {"SeparatorOptions", "Blank"}},
       {Set("SLIPSHEET", "OFF")}},
      {"slip sheets with feeder", SlipSheet, PCL, nullptr,
       {{"Copies", "1"}, {"SeparatorOptions", "Printed"}, {"OHPPaperTray", "Tray6A3HCF31"}},
       {Set("SLIPSHEET", "COPY"), Set("SLIPSHEETFEEDER", "TRAY6")}},
      {"QDV slip sheets", SlipSheet, QDV, nullptr,
       {{"OHPInsertEnabled", "On"}, {"OHPInsertPrint", "Blank"}, {"OHPPaperTray", "Bypass"}},
       {Set("SLIPSHEET", "BLANK"), Set("SLIPSHEETFEEDER", "SMH")}},
      {"paper direction, feed LR", PaperDirection, PCL, nullptr, {{"BypassFeedOrientation", "Portrait"}},
       {Set("PAPERDIRECTION", "LEF")}},
      {"paper direction, other feed", PaperDirection, PCL, nullptr,
       {{"pfsst_FeedDirection", "TB"}, {"BypassFeedOrientation", "Portrait"}}, {Set("PAPERDIRECTION", "SEF")}},
      {"MDOC", Mdoc, PS, nullptr, {{"NumberInSequence", "7"}}, {Attr("MDOC", "7")}},
      {"paper colour", PaperColour, PCL, nullptr, {{"PaperColor", "Custom03"}},
       {"@PJL COMMENT VMRbegin", "@PJL COMMENT OID_ATT_DEFAULT_MEDIUM_COLOUR \"Custom3\";", "@PJL COMMENT VMRend"}},
      {"paper colour unknown", PaperColour, PCL, nullptr, {{"PaperColor", "Teal"}}, {}},
  });
}

TEST_F(JobAttrFamilies, TrimsFromThePaperSizeAndTheTrimPositionRange) {
  // The trim sizes come from the dimensions of the output paper, which StandardPaperSize points to
  // by naming OutputPaperSize, and not from a size given in the trim settings themselves.
  FakeSettings s{{"BookletTrim", "ThreeEdgeTrim"}, {"StandardPaperSize", "OutputPaperSize"},
                 {"OutputPaperSize", "A4"},        {"TrimWidth", "10"},
                 {"TrimHeight", "5"},              {"AdjustTrimPosition", "3"}};
  // Attribute keys are the feature, then the option if there is one, then the attribute's name,
  // joined by bars. Dimensions are in hundredths of a millimetre: A4 is 21000 by 29700. The
  // divisor of 200 therefore halves the long side as well as turning it into millimetres, while
  // 100 only converts the short side.
  s.attributes["PaperSize|A4|PaperDimension"] = {"21000", "29700"};
  s.attributes["AdjustTrimPosition|*MaxValue:"] = {"2"};
  s.attributes["AdjustTrimPosition|*MinValue:"] = {"-2"};
  JobInfoRecord record;
  // (29700 + 50) / 200 - 10 = 138; (21000 + 50) / 100 - 5 = 205; 3 is
  // outside -2..2.
  EXPECT_EQ(Lines(job_test::RunCommand(jobattr::Trims, s, record, kPdlPcl)),
            (std::vector<std::string>{Attr("TRMR", "138"), Attr("TRFW", "205")}));
  // The lower bound itself is allowed, so the position line now appears. With 3 the line was left
  // out altogether and the two size lines were unaffected.
  s.values["AdjustTrimPosition"] = "-2";
  EXPECT_EQ(Lines(job_test::RunCommand(jobattr::Trims, s, record, kPdlPcl)),
            (std::vector<std::string>{Attr("TRMR", "138"), Attr("TRFW", "205"), Attr("TROP", "-2")}));
}

// With the bypass as input, the paper type that counts is the bypass's own, and the macro lists
// the types that can be offset.
TEST_F(JobAttrFamilies, OffsetFollowsTheConstraintMacros) {
  FakeSettings s{{"InputBin", "Bypass"}, {"BypassPaperType", "Thick2"}, {"OffsetStacking", "OffsetPerJob"}};
  JobInfoRecord record;
  // Thick2 is not in the list, so the offset asked for is refused: the command writes OFF and a
  // count of 0 instead of staying silent.
  s.macros["@CM_PaperType_CanOffset_OutputMethod"] = {"Plain", "Thick1"};
  EXPECT_EQ(Lines(job_test::RunCommand(jobattr::JobOffset, s, record, kPdlPcl)),
            (std::vector<std::string>{Set("JOBOFFSET", "OFF"), Attr("OCSN", "0")}));
  // Once the list holds Thick2 the same settings give ON, and the OCSN line disappears, as it does
  // for an unconstrained offset per job.
  s.macros["@CM_PaperType_CanOffset_OutputMethod"].push_back("Thick2");
  EXPECT_EQ(Lines(job_test::RunCommand(jobattr::JobOffset, s, record, kPdlPcl)),
            (std::vector<std::string>{Set("JOBOFFSET", "ON")}));
}

// Folding is chosen by a chain of branches, and the rows pin which one wins. A half-sheet Z fold
// beats FoldingType. Without ImagePosition the plain branch is taken, and with it the table
// branch, where FoldFirmly picks the enhanced word. The crease settings are looked at before the
// ordinary fold types.
TEST_F(JobAttrFamilies, FoldingPaperTypeAndBooklet) {
  using namespace jobattr;
  // Writing nothing and writing an empty value are different results here. BiFoldSingle is unknown
  // to the plain branch, which writes no line, but a crease without its bind edge, or a QDV job
  // with no folding settings, still writes FOLD with an empty value. The two paper type commands
  // also keep separate word lists: Coated3B is known only to the job's, EnvelopeBackside only to
  // the bypass's.
  Check({
      {"Z fold of a half sheet", Fold, PCL, nullptr, {{"ZFoldHalfSheet", "On"}, {"ZFoldHalfSheetOrientation", "LeftBind"},
                                                      {"FoldingType", "BiFoldMutiple"}}, {Attr("FOLD", "ZFOLDLEFT")}},
      {"plain branch", Fold, PCL, nullptr, {{"FoldingType", "BiFoldMutiple"}}, {Attr("FOLD", "BIFOLDMULTIOUTSIDE")}},
      {"plain branch, unknown option", Fold, PCL, nullptr, {{"FoldingType", "BiFoldSingle"}}, {}},
      {"table branch without FoldFirmly", Fold, QDV, nullptr,
       {{"ImagePosition", "PrintOutside"}, {"FoldingType", "CTriFoldSingle"}},
       {Attr("FOLD", "LETTERCFOLDOUTSIDE")}},
      {"table branch, enhanced", Fold, PCL, nullptr,
       {{"ImagePosition", "PrintInside"}, {"FoldingType", "BiFoldSingle"}, {"FoldFirmly", "On"}},
       {Attr("FOLD", "BIFOLDENHANCEINSIDE")}},
      {"crease of a half sheet", Fold, PCL, nullptr,
       {{"ImagePosition", "PrintInside"}, {"FoldingBookletFinishingCrease", "Crease"}, {"Crease", "ZFoldHalfSheet"},
        {"BindEdge_Crease_ZFoldHalfSheet", "RightBottom"}, {"CreaseOrientation", "AlongLongEdge"}},
       {Attr("FOLD", "ZCREASERIGHT")}},
      {"crease without its bind edge", Fold, PCL, nullptr,
       {{"ImagePosition", "PrintInside"}, {"FoldingBookletFinishingCrease", "Crease"}, {"Crease", "ZFoldHalfSheet"},
        {"CreaseOrientation", "AlongLongEdge"}},
       {Attr("FOLD", "")}},
      {"no folding settings at all", Fold, QDV, nullptr, {}, {Attr("FOLD", "")}},
      {"no fold for a form", Fold, QDV, "Form", {}, {}},
      {"feed direction", FeedDirection, PCL, nullptr, {{"Crease", "BiFold"}, {"CreaseOrientation", "AlongLongEdge"}},
       {Set("FEEDDIRECTION", "LEF")}},
      {"tray change", Trch, PCL, nullptr, {{"InputBin", "Tray2"}}, {Attr("TRCH", "OFF")}},
      {"bypass paper type", Msip, PCL, nullptr, {{"BypassPaperType", "EnvelopeBackside"}},
       {Attr("MSIP", "ENVELOPEREV")}},
      {"job paper type knows no envelope back side", Apsp, PCL, nullptr, {{"PaperType", "EnvelopeBackside"}}, {}},
      {"job-only paper type", Apsp, PCL, nullptr, {{"PaperType", "Coated3B"}}, {Attr("APSP", "COATEDPAPER3B")}},
      {"bypass does not know job-only types", Msip, PCL, nullptr, {{"BypassPaperType", "Coated3B"}}, {}},
      {"mailbox paper type", Apsp, QDV, "SaveToMailBox", {{"PaperType", "Plain"}}, {Attr("APSP", "OFF")}},
      {"PostScript never", Trch, PS, nullptr, {{"InputBin", "Auto"}}, {}},
  });
  // BKTP takes its number from the figure passed to the command, not from a setting. The settings
  // only decide whether the line is written.
  FakeSettings s{{"PageLayout", "Booklet"}, {"FoldingType", "BiFoldAndStapleMultiple"}};
  JobInfoRecord record;
  // Negative figures are written as they stand, down to the smallest INT. That value is spelled as
  // a subtraction because 2147483648 does not fit an int, so negating it would not be an int
  // constant.
  for (INT figure : {12, -1, -2147483647 - 1}) {
    EXPECT_EQ(Lines(job_test::RunCommand(jobattr::Bktp, s, record, kPdlPcl, kModeJobAttr, &figure)),
              (std::vector<std::string>{Attr("BKTP", std::to_string(figure))}));
  }
  // A booklet fold without stapling suppresses the line although a figure is still passed.
  s.values["FoldingType"] = "BiFoldSingle";
  INT figure = 12;
  EXPECT_EQ(job_test::RunCommand(jobattr::Bktp, s, record, kPdlPcl, kModeJobAttr, &figure), "");
}

// These commands depend on the imager, the language and the job type as much as on their own
// setting. The same grey guarantee with high quality gives TEXTGRAPHICS on Talus, OFF on QCILED
// and, with no output colour set, no line on QCILaser. Grey output turns it OFF.
TEST_F(JobAttrFamilies, ImageQualityColourAndTrays) {
  using namespace jobattr;
  // Watch the rows where a second setting takes over. A tab shift writes SMH, whereas the
  // substitute tray Larger alone writes nothing. A finisher that is merely present gives NONE, and
  // a staple setting makes it ON. Tray2_GPF_HCF is cut to INTRAY2, but only for a device of type
  // Printer, and a paper type of None drops the line. A model without OutputColor renders in
  // GRAYSCALE, while a form with a dual colour renders in COLOR.
  Check({
      {"render mode without OutputColor", RenderMode, PS, nullptr, {}, {Set("RENDERMODE", "GRAYSCALE")}},
      {"render mode for a form", RenderMode, PCL, "Form", {{"OutputColor", "DualColorRed"}},
       {Set("RENDERMODE", "COLOR")}},
      {"render mode not for fax", RenderMode, PCL, "Fax", {{"OutputColor", "Auto"}}, {}},
      {"bitmap smoothing other option", Irec, PCL, nullptr, {{"BitmapSmoothing", "Auto"}}, {Attr("IREC", "OFF")}},
      {"trapping", Trap, QDV, nullptr, {{"Trapping", "On"}}, {Attr("TRAP", "ON")}},
      {"grey guarantee on Talus", Grgu, PCL, nullptr,
       {{"GrayGuaranteed", "TextGraphic"}, {"OutputColor", "Auto"}, {"pfsst_ImagerType", "Talus"},
        {"ImageQuality", "HighQuality"}},
       {Attr("GRGU", "TEXTGRAPHICS")}},
      {"grey guarantee on QCILED high quality", Grgu, PCL, nullptr,
       {{"GrayGuaranteed", "TextGraphic"}, {"OutputColor", "Auto"}, {"pfsst_ImagerType", "QCILED"},
        {"ImageQuality", "HighQuality"}},
       {Attr("GRGU", "OFF")}},
      {"grey guarantee on QCILaser", Grgu, PCL, nullptr,
       {{"GrayGuaranteed", "TextGraphic"}, {"pfsst_ImagerType", "QCILaser"}}, {}},
      {"grey output", Grgu, QDV, nullptr,
       {{"GrayGuaranteed", "TextOnly"}, {"OutputColor", "Gray"}, {"pfsst_ImagerType", "ZERO"}},
       {Attr("GRGU", "OFF")}},
      {"barcode needs the model switch in PCL", Aotb, PCL, nullptr, {{"BarcodeMode", "On"}}, {}},
      {"barcode with the switch", Aotb, PCL, nullptr, {{"BarcodeMode", "On"}, {"pfsst_BarcodeMode", "On"}},
       {Attr("AOTB", "ON")}},
      {"barcode in QDV", Aotb, QDV, nullptr, {{"BarcodeMode", "Off"}}, {Attr("AOTB", "OFF")}},
      {"tab shift means bypass", Spse, PCL, nullptr, {{"TabMarginShift", "Shift"}, {"SubstituteTray", "Larger"}},
       {Attr("SPSE", "SMH")}},
      {"larger writes nothing", Spse, PCL, nullptr, {{"SubstituteTray", "Larger"}}, {}},
      {"separators tray 8", Sprt, PCL, nullptr, {{"Separators", "Tray8"}}, {Attr("SPRT", "INTRAY8")}},
      {"finisher at defaults", Finish, PCL, nullptr, {{"Finisher", "BFinisher"}}, {Set("FINISH", "NONE")}},
      {"finisher stapling", Finish, PCL, nullptr, {{"Finisher", "BFinisher"}, {"StapleInMenu", "Staple1"}},
       {Set("FINISH", "ON")}},
      {"input tray on a printer", Inpt, PCL, nullptr,
       {{"pfsst_DeviceType", "Printer"}, {"InputBin", "Tray2_GPF_HCF"}}, {Attr("INPT", "INTRAY2")}},
      {"no input tray on an MF", Inpt, PCL, nullptr, {{"pfsst_DeviceType", "MF"}, {"InputBin", "Tray1"}}, {}},
      {"paper type None suppresses it", Inpt, PCL, nullptr,
       {{"pfsst_DeviceType", "Printer"}, {"PaperType", "None"}, {"InputBin", "Tray1"}}, {}},
      {"transparency in a fax", Fscm, PCL, "Fax", {{"TransparentProcessing", "Automatic"}}, {Attr("FSCM", "BOTH")}},
      {"print as grey only in QDV", Pblk, PCL, nullptr, {{"PrintAsGray", "On"}}, {}},
  });
  // A feature that the settings source reports as disabled is tried separately, since the table
  // rows can set values only.
  FakeSettings s{{"PrintAsGray", "On"}};
  JobInfoRecord record;
  EXPECT_EQ(Lines(job_test::RunCommand(jobattr::Pblk, s, record, kPdlQdv)), (std::vector<std::string>{Attr("PBLK", "ON")}));
  // The stored value is still On, but a disabled feature is written as OFF. The line is kept, so
  // the printer is told of the setting explicitly.
  s.disabled.insert("PrintAsGray");
  EXPECT_EQ(Lines(job_test::RunCommand(jobattr::Pblk, s, record, kPdlQdv)), (std::vector<std::string>{Attr("PBLK", "OFF")}));
}

// A complete set of settings for the screen and colour processing tables, with a row's own changes
// laid over it. The base must stay complete, because leaving out some of these settings silences
// the commands. Changing a base value alters every row that uses this helper.
std::map<std::string, std::string> Screened(std::map<std::string, std::string> more) {
  std::map<std::string, std::string> v{{"ImageAdjustmentMode", "Recommended"}, {"OutputColor", "Auto"},
                                       {"ImageQuality", "Standard"},           {"ImageType", "Standard"},
                                       {"Screen", "Auto"},                     {"GuaranteePrint", "Off"},
                                       {"HalftonePrint", "Off"},               {"DualColorMode", "LightNess"},
                                       {"pfsst_ImagerType", "Talus"}};
  // Assignment replaces a base value, which insert or emplace would leave as it was. Thus
  // pfsst_ImagerType ZERO takes the place of Talus.
  for (auto& [k, value] : more) v[k] = value;
  return v;
}
// Pairs three attribute names with three values, in the order in which the lines must appear.
std::vector<std::string> Three(const char* a, const char* b, const char* c, const std::string& x, const std::string& y,
                               const std::string& z) {
  return {Attr(a, x), Attr(b, y), Attr(c, z)};
}
// The arguments follow the header order TSCR, GSCR, ISCR, so 3, 6, 5 expects TSCR 3, GSCR 6 and
// ISCR 5.
std::vector<std::string> Screens(const char* t, const char* g, const char* i) {
  return Three("TSCR", "GSCR", "ISCR", t, g, i);
}

// The screen numbers come from a table chosen by imager, then by quality, image type and the rest.
// A combination that matches no row writes no line at all; there is no default number.
TEST_F(JobAttrFamilies, ScreensByImager) {
  using namespace jobattr;
  // The untouched base gives 5, 5, 5, and a presentation moves to 3, 6, 5 on TalusV2 and ZERO but
  // not on Talus. Barcode mode is settled before the imager table, since it gives 12 even for an
  // unknown imager. In QDV the graphics mode matters as well: General gives the standard numbers
  // even with an adjustment mode of X, while Expert with the recommended adjustment gives none.
  // Half speed with the guarantee on has no row for colour on Talus, but grey on Mono has one.
  Check({
      {"Talus recommended", Screen, PCL, nullptr, Screened({}), Screens("5", "5", "5")},
      {"think green", Screen, PCL, nullptr, Screened({{"ThinkGreenPrint", "On"}}), Screens("3", "3", "3")},
      {"presentation on Talus", Screen, PCL, nullptr, Screened({{"ImageType", "Presentation"}}),
       Screens("5", "5", "5")},
      {"presentation on TalusV2", Screen, PCL, nullptr,
       Screened({{"ImageType", "Presentation"}, {"pfsst_ImagerType", "TalusV2"}}), Screens("3", "6", "5")},
      {"presentation on ZERO", Screen, PCL, nullptr,
       Screened({{"ImageType", "Presentation"}, {"pfsst_ImagerType", "ZERO"}}), Screens("3", "6", "5")},
      {"presentation on QCILaser", Screen, PCL, nullptr,
       Screened({{"ImageType", "Presentation"}, {"pfsst_ImagerType", "QCILaser"}}), Screens("4", "4", "4")},
      {"CAD takes the fineness values", Screen, PCL, nullptr, Screened({{"ImageType", "CAD"}}),
       Screens("3", "3", "3")},
      {"image type Off matches no row", Screen, PCL, nullptr, Screened({{"ImageType", "Off"}}), {}},
      {"without halftone setting", Screen, PCL, nullptr, [] {
         auto v = Screened({});
         // The setting has to be absent, not Off: the base already holds Off and gives numbers.
         // Removing the key models a printer without the feature, and then nothing is written.
         v.erase("HalftonePrint");
         return v;
       }(), {}},
      {"half speed with guarantee on", Screen, PCL, nullptr,
       Screened({{"ImageQuality", "HalfSpeed"}, {"GuaranteePrint", "On"}}), {}},
      {"mono half speed with guarantee on", Screen, PCL, nullptr,
       Screened({{"ImageQuality", "HalfSpeed"}, {"GuaranteePrint", "On"}, {"OutputColor", "Gray"},
                 {"pfsst_ImagerType", "Mono"}}),
       Screens("1", "1", "1")},
      {"mono high resolution original 2", Screen, PCL, nullptr,
       Screened({{"ImageQuality", "HighResolution"}, {"Screen", "Original2"}, {"OutputColor", "Gray"},
                 {"pfsst_ImagerType", "Mono"}}),
       Screens("14", "14", "14")},
      {"a model without OutputColor counts as grey", Screen, PCL, nullptr, [] {
         auto v = Screened({{"pfsst_ImagerType", "Mono"}});
         // Without OutputColor the mono table still matches its grey rows, so the result is 1, 1,
         // 1 and not silence. This is unlike the missing halftone setting above.
         v.erase("OutputColor");
         return v;
       }(), Screens("1", "1", "1")},
      {"ZERO grey needs halftone on", Screen, PCL, nullptr,
       Screened({{"OutputColor", "Gray"}, {"pfsst_ImagerType", "ZERO"}, {"ImageQuality", "HighQuality"}}), {}},
      {"ZERO grey standard without halftone", Screen, PCL, nullptr,
       Screened({{"OutputColor", "Gray"}, {"pfsst_ImagerType", "ZERO"}}), Screens("1", "1", "1")},
      {"QDV expert with recommended: no adjustment", Screen, QDV, nullptr,
       Screened({{"GraphicsMode", "Expert"}}), {}},
      {"QDV general", Screen, QDV, nullptr, Screened({{"GraphicsMode", "General"}, {"ImageAdjustmentMode", "X"}}),
       Screens("5", "5", "5")},
      {"barcode", Screen, PCL, nullptr, Screened({{"BarcodeMode", "On"}, {"pfsst_ImagerType", "Unknown"}}),
       Screens("12", "12", "12")},
      {"no table for the imager", Screen, PCL, nullptr, Screened({{"pfsst_ImagerType", "Unknown"}}), {}},
  });
}

// Builds the expected lines from up to six numbers. The names are fixed by position, so a shorter
// list stands for output that stops early: 3, 3, 4 expects TCPR, GCPR and ICPR and none of the
// three that follow.
std::vector<std::string> Processing(std::vector<int> v) {
  // The order is that of the header. The loop below indexes this array by the length of the input,
  // so a list must not hold more than six numbers.
  static constexpr const char* kNames[] = {"TCPR", "GCPR", "ICPR", "TUCR", "GUCR", "IUCR"};
  std::vector<std::string> lines;
  for (size_t i = 0; i < v.size(); ++i) lines.push_back(Attr(kNames[i], std::to_string(v[i])));
  return lines;
}

// Two number tables are exercised: the rows marked C1 use the base imager Talus, those marked C2
// use ZERO. Some combinations give six values, others only the first three, and the difference is
// part of what is checked.
TEST_F(JobAttrFamilies, ColourProcessingByImager) {
  using namespace jobattr;
  // The standard colour row gives 24, 24, 25 twice over. High resolution gives just 3, 3, 4, or 8,
  // 8, 1 under ICM. A dual colour in Saturation mode uses one number throughout, 24 on Talus and 7
  // on ZERO. Grey output and the Mono imager have no colour processing, and grey stays silent even
  // in barcode mode, where colour gives 14 three times.
  Check({
      {"C1 standard", ColourProcessing, PCL, nullptr, Screened({}), Processing({24, 24, 25, 24, 24, 25})},
      {"C2 presentation", ColourProcessing, PCL, nullptr,
       Screened({{"ImageType", "Presentation"}, {"pfsst_ImagerType", "ZERO"}}), Processing({5, 5, 6, 5, 5, 6})},
      {"C1 high resolution: three values", ColourProcessing, PCL, nullptr,
       Screened({{"ImageQuality", "HighResolution"}}), Processing({3, 3, 4})},
      {"C1 ICM high resolution", ColourProcessing, PCL, nullptr,
       Screened({{"ImageAdjustmentMode", "ICMAdjustment"}, {"ImageQuality", "HighResolution"}}),
       Processing({8, 8, 1})},
      {"C1 ICM standard", ColourProcessing, PCL, nullptr, Screened({{"ImageAdjustmentMode", "ICMAdjustment"}}),
       Processing({29, 29, 22, 29, 29, 22})},
      {"C1 ICM half speed", ColourProcessing, PCL, nullptr,
       Screened({{"ImageAdjustmentMode", "ICMAdjustment"}, {"ImageQuality", "HalfSpeed"}}), {}},
      {"C1 dual colour saturation", ColourProcessing, PCL, nullptr,
       Screened({{"OutputColor", "DualColorRed"}, {"DualColorMode", "Saturation"}}),
       Processing({24, 24, 24, 24, 24, 24})},
      {"C2 dual colour saturation", ColourProcessing, PCL, nullptr,
       Screened({{"OutputColor", "DualColorRed"}, {"DualColorMode", "Saturation"}, {"pfsst_ImagerType", "ZERO"}}),
       Processing({7, 7, 7, 7, 7, 7})},
      {"grey matches nothing", ColourProcessing, PCL, nullptr, Screened({{"OutputColor", "Gray"}}), {}},
      {"mono has no table", ColourProcessing, PCL, nullptr, Screened({{"pfsst_ImagerType", "Mono"}}), {}},
      {"without dual-colour mode", ColourProcessing, PCL, nullptr, [] {
         auto v = Screened({});
         // The output colour here is Auto, so the dual-colour mode plays no visible part, yet its
         // absence alone keeps the command from writing.
         v.erase("DualColorMode");
         return v;
       }(), {}},
      {"barcode in colour", ColourProcessing, PCL, nullptr, Screened({{"BarcodeMode", "On"}}),
       Processing({14, 14, 14})},
      {"barcode in grey", ColourProcessing, PCL, nullptr, Screened({{"BarcodeMode", "On"}, {"OutputColor", "Gray"}}),
       {}},
  });
}

// Resolution rows are matched on imager, quality, halftone, guarantee and colour together. Output
// bin, copies and the single-setting commands follow in the same table.
TEST_F(JobAttrFamilies, ResolutionOutputBinAndCopies) {
  using namespace jobattr;
  // Fills in the three settings that the resolution rows also need. In contrast to Screened,
  // emplace leaves a value that the row already has, so a row with HalftonePrint Off or
  // OutputColor Color keeps it.
  auto imaging = [](std::map<std::string, std::string> v) {
    v.emplace("HalftonePrint", "On");
    v.emplace("GuaranteePrint", "Off");
    v.emplace("OutputColor", "Gray");
    return v;
  };
  // On ZERO with standard quality, turning halftone off drops the job to one bit per pixel, and
  // ZERO adds a DDQM line that the Talus rows lack. The barcode row skips the helper, which shows
  // that barcode mode needs none of the three settings. For copies, five uncollated ones are
  // written as COPIES 5 and QTY 1, but with device collation as COPIES 1 and QTY 5, so the number
  // must appear in one of the two lines and 1 in the other.
  Check({
      {"Talus row 3", Imaging, PCL, nullptr, imaging({{"pfsst_ImagerType", "Talus"}, {"ImageQuality", "Standard"}}),
       {Set("RESOLUTION", "600"), Set("BITSPERPIXEL", "8"), Set("IMAGEADAPT", "ON"), Attr("DRDM", "RASTER")}},
      {"QCILED high quality", Imaging, PCL, nullptr,
       imaging({{"pfsst_ImagerType", "QCILED"}, {"ImageQuality", "HighQuality"}}),
       {Set("RESOLUTION", "300"), Set("BITSPERPIXEL", "8"), Set("IMAGEADAPT", "ON"), Attr("DRDM", "QCIQUALITY")}},
      {"ZERO half speed", Imaging, QDV, nullptr, imaging({{"pfsst_ImagerType", "ZERO"}, {"ImageQuality", "HalfSpeed"}}),
       {Set("RESOLUTION", "600"), Set("BITSPERPIXEL", "8"), Set("IMAGEADAPT", "ON"), Attr("DRDM", "RASTER"),
        Attr("DDQM", "HIGHQUALITY")}},
      {"ZERO row 5 is one bit", Imaging, QDV, nullptr,
       imaging({{"pfsst_ImagerType", "ZERO"}, {"ImageQuality", "Standard"}, {"HalftonePrint", "Off"}}),
       {Set("RESOLUTION", "600"), Set("BITSPERPIXEL", "1"), Set("IMAGEADAPT", "ON"), Attr("DRDM", "RASTER"),
        Attr("DDQM", "STANDARD")}},
      {"Talus half speed: no row", Imaging, QDV, nullptr,
       imaging({{"pfsst_ImagerType", "Talus"}, {"ImageQuality", "HalfSpeed"}}), {}},
      // A colour model's full colour chooses the colour rows, as Auto does.
      {"Talus in full colour", Imaging, QDV, nullptr,
       imaging({{"pfsst_ImagerType", "Talus"}, {"ImageQuality", "Standard"}, {"OutputColor", "Color"}}),
       {Set("RESOLUTION", "600"), Set("BITSPERPIXEL", "8"), Set("IMAGEADAPT", "ON"), Attr("DRDM", "RASTER")}},
      {"Mono in colour: no row", Imaging, PCL, nullptr,
       imaging({{"pfsst_ImagerType", "Mono"}, {"ImageQuality", "Standard"}, {"OutputColor", "Auto"}}), {}},
      {"barcode on Mono", Imaging, PCL, nullptr, {{"pfsst_ImagerType", "Mono"}, {"BarcodeMode", "On"}},
       {Set("RESOLUTION", "600"), Set("BITSPERPIXEL", "1"), Set("IMAGEADAPT", "ON"), Attr("DRDM", "RASTER")}},
      {"side tray back to front", OutputBin, PCL, nullptr, {{"PJLOutputBin", "SIDETRAY"}, {"PageOrder", "BackToFront"}},
       {Set("OUTBIN", "SIDETRAY"), Attr("PODR", "INVERSE")}},
      {"output bin 5", OutputBin, PCL, nullptr, {{"PJLOutputBin", "OUTBIN5"}},
       {Set("OUTBIN", "OUTBIN5"), Attr("PODR", "NORMAL")}},
      {"uncollated copies", Copies, PCL, nullptr, {{"Copies", "5"}, {"PJLCollate", "Off"}},
       {Set("COPIES", "5"), Set("QTY", "1")}},
      {"device collation", Copies, QDV, nullptr, {{"Copies", "5"}, {"PJLCollate", "On"}, {"DeviceCollate", "True"}},
       {Set("COPIES", "1"), Set("QTY", "5")}},
      {"fax copies", Copies, PCL, "Fax", {{"Copies", "2"}, {"PJLCollate", "Off"}},
       {Set("COPIES", "2"), Set("QTY", "1")}},
      {"no copies in PostScript", Copies, PS, nullptr, {{"Copies", "2"}, {"PJLCollate", "Off"}}, {}},
      {"gradation correction", Gren, PCL, "Fax", {{"GradationCorrection", "On"}}, {Attr("GREN", "ON")}},
      {"energy mode only QDV", Emod, PCL, nullptr, {{"ThinkGreenPrint", "On"}}, {}},
      {"mixed-size binding off", Msda, PS, nullptr,
       {{"pfsst_MixSizeSettingPattern", "Second"}, {"FitToOrientation", "Off"}, {"EnableMixSizePrint", "True"},
        {"BindPosition", "Pattern1"}},
       {Attr("MSDA", "OFF")}},
      {"face auto with two holes", Face, PS, nullptr, {{"OutputOption", "Auto"}, {"PunchHoleInMenu", "2Hole"}},
       {Attr("FACE", "OFF")}},
      {"face auto with coil punch and the switch", Face, PCL, nullptr,
       {{"OutputOption", "Auto"}, {"PunchHoleInMenu", "CoilPunch"},
        {"SP_CNST_PaperType_LimitationWhen_CoilPunch_And_OutputOptionIsAuto", "True"}},
       {Attr("FACE", "UP")}},
      {"no face for fax", Face, PCL, "Fax", {{"OutputOption", "FaceUp"}}, {}},
      {"interposer", Tabd, PCL, nullptr, {{"InterposerPaperType", "TabStock"}}, {Attr("TABD", "LEFT")}},
      {"sharpness", Idft, QDV, nullptr, {{"Sharpness", "Medium"}}, {Attr("IDFT", "3")}},
  });
  // Coil punching with an automatic face also looks at the paper type and paper size lists of the
  // constraint macros. The table above cannot express this, as its rows carry no macros.
  FakeSettings s{{"OutputOption", "Auto"}, {"PunchHoleInMenu", "CoilPunch"}, {"PaperType", "Plain"},
                 {"PaperSize", "A4"}};
  // Plain is not among the types and A4 not among the sizes, so neither limitation applies and the
  // face is OFF.
  s.macros["@CM_PaperType_LimitationWhen_CoilPunch_And_OutputOptionIsAuto"] = {"Thick1"};
  s.macros["@CM_PaperSize_LimitationWhen_CoilPunch_And_OutputOptionIsAuto"] = {"A3"};
  JobInfoRecord record;
  EXPECT_EQ(Lines(job_test::RunCommand(jobattr::Face, s, record, kPdlPcl)), (std::vector<std::string>{Attr("FACE", "OFF")}));
  // One matching list is enough: the size now matches while Plain is still missing from the type
  // list, and the face turns UP.
  s.macros["@CM_PaperSize_LimitationWhen_CoilPunch_And_OutputOptionIsAuto"].push_back("A4");
  EXPECT_EQ(Lines(job_test::RunCommand(jobattr::Face, s, record, kPdlPcl)), (std::vector<std::string>{Attr("FACE", "UP")}));
}

// Several rows fix the difference between no line and an empty one. A line weight option of 3
// writes LWAD with an empty value, whereas a fax writes no LWAD. Accounting set to None writes no
// JOAD, but a billing ID writes an empty one.
TEST_F(JobAttrFamilies, PositionsCodePageAndAccounting) {
  using namespace jobattr;
  // The weight is written with its sign turned, 2 giving -2. Outside a booklet the three
  // imposition attributes are still written, each as OFF. With NupOrientation at Auto, the
  // PostScript booklet gets LANDSCAPE from Orientation. The last row needs all its settings
  // together to count as a free monochrome job: free mode on, grey chosen on the user interface
  // and no colour given by the application.
  Check({
      {"UTF-8 code set", StringCodeSet, PCL, nullptr, {{"pfsst_PJLUTF8", "On"}}, {Set("STRINGCODESET", "UTF8")}},
      {"line weight inverted", Lwad, PCL, nullptr, {{"LineWeightAdjustment", "2"}}, {Attr("LWAD", "-2")}},
      {"line weight other option", Lwad, PS, nullptr, {{"LineWeightAdjustment", "3"}}, {Attr("LWAD", "")}},
      {"no line weight for fax", Lwad, PCL, "Fax", {{"LineWeightAdjustment", "2"}}, {}},
      {"not a booklet", BookletImposition, PCL, nullptr, {{"PageLayout", "None"}},
       {Attr("DIND", "OFF"), Attr("DIBB", "OFF"), Attr("DIBK", "OFF")}},
      {"PostScript booklet from Orientation", BookletImposition, PS, nullptr,
       {{"PageLayout", "Booklet"}, {"Orientation", "Landscape"}, {"NupOrientation", "Auto"}, {"BindEdge", "LeftTop"},
        {"Divide", "NoSubsets"}},
       {Attr("DIND", "LANDSCAPE"), Attr("DIBB", "LEFT"), Attr("DIBK", "NONEDIVIDE")}},
      {"device preview", Tpic, QDV, nullptr, {{"DeviceSidePreview", "Device"}}, {Attr("TPIC", "DEVICE")}},
      {"accounting off: no JOAD", Joad, PCL, nullptr, {{"AccountingSystem", "None"}}, {}},
      {"billing: empty JOAD", Joad, PCL, nullptr, {{"AccountingSystem", "Standard"}, {"AccountIDSelection", "BillingID"}},
       {Attr("JOAD", "")}},
      {"free monochrome job", Joad, PCL, nullptr,
       {{"AccountingSystem", "Standard"}, {"UseBlackAndWhiteFreeMode", "On"}, {"pfsst_DeviceType", "MF"},
        {"AccountIDSelection", "UserID_AccountID"}, {"OutputColorOnUiSetting", "Gray"},
        {"ApplicationSpecifyDmColor", "Off"}},
       {}},
  });
}

// Without the UTF-8 switch the code set is derived from the code page attribute of the feature set
// option, here KV. Page numbers map to words by a list and not by a prefix: 50222 becomes
// JISX02011976.
TEST_F(JobAttrFamilies, StringCodeSetFollowsTheFeatureSetCodePage) {
  struct Row {
    const char* page;
    const char* word;
  } rows[] = {{"932", "CP932"}, {"1252", "CP1252"}, {"50222", "JISX02011976"}, {"437", nullptr}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.page);
    FakeSettings s{{"pfsst_FeatureSet", "KV"}};
    // The option's name is part of the key, so it has to match the pfsst_FeatureSet value set
    // above.
    s.attributes["pfsst_FeatureSet|KV|*CodePage:"] = {r.page};
    JobInfoRecord record;
    const std::string got = job_test::RunCommand(jobattr::StringCodeSet, s, record, kPdlPcl);
    // The raw text is compared, line feed included. Page 437 has no word, and then the whole
    // command is left out instead of being written with an empty value.
    EXPECT_EQ(got, r.word ? Set("STRINGCODESET", r.word) + "\n" : "");
    // The short mode leaves the code set out even for a page that has a word.
    EXPECT_EQ(job_test::RunCommand(jobattr::StringCodeSet, s, record, kPdlPcl, kModeShort), "");
  }
}

// Positions depend on the staple count, the orientation and the paper size. The setting P_TL_L_TL
// gives TOPLEFT in portrait and BOTTOMLEFT in landscape, but landscape with 2Up counts as a
// portrait sheet and gives TOPLEFT again. With mixed sizes the size decides: a quad staple goes to
// the left on B4 and to the bottom on landscape A4.
TEST_F(JobAttrFamilies, StaplePositionWords) {
  // A null staple or punch means that the call must return false and leave the word empty. The
  // punch edge can come from the 2Staple setting even when nothing is stapled, as in the row that
  // expects BOTTOM.
  struct Row {
    const char* what;
    std::map<std::string, std::string> values;
    const char* staple;
    const char* punch;
  } rows[] = {
      {"quad on the right", {{"StapleInMenu", "Staple4"}, {"2Staple", "P_R_L_B"}}, "RIGHTQUAD", nullptr},
      {"2-up landscape sheet is portrait",
       {{"StapleInMenu", "Staple1"}, {"1Staple", "P_TL_L_TL"}, {"Orientation", "Landscape"}, {"MultipleUp", "2Up"}},
       "TOPLEFT", nullptr},
      {"landscape single", {{"StapleInMenu", "Staple1"}, {"1Staple", "P_TL_L_TL"}, {"Orientation", "Landscape"}},
       "BOTTOMLEFT", nullptr},
      {"mixed sizes with A3",
       {{"StapleInMenu", "Staple2"}, {"EnableMixSizePrint", "True"}, {"MixPageSize_RM", "A3"},
        {"PunchHoleInMenu", "2Hole"}},
       "LEFTDUAL", "LEFT"},
      {"mixed sizes, quad on a long size",
       {{"StapleInMenu", "Staple4"}, {"EnableMixSizePrint", "True"}, {"MixPageSize_RM", "B4"}}, "LEFTQUAD", nullptr},
      {"mixed sizes, quad on a short landscape size",
       {{"StapleInMenu", "Staple4"}, {"EnableMixSizePrint", "True"}, {"MixPageSize_RM", "A4"},
        {"Orientation", "Landscape"}, {"2Staple", "P_L_L_T"}},
       "BOTTOMQUAD", nullptr},
      {"mixed-size fit, pattern 1, short sizes",
       {{"StapleInMenu", "Staple1"}, {"EnableMixSizePrint", "True"}, {"pfsst_MixSizeSettingPattern", "Second"},
        {"FitToOrientation", "On"}, {"BindPosition", "Pattern1"}, {"MixPageSize_RM", "A4"},
        {"PunchHoleInMenu", "3Hole"}},
       "TOPRIGHT", "TOP"},
      {"punch none", {{"PunchHoleInMenu", "None"}}, nullptr, "NONE"},
      {"punch by edge", {{"PunchHoleInMenu", "4Hole"}, {"2Staple", "P_B_L_L"}}, nullptr, "BOTTOM"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    FakeSettings s;
    s.values = r.values;
    JobInfoRecord record;
    // The positions object works on the same command context that the attribute commands use, so
    // it is built here directly instead of through RunCommand.
    JobAttrCommand context(s, &record);
    JobFinishingPositions positions(context);
    std::string word;
    EXPECT_EQ(positions.GetStaplePosition(word), r.staple != nullptr);
    EXPECT_EQ(word, r.staple ? r.staple : "");
    // The word still holds the staple position from the call before. In the first row that is
    // RIGHTQUAD with no punch wanted, so the next check also proves that a failed call clears it.
    EXPECT_EQ(positions.GetPunchPosition(word), r.punch != nullptr);
    EXPECT_EQ(word, r.punch ? r.punch : "");
  }
}

// A perfect-bound job's sizes: an A4 body and an A3 cover, each a fixed
// size, and the finishing size given with its fixed list and dimensions.
void SetBindingSizes(FakeSettings& s, std::vector<std::string> fixed_finishing, const std::string& finishing,
                     std::vector<std::string> finishing_dimension) {
  // Whether a size is in its fixed list decides between FORMALSIZE and CUSTOM. An empty finishing
  // list therefore makes the finishing size CUSTOM, while the body and cover stay formal.
  s.macros["@CM_PaperSize_Fixed_PerfectBinding_FinishingPaper"] = std::move(fixed_finishing);
  s.macros["@CM_PaperSize_Fixed_PerfectBinding_BodyPaper"] = {"A4"};
  s.macros["@CM_PaperSize_Fixed_PerfectBinding_CoverPaper"] = {"A3"};
  // The key carries the option's name, so the finishing argument must equal the FinishingSize
  // value of the same settings, or no dimensions are found.
  s.attributes["FinishingSize|" + finishing + "|PaperDimension"] = std::move(finishing_dimension);
  s.attributes["BodyPaperSize|A4|PaperDimension"] = {"21000", "29700"};
  s.attributes["CoverPaperSize|A3|PaperDimension"] = {"29700", "42000"};
}

// The full set of perfect binding attributes for a job trimmed at the fore edge, then the same job
// bound at the top, sent as a fax and left without one of its macros.
TEST_F(JobAttrFamilies, PerfectBinding) {
  FakeSettings s{{"EnablePerfectBinding", "True"}, {"FinishingSize", "A5"},       {"BodyPaperSize", "A4"},
                 {"CoverPaperSize", "A3"},         {"CutMethod", "Auto"},         {"BindingPosition", "LeftBind"},
                 {"CoverPaperTray", "Tray5"},      {"CoverPaperType", "Coated3B"}, {"CoverPaperColor", "Custom02"},
                 {"EnableCoverPositionShift", "True"}, {"CoverPositionShift_Vertical", "3"},
                 {"CoverPositionShift_Horizontal", "5"}};
  // Finishing 100 shorter than the body, longer edges equal: FACE, a = 50.
  SetBindingSizes(s, {}, "A5", {"11000", "29700"});
  JobInfoRecord record;
  // The body is 21000 wide and the finished book 11000, which leaves 10000, or 100 mm, to trim.
  // Half of it is the shift of 50 that appears as ISXO -50 and ISXT 50, while the equal heights
  // give 0 for both vertical shifts. The cover shift keeps its horizontal 5 and turns the vertical
  // 3 into -3.
  EXPECT_EQ(Lines(job_test::RunCommand(jobattr::PerfectBinding, s, record, kPdlQdv)),
            (std::vector<std::string>{Attr("PBRE", "LEFT"), Attr("PBTC", "FACE"), Attr("PBBP", "FORMALSIZE"),
                                      Attr("PBBW", "210"), Attr("PBBH", "297"), Attr("PBTP", "CUSTOM"),
                                      Attr("PBTW", "110"), Attr("PBTH", "297"), Attr("PBCP", "FORMALSIZE"),
                                      Attr("PBCH", "297"), Attr("PBCW", "420"), Attr("PBCQ", "COATEDPAPER3B"),
                                      Attr("PBCC", "CUSTOM2"), Attr("PBCT", ""), Attr("ISXO", "-50"),
                                      Attr("ISXT", "50"), Attr("ISYO", "0"), Attr("ISYT", "0"), Attr("PBAX", "5"),
                                      Attr("PBAY", "-3")}));
  // Binding at the top swaps the axes of the cover shift, and both signs are turned: the vertical
  // 3 now gives PBAX -3 and the horizontal 5 gives PBAY -5.
  s.values["BindingPosition"] = "TopBind";
  const auto top = Lines(job_test::RunCommand(jobattr::PerfectBinding, s, record, kPdlPcl));
  // The two cover shift lines come last in the output, which is why they can be picked from the
  // end.
  EXPECT_EQ(top.back(), Attr("PBAY", "-5"));
  EXPECT_EQ(top[top.size() - 2], Attr("PBAX", "-3"));
  job_test::SetJobType(record, "Fax");
  EXPECT_EQ(job_test::RunCommand(jobattr::PerfectBinding, s, record, kPdlPcl), "");
  // A macro that cannot be evaluated leaves every attribute out.
  JobInfoRecord plain;
  // The job type of the first record is now Fax, which silences the command by itself. The fresh
  // record makes the missing macro the one reason for the empty result.
  s.macros.erase("@CM_PaperSize_Fixed_PerfectBinding_CoverPaper");
  EXPECT_EQ(job_test::RunCommand(jobattr::PerfectBinding, s, plain, kPdlPcl), "");
}

// Each size feature answers its own dimensions; one that has none fails the
// preparation even where the paper-size list knows the option.
TEST_F(JobAttrFamilies, PerfectBindingWithoutASizeDimensionWritesNothing) {
  // Prepares a job that is complete except for the dimensions, so that each round below can take
  // away those of one feature.
  FakeSettings s{{"EnablePerfectBinding", "True"}, {"FinishingSize", "A4"}, {"BodyPaperSize", "A4"},
                 {"CoverPaperSize", "A3"},         {"CutMethod", "Auto"},   {"BindingPosition", "LeftBind"}};
  // Both sizes in use are on every fixed list, and all three macros can be evaluated. An empty
  // result can then come only from the missing dimension.
  for (const char* macro : {"@CM_PaperSize_Fixed_PerfectBinding_FinishingPaper",
                            "@CM_PaperSize_Fixed_PerfectBinding_BodyPaper",
                            "@CM_PaperSize_Fixed_PerfectBinding_CoverPaper"})
    s.macros[macro] = {"A4", "A3"};
  // The general paper list knows both sizes throughout. A command that fell back on it for the
  // missing feature would write its lines and fail the test.
  s.attributes["PaperSize|A4|PaperDimension"] = {"21000", "29700"};
  s.attributes["PaperSize|A3|PaperDimension"] = {"29700", "42000"};
  const char* const features[] = {"FinishingSize", "BodyPaperSize", "CoverPaperSize"};
  for (const char* missing : features) {
    SCOPED_TRACE(missing);
    // Working on a copy keeps the shared settings free of the dimensions added for one round,
    // which would otherwise hide the gap in the next.
    FakeSettings t = s;
    for (const char* feature : features)
      if (feature != missing)
        t.attributes[std::string(feature) + "|" + t.values[feature] + "|PaperDimension"] =
            t.attributes["PaperSize|" + t.values[feature] + "|PaperDimension"];
    JobInfoRecord record;
    EXPECT_EQ(job_test::RunCommand(jobattr::PerfectBinding, t, record, kPdlPcl), "");
  }
}

// Equal finishing and body edges under "Auto": no trimming and no trim
// offset; a right binding turns the fore-edge trim angle round.
TEST_F(JobAttrFamilies, PerfectBindingUntrimmedRightBinding) {
  // No cover type, colour or tray and no cover shift are set, so none of those lines may appear in
  // the output.
  FakeSettings s{{"EnablePerfectBinding", "True"},
                 {"FinishingSize", "A4"},
                 {"BodyPaperSize", "A4"},
                 {"CoverPaperSize", "A3"},
                 {"CutMethod", "Auto"},
                 {"BindingPosition", "RightBind"},
                 {"EnableImagePositionShift", "True"},
                 {"ImagePositionShift_Height", "2"},
                 {"ImagePositionShift_Width", "7"},
                 {"EnableTrimAngleShift_Fore", "True"},
                 {"TrimAngleShift_Fore", "4"}};
  // A4 is on the finishing list this time, so the finishing size is FORMALSIZE, and its dimensions
  // equal the body's.
  SetBindingSizes(s, {"A4"}, "A4", {"21000", "29700"});
  JobInfoRecord record;
  // a = 0, so the image shift is the width and height as they stand.
  EXPECT_EQ(Lines(job_test::RunCommand(jobattr::PerfectBinding, s, record, kPdlPcl)),
            (std::vector<std::string>{Attr("PBRE", "RIGHT"), Attr("PBTC", "OFF"), Attr("PBBP", "FORMALSIZE"),
                                      Attr("PBBW", "210"), Attr("PBBH", "297"), Attr("PBTP", "FORMALSIZE"),
                                      Attr("PBTW", "210"), Attr("PBTH", "297"), Attr("PBCP", "FORMALSIZE"),
                                      Attr("PBCH", "297"), Attr("PBCW", "420"), Attr("ISXO", "7"),
                                      Attr("ISXT", "-7"), Attr("ISYO", "2"), Attr("ISYT", "2"),
                                      Attr("PBAF", "-4")}));
}

// The two names are cut to the MaxLength attribute of their own feature: 7 characters leave
// Finance, and 9 leave Quarterly.
TEST_F(JobAttrFamilies, NameAttributesOfQdvJobs) {
  FakeSettings s{{"pfsst_RQ4520", "On"}, {"EGSIName", "Finance department"}, {"CHHYName", "Quarterly report"}};
  s.attributes["EGSIName|*MaxLength:"] = {"7"};
  s.attributes["CHHYName|*MaxLength:"] = {"9"};
  JobInfoRecord record;
  EXPECT_EQ(Lines(job_test::RunCommand(jobattr::Mscf, s, record, kPdlQdv)), (std::vector<std::string>{Attr("MSCF", "ON")}));
  EXPECT_EQ(Lines(job_test::RunCommand(jobattr::Sfna, s, record, kPdlQdv)),
            (std::vector<std::string>{Attr("SFNA", "Quarterly")}));
  EXPECT_EQ(Lines(job_test::RunCommand(jobattr::Ssna, s, record, kPdlQdv)), (std::vector<std::string>{Attr("SSNA", "Finance")}));
  // The settings are unchanged and gave three lines in QDV, so the empty results here are due to
  // the language alone.
  for (int pdl : {kPdlPcl, kPdlPostScript})
    for (JobAttrCommandFn fn : {jobattr::Mscf, jobattr::Sfna, jobattr::Ssna})
      EXPECT_EQ(job_test::RunCommand(fn, s, record, pdl), "");
  // An empty EGSIName silences all three commands, SFNA included, although its own text in
  // CHHYName is still set.
  s.values["EGSIName"] = "";
  for (JobAttrCommandFn fn : {jobattr::Mscf, jobattr::Sfna, jobattr::Ssna})
    EXPECT_EQ(job_test::RunCommand(fn, s, record, kPdlQdv), "");
}

}  // namespace
