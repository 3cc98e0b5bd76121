// The page-description engine's context and the services around it: one
// QdvContext per PDEV, tagged at both ends; its numbered items; the engine
// locks, module folder and host checks; the trace log; the paper and surface
// metrics reported to GDI.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "pal/ddi.h"
#include "pal/types.h"

namespace Kvpf {
class COemPDEVUni;
}
struct QdvDeviceData;
struct QdvDataFile;
struct QdvRecord;
struct QdvFontTable;

// Where the engine reads the numbered settings of the device model. The
// device model's data map answers these by DDM number; a source that serves
// nothing leaves every item to the built-in defaults.
class IQdvItemSource {
 public:
  virtual HRESULT GetDdmValue(WORD ddm, DWORD* value) = 0;
  virtual HRESULT GetDdmString(WORD ddm, const WCHAR** text) = 0;
  virtual HRESULT SetDdmValue(WORD ddm, DWORD value) = 0;
  // True for a setting that holds a secret (a password or pass code): the
  // trace writes it masked.
  virtual bool IsSecretDdm(WORD) { return false; }

 protected:
  ~IQdvItemSource() = default;
};

// "QDVD" with "Q" as the most significant byte.
inline constexpr DWORD kQdvTag = 0x51445644;

// State-word bits.
inline constexpr DWORD kQdvDocumentStarted = 0x4;
inline constexpr DWORD kQdvItemsCached = 0x1000;
inline constexpr DWORD kQdvMadeByReset = 0x100000;
inline constexpr DWORD kQdvReplacedByReset = 0x80000000;
inline constexpr DWORD kQdvResetCarriedBits = 0x01094104;

// Job-state word bits used at a reset.
inline constexpr DWORD kQdvJobOpen = 0x1;
inline constexpr DWORD kQdvJobOutputBegun = 0x2;
inline constexpr DWORD kQdvJobPageOpen = 0x8;
inline constexpr DWORD kQdvJobResetHappened = 0x40;
inline constexpr DWORD kQdvJobClosed = 0x8000;

struct QdvItemCacheRow {
  DWORD set;
  WORD item;
  WORD type;
  BYTE value[4];
};
inline constexpr int kQdvItemCacheRows = 13;

// Lengths in paper units of 1/18432 inch.
struct QdvPaperInfo {
  WCHAR form_name[32];
  char keyword[32];
  LONG left, top, right, bottom;
  LONG width, height;
  DWORD landscape;
  DWORD fallback;
  QdvRecord* record;  // the device data's paper record, owned
};

// The job-owned objects that a reset hands from the old context to the new
// one; each is owned by exactly one context at a time.
struct QdvJobObjects {
  void* output;
  void* writer_state;
  void* glyph_compression;
  void* raster_compression;
  void* collector;
  void* header_footer;
  void* deferred_images;
  void* image_processing;
  void* image_stream;
  void* image_rotation;
  void* further_image;
  void* colour_test;  // the result word of the last page colour test
  void* document_security;  // QdvDocumentSecurity of a stamped job
  void* fax_recipients;     // the fax job's recipient records
  void* colour_pipeline;    // QdvColorPipeline, made when the job output is set up
};

struct QdvContext {
  DWORD start_tag;
  DWORD job_id;
  BYTE* work_buffer;
  HANDLE heap;
  HANDLE printer;
  DWORD constant_256;
  DWORD effective_resolution;
  DWORD copy_count;
  HANDLE engine;
  HPALETTE palette;
  DWORD state;
  QdvPaperInfo current_paper;
  QdvPaperInfo output_paper;
  QdvDeviceData* device_data;
  QdvDataFile* main_file;
  QdvDataFile* companion_file;
  DWORD job_value;
  BYTE job_area_24[24];
  alignas(8) BYTE job_record[1424];  // QdvJobRecord
  BYTE page_layout[204];
  DWORD job_state[49];  // a multiple of 8 bytes with the margins below: the fax area stays aligned
  WORD margins_word[2];
  WORD margins[4];  // left, right, top, bottom, tenths of a millimetre
  DWORD has_output_color;
  alignas(8) BYTE fax_area[80];  // QdvFaxFields, then the fax capture
  BYTE private_escape_state[916];
  QdvJobObjects job;
  ULONGLONG job_id_copy;
  void* stamping_handle;
  void* escape_extras;  // QdvEscapeExtras, made on first use
  BYTE settings_block[5880];
  BYTE job_area_32[32];
  BYTE job_area_224[224];
  ULONGLONG job_value64;
  DWORD job_flag;
  Kvpf::COemPDEVUni* pdev;
  IQdvItemSource* items;
  QdvItemCacheRow item_cache[kQdvItemCacheRows];
  BYTE color_device;
  QdvFontTable* device_fonts;  // from the heap; null without device fonts
  void* font_sub_table;        // GlobalAlloc, loaded on first use
  BYTE page_colours[76];       // QdvColourSet of the page being recorded
  DWORD end_tag;
};

// ---- context ----
bool QdvIsValidContext(const QdvContext* context);
QdvContext* QdvDrvEnablePDEV(DEVMODEW* devmode, void* reserved, ULONG pattern_count, HSURF* patterns, ULONG gdi_size,
                             GDIINFO* gdi, ULONG dev_size, DEVINFO* dev, HANDLE engine, const WCHAR* printer_name,
                             HANDLE printer, Kvpf::COemPDEVUni* pdev);
BOOL QdvDrvResetPDEV(QdvContext* old_context, QdvContext* new_context);
void QdvFreeContext(QdvContext* context);
BOOL QdvInitContext(QdvContext* context);
void QdvReleaseJob(QdvContext* context);
BOOL QdvFillDevInfo(QdvContext* context, ULONG size, DEVINFO* dev);

