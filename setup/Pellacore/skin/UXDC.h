// A flicker-free device context for one paint: drawing goes to a memory
// bitmap in the source's own coordinates and reaches the source in one copy
// when the object goes out of scope. A printer's context is drawn on
// directly.
#pragma once

#include "pal/mfc/afxwin.h"

class CUXDC : public CDC {
 public:
  // Buffers `rect` of the source (its clip box without one); with
  // `copy_first` the buffer starts as the source's pixels.
  explicit CUXDC(CDC* pDC, const RECT* pRect = nullptr, BOOL bCopyFirst = FALSE);
  ~CUXDC() override;
  CUXDC(const CUXDC&) = delete;
  CUXDC& operator=(const CUXDC&) = delete;

 private:
  CBitmap m_bitmap;
  CBitmap* m_oldBitmap = nullptr;
  CDC* m_pDC;
  RECT m_rect{};
  BOOL m_bMemDC;
};
