// The device model manager and the generic features over the sample model
// and small descriptions of the tests' own, with the layer's Unidrv and
// PostScript cores.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/DeviceModel_PlugIn.h"
#include "model_fixture.h"
#include "settings/DmeSettings.h"
#include "util/CoreUtil.h"

namespace {

using Kvpf::CDeviceModelMgr;
using model_test::Core;
using model_test::CoreKind;
using model_test::CoreModel;
using model_test::KindName;
using pal::printcore::Attribute;

// Builds the table of features that stands in for a print core's own list; a row holds the
// keyword, the options, the default option and the feature's attributes. The tests hand the same
// table to both core kinds, so a result that differs between Unidrv and PostScript comes from the
// kind and not from the data. Changing a default or an option here changes expected values in many
// tests below.
CoreModel SampleCore() {
  CoreModel m;
  // The rectangle has four different numbers so that a changed order of its sides shows up in the
  // attribute test. "Letter" carries no attributes. Among these features this is the one with a
  // display name, which later tests read back as the core's own text.
  m.features.push_back(
      {"PageSize",
       {{"A4", {Attribute::Size("PaperDimension", 210000, 297000), Attribute::Rect("ImageableArea", 1, 2, 3, 4)}},
        {"Letter", {}}},
       "A4",
       {Attribute::Wide("DisplayName", u"Page Size")}});
  // A core feature that must stay out of the manager's list. With the small descriptions, which
  // declare no such feature or do not list names at all, it would otherwise turn up after the
  // description's features.
  m.features.push_back({"RESDLL", {{"x", {}}}, "", {}});
  // The "%" in front keeps this name out of the list, yet the PostScript core still answers for it
  // when it is asked by name. The default is "Letter", so a test that sets "A4" asks for a real
  // change.
  m.features.push_back({"%PageRegion", {{"A4", {}}, {"Letter", {}}}, "Letter", {}});
  // The default is the second option on purpose. A mapped feature that reads "Bottom" has
  // therefore translated the core's current option "Lower"; one that just took its first option
  // would read "Top".
  m.features.push_back({"InputSlot", {{"Upper", {}}, {"Lower", {}}, {"Manual", {}}}, "Lower", {}});
  m.features.push_back({"ColorModel", {{"CMYK", {}}, {"Gray", {}}}, "CMYK", {}});
  return m;
}

// Uses EXPECT and not ASSERT because the ASSERT macros return without a value and so cannot stand
// in a function that returns one. When the call fails the test is marked as failed and the caller
// still gets whatever is in the vector. The call is expected to succeed on a manager whose Init
// failed as well, with an empty list.
std::vector<std::string> List(CDeviceModelMgr& mgr) {
  std::vector<std::string> out;
  EXPECT_EQ(mgr.GetFeatureKeywords(out), S_OK);
  return out;
}

// Tests over the sample model. The public DEVMODE and the private part belong to the fixture and
// not to a manager, so two managers made in one test work on the same document settings, which the
// save test relies on. GoogleTest builds a new fixture for each test, but the rounds of a loop
// inside one test share this state.
class SampleManager : public pal::test::SandboxTest {
 protected:
  // The manager gets the addresses of the fixture's DEVMODE and private part, so it must not be
  // used after the fixture is gone. The tests declare their core before the manager, which makes
  // the manager the first of the two to be destroyed.
  std::unique_ptr<CDeviceModelMgr> Make(const Core& core) {
    return model_test::MakeManager(core, driver_.printer(), loader_, &devmode_, &part_);
  }
  core_test::SampleDriver driver_;
  Kvpf::CDXDSingleton loader_;
  // Zeroed, so dmFields is 0 and no public field counts as given until a test sets both the field
  // and its bit.
  DEVMODEW devmode_{};
  model_test::PrivatePart part_;
};

// Compares the whole list, order included, for both core kinds. A feature added to the sample
// description, or moved in it, needs the same change in the expected list. The last three names,
// "PageSize", "InputSlot" and "ColorModel", are those that come from SampleCore.
TEST_F(SampleManager, ListsDescriptionFeaturesThenTheCoresOwn) {
  for (CoreKind kind : {CoreKind::Unidrv, CoreKind::PostScript}) {
    SCOPED_TRACE(KindName(kind));
    Core core(kind, SampleCore());
    auto mgr = Make(core);
    // The description's features in its order, then the core's that no
    // description feature maps, without "RESDLL" and the "%" names. The 252
    // special-pages flags stand in one block after the add dialogs' states.
    std::vector<std::string> listed = List(*mgr);
    const auto is_flag = [](const std::string& f) { return f.starts_with("SP_CNST_"); };
    // Finds the first flag, then the first name after it that is not a flag; the distance between
    // the two is the length of the block. If there were no flags at all, both iterators would be
    // the end of the list and the distance 0.
    const auto flags = std::find_if(listed.begin(), listed.end(), is_flag);
    const auto after = std::find_if_not(flags, listed.end(), is_flag);
    EXPECT_EQ(after - flags, 252);
    // This has to stop the test, since the next line reads the element before the block and there
    // is none when the block starts the list.
    ASSERT_NE(flags, listed.begin());
    EXPECT_EQ(*(flags - 1), "IsOpenAddExceptionsDialog");
    // No flag may follow the block. Together with the count this shows that the flags stand
    // together and are not scattered over the list.
    EXPECT_EQ(std::find_if(after, listed.end(), is_flag), listed.end());
    // Takes the block out so that the expected list below need not spell out its names. Erasing
    // makes both iterators invalid, so the checks that use them have to come first.
    listed.erase(flags, after);
    EXPECT_EQ(listed,
              (std::vector<std::string>{
                  "RESDLL", "ModelName", "PaperSize", "SelectedFormName", "SelectedFormType", "PaperType",
                  "MediaWeight", "FuserMode", "InputBin",
                  // The paper of special pages, with the colours their
                  // ticket names.
                  "SPPaperSize", "PaperColor", "SPPaperColor", "SPPaperType", "SPTray8Inserter", "SPCustomPageWidth",
                  "SPCustomPageLength", "SPPaperSize2nd", "SPPaperColor2nd", "SPPaperType2nd", "SPTray8Inserter2nd",
                  "SPCustomPageWidth2nd", "SPCustomPageLength2nd",
                  "Duplex", "Orientation", "DuplexOption", "OutputColor",
                  "Resolution",
                  "Finisher", "Staple", "OutputBin", "JobType", "HardDisk", "SecurePassword", "Booklet", "JobOffset",
                  "TonerSave", "MailboxBin", "WarningDisplaying", "IsOpenNaviDialog", "NaviStatus",
                  // The settings the job header reports.
                  "PDLKind", "pfsst_PJLUTF8", "pfsst_FeatureSet", "pfsst_DeviceType", "pfsst_ImagerType",
                  "pfsst_VPIF_SpecialPages",
                  "pfsst_PJLJobInfoCommentExtention", "OutputPSLevel", "PJLInfo", "AccountingSystem",
                  "AccountIDSelection", "DeviceCollate", "PJLCollate", "MultipleUp", "ImageOrder", "MarginPosition", "BindingMargin",
                  "PageLayout", "PosterMode", "StapleInMenu", "1Staple", "2Staple", "PunchHoleInMenu", "ImageQuality", "ImageType",
                  "ImageAdjustmentMode", "pfsst_AutoColorDetection", "Screen", "GuaranteePrint", "HalftonePrint",
                  "pfsst_TonerSave", "BannerSheet",
                  "TabMarginShift", "OffsetStacking", "PJLOutputBin", "OutputOption", "LineWeightAdjustment",
                  "DeviceSidePreview", "DelayedPrintTime", "MailboxNumber", "MailboxPassword", "SecurePrintUserID",
                  "RetrieveDocType", "RetrieveDocName", "FormFolder", "FormName", "ShareCustomForm", "WatermarkOptions",
                  "wmText", "wmLogfont", "wmColor", "wmScale", "wmName", "wmID", "wmType", "wmBitmap", "wmTimeFormat",
                  "wmAngle", "wmDensity", "wmPosition", "wmHorizontal", "wmVertical", "wmBorder", "wmRepeatOnWholePage",
                  "WaterMarkDefaultList", "FaxResolution", "FaxPrintReport", "PhonebookAddressMax",
                  "PhonebookExpansion", "ReentryFaxAddress", "RestrictMultiaddressSend", "AddressSpecifyingMethod",
                  // The printer's set-up and the settings programs' document settings.
                  "TrayComposition", "HCFTray", "InstalledMemory", "pfsst_FeedDirection", "CustomPageWidth",
                  "CustomPageLength", "PaperSize_Tray1", "PaperDirection_Tray1", "PaperType_Tray1", "PaperWidth_Tray1",
                  "PaperLength_Tray1", "PaperSize_Tray2", "PaperDirection_Tray2", "PaperType_Tray2", "PaperWidth_Tray2",
                  "PaperLength_Tray2", "NetworkAddress", "CommunityName", "InstallableOptionList", "ROMVersion", "CapsOtherChanged",
                  "CapsPapersChanged", "CapsInputBinsChanged", "CapsExtentChanged",
                  "PaperColor_Tray1", "PaperColor_Tray2", "Custom01_CustomName", "ADCResult", "PaperSize_Tray3", "PaperDirection_Tray3", "PaperType_Tray3",
      "PaperWidth_Tray3", "PaperLength_Tray3", "PaperColor_Tray3", "ValidTray", "DeviceImage", "GetTrayInfomation", "OutputPaperSize", "FitToNewPage",
                  "FinishingSize", "BodyPaperSize", "CoverPaperSize", "SeparatorOptions", "CenterMargin",
                  "ProfileInputImage", "MixPageOrientation", "ProColorTemperature", "ProGammaCorrection",
                  // Special pages.
                  "SpecialPagesSummary", "CoverOptions", "CoverPrintingOptions", "BackCoverPrintingOptions",
                  "InsertOptions", "InsertPages", "InsertQuantity", "ExceptionPages", "ExceptionDuplex",
                  // The paper controls' No Change flags and paper selection buttons.
                  "SPPaperSizeNoChange", "SPPaperColorNoChange", "SPPaperTypeNoChange", "ExceptionDuplexNoChange",
                  "OpenSPAdvancedPaperSelection", "OpenSPAdvancedPaperSelection2nd", "SPNoChange", "DecimalComma",
                  "NumberInSequence", "Parentheses_Left", "Parentheses_Right", "OpenAddCovers", "OpenAddInserts",
                  "OpenAddExceptions", "IsOpenAddCoversDialog", "IsOpenAddInsertsDialog", "IsOpenAddExceptionsDialog",
                  "HFUserNameToPrint", "HFUserNamePosition", "HFUserIDToPrint", "HFUserIDPosition", "HFDocNameToPrint",
                  "HFDocNamePosition", "HFPageNumberToPrint", "HFPageNumberPosition", "HFDateToPrint", "HFDatePosition",
                  "HFTimeToPrint", "HFTimePosition", "HFFont", "HFFontColor", "HFFontBold", "HFFontItalic", "HFFontSize",
                  // The header and footer dialog's items.
                  "HFPrintedItems",
                  "MarginsEntryList", "Margins_Left", "Margins_Top", "Margins_Right", "Margins_Bottom", "MarginsEntry1_PaperSize", "MarginsEntry1_Left", "MarginsEntry1_Top", "MarginsEntry1_Right", "MarginsEntry1_Bottom", "MarginsEntry2_PaperSize", "MarginsEntry2_Left", "MarginsEntry2_Top", "MarginsEntry2_Right", "MarginsEntry2_Bottom",
                  // The print margins dialog's other sizes, whether margins are given, entries 3 to 6.
                  "MarginsEntry_OtherSize", "SpecifyMargins",
                  "MarginsEntry3_PaperSize", "MarginsEntry3_Left", "MarginsEntry3_Top", "MarginsEntry3_Right", "MarginsEntry3_Bottom",
                  "MarginsEntry4_PaperSize", "MarginsEntry4_Left", "MarginsEntry4_Top", "MarginsEntry4_Right", "MarginsEntry4_Bottom",
                  "MarginsEntry5_PaperSize", "MarginsEntry5_Left", "MarginsEntry5_Top", "MarginsEntry5_Right", "MarginsEntry5_Bottom",
                  "MarginsEntry6_PaperSize", "MarginsEntry6_Left", "MarginsEntry6_Top", "MarginsEntry6_Right", "MarginsEntry6_Bottom",
                  "Sealwise", "FontSetupNotAppFontSize", "DocPropFileName", "PrinterPreference", "IsIEProtectedProcess",
                  // What the controls of the sheets read.
                  "Units", "HotKeyTable", "IsHelpHotKeyDown", "IsDefultCancelBtnDown", "pfsst_UseToolTip",
                  // The paper source, the RAM disk, the devmode emulation and the font substitution.
                  "PaperTraySelectionMethod", "DefaultSource", "RamDisk", "DevmodeEmulation", "PrintQuality", "YResolution", "Copies", "Collate",
                  "pfsst_RQ6931_JIS2004",
                  "DontSubstiture",
                  // Which display the user is on; where the document sheet opens.
                  "CurrentDisplay", "StartFaxSheetPage",
                  // What auto-configuration reads into a number with limits.
                  "Config_DiffusionValue_BlackLow",
                  // The push buttons' and menu items' actions, and the combo
                  // boxes' extension.
                  "Defaults", "DefaultAll", "Help", "OpenVersions", "FinishingMenu", "FinishingDetails",
                  "OutputSummary",
                  // The printer set-up sheet's settings and the print
                  // details dialog's button.
                  "SetupPaperSize", "SetupPaperSource", "SetupBindingMargin", "PrintDetails",
                  "PrinterSetup", "PrinterStatus", "JobTypeSetup", "InstallableOptionsInfo", "BiDiSetupInfo", "InstallableOptions", "BidiCommunication", "pfsst_UseComboBoxExtension", "MaxBookletNumber", "CenterMarginInfo", "Divide", "SheetsPerSubsets", "BookletFinishing", "CenterMarginWidth", "SaveCustomForm", "DeleteCustomForm",
                  // The custom form dialog's settings and the colour profile page's.
                  "CustomFormName", "CustomFormWidth", "CustomFormLength", "AddCustomForm", "IsSelectCommonForm",
                  "CustomFormListView", "CustomFormSizeInfo", "PaperType_CustomForm", "IsCustomDlgReadyToClose",
                  "ProFileSettings", "ProfileMonitor", "MonitorICCSetting", "InputImageICCSetting", "ProFileBrowseTitle",
                  "Pro_Browse",
                  // The print position dialog, and the names its range texts are built from.
                  "PrintPositionName", "LeftRightShift", "UpDownShift", "PrintPositionBackSide",
                  // The special pages list's buttons and pictures.
                  "SPAddCovers", "SPAddInserts", "SPAddExceptions", "SPEditEntries", "SPDeleteEntries",
                  "SPDeleteAllEntries", "SPUndoEntries", "SPIncreasePageOrder", "SPDecreasePageOrder", "Cancel",
                  // The special pages dialogs' buttons.
                  "OK", "CoverSelectPaper", "BackCoverSelectPaper", "InsertSelectPaper", "ExceptionSelectPaper", "InputRange",
                  "Units_Millimeter", "Units_Inches", "Units_Points",
                  // The edit-settings dialog's buttons and comment, and the
                  // special pages as the favorite settings tree opens them.
                  "FavoriteUp", "FavoriteDown", "FavoriteDelete", "FavoriteCommentEdit", "FavoriteSpecialPages",
                  // The graphics and image settings.
                  "SpecifyPrintPosition", "PrintPosition", "PrintPositionTitle", "AdjustPrintPosition",
                  "PrintPositionBitmap", "GraphicsZoomValue", "TonerSaveTitle", "GraphicsMode", "RGBColorCorrection",
                  "CMYKColorCorrection", "TargetColor", "LowDensity_Cyan", "LowDensity_Magenta", "LowDensity_Yellow",
                  "LowDensity_Black", "MiddleDensity_Cyan", "MiddleDensity_Magenta", "MiddleDensity_Yellow",
                  "MiddleDensity_Black", "HighDensity_Cyan", "HighDensity_Magenta", "HighDensity_Yellow",
                  "HighDensity_Black", "ElementSettingsMode", "LightnessAll", "LightnessImage", "LightnessText",
                  "LightnessGraph", "ContrastAll", "ContrastImage", "ContrastText", "ContrastGraph", "SaturationAll",
                  "SaturationImage", "SaturationText", "SaturationGraph", "pfsst_QMR",
                  // The predefined favorites and the one in use, and the dialogs and tab the rules watch.
                  "FavoriteDefaultList", "FavoriteCurrentSelName", "FavoriteCurrentSelID", "IsFavoriteChanged",
                  "wmOldName", "IsOpenBookletCreationDialog", "IsOpenWatermarkDialog",
                  "Watermark", "WatermarkMenu", "NewWatermark", "EditWatermark", "DeleteWatermark",
                  "wmPreviewInColor", "wmPreviewPaperSize", "wmPreviewOrientation", "BookletLayout", "IsNewWatermark",
                  "UniversalEmphasisPrint", "IsOpenFaxTab",
                  // The Paper/Output tab's summaries, what its pictures follow, its menu's dialogs.
                  "PaperSummary", "FinishingSummary", "EnableMixSizePrint", "HolePunchingSettings",
                  "TransparencySeparatorsMenu", "MixedSizeSettingsMenu", "SeparatorsCoversMenu",
                  // The job identity and saved-settings dialogs.
                  "AccountMode", "SelectAccountingID", "MinDigitPasscode", "SpecifyJobOwnerName_Admin",
                  "JobOwnerName_Admin", "JobOwnerNamePassword_Admin", "DomainID_Admin", "AccountID_Admin",
                  "BillingID_Admin", "BillingIDPassword_Admin", "AccountPopup_Admin",
                  "DisplayPreviousAccountSettings_Admin", "HideJobOwnerName_Admin", "HideAccountID_Admin",
                  "SpecifyJobOwnerName_User", "JobOwnerName_User", "JobOwnerNamePassword_User", "DomainID_User",
                  "AccountID_User", "BillingID_User", "BillingIDPassword_User", "AccountPopup_User",
                  "DisplayPreviousAccountSettings_User", "HideJobOwnerName_User", "HideAccountID_User",
                  "JobOwnerName_LoginName", "AccountSpecify", "JobOwnerName_Popup", "JobOwnerNamePassword_Popup",
                  "DomainID_Popup", "AccountID_Popup", "BillingID_Popup", "BillingIDPassword_Popup", "UserDetailsOK",
                  "SpecifySecurePrintUserID", "SecurePrintUserID_dravobackup", "SecurePrintPasscode", "SettingName",
                  "SettingNameSelect", "Favorites", "SaveSettingOK", "DeleteSetting",
                  // ---- favorites: the edited name, the room for user favorites, the save
                  // dialog's name and comment, the import and export buttons and their texts.
                  "FavoriteNameEdit", "SelectFavoriteName", "FavoriteNameSelect", "FavoriteCommentSave",
                  "OpenFavoriteFileRead", "OpenFavoriteFileSave", "FavoriteFileType", "FavoriteFileFilter",
                  "FavoriteFileReadTitle", "FavoriteFileSaveTitle",
                  // Perfect binding, trimming and the paper navigation.
                  "EnablePerfectBinding", "BindingPosition", "CutMethod", "CenterPaperSize", "PerfectBindingUnits",
                  "FinishingSizeLength", "FinishingSizeWidth", "EnableFinishingSizeShift",
                  "FinishingSizeShift_HeadTail", "FinishingSizeShift_Fore", "EnableImagePositionShift",
                  "ImagePositionShift_Height", "ImagePositionShift_Width", "EnableTrimAngleShift_HeadTail",
                  "EnableTrimAngleShift_Fore", "TrimAngleShift_Head", "TrimAngleShift_Tail", "TrimAngleShift_Fore",
                  "EnableTrimPositionShift", "TrimPositionShift_HeadTail", "EnableCoverPositionShift",
                  "CoverPositionShift_Vertical", "CoverPositionShift_Horizontal", "PerfectBindingSettingSummary",
                  "Creep", "CreepPaperType", "NormalPaperCreepSize", "ThickPaperCreepSize", "CreepSize",
                  "CreepMarginSize", "BookletTrim", "StandardPaperSize", "BookletStandardPaper",
                  "BookletOutputPaperSize", "TrimWidth", "TrimHeight", "TrimWidthLongEdgeSize",
                  "TrimHeightShortEdgeSize", "TrimHeightMinFinishSize", "AdjustTrimPosition", "TrimmingSizeText",
                  "NaviMediaType", "NaviGuidance", "BypassPaperType", "IsNaviPaperSizeCanSelectInEnvelope",
                  "IsNaviPaperSizeCanSelectInPostcard", "IsNaviPaperSizeCanSelectInLong",
                  "IsNaviPaperTypeCanSelectInEnvelope", "IsNaviPaperTypeCanSelectInPostcard",
                  "IsNaviPaperTypeCanSelectInLabel", "IsNaviPaperTypeCanSelectInThick",
                  "IsNaviPaperTypeCanSelectInCoated", "IsNaviPaperTypeCanSelectInLong",
                  "IsNaviPaperTypeCanSelectInPlain", "IsNaviPaperTypeCanSelectInOther",
                  "IsNaviBypassPaperTypeCanSelectInEnvelope", "IsNaviBypassPaperTypeCanSelectInPostcard",
                  "IsNaviBypassPaperTypeCanSelectInLabel", "IsNaviBypassPaperTypeCanSelectInThick",
                  "IsNaviBypassPaperTypeCanSelectInCoated", "IsNaviBypassPaperTypeCanSelectInLong",
                  "IsNaviBypassPaperTypeCanSelectInPlain", "IsNaviBypassPaperTypeCanSelectInOther", "NaviNext",
                  "NaviBack", "NaviStatusInfo", "NaviStep1", "NaviStep2", "NaviStep3", "NaviStep1Current",
                  "NaviStep2Current", "NaviStep3Current",
                  "IsOpenTrimmerSquareFoldDialog", "IsOpenAdvancedTraySelection",
                  // The watermark and form tab, the device links and the edge-erase page.
                  "FormBrowseFilter", "FormBrowseTitle", "FormOverlayName", "RegisterForm", "WatermarkFormDefaults",
                  "IsOpenWatermarkFormTab", "IsOpenEdgeErasePropPage", "InvokeEWS", "InvokeBidi",
                  "BiDirectionalCommunication", "MakerLogo", "GetPrinterInformation", "FormOverlayBrowse",
                  "InstallableOptionsProduct", "InstallableOptionsDefaults",
                  "EdgeErase", "EdgeEraseWidth",
                  // The Advanced tab's offset intervals, document monitor and tab margin shift.
                  "OffsetPageInterval", "OffsetSetInterval", "UseDocumentMonitor", "TabMarginShiftValue", "ActSetup",
                  "OpenTabStockSetupMargin",
                  // Advanced configuration.
                  "UsedPSMemory", "JobTimeOut", "WaitTimeOut", "MinFontSizeAsOutline", "MaxFontSizeAsBitmap",
                  "DevmodeEmulationDisplaySwitch", "LaunchWebBrowser", "SpecifyURL", "MailNotify", "EMailAddress",
                  // Separators, transparency separators, folding and the about box.
                  "InsertSeparators", "SeparatorLocations",
                  "SeparatorLocation01", "SeparatorLocation02", "SeparatorLocation03", "SeparatorLocation04",
                  "SeparatorLocation05", "SeparatorLocation06", "SeparatorLocation07", "SeparatorLocation08",
                  "SeparatorLocation09", "SeparatorLocation10", "SeparatorLocation11", "SeparatorLocation12",
                  "SeparatorLocation13", "SeparatorLocation14", "SeparatorLocation15", "SeparatorLocation16",
                  "SeparatorLocation17", "SeparatorLocation18", "SeparatorLocation19", "SeparatorLocation20",
                  "SeparatorTray", "FrontCoverTray", "BackCoverTray", "OHPPaperTray", "IsOpenSeparatorsCoversDialog",
                  "IsOpenTransparencySeparatorsDialog", "IsOpenFoldingDialog", "OpenAdvancedPaperSelection",
                  "FoldingType", "BiFoldSingleTitle", "BiFoldMultipleTitle", "CTriFoldSingleTitle",
                  "ZTriFoldSingleTitle", "pfsst_OEM", "pfsst_NewCI", "MakerWebSite", "CorporateLogo",
                  // Mixed sizes.
                  "IsOpenMixSizeDialog", "pfsst_MixSizeSettingPattern", "MixPageSize", "ImageRotation",
                  "FitToOrientation", "ZFoldHalfSheet", "ZFoldHalfSheetOrientation", "BindPosition",
                  "MixSizeInfo_A", "MixSizeInfo_B",
                  "PageSize", "InputSlot", "ColorModel"}));
    // Asks for the list again, because the first copy has lost its flags.
    std::vector<std::string> got = List(*mgr);

    // Public-only features answer by keyword but are not listed.
    EXPECT_EQ(std::count(got.begin(), got.end(), "AppZoomValue"), 0);
    // The value counts once its bit is in dmFields, so both lines are needed. The manager already
    // exists at this point and is not initialised again: reading "80" shows that it looks into the
    // caller's DEVMODE at the time of the call and not into a copy taken earlier.
    devmode_.dmFields |= DM_SCALE;
    devmode_.dmScale = 80;
    std::string value;
    ASSERT_EQ(mgr->GetValue("AppZoomValue", value), S_OK);
    EXPECT_EQ(value, "80");
  }
}

// Walks the path a settings page would take: list the options, read the current value, set another
// one and read it back. The same steps run over two features of the description and one that only
// the core has, to show that callers need not know which side a feature comes from.
TEST_F(SampleManager, FeaturesListOptionsAndCurrentValuesAndKeepWhatIsSet) {
  for (CoreKind kind : {CoreKind::Unidrv, CoreKind::PostScript}) {
    SCOPED_TRACE(KindName(kind));
    Core core(kind, SampleCore());
    auto mgr = Make(core);
    // Each value to set differs from the feature's default, so reading it back proves that the
    // write arrived. "InputSlot", for example, starts as "Lower" and is set to "Manual".
    struct Case {
      const char* feature;
      std::vector<std::string> options;
      const char* set;
    } cases[] = {
        {"Staple", {"None", "TopLeft", "DualLeft", "SaddleStitch"}, "DualLeft"},
        {"OutputBin", {"CenterTray", "FinisherTray", "SideTray"}, "SideTray"},
        {"InputSlot", {"Upper", "Lower", "Manual"}, "Manual"},  // the core's own
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.feature);
      std::vector<std::string> options;
      ASSERT_EQ(mgr->GetOptionKeywords(c.feature, options, 0), S_OK);
      EXPECT_EQ(options, c.options);
      std::string before, after;
      ASSERT_EQ(mgr->GetValue(c.feature, before), S_OK);
      // The value read before any change has to be one of the listed options. An index equal to
      // the number of options means "not found", so the check is for an index below it.
      EXPECT_EQ(mgr->GetOptionIndex(c.feature, before.c_str()) < options.size(), true);
      ASSERT_EQ(mgr->SetValue(c.feature, c.set), S_OK);
      ASSERT_EQ(mgr->GetValue(c.feature, after), S_OK);
      EXPECT_EQ(after, c.set);
      // An unknown option gives the number of options and not a negative number: 4 for "Staple", 3
      // for "InputSlot". A caller has to compare the index with the count before using it.
      EXPECT_EQ(mgr->GetOptionIndex(c.feature, "NoSuchOption"), options.size());
    }
    // Unknown features.
    std::string value = "x";
    // The string starts as "x" to show that a failed read empties it. A caller that ignores the
    // result sees an empty text and not the value of an earlier read.
    EXPECT_EQ(mgr->GetValue("NoSuchFeature", value), E_FAIL);
    EXPECT_EQ(value, "");
    EXPECT_EQ(mgr->SetValue("NoSuchFeature", "On"), E_FAIL);
    // The same rule as for an unknown option: a feature that does not exist has no options, so its
    // count, 0, is the answer. On its own a 0 therefore does not say that the first option was
    // found.
    EXPECT_EQ(mgr->GetOptionIndex("NoSuchFeature", "On"), 0u);
    // An unknown feature still gets a number here instead of an error. 11 is different from the
    // types the known features of these tests report, which are 6, 7 and 8.
    EXPECT_EQ(mgr->GetInputType("NoSuchFeature"), 11);
    EXPECT_EQ(mgr->GetFeatureType("NoSuchFeature"), 0);
    PCSTR* options = nullptr;
    DWORD count = 0;
    // A null name is told apart from an unknown one: it gives E_INVALIDARG, while a name that no
    // feature has gives E_FAIL in the calls above.
    EXPECT_EQ(mgr->GetOptions(nullptr, &options, &count, 0), E_INVALIDARG);
  }
}

