// The control name tables over the sample model: the names whose class
// depends on the order of the groups, on a setting or on the display's
// companion, what the construction values of a name do, and that every
// control of the sample's layout is made by its table class or its type.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "ComboBox_InputBin.h"
#include "CtrCreator.h"
#include "CtrNameTables.h"
#include "DspCreator.h"
#include "DspFavoriteInfo.h"
#include "SpinEditBox.h"
#include "controls_fixture.h"
#include "dialogs/BookletFoldingControls.h"
#include "dialogs/JobIdentityControls.h"
#include "favorites/FavoritesControls.h"
#include "tabs/BasicTabControls.h"
#include "tabs/DeviceLinkControls.h"
#include "tabs/GraphicsControls.h"
#include "tabs/LayoutWatermarkControls.h"
#include "tabs/MarginsFooterListControls.h"
#include "tabs/PaperOutputTabControls.h"

namespace {

using namespace Kvpf;
using controls_test::DataMgr;
using controls_test::Model;
using controls_test::UIInfo;

// A dialog of the test's own with the names the cases ask for, each on a
// feature of the sample, and the settings the conditional names read.
const char kExtra[] = R"(
*Feature: pfsst_AccountingType
{
    *OEMDataType: TEMPORARY
    *InputType: PickOne
    *DefaultOption: Standard
    *Option: Standard
    *Option: Simple
}
*Feature: pfsst_MixSizeSettingPattern
{
    *OEMDataType: TEMPORARY
    *InputType: PickOne
    *DefaultOption: First
    *Option: First
    *Option: Second
}
*Dialog: DLG_D097_Names
{
    *Resource: RESDLL.StringRes.2900
    *PushButton: BTN_T005_Defaults
    {
        *Feature: Defaults
    }
    *PushButton: BTN_T007_Defaults
    {
        *Feature: Defaults
    }
    *CheckBox: CHK_D010_EnableMixSizePrint
    {
        *Feature: JobOffset
    }
    *StaticText: TXT_T020_ZoomInfo
    {
        *Feature: PaperSize
    }
    *EditComboBox: CMB_D018_SaveSettingName
    {
        *Feature: PrintPositionName
    }
    *ListBox: LST_D048_FavoriteList
    {
        *Feature: Staple
    }
    *SpinEditBox: SPN_D061_CreepSize
    {
        *Feature: BindingMargin
    }
    *SpinEditBox: SPN_D074_ScaleVertical
    {
        *Feature: BindingMargin
    }
    *SpinEditBox: SPN_D016_CenterMarginWidth
    {
        *Feature: BindingMargin
    }
    *SpinEditBox: SPN_D040_CustomPageWidth
    {
        *Feature: BindingMargin
    }
    *ComboBox: CMB_D060_OHPPaperTray
    {
        *Feature: InputBin
    }
    *ComboBox: CMB_D066_InputBin
    {
        *Feature: InputBin
    }
    *ComboBox: CMB_D081_InputBin
    {
        *Feature: InputBin
    }
    *PushButton: BTN_D038_GetPrinterInfomation
    {
        *Feature: Defaults
    }
    *EditBox: EDT_D038_ADCResult
    {
        *Feature: ADCResult
    }
    *PushButton: BTN_D029_ExecuteWebSite
    {
        *Feature: Defaults
    }
    *% Help keeps a plain button enabled.
    *PushButton: BTN_T014_NewWatermark
    {
        *Feature: Help
    }
    *PushButton: BTN_T014_EditWatermark
    {
        *Feature: Help
    }
}
)";

class NameTables : public pal::test::SandboxTest {
 protected:
  void SetUp() override { model_ = std::make_unique<Model>(kExtra); }
  void TearDown() override { model_.reset(); }
  DataMgr& Data() { return model_->Data(); }
  std::unique_ptr<CCtrlBase> Make(const std::string& name, void* companion = nullptr) {
    CCtrCreator creator(ui_, Data());
    return std::unique_ptr<CCtrlBase>(creator.CreateControl(name, nullptr, "DLG_D097_Names", companion));
  }

  UIInfo ui_;
  std::unique_ptr<Model> model_;
};

