// GDI for the screen: device contexts of windows and of memory, bitmaps,
// pens, brushes and fonts, and the drawing calls dialogs and controls make.
//
// The layer has no display. Every top-level window owns a picture, a 32-bit
// surface of its size: a window's context (GetDC, BeginPaint) draws into the
// picture of its top-level window at the window's place, clipped to the
// window and its ancestors. A memory context (CreateCompatibleDC) draws into
// the bitmap selected into it (1 by 1 monochrome at first, as on Windows).
// Bitmaps are monochrome (1 bit per pixel) or colour (32 bits); blits
// between them convert as Windows does: colour to monochrome makes the
// source's background colour white (1) and every other colour black (0);
// monochrome to colour makes 0 the destination's text colour and 1 its
// background colour. Raster operations are the 256 ternary ROPs.
//
// Text is drawn through FreeType with the system's sans-serif face whatever
// the face name asked for (but for faces added from memory), and what that
// face cannot show in IPA Gothic; the height of a LOGFONTW
// is read as Windows reads it (negative: the em height in pixels; positive:
// the cell height; 0: the default 8-point font at the screen's resolution).
// A font's lfEscapement turns the drawn line counter-clockwise about its
// reference point (the alignment's point, along the turned baseline);
// measuring (GetTextExtentPoint32W, DrawTextW's DT_CALCRECT) answers the
// upright size, as Windows does. A turned line leaves its background alone.
//
// Painting: InvalidateRect and RedrawWindow mark a window, UpdateWindow sends
// WM_PAINT to a marked one, and DefWindowProcW's WM_PAINT paints the
// standard and common controls of the layer in a plain, flat look (owner-
// drawn ones ask their parent with WM_DRAWITEM) after asking the parent for
// their colours with WM_CTLCOLOR*. pal::ui::PaintWindow paints a whole
// window tree into its picture and pal::ui::SavePicture writes it as a PNG.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pal/ddi.h"
#include "pal/devmode.h"
#include "pal/types.h"

using COLORREF = DWORD;
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>(c >> 8); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>(c >> 16); }
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
};
static_assert(sizeof(BITMAP) == 32);

struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);
struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};
constexpr DWORD BI_RGB = 0;
constexpr UINT DIB_RGB_COLORS = 0;

struct LOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  ULONG_PTR lbHatch;
};
static_assert(sizeof(LOGBRUSH) == 16);

struct LOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;
  COLORREF lopnColor;
};
static_assert(sizeof(LOGPEN) == 16);

struct TEXTMETRICW {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  WCHAR tmFirstChar;
  WCHAR tmLastChar;
  WCHAR tmDefaultChar;
  WCHAR tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};
static_assert(sizeof(TEXTMETRICW) == 60);

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};
static_assert(sizeof(PAINTSTRUCT) == 72);

// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int SYSTEM_FONT = 13;
constexpr int DEFAULT_GUI_FONT = 17;

// Object types (GetObjectType).
constexpr DWORD OBJ_PEN = 1;
constexpr DWORD OBJ_BRUSH = 2;
constexpr DWORD OBJ_DC = 3;
constexpr DWORD OBJ_FONT = 6;
constexpr DWORD OBJ_BITMAP = 7;
constexpr DWORD OBJ_MEMDC = 10;

constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;
constexpr UINT BS_HOLLOW = BS_NULL;
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
// A dash and a dot, a dash and two dots, repeated along the line.
constexpr int PS_DASHDOT = 3;
constexpr int PS_DASHDOTDOT = 4;
constexpr int PS_NULL = 5;

constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

constexpr int BLACKONWHITE = 1;
constexpr int WHITEONBLACK = 2;
constexpr int COLORONCOLOR = 3;
constexpr int HALFTONE = 4;

// Ternary raster operations.
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD SRCERASE = 0x00440328;
constexpr DWORD NOTSRCCOPY = 0x00330008;
constexpr DWORD NOTSRCERASE = 0x001100A6;
constexpr DWORD MERGECOPY = 0x00C000CA;
constexpr DWORD MERGEPAINT = 0x00BB0226;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD PATPAINT = 0x00FB0A09;
constexpr DWORD PATINVERT = 0x005A0049;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

