// The data map's framework: external item numbers, the reading of the
// description's `*DdmMap:` items and the registry's choice of adapters, over
// descriptions of the tests' own.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "DdmAdapters.h"
#include "datamap_fixture.h"

namespace {

// The numbering runs in ranges with no common offset or order: 289 becomes 1832, while the higher
// 337 becomes 1829. The pairs are checked in both directions, which holds the two functions to
// being each other's inverse for these numbers, so a changed pair has to change on both sides.
TEST(ExternalItemNumbers, TranslateRangeByRangeBothWays) {
  struct Case {
    WORD item, id;
  } pairs[] = {
      {1, 1},           {25, 25},         {289, 1832},      {337, 1829},     {378, 1830},
      {415, 1834},      {434, 1853},      {4097, 448},      {4121, 474},     {449, 1281},
      {463, 4129},      {974, 486},       {513, 1793},      {569, 1878},     {2560, 2560},
      {823, 4368},      {835, 4147},      {928, 4640},      {1037, 456},     {1119, 5215},
      {1341, 6145},     {1679, 8220},     {36869, 29185},   {36874, 29194},  {9502, 29306},
  };
  for (const Case& c : pairs) {
    SCOPED_TRACE(c.item);
    EXPECT_EQ(Kvpf::ExternalItemToFunctionId(c.item), c.id);
    EXPECT_EQ(Kvpf::FunctionIdToExternalItem(c.id), c.item);
  }
  // Inside a range but not in its table, outside every range, and id 0.
  for (WORD item : {0, 26, 570, 4130, 981, 1282, 600, 9000, 65535}) {
    // Zero is the answer for a number without a counterpart. A range can end right beside a valid
    // number: 25 maps to 25 but 26 gives 0, and 569 maps to 1878 but 570 gives 0.
    SCOPED_TRACE(item);
    EXPECT_EQ(Kvpf::ExternalItemToFunctionId(item), 0);
  }
  // The reverse direction reports no match with 0 as well, both for id 0 and for 30000, so a
  // result of 0 cannot be used as an item number.
  EXPECT_EQ(Kvpf::FunctionIdToExternalItem(0), 0);
  // Position within the range is kept: 4357 lies 4 past 4353, so its item lies 4 past 801, which
  // is 805.
  EXPECT_EQ(Kvpf::FunctionIdToExternalItem(4357), 805) << "801-810 carry 4353-4362";
  EXPECT_EQ(Kvpf::FunctionIdToExternalItem(30000), 0);
}

using datamap_test::OwnDescription;
using datamap_test::Pdl;

// Most features here stand for one reading rule. Mono's 0x2012 is 8210, an item whose listing
// depends on the language; First and Second compete for 340; Plain has no input type and Odd an
// unknown one; Short is a text without a data type; Wide is a DOUBLE with a minimum but no
// maximum. The text has no PDLKind of its own, so the test puts one in front.
const char kItems[] = R"(*Feature: Mono
{
    *OEMDataType: OEMDM_MUST
    *InputType: PickOne
    *DdmMap: 0x2012
    *DefaultOption: Off
    *Option: Off
    *Option: On
}
*Feature: First
{
    *OEMDataType: OEMDM_MUST
    *InputType: PickOne
    *DdmMap: 340
    *DefaultOption: A
    *Option: A
    {
        *DdmMap: 0x10
    }
    *Option: B
}
*Feature: Second
{
    *OEMDataType: OEMDM_MUST
    *InputType: PickOne
    *DdmMap: 340
    *DefaultOption: X
    *Option: X
}
*Feature: Plain
{
    *OEMDataType: TEMPORARY
    *DdmMap: 342
    *Option: P
}
*Feature: Odd
{
    *OEMDataType: TEMPORARY
    *InputType: Slider
    *DdmMap: 341
}
*Feature: Short
{
    *OEMDataType: TEMPORARY
    *InputType: Text
    *DdmMap: 345
    *DefaultOption: "ab"
}
*Feature: Wide
{
    *OEMDataType: TEMPORARY
    *InputType: Integer
    *DataType: DOUBLE
    *DdmMap: 346
    *MinValue: 0
    *DefaultOption: "2"
}
)";

