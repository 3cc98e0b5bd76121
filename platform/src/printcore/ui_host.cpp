// The printer-driver core's user-interface side (pal/printuihost.h).
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

#include "host_session.h"
#include "pal/errors.h"
#include "pal/gdi.h"
#include "pal/modules.h"
#include "pal/printuihost.h"
#include "pal/spooler.h"
#include "pal/strings.h"
#include "pal/system.h"
#include "../user/system_texts.h"

namespace pal::printcore {

namespace {

std::string Hex(LONG value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(value));
  return text;
}

std::string HrText(HRESULT hr) {
  switch (hr) {
    case S_OK: return "S_OK";
    case S_FALSE: return "S_FALSE";
    case E_FAIL: return "E_FAIL";
    case E_NOTIMPL: return "E_NOTIMPL";
    case E_NOINTERFACE: return "E_NOINTERFACE";
    default: return Hex(hr);
  }
}

const char* ReasonText(WORD reason) {
  switch (reason) {
    case PROPSHEETUI_REASON_INIT: return "INIT";
    case PROPSHEETUI_REASON_GET_INFO_HEADER: return "GET_INFO_HEADER";
    case PROPSHEETUI_REASON_DESTROY: return "DESTROY";
    case PROPSHEETUI_REASON_SET_RESULT: return "SET_RESULT";
    default: return "UNKNOWN";
  }
}

const char* FunctionText(UINT function) {
  switch (function) {
    case CPSFUNC_ADD_HPROPSHEETPAGE: return "CPSFUNC_ADD_HPROPSHEETPAGE";
    case CPSFUNC_ADD_PROPSHEETPAGEW: return "CPSFUNC_ADD_PROPSHEETPAGEW";
    case CPSFUNC_ADD_PCOMPROPSHEETUIW: return "CPSFUNC_ADD_PCOMPROPSHEETUIW";
    case CPSFUNC_SET_HSTARTPAGE: return "CPSFUNC_SET_HSTARTPAGE";
    case CPSFUNC_GET_PAGECOUNT: return "CPSFUNC_GET_PAGECOUNT";
    case CPSFUNC_SET_RESULT: return "CPSFUNC_SET_RESULT";
    default: return "CPSFUNC_OTHER";
  }
}

class UiHostImpl;

// One sheet as the core runs it: what the plug-in's calls get.
struct SheetRun {
  UiHostImpl* host = nullptr;
  bool document = true;
  OEMUIOBJ ui_object{sizeof(OEMUIOBJ), nullptr};
  OEMUIPSPARAM params{};
  // The common property sheet's own callback and handle, passed through
  // with each of the plug-in's calls recorded.
  PFNCOMPROPSHEET sheet_proc = nullptr;
  HANDLE sheet = nullptr;
  // The sheet's caption, which the core gives its header.
  std::u16string caption;
};

thread_local SheetRun* t_run = nullptr;

// The run of an open sheet of coreui.dll by its common property sheet's
// handle; null when there is none.
SheetRun* RunOfSheet(HANDLE sheet);

class UiHostImpl final : public UiHost {
 public:
  explicit UiHostImpl(UiHostSettings settings) : settings_(std::move(settings)) {
    if (settings_.core) settings_.core->AddRef();
  }
  ~UiHostImpl() override {
    if (plugin_) plugin_->Release();
    if (module_) FreeLibrary(module_);
    if (printer_) ClosePrinter(printer_);
    if (settings_.core) settings_.core->Release();
  }

  BOOL Load() override;
  // The plug-in's object with the core's helpers, without a document.
  BOOL LoadObject();
  BYTE* PluginPart() { return oem_size_ ? devmode_.data() + sizeof(DEVMODEW) + core_size_ : nullptr; }
  OEMUIOBJ* ui_object() { return &ui_object_; }
  const std::u16string& printer_name() const { return settings_.printer; }
  const std::string& message() const override { return message_; }
  DWORD signature() const override { return signature_; }
  DWORD version() const override { return version_; }
  DWORD private_size() const override { return oem_size_; }
  std::vector<BYTE>& devmode() override { return devmode_; }
  HANDLE printer() const override { return printer_; }
  IPrintOemUI2* plugin() const override { return plugin_; }
  LONG DocumentPropertySheets(HWND owner, DWORD flags) override { return Sheet(true, owner, flags); }
  LONG DevicePropertySheets(HWND owner, DWORD flags) override { return Sheet(false, owner, flags); }
  LONG ReplayPropertySheets(bool document, DWORD flags, int applies) override;
  void PrepareRun(SheetRun& run, bool document, DWORD flags);
  const std::u16string& sheet_title() const override { return title_; }
  const std::vector<std::string>& calls() const override { return calls_; }

