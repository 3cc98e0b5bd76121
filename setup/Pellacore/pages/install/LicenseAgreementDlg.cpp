#include "pages/install/LicenseAgreementDlg.h"

#include "app/PellacoreApp.h"
#include "ini/SetupIni.h"
#include "lang/Localization.h"
#include "lang/resource.h"
#include "pal/files.h"
#include "pal/mfc/afx.h"
#include "skin/UXFrameWnd.h"

namespace {

constexpr int kTitlePoints = 23;
// Four pixels taller than the 30 of the layout, so descenders are not cut.
constexpr int kTitleHeight = 34;
constexpr int kBodyPoints = 14;
constexpr int kPrimaryButton = 1;
constexpr UINT kScrollPartsId = 2089;

bool Exists(const std::u16string& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void Place(CWnd& control, int x, int y, int width, int height) {
  if (control.m_hWnd) control.MoveWindow(x, y, width, height, FALSE);
}

void ShowAndEnable(CWnd& control, bool shown, bool enabled) {
  if (!control.m_hWnd) return;
  control.ShowWindow(shown ? SW_SHOW : SW_HIDE);
  control.EnableWindow(enabled ? TRUE : FALSE);
}

}  // namespace

std::u16string LicenceFilePath(LANGID lang, const std::u16string& programDir) {
  if (!gINIFile || gINIFile->m_vecLicensePath.empty()) return {};
  std::u16string path = ValueForLanguage(gINIFile->m_vecLicensePath, lang);
  if (path.empty() || Exists(path)) return path;
  path = programDir + path;
  return Exists(path) ? path : std::u16string();
}

BEGIN_MESSAGE_MAP(CLicenseAgreementDlg, CWizardPage)
ON_BN_CLICKED(CLicenseAgreementDlg::kNextId, OnNext)
ON_BN_CLICKED(CLicenseAgreementDlg::kBackId, OnBack)
ON_WM_MOVE()
END_MESSAGE_MAP()

CLicenseAgreementDlg::CLicenseAgreementDlg() : CWizardPage(kTemplateId, RememberedControl::Base) {
  m_bMinimized = TRUE;
}

CLicenseAgreementDlg::~CLicenseAgreementDlg() {
  if (m_scrollParts) DeleteObject(m_scrollParts);
}

BOOL CLicenseAgreementDlg::OnInitDialog() {
  CWizardPage::OnInitDialog();
  SetDragAnywhere(1);
  m_title.SubclassDlgItem(kTitleId, this);
  m_text.SubclassDlgItem(kTextId, this);
  m_accept.SubclassDlgItem(kAcceptId, this);
  m_next.SubclassDlgItem(kNextId, this);
  m_back.SubclassDlgItem(kBackId, this);
  InitControlTexts();
  if (!LoadLicence()) return TRUE;
  LayoutControls();
  m_scrollParts =
      static_cast<HBITMAP>(LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(kScrollPartsId), IMAGE_BITMAP, 0, 0, 0));
  if (m_scrollParts) UXStyle::AttachSkinScrollFrame(&m_text, m_scrollParts);
  UpdateData(FALSE);
  return TRUE;
}

void CLicenseAgreementDlg::InitControlTexts() {
  m_title.SetFontSize(kTitlePoints, FALSE);
  m_title.SetText(GetLocalizedString(m_wLangID, u"IDS_STATIC_LICENSE_AGREEMENT", IDS_STATIC_LICENSE_AGREEMENT), FALSE);
  m_accept.SetWindowText(GetLocalizedString(m_wLangID, u"IDS_CHECKBOX_ACEPT_LICENSE", IDS_CHECKBOX_ACEPT_LICENSE).c_str());
  m_accept.SetImageMode(TRUE);
  m_next.SetFont(kBodyPoints, FALSE);
  m_next.SetButtonType(kPrimaryButton);
  m_next.SetWindowText(GetLocalizedString(m_wLangID, u"IDS_BTN_NEXT", IDS_BTN_NEXT).c_str());
  m_back.SetBitmapIds(2030, 2030, 2032, 2031, 2033);
}

bool CLicenseAgreementDlg::LoadLicence() {
  const CPellacoreApp* app = GetPellacoreApp();
  const std::u16string path = LicenceFilePath(m_wLangID, app ? app->m_strProgramDir : std::u16string());
  if (path.empty()) return true;
  try {
    m_text.StreamInRtf(path.c_str());
    m_text.SendMessage(WM_VSCROLL, SB_TOP, 0);
    return true;
  } catch (CException* error) {
    error->ReportError();
    error->Delete();
  }
  m_nNextPage = 8;
  CTemplateDlg::OnOK();
  return false;
}