// The same items are read under two languages. The item reader is asked for ids, types and sizes,
// and the manager for values and ranges, so both views of one description have to agree.
TEST_F(OwnDescription, DescriptionItemsAreReadOnceByTheirFirstFeature) {
  struct Case {
    const char* pdl;
    bool mono_listed;
  } cases[] = {{"PS", false}, {"PCL", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pdl);
    auto mgr = Make(Pdl(c.pdl) + kItems);
    // The reader is built over the manager's raw pointer. Being declared after the manager, it is
    // destroyed before it at the end of each round.
    Kvpf::CDdmFeature items(mgr.get());
    std::vector<WORD> ids;
    items.GetFunctionIds(ids, Kvpf::kDdmOwnSizes);
    // Second adds no further 340, and Odd's 341 is missing. 8210 is larger than the other four, so
    // appending it keeps the ascending order that the comparison of the two vectors requires.
    std::vector<WORD> expected = {340, 342, 345, 346};
    if (c.mono_listed) expected.push_back(8210);
    EXPECT_EQ(ids, expected) << "ascending; the unknown input type is left out";

    std::string keyword;
    INT type = -1, bytes = -1;
    ASSERT_TRUE(items.GetItemInfo(340, keyword, &type, &bytes));
    EXPECT_EQ(keyword, "First") << "the first feature of an id wins";
    ASSERT_TRUE(items.GetItemInfo(342, keyword, &type, &bytes));
    EXPECT_EQ(type, Kvpf::kDdmPickOne) << "no input type: PickOne";
    ASSERT_TRUE(items.GetItemInfo(345, keyword, &type, &bytes));
    // The two sizes of this text differ: 4 bytes as an item, 2 from DdmGetValueSize. The default
    // "ab" already takes up the two characters, so the third one of "abc" makes the write fail.
    EXPECT_EQ(bytes, 4) << "a text without a data type";
    EXPECT_EQ(mgr->DdmGetValueSize(345, nullptr), 2u);
    EXPECT_EQ(mgr->DdmSetStringA(nullptr, 0, 345, "abc", 3), E_FAIL) << "two characters at most";

    INT value = 0;
    EXPECT_EQ(mgr->DdmGetInteger(nullptr, 0, 345, &value), E_FAIL) << "a text is no integer";
    // The width of the data type decides, not the number kept: the default "2" would fit an INT,
    // but a DOUBLE item is refused instead of being narrowed.
    EXPECT_EQ(mgr->DdmGetInteger(nullptr, 0, 346, &value), E_FAIL) << "eight bytes do not fit";
    std::vector<INT> range;
    EXPECT_FALSE(mgr->DdmGetValueRange(346, range)) << "no maximum";
    EXPECT_TRUE(range.empty()) << "a range without its maximum gives no bound at all";
    // A is the default option and carries a number of its own, 0x10. The value read is therefore
    // 16 and not A's position in the list, which would be 0.
    EXPECT_EQ(mgr->DdmGetInteger(nullptr, 0, 340, &value), S_OK);
    EXPECT_EQ(value, 16) << "hexadecimal option number";
    EXPECT_EQ(mgr->DdmSetInteger(nullptr, 0, 340, 16), S_OK);
    // The range of a PickOne item is made of its options' numbers. A gives 16, and B, having none,
    // adds nothing, so B cannot be reached by number through this item.
    EXPECT_TRUE(mgr->DdmGetValueRange(340, range));
    EXPECT_EQ(range, std::vector<INT>{16}) << "an option without a number is left out";
  }
}

// The PCL and PS descriptions hold nothing but the PDLKind feature, so the adapters found there
// come from the language alone; having an adapter does not mean that the description has the
// setting behind it. The third case adds a mapped feature to show the description taking
// precedence.
TEST_F(OwnDescription, AdaptersDependOnTheLanguageAndTheDescription) {
  struct Case {
    const char* pdl;
    bool folding_mapped;
    // Ids that must have an adapter under this language, and ids that must have none. 448 is in
    // the first list for PCL and PS; for QDV it comes from the description and is checked
    // separately below.
    std::vector<WORD> present, absent;
  } cases[] = {
      {"PCL", false, {448, 1313, 1291, 5153, 334, 1304}, {}},
      {"PS", false, {448, 1313, 1291}, {5153, 334, 1304, 385}},
      {"QDV", true, {5153, 334}, {1313, 1291}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pdl);
    std::string text = Pdl(c.pdl);
    if (c.folding_mapped)
      text += R"(*Feature: FoldingType
{
    *OEMDataType: OEMDM_MUST
    *InputType: PickOne
    *DdmMap: 448
    *DefaultOption: Off
    *Option: Off
    {
        *DdmMap: 0
    }
}
)";
    auto mgr = Make(text);
    for (WORD id : c.present) EXPECT_NE(mgr->DdmAdapterOf(id), nullptr) << id;
    for (WORD id : c.absent) EXPECT_EQ(mgr->DdmAdapterOf(id), nullptr) << id;
    auto* folding = mgr->DdmAdapterOf(448);
    // The class of the adapter tells where 448 came from: a simple map when the description
    // carries the item, another class otherwise. The cast yields null for another class, so one
    // comparison covers both outcomes.
    EXPECT_EQ(dynamic_cast<Kvpf::CDdmAdapter_SimpleMap*>(folding) != nullptr, c.folding_mapped);
    std::vector<WORD> ids;
    mgr->DdmGetFunctionIds(ids);
    // Two sources can offer 448, the description and the language's adapters, and the list of ids
    // must still name it once.
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 448), 1) << "the fold adapter is made only without the item";
  }
}

