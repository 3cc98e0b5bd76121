#include "pages/search/AccessPointPages.h"

#include <algorithm>
#include <cstring>

#include "app/ShellHelpers.h"
#include "client/EngineGate.h"
#include "client/EngineRequest.h"
#include "lang/Localization.h"
#include "lang/LocalizedMessageBox.h"
#include "lang/resource.h"
#include "pages/install/InstallPage.h"
#include "pages/search/DeviceSetupSteps.h"
#include "pages/search/WaitDlg.h"
#include "skin/SkinHelpers.h"
#include "skin/UXFrameWnd.h"

namespace {

struct SecurityName {
  DWORD code;
  const char16_t* key;
  UINT id;
};
constexpr SecurityName kSecurityNames[] = {
    {1, u"IDS_PROTOCOL_NOSECURITY", IDS_PROTOCOL_NOSECURITY},
    {2, u"IDS_PROTOCOL_WEP", IDS_PROTOCOL_WEP},
    {3, u"IDS_PROTOCOL_WPAPSKAES", IDS_PROTOCOL_WPAPSKAES},
    {4, u"IDS_PROTOCOL_WPAPSKMIX", IDS_PROTOCOL_WPAPSKMIX},
};

// One answer of the site survey into a zeroed entry; false when the answer
// fails or is refused.
bool ReadOneAccessPoint(CEngineGate& gate, bool first, AccessPointEntry& entry) {
  const std::u16string reply = AskForReply([&](WCHAR* buffer, DWORD size, DWORD* needed) {
    return first ? gate.GetFirst(buffer, size, needed) : gate.GetNext(buffer, size, needed);
  });
  std::memset(&entry, 0, sizeof entry);
  return !reply.empty() && ReadAccessPointList(reply.c_str(), entry);
}

void ShowWarning(CTemplateDlg& page, const char16_t* key, UINT id) {
  page.ShowOverlay(TRUE);
  ShowLocalizedMessageBox(page.m_wLangID, page.m_hWnd, key, id, u"IDS_WARNING_TITLE", IDS_WARNING_TITLE, 0, 0, 60);
  page.ShowOverlay(FALSE);
}

}  // namespace

bool SecurityNameOf(DWORD security, const char16_t** key, UINT* id) {
  for (const SecurityName& name : kSecurityNames)
    if (name.code == security) {
      *key = name.key;
      *id = name.id;
      return true;
    }
  return false;
}

int SignalImageOf(LONG signal) {
  switch (signal) {
    case 1: return 0;
    case 2: return 1;
    case 3: return 2;
    default: return -1;
  }
}

void AttachKeyBox(UXStyle::CUXEditBox& box, WCHAR mask) {
  if (!box.m_hWnd) return;
  box.SetPasswordChar(mask);
  LOGFONTW font{};
  GetSkinLogFont(&font);
  box.SetFontName(font.lfFaceName, 0);
  box.SetMargins(0, 24);
  box.EnableClearButton();
}

LONG AccessPointBackPage(const ModelSettings* model) {
  if (!model) return 15;
  if (model->m_bConnectionUsb && model->m_bConnectionNet) return 15;
  if (model->m_bFeatureIp) return 14;
  if (model->m_bFeatureWireless && !model->m_bFeatureFax) return 8;
  return 14;
}

// --------------------------------------------------------------------- 24 --

BEGIN_MESSAGE_MAP(CSelectAPDlg, CSetupPage)
ON_WM_SHOWWINDOW()
ON_WM_MEASUREITEM()
ON_BN_CLICKED(CSelectAPDlg::kRefreshId, OnRefresh)
ON_BN_CLICKED(CSetupPage::kNextId, OnNext)
ON_BN_CLICKED(CSetupPage::kBackId, OnBack)
ON_MESSAGE(WM_NULL, OnLinkClicked)
ON_MESSAGE(CSelectAPDlg::kSearchStarted, OnSearchStarted)
ON_MESSAGE(CSelectAPDlg::kSearchFinished, OnSearchFinished)
END_MESSAGE_MAP()

CSelectAPDlg::CSelectAPDlg() : CSetupPage(kTemplateId, RememberedControl::Base) {}

// The worker, stopped and joined, reaches nothing of the page once it has
// gone.
CSelectAPDlg::~CSelectAPDlg() { m_worker.Finish(true); }

void CSelectAPDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, kTitleId, m_title);
  DDX_Control(dx, kListId, m_list);
  DDX_Control(dx, kRefreshId, m_refresh);
  DDX_Control(dx, kNextId, m_next);
  DDX_Control(dx, kBackId, m_back);
  DDX_Control(dx, kManualLinkId, m_manual);
}

BOOL CSelectAPDlg::OnInitDialog() {
  CSetupPage::OnInitDialog();
  LayoutControls();
  InitControlTexts();
  return TRUE;
}

void CSelectAPDlg::ColumnWidths(int width, int widths[3]) {
  if (width <= 0) {
    widths[0] = 370;
    widths[1] = 236;
    widths[2] = 110;
    return;
  }
  constexpr int kReference = 760;
  widths[0] = kReference * 50 / 100;
  widths[2] = kReference * 15 / 100;
  const int rest = kReference - widths[0] - widths[2] - 34;
  widths[1] = rest > 0 ? rest : 236;
}

void CSelectAPDlg::InitControlTexts() {
  AttachText(m_title, kTitleId, u"IDS_STATIC_DLG_TLT_SELECT_AP", IDS_STATIC_DLG_TLT_SELECT_AP, kTitlePoints, true);
  AttachButton(m_next, kNextId, u"IDS_BTN_NEXT", IDS_BTN_NEXT, kRoundedButton);
  AttachBack(m_back);
  m_refresh.SetBitmapIds(kRefreshBitmaps[0], kRefreshBitmaps[1], kRefreshBitmaps[2], kRefreshBitmaps[3],
                         kRefreshBitmaps[4]);
  AttachText(m_manual, kManualLinkId, u"IDS_BTN_ADD_AP", IDS_BTN_ADD_AP, 15, true);
  m_manual.SetTextColor(UXStyle::CUXHyperLink::kLinkColor, FALSE);
  // The link is as wide as its text needs, at least its 300 pixels.
  if (m_manual.m_hWnd) Place(m_manual, 580, 420, std::max(300, m_manual.MeasureTextWidth(m_manual.GetText()) + 8), 25);
  // The guide's text stays out of sight, as in the template.
  if (!m_guide.m_hWnd) m_guide.SubclassDlgItem(kGuideId, this);
  if (m_guide.m_hWnd) {
    m_guide.SetText(GetLocalizedString(m_wLangID, u"IDS_STATIC_ADDAP_GUIED", IDS_STATIC_ADDAP_GUIED), FALSE);
    m_guide.ShowWindow(SW_HIDE);
  }

  m_list.SetLanguage(m_wLangID);
  m_list.SetFontSize(13, TRUE);
  m_list.InitExtendedStyles();
  m_list.EnableSorting(false);
  CRect client;
  GetClientRect(&client);
  int widths[3];
  ColumnWidths(client.Width(), widths);
  m_list.InsertLocalizedColumn(IDS_COLUMN_NAME_NETWORK, 0, widths[0], LVCFMT_LEFT);
  m_list.InsertLocalizedColumn(IDS_COLUMN_NETWORK_SECURITY, 1, widths[1], LVCFMT_LEFT);
  m_list.InsertLocalizedColumn(IDS_COLUMN_NETWORK_SIGNAL, 2, widths[2], 0x12);
  if (!m_images.GetSafeHandle() && m_images.Create(24, 24, ILC_COLOR24, 3, 0)) {
    for (UINT id : kSignalBitmaps) {
      CBitmap bitmap;
      if (bitmap.Attach(::LoadBitmapW(AfxGetResourceHandle(), MAKEINTRESOURCEW(id))))
        m_images.Add(&bitmap, static_cast<CBitmap*>(nullptr));
    }
  }
  m_list.SetImageList(&m_images, LVSIL_SMALL);
  if (HBITMAP parts = ::LoadBitmapW(AfxGetResourceHandle(), MAKEINTRESOURCEW(kScrollPartsBitmap)))
    UXStyle::AttachSkinScrollFrame(&m_list, parts);
  if (!m_toolTip.m_hWnd) m_toolTip.Create(this, FALSE);
  AddCenteredToolTip(&m_refresh, u"IDS_TITLE_TOOLTIP_REFRESH_BUTTON", IDS_TITLE_TOOLTIP_REFRESH_BUTTON, m_wLangID, 200,
                     m_toolTip);
  m_strWaitText = GetLocalizedString(m_wLangID, u"IDS_AP_WAIT_MSG", IDS_AP_WAIT_MSG);
}

