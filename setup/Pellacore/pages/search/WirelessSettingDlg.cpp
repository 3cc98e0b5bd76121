#include "pages/search/WirelessSettingDlg.h"

#include "app/ShellHelpers.h"
#include "client/EngineGate.h"
#include "client/EngineRequest.h"
#include "lang/Localization.h"
#include "lang/LocalizedMessageBox.h"
#include "lang/resource.h"
#include "pages/search/DeviceSetupSteps.h"
#include "skin/UXMessageBox.h"

namespace {

struct SecurityEntry {
  UINT id;
  const char16_t* key;
  bool infrastructureOnly;
};
// By index, which is the encryption code of the settings record.
constexpr SecurityEntry kSecurityEntries[] = {
    {IDS_COMBO_SECURITY_CHOOSE_OPTION, u"IDS_COMBO_SECURITY_CHOOSE_OPTION", false},
    {IDS_PROTOCOL_NOSECURITY, u"IDS_PROTOCOL_NOSECURITY", false},
    {IDS_PROTOCOL_WEP, u"IDS_PROTOCOL_WEP", false},
    {IDS_PROTOCOL_WPAPSKAES, u"IDS_PROTOCOL_WPAPSKAES", true},
    {IDS_PROTOCOL_WPAPSKMIX, u"IDS_PROTOCOL_WPAPSKMIX", true},
};

std::u16string HeadingMarkup(const std::u16string& heading, const std::u16string& body) {
  return u"<left><h2>" + heading + u"</h2><br><hr color=#E9E9E9></left><br>" + body + u"</span>";
}

int ComboSelection(const CComboBox& combo) {
  if (!combo.m_hWnd || combo.GetCount() <= 0) return 0;
  const int selection = combo.GetCurSel();
  return selection < 0 ? 0 : selection;
}

// The item data of a list entry.
DWORD_PTR ComboData(const CComboBox& combo, int index) {
  return static_cast<DWORD_PTR>(::SendMessageW(combo.m_hWnd, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}

void SetComboData(CComboBox& combo, int index, DWORD_PTR data) {
  if (index >= 0)
    ::SendMessageW(combo.m_hWnd, CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data));
}

}  // namespace

BEGIN_MESSAGE_MAP(CWLSettingTemplateDlg, CSetupPage)
ON_WM_SHOWWINDOW()
ON_BN_CLICKED(CSetupPage::kNextId, OnBnClickedNext)
ON_BN_CLICKED(CSetupPage::kBackId, OnBnClickedBack)
ON_CBN_SELCHANGE(CWLSettingTemplateDlg::kSecurityId, OnSecuritySelChange)
ON_CBN_EDITCHANGE(CWLSettingTemplateDlg::kSecurityId, OnCbnEditchangeSecurity)
ON_MESSAGE(kSkinButtonClicked, OnButtonClicked)
END_MESSAGE_MAP()

CWLSettingTemplateDlg::CWLSettingTemplateDlg() : CSetupPage(kTemplateId, RememberedControl::OwnOnClick) {}

void CWLSettingTemplateDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, kTitleId, m_title);
  DDX_Control(dx, kSsidLabelId, m_ssidLabel);
  DDX_Control(dx, kInfrastructureId, m_infrastructure);
  DDX_Control(dx, kAdHocId, m_adHoc);
  DDX_Control(dx, kTypeHelpId, m_typeHelp);
  DDX_Control(dx, kSecurityLabelId, m_securityLabel);
  DDX_Control(dx, kSecurityId, m_security);
  DDX_Control(dx, kSecurityHelpId, m_securityHelp);
  DDX_Control(dx, kKeyIndexLabelId, m_keyIndexLabel);
  DDX_Control(dx, kKeyIndexId, m_keyIndex);
  DDX_Control(dx, kKeyLabelId, m_keyLabel);
  DDX_Control(dx, kKeyId, m_key);
  DDX_Control(dx, kShowKeyId, m_showKey);
  DDX_Control(dx, kNextId, m_next);
  DDX_Control(dx, kBackId, m_back);
  DDX_Text(dx, kKeyId, m_strKey);
}

