// Scoped selectors of one device-context attribute each: the constructor
// sets the attribute and keeps what it replaced, the destructor puts that
// back, once. When the construction got no previous value back (a context
// that refused the call), the restore is skipped.
#pragma once

#include "pal/mfc/afxwin.h"

namespace UXStyle {

// The font object a font selector holds; it adds nothing to CFont.
class CUXFont : public CFont {};

class CUXSelect {
 public:
  virtual ~CUXSelect() = default;
  CUXSelect(const CUXSelect&) = delete;
  CUXSelect& operator=(const CUXSelect&) = delete;

 protected:
  CUXSelect(CDC* pDC, DWORD previous) : m_pDC(pDC), m_previous(previous) {}
  CDC* m_pDC;
  DWORD m_previous;
};

class CUXSelBkMode : public CUXSelect {
 public:
  CUXSelBkMode(CDC* pDC, int mode);
  ~CUXSelBkMode() override;
};

class CUXSelTextColor : public CUXSelect {
 public:
  CUXSelTextColor(CDC* pDC, COLORREF color);
  ~CUXSelTextColor() override;
};

class CUXSelTextAlign : public CUXSelect {
 public:
  CUXSelTextAlign(CDC* pDC, UINT flags);
  ~CUXSelTextAlign() override;
};

class CUXSelFont : public CUXSelect {
 public:
  // Selects the given font (nothing for a null one).
  CUXSelFont(CDC* pDC, CFont* pFont);
  // Makes its own font from the description and selects it.
  CUXSelFont(CDC* pDC, const LOGFONTW& font);
  ~CUXSelFont() override;

 private:
  CUXFont m_font;
  CFont* m_pOldFont = nullptr;
};

}  // namespace UXStyle