void CLicenseAgreementDlg::LayoutControls() {
  Place(m_title, 119, 156, 800, kTitleHeight);
  Place(m_text, 120, 220, 777, 230);
  Place(m_accept, 120, 487, 380, 25);
  Place(m_next, 740, 480, 160, 40);
  Place(m_back, 55, 147, 47, 47);
  m_accept.SetChecked(FALSE);
  ShowAndEnable(m_accept, true, true);
  ShowAndEnable(m_next, true, false);
  ShowAndEnable(m_back, true, true);
}

// The skin check box takes its own click first; the page then follows it.
BOOL CLicenseAgreementDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const BOOL handled = CWizardPage::OnCommand(wParam, lParam);
  if (LOWORD(wParam) == kAcceptId && HIWORD(wParam) == BN_CLICKED) {
    OnAccept();
    return TRUE;
  }
  return handled;
}

void CLicenseAgreementDlg::OnAccept() {
  m_next.EnableWindow(m_accept.GetChecked() ? TRUE : FALSE);
  m_accept.SetFocus();
}

void CLicenseAgreementDlg::OnNext() {
  if (CWinApp* winApp = AfxGetApp()) winApp->DoWaitCursor(1);
  if (!m_accept.GetChecked()) return;
  CPellacoreApp* app = GetPellacoreApp();
  if (app) {
    switch (app->m_flow) {
      case 0:
        m_nNextPage = 16;
        break;
      case 1: {
        const DWORD qs = gINIFile && !gINIFile->m_mapModels.empty() ? gINIFile->m_mapModels.begin()->second.m_dwQsPdl : 0;
        app->m_vecInstallPdl.assign(1, qs & ~static_cast<DWORD>(PDL_SCANNER));
        app->m_bInstallScannerDriver = (qs & PDL_SCANNER) ? 1 : 0;
        m_nNextPage = 5;
        break;
      }
      case 14:
        app->m_flow = 0;
        m_nNextPage = 16;
        break;
      default:
        break;
    }
  }
  CTemplateDlg::OnOK();
}

void CLicenseAgreementDlg::OnBack() {
  if (CWinApp* winApp = AfxGetApp()) winApp->DoWaitCursor(1);
  m_nNextPage = 8;
  CTemplateDlg::OnOK();
}

BOOL CLicenseAgreementDlg::PreTranslateMessage(MSG* pMsg) {
  if (pMsg && pMsg->message == WM_KEYDOWN) {
    HWND focus = ::GetFocus();
    if (pMsg->wParam == VK_TAB) {
      const bool back = ::GetKeyState(VK_SHIFT) < 0;
      const bool accepted = m_accept.GetChecked() != 0;
      CWnd* to = nullptr;
      if (focus == m_text.m_hWnd)
        to = back ? static_cast<CWnd*>(&m_back) : &m_accept;
      else if (focus == m_accept.m_hWnd)
        to = back ? static_cast<CWnd*>(&m_text) : (accepted ? static_cast<CWnd*>(&m_next) : &m_back);
      else if (focus == m_next.m_hWnd)
        to = back ? static_cast<CWnd*>(&m_accept) : &m_back;
      else if (focus == m_back.m_hWnd)
        to = back ? (accepted ? static_cast<CWnd*>(&m_next) : &m_accept) : static_cast<CWnd*>(&m_text);
      if (to && to->m_hWnd) {
        to->SetFocus();
        return TRUE;
      }
    } else if (pMsg->wParam == VK_LEFT || pMsg->wParam == VK_RIGHT || pMsg->wParam == VK_UP ||
               pMsg->wParam == VK_DOWN) {
      if (focus) m_nFocusCtrlId = ::GetDlgCtrlID(focus);
      if (focus && (focus == m_accept.m_hWnd || focus == m_back.m_hWnd)) return FALSE;
    }
  }
  return CWizardPage::PreTranslateMessage(pMsg);
}

void CLicenseAgreementDlg::OnMove(int x, int y) {
  CWizardPage::OnMove(x, y);
  CWnd* parent = GetParent();
  if (!parent || !parent->m_hWnd) return;
  RECT window{}, client{};
  GetWindowRect(&window);
  parent->GetClientRect(&client);
  parent->MoveWindow(window.left, window.top, client.right - client.left, client.bottom - client.top, TRUE);
}
