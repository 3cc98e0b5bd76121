// The printer-driver core's plug-in interfaces and records.
//
// A driver plug-in talks to the printer-driver core (the Unidrv or PostScript
// core) through COM interfaces: the core calls the plug-in through
// IPrintOemUI2 (user interface) or IPrintOemUni3 (rendering), and hands it a
// helper (IPrintCoreHelperUni, IPrintCoreHelperPS, IPrintCoreUI2) in
// PublishDriverInterface. The interfaces keep the published slot order and
// the records the Windows x64 layout. Records of the rendering side (DEVOBJ,
// SURFOBJ, ...) belong to the DDI and are only named here.
//
// The layer's own core (CreatePrintCore) answers the helper interfaces over a
// model of the core's features and options, so that plug-in code runs against
// a working core.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "pal/com.h"
#include "pal/devmode.h"
#include "pal/types.h"

// Rendering-side records, defined with the DDI.
struct DEVOBJ;
struct DRVENABLEDATA;
struct GDIINFO;
struct DEVINFO;
struct SURFOBJ;
struct STROBJ;
struct FONTOBJ;
struct CLIPOBJ;
struct BRUSHOBJ;
struct UNIFONTOBJ;
struct FINVOCATION;
struct IPPARAMS;
struct OEMMEMORYUSAGE;
struct BITMAPINFOHEADER;
struct DEVQUERYPRINT_INFO;
struct PROPSHEETUI_INFO;
struct OPTITEM;
struct HSURF__;
class IStream;
using PDEVOBJ = DEVOBJ*;
using PDRVENABLEDATA = DRVENABLEDATA*;
using HSURF = HSURF__*;
using PUNIFONTOBJ = UNIFONTOBJ*;
using PFINVOCATION = FINVOCATION*;
using PIPPARAMS = IPPARAMS*;
using POEMMEMORYUSAGE = OEMMEMORYUSAGE*;
using PBITMAPINFOHEADER = BITMAPINFOHEADER*;
using PDEVQUERYPRINT_INFO = DEVQUERYPRINT_INFO*;
using PPROPSHEETUI_INFO = PROPSHEETUI_INFO*;
using POPTITEM = OPTITEM*;
using PDEVOEM = PVOID;
using HGLYPH = ULONG;
using MIX = ULONG;
using FLONG = ULONG;

// GetInfo modes.
constexpr DWORD OEMGI_GETSIGNATURE = 1;
constexpr DWORD OEMGI_GETINTERFACEVERSION = 2;
constexpr DWORD OEMGI_GETVERSION = 3;
constexpr DWORD OEMGI_GETPUBLISHERINFO = 4;
constexpr DWORD OEMGI_GETREQUESTEDHELPERINTERFACES = 5;
constexpr DWORD OEMPUBLISH_DEFAULT = 0;
constexpr DWORD OEMPUBLISH_IPRINTCOREHELPER = 1;

// DevMode requests.
constexpr DWORD OEMDM_SIZE = 1;
constexpr DWORD OEMDM_DEFAULT = 2;
constexpr DWORD OEMDM_CONVERT = 3;
constexpr DWORD OEMDM_MERGE = 4;

// CommonUIProp modes.
constexpr DWORD OEMCUIP_DOCPROP = 1;
constexpr DWORD OEMCUIP_PRNPROP = 2;

// Flags of the sheets' parameter block (OEMUIPSPARAM.dwFlags): the user may
// not change the document settings, the document sheet shows the user's
// default settings, the user may not change the printer's settings.
constexpr DWORD DM_NOPERMISSION = 0x20;
constexpr DWORD DM_USER_DEFAULT = 0x40;
constexpr DWORD DPS_NOPERMISSION = 0x1;

// PrinterEvent events.
constexpr INT PRINTER_EVENT_CONFIGURATION_CHANGE = 0;
constexpr INT PRINTER_EVENT_ADD_CONNECTION = 1;
constexpr INT PRINTER_EVENT_DELETE_CONNECTION = 2;
constexpr INT PRINTER_EVENT_INITIALIZE = 3;
constexpr INT PRINTER_EVENT_DELETE = 4;
constexpr INT PRINTER_EVENT_CACHE_REFRESH = 5;
constexpr INT PRINTER_EVENT_CACHE_DELETE = 6;
constexpr INT PRINTER_EVENT_ATTRIBUTES_CHANGED = 7;

