// Printer device contexts: the document calls of GDI, with the document
// events of the driver's user-interface module around the rendering side.
#include <cstring>
#include <memory>
#include <mutex>
#include <set>

#include "../printcore/host_session.h"
#include "pal/errors.h"
#include "pal/gdi.h"
#include "screen_gdi_internal.h"
#include "pal/modules.h"
#include "pal/printuihost.h"
#include "pal/spooler.h"
#include "pal/strings.h"

namespace {

// Runs a print job by pairing a print-core session, which does the rendering, with events sent to
// the driver's UI module. Create opens the printer, loads the module, asks which events it wants
// and opens the session between the two creation events. The handle given out is the object's
// address, and it counts only while g_dcs lists it. The GDI calls look it up with DcFrom, run
// inside Guard, and mostly send the module an event before they drive the session, so that a
// failing event can stop the step. DeleteHostDc unlists and destroys the context.
class PrinterDc {
 public:
  std::u16string device;
  HANDLE printer = nullptr;  // the UI module's printer handle
  // Null when the driver names no module or it does not load; `event` is then null too and the
  // context works without events.
  HMODULE ui = nullptr;
  PFN_DrvDocumentEvent event = nullptr;
  // False when the module gave no usable filter, and then every event is sent; `wanted` means
  // something only when this is true.
  bool filtered = false;
  bool information_only = false;  // CreateICW: no document
  std::set<int> wanted;
  // A depth, not a flag, because a module may cause another event while it handles one. ExtEscape
  // reads it to tell the module's own escapes from the application's.
  int in_event = 0;
  // The public DEVMODEW part followed by the driver's private bytes.
  std::vector<BYTE> devmode;
  IUnknown* core = nullptr;  // the printer's core, referenced
  std::unique_ptr<pal::printcore::HostSession> session;

  HDC handle() { return reinterpret_cast<HDC>(this); }

  // A document event for the UI module: DOCUMENTEVENT_UNSUPPORTED when the
  // module has none or filtered it out.
  int Send(int code, ULONG in_size, PVOID in, ULONG out_size, PVOID out) {
    // UNSUPPORTED is not a failure: callers that test for DOCUMENTEVENT_FAILURE go on as if the
    // module had agreed.
    if (!event) return DOCUMENTEVENT_UNSUPPORTED;
    if (filtered && code != DOCUMENTEVENT_QUERYFILTER && !wanted.count(code)) return DOCUMENTEVENT_UNSUPPORTED;
    ++in_event;
    int r = event(printer, handle(), code, in_size, in, out_size, out);
    --in_event;
    return r;
  }

  // Also runs for a context that Create gives up half made, hence the null checks. The order
  // matters: GDI was handed the bare session pointer and must let go of it before the session is
  // destroyed, the session goes before the core it uses, and the module is unloaded only after
  // both.
  ~PrinterDc() {
    pal::gdi::DetachPrinterDc(handle());
    session.reset();
    // What the core still keeps for the DC's events (a module that left
    // DOCUMENTEVENT_DELETEDC out of its filter never had it) goes here, with
    // its hold on the plug-in.
    pal::printcore::CoreDocumentEventsEnd(handle());
    if (core) core->Release();
    if (ui) FreeLibrary(ui);
    if (printer) ClosePrinter(printer);
  }
};

// Guards the set, not the contexts. It is never held while the module or the session is called, so
// a module that calls back into these functions does not deadlock on it.
std::mutex g_mutex;
std::set<PrinterDc*> g_dcs;

// The handle is only compared with the listed addresses and not dereferenced, so a screen DC or a
// deleted context gives null.
PrinterDc* DcFrom(HDC dc) {
  std::lock_guard lock(g_mutex);
  auto* p = reinterpret_cast<PrinterDc*>(dc);
  return g_dcs.count(p) ? p : nullptr;
}

// Keeps C++ exceptions from crossing the C interface: whatever is thrown becomes the call's
// failure value with ERROR_NOT_ENOUGH_MEMORY.
template <typename R, typename F>
R Guard(R failure, F&& f) {
  try {
    return f();
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return failure;
  }
}

// The driver's files of a printer: the rendering plug-in and the UI module.
bool DriverFiles(HANDLE printer, std::u16string* render, std::u16string* ui) {
  DWORD needed = 0;
  // This call is expected to fail and only tells the size needed; the second one fills the buffer.
  GetPrinterDriverW(printer, nullptr, 3, nullptr, 0, &needed);
  if (needed == 0) return false;
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterDriverW(printer, nullptr, 3, buffer.data(), needed, &needed)) return false;
  // The strings this structure points to lie in the local buffer, so they are copied out before it
  // goes.
  auto* info = reinterpret_cast<DRIVER_INFO_3W*>(buffer.data());
  *render = info->pDriverPath ? info->pDriverPath : u"";
  *ui = info->pConfigFile ? info->pConfigFile : u"";
  return true;
}

