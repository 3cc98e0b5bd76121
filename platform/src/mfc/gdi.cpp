// Device contexts and GDI objects of the class library.
#include "handle_map.h"
#include "pal/mfc/afxwin.h"
#include "pal/resources.h"

namespace pal::mfc {

// Wraps Windows device contexts and drawing objects in C++ objects that own their handles. Two
// maps, one per thread each, link handles to wrappers: Attach enters an owner, Detach takes it
// out, and FromHandle finds a wrapper or makes a temporary one, to be dropped by DeleteTempMap.
// The create methods pass the new handle to Attach, and the base destructors delete whatever is
// still attached. Contexts borrowed from a window are detached and given back in the derived
// destructors instead, before the base destructor can delete them.
HandleMap<HDC, CDC>& DcMap() {
  thread_local HandleMap<HDC, CDC> map([](CDC* dc) { dc->m_hDC = dc->m_hAttribDC = nullptr; });
  return map;
}

HandleMap<HGDIOBJ, CGdiObject>& GdiMap() {
  // Clearing the handle keeps a temporary wrapper's destructor from deleting an object it does not
  // own. The map belongs to one thread, so a wrapper attached on another thread is not found here.
  thread_local HandleMap<HGDIOBJ, CGdiObject> map([](CGdiObject* o) { o->m_hObject = nullptr; });
  return map;
}

}  // namespace pal::mfc

using pal::mfc::DcMap;
using pal::mfc::GdiMap;

namespace {
template <typename T, typename Handle>
T* GdiFromHandle(Handle h) {
  return GdiMap().Lookup<T>(static_cast<HGDIOBJ>(h), [](HGDIOBJ object) {
    T* made = new T;
    // Sets the handle directly, because Attach would enter this temporary wrapper in the map as an
    // owner.
    made->m_hObject = object;
    return made;
  });
}
}  // namespace

// GDI objects.
IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)

CGdiObject::~CGdiObject() { DeleteObject(); }

// The result may be a temporary wrapper, so use it at once and don't keep it beyond the next
// DeleteTempMap.
CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject) { return GdiFromHandle<CGdiObject>(hObject); }
void CGdiObject::DeleteTempMap() { GdiMap().DeleteTemporary(); }

BOOL CGdiObject::Attach(HGDIOBJ hObject) {
  // Refusing null lets the create methods pass on a failed system call as FALSE. An object that
  // already holds a handle is refused too, so call DeleteObject or Detach before creating again.
  if (!hObject || m_hObject) return FALSE;
  if (!GdiMap().Add(hObject, this)) return FALSE;
  m_hObject = hObject;
  return TRUE;
}

// Gives the handle to the caller, who then has to delete it; the destructor finds nothing left to
// do.
HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ h = m_hObject;
  if (h) GdiMap().Remove(h, this);
  m_hObject = nullptr;
  return h;
}

BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  // Detaching first takes the handle out of the map before Windows can reuse its value for another
  // object.
  return ::DeleteObject(Detach());
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const { return ::GetObjectW(m_hObject, nCount, lpObject); }
UINT CGdiObject::GetObjectType() const { return ::GetObjectType(m_hObject); }
BOOL CGdiObject::CreateStockObject(int nIndex) { return Attach(::GetStockObject(nIndex)); }

// The result of the creation is not reported here; m_hObject stays null if it fails.
CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor) { CreatePen(nPenStyle, nWidth, crColor); }
CPen* CPen::FromHandle(HPEN hPen) { return GdiFromHandle<CPen>(hPen); }
BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor) {
  return Attach(::CreatePen(nPenStyle, nWidth, crColor));
}
BOOL CPen::CreatePenIndirect(LOGPEN* lpLogPen) {
  // Only the x part of the width counts; a LOGPEN's y is not used.
  return lpLogPen && CreatePen(static_cast<int>(lpLogPen->lopnStyle), lpLogPen->lopnWidth.x, lpLogPen->lopnColor);
}
int CPen::GetLogPen(LOGPEN* pLogPen) const { return GetObject(sizeof(LOGPEN), pLogPen); }

