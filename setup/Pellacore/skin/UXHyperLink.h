// The skin's clickable text: a label in the link colour, underlined while
// the pointer is over its target text or it has the focus, with a hand
// cursor. It opens nothing itself: a press (WM_NULL) and a key while the
// space bar is down (1234) are posted to the page, which knows the link by
// its control id.
#pragma once

#include <string>

#include "skin/UXStaticText.h"

namespace UXStyle {

class CUXHyperLink : public CUXStaticText {
  DECLARE_DYNAMIC(CUXHyperLink)

 public:
  static constexpr COLORREF kLinkColor = 0xD77819;
  static constexpr UINT kCursorId = 2027;

  CUXHyperLink() = default;
  ~CUXHyperLink() override;

  void SetLinkTarget(const std::u16string& target) { m_target = target; }
  const std::u16string& GetLinkTarget() const { return m_target; }
  void SetLinkFontSize(int points) { SetFontSize(points, TRUE); }
  void LoadHandCursor();
  HCURSOR GetHandCursor() const { return m_cursor; }

  // The window that hears of the link, and the id it is told.
  HWND NotificationReceiver(int* id) const;
  // TRUE when the client point lies on the target's text (or the target
  // is empty).
  BOOL IsOverTarget(CPoint point);

  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  void PreSubclassWindow() override;
  void PostNotification(UINT message, LPARAM lParam) const;
  BOOL FocusOnLinkOrParent() const;

  afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnMouseHover(UINT flags, CPoint point);
  afx_msg void OnMouseLeave();
  afx_msg void OnSetFocus(CWnd* oldWnd);
  afx_msg void OnKillFocus(CWnd* newWnd);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnKeyUp(UINT key, UINT repeat, UINT flags);
  DECLARE_MESSAGE_MAP()

  std::u16string m_target;
  HCURSOR m_cursor = nullptr;
};

// The link of the notice page: the static text's handling, turning white
// and underlined under the pointer.
class CWhiteHyperLink : public CUXHyperLink {
 protected:
  afx_msg void OnMouseHover(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()
};

}  // namespace UXStyle
