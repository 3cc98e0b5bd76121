// The IOemUI object's printer and job services: DeviceCapabilities answered
// through the capability handler and its cache, the printer events of
// installation and deletion, the upgrade, the job attributes the core asks
// before a job, and the document events of every job.
#include <cstring>

#include "ComServer.h"
#include "DocEventDispatcher.h"
#include "FontSubstitute.h"
#include "OemUI.h"
#include "description/DxdSingleton.h"
#include "features/FeatureHelpers.h"
#include "layout/ResourceHandler.h"
#include "pal/spooler.h"
#include "settings/PreConfigInfo.h"
#include "settings/PrinterUserKey.h"
#include "util/PrinterData.h"

using namespace Kvpf;

namespace {

// The default and job kinds are only loaded in this file; the printer event and upgrade kinds are
// loaded and then saved again under the same kind.
constexpr SettingKind kKindDefault = 0;
constexpr SettingKind kKindJob = 4;
constexpr SettingKind kKindPrinterEvent = 7;
constexpr SettingKind kKindUpgrade = 8;

// The TrueType fonts that keep their own outlines under the PostScript core
// when the model asks for the JIS2004 glyphs.
constexpr const char16_t* kJis2004Fonts[] = {u"ＭＳ 明朝",   u"ＭＳ ゴシック", u"@ＭＳ 明朝", u"@ＭＳ ゴシック",
                                             u"MS Mincho", u"MS Gothic",    u"@MS Mincho", u"@MS Gothic"};

// A printer handle of the service's own, closed when it goes.
class OwnPrinter {
 public:
  // A null name or a refused open leaves the handle null, so callers must test get() before use.
  // Access 0 passes no PRINTER_DEFAULTS and leaves the rights to the spooler. The name is copied
  // because OpenPrinterW takes a writable string.
  OwnPrinter(const char16_t* name, DWORD access) {
    if (!name) return;
    std::u16string copy(name);
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, access};
    if (!OpenPrinterW(copy.data(), &handle_, access ? &defaults : nullptr)) handle_ = nullptr;
  }
  ~OwnPrinter() {
    if (handle_) ClosePrinter(handle_);
  }
  // A copy would close the same handle a second time.
  OwnPrinter(const OwnPrinter&) = delete;
  OwnPrinter& operator=(const OwnPrinter&) = delete;
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_ = nullptr;
};

}  // namespace

// Works in two passes. Answer(false) tries the kept answer first; only when there is none is the
// model bound and loaded, which costs far more, and Answer(true) asked. An answer found in either
// pass returns the answerer's own code, and every other way out returns E_NOTIMPL.
HRESULT IOemUI::AnswerDeviceCapability(HANDLE printer, WORD capability, PVOID output, PDEVMODEW devmode,
                                       PVOID private_part, DWORD old_result, DWORD* result) {
  if (!capsHandler_) capsHandler_ = std::make_unique<CDevCaps_Handler>(&manager_, pscript_, printer, true);
  CDevCaps* answerer = capsHandler_->FindCapability(capability);
  if (!answerer) return E_NOTIMPL;
  const HRESULT code = answerer->GetReturnCode();
  if (code == E_NOTIMPL) return E_NOTIMPL;
  if (capsHandler_->Answer(false, capability, output, old_result, result)) return code;

  // Not kept: the model is loaded for the printer and the caller's DEVMODE.
  if (printer) {
    // The description and printer handle go in before InitDeviceModel, and the settings are loaded
    // last, over the finished model. InitialisePrinter and QueryJobAttributes keep the same order.
    BindDeviceDescription(printer);
    manager_.SetPrinterHandle(printer);
  }
  if (devmode) manager_.SetPublicDevmode(devmode);
  if (InitDeviceModel(private_part) != S_OK) return E_NOTIMPL;
  manager_.LoadSettings(printer, kKindDefault, 1, 0);
  return capsHandler_->Answer(true, capability, output, old_result, result) ? code : E_NOTIMPL;
}

// Uses the handler that is there already and makes a device handler only when there is none. Both
// callers pass a printer handle of their own, so ForgetPrinter has to follow before that handle is
// closed.
void IOemUI::RefreshDeviceCaps(HANDLE printer) {
  if (!capsHandler_) capsHandler_ = std::make_unique<CDevCaps_HandlerForDevice>(&manager_, pscript_, printer);
  manager_.LoadSettings(printer, kKindDefault, 1, 0);
  capsHandler_->RefreshList(kDeviceRefreshList, static_cast<DWORD>(std::size(kDeviceRefreshList)), kStorePrinter,
                            false);
}