// A printer's context. Given `host`, the print-core host's settings, its
// plug-in and core print instead of the driver's, while the document events
// still reach the printer's configuration module.
HDC Create(LPCWSTR driver, LPCWSTR device, const DEVMODEW* devmode, bool information_only,
           const pal::printcore::HostSettings* host = nullptr, std::string* message = nullptr) {
  // A null driver and any name that is not empty are accepted; the name is later only passed on to
  // the module.
  if (!device || !*device || (driver && lstrcmpiW(driver, u"WINSPOOL") != 0 && !*driver)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The size has to be checked before use, because dmSize and dmDriverExtra decide how many bytes
  // are copied further down.
  if (devmode && (devmode->dmSize < offsetof(DEVMODEW, dmFormName) || devmode->dmSize > sizeof(DEVMODEW))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto dc = std::make_unique<PrinterDc>();
  dc->device = device;
  dc->information_only = information_only;
  if (!OpenPrinterW(dc->device.data(), &dc->printer, nullptr)) return nullptr;
  std::u16string render, ui;
  if (!DriverFiles(dc->printer, &render, &ui)) return nullptr;
  if (!ui.empty()) {
    dc->ui = LoadLibraryW(ui.c_str());
    if (dc->ui) dc->event = reinterpret_cast<PFN_DrvDocumentEvent>(GetProcAddress(dc->ui, "DrvDocumentEvent"));
  }
  {
    // Listed before the first event, so that DcFrom already knows the handle the event carries.
    std::lock_guard lock(g_mutex);
    g_dcs.insert(dc.get());
  }
  // Each failing return from here on has to call this first; otherwise the set would keep the
  // address of a destroyed context.
  auto forget = [&] {
    std::lock_guard lock(g_mutex);
    g_dcs.erase(dc.get());
  };

  // Which events the module wants.
  std::vector<BYTE> filter_block(offsetof(DOCEVENT_FILTER, aDocEventCall) + 16 * sizeof(DWORD));
  // The structure ends in an open array, so it is laid over a byte block with room for 16 event
  // codes. A module that reports more than that has its filter ignored and is sent everything.
  auto* filter = reinterpret_cast<DOCEVENT_FILTER*>(filter_block.data());
  filter->cbSize = static_cast<UINT>(filter_block.size());
  filter->cElementsAllocated = 16;
  if (dc->Send(DOCUMENTEVENT_QUERYFILTER, 0, nullptr, static_cast<ULONG>(filter_block.size()), filter) ==
          DOCUMENTEVENT_SUCCESS &&
      filter->cElementsReturned <= filter->cElementsAllocated) {
    dc->filtered = true;
    for (UINT i = 0; i < filter->cElementsReturned; ++i) dc->wanted.insert(static_cast<int>(filter->aDocEventCall[i]));
  }

  std::u16string driver_name = driver ? driver : u"WINSPOOL";
  DOCEVENT_CREATEDCPRE pre{driver_name.data(), dc->device.data(), const_cast<PDEVMODEW>(devmode),
                           information_only ? TRUE : FALSE};
  PDEVMODEW chosen = nullptr;
  if (dc->Send(DOCUMENTEVENT_CREATEDCPRE, sizeof pre, &pre, sizeof chosen, &chosen) == DOCUMENTEVENT_FAILURE) {
    forget();
    SetLastError(ERROR_PRINT_CANCELLED);
    return nullptr;
  }
  // The module may answer the event with a DEVMODE of its own, which then replaces the caller's.
  // With neither, the session is opened with null and its own settings are taken over afterwards.
  const DEVMODEW* use = chosen ? chosen : devmode;
  if (use) {
    const BYTE* bytes = reinterpret_cast<const BYTE*>(use);
    // Copied with the private bytes that follow the public part: a dmSize of 220 and a
    // dmDriverExtra of 100 make 320 bytes.
    dc->devmode.assign(bytes, bytes + use->dmSize + use->dmDriverExtra);
  }

  pal::printcore::HostSettings settings;
  if (host) {
    settings = *host;
    dc->core = host->core;
    // The host keeps its own reference, so the context takes one more for the destructor to
    // release. The core from PrinterCore is stored without another AddRef.
    if (dc->core) dc->core->AddRef();
  } else {
    settings.plugin = render;
    dc->core = pal::printcore::PrinterCore(dc->device);
  }
  settings.printer = dc->device;
  settings.core = dc->core;
  dc->session = std::make_unique<pal::printcore::HostSession>(settings);
  if (!dc->session->Open(use)) {
    // Saved before the events below, whose handlers may change the last error.
    DWORD error = GetLastError();
    if (message) *message = dc->session->message();
    // The module learns that the context it was told of is not made (its
    // DEVMODE pointer null, as Windows posts it) and is gone, so that what
    // it keeps for the context goes with it.
    PDEVMODEW none = nullptr;
    dc->Send(DOCUMENTEVENT_CREATEDCPOST, sizeof none, &none, 0, nullptr);
    dc->Send(DOCUMENTEVENT_DELETEDC, 0, nullptr, 0, nullptr);
    forget();
    SetLastError(error);
    return nullptr;
  }
  pal::gdi::AttachPrinterDc(dc->handle(), dc->session.get());
  // A context made without a DEVMODE has the printer's defaults, which the
  // module is handed: only a context that could not be made posts none.
  if (dc->devmode.empty()) dc->devmode = dc->session->devmode();
  // Points into the context's own copy. The event is given the address of this pointer, hence the
  // size of a pointer and not of the DEVMODE.
  PDEVMODEW post = dc->devmode.empty() ? nullptr : reinterpret_cast<PDEVMODEW>(dc->devmode.data());
  dc->Send(DOCUMENTEVENT_CREATEDCPOST, sizeof post, &post, 0, nullptr);
  // From here the handle owns the context, and only DeleteHostDc destroys it.
  return dc.release()->handle();
}

}  // namespace

HDC CreateDCW(LPCWSTR driver, LPCWSTR device, LPCWSTR /*port*/, const DEVMODEW* devmode) {
  return Guard<HDC>(nullptr, [&] { return Create(driver, device, devmode, false); });
}

HDC CreateICW(LPCWSTR driver, LPCWSTR device, LPCWSTR, const DEVMODEW* devmode) {
  // This is a screen DC that g_dcs does not list, which is why DeleteDC also tries DeleteScreenDc.
  if (driver && lstrcmpiW(driver, u"DISPLAY") == 0) return GetDC(nullptr);
  return Guard<HDC>(nullptr, [&] { return Create(driver, device, devmode, true); });
}

HDC ResetDCW(HDC hdc, const DEVMODEW* devmode) {
  PrinterDc* dc = DcFrom(hdc);
  // Allowed between pages but not within one.
  if (!dc || !devmode || dc->session->in_page()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return Guard<HDC>(nullptr, [&]() -> HDC {
    PDEVMODEW dm = const_cast<PDEVMODEW>(devmode);
    dc->Send(DOCUMENTEVENT_RESETDCPRE, sizeof dm, &dm, 0, nullptr);
    // When the session refuses, the kept DEVMODE stays as it was and the module gets no
    // RESETDCPOST.
    if (!dc->session->Reset(devmode)) return nullptr;
    dc->devmode.assign(reinterpret_cast<const BYTE*>(devmode),
                       reinterpret_cast<const BYTE*>(devmode) + devmode->dmSize + devmode->dmDriverExtra);
    dc->Send(DOCUMENTEVENT_RESETDCPOST, sizeof dm, &dm, 0, nullptr);
    return hdc;
  });
}

namespace pal::gdi {
// Loads the module just to look for the export and frees it again; no context is made and no event
// is sent.
bool HasDocumentEvents(const std::u16string& printer) {
  HANDLE handle = nullptr;
  std::u16string name = printer, render, ui;
  if (name.empty() || !OpenPrinterW(name.data(), &handle, nullptr)) return false;
  const bool files = DriverFiles(handle, &render, &ui);
  ClosePrinter(handle);
  if (!files || ui.empty()) return false;
  HMODULE module = LoadLibraryW(ui.c_str());
  if (!module) return false;
  const bool events = GetProcAddress(module, "DrvDocumentEvent") != nullptr;
  FreeLibrary(module);
  return events;
}
HDC CreateHostDc(const pal::printcore::HostSettings& settings, const DEVMODEW* devmode, std::string* message) {
  return Guard<HDC>(nullptr,
                    [&] { return Create(nullptr, settings.printer.c_str(), devmode, false, &settings, message); });
}
// The session is lent, not given: it lives only until the DC is deleted.
pal::printcore::HostSession* PrinterDcSession(HDC hdc) {
  PrinterDc* dc = DcFrom(hdc);
  return dc ? dc->session.get() : nullptr;
}
bool IsPrinterDc(HDC dc) { return DcFrom(dc) != nullptr; }
IUnknown* PrinterDcCore(HDC hdc) {
  PrinterDc* dc = DcFrom(hdc);
  if (!dc || !dc->core) return nullptr;
  // The caller gets a reference of its own and has to release it.
  dc->core->AddRef();
  return dc->core;
}
}  // namespace pal::gdi

BOOL DeleteDC(HDC hdc) {
  PrinterDc* dc = DcFrom(hdc);
  if (!dc) {
    if (pal::gdi::DeleteScreenDc(hdc)) return TRUE;
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return pal::gdi::DeleteHostDc(hdc, nullptr);
}

BOOL pal::gdi::DeleteHostDc(HDC hdc, std::vector<std::string>* calls) {
  PrinterDc* dc = DcFrom(hdc);
  if (!dc) return SetLastError(ERROR_INVALID_HANDLE), FALSE;
  return Guard<BOOL>(FALSE, [&] {
    // An open document is ended first, so the module sees ABORTDOC before DELETEDC.
    if (dc->session->in_document()) AbortDoc(hdc);
    dc->Send(DOCUMENTEVENT_DELETEDC, 0, nullptr, 0, nullptr);
    if (calls) {
      // The session is closed before its list of calls is moved out; without `calls` the
      // destructor ends it.
      dc->session->Close();
      *calls = std::move(dc->session->calls());
    }
    {
      // Unlisted before the delete, so that no lookup can return a freed context.
      std::lock_guard lock(g_mutex);
      g_dcs.erase(dc);
    }
    delete dc;
    return TRUE;
  });
}

int StartDocW(HDC hdc, const DOCINFOW* info) {
  PrinterDc* dc = DcFrom(hdc);
  // The structure must reach at least up to lpszOutput, which covers the document name; the output
  // name is optional and is read below only if cbSize includes it.
  if (!dc || !info || info->cbSize < static_cast<int>(offsetof(DOCINFOW, lpszOutput)) || dc->information_only) {
    SetLastError(dc ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return SP_ERROR;
  }
  return Guard<int>(SP_ERROR, [&]() -> int {
    const DOCINFOW* in = info;
    if (dc->Send(DOCUMENTEVENT_STARTDOC, sizeof in, &in, 0, nullptr) == DOCUMENTEVENT_FAILURE) {
      // An error the module has set is kept; the cancelled code only fills in when there is none.
      if (GetLastError() == 0) SetLastError(ERROR_PRINT_CANCELLED);
      return SP_ERROR;
    }
    DWORD job = 0;
    const std::u16string output = info->cbSize >= static_cast<int>(offsetof(DOCINFOW, lpszDatatype)) && info->lpszOutput
                                      ? std::u16string(info->lpszOutput)
                                      : std::u16string();
    if (!dc->session->StartDoc(info->lpszDocName ? info->lpszDocName : u"", &job, output)) return SP_ERROR;
    LONG id = static_cast<LONG>(job);
    if (dc->Send(DOCUMENTEVENT_STARTDOCPOST, sizeof id, &id, 0, nullptr) == DOCUMENTEVENT_FAILURE) {
      DWORD error = GetLastError();
      // The session has already started the job here, so a refusal has to undo it. The module's
      // error is saved first because AbortDoc may replace it.
      AbortDoc(hdc);
      SetLastError(error ? error : ERROR_PRINT_CANCELLED);
      return SP_ERROR;
    }
    return id;
  });
}

int StartPage(HDC hdc) {
  PrinterDc* dc = DcFrom(hdc);
  if (!dc) return SetLastError(ERROR_INVALID_HANDLE), SP_ERROR;
  return Guard<int>(SP_ERROR, [&]() -> int {
    // A refusal leaves the session untouched: no page is begun.
    if (dc->Send(DOCUMENTEVENT_STARTPAGE, 0, nullptr, 0, nullptr) == DOCUMENTEVENT_FAILURE) return SP_ERROR;
    return dc->session->StartPage() ? 1 : SP_ERROR;
  });
}

int EndPage(HDC hdc) {
  PrinterDc* dc = DcFrom(hdc);
  if (!dc) return SetLastError(ERROR_INVALID_HANDLE), SP_ERROR;
  return Guard<int>(SP_ERROR, [&]() -> int {
    if (dc->Send(DOCUMENTEVENT_ENDPAGE, 0, nullptr, 0, nullptr) == DOCUMENTEVENT_FAILURE) return SP_ERROR;
    return dc->session->EndPage() ? 1 : SP_ERROR;
  });
}

int EndDoc(HDC hdc) {
  PrinterDc* dc = DcFrom(hdc);
  if (!dc) return SetLastError(ERROR_INVALID_HANDLE), SP_ERROR;
  return Guard<int>(SP_ERROR, [&]() -> int {
    if (!dc->session->in_document()) return SetLastError(ERROR_INVALID_PARAMETER), SP_ERROR;
    if (dc->Send(DOCUMENTEVENT_ENDDOC, 0, nullptr, 0, nullptr) == DOCUMENTEVENT_FAILURE) {
      // The argument `true` discards the document. When the module refuses the end, the job is
      // aborted and no ENDDOCPOST follows.
      dc->session->EndDoc(true);
      return SP_ERROR;
    }
    BOOL ok = dc->session->EndDoc(false);
    dc->Send(DOCUMENTEVENT_ENDDOCPOST, 0, nullptr, 0, nullptr);
    return ok ? 1 : SP_ERROR;
  });
}

int AbortDoc(HDC hdc) {
  PrinterDc* dc = DcFrom(hdc);
  if (!dc) return SetLastError(ERROR_INVALID_HANDLE), SP_ERROR;
  return Guard<int>(SP_ERROR, [&]() -> int {
    if (!dc->session->in_document()) return SetLastError(ERROR_INVALID_PARAMETER), SP_ERROR;
    // The result is not looked at, so the module is told of the abort but cannot stop it.
    dc->Send(DOCUMENTEVENT_ABORTDOC, 0, nullptr, 0, nullptr);
    return dc->session->EndDoc(true) ? 1 : SP_ERROR;
  });
}

int ExtEscape(HDC hdc, int escape, int in_size, LPCSTR in, int out_size, LPSTR out) {
  PrinterDc* dc = DcFrom(hdc);
  if (!dc) return SetLastError(ERROR_INVALID_HANDLE), 0;
  // A size other than 0 needs a buffer behind it. Errors here give -1, because 0 means that the
  // escape is not supported.
  if (in_size < 0 || out_size < 0 || (in_size && !in) || (out_size && !out)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  return Guard<int>(-1, [&]() -> int {
    // The module hears of the escapes an application sends, not of those it
    // sends itself while handling an event.
    if (!dc->in_event) {
      DOCEVENT_ESCAPE e{escape, in_size, const_cast<char*>(in)};
      dc->Send(DOCUMENTEVENT_ESCAPE, sizeof e, &e, static_cast<ULONG>(out_size), out);
    }
    if (escape == QUERYESCSUPPORT) {
      if (in_size < static_cast<int>(sizeof(DWORD))) return SetLastError(ERROR_INVALID_PARAMETER), -1;
      DWORD asked;
      // The input is a byte pointer without promised alignment, so the escape number asked about
      // is copied out.
      std::memcpy(&asked, in, sizeof asked);
      // Answered here, since this function handles the query itself even when the session has no
      // escape entry. Any other number is passed to the session, or gets 0 if it has none.
      if (asked == QUERYESCSUPPORT) return 1;
      if (!dc->session->HasEscape()) return 0;
    }
    if (!dc->session->HasEscape()) return 0;
    return static_cast<int>(dc->session->Escape(static_cast<ULONG>(escape), static_cast<ULONG>(in_size),
                                                const_cast<char*>(in), static_cast<ULONG>(out_size), out));
  });
}

int Escape(HDC hdc, int escape, int in_size, LPCSTR in, LPVOID out) {
  // This older call has no output size to pass on, so the receivers are told 0 even when `out` is
  // given.
  return ExtEscape(hdc, escape, in_size, in, 0, static_cast<LPSTR>(out));
}