void CSelectAPDlg::LayoutControls() {
  Place(m_title, 119, 156, 800, 30);
  Place(m_back, 55, 147, 47, 47);
  Place(m_next, 740, 480, 160, 40);
  Place(m_refresh, 850, 220, 47, 47);
  Place(m_manual, 580, 420, 300, 25);
  Place(m_list, 115, 220, 730, 200);
}

BOOL CSelectAPDlg::PreTranslateMessage(MSG* pMsg) {
  if (m_toolTip.m_hWnd) m_toolTip.RelayEvent(pMsg);
  if (pMsg && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN && m_manual.m_hWnd &&
      ::GetFocus() == m_manual.m_hWnd) {
    OpenManualSettings();
    return TRUE;
  }
  return CSetupPage::PreTranslateMessage(pMsg);
}

void CSelectAPDlg::SearchAccessPoints(CWorkerLink& link, void*) {
  CPellacoreApp* app = GetPellacoreApp();
  if (!app || !app->m_pEngineGate) return;
  CEngineGate& gate = *app->m_pEngineGate;
  if (!link.Post(kSearchStarted, 0, 0)) return;
  app->m_vecAccessPoints.clear();
  const INT count = gate.Enum(TitleOnlyRequest(u"Access Point List").c_str());
  if (!link.Wait(s_settleMilliseconds)) return;
  if (count < 1) {
    link.Post(kSearchFinished, 0, count < 0 ? 2 : 1);
    return;
  }
  for (INT i = 0; i < count; ++i) {
    if (!link.Checkpoint()) return;
    AccessPointEntry entry;
    if (ReadOneAccessPoint(gate, i == 0, entry)) app->m_vecAccessPoints.push_back(entry);
  }
  link.Post(kSearchFinished, static_cast<WPARAM>(count), 0);
}

void CSelectAPDlg::OnMeasureItem(int id, MEASUREITEMSTRUCT* item) {
  if (id == kListId && item && item->itemHeight < 26) item->itemHeight = 26;
}

void CSelectAPDlg::StartSearch() {
  m_worker.Finish(true);
  m_worker.Start(m_hWnd, &SearchAccessPoints, nullptr);
}

void CSelectAPDlg::OnShowWindow(BOOL show, UINT status) {
  CTemplateDlg::OnShowWindow(show, status);
  if (show) {
    if (!m_worker.Running()) StartSearch();
  } else {
    // A worker of this visit reports nothing more; the one engine call under
    // way ends first.
    m_worker.Finish(true);
  }
}

LRESULT CSelectAPDlg::OnSearchStarted(WPARAM, LPARAM) {
  m_list.DeleteAllItems();
  CWaitDlg wait(this, &m_strWaitText);
  m_pWaitDlg = &wait;
  m_bFocusNextAfterWait = false;
  wait.DoModal();
  m_pWaitDlg = nullptr;
  if (m_bFocusNextAfterWait) SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_next.m_hWnd), TRUE);
  return 0;
}

LRESULT CSelectAPDlg::OnSearchFinished(WPARAM count, LPARAM error) {
  m_worker.Join();
  if (m_pWaitDlg && m_pWaitDlg->m_hWnd) m_pWaitDlg->OnOK();
  if (count != 0) {
    FillList();
    SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_next.m_hWnd), TRUE);
    m_bFocusNextAfterWait = true;
  } else if (error == 2) {
    ShowWarning(*this, u"MSG_ERR_AP_LISTNUM_ERR", MSG_ERR_AP_LISTNUM_ERR);
  } else {
    ShowWarning(*this, u"MSG_ERR_AP_LISTNUM_ZERO", MSG_ERR_AP_LISTNUM_ZERO);
  }
  return 0;
}

