/*
 * Answers the printing core's calls for devmode work, property sheets and device capabilities. The
 * core's interfaces arrive through PublishDriverInterface, and the kind of helper found there
 * steers the later calls. Sheets, and a default devmode that is not stored, bind the printer's
 * description and initialise one shared manager with it. Document and device sheets share a single
 * slot, emptied when the sheet is destroyed. Devmode calls run one at a time under a process-wide
 * lock once that lock has been made. Traces and dumps depend on the log's flag word.
 */
#include "OemUI.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "ComServer.h"
#include "description/DxdSingleton.h"
#include "pal/errors.h"
#include "pal/sync.h"
#include "settings/PrivateDevmode.h"
#include "util/DebugLog.h"
#include "util/CoreUtil.h"
#include "util/DevmodeDump.h"

namespace Kvpf {

namespace {

constexpr char kTraceFile[] = "DDI_UM_TRACE_LOG.txt";
// Separate bits of the log's flag word, so the call trace and each dump can be switched on alone.
constexpr DWORD kLogCallTrace = 0x10000000;
constexpr DWORD kLogConvertIn = 0x02000000;
constexpr DWORD kLogMergeOut = 0x01000000;
constexpr DWORD kLogSheetsInOut = 0x04000000;

CRITICAL_SECTION g_devmode_lock;
std::atomic<bool> g_lock_made{false};
// The call trace's switch: -1 until the first devmode handler of the
// process reads the log's flag word, then 0 or 1 for the process's life.
std::atomic<int> g_trace{-1};

// The undecided state -1 counts as off, so sheet and capability calls leave no trace until a first
// devmode call has settled the switch.
bool TraceOn() { return g_trace.load() == 1; }

// One traced call: the entry line at once, further entry lines, and the
// result line with the elapsed time on the way out.
class CallTrace {
 public:
  // The switch is read once and kept, so a call that logged no entry line logs no result line
  // either.
  explicit CallTrace(const char* method) : method_(method), on_(TraceOn()) {
    if (on_) CLog(kTraceFile, false) << method_ << std::endl;
  }
  void Entry(const char* text) const {
    if (on_) CLog(kTraceFile, false) << text << std::endl;
  }
  void Exit(const std::string& result_line) const {
    if (!on_) return;
    CLog(kTraceFile, true) << result_line << std::endl;
    CLog log(kTraceFile, true);
    // The elapsed time is scaled to whole microseconds: 0.0025 becomes 2500.
    const auto microseconds = static_cast<long long>(CLog::GetElapsedTime() * 1e6);
    log << method_ << " -> Calling Time is " << microseconds << " microseconds." << std::endl << std::endl;
  }

 private:
  const char* method_;
  bool on_;
};

// Anything but S_OK is shown as S_FALSE, failures such as E_FAIL included, so the trace text does
// not tell the real code.
const char* ResultText(HRESULT hr) { return hr == S_OK ? "S_OK" : "S_FALSE"; }

// The DeviceCapabilities indices by name, 1 to 35.
constexpr const char* kCapabilityNames[] = {
    "DC_FIELDS",       "DC_PAPERS",          "DC_PAPERSIZE",        "DC_MINEXTENT",        "DC_MAXEXTENT",
    "DC_BINS",         "DC_DUPLEX",          "DC_SIZE",             "DC_EXTRA",            "DC_VERSION",
    "DC_DRIVER",       "DC_BINNAMES",        "DC_ENUMRESOLUTIONS",  "DC_FILEDEPENDENCIES", "DC_TRUETYPE",
    "DC_PAPERNAMES",   "DC_ORIENTATION",     "DC_COPIES",           "DC_BINADJUST",        "DC_EMF_COMPLIANT",
    "DC_DATATYPE_PRODUCED", "DC_COLLATE",    "DC_MANUFACTURER",     "DC_MODEL",            "DC_PERSONALITY",
    "DC_PRINTRATE",    "DC_PRINTRATEUNIT",   "DC_PRINTERMEM",       "DC_MEDIAREADY",       "DC_STAPLE",
    "DC_PRINTRATEPPM", "DC_COLORDEVICE",     "DC_NUP",              "DC_MEDIATYPENAMES",   "DC_MEDIATYPES",
};
// The names are looked up by position, capability 1 at index 0 and 35 at index 34. A dropped entry
// would shift all names after it, and the count check catches that.
static_assert(std::size(kCapabilityNames) == 35);

// A dump of the default log under its own flag: the heading, the public
// DEVMODE blocks and, with flag 0x4, what `private_part` writes.
template <typename Private>
void Dump(DWORD flag, const char* heading, const DEVMODEW* devmode, Private private_part) {
  // The private part comes as a callable so that its work is done only when both the dump's own
  // flag and the private-devmode flag are set.
  const DWORD flags = GetLogFlags();
  if (!(flags & flag)) return;
  CLog log;
  log << heading << std::endl;
  TracePublicDevmode(log, flags, devmode);
  if (flags & kLogPrivateDevmode) private_part(log);
}

}  // namespace

// Without a made lock the hold does nothing. The destructor tests the flag afresh, so the lock
// must not be made or deleted while a hold is alive, or enter and leave would no longer pair.
CDevModeLockHold::CDevModeLockHold() {
  if (g_lock_made) EnterCriticalSection(&g_devmode_lock);
}

CDevModeLockHold::~CDevModeLockHold() {
  if (g_lock_made) LeaveCriticalSection(&g_devmode_lock);
}

void CreateDevModeLock() {
  // The exchange lets only one caller through, since initialising a critical section twice is not
  // allowed.
  if (g_lock_made.exchange(true)) return;
  InitializeCriticalSection(&g_devmode_lock);
}

void DeleteDevModeLock() {
  // The flag drops before the deletion, so a hold begun afterwards skips the dead section.
  if (!g_lock_made.exchange(false)) return;
  DeleteCriticalSection(&g_devmode_lock);
}

}  // namespace Kvpf

