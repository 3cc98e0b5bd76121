/*
 * Maps control names to the classes written for them and makes the control on request. Constant
 * tables pair each name with a small maker function, and the makers differ mainly in the extra
 * constructor arguments they supply. kGroups strings the tables together in an order that settles
 * names listed twice, and NameIndex flattens them into one hash map at the first lookup.
 * CreateNamedControl finds the maker and calls it with the arguments bundled in Args. Null means
 * no entry, or one that lacks its companion, and CCtrCreator then goes by the element's type.
 */
#include "CtrNameTables.h"

#include <string_view>
#include <unordered_map>

#include "Button.h"
#include "ComboBox_InputBin.h"
#include "DspFavoriteInfo.h"
#include "IconCtrl.h"
#include "RadioButtons.h"
#include "SPPageControls.h"
#include "SPPaperControls.h"
#include "SPPaperMenus.h"
#include "SpinEditBox.h"
#include "StaticText.h"
#include "dialogs/BookletFoldingControls.h"
#include "dialogs/CustomFormControls.h"
#include "dialogs/JobIdentityControls.h"
#include "favorites/FavoritesControls.h"
#include "features/FeatureHelpers.h"
#include "tabs/AdvancedTabControls.h"
#include "tabs/BasicTabControls.h"
#include "tabs/DeviceLinkControls.h"
#include "tabs/FinishingPreviewControls.h"
#include "tabs/FinishingTrimControls.h"
#include "tabs/GraphicsControls.h"
#include "tabs/LayoutWatermarkControls.h"
#include "tabs/MarginsFooterListControls.h"
#include "tabs/PaperOutputTabControls.h"