CBrush::CBrush(COLORREF crColor) { CreateSolidBrush(crColor); }
CBrush* CBrush::FromHandle(HBRUSH hBrush) { return GdiFromHandle<CBrush>(hBrush); }
BOOL CBrush::CreateSolidBrush(COLORREF crColor) { return Attach(::CreateSolidBrush(crColor)); }
BOOL CBrush::CreateHatchBrush(int nIndex, COLORREF crColor) { return Attach(::CreateHatchBrush(nIndex, crColor)); }
BOOL CBrush::CreatePatternBrush(CBitmap* pBitmap) {
  return pBitmap && Attach(::CreatePatternBrush(static_cast<HBITMAP>(pBitmap->m_hObject)));
}
BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* lpLogBrush) { return Attach(::CreateBrushIndirect(lpLogBrush)); }
// Creates a brush of its own, which the destructor may delete. It keeps the colour read now and
// does not follow later changes to the system colours.
BOOL CBrush::CreateSysColorBrush(int nIndex) { return Attach(::CreateSolidBrush(GetSysColor(nIndex))); }
int CBrush::GetLogBrush(LOGBRUSH* pLogBrush) const { return GetObject(sizeof(LOGBRUSH), pLogBrush); }

CFont* CFont::FromHandle(HFONT hFont) { return GdiFromHandle<CFont>(hFont); }
BOOL CFont::CreateFontIndirect(const LOGFONTW* lpLogFont) { return Attach(::CreateFontIndirectW(lpLogFont)); }
BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                       BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                       BYTE nQuality, BYTE nPitchAndFamily, LPCWSTR lpszFacename) {
  LOGFONTW lf{};
  lf.lfHeight = nHeight;
  lf.lfWidth = nWidth;
  lf.lfEscapement = nEscapement;
  lf.lfOrientation = nOrientation;
  lf.lfWeight = nWeight;
  lf.lfItalic = bItalic;
  lf.lfUnderline = bUnderline;
  lf.lfStrikeOut = cStrikeOut;
  lf.lfCharSet = nCharSet;
  lf.lfOutPrecision = nOutPrecision;
  lf.lfClipPrecision = nClipPrecision;
  lf.lfQuality = nQuality;
  lf.lfPitchAndFamily = nPitchAndFamily;
  // Copies at most LF_FACESIZE - 1 characters; the zeroed structure supplies the terminator. A
  // null name leaves the face empty, so the font is chosen by the other attributes.
  for (int i = 0; lpszFacename && lpszFacename[i] && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = lpszFacename[i];
  return CreateFontIndirect(&lf);
}
// nPointSize is in tenths of a point, so 120 asks for 12 points.
BOOL CFont::CreatePointFont(int nPointSize, LPCWSTR lpszFaceName, CDC* pDC) {
  HDC dc = pDC ? pDC->m_hDC : ::GetDC(nullptr);
  int dpi = ::GetDeviceCaps(dc, LOGPIXELSY);
  // Only the screen context borrowed above is released; a context passed in stays with its caller.
  if (!pDC) ::ReleaseDC(nullptr, dc);
  LOGFONTW lf{};
  // 720 is 72 points to the inch times ten. At 96 dpi, 120 gives 120 * 96 / 720 = 16, stored as
  // -16; the minus sign asks for character height, not cell height.
  lf.lfHeight = -MulDiv(nPointSize, dpi, 720);
  lf.lfWeight = 400;
  for (int i = 0; lpszFaceName && lpszFaceName[i] && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = lpszFaceName[i];
  return CreateFontIndirect(&lf);
}
int CFont::GetLogFont(LOGFONTW* pLogFont) const { return GetObject(sizeof(LOGFONTW), pLogFont); }

CBitmap* CBitmap::FromHandle(HBITMAP hBitmap) { return GdiFromHandle<CBitmap>(hBitmap); }
BOOL CBitmap::LoadBitmap(UINT nIDResource) { return LoadBitmap(MAKEINTRESOURCEW(nIDResource)); }
BOOL CBitmap::LoadBitmap(LPCWSTR lpszResourceName) {
  // Zero width and height, without a default-size flag, load the bitmap at its own size.
  return Attach(LoadImageW(AfxGetResourceHandle(), lpszResourceName, IMAGE_BITMAP, 0, 0, 0));
}
BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits) {
  return Attach(::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits));
}
// Pass the window's or screen's context to get a colour bitmap. A fresh memory context holds a
// monochrome bitmap, and a bitmap made compatible with it is monochrome too.
BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight) {
  return Attach(::CreateCompatibleBitmap(pDC ? pDC->m_hDC : nullptr, nWidth, nHeight));
}
int CBitmap::GetBitmap(BITMAP* pBitMap) const { return GetObject(sizeof(BITMAP), pBitMap); }