  // The core's property-sheet function: every reason goes to the plug-in.
  static LONG CoreSheetUi(PROPSHEETUI_INFO* info, LPARAM lparam);
  static LONG_PTR RecordedComPropSheet(HANDLE sheet, UINT function, LPARAM param1, LPARAM param2);

 private:
  BOOL Fail(DWORD code, std::string text) {
    message_ = std::move(text);
    SetLastError(code);
    return FALSE;
  }
  void Log(std::string line) { calls_.push_back(std::move(line)); }
  void PublishHelpers();
  void MakeDevmode();
  HRESULT CallDevMode(DWORD mode, const char* name, OEMDMPARAM& param) {
    const HRESULT hr = plugin_->DevMode(mode, &param);
    Log(std::string("DevMode(") + name + ") = " + HrText(hr));
    return hr;
  }
  // A sheet of a loaded plug-in; false with ERROR_INVALID_FUNCTION before.
  bool StartRun(SheetRun& run, bool document, DWORD flags) {
    if (!plugin_) {
      SetLastError(ERROR_INVALID_FUNCTION);
      return false;
    }
    PrepareRun(run, document, flags);
    return true;
  }
  LONG Sheet(bool document, HWND owner, DWORD flags);

  UiHostSettings settings_;
  std::string message_;
  std::vector<std::string> calls_;
  HANDLE printer_ = nullptr;
  bool changeable_ = false;  // the printer was opened with the right to change it

 public:
  // A host of coreui.dll's other services opens the printer for use, as
  // the core hands its callers' handles on; one for sheets tries for the
  // right to change it.
  bool for_sheets_ = true;