BOOL CWLSettingTemplateDlg::OnInitDialog() {
  CSetupPage::OnInitDialog();
  SetDragAnywhere(1);
  m_nKeyIndex = 0;
  m_nSecurityChoice = 0;
  m_nOwnFocusCtrlId = 0;
  InitControlTexts();
  LayoutControls();
  return TRUE;
}

void CWLSettingTemplateDlg::InitControlTexts() {
  AttachText(m_title, kTitleId, u"IDS_STATIC_DLG_TLT_WL_SETTING", IDS_STATIC_DLG_TLT_WL_SETTING, kTitlePoints, true);
  AttachText(m_ssidLabel, kSsidLabelId, u"IDS_STATIC_WL_SETTING_LABEL_SSID", IDS_STATIC_WL_SETTING_LABEL_SSID,
             kBodyPoints);
  AttachRadio(m_infrastructure, kInfrastructureId, u"IDS_RADIO_TYPE_INFRA", IDS_RADIO_TYPE_INFRA);
  AttachRadio(m_adHoc, kAdHocId, u"IDS_RADIO_TYPE_ADHOC", IDS_RADIO_TYPE_ADHOC);
  AttachText(m_securityLabel, kSecurityLabelId, u"IDS_STATIC_SECURITY", IDS_STATIC_SECURITY, kBodyPoints);
  AttachText(m_keyIndexLabel, kKeyIndexLabelId, u"IDS_STATIC_KEYINDEX", IDS_STATIC_KEYINDEX, kBodyPoints);
  AttachText(m_keyLabel, kKeyLabelId, u"IDS_STATIC_LABEL_WEPKEY", IDS_STATIC_LABEL_WEPKEY, kBodyPoints);
  SetDlgItemTextByKey(m_hWnd, m_wLangID, kTypeGroupId, u"IDS_GROUP_NETWORK_TYPE", IDS_GROUP_NETWORK_TYPE);
  SetDlgItemTextByKey(m_hWnd, m_wLangID, kSecurityGroupId, u"IDS_GROUP_SECURITY", IDS_GROUP_SECURITY);
  m_showKey.SetWindowText(GetLocalizedString(m_wLangID, u"IDS_CHECKBOX_SHOW_PASSWORD", IDS_CHECKBOX_SHOW_PASSWORD).c_str());
  m_showKey.SetFontSize(kBodyPoints, TRUE);
  m_showKey.SetColor(1, kGreyText, FALSE);
  m_showKey.SetChecked(FALSE);
  if (m_cMask == 0) m_cMask = kMaskCharacter;
  AttachKeyBox(m_key, m_cMask);
  AttachBack(m_back);
  AttachButton(m_next, kNextId, u"IDS_BTN_NEXT", IDS_BTN_NEXT, kRoundedButton);

  const std::u16string what = GetLocalizedString(m_wLangID, u"IDS_BTN_WHAT", IDS_BTN_WHAT);
  const std::u16string heading = GetLocalizedString(m_wLangID, u"IDS_TITLE_TOOLTIP_MSG", IDS_TITLE_TOOLTIP_MSG);
  auto text = [this](const char16_t* key, UINT id) { return GetLocalizedString(m_wLangID, key, id); };
  for (UXStyle::CUXButtonImage* help : {&m_typeHelp, &m_securityHelp}) {
    help->SetWindowText(what.c_str());
    help->SetBitmapIds(kHelpBitmap, kHelpBitmap, kHelpBitmap, kHelpBitmap, kHelpBitmap);
  }
  if (!m_typeTip.m_hWnd) m_typeTip.Create(this, FALSE);
  AddMarkupToolTip(&m_typeHelp,
                   HeadingMarkup(heading, text(u"IDS_TYPE_GUIDE1", IDS_TYPE_GUIDE1) + u"\r\n\r\n" +
                                              text(u"IDS_TYPE_GUIDE2", IDS_TYPE_GUIDE2) + u"<br>"),
                   400, m_typeTip);
  m_typeTip.SetDirection(UXStyle::kBalloonAbove);
  if (!m_securityTip.m_hWnd) m_securityTip.Create(this, FALSE);
  AddMarkupToolTip(&m_securityHelp,
                   HeadingMarkup(heading, text(u"IDS_SECURITY_GUIDE1", IDS_SECURITY_GUIDE1) + u"\r\n\r\n" +
                                              text(u"IDS_SECURITY_GUIDE2", IDS_SECURITY_GUIDE2) + u"\r\n\r\n" +
                                              text(u"IDS_SECURITY_GUIDE3", IDS_SECURITY_GUIDE3)),
                   783, m_securityTip);
  m_securityTip.SetDirection(2);
}

