#include "skin/UXButtonHelper.h"

namespace UXStyle {

namespace {
constexpr COLORREF kWhite = 0xFFFFFF;
}  // namespace

BEGIN_MESSAGE_MAP(CUXButtonHelper, CUXButton)
  ON_WM_KILLFOCUS()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSELEAVE()
  ON_WM_MOUSEHOVER()
END_MESSAGE_MAP()

void CUXButtonHelper::PreSubclassWindow() {
  CUXButton::PreSubclassWindow();
  // White everywhere but the borders of the third and the disabled state.
  for (int i = 0; i < kColorCount; ++i)
    if (i != 8 && i != 11) SetColor(static_cast<BYTE>(i), kWhite, FALSE);
  SetBitmaps(0, kNormalBitmap, kWhite, 0, 0);
  SetBitmaps(1, kHotBitmap, kWhite, 0, 0);
  SetBitmaps(2, kPressedBitmap, kWhite, 0, 0);
}

void CUXButtonHelper::DrawBackground(CDC* dc, const RECT& rect) { dc->FillSolidRect(&rect, GetColor(0)); }

void CUXButtonHelper::DrawImage(CDC* dc, BOOL hasCaption, const RECT& item, RECT* caption) {
  const int slot = IsPressed() ? 2 : IsHovered() ? 1 : 0;
  const SIZE size = GetImageSize(slot);
  RECT place{};
  ComputeImageRect(hasCaption, item, caption ? &caption->left : nullptr, size.cx, size.cy, &place);
  DrawImageSlot(dc, slot, place);
}

void CUXButtonHelper::OnLButtonDown(UINT, CPoint) {
  Default();
  SetPressedFlag(TRUE);
  Invalidate(TRUE);
}

void CUXButtonHelper::OnLButtonUp(UINT, CPoint point) {
  // The press took the capture: the release gives it back.
  if (GetCapture() == this) ReleaseCapture();
  CRect window;
  GetWindowRect(&window);
  ClientToScreen(&point);
  CWnd* parent = GetParent();
  if (window.PtInRect(point)) {
    if (parent)
      parent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID()), 0),
                          reinterpret_cast<LPARAM>(m_hWnd));
  } else if (parent) {
    parent->SetFocus();
  }
  ClearHover(TRUE);
  ClearPressed(TRUE);
}

void CUXButtonHelper::OnKillFocus(CWnd*) {
  Default();
  ClearHover(TRUE);
  ClearPressed(TRUE);
}

void CUXButtonHelper::OnMouseLeave() {
  Default();
  ClearHover(TRUE);
  ClearPressed(TRUE);
}

void CUXButtonHelper::OnMouseMove(UINT flags, CPoint point) { CUXButton::OnMouseMove(flags, point); }

// The caption button lights only by the pointer's moves.
void CUXButtonHelper::OnMouseHover(UINT, CPoint) { Default(); }

}  // namespace UXStyle