// Writes through one manager, saves, and reads through two others. This shows which settings go
// with the document and which stay with the printer.
TEST_F(SampleManager, ValuesSavedThroughTheStoresComeBackInAFreshManager) {
  Core core(CoreKind::Unidrv, SampleCore());
  {
    // The inner block destroys the first manager before the others are made. What they read can
    // then only come from the stores and not from the memory of a living manager.
    auto mgr = Make(core);
    ASSERT_EQ(mgr->SetValue("Staple", "TopLeft"), S_OK);
    ASSERT_EQ(mgr->SetValue("JobType", "SamplePrint"), S_OK);
    ASSERT_EQ(mgr->SetValue("Finisher", "BFinisher"), S_OK);
    // Takes the three values set above to the stores. "Staple" and "JobType" end up with the
    // document, "Finisher" with the printer, as the table below shows.
    ASSERT_EQ(mgr->SaveSettings(driver_.printer(), 0), S_OK);
  }
  // Document settings travel in the DEVMODE, device options in the
  // printer's data: a fresh manager over the same DEVMODE has both, one over
  // a new DEVMODE has only the device options.
  model_test::PrivatePart other;
  // The two managers share the core, the printer and the public DEVMODE and differ in the private
  // part alone. A value that differs between them was therefore kept in the private part.
  auto fresh = Make(core);
  auto blank = model_test::MakeManager(core, driver_.printer(), loader_, &devmode_, &other);
  // The middle column is what the manager over the saved private part reads, the last one what the
  // manager over an empty private part reads. "Staple" was saved as "TopLeft" and falls back to
  // "None" without the part. "Finisher" reads "BFinisher" in both. The features that were not set
  // show their defaults in both columns.
  struct Case {
    const char* feature;
    const char* value;
    const char* in_new_devmode;
  } cases[] = {
      {"Staple", "TopLeft", "None"},
      {"JobType", "SamplePrint", "NormalPrint"},
      {"OutputBin", "CenterTray", "CenterTray"},
      {"Duplex", "DuplexLongEdge", "DuplexLongEdge"},  // the configuration file's default
      {"Finisher", "BFinisher", "BFinisher"},
      {"HardDisk", "True", "True"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.feature);
    std::string value;
    ASSERT_EQ(fresh->GetValue(c.feature, value), S_OK);
    EXPECT_EQ(value, c.value);
    ASSERT_EQ(blank->GetValue(c.feature, value), S_OK);
    EXPECT_EQ(value, c.in_new_devmode);
  }
  EXPECT_EQ(fresh->IsSettingsLoaded(), 1);
  EXPECT_EQ(fresh->GetSettingKind(), 0);
}