// DrawTextW.
constexpr UINT DT_TOP = 0x0000;
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_BOTTOM = 0x0008;
constexpr UINT DT_WORDBREAK = 0x0010;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_EXPANDTABS = 0x0040;
constexpr UINT DT_NOCLIP = 0x0100;
constexpr UINT DT_CALCRECT = 0x0400;
constexpr UINT DT_NOPREFIX = 0x0800;
// Lines as a multi-line edit shows them: a last line that would show only
// in part is left out (with DT_END_ELLIPSIS the last line shown then ends
// in "...").
constexpr UINT DT_EDITCONTROL = 0x2000;
constexpr UINT DT_END_ELLIPSIS = 0x8000;
// Each line too wide loses its last words (and letters of a word too wide
// alone) and ends in "...".
constexpr UINT DT_WORD_ELLIPSIS = 0x00040000;
// The access key's character ("&N") is underlined unless this hides it.
constexpr UINT DT_HIDEPREFIX = 0x00100000;

constexpr UINT ETO_OPAQUE = 0x0002;
constexpr UINT ETO_CLIPPED = 0x0004;

// System colours, with the defaults of a Windows desktop (GetSysColor answers
// 0 for an index it does not know).
constexpr int COLOR_SCROLLBAR = 0;
constexpr int COLOR_BACKGROUND = 1;
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWFRAME = 6;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_3DFACE = COLOR_BTNFACE;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_3DSHADOW = COLOR_BTNSHADOW;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_3DHIGHLIGHT = COLOR_BTNHIGHLIGHT;
constexpr int COLOR_3DDKSHADOW = 21;
constexpr int COLOR_3DLIGHT = 22;
constexpr int COLOR_INFOTEXT = 23;
constexpr int COLOR_INFOBK = 24;
constexpr int COLOR_HOTLIGHT = 26;
constexpr int COLOR_ACTIVECAPTION = 2;
constexpr int COLOR_INACTIVECAPTION = 3;
constexpr int COLOR_MENU = 4;
constexpr int COLOR_MENUTEXT = 7;
constexpr int COLOR_CAPTIONTEXT = 9;
constexpr int COLOR_ACTIVEBORDER = 10;
constexpr int COLOR_INACTIVEBORDER = 11;
constexpr int COLOR_APPWORKSPACE = 12;
constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
constexpr int COLOR_GRADIENTACTIVECAPTION = 27;
constexpr int COLOR_GRADIENTINACTIVECAPTION = 28;
constexpr int COLOR_MENUHILIGHT = 29;
constexpr int COLOR_MENUBAR = 30;

// GetDeviceCaps indexes beyond the resolution.
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int NUMCOLORS = 24;
constexpr int RASTERCAPS = 38;
// RASTERCAPS bits. Every surface of the layer holds its colours directly:
// none is a palette device (RC_PALETTE).
constexpr int RC_BITBLT = 0x1;
constexpr int RC_BITMAP64 = 0x8;
constexpr int RC_DI_BITMAP = 0x80;
constexpr int RC_PALETTE = 0x100;
constexpr int RC_DIBTODEV = 0x200;
constexpr int RC_STRETCHBLT = 0x800;
constexpr int RC_STRETCHDIB = 0x2000;

constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT ODT_STATIC = 5;
constexpr UINT ODS_GRAYED = 0x0002;
constexpr UINT ODS_CHECKED = 0x0008;
constexpr UINT ODS_COMBOBOXEDIT = 0x1000;

// RedrawWindow.
constexpr UINT RDW_INVALIDATE = 0x0001;
constexpr UINT RDW_INTERNALPAINT = 0x0002;
constexpr UINT RDW_ERASE = 0x0004;
constexpr UINT RDW_ALLCHILDREN = 0x0080;
constexpr UINT RDW_UPDATENOW = 0x0100;
constexpr UINT RDW_ERASENOW = 0x0200;
constexpr UINT RDW_FRAME = 0x0400;
constexpr UINT RDW_NOFRAME = 0x0800;  // the frame is left as it is (the default here)

// Contexts.
// A memory context; compatible with the screen, a window's, a memory or a
// printer's context (the last drawing like the screen's).
PAL_EXPORT HDC CreateCompatibleDC(HDC dc);
// A context on the whole window. The layer draws frames and captions
// itself as it composes the screen, so for a framed window it is the client
// area's context; released by ReleaseDC.
PAL_EXPORT HDC GetWindowDC(HWND window);
PAL_EXPORT HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
PAL_EXPORT BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
PAL_EXPORT DWORD GetObjectType(HGDIOBJ object);