 private:
  HMODULE module_ = nullptr;
  IPrintOemUI2* plugin_ = nullptr;
  DWORD signature_ = 0;
  DWORD version_ = 0;
  DWORD oem_size_ = 0;
  size_t core_size_ = 0;
  std::vector<BYTE> devmode_;
  std::u16string title_;
  OEMUIOBJ ui_object_{sizeof(OEMUIOBJ), nullptr};
};

BOOL UiHostImpl::Load() {
  if (!LoadObject()) return FALSE;
  MakeDevmode();
  OEMCUIPPARAM common{};
  HRESULT hr = S_OK;
  common.cbSize = sizeof common;
  common.hPrinter = printer_;
  common.pPrinterName = settings_.printer.data();
  common.hModule = module_;
  common.pPublicDM = reinterpret_cast<DEVMODEW*>(devmode_.data());
  common.pOEMDM = PluginPart();
  common.cOEMOptItems = 0xFFFF;  // what the plug-in leaves here is its item count
  for (DWORD mode : {OEMCUIP_DOCPROP, OEMCUIP_PRNPROP}) {
    common.cOEMOptItems = 0xFFFF;
    hr = plugin_->CommonUIProp(mode, &common);
    Log(std::string("CommonUIProp(") + (mode == OEMCUIP_DOCPROP ? "OEMCUIP_DOCPROP" : "OEMCUIP_PRNPROP") +
        ") = " + HrText(hr) + ", " + std::to_string(common.cOEMOptItems) + " items");
  }
  return TRUE;
}

BOOL UiHostImpl::LoadObject() {
  PFN_DllGetClassObject get = nullptr;
  if (!OpenPlugin(settings_.printer, settings_.plugin, &printer_, &module_, &get, &message_,
                  for_sheets_ ? &changeable_ : nullptr))
    return FALSE;
  IClassFactory* factory = nullptr;
  HRESULT hr = get(CLSID_OEMUI, IID_IClassFactory, reinterpret_cast<void**>(&factory));
  Log("DllGetClassObject = " + HrText(hr));
  if (FAILED(hr) || !factory) return Fail(ERROR_INVALID_FUNCTION, "the plug-in serves no user-interface class");
  hr = factory->CreateInstance(nullptr, IID_IPrintOemUI2, reinterpret_cast<void**>(&plugin_));
  factory->Release();
  Log("CreateInstance(IPrintOemUI2) = " + HrText(hr));
  if (FAILED(hr) || !plugin_) {
    plugin_ = nullptr;
    return Fail(ERROR_INVALID_FUNCTION, "the plug-in does not answer IPrintOemUI2");
  }

  DWORD needed = 0;
  hr = plugin_->GetInfo(OEMGI_GETSIGNATURE, &signature_, sizeof signature_, &needed);
  Log("GetInfo(OEMGI_GETSIGNATURE) = " + HrText(hr));
  if (FAILED(hr)) signature_ = 0;
  hr = plugin_->GetInfo(OEMGI_GETVERSION, &version_, sizeof version_, &needed);
  Log("GetInfo(OEMGI_GETVERSION) = " + HrText(hr));
  if (FAILED(hr)) version_ = 0;
  PublishHelpers();
  return TRUE;
}

void UiHostImpl::PublishHelpers() {
  DWORD wanted = 0, needed = 0;
  HRESULT hr = plugin_->GetInfo(OEMGI_GETREQUESTEDHELPERINTERFACES, &wanted, sizeof wanted, &needed);
  Log("GetInfo(OEMGI_GETREQUESTEDHELPERINTERFACES) = " + HrText(hr));
  if (!settings_.core) return;
  if (SUCCEEDED(hr) && (wanted & OEMPUBLISH_IPRINTCOREHELPER)) {
    for (const auto& [iid, name] : {std::pair{IID_IPrintCoreHelperUni, "IPrintCoreHelperUni"},
                                    std::pair{IID_IPrintCoreHelperPS, "IPrintCoreHelperPS"}}) {
      IUnknown* helper = nullptr;
      if (FAILED(settings_.core->QueryInterface(iid, reinterpret_cast<void**>(&helper))) || !helper) continue;
      hr = plugin_->PublishDriverInterface(helper);
      helper->Release();
      Log(std::string("PublishDriverInterface(") + name + ") = " + HrText(hr));
      break;
    }
  }
  IUnknown* ui = nullptr;
  if (SUCCEEDED(settings_.core->QueryInterface(IID_IPrintCoreUI2, reinterpret_cast<void**>(&ui))) && ui) {
    hr = plugin_->PublishDriverInterface(ui);
    ui->Release();
    Log("PublishDriverInterface(IPrintCoreUI2) = " + HrText(hr));
  }
}

void UiHostImpl::MakeDevmode() {
  // Public part, the core's part, the plug-in's part: one block, as the core
  // keeps it.
  std::vector<BYTE> core_dm = settings_.core ? CoreDevmode(settings_.core, settings_.printer) : std::vector<BYTE>();
  if (core_dm.size() < sizeof(DEVMODEW)) {
    core_dm.assign(sizeof(DEVMODEW), 0);
    auto* dm = reinterpret_cast<DEVMODEW*>(core_dm.data());
    const size_t n = std::min<size_t>(settings_.printer.size(), CCHDEVICENAME - 1);
    std::memcpy(dm->dmDeviceName, settings_.printer.data(), n * sizeof(WCHAR));
    dm->dmSpecVersion = DM_SPECVERSION;
    dm->dmSize = sizeof(DEVMODEW);
  }
  core_size_ = core_dm.size() - sizeof(DEVMODEW);

  OEMDMPARAM param{};
  param.cbSize = sizeof param;
  param.hPrinter = printer_;
  param.hModule = module_;
  if (FAILED(CallDevMode(OEMDM_SIZE, "OEMDM_SIZE", param)) || param.cbBufSize < sizeof(OEM_DMEXTRAHEADER) ||
      param.cbBufSize >= 0x8000 - core_size_) {
    devmode_ = core_dm;
    return;
  }
  oem_size_ = param.cbBufSize;
  devmode_ = core_dm;
  devmode_.resize(core_dm.size() + oem_size_, 0);
  auto* dm = reinterpret_cast<DEVMODEW*>(devmode_.data());
  param.pPublicDMIn = param.pPublicDMOut = dm;
  param.pOEMDMOut = PluginPart();
  CallDevMode(OEMDM_DEFAULT, "OEMDM_DEFAULT", param);
  dm->dmDriverExtra = static_cast<WORD>(core_size_ + oem_size_);

  // A caller's DEVMODE brings its public fields and, where it has one, its
  // own part: converted to the plug-in's current part, then merged over the
  // defaults. One without the plug-in's part (an application's own) keeps
  // the plug-in's defaults.
  std::vector<BYTE> input = PluginPart() ? std::vector<BYTE>(PluginPart(), PluginPart() + oem_size_) : std::vector<BYTE>();
  const auto& from = settings_.devmode;
  if (from.size() >= sizeof(DEVMODEW)) {
    const auto* their = reinterpret_cast<const DEVMODEW*>(from.data());
    const size_t extra_at = their->dmSize;
    const bool has_part = extra_at + core_size_ < from.size() && their->dmDriverExtra > core_size_ &&
                          extra_at + their->dmDriverExtra <= from.size();
    if (!has_part && extra_at >= offsetof(DEVMODEW, dmFields) + sizeof(DWORD) && extra_at <= from.size()) {
      std::memcpy(dm, their, std::min<size_t>(sizeof(DEVMODEW), extra_at));
      dm->dmSize = sizeof(DEVMODEW);
      dm->dmDriverExtra = static_cast<WORD>(core_size_ + oem_size_);
    }
    if (has_part) {
      std::vector<BYTE> theirs(from.begin() + static_cast<std::ptrdiff_t>(extra_at + core_size_),
                               from.begin() + static_cast<std::ptrdiff_t>(extra_at + their->dmDriverExtra));
      OEMDMPARAM convert = param;
      convert.pPublicDMIn = const_cast<DEVMODEW*>(their);
      convert.pOEMDMIn = theirs.data();
      convert.pOEMDMOut = input.data();
      convert.cbBufSize = oem_size_;
      if (CallDevMode(OEMDM_CONVERT, "OEMDM_CONVERT", convert) != S_OK) input.assign(PluginPart(), PluginPart() + oem_size_);
      std::memcpy(dm, their, std::min<size_t>(sizeof(DEVMODEW), their->dmSize));
      dm->dmSize = sizeof(DEVMODEW);
      dm->dmDriverExtra = static_cast<WORD>(core_size_ + oem_size_);
    }
  }
  std::vector<BYTE> public_in(devmode_.begin(), devmode_.begin() + sizeof(DEVMODEW));
  param.pPublicDMIn = reinterpret_cast<DEVMODEW*>(public_in.data());
  param.pPublicDMOut = dm;
  param.pOEMDMIn = input.data();
  param.pOEMDMOut = PluginPart();
  param.cbBufSize = oem_size_;
  CallDevMode(OEMDM_MERGE, "OEMDM_MERGE", param);
}

void UiHostImpl::PrepareRun(SheetRun& run, bool document, DWORD flags) {
  run.host = this;
  run.document = document;
  run.params.cbSize = sizeof(OEMUIPSPARAM);
  run.params.poemuiobj = &run.ui_object;
  run.params.hPrinter = printer_;
  run.params.pPrinterName = settings_.printer.data();
  run.params.hModule = module_;
  run.params.pPublicDM = devmode_.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(devmode_.data());
  run.params.pOEMDM = PluginPart();
  run.params.dwFlags = flags;
  // A user who may not change the printer gets its device sheet and its
  // printing defaults to look at only.
  if (!changeable_ && !document) run.params.dwFlags |= DPS_NOPERMISSION;
  if (!changeable_ && document && (flags & DM_USER_DEFAULT)) run.params.dwFlags |= DM_NOPERMISSION;
  const HRESULT hidden = plugin_->HideStandardUI(document ? OEMCUIP_DOCPROP : OEMCUIP_PRNPROP);
  Log(std::string("HideStandardUI(") + (document ? "OEMCUIP_DOCPROP" : "OEMCUIP_PRNPROP") + ") = " + HrText(hidden));
  // The layer's core has no pages of its own to show beside the plug-in's.
  title_.clear();
}

LONG UiHostImpl::CoreSheetUi(PROPSHEETUI_INFO* info, LPARAM lparam) {
  if (!info) return 0;
  auto* run = reinterpret_cast<SheetRun*>(info->lParamInit);
  if (!run || !run->host || !run->host->plugin_) return 0;
  UiHostImpl& host = *run->host;
  run->sheet_proc = info->pfnComPropSheet;
  run->sheet = info->hComPropSheet;
  PROPSHEETUI_INFO forwarded = *info;
  forwarded.lParamInit = reinterpret_cast<LPARAM>(&run->params);
  forwarded.pfnComPropSheet = &RecordedComPropSheet;
  SheetRun* outer = t_run;
  t_run = run;
  const HRESULT hr = run->document ? host.plugin_->DocumentPropertySheets(&forwarded, lparam)
                                   : host.plugin_->DevicePropertySheets(&forwarded, lparam);
  t_run = outer;
  info->Result = forwarded.Result;
  info->UserData = forwarded.UserData;
  host.Log(std::string(run->document ? "DocumentPropertySheets(" : "DevicePropertySheets(") +
           ReasonText(info->Reason) + ") = " + Hex(hr) + " Result " + std::to_string(static_cast<LONG>(info->Result)));
  if (info->Reason == PROPSHEETUI_REASON_GET_INFO_HEADER) {
    auto* header = reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(lparam);
    if (header && header->pTitle) host.title_ = header->pTitle;
    // The core titles the window itself, after the printer, as the user's
    // preferences or the printer's properties; a plug-in's pages join the
    // core's sheet, so the title the plug-in gives is not its caption.
    // The words and their place beside the printer's name are the
    // system's, in the user's interface language.
    if (header) {
      using pal::user::SystemText;
      run->caption = pal::user::FormatSystemText(
          run->document ? SystemText::kPrintingPreferences : SystemText::kPrinterProperties, {host.printer_name()});
      header->pTitle = run->caption.data();
    }
  }
  // The core's own function succeeds; what the plug-in answered is its
  // Result.
  return 1;
}

LONG_PTR UiHostImpl::RecordedComPropSheet(HANDLE sheet, UINT function, LPARAM param1, LPARAM param2) {
  // A page of a sheet coreui.dll shows calls back while the sheet is shown
  // (a page reports its result when it applies), outside any reason.
  SheetRun* run = t_run ? t_run : RunOfSheet(sheet);
  if (!run) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  run->host->Log(std::string("pfnComPropSheet(") + FunctionText(function) + ")");
  return run->sheet_proc ? run->sheet_proc(sheet, function, param1, param2) : 0;
}

LONG UiHostImpl::Sheet(bool document, HWND owner, DWORD flags) {
  SheetRun run;
  if (!StartRun(run, document, flags)) return ERR_CPSUI_GETLASTERROR;
  DWORD result = 0;
  // The pages call the core's callback while the sheet is shown too (a
  // page reports its result when it applies), not only inside a reason.
  SheetRun* outer = t_run;
  t_run = &run;
  // The pages write into the document's DEVMODE while they apply; a sheet
  // the user leaves without OK keeps the DEVMODE it was opened with, as the
  // core keeps its own copy until OK.
  const std::vector<BYTE> opened = devmode_;
  const LONG answer = CommonPropertySheetUIW(owner, &CoreSheetUi, reinterpret_cast<LPARAM>(&run), &result);
  t_run = outer;
  if (answer != CPSUI_OK && devmode_.size() == opened.size()) std::copy(opened.begin(), opened.end(), devmode_.begin());
  Log("CommonPropertySheetUIW = " + std::to_string(answer));
  return answer;
}

// Stands for the common property sheet without its window: it counts the
// pages it is given and answers every function as the sheet would.
LONG_PTR ReplaySheetProc(HANDLE, UINT function, LPARAM, LPARAM) {
  static thread_local LONG_PTR pages = 0;
  switch (function) {
    case CPSFUNC_ADD_HPROPSHEETPAGE:
    case CPSFUNC_ADD_PROPSHEETPAGEW:
    case CPSFUNC_ADD_PCOMPROPSHEETUIW:
      return ++pages;
    case CPSFUNC_GET_PAGECOUNT:
      return pages;
    default:
      return 1;
  }
}

LONG UiHostImpl::ReplayPropertySheets(bool document, DWORD flags, int applies) {
  SheetRun run;
  if (!StartRun(run, document, flags)) return ERR_CPSUI_GETLASTERROR;
  PROPSHEETUI_INFO info{};
  info.cbSize = sizeof info;
  info.Version = PROPSHEETUI_INFO_VERSION;
  info.hComPropSheet = reinterpret_cast<HANDLE>(&run);
  info.pfnComPropSheet = &ReplaySheetProc;
  info.lParamInit = reinterpret_cast<LPARAM>(&run);
  auto reason = [&](WORD r, LPARAM lparam) {
    info.Reason = r;
    CoreSheetUi(&info, lparam);
  };
  reason(PROPSHEETUI_REASON_INIT, reinterpret_cast<LPARAM>(&run));
  PROPSHEETUI_INFO_HEADER header{sizeof(PROPSHEETUI_INFO_HEADER), 0, nullptr, nullptr, nullptr, {}};
  reason(PROPSHEETUI_REASON_GET_INFO_HEADER, reinterpret_cast<LPARAM>(&header));
  for (int i = 0; i < applies; ++i) {
    SETRESULT_INFO result{sizeof(SETRESULT_INFO), 0, info.hComPropSheet, CPSUI_OK};
    reason(PROPSHEETUI_REASON_SET_RESULT, reinterpret_cast<LPARAM>(&result));
  }
  reason(PROPSHEETUI_REASON_DESTROY, 1);
  return static_cast<LONG>(info.Result);
}

// ---- coreui.dll's sheets ----

struct Registration {
  std::u16string plugin;
  IUnknown* core = nullptr;
};

// One sheet coreui.dll runs: its host and the parameters its calls get.
struct OpenSheet {
  std::unique_ptr<UiHostImpl> host;
  SheetRun run;
  DEVMODEW* out = nullptr;
  DWORD out_size = 0;
};

std::mutex g_sheets_lock;
// The maps that hold plug-in objects and their modules live until exit and
// are never destroyed: a destructor at exit would release objects and free
// modules whose own statics the exit may already have destroyed.
std::map<std::u16string, Registration>& Plugins() {
  static auto* plugins = new std::map<std::u16string, Registration>;
  return *plugins;
}
// By the common property sheet's handle of each open sheet.
std::map<HANDLE, std::unique_ptr<OpenSheet>>& Sheets() {
  static auto* sheets = new std::map<HANDLE, std::unique_ptr<OpenSheet>>;
  return *sheets;
}

SheetRun* RunOfSheet(HANDLE sheet) {
  std::lock_guard guard(g_sheets_lock);
  auto found = Sheets().find(sheet);
  return found == Sheets().end() ? nullptr : &found->second->run;
}

std::unique_ptr<OpenSheet> OpenFor(bool document, const PROPSHEETUI_INFO& info) {
  std::u16string printer;
  DWORD flags = 0;
  std::vector<BYTE> devmode;
  auto open = std::make_unique<OpenSheet>();
  if (document) {
    const auto* header = reinterpret_cast<const DOCUMENTPROPERTYHEADER*>(info.lParamInit);
    if (!header || !header->pszPrinterName) return nullptr;
    printer = header->pszPrinterName;
    flags = header->fMode;
    if (header->pdmIn && header->pdmIn->dmSize >= offsetof(DEVMODEW, dmFields)) {
      const auto* bytes = reinterpret_cast<const BYTE*>(header->pdmIn);
      devmode.assign(bytes, bytes + header->pdmIn->dmSize + header->pdmIn->dmDriverExtra);
    }
    open->out = header->pdmOut;
    open->out_size = header->cbOut;
  } else {
    const auto* header = reinterpret_cast<const DEVICEPROPERTYHEADER*>(info.lParamInit);
    if (!header || !header->pszPrinterName) return nullptr;
    printer = header->pszPrinterName;
    flags = header->Flags;
  }
  UiHostSettings settings;
  {
    std::lock_guard guard(g_sheets_lock);
    auto found = Plugins().find(printer);
    if (found == Plugins().end()) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return nullptr;
    }
    settings = {printer, found->second.plugin, found->second.core, std::move(devmode)};
  }
  open->host = std::make_unique<UiHostImpl>(std::move(settings));
  if (!open->host->Load()) return nullptr;
  open->host->PrepareRun(open->run, document, flags);
  return open;
}