void CSelectAPDlg::FillList() {
  m_list.DeleteAllItems();
  const CPellacoreApp* app = GetPellacoreApp();
  if (!app) return;
  int row = 0;
  for (const AccessPointEntry& entry : app->m_vecAccessPoints) {
    const char16_t* key = nullptr;
    UINT id = 0;
    if (!SecurityNameOf(entry.m_dwSecurity, &key, &id)) continue;
    const std::u16string security = GetLocalizedString(m_wLangID, key, id);
    const int at = m_list.InsertItem(row, entry.m_szSsid);
    if (at < 0) continue;
    m_list.SetItemText(at, 1, security.c_str());
    LVITEMW image{};
    image.mask = LVIF_IMAGE;
    image.iItem = at;
    image.iSubItem = 2;
    image.iImage = SignalImageOf(entry.m_nSignal);
    m_list.SetItem(&image);
    ++row;
  }
  if (!app->m_vecAccessPoints.empty() && m_list.GetItemCount() > 0) {
    m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_list.SendMessage(LVM_SETSELECTIONMARK, 0, 0);
  }
}

void CSelectAPDlg::OnRefresh() {
  StartSearch();
  SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_refresh.m_hWnd), TRUE);
}

void CSelectAPDlg::OnNext() {
  CPellacoreApp* app = GetPellacoreApp();
  if (!app) return;
  app->m_bBack = 0;
  const int mark = static_cast<int>(m_list.SendMessage(LVM_GETSELECTIONMARK, 0, 0));
  // The list holds a row per entry of a known security, in order: the
  // marked row is found among those.
  const AccessPointEntry* chosen = nullptr;
  if (mark >= 0) {
    int row = 0;
    for (const AccessPointEntry& entry : app->m_vecAccessPoints) {
      const char16_t* key = nullptr;
      UINT id = 0;
      if (!SecurityNameOf(entry.m_dwSecurity, &key, &id)) continue;
      if (row++ == mark) {
        chosen = &entry;
        break;
      }
    }
  }
  if (!chosen) {
    ShowWarning(*this, u"MSG_ERR_UNSELECTED_AP", MSG_ERR_UNSELECTED_AP);
    return;
  }
  if (CWinApp* winApp = AfxGetApp()) winApp->DoWaitCursor(1);
  app->m_selectedAccessPoint = *chosen;
  // The network now comes from the list: a manual entry made before (and
  // left by Start Again) no longer decides where Back leads.
  app->m_bManualWirelessEntry = 0;
  WirelessNetworkSettings& settings = app->m_wirelessNetworkSettings;
  settings.m_dwEncryption = chosen->m_dwSecurity;
  settings.m_strSsid = chosen->m_szSsid;
  settings.m_dwNetworkType = 0;
  settings.m_dwKeyIndex = 0;
  settings.m_strWepKey.clear();
  settings.m_strPassPhrase.clear();
  if (app->m_pEngineGate) LoadIpLists(*app);
  Leave(chosen->m_dwSecurity == 1 ? 28 : 25);
}

void CSelectAPDlg::OnBack() {
  CPellacoreApp* app = GetPellacoreApp();
  if (!app) return;
  if (CWinApp* winApp = AfxGetApp()) winApp->DoWaitCursor(1);
  app->m_bBack = 1;
  if (app->m_flow != 12) {
    Leave(9);
    return;
  }
  // The printer's model name as the engine reported it, whose letter case
  // the set-up data need not share.
  Leave(AccessPointBackPage(install_pages::FindModel(app->m_curDevice.m_szModelName)));
}

LRESULT CSelectAPDlg::OnLinkClicked(WPARAM id, LPARAM) {
  if (static_cast<int>(id) == kManualLinkId) OpenManualSettings();
  return 0;
}

void CSelectAPDlg::OpenManualSettings() {
  if (CPellacoreApp* app = GetPellacoreApp()) app->m_bManualWirelessEntry = 1;
  Leave(38);
}

// --------------------------------------------------------------------- 25 --

BEGIN_MESSAGE_MAP(CEnterAPPwdDlg, CSetupPage)
ON_WM_SHOWWINDOW()
ON_BN_CLICKED(CSetupPage::kNextId, OnNext)
ON_BN_CLICKED(CSetupPage::kBackId, OnBack)
ON_MESSAGE(kSkinButtonClicked, OnButtonClicked)
END_MESSAGE_MAP()

CEnterAPPwdDlg::CEnterAPPwdDlg() : CSetupPage(kTemplateId, RememberedControl::OwnOnClick) {}

void CEnterAPPwdDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, kTitleId, m_title);
  DDX_Control(dx, kKeyId, m_key);
  DDX_Control(dx, kShowKeyId, m_showKey);
  DDX_Control(dx, kNextId, m_next);
  DDX_Control(dx, kBackId, m_back);
  DDX_Text(dx, kKeyId, m_strKey);
}