using namespace Kvpf;

IOemUI::IOemUI() { com::ObjectCreated(); }

IOemUI::~IOemUI() {
  // The sheet goes first because it was given a pointer to the data manager, which is unbound
  // next. The core's interfaces are released after both.
  if (propSheet_) propSheet_.reset();
  CDataMgrBinding::Unbind(dataMgr_);
  if (coreHelper_) coreHelper_->Release();
  if (coreUI_) coreUI_->Release();
  com::ObjectDestroyed();
}

HRESULT IOemUI::QueryInterface(REFIID riid, void** ppv) {
  return com::Answer(this, {IID_IPrintOemUI, IID_IPrintOemUI2}, riid, ppv);
}

ULONG IOemUI::Release() { return com::Drop(this, refs_); }

HRESULT IOemUI::GetInfo(DWORD mode, PVOID buffer, DWORD size, PDWORD needed) {
  return com::GetPluginInfo(mode, buffer, size, needed);
}

// Takes one interface per call. While no helper is held, the PostScript helper is tried, then the
// Unidrv one; once one is held, or if neither is offered, the object is asked for the core's UI
// interface. A further call with both already held fails. The reference gained from QueryInterface
// is kept until the destructor.
HRESULT IOemUI::PublishDriverInterface(IUnknown* unknown) {
  if (!unknown) return E_FAIL;
  return com::Guarded([&]() -> HRESULT {
    if (!coreHelper_) {
      void* p = nullptr;
      if (SUCCEEDED(unknown->QueryInterface(IID_IPrintCoreHelperPS, &p)) && p) {
        auto* ps = static_cast<IPrintCoreHelperPS*>(p);
        coreHelper_ = ps;
        SetHostCoreKind(kCorePScript5);
        manager_.SetCoreHelperPS(ps);
        // Must match the interface just stored: Helpers() casts the common base pointer back by
        // this flag alone.
        pscript_ = true;
        return S_OK;
      }
      if (SUCCEEDED(unknown->QueryInterface(IID_IPrintCoreHelperUni, &p)) && p) {
        auto* uni = static_cast<IPrintCoreHelperUni*>(p);
        coreHelper_ = uni;
        SetHostCoreKind(kCoreUnidrv);
        manager_.SetCoreHelperUni(uni);
        pscript_ = false;
        return S_OK;
      }
    }
    if (coreUI_) return E_FAIL;
    void* p = nullptr;
    if (FAILED(unknown->QueryInterface(IID_IPrintCoreUI2, &p)) || !p) return E_FAIL;
    coreUI_ = static_cast<IPrintCoreUI2*>(p);
    return S_OK;
  });
}

// Fills only the member of the core's kind, so the receiver can tell the two cores apart by which
// pointer is set.
CoreHelpers IOemUI::Helpers() const {
  CoreHelpers helpers;
  if (pscript_)
    helpers.ps = static_cast<IPrintCoreHelperPS*>(coreHelper_);
  else
    helpers.uni = static_cast<IPrintCoreHelperUni*>(coreHelper_);
  return helpers;
}

HRESULT IOemUI::CommonUIProp(DWORD mode, POEMCUIPPARAM param) {
  // Any other mode fails with ERROR_INVALID_PARAMETER as the last error, before the parameters are
  // touched.
  if (mode != OEMCUIP_DOCPROP && mode != OEMCUIP_PRNPROP) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return E_FAIL;
  }
  // The plug-in adds no items to the core's pages.
  if (param && !param->pOEMOptItems) param->cOEMOptItems = 0;
  return S_OK;
}

