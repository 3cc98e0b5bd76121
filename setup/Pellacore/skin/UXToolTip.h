// The pages' help balloon: a topmost pop-up shown when the mouse rests over a
// registered control (a tool), holding a text in the HTML renderer's markup
// inside a balloon whose anchor points at the cursor, hidden again when the
// mouse leaves, the user clicks or types, or the application loses the
// activation. A page relays every message it pre-translates to it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "pal/mfc/afxwin.h"
#include "skin/HtmlDrawer.h"
#include "skin/UXToolTipLayout.h"

namespace UXStyle {

// Behaviour flags of a tool.
constexpr UINT kToolKeepWithinTool = 0x01;   // moving within the tool keeps the balloon
constexpr UINT kToolFollowMouse = 0x02;      // the balloon moves with the mouse
constexpr UINT kToolRestartOnMove = 0x04;    // moving restarts the display time
constexpr UINT kToolKeepOverBalloon = 0x08;  // the mouse may rest on the balloon
constexpr UINT kToolNoDisplayTime = 0x10;    // never hidden by the display time

// The WM_NOTIFY code sent before a balloon shows, and the message the
// renderer sends when its hot link changes.
constexpr UINT kToolTipShowNotify = 1124;
constexpr UINT kToolTipRepaintMessage = 0x465;

struct UXToolInfo {
  HWND window = nullptr;
  RECT rect{0, 0, 0, 0};  // client coordinates of the window; empty: the whole window
  std::u16string text;    // markup of the HTML renderer
  UINT flags = 0;
  BYTE transparency = 0;  // percent
  UINT id = 0;
  // Completed from the tooltip's defaults before the balloon shows.
  int direction = kBalloonAbove;
  COLORREF colors[3] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
  UINT showDelay = 100;
  UINT displayTime = 5000;
};

// What the notify window receives (WM_NOTIFY, code kToolTipShowNotify); it
// may change the tool, its text for instance.
struct NMUXTOOLTIP {
  NMHDR hdr;
  POINT point;
  UXToolInfo* tool;
};

class CUXToolTip : public CWnd {
 public:
  static constexpr const char16_t* kClassName = u"CUXToolTip";
  static constexpr UINT_PTR kShowTimer = 256;
  static constexpr UINT_PTR kDisplayTimer = 257;
  static constexpr UINT_PTR kPollTimer = 260;
  enum State { kHidden = 0, kShown = 1, kHiding = 3 };

  CUXToolTip();
  ~CUXToolTip() override;

  BOOL DestroyWindow() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  // Frames the region with the border brush.
  virtual void DrawBorder(HDC dc, HRGN region);

  BOOL Create(CWnd* owner, BOOL balloon);
  void SetBalloonStyle(BOOL balloon);
  void AddTool(CWnd* tool, const WCHAR* text, const RECT* rect = nullptr, UINT id = 0);
  void SetDirection(int direction) { m_direction = direction; }
  void SetBorder(COLORREF color, int width, int height);
  void SetNotify(BOOL notify) { m_notify = notify ? m_owner : nullptr; }
  LRESULT RelayEvent(MSG* msg);

  CHtmlDrawer& Drawer() { return m_drawer; }
  int DisplayState() const { return m_state; }
  const UXToolInfo* CurrentTool() const { return m_hasCurrent ? &m_current : nullptr; }
  const BalloonLayout& Layout() const { return m_layout; }
  int m_transparency = 0;  // percent: 0 opaque, 100 invisible
  UINT m_showDelay = 100;
  UINT m_displayTime = 5000;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  const UXToolInfo* FindTool(POINT screen) const;
  bool OverBalloon(POINT screen) const;
  void StartShowing();
  void Show();
  void Hide();
  void HideNow();
  void Paint();
  void BuildBalloon(HDC reference);
  void FreeBalloon();

  CHtmlDrawer m_drawer;
  HWND m_owner = nullptr;
  HWND m_notify = nullptr;
  std::map<HWND, std::vector<UXToolInfo>> m_tools;
  UXToolInfo m_current;
  bool m_hasCurrent = false;
  UXToolInfo m_pending;
  bool m_hasPending = false;
  POINT m_lastPoint{-1, -1};
  int m_state = kHidden;
  BalloonMetrics m_metrics;
  int m_ellipse[2] = {0, 0};
  int m_spacing[2] = {10, 10};
  int m_direction = kBalloonAbove;
  COLORREF m_colors[3] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
  int m_fillEffect = 0;
  HBRUSH m_borderBrush = nullptr;
  int m_borderWidth = 1;
  int m_borderHeight = 1;
  HBITMAP m_balloon = nullptr;
  HBITMAP m_snapshot = nullptr;
  HRGN m_region = nullptr;
  BalloonLayout m_layout;
  BOOL m_redrawWhenShown = TRUE;
};

}  // namespace UXStyle
