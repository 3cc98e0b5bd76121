// The control creator and the display-object factories, over layout
// elements and features appended to the sample's description: which class
// each name and layout type gives, and which give nothing.
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "BitmapCtrl.h"
#include "Button.h"
#include "ComboBox.h"
#include "CtrCreator.h"
#include "IconCtrl.h"
#include "ListBox.h"
#include "DspAdvanced.h"
#include "DspCreator.h"
#include "CheckBox.h"
#include "EditBox.h"
#include "EditComboBox.h"
#include "PaperMenus.h"
#include "SpinEditBox.h"
#include "RadioButtons.h"
#include "DisplayClasses.h"
#include "Menu.h"
#include "StaticText.h"
#include "controls_fixture.h"

namespace {

using namespace Kvpf;
using controls_test::LevelHandler;
using controls_test::Model;
using controls_test::UIInfo;

// Layout elements of each kind the creators look at, on features of the
// test's own.
const char kExtra[] = R"(
*Feature: EditText
{
    *OEMDataType: TEMPORARY
    *InputType: Text
    *DefaultOption: ""
}
*Feature: EditInteger
{
    *OEMDataType: TEMPORARY
    *InputType: Integer
    *DefaultOption: 1
}
*Feature: ActionTwo
{
    *OEMDataType: TEMPORARY
    *Action: OpenDialog DLG_D091_OutputSummary
}
*Feature: ActionOne
{
    *OEMDataType: TEMPORARY
    *Action: OpenDialog
}
*Feature: ActionThreeWithOptions
{
    *OEMDataType: TEMPORARY
    *Action: OpenDialog DLG_D091_OutputSummary Now
    *InputType: PickOne
    *DefaultOption: A
    *Option: A
    *Option: B
}
*Dialog: DLG_D098_Kinds
{
    *Resource: RESDLL.StringRes.2900
    *StaticText: KIND_Static
    {
        *Feature: Staple
    }
    *StaticTextWithGroup: KIND_Group
    {
        *Feature: Staple
    }
    *StaticTextTitle: KIND_Title
    {
        *Feature: Staple
    }
    *StaticTextDescription: KIND_Description
    {
        *Feature: Staple
    }
    *StaticControl: KIND_Control
    {
        *Feature: Staple
    }
    *ComboBox: KIND_Combo
    {
        *Feature: Staple
    }
    *IconicComboBox: KIND_Iconic
    {
        *Feature: Staple
    }
    *PushButton: KIND_Button
    {
        *Feature: ActionTwo
    }
    *StaticText: BTN_T003_InvokeEWS
    {
        *Feature: Staple
    }
    *EditBox: KIND_EditText
    {
        *Feature: EditText
    }
    *EditBox: KIND_EditInteger
    {
        *Feature: EditInteger
    }
    *EditBox: KIND_EditPickOne
    {
        *Feature: Staple
    }
    *ClickBitmap: KIND_ActionTwo
    {
        *Feature: ActionTwo
    }
    *ListBox: KIND_List
    {
        *Feature: Staple
    }
    *Bitmap: KIND_Picture
    {
        *Feature: Staple
    }
    *ClickBitmap: KIND_StepPicture
    {
        *Feature: Staple
    }
    *ClickBitmap: KIND_ClickPicture
    {
        *Feature: EditText
    }
    *Icon: KIND_Icon
    {
        *Feature: Staple
    }
    *ClickIcon: KIND_ClickIcon
    {
        *Feature: Staple
    }
    *ClickBitmap: KIND_ActionOne
    {
        *Feature: ActionOne
    }
    *ClickBitmap: KIND_ActionThreeWithOptions
    {
        *Feature: ActionThreeWithOptions
    }
    *RadioButtons: KIND_Radios
    {
        *Feature: Staple
        *RadioButton: KIND_Radio
        {
            *Feature: Staple
        }
    }
    *RadioButtonsWithGroup: KIND_RadiosWithGroup
    {
        *Feature: Staple
    }
    *EditComboBox: KIND_EditCombo
    {
        *Feature: EditText
    }
    *CheckBox: KIND_Check
    {
        *Feature: Staple
    }
    *SpinEditBox: KIND_Spin
    {
        *Feature: EditInteger
    }
    *Tree: KIND_Tree
    {
        *Node: KIND_Node
        {
            *Feature: Staple
        }
    }
}
*Menu: MN_Kinds
{
    *MenuItem: MI_InputBin
    {
        *Feature: InputBin
    }
    *MenuSeparator: MS_Kinds
    *MenuItem: MI_Kinds_Action
    {
        *Feature: ActionOne
    }
}
*Tab: tab_t003_paperoutput
{
    *Resource: RESDLL.StringRes.2100
}
*Dialog: DLG_D032_InstallableOptions
{
    *Resource: RESDLL.StringRes.2900
}
)";