// Objects. Deleting an object selected into a context fails (FALSE), as
// stock objects' deletion quietly does nothing.
PAL_EXPORT HGDIOBJ GetStockObject(int index);
PAL_EXPORT HBRUSH CreateSolidBrush(COLORREF color);
PAL_EXPORT HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
PAL_EXPORT HPEN CreatePen(int style, int width, COLORREF color);
PAL_EXPORT HFONT CreateFontIndirectW(const LOGFONTW* font);
PAL_EXPORT HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// 1 plane of 1 or 32 bits per pixel; `bits` rows are WORD-aligned.
PAL_EXPORT HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bits_per_pixel, const void* bits);
PAL_EXPORT HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
PAL_EXPORT BOOL DeleteObject(HGDIOBJ object);
PAL_EXPORT int GetObjectW(HGDIOBJ object, int size, LPVOID buffer);
PAL_EXPORT HGDIOBJ GetCurrentObject(HDC dc, UINT type);
PAL_EXPORT DWORD GetSysColor(int index);
// Releases an icon of LoadIconW/LoadImageW.
PAL_EXPORT BOOL DestroyIcon(HICON icon);
// Draws an icon (its AND mask or alpha channel leaves the rest alone),
// stretched to cx by cy (0: the icon's own size, or SM_CXICON with
// DI_DEFAULTSIZE). DI_MASK alone draws the mask in black and white.
constexpr UINT DI_MASK = 0x0001;
constexpr UINT DI_IMAGE = 0x0002;
constexpr UINT DI_NORMAL = 0x0003;
constexpr UINT DI_DEFAULTSIZE = 0x0008;
PAL_EXPORT BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int cx, int cy, UINT step, HBRUSH flicker, UINT flags);
PAL_EXPORT BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
PAL_EXPORT HBRUSH GetSysColorBrush(int index);

// Context state.
PAL_EXPORT COLORREF SetTextColor(HDC dc, COLORREF color);
PAL_EXPORT COLORREF GetTextColor(HDC dc);
PAL_EXPORT COLORREF SetBkColor(HDC dc, COLORREF color);
PAL_EXPORT COLORREF GetBkColor(HDC dc);
PAL_EXPORT int SetBkMode(HDC dc, int mode);
PAL_EXPORT int GetBkMode(HDC dc);
PAL_EXPORT int SetStretchBltMode(HDC dc, int mode);
// Where TextOutW/ExtTextOutW's point lies on the text: TA_LEFT, TA_CENTER or
// TA_RIGHT, and TA_TOP, TA_BOTTOM or TA_BASELINE. GDI_ERROR for a bad context.
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_RIGHT = 2;
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_BOTTOM = 8;
constexpr UINT TA_BASELINE = 24;
constexpr UINT GDI_ERROR = 0xFFFFFFFF;
PAL_EXPORT UINT SetTextAlign(HDC dc, UINT align);
PAL_EXPORT UINT GetTextAlign(HDC dc);

// Saved states, mapping and clipping. SaveDC keeps the selected objects,
// colours, modes, alignment, transform, viewport origin, position and mix
// and answers the new depth; RestoreDC takes a depth (or -n, the nth latest)
// back, dropping the states saved after it. The layer maps MM_TEXT only
// (another mode is refused with 0), has no window origin other than (0, 0)
// SetWindowOrgEx names the logical point drawn at the viewport origin. A
// clip region (SelectClipRgn keeps a copy; null drops it) counts in device
// terms from the context's origin and clips every later drawing, as the
// region of the window a context draws in does (SetWindowRgn); GetClipBox
// answers what may be drawn, in logical terms. The viewport origin moves
// every later drawing.
PAL_DECLARE_HANDLE(HRGN);
constexpr int MM_TEXT = 1;
constexpr int ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;
constexpr DWORD OBJ_REGION = 8;
PAL_EXPORT BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* previous);
PAL_EXPORT int GetClipBox(HDC dc, RECT* box);

