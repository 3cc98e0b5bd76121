// The rich-edit control: a multiline box of formatted text runs. Text
// comes in through EM_STREAMIN from a caller's read callback, as rich text
// (paragraphs, bold, italic, underline, font and colour tables, \u and \'
// escapes; destinations it does not show are skipped) or as plain text when
// the stream does not begin with "{\rtf". Paragraphs end in a single CR
// inside the control. Character formats are read and set through
// CHARFORMATW (92 bytes) or CHARFORMAT2W (116 bytes), told apart by cbSize:
// the control reads and writes the first cbSize bytes only.
//
// The class is there from the first window on, as after the system's
// rich-edit library has been loaded.
#pragma once

#include <cstddef>

#include "pal/ddi.h"
#include "pal/user.h"

using COLORREF = DWORD;

#define RICHEDIT_CLASSW u"RichEdit20W"

constexpr UINT EM_EXGETSEL = WM_USER + 52;
constexpr UINT EM_EXLINEFROMCHAR = WM_USER + 54;
constexpr UINT EM_EXSETSEL = WM_USER + 55;
constexpr UINT EM_GETCHARFORMAT = WM_USER + 58;
constexpr UINT EM_HIDESELECTION = WM_USER + 63;
constexpr UINT EM_SETBKGNDCOLOR = WM_USER + 67;
constexpr UINT EM_SETCHARFORMAT = WM_USER + 68;
constexpr UINT EM_STREAMIN = WM_USER + 73;

// EM_STREAMIN formats and flags.
constexpr WPARAM SF_TEXT = 0x1;
constexpr WPARAM SF_RTF = 0x2;
constexpr WPARAM SF_UNICODE = 0x10;
constexpr WPARAM SFF_SELECTION = 0x8000;

// EM_SETCHARFORMAT targets (wParam).
constexpr WPARAM SCF_DEFAULT = 0x0;
constexpr WPARAM SCF_SELECTION = 0x1;
constexpr WPARAM SCF_ALL = 0x4;

// Which members of a character format count, and its effects.
constexpr DWORD CFM_BOLD = 0x1;
constexpr DWORD CFM_ITALIC = 0x2;
constexpr DWORD CFM_UNDERLINE = 0x4;
constexpr DWORD CFM_STRIKEOUT = 0x8;
constexpr DWORD CFM_CHARSET = 0x08000000;
constexpr DWORD CFM_FACE = 0x20000000;
constexpr DWORD CFM_COLOR = 0x40000000;
constexpr DWORD CFM_SIZE = 0x80000000;
constexpr DWORD CFE_BOLD = 0x1;
constexpr DWORD CFE_ITALIC = 0x2;
constexpr DWORD CFE_UNDERLINE = 0x4;
constexpr DWORD CFE_STRIKEOUT = 0x8;
constexpr DWORD CFE_AUTOCOLOR = 0x40000000;

#pragma pack(push, 4)
struct CHARRANGE {
  LONG cpMin;
  LONG cpMax;
};

// Hands the control up to `cb` bytes at `buffer` and stores how many it
// gave in `*pcb`; 0 as the result goes on, anything else stops the stream
// (kept in dwError). A count of 0 ends the stream.
using EDITSTREAMCALLBACK = DWORD (*)(DWORD_PTR cookie, BYTE* buffer, LONG cb, LONG* pcb);
struct EDITSTREAM {
  DWORD_PTR dwCookie;
  DWORD dwError;
  EDITSTREAMCALLBACK pfnCallback;
};

struct CHARFORMATW {
  UINT cbSize;
  DWORD dwMask;
  DWORD dwEffects;
  LONG yHeight;  // twips
  LONG yOffset;
  COLORREF crTextColor;
  BYTE bCharSet;
  BYTE bPitchAndFamily;
  WCHAR szFaceName[LF_FACESIZE];
};
struct CHARFORMAT2W {
  UINT cbSize;
  DWORD dwMask;
  DWORD dwEffects;
  LONG yHeight;
  LONG yOffset;
  COLORREF crTextColor;
  BYTE bCharSet;
  BYTE bPitchAndFamily;
  WCHAR szFaceName[LF_FACESIZE];
  WORD wWeight;
  SHORT sSpacing;
  COLORREF crBackColor;
  LCID lcid;
  DWORD dwReserved;
  SHORT sStyle;
  WORD wKerning;
  BYTE bUnderlineType;
  BYTE bAnimation;
  BYTE bRevAuthor;
  BYTE bUnderlineColor;
};
#pragma pack(pop)
using CHARFORMAT = CHARFORMATW;
using CHARFORMAT2 = CHARFORMAT2W;
static_assert(sizeof(CHARFORMATW) == 92);
static_assert(sizeof(CHARFORMAT2W) == 116);
static_assert(offsetof(CHARFORMATW, szFaceName) == 26);
static_assert(sizeof(CHARRANGE) == 8);
