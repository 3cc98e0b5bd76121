// What the community and address dialogs share: a white band across the
// calling page (the page's client width, 300 pixels high, 150 below the
// page's top) that dims the page while it is open, repaints its labels on
// the first input after it was activated, and undims the pages under it
// when it ends.
#pragma once

#include "skin/UXDialog.h"

class CBandDialog : public UXStyle::CUXDialog {
 public:
  static constexpr int kBandTop = 150, kBandHeight = 300;

  CBandDialog(UINT templateId, CWnd* parent);

  // The skin dialog's start, its caption buttons hidden: the band has none.
  BOOL OnInitDialog() override;

  // The overlay of the parent page, or of every ancestor window.
  void ShowParentOverlay(BOOL show);
  void ShowAncestorOverlays(BOOL show);

  BOOL IsActivated() const { return m_bActivated; }
  BOOL IsRepainted() const { return m_bRepainted; }

 protected:
  // Repaints every label on a click, a key or the first message after the
  // activation, then remembers it did.
  void RepaintLabelsOnInput(const MSG* pMsg);
  // The text of a string id's key in the dialog's language.
  std::u16string Text(UINT stringId) const;

  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);
  DECLARE_MESSAGE_MAP()

 public:
  LANGID m_wLangID = 1033;

 protected:
  BOOL m_bActivated = FALSE;
  BOOL m_bRepainted = FALSE;
  bool m_placing = false;
};