// Regions: areas of pixels made of rectangles, ellipses, round rectangles
// and polygons (ALTERNATE or WINDING), combined (RGN_AND, RGN_OR, RGN_XOR,
// RGN_DIFF, RGN_COPY into the first handle). Calls that answer a kind give
// NULLREGION, SIMPLEREGION (one rectangle), COMPLEXREGION or ERROR.
PAL_EXPORT HRGN CreateRectRgn(int left, int top, int right, int bottom);
PAL_EXPORT HRGN CreateRectRgnIndirect(const RECT* rect);
PAL_EXPORT HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int corner_width, int corner_height);
PAL_EXPORT HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
PAL_EXPORT HRGN CreatePolygonRgn(const POINT* points, int count, int fill_mode);
PAL_EXPORT int CombineRgn(HRGN out, HRGN a, HRGN b, int mode);
PAL_EXPORT BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);
PAL_EXPORT int OffsetRgn(HRGN region, int dx, int dy);
PAL_EXPORT BOOL PtInRegion(HRGN region, int x, int y);
PAL_EXPORT BOOL EqualRgn(HRGN a, HRGN b);
PAL_EXPORT int GetRgnBox(HRGN region, RECT* box);
PAL_EXPORT BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush);
// Paints what of the region lies within `width` by `height` of its edge.
PAL_EXPORT BOOL FrameRgn(HDC dc, HRGN region, HBRUSH brush, int width, int height);

// A window's region (SetWindowRgn; the window owns the region from then on
// and the handle goes; null gives the whole window back) clips what is drawn
// in it, what of it the composed screen shows and where it is hit.
PAL_EXPORT int SetWindowRgn(HWND window, HRGN region, BOOL redraw);
// Copies the window's region into `region`; ERROR when it has none.
PAL_EXPORT int GetWindowRgn(HWND window, HRGN region);

// Layered windows (WS_EX_LAYERED). The screen shows one only once it has
// attributes or an image: SetLayeredWindowAttributes lays its own painting
// with a constant alpha (LWA_ALPHA) and leaves out a key colour
// (LWA_COLORKEY); UpdateLayeredWindow gives it an image of its own from a
// memory context (its alpha byte premultiplied when the blend's AlphaFormat
// has AC_SRC_ALPHA, under the blend's constant alpha with ULW_ALPHA; the key
// colour left out with ULW_COLORKEY), and may move and size it.
constexpr DWORD LWA_COLORKEY = 0x1;
constexpr DWORD LWA_ALPHA = 0x2;
constexpr DWORD ULW_COLORKEY = 0x1;
constexpr DWORD ULW_ALPHA = 0x2;
constexpr DWORD ULW_OPAQUE = 0x4;
PAL_EXPORT BOOL SetLayeredWindowAttributes(HWND window, COLORREF key, BYTE alpha, DWORD flags);
PAL_EXPORT BOOL GetLayeredWindowAttributes(HWND window, COLORREF* key, BYTE* alpha, DWORD* flags);
PAL_EXPORT BOOL UpdateLayeredWindow(HWND window, HDC screen, POINT* position, SIZE* size, HDC source,
                                    POINT* source_at, COLORREF key, BLENDFUNCTION* blend, DWORD flags);
PAL_EXPORT int SaveDC(HDC dc);
PAL_EXPORT BOOL RestoreDC(HDC dc, int level);
PAL_EXPORT int SetMapMode(HDC dc, int mode);
PAL_EXPORT BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous);
PAL_EXPORT BOOL GetWindowOrgEx(HDC dc, POINT* origin);
PAL_EXPORT BOOL GetViewportOrgEx(HDC dc, POINT* origin);
PAL_EXPORT int SelectClipRgn(HDC dc, HRGN region);
// The mix of pens and fills (R2_BLACK .. R2_WHITE of the engine's MIX
// codes); a printer's driver receives it with every figure.
PAL_EXPORT int SetROP2(HDC dc, int mode);
PAL_EXPORT int GetROP2(HDC dc);

// Drawing. A printer's context (pal/gdi.h) hands its drawing on its open
// page to the driver as the engine's objects: text to DrvTextOut (glyphs of
// FreeType fonts, turned by the font's escapement), lines, rectangles,
// ellipses, polygons and paths to DrvStrokePath / DrvFillPath, images from
// memory to DrvBitBlt / DrvStretchBlt, each through the engine when the
// driver does not hook it. Brush-only blits, FillRect and pixels are not
// drawn on a printer's context (FALSE).
PAL_EXPORT BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int src_x, int src_y, DWORD rop);
PAL_EXPORT BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int src_x, int src_y,
                           int src_width, int src_height, DWORD rop);