// Several numbers can act on one feature here, and one number can depend on the option already
// selected. The features carry no *DdmMap, so the translation comes from the adapters' own tables.
// Each case selects its starting option, writes one number and reads the option back as text.
TEST_F(OwnDescription, MultiIdTablesAndTheFoldSide) {
  auto mgr = Make(Pdl("PCL") + R"(*Feature: CenterMargin
{
    *OEMDataType: OEMDM_MUST
    *InputType: PickOne
    *DefaultOption: On
    *Option: Off
    *Option: On
    *Option: Auto
}
*Feature: SeparatorOptions
{
    *OEMDataType: OEMDM_MUST
    *InputType: PickOne
    *DefaultOption: None
    *Option: None
    *Option: Blank
    *Option: Printed
}
*Feature: FoldingType
{
    *OEMDataType: OEMDM_MUST
    *InputType: PickOne
    *DefaultOption: Off
    *Option: Off
    *Option: BiFoldSingleInside
    *Option: BiFoldSingleOutside
    *Option: CTriFoldSingleInside
    *Option: CTriFoldSingleOutside
    *Option: ZTriFoldSingleInside
    *Option: ZTriFoldSingleOutside
}
*Feature: ProfileInputImage
{
    *OEMDataType: OEMDM_MUST
    *InputType: PickOne
    *DefaultOption: None
    *Option: None
    *Option: Monitor
    *Option: FileName
}
)");
  // A row reads from left to right as start, action and outcome. In the c-fold row, 3 written to
  // 448 changes the kind of fold from Z to C but keeps the Outside half of the name; 0 written to
  // 450 then changes Outside to Inside and keeps the kind.
  struct Case {
    const char* name;
    const char* feature;
    const char* given;
    WORD id;
    INT value;
    HRESULT result;
    const char* after;
  } cases[] = {
      {"centre on stays on", "CenterMargin", "On", 1291, 5, S_OK, "On"},
      {"centre auto", "CenterMargin", "On", 1292, 1, S_OK, "Auto"},
      {"centre off", "CenterMargin", "Auto", 1291, 0, S_OK, "Off"},
      {"separator value no row carries", "SeparatorOptions", "None", 1313, 2, E_FAIL, "None"},
      {"separator printed", "SeparatorOptions", "None", 441, 1, S_OK, "Printed"},
      {"fold side while folding is off", "FoldingType", "Off", 450, 1, S_OK, "Off"},
      {"c-fold keeps the outside side", "FoldingType", "ZTriFoldSingleOutside", 448, 3, S_OK,
       "CTriFoldSingleOutside"},
      {"fold side inside", "FoldingType", "CTriFoldSingleOutside", 450, 0, S_OK, "CTriFoldSingleInside"},
      {"fold side beyond the pair", "FoldingType", "CTriFoldSingleInside", 450, 2, E_FAIL, "CTriFoldSingleInside"},
      {"monitor profile", "ProfileInputImage", "None", 1305, 1, S_OK, "Monitor"},
      {"no monitor profile falls back to a file", "ProfileInputImage", "Monitor", 1305, 0, S_OK, "FileName"},
      {"no monitor profile while none", "ProfileInputImage", "None", 1305, 0, S_OK, "None"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting from a selected option makes the rows independent of their order. It also matters
    // for the result: 0 written to 1305 gives FileName when starting from Monitor, but leaves None
    // as it is.
    ASSERT_EQ(mgr->SetOptionOfDevmode(nullptr, 0, c.feature, c.given), S_OK);
    EXPECT_EQ(mgr->DdmSetInteger(nullptr, 0, c.id, c.value), c.result);
    PCSTR option = nullptr;
    ASSERT_EQ(mgr->GetOptionOfDevmode(nullptr, 0, c.feature, &option), S_OK);
    // Checked for refused writes too: after E_FAIL the feature must still hold the option it was
    // given. S_OK does not imply a change either, as a fold side written while folding is Off is
    // accepted and leaves Off.
    EXPECT_STREQ(option, c.after);
  }
}

TEST_F(OwnDescription, RequisiteAdapterIsDroppedWhenTheDescriptionMapsAllSix) {
  std::string text = Pdl("PCL");
  // The ids are dealt out in list order, from 271 for ImageQuality to 276 for BarcodeMode.
  // Reordering the names or adding one in the middle changes which feature carries which item.
  int id = 271;
  for (const char* feature : {"ImageQuality", "PrintAsGray", "OutputColor", "PaperSize", "Margins", "BarcodeMode"}) {
    text += std::string("*Feature: ") + feature + "\n{\n    *OEMDataType: OEMDM_MUST\n    *InputType: PickOne\n    *DdmMap: " +
            std::to_string(id++) + "\n    *DefaultOption: X\n    *Option: X\n}\n";
  }
  auto mgr = Make(text);
  // With all six ids taken by the description, none of these three ids may have an adapter left.
  // The list holds plain ints, hence the cast to the WORD that the lookup takes.
  for (const auto& adapter : {1318, 383, 1355}) EXPECT_EQ(mgr->DdmAdapterOf(static_cast<WORD>(adapter)), nullptr);
}

}  // namespace

