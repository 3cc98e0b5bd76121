/*
 * Each constructor hands the replaced value to the base class, and the destructor restores it
 * unless it equals the failure value of that call: 0 for the background mode, CLR_INVALID for the
 * colour, GDI_ERROR for the alignment.
 */
#include "skin/UXSelect.h"

namespace UXStyle {

namespace {
constexpr DWORD kNoColor = static_cast<DWORD>(-1);  // CLR_INVALID
constexpr DWORD kNoAlign = static_cast<DWORD>(-1);  // GDI_ERROR
}  // namespace

CUXSelBkMode::CUXSelBkMode(CDC* pDC, int mode) : CUXSelect(pDC, static_cast<DWORD>(pDC->SetBkMode(mode))) {}

CUXSelBkMode::~CUXSelBkMode() {
  if (m_previous != 0) m_pDC->SetBkMode(static_cast<int>(m_previous));
  m_previous = 0;
}

CUXSelTextColor::CUXSelTextColor(CDC* pDC, COLORREF color) : CUXSelect(pDC, pDC->SetTextColor(color)) {}

CUXSelTextColor::~CUXSelTextColor() {
  if (m_previous != kNoColor) m_pDC->SetTextColor(m_previous);
  m_previous = kNoColor;
}

CUXSelTextAlign::CUXSelTextAlign(CDC* pDC, UINT flags) : CUXSelect(pDC, pDC->SetTextAlign(flags)) {}

CUXSelTextAlign::~CUXSelTextAlign() {
  if (m_previous != kNoAlign) m_pDC->SetTextAlign(m_previous);
  m_previous = kNoAlign;
}

CUXSelFont::CUXSelFont(CDC* pDC, CFont* pFont) : CUXSelect(pDC, 0) {
  if (pFont && pFont->GetSafeHandle()) m_pOldFont = pDC->SelectObject(pFont);
}

CUXSelFont::CUXSelFont(CDC* pDC, const LOGFONTW& font) : CUXSelect(pDC, 0) {
  if (m_font.CreateFontIndirect(&font)) m_pOldFont = pDC->SelectObject(&m_font);
}

// The old font goes back first, because a selected font must not be deleted. m_font is empty when
// the caller supplied the font, so that one is left alone.
CUXSelFont::~CUXSelFont() {
  if (m_pOldFont) m_pDC->SelectObject(m_pOldFont);
  m_pOldFont = nullptr;
  m_font.DeleteObject();
}

}  // namespace UXStyle