TEST_F(NameTables, ANameGetsTheClassOfTheFirstGroupOrElseOfItsLayoutType) {
  struct Case {
    const char* name;
    const std::type_info* type;
  };
  const Case cases[] = {
      // The print position group is searched before the graphics tab's.
      {"BTN_T005_Defaults", &typeid(CButton_PrintPosition_Default)},
      {"CMB_T013_SelectFavoriteName_Heron", &typeid(CComboBox_SelectFavoriteName_Heron)},
      {"CMB_T013_ImageOrder", &typeid(CIconicComboBox_ImageOrder)},
      {"CMB_T013_ImageOrder_Heron", &typeid(CIconicComboBox_ImageOrder)},
      // The only entry of its tab, made as a static text although the
      // layout makes it one already.
      {"TXT_T020_ZoomInfo", &typeid(CStaticText_ZoomInfo_AdvancePaperSelection)},
      {"EDT_D001_JobOwnerNamePassword", &typeid(CEditBox_JobOwnerNamePassword)},
      {"EDT_D030_JobOwnerNamePassword_Popup", &typeid(CEditBox_JobOwnerNamePassword)},
      {"EDT_D030_JobOwnerName_Popup", &typeid(CEditBox_JobOwnerName_Popup)},
      {"EDT_D030_BillingID_Popup", &typeid(CEditBox_BillingID_Popup)},
      {"EDT_D003_SecurePrintUserID", &typeid(CEditBox_SecurePrintUserID)},
      // Names no table holds go by the type the layout gives them.
      {"BTN_T007_Defaults", &typeid(CButton)},
      {"CHK_D010_EnableMixSizePrint", &typeid(CCheckBox)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto control = Make(c.name);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(typeid(*control), *c.type);
    EXPECT_EQ(control->GetName(), c.name);
  }
  EXPECT_EQ(
      static_cast<CComboBox_SelectFavoriteName*>(Make("CMB_T013_SelectFavoriteName_Heron").get())->GetBitmapAttribute(),
      "*Bitmap2:");
  EXPECT_EQ(static_cast<CComboBox_SelectFavoriteName*>(Make("CMB_T013_SelectFavoriteName").get())->GetBitmapAttribute(),
            "*Bitmap:");
}

TEST_F(NameTables, TheSecurePrintUserIdAndTheMixedSizePictureFollowTheModelsSettings) {
  struct Case {
    const char* what;
    const char* name;
    std::vector<std::pair<std::string, std::string>> answers;  // setting, value read
    std::vector<std::string> unreadable;
    const char* accounting;
    const std::type_info* type;
  };
  const Case cases[] = {
      {"no OEM setting, simple accounting",
       "EDT_D002_SecurePrintUserID",
       {},
       {"pfsst_OEM"},
       "Simple",
       &typeid(CEditBox_SecurePrintUserID_Init)},
      {"the OEM that fills it in",
       "EDT_D002_SecurePrintUserID",
       {{"pfsst_OEM", "Dravo"}},
       {},
       "Standard",
       &typeid(CEditBox_SecurePrintUserID_Init)},
      {"another OEM, standard accounting",
       "EDT_D002_SecurePrintUserID",
       {{"pfsst_OEM", "Dravon"}},
       {},
       "Standard",
       &typeid(CEditBox_SecurePrintUserID)},
      {"the sample print box whatever the settings",
       "EDT_D003_SecurePrintUserID",
       {{"pfsst_OEM", "Dravo"}},
       {},
       "Simple",
       &typeid(CEditBox_SecurePrintUserID)},
      {"the second pattern whatever the page description",
       "BMP_D010_MixBitmap",
       {{"pfsst_MixSizeSettingPattern", "Second"}, {"PDLKind", "QDV"}},
       {},
       "Standard",
       &typeid(CBitmapCtrl_MixBitmap_Second)},
      {"an unread pattern counts as empty",
       "BMP_D010_MixBitmap",
       {{"PDLKind", "QDV"}},
       {"pfsst_MixSizeSettingPattern"},
       "Standard",
       &typeid(CBitmapCtrl_MixBitmap_QDV)},
      {"neither", "BMP_D010_MixBitmap", {{"PDLKind", "PCL"}}, {}, "Standard", &typeid(CBitmapCtrl_MixBitmap)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Data().answers.clear();
    for (const auto& [setting, value] : c.answers) Data().answers[setting] = value;
    Data().unreadable = c.unreadable;
    model_->Set("pfsst_AccountingType", c.accounting);
    auto control = Make(c.name);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(typeid(*control), *c.type);
  }
}

// The saved-settings names need the dialog's companion; without it the
// save and load entries and the edit-setting entries give nothing and the
// names are made by their element type, so no control holds a missing one.
TEST_F(NameTables, TheSavedSettingsControlsAreMadeOnlyWithTheirDialogsCompanion) {
  EXPECT_EQ(typeid(*Make("CMB_D018_SaveSettingName")), typeid(CEditComboBox));
  EXPECT_EQ(typeid(*Make("LST_D048_FavoriteList")), typeid(CListBox));

  CDspFavoriteInfo favorites(Data(), 300, Data().GetPrinterHandle());
  auto name = Make("CMB_D018_SaveSettingName", &favorites);
  ASSERT_EQ(typeid(*name), typeid(CEditComboBox_Favorite_PS));
  auto* box = static_cast<CEditComboBox_Favorite_PS*>(name.get());
  EXPECT_EQ(&box->GetRegInfo(), &favorites.GetRegInfo());
  EXPECT_EQ(&box->GetFavoriteInfo(), &favorites.GetUIInfo());
  EXPECT_EQ(box->GetMaxLength(), favorites.GetUIInfo().GetMaxNameLength());
  EXPECT_EQ(box->GetMinLength(), favorites.GetUIInfo().GetMinNameLength());

  int cache = 0;  // what the edit-setting dialog hands on is kept as it is
  auto list = Make("LST_D048_FavoriteList", &cache);
  ASSERT_EQ(typeid(*list), typeid(CListBox_FavoriteList));
  EXPECT_EQ(static_cast<void*>(static_cast<CListBox_FavoriteList*>(list.get())->GetCache()), &cache);
}

// A decimal box shows its declared places in millimetres, one more in
// inches and one fewer in points when its places follow the unit, and
// keeps the stored integer's scale in step.
TEST_F(NameTables, ADecimalSpinBoxShowsThePlacesItsNameGivesInEachUnit) {
  struct Case {
    const char* name;
    int places[3];  // millimetres, inches, points
    int scale[3];
  };
  const Case cases[] = {
      {"SPN_D061_CreepSize", {2, 3, 1}, {100, 1000, 10}},
      {"SPN_D074_ScaleVertical", {2, 2, 2}, {100, 100, 100}},
      {"SPN_D016_CenterMarginWidth", {0, 1, 0}, {10, 100, 1}},
      {"SPN_D040_CustomPageWidth", {1, 2, 0}, {10, 100, 1}},
      {"SPN_D090_BindingMargin", {0, 1, 0}, {1, 10, 1}},
      {"SPN_C092_BindingMargin", {0, 1, 0}, {1, 10, 1}},
  };
  const char* const units[] = {"Millimeter", "Inches", "Point"};
  for (const Case& c : cases) {
    auto control = Make(c.name);
    auto* box = dynamic_cast<CSpinEditBox_Decimal*>(control.get());
    ASSERT_NE(box, nullptr) << c.name;
    for (int u = 0; u < 3; ++u) {
      SCOPED_TRACE(std::string(c.name) + " in " + units[u]);
      model_->Set("Units", units[u]);
      EXPECT_EQ(box->GetDecimalPlaces(), c.places[u]);
      EXPECT_EQ(box->GetScale(), c.scale[u]);
    }
  }
}

// The binding margin is kept in whole millimetres: shown as tenths of an
// inch and as whole points it is the same length, and what the user types
// in either unit is kept as the nearest millimetre.
TEST_F(NameTables, AWholeMillimetreBoxConvertsItsLengthInEachUnit) {
  struct Case {
    const char* unit;
    int stored;   // millimetres
    int shown;    // the display integer
    int typed;    // a display integer the user types
    int kept;     // millimetres
  };
  const Case cases[] = {
      {"Millimeter", 12, 12, 30, 30},
      {"Inches", 12, 5, 5, 13},    // 0.47 in; 0.5 in is 12.7 mm
      {"Point", 12, 34, 85, 30},   // 34.0 pt; 85 pt is 29.99 mm
      {"Point", 30, 85, 1, 0},     // 1 pt is 0.35 mm
  };
  auto control = Make("SPN_D090_BindingMargin");
  auto* box = dynamic_cast<CSpinEditBox_WholeMillimetres*>(control.get());
  ASSERT_NE(box, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.unit) + " " + std::to_string(c.stored));
    model_->Set("Units", c.unit);
    EXPECT_EQ(box->ToDisplay(c.stored), c.shown);
    EXPECT_EQ(box->ToStored(c.typed), c.kept);
  }
}

