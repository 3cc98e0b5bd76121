/*
 * Runs dialogs that can be cancelled and puts settings back to the defaults of the device
 * description. A dialog command takes a snapshot, opens the dialog and, on Cancel, restores the
 * snapshot before repairing dependent settings. A default command gathers keywords from layouts or
 * from the whole description, filters them by sheet, data and header or footer state, and hands
 * the rest to SetDefaults. Its subclasses differ mainly in which keywords they add or drop after
 * the common filters. The sheets' tab names are shared by the group defaults through one static
 * map, which stays filled until ResetDefaultTabLists empties it.
 */
#include "UICommand.h"

#include <algorithm>
#include <exception>
#include <tuple>

#include "SPListViewDisplayInfo.h"
#include "description/DeviceDescription.h"
#include "model/IDeviceModelMgr.h"
#include "features/FeatureHelpers.h"
#include "util/CoreUtil.h"

namespace Kvpf {

namespace {

// These keywords keep their current values in a reset while "IsEnableChangeHF" is "True".
constexpr const char* kHeaderFooterFeatures[] = {
    "HFUserNameToPrint", "HFUserIDToPrint",     "HFDocNameToPrint", "HFPageNumberToPrint", "HFDateToPrint",
    "HFTimeToPrint",     "HFUserNamePosition",  "HFUserIDPosition", "HFDocNamePosition",   "HFPageNumberPosition",
    "HFDatePosition",    "HFTimePosition",      "HFFont",           "HFFontSize",          "HFFontBold",
    "HFFontItalic",      "HFFontColor",
};

bool Contains(const FeatureList& list, const std::string& keyword) {
  return std::find(list.begin(), list.end(), keyword) != list.end();
}

void AppendUnique(FeatureList& list, const std::string& keyword) {
  if (!Contains(list, keyword)) list.push_back(keyword);
}

// Takes out every occurrence; a keyword that is not in the list changes nothing.
void Remove(FeatureList& list, const std::string& keyword) {
  list.erase(std::remove(list.begin(), list.end(), keyword), list.end());
}

template <typename Pred>
void RemoveIf(FeatureList& list, Pred pred) {
  list.erase(std::remove_if(list.begin(), list.end(), pred), list.end());
}

// The tab names of both sheets, kept per device description for the
// module's life: the description's identity is its object, its folder and
// its stamp, so that another model's sheets never answer from this list.
std::map<DescriptionKey, LayoutList>& TabLists() {
  static std::map<DescriptionKey, LayoutList> lists;
  return lists;
}

// The result refers either into the static map or to `scratch`, so the caller must keep `scratch`
// alive as long as it uses the list, and must not hold the reference across ResetDefaultTabLists.
const LayoutList& SheetTabs(IDataMgr& data, LayoutList& scratch) {
  const DescriptionKey key = GetDescriptionKey(&data);
  // Without a description object there is no key to keep the tabs under, so they go to the
  // caller's list and are read again on the next call.
  LayoutList* list = std::get<0>(key) ? &TabLists()[key] : &scratch;
  // An empty list counts as not yet read: if neither sheet gave tabs, the next call asks again.
  if (list->empty()) {
    LayoutList tabs;
    if (data.EnumTabs("DOCPROP", tabs)) list->splice(list->end(), tabs);
    // Drops whatever a failed first query may have left, so that it is not spliced in with the
    // second sheet's tabs.
    tabs.clear();
    if (data.EnumTabs("DEVPROP", tabs)) list->splice(list->end(), tabs);
  }
  return *list;
}

// The fixed features of some layouts besides those their elements name.
void AppendFixedLayoutFeatures(const std::string& layout, FeatureList& features) {
  if (layout == "DLG_D008_SeparatorsCovers") {
    for (int i = 1; i <= 20; ++i) {
      char keyword[32];
      // The number has two digits: 7 gives "SeparatorLocation07". The longest keyword takes 19
      // characters and the terminator, which fits the 32 bytes.
      snprintf(keyword, sizeof keyword, "SeparatorLocation%02d", i);
      AppendUnique(features, keyword);
    }
  } else if (layout == "DLG_D026_EditWatermark") {
    AppendUnique(features, "wmLogfont");
    AppendUnique(features, "wmColor");
  } else if (layout == "TAB_T014_WatermarkForm") {
    AppendUnique(features, "wmName");
  }
}

// A layout query for a name the layout may not hold.
INT LayoutType(IDataMgr& data, const std::string& name) {
  try {
    return data.GetLayoutTypeID(name);
  } catch (const std::exception&) {
    // 0 is none of the types CollectLayoutFeatures descends into, so an unknown name is simply not
    // searched further.
    return 0;
  }
}

}  // namespace

void ResetDefaultTabLists() { TabLists().clear(); }

// ---------------------------------------------------------------- backup

INT64 CUICmd_SettingsBackup::Execute() {
  // The snapshot is owned here; a second Execute releases the first one and replaces it with the
  // settings of that moment.
  snapshot_.reset(dataMgr_.GetAllCurrentOptions());
  return 1;
}

INT64 CUICmd_SettingsBackup::Restore() {
  // Without a snapshot this does nothing and still reports 1. The snapshot is kept, so
  // DestroySnapshot has to be called to release it.
  if (snapshot_) dataMgr_.RestoreOptions(*snapshot_);
  return 1;
}

void CUICmd_SettingsBackup::DestroySnapshot() { snapshot_.reset(); }

// ---------------------------------------------------------------- dialogs

INT64 CUICmd_OpenDlg::Execute() {
  DebugTrace(u"UICommand:CUICmd_OpenDialog::Execute entry.\n");
  return Run(true);
}

INT64 CUICmd_OpenDlg::Run(bool traced) {
  // Without a dialog nothing is saved, restored or repaired, and 0 tells the caller so.
  if (!m_pDlg) return 0;
  // Has to come before Open: a snapshot taken later would already hold what the user changed in
  // the dialog.
  backup_.Execute();
  const INT64 result = m_pDlg->Open();
  if (result == IDCANCEL) {
    if (traced) DebugTrace(u"UICommand:m_pDlg->Open() returned IDCANCEL.\n");
    // Restore comes before the repair, because the repair judges the settings as they were before
    // the dialog, and a later restore would overwrite what it writes. Any result other than
    // IDCANCEL keeps the dialog's changes.
    backup_.Restore();
    RepairAfterCancel();
  } else if (traced) {
    DebugTrace(u"UICommand:m_pDlg->Open() returned IDOK.\n");
  }
  backup_.DestroySnapshot();
  return result;
}

INT64 CUICmd_OpenDlg_JobType::Execute() { return Run(false); }

void CUICmd_OpenDlg_JobType::RepairAfterCancel() {
  const char* feature = nullptr;
  // The layout decides which text the job type depends on. For a layout not named here `feature`
  // stays null and `text` empty, so Cancel always ends in "NormalPrint".
  if (layoutName_ == "DLG_D047_CreateBackgroundForm")
    feature = "FormName";
  else if (layoutName_ == "DLG_D002_SecurePrint" || layoutName_ == "DLG_D003_SamplePrint")
    feature = "SecurePrintUserID";
  std::u16string text;
  // A text that cannot be read counts as empty. Example: after cancelling "DLG_D003_SamplePrint"
  // with a stored "SecurePrintUserID" the restored job type stays; with none it becomes
  // "NormalPrint".
  if (feature && DataMgr().GetValueW(feature, text) != S_OK) text.clear();
  if (text.empty()) DataMgr().SetValue("JobType", "NormalPrint");
}

INT64 CUICmd_OpenDlg_CustomPaperSize::Execute() { return Run(false); }

void CUICmd_OpenDlg_CustomPaperSize::RepairAfterCancel() {
  IDataMgr& data = DataMgr();
  ICstHandler* handler = data.GetCstHandler();
  std::string paper;
  if (data.GetValue("PaperSize", paper) == S_OK) {
    std::vector<std::string> values;
    DWORD type = 0;
    // For a "FormPaperType" of 1 or 2 the paper is first set to its default without the rules, so
    // the ChangeOption below starts from the default instead of from the paper it is to select. If
    // the type cannot be read or parsed, this step is skipped.
    if (data.GetOptionAttributeValues("PaperSize", paper, "FormPaperType", values) == S_OK && !values.empty() &&
        ParseUIntAuto(values.front().c_str(), &type) && (type == 1 || type == 2)) {
      std::vector<std::string> defaults;
      if (data.GetFeatureAttributeValues("PaperSize", "DefaultOption", defaults) == S_OK && !defaults.empty())
        data.SetValue("PaperSize", defaults.front());
    }
    // Through the rules, so that what depends on the paper follows; a
    // refusal still puts the paper back.
    if (!data.ChangeOption("PaperSize", paper, handler, control_)) data.SetValue("PaperSize", paper);
  }
  // The rules see the change to "True"; the plain SetValue after it returns the flag to "False"
  // without running them again, so it is ready for the next time.
  data.ChangeOption("IsCustomDlgReadyToClose", std::string("True"), handler, control_);
  data.SetValue("IsCustomDlgReadyToClose", "False");
  std::string output;
  // Read only now, after the paper has gone through the rules, so the value applied again is the
  // one they left.
  if (data.GetValue("OutputPaperSize", output) == S_OK) data.ChangeOption("OutputPaperSize", output, handler, control_);
}

INT64 CUICmd_OpenDlg_EmailJobConfirmation::Execute() { return Run(false); }

void CUICmd_OpenDlg::SwitchOffWithoutText(const char* textFeature, const char* switchFeature) {
  std::u16string text;
  if (dataMgr_.GetValueW(textFeature, text) != S_OK) text.clear();
  // Any text at all keeps the switch as it is; only an empty or unreadable one goes on.
  if (!text.empty()) return;
  CFinalSolutionsInfo solutions;
  // Asks the rules what follows from "Off" and writes every resulting pair directly. If they give
  // no solution nothing is written, and the switch keeps its value.
  if (!dataMgr_.GetFinalSolutions(nullptr, 0, switchFeature, "Off", solutions)) return;
  for (const auto& pair : solutions.GetList()) dataMgr_.SetValue(pair.feature, pair.option);
}

void CUICmd_OpenDlg_EmailJobConfirmation::RepairAfterCancel() { SwitchOffWithoutText("EMailAddress", "MailNotify"); }

INT64 CUICmd_OpenPropSheet::Execute() {
  DebugTrace(u"UICommand:CUICmd_OpenPropSheet::Execute entry.\n");
  if (!m_pDlg) return 0;
  backup_.Execute();
  std::vector<std::string> action;
  // The start page is the third value of "*Action:". With any other number of values the sheet
  // opens without a start page being set here.
  if (dataMgr_.GetFeatureAttributeValues(feature_, "*Action:", action) == S_OK && action.size() == 3)
    m_pDlg->SetStartPage(action[2]);
  const INT64 result = m_pDlg->Open();
  if (result == IDCANCEL) {
    DebugTrace(u"UICommand:m_pDlg->Open() returned IDCANCEL.\n");
    // Unlike CUICmd_OpenDlg::Run, Cancel only restores here; no repair step follows.
    backup_.Restore();
  } else {
    DebugTrace(u"UICommand:m_pDlg->Open() returned IDOK.\n");
  }
  backup_.DestroySnapshot();
  return result;
}

// ---------------------------------------------------------------- feature kinds

namespace {

// True when the core maps the feature, else whether its "*OEMDataType:"
// can be read and is not `kind`.
bool MappedOrDataTypeIsNot(IDataMgr& dataMgr, const std::string& keyword, const char* kind) {
  const auto first = [&](const char* attribute, std::string& out) {
    std::vector<std::string> values;
    if (dataMgr.GetFeatureAttributeValues(keyword, attribute, values) != S_OK || values.empty()) return false;
    out = values.front();
    return true;
  };
  std::string value;
  // A keyword map decides by its presence alone: the data type is then not looked at, even if it
  // equals `kind`.
  if (first("*GPDKeywordMap:", value) || first("*PPDKeywordMap:", value)) return true;
  // An unmapped feature without a readable data type gives false, so the filters built on this
  // drop it.
  return first("*OEMDataType:", value) && value != kind;
}

}  // namespace

// This and FeatureIsStored each exclude one data type only. An unmapped "TEMPORARY" feature keeps
// data but is not stored, while an unmapped "NODATA" one passes FeatureIsStored, so a caller that
// needs both conditions must test both.
bool FeatureKeepsData(IDataMgr& dataMgr, const std::string& keyword) {
  return MappedOrDataTypeIsNot(dataMgr, keyword, "NODATA");
}

bool FeatureIsStored(IDataMgr& dataMgr, const std::string& keyword) {
  return MappedOrDataTypeIsNot(dataMgr, keyword, "TEMPORARY");
}

// ---------------------------------------------------------------- default base

bool CUICmd_DefaultBase::FirstAttribute(const std::string& keyword, const char* attribute, std::string& out) {
  std::vector<std::string> values;
  // On failure `out` is left untouched; callers that go on regardless must clear it themselves, as
  // SetDefaultString does.
  if (dataMgr_.GetFeatureAttributeValues(keyword, attribute, values) != S_OK || values.empty()) return false;
  out = values.front();
  return true;
}

void CUICmd_DefaultBase::RemoveInvocationFeatures(FeatureList& list) {
  RemoveIf(list, [this](const std::string& k) { return IsInvocationFeature(k); });
}

void CUICmd_DefaultBase::RemoveFeaturesWithoutData(FeatureList& list) {
  RemoveIf(list, [this](const std::string& k) { return !HasData(k); });
}

void CUICmd_DefaultBase::RemoveTemporaryFeatures(FeatureList& list) {
  // IsStoredFeature is virtual, so an override such as the one in CUICmd_Favorite changes what is
  // removed here.
  RemoveIf(list, [this](const std::string& k) { return !IsStoredFeature(k); });
}

bool CUICmd_DefaultBase::IsStoredFeature(const std::string& keyword) { return FeatureIsStored(dataMgr_, keyword); }

bool CUICmd_DefaultBase::HasData(const std::string& keyword) { return FeatureKeepsData(dataMgr_, keyword); }

bool CUICmd_DefaultBase::IsInvocationFeature(const std::string& keyword) {
  std::string value;
  return FirstAttribute(keyword, "*InvocationFeature:", value) && value == "True";
}

bool CUICmd_DefaultBase::IsDataType(const std::string& keyword, const char* kind) {
  std::string type;
  if (!FirstAttribute(keyword, "*DataType:", type)) return false;
  IDeviceModelMgr* mgr = dataMgr_.GetDeviceModelMgr();
  CDeviceDescription_PlugIn* description = mgr ? mgr->GetDescription() : nullptr;
  if (!description) return false;
  std::list<std::string> words;
  if (!description->SplitList(type.c_str(), words)) return false;
  // The kind must be followed by at least one more word; "STR" or "BYTE" standing alone does not
  // count.
  return words.size() > 1 && words.front() == kind;
}

bool CUICmd_DefaultBase::IsStringType(const std::string& keyword) { return IsDataType(keyword, "STR"); }
bool CUICmd_DefaultBase::IsByteType(const std::string& keyword) { return IsDataType(keyword, "BYTE"); }

void CUICmd_DefaultBase::SetDefaultString(const std::string& keyword) {
  std::string value;
  // A text without a default is emptied, whereas SetDefaultOption leaves a setting without a
  // default alone.
  if (!FirstAttribute(keyword, "DefaultOption", value)) value.clear();
  WriteTextSetting(dataMgr_, keyword, Utf8ToWide(value));
}

void CUICmd_DefaultBase::SetDefaultOption(const std::string& keyword, bool withConstraints) {
  std::string defaultOption;
  if (!FirstAttribute(keyword, "DefaultOption", defaultOption)) return;
  std::string current;
  // A setting already at its default is not written, so the rules are not run for a change that is
  // none.
  if (dataMgr_.GetValue(keyword, current) == S_OK && current == defaultOption) return;
  if (withConstraints)
    dataMgr_.ChangeOptionSilently(keyword, defaultOption, dataMgr_.GetCstHandler());
  else
    dataMgr_.SetValue(keyword, defaultOption);
}

void CUICmd_DefaultBase::SetDefaults(const FeatureList& list, bool withConstraints) {
  for (const std::string& keyword : list) {
    if (keyword == "SpecialPagesSummary") {
      // The summary has no default option to write: it is loaded from the current settings and
      // stored again as bytes. If loading or serializing fails, the stored summary stays as it is.
      CSP_ListViewDisplayInfo* pages = CSPListRegistry_Singleton::GetInstance().GetListViewDisplayInfo(0);
      if (pages && pages->LoadSummaryFromSettings(&dataMgr_)) {
        pages->SetLastOperation(6);
        DWORD size = 0;
        const BYTE* bytes = pages->SerializeSummary(size);
        if (bytes) dataMgr_.SetFeatureValue(keyword, bytes, size);
      }
    } else if (IsStringType(keyword)) {
      // Texts are written directly even when `withConstraints` is set; only options go through the
      // rules.
      SetDefaultString(keyword);
    } else {
      SetDefaultOption(keyword, withConstraints);
    }
  }
}

void CUICmd_DefaultBase::RemoveHeaderFooterFeatures(FeatureList& list) {
  std::string value;
  // Unless the flag can be read and is "True", the list is left whole and headers and footers are
  // reset with the rest.
  if (dataMgr_.GetValue("IsEnableChangeHF", value) != S_OK || value != "True") return;
  for (const char* keyword : kHeaderFooterFeatures) Remove(list, keyword);
}

void CUICmd_DefaultBase::KeepSheetFeatures(FeatureList& list) {
  const bool document = uiKind_ == kUiDocument;
  // A feature without a readable "*Featuretype:" counts as a document feature: the document sheet
  // keeps it and any other sheet kind drops it.
  RemoveIf(list, [this, document](const std::string& k) {
    std::string type;
    const bool printerProperty = FirstAttribute(k, "*Featuretype:", type) && type == "PRINTER_PROPERTY";
    return document ? printerProperty : !printerProperty;
  });
}

void CUICmd_DefaultBase::RemoveExternalFeatures(FeatureList& list) {
  RemoveIf(list, [this](const std::string& k) {
    std::string type;
    return FirstAttribute(k, "*OEMDataType:", type) && type == "EXTERNAL";
  });
}

// Both callers add the passcode after the data, sheet and external filters, so none of those can
// take it out again.
void CUICmd_DefaultBase::AddSecurePrintPasscode(FeatureList& list) {
  std::string value;
  if (dataMgr_.GetValue("SpecifySecurePrintUserID", value) == S_OK && value == "EnterName")
    list.push_back("SecurePrintPasscode");
}

// ---------------------------------------------------------------- defaults of a group

INT64 CUICmd_Default::Execute() {
  FeatureList features;
  // Collected once; both passes compare this same list with the defaults. Resetting one feature
  // may let the rules move another that was already at its default, and the second pass catches
  // that.
  CollectFeatures(features);
  // The rules may move features away from their defaults again: two
  // passes, then the run ends whatever they did.
  for (int pass = 0; pass < 2; ++pass) {
    FeatureList changed;
    CollectChangedFeatures(features, changed);
    if (changed.empty()) break;
    SetDefaults(changed, true);
  }
  return 1;
}

// Features whose value or default cannot be read are skipped. A text without a default therefore
// keeps its value in a group reset, while CUICmd_DefaultAll, which does not make this comparison,
// empties it.
void CUICmd_Default::CollectChangedFeatures(const FeatureList& features, FeatureList& changed) {
  for (const std::string& keyword : features) {
    std::string current;
    std::vector<std::string> defaults;
    if (GetDataMgr().GetValue(keyword, current) != S_OK) continue;
    if (GetDataMgr().GetFeatureAttributeValues(keyword, "DefaultOption", defaults) != S_OK || defaults.empty())
      continue;
    if (current != defaults.front()) changed.push_back(keyword);
  }
}

void CUICmd_Default::ExpandLayouts(const std::string& layoutName, LayoutList& out) {
  out.push_back(layoutName);
  std::string pdl;
  // For "QDV" the group is the named layout alone, without descendants or the additional dialogs
  // below.
  if (GetDataMgr().GetValue("PDLKind", pdl) == S_OK && pdl == "QDV") return;
  LayoutList scratch;
  const LayoutList& tabs = SheetTabs(GetDataMgr(), scratch);
  // Only a tab of one of the sheets is expanded to what lies below it; a dialog brings in just
  // itself and the names added by hand further down.
  if (std::find(tabs.begin(), tabs.end(), layoutName) != tabs.end()) {
    LayoutList below;
    try {
      if (GetDataMgr().EnumDescendants(layoutName, below, false)) out.splice(out.end(), below);
    } catch (const std::exception&) {
      // A name the layout does not hold has nothing below it.
    }
  }
  if (layoutName == "DLG_D036_AddInserts") {
    out.push_back("DLG_D039_SPAdvancedPaperSelection");
    out.push_back("MN_InsertSelectPaper");
  } else if (layoutName == "DLG_D037_AddExceptions") {
    out.push_back("DLG_D039_SPAdvancedPaperSelection");
    out.push_back("MN_ExceptionSelectPaper");
  }
}

void CUICmd_Default::CollectLayoutFeatures(const std::string& layoutName, FeatureList& features) {
  LayoutList elements;
  try {
    GetDataMgr().EnumLayout(layoutName, elements, true);
  } catch (const std::exception&) {
    // A layout that cannot be listed contributes no elements, but its fixed features are still
    // added at the end.
    elements.clear();
  }
  for (const std::string& element : elements) {
    const INT type = LayoutType(GetDataMgr(), element);
    // Elements of these types are searched as layouts of their own, fixed features included. Their
    // keywords come before those the element itself names, and AppendUnique keeps the first place
    // of a keyword met twice.
    if (type == 26 || type == 29 || type == 30) CollectLayoutFeatures(element, features);
    std::vector<std::string> referred;
    try {
      if (!GetDataMgr().EnumLayoutFeatures(element, referred)) referred.clear();
    } catch (const std::exception&) {
      referred.clear();
    }
    for (const std::string& keyword : referred) AppendUnique(features, keyword);
  }
  AppendFixedLayoutFeatures(layoutName, features);
}

void CUICmd_Default::CollectFeatures(FeatureList& features) {
  LayoutList layouts;
  ExpandLayouts(layoutName_, layouts);
  // All layouts are gathered before filtering, so each filter below sees the complete group once.
  for (const std::string& layout : layouts) CollectLayoutFeatures(layout, features);
  KeepSheetFeatures(features);
  RemoveFeaturesWithoutData(features);
  RemoveHeaderFooterFeatures(features);
}

void CUICmd_Default_FuncID1646::CollectFeatures(FeatureList& features) {
  CUICmd_Default::CollectFeatures(features);
  RemoveExternalFeatures(features);
}

void CUICmd_Default_PrintPosition::CollectFeatures(FeatureList& features) {
  CUICmd_Default::CollectFeatures(features);
  Remove(features, "PrintPositionBitmap");
}

void CUICmd_Default_TransparencySeparators::CollectFeatures(FeatureList& features) {
  CUICmd_Default::CollectFeatures(features);
  Remove(features, "OpenAdvancedPaperSelection");
}

void CUICmd_Default_PaperOutput::CollectFeatures(FeatureList& features) {
  // Starts from the list already cleared of external features and then adds the passcode, which
  // must stay in this order to be sure of keeping it.
  CUICmd_Default_FuncID1646::CollectFeatures(features);
  AddSecurePrintPasscode(features);
}

// ---------------------------------------------------------------- all defaults

INT64 CUICmd_DefaultAll::Execute() {
  // These three go first and through the rules; the full list after them is written directly, and
  // the rules get their say once more at the end.
  SetDefaults({"PaperTraySelectionMethod", "MetafileSpool", "DisplayOversizedPaper"}, true);
  FeatureList features;
  CollectAllFeatures(features);
  SetDefaults(features, false);
  ApplyOpenConstraints();
  return 1;
}

void CUICmd_DefaultAll::CollectAllFeatures(FeatureList& features) {
  features.clear();
  // If the keywords cannot be read the list starts empty, though the passcode may still be added
  // to it.
  if (GetDataMgr().GetFeatureKeywords(features) != S_OK) features.clear();
  RemoveInvocationFeatures(features);
  RemoveFeaturesWithoutData(features);
  KeepSheetFeatures(features);
  RemoveExternalFeatures(features);
  AddSecurePrintPasscode(features);
  // Dropped from the list, so a full reset leaves the current values of these keywords alone.
  for (const char* keyword : {"DecimalComma", "IsEnableChangeHF", "IsIEProtectedProcess", "CapsPapersChanged",
                              "CapsInputBinsChanged", "CapsExtentChanged", "CapsOtherChanged",
                              "CapsbilitiesNotDefault"})
    Remove(features, keyword);
  RemoveHeaderFooterFeatures(features);
}

void CUICmd_DefaultAll::ApplyOpenConstraints() {
  // Only the document sheet has this last step; for other sheets the defaults stand as written.
  if (GetUIKind() != kUiDocument) return;
  CFinalSolutionsInfo solutions;
  GetDataMgr().GetFinalSolutions(nullptr, 0, "DocProp", "OPEN", solutions);
  // The solutions are written without running the rules again, and an empty list changes nothing.
  for (const auto& pair : solutions.GetList()) GetDataMgr().SetValue(pair.feature, pair.option);
}

}  // namespace Kvpf