// QueryJobAttributes records: how the core and the driver share the making
// of a job's pages and copies (x64 layouts).
struct ATTRIBUTE_INFO_3 {
  DWORD dwJobNumberOfPagesPerSide;
  DWORD dwDrvNumberOfPagesPerSide;
  DWORD dwNupBorderFlags;
  DWORD dwJobPageOrderFlags;
  DWORD dwDrvPageOrderFlags;
  DWORD dwJobNumberOfCopies;
  DWORD dwDrvNumberOfCopies;
  DWORD dwColorOptimization;
  short dmPrintQuality;
  short dmYResolution;
};
struct ATTRIBUTE_INFO_4 {
  DWORD dwJobNumberOfPagesPerSide;
  DWORD dwDrvNumberOfPagesPerSide;
  DWORD dwNupBorderFlags;
  DWORD dwJobPageOrderFlags;
  DWORD dwDrvPageOrderFlags;
  DWORD dwJobNumberOfCopies;
  DWORD dwDrvNumberOfCopies;
  DWORD dwColorOptimization;
  short dmPrintQuality;
  short dmYResolution;
  DWORD dwDuplexFlags;
  DWORD dwNupDirection;
  DWORD dwBookletFlags;
  DWORD dwScalingPercentX;
  DWORD dwScalingPercentY;
};
static_assert(sizeof(ATTRIBUTE_INFO_3) == 36 && sizeof(ATTRIBUTE_INFO_4) == 56);
static_assert(offsetof(ATTRIBUTE_INFO_4, dwDrvNumberOfCopies) == offsetof(ATTRIBUTE_INFO_3, dwDrvNumberOfCopies));

// SetOptions flags and results.
constexpr DWORD SETOPTIONS_FLAG_RESOLVE_CONFLICT = 0x00000001;
constexpr DWORD SETOPTIONS_FLAG_KEEP_CONFLICT = 0x00000002;
constexpr DWORD SETOPTIONS_RESULT_NO_CONFLICT = 0;
constexpr DWORD SETOPTIONS_RESULT_CONFLICT_RESOLVED = 1;
constexpr DWORD SETOPTIONS_RESULT_CONFLICT_REMAINED = 2;

// The header that opens a plug-in's private part of a DEVMODE.
struct OEM_DMEXTRAHEADER {
  DWORD dwSize;
  DWORD dwSignature;
  DWORD dwVersion;
};
using POEM_DMEXTRAHEADER = OEM_DMEXTRAHEADER*;
static_assert(sizeof(OEM_DMEXTRAHEADER) == 12);

struct OEMDMPARAM {
  DWORD cbSize;
  PVOID pdriverobj;
  HANDLE hPrinter;
  HANDLE hModule;
  PDEVMODEW pPublicDMIn;
  PDEVMODEW pPublicDMOut;
  PVOID pOEMDMIn;
  PVOID pOEMDMOut;
  DWORD cbBufSize;
};
using POEMDMPARAM = OEMDMPARAM*;
static_assert(offsetof(OEMDMPARAM, hPrinter) == 16 && offsetof(OEMDMPARAM, pPublicDMIn) == 32);
static_assert(offsetof(OEMDMPARAM, pOEMDMOut) == 56 && offsetof(OEMDMPARAM, cbBufSize) == 64);
static_assert(sizeof(OEMDMPARAM) == 72);

// The core's UI object and its callbacks into the core.
struct OEMUIOBJ;
using POEMUIOBJ = OEMUIOBJ*;
using PFN_DrvGetDriverSetting = BOOL (*)(PVOID pdriverobj, PCSTR feature, PVOID output, DWORD size, PDWORD needed,
                                         PDWORD options_returned);