void CWLSettingTemplateDlg::LayoutControls() {
  Place(m_title, 119, 156, 800, 30);
  Place(m_back, 55, 147, 47, 47);
  Place(m_next, 740, 480, 160, 40);
  Place(m_ssidLabel, 120, 240, 200, 25);
  Place(m_infrastructure, 323, 270, 240, 25);
  Place(m_adHoc, 323, 300, 240, 25);
  Place(m_typeHelp, 583, 270, 23, 23);
  Place(m_securityLabel, 120, 335, 180, 25);
  Place(m_security, 323, 335, 240, 20);
  Place(m_securityHelp, 583, 336, 23, 23);
  Place(m_keyIndexLabel, 120, 375, 180, 25);
  Place(m_keyIndex, 323, 375, 240, 20);
  Place(m_keyLabel, 120, 415, 180, 25);
  Place(m_key, 323, 415, 240, 26);
  Place(m_showKey, 323, 450, 240, 25);
}

void CWLSettingTemplateDlg::OnShowWindow(BOOL show, UINT status) {
  CTemplateDlg::OnShowWindow(show, status);
  if (!show) return;
  RefreshControls();
  SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_next.m_hWnd), TRUE);
}

int CWLSettingTemplateDlg::SecuritySelection() const { return ComboSelection(m_security); }

void CWLSettingTemplateDlg::RefreshControls() {
  const CPellacoreApp* app = GetPellacoreApp();
  const bool adHoc = app && app->m_wirelessNetworkSettings.m_dwNetworkType == 1;
  m_adHoc.SetChecked(adHoc);
  m_infrastructure.SetChecked(!adHoc);
  RebuildSecurityList();
  m_security.SetCurSel(0);
  FillKeyIndexList();
  SelectKeyIndex();
  UpdateKeyControls();
  UpdateData(FALSE);
}

void CWLSettingTemplateDlg::RebuildSecurityList() {
  int selection = SecuritySelection();
  m_security.ResetContent();
  const bool adHoc = AdHocChecked();
  for (DWORD index = 0; index < std::size(kSecurityEntries); ++index) {
    const SecurityEntry& entry = kSecurityEntries[index];
    if (entry.infrastructureOnly && adHoc) continue;
    const std::u16string name = GetLocalizedString(m_wLangID, entry.key, entry.id);
    const int at = m_security.AddString(name.c_str());
    if (at >= 0) SetComboData(m_security, at, index);
  }
  if (adHoc && (selection == 3 || selection == 4)) selection = 1;
  m_security.SetCurSel(selection);
  UpdateKeyControls();
}

void CWLSettingTemplateDlg::OnInfrastructureChosen() {
  RebuildSecurityList();
  // Key index 1 with "Auto" in front of it: the list shows "Auto".
  const int count = m_keyIndex.GetCount();
  for (int i = 0; i < count; ++i)
    if (static_cast<int>(ComboData(m_keyIndex, i)) == m_nKeyIndex) {
      if (i == 1) m_keyIndex.SetCurSel(0);
      break;
    }
}

void CWLSettingTemplateDlg::ChooseNetworkType(bool adHoc) {
  m_adHoc.SetChecked(adHoc);
  m_infrastructure.SetChecked(!adHoc);
  m_adHoc.Invalidate(FALSE);
  m_infrastructure.Invalidate(FALSE);
  if (adHoc)
    RebuildSecurityList();
  else
    OnInfrastructureChosen();
}