void IOemUI::ForgetPrinter(HANDLE printer) {
  // A handler made over this handle would outlive it.
  if (capsHandler_ && capsHandler_->cache()->printer() == printer) capsHandler_.reset();
  // Compared first, so that a handle set for another printer stays in place.
  if (manager_.GetPrinterHandle() == printer) manager_.SetPrinterHandle(nullptr);
}

// The body returns E_NOTIMPL on every path, also after the settings were rewritten, so the result
// does not tell whether an upgrade took place.
HRESULT IOemUI::UpgradePrinter(DWORD, PBYTE upgrade_info) {
  return com::Guarded([&]() -> HRESULT {
    if (manager_.GetSettingKind() == kSettingKindNone || !upgrade_info) return E_NOTIMPL;
    // The record starts with the printer's name.
    const char16_t* name = nullptr;
    // Copies the pointer held in the record, not the text it points to; memcpy makes no demand on
    // the alignment of the byte buffer.
    std::memcpy(&name, upgrade_info, sizeof name);
    OwnPrinter printer(name, PRINTER_ALL_ACCESS);
    if (!printer.get()) return E_NOTIMPL;
    manager_.LoadSettings(printer.get(), kKindUpgrade, 1, 0);
    manager_.SaveSettings(printer.get(), kKindUpgrade);
    DeletePrinterDataValue(printer.get(), u"", u"DeviceFontTable");
    RefreshDeviceCaps(printer.get());
    ForgetPrinter(printer.get());
    return E_NOTIMPL;
  });
}

// Expects the DevMode lock to be held, as PrinterEvent does. The stored default comes first
// because the model is built over it; the data manager is bound to that model next, and the font,
// customisation and capability steps then read from them. A step whose data is missing is passed
// over, and the result is S_OK all the same.
HRESULT IOemUI::InitialisePrinter(HANDLE printer) {
  std::u16string path;
  if (GetPrinterUserKeyPath(printer, path)) SetPrinterDataString(printer, u"", u"UserEntrySubPath", path);

  // The handler of an event's own printer handle lives for the event.
  std::unique_ptr<CDevmodeHandler> own_handler;
  // May point at own_handler, which therefore has to live until the customised defaults are
  // applied further down.
  CDevmodeHandler* handler = devmodeHandler_.get();
  if (!handler) {
    own_handler = std::make_unique<CDevmodeHandler>(printer, kMergeModeUserInterface);
    handler = own_handler.get();
  }
  handler->EnsureStoredDefault();
  if (const BYTE* stored = handler->ReadStoredDefault()) {
    // The stored part opens with its own length, which counts these four bytes too. A length of 3,
    // or one above kStoredDefaultMax, is refused and eventPart_ is left as it was.
    DWORD size = 0;
    std::memcpy(&size, stored, sizeof size);
    if (size >= sizeof(DWORD) && size <= kStoredDefaultMax) eventPart_.assign(stored, stored + size);
  }

  WriteLogEnablerFileName(printer);

  BindDeviceDescription(printer);
  manager_.SetPrinterHandle(printer);
  // The part is handed over from a member, not a local, because the model bound to it is still
  // there after this call.
  InitDeviceModel(eventPart_.empty() ? nullptr : eventPart_.data());
  manager_.LoadSettings(printer, kKindPrinterEvent, 1, 0);
  manager_.SaveSettings(printer, kKindPrinterEvent);
  BindDataMgr();

  // Create may give no object, and then the font step is skipped. Under the PostScript core the
  // table is saved only when the JIS2004 value is "On"; otherwise the default table is set.
  if (std::unique_ptr<CFontSubstitute> fonts{CFontSubstitute::Create(&dataMgr_, printer)}) {
    if (pscript_) {
      // The do-not-substitute text, or none: either keeps a font's outlines.
      std::string jis;
      if (dataMgr_.GetValue("pfsst_RQ6931_JIS2004", jis) == S_OK && jis == "On") {
        const std::u16string keep = fonts->DontSubstituteText();
        for (const char16_t* font : kJis2004Fonts) fonts->SetSubstitute(font, keep);
        fonts->SaveTable();
      }
    } else {
      fonts->SetDefaultTable();
    }
  }

  if (description_) {
    CDXDAccess access(description_);
    CDriverCustomizeInfo customize(&access, printer);
    customize.SaveKind();
    if (pscript_ && customize.IsCustomized()) handler->ApplyCustomizedPrinterDefaults(&manager_);
  }

  std::u16string library;
  if (description_ && GetResourceDllNameOf(description_, "String", library) && !library.empty()) {
    // Only what follows the last comma is stored: "a,b,c.dll" gives "c.dll", and a name without a
    // comma is stored whole.
    const size_t comma = library.rfind(u',');
    SetPrinterDataString(printer, u"", u"ResourseStringdll",
                         comma == std::u16string::npos ? library : library.substr(comma + 1));
  }

  RefreshDeviceCaps(printer);
  return S_OK;
}

