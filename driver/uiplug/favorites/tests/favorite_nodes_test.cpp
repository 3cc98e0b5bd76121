// What each node of the favorite settings tree shows for a value of the
// selected favorite: "label : value" in the scale and unit of the setting,
// and the "*" of a value that is not the default.
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FavoriteDataCache.h"
#include "FavoriteNodeKinds.h"
#include "SPElement.h"
#include "SPListViewDisplayInfo.h"
#include "UICmdFavorite.h"
#include "controls_fixture.h"
#include "favorite_values_fake.h"
#include "pal/strings.h"
#include "util/CoreUtil.h"

namespace {

using namespace Kvpf;
using controls_test::Model;
using controls_test::UIInfo;
using favorites_test::FakeValues;

// Settings the sample does not have, and one layout entry per setting the
// nodes are made for.
const char* const kExtra = R"(
*Feature: H4Count
{
    *Name: "Count"
    *OEMDataType: PRINTERDATA
    *InputType: Integer
    *DefaultOption: "0"
}
*Feature: ScaleHorizontal
{
    *Name: "Horizontal [%%] Scale %%s"
    *OEMDataType: PRINTERDATA
    *InputType: Integer
    *DefaultOption: "10000"
}
*Feature: H4Paper
{
    *Name: "Odd Paper"
    *OEMDataType: PRINTERDATA
    *InputType: PickOne
    *DefaultOption: Plain
    *Option: Plain
    *Option: Odd
    {
        *Name: "unknown"
    }
}
*Feature: H4NoData
{
    *Name: "Scratch"
    *OEMDataType: NODATA
    *InputType: PickOne
    *DefaultOption: A
    *Option: A
}
*Dialog: DLG_H4_Group
{
    *ComboBox: CMB_H4_PaperFirst
    {
        *Feature: H4Paper
    }
    *ComboBox: CMB_H4_PaperAgain
    {
        *Feature: H4Paper
    }
    *Bitmap: BMP_H4_Picture
    {
        *Feature: H4Count
    }
    *ComboBox: CMB_H4_Scratch
    {
        *Feature: H4NoData
    }
    *EditBox: EDT_H4_Count
    {
        *Feature: H4Count
    }
    *ComboBox: CMB_T003_SelectFavoriteName
    {
        *Feature: H4Paper
    }
    *Node: ND_H4_CountAgain
    {
        *Feature: H4Count
    }
}
*Tree: TV_H4_Nodes
{
    *Node: ND_H4_Margins_Left
    {
        *Feature: Margins_Left
    }
    *Node: ND_H4_wmHorizontal
    {
        *Feature: wmHorizontal
    }
    *Node: ND_H4_CreepSize
    {
        *Feature: CreepSize
    }
    *Node: ND_H4_ScaleHorizontal
    {
        *Feature: ScaleHorizontal
    }
    *Node: ND_H4_Count
    {
        *Feature: H4Count
    }
    *Node: ND_H4_LeftRightShift
    {
        *Feature: LeftRightShift
    }
    *Node: ND_H4_DelayedPrintTime
    {
        *Feature: DelayedPrintTime
    }
    *Node: ND_H4_SecurePassword
    {
        *Feature: SecurePassword
    }
    *Node: ND_H4_HFFont
    {
        *Feature: HFFont
    }
    *Node: ND_H4_wmColor
    {
        *Feature: wmColor
    }
    *Node: ND_H4_wmLogfont
    {
        *Feature: wmLogfont
    }
    *Node: ND_H4_CoverPaperSize
    {
        *Feature: CoverPaperSize
    }
    *Node: ND_H4_H4Paper
    {
        *Feature: H4Paper
    }
    *Node: ND_H4_AdjustTrimPosition
    {
        *Feature: AdjustTrimPosition
    }
    *Node: ND_H4_ImageOrder
    {
        *Feature: ImageOrder
    }
    *Node: ND_H4_LowDensity_Black
    {
        *Feature: LowDensity_Black
    }
    *Node: ND_H4_MarginsEntry1
    {
        *Feature: MarginsEntry1_PaperSize
    }
    *Node: ND_D010_StapleInMenu
    {
        *Feature: StapleInMenu
    }
}
)";

