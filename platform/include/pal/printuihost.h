// The printer-driver core's user-interface side: plays the core's part
// toward a user-interface plug-in, so that its DEVMODE work and its document
// and device property sheets run as the core runs them.
//
// The host loads the plug-in through DllGetClassObject and the core's
// user-interface class, asks GetInfo, publishes the helpers of a core of the
// layer (its helper interface, then IPrintCoreUI2), makes the document's
// DEVMODE through DevMode (SIZE, DEFAULT, CONVERT of a caller's part, MERGE)
// and asks CommonUIProp and HideStandardUI. A sheet runs the core's
// property-sheet function under CommonPropertySheetUIW: it hands every
// reason to the plug-in's DocumentPropertySheets or DevicePropertySheets with
// the core's OEMUIPSPARAM (printer, name, public DEVMODE, the plug-in's
// part, flags, the core's UI object). The core adds no pages of its own
// when the plug-in's HideStandardUI answers S_OK.
//
// The layer's module coreui.dll is the core's user-interface module a
// printer driver names as its configuration file: its
// DrvDocumentPropertySheets and DrvDevicePropertySheets run a printer's
// sheets through a host over the plug-in and core set for the printer
// (SetPrinterUiPlugin).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pal/compstui.h"
#include "pal/printdriver.h"

// The parameters of the core's own sheet calls (lParamInit of
// DrvDocumentPropertySheets and DrvDevicePropertySheets), in their x64
// layouts. fMode carries the document sheet's DM_ flags, Flags the device
// sheet's DPS_ flags.
struct DOCUMENTPROPERTYHEADER {
  WORD cbSize;
  WORD Reserved;
  HANDLE hPrinter;
  LPWSTR pszPrinterName;
  PDEVMODEW pdmIn;
  PDEVMODEW pdmOut;
  DWORD cbOut;
  DWORD fMode;
};
static_assert(sizeof(DOCUMENTPROPERTYHEADER) == 48);

struct DEVICEPROPERTYHEADER {
  WORD cbSize;
  WORD Flags;
  HANDLE hPrinter;
  LPWSTR pszPrinterName;
};
static_assert(sizeof(DEVICEPROPERTYHEADER) == 24);

namespace pal::printcore {

struct UiHostSettings {
  std::u16string printer;    // the spooler printer
  std::u16string plugin;     // the plug-in's file, as LoadLibraryW takes it
  IUnknown* core = nullptr;  // a core of the layer (CreatePrintCore) for the helpers; may be null
  // A caller's whole DEVMODE (public part, the core's part, the plug-in's
  // part) to be merged into the defaults; empty: the defaults.
  std::vector<BYTE> devmode;
};

class PAL_API UiHost {
 public:
  virtual ~UiHost() = default;
  // Loads the plug-in and makes the document's DEVMODE. FALSE with the last
  // error and message() when the printer cannot be opened, the plug-in
  // cannot be loaded or serves no user-interface object.
  virtual BOOL Load() = 0;
  virtual const std::string& message() const = 0;
  // GetInfo's answers (0 when it gave none) and DevMode's private size.
  virtual DWORD signature() const = 0;
  virtual DWORD version() const = 0;
  virtual DWORD private_size() const = 0;
  // The document's DEVMODE: the public part, the core's part, the plug-in's.
  virtual std::vector<BYTE>& devmode() = 0;
  virtual HANDLE printer() const = 0;
  virtual IPrintOemUI2* plugin() const = 0;

  // A sheet under CommonPropertySheetUIW; `flags` go into OEMUIPSPARAM
  // (DM_USER_DEFAULT, DM_NOPERMISSION; DPS_NOPERMISSION for the device
  // sheet). The host opens the printer with the right to change it, else
  // for use: then the device sheet and the printing defaults
  // (DM_USER_DEFAULT) get the no-permission flag and are shown read-only.
  // Answers what CommonPropertySheetUIW answers.
  virtual LONG DocumentPropertySheets(HWND owner, DWORD flags) = 0;
  virtual LONG DevicePropertySheets(HWND owner, DWORD flags) = 0;
  // The same sheet's reasons in the common property sheet's order without
  // its window: INIT, GET_INFO_HEADER, SET_RESULT once per apply, DESTROY.
  // Answers the Result the last reason left.
  virtual LONG ReplayPropertySheets(bool document, DWORD flags, int applies) = 0;
  // The title the plug-in gave the last sheet's header.
  virtual const std::u16string& sheet_title() const = 0;

  // The calls made, in order: "GetInfo(OEMGI_GETSIGNATURE) = S_OK",
  // "DevMode(OEMDM_MERGE) = S_OK", "DocumentPropertySheets(SET_RESULT) =
  // 0x00000000 Result 0", "pfnComPropSheet(CPSFUNC_ADD_PROPSHEETPAGEW)".
  virtual const std::vector<std::string>& calls() const = 0;
};

PAL_API std::unique_ptr<UiHost> CreateUiHost(UiHostSettings settings);

// The user-interface plug-in and core that coreui.dll runs a printer's
// sheets with; an empty plug-in forgets the printer. The layer holds a
// reference to the core meanwhile.
PAL_API void SetPrinterUiPlugin(std::u16string_view printer, std::u16string_view plugin, IUnknown* core);

// coreui.dll's sheet entries: PROPSHEETUI functions whose lParamInit is the
// header above. INIT fails (-1, ERROR_FILE_NOT_FOUND) for a printer without
// a plug-in, or with the host's error when the plug-in cannot be loaded;
// after an OK the document's DEVMODE goes to pdmOut when cbOut holds it.
PAL_API LONG CoreDocumentPropertySheets(PROPSHEETUI_INFO* info, LPARAM lparam);
PAL_API LONG CoreDevicePropertySheets(PROPSHEETUI_INFO* info, LPARAM lparam);

// coreui.dll's other entries, each over a plug-in object made for the call
// (for the document events: one per DC, from its first event to
// DOCUMENTEVENT_DELETEDC). DeviceCapabilities hands the caller's DEVMODE,
// merged, to the plug-in: E_NOTIMPL leaves the answer to the core's own
// (what its model and the DEVMODE tell), any success gives the plug-in's
// result (0x0004DC01: its list replaces the core's), a failure -1. A printer
// without a plug-in gets the core's answers, its events and upgrade succeed
// doing nothing, and its document events are DOCUMENTEVENT_UNSUPPORTED.
PAL_API DWORD CoreDeviceCapabilities(HANDLE printer, PWSTR device, WORD capability, PVOID output,
                                     PDEVMODEW devmode);
PAL_API BOOL CorePrinterEvent(PWSTR printer, int event, DWORD flags, LPARAM lparam);
PAL_API BOOL CoreUpgradePrinter(DWORD level, LPBYTE upgrade_info);
PAL_API BOOL CoreQueryJobAttributes(HANDLE printer, PDEVMODEW devmode, DWORD level, LPBYTE info);
PAL_API int CoreDocumentEvent(HANDLE printer, HDC dc, int event, ULONG in_size, PVOID in, ULONG out_size,
                              PVOID out);
// A DC that goes without DOCUMENTEVENT_DELETEDC (its creation failed after
// its first events) ends its plug-in object here, which frees the plug-in's
// module: the layer's printer DCs call it as they go.
PAL_API void CoreDocumentEventsEnd(HDC dc);

// The class id of the core's user-interface plug-in.
constexpr CLSID CLSID_OEMUI = {0xABCE80D7, 0x9F46, 0x11D1, {0x88, 0x2A, 0x00, 0xC0, 0x4F, 0xB9, 0x61, 0xEC}};

}  // namespace pal::printcore
