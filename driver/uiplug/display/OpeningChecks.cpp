// The checks the first tab of a sheet runs once per device model: the model
// learns how the sheet was opened, stale temporary files go, installed
// options may be read from the printer, the forms are refreshed, an
// application's settings are compared with the printer's defaults, the
// rules of the opening are resolved and job settings that cannot work
// together are corrected, in that order.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "AdcInfomationControl.h"
#include "CstPosterChecker.h"
#include "DocPropFile.h"
#include "DspBase.h"
#include "Margins.h"
#include "PaperTexts.h"
#include "constraints/CstHandler.h"
#include "description/DeviceDescription.h"
#include "features/FeatureHelpers.h"
#include "features/PaperSize.h"
#include "model/DeviceModelMgr.h"
#include "paper/PaperInfo.h"
#include "pal/codepage.h"
#include "pal/devmode.h"
#include "pal/spooler.h"
#include "pal/strings.h"
#include "pal/system.h"
#include "settings/CustomForms.h"
#include "settings/ModifyDevmode.h"
#include "settings/PreConfigInfo.h"
#include "settings/SwbInfo.h"
#include "util/PrinterData.h"

namespace Kvpf {

namespace {

// The features an application's settings are compared on, in order.
constexpr const char* kComparedFeatures[] = {"PaperSize", "PaperType",    "Resolution", "Duplex",
                                             "Collate",   "Orientation",  "ColorMode",  "InputBin",
                                             "AppZoomValue", "TTOption", "ICMMethod",  "ICMIntent"};

// The customization's default of the feature is the option, and so is its
// current value.
bool IsDefaultAndCurrent(const CCustomizeInfo& customize, IDataMgr& data, const std::string& feature,
                         const std::string& option) {
  // Both halves are needed: a user may have moved away from the customized default, and then the
  // option no longer counts as the customization's choice.
  std::string preferred, current;
  return customize.HasCustomDefault(feature) && customize.GetDefaultOption(feature, preferred) &&
         preferred == option && data.GetValue(feature, current) == S_OK && current == option;
}

// One run of the checks. The object lives only for the call in RunOpeningChecks and holds
// references to the display's data manager and UI information, so what it changes there stays
// after it is gone.
class OpeningChecks {
 public:
  OpeningChecks(CDspBase& display, HWND window)
      : display_(display), data_(display.GetDataMgr()), info_(display.GetUIInfo()), window_(window) {
    IDeviceModelMgr* mgr = data_.GetDeviceModelMgr();
    // Without a device model the description is null and is handed on as null; the methods below
    // test the model again before they use it.
    description_ = mgr ? mgr->GetDescription() : nullptr;
    access_ = std::make_unique<CDXDAccess>(description_);
    customize_ = std::make_unique<CCustomizeInfo>(access_.get());
    if (!data_.GetDefaultResourceDll("String", strings_)) strings_.clear();
  }

  void Run();

 private:
  bool Is(const std::string& feature, const std::string& option) {
    std::string value;
    return data_.GetValue(feature, value) == S_OK && value == option;
  }
  bool Customized() {
    IDeviceModelMgr* mgr = data_.GetDeviceModelMgr();
    return mgr && mgr->IsCustomizedDriver();
  }
  bool FirstDefault(const std::string& feature, std::string& out) {
    std::vector<std::string> values;
    if (data_.GetFeatureAttributeValues(feature, "DefaultOption", values) != S_OK || values.empty()) return false;
    // The output is touched only on success, so a caller's value survives a feature that has no
    // default.
    out.swap(values.front());
    return true;
  }
  HWND Owner() { return display_.GetParentWindow() ? display_.GetParentWindow() : window_; }
  void WriteSolutions(const CFinalSolutionsInfo& solutions) {
    // Pairs are written in list order, so the later of two pairs for one feature stands.
    for (const auto& pair : solutions.GetList()) data_.SetValue(pair.feature, pair.option);
  }

