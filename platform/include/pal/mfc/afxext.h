// The class library's extension controls: the bitmap button.
#pragma once

#include "pal/mfc/afxwin.h"

// An owner-drawn button with up to four bitmaps: normal, selected (pushed),
// focus and disabled. DrawItem copies one over the item rectangle: the
// selected bitmap while pushed, else the focus bitmap with the focus, else
// the disabled one when disabled, else the normal one; a state whose bitmap
// is not loaded shows the normal bitmap.
class PAL_API CBitmapButton : public CButton {
  DECLARE_DYNAMIC(CBitmapButton)

 public:
  // Frees the four bitmaps and loads those whose id is not 0 from the
  // resource module; FALSE when the normal bitmap cannot be loaded.
  BOOL LoadBitmaps(UINT nIDBitmapResource, UINT nIDBitmapResourceSel = 0, UINT nIDBitmapResourceFocus = 0,
                   UINT nIDBitmapResourceDisabled = 0);
  // The button made as large as its normal bitmap.
  void SizeToContent();
  void DrawItem(DRAWITEMSTRUCT* lpDIS) override;

  CBitmap m_bitmap;
  CBitmap m_bitmapSel;
  CBitmap m_bitmapFocus;
  CBitmap m_bitmapDisabled;
};