// The name has no feature in the description and is kept out of the list, so a read or write of it
// can only be passed on to the core. Both cores have it in their table, so the different answers
// come from the way the manager treats the two kinds. Reading and writing follow the same rule.
TEST_F(SampleManager, ACoreOnlyNameWithoutAFeatureReachesOnlyThePostScriptCore) {
  struct Case {
    CoreKind kind;
    HRESULT expected;
  } cases[] = {{CoreKind::Unidrv, E_FAIL}, {CoreKind::PostScript, S_OK}};
  for (const Case& c : cases) {
    SCOPED_TRACE(KindName(c.kind));
    Core core(c.kind, SampleCore());
    auto mgr = Make(core);
    PCSTR option = nullptr;
    EXPECT_EQ(mgr->GetCurrentOption("%PageRegion", &option), c.expected);
    DWORD result = 0;
    EXPECT_EQ(mgr->SetOption("%PageRegion", "A4", &result), c.expected);
  }
}

// Texts and types can come from three places: the description, the model's resource library and
// the core. The test uses the PostScript core because the name of "PageSize" has to come from
// there.
TEST_F(SampleManager, DisplayNamesAndTypesComeFromTheDescription) {
  Core core(CoreKind::PostScript, SampleCore());
  auto mgr = Make(core);
  std::u16string name;
  ASSERT_TRUE(mgr->GetFeatureDisplayName("Duplex", name));
  EXPECT_EQ(name, u"2-Sided Printing");
  // This name is held as a reference into the resource library. If it could not be resolved, the
  // result would be the fallback "unknown" or the raw reference with "RESDLL" in it, so both are
  // ruled out. The text itself is not compared, which leaves the library free to change it.
  ASSERT_TRUE(mgr->GetFeatureDisplayName("ModelName", name));
  EXPECT_NE(name, u"unknown");  // a string of the model's resource library
  EXPECT_EQ(name.find(u"RESDLL"), std::u16string::npos);
  ASSERT_TRUE(mgr->GetOptionDisplayName("Duplex", "None", name, 0));
  EXPECT_EQ(name, u"Off");
  ASSERT_TRUE(mgr->GetFeatureDisplayName("PageSize", name));
  EXPECT_EQ(name, u"Page Size");  // the core's
  EXPECT_EQ(mgr->GetInputType("SecurePassword"), 7);
  EXPECT_EQ(mgr->GetInputType("Duplex"), 6);
  // A feature that only the core has reports 6, the number that a description's "PickOne" gives,
  // so a page can show it in the same way as a described feature.
  EXPECT_EQ(mgr->GetInputType("InputSlot"), 6);
  EXPECT_EQ(mgr->GetFeatureType("Duplex"), 1);

  std::vector<std::string> values;
  // The sides are not listed in the order in which SampleCore gives them. The rectangle 1, 2, 3, 4
  // comes back as its second, fourth, third and first number. Code that reads the list by position
  // depends on this order.
  ASSERT_EQ(mgr->GetOptionAttributeValues("PageSize", "A4", "ImageableArea", values), S_OK);
  EXPECT_EQ(values, (std::vector<std::string>{"2", "4", "3", "1"}));
  // The vector is emptied between the calls so that each comparison sees the values of its own
  // call alone.
  values.clear();
  ASSERT_EQ(mgr->GetOptionAttributeValues("PageSize", "A4", "PaperDimension", values), S_OK);
  EXPECT_EQ(values, (std::vector<std::string>{"210000", "297000"}));
  values.clear();
  // An option's bitmap comes back as one text with the library and the number joined by "=". A
  // feature's bitmap is instead split into two values, as the test on attribute value lists shows.
  ASSERT_EQ(mgr->GetOptionAttributeValues("ModelName", "Lumeno4200", "*Bitmap:", values), S_OK);
  // Stops the test when the list is empty, because the next line reads its first element.
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(values[0], "Lumeno4200Res.dll=5000");
}