void CWLSettingTemplateDlg::UpdateKeyControls() {
  const int selection = SecuritySelection();
  m_nSecurityChoice = selection;
  const bool phrase = selection == 3 || selection == 4;
  const bool wep = selection == 2;
  const char16_t* labelKey = phrase ? u"IDS_STATIC_LABEL_PASSPHRASE" : u"IDS_STATIC_LABEL_WEPKEY";
  const UINT labelId = phrase ? IDS_STATIC_LABEL_PASSPHRASE : IDS_STATIC_LABEL_WEPKEY;
  if (m_keyLabel.m_hWnd) m_keyLabel.SetText(GetLocalizedString(m_wLangID, labelKey, labelId), FALSE);
  // A new limit leaves a longer key in the box as it is.
  if (phrase) m_key.SetLimitText(kMaxPassPhraseLength);
  if (wep) m_key.SetLimitText(kMaxWepKeyLength);
  const bool keyOn = phrase || wep;
  m_showKey.SetColor(1, keyOn ? RGB(0, 0, 0) : kGreyText, FALSE);
  for (CWnd* control : {static_cast<CWnd*>(&m_key), static_cast<CWnd*>(&m_showKey), static_cast<CWnd*>(&m_keyLabel)})
    if (control->m_hWnd) control->EnableWindow(keyOn);
  for (CWnd* control : {static_cast<CWnd*>(&m_keyIndexLabel), static_cast<CWnd*>(&m_keyIndex)})
    if (control->m_hWnd) control->EnableWindow(wep);
  UpdateKeyIndex();
  InvalidateStaticControls(this);
  if (m_key.m_hWnd) m_key.Invalidate();
  if (m_showKey.m_hWnd) m_showKey.Invalidate();
}

void CWLSettingTemplateDlg::UpdateKeyIndex() {
  if (m_keyIndex.m_hWnd && m_keyIndex.GetCount() > 0 && m_keyIndex.GetCurSel() >= 0)
    m_nKeyIndex = static_cast<int>(ComboData(m_keyIndex, m_keyIndex.GetCurSel()));
  if (m_nSecurityChoice != 2) m_nKeyIndex = 0;
  if (AdHocChecked() && m_nKeyIndex == 0) m_nKeyIndex = 1;
  FillKeyIndexList();
  SelectKeyIndex();
  InvalidateStaticControls(this);
  if (m_keyIndex.m_hWnd) m_keyIndex.Invalidate();
}

void CWLSettingTemplateDlg::FillKeyIndexList() {
  if (!m_keyIndex.m_hWnd) return;
  m_keyIndex.ResetContent();
  if (!AdHocChecked()) {
    const std::u16string automatic =
        GetLocalizedString(m_wLangID, u"IDS_WIRELESSSETTING_KEYINDEX_AUTO", IDS_WIRELESSSETTING_KEYINDEX_AUTO);
    SetComboData(m_keyIndex, m_keyIndex.AddString(automatic.c_str()), 0);
  }
  for (int index = 1; index <= 4; ++index) {
    const char16_t digit[2] = {static_cast<char16_t>(u'0' + index), 0};
    SetComboData(m_keyIndex, m_keyIndex.AddString(digit), static_cast<DWORD_PTR>(index));
  }
}

void CWLSettingTemplateDlg::SelectKeyIndex() {
  if (!m_keyIndex.m_hWnd) return;
  const int count = m_keyIndex.GetCount();
  for (int i = 0; i < count; ++i)
    if (static_cast<int>(ComboData(m_keyIndex, i)) == m_nKeyIndex) {
      m_keyIndex.SetCurSel(i);
      return;
    }
  m_keyIndex.SetCurSel(0);
}