namespace {

// Two font sizes use different units. Item 385 counts tenths of a point over a text setting, so
// "10.5" reads as 105, while item 359 takes whole points from an integer setting, so "9" reads as
// 9.
TEST_F(OwnDescription, FontSizesInTenthsAndPoints) {
  auto mgr = Make(Pdl("PCL") + R"(*Feature: FontSetupNotAppFontSize
{
    *OEMDataType: OEMDM_MUST
    *InputType: Text
    *DataType: STR(8)
    *DefaultOption: "10.5"
}
*Feature: HFFontSize
{
    *OEMDataType: OEMDM_MUST
    *InputType: Integer
    *DefaultOption: "9"
}
)");
  INT value = 0;
  ASSERT_EQ(mgr->DdmGetInteger(nullptr, 0, 385, &value), S_OK);
  EXPECT_EQ(value, 105);
  ASSERT_EQ(mgr->DdmGetInteger(nullptr, 0, 359, &value), S_OK);
  EXPECT_EQ(value, 9);
  // The text written for 385 keeps one decimal even when it is zero: 120 becomes "12.0", not "12".
  // 87 becomes "8.7", with no leading zero or padding.
  struct Case {
    WORD id;
    INT value;
    const char* feature;
    const char* option;
  } cases[] = {{385, 120, "FontSetupNotAppFontSize", "12.0"},
               {385, 87, "FontSetupNotAppFontSize", "8.7"},
               {359, 14, "HFFontSize", "14"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    ASSERT_EQ(mgr->DdmSetInteger(nullptr, 0, c.id, c.value), S_OK);
    PCSTR option = nullptr;
    ASSERT_EQ(mgr->GetOptionOfDevmode(nullptr, 0, c.feature, &option), S_OK);
    EXPECT_STREQ(option, c.option);
    // Reading the number back closes the circle from number to text to number, so a change in the
    // text's format has to be matched by the parsing.
    ASSERT_EQ(mgr->DdmGetInteger(nullptr, 0, c.id, &value), S_OK);
    EXPECT_EQ(value, c.value);
  }
}

}  // namespace

namespace {

// The family is derived from the model number, so the description has to state a *ModelID for the
// swap to take place. The id may be written in hexadecimal inside the quotes: 0x07B5 is 1973, the
// number that item 5137 returns.
TEST_F(OwnDescription, InvertedFamilySwapsTheOrientationNumbers) {
  // Model 1973 is of the family 1968.
  auto mgr = Make("*ModelID: \"0x07B5\"\n" + Pdl("PS") + R"(*Feature: MixPageOrientation
{
    *OEMDataType: OEMDM_MUST
    *InputType: PickOne
    *DefaultOption: Portrait
    *Option: Portrait
    *Option: Landscape
}
*Feature: PageLayout
{
    *OEMDataType: OEMDM_MUST
    *InputType: PickOne
    *DefaultOption: None
    *Option: None
    *Option: Poster
}
)");
  INT value = -1;
  ASSERT_EQ(mgr->DdmGetInteger(nullptr, 0, 5137, &value), S_OK);
  EXPECT_EQ(value, 1973);
  std::vector<INT> range;
  EXPECT_TRUE(mgr->DdmGetValueRange(328, range));
  // The swap changes which orientation a number means, not the set of numbers: the range is still
  // 0 and 1 in ascending order.
  EXPECT_EQ(range, (std::vector<INT>{0, 1}));
  // Portrait is the default, so finding Landscape afterwards proves that 0 selected it. The read
  // that follows applies the same swap and returns 0 again.
  ASSERT_EQ(mgr->DdmSetInteger(nullptr, 0, 328, 0), S_OK);
  PCSTR option = nullptr;
  ASSERT_EQ(mgr->GetOptionOfDevmode(nullptr, 0, "MixPageOrientation", &option), S_OK);
  EXPECT_STREQ(option, "Landscape");
  ASSERT_EQ(mgr->DdmGetInteger(nullptr, 0, 328, &value), S_OK);
  EXPECT_EQ(value, 0);
  // The description does list Poster, so the refusal comes from the language and not from a
  // missing option. The layout has to stay at None.
  EXPECT_EQ(mgr->DdmSetInteger(nullptr, 0, 321, 1), E_FAIL) << "no poster under PostScript";
  ASSERT_EQ(mgr->GetOptionOfDevmode(nullptr, 0, "PageLayout", &option), S_OK);
  EXPECT_STREQ(option, "None");
}

}  // namespace

namespace {

using datamap_test::PickOne;

// One round trip over a setting: `given` is selected by name and must read as the number `read`;
// then the number `write` is sent, giving `result`, and the feature must end at the option
// `after`. For a refused write `after` equals `given`.
struct ColourCase {
  const char* name;
  const char* feature;
  const char* given;
  WORD id;
  INT read;
  INT write;
  HRESULT result;
  const char* after;
};

// The fatal assertions end this helper only, as usual in GoogleTest: the remaining cases of the
// list are skipped, but the calling test carries on with its own checks.
void RunColourCases(Kvpf::CDeviceModelMgrDdm& mgr, const std::vector<ColourCase>& cases) {
  for (const ColourCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(mgr.SetOptionOfDevmode(nullptr, 0, c.feature, c.given), S_OK);
    INT value = -1;
    ASSERT_EQ(mgr.DdmGetInteger(nullptr, 0, c.id, &value), S_OK);
    EXPECT_EQ(value, c.read);
    EXPECT_EQ(mgr.DdmSetInteger(nullptr, 0, c.id, c.write), c.result);
    PCSTR option = nullptr;
    ASSERT_EQ(mgr.GetOptionOfDevmode(nullptr, 0, c.feature, &option), S_OK);
    EXPECT_STREQ(option, c.after);
  }
}

// An On/Off item of the description: Off 0, On 1.
std::string OnOff(const char* feature, int id) {
  // Both options carry explicit numbers, so the item is served from the description. The inner
  // braces belong to the option above them; a number placed outside them would belong to the
  // feature.
  return std::string("*Feature: ") + feature +
         "\n{\n    *OEMDataType: OEMDM_MUST\n    *InputType: PickOne\n    *DdmMap: " + std::to_string(id) +
         "\n    *DefaultOption: Off\n    *Option: Off\n    {\n        *DdmMap: 0\n    }\n"
         "    *Option: On\n    {\n        *DdmMap: 1\n    }\n}\n";
}

// The numbers for colour settings come from tables, not from the options' positions: 6500K stands
// first in its list but reads as 1, 5000K is 0 and 9300K is 2. A density level n from -3 to 3 is
// the single bit 1 << (n + 3), so -3 is 1, 0 is 8 and 2 is 32. High densities use the same scale
// shifted up by 16 bits: level 1 is 16 << 16.
TEST_F(OwnDescription, ColourAdaptersOfTheOtherLanguages) {
  auto mgr = Make(Pdl("PCL") + PickOne("ProColorTemperature", {"6500K", "5000K", "9300K"}) +
                  PickOne("ProGammaCorrection", {"Standard", "Lightest", "Light", "Dark", "Darkest"}) +
                  PickOne("LowDensity_Cyan", {"0", "-3", "-1", "2", "3"}) +
                  PickOne("HighDensity_Black", {"0", "-2", "1"}) + PickOne("GradationCorrection", {"Off", "On"}) +
                  OnOff("AdjustPerObject", 1314) + OnOff("AdjustText", 275) + OnOff("AdjustGraphics", 280) +
                  OnOff("AdjustAll", 274));
  RunColourCases(*mgr, {
      {"temperature", "ProColorTemperature", "9300K", 287, 2, 0, S_OK, "5000K"},
      {"temperature out of the table", "ProColorTemperature", "6500K", 287, 1, 3, E_FAIL, "6500K"},
      {"gamma", "ProGammaCorrection", "Dark", 288, 3, 4, S_OK, "Darkest"},
      {"low cyan density", "LowDensity_Cyan", "-3", 392, 1, 32, S_OK, "2"},
      {"level beyond the scale reads as 0", "LowDensity_Cyan", "3", 392, 64, 8, S_OK, "0"},
      {"high black density", "HighDensity_Black", "1", 403, 16 << 16, 2 << 16, S_OK, "-2"},
      {"gradation", "GradationCorrection", "On", 1366, 1, 0, S_OK, "Off"},
  });
  std::vector<INT> range;
  EXPECT_TRUE(mgr->DdmGetValueRange(394, range));
  // These are the seven levels of the shifted scale, from 1 << 16 to 1 << 22. The full scale is
  // given although the density features of this description list fewer options.
  EXPECT_EQ(range, (std::vector<INT>{65536, 131072, 262144, 524288, 1048576, 2097152, 4194304}));

  // The adjusted objects: per object the text and graphics groups, else all.
  struct Mask {
    const char* per_object;
    const char* text;
    const char* graphics;
    const char* all;
    // With AdjustPerObject on, text contributes 1 and graphics 2, and AdjustAll is ignored: the
    // first row gives 1 although AdjustAll is On. With it off, AdjustAll alone decides between 7
    // and 0, so the last row gives 0 although both groups are On.
    INT mask;
  } masks[] = {{"On", "On", "Off", "On", 1}, {"On", "On", "On", "Off", 3}, {"On", "Off", "Off", "On", 0},
               {"Off", "Off", "Off", "On", 7}, {"Off", "On", "On", "Off", 0}};
  for (const Mask& m : masks) {
    SCOPED_TRACE(m.mask);
    // All four switches are set for each row, since the mask is worked out from their combination
    // and a value left over from the row before would change it.
    ASSERT_EQ(mgr->SetOptionOfDevmode(nullptr, 0, "AdjustPerObject", m.per_object), S_OK);
    ASSERT_EQ(mgr->SetOptionOfDevmode(nullptr, 0, "AdjustText", m.text), S_OK);
    ASSERT_EQ(mgr->SetOptionOfDevmode(nullptr, 0, "AdjustGraphics", m.graphics), S_OK);
    ASSERT_EQ(mgr->SetOptionOfDevmode(nullptr, 0, "AdjustAll", m.all), S_OK);
    INT value = -1;
    ASSERT_EQ(mgr->DdmGetInteger(nullptr, 0, 273, &value), S_OK);
    EXPECT_EQ(value, m.mask);
  }
  EXPECT_EQ(mgr->DdmSetInteger(nullptr, 0, 273, 5), S_OK) << "read-only: accepted and ignored";
}

// One id can rest on different features: 287 reads ProColorTemperature under PCL and
// RGBColorTemperature here, with the same numbers for 5000K and 6500K. Other ids exist under one
// of the two languages and have no adapter under the other.
TEST_F(OwnDescription, ColourAdaptersOfPostScriptAndQdv) {
  auto ps = Make(Pdl("PS") + PickOne("pfsst_ImagerType", {"Mono"}, "TEMPORARY") + PickOne("NegativeImage", {"False", "True"}) +
                 PickOne("RGBColorTemperature", {"5000K", "6500K"}));
  RunColourCases(*ps, {
      {"negative", "NegativeImage", "True", 29215, 1, 0, S_OK, "False"},
      {"temperature by its PostScript feature", "RGBColorTemperature", "6500K", 287, 1, 0, S_OK, "5000K"},
  });
  EXPECT_EQ(ps->DdmAdapterOf(293), nullptr) << "colour management by number only for QDV";

  // The model number is given in decimal this time and names the same inverted family as 0x07B5.
  // That is why gradation On reads as 0 below, where the PCL manager without a model gives 1. Both
  // managers share the fixture's DEVMODE but have a private part each.
  auto qdv = Make("*ModelID: \"1973\"\n" + Pdl("QDV") + PickOne("GraphicsMode", {"General", "Expert"}) +
                  PickOne("ImageAdjustmentMode", {"CMSAdjustment", "ICMAdjustment", "ComplementaryColorConversion"}) +
                  PickOne("GradationCorrection", {"Off", "On"}));
  RunColourCases(*qdv, {
      {"general", "GraphicsMode", "General", 293, 2, 3, S_OK, "Expert"},
      {"expert, colour management", "GraphicsMode", "Expert", 293, 3, 2, S_OK, "General"},
      {"gradation of an inverted family", "GradationCorrection", "On", 1366, 0, 1, S_OK, "Off"},
  });
  PCSTR option = nullptr;
  ASSERT_EQ(qdv->GetOptionOfDevmode(nullptr, 0, "ImageAdjustmentMode", &option), S_OK);
  // Item 293 acts on two features. No case selects ImageAdjustmentMode by name and its default is
  // CMSAdjustment, so ICMAdjustment can only come from the numbers written to 293.
  EXPECT_STREQ(option, "ICMAdjustment");
  EXPECT_EQ(qdv->DdmAdapterOf(29215), nullptr) << "negative images only under PostScript";
}

}  // namespace

namespace {

// The default is quoted although the item is an integer. No minimum or maximum is written, so the
// feature states no bounds of its own.
std::string Number(const char* feature, int id, const char* value) {
  return std::string("*Feature: ") + feature + "\n{\n    *OEMDataType: OEMDM_MUST\n    *InputType: Integer\n    *DdmMap: " +
         std::to_string(id) + "\n    *DefaultOption: \"" + value + "\"\n}\n";
}

// Item 325 is a view over other settings: the edge written is combined with PageTurn and
// PagesPerSheet and stored as a margin position, which 267 shows. The same edge 2 is stored as 4
// for orientation 1 with two pages and as 8 for orientation 2 with eight pages.
TEST_F(OwnDescription, MarginEdgeFollowsOrientationAndLayout) {
  auto mgr = Make(Pdl("PCL") + Number("MarginPosition", 267, "0") + Number("PageTurn", 7, "1") +
                  Number("PagesPerSheet", 295, "1"));
  // The order of the rows matters. The margin is not reset between them, so a refused write is
  // expected to show the row before: three pages per sheet fails and still reads 7 and 4 from the
  // sixteen-page row, and edge 5 leaves the 0 written just before it.
  struct Case {
    const char* orientation;
    const char* pages;
    INT edge;
    HRESULT result;
    INT margin;  // 267 afterwards
    INT read;    // 325 afterwards
  } cases[] = {
      {"1", "1", 1, S_OK, 6, 1},  {"1", "2", 2, S_OK, 4, 2},  {"2", "8", 2, S_OK, 8, 2},
      {"2", "16", 4, S_OK, 7, 4}, {"2", "3", 2, E_FAIL, 7, 4}, {"1", "1", 0, S_OK, 0, 0},
      {"1", "1", 5, E_FAIL, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.orientation) + "/" + c.pages + " edge " + std::to_string(c.edge));
    ASSERT_EQ(mgr->SetOptionOfDevmode(nullptr, 0, "PageTurn", c.orientation), S_OK);
    ASSERT_EQ(mgr->SetOptionOfDevmode(nullptr, 0, "PagesPerSheet", c.pages), S_OK);
    EXPECT_EQ(mgr->DdmSetInteger(nullptr, 0, 325, c.edge), c.result);
    INT value = -1;
    ASSERT_EQ(mgr->DdmGetInteger(nullptr, 0, 267, &value), S_OK);
    EXPECT_EQ(value, c.margin);
    // Reading 325 turns the stored position back into an edge: both 4 and 8 give 2, 6 gives 1 and
    // 7 gives 4.
    ASSERT_EQ(mgr->DdmGetInteger(nullptr, 0, 325, &value), S_OK);
    EXPECT_EQ(value, c.read);
  }
}

}  // namespace