// ---- items ----
inline constexpr WORD kQdvItemUnreadable = 16;
inline constexpr ULONGLONG kQdvNoValue = 0xFFFFFFFF;
WORD QdvGetItem(WORD item, QdvContext* context, WORD* type, WORD* length, void* value);
ULONGLONG QdvGetItemValue(QdvContext* context, WORD item, WORD type, WORD length);
// The item's value as a number, 0 when the item layer gives none: 4 bytes for
// types 1, 4 and 5, 2 for types 2 and 3, 1 for type 8, and for type 6 the
// text as the item layer hands it out (its address); 0 for other types.
ULONGLONG QdvGetItemInt(QdvContext* context, WORD item, WORD type);
WORD QdvGetItemShort(QdvContext* context, WORD item);   // type 2
WORD QdvGetItemUShort(QdvContext* context, WORD item);  // type 3
DWORD QdvGetItem6(QdvContext* context);                 // item 6 as type 5
WORD QdvSetItem(WORD item, QdvContext* context, DWORD value);
void QdvResetItemDefaults(QdvContext* context, bool refill);
bool QdvFindItemEntry(QdvContext* context, WORD item, WORD* type, WORD* size, WORD* max_length);

// ---- services ----
void QdvCreateLocks();
void QdvDeleteLocks();
void QdvEnterLock(int index);
void QdvLeaveLock(int index);
void QdvSetModuleHandle(HMODULE module);
bool QdvGetModuleFolder(WCHAR* buffer, DWORD size);
bool QdvIsSplwow64Process();
bool QdvIsSpoolerProcess();
bool IsFullHookHost();
// The host's file name (its command line's first argument after the last
// backslash) as a block the caller frees; null when it cannot be read.
WCHAR* QdvGetProcessName();
// `size` bytes scrambled and Base64-encoded into `out` (at most 25 bytes):
// 0, -10 without working memory, or the failing step's status.
int QdvEncodeName(const BYTE* data, int size, char* out, int* out_length);
// GetPrinterDriverW at `level` into a block the caller frees, or null.
void* QdvGetPrinterDriverInfo(HANDLE printer, DWORD level);
// The folder of the printer's driver files (its driver path up to the last
// backslash before the file name), with that backslash, as a block the
// caller frees; null when the spooler cannot say.
WCHAR* QdvGetDriverFolder(HANDLE printer);
// The driver folder joined with the module file the device description names
// for `choice` (1 the image-enhancement library, 4 its interface file, 5 the
// bitmap compression library), as a block the caller frees; null when either
// is missing.
WCHAR* QdvGetModulePathFile(QdvContext* context, HANDLE printer, int choice);
// Texts converted in the ANSI code page into blocks the caller frees: the
// narrow length in bytes without its zero, the wide one in characters with
// it; false with nothing made.
bool QdvToNarrow(const WCHAR* wide, char** out, DWORD* length);
bool QdvToWide(const char* ansi, WCHAR** out, DWORD* length);
// Version 5.1 or later, major first and minor second; the running system's
// answer is asked once per process (engine lock 6).
constexpr bool QdvIsVersionXpOrLater(DWORD major, DWORD minor) { return major > 5 || (major == 5 && minor >= 1); }
bool QdvIsXpOrLater();
// `code_page` when the system knows it and it is not 0, else the ANSI code page.
UINT QdvValidCodePage(UINT code_page);
// Size 0: the bytes the text needs with its terminator. A negative size, or a
// buffer missing or smaller than that: 0. Otherwise the converted text,
// terminated, and its length in bytes.
int QdvWideToAnsi(UINT code_page, const WCHAR* wide, char* buffer, int size);
// New GlobalAlloc copies in the ANSI code page (null on failure); the wide
// copy's length is in characters without the terminator.
char* QdvDupAnsi(const WCHAR* wide);
WCHAR* QdvDupWide(const char* ansi, DWORD* length);
bool QdvGetDebugLogFolder(WCHAR* buffer, DWORD size);
bool QdvParseNumber(const WCHAR* text, DWORD* value);
bool QdvCapSupport(QdvContext* context, DWORD capability);
bool QdvLoadResourceDll(Kvpf::COemPDEVUni* pdev);
void QdvFreeResourceDll();
HMODULE QdvGetResourceDll();
void QdvLocalizeDllName(std::u16string& name);
bool QdvGetFeatureRange(Kvpf::COemPDEVUni* pdev, const char* feature, LONG* minimum, LONG* maximum);
bool QdvPdlKindIndex(DWORD* index);

// ---- trace log ----
void QdvLoadTraceSettings(HANDLE printer);
void QdvReadTraceSettings(const WCHAR* config_file);
int QdvTraceIn(const char* format, ...) __attribute__((format(printf, 1, 2)));
int QdvTraceOut(const char* format, ...) __attribute__((format(printf, 1, 2)));
int QdvTraceElapsed(const char* name);
int QdvTracePrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
int QdvTraceItems(DWORD selector, const char* caption, QdvContext* context, const DEVMODEW* devmode);
DWORD QdvTraceFlags();
void QdvResetTraceState();

// ---- paper and surface ----
BOOL QdvSetupPapers(QdvContext* context);
BOOL QdvFillGdiInfo(QdvContext* context, const WORD* user_margins, ULONG size, GDIINFO* gdi);
BOOL QdvGetSurfaceSize(HANDLE engine, HANDLE printer, Kvpf::COemPDEVUni* pdev, LONG* width, LONG* height,
                       LONG* paper);
LONG QdvTenthsToPixels(LONG tenths, LONG resolution);
LONG QdvTenthsToPaperUnits(LONG tenths);
LONG QdvPaperUnitsToTenths(LONG units);