LONG CoreSheetEntry(bool document, PROPSHEETUI_INFO* info, LPARAM lparam) {
  if (!info) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  OpenSheet* open = nullptr;
  if (info->Reason == PROPSHEETUI_REASON_INIT) {
    std::unique_ptr<OpenSheet> made = OpenFor(document, *info);
    if (!made) return -1;
    std::lock_guard guard(g_sheets_lock);
    open = made.get();
    Sheets()[info->hComPropSheet] = std::move(made);
  } else {
    std::lock_guard guard(g_sheets_lock);
    auto found = Sheets().find(info->hComPropSheet);
    if (found != Sheets().end()) open = found->second.get();
  }
  if (!open) {
    SetLastError(ERROR_INVALID_HANDLE);
    return -1;
  }
  PROPSHEETUI_INFO forwarded = *info;
  forwarded.lParamInit = reinterpret_cast<LPARAM>(&open->run);
  const LONG answer = UiHostImpl::CoreSheetUi(&forwarded, lparam);
  info->Result = forwarded.Result;
  info->UserData = forwarded.UserData;
  if (info->Reason == PROPSHEETUI_REASON_DESTROY) {
    // After an OK the caller gets the document's DEVMODE where it has room.
    const auto& dm = open->host->devmode();
    if (lparam > 0 && open->out && open->out_size >= dm.size()) std::memcpy(open->out, dm.data(), dm.size());
    std::unique_ptr<OpenSheet> gone;
    std::lock_guard guard(g_sheets_lock);
    auto found = Sheets().find(info->hComPropSheet);
    if (found != Sheets().end()) {
      gone = std::move(found->second);
      Sheets().erase(found);
    }
  }
  return answer;
}

