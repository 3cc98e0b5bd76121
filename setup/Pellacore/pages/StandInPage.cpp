/*
 * Builds placeholder pages from table rows, with a variant for printer discovery. Initialisation
 * attaches the controls, fills in their texts and then places them; the body line comes from a
 * virtual method, so the variant extends it without repeating the setup. Next stores the row's
 * next code before the base ends the dialog, because the page loop reads that code afterwards.
 */
#include "pages/StandInPage.h"

#include <string>

#include "app/PellacoreApp.h"
#include "lang/Localization.h"
#include "lang/resource.h"

namespace {

std::u16string Number(long value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

bool IsAddPrinterPage(PageCode code) { return code == 41 || code == 55 || code == 56 || code == 57; }

class CDiscoveryStandIn : public CStandInPage, public CSearchMarker {
 public:
  using CStandInPage::CStandInPage;

  BOOL OnInitDialog() override {
    CStandInPage::OnInitDialog();
    // The base call has already written the body line from the marker's earlier value, so setting
    // it to 1 here does not change what the user reads.
    m_nSearchMarker = 1;
    return TRUE;
  }

 protected:
  std::u16string BodyText() const override {
    if (m_nSearchMarker) return CStandInPage::BodyText() + u" It searches for printers.";
    const CPellacoreApp* app = GetPellacoreApp();
    return CStandInPage::BodyText() + u" It shows the " + Number(app ? static_cast<long>(app->m_vecTargetDevices.size()) : 0) +
           u" printers found before, without a search.";
  }
};

}  // namespace

// The row is kept by reference, so it must outlive the page.
CStandInPage::CStandInPage(const PageEntry& entry) : CTemplateDlg(entry.templateId), m_entry(entry) {}

BOOL CStandInPage::OnInitDialog() {
  CTemplateDlg::OnInitDialog();
  m_heading.SubclassDlgItem(kHeadingId, this);
  m_body.SubclassDlgItem(kBodyId, this);
  m_next.SubclassDlgItem(IDOK, this);
  m_cancel.SubclassDlgItem(IDCANCEL, this);
  InitControlTexts();
  LayoutControls();
  m_next.SetFocus();
  // FALSE makes the dialog manager leave the focus on Next, where the line above put it.
  return FALSE;
}

std::u16string CStandInPage::BodyText() const {
  return u"Stand-in of page code " + Number(m_entry.code) + u" (dialog template " + Number(m_entry.templateId) +
         u"): Next goes to page code " + Number(m_entry.standInNext) + u".";
}

void CStandInPage::InitControlTexts() {
  m_heading.SetText(m_entry.className, FALSE);
  m_heading.SetFontSize(18, FALSE);
  m_heading.SetBold(TRUE, FALSE);
  m_body.SetText(BodyText(), FALSE);
  m_body.SetFontSize(12, FALSE);
  m_next.SetWindowText(GetLocalizedString(m_wLangID, u"IDS_BTN_NEXT", IDS_BTN_NEXT).c_str());
  m_cancel.SetWindowText(GetLocalizedString(m_wLangID, u"IDS_BTN_CANCEL", IDS_BTN_CANCEL).c_str());
  m_next.SetButtonType(1);
  m_cancel.SetButtonType(2);
}

void CStandInPage::LayoutControls() {
  m_heading.MoveWindow(60, 140, 904, 40);
  m_body.MoveWindow(60, 190, 904, 60);
  m_next.MoveWindow(744, 530, 120, 30);
  m_cancel.MoveWindow(884, 530, 120, 30);
}

void CStandInPage::OnOK() {
  m_nNextPage = m_entry.standInNext;
  // The flag lives in the application object, so clearing it here still counts when a later
  // discovery page is built.
  if (CPellacoreApp* app = GetPellacoreApp(); app && IsAddPrinterPage(m_entry.code)) app->m_bSearchOnDiscovery = 0;
  CTemplateDlg::OnOK();
}

std::unique_ptr<CTemplateDlg> MakeStandInPage(const PageEntry& entry) {
  if (entry.code == kPrinterDiscoveryPage) return std::make_unique<CDiscoveryStandIn>(entry);
  return std::make_unique<CStandInPage>(entry);
}