void CWLSettingTemplateDlg::RefillFromSettings(const WirelessNetworkSettings& settings) {
  if (settings.m_dwNetworkType == 1) {
    m_adHoc.SetChecked(TRUE);
    m_infrastructure.SetChecked(FALSE);
    RebuildSecurityList();
  } else {
    m_infrastructure.SetChecked(TRUE);
    m_adHoc.SetChecked(FALSE);
    OnInfrastructureChosen();
  }
  m_security.SetCurSel(0);
  if (settings.m_dwEncryption < static_cast<DWORD>(m_security.GetCount()))
    m_security.SetCurSel(static_cast<int>(settings.m_dwEncryption));
  UpdateKeyControls();
  m_keyIndex.SetCurSel(0);
  const int count = m_keyIndex.GetCount();
  for (int i = 0; i < count; ++i)
    if (ComboData(m_keyIndex, i) == settings.m_dwKeyIndex) {
      m_keyIndex.SetCurSel(i);
      break;
    }
  const std::u16string* key = nullptr;
  if (settings.m_dwEncryption == 2) key = &settings.m_strWepKey;
  if (settings.m_dwEncryption == 3 || settings.m_dwEncryption == 4) key = &settings.m_strPassPhrase;
  m_strKey = key ? key->c_str() : u"";
  m_key.SetWindowText(m_strKey);
}

BOOL CWLSettingTemplateDlg::ValidateInput() { return ValidateSecurityChosen() && ValidateKey(); }

void CWLSettingTemplateDlg::ShowCheckFailure(const char16_t* key, UINT id, CWnd& focus) {
  ShowOverlay(TRUE);
  ShowLocalizedMessageBox(m_wLangID, m_hWnd, key, id, u"IDS_ERR_TITLE", IDS_ERR_TITLE, 0, 0, 40);
  ShowOverlay(FALSE);
  if (focus.m_hWnd) SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(focus.m_hWnd), TRUE);
}

BOOL CWLSettingTemplateDlg::ValidateSecurityChosen() {
  if (m_security.GetCount() > 0 && m_security.GetCurSel() > 0) return TRUE;
  ShowCheckFailure(u"MSG_ERR_SELECT_PROTOTOL", MSG_ERR_SELECT_PROTOTOL, m_security);
  return FALSE;
}

BOOL CWLSettingTemplateDlg::ValidateKey() {
  const int selection = SecuritySelection();
  const std::u16string key = m_strKey.GetString();
  if (selection == 2 && !IsValidWepKey(key)) {
    ShowCheckFailure(u"MSG_ERR_ENTERAPPWD_DLG_INCORRECT_WEPKEY", MSG_ERR_ENTERAPPWD_DLG_INCORRECT_WEPKEY, m_key);
    return FALSE;
  }
  if ((selection == 3 || selection == 4) && !IsValidPassPhrase(key)) {
    ShowCheckFailure(u"MSG_ERR_ENTERAPPWD_DLG_INCORRECT_PASSPHRASE", MSG_ERR_ENTERAPPWD_DLG_INCORRECT_PASSPHRASE,
                     m_key);
    return FALSE;
  }
  return TRUE;
}

CWnd* CWLSettingTemplateDlg::RememberedOrCheckedRadio() {
  CWnd* target = m_nOwnFocusCtrlId ? GetDlgItem(m_nOwnFocusCtrlId) : nullptr;
  if (!target) target = AdHocChecked() ? static_cast<CWnd*>(&m_adHoc) : static_cast<CWnd*>(&m_infrastructure);
  m_nOwnFocusCtrlId = 0;
  return target;
}

bool CWLSettingTemplateDlg::MoveFocusOnTab(bool shift) {
  const HWND focus = ::GetFocus();
  if (!focus) return false;
  const int id = ::GetDlgCtrlID(focus);
  CWnd* ssid = SsidBox();
  CWnd* target = nullptr;
  if (ssid && ssid->m_hWnd == focus) {
    if (!shift) target = RememberedOrCheckedRadio();
  } else if (id == kInfrastructureId || id == kAdHocId) {
    m_nOwnFocusCtrlId = id;
    target = shift ? ssid : static_cast<CWnd*>(&m_security);
  } else if (focus == m_security.m_hWnd || ::IsChild(m_security.m_hWnd, focus)) {
    if (shift) target = RememberedOrCheckedRadio();
  }
  if (!target || !target->m_hWnd) return false;
  SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(target->m_hWnd), TRUE);
  return true;
}