using PFN_DrvUpdateUISetting = BOOL (*)(PVOID pdriverobj, PVOID optitem, DWORD previous_selection, DWORD mode);
struct OEMUIPROCS {
  PFN_DrvGetDriverSetting DrvGetDriverSetting;
  PFN_DrvUpdateUISetting DrvUpdateUISetting;
};
using POEMUIPROCS = OEMUIPROCS*;
struct OEMUIOBJ {
  DWORD cbSize;
  POEMUIPROCS pOemUIProcs;
};
static_assert(sizeof(OEMUIOBJ) == 16);

struct OEMUIPSPARAM {
  DWORD cbSize;
  POEMUIOBJ poemuiobj;
  HANDLE hPrinter;
  PWSTR pPrinterName;
  HANDLE hModule;
  HANDLE hOEMHeap;
  PDEVMODEW pPublicDM;
  PVOID pOEMDM;
  DWORD dwFlags;
  PVOID pOemEntry;
};
using POEMUIPSPARAM = OEMUIPSPARAM*;
static_assert(offsetof(OEMUIPSPARAM, pPublicDM) == 48 && offsetof(OEMUIPSPARAM, dwFlags) == 64);
static_assert(sizeof(OEMUIPSPARAM) == 80);

struct OEMCUIPPARAM;
using OEMCUIPCALLBACK = LONG (*)(void* cpsui_callback_param, OEMCUIPPARAM* param);
struct OEMCUIPPARAM {
  DWORD cbSize;
  POEMUIOBJ poemuiobj;
  HANDLE hPrinter;
  PWSTR pPrinterName;
  HANDLE hModule;
  HANDLE hOEMHeap;
  PDEVMODEW pPublicDM;
  PVOID pOEMDM;
  DWORD dwFlags;
  POPTITEM pDrvOptItems;
  DWORD cDrvOptItems;
  POPTITEM pOEMOptItems;
  DWORD cOEMOptItems;
  PVOID pOEMUserData;
  OEMCUIPCALLBACK OEMCUIPCallback;
};
using POEMCUIPPARAM = OEMCUIPPARAM*;
static_assert(offsetof(OEMCUIPPARAM, pOEMOptItems) == 88 && offsetof(OEMCUIPPARAM, cOEMOptItems) == 96);

// A feature keyword with one of its option keywords.
struct PRINT_FEATURE_OPTION {
  PCSTR pszFeature;
  PCSTR pszOption;
};
using PPRINT_FEATURE_OPTION = PRINT_FEATURE_OPTION*;

// Data types of the attribute queries.
enum EATTRIBUTE_DATATYPE : DWORD {
  kADT_UNKNOWN = 0,
  kADT_BOOL = 1,
  kADT_INT = 2,
  kADT_LONG = 3,
  kADT_DWORD = 4,
  kADT_ASCII = 5,
  kADT_UNICODE = 6,
  kADT_BINARY = 7,
  kADT_SIZE = 8,
  kADT_RECT = 9,
  kADT_CUSTOMSIZEPARAMS = 10,
};

constexpr IID IID_IPrintOemUI = {0xC6A7A9D0, 0x774C, 0x11D1, {0x94, 0x7F, 0x00, 0xA0, 0xC9, 0x06, 0x40, 0xB8}};
constexpr IID IID_IPrintOemUI2 = {0x292515F9, 0xB54B, 0x489B, {0x92, 0x75, 0xBA, 0xB5, 0x68, 0x21, 0x39, 0x5E}};
constexpr IID IID_IPrintOemUni3 = {0x4E4A7747, 0xBC76, 0x4AED, {0xAC, 0xC8, 0xC7, 0x6A, 0xF2, 0x2A, 0xAD, 0x43}};
constexpr IID IID_IPrintOemDriverUni = {0xD67EBBF1, 0x78BF, 0x11D1, {0x94, 0x80, 0x00, 0xA0, 0xC9, 0x06, 0x40, 0xB8}};
constexpr IID IID_IPrintCoreHelper = {0xA89EC53E, 0x3905, 0x49C6, {0x9C, 0x1A, 0xC0, 0xA8, 0x81, 0x17, 0xFD, 0xB6}};
constexpr IID IID_IPrintCoreHelperUni = {0x7E8E51D6, 0xE5EE, 0x4426, {0x81, 0x7B, 0x95, 0x8B, 0x94, 0x44, 0xEB, 0x79}};
constexpr IID IID_IPrintCoreHelperPS = {0xC2C14F6F, 0x95D3, 0x4D63, {0x96, 0xCF, 0x6B, 0xD9, 0xE6, 0xC9, 0x07, 0xC2}};
constexpr IID IID_IPrintCoreUI2 = {0x085CCFCA, 0x3ADF, 0x4C9E, {0xB4, 0x91, 0xD8, 0x51, 0xA6, 0xED, 0xC9, 0x97}};