// A code range limits which characters a text setting may hold. It can belong to a feature or to
// one of its options, and the two are read through different calls.
TEST_F(SampleManager, CodeRangeTextLimitsListPlainValuesAndReferencedTexts) {
  Core core(CoreKind::Unidrv, SampleCore());
  auto mgr = Make(core);
  using Texts = std::vector<std::string>;
  // A range is a pair of hexadecimal codes, low then high: "30,39" are the characters 0 to 9,
  // which agrees with the message of the second row. An option with two ranges gives two entries.
  // The last column alone is not enough to tell the results apart: a range that lacks the limit
  // asked for succeeds with no values, while an option without any range fails.
  struct Case {
    const char* feature;
    const char* option;  // null: the feature's own code range
    const char* attribute;
    bool ok;
    Texts values;
  } cases[] = {
      {"SecurePassword", nullptr, "*MinMaxSb:", true, {"30,39"}},
      {"SecurePassword", nullptr, "*ErrMsgID:", true, {"The passcode may hold digits only."}},
      {"SecurePassword", nullptr, "*MinMaxDb:", true, {}},  // a range without double-byte limits
      {"JobType", "SecurePrint", "*MinMaxSb:", true, {"20,7e", "a1,df"}},
      {"JobType", "SecurePrint", "*InhibitCharsSb:", true, {"22,27"}},
      {"JobType", "NormalPrint", "*MinMaxSb:", false, {}},  // no code range on this option
  };
  for (const auto& c : cases) {
    // A null option is shown as "-", since a std::string must not be built from a null pointer.
    SCOPED_TRACE(std::string(c.feature) + " " + (c.option ? c.option : "-") + " " + c.attribute);
    Texts values;
    // A null option in the table picks the call for the feature's own attributes; otherwise the
    // option's attributes are read.
    const HRESULT hr = c.option ? mgr->GetOptionAttributeValues(c.feature, c.option, c.attribute, values)
                                : mgr->GetFeatureAttributeValues(c.feature, c.attribute, values);
    // The table asks for success or failure and leaves the exact code open. The code is printed in
    // hexadecimal when the check fails.
    EXPECT_EQ(SUCCEEDED(hr), c.ok) << std::hex << hr;
    EXPECT_EQ(values, c.values);
  }
}