class FavoriteNodes : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    model_ = std::make_unique<Model>(kExtra);
    values_ = std::make_unique<FakeValues>(model_->Data());
  }
  void TearDown() override {
    values_.reset();
    model_.reset();
  }
  // The node the tree makes for the layout entry; null when it makes none.
  std::unique_ptr<CNodeItem_Favorite> Make(const std::string& name, const void* extra = nullptr) {
    IDataMgr& data = model_->Data();
    std::string feature;
    data.GetLayoutFeature(name, feature);
    const FavoriteTreeEntry entry{data.GetLayoutTypeID(name), name, feature, {}};
    CFavNodeCreator creator(ui_, data, values_.get());
    std::unique_ptr<CNodeItem_Favorite> node(creator.CreateNode(nullptr, entry, nullptr, extra));
    if (node && !node->Initialize(nullptr)) node.reset();
    return node;
  }
  std::u16string Text(const std::string& name, const void* extra = nullptr) {
    auto node = Make(name, extra);
    return node ? node->GetNodeTextField() : u"(none)";
  }

  UIInfo ui_;
  std::unique_ptr<Model> model_;
  std::unique_ptr<FakeValues> values_;
};

// Lengths in the sheet's unit, scales, signed numbers and the time of day;
// the label's accelerator, "%s" and bracketed parts are left out.
TEST_F(FavoriteNodes, NumbersShowInTheScaleAndUnitOfTheirSetting) {
  struct Case {
    const char* node;
    const char* feature;
    const char16_t* value;
    const char* units;
    const char16_t* text;
  };
  const Case cases[] = {
      {"ND_H4_Margins_Left", "Margins_Left", u"55", "Millimeter", u"*Left Margin : 5.5"},
      {"ND_H4_Margins_Left", "Margins_Left", u"55", "Inches", u"*Left Margin : 0.22"},
      {"ND_H4_wmHorizontal", "wmHorizontal", u"55", "Millimeter", u"*Watermark Horizontal Offset : 6"},
      {"ND_H4_CreepSize", "CreepSize", u"25", "Millimeter", u"*Creep Size : 0.25"},
      {"ND_H4_CreepSize", "CreepSize", u"25", "Inches", u"*Creep Size : 0.010"},
      {"ND_H4_ScaleHorizontal", "ScaleHorizontal", u"10050", "Millimeter", u"*Horizontal  Scale  : 100.50"},
      {"ND_H4_Count", "H4Count", u"-3", "Millimeter", u"*Count : -3"},
      {"ND_H4_LeftRightShift", "LeftRightShift", u"-12", "Millimeter", u"*Left/Right Shift  : -1.2"},
      {"ND_H4_DelayedPrintTime", "DelayedPrintTime", u"2309", "Millimeter", u"*Print At : 9:5"},
      {"ND_H4_LowDensity_Black", "LowDensity_Black", u"-2", "Millimeter", u"*Low Density : -2"},
  };
  for (const Case& c : cases) {
    model_->Set("Units", c.units);
    values_->values = {{c.feature, c.value}};
    EXPECT_EQ(Text(c.node), c.text) << c.node << " " << c.units;
  }
}

// The default value shows without the mark; a value of the favorite's own
// that equals the default still counts as changed.
TEST_F(FavoriteNodes, OnlyAValueOfTheFavoritesOwnIsMarked) {
  EXPECT_EQ(Text("ND_H4_Margins_Left"), u"Left Margin : 5.0");
  auto node = Make("ND_H4_Margins_Left");
  ASSERT_NE(node, nullptr);
  EXPECT_FALSE(node->IsMarked());
  values_->values = {{"Margins_Left", u"50"}};
  node = Make("ND_H4_Margins_Left");
  EXPECT_TRUE(node->IsMarked());
  EXPECT_EQ(node->GetNodeTextField(), u"*Left Margin : 5.0");
}

