// The borderless white dialog every installer window is drawn from: its
// own close and minimise caption buttons, a painted background, drag from
// anywhere when asked, a dimming overlay while a nested box is up, and a
// letter-key filter so that a plain letter fires no mnemonic unless an edit
// box has the focus or the user has pressed Alt.
#pragma once

#include "pal/mfc/afxwin.h"
#include "skin/UXStaticTransparency.h"

namespace UXStyle {

class CUXButton;

// The states WM_ACTIVATE's low word carries.
constexpr UINT kWaInactive = 0;
constexpr UINT kWaActive = 1;

class CUXDialog : public CDialog {
  DECLARE_DYNAMIC(CUXDialog)

 public:
  static constexpr UINT kCloseButtonId = 100001;
  static constexpr UINT kMinimizeButtonId = 100002;
  static constexpr UINT kMaximizeButtonId = 100003;
  static constexpr UINT kOverlayId = 6000;
  // Posted to the dialog itself by ShowOverlay, wParam the flag.
  static constexpr UINT kOverlayShownMessage = 0x052E;
  // The lParam a letter gets after the first Alt keystroke.
  static constexpr LPARAM kAltLetterLParam = 0x20170001;

  CUXDialog();
  CUXDialog(UINT templateId, CWnd* parent);
  ~CUXDialog() override;

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  int SetDragAnywhere(int flag) {
    m_dragAnywhere = flag;
    return 0;
  }
  int SetBkColor(COLORREF color) {
    m_bkColor = color;
    return 0;
  }
  COLORREF GetBkColor() const { return m_bkColor; }
  void ShowOverlay(BOOL show);
  BOOL IsOverlayShown() const { return m_overlayShown; }
  CWnd* GetCloseButton() const;
  CWnd* GetMinimizeButton() const;
  CWnd* GetMaximizeButton() const { return m_pMaxButton; }
  CUXStaticTransparency& Overlay() { return m_overlay; }

  BOOL IsAltSeen() const { return m_altSeen; }
  int GetKeystrokeCount() const { return m_keystrokes; }
  BOOL IsActive() const { return m_active; }
  BOOL IsMaximized() const { return m_maximized; }
  void SetCloseButtonShown(BOOL shown) { m_closeButton = shown; }
  void SetNoBottomLine(BOOL flag) { m_noBottomLine = flag; }
  const RECT& GetInitialRect() const { return m_windowRect; }

 protected:
  void PreSubclassWindow() override;

  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnKillFocus(CWnd* newWnd);
  afx_msg void OnSetFocus(CWnd* oldWnd);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnCloseButton();
  afx_msg void OnMinimizeButton();
  afx_msg void OnMaximizeButton();
  DECLARE_MESSAGE_MAP()

  BOOL m_altSeen = FALSE;
  int m_dragAnywhere = 0;
  COLORREF m_bkColor = 0xFFFFFF;
  BOOL m_maximized = FALSE;
  BOOL m_closeButton = TRUE;
  BOOL m_active = FALSE;
  BOOL m_overlayShown = FALSE;
  int m_keystrokes = 0;
  CUXButton* m_pCloseButton = nullptr;
  // A CUXButtonHelper, made when the template has WS_MAXIMIZEBOX.
  CWnd* m_pMaxButton = nullptr;
  CUXButton* m_pMinButton = nullptr;
  CUXStaticTransparency m_overlay;
  BOOL m_noBottomLine = FALSE;
  RECT m_windowRect{};
};

}  // namespace UXStyle
