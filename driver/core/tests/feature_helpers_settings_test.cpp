// Helpers that read and write settings through the managers: finishing
// picture codes, N-up orientation, booklet papers, the mailbox bin, the
// keyword/value pairs, document-name prefixes and the small setting tests.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "constraint_fixture.h"
#include "features/FeatureHelpers.h"
#include "description/DxdSingleton.h"
#include "layout/ResourceHandler.h"

namespace {

using namespace Kvpf;
using Settings = std::vector<std::pair<const char*, const char*>>;

// Sets options on a small made-up printer model and checks what the feature helpers read from them
// or write back. Feature and Finisher produce the description text, a cst_test::Printer is built
// from it for each test, and Apply puts the printer into the state a case asks for before the
// helpers are called. Cases list only the settings that differ from the defaults, so the first
// option given to Feature matters. The last two tests use the sample model in place of this text,
// because they need its resource library.
std::string Feature(const std::string& name, const std::vector<std::string>& options) {
  std::string text = "*Feature: " + name + "\n{\n    *OEMDataType: TEMPORARY\n    *InputType: PickOne\n";
  text += "    *DefaultOption: " + options.front() + "\n";
  for (const auto& o : options) text += "    *Option: " + o + "\n";
  return text + "}\n";
}

// The order within each list counts: the first option is the default, so an untouched printer has
// StapleInMenu Off, MultipleUp None and OutputBin CenterTray. Putting a new option first would
// change the expectations of cases that never name the feature.
const std::string& Finisher() {
  static const std::string text =
      "*DXDSpecVersion: \"2.1\"\n*CapSupport_CFIN_DEFAULTOUTBIN_CENTER: True\n"
      "*CapSupport_PSSignatureSizeTabloid: False\n" +
      Feature("StapleInMenu", {"Off", "Staple1", "Stapless1", "Staple2", "Stapless2", "Staple3"}) +
      Feature("FoldingType", {"Off", "BiFoldAndStapleMultiple", "BiFoldSingleInside", "BiFoldMutiple",
                              "CTriFoldSingle", "ZTriFoldSingleOutside", "Other"}) +
      Feature("EnableMixSizePrint", {"False", "True"}) +
      Feature("1Staple", {"P_TL_L_TL", "P_TL_L_TR", "P_BL_L_TL", "P_TR_L_BR", "P_BR_L_BL"}) +
      Feature("2Staple", {"P_L_L_T", "P_T_L_R", "P_B_L_L", "P_R_L_B"}) +
      Feature("Orientation", {"Portrait", "Landscape"}) +
      Feature("MultipleUp", {"None", "2Up", "4Up", "6Up", "9Up", "16Up"}) +
      Feature("PunchHoleInMenu", {"None", "2Holes"}) + Feature("ZFoldHalfSheet", {"Off", "On"}) +
      Feature("Crease", {"NoCrease", "BiFold", "CFold", "DoubleGateFold", "5FoldAccordionFold", "Other"}) +
      Feature("BookletFitToNewPage", {"On", "Off"}) + Feature("pfsst_A3Device", {"True", "False"}) +
      Feature("SpecifyMailboxBin", {"Manual", "System"}) +
      Feature("OutputMethod", {"None", "MailBin1", "MailBin2", "FaceUp"}) +
      Feature("OutputBin", {"CenterTray", "TopTray", "SideTray", "MainBin1", "MainBin2"}) +
      Feature("RemoveAppNamefromDocName", {"Off", "On"}) + Feature("pfsst_FeatureSet", {"KV", "ZRT", "WQ", "XX"}) +
      Feature("pfsst_PJLUTF8", {"Off", "On"}) +
      Feature("HFDateToPrint", {"Off", "On"}) +
      "*Feature: ExePrefixInfo\n{\n    *OEMDataType: TEMPORARY\n    *InputType: PickOne\n"
      "    *DefaultOption: Writer\n"
      "    *Option: Writer\n    {\n        *Description: \"Writer - \"\n    }\n"
      "    *Option: NoText\n"
      "    *Option: Sheets\n    {\n        *Description: \"Sheets \xE2\x80\x93 \"\n    }\n}\n";
  return text;
}

class SettingHelpers : public pal::test::SandboxTest {
 protected:
  void SetUp() override { p_ = std::make_unique<cst_test::Printer>(Finisher()); }
  // Resets before setting, so nothing is carried over from the case before; an empty list gives
  // the plain defaults.
  void Apply(const Settings& settings) {
    p_->Reset();
    for (const auto& [f, o] : settings) p_->Set(f, o);
  }
  IDeviceModelMgr* Mgr() { return &p_->Mgr(); }
  std::unique_ptr<cst_test::Printer> p_;
};

// The sample model, for what needs its resource library.
class SettingHelpers_Sample : public pal::test::SandboxTest {
 protected:
  void SetUp() override { p_ = std::make_unique<cst_test::Printer>(); }
  std::unique_ptr<cst_test::Printer> p_;
};

// In names such as P_TL_L_TR the part after P_ counts on a portrait page and the part after L_ on
// a landscape one: the setting gives 2 upright and 4 turned. P_TR_L_BR on landscape and P_BR_L_BL
// on portrait both come to BR and give 6. Mixed sizes, Staple3 and the stapled fold have codes of
// their own that do not depend on the position.
TEST_F(SettingHelpers, FinishingCodesFollowTheirTables) {
  struct Case {
    Settings settings;
    int staple, punch, folding, crease;
  } cases[] = {
      {{}, 0, 0, 0, 0},
      {{{"StapleInMenu", "Staple1"}, {"1Staple", "P_TL_L_TR"}}, 2, 0, 0, 0},
      {{{"StapleInMenu", "Staple1"}, {"1Staple", "P_TL_L_TR"}, {"Orientation", "Landscape"}}, 4, 0, 0, 0},
      // 2-up turns a portrait page to landscape.
      {{{"StapleInMenu", "Staple1"}, {"1Staple", "P_TL_L_TR"}, {"MultipleUp", "2Up"}}, 4, 0, 0, 0},
      {{{"StapleInMenu", "Stapless1"}, {"1Staple", "P_BL_L_TL"}}, 8, 0, 0, 0},
      {{{"StapleInMenu", "Staple1"}, {"1Staple", "P_TR_L_BR"}, {"Orientation", "Landscape"}}, 6, 0, 0, 0},
      {{{"StapleInMenu", "Staple1"}, {"1Staple", "P_BR_L_BL"}}, 6, 0, 0, 0},
      {{{"StapleInMenu", "Staple2"}, {"2Staple", "P_T_L_R"}}, 3, 0, 0, 0},
      {{{"StapleInMenu", "Stapless2"}, {"2Staple", "P_B_L_L"}, {"Orientation", "Landscape"}}, 1, 0, 0, 0},
      {{{"StapleInMenu", "Staple3"}, {"2Staple", "P_B_L_L"}}, 15, 0, 0, 0},
      {{{"StapleInMenu", "Staple3"}, {"2Staple", "P_R_L_B"}, {"Orientation", "Landscape"}}, 15, 0, 0, 0},
      {{{"StapleInMenu", "Staple2"}, {"EnableMixSizePrint", "True"}, {"2Staple", "P_T_L_R"}}, 10, 0, 0, 0},
      {{{"StapleInMenu", "Staple1"}, {"EnableMixSizePrint", "True"}}, 9, 0, 0, 0},
      {{{"StapleInMenu", "Staple2"}, {"FoldingType", "BiFoldAndStapleMultiple"}}, 11, 0, 5, 0},
      {{{"PunchHoleInMenu", "2Holes"}, {"2Staple", "P_T_L_R"}}, 0, 2, 0, 0},
      {{{"PunchHoleInMenu", "2Holes"}, {"2Staple", "P_B_L_L"}, {"Orientation", "Landscape"}}, 0, 1, 0, 0},
      {{{"PunchHoleInMenu", "2Holes"}, {"EnableMixSizePrint", "True"}}, 0, 5, 0, 0},
      {{{"FoldingType", "CTriFoldSingle"}}, 0, 0, 3, 0},
      {{{"FoldingType", "ZTriFoldSingleOutside"}}, 0, 0, 2, 0},
      {{{"FoldingType", "BiFoldSingleInside"}}, 0, 0, 4, 0},
      {{{"FoldingType", "Other"}}, 0, 0, 0, 0},
      {{{"FoldingType", "CTriFoldSingle"}, {"ZFoldHalfSheet", "On"}}, 0, 0, 1, 0},
      {{{"FoldingType", "CTriFoldSingle"}, {"ZFoldHalfSheet", "On"}, {"EnableMixSizePrint", "True"}}, 0, 0, 6, 0},
      {{{"Crease", "CFold"}}, 0, 0, 0, 2},
      {{{"Crease", "DoubleGateFold"}}, 0, 0, 0, 5},
      {{{"Crease", "5FoldAccordionFold"}}, 0, 0, 0, 9},
      {{{"Crease", "Other"}}, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    std::string trace;
    // The settings themselves name the case in a failure message, as the table has no titles.
    for (const auto& [f, o] : c.settings) trace += std::string(f) + "=" + o + " ";
    SCOPED_TRACE(trace);
    Apply(c.settings);
    EXPECT_EQ(GetStaplePositionCode(Mgr()), c.staple);
    // Punching reads its edge from the 2Staple feature but has its own numbers: P_T_L_R on
    // portrait is 3 as a staple and 2 as a punch.
    EXPECT_EQ(GetPunchPositionCode(Mgr()), c.punch);
    // ZFoldHalfSheet wins over FoldingType: CTriFoldSingle alone gives 3, with the half-sheet fold
    // 1, and with mixed sizes as well 6. An option outside the table gives 0, as for Crease.
    EXPECT_EQ(GetFoldingCode(Mgr()), c.folding);
    EXPECT_EQ(GetCreaseCode(Mgr()), c.crease);
  }
}

// 2-up and 6-up swap the orientation; 4-up, 16-up and None keep it. Portrait with 2Up gives
// Landscape, Landscape with 6Up gives Portrait.
TEST_F(SettingHelpers, NupOrientationTurnsForOblongLayouts) {
  struct Case {
    const char *orientation, *up, *result;
  } cases[] = {{"Portrait", "2Up", "Landscape"}, {"Portrait", "4Up", "Portrait"}, {"Landscape", "6Up", "Portrait"},
               {"Landscape", "16Up", "Landscape"}, {"Portrait", "None", "Portrait"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.orientation) + " " + c.up);
    Apply({{"Orientation", c.orientation}, {"MultipleUp", c.up}});
    EXPECT_EQ(GetNupOrientation(Mgr()), c.result);
  }
}

TEST_F(SettingHelpers, BookletPapersByDeviceClassAndRegion) {
  // The sandbox's user is in the United States: a Letter region.
  ASSERT_TRUE(IsLetterPaperRegion());
  // With fitting to a new page off, Legal gives Tabloid on an A3 device and Letter on a smaller
  // one. The pair A5 on A3 gives A5 only where A3 exists; without it the output paper A3 is
  // returned. An output that names a tray, not a size, leaves the page's own paper.
  struct Case {
    Settings settings;
    const char *paper, *output, *booklet, *signature;
  } cases[] = {
      {{}, "A5", "A3", "A5", "A5"},
      {{}, "A5", "B4", "B4", "B4"},
      {{}, "Letter", "Letter", "Letter", "A4"},  // the PostScript signature cannot take Letter here
      {{}, "B5", "PaperFromTray1", "B5", "B5"},
      {{{"BookletFitToNewPage", "Off"}, {"pfsst_A3Device", "False"}}, "Legal", "Letter", "Letter", "A4"},
      {{{"BookletFitToNewPage", "Off"}}, "Legal", "Letter", "Tabloid", "A4"},
      {{{"pfsst_A3Device", "False"}}, "A5", "A3", "A3", "A3"},  // no such pair without A3
      {{{"pfsst_A3Device", "False"}}, "A5", "A4", "A5", "A5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.paper) + " " + c.output);
    Apply(c.settings);
    // Both helpers write to the same string, so a call that left it alone would show the result of
    // the one before.
    std::string out;
    EXPECT_TRUE(GetBookletOutputPaperSize(Mgr(), c.paper, c.output, out));
    EXPECT_EQ(out, c.booklet);
    EXPECT_TRUE(GetPSSignaturePaperSize(Mgr(), c.paper, c.output, out));
    EXPECT_EQ(out, c.signature);
  }
  // Without a manager to ask, the device counts as an A3 device.
  EXPECT_TRUE(IsA3Device(nullptr));
}

// The move needs SpecifyMailboxBin at System, a wanted mailbox bin, and an output that is in
// another mailbox bin or in the TopTray. A move sets both features: MailBin2 as the method goes
// with MainBin2 as the bin. In the refused cases both keep their values, also when the wanted bin
// is already the method.
TEST_F(SettingHelpers, SystemMailboxBinMovesTheOutputToTheMainBin) {
  struct Case {
    Settings settings;
    const char* wanted;
    bool moved;
    const char *method, *bin;
  } cases[] = {
      {{{"SpecifyMailboxBin", "System"}, {"OutputMethod", "MailBin1"}}, "MailBin2", true, "MailBin2", "MainBin2"},
      {{{"SpecifyMailboxBin", "System"}, {"OutputBin", "TopTray"}}, "MailBin1", true, "MailBin1", "MainBin1"},
      {{{"SpecifyMailboxBin", "System"}, {"OutputMethod", "MailBin2"}}, "MailBin2", false, "MailBin2",
       "CenterTray"},
      {{{"SpecifyMailboxBin", "System"}, {"OutputBin", "SideTray"}}, "MailBin1", false, "None", "SideTray"},
      {{{"SpecifyMailboxBin", "System"}, {"OutputMethod", "MailBin1"}}, "FaceUp", false, "MailBin1", "CenterTray"},
      {{{"OutputMethod", "MailBin1"}}, "MailBin2", false, "MailBin1", "CenterTray"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wanted);
    Apply(c.settings);
    EXPECT_EQ(ApplySystemMailboxBin(Mgr(), c.wanted), c.moved);
    EXPECT_EQ(p_->Value("OutputMethod"), c.method);
    EXPECT_EQ(p_->Value("OutputBin"), c.bin);
  }
}

// Keyword and value alternate, each closed by a zero byte, and an empty keyword ends the list even
// if bytes follow. The first buffer is 13 + 8 + 7 + 6 bytes for the two pairs plus 1 for the empty
// keyword, 35 in all. Lengths are passed explicitly because the buffers contain zeros.
TEST_F(SettingHelpers, PairsAreSetUntilAnEmptyKeywordOrAnUnterminatedText) {
  struct Case {
    const char* name;
    std::string buffer;
    const char *staple, *crease;
  } cases[] = {
      {"two pairs", std::string("StapleInMenu\0Staple2\0Crease\0CFold\0\0", 35), "Staple2", "CFold"},
      {"empty keyword ends", std::string("StapleInMenu\0Staple2\0\0Crease\0CFold\0", 35), "Staple2", "NoCrease"},
      {"unterminated value", std::string("StapleInMenu\0Staple2\0Crease\0CFo", 32), "Staple2", "NoCrease"},
      {"unterminated keyword", std::string("StapleInMenu", 12), "Off", "NoCrease"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Back to Off and NoCrease, so that a pair which is not applied shows as the default.
    Apply({});
    // A copy of exactly the buffer's bytes, so that a read past them is seen.
    std::vector<BYTE> bytes(c.buffer.begin(), c.buffer.end());
    SetFeatureValuesFromPairs(Mgr(), static_cast<DWORD>(bytes.size()), bytes.data());
    EXPECT_EQ(p_->Value("StapleInMenu"), c.staple);
    EXPECT_EQ(p_->Value("Crease"), c.crease);
  }
}

TEST_F(SettingHelpers, DocumentNamesLoseOneLeadingApplicationPrefix) {
  std::list<std::u16string> prefixes;
  GetExePrefixList(Mgr(), prefixes);
  // Prefixes come in option order from the Description lines; NoText has none and adds nothing.
  // The blank at the end of a prefix is kept, and the UTF-8 dash arrives as U+2013.
  EXPECT_EQ(prefixes, (std::list<std::u16string>{u"Writer - ", u"Sheets \u2013 "}));
  struct Case {
    bool on;
    std::u16string name, result;
  } cases[] = {
      {true, u"Writer - Report", u"Report"},
      {true, u"Sheets \u2013 Writer - Budget", u"Writer - Budget"},
      {true, u"Draft Writer - Report", u"Draft Writer - Report"},
      {true, u"writer - Report", u"writer - Report"},
      {false, u"Writer - Report", u"Writer - Report"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.name));
    Apply({{"RemoveAppNamefromDocName", c.on ? "On" : "Off"}});
    std::u16string name = c.name;
    RemoveAppNameFromDocName(Mgr(), name);
    EXPECT_EQ(name, c.result);
  }
}

TEST_F(SettingHelpers, SmallSettingTests) {
  // Not reset between the cases: the text expected for XX, where the call fails, is the one that
  // WQ left here. Reordering the table would change that expectation.
  std::string name = "untouched";
  struct Case {
    const char* set;
    HRESULT status;
    const char* query;
  } cases[] = {{"KV", S_OK, "GetTrayInfomation"},
               {"ZRT", S_OK, "GetTrayInfomation"},
               {"WQ", S_OK, "BiDirectionalCommunication"},
               {"XX", E_FAIL, "BiDirectionalCommunication"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set);
    Apply({{"pfsst_FeatureSet", c.set}});
    EXPECT_EQ(GetBidiQueryName(&p_->Data(), name), c.status);
    EXPECT_EQ(name, c.query);
  }
  // Back to the defaults, where the header date and PJL UTF-8 are Off; the same tests are repeated
  // below with both set to On.
  Apply({});
  EXPECT_FALSE(IsHeaderFooterOn(Mgr()));
  EXPECT_FALSE(IsPjlUtf8Enabled(Mgr()));
  EXPECT_TRUE(IsCenterDefaultOutputBin(Mgr()));
  EXPECT_TRUE(IsCurrentOptionListed(&p_->Data(), "Crease"));
  EXPECT_TRUE(IsCurrentOption(&p_->Data(), "Crease", "NoCrease"));
  Apply({{"HFDateToPrint", "On"}, {"pfsst_PJLUTF8", "On"}});
  EXPECT_TRUE(IsHeaderFooterOn(Mgr()));
  EXPECT_TRUE(IsPjlUtf8Enabled(Mgr()));
  EXPECT_TRUE(IsPjlUtf8On(&p_->Data()));
  // Without a manager the answer is no, unlike IsA3Device, which says yes.
  EXPECT_FALSE(IsPjlUtf8Enabled(nullptr));
  EXPECT_EQ(GetTrayNumberForComposition(&p_->Data(), 5), 5u);  // no TrayComposition: unchanged
}

TEST_F(SettingHelpers, PaperNumbersWithoutAPaperFeature) {
  std::string out;
  // Zero, trailing letters, an empty text, a number that matches no paper here and one too large
  // for 32 bits all end as NotDefined.
  for (const char* id : {"0", "12a", "", "20003", "99999999999"}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(PaperSizeFromId(out, Mgr(), id), "NotDefined");
  }
  // NotDefined and "0" stand for each other in both directions.
  EXPECT_EQ(PaperSizeToId(out, Mgr(), "NotDefined"), "0");
  EXPECT_EQ(PaperSizeToId(out, Mgr(), "A4"), "0");  // the paper options cannot be listed
}

}  // namespace

namespace {

// The number is in tenths: 215 splits into 21 and 5 and is joined with the caller's separator. A
// zero tenth is dropped, so 210 gives "21" and not "21,0".
TEST_F(SettingHelpers_Sample, DecimalTextsTakeTheLibrarysFormatAndSeparator) {
  Kvpf::CResourceHandler resources(p_->Mgr().GetDescription()->GetDescriptionFolder());
  const std::u16string libraries = u"Lumeno4200Res.dll";
  struct Case {
    DWORD tenths;
    const char16_t* separator;
    const char16_t* text;
  } cases[] = {{215, u",", u"21,5"}, {210, u",", u"21"}, {2975, u".", u"297.5"}, {0, u".", u"0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tenths);
    EXPECT_EQ(Kvpf::FormatDecimalText(&resources, libraries, c.separator, c.tenths), c.text);
  }
  // Without the format string the whole part stands alone.
  EXPECT_EQ(Kvpf::FormatDecimalText(&resources, u"NoSuch.dll", u",", 215), u"21");
}

}  // namespace

namespace {

TEST_F(SettingHelpers_Sample, PaperSizeTextsInTheUsersMeasure) {
  HANDLE printer = p_->Mgr().GetPrinterHandle();
  // One loader serves all the calls below, across the change of language.
  Kvpf::CDXDSingleton loader;
  // The sandbox's user is in the United States: tenths of an inch.
  EXPECT_EQ(Kvpf::FormatPaperSizeText(printer, u"A4", u".", 210000, 297000, &loader), u"A4 (8.2 x 11.6 in)");
  EXPECT_EQ(Kvpf::FormatPaperSizeText(printer, u"Letter", u".", 215900, 279400, &loader), u"Letter (8.5 x 11 in)");
  // Changed after the printer was created, so the measure must be looked up at the time of the
  // call.
  sandbox_.Set("language", "0x0407");  // de-DE: metric
  EXPECT_EQ(Kvpf::FormatPaperSizeText(printer, u"A4", u",", 210000, 297000, &loader), u"A4 (210 x 297 mm)");
}

}  // namespace