// ---- helpers the core hands to a plug-in ----

class IPrintCoreHelper : public IUnknown {
 public:
  virtual HRESULT GetOption(const DEVMODEW* devmode, DWORD size, PCSTR feature, PCSTR* option) = 0;
  virtual HRESULT SetOptions(PDEVMODEW devmode, DWORD size, BOOL resolve_conflicts, const PRINT_FEATURE_OPTION* pairs,
                             DWORD count, PDWORD pairs_written, PDWORD result) = 0;
  virtual HRESULT EnumConstrainedOptions(const DEVMODEW* devmode, DWORD size, PCSTR feature, PCSTR** options,
                                         PDWORD count) = 0;
  virtual HRESULT WhyConstrained(const DEVMODEW* devmode, DWORD size, PCSTR feature, PCSTR option,
                                 const PRINT_FEATURE_OPTION** reasons, PDWORD count) = 0;
  virtual HRESULT EnumFeatures(PCSTR** features, PDWORD count) = 0;
  virtual HRESULT EnumOptions(PCSTR feature, PCSTR** options, PDWORD count) = 0;
  virtual HRESULT GetFontSubstitution(PCWSTR truetype_font, PCWSTR* device_font) = 0;
  virtual HRESULT SetFontSubstitution(PCWSTR truetype_font, PCWSTR device_font) = 0;
  virtual HRESULT CreateInstanceOfMSXMLObject(REFCLSID clsid, IUnknown* outer, DWORD clsctx, REFIID riid,
                                              LPVOID* ppv) = 0;

 protected:
  ~IPrintCoreHelper() = default;
};

class IPrintCoreHelperUni : public IPrintCoreHelper {
 public:
  virtual HRESULT CreateGDLSnapshot(PDEVMODEW devmode, DWORD size, DWORD flags, IStream** snapshot) = 0;
  virtual HRESULT CreateDefaultGDLSnapshot(DWORD flags, IStream** snapshot) = 0;

 protected:
  ~IPrintCoreHelperUni() = default;
};

// Attribute answers point at data the core keeps; they stay valid while the
// core lives.
class IPrintCoreHelperPS : public IPrintCoreHelper {
 public:
  virtual HRESULT GetGlobalAttribute(PCSTR attribute, PDWORD data_type, PBYTE* data, PDWORD size) = 0;
  virtual HRESULT GetFeatureAttribute(PCSTR feature, PCSTR attribute, PDWORD data_type, PBYTE* data, PDWORD size) = 0;
  virtual HRESULT GetOptionAttribute(PCSTR feature, PCSTR option, PCSTR attribute, PDWORD data_type, PBYTE* data,
                                     PDWORD size) = 0;

 protected:
  ~IPrintCoreHelperPS() = default;
};

class IPrintOemDriverUI : public IUnknown {
 public:
  virtual HRESULT DrvGetDriverSetting(PVOID pci, PCSTR feature, PVOID output, DWORD size, PDWORD needed,
                                      PDWORD options_returned) = 0;
  virtual HRESULT DrvUpgradeRegistrySetting(HANDLE printer, PCSTR feature, PCSTR option) = 0;
  virtual HRESULT DrvUpdateUISetting(PVOID pci, PVOID optitem, DWORD previous_selection, DWORD mode) = 0;

 protected:
  ~IPrintOemDriverUI() = default;
};