BOOL CEnterAPPwdDlg::OnInitDialog() {
  CSetupPage::OnInitDialog();
  InitControlTexts();
  LayoutControls();
  UpdateData(FALSE);
  return TRUE;
}

void CEnterAPPwdDlg::InitControlTexts() {
  const CPellacoreApp* app = GetPellacoreApp();
  m_showKey.SetWindowText(GetLocalizedString(m_wLangID, u"IDS_CHECKBOX_SHOW_PASSWORD", IDS_CHECKBOX_SHOW_PASSWORD).c_str());
  m_showKey.SetImageMode(TRUE);
  m_showKey.SetFontSize(kBodyPoints, TRUE);
  AttachText(m_ssidLabel, kSsidLabelId, u"IDS_STATIC_LABEL_SSID", IDS_STATIC_LABEL_SSID, kBodyPoints);
  AttachButton(m_next, kNextId, u"IDS_BTN_NEXT", IDS_BTN_NEXT, kRoundedButton);
  if (!m_ssid.m_hWnd) m_ssid.SubclassDlgItem(kSsidId, this);
  if (m_ssid.m_hWnd && app) {
    m_ssid.SetWindowText(app->m_selectedAccessPoint.m_szSsid);
    m_ssid.SetFontSize(kBodyPoints, FALSE);
    // The network's name as it is: an ampersand in it is no mnemonic.
    std::u16string shown;
    for (const char16_t* c = app->m_selectedAccessPoint.m_szSsid; *c; ++c) {
      if (*c == u'&') shown += u'&';
      shown += *c;
    }
    m_ssid.SetText(shown, FALSE);
  }
  AttachText(m_title, kTitleId, u"IDS_STATIC_DLG_TLT_ENTER_PASSPHRASE", IDS_STATIC_DLG_TLT_ENTER_PASSPHRASE,
             kTitlePoints, true);
  AttachText(m_keyLabel, kKeyLabelId, u"IDS_STATIC_LABEL_PASSPHRASE", IDS_STATIC_LABEL_PASSPHRASE, kBodyPoints);
  AttachText(m_guide, kGuideId, u"IDS_STATIC_GUIDE_PASSPHRASE", IDS_STATIC_GUIDE_PASSPHRASE, kBodyPoints);
  AttachBack(m_back);
  if (m_cMask == 0) m_cMask = kMaskCharacter;
  m_showKey.SetChecked(FALSE);
  AttachKeyBox(m_key, m_cMask);
}

void CEnterAPPwdDlg::LayoutControls() {
  Place(m_title, 119, 156, 800, 30);
  Place(m_back, 55, 147, 47, 47);
  Place(m_next, 740, 480, 160, 40);
  Place(m_ssidLabel, 120, 245, 270, 25);
  Place(m_ssid, 400, 245, 310, 25);
  Place(m_keyLabel, 120, 325, 270, 25);
  Place(m_key, 400, 320, 310, 26);
  Place(m_showKey, 395, 355, 310, 25);
  Place(m_guide, 400, 405, 570, 70);
}

void CEnterAPPwdDlg::ShowSecurityTexts() {
  const CPellacoreApp* app = GetPellacoreApp();
  if (!app) return;
  const DWORD security = app->m_selectedAccessPoint.m_dwSecurity;
  if (security == 2) {
    AttachText(m_title, kTitleId, u"IDS_STATIC_DLG_TLT_ENTER_WEP", IDS_STATIC_DLG_TLT_ENTER_WEP, kTitlePoints, true);
    AttachText(m_keyLabel, kKeyLabelId, u"IDS_STATIC_LABEL_WEPKEY", IDS_STATIC_LABEL_WEPKEY, kBodyPoints);
    AttachText(m_guide, kGuideId, u"IDS_STATIC_GUIDE_WEPKEY", IDS_STATIC_GUIDE_WEPKEY, kBodyPoints);
    m_key.SetLimitText(kMaxWepKeyLength);
  } else if (security == 3 || security == 4) {
    AttachText(m_title, kTitleId, u"IDS_STATIC_DLG_TLT_ENTER_PASSPHRASE", IDS_STATIC_DLG_TLT_ENTER_PASSPHRASE,
               kTitlePoints, true);
    AttachText(m_keyLabel, kKeyLabelId, u"IDS_STATIC_LABEL_PASSPHRASE", IDS_STATIC_LABEL_PASSPHRASE, kBodyPoints);
    AttachText(m_guide, kGuideId, u"IDS_STATIC_GUIDE_PASSPHRASE", IDS_STATIC_GUIDE_PASSPHRASE, kBodyPoints);
    m_key.SetLimitText(kMaxPassPhraseLength);
  }
}