class Creators : public pal::test::SandboxTest {
 protected:
  void SetUp() override { model_ = std::make_unique<Model>(kExtra); }
  void TearDown() override { model_.reset(); }
  IDataMgr& Data() { return model_->Data(); }

  UIInfo ui_;
  std::unique_ptr<Model> model_;
};

TEST_F(Creators, EachControlTypeGivesItsGenericClassOrNothingYet) {
  CCtrCreator creator(ui_, Data());
  struct Case {
    const char* name;
    const std::type_info* type;  // null: no control
    int textId;
  };
  const Case cases[] = {
      {"KIND_Static", &typeid(CStaticText), 0},
      {"KIND_Group", &typeid(CStaticTextWithGroup), 0},
      {"KIND_Title", &typeid(CStaticTextTitle), 3},
      {"KIND_Description", &typeid(CStaticTextDescription), 0},
      {"KIND_Control", &typeid(CStaticControl), 3},
      {"KIND_Combo", &typeid(CComboBox), 3},
      {"KIND_Iconic", &typeid(CIconicComboBox), 3},
      {"KIND_Button", &typeid(CButton), 0},
      {"KIND_List", &typeid(CListBox), 3},
      {"KIND_Picture", &typeid(CBitmapCtrl), 3},
      // A click picture by its feature: two action values, options, neither.
      {"KIND_ActionTwo", &typeid(CActionBitmap), 3},
      {"KIND_StepPicture", &typeid(CSelectOptionBitmap), 3},
      {"KIND_ClickPicture", &typeid(CClickBitmap), 3},
      {"KIND_Icon", &typeid(CIconCtrl), 3},
      {"KIND_ClickIcon", &typeid(CClickIconCtrl), 3},
      // Bound by name whatever the layout says of its type.
      {"BTN_T003_InvokeEWS", &typeid(CButton_PrinterStatus), 0},
      {"KIND_EditText", &typeid(CEditBox), 3},
      {"KIND_EditInteger", &typeid(CEditBox_Value), 3},
      // An edit box of a feature that is neither text nor a number.
      {"KIND_EditPickOne", nullptr, 0},
      {"KIND_Radios", &typeid(CRadioButtons), 3},
      {"KIND_RadiosWithGroup", &typeid(CRadioButtons_withGroupBox), 0},
      {"KIND_EditCombo", &typeid(CEditComboBox), 3},
      {"KIND_Check", &typeid(CCheckBox), 0},
      {"KIND_Spin", &typeid(CSpinEditBox), 3},
      {"KIND_Tree", &typeid(CTreeView), 3},
      // A tree's item is made by its tree (30).
      {"KIND_Node", nullptr, 0},
      // Types no control is made of: a radio button of a group (17), a
      // menu (26), a menu item (27), a separator (28), a tab (1).
      {"KIND_Radio", nullptr, 0},
      {"MN_Kinds", nullptr, 0},
      {"MI_InputBin", nullptr, 0},
      {"MS_Kinds", nullptr, 0},
      {"TAB_T013_Basic", nullptr, 0},
  };
  for (const auto& c : cases) {
    std::unique_ptr<CCtrlBase> control(creator.CreateControl(c.name, nullptr, "DLG_D098_Kinds", nullptr));
    if (!c.type) {
      EXPECT_EQ(control, nullptr) << c.name;
      continue;
    }
    ASSERT_NE(control, nullptr) << c.name;
    EXPECT_EQ(typeid(*control), *c.type) << c.name;
    EXPECT_EQ(control->GetTextId(), c.textId) << c.name;
    EXPECT_EQ(control->GetName(), c.name);
    if (auto* text = dynamic_cast<CStaticText*>(control.get())) {
      EXPECT_EQ(text->GetParentName(), "DLG_D098_Kinds");
    }
    if (auto* button = dynamic_cast<CButton*>(control.get())) {
      EXPECT_EQ(button->GetGroupName(), "DLG_D098_Kinds");
    }
  }
}