TEST_F(FavoriteNodes, ChoicesShowTheirOptionNameAndAnUnknownPaperShowsNothing) {
  values_->values = {{"CoverPaperSize", u"A4"}, {"H4Paper", u"Odd"}, {"ImageOrder", u"Converse_Horz"}};
  std::u16string cover;
  model_->Data().GetOptionDisplayName("CoverPaperSize", "A4", cover);
  EXPECT_EQ(Text("ND_H4_CoverPaperSize"), u"*Cover Paper : " + cover);
  // Only the paper sizes hide the name "unknown".
  EXPECT_EQ(Text("ND_H4_H4Paper"), u"*Odd Paper : unknown");
  std::u16string order;
  model_->Data().GetOptionDisplayName("ImageOrder", "Converse_Horz", order);
  EXPECT_EQ(Text("ND_H4_ImageOrder"), u"*Page Order : " + RemoveAccelerators(order));
  // Two pages per sheet name the order by the library's own strings.
  model_->Set("MultipleUp", "2Up");
  std::u16string converse;
  ASSERT_TRUE(model_->Data().LoadDefaultString(13424, converse));
  EXPECT_EQ(Text("ND_H4_ImageOrder"), u"*Page Order : " + RemoveAccelerators(converse));
}

TEST_F(FavoriteNodes, TextsShowAsTheyStandButPasscodesAsAsterisks) {
  values_->values = {{"SecurePassword", u"12345678"}, {"HFFont", u"Courier"}};
  EXPECT_EQ(Text("ND_H4_SecurePassword"), u"*Passcode : ********");
  EXPECT_EQ(Text("ND_H4_HFFont"), u"*Header Font : Courier");
  // An empty font shows the default font's name and no mark.
  values_->values = {{"HFFont", u""}};
  auto node = Make("ND_H4_HFFont");
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->GetNodeTextField(), u"Header Font : Arial");
  EXPECT_FALSE(node->IsMarked());
}

// A colour whose green alone differs from the default marks only "G".
TEST_F(FavoriteNodes, ColourComponentsAreMarkedOneByOne) {
  values_->defaults = {{"wmColor", u"8421504"}};  // 0x808080
  values_->values = {{"wmColor", u"8454016"}};    // 0x80FF80
  auto colour = Make("ND_H4_wmColor");
  ASSERT_NE(colour, nullptr);
  std::vector<std::u16string> texts;
  std::vector<bool> marks;
  for (auto& child : colour->GetChildren()) {
    texts.push_back(child->GetNodeTextField());
    marks.push_back(static_cast<CNodeItem_Favorite*>(child.get())->IsMarked());
  }
  EXPECT_EQ(colour->GetNodeTextField(), u"Watermark Colour");
  EXPECT_EQ(texts, (std::vector<std::u16string>{u"R : 128", u"*G : 255", u"B : 128"}));
  EXPECT_EQ(marks, (std::vector<bool>{false, true, false}));
}

// The font record: face, style and size, each compared with the default's.
std::u16string FontHex(LONG height, LONG weight, BYTE italic, const char16_t* face) {
  BYTE record[92] = {};
  std::memcpy(record, &height, 4);
  std::memcpy(record + 16, &weight, 4);
  record[20] = italic;
  for (size_t i = 0; face[i]; ++i) {
    record[28 + 2 * i] = static_cast<BYTE>(face[i] & 0xFF);
    record[29 + 2 * i] = static_cast<BYTE>(face[i] >> 8);
  }
  return Utf8ToWide(BytesToHexString(record, sizeof record));
}

TEST_F(FavoriteNodes, FontPartsShowFaceStyleAndSizeAgainstTheDefault) {
  IDataMgr& data = model_->Data();
  auto text = [&](UINT id) {
    std::u16string s;
    EXPECT_TRUE(data.LoadDefaultString(id, s)) << id;
    return s;
  };
  struct Case {
    std::u16string value;
    std::vector<std::u16string> texts;
  };
  values_->defaults = {{"wmLogfont", FontHex(-24, 400, 0, u"Arial")}};
  const Case cases[] = {
      {FontHex(-24, 700, 1, u"Arial"),
       {text(20629) + u" : Arial", u"*" + text(20631) + u" : " + text(20635), text(20630) + u" : -24"}},
      {FontHex(-30, 0, 1, u"Courier"),
       {u"*" + text(20629) + u" : Courier", u"*" + text(20631) + u" : " + text(20633),
        u"*" + text(20630) + u" : -30"}},
      // Not a whole record: the default shows, unmarked.
      {u"4142",
       {text(20629) + u" : Arial", text(20631) + u" : " + text(20632), text(20630) + u" : -24"}},
  };
  for (const Case& c : cases) {
    values_->values = {{"wmLogfont", c.value}};
    auto font = Make("ND_H4_wmLogfont");
    ASSERT_NE(font, nullptr);
    std::vector<std::u16string> texts;
    for (auto& child : font->GetChildren()) texts.push_back(child->GetNodeTextField());
    EXPECT_EQ(texts, c.texts);
  }
}