// The "Auto" row of a tray choice shows the current paper type only where
// its name asks for it.
TEST_F(NameTables, ATrayChoiceShowsThePaperOnItsAutoRowByItsName) {
  struct Case {
    const char* name;
    bool paperShown;
  };
  const Case cases[] = {{"CMB_D060_OHPPaperTray", false}, {"CMB_D066_InputBin", true}, {"CMB_D081_InputBin", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto control = Make(c.name);
    auto* combo = dynamic_cast<CComboBox_InputBinAndPaperInfo*>(control.get());
    ASSERT_NE(combo, nullptr);
    ASSERT_TRUE(combo->Initialize(nullptr));
    ASSERT_TRUE(combo->RebindFeature());
    combo->BuildTrayInfo();
    const CTrayInfo* automatic = combo->GetTrayInfo("Auto");
    ASSERT_NE(automatic, nullptr);
    EXPECT_EQ(!automatic->type.empty(), c.paperShown);
  }
}

TEST_F(NameTables, TheMarginsKeepTheirOrientationAndTheMoveButtonsTheirDirection) {
  struct Margin {
    const char* name;
    const char* orientation;
  };
  for (const Margin& m :
       {Margin{"SPN_D071_MarginsEntry_Left", "Portrait"}, Margin{"SPN_D071_MarginsEntry_Right", "Portrait"},
        Margin{"SPN_D071_MarginsEntry_Top", "Landscape"}, Margin{"SPN_D071_MarginsEntry_Bottom", "Landscape"}}) {
    auto control = Make(m.name);
    auto* box = dynamic_cast<CSpinEditBox_PrintMargins*>(control.get());
    ASSERT_NE(box, nullptr) << m.name;
    EXPECT_EQ(box->GetOrientation(), m.orientation) << m.name;
  }
  struct Move {
    const char* name;
    int direction;
  };
  for (const Move& m : {Move{"BTN_D045_IncreasePageOrder", 0}, Move{"BTN_D045_DecreasePageOrder", 1},
                        Move{"BTN_T010_IncreasePageOrder", 0}, Move{"BTN_T010_DecreasePageOrder", 1}}) {
    auto control = Make(m.name);
    ASSERT_EQ(typeid(*control), typeid(CButton_SP_Move)) << m.name;
    EXPECT_EQ(static_cast<CButton_SP_Move*>(control.get())->GetDirection(), m.direction) << m.name;
    EXPECT_EQ(static_cast<CButton*>(control.get())->GetGroupName(), "DLG_D097_Names");
  }
}

// What some names are built with besides the standard arguments: the
// objects they make or fetch for their own use.
TEST_F(NameTables, ControlsGetTheObjectsTheirNamesAskFor) {
  auto summary = Make("EDT_T003_PaperSummary");
  auto* paper = dynamic_cast<CEditBox_PaperSummary*>(summary.get());
  ASSERT_NE(paper, nullptr);
  ASSERT_NE(paper->GetInputBinInfo(), nullptr);

  CWaterMarkList* watermarks = CWaterMarkList::GetInstance(&Data());
  auto create = Make("BTN_T014_NewWatermark");
  ASSERT_EQ(typeid(*create), typeid(CButton_NewWM));
  EXPECT_EQ(static_cast<CButton_NewWM*>(create.get())->GetWatermarks(), watermarks);
  auto remove = Make("BTN_T014_DeleteWatermark");
  EXPECT_EQ(static_cast<CButton_DelWM*>(remove.get())->GetWatermarks(), watermarks);

  auto stamping = Make("BTN_T014_OpenSealwiseSettings");
  EXPECT_NE(static_cast<CButton_OpenSealwiseSettings*>(stamping.get())->GetHandler(), nullptr);

  auto hues = Make("LST_T017_DualColorHue");
  const CIconicListBox::Metrics m = static_cast<CIconicListBox*>(hues.get())->GetMetrics();
  EXPECT_EQ(m.defaultIcon, 28242);
  EXPECT_EQ(m.iconSize, 32);
  EXPECT_EQ(m.itemHeight, 34);
  EXPECT_EQ(m.textLeft, 53);
  EXPECT_EQ(m.iconLeft, 12);

  auto select = Make("BTN_T003_SelectPaper");
  auto* button = dynamic_cast<CButtonSummary*>(select.get());
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->GetGroupName(), "TAB_T003_PaperOutput");
  EXPECT_EQ(button->GetSummaryName(), "EDT_T003_PaperSummary");
  // The insert page's button names its dialog by the parent name it is given.
  auto insert = Make("BTN_D036_InsertSelectPaper");
  EXPECT_EQ(static_cast<CButtonSummary*>(insert.get())->GetGroupName(), "DLG_D097_Names");
}