TEST_F(Creators, ANameTheLayoutDoesNotHoldPassesTheLayoutsErrorOn) {
  CCtrCreator creator(ui_, Data());
  EXPECT_THROW(creator.CreateControl("KIND_Missing", nullptr, "DLG_D098_Kinds", nullptr), std::invalid_argument);
}

TEST_F(Creators, AnEditBoxIsChosenByTheFirstInputType) {
  CCtrCreator creator(ui_, Data());
  EXPECT_EQ(creator.ChooseEditBox("KIND_EditText"), CCtrCreator::EditKind::Text);
  EXPECT_EQ(creator.ChooseEditBox("KIND_EditInteger"), CCtrCreator::EditKind::Integer);
  EXPECT_EQ(creator.ChooseEditBox("KIND_EditPickOne"), CCtrCreator::EditKind::None);
}

// The model reads an action as its verb and its argument; other counts of
// values are answered by a data manager of the test's own.
class ActionAnswers : public controls_test::DataMgr {
 public:
  explicit ActionAnswers(IDataMgr& model) {
    SetDeviceModelMgr(model.GetDeviceModelMgr());
    SetLayoutHandler(model.GetLayoutHandler());
    SetCstHandler(model.GetCstHandler());
  }
  HRESULT GetFeatureAttributeValues(const std::string& feature, const std::string& attribute,
                                    std::vector<std::string>& out) override {
    auto it = actions.find(feature);
    if (attribute != "*Action:" || it == actions.end())
      return controls_test::DataMgr::GetFeatureAttributeValues(feature, attribute, out);
    out = it->second;
    return S_OK;
  }
  std::map<std::string, std::vector<std::string>> actions;
};

TEST_F(Creators, AClickPictureIsChosenByItsActionThenItsOptions) {
  ActionAnswers data(Data());
  data.actions["ActionOne"] = {"OpenDialog"};
  data.actions["ActionThreeWithOptions"] = {"OpenDialog", "DLG_D091_OutputSummary", "Now"};
  CCtrCreator creator(ui_, data);
  const std::pair<const char*, CCtrCreator::ClickBitmapKind> cases[] = {
      {"KIND_ActionTwo", CCtrCreator::ClickBitmapKind::Action},
      {"KIND_ActionOne", CCtrCreator::ClickBitmapKind::Click},
      {"KIND_ActionThreeWithOptions", CCtrCreator::ClickBitmapKind::SelectOption},
      {"KIND_Static", CCtrCreator::ClickBitmapKind::SelectOption},  // no action, the options of Staple
  };
  for (const auto& [name, kind] : cases) EXPECT_EQ(creator.ChooseClickBitmap(name), kind) << name;
  data.SetLayoutHandler(nullptr);
  data.SetCstHandler(nullptr);
}

TEST_F(Creators, AMenuItemOfAHiddenFeatureIsNotShown) {
  LevelHandler levels;
  levels.features["InputBin"] = kCstHide;
  CCtrCreator creator(ui_, Data());
  EXPECT_TRUE(creator.IsMenuItemShown("MI_InputBin"));
  ICstHandler* before = Data().GetCstHandler();
  Data().SetCstHandler(&levels);
  EXPECT_FALSE(creator.IsMenuItemShown("MI_InputBin"));
  Data().SetCstHandler(before);
}

// Menu entries by type: a menu, an item per option or an item that runs the
// feature's action, a separator; an item of a hidden feature gives none,
// whatever the name says of its kind.
TEST_F(Creators, MenuEntriesComeFromTheirLayoutType) {
  CCtrCreator creator(ui_, Data());
  struct Case {
    int type;
    const char* name;
    const std::type_info* kind;  // null: no entry
  };
  const Case cases[] = {
      {kLayoutMenu, "MN_Kinds", &typeid(CMenu)},
      {kLayoutMenu, "MI_InputBin", &typeid(CMenu)},
      // The tray entry has a class of its own.
      {kLayoutMenuItem, "MI_InputBin", &typeid(CMenuItems_InputBin)},
      {kLayoutMenuItem, "MI_Kinds_Action", &typeid(CMenuAction)},
      {kLayoutMenuSeparator, "MS_Kinds", &typeid(CMenuSeparator)},
      {kLayoutComboBox, "KIND_Combo", nullptr},
  };
  for (const auto& c : cases) {
    std::unique_ptr<CMenuEntry> entry(creator.CreateMenuEntry(nullptr, c.type, c.name, 1));
    if (!c.kind) {
      EXPECT_EQ(entry, nullptr) << c.name;
      continue;
    }
    ASSERT_NE(entry, nullptr) << c.name;
    EXPECT_EQ(typeid(*entry), *c.kind) << c.name;
  }
  LevelHandler levels;
  levels.features["InputBin"] = kCstHide;
  ICstHandler* before = Data().GetCstHandler();
  Data().SetCstHandler(&levels);
  EXPECT_EQ(std::unique_ptr<CMenuEntry>(creator.CreateMenuEntry(nullptr, kLayoutMenuItem, "MI_InputBin", 1)), nullptr);
  Data().SetCstHandler(before);
}