CRgn* CRgn::FromHandle(HRGN hRgn) { return GdiFromHandle<CRgn>(hRgn); }
BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2) { return Attach(::CreateRectRgn(x1, y1, x2, y2)); }
BOOL CRgn::CreateRectRgnIndirect(LPCRECT lpRect) { return Attach(::CreateRectRgnIndirect(lpRect)); }
BOOL CRgn::CreateEllipticRgn(int x1, int y1, int x2, int y2) { return Attach(::CreateEllipticRgn(x1, y1, x2, y2)); }
BOOL CRgn::CreateRoundRectRgn(int x1, int y1, int x2, int y2, int x3, int y3) {
  return Attach(::CreateRoundRectRgn(x1, y1, x2, y2, x3, y3));
}
BOOL CRgn::CreatePolygonRgn(const POINT* lpPoints, int nCount, int nMode) {
  return Attach(::CreatePolygonRgn(lpPoints, nCount, nMode));
}
// Writes the result into the region this object already holds, so one must have been created
// first, even an empty one. Returns the kind of region that results, or ERROR.
int CRgn::CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode) {
  return ::CombineRgn(*this, pRgn1 ? static_cast<HRGN>(*pRgn1) : nullptr, pRgn2 ? static_cast<HRGN>(*pRgn2) : nullptr,
                      nCombineMode);
}
// RGN_COPY reads only the first source, so the second can be null; this object must still hold a
// region to receive the copy.
int CRgn::CopyRgn(const CRgn* pRgnSrc) { return CombineRgn(pRgnSrc, nullptr, RGN_COPY); }
// Reshapes the existing region and keeps its handle, whereas CreateRectRgn makes a new one.
void CRgn::SetRectRgn(int x1, int y1, int x2, int y2) { ::SetRectRgn(*this, x1, y1, x2, y2); }
void CRgn::SetRectRgn(LPCRECT lpRect) { SetRectRgn(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
int CRgn::OffsetRgn(int x, int y) { return ::OffsetRgn(*this, x, y); }
BOOL CRgn::PtInRegion(int x, int y) const { return ::PtInRegion(*this, x, y); }
BOOL CRgn::PtInRegion(POINT point) const { return PtInRegion(point.x, point.y); }
// A null argument compares as unequal.
BOOL CRgn::EqualRgn(const CRgn* pRgn) const { return pRgn && ::EqualRgn(*this, *pRgn); }
int CRgn::GetRgnBox(LPRECT lpRect) const { return ::GetRgnBox(*this, lpRect); }

// Device contexts.
IMPLEMENT_DYNCREATE(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

CDC::~CDC() { DeleteDC(); }

CDC* CDC::FromHandle(HDC hDC) {
  return DcMap().Lookup<CDC>(hDC, [](HDC h) {
    auto* dc = new CDC;
    // As with GDI objects, the handle is set without Attach, so the temporary wrapper is not
    // entered as an owner.
    dc->m_hDC = dc->m_hAttribDC = h;
    return dc;
  });
}

void CDC::DeleteTempMap() { DcMap().DeleteTemporary(); }

BOOL CDC::Attach(HDC hDC) {
  if (!hDC || m_hDC) return FALSE;
  if (!DcMap().Add(hDC, this)) return FALSE;
  // Both handles are kept equal, here as in FromHandle and Detach.
  m_hDC = m_hAttribDC = hDC;
  return TRUE;
}

HDC CDC::Detach() {
  HDC h = m_hDC;
  if (h) DcMap().Remove(h, this);
  m_hDC = m_hAttribDC = nullptr;
  return h;
}

// Meant for contexts the program created, such as those from CreateCompatibleDC. Those obtained by
// GetDC or BeginPaint need their own release call, and so must be detached before the base
// destructor gets here.
BOOL CDC::DeleteDC() {
  if (!m_hDC) return FALSE;
  return ::DeleteDC(Detach());
}

// A null pDC gives a context compatible with the screen. The new context starts with a one-by-one
// monochrome bitmap, so select a real bitmap before drawing.
BOOL CDC::CreateCompatibleDC(CDC* pDC) { return Attach(::CreateCompatibleDC(pDC ? pDC->m_hDC : nullptr)); }
int CDC::SaveDC() { return ::SaveDC(m_hDC); }
// Takes the number SaveDC returned, or a negative one counted back from the present state: -1
// undoes the latest SaveDC.
BOOL CDC::RestoreDC(int nSavedDC) { return ::RestoreDC(m_hDC, nSavedDC); }

CGdiObject* CDC::SelectStockObject(int nIndex) {
  return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(nIndex)));
}
// Returns the pen that was selected before, possibly in a temporary wrapper. Select it back before
// the new pen is destroyed, since the pen's destructor deletes its handle and a pen should not be
// deleted while selected.
CPen* CDC::SelectObject(CPen* pPen) {
  return CPen::FromHandle(static_cast<HPEN>(::SelectObject(m_hDC, pPen ? pPen->m_hObject : nullptr)));
}
CBrush* CDC::SelectObject(CBrush* pBrush) {
  return CBrush::FromHandle(static_cast<HBRUSH>(::SelectObject(m_hDC, pBrush ? pBrush->m_hObject : nullptr)));
}
CFont* CDC::SelectObject(CFont* pFont) {
  return CFont::FromHandle(static_cast<HFONT>(::SelectObject(m_hDC, pFont ? pFont->m_hObject : nullptr)));
}
CBitmap* CDC::SelectObject(CBitmap* pBitmap) {
  return CBitmap::FromHandle(static_cast<HBITMAP>(::SelectObject(m_hDC, pBitmap ? pBitmap->m_hObject : nullptr)));
}
// Regions differ from the other objects: the context takes a copy, so the CRgn can be destroyed
// afterwards, and the result is the kind of clip region, not the former one. Null removes the
// clipping.
int CDC::SelectObject(CRgn* pRgn) { return ::SelectClipRgn(m_hDC, pRgn ? static_cast<HRGN>(*pRgn) : nullptr); }
// Works on bare handles without the map, so no wrapper is made for the previous object.
HGDIOBJ CDC::SelectObject(HGDIOBJ hObject) { return ::SelectObject(m_hDC, hObject); }
CPen* CDC::GetCurrentPen() const { return CPen::FromHandle(static_cast<HPEN>(::GetCurrentObject(m_hDC, OBJ_PEN))); }
CBrush* CDC::GetCurrentBrush() const {
  return CBrush::FromHandle(static_cast<HBRUSH>(::GetCurrentObject(m_hDC, OBJ_BRUSH)));
}
CFont* CDC::GetCurrentFont() const { return CFont::FromHandle(static_cast<HFONT>(::GetCurrentObject(m_hDC, OBJ_FONT))); }
CBitmap* CDC::GetCurrentBitmap() const {
  return CBitmap::FromHandle(static_cast<HBITMAP>(::GetCurrentObject(m_hDC, OBJ_BITMAP)));
}

COLORREF CDC::SetTextColor(COLORREF crColor) { return ::SetTextColor(m_hDC, crColor); }
COLORREF CDC::GetTextColor() const { return ::GetTextColor(m_hDC); }
COLORREF CDC::SetBkColor(COLORREF crColor) { return ::SetBkColor(m_hDC, crColor); }
COLORREF CDC::GetBkColor() const { return ::GetBkColor(m_hDC); }
int CDC::SetBkMode(int nBkMode) { return ::SetBkMode(m_hDC, nBkMode); }
int CDC::GetBkMode() const { return ::GetBkMode(m_hDC); }
UINT CDC::SetTextAlign(UINT nFlags) { return ::SetTextAlign(m_hDC, nFlags); }
int CDC::SetStretchBltMode(int nStretchMode) { return ::SetStretchBltMode(m_hDC, nStretchMode); }
int CDC::SetROP2(int nDrawMode) { return ::SetROP2(m_hDC, nDrawMode); }
int CDC::GetDeviceCaps(int nIndex) const { return ::GetDeviceCaps(m_hDC, nIndex); }
CPoint CDC::SetViewportOrg(int x, int y) {
  // Zeroed first, so a failed call returns (0, 0); otherwise the caller can use the result to
  // restore the old origin.
  POINT previous{};
  ::SetViewportOrgEx(m_hDC, x, y, &previous);
  return previous;
}
CPoint CDC::SetViewportOrg(POINT point) { return SetViewportOrg(point.x, point.y); }
CPoint CDC::SetWindowOrg(int x, int y) {
  POINT previous{};
  ::SetWindowOrgEx(m_hDC, x, y, &previous);
  return previous;
}
int CDC::SelectClipRgn(CRgn* pRgn) { return SelectObject(pRgn); }
int CDC::GetClipBox(LPRECT lpRect) const { return ::GetClipBox(m_hDC, lpRect); }

BOOL CDC::TextOut(int x, int y, LPCWSTR lpszString, int nCount) { return ::TextOutW(m_hDC, x, y, lpszString, nCount); }
BOOL CDC::TextOut(int x, int y, const CString& str) { return TextOut(x, y, str, str.GetLength()); }
BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCWSTR lpszString, UINT nCount,
                     const INT* lpDxWidths) {
  return ::ExtTextOutW(m_hDC, x, y, nOptions, lpRect, lpszString, nCount, lpDxWidths);
}
// With nCount -1 the text must end in a null. With DT_CALCRECT nothing is drawn, and lpRect is
// changed to the size the text needs.
int CDC::DrawText(LPCWSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat) {
  return ::DrawTextW(m_hDC, lpszString, nCount, lpRect, nFormat);
}
int CDC::DrawText(const CString& str, LPRECT lpRect, UINT nFormat) {
  return DrawText(str, str.GetLength(), lpRect, nFormat);
}
CSize CDC::GetTextExtent(LPCWSTR lpszString, int nCount) const {
  // Stays 0 by 0 if the measurement fails.
  SIZE size{};
  ::GetTextExtentPoint32W(m_hDC, lpszString, nCount, &size);
  return size;
}
CSize CDC::GetTextExtent(const CString& str) const { return GetTextExtent(str, str.GetLength()); }
BOOL CDC::GetTextMetrics(TEXTMETRICW* lpMetrics) const { return ::GetTextMetricsW(m_hDC, lpMetrics); }