namespace {

// The binding margin is kept in whole millimetres and read by the printer in
// tenths, the same for the front and the back of a sheet.
TEST_F(OwnDescription, BindingMarginIsGivenInTenthsOfAMillimetreForBothSides) {
  auto mgr = Make(Pdl("QDV") +
                  "*Feature: BindingMargin\n{\n    *OEMDataType: OEMDM_MUST\n    *InputType: Integer\n"
                  "    *MinValue: 0\n    *MaxValue: 30\n    *DefaultOption: \"0\"\n}\n");
  ASSERT_EQ(mgr->SetOptionOfDevmode(nullptr, 0, "BindingMargin", "10"), S_OK);
  // Both sides rest on the one BindingMargin setting, so 10 millimetres read as 100 through either
  // id, and a write through one id changes what the other returns.
  for (WORD id : {WORD{268}, WORD{269}}) {
    INT value = -1;
    ASSERT_EQ(mgr->DdmGetInteger(nullptr, 0, id, &value), S_OK) << id;
    EXPECT_EQ(value, 100) << id;
  }
  // 156 tenths are 15.6 millimetres and are stored as 16, so the fraction is not simply cut off.
  // Reading the item afterwards cannot give 156 back, since only whole millimetres are kept.
  EXPECT_EQ(mgr->DdmSetInteger(nullptr, 0, 269, 156), S_OK);
  PCSTR option = nullptr;
  ASSERT_EQ(mgr->GetOptionOfDevmode(nullptr, 0, "BindingMargin", &option), S_OK);
  EXPECT_STREQ(option, "16");
  EXPECT_EQ(mgr->DdmSetInteger(nullptr, 0, 268, -10), E_FAIL);
  auto without = Make(Pdl("QDV"));
  INT value = -1;
  EXPECT_EQ(without->DdmGetInteger(nullptr, 0, 268, &value), E_FAIL) << "no margin without the setting";
}

// Trays and memory are numbered by option position, so 2 selects the third option. The
// fixed-choice families differ: 2Tray already reads as 1, and the model decides whether 2 gives
// 4TrayHC, as for 0x07B5, or 4Tray, as for 0x07C3.
TEST_F(OwnDescription, TrayModulesAndMemoryByPosition) {
  const std::string features = PickOne("TrayComposition", {"2Tray", "4Tray", "4TrayHC"}) +
                               PickOne("InstalledMemory", {"512MB", "1GB", "2GB"});
  struct Case {
    const char* model;
    bool fixed_choice;    // a family of the fixed four-tray choice
    INT read, write;      // 4357 as read at first, the value then written
    HRESULT result;
    const char* after;
    std::vector<INT> range;
  } cases[] = {
      {"1952", false, 0, 2, S_OK, "4TrayHC", {0, 1, 2}},
      {"1952", false, 0, 3, E_FAIL, "2Tray", {0, 1, 2}},
      {"0x07B5", true, 1, 2, S_OK, "4TrayHC", {1, 2}},   // family 1968
      {"0x07C3", true, 1, 2, S_OK, "4Tray", {1}},        // family 1984 keeps four trays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.write));
    auto mgr = Make(std::string("*ModelID: \"") + c.model + "\"\n" + Pdl("PCL") + features);
    ASSERT_EQ(mgr->SetValue("TrayComposition", "2Tray"), S_OK);  // the private part is the fixture's
    INT value = -1;
    ASSERT_EQ(mgr->DdmGetInteger(nullptr, 0, 4357, &value), S_OK);
    EXPECT_EQ(value, c.read);
    EXPECT_EQ(mgr->DdmSetInteger(nullptr, 0, 4357, c.write), c.result);
    PCSTR option = nullptr;
    ASSERT_EQ(mgr->GetOptionOfDevmode(nullptr, 0, "TrayComposition", &option), S_OK);
    EXPECT_STREQ(option, c.after);
    std::vector<INT> range;
    // For the fixed-choice families the call returns false and still fills the list, for example
    // with 1 and 2. A false result therefore does not mean an empty range here, unlike an item
    // that lacks its maximum.
    EXPECT_EQ(mgr->DdmGetValueRange(4357, range), !c.fixed_choice);
    EXPECT_EQ(range, c.range);
  }
  // This manager is made without a model number, which the memory item does not need. Position 2
  // is "2GB", and a negative position is refused.
  auto mgr = Make(Pdl("PCL") + features);
  EXPECT_EQ(mgr->DdmSetInteger(nullptr, 0, 4355, 2), S_OK);
  PCSTR option = nullptr;
  ASSERT_EQ(mgr->GetOptionOfDevmode(nullptr, 0, "InstalledMemory", &option), S_OK);
  EXPECT_STREQ(option, "2GB");
  INT value = -1;
  ASSERT_EQ(mgr->DdmGetInteger(nullptr, 0, 4355, &value), S_OK);
  EXPECT_EQ(value, 2);
  EXPECT_EQ(mgr->DdmSetInteger(nullptr, 0, 4355, -1), E_FAIL);
}

}  // namespace

