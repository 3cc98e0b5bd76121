// The layout interpreter over the sample model's property-sheet layout and
// over layouts of the tests' own (switches, repeated names, a hierarchy that
// names itself).
#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "SampleDriver.h"
#include "description/DxdSingleton.h"
#include "layout/LayoutHandler.h"
#include "layout/ResourceHandler.h"
#include "model/DeviceModelMgr.h"
#include "model_fixture.h"
#include "pal/printdriver.h"
#include "pal/user.h"
#include "sandbox.h"

namespace {

using Kvpf::CLayoutHandler;
using Names = std::list<std::string>;

class SampleLayout : public pal::test::SandboxTest {
 protected:
  SampleLayout() { handler_.Initialize(loader_.GetDescription(driver_.printer()), nullptr); }
  core_test::SampleDriver driver_;
  Kvpf::CDXDSingleton loader_;
  CLayoutHandler handler_;
};

TEST_F(SampleLayout, EnumeratesBothSheetsWithTheirControlsFeaturesAndResources) {
  Names tabs;
  ASSERT_TRUE(handler_.EnumTabs("DOCPROP", tabs));
  EXPECT_EQ(tabs, (Names{"TAB_T013_Basic", "TAB_T003_PaperOutput", "TAB_T006_LayoutWatermark", "TAB_T014_WatermarkForm", "TAB_T010_SpecialPages", "TAB_T018_PerfectBinding", "TAB_T005_Graphics", "TAB_T009_Color", "TAB_T017_ImageSettings", "TAB_T019_General", "TAB_T007_Advanced"}));
  tabs.clear();
  ASSERT_TRUE(handler_.EnumTabs("DEVPROP", tabs));
  EXPECT_EQ(tabs, (Names{"TAB_T001_Configuration", "TAB_T008_AdvancedConfiguration"}));
  Names top = {"TAB_Zeta"};  // what the list held is sorted in too
  ASSERT_TRUE(handler_.EnumTopLevels("DOCPROP", top));
  // Below each tab stand the dialogs and menus its controls open (a dialog
  // two tabs open is listed once): the finishing details dialog and the
  // edge-erase sheet with its page below the finishing tab, the special
  // pages' add dialogs with their paper menus and dialogs, the perfect
  // binding pages below their tab, the print details dialog below the
  // colour tab, the colour profile sheet with its page and the about dialog
  // below the advanced tab.
  EXPECT_EQ(top, (Names{"CTAB_C002_ProFileSettings", "CTAB_C004_EdgeErase", "CTAB_C008_BodyFinishingSettings",
                        "CTAB_C009_CoverSettings", "CTAB_C010_SettingSummary", "CTAB_C011_FinishingSizeShift",
                        "CTAB_C012_ImagePositionShift", "CTAB_C013_TrimAngleShift", "CTAB_C014_TrimPositionShift",
                        "CTAB_C015_CoverPositionShift", "DLG_D002_SecurePrint", "DLG_D003_SamplePrint",
                        "DLG_D005_SaveToMailbox", "DLG_D009_TransparencySeparators", "DLG_D010_MixedSizeSettings",
                        "DLG_D012_ProFileSettings", "DLG_D026_EditWatermark", "DLG_D029_About", "DLG_D034_SpecifyPaperSize",
                        "DLG_D035_AddCovers", "DLG_D036_AddInserts", "DLG_D037_AddExceptions", "DLG_D037_EdgeErase",
                        "DLG_D039_SPAdvancedPaperSelection", "DLG_D040_SPSpecifyPaperSize",
                        "DLG_D040_SPSpecifyPaperSize2nd", "DLG_D043_SpecifyPage", "DLG_D044_SpecifyCollate",
                        "DLG_D046_TabMarginShift", "DLG_D090_PrintDetails", "DLG_D091_OutputSummary",
                        "DLG_D093_FinishingDetails",
                        "MN_BackCoverSelectPaper", "MN_CoverSelectPaper", "MN_ExceptionSelectPaper",
                        "MN_FinishingMenu", "MN_InsertSelectPaper", "MN_SelectFinishing", "MN_SelectWatermark",
                        "TAB_T003_PaperOutput", "TAB_T005_Graphics", "TAB_T006_LayoutWatermark", "TAB_T007_Advanced",
                        "TAB_T009_Color", "TAB_T010_SpecialPages", "TAB_T013_Basic", "TAB_T014_WatermarkForm",
                        "TAB_T017_ImageSettings", "TAB_T018_PerfectBinding", "TAB_T019_General", "TAB_Zeta"}));

  struct Case {
    const char* tab;
    Names kinds_order;     // table order of kinds
    Names document_order;  // as they stand
    std::vector<std::string> features;
  } cases[] = {
      {"TAB_T013_Basic",
       {"RBN_T013_Duplex", "TXT_T013_PaperSizeZoomInfo", "CMB_T013_PaperSize", "CMB_T013_InputBin", "CMB_T013_Booklet",
        "CMB_T013_JobType", "CMB_T013_SelectFavoriteName", "BTN_T013_DefaultAll", "BTN_T013_InvokeEWS",
        "BTN_T013_Defaults", "CHK_T013_Collate", "SPN_T013_Copies", "BMP_T013_ModelPicture", "CLI_T013_COLORMODE"},
       {"CMB_T013_PaperSize", "CMB_T013_InputBin", "RBN_T013_Duplex", "BMP_T013_ModelPicture", "BTN_T013_DefaultAll",
        "CMB_T013_Booklet", "CLI_T013_COLORMODE", "BTN_T013_InvokeEWS", "BTN_T013_Defaults", "CMB_T013_JobType",
        "SPN_T013_Copies", "CHK_T013_Collate", "TXT_T013_PaperSizeZoomInfo", "CMB_T013_SelectFavoriteName"},
       {"Booklet", "Collate", "Copies", "DefaultAll", "Defaults", "Duplex", "FavoriteCurrentSelName", "InputBin",
        "JobType", "ModelName", "OutputColor", "PaperSize", "PaperSize", "PrinterStatus"}},
      {"TAB_T001_Configuration",
       {"TXT_T001_InstallableOptionsInfo", "TXT_T001_BiDiSetupInfo", "CMB_T001_Finisher", "BTN_T001_PrinterSetup",
        "BTN_T001_InstallableOptions", "BTN_T001_BidiCommunication", "CHK_T001_DuplexOption"},
       {"CHK_T001_DuplexOption", "CMB_T001_Finisher", "BTN_T001_PrinterSetup", "TXT_T001_InstallableOptionsInfo",
        "TXT_T001_BiDiSetupInfo", "BTN_T001_InstallableOptions", "BTN_T001_BidiCommunication"},
       {"BiDiSetupInfo", "BidiCommunication", "DuplexOption", "Finisher", "InstallableOptions",
        "InstallableOptionsInfo", "PrinterSetup"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tab);
    Names layout;
    ASSERT_TRUE(handler_.EnumLayout(c.tab, layout, false));
    EXPECT_EQ(layout, c.kinds_order);
    layout.clear();
    ASSERT_TRUE(handler_.EnumLayout(c.tab, layout, true));
    EXPECT_EQ(layout, c.document_order);
    std::vector<std::string> features;
    for (const std::string& control : c.document_order) {
      std::string feature;
      ASSERT_TRUE(handler_.GetFeature(control, feature)) << control;
      features.push_back(feature);
      EXPECT_EQ(handler_.GetLayoutLevel(control), 2);
    }
    std::sort(features.begin(), features.end());
    EXPECT_EQ(features, c.features);
    EXPECT_EQ(handler_.GetLayoutLevel(c.tab), 1);
    EXPECT_EQ(handler_.GetLayoutTypeID(c.tab), 1);
  }
  EXPECT_EQ(handler_.GetLayoutTypeID("CMB_T003_Staple"), 9);
  EXPECT_EQ(handler_.GetLayoutTypeID("RBN_T013_Duplex"), 15);
  EXPECT_EQ(handler_.GetLayoutTypeID("CHK_T001_DuplexOption"), 18);

  std::u16string library;
  DWORD number = 99;
  ASSERT_TRUE(handler_.GetResource("TAB_T013_Basic", "Name", library, number));  // a string of the model's library
  EXPECT_EQ(library, u"Lumeno4200Res.dll");
  EXPECT_EQ(number, 1000u);
  library.clear();
  EXPECT_FALSE(handler_.GetResource("CMB_T013_PaperSize", "Name", library, number));  // no name string
  EXPECT_EQ(number, 0u);
  Names dlls;
  ASSERT_TRUE(handler_.EnumResourceDlls(dlls));
  EXPECT_EQ(dlls, (Names{"Lumeno4200Res.dll"}));
  std::u16string default_dll;
  EXPECT_TRUE(handler_.GetDefaultResourceDll("String", default_dll));
  EXPECT_EQ(default_dll, u"Lumeno4200Res.dll");
}

INT_PTR QuietPage(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// The layout and the resource library are written apart and must agree: every
// tab of both sheets names a dialog template of the library, and each of its
// controls an item of that template of the control's kind, as do its label,
// its spin arrows and each button of a radio group.
TEST_F(SampleLayout, TabsAndControlsNameTheItemsOfTheLibrarysTemplates) {
  Kvpf::CResourceAccess access;
  Kvpf::CResourceHandler resources(loader_.GetDescription(driver_.printer())->GetDescriptionFolder(), &access);
  HWND owner = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 400, 400, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(owner, nullptr);
  auto class_of = [](HWND window) {
    WCHAR name[32] = {};
    GetClassNameW(window, name, 32);
    return std::u16string(name);
  };
  // The window classes each kind of control may stand on (a list is a list
  // box or a list view).
  const std::map<int, std::vector<std::u16string>> class_of_type = {
      {5, {u"Static"}},   {6, {u"Button"}},    {7, {u"Static"}},   {8, {u"Static"}},
      {9, {u"ComboBox"}}, {10, {u"ComboBox"}}, {11, {u"ListBox", u"SysListView32"}},
      {12, {u"Edit"}},    {13, {u"ComboBox"}}, {14, {u"Button"}},  {15, {u"Button"}},
      {16, {u"Button"}},  {17, {u"Button"}},   {18, {u"Button"}},  {19, {u"Edit"}},
      {20, {u"Static"}},  {21, {u"Static"}},   {22, {u"Static"}},  {23, {u"Static"}},
      {24, {u"SysDateTimePick32"}}, {25, {u"msctls_trackbar32"}}};
  int checked = 0;
  for (const char* root : {"DOCPROP", "DEVPROP"}) {
    Names tabs;
    ASSERT_TRUE(handler_.EnumTabs(root, tabs));
    for (const std::string& tab : tabs) {
      SCOPED_TRACE(tab);
      // A tab of a tree (type 29) has no template: the common property
      // sheet makes its page.
      Names children;
      ASSERT_TRUE(handler_.EnumLayout(tab, children, true));
      if (!children.empty() && handler_.GetLayoutTypeID(children.front()) == 29) continue;
      std::u16string library;
      DWORD id = 0;
      ASSERT_TRUE(handler_.GetResource(tab, "Resource", library, id));
      HMODULE module = resources.FindResourceModule(library, id, 5 /* RT_DIALOG */, 0x409);
      ASSERT_NE(module, nullptr);
      HWND page = CreateDialogParamW(module, MAKEINTRESOURCEW(id), owner, QuietPage, 0);
      ASSERT_NE(page, nullptr);
      Names controls;
      ASSERT_TRUE(handler_.EnumLayout(tab, controls, true));
      for (const std::string& control : controls) {
        SCOPED_TRACE(control);
        Names buttons;
        ASSERT_TRUE(handler_.EnumLayout(control, buttons, true));
        std::vector<std::pair<std::string, std::string>> items;  // layout name, attribute
        for (const char* attribute : {"Resource", "Title", "SubResource"}) items.emplace_back(control, attribute);
        for (const std::string& button : buttons) items.emplace_back(button, "Resource");
        int found = 0;
        for (const auto& [name, attribute] : items) {
          DWORD item = 0;
          if (!handler_.GetResource(name, attribute, library, item)) continue;
          HWND window = GetDlgItem(page, static_cast<int>(item));
          ASSERT_NE(window, nullptr) << name << " " << attribute << " " << item;
          ++found;
          if (attribute == std::string("SubResource")) {
            EXPECT_EQ(class_of(window), u"msctls_updown32");
          } else if (attribute == std::string("Resource")) {
            const auto kinds = class_of_type.find(handler_.GetLayoutTypeID(name));
            ASSERT_NE(kinds, class_of_type.end()) << "type " << handler_.GetLayoutTypeID(name);
            EXPECT_NE(std::find(kinds->second.begin(), kinds->second.end(), class_of(window)), kinds->second.end())
                << pal::ToUtf8(class_of(window));
          }
        }
        EXPECT_GT(found, 0) << "no dialog item";
        checked += found;
      }
      DestroyWindow(page);
    }
  }
  EXPECT_EQ(checked, 152);  // the items of every tab of both sheets
  DestroyWindow(owner);
}

TEST_F(SampleLayout, UnknownNamesAndRootsAreRefusedByException) {
  Names list;
  std::string text;
  EXPECT_THROW(handler_.EnumLayout("TAB_Nothing", list, false), std::invalid_argument);
  EXPECT_THROW(handler_.GetFeature("TAB_Nothing", text), std::invalid_argument);
  EXPECT_THROW(handler_.GetLayoutTypeID("TAB_Nothing"), std::invalid_argument);
  EXPECT_THROW(handler_.EnumTabs("PRINTPROP", list), std::invalid_argument);
  std::u16string library;
  DWORD number = 0;
  EXPECT_THROW(handler_.GetResource("TAB_T013_Basic", "Icon", library, number), std::invalid_argument);
  // Descendants are asked by layout name too: a sheet's root is no entry.
  for (const char* name : {"TAB_Nothing", "DOCPROP", "Root"}) {
    SCOPED_TRACE(name);
    try {
      handler_.EnumDescendants(name, list, true);
      ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "CLayoutHandler::GetInterpreter()");
    }
  }
  EXPECT_TRUE(list.empty());
}

// A layout of the tests' own over a printer of its own and the layer's core.
class OwnLayout : public pal::test::SandboxTest {
 protected:
  void Load(const std::string& text) {
    HANDLE printer = drivers_.Install(text);
    mgr_ = model_test::MakeManager(core_, printer, drivers_.Loader(printer));
    handler_.Initialize(mgr_->GetDescription(), mgr_.get());
  }
  model_test::Core core_{model_test::CoreKind::Unidrv, {}};
  model_test::OwnDrivers drivers_;
  std::unique_ptr<Kvpf::CDeviceModelMgr> mgr_;
  CLayoutHandler handler_;
};

const char kLayout[] = R"(*Feature: RESDLL
{
    *Option: Res
    {
        *Name: "Own.dll"
    }
}
*Feature: Mode
{
    *OEMDataType: PRINTERDATA
    *InputType: PickOne
    *DefaultOption: Simple
    *Option: Simple
    *Option: Expert
}
*Tab: TAB_A
{
    *CheckBox: CK_Direct
    *RadioButtonsWithGroup: RG_Group
    {
        *RadioButton: RB_Inner
    }
    *Feature: CK_Direct
    *ComboBox: CB_Switched
    {
        *Title: RESDLL.Res.12x
        *Resource: RESDLL.Res.
        *SubResource: RESDLL.Res
        *FavoriteName: RESDLL.Nothing.5
        *HelpTopic: Direct
        *Switch: Mode
        {
            *Case: Expert
            {
                *Feature: ExpertFeature
                *HelpTopic: Hidden
                *Label: ExpertLabel
            }
            *Default: x
            {
                *Feature: SimpleFeature
                *Label: SimpleLabel
            }
        }
    }
    *ComboBox: CB_Fixed
    {
        *Feature: Fixed
        *Switch: Mode
        {
            *Case: Simple
            {
                *Feature: Other
            }
        }
    }
}
*Dialog: DLG_Loop
{
    *CheckBox: CK_Direct
}
*LayoutHierarchy: DOCPROP
{
    *Tab: TAB_A
    {
        *Dialog: DLG_Loop
        {
            *Tab: TAB_A
        }
    }
}
)";

TEST_F(OwnLayout, DepthKindAndTheFirstDefinitionOfANameWin) {
  Load(kLayout);
  EXPECT_EQ(handler_.GetLayoutLevel("CK_Direct"), 2);  // in the tab, collected before the dialog's
  EXPECT_EQ(handler_.GetLayoutLevel("RB_Inner"), 3);
  EXPECT_EQ(handler_.GetLayoutTypeID("RG_Group"), 16);
  Names layout;
  ASSERT_TRUE(handler_.EnumLayout("TAB_A", layout, true));
  // A non-layout child that carries a listed name is listed as well.
  EXPECT_EQ(layout, (Names{"CK_Direct", "RG_Group", "CK_Direct", "CB_Switched", "CB_Fixed"}));
}

TEST_F(OwnLayout, AttributesFollowTheSwitchOfTheCurrentSetting) {
  Load(kLayout);
  struct Case {
    const char* mode;
    const char* feature;
    const char* label;
  } cases[] = {{"Simple", "SimpleFeature", "SimpleLabel"}, {"Expert", "ExpertFeature", "ExpertLabel"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    ASSERT_EQ(mgr_->SetValue("Mode", c.mode), S_OK);
    std::string feature;
    ASSERT_TRUE(handler_.GetFeature("CB_Switched", feature));
    EXPECT_EQ(feature, c.feature);
    EXPECT_EQ(handler_.GetLayoutAttrID("*Label:", "CB_Switched"), c.label);
    // A direct attribute wins over any switch.
    EXPECT_EQ(handler_.GetLayoutAttrID("*HelpTopic:", "CB_Switched"), "Direct");
    EXPECT_EQ(handler_.GetLayoutAttrID("*Missing:", "CB_Switched"), "");
  }
  std::vector<std::string> features;
  ASSERT_TRUE(handler_.EnumFeatures("CB_Switched", features));
  EXPECT_EQ(features, (std::vector<std::string>{"ExpertFeature", "SimpleFeature"}));
  features.clear();
  ASSERT_TRUE(handler_.EnumFeatures("CB_Fixed", features));
  EXPECT_EQ(features, (std::vector<std::string>{"Fixed"}));
}

TEST_F(OwnLayout, ResourceNumbersParseOnlyAsPlainDigits) {
  Load(kLayout);
  struct Case {
    const char* attribute;
    bool ok;
    const char16_t* library;
    DWORD number;
  } cases[] = {
      {"Title", false, u"Own.dll", 0},    // a letter in the number; the library is still named
      {"Resource", true, u"Own.dll", 0},  // an empty number reads as 0
      {"SubResource", false, u"", 0},     // no dot after the option
      {"FavoriteName", false, u"", 0},    // an option RESDLL does not have
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attribute);
    std::u16string library;
    DWORD number = 77;
    EXPECT_EQ(handler_.GetResource("CB_Switched", c.attribute, library, number), c.ok);
    EXPECT_EQ(library, c.library);
    EXPECT_EQ(number, c.number);
  }
}

TEST_F(OwnLayout, AHierarchyThatNamesItselfEnds) {
  Load(kLayout);
  Names below;
  ASSERT_TRUE(handler_.EnumDescendants("TAB_A", below, false));
  EXPECT_EQ(below, (Names{"DLG_Loop", "TAB_A"}));
  Names top;
  ASSERT_TRUE(handler_.EnumTopLevels("DOCPROP", top));
  EXPECT_EQ(top, (Names{"DLG_Loop", "TAB_A"}));
  Names none;
  EXPECT_FALSE(handler_.EnumTabs("DEVPROP", none));
}

}  // namespace
