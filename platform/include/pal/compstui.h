// The common property-sheet UI of the printer-driver core: the host that
// runs a property-sheet function (PFNPROPSHEETUI) through its reasons, the
// pfnComPropSheet callback through which that function adds pages, sets
// the start page and hands back results, and the standard tree-view page
// that shows an OPTITEM tree.
//
// The records keep their published x64 layouts, since drivers fill them
// in place. The tree page shows each item that is not hidden as a tree
// item "name: value"; choosing an item puts its options in the page's
// option box (a combo box for lists, an edit box for numbers, a push button
// for push-button items), and a change goes to the caller's callback as
// on Windows.
#pragma once

#include "pal/controls.h"

struct OPTITEM;
struct OPTTYPE;
struct OPTPARAM;
struct CPSUICBPARAM;
using PCPSUICBPARAM = CPSUICBPARAM*;
using _CPSUICALLBACK = LONG (*)(PCPSUICBPARAM);
using PFNCOMPROPSHEET = LONG_PTR (*)(HANDLE com_prop_sheet, UINT function, LPARAM param1, LPARAM param2);

struct PROPSHEETUI_INFO {
  WORD cbSize;
  WORD Version;
  WORD Flags;
  WORD Reason;
  HANDLE hComPropSheet;
  PFNCOMPROPSHEET pfnComPropSheet;
  LPARAM lParamInit;
  ULONG_PTR UserData;
  ULONG_PTR Result;
};
static_assert(sizeof(PROPSHEETUI_INFO) == 48);
using PFNPROPSHEETUI = LONG (*)(PROPSHEETUI_INFO* info, LPARAM lparam);

struct PROPSHEETUI_INFO_HEADER {
  WORD cbSize;
  WORD Flags;
  LPWSTR pTitle;
  HWND hWndParent;
  HINSTANCE hInst;
  union {
    HICON hIcon;
    ULONG_PTR IconID;
  };
};
static_assert(sizeof(PROPSHEETUI_INFO_HEADER) == 40);

struct SETRESULT_INFO {
  WORD cbSize;
  WORD wReserved;
  HANDLE hSetResult;
  LRESULT Result;
};
static_assert(sizeof(SETRESULT_INFO) == 24);

struct OPTPARAM {
  WORD cbSize;
  BYTE Flags;
  BYTE Style;
  LPWSTR pData;
  ULONG_PTR IconID;
  LPARAM lParam;
  ULONG_PTR dwReserved[2];
};
static_assert(sizeof(OPTPARAM) == 48);

struct OPTTYPE {
  WORD cbSize;
  BYTE Type;
  BYTE Flags;
  WORD Count;
  WORD BegCtrlID;
  OPTPARAM* pOptParam;
  WORD Style;
  WORD wReserved[3];
  ULONG_PTR dwReserved[3];
};
static_assert(sizeof(OPTTYPE) == 48);

struct EXTCHKBOX {
  WORD cbSize;
  WORD Flags;
  LPWSTR pTitle;
  LPWSTR pSeparator;
  LPWSTR pCheckedName;
  ULONG_PTR IconID;
  WORD wReserved[4];
  ULONG_PTR dwReserved[2];
};
static_assert(sizeof(EXTCHKBOX) == 64);

struct EXTPUSH {
  WORD cbSize;
  WORD Flags;
  LPWSTR pTitle;
  union {
    DLGPROC DlgProc;
    void* pfnCallBack;
  };
  ULONG_PTR IconID;
  union {
    WORD DlgTemplateID;
    HANDLE hDlgTemplate;
  };
  ULONG_PTR dwReserved[3];
};
static_assert(sizeof(EXTPUSH) == 64);

struct OPTITEM {
  WORD cbSize;
  BYTE Level;
  BYTE DlgPageIdx;
  DWORD Flags;
  ULONG_PTR UserData;
  LPWSTR pName;
  union {
    LONG Sel;
    LPWSTR pSel;
  };
  union {
    EXTCHKBOX* pExtChkBox;
    EXTPUSH* pExtPush;
  };
  OPTTYPE* pOptType;
  DWORD HelpIndex;
  BYTE DMPubID;
  BYTE UserItemID;
  WORD wReserved;
  void* pOIExt;
  ULONG_PTR dwReserved[3];
};
static_assert(sizeof(OPTITEM) == 88);

struct DLGPAGE {
  WORD cbSize;
  WORD Flags;
  DLGPROC DlgProc;
  LPWSTR pTabName;
  ULONG_PTR IconID;
  union {
    WORD DlgTemplateID;
    HANDLE hDlgTemplate;
  };
};
static_assert(sizeof(DLGPAGE) == 40);

struct COMPROPSHEETUI {
  WORD cbSize;
  WORD Flags;
  HINSTANCE hInstCaller;
  LPWSTR pCallerName;
  ULONG_PTR UserData;
  LPWSTR pHelpFile;
  _CPSUICALLBACK pfnCallBack;
  OPTITEM* pOptItem;
  DLGPAGE* pDlgPage;
  WORD cOptItem;
  WORD cDlgPage;
  ULONG_PTR IconID;
  LPWSTR pOptItemName;
  WORD CallerVersion;
  WORD OptItemVersion;
  ULONG_PTR dwReserved[4];
};
static_assert(sizeof(COMPROPSHEETUI) == 128);

struct CPSUICBPARAM {
  WORD cbSize;
  WORD Reason;
  HWND hDlg;
  OPTITEM* pOptItem;
  WORD cOptItem;
  WORD Flags;
  OPTITEM* pCurItem;
  union {
    LONG OldSel;
    LPWSTR pOldSel;
  };
  ULONG_PTR UserData;
  ULONG_PTR Result;
};
static_assert(sizeof(CPSUICBPARAM) == 64);