// ---- coreui.dll's services ----

// The plug-in and core registered for a printer; false when it has none.
bool RegistrationOf(const std::u16string& printer, Registration& out) {
  std::lock_guard guard(g_sheets_lock);
  auto found = Plugins().find(printer);
  if (found == Plugins().end()) return false;
  out = found->second;
  return true;
}

std::u16string PrinterNameOf(HANDLE printer) {
  DWORD needed = 0;
  GetPrinterW(printer, 4, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_4W)) return {};
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterW(printer, 4, buffer.data(), needed, &needed)) return {};
  const auto* info = reinterpret_cast<const PRINTER_INFO_4W*>(buffer.data());
  return info->pPrinterName ? std::u16string(info->pPrinterName) : std::u16string();
}

// A plug-in object of the printer's registration, loaded without a
// document; null when the printer has none or it does not load.
std::unique_ptr<UiHostImpl> ServiceHost(const std::u16string& printer, std::vector<BYTE> devmode = {},
                                        bool document = false) {
  Registration registration;
  if (printer.empty() || !RegistrationOf(printer, registration)) return nullptr;
  auto host = std::make_unique<UiHostImpl>(
      UiHostSettings{printer, registration.plugin, registration.core, std::move(devmode)});
  host->for_sheets_ = false;
  if (!(document ? host->Load() : host->LoadObject())) return nullptr;
  return host;
}