// A second Init takes up new settings but does not rebuild the features. Callers hold plain
// pointers to features and to the list of names, so both have to stay where they are.
TEST_F(SampleManager, ASecondInitKeepsTheFeaturesAndSeesTheNewDevmode) {
  Core core(CoreKind::Unidrv, SampleCore());
  auto mgr = Make(core);
  Kvpf::CFeature* staple = mgr->FindFeature("Staple");
  ASSERT_NE(staple, nullptr);
  PCSTR const* before = nullptr;
  DWORD count = 0;
  ASSERT_EQ(mgr->GetFeatureList(&before, &count), S_OK);
  // The fixture's DEVMODE has no copies bit, so the 9 read at the end can only come from this one.
  DEVMODEW other{};
  other.dmFields = DM_COPIES;
  other.dmCopies = 9;
  // The new DEVMODE is handed over first, and Init runs after it.
  mgr->SetPublicDevmode(&other);
  ASSERT_EQ(mgr->Init(0), S_OK);
  // Compares addresses and not contents: the same object has to be there after the second Init.
  // The check on the list below does the same for the array of names.
  EXPECT_EQ(mgr->FindFeature("Staple"), staple);
  PCSTR const* after = nullptr;
  ASSERT_EQ(mgr->GetFeatureList(&after, &count), S_OK);
  EXPECT_EQ(after, before);
  LONG copies = 0;
  ASSERT_EQ(mgr->GetIntValue("Copies", &copies), S_OK);
  EXPECT_EQ(copies, 9);
  EXPECT_EQ(mgr->GetCallerFlag(), 0);
}

