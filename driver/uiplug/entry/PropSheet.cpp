/*
 * Runs the driver's property sheets from opening to write-back. OnPropSheetUI checks each call of
 * the core and passes it to Dispatch, which picks the step by reason: Init makes the tabs the
 * layout names, SetResult settles the output tray, saves the settings and renews the kept
 * capability answers, and Destroy drops the tabs. All steps work through one data manager that the
 * sheet points to but does not own. The caller type kept in the sheet's record decides how
 * settings are saved, so it has to be classified before the result arrives. The document sheet
 * also keeps a per-user count of open sheets.
 */
#include "PropSheet.h"

#include "DevCaps.h"

#include "ComServer.h"
#include "DocPropFile.h"
#include "DspCreator.h"
#include "constraints/CstHandlerOutputBin.h"
#include "constraints/CstResults.h"
#include "model/IDeviceModelMgr.h"
#include "pal/com.h"
#include "pal/errors.h"
#include "pal/files.h"
#include "pal/spooler.h"
#include "pal/system.h"
#include "settings/ModifyDevmode.h"
#include "settings/PrinterUserKey.h"
#include "settings/SwbInfo.h"
#include "util/CoreUtil.h"
#include "util/Environment.h"
#include "util/PrinterData.h"

namespace Kvpf {

namespace {

constexpr char16_t kBidiSubkey[] = u"Printer Bidi";
constexpr char16_t kReferenceCounter[] = u"ReferenceCounter";

// True for a directory as well; a path whose attributes cannot be read counts as missing.
bool FileExists(const std::u16string& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

// ---------------------------------------------------------------- UI information

CSystemUIInfo::CSystemUIInfo(HANDLE com_prop_sheet, OEMUIPSPARAM* sheet_params, PFNCOMPROPSHEET proc, int ui_kind)
    : uiKind(ui_kind), comPropSheet(com_prop_sheet), params(sheet_params), comPropSheetProc(proc),
      hasParams(sheet_params != nullptr) {
  // Without parameters the member defaults stand: no printer, no name, no permission.
  // CPrintingUIInfo builds on this and fills the three in itself.
  if (!sheet_params) return;
  printer = sheet_params->hPrinter;
  if (sheet_params->pPrinterName) printerName = sheet_params->pPrinterName;
  // The core reports a missing right by a flag whose name depends on the sheet, so the flag to
  // test follows the sheet kind. Permission is the absence of that flag.
  const DWORD refused = ui_kind == kUiDevice ? DPS_NOPERMISSION : DM_NOPERMISSION;
  permission = (sheet_params->dwFlags & refused) == 0;
}

// The suffix may stand anywhere in the path, and the first file holding it ends the search. With
// "drv.chm" and "drv_de.chm", the suffix "_de" gives the second; "_fr" matches neither, so the
// shorter one, 7 characters against 10, is taken. False means that there is no help file at all.
bool CSystemUIInfo::GetHelpFileName(std::u16string& name) {
  name.clear();
  std::vector<std::u16string> files;
  if (!GetHelpFilePaths(printer, files) || files.empty()) return false;
  const std::u16string suffix = GetLanguageSuffix(0);
  const std::u16string* shortest = nullptr;
  const std::u16string* match = nullptr;
  for (const auto& file : files) {
    if (!shortest || file.size() < shortest->size()) shortest = &file;
    if (!suffix.empty() && file.find(suffix) != std::u16string::npos) {
      match = &file;
      break;
    }
  }
  name = match ? *match : *shortest;
  return !name.empty();
}

// Once a type is found, later calls return it whatever window they pass. The request kind handed
// to the classifier is 0 for a device sheet, 1 for a document sheet with DM_USER_DEFAULT, 2 for
// one without it, and 3 when there are no parameters.
int CSystemUIInfo::GetCallerType(HWND owner, int* title_match) {
  if (callerType == kCallerUnknown) {
    int kind = 3;
    if (uiKind == kUiDevice)
      kind = 0;
    else if (params)
      kind = (params->dwFlags & DM_USER_DEFAULT) ? 1 : 2;
    callerType = ClassifyUIHost(owner, printerName, kind, &titleMatch);
  }
  if (title_match) *title_match = titleMatch;
  return callerType;
}

CPrintingUIInfo::CPrintingUIInfo(HANDLE printer_handle) : CSystemUIInfo(nullptr, nullptr, nullptr, kUiDocument) {
  printer = printer_handle;
  permission = true;
  DWORD needed = 0;
  // The first call has no buffer and only reports the size needed. If that stays 0 the name is
  // left empty, while printer and permission are already set.
  GetPrinterW(printer_handle, 4, nullptr, 0, &needed);
  if (needed == 0) return;
  std::vector<BYTE> buffer(needed);
  if (GetPrinterW(printer_handle, 4, buffer.data(), needed, &needed)) {
    const auto* info = reinterpret_cast<const PRINTER_INFO_4W*>(buffer.data());
    // The name lies inside the buffer, so it is copied before the buffer goes.
    if (info->pPrinterName) printerName = info->pPrinterName;
  }
}

// ---------------------------------------------------------------- bidi counter

bool CBidiReferenceCounter::IncrementBidiReferenceCounter() {
  DWORD count = 0;
  // A counter that cannot be read counts as 0, so the first open sheet writes 1.
  if (!ReadPrinterUserDword(printer_, subkey_, kReferenceCounter, &count)) count = 0;
  return WritePrinterUserDword(printer_, subkey_, kReferenceCounter, count + 1);
}

bool CBidiReferenceCounter::DecrementBidiReferenceCounter() {
  DWORD count = 0;
  // Stopping at 0 keeps the unsigned count from wrapping round to its largest value.
  if (!ReadPrinterUserDword(printer_, subkey_, kReferenceCounter, &count) || count == 0) return false;
  return WritePrinterUserDword(printer_, subkey_, kReferenceCounter, count - 1);
}

// ---------------------------------------------------------------- sheets

CPropSheet::CPropSheet(HANDLE com_prop_sheet, OEMUIPSPARAM* params, PFNCOMPROPSHEET proc, int ui_kind,
                       IDataMgr* data_mgr)
    : uiInfo_(com_prop_sheet, params, proc, ui_kind), dataMgr_(data_mgr) {}

CPropSheet::~CPropSheet() = default;

LONG CPropSheet::OnPropSheetUI(PROPSHEETUI_INFO* info, LPARAM lparam) {
  if (!info || info->Version != PROPSHEETUI_INFO_VERSION) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const LONG answer = com::Guarded([&] { return Dispatch(info, lparam); }, 0L);
  info->Result = static_cast<ULONG_PTR>(answer);
  return answer;
}

LONG CPropSheet::Dispatch(PROPSHEETUI_INFO* info, LPARAM lparam) {
  LONG answer = 0;
  switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT:
      answer = Init(info, lparam);
      break;
    case PROPSHEETUI_REASON_GET_INFO_HEADER:
      // The core receives a pointer to the title, not a copy; kSheetTitle is static and stays
      // valid. A null header is passed over.
      if (auto* header = reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(lparam))
        header->pTitle = const_cast<LPWSTR>(kSheetTitle);
      break;
    case PROPSHEETUI_REASON_DESTROY:
      answer = Destroy(info, lparam);
      break;
    case PROPSHEETUI_REASON_SET_RESULT:
      answer = SetResult(info, reinterpret_cast<SETRESULT_INFO*>(lparam));
      break;
    default:
      break;
  }
  return answer;
}

LONG CPropSheet::Init(PROPSHEETUI_INFO*, LPARAM) {
  // Paired with CoUninitialize in Destroy, so every Init needs one Destroy on the same thread.
  CoInitialize(nullptr);
  return AddTabs();
}

// Each tab of the layout is a display object made by the display-object
// factory, which adds its page to the core's sheet; a name that gives no
// tab is skipped.
LONG CPropSheet::AddTabs() {
  // Holds the names of skipped tabs too, so it can be longer than tabs_: five names of which one
  // gives no tab leave four objects.
  tabNames_.clear();
  std::list<std::string> names;
  // A layout without this root answers 0, just like success, and the sheet gets no tabs.
  if (!dataMgr_ || !dataMgr_->EnumTabs(uiInfo_.uiKind == kUiDocument ? "DOCPROP" : "DEVPROP", names)) return 0;
  tabNames_.assign(names.begin(), names.end());
  CDspCreator creator;
  for (const auto& name : tabNames_) {
    std::unique_ptr<CDspBase> tab(creator.CreateTab(uiInfo_, *dataMgr_, uiInfo_.permission, name));
    if (!tab) continue;
    tab->Create();
    tabs_.push_back(std::move(tab));
  }
  return 0;
}

// The order matters. The caller's own values and the tray changes go into the data manager first,
// so that SaveSettings writes them; the capability answers are renewed last, because they depend
// on what was saved.
LONG CPropSheet::SetResult(PROPSHEETUI_INFO* info, SETRESULT_INFO* result) {
  if (info && result) info->Result = static_cast<ULONG_PTR>(result->Result);
  if (!dataMgr_) return 0;
  const HANDLE printer = uiInfo_.params ? uiInfo_.params->hPrinter : nullptr;
  // Takes the kept type and does not classify. If GetCallerType has not run, this is still
  // kCallerUnknown, and neither branch below applies.
  const int caller = uiInfo_.callerType;
  if (caller == kCallerApplication) {
    std::u16string path;
    // The setting travels with documents: only a file of the driver's own
    // in the user's temporary folder is taken at its word.
    const bool reuse = dataMgr_->GetValueW("DocPropFileName", path) == S_OK && !path.empty() &&
                       IsDriverTempFile(path, u"kv") && FileExists(path);
    if (!reuse) {
      path = CDocPropFile(printer).CreateTempFile(uiInfo_.window);
      if (!path.empty()) dataMgr_->SetValueW("DocPropFileName", path);
    }
  } else if (caller == kCallerPrintingPreferences) {
    dataMgr_->SetValue("PrinterPreference", "True");
  }

  IDeviceModelMgr* manager = dataMgr_->GetDeviceModelMgr();
  if (ICstHandler* constraints = dataMgr_->GetCstHandler(); constraints && manager) {
    CCstHandler_OutputBin output_bin(constraints, manager);
    CFinalSolutionsInfo solutions;
    output_bin.GetSolutions(nullptr, 0, std::string(), std::string(), solutions);
    const auto& list = solutions.GetList();
    // Several records leave no single tray to set, so the sheet answers E_FAIL before the settings
    // are saved. An empty list needs no change.
    if (list.size() > 1) return E_FAIL;
    if (list.size() == 1) {
      // The tray the finisher needs brings along what its own rules change
      // (the job header's bin, the offset), so that the settings written
      // are the ones the sheet would show for that tray; the tray alone
      // when the rules find no way to it.
      const CstRecord bin = list.front();
      CFinalSolutionsInfo follow;
      if (dataMgr_->GetFinalSolutions(nullptr, 0, bin.feature, bin.option, follow))
        for (const CstRecord& change : follow.GetList()) dataMgr_->SetValue(change.feature, change.option);
      else
        dataMgr_->SetValue(bin.feature, bin.option);
    }
  }
  // Placed after the tray changes and before the save, so that both are covered by the
  // synchronising and its outcome is what gets written.
  if (manager) CModifyDevmode(manager).SyncFeaturesWithPublicDevmode();
  dataMgr_->SaveSettings(printer, caller);
  if (manager && manager->GetSwbInfo()) manager->GetSwbInfo()->Save(printer, static_cast<DWORD>(caller));
  // The cast gives null for a missing manager or another implementation, and RefreshCapabilities
  // then returns at once.
  RefreshCapabilities(printer, dynamic_cast<CDeviceModelMgr*>(manager), caller);
  return 0;
}

// The sheet kind decides first, and `kind` counts only for document sheets. Kind 1 rewrites the
// printer's store and kind 2 the user's; with any other, such as 3 for an application, no handler
// is made and the kept answers stay.
void CPropSheet::RefreshCapabilities(HANDLE printer, CDeviceModelMgr* model, int kind) {
  if (!model) return;
  // The model counts as PostScript when it has a PostScript core helper.
  const bool pscript = model->GetCoreHelperPS() != nullptr;
  std::unique_ptr<CDevCaps_Handler> handler;
  int target = kStorePrinter;
  if (uiInfo_.uiKind == kUiDevice) {
    // The device's answers change only with its options or the forms, and
    // only a user who may change them rewrites them.
    if (uiInfo_.permission && CDevCaps_Handler::IsRefreshNeeded(printer, model))
      handler = std::make_unique<CDevCaps_HandlerForDevice>(model, pscript, printer);
  } else if (kind == 1) {
    // The printer's defaults: rewritten, the users' copies left current.
    handler = std::make_unique<CDevCaps_Handler>(model, pscript, printer, false);
  } else if (kind == 2) {
    handler = std::make_unique<CDevCaps_Handler>(model, pscript, printer, true);
    target = kStoreUser;
  }
  if (handler)
    handler->RefreshList(kSheetRefreshList, static_cast<DWORD>(std::size(kSheetRefreshList)), target, true);
}

LONG CPropSheet::Destroy(PROPSHEETUI_INFO*, LPARAM) {
  // Dropped before COM is closed, so that whatever COM objects the tabs still hold are released
  // while it is running.
  tabs_.clear();
  CoUninitialize();
  return 0;
}

// Takes the count back when the sheet goes without a Destroy call; Destroy empties the pointer, so
// one sheet is never taken off twice.
CDocumentPropSheet::~CDocumentPropSheet() {
  if (bidiCounter_) bidiCounter_->DecrementBidiReferenceCounter();
}

// The protected-mode value is set, and under protected mode the user's stored settings, watermarks
// and custom forms are removed, before the base class makes the tabs, so the tabs start from that
// state.
LONG CDocumentPropSheet::Init(PROPSHEETUI_INFO* info, LPARAM lparam) {
  if (dataMgr_) {
    const HANDLE printer = uiInfo_.params ? uiInfo_.params->hPrinter : nullptr;
    if (IsIEProtectedMode()) {
      dataMgr_->SetValue("IsIEProtectedProcess", "True");
      ResetPrinterUserSettings(printer);
      DeleteUserWaterMarkKey(printer);
      DeleteUserCustomFormsKey(printer);
    } else {
      dataMgr_->SetValue("IsIEProtectedProcess", "False");
    }
    // A repeated Init finds the counter and does not count the same sheet again.
    if (!bidiCounter_) {
      bidiCounter_ = std::make_unique<CBidiReferenceCounter>(dataMgr_->GetPrinterHandle(), kBidiSubkey);
      bidiCounter_->IncrementBidiReferenceCounter();
    }
  }
  return CPropSheet::Init(info, lparam);
}

LONG CDocumentPropSheet::Destroy(PROPSHEETUI_INFO* info, LPARAM lparam) {
  if (bidiCounter_) {
    bidiCounter_->DecrementBidiReferenceCounter();
    bidiCounter_.reset();
  }
  return CPropSheet::Destroy(info, lparam);
}

}  // namespace Kvpf