// A printer that cannot be opened still gives S_OK for the events handled here; other events give
// E_NOTIMPL.
HRESULT IOemUI::PrinterEvent(PWSTR printer_name, INT event, DWORD, LPARAM) {
  return com::Guarded([&]() -> HRESULT {
    switch (event) {
      case PRINTER_EVENT_DELETE_CONNECTION:
      case PRINTER_EVENT_DELETE: {
        OwnPrinter printer(printer_name, 0);
        if (printer.get()) ResetPrinterUserSettings(printer.get());
        return S_OK;
      }
      case PRINTER_EVENT_INITIALIZE: {
        OwnPrinter printer(printer_name, PRINTER_ALL_ACCESS);
        if (!printer.get()) return S_OK;
        // The stored defaults are read and written under the DevMode lock.
        CDevModeLockHold lock;
        InitialisePrinter(printer.get());
        // Has to come before the end of the block. Locals go in reverse order there: the lock is
        // released first, then the printer handle is closed.
        ForgetPrinter(printer.get());
        return S_OK;
      }
      default: return E_NOTIMPL;
    }
  }, S_OK);
}

// Sets the driver's copy count to 1 only when collation is not "Off" and both HardDisk and RamDisk
// read "False". With "On", "False", "False" it becomes 1; with "On", "True", "False", or when
// either disk value cannot be read, the count stays as the core filled it. E_NOTIMPL means that no
// collation value was found.
HRESULT IOemUI::SetDriverCopies(ATTRIBUTE_INFO_3* info) {
  std::string collate, disk, ram;
  if (manager_.GetValue("Collate", collate) != S_OK) {
    // The job's collation lives in its public DEVMODE.
    PCSTR option = nullptr;
    if (manager_.GetCurrentOption("Collate", &option) != S_OK || !option) return E_NOTIMPL;
    collate = option;
  }
  if (collate != "Off" && manager_.GetValue("HardDisk", disk) == S_OK && manager_.GetValue("RamDisk", ram) == S_OK &&
      disk == "False" && ram == "False" && info)
    info->dwDrvNumberOfCopies = 1;
  return S_OK;
}

HRESULT IOemUI::QueryJobAttributes(HANDLE printer, PDEVMODEW devmode, DWORD level, LPBYTE info) {
  return com::Guarded([&]() -> HRESULT {
    if (level == 4) {
      if (!info) return E_NOTIMPL;
      auto* four = reinterpret_cast<ATTRIBUTE_INFO_4*>(info);
      // Or'ed in, so the flags already set in the record survive.
      four->dwDuplexFlags |= 0x2;
      four->dwColorOptimization = 0;
      if (!pscript_) return S_OK;
    }
    BindDeviceDescription(printer);
    manager_.SetPrinterHandle(printer);
    manager_.SetPublicDevmode(devmode);
    InitDeviceModel(nullptr);
    BindDataMgr();
    // Settings that are loaded already are kept, not replaced by the job kind.
    if (!manager_.IsSettingsLoaded()) manager_.LoadSettings(printer, kKindJob, 1, 0);
    // Level 4 gets here too under the PostScript core; its record begins with the fields of
    // ATTRIBUTE_INFO_3, so the copy count lies at the same place.
    return SetDriverCopies(reinterpret_cast<ATTRIBUTE_INFO_3*>(info));
  });
}

HRESULT IOemUI::DocumentEvent(HANDLE printer, HDC dc, INT escape, ULONG in_size, PVOID in, ULONG out_size, PVOID out,
                              INT* result) {
  return com::Guarded([&]() -> HRESULT {
    // The dispatcher's answer leaves through `result`, when there is one; the return value is S_OK
    // whatever that answer is.
    const int answer =
        DocumentEventDispatcher(printer, dc, escape, in_size, in, out_size, out, coreHelper_, pscript_ ? 1 : 3);
    if (result) *result = answer;
    return S_OK;
  }, S_OK);
}