BOOL CWLSettingTemplateDlg::PreTranslateMessage(MSG* pMsg) {
  if (!pMsg) return CSetupPage::PreTranslateMessage(pMsg);
  for (UXStyle::CUXToolTip* tip : {&m_typeTip, &m_securityTip, &m_ssidTip})
    if (tip->m_hWnd) tip->RelayEvent(pMsg);
  const UINT message = pMsg->message;
  const HWND focus = ::GetFocus();
  if (message == WM_KEYDOWN && pMsg->wParam == VK_SPACE && focus && focus == m_showKey.m_hWnd) {
    m_showKey.SetChecked(!m_showKey.GetChecked());
    m_showKey.Invalidate();
    OnBnClickedShowPassword();
    return TRUE;
  }
  if (message == WM_KEYDOWN && pMsg->wParam == VK_TAB && MoveFocusOnTab(::GetKeyState(VK_SHIFT) < 0)) return TRUE;
  if (message == WM_KEYDOWN && pMsg->wParam == VK_SPACE && focus && focus == m_next.m_hWnd) return FALSE;
  if (message == WM_LBUTTONDOWN) {
    if (focus) m_nOwnFocusCtrlId = ::GetDlgCtrlID(focus);
    return FALSE;
  }
  if (message == WM_LBUTTONUP) {
    POINT point = pMsg->pt;
    for (UXStyle::CUXRadioButton* radio : {&m_adHoc, &m_infrastructure}) {
      if (!radio->m_hWnd) continue;
      CRect area;
      radio->GetWindowRect(&area);
      if (area.PtInRect(point)) ChooseNetworkType(radio == &m_adHoc);
    }
    return FALSE;
  }
  if (message == WM_KEYUP) {
    if (focus && focus == m_infrastructure.m_hWnd && m_infrastructure.GetChecked()) OnInfrastructureChosen();
    if (focus && focus == m_adHoc.m_hWnd && m_adHoc.GetChecked()) RebuildSecurityList();
  }
  return CSetupPage::PreTranslateMessage(pMsg);
}

LRESULT CWLSettingTemplateDlg::OnButtonClicked(WPARAM id, LPARAM) {
  switch (static_cast<int>(id)) {
    case kShowKeyId: OnBnClickedShowPassword(); break;
    case kInfrastructureId: ChooseNetworkType(false); break;
    case kAdHocId: ChooseNetworkType(true); break;
    default: break;
  }
  return 0;
}

void CWLSettingTemplateDlg::OnSecuritySelChange() { UpdateKeyControls(); }

void CWLSettingTemplateDlg::OnCbnEditchangeSecurity() {
  const int choice = m_nSecurityChoice >= 1 && m_nSecurityChoice <= 4 ? m_nSecurityChoice : 0;
  const SecurityEntry& entry = kSecurityEntries[choice];
  m_security.SetWindowText(GetLocalizedString(m_wLangID, entry.key, entry.id).c_str());
}

void CWLSettingTemplateDlg::OnBnClickedShowPassword() {
  m_key.SetPasswordChar(m_showKey.GetChecked() ? 0 : m_cMask);
  m_key.Invalidate();
}

void CWLSettingTemplateDlg::OnBnClickedNext() {
  CPellacoreApp* app = GetPellacoreApp();
  if (!app) return;
  UpdateData(TRUE);
  if (!ValidateInput()) return;
  if (CWinApp* winApp = AfxGetApp()) winApp->DoWaitCursor(1);
  WirelessNetworkSettings& settings = app->m_wirelessNetworkSettings;
  settings.m_strSsid = SsidText();
  settings.m_dwNetworkType = AdHocChecked() ? 1 : 0;
  const int selection = SecuritySelection();
  const std::u16string key = m_strKey.GetString();
  if (selection == 2) {
    settings.m_dwEncryption = 2;
    settings.m_strWepKey = key;
    settings.m_strPassPhrase.clear();
  } else if (selection == 3 || selection == 4) {
    settings.m_dwEncryption = static_cast<DWORD>(selection);
    settings.m_strPassPhrase = key;
    settings.m_strWepKey.clear();
  } else {
    settings.m_dwEncryption = 1;
    settings.m_strWepKey.clear();
    settings.m_strPassPhrase.clear();
  }
  if (m_keyIndex.GetCount() > 0 && m_keyIndex.GetCurSel() >= 0)
    settings.m_dwKeyIndex = static_cast<DWORD>(ComboData(m_keyIndex, m_keyIndex.GetCurSel()));
  LONG next = m_nNextPage;
  if (app->m_pEngineGate) LoadIpLists(*app);
  if (app->m_flow == 12) {
    next = 28;
    if (app->m_nConfigType != 6 && settings.m_dwNetworkType != 1 && app->m_pEngineGate) {
      QuerySettings query{};
      query.m_dwQueryKind = 4;
      std::u16string request;
      if (BuildQueryRequest(query, request) && app->m_pEngineGate->Is(request.c_str())) next = 26;
    }
  }
  Leave(next);
}