// Init opens the emulation settings, and a second Init has to leave the object in place, because
// callers keep the pointer that GetDmeSettings returns.
TEST_F(SampleManager, TheConfigurationsDevmodeEmulationIsOpenedOnceByInit) {
  Core core(CoreKind::Unidrv, SampleCore());
  auto mgr = Make(core);
  // The sample's ".cfg" has a "DME,1" section with the form database off.
  Kvpf::DmeSettings* dme = mgr->GetDmeSettings();
  ASSERT_NE(dme, nullptr);
  // The section is present and emulation is still off. The presence of the settings object or of
  // its section therefore does not answer whether emulation is in use; IsDevmodeEmulation does.
  EXPECT_EQ(dme->has_section, 1u);
  EXPECT_EQ(dme->formdb_mode, 0);
  EXPECT_FALSE(mgr->IsDevmodeEmulation());
  ASSERT_EQ(mgr->Init(1), S_OK);
  EXPECT_EQ(mgr->GetDmeSettings(), dme);
}

// Init needs a description and a core. Each block leaves out one of them. The managers are put
// together by hand here, because the fixture's Make supplies both.
TEST_F(SampleManager, InitFailsWithoutADescriptionOrACore) {
  {
    CDeviceModelMgr mgr;
    mgr.SetDescription(loader_.GetDescription(driver_.printer()));
    EXPECT_EQ(mgr.Init(1), E_FAIL);
    EXPECT_EQ(mgr.Reinit(1), E_FAIL);
    // The feature list can be asked for after a failed Init. The call succeeds, as List itself
    // checks, and gives no names.
    EXPECT_EQ(List(mgr).size(), 0u);
  }
  {
    Core core(CoreKind::Unidrv, SampleCore());
    CDeviceModelMgr mgr;
    core.HandTo(mgr);
    EXPECT_EQ(mgr.Init(1), E_FAIL);
    PCSTR option = nullptr;
    // "InputSlot" is in the core's table, but a manager whose Init failed does not pass the
    // question on to it.
    EXPECT_EQ(mgr.GetCurrentOption("InputSlot", &option), E_FAIL);
  }
}

// Descriptions of the tests' own.
class OwnDescription : public pal::test::SandboxTest {
 protected:
  // Installs the text as a driver of its own and makes a manager over the printer that results. No
  // DEVMODE is passed, so tests that need one call MakeManager themselves. Each call installs
  // another driver, which lets one test hold several models at the same time.
  std::unique_ptr<CDeviceModelMgr> Make(const Core& core, const std::string& text) {
    HANDLE printer = drivers_.Install(text);
    return model_test::MakeManager(core, printer, drivers_.Loader(printer));
  }
  model_test::OwnDrivers drivers_;
};

// The description shared by the mapping tests; each feature covers one case. "Tray" is mapped in
// full, with a last option that the core lacks. "Ghost" is mapped to a core feature that does not
// exist. "Tone" is mapped for PostScript alone and has no options of its own. "Locked" may not be
// changed. "Action" gives an action but no input type. New features placed here also appear in the
// expected lists of the next test.
const char kMapped[] = R"(*DXDSpecVersion: "2.1"
*CustomizedDriver: True
*Feature: Tray
{
    *OEMDataType: TEMPORARY
    *InputType: PickOne
    *GPDKeywordMap: InputSlot
    *PPDKeywordMap: InputSlot
    *Option: Top
    {
        *GPDKeywordMap: Upper
        *PPDKeywordMap: Upper
    }
    *Option: Bottom
    {
        *GPDKeywordMap: Lower
        *PPDKeywordMap: Lower
    }
    *Option: Drawer
    {
        *GPDKeywordMap: Drawer9
        *PPDKeywordMap: Drawer9
    }
}
*Feature: Ghost
{
    *GPDKeywordMap: NoSuchCoreFeature
    *PPDKeywordMap: NoSuchCoreFeature
    *Option: On
}
*Feature: Tone
{
    *PPDKeywordMap: ColorModel
}
*Feature: Locked
{
    *OEMDataType: PRINTERDATA
    *InputType: PickOne
    *Name: "Locked"
    *DefaultOption: A
    *CustomizeFlag: NotChange
    *Option: A
    *Option: B
}
*Feature: Action
{
    *Action: OpenDialog
    *Option: X
}
)";

// A mapped feature takes the place of the core's feature. It shows its own names to the caller and
// translates them to the core's names on the way in and back again on the way out.
TEST_F(OwnDescription, MappedFeaturesStandForTheCoresFeature) {
  for (CoreKind kind : {CoreKind::Unidrv, CoreKind::PostScript}) {
    SCOPED_TRACE(KindName(kind));
    Core core(kind, SampleCore());
    auto mgr = Make(core, kMapped);
    // "Tray" stands for "InputSlot", so the core's name is gone from the list. "PageSize" is
    // mapped by nothing in this description and follows as the core's own.
    std::vector<std::string> got = List(*mgr);
    // "Ghost" names a core feature that does not exist; "Tone" is mapped
    // only for the PostScript core, so under Unidrv "ColorModel" stays the
    // core's own.
    if (kind == CoreKind::Unidrv)
      EXPECT_EQ(got, (std::vector<std::string>{"Tray", "Tone", "Locked", "Action", "PageSize", "ColorModel"}));
    else
      EXPECT_EQ(got, (std::vector<std::string>{"Tray", "Tone", "Locked", "Action", "PageSize"}));
    // A feature whose mapped name the core lacks is dropped altogether, not just left out of the
    // list. The core's name of a mapped feature cannot be found either, so callers have to use
    // "Tray".
    EXPECT_EQ(mgr->FindFeature("Ghost"), nullptr);
    EXPECT_EQ(mgr->FindFeature("InputSlot"), nullptr);

    // Only the description options that the core can set, under their own names.
    std::vector<std::string> options;
    // "Drawer" is missing from the result because its mapped name "Drawer9" is not among the
    // core's options. "Manual" is missing because no option of the description maps to it.
    ASSERT_EQ(mgr->GetOptionKeywords("Tray", options, 0), S_OK);
    EXPECT_EQ(options, (std::vector<std::string>{"Top", "Bottom"}));
    std::string value;
    ASSERT_EQ(mgr->GetValue("Tray", value), S_OK);
    EXPECT_EQ(value, "Bottom");  // the core's default "Lower"
    ASSERT_EQ(mgr->SetValue("Tray", "Top"), S_OK);
    PCSTR core_option = nullptr;
    // Looks past the manager into the core's model, at index 1; the description's own store is at
    // index 0. The write of "Top" has to arrive there as "Upper", the core's own name.
    ASSERT_EQ(mgr->Models().GetModel(1)->GetOption("InputSlot", &core_option), S_OK);
    EXPECT_STREQ(core_option, "Upper");
    ASSERT_EQ(mgr->GetValue("Tray", value), S_OK);
    EXPECT_EQ(value, "Top");

    // "Drawer" maps to an option the core lacks. The PostScript core owns
    // the setting and its refusal stands; under Unidrv the description's
    // own store takes the value, while the core keeps its option.
    EXPECT_EQ(mgr->SetValue("Tray", "Drawer"), kind == CoreKind::Unidrv ? S_OK : E_FAIL);
    // The feature is read from the core, which still holds "Upper", so the answer is "Top" for
    // both kinds. Under Unidrv this means that a write that returned S_OK need not change what is
    // read afterwards.
    ASSERT_EQ(mgr->GetValue("Tray", value), S_OK);
    EXPECT_EQ(value, "Top");
  }
}

// "Tone" declares no options, so there are no names to translate to and the core's keywords are
// passed through unchanged. This needs the PostScript core, because the feature is mapped for that
// kind alone.
TEST_F(OwnDescription, AMappedFeatureWithoutOptionsOffersTheCoresList) {
  Core core(CoreKind::PostScript, SampleCore());
  auto mgr = Make(core, kMapped);
  std::vector<std::string> options;
  ASSERT_EQ(mgr->GetOptionKeywords("Tone", options, 0), S_OK);
  EXPECT_EQ(options, (std::vector<std::string>{"CMYK", "Gray"}));
}