// The UI-side core: lists are multi-strings ("Feature\0Option\0...\0\0") in
// caller buffers; a buffer that is missing or too small answers
// E_OUTOFMEMORY with the needed size.
class IPrintCoreUI2 : public IPrintOemDriverUI {
 public:
  virtual HRESULT GetOptions(POEMUIOBJ uiobj, DWORD flags, PCSTR features_requested, DWORD in_size, PSTR output,
                             DWORD size, PDWORD needed) = 0;
  virtual HRESULT SetOptions(POEMUIOBJ uiobj, DWORD flags, PCSTR feature_option_list, DWORD in_size,
                             PDWORD result) = 0;
  virtual HRESULT EnumConstrainedOptions(POEMUIOBJ uiobj, DWORD flags, PCSTR feature, PSTR output, DWORD size,
                                         PDWORD needed) = 0;
  virtual HRESULT WhyConstrained(POEMUIOBJ uiobj, DWORD flags, PCSTR feature, PCSTR option, PSTR output, DWORD size,
                                 PDWORD needed) = 0;
  virtual HRESULT GetGlobalAttribute(POEMUIOBJ uiobj, DWORD flags, PCSTR attribute, PDWORD data_type, PBYTE data,
                                     DWORD size, PDWORD needed) = 0;
  virtual HRESULT GetFeatureAttribute(POEMUIOBJ uiobj, DWORD flags, PCSTR feature, PCSTR attribute, PDWORD data_type,
                                      PBYTE data, DWORD size, PDWORD needed) = 0;
  virtual HRESULT GetOptionAttribute(POEMUIOBJ uiobj, DWORD flags, PCSTR feature, PCSTR option, PCSTR attribute,
                                     PDWORD data_type, PBYTE data, DWORD size, PDWORD needed) = 0;
  virtual HRESULT EnumFeatures(POEMUIOBJ uiobj, DWORD flags, PSTR output, DWORD size, PDWORD needed) = 0;
  virtual HRESULT EnumOptions(POEMUIOBJ uiobj, DWORD flags, PCSTR feature, PSTR output, DWORD size,
                              PDWORD needed) = 0;
  virtual HRESULT QuerySimulationSupport(HANDLE printer, DWORD level, PBYTE caps, DWORD size, PDWORD needed) = 0;

 protected:
  ~IPrintCoreUI2() = default;
};

// The rendering core's services to a rendering plug-in.
class IPrintOemDriverUni : public IUnknown {
 public:
  virtual HRESULT DrvGetDriverSetting(PVOID pdriverobj, PCSTR feature, PVOID output, DWORD size, PDWORD needed,
                                      PDWORD options_returned) = 0;
  virtual HRESULT DrvWriteSpoolBuf(PDEVOBJ pdevobj, PVOID buffer, DWORD size, DWORD* written) = 0;
  virtual HRESULT DrvXMoveTo(PDEVOBJ pdevobj, INT x, DWORD flags, INT* result) = 0;
  virtual HRESULT DrvYMoveTo(PDEVOBJ pdevobj, INT y, DWORD flags, INT* result) = 0;
  virtual HRESULT DrvGetStandardVariable(PDEVOBJ pdevobj, DWORD index, PVOID buffer, DWORD size, PDWORD needed) = 0;
  virtual HRESULT DrvGetGPDData(PDEVOBJ pdevobj, DWORD data_type, PVOID reserved, PVOID buffer, DWORD size,
                                PDWORD needed) = 0;
  virtual HRESULT DrvUniTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* extra,
                                RECTL* opaque, BRUSHOBJ* fore, BRUSHOBJ* back, POINTL* origin, MIX mix) = 0;
  virtual HRESULT DrvWriteAbortBuf(PDEVOBJ pdevobj, PVOID buffer, DWORD size, DWORD wait_ms) = 0;

 protected:
  ~IPrintOemDriverUni() = default;
};

// ---- plug-in interfaces the core calls ----

class IPrintOemCommon : public IUnknown {
 public:
  virtual HRESULT GetInfo(DWORD mode, PVOID buffer, DWORD size, PDWORD needed) = 0;
  virtual HRESULT DevMode(DWORD mode, POEMDMPARAM param) = 0;

 protected:
  ~IPrintOemCommon() = default;
};