namespace {

// The feature set decides which feature stands behind item 5199: BiDirectionalCommunication for
// WQ, GetTrayInfomation for XR. The address part is the same for both: items 8209 and 8213 are two
// views of the one NetworkAddress text, for the dotted form and the form with colons.
TEST_F(OwnDescription, NetworkAddressAndBidirectionalSwitch) {
  struct Case {
    const char* feature_set;
    const char* bidi_feature;
  } cases[] = {{"WQ", "BiDirectionalCommunication"}, {"XR", "GetTrayInfomation"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.feature_set);
    auto mgr = Make(Pdl("PCL") + PickOne("pfsst_FeatureSet", {c.feature_set}, "TEMPORARY") +
                    PickOne(c.bidi_feature, {"Off", "On"}) + R"(*Feature: NetworkAddress
{
    *OEMDataType: OEMDM_MUST
    *InputType: Text
    *DataType: STR(42)
    *DefaultOption: "192.0.2.7"
}
)");
    mgr->SetValue(c.bidi_feature, "Off");  // the private part is the fixture's
    INT value = -1;
    ASSERT_EQ(mgr->DdmGetInteger(nullptr, 0, 5199, &value), S_OK);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(mgr->DdmSetInteger(nullptr, 0, 5199, 1), S_OK);
    PCSTR option = nullptr;
    ASSERT_EQ(mgr->GetOptionOfDevmode(nullptr, 0, c.bidi_feature, &option), S_OK);
    EXPECT_STREQ(option, "On");
    // The switch knows 0 for Off and 1 for On; 2 is refused and not taken as On.
    EXPECT_EQ(mgr->DdmSetInteger(nullptr, 0, 5199, 2), E_FAIL);

    // A round ends with the colon form in this setting, so the dotted form is put in first for the
    // reads below.
    ASSERT_EQ(mgr->SetValue("NetworkAddress", "192.0.2.7"), S_OK);
    char text[64] = {};
    UINT length = sizeof text;
    ASSERT_EQ(mgr->DdmGetStringA(nullptr, 0, 8209, text, &length), S_OK);
    EXPECT_STREQ(text, "192.0.2.7");
    // The length is passed by pointer, so it is set to the buffer's size again before each read
    // and does not depend on what the call before left in it.
    length = sizeof text;
    ASSERT_EQ(mgr->DdmGetStringA(nullptr, 0, 8213, text, &length), S_OK);
    EXPECT_STREQ(text, "") << "not an address with colons";
    ASSERT_EQ(mgr->DdmSetStringA(nullptr, 0, 8213, "2001:db8::7", 11), S_OK);
    length = sizeof text;
    ASSERT_EQ(mgr->DdmGetStringA(nullptr, 0, 8213, text, &length), S_OK);
    EXPECT_STREQ(text, "2001:db8::7");
    length = sizeof text;
    ASSERT_EQ(mgr->DdmGetStringA(nullptr, 0, 8209, text, &length), S_OK);
    EXPECT_STREQ(text, "");
    // An empty text is what a view returns when the address is of the other form. Since writing it
    // changes nothing, a caller can read both items and write both back without erasing the
    // address.
    EXPECT_EQ(mgr->DdmSetStringA(nullptr, 0, 8209, "", 0), S_OK) << "an empty text keeps the address";
    ASSERT_EQ(mgr->GetOptionOfDevmode(nullptr, 0, "NetworkAddress", &option), S_OK);
    EXPECT_STREQ(option, "2001:db8::7");
  }
}

}  // namespace
