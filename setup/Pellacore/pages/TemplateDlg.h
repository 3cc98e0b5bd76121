// The base of every wizard page: a borderless skin dialog with a frame
// shadow, a background bitmap with the program's title drawn on it in a
// font fitted to the title area, white static controls, the dialog template
// of the user-interface language (else 1033), the same screen place from
// page to page, an exit confirmation on Esc and on closing, the code of the
// next page for the page loop, and the restart of the program with
// administrator rights.
#pragma once

#include <string>

#include "pal/mfc/afxwin.h"
#include "skin/FrameShadow.h"
#include "skin/UXDialog.h"

// Shows and enables a control, or hides and disables it; nothing for a
// control without a window.
void ShowAndEnable(CWnd& control, bool on);

class CTemplateDlg : public UXStyle::CUXDialog {
  DECLARE_DYNAMIC(CTemplateDlg)

 public:
  // The window class every page template names.
  static constexpr const char16_t* kPageClass = u"Pellacore.class.Dialog";
  static constexpr UINT kBackgroundBitmapId = 1741;
  // The title area, in client coordinates.
  static constexpr RECT kTitleRect{27, 22, 845, 86};

  explicit CTemplateDlg(UINT templateId);
  ~CTemplateDlg() override;

  // Shows the page from its template; IDCANCEL at once when the template
  // exists neither in the page's language nor in 1033.
  INT_PTR DoModal() override;
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  // Saves the placement, then ends the page with IDOK.
  void OnOK() override;
  // The cancel command always runs the page base's own confirmation.
  void OnCancel() override;

  virtual void RestoreWindowPlacement();
  virtual void SaveWindowPlacement();
  // Every page gives its controls their texts here, then places them in
  // LayoutControls; both are called from the page's OnInitDialog.
  virtual void InitControlTexts() {}
  virtual void LayoutControls() {}
  // Esc and the close command run this (a page may replace it).
  virtual void ConfirmExit();
  // A page with a worker pauses it here.
  virtual void OnBeforeExitConfirm() {}
  // 1 Return: the focus goes back; 2 Exit: the page ends with code 0.
  virtual void OnExitConfirmResult(int result);

  // Gives the focus back to m_nFocusCtrlId: SetFocus for an edit box,
  // WM_NEXTDLGCTL otherwise; nothing when that control does not exist.
  void RestoreFocus();
  // The WM_LBUTTONUP half of the focus rule: with the focus on one of the
  // two caption buttons and the point (screen) on neither, RestoreFocus.
  void RestoreFocusOnButtonUp(POINT screenPoint);

  UINT GetTemplateId() const { return m_nTemplateId; }
  const std::u16string& GetTitle() const { return m_strTitle; }
  LANGID GetLangId() const { return m_wLangID; }
  CFrameShadow& Shadow() { return m_shadow; }
  HFONT GetTitleFont() const { return static_cast<HFONT>(m_fontTitle.GetSafeHandle()); }

  CWnd* m_pTemplateParent = nullptr;
  UINT m_nTemplateId = 0;
  LONG m_nNextPage = 0;
  int m_nFocusCtrlId = 0;
  std::u16string m_strTitle;
  LANGID m_wLangID = 1033;

 protected:
  void DoDataExchange(CDataExchange*) override {}

  afx_msg LRESULT OnHelp(WPARAM, LPARAM);
  afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT kind);
  afx_msg void OnClose();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnShowWindow(BOOL show, UINT status);
  DECLARE_MESSAGE_MAP()

  CBrush m_brushBack;
  CFont m_fontTitle;
  CFrameShadow m_shadow;
  CBitmap m_bmpBack;
  int m_nBackWidth = 0;
  int m_nBackHeight = 0;
};

// 0 already an administrator (the page ends with `code`), 1 the elevated
// copy started (the page ends with 0), 2 the start refused or failed (the
// page stays, the single-instance mutex taken back), 3 the program's path
// unknown.
int RelaunchElevated(CTemplateDlg* page, const std::u16string& word, LONG code);
// TRUE when the calling thread's token is a member of the built-in
// Administrators group; FALSE when the SID cannot be built.
BOOL IsUserAdmin();
// One localised combo-box entry with its item data; an empty text adds none.
void AddLocalizedComboItem(UINT stringId, HWND comboBox, const CTemplateDlg* page, DWORD_PTR itemData);
// Repaints the page's static controls.
void InvalidateStaticControls(CWnd* page);
// The title's font: 30 points, made one unit smaller until the title fits
// the rectangle, but never below a height of one unit.
void FitTitleFont(const std::u16string& title, LOGFONTW& font, const RECT& rect, CWnd* page);
BOOL IsFontFamilyInstalled(const LOGFONTW& font);