class IPrintOemUI : public IPrintOemCommon {
 public:
  virtual HRESULT PublishDriverInterface(IUnknown* unknown) = 0;
  virtual HRESULT CommonUIProp(DWORD mode, POEMCUIPPARAM param) = 0;
  virtual HRESULT DocumentPropertySheets(PPROPSHEETUI_INFO info, LPARAM lparam) = 0;
  virtual HRESULT DevicePropertySheets(PPROPSHEETUI_INFO info, LPARAM lparam) = 0;
  virtual HRESULT DevQueryPrintEx(POEMUIOBJ uiobj, PDEVQUERYPRINT_INFO info, PDEVMODEW public_dm, PVOID oem_dm) = 0;
  virtual HRESULT DeviceCapabilities(POEMUIOBJ uiobj, HANDLE printer, PWSTR device_name, WORD capability,
                                     PVOID output, PDEVMODEW public_dm, PVOID oem_dm, DWORD old, DWORD* result) = 0;
  virtual HRESULT UpgradePrinter(DWORD level, PBYTE upgrade_info) = 0;
  virtual HRESULT PrinterEvent(PWSTR printer_name, INT event, DWORD flags, LPARAM lparam) = 0;
  virtual HRESULT DriverEvent(DWORD event, DWORD level, LPBYTE driver_info, LPARAM lparam) = 0;
  virtual HRESULT QueryColorProfile(HANDLE printer, POEMUIOBJ uiobj, PDEVMODEW public_dm, PVOID oem_dm,
                                    ULONG query_mode, void* profile_data, ULONG* profile_size,
                                    FLONG* profile_flags) = 0;
  virtual HRESULT FontInstallerDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) = 0;
  virtual HRESULT UpdateExternalFonts(HANDLE printer, HANDLE heap, PWSTR cartridges) = 0;

 protected:
  ~IPrintOemUI() = default;
};

class IPrintOemUI2 : public IPrintOemUI {
 public:
  virtual HRESULT QueryJobAttributes(HANDLE printer, PDEVMODEW devmode, DWORD level, LPBYTE attribute_info) = 0;
  virtual HRESULT HideStandardUI(DWORD mode) = 0;
  virtual HRESULT DocumentEvent(HANDLE printer, HDC dc, INT escape, ULONG in_size, PVOID in, ULONG out_size,
                                PVOID out, INT* result) = 0;

 protected:
  ~IPrintOemUI2() = default;
};

class IPrintOemEngine : public IPrintOemCommon {
 public:
  virtual HRESULT EnableDriver(DWORD driver_version, DWORD size, PDRVENABLEDATA enable_data) = 0;
  virtual HRESULT DisableDriver() = 0;
  virtual HRESULT EnablePDEV(PDEVOBJ pdevobj, PWSTR printer_name, ULONG pattern_count, HSURF* patterns,
                             ULONG gdiinfo_size, GDIINFO* gdiinfo, ULONG devinfo_size, DEVINFO* devinfo,
                             DRVENABLEDATA* enable_data, PDEVOEM* devoem) = 0;
  virtual HRESULT DisablePDEV(PDEVOBJ pdevobj) = 0;
  virtual HRESULT ResetPDEV(PDEVOBJ old_pdevobj, PDEVOBJ new_pdevobj) = 0;

 protected:
  ~IPrintOemEngine() = default;
};