// What the layer's core answers itself: the DEVMODE's own fields, its copies
// and orientation; it lists nothing.
DWORD CoreOwnAnswer(WORD capability, const DEVMODEW* devmode) {
  switch (capability) {
    case DC_FIELDS: return devmode ? devmode->dmFields : 0;
    case DC_SIZE: return devmode ? devmode->dmSize : sizeof(DEVMODEW);
    case DC_EXTRA: return devmode ? devmode->dmDriverExtra : 0;
    case DC_VERSION: return devmode ? devmode->dmSpecVersion : DM_SPECVERSION;
    case DC_DRIVER: return 0x0400;
    case DC_COPIES: return 999;
    case DC_ORIENTATION: return 90;
    default:
      if (capability >= DC_FIELDS && capability <= DC_MEDIATYPES) return 0;
      SetLastError(ERROR_NOT_SUPPORTED);
      return static_cast<DWORD>(-1);
  }
}

std::mutex g_events_lock;
// The plug-in object of each DC that document events reach.
// Never destroyed, as the maps above.
std::map<HDC, std::unique_ptr<UiHostImpl>>& EventObjects() {
  static auto* objects = new std::map<HDC, std::unique_ptr<UiHostImpl>>;
  return *objects;
}

}  // namespace

DWORD CoreDeviceCapabilities(HANDLE printer, PWSTR device, WORD capability, PVOID output, PDEVMODEW devmode) {
  try {
    const std::u16string name = device && *device ? std::u16string(device) : PrinterNameOf(printer);
    std::vector<BYTE> given;
    if (devmode && devmode->dmSize >= offsetof(DEVMODEW, dmFields)) {
      const auto* bytes = reinterpret_cast<const BYTE*>(devmode);
      given.assign(bytes, bytes + devmode->dmSize + devmode->dmDriverExtra);
    }
    auto host = ServiceHost(name, std::move(given), true);
    if (!host) return CoreOwnAnswer(capability, devmode);
    auto* merged = host->devmode().empty() ? nullptr : reinterpret_cast<DEVMODEW*>(host->devmode().data());
    const DWORD core_answer = CoreOwnAnswer(capability, merged);
    DWORD result = 0;
    std::u16string device_name = name;
    const HRESULT hr = host->plugin()->DeviceCapabilities(host->ui_object(), printer ? printer : host->printer(),
                                                          device_name.data(), capability, output, merged,
                                                          host->PluginPart(), core_answer, &result);
    if (hr == E_NOTIMPL) return CoreOwnAnswer(capability, merged);
    if (SUCCEEDED(hr)) return result;
    SetLastError(ERROR_INVALID_FUNCTION);
    return static_cast<DWORD>(-1);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return static_cast<DWORD>(-1);
  }
}