void CEnterAPPwdDlg::OnShowWindow(BOOL show, UINT status) {
  CTemplateDlg::OnShowWindow(show, status);
  if (!show) return;
  ShowSecurityTexts();
  UpdateData(FALSE);
  SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_key.m_hWnd), TRUE);
}

BOOL CEnterAPPwdDlg::PreTranslateMessage(MSG* pMsg) {
  if (pMsg) {
    const UINT message = pMsg->message;
    if (message == WM_LBUTTONDOWN) {
      if (CWnd* focus = CWnd::GetFocus()) m_nOwnFocusCtrlId = focus->GetDlgCtrlID();
    }
    if (message == WM_LBUTTONDOWN || message == WM_KEYDOWN) InvalidateStaticControls(this);
    if (message == WM_KEYDOWN && pMsg->wParam == VK_SPACE && ::GetFocus() == m_showKey.m_hWnd) {
      m_showKey.Invalidate();
      m_key.Invalidate();
    }
  }
  return CSetupPage::PreTranslateMessage(pMsg);
}

LRESULT CEnterAPPwdDlg::OnButtonClicked(WPARAM id, LPARAM) {
  if (static_cast<int>(id) == kShowKeyId) OnShowKey();
  return 0;
}

void CEnterAPPwdDlg::OnShowKey() {
  m_key.SetPasswordChar(m_showKey.GetChecked() ? 0 : m_cMask);
  m_key.Invalidate();
}

void CEnterAPPwdDlg::OnNext() {
  CPellacoreApp* app = GetPellacoreApp();
  if (!app) return;
  UpdateData(TRUE);
  app->m_bBack = 0;
  const std::u16string key = m_strKey.GetString();
  const DWORD security = app->m_selectedAccessPoint.m_dwSecurity;
  const bool wep = security == 2;
  const bool phrase = security == 3 || security == 4;
  if ((wep && !IsValidWepKey(key)) || (phrase && !IsValidPassPhrase(key))) {
    ShowOverlay(TRUE);
    ShowLocalizedMessageBox(m_wLangID, m_hWnd,
                            wep ? u"MSG_ERR_ENTERAPPWD_DLG_INCORRECT_WEPKEY" : u"MSG_ERR_ENTERAPPWD_DLG_INCORRECT_PASSPHRASE",
                            wep ? MSG_ERR_ENTERAPPWD_DLG_INCORRECT_WEPKEY : MSG_ERR_ENTERAPPWD_DLG_INCORRECT_PASSPHRASE,
                            u"IDS_ERR_TITLE", IDS_ERR_TITLE, 0, 0, 40);
    ShowOverlay(FALSE);
    SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_key.m_hWnd), TRUE);
    return;
  }
  if (CWinApp* winApp = AfxGetApp()) winApp->DoWaitCursor(1);
  WirelessNetworkSettings& settings = app->m_wirelessNetworkSettings;
  settings.m_strSsid = app->m_selectedAccessPoint.m_szSsid;
  if (wep) {
    settings.m_dwEncryption = 2;
    settings.m_strWepKey = key;
    settings.m_strPassPhrase.clear();
  } else if (phrase) {
    settings.m_dwEncryption = security;
    settings.m_strPassPhrase = key;
    settings.m_strWepKey.clear();
  } else {
    settings.m_dwEncryption = 1;
    settings.m_strWepKey.clear();
    settings.m_strPassPhrase.clear();
  }
  LONG next = 28;
  if (app->m_pEngineGate) {
    QuerySettings query{};
    query.m_dwQueryKind = 4;
    std::u16string request;
    if (BuildQueryRequest(query, request) && app->m_pEngineGate->Is(request.c_str()))
      next = 26;
    else
      LoadIpLists(*app);
  }
  Leave(next);
}

void CEnterAPPwdDlg::OnBack() {
  if (CPellacoreApp* app = GetPellacoreApp()) app->m_bBack = 1;
  Leave(24);
}