// The permission of the sheet dims no printer information button and no
// retrieval result; the new-watermark button is dimmed as any control is.
TEST_F(NameTables, SomeControlsAreNeverDimmedForLackOfPermission) {
  struct Case {
    const char* name;
    int expected;
  };
  const Case cases[] = {
      {"BTN_D038_GetPrinterInfomation", kDspNormal}, {"EDT_D038_ADCResult", kDspNormal},
      {"BTN_D029_ExecuteWebSite", kDspNormal},       {"TXT_T001_InstallableOptionsInfo", kDspNormal},
      {"BTN_T014_NewWatermark", kDspDimmed},         {"BTN_T014_EditWatermark", kDspNormal},
  };
  for (const Case& c : cases) {
    auto control = Make(c.name);
    ASSERT_TRUE(control->Initialize(nullptr)) << c.name;
    control->RebindFeature();
    EXPECT_EQ(control->GetEnableState(kDspNormal), c.expected) << c.name;
  }
}

// The displays of the sample, as its layout file defines them.
std::vector<std::string> SampleDisplays() {
  std::ifstream in(pal::test::SamplePath("Lumeno4200") / "Lumeno4200UI.dxdt", std::ios::binary);
  std::vector<std::string> names;
  const std::regex display(R"(^\*(Tab|Dialog|PropPage): (\S+))");
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::smatch m;
    if (std::regex_search(line, m, display)) names.push_back(m[2]);
  }
  return names;
}