TEST_F(FavoriteNodes, TrimPositionInInchesStaysWithinItsLimits) {
  struct Case {
    const char16_t* value;
    const char* units;
    const char16_t* number;
  };
  // The limits -20 and 20 tenths of a millimetre are 0.07 inch as the
  // conversion counts them; 2 mm alone would be 0.08.
  const Case cases[] = {{u"20", "Millimeter", u"2.0"},   {u"-15", "Millimeter", u"-1.5"},
                        {u"20", "Inches", u"0.07"},      {u"-20", "Inches", u"-0.07"},
                        {u"5", "Inches", u"0.02"}};
  for (const Case& c : cases) {
    model_->Set("Units", c.units);
    values_->values = {{"AdjustTrimPosition", c.value}};
    EXPECT_EQ(Text("ND_H4_AdjustTrimPosition"), std::u16string(u"*Trim Position : ") + c.number) << c.units;
  }
}

TEST_F(FavoriteNodes, MarginsEntriesShowOnlyWhileMarginsPerPaperSizeAreOn) {
  values_->values = {{"SpecifyMargins", u"Off"}};
  EXPECT_EQ(Make("ND_H4_MarginsEntry1"), nullptr);
  values_->values = {{"SpecifyMargins", u"On"}, {"MarginsEntry1_PaperSize", u"NotDefined"}};
  EXPECT_EQ(Make("ND_H4_MarginsEntry1"), nullptr);
}

// The mixed-size staple shows a four-staple setting as no stapling, marked
// only when no stapling is not the default.
TEST_F(FavoriteNodes, MixedSizeStapleShowsFourStaplesAsOff) {
  std::u16string off;
  model_->Data().GetOptionDisplayName("StapleInMenu", "Off", off);
  values_->values = {{"StapleInMenu", u"Staple4"}};
  auto node = Make("ND_D010_StapleInMenu");
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->GetNodeTextField(), u"Staple : " + off);
  EXPECT_FALSE(node->IsMarked());
}

// Among the children of one node the first entry of a setting wins, and
// pictures and settings the favorites keep no data of are left out; node
// entries always stay. The favorites' own controls make no node.
TEST_F(FavoriteNodes, ChildrenOfANodeAreCollectedOncePerSettingAndFiltered) {
  IDataMgr& data = model_->Data();
  CNodeItem_Favorite group(ui_, data, nullptr, "DLG_H4_Group", nullptr, values_.get());
  std::vector<FavoriteTreeEntry> entries;
  group.CollectEntries(entries);
  std::vector<std::string> names;
  for (const FavoriteTreeEntry& e : entries) names.push_back(e.layoutName);
  EXPECT_EQ(names, (std::vector<std::string>{"CMB_H4_PaperFirst", "EDT_H4_Count", "ND_H4_CountAgain"}))
      << "the second paper box shares a feature with the first, the favorite-name box with both";

  CFavNodeCreator creator(ui_, data, values_.get());
  auto made = [&](const FavoriteTreeEntry& entry) {
    std::unique_ptr<CNodeItem_Favorite> node(creator.CreateNode(nullptr, entry, nullptr, nullptr));
    return node != nullptr;
  };
  EXPECT_FALSE(made({14, "BTN_X", "", "DLG_D048_EditSetting"})) << "a favorites dialog";
  EXPECT_FALSE(made({9, "CMB_T003_SelectFavoriteName", "H4Paper", ""}));
  EXPECT_FALSE(made({9, "CMB_X", "wmName", "MN_SelectWatermark"})) << "a favorite without a watermark";
  EXPECT_TRUE(made({9, "CMB_H4_PaperFirst", "H4Paper", ""}));
}