PAL_EXPORT BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
// The source laid on the destination under the blend's constant alpha and,
// with AC_SRC_ALPHA, the source's premultiplied alpha byte (32-bit sources);
// stretched by the nearest pixels. The source rectangle must lie within its
// bitmap. Not on a printer's context.
// DrawStateW: text (DST_TEXT; DST_PREFIXTEXT shows '&' prefixes), a bitmap
// (DST_BITMAP) or the caller's drawing (DST_COMPLEX, with the viewport at
// the place) as it is, embossed in the highlight and shadow colours
// (DSS_DISABLED) or in the brush's colour (DSS_MONO). A bitmap's state
// draws every pixel unlike its top-left one. Zero sizes are measured.
using DRAWSTATEPROC = BOOL (*)(HDC dc, LPARAM ldata, WPARAM wdata, int cx, int cy);
constexpr UINT DST_COMPLEX = 0x0;
constexpr UINT DST_TEXT = 0x1;
constexpr UINT DST_PREFIXTEXT = 0x2;
constexpr UINT DST_BITMAP = 0x4;
constexpr UINT DSS_NORMAL = 0x0;
constexpr UINT DSS_DISABLED = 0x20;
constexpr UINT DSS_MONO = 0x80;
PAL_EXPORT BOOL DrawStateW(HDC dc, HBRUSH brush, DRAWSTATEPROC proc, LPARAM ldata, WPARAM wdata, int x, int y,
                           int cx, int cy, UINT flags);
PAL_EXPORT BOOL AlphaBlend(HDC dst, int x, int y, int width, int height, HDC src, int src_x, int src_y,
                           int src_width, int src_height, BLENDFUNCTION blend);
PAL_EXPORT int StretchDIBits(HDC dc, int x, int y, int width, int height, int src_x, int src_y, int src_width,
                             int src_height, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
PAL_EXPORT int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
PAL_EXPORT int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
PAL_EXPORT BOOL DrawFocusRect(HDC dc, const RECT* rect);
PAL_EXPORT BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
PAL_EXPORT BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
// A closed figure of device points, filled with the brush (in the fill
// mode) and outlined with the pen.
PAL_EXPORT BOOL Polygon(HDC dc, const POINT* points, int count);
PAL_EXPORT BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
PAL_EXPORT BOOL LineTo(HDC dc, int x, int y);
PAL_EXPORT COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
PAL_EXPORT COLORREF GetPixel(HDC dc, int x, int y);
// SetPixel without the colour read back: FALSE where no pixel was set.
PAL_EXPORT BOOL SetPixelV(HDC dc, int x, int y, COLORREF color);
// Spreads `extra` pixels over the spaces of each later line TextOutW and
// ExtTextOutW draw (one share per space, `breaks` of them), and counts them
// in GetTextExtentPoint32W of a line with spaces; 0 breaks stops it.
PAL_EXPORT BOOL SetTextJustification(HDC dc, int extra, int breaks);
PAL_EXPORT BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count);
PAL_EXPORT BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                            const INT* dx);
// The height of the text drawn (0 on failure); DT_CALCRECT measures only.
PAL_EXPORT int DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format);
PAL_EXPORT BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, SIZE* size);
PAL_EXPORT BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics);