void IOemUI::BindDeviceDescription(HANDLE printer) {
  // A description once found stays for the object's life, whichever printer is passed later. A
  // failed lookup leaves null, so the next call tries again.
  if (description_) return;
  // The store refuses a printer whose driver names no description while it
  // holds none; that printer has no description, as any other without one.
  try {
    description_ = CDXDSingleton::GetInstance().GetDescription(printer);
  } catch (const std::exception&) {
    description_ = nullptr;
  }
}

// BindDeviceDescription must have run, otherwise this fails. A null private part is allowed and
// initialises the manager without a devmode context.
HRESULT IOemUI::InitDeviceModel(void* private_part) {
  if (!description_) return E_FAIL;
  CPrivateDevmodeContext* context = nullptr;
  if (private_part) {
    DWORD size = 0;
    // The private part begins with its own size as a DWORD; it is copied out because the block
    // need not be aligned.
    std::memcpy(&size, private_part, sizeof size);
    // The manager gets a bare pointer to the context, so each one is kept in the list rather than
    // replaced.
    privateContexts_.push_back(std::make_unique<CPrivateDevmodeContext>(static_cast<BYTE*>(private_part), size));
    context = privateContexts_.back().get();
  }
  // Context and description have to be in place before Init runs.
  manager_.SetPrivateDevmode(context);
  manager_.SetDescription(description_);
  return manager_.Init(1);
}

void IOemUI::BindDataMgr() { binding_.Bind(dataMgr_, &manager_, true); }

HRESULT IOemUI::DevMode(DWORD mode, POEMDMPARAM param) {
  return com::Guarded([&]() -> HRESULT {
    // Taken inside the guarded call, so an exception gives the lock back while unwinding.
    CDevModeLockHold lock;
    return DevModeLocked(mode, param);
  });
}

HRESULT IOemUI::DevModeLocked(DWORD mode, POEMDMPARAM param) {
  if (!param) return E_FAIL;
  // The handler is made from the first call's printer and reused. The parameter check comes before
  // it because that printer is read here.
  if (!devmodeHandler_) {
    devmodeHandler_ = std::make_unique<CDevmodeHandler>(param->hPrinter, kMergeModeUserInterface);
    int unknown = -1;
    // Only the first handler in the process changes -1. Later ones find 0 or 1 and leave it, even
    // if the log flags have changed since. This must precede the CallTrace below, which reads the
    // switch.
    g_trace.compare_exchange_strong(unknown, (GetLogFlags() & kLogCallTrace) ? 1 : 0);
  }
  CallTrace trace("IOemUI::DevMode");
  HRESULT hr = S_OK;
  switch (mode) {
    case OEMDM_SIZE:
      trace.Entry("Mode = OEMDM_SIZE");
      param->cbBufSize = devmodeHandler_->GetPrivateSize();
      break;
    case OEMDM_DEFAULT:
      trace.Entry("Mode = OEMDM_DEFAULT");
      hr = devmodeHandler_->CopyStoredDefault(param, true);
      // Only without a usable stored default is one built from the description. If the model
      // cannot be initialised, the handler still runs, but with a null manager.
      if (hr != S_OK) {
        BindDeviceDescription(param->hPrinter);
        manager_.SetPrinterHandle(param->hPrinter);
        const bool bound = InitDeviceModel(nullptr) == S_OK;
        hr = devmodeHandler_->DevMode(OEMDM_DEFAULT, param, Helpers(), bound ? &manager_ : nullptr);
      }
      break;
    case OEMDM_CONVERT:
      trace.Entry("Mode = OEMDM_CONVERT");
      // Dump tests the same flag again; testing it here as well avoids looking up the description
      // when nothing will be written.
      if (GetLogFlags() & kLogConvertIn) {
        BindDeviceDescription(param->hPrinter);
        Dump(kLogConvertIn, "<IOemUI::DevMode OEMDM_CONVERT> in", param->pPublicDMIn,
             [&](std::ostream& log) { DumpPrivatePart(log, param->hPrinter, param->pOEMDMIn); });
      }
      hr = devmodeHandler_->DevMode(OEMDM_CONVERT, param, Helpers());
      break;
    case OEMDM_MERGE:
      trace.Entry("Mode = OEMDM_MERGE");
      // The handler keeps the merged paper size in the bound manager.
      hr = devmodeHandler_->DevMode(OEMDM_MERGE, param, Helpers(), &manager_);
      if (GetLogFlags() & kLogMergeOut) {
        BindDeviceDescription(param->hPrinter);
        Dump(kLogMergeOut, "<IOemUI::DevMode OEMDM_MERGE> out", param->pPublicDMOut,
             [&](std::ostream& log) { DumpPrivatePart(log, param->hPrinter, param->pOEMDMOut); });
      }
      break;
    default:
      // An unknown mode changes nothing and still returns S_OK.
      trace.Entry("Mode = UNKNOWN, default branch.");
      break;
  }
  trace.Exit(std::string("IOemUI::DevMode RetValue = ") + ResultText(hr));
  return hr;
}