// The special pages of the settings as the sheet's list stored them: one
// child per page range, its texts in the order of the list's columns, the
// group open; the sheet's own list stays as it was.
TEST_F(FavoriteNodes, SpecialPagesShowPagesKindAndPaperInTheListsOrder) {
  IDataMgr& data = model_->Data();
  CSP_ListViewDisplayInfo* sheet = CSPListRegistry_Singleton::GetInstance().GetListViewDisplayInfo(0);
  ASSERT_NE(sheet, nullptr);
  sheet->ResetList();
  sheet->BuildCodeMaps(&data);
  auto range = std::make_unique<CSP_ExceptionElement>("A4", "White", "Plain", "Millimeter", 0, 0, kSPException, 0);
  range->SetExceptionDuplex("None");
  range->SetStartPage(3);
  range->SetEndPage(7);
  const CSPElement* shown = range.get();
  sheet->GetEntries().push_back(std::move(range));
  DWORD size = 0;
  const BYTE* bytes = sheet->SerializeSummary(size);
  ASSERT_EQ(data.SetFeatureValue("SpecialPagesSummary", bytes, size), S_OK);

  const FavoriteTreeEntry tab{1, {}, {}, "TAB_T010_SpecialPages"};
  CFavNodeCreator creator(ui_, data, values_.get());
  std::unique_ptr<CNodeItem_Favorite> group(creator.CreateNode(nullptr, tab, nullptr, nullptr));
  ASSERT_NE(group, nullptr);
  ASSERT_TRUE(group->Initialize(nullptr));
  ASSERT_EQ(group->GetChildren().size(), 1u);
  auto* child = dynamic_cast<CNodeItem_Favorite*>(group->GetChildren().front().get());
  ASSERT_NE(child, nullptr);
  const std::u16string sep = u" : ";
  EXPECT_EQ(child->GetNodeTextField(), u"3-7" + sep + shown->GetKindText(&data) + sep + shown->GetPaperText(&data));
  EXPECT_TRUE(child->IsMarked()) << "a special page always opens its group";
  ASSERT_EQ(sheet->GetEntries().size(), 1u);
  EXPECT_EQ(sheet->GetEntries().front().get(), shown) << "the sheet's list is not the tree's";
  EXPECT_NE(GetSpecialPagesList(data), sheet);

  // Settings without special pages empty the tree's list.
  ASSERT_EQ(data.SetFeatureValue("SpecialPagesSummary", nullptr, 0), S_OK);
  EXPECT_TRUE(GetSpecialPagesList(data)->GetEntries().empty());
  sheet->ResetList();
}

// The printer's own favorite, read through the dialog's cache: a negative
// number keeps its sign.
TEST_F(FavoriteNodes, AStoredNegativeNumberKeepsItsSign) {
  CUICmd_Favorite command(model_->Data());
  ASSERT_TRUE(command.CreateUserFavorite(u"Shifted"));
  ASSERT_TRUE(command.SaveFavoriteValues(u"Shifted", 0, "H4Count", u"-3"));
  CFavoriteDataCache cache(model_->Data());
  ASSERT_TRUE(cache.Fill());
  cache.SetCurrent(static_cast<LONG>(cache.GetCount()) - 1);
  auto values = MakeFavoriteCacheValues(cache);
  LONG value = 0;
  bool isDefault = true;
  ASSERT_TRUE(values->GetCurrentIntValue("H4Count", value, isDefault));
  EXPECT_EQ(value, -3);
  EXPECT_FALSE(isDefault);
}

TEST(LabelDecorations, PercentSAndBracketedPartsAreTakenOut) {
  struct Case {
    const char16_t* in;
    const char16_t* out;
  };
  const Case cases[] = {{u"Shift %s", u"Shift "},        {u"Size [mm] (x)", u"Size  (x)"},
                        {u"a [b] c [d]", u"a  c "},      {u"open [ only", u"open [ only"},
                        {u"[x [y] z]", u" z]"},          {u"%%s", u"%"}};
  for (const Case& c : cases) EXPECT_EQ(StripLabelDecorations(c.in), c.out) << pal::ToUtf8(c.in);
}

}  // namespace