void CWLSettingTemplateDlg::OnBnClickedBack() {
  CPellacoreApp* app = GetPellacoreApp();
  if (!app) return;
  LONG next = 19;
  if (app->m_bManualWirelessEntry) {
    app->m_bManualWirelessEntry = 0;
    next = 24;
  }
  Leave(next);
}

// ------------------------------------------------------- the network name --

BEGIN_MESSAGE_MAP(CWirelessSettingDlg, CWLSettingTemplateDlg)
ON_EN_CHANGE(CWirelessSettingDlg::kSsidId, OnEnChangeSsid)
END_MESSAGE_MAP()

void CWirelessSettingDlg::DoDataExchange(CDataExchange* dx) {
  CWLSettingTemplateDlg::DoDataExchange(dx);
  DDX_Control(dx, kSsidId, m_ssid);
  DDX_Control(dx, kSsidHelpId, m_ssidHelp);
  DDX_Text(dx, kSsidId, m_strSsid);
}

BOOL CWirelessSettingDlg::OnInitDialog() {
  CWLSettingTemplateDlg::OnInitDialog();
  m_ssidHelp.SetWindowText(GetLocalizedString(m_wLangID, u"IDS_BTN_WHAT", IDS_BTN_WHAT).c_str());
  if (!m_ssidTip.m_hWnd) m_ssidTip.Create(this, FALSE);
  m_ssid.SetLimitText(kMaxSsidLength);
  m_ssid.SetMargins(0, 24);
  Place(m_ssid, 323, 240, 240, 26);
  m_ssid.EnableClearButton();
  m_ssidHelp.SetBitmapIds(kHelpBitmap, kHelpBitmap, kHelpBitmap, kHelpBitmap, kHelpBitmap);
  Place(m_ssidHelp, 583, 240, 23, 23);
  AddHeadingToolTip(&m_ssidHelp, u"IDS_TITLE_TOOLTIP_MSG", IDS_TITLE_TOOLTIP_MSG, u"IDS_MSG_SSID_GUIDE",
                    IDS_MSG_SSID_GUIDE, m_wLangID, 323, m_ssidTip);
  return TRUE;
}

void CWirelessSettingDlg::RefreshControls() {
  CWLSettingTemplateDlg::RefreshControls();
  const CPellacoreApp* app = GetPellacoreApp();
  if (app && app->m_nSetupEntryState == 3) {
    RefillFromSettings(app->m_wirelessNetworkSettings);
    m_strSsid = app->m_wirelessNetworkSettings.m_strSsid.c_str();
    m_ssid.SetWindowText(m_strSsid);
  }
  m_next.EnableWindow(TRUE);
}

BOOL CWirelessSettingDlg::ValidateSsid() {
  const int length = m_strSsid.GetLength();
  if (length >= 1 && length <= kMaxSsidLength) return TRUE;
  ShowOkBox(*this, u"MSG_ERR_INCORRECT_SSID", MSG_ERR_INCORRECT_SSID);
  if (m_ssid.m_hWnd) SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_ssid.m_hWnd), TRUE);
  return FALSE;
}

BOOL CWirelessSettingDlg::ValidateInput() { return ValidateSsid() && CWLSettingTemplateDlg::ValidateInput(); }

void CWirelessSettingDlg::OnEnChangeSsid() {
  UpdateData(TRUE);
  m_next.EnableWindow(TRUE);
}