// Fonts. The screen's families are the root setting "screen.fonts" (names
// separated by commas), else the family of the face the layer draws with;
// each has the four styles Regular, Bold, Italic and Bold Italic, all drawn
// with that face, all TrueType. A printer's context lists the same families
// and then the device fonts of the core set for the printer
// (DEVICE_FONTTYPE; NTM_PS_OPENTYPE for its OpenType fonts).
struct ENUMLOGFONTW {
  LOGFONTW elfLogFont;
  WCHAR elfFullName[64];
  WCHAR elfStyle[32];
};
static_assert(sizeof(ENUMLOGFONTW) == 284);
struct NEWTEXTMETRICW {
  TEXTMETRICW tm;
  DWORD ntmFlags;
  UINT ntmSizeEM;
  UINT ntmCellHeight;
  UINT ntmAvgWidth;
};
static_assert(sizeof(NEWTEXTMETRICW) == 76);
constexpr DWORD RASTER_FONTTYPE = 0x1;
constexpr DWORD DEVICE_FONTTYPE = 0x2;
constexpr DWORD TRUETYPE_FONTTYPE = 0x4;
constexpr DWORD NTM_REGULAR = 0x40;
constexpr DWORD NTM_BOLD = 0x20;
constexpr DWORD NTM_ITALIC = 0x1;
constexpr DWORD NTM_PS_OPENTYPE = 0x20000;
using FONTENUMPROCW = int (*)(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD type, LPARAM data);
// Without a family, one call per family (its regular style); with one, a
// call per style of that family. The callback's last answer (0 stops), or 1
// when nothing was listed.
PAL_EXPORT int EnumFontFamiliesW(HDC dc, LPCWSTR family, FONTENUMPROCW callback, LPARAM data);
// Faces per script: text the Latin face cannot show (Japanese) is drawn and
// measured in the script face, IPA Gothic, whatever the font asks for.
// EnumFontFamiliesExW lists the families of every script, one call each
// (its regular style) per character set: the Latin face's in ANSI_CHARSET,
// the script face's in SHIFTJIS_CHARSET, the faces added from memory; the
// LOGFONTW picks a family by its face name (empty: all) and a character set
// (DEFAULT_CHARSET: all).
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE SHIFTJIS_CHARSET = 128;
PAL_EXPORT int EnumFontFamiliesExW(HDC dc, LOGFONTW* filter, FONTENUMPROCW callback, LPARAM data, DWORD flags);
// A face from a font file's bytes (a resource), for this process only: a
// font whose face name is its family draws with it until it is removed.
// `*count` is the number of faces added (1).
PAL_EXPORT HANDLE AddFontMemResourceEx(PVOID data, DWORD size, PVOID reserved, DWORD* count);
PAL_EXPORT BOOL RemoveFontMemResourceEx(HANDLE font);
// "DISPLAY" gives a screen context; any other driver or a printer name an
// information context of the printer (its document events see bIC TRUE, and
// it cannot print).
PAL_EXPORT HDC CreateICW(LPCWSTR driver, LPCWSTR device, LPCWSTR port, const DEVMODEW* devmode);
namespace pal {
// The screen's font families as EnumFontFamiliesW lists them.
PAL_API std::vector<std::u16string> ScreenFontFamilies();
}  // namespace pal

// DIB bits of a bitmap. GetDIBits with no bits and a zero bit count fills
// the header (the bitmap's size, 32 bits); with no bits it fills the image
// size; with bits it writes the rows asked for as 24- or 32-bit BI_RGB rows
// (bottom-up for a positive height) and answers how many. SetDIBits puts
// 1- to 32-bit rows into a bitmap.
PAL_EXPORT int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, BITMAPINFO* info, UINT usage);
PAL_EXPORT int SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info,
                         UINT usage);
// A DIB section: a 32-bit BI_RGB bitmap whose bits the caller reads and
// writes at `*bits` (rows bottom-up for a positive height, each pixel blue,
// green, red and alpha), kept until the bitmap is deleted. No file mapping.
PAL_EXPORT HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                                    DWORD offset);

// Logical palettes. The screen has true colour: selecting and realising a
// palette changes no colour, as on a true-colour display.
struct PALETTEENTRY {
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;
};
struct LOGPALETTE {
  WORD palVersion;
  WORD palNumEntries;
  PALETTEENTRY palPalEntry[1];
};
constexpr int DEFAULT_PALETTE = 15;
constexpr DWORD OBJ_PAL = 5;
PAL_EXPORT HPALETTE CreatePalette(const LOGPALETTE* palette);
PAL_EXPORT HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL background);
PAL_EXPORT UINT RealizePalette(HDC dc);

namespace pal {
// A bitmap of this GDI from the bytes of a BMP file (the file header, the
// info header of 40, 108 or 124 bytes, colours and rows, each read within
// the bytes given); null with ERROR_INVALID_DATA for anything else. It is
// what LoadImageW(LR_LOADFROMFILE) gives for IMAGE_BITMAP.
PAL_API HBITMAP LoadBitmapFromBytes(const BYTE* data, size_t size);
}  // namespace pal

