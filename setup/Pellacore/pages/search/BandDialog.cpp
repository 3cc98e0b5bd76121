#include "pages/search/BandDialog.h"

#include "app/PellacoreApp.h"
#include "lang/Localization.h"
#include "lang/TextKeys.h"
#include "skin/UXStaticText.h"

BEGIN_MESSAGE_MAP(CBandDialog, UXStyle::CUXDialog)
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_WM_ACTIVATE()
END_MESSAGE_MAP()

CBandDialog::CBandDialog(UINT templateId, CWnd* parent) : UXStyle::CUXDialog(templateId, parent) {}

BOOL CBandDialog::OnInitDialog() {
  UXStyle::CUXDialog::OnInitDialog();
  for (CWnd* button : {GetMinimizeButton(), GetCloseButton()})
    if (button) button->ShowWindow(SW_HIDE);
  return TRUE;
}

void CBandDialog::ShowParentOverlay(BOOL show) {
  if (auto* page = dynamic_cast<UXStyle::CUXDialog*>(GetParent())) page->ShowOverlay(show);
}

void CBandDialog::ShowAncestorOverlays(BOOL show) {
  for (CWnd* window = GetParent(); window && window->m_hWnd; window = window->GetParent())
    if (auto* dialog = dynamic_cast<UXStyle::CUXDialog*>(window)) dialog->ShowOverlay(show);
}

void CBandDialog::RepaintLabelsOnInput(const MSG* pMsg) {
  const UINT message = pMsg->message;
  const bool input = message == WM_LBUTTONDOWN || message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
  if (!input && !(m_bActivated && !m_bRepainted)) return;
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
    if (CWnd* object = CWnd::FromHandlePermanent(child); object && dynamic_cast<UXStyle::CUXStaticText*>(object))
      object->Invalidate(TRUE);
  m_bRepainted = TRUE;
}

std::u16string CBandDialog::Text(UINT stringId) const {
  static const TextKeyTable keys = BuildTextKeyTable();
  const CPellacoreApp* app = GetPellacoreApp();
  const TextKeyTable& table = app && !app->m_mapTextKeys.empty() ? app->m_mapTextKeys : keys;
  const auto it = table.find(stringId);
  return GetLocalizedString(m_wLangID, it == table.end() ? std::u16string() : it->second, stringId);
}

void CBandDialog::OnSize(UINT type, int cx, int cy) {
  UXStyle::CUXDialog::OnSize(type, cx, cy);
  CWnd* page = GetParent();
  if (m_placing || !page || !page->m_hWnd) return;
  CRect client;
  page->GetClientRect(&client);
  CPoint corner(0, 0);
  page->ClientToScreen(&corner);
  m_placing = true;
  SetWindowPos(nullptr, corner.x, corner.y + kBandTop, client.Width(), kBandHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  m_placing = false;
}

BOOL CBandDialog::OnEraseBkgnd(CDC* dc) {
  Default();
  CRect client;
  GetClientRect(&client);
  dc->FillSolidRect(&client, 0xFFFFFF);
  return TRUE;
}

void CBandDialog::OnActivate(UINT state, CWnd* other, BOOL minimized) {
  UXStyle::CUXDialog::OnActivate(state, other, minimized);
  if (state == UXStyle::kWaActive) m_bActivated = TRUE;
}
