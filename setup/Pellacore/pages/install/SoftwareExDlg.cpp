#include "pages/install/SoftwareExDlg.h"

#include "lang/resource.h"

CSoftwareExDlg::CSoftwareExDlg() : CInstallPage(kTemplateId, RememberedControl::Base) {}

BOOL CSoftwareExDlg::OnInitDialog() {
  CInstallPage::OnInitDialog();
  InitControlTexts();
  LayoutControls();
  UpdateData(FALSE);
  return TRUE;
}

void CSoftwareExDlg::InitControlTexts() {
  // The spare text box has no text: out of sight, it does not paint its
  // white face over the title band.
  if (!m_spare.m_hWnd) m_spare.SubclassDlgItem(kSpareTextId, this);
  if (m_spare.m_hWnd) m_spare.ShowWindow(SW_HIDE);
  AttachText(m_title, kTitleId, u"IDS_INSTALL_TITLE", IDS_INSTALL_TITLE, kTitlePoints);
  AttachText(m_document, kDocumentId, u"IDS_STATIC_DOCUMENT", IDS_STATIC_DOCUMENT, kBodyPoints);
  AttachText(m_description, kDescriptionId, u"IDS_TEXT_DESCRIPTIONEX", IDS_TEXT_DESCRIPTIONEX, kBodyPoints);
  if (!m_list.m_hWnd) m_list.SubclassDlgItem(kListId, this);
  AttachPageButton(this, m_ok, kOkId, Text(u"IDS_BTN_OK", IDS_BTN_OK), true);
  AttachBackButton(m_back);
}

void CSoftwareExDlg::LayoutControls() {
  Place(m_back, kBackRect);
  Place(m_ok, kMainButtonRect);
  Place(m_spare, 118, 67, 200, 80);
  // Four pixels taller than the 30 of the layout, so descenders are not cut.
  Place(m_title, 119, 156, 800, 34);
  Place(m_document, 120, 200, 700, 20);
  Place(m_list, 120, 221, 592, 120);
  Place(m_description, 120, 345, 680, 20);
}

BOOL CSoftwareExDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if (HIWORD(wParam) == BN_CLICKED && (id == kOkId || id == kBackId)) return TRUE;
  return CInstallPage::OnCommand(wParam, lParam);
}