// Paths. Between BeginPath and EndPath, MoveToEx, LineTo, PolyBezierTo,
// CloseFigure, Rectangle and Ellipse add figures instead of drawing, and
// TextOutW/ExtTextOutW add the outlines of the text's glyphs (each contour
// closed). GetPath answers the points in logical coordinates with their
// PT_ types (0 points asked: the count; too few: -1). FillPath,
// StrokePath and StrokeAndFillPath draw the path through the world
// transform with the selected brush (the fill mode of SetPolyFillMode) and
// pen, then drop it.
constexpr BYTE PT_CLOSEFIGURE = 0x01;
constexpr BYTE PT_LINETO = 0x02;
constexpr BYTE PT_BEZIERTO = 0x04;
constexpr BYTE PT_MOVETO = 0x06;
constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;
PAL_EXPORT BOOL BeginPath(HDC dc);
PAL_EXPORT BOOL EndPath(HDC dc);
PAL_EXPORT BOOL AbortPath(HDC dc);
PAL_EXPORT BOOL CloseFigure(HDC dc);
PAL_EXPORT BOOL PolyBezierTo(HDC dc, const POINT* points, DWORD count);
PAL_EXPORT int GetPath(HDC dc, POINT* points, BYTE* types, int count);
PAL_EXPORT BOOL FillPath(HDC dc);
PAL_EXPORT BOOL StrokePath(HDC dc);
PAL_EXPORT BOOL StrokeAndFillPath(HDC dc);
PAL_EXPORT int SetPolyFillMode(HDC dc, int mode);
PAL_EXPORT int GetPolyFillMode(HDC dc);

// World transforms (GM_ADVANCED only) applied to paths and LPtoDP; the other
// drawing calls take device coordinates whatever the transform.
struct XFORM {
  FLOAT eM11;
  FLOAT eM12;
  FLOAT eM21;
  FLOAT eM22;
  FLOAT eDx;
  FLOAT eDy;
};
constexpr int GM_COMPATIBLE = 1;
constexpr int GM_ADVANCED = 2;
constexpr DWORD MWT_IDENTITY = 1;
constexpr DWORD MWT_LEFTMULTIPLY = 2;
constexpr DWORD MWT_RIGHTMULTIPLY = 3;
PAL_EXPORT int SetGraphicsMode(HDC dc, int mode);
PAL_EXPORT int GetGraphicsMode(HDC dc);
PAL_EXPORT BOOL SetWorldTransform(HDC dc, const XFORM* xform);
PAL_EXPORT BOOL GetWorldTransform(HDC dc, XFORM* xform);
PAL_EXPORT BOOL ModifyWorldTransform(HDC dc, const XFORM* xform, DWORD mode);
// `first` then `second`.
PAL_EXPORT BOOL CombineTransform(XFORM* out, const XFORM* first, const XFORM* second);
PAL_EXPORT BOOL LPtoDP(HDC dc, POINT* points, int count);

// The context's own brush colour (the stock DC_BRUSH), and hatched brushes
// (8 by 8 patterns in the colour, the background left alone or in the
// background colour as the background mode says) for fills and paths.
constexpr int DC_BRUSH = 18;
constexpr int HS_HORIZONTAL = 0;
constexpr int HS_VERTICAL = 1;
constexpr int HS_FDIAGONAL = 2;
constexpr int HS_BDIAGONAL = 3;
constexpr int HS_CROSS = 4;
constexpr int HS_DIAGCROSS = 5;
constexpr UINT BS_HATCHED = 2;
constexpr UINT BS_PATTERN = 3;
// A brush that tiles a copy of the bitmap from the context's origin (a
// monochrome one in the context's text and background colours). Hatched
// and pattern brushes paint their tiles wherever brushes fill: FillRect,
// FrameRect, PatBlt, rectangles, ellipses, polygons and paths.
PAL_EXPORT HBRUSH CreatePatternBrush(HBITMAP bitmap);
PAL_EXPORT COLORREF SetDCBrushColor(HDC dc, COLORREF color);
PAL_EXPORT HBRUSH CreateHatchBrush(int hatch, COLORREF color);

struct NONCLIENTMETRICSW {
  UINT cbSize;
  int iBorderWidth;
  int iScrollWidth;
  int iScrollHeight;
  int iCaptionWidth;
  int iCaptionHeight;
  LOGFONTW lfCaptionFont;
  int iSmCaptionWidth;
  int iSmCaptionHeight;
  LOGFONTW lfSmCaptionFont;
  int iMenuWidth;
  int iMenuHeight;
  LOGFONTW lfMenuFont;
  LOGFONTW lfStatusFont;
  LOGFONTW lfMessageFont;
  int iPaddedBorderWidth;
};
static_assert(sizeof(NONCLIENTMETRICSW) == 504 && offsetof(NONCLIENTMETRICSW, lfMenuFont) == 224);