  bool PrinterDefault(const std::string& feature, const DEVMODEW* devmode, std::string& out);
  void CompareWithPrinterDefaults();
  void SettingsChecks();
  bool JobTypeUnusable();
  void JobTypeCheck();
  void OutputPaperSizeCheck();
  void PaperSourceCheck();
  // False when the checks end here (the sheet became read-only).
  bool DocPropRules();
  bool HitsPrinterProperty(const std::string& feature, const std::string& option);
  void PasscodeCheck();
  void MarginEntriesCheck();
  void HeaderFooterLimit();
  void DecimalSeparator();

  CDspBase& display_;
  IDataMgr& data_;
  CSystemUIInfo& info_;
  HWND window_;
  int callerType_ = kCallerUnknown;
  CDeviceDescription_PlugIn* description_ = nullptr;
  std::unique_ptr<CDXDAccess> access_;
  std::unique_ptr<CCustomizeInfo> customize_;
  std::u16string strings_;
};

void OpeningChecks::Run() {
  info_.window = window_;
  int match = 0;
  callerType_ = info_.GetCallerType(window_, &match);
  const HANDLE printer = data_.GetPrinterHandle();
  CDocPropFile(printer).DeleteStaleFiles();
  // Comes ahead of PaperSourceCheck and HeaderFooterLimit, which ask the model for its setting
  // kind.
  data_.ApplySettingKind(printer, callerType_, true, false);
  IDeviceModelMgr* mgr = data_.GetDeviceModelMgr();
  if (mgr && mgr->GetSwbInfo()) mgr->GetSwbInfo()->Load(printer, static_cast<DWORD>(callerType_));
  if (IsBidiAvailable(data_)) {
    CADCInfomationControl retrieval(window_ ? GetParent(window_) : nullptr, &data_);
    std::string address;
    retrieval.Retrieve(3, address);
  }
  if (mgr) {
    CModelFormContext context(mgr);
    CForm& forms = CForm::GetInstance(&context);
    forms.Reload();
    // The context is a local of this block, so the forms are bound to null before it goes out of
    // scope.
    forms.Bind(nullptr);
  }
  if (callerType_ == kCallerApplication) {
    // The features are brought in line with the public DEVMODE first, because the comparison after
    // it reads their current values.
    if (mgr) CModifyDevmode(mgr).SyncFeaturesWithPublicDevmodeInDialog();
    CompareWithPrinterDefaults();
  }
  SettingsChecks();
  HeaderFooterLimit();
  DecimalSeparator();
}

// Picks the first source that applies: the customization's default, then the printer's DEVMODE,
// then the driver's own default. A source that applies but gives no option ends the search with
// false, and the caller then skips the feature; there is no fall back to the next source.
bool OpeningChecks::PrinterDefault(const std::string& feature, const DEVMODEW* devmode, std::string& out) {
  if (customize_->HasCustomDefault(feature)) return customize_->GetDefaultOption(feature, out);
  if (devmode) {
    PCSTR option = nullptr;
    if (data_.GetOptionOfDevmode(devmode, devmode->dmSize + devmode->dmDriverExtra, feature.c_str(), &option) !=
            S_OK ||
        !option)
      return false;
    out = option;
    return true;
  }
  return FirstDefault(feature, out);
}

// Looks only at features whose current value differs from the printer's default, and replaces a
// value only when the constraints object to it. A harmless difference is the application's choice
// and is kept.
void OpeningChecks::CompareWithPrinterDefaults() {
  // The printer's global DEVMODE, when it has one.
  std::vector<BYTE> printerInfo;
  // Points into printerInfo, so that buffer must stay alive and unresized through the loop below.
  // It stays null when the printer has no DEVMODE, and PrinterDefault then uses the driver's
  // defaults.
  const DEVMODEW* devmode = nullptr;
  DWORD needed = 0;
  const HANDLE printer = data_.GetPrinterHandle();
  // The first call has no buffer and only asks for the size; the second fills it.
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  if (needed > 0) {
    printerInfo.resize(needed);
    if (GetPrinterW(printer, 2, printerInfo.data(), needed, &needed))
      devmode = reinterpret_cast<const PRINTER_INFO_2W*>(printerInfo.data())->pDevMode;
  }
  bool warn = false;
  for (const char* feature : kComparedFeatures) {
    std::string current, preferred;
    if (data_.GetValue(feature, current) != S_OK || !PrinterDefault(feature, devmode, preferred) ||
        current == preferred)
      continue;
    CWhyCstInfo why;
    data_.CheckAllConstraints(nullptr, 0, feature, current, why);
    if (why.GetLevel() == kCstNormal) continue;
    // The default goes in first and the solutions after it, so where a solution names the same
    // feature, the solution's option is the one that stands.
    data_.SetValue(feature, preferred);
    CFinalSolutionsInfo solutions;
    if (data_.GetFinalSolutions(nullptr, 0, feature, current, solutions))
      WriteSolutions(solutions);
    else if (Customized() && solutions.IsNoSolution())
      warn = true;
  }
  // Shown once after the loop, however many features found no solution.
  if (warn) CCstMessage_113(&data_, strings_, Owner()).Show();
}

void OpeningChecks::SettingsChecks() {
  // The result of the call is not consulted: whatever pairs it lists are written, and an empty
  // list changes nothing.
  CFinalSolutionsInfo all;
  data_.GetFinalSolutions(nullptr, 0, "AllProp", "OPEN", all);
  WriteSolutions(all);
  // The remaining checks concern job settings, so a sheet of another kind stops here.
  if (info_.uiKind != kUiDocument) return;
  JobTypeCheck();
  // Posted rather than sent, so the call returns at once and the messages queued by JobTypeCheck
  // wait until the window's thread takes this one from its queue.
  if (window_) PostMessageW(window_, WM_SHOWOPENINGMESSAGES, 0, 0);
  OutputPaperSizeCheck();
  PaperSourceCheck();
  if (!DocPropRules()) return;
  PasscodeCheck();
  MarginEntriesCheck();
  CCstPosterChecker poster(data_, Owner());
  if (poster.Check("DocProp", "OPEN")) poster.Apply("DocProp", "OPEN");
}

// Two cases make the job type unusable. A sample print of one copy is refused outright under the
// listed settings. With QDV, a sample or secure print with an empty user ID is refused too, unless
// the customization or the preconfiguration chose the job type.
bool OpeningChecks::JobTypeUnusable() {
  if (Is("JobType", "SamplePrint") && Is("Copies", "1") &&
      (Is("pfsst_AccountingType", "Simple") || Is("pfsst_OEM", "Dravo") || Is("PDLKind", "QDV")))
    return true;
  if (!Is("PDLKind", "QDV") || !(Is("JobType", "SamplePrint") || Is("JobType", "SecurePrint"))) return false;
  std::string user;
  // Only an ID that was read and is empty goes on; one that cannot be read is treated like one
  // that is filled in.
  if (data_.GetValue("SecurePrintUserID", user) != S_OK || !user.empty()) return false;
  CPreConfigInfo preconfig(data_.GetPrinterHandle(), u"");
  // Both kinds are tried whichever is current, so one exemption found for either keeps the job
  // type.
  for (const char* kind : {"SamplePrint", "SecurePrint"}) {
    if (customize_->IsLockedTo("JobType", kind)) return false;
    if (IsDefaultAndCurrent(*customize_, data_, "JobType", kind)) return false;
    if (IsPreConfigDefault(preconfig, "JobType", kind, &data_) ||
        IsPreConfigEnforced(preconfig, "JobType", kind, &data_))
      return false;
  }
  return true;
}

// Does not write the job type itself. The change to NormalPrint travels in a message whose
// ownership passes to the display's list, for SettingsChecks to announce.
void OpeningChecks::JobTypeCheck() {
  if (Customized() && customize_->IsNotChange("JobType")) return;
  if (!JobTypeUnusable()) return;
  auto message = std::make_unique<CCstMessage_16>(&data_, strings_, Owner());
  message->Changes().push_back({"JobType", "NormalPrint", 0});
  display_.OpeningMessages().push_back(std::move(message));
}

void OpeningChecks::OutputPaperSizeCheck() {
  std::string output;
  if (!Is("PDLKind", "QDV") || !Is("ThinkGreenPrint", "On") || data_.GetValue("OutputPaperSize", output) != S_OK)
    return;
  std::vector<std::string> allowed;
  // A macro that cannot be evaluated ends the check with nothing changed, whereas an empty result
  // means that no output size is allowed.
  if (!data_.EvaluateMacro("@CM_OutputPaperSize_CanSelectPaperSize", "OutputPaperSize", allowed)) return;
  if (allowed.empty() || std::find(allowed.begin(), allowed.end(), output) == allowed.end()) {
    std::string preferred;
    if (FirstDefault("OutputPaperSize", preferred)) data_.SetValue("OutputPaperSize", preferred);
    // Switched off even when the output size has no default to go back to.
    data_.SetValue("ThinkGreenPrint", "Off");
    return;
  }
  // Only this option makes the output follow the chosen paper; another allowed size needs no look
  // at the paper.
  if (output != "SameAsPaperSize") return;
  std::vector<std::string> papers;
  std::string paper;
  if (!data_.EvaluateMacro("@CM_PaperSize_ForcePaperType_CannotSelectBy_BypassPaperType", "PaperSize", papers) ||
      data_.GetValue("PaperSize", paper) != S_OK || std::find(papers.begin(), papers.end(), paper) != papers.end())
    return;
  std::string preferred;
  if (FirstDefault("PaperSize", preferred)) data_.SetValue("PaperSize", preferred);
}

void OpeningChecks::PaperSourceCheck() {
  std::string pdl;
  IDeviceModelMgr* mgr = data_.GetDeviceModelMgr();
  if (data_.GetValue("PDLKind", pdl) != S_OK || pdl == "PS" || !mgr || mgr->GetSettingKind() != kCallerApplication)
    return;
  if (Is("PaperTraySelectionMethod", "Application") && Is("DefaultSource", "FormSource"))
    data_.SetValue("InputBin", "Auto");
}

// Tells whether the constraints on the option involve a setting of the printer's properties, which
// this document sheet cannot resolve by itself. Both the causes and the proposed changes are
// searched, and without a constraint handler the answer is false.
bool OpeningChecks::HitsPrinterProperty(const std::string& feature, const std::string& option) {
  CWhyCstInfo why;
  if (!data_.GetCstHandler()) return false;
  data_.GetCstHandler()->CheckConstraints(nullptr, 0, feature, option, why, true);
  auto concerns = [&](const CstRecordList& records) {
    for (const auto& record : records) {
      const std::string& name = record.feature;
      // rfind from position 0 is a prefix test: "pfsst_OEM" is skipped, a name with "pfsst_"
      // further in is not.
      if (name.rfind("pfsst_", 0) == 0 || name == "PDLKind") continue;
      std::vector<std::string> type;
      if (data_.GetFeatureAttributeValues(name, "*Featuretype:", type) == S_OK && !type.empty() &&
          type.front() == "PRINTER_PROPERTY")
        return true;
    }
    return false;
  };
  return concerns(why.GetCauses()) || concerns(why.GetChanges());
}

bool OpeningChecks::DocPropRules() {
  CFinalSolutionsInfo solutions;
  const bool resolved = data_.GetFinalSolutions(nullptr, 0, "DocProp", "OPEN", solutions);
  // Solutions are written unless the failure is explicitly that none exists; in that case the
  // pairs are only used below to look for the reason.
  if (resolved || !solutions.IsNoSolution()) {
    WriteSolutions(solutions);
    return true;
  }
  bool hit = false;
  for (const auto& pair : solutions.GetList()) {
    // Only features the customization forbids to change are of interest here, since such a feature
    // cannot give way to the rule.
    if (!customize_->IsNotChange(pair.feature)) continue;
    std::string current;
    if (data_.GetValue(pair.feature, current) == S_OK && HitsPrinterProperty(pair.feature, current)) {
      hit = true;
      break;
    }
  }
  if (!hit) hit = HitsPrinterProperty("DocProp", "OPEN");
  // Rules without a solution do not end the checks by themselves: with no printer property
  // involved, the settings stay as they are and the next check runs.
  if (!hit) return true;
  CCstMessage_114(&data_, strings_, Owner()).Show();
  // Withdraws the permission to change settings. The false returned here skips the remaining
  // document checks, but Run still goes on to the header/footer and decimal separator steps.
  info_.permission = false;
  return false;
}

void OpeningChecks::PasscodeCheck() {
  std::u16string passcode;
  if (!Is("JobType", "SecurePrint") || data_.GetValueW("SecurePrintPasscode", passcode) != S_OK) return;
  // The length is counted in UTF-16 units; a passcode of exactly the minimum length is accepted.
  if (passcode.size() >= GetMinDigitPasscode(&data_)) return;
  std::string enforced;
  // Any enforced job type is left alone, even with a short passcode, because the preconfiguration
  // outranks this correction.
  if (CPreConfigInfo(data_.GetPrinterHandle(), u"").GetEnforcedOption("JobType", enforced)) return;
  data_.SetValue("JobType", "NormalPrint");
}

void OpeningChecks::MarginEntriesCheck() {
  std::string pdl;
  if (data_.GetValue("PDLKind", pdl) == S_OK && pdl == "PS") return;
  // One snapshot serves the whole loop: resetting an entry changes only that entry's settings, so
  // the copies of the others stay valid.
  CMargins margins(data_);
  for (int n = 1; n <= 6; ++n) {
    const std::string paper = margins.GetEntryPaperSize(n);
    if (paper.empty() || paper == "NotDefined") continue;
    auto info = CreatePaperInfo(data_.GetDeviceModelMgr(), paper);
    if (!info) continue;
    info->Load();
    // Rounds to the nearest hundred units to reach the tenths of a millimetre the margins use:
    // 215960 gives 2160, 215940 gives 2159.
    const LONG width = (info->width + 50) / 100;
    const LONG height = (info->length + 50) / 100;
    RECT entry{};
    margins.GetEntry(n, entry);
    // Margins that just meet leave nothing to print on, so equality counts: left 1000 and right
    // 1100 on a width of 2100 is reset. One failing direction resets all four sides.
    if (entry.left + entry.right >= width || entry.top + entry.bottom >= height) margins.ResetEntryMargins(n);
  }
}

void OpeningChecks::HeaderFooterLimit() {
  std::string pdl;
  if (data_.GetValue("PDLKind", pdl) == S_OK && pdl == "PS") return;
  // Starts as refused, so a failure at any step below counts as a refusal; only a handle really
  // opened clears it.
  bool refused = true;
  const HANDLE printer = data_.GetPrinterHandle();
  DWORD needed = 0;
  GetPrinterW(printer, 1, nullptr, 0, &needed);
  if (needed > 0) {
    std::vector<BYTE> buffer(needed);
    if (GetPrinterW(printer, 1, buffer.data(), needed, &needed)) {
      const auto* level1 = reinterpret_cast<const PRINTER_INFO_1W*>(buffer.data());
      // The open is a probe of the user's rights on the printer: nothing is done with the handle
      // except closing it. It goes by name, which is why the level 1 information is fetched first.
      PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
      HANDLE full = nullptr;
      if (level1->pName && OpenPrinterW(level1->pName, &full, &defaults) && full) {
        refused = false;
        ClosePrinter(full);
      }
    }
  }
  IDeviceModelMgr* mgr = data_.GetDeviceModelMgr();
  const bool application = mgr && mgr->GetSettingKind() == kCallerApplication;
  if ((application || refused) && Is("HeaderFooterLimit", "On")) data_.SetValue("IsEnableChangeHF", "True");
}

void OpeningChecks::DecimalSeparator() {
  WCHAR separator[8] = {};
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8) <= 0) return;
  const std::u16string text(pal::WideView(separator));
  // Only a separator of a single UTF-16 unit, such as "," or ".", is stored; with a longer one the
  // setting keeps its value.
  if (text.size() != 1) return;
  const std::string utf8 = pal::ToUtf8(text);
  if (utf8.empty() || IsDBCSLeadByte(static_cast<BYTE>(utf8[0]))) return;
  data_.SetValueW("DecimalComma", text);
}

}  // namespace

void CDspBase::RunOpeningChecks(bool checkDone, HWND window) {
  // The checks are skipped only if the caller says they were done and the model also has its
  // setting kind; a fresh model runs them again.
  if (checkDone && GetDataMgr().IsSettingKindApplied()) return;
  // A check that cannot run leaves the rest of the sheet working.
  try {
    // Settings written before an exception are not taken back.
    OpeningChecks(*this, window).Run();
  } catch (const std::exception&) {
  }
}

}  // namespace Kvpf