// "Locked" has the flag "NotChange". The feature itself refuses changes and reads its default "A",
// whatever the store below it holds.
TEST_F(OwnDescription, AFixedFeatureReadsAndKeepsItsCustomizedDefault) {
  Core core(CoreKind::Unidrv, SampleCore());
  auto mgr = Make(core, kMapped);
  Kvpf::CFeature* locked = mgr->FindFeature("Locked");
  ASSERT_NE(locked, nullptr);
  DWORD result = 0;
  // The refusal is S_FALSE, which SUCCEEDED takes for success. A caller that has to know whether
  // the value was taken must compare with S_OK. Setting the value that is already fixed gives
  // S_OK.
  EXPECT_EQ(locked->SetCurrentOption("B", &result), S_FALSE);
  EXPECT_EQ(locked->SetCurrentOption("A", &result), S_OK);
  // The model underneath holds "B"; the feature still reads "A".
  ASSERT_EQ(mgr->Models().GetModel(0)->SetOption({"Locked", "B"}, &result), S_OK);
  PCSTR option = nullptr;
  ASSERT_EQ(locked->GetCurrentOption(&option), S_OK);
  EXPECT_STREQ(option, "A");
  const BYTE data = 1;
  // The raw form of the write is refused with an error, unlike the option form above, which gives
  // S_FALSE.
  EXPECT_EQ(locked->SetValue(&data, 1), E_FAIL);
  Kvpf::FeatureOptionPair pair{"Locked", "B"};
  DWORD written = 0;
  // Writing the option into a list of pairs is refused in the same way as setting it, so the fixed
  // feature cannot be changed by this route either.
  EXPECT_EQ(locked->SetOptionIn(nullptr, 0, FALSE, &pair, 1, &written, &result), S_FALSE);

  DWORD type = 0, size = 0;
  PBYTE flag = nullptr;
  // Attributes come back as a pointer to bytes with a type and a size; this one is a text that
  // ends in a zero. The size counts that zero, which is why "None" gives 5 further down.
  ASSERT_EQ(locked->GetAttribute("*CustomizeFlag:", &type, &flag, &size), S_OK);
  EXPECT_STREQ(reinterpret_cast<const char*>(flag), "NotChange");
  // A feature without customization in a package that is not customized.
  ASSERT_EQ(mgr->FindFeature("Tray")->GetAttribute("*CustomizeFlag:", &type, &flag, &size), S_OK);
  EXPECT_STREQ(reinterpret_cast<const char*>(flag), "None");
  EXPECT_EQ(size, 5u);
}

// "Action" has no "*InputType:" line, so its type follows from having an action and is 8. "Locked"
// names "PickOne" and gets 6.
TEST_F(OwnDescription, InputTypeFollowsTheActionWhenNoneIsGiven) {
  Core core(CoreKind::Unidrv, SampleCore());
  auto mgr = Make(core, kMapped);
  EXPECT_EQ(mgr->GetInputType("Action"), 8);
  EXPECT_EQ(mgr->GetInputType("Locked"), 6);
  std::vector<std::string> values;
  EXPECT_EQ(mgr->GetFeatureAttributeValues("Action", "*Action:", values), S_OK);
}

// Both descriptions use the keyword "Colour" with different names and options. Anything kept per
// keyword for the whole process, such as a table of names or a store, would mix the two up.
TEST_F(OwnDescription, TwoModelsInOneProcessKeepTheirOwnFeaturesAndNames) {
  Core core(CoreKind::Unidrv, SampleCore());
  auto first = Make(core, R"(*Feature: Colour
{
    *OEMDataType: PRINTERDATA
    *InputType: PickOne
    *Name: "Colour Mode"
    *Option: Mono
    *Option: Full
}
)");
  auto second = Make(core, R"(*Feature: Colour
{
    *OEMDataType: PRINTERDATA
    *InputType: PickOne
    *Name: "Print Colours"
    *Option: Black
    *Option: Cyan
    *Option: Magenta
}
)");
  struct Case {
    CDeviceModelMgr* mgr;
    std::u16string name;
    std::vector<std::string> options;
    const char* set;
  } cases[] = {{first.get(), u"Colour Mode", {"Mono", "Full"}, "Full"},
               {second.get(), u"Print Colours", {"Black", "Cyan", "Magenta"}, "Magenta"}};
  // Both values are set before either is read. With a shared store the second write would replace
  // the first, and the first model would no longer read "Full".
  for (const Case& c : cases) ASSERT_EQ(c.mgr->SetValue("Colour", c.set), S_OK);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    std::u16string name;
    ASSERT_TRUE(c.mgr->GetFeatureDisplayName("Colour", name));
    EXPECT_EQ(name, c.name);
    std::vector<std::string> options;
    ASSERT_EQ(c.mgr->GetOptionKeywords("Colour", options, 0), S_OK);
    EXPECT_EQ(options, c.options);
    std::string value;
    ASSERT_EQ(c.mgr->GetValue("Colour", value), S_OK);
    EXPECT_EQ(value, c.set);
  }
}

// Some attributes are made of parts, and the manager lists the parts as separate values. The
// description has one feature for each shape that the table below checks.
TEST_F(OwnDescription, AttributeValueListsSplitBitmapsAndFollowActions) {
  Core core(CoreKind::Unidrv, SampleCore());
  // "RESDLL" gives the name of the library that a bitmap refers to. "RESDLL.Res.77" is split at
  // its reference: option "Res" leads to "Own.dll", and 77 stays as the number.
  auto mgr = Make(core, R"(*Feature: RESDLL
{
    *Option: Res
    {
        *Name: "Own.dll"
    }
}
*Feature: Pict
{
    *Bitmap: RESDLL.Res.77
    *Action: OpenDialog
    {
        *Target: DLG_Pict
        *ActivePage: 2
    }
    *Option: A
    {
        *Action: Run
    }
}
*Feature: Menu
{
    *Action: OpenMenu
    {
        *Target: MENU_Main
    }
}
*Feature: SpecialPagesSummary
{
    *OEMDataType: OEMDM
    *DataType: BYTE(3)
}
*Feature: Plain
{
    *OEMDataType: OEMDM
    *DataType: BYTE
    *DefaultOption: 0aff
}
)");
  // An action is listed as its name, its target and its page, and parts that are not given are
  // left out, so the length of the list varies. "SpecialPagesSummary" has three bytes and no
  // default: three zero bytes make the text "000000".
  struct Case {
    const char* feature;
    const char* attribute;
    std::vector<std::string> expected;
  } cases[] = {
      {"Pict", "*Bitmap:", {"Own.dll", "77"}},
      {"Pict", "*Action:", {"OpenDialog", "DLG_Pict", "2"}},
      {"Menu", "*Action:", {"OpenMenu", "MENU_Main"}},  // no page
      // A default of counted bytes is listed in hexadecimal; "BYTE" without
      // a count leaves the default a text.
      {"SpecialPagesSummary", "DefaultOption", {"000000"}},
      {"Plain", "DefaultOption", {"0aff"}},
      {"NoSuch", "*Action:", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.feature) + " " + c.attribute);
    std::vector<std::string> values;
    const HRESULT hr = mgr->GetFeatureAttributeValues(c.feature, c.attribute, values);
    // In this table an empty expectation also means a failed call. That holds for these rows and
    // is not a general rule: a code range without the limit asked for succeeds with no values.
    EXPECT_EQ(SUCCEEDED(hr), !c.expected.empty());
    EXPECT_EQ(values, c.expected);
  }
  std::vector<std::string> values;
  // An option can have an action of its own. This one has no target, so its name is the only
  // value, and nothing is taken over from the feature's action.
  ASSERT_EQ(mgr->GetOptionAttributeValues("Pict", "A", "*Action:", values), S_OK);
  EXPECT_EQ(values, (std::vector<std::string>{"Run"}));
  values.clear();
  // Here an unknown feature gives S_OK with no values, while the call for a feature's attributes
  // fails for an unknown name. Callers of the option form have to look at the values and not at
  // the result.
  EXPECT_EQ(mgr->GetOptionAttributeValues("NoSuch", "A", "*Action:", values), S_OK);
  EXPECT_TRUE(values.empty());
}