BOOL CorePrinterEvent(PWSTR printer, int event, DWORD flags, LPARAM lparam) {
  try {
    auto host = ServiceHost(printer ? std::u16string(printer) : std::u16string());
    if (!host) return TRUE;
    const HRESULT hr = host->plugin()->PrinterEvent(printer, event, flags, lparam);
    return SUCCEEDED(hr) || hr == E_NOTIMPL;
  } catch (...) {
    return FALSE;
  }
}

BOOL CoreUpgradePrinter(DWORD level, LPBYTE upgrade_info) {
  try {
    if (!upgrade_info) return FALSE;
    // The record starts with the printer's name.
    const WCHAR* name = nullptr;
    std::memcpy(&name, upgrade_info, sizeof name);
    auto host = ServiceHost(name ? std::u16string(name) : std::u16string());
    if (!host) return TRUE;
    const HRESULT hr = host->plugin()->UpgradePrinter(level, upgrade_info);
    return SUCCEEDED(hr) || hr == E_NOTIMPL;
  } catch (...) {
    return FALSE;
  }
}

BOOL CoreQueryJobAttributes(HANDLE printer, PDEVMODEW devmode, DWORD level, LPBYTE info) {
  try {
    auto host = ServiceHost(PrinterNameOf(printer));
    if (!host) return TRUE;
    const HRESULT hr = host->plugin()->QueryJobAttributes(printer, devmode, level, info);
    return SUCCEEDED(hr) || hr == E_NOTIMPL;
  } catch (...) {
    return FALSE;
  }
}