// A null source suits raster operations that read none, such as BLACKNESS or PATCOPY; SRCCOPY
// needs a real one.
BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop) {
  return ::BitBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc, dwRop);
}
BOOL CDC::StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                     int nSrcHeight, DWORD dwRop) {
  return ::StretchBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc, nSrcWidth,
                      nSrcHeight, dwRop);
}
BOOL CDC::PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop) {
  return ::PatBlt(m_hDC, x, y, nWidth, nHeight, dwRop);
}
// When blend uses AC_SRC_ALPHA, the source's colours must already be multiplied by their alpha.
BOOL CDC::AlphaBlend(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC, int xSrc, int ySrc,
                     int nSrcWidth, int nSrcHeight, BLENDFUNCTION blend) {
  return ::AlphaBlend(m_hDC, xDest, yDest, nDestWidth, nDestHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc,
                      nSrcWidth, nSrcHeight, blend);
}
void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush) { ::FillRect(m_hDC, lpRect, pBrush ? static_cast<HBRUSH>(*pBrush) : nullptr); }
// Fills by drawing no text on an opaque background, which saves creating a brush. The context's
// background colour is clr afterwards, so callers that rely on the old one must set it again.
void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr) {
  ::SetBkColor(m_hDC, clr);
  ::ExtTextOutW(m_hDC, 0, 0, ETO_OPAQUE, lpRect, nullptr, 0, nullptr);
}
void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr) {
  // Turns sizes into edges, with right and bottom excluded: x 10 and cx 5 give a right edge of 15
  // and fill columns 10 to 14.
  const RECT r{x, y, x + cx, y + cy};
  FillSolidRect(&r, clr);
}
void CDC::Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight) {
  if (!lpRect) return;
  Draw3dRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, clrTopLeft,
             clrBottomRight);
}
// Draws four strips one pixel thick. For a 10 by 5 box at (0, 0), the top strip covers columns 0
// to 8 and the left one rows 0 to 3; the right strip takes all of column 9 and the bottom one all
// of row 4. The top-right and bottom-left corners thus get clrBottomRight.
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight) {
  FillSolidRect(x, y, cx - 1, 1, clrTopLeft);
  FillSolidRect(x, y, 1, cy - 1, clrTopLeft);
  FillSolidRect(x + cx - 1, y, 1, cy, clrBottomRight);
  FillSolidRect(x, y + cy - 1, cx, 1, clrBottomRight);
}
void CDC::FrameRect(LPCRECT lpRect, CBrush* pBrush) {
  ::FrameRect(m_hDC, lpRect, pBrush ? static_cast<HBRUSH>(*pBrush) : nullptr);
}
BOOL CDC::FillRgn(CRgn* pRgn, CBrush* pBrush) {
  // Both must be given; a null region or brush returns FALSE without drawing.
  return pRgn && pBrush && ::FillRgn(m_hDC, *pRgn, *pBrush);
}
BOOL CDC::FrameRgn(CRgn* pRgn, CBrush* pBrush, int nWidth, int nHeight) {
  // nWidth is the thickness of the frame's vertical strokes and nHeight that of the horizontal
  // ones.
  return pRgn && pBrush && ::FrameRgn(m_hDC, *pRgn, *pBrush, nWidth, nHeight);
}
// Drawn by XOR, so a second call with the same rectangle erases it.
void CDC::DrawFocusRect(LPCRECT lpRect) { ::DrawFocusRect(m_hDC, lpRect); }
BOOL CDC::Rectangle(int x1, int y1, int x2, int y2) { return ::Rectangle(m_hDC, x1, y1, x2, y2); }
// lpRect is read without a test and must not be null.
BOOL CDC::Rectangle(LPCRECT lpRect) { return Rectangle(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
BOOL CDC::Ellipse(int x1, int y1, int x2, int y2) { return ::Ellipse(m_hDC, x1, y1, x2, y2); }
BOOL CDC::Ellipse(LPCRECT lpRect) { return Ellipse(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
BOOL CDC::Polygon(const POINT* lpPoints, int nCount) { return ::Polygon(m_hDC, lpPoints, nCount); }
// Returns the former current position; LineTo starts from the new one.
CPoint CDC::MoveTo(int x, int y) {
  POINT previous{};
  ::MoveToEx(m_hDC, x, y, &previous);
  return previous;
}
CPoint CDC::MoveTo(POINT point) { return MoveTo(point.x, point.y); }
// The end point itself is not drawn, but it becomes the current position, so joined segments don't
// draw a shared point twice.
BOOL CDC::LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
BOOL CDC::LineTo(POINT point) { return LineTo(point.x, point.y); }
COLORREF CDC::SetPixel(int x, int y, COLORREF crColor) { return ::SetPixel(m_hDC, x, y, crColor); }
// Returns CLR_INVALID for a point outside the clip region.
COLORREF CDC::GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
BOOL CDC::DrawIcon(int x, int y, HICON hIcon) { return ::DrawIcon(m_hDC, x, y, hIcon); }
BOOL CDC::DrawState(CPoint pt, CSize size, LPCWSTR lpszText, UINT nFlags, BOOL bPrefixText, int nTextLen,
                    CBrush* pBrush) {
  // The kind of content is fixed here, so nFlags should carry only state flags such as
  // DSS_DISABLED. A nTextLen of 0 means that the text ends in a null.
  UINT kind = bPrefixText ? DST_PREFIXTEXT : DST_TEXT;
  return ::DrawStateW(m_hDC, pBrush ? static_cast<HBRUSH>(*pBrush) : nullptr, nullptr,
                      reinterpret_cast<LPARAM>(lpszText), static_cast<WPARAM>(nTextLen), pt.x, pt.y, size.cx,
                      size.cy, kind | nFlags);
}

// For use while handling WM_PAINT, as BeginPaint also marks the window's update region as painted.
// The window handle is kept because the destructor needs it for EndPaint.
CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) { Attach(::BeginPaint(m_hWnd, &m_ps)); }
CPaintDC::~CPaintDC() {
  if (m_hDC) {
    // Detaching empties the object, so the base destructor does not call DeleteDC on a context
    // that EndPaint gives back.
    Detach();
    ::EndPaint(m_hWnd, &m_ps);
  }
}

// A null pWnd gives the context of the whole screen, and the destructor releases it with the same
// null window.
CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) { Attach(::GetDC(m_hWnd)); }
CClientDC::~CClientDC() {
  // Detach hands over the handle and clears it in one step, leaving nothing for the base
  // destructor to delete.
  if (m_hDC) ::ReleaseDC(m_hWnd, Detach());
}

// Covers the whole window with its frame and title bar, so (0, 0) is the window's corner and not
// that of the client area.
CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) { Attach(::GetWindowDC(m_hWnd)); }
CWindowDC::~CWindowDC() {
  if (m_hDC) ::ReleaseDC(m_hWnd, Detach());
}
