// GDI device contexts for printers, and the document events GDI sends the
// printer driver's user-interface module around them.
//
// CreateDCW("WINSPOOL", printer, ...) opens the printer, loads its driver's
// user-interface module (the driver's configuration file) for its
// DrvDocumentEvent export and the rendering side through the print-core host
// (the driver file is the rendering plug-in, which the host loads and drives
// as the printer-driver core does). Every call then sends the module its
// document events in Windows' order: QUERYFILTER once, CREATEDCPRE,
// CREATEDCPOST; STARTDOC, STARTDOCPOST; STARTPAGE; ENDPAGE; ENDDOC,
// ENDDOCPOST; ABORTDOC; RESETDCPRE, RESETDCPOST; ESCAPE; DELETEDC, leaving
// out the events a QUERYFILTER answer did not list.
#pragma once

#include "pal/devmode.h"
#include "pal/types.h"

struct DOCINFOW {
  int cbSize;
  LPCWSTR lpszDocName;
  LPCWSTR lpszOutput;
  LPCWSTR lpszDatatype;
  DWORD fwType;
};
static_assert(sizeof(DOCINFOW) == 40);

constexpr int SP_ERROR = -1;

// Escapes GDI answers itself.
constexpr int QUERYESCSUPPORT = 8;

// Document events (DrvDocumentEvent of the driver's user-interface module).
constexpr int DOCUMENTEVENT_CREATEDCPRE = 1;
constexpr int DOCUMENTEVENT_CREATEDCPOST = 2;
constexpr int DOCUMENTEVENT_RESETDCPRE = 3;
constexpr int DOCUMENTEVENT_RESETDCPOST = 4;
constexpr int DOCUMENTEVENT_STARTDOC = 5;
constexpr int DOCUMENTEVENT_STARTDOCPRE = 5;
constexpr int DOCUMENTEVENT_STARTPAGE = 6;
constexpr int DOCUMENTEVENT_ENDPAGE = 7;
constexpr int DOCUMENTEVENT_ENDDOC = 8;
constexpr int DOCUMENTEVENT_ENDDOCPRE = 8;
constexpr int DOCUMENTEVENT_ABORTDOC = 9;
constexpr int DOCUMENTEVENT_DELETEDC = 10;
constexpr int DOCUMENTEVENT_ESCAPE = 11;
constexpr int DOCUMENTEVENT_ENDDOCPOST = 12;
constexpr int DOCUMENTEVENT_STARTDOCPOST = 13;
constexpr int DOCUMENTEVENT_QUERYFILTER = 14;
constexpr int DOCUMENTEVENT_SUCCESS = 1;
constexpr int DOCUMENTEVENT_UNSUPPORTED = 0;
constexpr int DOCUMENTEVENT_FAILURE = -1;

struct DOCEVENT_FILTER {
  UINT cbSize;
  UINT cElementsAllocated;
  UINT cElementsNeeded;
  UINT cElementsReturned;
  DWORD aDocEventCall[1];
};
static_assert(offsetof(DOCEVENT_FILTER, aDocEventCall) == 16);

struct DOCEVENT_CREATEDCPRE {
  PWSTR pszDriver;
  PWSTR pszDevice;
  PDEVMODEW pdm;
  BOOL bIC;
};
static_assert(sizeof(DOCEVENT_CREATEDCPRE) == 32);

struct DOCEVENT_ESCAPE {
  int iEscape;
  int cjInput;
  PVOID pvInData;
};
static_assert(sizeof(DOCEVENT_ESCAPE) == 16);

// The export of a driver's user-interface module.
using PFN_DrvDocumentEvent = int (*)(HANDLE printer, HDC dc, int event, ULONG in_size, PVOID in, ULONG out_size,
                                     PVOID out);

PAL_EXPORT HDC CreateDCW(LPCWSTR driver, LPCWSTR device, LPCWSTR port, const DEVMODEW* devmode);
PAL_EXPORT HDC ResetDCW(HDC dc, const DEVMODEW* devmode);
PAL_EXPORT BOOL DeleteDC(HDC dc);
PAL_EXPORT int StartDocW(HDC dc, const DOCINFOW* info);
PAL_EXPORT int StartPage(HDC dc);
PAL_EXPORT int EndPage(HDC dc);
PAL_EXPORT int EndDoc(HDC dc);
PAL_EXPORT int AbortDoc(HDC dc);
PAL_EXPORT int ExtEscape(HDC dc, int escape, int in_size, LPCSTR in, int out_size, LPSTR out);
PAL_EXPORT int Escape(HDC dc, int escape, int in_size, LPCSTR in, LPVOID out);

// The screen's device context and window contexts (pal/screen_gdi.h).
// GetDeviceCaps answers LOGPIXELSX/LOGPIXELSY of a screen, window or memory
// context with the screen's resolution, which drivers read to scale dialog
// sizes laid out for 96 dots per inch: the root settings "screen.dpi.x" and
// "screen.dpi.y" (96 when unset or not a positive number).
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;

PAL_EXPORT HDC GetDC(HWND window);
PAL_EXPORT int ReleaseDC(HWND window, HDC dc);
// The context's capabilities; 0 for an unknown index or context.
PAL_EXPORT int GetDeviceCaps(HDC dc, int index);

#include "pal/screen_gdi.h"