class IPrintOemUni : public IPrintOemEngine {
 public:
  virtual HRESULT PublishDriverInterface(IUnknown* unknown) = 0;
  virtual HRESULT GetImplementedMethod(PSTR method_name) = 0;
  virtual HRESULT DriverDMS(PVOID devobj, PVOID buffer, DWORD size, PDWORD needed) = 0;
  virtual HRESULT CommandCallback(PDEVOBJ pdevobj, DWORD callback_id, DWORD count, PDWORD params, INT* result) = 0;
  virtual HRESULT ImageProcessing(PDEVOBJ pdevobj, PBYTE bitmap, PBITMAPINFOHEADER header, PBYTE color_table,
                                  DWORD callback_id, PIPPARAMS params, PBYTE* result) = 0;
  virtual HRESULT FilterGraphics(PDEVOBJ pdevobj, PBYTE buffer, DWORD length) = 0;
  virtual HRESULT Compression(PDEVOBJ pdevobj, PBYTE in, PBYTE out, DWORD in_length, DWORD out_length,
                              INT* result) = 0;
  virtual HRESULT HalftonePattern(PDEVOBJ pdevobj, PBYTE pattern, DWORD pattern_x, DWORD pattern_y,
                                  DWORD pattern_count, DWORD callback_id, PBYTE resource, DWORD resource_size) = 0;
  virtual HRESULT MemoryUsage(PDEVOBJ pdevobj, POEMMEMORYUSAGE usage) = 0;
  virtual HRESULT DownloadFontHeader(PDEVOBJ pdevobj, PUNIFONTOBJ font, DWORD* result) = 0;
  virtual HRESULT DownloadCharGlyph(PDEVOBJ pdevobj, PUNIFONTOBJ font, HGLYPH glyph, PDWORD width,
                                    DWORD* result) = 0;
  virtual HRESULT TTDownloadMethod(PDEVOBJ pdevobj, PUNIFONTOBJ font, DWORD* result) = 0;
  virtual HRESULT OutputCharStr(PDEVOBJ pdevobj, PUNIFONTOBJ font, DWORD type, DWORD count, PVOID glyphs) = 0;
  virtual HRESULT SendFontCmd(PDEVOBJ pdevobj, PUNIFONTOBJ font, PFINVOCATION invocation) = 0;
  virtual HRESULT TextOutAsBitmap(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* extra,
                                  RECTL* opaque, BRUSHOBJ* fore, BRUSHOBJ* back, POINTL* origin, MIX mix) = 0;
  virtual HRESULT TTYGetInfo(PDEVOBJ pdevobj, DWORD info_index, PVOID output, DWORD size, DWORD* needed) = 0;

 protected:
  ~IPrintOemUni() = default;
};

class IPrintOemUni2 : public IPrintOemUni {
 public:
  virtual HRESULT GetPDEVAdjustment(PDEVOBJ pdevobj, DWORD adjust_type, PVOID buffer, DWORD size,
                                    BOOL* adjustment_done) = 0;
  virtual HRESULT WritePrinter(PDEVOBJ pdevobj, PVOID buffer, DWORD size, PDWORD written) = 0;

 protected:
  ~IPrintOemUni2() = default;
};

class IPrintOemUni3 : public IPrintOemUni2 {
 public:
  virtual HRESULT DownloadPattern(PDEVOBJ pdevobj, SURFOBJ* pso, BRUSHOBJ* pbo, PVOID reserved) = 0;

 protected:
  ~IPrintOemUni3() = default;
};

// ---- the print-ticket provider a UI plug-in may offer ----

class IXMLDOMDocument2;

constexpr IID IID_IPrintOemPrintTicketProvider = {0xBCF5E011, 0xF60A, 0x49FF, {0xAB, 0x2F, 0xE0, 0x6F, 0x4A, 0xBD, 0xF2, 0x81}};

// A version the provider does not serve; a ticket without conflicts.
constexpr HRESULT E_VERSION_NOT_SUPPORTED = static_cast<HRESULT>(0x80040001);
constexpr HRESULT S_PT_NO_CONFLICT = static_cast<HRESULT>(0x00040001);

// The options a provider asks of the conversions (none: 0).
using OEMPTOPTS = DWORD;
using POEMPTOPTS = OEMPTOPTS*;