// pfnComPropSheet functions.
constexpr UINT CPSFUNC_ADD_HPROPSHEETPAGE = 0;
constexpr UINT CPSFUNC_ADD_PROPSHEETPAGEW = 1;
constexpr UINT CPSFUNC_ADD_PCOMPROPSHEETUIW = 3;
constexpr UINT CPSFUNC_SET_HSTARTPAGE = 7;
constexpr UINT CPSFUNC_GET_PAGECOUNT = 8;
constexpr UINT CPSFUNC_SET_RESULT = 9;

constexpr WORD PROPSHEETUI_REASON_INIT = 0;
constexpr WORD PROPSHEETUI_REASON_GET_INFO_HEADER = 1;
constexpr WORD PROPSHEETUI_REASON_DESTROY = 2;
constexpr WORD PROPSHEETUI_REASON_SET_RESULT = 3;
constexpr WORD PROPSHEETUI_INFO_VERSION = 0x0100;

constexpr LONG CPSUI_CANCEL = 0;
constexpr LONG CPSUI_OK = 1;
constexpr LONG ERR_CPSUI_GETLASTERROR = -1;
constexpr LONG ERR_CPSUI_INVALID_PDATA = -3;
constexpr LONG ERR_CPSUI_NO_PROPSHEETPAGE = -8;

constexpr WORD CPSUIF_UPDATE_PERMISSION = 0x1;
constexpr WORD CPSUIF_ICONID_AS_HICON = 0x2;
constexpr WORD CPSUIF_ABOUT_CALLBACK = 0x4;

constexpr DWORD OPTIF_COLLAPSE = 0x1;
constexpr DWORD OPTIF_HIDE = 0x2;
constexpr DWORD OPTIF_CALLBACK = 0x4;
constexpr DWORD OPTIF_CHANGED = 0x8;
constexpr DWORD OPTIF_CHANGEONCE = 0x10;
constexpr DWORD OPTIF_DISABLED = 0x20;
constexpr DWORD OPTIF_ECB_CHECKED = 0x40;
constexpr DWORD OPTIF_EXT_HIDE = 0x80;
constexpr DWORD OPTIF_EXT_DISABLED = 0x100;
constexpr DWORD OPTIF_SEL_AS_HICON = 0x200;
constexpr DWORD OPTIF_EXT_IS_EXTPUSH = 0x400;

constexpr BYTE OPTPF_HIDE = 0x1;
constexpr BYTE OPTPF_DISABLED = 0x2;
constexpr BYTE OPTPF_ICONID_AS_HICON = 0x4;

constexpr BYTE TVOT_2STATES = 0;
constexpr BYTE TVOT_3STATES = 1;
constexpr BYTE TVOT_UDARROW = 2;
constexpr BYTE TVOT_TRACKBAR = 3;
constexpr BYTE TVOT_SCROLLBAR = 4;
constexpr BYTE TVOT_LISTBOX = 5;
constexpr BYTE TVOT_COMBOBOX = 6;
constexpr BYTE TVOT_EDITBOX = 7;
constexpr BYTE TVOT_PUSHBUTTON = 8;
constexpr BYTE TVOT_CHKBOX = 9;
constexpr BYTE PUSHBUTTON_TYPE_DLGPROC = 0;
constexpr BYTE PUSHBUTTON_TYPE_CALLBACK = 1;

constexpr WORD CPSUICB_REASON_SEL_CHANGED = 0;
constexpr WORD CPSUICB_REASON_PUSHBUTTON = 1;
constexpr WORD CPSUICB_REASON_ECB_CHANGED = 2;
constexpr WORD CPSUICB_REASON_EXTPUSH = 5;
constexpr WORD CPSUICB_REASON_APPLYNOW = 6;
constexpr WORD CPSUICB_REASON_OPTITEM_SETFOCUS = 7;
constexpr WORD CPSUICB_REASON_SETACTIVE = 10;
constexpr WORD CPSUICB_REASON_KILLACTIVE = 11;
constexpr LONG CPSUICB_ACTION_NONE = 0;
constexpr LONG CPSUICB_ACTION_OPTIF_CHANGED = 1;
constexpr LONG CPSUICB_ACTION_REINIT_ITEMS = 2;
constexpr LONG CPSUICB_ACTION_NO_APPLY_EXIT = 3;
constexpr LONG CPSUICB_ACTION_ITEMS_APPLIED = 4;

constexpr WORD DP_STD_TREEVIEWPAGE = 0xFFFF;

// Controls of the standard tree-view page.
constexpr int IDC_CPSUI_TREEVIEW = 1100;
constexpr int IDC_CPSUI_OPTIONS = 1101;
constexpr int IDC_CPSUI_NUMBER = 1102;
constexpr int IDC_CPSUI_PUSH = 1103;
constexpr int IDC_CPSUI_EXTCHKBOX = 1104;
constexpr int IDC_CPSUI_EXTPUSH = 1105;

// Runs `ui` through INIT and GET_INFO_HEADER, shows the sheet of the pages
// it added, then SET_RESULT (through the pages' CPSFUNC_SET_RESULT) and
// DESTROY. Answers CPSUI_OK or CPSUI_CANCEL, or an ERR_CPSUI_ code; *result
// receives the Result the function left in its PROPSHEETUI_INFO.
PAL_EXPORT LONG CommonPropertySheetUIW(HWND owner, PFNPROPSHEETUI ui, LPARAM lparam, LPDWORD result);