// A customized default replaces the default of the description, and the original stays readable as
// the factory default. When the feature is encrypted, the customized default is written in encoded
// form and has to be decoded on reading.
TEST_F(OwnDescription, ACustomizedDefaultIsDecodedWhenTheFeatureIsEncrypted) {
  Core core(CoreKind::Unidrv, SampleCore());
  // Encoded at run time with the library's own function, so the test checks that reading undoes
  // that encoding without fixing what the encoded text looks like.
  const std::string encoded = Kvpf::EncodeProtectedString("4711");
  // The description is joined from three pieces. The quotation mark before the encoded text is the
  // last character of the first piece and the one after it is the first character of the last
  // piece, so the value ends up in quotes.
  auto mgr = Make(core, R"(*CustomizedDriver: True
*Feature: Pin
{
    *OEMDataType: PRINTERDATA
    *InputType: Text
    *Security: Encrypt
    *CustomizeFlag: DefaultOption
    *CustomizedDefault: ")" +
                            encoded + R"("
    *DefaultOption: 0000
}
*Feature: Plain
{
    *OEMDataType: PRINTERDATA
    *InputType: PickOne
    *Security: None
    *CustomizeFlag: DefaultOption
    *CustomizedDefault: B
    *DefaultOption: A
    *Option: A
    *Option: B
}
)");
  // "Pin" is encrypted and "Plain" is not, which shows that decoding depends on the feature. The
  // factory default of "Pin" is written in clear and comes back as it stands, so the decoding
  // touches the customized default alone.
  struct Case {
    const char* feature;
    const char* customized;
    const char* factory;
  } cases[] = {{"Pin", "4711", "0000"}, {"Plain", "B", "A"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.feature);
    Kvpf::CFeature* f = mgr->FindFeature(c.feature);
    ASSERT_NE(f, nullptr);
    DWORD type = 0, size = 0;
    PBYTE data = nullptr;
    ASSERT_EQ(f->GetAttribute("DefaultOption", &type, &data, &size), S_OK);
    EXPECT_STREQ(reinterpret_cast<const char*>(data), c.customized);
    ASSERT_EQ(f->GetAttribute("*FactoryDefault:", &type, &data, &size), S_OK);
    EXPECT_STREQ(reinterpret_cast<const char*>(data), c.factory);
    // A customized default alone does not fix the feature.
    DWORD result = 0;
    // The factory default can be set with S_OK. A flag of "DefaultOption" changes where the
    // feature starts; "NotChange", as on "Locked" above, is what makes it refuse.
    EXPECT_EQ(f->SetCurrentOption(c.factory, &result), S_OK);
  }
}

// Without a configuration there is no settings object, so callers of GetDmeSettings have to check
// for null. IsDevmodeEmulation copes with that itself and answers false.
TEST_F(OwnDescription, ADriverWithoutConfigurationHasNoDevmodeEmulation) {
  Core core(CoreKind::Unidrv, SampleCore());
  auto mgr = Make(core, kMapped);
  EXPECT_EQ(mgr->GetDmeSettings(), nullptr);
  EXPECT_FALSE(mgr->IsDevmodeEmulation());
}

// The option list passes the feature's own macro "@CM_" + keyword, keeps the
// raw order and is built once; a feature without the macro lists every
// option. A mapped feature without a display name of its own shows the
// core's; the public DEVMODE answers which of its fields are set.
TEST_F(OwnDescription, OptionsPassTheFeaturesMacroOnceAndMappedNamesComeFromTheCore) {
  // The PostScript core publishes display names.
  Core core(CoreKind::PostScript, SampleCore());
  DEVMODEW devmode{};
  devmode.dmSize = sizeof devmode;
  // 4608 is 4096 + 512, so two bits are set. The checks at the end ask for 4096, which is there,
  // and for 1, which is not.
  devmode.dmFields = 4608;
  // "Shade" has a macro named after it and "Tint" has none, with the same four options otherwise.
  // The macro depends on "Mode", so changing "Mode" would change its answer. The printer is
  // installed by hand because the manager also has to get the DEVMODE above.
  HANDLE printer = drivers_.Install(R"(*Feature: Mode
{
    *OEMDataType: TEMPORARY
    *InputType: PickOne
    *DefaultOption: A
    *Option: A
    *Option: B
}
*Feature: Shade
{
    *OEMDataType: TEMPORARY
    *InputType: PickOne
    *Name: "Shade"
    *Option: W
    *Option: X
    *Option: Y
    *Option: Z
}
*Feature: Tint
{
    *OEMDataType: TEMPORARY
    *InputType: PickOne
    *Option: W
    *Option: X
    *Option: Y
    *Option: Z
}
*ConstraintMacro: CM_Shade
{
    *Switch: Mode
    {
        *Case: .A
        {
            *Return: .LIST(Z,X)
        }
        *Case: .B
        {
            *Return: .LIST(W)
        }
    }
}
*Feature: Sheet
{
    *OEMDataType: TEMPORARY
    *GPDKeywordMap: PageSize
    *PPDKeywordMap: PageSize
}
)");
  auto mgr = model_test::MakeManager(core, printer, drivers_.Loader(printer), &devmode);
  // With "Mode" at "A" the macro returns Z, X. The list is still X, Z: the macro decides which
  // options stay, the description decides their order.
  struct Case {
    const char* feature;
    std::vector<std::string> options;
  } cases[] = {{"Shade", {"X", "Z"}}, {"Tint", {"W", "X", "Y", "Z"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.feature);
    Kvpf::CFeature* f = mgr->FindFeature(c.feature);
    ASSERT_NE(f, nullptr);
    PCSTR* first = nullptr;
    DWORD count = 0;
    ASSERT_EQ(f->GetOptions(&first, &count, 0), S_OK);
    EXPECT_EQ(std::vector<std::string>(first, first + count), c.options);
    // The macro's answer changes with the settings; the list does not.
    ASSERT_EQ(mgr->SetValue("Mode", "B"), S_OK);
    PCSTR* second = nullptr;
    ASSERT_EQ(f->GetOptions(&second, &count, 0), S_OK);
    EXPECT_EQ(second, first);
    EXPECT_EQ(std::vector<std::string>(second, second + count), c.options);
    // Put back so that the next feature in the table is also asked for the first time with "Mode"
    // at "A". The first call settles the list, so the setting at that moment matters.
    ASSERT_EQ(mgr->SetValue("Mode", "A"), S_OK);
  }

  DWORD type = 0, size = 0;
  PBYTE data = nullptr;
  // "Sheet" has no "*Name:" line and is mapped to "PageSize", so the core's text is used. "Tint"
  // has neither a name nor a mapping and gets "unknown". The bytes are read as wide characters up
  // to the closing zero.
  ASSERT_EQ(mgr->FindFeature("Sheet")->GetAttribute("DisplayName", &type, &data, &size), S_OK);
  EXPECT_EQ(std::u16string(reinterpret_cast<const WCHAR*>(data)), u"Page Size");
  ASSERT_EQ(mgr->FindFeature("Tint")->GetAttribute("DisplayName", &type, &data, &size), S_OK);
  EXPECT_EQ(std::u16string(reinterpret_cast<const WCHAR*>(data)), u"unknown");

  Kvpf::CFeature* tint = mgr->FindFeature("Tint");
  // The last argument is a bit of dmFields. The question concerns the DEVMODE that is passed in,
  // so it can be put to a feature such as "Tint" that has no DEVMODE field of its own in the
  // description.
  EXPECT_TRUE(tint->IsDevmodeField(&devmode, sizeof devmode, 4096));
  EXPECT_FALSE(tint->IsDevmodeField(&devmode, sizeof devmode, 1));
}

}  // namespace