// ---------------------------------------------------------------- displays

TEST_F(Creators, TabsComeFromTheirNamesFirstThenTheirLayoutType) {
  CDspCreator creator;
  struct Case {
    const char* name;
    const std::type_info* type;
  };
  const Case cases[] = {
      {"TAB_T013_Basic", &typeid(CTabBasic)},
      {"TAB_T013_Basic_Heron", &typeid(CTabBasic)},
      {"TAB_T003_PaperOutput", &typeid(CTabPaperOutput)},
      {"TAB_T012_Fax", &typeid(CTabFax)},
      {"TAB_T016_TrayOutput_Heron", &typeid(CTabTrayOutput)},
      {"TAB_T018_PerfectBinding", &typeid(CTabPerfectBinding)},
      // Written in lower case it is no known name; its layout type is 1.
      {"tab_t003_paperoutput", &typeid(CDspTab)},
      // The tree-view tabs, by name only.
      {"TAB_T007_Advanced", &typeid(CDspAdvanced)},
      {"TAB_T007_Advanced_Mono", &typeid(CDspAdvanced)},
      {"TAB_T008_AdvancedConfiguration", &typeid(CDspAdvancedConfiguration)},
      {"DLG_D091_OutputSummary", nullptr},
      {"TAB_NotInTheLayout", nullptr},
  };
  for (const auto& c : cases) {
    std::unique_ptr<CDspBase> tab(creator.CreateTab(ui_, Data(), true, c.name));
    if (!c.type) {
      EXPECT_EQ(tab, nullptr) << c.name;
      continue;
    }
    ASSERT_NE(tab, nullptr) << c.name;
    EXPECT_EQ(typeid(*tab), *c.type) << c.name;
    EXPECT_EQ(tab->GetName(), c.name);
    EXPECT_TRUE(tab->HasPermission());
  }
}

TEST_F(Creators, DialogsComeFromTheirNamesFirstThenTheirLayoutType) {
  CDspCreator creator;
  struct Case {
    const char* name;
    const std::type_info* type;
  };
  const Case cases[] = {
      {"DLG_D001_Accounting", &typeid(CDlgAccounting)},
      {"DLG_D025_BookletFinishing", &typeid(CDlgBookletCreation)},
      {"DLG_D061_PosterBookletWithTrimmer_Creep", &typeid(CDlgPosterBooklet)},
      {"DLG_D040_SPSpecifyPaperSize2nd", &typeid(CDlgSPSpecifyPaperSize2nd)},
      // The unprefixed row, as the layouts name it; with the prefix the
      // name is unknown and its layout type (2) gives the plain dialog.
      {"D032_InstallableOptions", &typeid(CDlgSpecifyPaperSize)},
      {"DLG_D032_InstallableOptions", &typeid(CDspDlg)},
      {"DLG_D091_OutputSummary", &typeid(CDspDlg)},
      {"DLG_D092_PrinterSetup", &typeid(CDspPropSheet)},
      {"TAB_T013_Basic", nullptr},
      {"CTAB_C091_Paper", nullptr},
      {"DLG_NotInTheLayout", nullptr},
  };
  for (const auto& c : cases) {
    std::unique_ptr<CDspDlg> dialog(creator.CreateDlg(ui_, Data(), false, c.name));
    if (!c.type) {
      EXPECT_EQ(dialog, nullptr) << c.name;
      continue;
    }
    ASSERT_NE(dialog, nullptr) << c.name;
    EXPECT_EQ(typeid(*dialog), *c.type) << c.name;
    EXPECT_FALSE(dialog->HasPermission());
  }
}