class IPrintOemPrintTicketProvider : public IUnknown {
 public:
  virtual HRESULT GetSupportedVersions(HANDLE printer, INT* versions[], INT* count) = 0;
  virtual HRESULT BindPrinter(HANDLE printer, INT version, POEMPTOPTS options, INT* namespace_count,
                              BSTR** namespaces) = 0;
  virtual HRESULT PublishPrintTicketHelperInterface(IUnknown* helper) = 0;
  virtual HRESULT QueryDeviceDefaultNamespace(BSTR* uri) = 0;
  virtual HRESULT ConvertPrintTicketToDevMode(IXMLDOMDocument2* ticket, ULONG devmode_size, PDEVMODEW devmode,
                                              ULONG private_size, PVOID private_part) = 0;
  virtual HRESULT ConvertDevModeToPrintTicket(ULONG devmode_size, PDEVMODEW devmode, ULONG private_size,
                                              PVOID private_part, IXMLDOMDocument2* ticket) = 0;
  virtual HRESULT CompletePrintCapabilities(IXMLDOMDocument2* ticket, IXMLDOMDocument2* capabilities) = 0;
  virtual HRESULT ExpandIntentOptions(IXMLDOMDocument2* ticket) = 0;
  virtual HRESULT ValidatePrintTicket(IXMLDOMDocument2* ticket) = 0;

 protected:
  ~IPrintOemPrintTicketProvider() = default;
};

// ---- the layer's own core ----

namespace pal::printcore {

// One attribute of the model: its name ("DisplayName", "PaperDimension",
// "*ColorDevice"...), its data type and its bytes as the core hands them out.
struct PAL_API Attribute {
  std::string name;
  EATTRIBUTE_DATATYPE type = kADT_UNKNOWN;
  std::vector<BYTE> data;

  static Attribute Text(std::string name, std::string_view text);       // kADT_ASCII, with the zero
  static Attribute Wide(std::string name, std::u16string_view text);    // kADT_UNICODE, with the zero
  static Attribute Bool(std::string name, bool value);                  // kADT_BOOL, one byte
  static Attribute Dword(std::string name, DWORD value);                // kADT_DWORD
  static Attribute Int(std::string name, INT value);                    // kADT_INT
  static Attribute Size(std::string name, LONG cx, LONG cy);            // kADT_SIZE
  static Attribute Rect(std::string name, LONG l, LONG t, LONG r, LONG b);  // kADT_RECT
  static Attribute Bytes(std::string name, std::vector<BYTE> bytes);    // kADT_BINARY
};

struct Option {
  std::string keyword;
  std::vector<Attribute> attributes;
};

struct Feature {
  std::string keyword;
  std::vector<Option> options;
  std::string default_option;  // empty: the first option
  std::vector<Attribute> attributes;
  // A feature whose option is a free text, not one of a list (the
  // PostScript core's "%PSMemory" and the like).
  bool free_text = false;
  // A feature whose option calls (GetOption, SetOptions) fault inside the
  // core: they answer EXCEPTION_ACCESS_VIOLATION as their result, the way a
  // caller that guards the call sees an access violation.
  bool faults = false;
};

// A font resident in the printer, as its contexts list it.
struct DeviceFont {
  std::u16string name;
  bool opentype = false;  // an OpenType font of the PostScript core (NTM_PS_OPENTYPE)
};

struct CoreModel {
  std::vector<Feature> features;
  std::vector<Attribute> global_attributes;
  std::vector<std::pair<std::u16string, std::u16string>> font_substitutions;  // TrueType font -> device font
  std::vector<DeviceFont> device_fonts;
};

enum class CoreKind { Unidrv, PostScript };

// A core over the model, reference count 1. It answers IPrintCoreHelper,
// IPrintCoreUI2 and, by kind, IPrintCoreHelperUni or IPrintCoreHelperPS.
// The core keeps its current options (the settings without a DEVMODE) and
// reads and writes the options of a DEVMODE in the core's private part that
// follows the public part (see CoreDevmode).
PAL_API IUnknown* CreatePrintCore(CoreModel model, CoreKind kind);

// A DEVMODE for the core: the public part (dmSize 220) followed by the
// core's private part (dmDriverExtra bytes) holding the core's current
// options. The private part carries its own size as a 16-bit word at offset
// 8 (where the Unidrv core keeps it) and at offset 114 (where the PostScript
// core keeps it), so a plug-in finds its own part behind it. Empty when
// `core` is not a core of the layer.
PAL_API std::vector<BYTE> CoreDevmode(IUnknown* core, std::u16string_view device_name = {});

// The device fonts of a core of the layer; empty for any other.
PAL_API std::vector<DeviceFont> CoreDeviceFonts(IUnknown* core);

}  // namespace pal::printcore