// Every control of every tab, page and dialog of the sample is made: a
// name the tables hold by its table class (never by its type), any other
// by its layout type, with the display's own companion.
TEST_F(NameTables, EveryControlOfTheSampleLayoutIsMadeByItsTableOrItsType) {
  const std::vector<std::string> displays = SampleDisplays();
  ASSERT_GE(displays.size(), 10u);
  std::set<std::string> named;
  CDspCreator factory;
  for (const std::string& display : displays) {
    SCOPED_TRACE(display);
    std::unique_ptr<CDspBase> shown;
    switch (Data().GetLayoutTypeID(display)) {
      case 1:
        shown.reset(factory.CreateTab(ui_, Data(), true, display));
        break;
      case 4:
        shown.reset(factory.CreatePropPage(ui_, Data(), true, display));
        break;
      default:
        shown.reset(factory.CreateDlg(ui_, Data(), true, display));
        break;
    }
    ASSERT_NE(shown, nullptr);
    auto* basic = dynamic_cast<CDspBasic*>(shown.get());
    void* companion = basic ? basic->GetCompanion() : nullptr;
    std::list<std::string> controls;
    ASSERT_TRUE(Data().EnumLayout(display, controls, true));
    CCtrCreator creator(ui_, Data());
    for (const std::string& name : controls) {
      SCOPED_TRACE(name);
      std::unique_ptr<CCtrlBase> made;
      ASSERT_NO_THROW(made.reset(creator.CreateControl(name, nullptr, display, companion)));
      if (!IsNamedControl(name)) continue;
      named.insert(name);
      std::unique_ptr<CCtrlBase> by_name(creator.CreateControlByName(name, nullptr, display, companion));
      if (!by_name) {
        // Only the saved-settings names pass over their entry, for a
        // dialog that has no companion.
        EXPECT_EQ(companion, nullptr);
        continue;
      }
      ASSERT_NE(made, nullptr);
      EXPECT_EQ(typeid(*made), typeid(*by_name));
    }
  }
  // The main tabs' named controls are among them.
  for (const char* name : {"CMB_T013_PaperSize", "BTN_T013_InvokeEWS", "CLI_T013_COLORMODE", "BTN_PaperOutputDefaults",
                           "CMB_T003_JobType", "TXT_T001_BiDiSetupInfo", "SPN_D024_LeftRightShift"})
    EXPECT_EQ(named.count(name), 1u) << name;
}

}  // namespace