// The print margins, header and footer and font set-up dialogs have no class
// of their own: like any other name, they make a dialog only where the
// layout holds them as one.
TEST_F(Creators, DialogsWithoutAClassOfTheirOwnGoByTheirLayoutType) {
  Model own(Model::Own{controls_test::OwnDescription({{"Watermark", {"None", "On"}, ""}}) +
                       "*Dialog: DLG_D054_FontSetup\n{\n    *Resource: RESDLL.StringRes.2900\n}\n"
                       "*Tab: DLG_D056_HeaderFooter\n{\n    *Resource: RESDLL.StringRes.2100\n}\n"});
  CDspCreator creator;
  const std::pair<const char*, const std::type_info*> cases[] = {
      {"DLG_D054_FontSetup", &typeid(CDspDlg)},
      {"DLG_D056_HeaderFooter", nullptr},  // a tab in this layout
      {"DLG_D071_PrintMargins", nullptr},  // not in this layout
  };
  for (const auto& [name, type] : cases) {
    std::unique_ptr<CDspDlg> dialog(creator.CreateDlg(ui_, own.Data(), true, name));
    if (!type) {
      EXPECT_EQ(dialog, nullptr) << name;
      continue;
    }
    ASSERT_NE(dialog, nullptr) << name;
    EXPECT_EQ(typeid(*dialog), *type) << name;
  }
  // The sample holds all three as dialogs.
  for (const char* name : {"DLG_D054_FontSetup", "DLG_D056_HeaderFooter", "DLG_D071_PrintMargins"}) {
    std::unique_ptr<CDspDlg> dialog(creator.CreateDlg(ui_, Data(), true, name));
    ASSERT_NE(dialog, nullptr) << name;
    EXPECT_EQ(typeid(*dialog), typeid(CDspDlg)) << name;
  }
}

TEST_F(Creators, AnUnknownSheetGetsItsPagesFromTheLayoutAtOnce) {
  CDspCreator creator;
  std::unique_ptr<CDspDlg> dialog(creator.CreateDlg(ui_, Data(), true, "DLG_D092_PrinterSetup"));
  auto* sheet = dynamic_cast<CDspPropSheet*>(dialog.get());
  ASSERT_NE(sheet, nullptr);
  std::vector<std::string> pages;
  for (const auto& page : sheet->Pages()) pages.push_back(page->GetName());
  EXPECT_EQ(pages, (std::vector<std::string>{"CTAB_C091_Paper", "CTAB_C092_Units"}));
  EXPECT_EQ(sheet->GetStartPage(), 0);
}

// Counted among the pages, whatever else the layout lists below the sheet.
TEST_F(Creators, TheStartPageIsFoundAmongTheSheetsPages) {
  CDspCreator creator;
  std::unique_ptr<CDspDlg> dialog(creator.CreateDlg(ui_, Data(), true, "DLG_D092_PrinterSetup"));
  auto* sheet = dynamic_cast<CDspPropSheet*>(dialog.get());
  ASSERT_NE(sheet, nullptr);
  const std::pair<const char*, int> cases[] = {
      {"CTAB_C092_Units", 1}, {"CTAB_C091_Paper", 0}, {"CTAB_C099_Missing", 0}, {"ctab_c092_units", 0}};
  for (const auto& [name, index] : cases) {
    sheet->SetStartPage(name);
    EXPECT_EQ(sheet->GetStartPage(), index) << name;
  }
}

TEST_F(Creators, PagesComeFromTheirNamesOrTheirLayoutType) {
  CDspCreator creator;
  struct Case {
    const char* name;
    const std::type_info* type;
  };
  const Case cases[] = {
      {"CTAB_C004_EdgeErase", &typeid(CPropPageEdgeErase)},
      {"CTAB_C008_BodyFinishingSettings", &typeid(CDlgBodyFinishingSettings)},
      {"CTAB_C091_Paper", &typeid(CDspPropPage)},
      {"TAB_T013_Basic", nullptr},  // a tab is no page
      {"DLG_D092_PrinterSetup", nullptr},
  };
  for (const auto& c : cases) {
    std::unique_ptr<CDspPropPage> page(creator.CreatePropPage(ui_, Data(), true, c.name));
    if (!c.type) {
      EXPECT_EQ(page, nullptr) << c.name;
      continue;
    }
    ASSERT_NE(page, nullptr) << c.name;
    EXPECT_EQ(typeid(*page), *c.type) << c.name;
  }
}

}  // namespace
