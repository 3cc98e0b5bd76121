// The classic common dialogs: file open and save (GetOpenFileNameW,
// GetSaveFileNameW), colour (ChooseColorW) and font (ChooseFontW). They are dialogs of the
// layer, answered through the scripted driver of pal/user.h: the file name
// goes in the edit box edt1 (1152), the file type in cmb1 (1136), the colour
// in the edit boxes 706 (red), 707 (green) and 708 (blue); IDOK and
// IDCANCEL close them. Checks the flags ask for (the file must exist, the
// folder must exist, replacing a file) show message boxes as Windows does.
#pragma once

#include "pal/gdi.h"
#include "pal/user.h"

using COLORREF = DWORD;

using LPOFNHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
struct OPENFILENAMEW {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCWSTR lpstrFilter;
  LPWSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;
  LPWSTR lpstrFile;
  DWORD nMaxFile;
  LPWSTR lpstrFileTitle;
  DWORD nMaxFileTitle;
  LPCWSTR lpstrInitialDir;
  LPCWSTR lpstrTitle;
  DWORD Flags;
  WORD nFileOffset;
  WORD nFileExtension;
  LPCWSTR lpstrDefExt;
  LPARAM lCustData;
  LPOFNHOOKPROC lpfnHook;
  LPCWSTR lpTemplateName;
  void* pvReserved;
  DWORD dwReserved;
  DWORD FlagsEx;
};
static_assert(sizeof(OPENFILENAMEW) == 152);

constexpr DWORD OFN_READONLY = 0x1;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x2;
constexpr DWORD OFN_HIDEREADONLY = 0x4;
constexpr DWORD OFN_NOCHANGEDIR = 0x8;
constexpr DWORD OFN_ENABLEHOOK = 0x20;
constexpr DWORD OFN_PATHMUSTEXIST = 0x800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x1000;
constexpr DWORD OFN_CREATEPROMPT = 0x2000;
constexpr DWORD OFN_NOREADONLYRETURN = 0x8000;
constexpr DWORD OFN_NONETWORKBUTTON = 0x20000;
constexpr DWORD OFN_EXPLORER = 0x80000;
constexpr DWORD OFN_LONGNAMES = 0x200000;

constexpr UINT CDN_FIRST = static_cast<UINT>(-601);
constexpr UINT CDN_INITDONE = CDN_FIRST - 0;
struct OFNOTIFYW {
  NMHDR hdr;
  OPENFILENAMEW* lpOFN;
  LPWSTR pszFile;
};

constexpr int IDC_FILE_TYPES = 1136;  // cmb1
constexpr int IDC_FILE_NAME = 1152;   // edt1
constexpr int IDC_COLOR_RED = 706;
constexpr int IDC_COLOR_GREEN = 707;
constexpr int IDC_COLOR_BLUE = 708;

constexpr DWORD CDERR_STRUCTSIZE = 0x0001;
constexpr DWORD CDERR_DIALOGFAILURE = 0xFFFF;
constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;

PAL_EXPORT BOOL GetOpenFileNameW(OPENFILENAMEW* ofn);
PAL_EXPORT BOOL GetSaveFileNameW(OPENFILENAMEW* ofn);
// The error of the calling thread's last common dialog; 0 after a cancel.
PAL_EXPORT DWORD CommDlgExtendedError();

using LPCCHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
struct CHOOSECOLORW {
  DWORD lStructSize;
  HWND hwndOwner;
  HWND hInstance;
  COLORREF rgbResult;
  COLORREF* lpCustColors;
  DWORD Flags;
  LPARAM lCustData;
  LPCCHOOKPROC lpfnHook;
  LPCWSTR lpTemplateName;
};
static_assert(sizeof(CHOOSECOLORW) == 72);
constexpr DWORD CC_RGBINIT = 0x1;
constexpr DWORD CC_FULLOPEN = 0x2;
constexpr DWORD CC_ANYCOLOR = 0x100;
PAL_EXPORT BOOL ChooseColorW(CHOOSECOLORW* cc);

// The font dialog. The faces offered are the screen's font families
// (EnumFontFamiliesW); with CF_INITTOLOGFONTSTRUCT the dialog starts at the
// caller's LOGFONTW, whose height it reads in the screen's (or hDC's)
// resolution. OK fills the LOGFONTW (face, height of the chosen points,
// weight, italic), iPointSize (tenths of a point) and nFontType. With
// CF_LIMITSIZE a size outside nSizeMin..nSizeMax, and a face not offered,
// are refused with a message and the dialog stays. The style and size boxes
// are combo boxes the scripted driver selects in or types into.
using LPCFHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
struct CHOOSEFONTW {
  DWORD lStructSize;
  HWND hwndOwner;
  HDC hDC;
  LOGFONTW* lpLogFont;
  INT iPointSize;
  DWORD Flags;
  COLORREF rgbColors;
  LPARAM lCustData;
  LPCFHOOKPROC lpfnHook;
  LPCWSTR lpTemplateName;
  HINSTANCE hInstance;
  LPWSTR lpszStyle;
  WORD nFontType;
  WORD ___MISSING_ALIGNMENT__;
  INT nSizeMin;
  INT nSizeMax;
};
static_assert(sizeof(CHOOSEFONTW) == 104 && offsetof(CHOOSEFONTW, nFontType) == 88);
constexpr DWORD CF_SCREENFONTS = 0x1;
constexpr DWORD CF_PRINTERFONTS = 0x2;
constexpr DWORD CF_BOTH = CF_SCREENFONTS | CF_PRINTERFONTS;
constexpr DWORD CF_INITTOLOGFONTSTRUCT = 0x40;
constexpr DWORD CF_EFFECTS = 0x100;
constexpr DWORD CF_LIMITSIZE = 0x2000;
constexpr DWORD CF_TTONLY = 0x40000;
constexpr WORD BOLD_FONTTYPE = 0x0100;
constexpr WORD ITALIC_FONTTYPE = 0x0200;
constexpr WORD REGULAR_FONTTYPE = 0x0400;
constexpr WORD SCREEN_FONTTYPE = 0x2000;
constexpr DWORD CDERR_INITIALIZATION = 0x0002;
constexpr int IDC_FONT_FACE = 1136;   // cmb1
constexpr int IDC_FONT_STYLE = 1137;  // cmb2
constexpr int IDC_FONT_SIZE = 1138;   // cmb3
PAL_EXPORT BOOL ChooseFontW(CHOOSEFONTW* cf);