// A sheet object lives for one showing of its sheet: it keeps the core's
// parameters and callback of that showing, so the next sheet (of either
// kind) gets an object of its own.
void IOemUI::EndSheetOnDestroy(PROPSHEETUI_INFO* info) {
  if (info && info->Reason == PROPSHEETUI_REASON_DESTROY) propSheet_.reset();
}

bool IOemUI::EnsureSheet(PROPSHEETUI_INFO* info, bool document) {
  // An existing sheet is used as it is, whichever kind is asked for, so the setup below runs once
  // per showing.
  if (propSheet_) return true;
  auto* params = reinterpret_cast<OEMUIPSPARAM*>(info->lParamInit);
  if (!params) return false;
  BindDeviceDescription(params->hPrinter);
  if (document)
    manager_.SetPublicDevmode(params->pPublicDM);
  else if (coreUI_)
    dataMgr_.SetCoreUI(coreUI_, params->poemuiobj);
  manager_.SetPrinterHandle(params->hPrinter);
  // The manager needs its printer and, for a document sheet, the public devmode before this. Only
  // after success is the data manager bound and handed to the new sheet; on failure no sheet is
  // made and the next message tries again.
  if (InitDeviceModel(params->pOEMDM) != S_OK) return false;
  BindDataMgr();
  if (document)
    propSheet_ = std::make_unique<CDocumentPropSheet>(info->hComPropSheet, params, info->pfnComPropSheet, &dataMgr_);
  else
    propSheet_ = std::make_unique<CDevicePropSheet>(info->hComPropSheet, params, info->pfnComPropSheet, &dataMgr_);
  return true;
}

HRESULT IOemUI::DocumentPropertySheets(PPROPSHEETUI_INFO info, LPARAM lparam) {
  return com::Guarded([&]() -> HRESULT {
    CallTrace trace("IOemUI::DocumentPropertySheets");
    const DEVMODEW* devmode = nullptr;
    // Fetched up front because both dumps use it, the second one after the sheet may already be
    // gone.
    if (info && info->lParamInit) devmode = reinterpret_cast<OEMUIPSPARAM*>(info->lParamInit)->pPublicDM;
    auto sheet_dump = [&](const char* heading) {
      Dump(kLogSheetsInOut, heading, devmode, [&](std::ostream& log) { DumpPrivateDevmodeEx(log, &manager_); });
    };
    sheet_dump("<IOemUI::DocumentPropertySheets> in");
    // Zero is S_OK, so a null info or a sheet that could not be set up is also reported as
    // success.
    HRESULT hr = 0;
    if (info && EnsureSheet(info, true)) hr = propSheet_->OnPropSheetUI(info, lparam);
    // Comes after the sheet has handled the message, so it sees its own destroy message before it
    // is deleted.
    EndSheetOnDestroy(info);
    sheet_dump("<IOemUI::DocumentPropertySheets> out");
    trace.Exit(std::string("IOemUI::DocumentPropertySheets = ") + ResultText(hr));
    return hr;
  });
}

HRESULT IOemUI::DevicePropertySheets(PPROPSHEETUI_INFO info, LPARAM lparam) {
  return com::Guarded([&]() -> HRESULT {
    HRESULT hr = 0;
    if (info && EnsureSheet(info, false)) hr = propSheet_->OnPropSheetUI(info, lparam);
    EndSheetOnDestroy(info);
    return hr;
  });
}

HRESULT IOemUI::DeviceCapabilities(POEMUIOBJ, HANDLE printer, PWSTR, WORD capability, PVOID output, PDEVMODEW devmode,
                                   PVOID private_part, DWORD old_result, DWORD* result) {
  return com::Guarded([&]() -> HRESULT {
    CallTrace trace("IOemUI::DeviceCapabilities");
    const std::string name =
        capability >= 1 && capability <= std::size(kCapabilityNames) ? kCapabilityNames[capability - 1] : "UNKNOWN";
    trace.Entry(("Capability = " + name).c_str());
    // Stays the answer for capabilities the plug-in does not take on, and the result pointer is
    // then left alone. Which ones it takes depends on the core's kind.
    HRESULT hr = E_NOTIMPL;
    if (IsPluginDeviceCapability(capability, pscript_))
      hr = AnswerDeviceCapability(printer, capability, output, devmode, private_part, old_result, result);
    char hex[16];
    // The full code is written here, unlike in the other traces: E_NOTIMPL shows as 0X80004001.
    std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(hr));
    trace.Exit(std::string("IOemUI::DeviceCapabilities RetValue = 0X") + hex);
    return hr;
  });
}
