/*
 * Sizes and raises the splash window, starts its timer, and closes the dialog with IDOK on the
 * first tick, stopping the timer first so that it fires once.
 */
#include "pages/SplashDlg.h"

BEGIN_MESSAGE_MAP(CSplashDlg, CDialog)
  ON_WM_TIMER()
END_MESSAGE_MAP()

BOOL CSplashDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CRect frame;
  GetWindowRect(&frame);
  CPoint corner = frame.TopLeft();
  ClientToScreen(&corner);
  MoveWindow(corner.x, corner.y, kWidth, kHeight, TRUE);
  UpdateWindow();
  SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetTimer(kTimerId, kShowMilliseconds, nullptr);
  return TRUE;
}

void CSplashDlg::OnTimer(UINT_PTR id) {
  if (id != kTimerId) return;
  KillTimer(kTimerId);
  EndDialog(IDOK);
}
