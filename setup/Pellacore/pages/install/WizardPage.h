// The handlers most wizard pages attach in the same form, in one place: the
// page-level minimise handling (the minimise caption button parks the
// window out of sight in the screen's bottom-right corner; restoring it
// gives the focus back to the remembered control), the drag by any free
// spot of the page body and the quit confirmation on WM_CLOSE.
#pragma once

#include "pages/TemplateDlg.h"
#include "pal/mfc/afxcmn.h"
#include "pages/WorkerLink.h"
#include "skin/UXButton.h"
#include "skin/UXStaticText.h"

// Whether a page remembers the control of the last left click in the page
// base's member or in one of its own, and whether anything sets its own.
enum class RememberedControl {
  Base,            // the base member, set on WM_LBUTTONDOWN by the base
  OwnOnClick,      // the page's member, set on WM_LBUTTONDOWN
  OwnSetByNothing  // the page's member, which no handler sets
};

class CWizardPage : public CTemplateDlg {
 public:
  // The minimise caption button as the command handlers see it.
  static constexpr UINT kMinimizeCommand = kMinimizeButtonId & 0xFFFF;

  CWizardPage(UINT templateId, RememberedControl remembered);

  BOOL PreTranslateMessage(MSG* pMsg) override;

  BOOL IsPageMinimized() const { return m_bMinimized; }
  // The id of the control the restore gives the focus back to.
  int RememberedControlId() const;

  BOOL m_bMinimized = FALSE;
  int m_nOwnFocusCtrlId = 0;

 protected:
  // The page's own minimise button: out of sight rather than iconic alone.
  afx_msg void OnPageMinimize();
  afx_msg void OnSysCommand(UINT id, LPARAM lParam);
  afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);
  DECLARE_MESSAGE_MAP()

  const RememberedControl m_remembered;
};

// The bar of a page that waits for its worker: 0 to 20 x `seconds` (a 16-bit
// bound), one step per 200 ms tick of `timer`, so that it fills in
// 4 x `seconds` and then stays; FillWaitBar fills it when the result comes
// and shows it full for a second.
void StartWaitBar(CWnd& page, CProgressCtrl& bar, int seconds, UINT_PTR timer);
void StepWaitBar(CProgressCtrl& bar, int seconds);
void FillWaitBar(CProgressCtrl& bar);

// Quitting a page whose worker may be inside an engine call: the worker
// stops at its next safe point (the call under way ends first), then the
// engine ends. With a time limit a worker still inside its call after it is
// left as it is (the process is about to end, and the call with it) and the
// engine is not asked to end meanwhile.
void StopWorkerAndTerminateEngine(CPageWorker& worker, DWORD milliseconds = INFINITE);
// How long a quit waits for a worker's call under way before the process
// ends: half of the second within which a quit ends the program, the rest
// left for the process's own end.
inline constexpr DWORD kQuitWaitMilliseconds = 500;

// The controls of a page built from its template: a control moved (when it
// exists) without a repaint; a static text of the skin subclassed once and
// given its text, size and weight; a skin button subclassed once with its
// text at 14 points, the default button's colours or the plain ones.
void PlaceControl(CWnd& control, int x, int y, int width, int height);
void AttachPageText(CWnd* page, UXStyle::CUXStaticText& text, int id, const std::u16string& value, int points,
                    BOOL bold);
void AttachPageButton(CWnd* page, UXStyle::CUXButton& button, int id, const std::u16string& text, bool isDefault);

