#include "skin/UXDC.h"

CUXDC::CUXDC(CDC* pDC, const RECT* pRect, BOOL bCopyFirst) : m_pDC(pDC), m_bMemDC(!pDC->IsPrinting()) {
  if (!m_bMemDC) {
    // The printer's own handles, borrowed until the end.
    m_bPrinting = pDC->m_bPrinting;
    m_hDC = pDC->m_hDC;
    m_hAttribDC = pDC->m_hAttribDC;
    return;
  }
  if (pRect) {
    m_rect = *pRect;
  } else {
    pDC->GetClipBox(&m_rect);
  }
  const int width = m_rect.right - m_rect.left;
  const int height = m_rect.bottom - m_rect.top;
  CreateCompatibleDC(pDC);
  m_bitmap.CreateCompatibleBitmap(pDC, width, height);
  m_oldBitmap = SelectObject(&m_bitmap);
  SetWindowOrg(m_rect.left, m_rect.top);
  if (bCopyFirst) BitBlt(m_rect.left, m_rect.top, width, height, pDC, m_rect.left, m_rect.top, SRCCOPY);
}

CUXDC::~CUXDC() {
  if (m_bMemDC) {
    m_pDC->BitBlt(m_rect.left, m_rect.top, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top, this, m_rect.left,
                  m_rect.top, SRCCOPY);
    SelectObject(m_oldBitmap);
    m_bitmap.DeleteObject();
  } else {
    // The source keeps its context.
    m_hDC = m_hAttribDC = nullptr;
  }
}