void CoreDocumentEventsEnd(HDC dc) {
  try {
    std::unique_ptr<UiHostImpl> gone;
    std::lock_guard guard(g_events_lock);
    auto found = EventObjects().find(dc);
    if (found == EventObjects().end()) return;
    gone = std::move(found->second);
    EventObjects().erase(found);
  } catch (...) {
  }
}

int CoreDocumentEvent(HANDLE printer, HDC dc, int event, ULONG in_size, PVOID in, ULONG out_size, PVOID out) {
  try {
    UiHostImpl* host = nullptr;
    {
      std::lock_guard guard(g_events_lock);
      auto found = EventObjects().find(dc);
      if (found != EventObjects().end()) host = found->second.get();
    }
    if (!host) {
      auto made = ServiceHost(PrinterNameOf(printer));
      if (!made) return DOCUMENTEVENT_UNSUPPORTED;
      std::lock_guard guard(g_events_lock);
      host = made.get();
      EventObjects()[dc] = std::move(made);
    }
    INT result = DOCUMENTEVENT_UNSUPPORTED;
    const HRESULT hr = host->plugin()->DocumentEvent(printer, dc, event, in_size, in, out_size, out, &result);
    if (event == DOCUMENTEVENT_DELETEDC) {
      std::unique_ptr<UiHostImpl> gone;
      std::lock_guard guard(g_events_lock);
      auto found = EventObjects().find(dc);
      if (found != EventObjects().end()) {
        gone = std::move(found->second);
        EventObjects().erase(found);
      }
    }
    return hr == S_OK ? result : DOCUMENTEVENT_UNSUPPORTED;
  } catch (...) {
    return DOCUMENTEVENT_UNSUPPORTED;
  }
}

std::unique_ptr<UiHost> CreateUiHost(UiHostSettings settings) {
  return std::make_unique<UiHostImpl>(std::move(settings));
}

void SetPrinterUiPlugin(std::u16string_view printer, std::u16string_view plugin, IUnknown* core) {
  IUnknown* dropped = nullptr;
  {
    std::lock_guard guard(g_sheets_lock);
    auto& plugins = Plugins();
    const std::u16string key(printer);
    if (auto found = plugins.find(key); found != plugins.end()) {
      dropped = found->second.core;
      plugins.erase(found);
    }
    if (!plugin.empty()) {
      if (core) core->AddRef();
      plugins[key] = {std::u16string(plugin), core};
    }
  }
  if (dropped) dropped->Release();
}

LONG CoreDocumentPropertySheets(PROPSHEETUI_INFO* info, LPARAM lparam) { return CoreSheetEntry(true, info, lparam); }

LONG CoreDevicePropertySheets(PROPSHEETUI_INFO* info, LPARAM lparam) { return CoreSheetEntry(false, info, lparam); }

}  // namespace pal::printcore