namespace Kvpf {

namespace {

// The arguments of one CreateNamedControl call, bundled so that every maker has the same signature
// and fits one function pointer type. The members are mostly references to the caller's objects,
// so an Args must not outlive the call. The companion may be null and carries no type: each maker
// that uses it casts it to the class it expects, so a dialog has to pass the object that its own
// control names call for.
struct Args {
  CSystemUIInfo& ui;
  IDataMgr& data;
  HWND dialog;
  const std::string& name;
  const std::string& parent;
  void* companion;
};

using Maker = CCtrlBase* (*)(const Args&);

// One row of a table. The name is a view of a string literal, which lives as long as the program,
// so the index can use the view as its key without copying the text. The maker is a plain function
// pointer; a lambda can stand in a table only if it captures nothing.
struct Entry {
  std::string_view name;
  Maker make;
};

// ---- the construction patterns of the tables

// The four standard arguments only.
template <typename T>
CCtrlBase* Plain(const Args& a) {
  // The parent name and the companion are dropped here, so a class whose constructor needs one of
  // them has to be bound through another maker.
  return new T(a.ui, a.data, a.dialog, a.name);
}
// Buttons keep the parent name.
template <typename T>
CCtrlBase* Button(const Args& a) {
  return new T(a.ui, a.data, a.dialog, a.name, a.parent);
}
// Static texts keep the parent name, with text resource 0 or 3.
template <typename T, int TextId = 0>
CCtrlBase* Text(const Args& a) {
  // TextId defaults to 0, and the entries that need the other text write it out, as in
  // Text<CStaticText_MixPageSize, 3>. These are the same two values that CCtrCreator passes for
  // its static texts by type.
  return new T(a.ui, a.data, a.dialog, a.name, a.parent, TextId);
}
template <typename T>
CCtrlBase* Check(const Args& a) {
  // The closing 0 is the argument CCtrCreator passes for a plain CCheckBox, so a class bound by
  // name starts from the same value as one made by type.
  return new T(a.ui, a.data, a.dialog, a.name, 0);
}
template <typename T>
CCtrlBase* Radio(const Args& a) {
  // Passes 3, as CCtrCreator does for a plain CRadioButtons; its variant with a group box gets 0
  // there and is not made through this maker.
  return new T(a.ui, a.data, a.dialog, a.name, 3);
}
// Decimal spin boxes: places shown, scale of the stored integer, and
// whether the places follow the unit.
template <typename T, int Decimals, int Scale, bool UnitAware>
CCtrlBase* Decimal(const Args& a) {
  // With one place and scale 10, a stored 2105 stands for 210.5. With two places and scale 100, a
  // stored 9750 stands for 97.50. Some entries pair no places with scale 10: the value is still
  // stored in tenths, but no decimals are asked for. The two numbers are therefore independent,
  // and changing the scale changes the meaning of values already stored, while changing the places
  // does not.
  return new T(a.ui, a.data, a.dialog, a.name, Decimals, Scale, UnitAware);
}
template <int Flag>
CCtrlBase* TrayCombo(const Args& a) {
  // The flag is written as 1 or 0 in the tables and becomes a bool here. It is 0 for the two
  // OHPPaperTray boxes, D009 and D060, and 1 for the other tray boxes.
  return new CComboBox_InputBinAndPaperInfo(a.ui, a.data, a.dialog, a.name, Flag != 0);
}
template <typename T, int X, int Y>
CCtrlBase* ClickIcon(const Args& a) {
  // The pair is fixed for each entry. CCtrCreator passes 8 and 8 for a click icon made by type, so
  // the COLORMODE entries, which use the general CClickIconCtrl with 9 and 9, are in the tables
  // just to change these numbers.
  return new T(a.ui, a.data, a.dialog, a.name, X, Y);
}
template <int32_t Direction>
CCtrlBase* MoveButton(const Args& a) {
  // One class serves both directions, and the direction is a template argument, so the two buttons
  // of a list differ only in their table entry. The parent name is passed as for other buttons.
  return new CButton_SP_Move(a.ui, a.data, a.dialog, a.name, a.parent, Direction);
}
template <typename T>
CCtrlBase* WithWatermarks(const Args& a) {
  // The list is fetched from GetInstance with the data manager of this call each time a control is
  // made, not kept in the tables. The new, delete and defaults buttons of the watermark dialogs
  // are bound this way; the edit button is bound without the list.
  return new T(a.ui, a.data, a.dialog, a.name, a.parent, CWaterMarkList::GetInstance(&a.data));
}
template <typename T, int32_t Icon, int16_t Size, int16_t Height, int16_t TextLeft, int16_t IconLeft>
CCtrlBase* IconicList(const Args& a) {
  // The braces fill Metrics in the order of the template parameters. LST_T017_DualColorHue, for
  // example, gets icon 28242, size 32, height 34, text left 53 and icon left 12. Four of the five
  // are plain 16-bit numbers, so two of them swapped in a table entry would still compile.
  return new T(a.ui, a.data, a.dialog, a.name, CIconicListBox::Metrics{Icon, Size, Height, TextLeft, IconLeft});
}
// Margin boxes: tenths of a millimetre in the user's unit, measured in one
// orientation.
template <typename T>
CCtrlBase* PortraitMargin(const Args& a) {
  // Gives one decimal place and scale 10, so a stored 125 stands for 12.5. The left and right
  // margin boxes are bound with this orientation.
  return new T(a.ui, a.data, a.dialog, a.name, 1, 10, true, "Portrait");
}
template <typename T>
CCtrlBase* LandscapeMargin(const Args& a) {
  // The same numbers as for the portrait boxes; only the orientation text differs. The top and
  // bottom margin boxes are bound with it.
  return new T(a.ui, a.data, a.dialog, a.name, 1, 10, true, "Landscape");
}
// The edit-setting dialog's controls keep its cache of the saved settings.
// Without one the entry gives nothing, as the save and load settings do, so
// that no control ever holds a missing cache.
template <typename T>
CCtrlBase* CacheButton(const Args& a) {
  if (!a.companion) return nullptr;
  // The cast from void* is not checked. It is valid only if the dialog passed a pointer to a
  // CFavoriteDataCache, and not, say, the CDspFavoriteInfo that the save and load settings use in
  // the same parameter. The control receives the pointer itself, so the cache has to live for as
  // long as the control uses it.
  return new T(a.ui, a.data, a.dialog, a.name, a.parent, static_cast<CFavoriteDataCache*>(a.companion));
}
template <typename T>
CCtrlBase* CacheControl(const Args& a) {
  // Refusing here does not leave the dialog without the control: CCtrCreator sees null and tries
  // the element's type, which gives the general class if the type has one.
  if (!a.companion) return nullptr;
  return new T(a.ui, a.data, a.dialog, a.name, static_cast<CFavoriteDataCache*>(a.companion));
}
// The save and load settings' controls keep the registry and name rules of
// the dialog's favorites companion; without one they give nothing.
template <typename T>
CCtrlBase* FavoriteControl(const Args& a) {
  if (!a.companion) return nullptr;
  // The companion is taken to be a CDspFavoriteInfo, without a check. The control is not given
  // this object but what its two getters return, in the order registry information, then name
  // rules.
  auto* info = static_cast<CDspFavoriteInfo*>(a.companion);
  return new T(a.ui, a.data, a.dialog, a.name, info->GetRegInfo(), info->GetUIInfo());
}
template <typename T>
CCtrlBase* FavoriteButton(const Args& a) {
  if (!a.companion) return nullptr;
  auto* info = static_cast<CDspFavoriteInfo*>(a.companion);
  // Differs from FavoriteControl just by the parent name, which comes before the two objects
  // because button constructors take it as their fifth argument.
  return new T(a.ui, a.data, a.dialog, a.name, a.parent, info->GetRegInfo(), info->GetUIInfo());
}
CCtrlBase* FavoriteOk(const Args& a) {
  // The companion only decides whether the button is made; it is not handed to the constructor.
  // The test keeps this button in step with the other controls of its dialog, which also give
  // nothing without a companion.
  if (!a.companion) return nullptr;
  return new CButton_FavoriteOk_PS(a.ui, a.data, a.dialog, a.name, a.parent);
}
template <typename T>
CCtrlBase* SelectPaper(const Args& a, const char* display, const char* summary) {
  // Passes the name of the tab or dialog the button belongs to and the name of the summary box
  // that goes with it. The parent name in Args is not used, so these entries give the same result
  // whatever parent the caller states.
  return new T(a.ui, a.data, a.dialog, a.name, display, summary);
}

// A model setting as text; empty when it cannot be read.
std::string ReadSetting(IDataMgr& data, const char* feature) {
  std::string value;
  // A failed read may have left text in the string, so it is cleared. The callers compare the
  // result with fixed words, and an empty text matches none of them, so an unreadable setting
  // leads to their default class.
  if (data.GetValue(feature, value) != S_OK) value.clear();
  return value;
}

// The secure print user id is filled in at opening for the OEM that asks
// for it and under simple accounting.
CCtrlBase* SecurePrintUserID(const Args& a) {
  // Either condition is enough, and the accounting setting is read only if the OEM setting does
  // not match. The choice is made once, when the control is created, so a later change of the
  // settings does not swap the class. Only the D002 box goes through here;
  // EDT_D003_SecurePrintUserID is bound straight to the class without _Init.
  if (ReadSetting(a.data, "pfsst_OEM") == "Dravo" || IsCurrentOption(&a.data, "pfsst_AccountingType", "Simple"))
    return Plain<CEditBox_SecurePrintUserID_Init>(a);
  return Plain<CEditBox_SecurePrintUserID>(a);
}

// The mixed-size picture of the model's pattern and page description.
CCtrlBase* MixBitmap(const Args& a) {
  // The pattern is tested before the page description, so a model with pattern "Second" and
  // PDLKind "QDV" gets the _Second picture. Turning the two tests round would change the picture
  // for such a model.
  if (ReadSetting(a.data, "pfsst_MixSizeSettingPattern") == "Second") return Plain<CBitmapCtrl_MixBitmap_Second>(a);
  if (ReadSetting(a.data, "PDLKind") == "QDV") return Plain<CBitmapCtrl_MixBitmap_QDV>(a);
  auto* picture = new CBitmapCtrl_MixBitmap(a.ui, a.data, a.dialog, a.name);
  // This class needs its bitmap map set up before it is handed out, which is why the maker does
  // not use Plain. The two variants above are returned as constructed.
  picture->InitBitmapIDMap();
  return picture;
}

CCtrlBase* PrinterStatus(const Args& a) {
  // The entry names no class: CreateButton decides which button to return. The InvokeEWS buttons
  // of the T003, T013 and T016 tabs all come through here, so they stay alike.
  return CreateButton(a.ui, a.data, a.dialog, a.name, a.parent);
}

// ---- the groups, in their search order

// The print position, searched first: its defaults button wins the name
// the graphics tab lists too.
const Entry kPrintPosition[] = {
    {"BTN_T005_Defaults", &Button<CButton_PrintPosition_Default>},
    {"BTN_C006_Defaults", &Button<CButton_PrintPosition_Default>},
    {"BTN_D024_Defaults", &Button<CButton_PrintPosition_Default>},
    {"SPN_D024_LeftRightShift", &Decimal<CSpinEditBox_Decimal, 1, 10, true>},
    {"SPN_D024_UpDownShift", &Decimal<CSpinEditBox_Decimal, 1, 10, true>},
    {"TXT_D024_LeftRightShift", &Text<CStaticText_PrintPositionUnits>},
    {"TXT_D024_UpDownShift", &Text<CStaticText_PrintPositionUnits>},
    {"RBN_D024_Units", &Radio<CRadioButtons_PrintPositionUnits>},
};

// The three texts share one class, which is given the control's name and can tell them apart by
// it. An entry is still needed for each, since the lookup knows no patterns or prefixes.
const Entry kConfiguration[] = {
    {"TXT_T001_BiDiSetupInfo", &Text<CStaticText_Info>},
    {"TXT_T001_InstallableOptionsInfo", &Text<CStaticText_Info>},
    {"TXT_T001_AccountingInfo", &Text<CStaticText_Info>},
};

// Most entries use a ready-made maker. The two select buttons need texts of their own and so use
// lambdas without captures. The summary name each one passes is also the name of an edit box bound
// in this table, EDT_T003_PaperSummary or EDT_T003_FinishingSummary, so renaming a box means
// changing the text in the lambda too; the compiler does not connect them.
const Entry kPaperOutput[] = {
    {"EDT_T003_PaperSummary", &Plain<CEditBox_PaperSummary>},
    {"EDT_T003_FinishingSummary", &Plain<CEditBox_FinishingSummary>},
    {"BTN_T003_InvokeEWS", &PrinterStatus},
    {"BTN_T003_LoadSetting", &Button<CButton_OpenLoadSetting>},
    {"BTN_T003_SelectPaper",
     [](const Args& a) {
       return SelectPaper<CButton_SelectPaper>(a, "TAB_T003_PaperOutput", "EDT_T003_PaperSummary");
     }},
    {"BMP_T003_Corporation", &Plain<CActionBitmap_Corporation>},
    {"BMP_T003_BidiLink", &Plain<CActionBitmap_BidiLink>},
    {"CMB_T003_OutputMethod", &Plain<CComboBox_OutputMethod>},
    {"CMB_T003_OutputColor", &Plain<CComboBox_OutputColor>},
    {"BMP_T003_OutputColor", &Plain<CBitmapCtrl_OutputColor>},
    {"BMP_T003_Favorites", &Plain<CBitmapCtrl_Favorites>},
    {"TXT_T003_Favorites", &Text<CStaticText_Favorites, 3>},
    {"CMB_T003_SelectFavoriteName", &Plain<CComboBox_SelectFavoriteName>},
    {"BTN_T003_SaveSetting", &Button<CButton_OpenSaveSetting>},
    {"BTN_T003_EditSetting", &Button<CButton_OpenEditSetting>},
    {"BMP_T003_SelectFinishingA", &Plain<CBitmapCtrl_FinisherSummaryA>},
    {"BMP_T003_SelectFinishingB", &Plain<CBitmapCtrl_FinisherSummaryB>},
    {"BTN_T003_SelectFinishing",
     [](const Args& a) { return SelectPaper<CButtonSummary>(a, "TAB_T003_PaperOutput", "EDT_T003_FinishingSummary"); }},
    {"BTN_PaperOutputDefaults", &Button<CButton_DefaultPaperOutput>},
    {"BTN_T003_JobTypeSetup", &Button<CButton_DOT>},
    {"CMB_T003_JobType", &Plain<CComboBox_JobType>},
};

// Class names do not always follow control names here. CBitmapCtrl_Lightness also serves the
// brightness and contrast pictures, CSpinEditBox_Density serves lightness, contrast and
// saturation, and one CListBox_GraphicsMode class serves both the RGB and the CMYK list. A change
// to one of these classes therefore reaches several controls, including some in the image dialogs.
const Entry kGraphics[] = {
    // Bound by the print position group before this one.
    {"BTN_T005_Defaults", &Button<CButton_DefaultGraphics>},
    {"EDT_T005_ImageShiftSummary", &Plain<CEditBox_ImageShiftSummary>},
    {"EDT_T005_AppZoomValue", &Plain<CEditBox_AppZoomValue>},
    {"SLD_T005_AppZoomValue", &Plain<CSliderCtrl_AppZoomValue>},
    {"CHK_T005_TonerSave", &Check<CCheckBox_TonerSave>},
    {"CMB_T005_TonerSave", &Plain<CComboBox_TonerSave>},
    {"BMP_T005_Brightness", &Plain<CBitmapCtrl_Lightness>},
    {"BMP_T009_ImageTypePreview", &Plain<CBitmapCtrl_ImageTypePreview>},
    {"LST_T009_RGBColorCorrection", &Plain<CListBox_GraphicsMode>},
    {"LST_T009_CMYKColorCorrection", &Plain<CListBox_GraphicsMode>},
    {"BMP_T009_Brightness", &Plain<CBitmapCtrl_Lightness>},
    {"BMP_T011_ImageTypePreview", &Plain<CBitmapCtrl_ImageTypePreview>},
    {"BTN_T011_Defaults", &Button<CButton_DefaultColor>},
    {"BTN_T012_FaxExeTool", &Button<CButton_FaxExeTool>},
    {"LST_T017_DualColorHue", &IconicList<CListBox_DualColorHue, 28242, 32, 34, 53, 12>},
    {"BMP_T017_Lightness", &Plain<CBitmapCtrl_Lightness>},
    {"BMP_T017_Contrast", &Plain<CBitmapCtrl_Lightness>},
    {"BMP_T017_ImageSettingsPreview", &Plain<CBitmapCtrl_ImageSettingsPreview>},
    {"SPN_T017_Lightness", &Plain<CSpinEditBox_Density>},
    {"SPN_T017_Contrast", &Plain<CSpinEditBox_Density>},
    {"SPN_T017_Saturation", &Plain<CSpinEditBox_Density>},
    {"LST_T017_ImageType", &IconicList<CListBox_ImageType, 22142, 36, 38, 57, 18>},
    {"TXT_T020_ZoomInfo", &Text<CStaticText_ZoomInfo_AdvancePaperSelection>},
};

// The watermark button works like the select buttons of the paper tab: it passes this tab's name
// and the name of the summary box bound just above it.
const Entry kLayoutWatermark[] = {
    {"CMB_T006_ImageOrder", &Plain<CComboBox_ImageOrder>},
    {"BMP_T006_BookletFinishingBitmap", &Plain<CBitmapCtrl_NupBooklet>},
    {"EDT_T006_Watermark", &Plain<CEditBox_WatermarkSummary>},
    {"BTN_T006_Watermark",
     [](const Args& a) { return SelectPaper<CButtonSummary>(a, "TAB_T006_LayoutWatermark", "EDT_T006_Watermark"); }},
    {"RBN_T006_PageLayout", &Radio<CRadioButtons_PageLayout>},
    {"BTN_T006_Defaults", &Button<CButton_DefaultLayoutWatermark>},
    {"BTN_T006_OpenBookletFinishing", &Button<CButton_OpenBookletFinishing>},
};

// The same list, buttons and pictures are bound again under D045 names in kSpecialPagesDialogs,
// with the same classes. Nothing ties the two sets together, so a class changed here leaves the
// dialog with the old one until its entry is changed as well.
const Entry kSpecialPagesTab[] = {
    {"LST_T010_SpecialPagesSummary", &Plain<CListView_SP_Summary>},
    {"BTN_T010_SpecialPagesEdit", &Button<CButton_SP_Edit>},
    {"BTN_T010_SpecialPagesDelete", &Button<CButton_SP_Delete>},
    {"BTN_T010_SpecialPagesDeleteAll", &Button<CButton_SP_DeleteAll>},
    {"BTN_T010_IncreasePageOrder", &MoveButton<CButton_SP_Move::kIncrease>},
    {"BTN_T010_DecreasePageOrder", &MoveButton<CButton_SP_Move::kDecrease>},
    {"BTN_T010_SpecialPagesUndo", &Button<CButton_SP_Undo>},
    {"BTN_T010_AddCovers", &Button<CButton_SP_AddCovers>},
    {"BTN_T010_AddInserts", &Button<CButton_SP_AddInserts>},
    {"BTN_T010_AddExceptions", &Button<CButton_SP_AddExceptions>},
    {"BMP_T010_AddCovers", &Plain<CActionBitmap_Covers>},
    {"BMP_T010_AddInserts", &Plain<CActionBitmap_Inserts>},
    {"BMP_T010_AddExceptions", &Plain<CActionBitmap_Exceptions>},
    {"BTN_T010_SpecialPagesHelp", &Button<CButton_SP_Help>},
};

// Names are matched whole, so a name ending in _Heron does not fall back on the entry without the
// ending; each needs its own row. Some pairs share a class, as the two ImageOrder boxes do, while
// others, such as the two Copies boxes, have separate ones.
const Entry kBasic[] = {
    {"CMB_T013_SelectFavoriteName", &Plain<CComboBox_SelectFavoriteName>},
    {"CMB_T013_SelectFavoriteName_Heron", &Plain<CComboBox_SelectFavoriteName_Heron>},
    {"CMB_T013_ImageOrder", &Plain<CIconicComboBox_ImageOrder>},
    {"CMB_T013_ImageOrder_Heron", &Plain<CIconicComboBox_ImageOrder>},
    {"BTN_T013_InvokeEWS", &PrinterStatus},
    {"TXT_T013_PaperSizeZoomInfo", &Text<CStaticText_ZoomInfo_AdvancePaperSelection>},
    {"BTN_T013_Defaults", &Button<CButton_DefaultPaperOutput>},
    {"BMP_T013_FinishingBitmap", &Plain<CFinishingBitmap>},
    {"CHK_T013_ApplicationZoom", &Check<CCheckBox_ApplicationZoom>},
    {"CMB_T013_PaperSize", &Plain<CComboBox_PaperSizeQDV>},
    {"CMB_T013_OutputPaperSize", &Plain<CComboBox_PaperSizeQDV>},
    {"EDT_T013_SpecifyZoomValue", &Plain<CEditBox_ApplicationZoom>},
    {"BTN_T013_JobTypeSetup", &Button<CButton_JobType>},
    {"CMB_T013_JobType", &Plain<CComboBox_JobType>},
    {"SPN_T013_Copies", &Plain<CSpinEditBox_Copies>},
    {"SPN_T013_Copies_Heron", &Plain<CSpinEditBox_Copies_Heron>},
    {"CMB_T013_Booklet", &Plain<CComboBox_Booklet>},
    {"BTN_T013_OpenStapleOrPunch", &Button<CButton_DOT>},
    {"CLI_T013_BOOKLET", &ClickIcon<CClickIconCtrl_Booklet, 8, 8>},
    {"CLI_T013_COLORMODE", &ClickIcon<CClickIconCtrl, 9, 9>},
    {"CMB_T013_DualColorHue", &Plain<CIconicComboBox_DualColorHue>},
    {"BTN_T013_SaveSetting_Heron", &Button<CButton_OpenSaveSetting_Heron>},
};

// The new and delete buttons are given the watermark list, while the edit button and the list box
// get just the ordinary arguments. Choosing the wrong maker here is caught by the compiler as long
// as the constructors take different arguments.
const Entry kWatermarkForm[] = {
    {"BTN_T014_Browse", &Button<CButton_BrowseForm>},
    {"BTN_T014_NewWatermark", &WithWatermarks<CButton_NewWM>},
    {"BTN_T014_EditWatermark", &Button<CButton_EditWM>},
    {"BTN_T014_DeleteWatermark", &WithWatermarks<CButton_DelWM>},
    {"BTN_T014_Defaults", &Button<CButton_DefaultT014>},
    {"LST_T014_Watermark", &Plain<CListBox_WaterMark>},
    {"BMP_T014_wmPreviewBitmap", &Plain<CBitmapCtrl_WatermarkPreview>},
    {"EDT_T014_FormOverlayName", &Plain<CEditBox_FormOverlayName>},
    {"BTN_T014_RegisterForm", &Button<CButton_OpenRegisterForm>},
    {"BTN_T014_OpenSealwiseSettings", &Button<CButton_OpenSealwiseSettings>},
};

// Several rows repeat those of the T013 tab with the same classes under T016 names, among them the
// finishing picture, the zoom text and the two click icons. The tray box is bound with flag 1,
// like the cover and separator trays.
const Entry kTrayOutput[] = {
    {"CMB_T016_SelectFavoriteName_Heron", &Plain<CComboBox_SelectFavoriteName_Heron>},
    {"BTN_T016_InvokeEWS", &PrinterStatus},
    {"TXT_T016_PaperSizeZoomInfo", &Text<CStaticText_ZoomInfo_AdvancePaperSelection>},
    {"CMB_T016_InputBin", &TrayCombo<1>},
    {"BMP_T016_FinishingBitmap", &Plain<CFinishingBitmap>},
    {"TXT_T016_OutputBin", &Text<CStaticText_OutputBin>},
    {"BTN_T016_OpenStapleOrPunch", &Button<CButton_DOT>},
    {"CLI_T016_BOOKLET", &ClickIcon<CClickIconCtrl_Booklet, 8, 8>},
    {"CLI_T016_COLORMODE", &ClickIcon<CClickIconCtrl, 9, 9>},
    {"CMB_T016_BypassFeedOrientation_Dummy", &Plain<CComboBox_BypassFeedOrientation_Dummy>},
    {"BTN_T016_SaveSetting_Heron", &Button<CButton_OpenSaveSetting_Heron>},
};

// The leading :: in two of the entries makes the lookup start in the global namespace instead of
// Kvpf, so they name the global cut method classes. The many shift boxes share
// CSpinEditBox_PerfectBinding and differ only by the name they receive; they are stored in tenths,
// so 35 stands for 3.5. The two finishing size boxes have classes of their own but take the same
// numbers.
const Entry kPerfectBinding[] = {
    {"BMP_T018_FinishingBitmap", &Plain<CFinishingBitmap>},
    {"CHK_T018_EnablePerfectBinding", &Check<CCheckBox_PerfectBinding>},
    {"SPN_C008_FinishingSizeLength", &Decimal<CSpinEditBox_FinishingSizeLength, 1, 10, true>},
    {"SPN_C008_FinishingSizeWidth", &Decimal<CSpinEditBox_FinishingSizeWidth, 1, 10, true>},
    {"BMP_C008_CutMethodBitmap", &Plain<::CBitmapCtrl_CutMethod>},
    {"CMB_C008_BodyPaperSize", &Plain<CComboBox_PerfectBindingPaperSize>},
    {"CMB_C008_FinishingSize", &Plain<CComboBox_PerfectBindingPaperSize>},
    {"RBN_C008_Units", &Radio<CRadioButtons_Units>},
    {"CMB_C008_CutMethod", &Plain<::CComboBox_CutMethod>},
    {"CMB_C009_CoverPaperSize", &Plain<CComboBox_PerfectBindingPaperSize>},
    {"LST_C010_PerfectBindingSettingSummary", &Plain<CListBox_PB_Summary>},
    {"SPN_C011_FinishingSizeShift_HeadTail", &Decimal<CSpinEditBox_PerfectBinding, 1, 10, true>},
    {"SPN_C011_FinishingSizeShift_Fore", &Decimal<CSpinEditBox_PerfectBinding, 1, 10, true>},
    {"SPN_C011_FinishingSizeShift_HeadTail_TopBind", &Decimal<CSpinEditBox_PerfectBinding, 1, 10, true>},
    {"SPN_C011_FinishingSizeShift_Fore_TopBind", &Decimal<CSpinEditBox_PerfectBinding, 1, 10, true>},
    {"SPN_C012_ImagePositionShift_Height", &Decimal<CSpinEditBox_PerfectBinding, 1, 10, true>},
    {"SPN_C012_ImagePositionShift_Width", &Decimal<CSpinEditBox_PerfectBinding, 1, 10, true>},
    {"SPN_C013_TrimAngleShift_Head", &Decimal<CSpinEditBox_PerfectBinding, 1, 10, true>},
    {"SPN_C013_TrimAngleShift_Tail", &Decimal<CSpinEditBox_PerfectBinding, 1, 10, true>},
    {"SPN_C013_TrimAngleShift_Fore", &Decimal<CSpinEditBox_PerfectBinding, 1, 10, true>},
    {"SPN_C013_TrimAngleShift_Head_TopBind", &Decimal<CSpinEditBox_PerfectBinding, 1, 10, true>},
    {"SPN_C013_TrimAngleShift_Tail_TopBind", &Decimal<CSpinEditBox_PerfectBinding, 1, 10, true>},
    {"SPN_C014_TrimPositionShift_HeadTail", &Decimal<CSpinEditBox_PerfectBinding, 1, 10, true>},
    {"SPN_C014_TrimPositionShift_HeadTail_TopBind", &Decimal<CSpinEditBox_PerfectBinding, 1, 10, true>},
    {"SPN_C015_CoverPositionShift_Vertical", &Decimal<CSpinEditBox_PerfectBinding, 1, 10, true>},
    {"SPN_C015_CoverPositionShift_Horizontal", &Decimal<CSpinEditBox_PerfectBinding, 1, 10, true>},
};

// One browse class serves both buttons and one combo box class serves both lists. As the makers
// add nothing that differs, the monitor and the input image can be told apart only by the control
// name.
const Entry kProfiles[] = {
    {"BTN_C002_Pro_BrowseMonitor", &Button<CButton_BrowseProFile>},
    {"BTN_C002_InputImage", &Button<CButton_BrowseProFile>},
    {"CMB_C002_PRO_MONITOR", &Plain<CComboBox_ProFile>},
    {"CMB_C002_PRO_INPUTIMAGE", &Plain<CComboBox_ProFile>},
    {"RBN_C002_ProFileSettings", &Radio<CRadioButtons_ProFileSettings>},
    {"BTN_C002_Defaults", &Button<CButton_DefaultProFile>},
};

// The popup dialog, D030, reuses the password classes of D001 but has its own classes for the
// owner name, domain, account and billing ids. Changing a password class thus affects both
// dialogs, while a change to CEditBox_JobOwnerName_Init does not reach the popup. The secure print
// user id is the one entry here whose class depends on the settings.
const Entry kJobIdentity[] = {
    {"CMB_D001_AccountingSystem", &Plain<CComboBox_AccountingSystem>},
    {"CMB_D001_SpecifyJobOwnerName", &Plain<CComboBox_SpecifyJobOwnerName>},
    {"EDT_D001_JobOwnerName", &Plain<CEditBox_JobOwnerName_Init>},
    {"EDT_D001_JobOwnerNamePassword", &Plain<CEditBox_JobOwnerNamePassword>},
    {"EDT_D001_DomainID", &Plain<CEditBoxSBCS>},
    {"EDT_D001_AccountID", &Plain<CEditBoxSBCS>},
    {"EDT_D001_BillingID", &Plain<CEditBox_BillingID>},
    {"EDT_D001_BillingIDPassword", &Plain<CEditBox_BillingIDPassword>},
    {"BTN_D001_Defaults", &Button<CButton_DefaultAccounting>},
    {"CMB_D002_SpecifySecurePrintUserID", &Plain<CComboBox_SpecifySecurePrintUserID>},
    {"EDT_D002_SecurePrintUserID", &SecurePrintUserID},
    {"EDT_D002_SecurePrintPasscode", &Plain<CEditBox_SecurePrintPasscode>},
    {"EDT_D002_RetrieveDocName", &Plain<CEditBoxMBCS_DocName>},
    {"EDT_D003_SecurePrintUserID", &Plain<CEditBox_SecurePrintUserID>},
    {"EDT_D003_RetrieveDocName", &Plain<CEditBoxMBCS_DocName>},
    {"EDT_D004_RetrieveDocName", &Plain<CEditBoxMBCS_DocName>},
    {"EDT_D005_RetrieveDocName", &Plain<CEditBoxMBCS_DocName>},
    {"EDT_D005_MailboxNumber", &Plain<CEditBox_MailBoxNumber>},
    {"EDT_D005_MailboxPassword", &Plain<CEditBox_MailboxPassword>},
    {"EDT_D030_JobOwnerNamePassword_Popup", &Plain<CEditBox_JobOwnerNamePassword>},
    {"EDT_D030_BillingIDPassword_Popup", &Plain<CEditBox_BillingIDPassword>},
    {"EDT_D030_JobOwnerName_Popup", &Plain<CEditBox_JobOwnerName_Popup>},
    {"EDT_D030_DomainID_Popup", &Plain<CEditBox_DomainID_Popup>},
    {"EDT_D030_AccountID_Popup", &Plain<CEditBox_AccountID_Popup>},
    {"EDT_D030_BillingID_Popup", &Plain<CEditBox_BillingID_Popup>},
    {"BTN_D030_OK", &Button<CButton_EnterUserDetailsOk>},
    {"EDT_D027_EMailAddress", &Plain<CEditBox_EmailAddress>},
    {"BTN_D027_OK", &Button<CButton_EmailAddressOk>},
};

// Searched only with the dialog's favorites companion: without it the
// entries give nothing and the names go by their element type.
const Entry kSaveLoadSettings[] = {
    {"CMB_D018_SaveSettingName", &FavoriteControl<CEditComboBox_Favorite_PS>},
    {"BTN_D018_DeleteSetting", &FavoriteButton<CButton_DeleteSetting>},
    {"BTN_D018_SaveSetting", &FavoriteOk},
    {"BTN_D019_DeleteSetting", &FavoriteButton<CButton_DeleteSetting>},
    {"CMB_D019_LoadSettingName", &FavoriteControl<CComboBox_Favorite_PS>},
};

// The two OHPPaperTray boxes are the ones that pass 0 to the tray box; the cover, separator and
// input trays pass 1. The mixed-size picture has no fixed class, as MixBitmap picks it from the
// model's settings each time the control is made.
const Entry kPaperDialogs[] = {
    {"EDT_D007_PaperSummary", &Plain<CEditBox_PaperSummary>},
    {"CMB_D007_PaperSize", &Plain<CComboBox_PaperSize>},
    {"TXT_D007_ZoomInfo", &Text<CStaticText_ZoomInfo_AdvancePaperSelection>},
    {"EDT_D008_SeparatorLocations", &Plain<CEditBox_SeparatorLocations>},
    {"CMB_D008_FrontCoverTray", &TrayCombo<1>},
    {"CMB_D008_BackCoverTray", &TrayCombo<1>},
    {"CMB_D008_SeparatorTray", &TrayCombo<1>},
    {"EDT_D009_PaperSummary", &Plain<CEditBox_PaperSummary>},
    {"CMB_D009_OHPPaperTray", &TrayCombo<0>},
    {"BTN_D009_Defaults", &Button<CButton_TransparencySeparators_Default>},
    {"TXT_D010_MixPageSize", &Text<CStaticText_MixPageSize, 3>},
    {"TXT_D010_MixSizeInfo", &Text<CStaticText_MixPageInfo>},
    {"BMP_D010_MixBitmap", &MixBitmap},
    {"TXT_D060_PaperSizeZoomInfo", &Text<CStaticText_ZoomInfo_AdvancePaperSelection>},
    {"BMP_D060_FinishingBitmap", &Plain<CFinishingBitmap>},
    {"CMB_D060_OHPPaperTray", &TrayCombo<0>},
    {"CMB_D066_InputBin", &TrayCombo<1>},
};

// Trim width is shown with one place and centre margin with none, though both have scale 10: a
// stored 125 is 12.5 in either case. D016 and D025 hold largely the same controls, but their unit
// buttons and unit texts have separate classes, so the pairs must not be mixed. The four folding
// type titles pass 3 as their text, the value CCtrCreator gives a CStaticTextTitle made by type.
const Entry kFoldingBooklet[] = {
    {"SPN_D014_TrimWidth", &Decimal<CSpinEditBox_TrimWidth, 1, 10, true>},
    {"TXT_D014_TrimmingSize", &Text<CStaticText_TrimmingSize>},
    {"TXT_D014_UnitTrimWidth", &Text<CStaticText_Units>},
    {"RBN_D014_Units", &Radio<CRadioButtons_Units>},
    {"RBN_D014_FoldingType", &Radio<CRadioButtons_FoldingType>},
    {"TXT_D014_BIFOLDSINGLETITLE", &Text<CStaticTextTitle_FoldingType, 3>},
    {"TXT_D014_BIFOLDMULTIPLETITLE", &Text<CStaticTextTitle_FoldingType, 3>},
    {"TXT_D014_CTRIFOLDSINGLETITLE", &Text<CStaticTextTitle_FoldingType, 3>},
    {"TXT_D014_ZTRIFOLDSINGLETITLE", &Text<CStaticTextTitle_FoldingType, 3>},
    {"EDT_D016_SheetsPerSubsets", &Plain<CEditBox_SheetsPerSubsets>},
    {"RBN_D016_Units", &Radio<CRadioButtons_BookletCreationUnits>},
    {"RBN_D016_Divide", &Radio<CRadioButtons_Divide>},
    {"RBN_D016_BookletFinishing", &Radio<CRadioButtons_BookletFinishing>},
    {"TXT_D016_CenterMarginsUnit", &Text<CStaticText_BookletCreationUnits>},
    {"BMP_D016_BookletFinishingBitmap", &Plain<CBitmapCtrl_NupBooklet>},
    {"SPN_D016_CenterMarginWidth", &Decimal<CSpinEditBox_CenterMarginWidth, 0, 10, true>},
    {"EDT_D025_SheetsPerSubsets", &Plain<CEditBox_SheetsPerSubsets>},
    {"RBN_D025_Units", &Radio<CRadioButtons_BookletFinishingUnits>},
    {"TXT_D025_CenterMarginsUnit", &Text<CStaticText_BookletFinishingUnits>},
    {"RBN_D025_Divide", &Radio<CRadioButtons_Divide>},
    {"RBN_D025_BookletFinishing", &Radio<CRadioButtons_BookletFinishing>},
    {"BMP_D025_BookletFinishingBitmap", &Plain<CBitmapCtrl_NupBooklet>},
    {"SPN_D025_CenterMarginWidth", &Decimal<CSpinEditBox_CenterMarginWidth, 0, 10, true>},
    {"TXT_D029_AboutModelName", &Text<CStaticText_VersionInfo>},
    {"TXT_D029_LogEnabler", &Text<CStaticText_VersionInfo>},
    {"TXT_D029_VersionInfo", &Text<CStaticText_VersionInfo>},
    {"TXT_D029_CommentInfo", &Text<CStaticText_VersionInfo>},
    {"TXT_D029_CopyRightInfo", &Text<CStaticText_VersionInfo>},
    {"BTN_D029_ExecuteWebSite", &Button<CButton_ExecuteWebSite>},
    {"BMP_D029_CORPORATELOGO2", &Plain<CActionBitmap_Corporation>},
    {"BMP_D029_CORPORATELOGO", &Plain<CBitmapCtrl_CorporationLogo>},
};

// The two D074 scale boxes keep hundredths and pass false, so their two places stay whatever the
// unit is; a stored 10050 stands for 100.50. The D028 margin boxes keep tenths, ask for no places
// and follow the unit.
const Entry kImageDialogs[] = {
    {"CMB_D022_RGBColorCorrection", &Plain<CComboBox_RGBColorCorrection>},
    {"CMB_D022_CMYKColorCorrection", &Plain<CComboBox_RGBColorCorrection>},
    {"BMP_D023_INDICATOR", &Plain<CBitmapCtrl_Indicator>},
    {"SPN_D023_LowDensity", &Plain<CSpinEditBox_Density>},
    {"SPN_D023_MiddleDensity", &Plain<CSpinEditBox_Density>},
    {"SPN_D023_HighDensity", &Plain<CSpinEditBox_Density>},
    {"SPN_D028_MarginShiftSide1", &Decimal<CSpinEditBox_Decimal, 0, 10, true>},
    {"SPN_D028_MarginShiftSide2", &Decimal<CSpinEditBox_Decimal, 0, 10, true>},
    {"TXT_D028_MarginShiftSide1_Units", &Text<CStaticText_Units>},
    {"TXT_D028_MarginShiftSide2_Units", &Text<CStaticText_Units>},
    {"RBN_D028_Units", &Radio<CRadioButtons_Units>},
    {"BMP_D049_ImageSettingsPreview", &Plain<CBitmapCtrl_ImageSettingsPreview>},
    {"SPN_D049_Lightness", &Plain<CSpinEditBox_Density>},
    {"SPN_D049_Contrast", &Plain<CSpinEditBox_Density>},
    {"SPN_D049_Saturation", &Plain<CSpinEditBox_Density>},
    {"BMP_D049_Lightness", &Plain<CBitmapCtrl_Lightness>},
    {"BMP_D049_Contrast", &Plain<CBitmapCtrl_Lightness>},
    {"BMP_D049_Saturation", &Plain<CBitmapCtrl_Lightness>},
    {"SPN_D074_ScaleVertical", &Decimal<CSpinEditBox_Decimal, 2, 100, false>},
    {"SPN_D074_ScaleHorizontal", &Decimal<CSpinEditBox_Decimal, 2, 100, false>},
};

// The position boxes keep tenths but ask for no decimals. The name box and the text box share
// CEditBox_WmName, so a rule put into that class applies to both. The preview picture is the class
// that the T014 tab uses too.
const Entry kEditWatermark[] = {
    {"BTN_D026_wmOpenStampColor", &Button<CButton_OpenStampColor>},
    {"BTN_D026_wmOpenStampFont", &Button<CButton_OpenStampFont>},
    {"BTN_D026_wmOpenSelectBitmap", &Button<CButton_OpenSelectBitmap>},
    {"BMP_D026_wmPreviewBitmap", &Plain<CBitmapCtrl_WatermarkPreview>},
    {"SPN_D026_wmHorizontal", &Decimal<CSpinEditBox_Decimal, 0, 10, true>},
    {"SPN_D026_wmVertical", &Decimal<CSpinEditBox_Decimal, 0, 10, true>},
    {"RBN_D026_wmPosition", &Radio<CRadioButtons_WmPosition>},
    {"EDT_D026_wmName", &Plain<CEditBox_WmName>},
    {"EDT_D026_wmText", &Plain<CEditBox_WmName>},
    {"BTN_D026_Defaults", &WithWatermarks<CButton_DefaultWatermark>},
    {"RBN_D026_wmUnits", &Radio<CRadioButtons_Units>},
};

// The whole name is the key, including a prefix such as ST_ and the spelling GetPrinterInfomation.
// The prefix is not examined when the class is chosen, so a name corrected only here would no
// longer match the name the layout uses.
const Entry kDeviceDialogs[] = {
    {"LST_D032_InstallableOptionList", &Plain<CListBox_OptionList>},
    {"ST_D032_ProductName", &Text<CStaticText_ProductName>},
    {"CMB_D032_SettingsToChange", &Plain<CComboBox_SettingsToChange>},
    {"BTN_D032_OptionsDefault", &Button<CButton_DefaultOptions>},
    {"BTN_D038_GetPrinterInfomation", &Button<CButton_GetprinterInfomation>},
    {"RBN_D038_BiDirectionalCommunication", &Radio<CRadioButtons_BiDirectionalCommunication>},
    {"EDT_D038_ADCResult", &Plain<CEdit_ADCResult>},
};

// The binding margin of the print details dialog and of the printer set-up
// sheet's units page, with the unit it is shown in.
const Entry kBindingMargin[] = {
    {"SPN_D090_BindingMargin", &Plain<CSpinEditBox_WholeMillimetres>},
    {"TXT_D090_MarginUnit", &Text<CStaticText_Units>},
    {"SPN_C092_BindingMargin", &Plain<CSpinEditBox_WholeMillimetres>},
    {"TXT_C092_MarginUnit", &Text<CStaticText_Units>},
};

// Names ending in 2nd are full names of their own with rows of their own, bound to the same
// classes as the names without the ending. CComboBox_NoChange and CEditBox_SPPaperSummary each
// serve many controls, so changes to them reach several dialogs. The custom page sizes are stored
// in tenths, so a stored 2970 stands for 297.0.
const Entry kSpecialPagesDialogs[] = {
    {"SPN_D034_CustomPageWidth", &Decimal<CSpinEditBox_Decimal, 1, 10, true>},
    {"SPN_D034_CustomPageLength", &Decimal<CSpinEditBox_Decimal, 1, 10, true>},
    {"TXT_D034_UNITCUSTOMPAGEWIDTH", &Text<CStaticText_Units>},
    {"TXT_D034_UNITCUSTOMPAGELENGTH", &Text<CStaticText_Units>},
    {"RBN_D034_CustomPageUnits", &Radio<CRadioButtons_Units>},
    {"EDT_D035_CoverPaperSummary", &Plain<CEditBox_SPPaperSummary>},
    {"EDT_D035_JobSettingReferenceSummary", &Plain<CEditBox_SPPaperSummary>},
    {"EDT_D035_BackCoverPaperSummary", &Plain<CEditBox_SPPaperSummary>},
    {"BTN_D035_CoverSelectPaper",
     [](const Args& a) {
       return SelectPaper<CButton_SPSelectPaper>(a, "DLG_D035_AddCovers", "EDT_D035_CoverPaperSummary");
     }},
    {"BTN_D035_BackCoverSelectPaper",
     [](const Args& a) {
       // Passes the same dialog as the front cover's button but the back cover's summary box. With
       // the same summary text in both, the two buttons would be bound to one box.
       return SelectPaper<CButton_SPSelectPaper>(a, "DLG_D035_AddCovers", "EDT_D035_BackCoverPaperSummary");
     }},
    {"BTN_D035_Defaults", &Button<CButton_DefaultSPPaper>},
    {"CMB_D035_CoverOptions", &Plain<CComboBox_CoverOptions>},
    {"EDT_D036_InsertPaperSummary", &Plain<CEditBox_SPPaperSummary>},
    {"EDT_D036_JobSettingReferenceSummary", &Plain<CEditBox_SPPaperSummary>},
    {"CMB_D036_InsertOptions", &Plain<CComboBox_InsertOptions>},
    {"EDT_D036_InsertPages", &Plain<CEditBox_Pages>},
    // The insert button names its dialog by the parent name.
    {"BTN_D036_InsertSelectPaper",
     [](const Args& a) -> CCtrlBase* {
       // The lambda states its return type because it returns a new expression of the derived
       // class. Left to deduction, it would return CButton_SPSelectPaper* and could not convert to
       // Maker. The other lambdas return what SelectPaper returns, which is already CCtrlBase*.
       return new CButton_SPSelectPaper(a.ui, a.data, a.dialog, a.name, a.parent, "EDT_D036_InsertPaperSummary");
     }},
    {"BTN_D036_OK", &Button<CButton_AddSPPages>},
    {"BTN_D036_Defaults", &Button<CButton_DefaultSPPaper>},
    {"EDT_D037_ExceptionPaperSummary", &Plain<CEditBox_SPPaperSummary>},
    {"EDT_D037_JobSettingReferenceSummary", &Plain<CEditBox_SPPaperSummary>},
    {"EDT_D037_ExceptionPages", &Plain<CEditBox_Pages>},
    {"BTN_D037_ExceptionSelectPaper",
     [](const Args& a) {
       return SelectPaper<CButton_SPSelectPaper>(a, "DLG_D037_AddExceptions", "EDT_D037_ExceptionPaperSummary");
     }},
    {"BMP_D037_ExceptionDuplex", &Plain<CSelectOptionBitmap_NoChange>},
    {"CMB_D037_ExceptionDuplex", &Plain<CComboBox_NoChange>},
    {"BTN_D037_OK", &Button<CButton_AddSPPages>},
    {"BTN_D037_Defaults", &Button<CButton_DefaultSPPaper>},
    {"CMB_D039_SPPaperSize", &Plain<CComboBox_NoChange>},
    {"CMB_D039_SPPaperSize2nd", &Plain<CComboBox_NoChange>},
    {"CMB_D039_SPPaperColor", &Plain<CComboBox_NoChange>},
    {"CMB_D039_SPPaperColor2nd", &Plain<CComboBox_NoChange>},
    {"CMB_D039_SPPaperType", &Plain<CComboBox_NoChange>},
    {"CMB_D039_SPPaperType2nd", &Plain<CComboBox_NoChange>},
    {"EDT_D039_SPPaperSummary", &Plain<CEditBox_SPPaperSummary>},
    {"EDT_D039_SPPaperSummary2nd", &Plain<CEditBox_SPPaperSummary>},
    {"BTN_D039_Defaults", &Button<CButton_DefaultSPPaper>},
    {"BTN_D039_Defaults2nd", &Button<CButton_DefaultSPPaper>},
    {"SPN_D040_CustomPageWidth", &Decimal<CSpinEditBox_Decimal, 1, 10, true>},
    {"SPN_D040_CustomPageWidth2nd", &Decimal<CSpinEditBox_Decimal, 1, 10, true>},
    {"SPN_D040_CustomPageLength", &Decimal<CSpinEditBox_Decimal, 1, 10, true>},
    {"SPN_D040_CustomPageLength2nd", &Decimal<CSpinEditBox_Decimal, 1, 10, true>},
    {"TXT_D040_CustomPageWidth_Unit", &Text<CStaticText_Units>},
    {"TXT_D040_CustomPageWidth_Unit2nd", &Text<CStaticText_Units>},
    {"TXT_D040_CustomPageLength_Unit", &Text<CStaticText_Units>},
    {"TXT_D040_CustomPageLength_Unit2nd", &Text<CStaticText_Units>},
    {"RBN_D040_CustomPageUnits", &Radio<CRadioButtons_Units>},
    {"RBN_D040_CustomPageUnits2nd", &Radio<CRadioButtons_Units>},
    {"LST_D045_SpecialPagesSummary", &Plain<CListView_SP_Summary>},
    {"BTN_D045_SpecialPagesEdit", &Button<CButton_SP_Edit>},
    {"BTN_D045_SpecialPagesDelete", &Button<CButton_SP_Delete>},
    {"BTN_D045_SpecialPagesDeleteAll", &Button<CButton_SP_DeleteAll>},
    {"BTN_D045_IncreasePageOrder", &MoveButton<CButton_SP_Move::kIncrease>},
    {"BTN_D045_DecreasePageOrder", &MoveButton<CButton_SP_Move::kDecrease>},
    {"BTN_D045_SpecialPagesUndo", &Button<CButton_SP_Undo>},
    {"BTN_D045_AddCovers", &Button<CButton_SP_AddCovers>},
    {"BTN_D045_AddInserts", &Button<CButton_SP_AddInserts>},
    {"BTN_D045_AddExceptions", &Button<CButton_SP_AddExceptions>},
    {"BMP_D045_AddCovers", &Plain<CActionBitmap_Covers>},
    {"BMP_D045_AddInserts", &Plain<CActionBitmap_Inserts>},
    {"BMP_D045_AddExceptions", &Plain<CActionBitmap_Exceptions>},
    {"BTN_D045_SpecialPagesHelp", &Button<CButton_SP_Help>},
};

// The two D075 address controls share this table with the tab margin controls. This has no effect
// on them, since a group matters only for the order in which equal names are settled.
const Entry kTabMarginShift[] = {
    {"SPN_D046_TabMarginShiftValue", &Decimal<CSpinEditBox_TabMarginShiftValue, 1, 10, true>},
    {"RBN_D046_Units", &Radio<CRadioButtons_TabMarginShiftUnits>},
    {"CMB_D046_TabMarginShift", &Plain<CComboBox_TabMarginShift>},
    {"TXT_D046_TabMarginShiftUnit", &Text<CStaticText_TabMarginShiftUnitsText>},
    {"EDT_D075_SpecifyURL", &Plain<CEditBox_URL>},
    {"BTN_D075_OK", &Button<CButton_URLOk>},
};

// EDT_D047_Folder and EDT_D047_Folder_K are separate names for one class, and the D053 folder box
// uses it too. The browse class is shared with the T014 tab as well.
const Entry kForms[] = {
    {"BTN_D047_Browse", &Button<CButton_BrowseForm>}, {"EDT_D047_FormName", &Plain<CEditBox_FormName>},
    {"EDT_D047_Folder", &Plain<CEditBox_FormFolder>}, {"EDT_D047_Folder_K", &Plain<CEditBox_FormFolder>},
    {"BTN_D053_Browse", &Button<CButton_BrowseForm>}, {"EDT_D053_FormOverlayName", &Plain<CEditBox_FormOverlayName>},
    {"EDT_D053_Folder", &Plain<CEditBox_FormFolder>},
};

// The edit-settings dialog's controls keep its cache of the saved settings.
const Entry kEditSetting[] = {
    {"BTN_D048_FavoriteFileRead", &CacheButton<CButton_FavoriteFileRead>},
    {"BTN_D048_FavoriteFileSave", &CacheButton<CButton_OpenFavoriteFileSave>},
    {"LST_D048_FavoriteList", &CacheControl<CListBox_FavoriteList>},
    {"EDT_D048_FavoriteNameEdit", &CacheControl<CEditBox_SettingName>},
    {"EDT_D048_FavoriteCommentEdit", &CacheControl<CEditBox_CommentEdit>},
    {"BTN_D048_FavoriteUp", &CacheButton<CButton_FavoriteUp>},
    {"BTN_D048_FavoriteDown", &CacheButton<CButton_FavoriteDown>},
    {"BTN_D048_FavoriteDelete", &CacheButton<CButton_FavoriteDelete>},
    {"TV_D048_FavoriteTreeView", &CacheControl<CTreeView_Favorite>},
    {"CMB_D058_SaveSettingName", &Plain<CEditComboBox_Favoriate_PCLQDV>},
    {"EDT_D058_FavoriteCommentSave", &Plain<CEditBox_CommentSave>},
};

// The size boxes use a class of their own, CSpinEditBox_Decimal_CustomForm, with the usual one
// place and scale 10, while the unit texts and unit buttons are the general ones. OK and Cancel
// are bound here as well, so both have code of their own in this dialog.
const Entry kCustomForm[] = {
    {"SPN_D052_CustomFormWidth", &Decimal<CSpinEditBox_Decimal_CustomForm, 1, 10, true>},
    {"SPN_D052_CustomFormLength", &Decimal<CSpinEditBox_Decimal_CustomForm, 1, 10, true>},
    {"TXT_D052_UNITCUSTOMFORMWIDTH", &Text<CStaticText_Units>},
    {"TXT_D052_UNITCUSTOMFORMLENGTH", &Text<CStaticText_Units>},
    {"TXT_D052_CustomFormSizeInfo", &Text<CStaticText_FormSizeInfo>},
    {"RBN_D052_CustomFormUnits", &Radio<CRadioButtons_Units>},
    {"LST_D052_CustomFormListView", &Plain<CListView_FormList>},
    {"BTN_D052_SaveCustomForm", &Button<CButton_SaveCustomForm>},
    {"BTN_D052_DeleteCustomForm", &Button<CButton_DeleteCustomForm>},
    {"TXT_D052_CustomFormInfo", &Text<CStaticText_FormInfo>},
    {"BTN_D052_OK", &Button<CButton_CustomFormOK>},
    {"BTN_D052_Cancel", &Button<CButton_CustomFormCancel>},
    {"CHK_D052_AddCustomForm", &Check<CCheckBox_AddCustomForm>},
    {"CHK_D052_ShareCustomForm", &Check<CCheckBox_ShareCustomForm>},
    {"EDT_D052_CustomFormName", &Plain<CEditBox_CustomFormName>},
    {"BMP_D052_CustomFormPreview", &Plain<CBitmapCtrl_CustomFormPreview>},
    {"CMB_D052_PaperType_CustomForm", &Plain<CComboBox_PaperType_CustomForm>},
};

// Bold and italic share one check box class and are told apart by name. The four margin boxes have
// separate classes but need a maker that adds an orientation: portrait for left and right,
// landscape for top and bottom. Bound with Decimal instead, they would not be given that text.
const Entry kHeaderFooter[] = {
    {"CMB_D054_FontSetupNotAppFontSize", &Plain<CEditComboBox_FontSize>},
    {"LST_D056_HFPrintedItems", &Plain<CListBox_HFPrintedItems>},
    {"CMB_D056_HFFont", &Plain<CComboBox_HFFont>},
    {"CMB_D056_HFFontSize", &Plain<CEditComboBox_HFFontSize>},
    {"CHK_D056_HFFontBold", &Check<CCheckBox_HFFontBoldItalic>},
    {"CHK_D056_HFFontItalic", &Check<CCheckBox_HFFontBoldItalic>},
    {"CMB_D056_HFFontColor", &Plain<CComboBox_HFFontColor>},
    {"RBN_D056_HFPosition", &Radio<CRadioButtons_HFPosition>},
    {"SPN_D071_MarginsEntry_Left", &PortraitMargin<CSpinEditBox_MarginLeft>},
    {"SPN_D071_MarginsEntry_Right", &PortraitMargin<CSpinEditBox_MarginRight>},
    {"SPN_D071_MarginsEntry_Top", &LandscapeMargin<CSpinEditBox_MarginTop>},
    {"SPN_D071_MarginsEntry_Bottom", &LandscapeMargin<CSpinEditBox_MarginBottom>},
    {"TXT_D071_UnitMargins_Left", &Text<CStaticText_Units>},
    {"TXT_D071_UnitMargins_Right", &Text<CStaticText_Units>},
    {"TXT_D071_UnitMargins_Top", &Text<CStaticText_Units>},
    {"TXT_D071_UnitMargins_Bottom", &Text<CStaticText_Units>},
    {"RBN_D071_Units", &Radio<CRadioButtons_Units>},
    {"LST_D071_MarginsEntryList", &Plain<CListBox_MarginsEntry>},
    {"CMB_D071_MarginsPaperSize", &Plain<CComboBox_MarginsPaperSize>},
};

// Creep size is kept in hundredths, so a stored 15 stands for 0.15, whereas trim sizes and margins
// are kept in tenths. The creep margin class is written with a leading :: because it is taken from
// the global namespace. D061 and D078 bind the same creep classes but different unit buttons, so
// the creep rows have to be kept alike in both while the unit rows stay apart.
const Entry kTrimmingPoster[] = {
    {"CHK_D059_BookletTrim", &Check<CCheckBox_TrimWidth>},
    {"CMB_D059_BookletTrim", &Plain<CComboBox_TrimWidthHeight>},
    {"SPN_D059_TrimWidth", &Decimal<CSpinEditBox_TrimWidth, 1, 10, true>},
    {"TXT_D059_DisplayTrimWidth", &Text<CStaticText_DisplayTrimWidth>},
    {"TXT_D059_UnitTrimWidth", &Text<CStaticText_Units>},
    {"TXT_D059_UnitTrimHeight", &Text<CStaticText_Units>},
    {"TXT_D059_UnitAdjustTrimPosition", &Text<CStaticText_Units>},
    {"SPN_D059_TrimHeight", &Decimal<CSpinEditBox_TrimHeight, 1, 10, true>},
    {"RBN_D059_Units", &Radio<CRadioButtons_Units>},
    {"TXT_D059_TrimmingSize", &Text<CStaticText_TrimmingSize>},
    {"TXT_D059_TrimmingSize_Height", &Text<CStaticText_TrimmingSizeHeight>},
    {"SPN_D059_AdjustTrimPosition", &Decimal<CSpinEditBox_AdjustTrimPosition, 1, 10, true>},
    {"TXT_D061_PaperSizeZoomInfo", &Text<CStaticText_ZoomInfo_AdvancePaperSelection>},
    {"TXT_D061_CenterMarginInfo", &Text<CStaticText_CenterMarginInfo>},
    {"SPN_D061_CenterMarginWidth", &Decimal<CSpinEditBox_Decimal, 0, 10, true>},
    {"SPN_D061_TrimWidth", &Decimal<CSpinEditBox_TrimWidth, 1, 10, true>},
    {"TXT_D061_TrimmingSize", &Text<CStaticText_TrimmingSize>},
    {"TXT_D061_UnitTrimWidth", &Text<CStaticText_Units>},
    {"TXT_D061_CenterMarginsUnit", &Text<CStaticText_Units>},
    {"RBN_D061_Units", &Radio<CRadioButtons_Units>},
    {"BMP_D061_FinishingBitmap", &Plain<CFinishingBitmap>},
    {"RBN_D061_PageLayout", &Radio<CRadioButtons_PageLayoutQDV>},
    {"CMB_D061_PosterMode", &Plain<CIconicComboBox_PosterMode>},
    {"RBN_D061_Divide", &Radio<CRadioButtons_Divide>},
    {"SPN_D061_SheetsPerSubsets", &Plain<CSpinEditBox_SheetsPerSubsets>},
    {"CMB_D061_CreepPaperType", &Plain<CComboBox_CreepPaperType>},
    {"SPN_D061_CreepSize", &Decimal<CSpinEditBox_Decimal, 2, 100, true>},
    {"SPN_D061_CreepMarginSize", &Decimal<::CSpinEditBox_CreepMarginSize, 0, 10, true>},
    {"RBN_D078_Units", &Radio<CRadioButtons_CreepSettingUnits>},
    {"CMB_D078_CreepPaperType", &Plain<CComboBox_CreepPaperType>},
    {"SPN_D078_CreepSize", &Decimal<CSpinEditBox_Decimal, 2, 100, true>},
    {"SPN_D078_CreepMarginSize", &Decimal<::CSpinEditBox_CreepMarginSize, 0, 10, true>},
};

// The three step pictures share one class and so do the three step texts, so the step can be known
// only from the control's name. The paper size and tray boxes are the classes that the paper
// dialogs use.
const Entry kNavi[] = {
    {"BTN_D081_NAVIBACK", &Button<CButton_NaviBack>},
    {"BTN_D081_NAVINEXT", &Button<CButton_NaviNext>},
    {"CMB_D081_PaperSize", &Plain<CComboBox_PaperSize>},
    {"CMB_D081_InputBin", &TrayCombo<1>},
    {"BMP_D081_NaviMediaTypeBitmap", &Plain<CBitmapCtrl_MediaType>},
    {"BMP_D081_NaviStatus_Step1", &Plain<CBitmapCtrl_StatusStep>},
    {"BMP_D081_NaviStatus_Step2", &Plain<CBitmapCtrl_StatusStep>},
    {"BMP_D081_NaviStatus_Step3", &Plain<CBitmapCtrl_StatusStep>},
    {"TXT_D081_NaviStatus_Step1", &Text<CStaticText_StatusStep>},
    {"TXT_D081_NaviStatus_Step2", &Text<CStaticText_StatusStep>},
    {"TXT_D081_NaviStatus_Step3", &Text<CStaticText_StatusStep>},
    {"TXT_D081_NaviStatus_InfoFrame", &Text<CStaticText_StatusText>},
    {"TXT_D081_NaviStatus_Info", &Text<CStaticText_StatusText>},
    {"TXT_D081_NaviGuidance_InfoFrame", &Text<CStaticText_GuidanceText>},
    {"TXT_D081_NaviGuidance_Info", &Text<CStaticText_GuidanceText>},
};

// A half-open range over one table: begin is its first entry and end lies one past its last. It
// erases the length from the array type, so that tables of different sizes can stand side by side
// in kGroups.
struct Group {
  const Entry* begin;
  const Entry* end;
};

// The length is deduced from the array, so adding or removing rows needs no count to be kept. A
// table still has to be listed in kGroups: its names are not found otherwise, and their controls
// silently go by type.
template <size_t N>
constexpr Group GroupOf(const Entry (&entries)[N]) {
  return Group{entries, entries + N};
}

// The search order of the groups.
constexpr Group kGroups[] = {
    GroupOf(kPrintPosition),
    GroupOf(kConfiguration),
    GroupOf(kPaperOutput),
    GroupOf(kGraphics),
    GroupOf(kLayoutWatermark),
    GroupOf(kSpecialPagesTab),
    GroupOf(kBasic),
    GroupOf(kWatermarkForm),
    GroupOf(kTrayOutput),
    GroupOf(kPerfectBinding),
    GroupOf(kProfiles),
    GroupOf(kJobIdentity),
    GroupOf(kSaveLoadSettings),
    GroupOf(kPaperDialogs),
    GroupOf(kFoldingBooklet),
    GroupOf(kImageDialogs),
    GroupOf(kEditWatermark),
    GroupOf(kDeviceDialogs),
    GroupOf(kBindingMargin),
    GroupOf(kSpecialPagesDialogs),
    GroupOf(kTabMarginShift),
    GroupOf(kForms),
    GroupOf(kEditSetting),
    GroupOf(kCustomForm),
    GroupOf(kHeaderFooter),
    GroupOf(kTrimmingPoster),
    GroupOf(kNavi),
};

// Every name with the entry that decides for it: the first in the search
// order. Built once; names are compared exactly.
const std::unordered_map<std::string_view, Maker>& NameIndex() {
  // A local static is initialised at the first call, and the language makes that happen once even
  // if several threads arrive together. After that the map is only read, through a const
  // reference.
  static const std::unordered_map<std::string_view, Maker> index = [] {
    std::unordered_map<std::string_view, Maker> map;
    for (const Group& group : kGroups)
      for (const Entry* entry = group.begin; entry != group.end; ++entry) map.emplace(entry->name, entry->make);
    return map;
  }();
  return index;
}

}  // namespace

// Does a single hash lookup and calls one maker. The name is viewed, not copied, for the search,
// and the new object is not recorded here, so the returned pointer must be kept by the caller. A
// maker is not followed by a second try: if the deciding entry gives null, no later table is
// asked.
CCtrlBase* CreateNamedControl(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name,
                              const std::string& parentName, void* companion) {
  const auto& index = NameIndex();
  const auto found = index.find(name);
  if (found == index.end()) return nullptr;
  // The temporary Args lasts until the maker has returned, which is long enough for its
  // references. The maker may still give null, and the caller cannot tell this from an unknown
  // name.
  return found->second(Args{uiInfo, dataMgr, dialog, name, parentName, companion});
}

// Tells whether a name has an entry, not whether a control can be made. For BTN_D018_SaveSetting
// it is true, yet CreateNamedControl gives null for that name when no companion is passed.
bool IsNamedControl(const std::string& name) {
  return NameIndex().count(name) != 0;
}

}  // namespace Kvpf