// number * numerator / denominator, rounded half away from zero; -1 when
// the denominator is 0 or the result does not fit.
PAL_EXPORT int MulDiv(int number, int numerator, int denominator);

// Windows.
PAL_EXPORT BOOL RedrawWindow(HWND window, const RECT* rect, HANDLE region, UINT flags);

namespace pal::ui {
// Paints the window and its visible children, as they are now, into the
// picture of its top-level window; FALSE for a handle that is no window.
PAL_API BOOL PaintWindow(HWND window);
// Paints the window (PaintWindow) and writes its area of the picture as a
// PNG file at a Windows path.
PAL_API BOOL SavePicture(HWND window, const std::u16string& path);
// The colour of a pixel of a window's picture as it stands (client
// coordinates; PaintWindow first), as 0x00BBGGRR; CLR_INVALID outside it.
PAL_API COLORREF PictureColor(HWND window, int x, int y);
// Paints every visible top-level window that has something marked to be
// painted (InvalidateRect, RedrawWindow), a window that took a message since
// it was last painted (WM_SETTEXT, a control's setting, input) or no picture
// yet (PaintWindow), and composes the screen: the desktop, then each window bottom to top at
// its place, through its region, alpha and colour key, tool tips, drop
// lists and menus with their shadows. Only what changed since the last
// composition is laid again: the parts of the screen where a window came,
// went, moved or was drawn on; all of it after drawing on the screen.
// GetDC(nullptr) draws on and reads from the composed screen.
PAL_API BOOL ComposeScreen();
// Composes the screen and writes it as a PNG file at a Windows path.
PAL_API BOOL SaveScreen(const std::u16string& path);
// The colour of a pixel of the screen as last composed; CLR_INVALID outside.
PAL_API COLORREF ScreenColor(int x, int y);

// A control whose text, drawn with the control's font, is wider (or, for
// a wrapping label, taller) than the room the control gives it.
struct UnfitText {
  HWND control;
  int id;                 // the control's dialog item number
  std::u16string kind;    // "static", "button", "check box", "radio button", "group box", "combo box",
                          // "list-view cell"
  std::u16string text;
  int needed;             // pixels the text's ink takes across (down to its last row, for a wrapping label too short)
  int room;               // pixels the control gives it (across, or down)
  bool tall = false;      // the label's ink runs past its bottom, not past its width
};
// Every visible control of the window and its descendants (the window too)
// whose text does not fit, in the order of the window tree. A list view's
// report rows count cell by cell, as the list (or its owner) draws them: a
// cell cut with an ellipsis is drawn as meant.
PAL_API std::vector<UnfitText> TextsThatDoNotFit(HWND window);

// A folder of pictures for people to look at: windows and the composed
// screen saved as PNG files, and an index.html that lists every picture
// with its caption, in the order they were added. A gallery opened on a
// folder that already has pictures (listed in its "pictures.txt") adds to
// them; a name added again replaces its picture. Names are of letters,
// digits, '-', '_' and '.'; the index is written again after each picture.
class PAL_API Gallery {
 public:
  // The folder is a Windows path, made when missing.
  explicit Gallery(std::u16string folder);
  // The window's picture (SavePicture) as `name`.png.
  BOOL AddWindow(HWND window, std::u16string_view name, std::u16string_view caption);
  // The composed screen (SaveScreen) as `name`.png.
  BOOL AddScreen(std::u16string_view name, std::u16string_view caption);
  // The Windows path of the index.
  std::u16string IndexPath() const;
  // Of every window picture of the folder, the controls whose text did not
  // fit when it was taken (TextsThatDoNotFit), one line each:
  // `name`: kind id "text" needed px in room px.
  std::vector<std::u16string> UnfitTexts() const;

 private:
  BOOL Add(std::u16string_view name, std::u16string_view caption, bool screen, HWND window);
  BOOL WriteIndex() const;
  std::u16string folder_;
  std::vector<std::pair<std::u16string, std::u16string>> pictures_;  // name, caption
  std::vector<std::pair<std::u16string, std::u16string>> unfit_;     // name, line
};
}  // namespace pal::ui
