#include "pages/search/FaxSettingPages.h"

#include "app/ShellHelpers.h"
#include "app/SystemHelpers.h"
#include "client/EngineGate.h"
#include "client/EngineReply.h"
#include "client/EngineRequest.h"
#include "lang/Localization.h"
#include "lang/LocalizedMessageBox.h"
#include "lang/resource.h"
#include "pages/install/InstallPage.h"
#include "pages/search/DeviceSetupSteps.h"
#include "pages/search/IpSettingPages.h"
#include "settings/FaxCountries.h"
#include "skin/UXMessageBox.h"

namespace {

struct FaxRow {
  int labelId;
  const char16_t* labelKey;
  UINT labelStringId;
  int helpId;
  const char16_t* guideKey;
  UINT guideId;
};

// The seven fields in page order: five choices, the header name, the fax
// number.
const FaxRow kFaxRows[7] = {
    {1106, u"IDS_LABEL_COUNTRY", IDS_LABEL_COUNTRY, 1124, u"IDS_FAXSETTING_DLG_COUNTRY_GUIDE",
     IDS_FAXSETTING_DLG_COUNTRY_GUIDE},
    {1119, u"IDS_LABEL_LINE", IDS_LABEL_LINE, 1135, u"IDS_FAXSETTING_DLG_LINETYPE_GUIDE",
     IDS_FAXSETTING_DLG_LINETYPE_GUIDE},
    {1122, u"IDS_LABEL_TONE_PALSE", IDS_LABEL_TONE_PALSE, 1141, u"IDS_FAXSETTING_DLG_TONE_PULSE_GUIDE",
     IDS_FAXSETTING_DLG_TONE_PULSE_GUIDE},
    {1121, u"IDS_LABEL_RECEIVE_MODE", IDS_LABEL_RECEIVE_MODE, 1138, u"IDS_FAXSETTING_DLG_RECEVEMODE_GUIDE",
     IDS_FAXSETTING_DLG_RECEVEMODE_GUIDE},
    {1107, u"IDS_LABEL_DRPD", IDS_LABEL_DRPD, 1126, u"IDS_FAXSETTING_DLG_DRPD_GUIDE", IDS_FAXSETTING_DLG_DRPD_GUIDE},
    {1109, u"IDS_LABEL_HEADER_NAME", IDS_LABEL_HEADER_NAME, 1129, u"IDS_FAXSETTING_DLG_FAX_HEADER_GUIDE",
     IDS_FAXSETTING_DLG_FAX_HEADER_GUIDE},
    {1108, u"IDS_LABEL_FAX_NUMBER", IDS_LABEL_FAX_NUMBER, 1128, u"IDS_FAXSETTING_DLG_FAX_NUMBER_GUIDE",
     IDS_FAXSETTING_DLG_FAX_NUMBER_GUIDE},
};
constexpr int kComboIds[5] = {CFAXSettingTemplateDlg::kCountryId, CFAXSettingTemplateDlg::kLineTypeId,
                              CFAXSettingTemplateDlg::kTonePulseId, CFAXSettingTemplateDlg::kReceiveModeId,
                              CFAXSettingTemplateDlg::kDrpdId};

// Adds the rows of `table` whose codes the list holds, in the list's order.
void AddListedRows(CComboBox& combo, const std::vector<LONG>& codes, std::span<const FaxTableRow> table,
                   const CTemplateDlg* page) {
  for (LONG code : codes)
    for (const FaxTableRow& row : table)
      if (row.number == code) {
        install_pages::AddComboItem(combo, TextOfId(page->m_wLangID, row.stringId), code);
        break;
      }
}

void AddAllRows(CComboBox& combo, std::span<const FaxTableRow> table, const CTemplateDlg* page) {
  for (const FaxTableRow& row : table)
    install_pages::AddComboItem(combo, TextOfId(page->m_wLangID, row.stringId), row.number);
}

void SelectCode(CComboBox& combo, LONG code) {
  combo.SetCurSel(combo.GetCount() > 0 ? 0 : -1);
  for (int i = 0; i < combo.GetCount(); ++i)
    if (static_cast<LONG>(install_pages::ComboData(combo, i)) == code) {
      combo.SetCurSel(i);
      break;
    }
}

std::u16string WindowText(const CWnd& control) {
  CString text;
  if (control.m_hWnd) control.GetWindowText(text);
  return text.str();
}

void AttachHelp(CWnd* page, UXStyle::CUXButtonImage& help, int id, LANGID lang) {
  if (!help.m_hWnd) help.SubclassDlgItem(id, page);
  help.SetBitmapIds(CIPSettingDlg::kWhatBitmap, CIPSettingDlg::kWhatBitmap, CIPSettingDlg::kWhatBitmap,
                    CIPSettingDlg::kWhatBitmap, CIPSettingDlg::kWhatBitmap);
  help.SetWindowText(GetLocalizedString(lang, u"IDS_BTN_WHAT", IDS_BTN_WHAT).c_str());
}

}  // namespace

bool IsValidFaxHeaderName(const std::u16string& name) {
  if (name.size() > 23) return false;
  for (char16_t c : name)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

bool IsValidFaxNumber(const std::u16string& number) {
  if (number.size() > 20) return false;
  for (char16_t c : number)
    if (!((c >= u'0' && c <= u'9') || c == u' ' || c == u'+')) return false;
  return true;
}

// --------------------------------------------------------------------- 32 --

BEGIN_MESSAGE_MAP(CFAXSettingTemplateDlg, CSetupPage)
ON_BN_CLICKED(CSetupPage::kBackId, OnBackClicked)
END_MESSAGE_MAP()

CFAXSettingTemplateDlg::CFAXSettingTemplateDlg() : CSetupPage(kTemplateId, RememberedControl::OwnOnClick) {}

BOOL CFAXSettingTemplateDlg::OnInitDialog() {
  CSetupPage::OnInitDialog();
  InitControlTexts();
  LayoutControls();
  FillCombos();
  return TRUE;
}

BOOL CFAXSettingTemplateDlg::PreTranslateMessage(MSG* pMsg) {
  if (!pMsg) return FALSE;
  if (pMsg->message == WM_LBUTTONDOWN)
    if (HWND focus = ::GetFocus()) m_nOwnFocusCtrlId = ::GetDlgCtrlID(focus);
  for (UXStyle::CUXToolTip* tip : {&m_fieldTip, &m_numberTip})
    if (tip->m_hWnd) tip->RelayEvent(pMsg);
  return UXStyle::CUXDialog::PreTranslateMessage(pMsg);
}

void CFAXSettingTemplateDlg::InitControlTexts() {
  if (!m_titleArea.m_hWnd) m_titleArea.SubclassDlgItem(1297, this);
  // The title area has no text of its own: out of sight, it does not paint
  // over the band.
  if (m_titleArea.m_hWnd) m_titleArea.ShowWindow(SW_HIDE);
  AttachText(m_title, kTitleId, u"IDS_STATIC_DLG_TLT_FAX_SETTING", IDS_STATIC_DLG_TLT_FAX_SETTING, kTitlePoints);
  for (int i = 0; i < 7; ++i)
    AttachText(m_labels[i], kFaxRows[i].labelId, kFaxRows[i].labelKey, kFaxRows[i].labelStringId, kBodyPoints);
  for (int i = 0; i < 5; ++i)
    if (!m_combos[i].m_hWnd) m_combos[i].SubclassDlgItem(kComboIds[i], this);
  struct Edit {
    UXStyle::CUXEditBox& box;
    int id, limit;
  } const edits[] = {{m_headerName, kHeaderNameId, 23}, {m_faxNumber, kFaxNumberId, 20}};
  for (const Edit& e : edits) {
    if (!e.box.m_hWnd) e.box.SubclassDlgItem(e.id, this);
    if (!e.box.m_hWnd) continue;
    e.box.LimitText(e.limit);
    e.box.EnableClearButton();
    e.box.SendMessage(EM_SETMARGINS, EC_RIGHTMARGIN, MAKELPARAM(0, 24));
  }
  if (!m_fieldTip.m_hWnd) m_fieldTip.Create(this, FALSE);
  m_fieldTip.SetNotify(TRUE);
  if (!m_numberTip.m_hWnd) m_numberTip.Create(this, FALSE);
  m_numberTip.SetNotify(TRUE);
  for (int i = 0; i < 7; ++i) {
    AttachHelp(this, m_helps[i], kFaxRows[i].helpId, m_wLangID);
    AddHeadingToolTip(&m_helps[i], u"IDS_TITLE_TOOLTIP_MSG", IDS_TITLE_TOOLTIP_MSG, kFaxRows[i].guideKey,
                      kFaxRows[i].guideId, m_wLangID, i < 6 ? 323 : 341, i < 6 ? m_fieldTip : m_numberTip);
  }
  AttachButton(m_next, kNextId, u"IDS_BTN_NEXT", IDS_BTN_NEXT, kPlainButton);
  AttachBack(m_back);
}

void CFAXSettingTemplateDlg::LayoutControls() {
  Place(m_titleArea, 118, 67, 200, 80);
  Place(m_title, 119, 156, 800, 30);
  Place(m_back, 55, 147, 47, 47);
  Place(m_next, 740, 480, 160, 40);
  for (int i = 0; i < 5; ++i) {
    Place(m_labels[i], 120, 205 + 40 * i, 190, 25);
    Place(m_combos[i], 315, 200 + 40 * i, 240, 20);
    Place(m_helps[i], 575, 200 + 40 * i, 23, 23);
  }
  Place(m_labels[5], 120, 405, 190, 25);
  Place(m_headerName, 315, 400, 240, 26);
  Place(m_helps[5], 575, 400, 23, 23);
  Place(m_labels[6], 120, 445, 190, 25);
  Place(m_faxNumber, 315, 440, 240, 26);
  Place(m_helps[6], 575, 440, 23, 23);
}

void CFAXSettingTemplateDlg::FillCombos() {
  const CPellacoreApp* app = GetPellacoreApp();
  for (UXStyle::CUXComboBox& combo : m_combos) {
    if (combo.m_hWnd) combo.ResetContent();
  }
  if (!app) return;
  AddListedRows(m_combos[0], app->m_faxCountryList.values, FaxCountryTable(), this);
  AddListedRows(m_combos[1], app->m_faxLineTypeList.values, FaxLineTypeTable(), this);
  AddListedRows(m_combos[2], app->m_faxTonePulseList.values, FaxDialTypeTable(), this);
  AddAllRows(m_combos[3], FaxReceiveModeTable(), this);
  AddAllRows(m_combos[4], FaxDrpdPatternTable(), this);
  for (UXStyle::CUXComboBox& combo : m_combos) combo.SetItemSizes(240, 20);
}

void CFAXSettingTemplateDlg::OnBackClicked() {
  const CPellacoreApp* app = GetPellacoreApp();
  const ModelSettings* model = CurrentSetupModel();
  LONG next = 15;
  if (model && model->m_bConnectionUsb && !model->m_bConnectionNet)
    next = 35;
  else if (app && app->m_nConfigType == 4)
    next = 19;
  Leave(next);
}

BEGIN_MESSAGE_MAP(CFAXSettingDlg, CFAXSettingTemplateDlg)
ON_WM_SHOWWINDOW()
ON_BN_CLICKED(CSetupPage::kNextId, OnNextClicked)
END_MESSAGE_MAP()

BOOL CFAXSettingDlg::OnInitDialog() { return CFAXSettingTemplateDlg::OnInitDialog(); }

void CFAXSettingDlg::OnShowWindow(BOOL show, UINT status) {
  CTemplateDlg::OnShowWindow(show, status);
  const CPellacoreApp* app = GetPellacoreApp();
  if (!show || !app) return;
  const FaxSettings& fax = app->m_faxSettings;
  const LONG codes[5] = {fax.m_nCountry, fax.m_nLineType, fax.m_nTonePulse, fax.m_nReceiveMode, fax.m_nDrpdPattern};
  for (int i = 0; i < 5; ++i) SelectCode(m_combos[i], codes[i]);
  m_headerName.SetWindowText(fax.m_szHeaderName);
  m_faxNumber.SetWindowText(fax.m_szFaxNumber);
  if (m_next.m_hWnd) SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_next.m_hWnd), TRUE);
}

void CFAXSettingDlg::OnNextClicked() {
  CPellacoreApp* app = GetPellacoreApp();
  if (!app) return;
  const std::u16string header = WindowText(m_headerName), number = WindowText(m_faxNumber);
  struct Check {
    bool valid;
    const char16_t* key;
    UINT id;
    CWnd& box;
  } const checks[] = {
      {IsValidFaxHeaderName(header), u"MSG_ERR_INCORRECT_HEADER_NAME", MSG_ERR_INCORRECT_HEADER_NAME, m_headerName},
      {IsValidFaxNumber(number), u"MSG_ERR_INCORRECT_FAX_NUMBER", MSG_ERR_INCORRECT_FAX_NUMBER, m_faxNumber}};
  for (const Check& c : checks) {
    if (c.valid) continue;
    ShowOverlay(TRUE);
    ShowLocalizedMessageBox(m_wLangID, m_hWnd, c.key, c.id, u"IDS_ERR_TITLE", IDS_ERR_TITLE, 0, 0, 40);
    ShowOverlay(FALSE);
    c.box.SetFocus();
    return;
  }
  bool all = true;
  for (const UXStyle::CUXComboBox& combo : m_combos) all = all && combo.GetCurSel() >= 0;
  if (all) {
    FaxSettings& fax = app->m_faxSettings;
    struct Field {
      LONG& code;
      WCHAR* text;
      size_t size;
    } const fields[5] = {{fax.m_nCountry, fax.m_szCountryName, std::size(fax.m_szCountryName)},
                         {fax.m_nLineType, fax.m_szLineTypeName, std::size(fax.m_szLineTypeName)},
                         {fax.m_nTonePulse, fax.m_szTonePulseName, std::size(fax.m_szTonePulseName)},
                         {fax.m_nReceiveMode, fax.m_szReceiveModeName, std::size(fax.m_szReceiveModeName)},
                         {fax.m_nDrpdPattern, fax.m_szDrpdPatternName, std::size(fax.m_szDrpdPatternName)}};
    for (int i = 0; i < 5; ++i) {
      const int selected = m_combos[i].GetCurSel();
      fields[i].code = static_cast<LONG>(install_pages::ComboData(m_combos[i], selected));
      CString text;
      m_combos[i].GetLBText(selected, text);
      CopyToField(fields[i].text, fields[i].size, text.str());
    }
    CopyToField(fax.m_szHeaderName, header);
    CopyToField(fax.m_szFaxNumber, number);
  }
  Leave(33);
}

// --------------------------------------------------------------------- 35 --

BEGIN_MESSAGE_MAP(CConnectTelephoneDlg, CSetupPage)
ON_WM_SHOWWINDOW()
ON_BN_CLICKED(CSetupPage::kNextId, OnNextClicked)
ON_BN_CLICKED(CSetupPage::kBackId, OnBackClicked)
END_MESSAGE_MAP()

CConnectTelephoneDlg::CConnectTelephoneDlg() : CSetupPage(kTemplateId, RememberedControl::OwnOnClick) {}

BOOL CConnectTelephoneDlg::OnInitDialog() {
  CSetupPage::OnInitDialog();
  InitControlTexts();
  LayoutControls();
  return TRUE;
}

void CConnectTelephoneDlg::InitControlTexts() {
  if (!m_titleArea.m_hWnd) m_titleArea.SubclassDlgItem(kTitleAreaId, this);
  if (m_titleArea.m_hWnd) m_titleArea.ShowWindow(SW_HIDE);
  AttachText(m_title, kTitleId, u"IDS_STATIC_DLG_TLT_CONNECT_TELEPHONE_LINE", IDS_STATIC_DLG_TLT_CONNECT_TELEPHONE_LINE,
             kTitlePoints);
  AttachButton(m_next, kNextId, u"IDS_BTN_NEXT", IDS_BTN_NEXT, kPlainButton);
  AttachBack(m_back);
}

void CConnectTelephoneDlg::LayoutControls() {
  Place(m_titleArea, 118, 67, 200, 80);
  Place(m_title, 119, 156, 800, 30);
  Place(m_back, 55, 147, 47, 47);
  Place(m_next, 740, 480, 160, 40);
  if (CWnd* picture = GetDlgItem(kPictureId)) picture->MoveWindow(317, 262, 360, 248, FALSE);
}

void CConnectTelephoneDlg::OnShowWindow(BOOL show, UINT status) {
  CTemplateDlg::OnShowWindow(show, status);
  if (show && m_next.m_hWnd) SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_next.m_hWnd), TRUE);
}

void CConnectTelephoneDlg::OnNextClicked() {
  CPellacoreApp* app = GetPellacoreApp();
  if (!app) return;
  if (CWinApp* winApp = AfxGetApp()) winApp->DoWaitCursor(1);
  app->m_bBack = 0;
  app->m_vecDevices.clear();
  const ModelSettings* model = CurrentSetupModel();
  const bool usb = model && model->m_bConnectionUsb, net = model && model->m_bConnectionNet;
  if (!usb) {
    if (net) app->m_nConfigType = 4;
    Leave(net ? 19 : 15);
    return;
  }
  if (net) {
    Leave(15);
    return;
  }
  app->m_nConfigType = 1;
  if (!app->m_pEngineGate) return;
  CEngineGate& gate = *app->m_pEngineGate;
  if (gate.EnumTarget(TitleOnlyRequest(u"USB Connection").c_str()) < 1) {
    Leave(12);
    return;
  }
  SelectFirstUsbTarget(*app, false);
  LoadFaxLists(*app);
  const std::u16string request = TitleOnlyRequest(u"Current Fax Settings");
  DWORD needed = 0;
  if (gate.Get(request.c_str(), nullptr, 0, &needed) || needed == 0) {
    Leave(15);
    return;
  }
  std::u16string buffer((needed + 1) / 2 + 1, u'\0');
  FaxSettings read{};
  if (gate.Get(request.c_str(), buffer.data(), needed, &needed) && ReadFaxSettings(buffer.c_str(), read)) {
    app->m_faxSettings = read;
  } else {
    ShowOverlay(TRUE);
    MessageBoxLabels labels = LocalizedMessageBoxLabels(m_wLangID);
    labels.ok = GetLocalizedString(m_wLangID, u"IDS_BTN_OK", IDS_BTN_OK);
    UXStyle::ShowUXMessageBox(GetLocalizedString(m_wLangID, u"IDS_WARNING_TITLE", IDS_WARNING_TITLE),
                              GetLocalizedString(m_wLangID, u"MSG_ERR_NOT_GET", MSG_ERR_NOT_GET), labels, 0, this, 0,
                              18, 14, 40, 0);
    ShowOverlay(FALSE);
  }
  Leave(32);
}

void CConnectTelephoneDlg::OnBackClicked() {
  CPellacoreApp* app = GetPellacoreApp();
  if (app) app->m_bBack = 1;
  const ModelSettings* model = CurrentSetupModel();
  const bool faxOnly = model && !model->m_bFeatureIp && !model->m_bFeatureWireless && model->m_bFeatureFax;
  Leave(faxOnly ? 8 : 14);
}

// ---------------------------------------------------------------------- 4 --

ClickHereLine ComposeClickHereLine(const std::u16string& sentence, std::u16string phrase) {
  if (phrase == u"Handmatige instelling") phrase += u"en";
  if (phrase.find(u'&') != std::u16string::npos) phrase.erase(0, 1);
  auto lower = [](std::u16string text) {
    for (char16_t& c : text)
      if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    return text;
  };
  const size_t at = phrase.empty() ? std::u16string::npos : lower(sentence).find(lower(phrase));
  ClickHereLine line;
  if (at == std::u16string::npos) {
    // Not in the sentence: the phrase follows it as the link.
    line.text = sentence + u" ;" + phrase + u";";
    line.phraseAt = sentence.size() + 1;
    return line;
  }
  line.phraseAt = at;
  line.text = sentence.substr(0, at) + u";" + sentence.substr(at, phrase.size()) + u";" +
              sentence.substr(at + phrase.size());
  if (at == 0) line.text.erase(0, 1);
  return line;
}

BEGIN_MESSAGE_MAP(CConnectViaWPSDlg, CSetupPage)
ON_WM_SHOWWINDOW()
ON_BN_CLICKED(CSetupPage::kNextId, OnNextClicked)
ON_BN_CLICKED(CSetupPage::kBackId, OnBackClicked)
ON_BN_CLICKED(CConnectViaWPSDlg::kCancelId, OnCancelClicked)
END_MESSAGE_MAP()

CConnectViaWPSDlg::CConnectViaWPSDlg() : CSetupPage(kTemplateId, RememberedControl::OwnOnClick) {}

BOOL CConnectViaWPSDlg::OnInitDialog() {
  CSetupPage::OnInitDialog();
  LayoutControls();
  InitControlTexts();
  LayoutControls();
  UpdateData(FALSE);
  return TRUE;
}

void CConnectViaWPSDlg::InitControlTexts() {
  if (!m_titleArea.m_hWnd) m_titleArea.SubclassDlgItem(kTitleAreaId, this);
  if (m_titleArea.m_hWnd) m_titleArea.ShowWindow(SW_HIDE);
  AttachText(m_title, kTitleId, u"IDS_STATIC_DLG_TLT_WPS", IDS_STATIC_DLG_TLT_WPS, kTitlePoints);
  AttachText(m_step1Title, kStep1TitleId, u"IDS_STATIC_WPS_HINT_TITLE", IDS_STATIC_WPS_HINT_TITLE, 13);
  AttachText(m_step1, kStep1Id, u"IDS_STATIC_WPS_HINT", IDS_STATIC_WPS_HINT, 12);
  AttachText(m_step2Title, kStep2TitleId, u"IDS_STATIC_WPS_HINT1_TITLE", IDS_STATIC_WPS_HINT1_TITLE, 13);
  AttachText(m_step2, kStep2Id, u"IDS_STATIC_WPS_HINT1", IDS_STATIC_WPS_HINT1, 12);
  AttachButton(m_next, kNextId, u"IDS_BTN_NEXT", IDS_BTN_NEXT, kPlainButton);
  AttachButton(m_cancel, kCancelId, u"IDS_BTN_CANCEL", IDS_BTN_CANCEL, 0);
  AttachBack(m_back);
  const ClickHereLine line =
      ComposeClickHereLine(GetLocalizedString(m_wLangID, u"IDS_BTN_CLICK_HERE", IDS_BTN_CLICK_HERE),
                           GetLocalizedString(m_wLangID, u"IDS_BTN_MANUAL", IDS_BTN_MANUAL));
  if (!m_clickHere) {
    if (line.phraseAt == 0)
      m_clickHere = std::make_unique<UXStyle::CUXHyperLink>();
    else
      m_clickHere = std::make_unique<UXStyle::CUXStaticText>();
    m_clickHere->SubclassDlgItem(kClickHereId, this);
  }
  if (m_clickHere->m_hWnd) {
    m_clickHere->SetTextAlign(UXStyle::CUXStaticText::kLeft | UXStyle::CUXStaticText::kBottom, FALSE);
    m_clickHere->SetText(line.text, FALSE);
    m_clickHere->SetFontSize(kBodyPoints, FALSE);
    if (line.phraseAt == 0)
      m_clickHere->SplitIntoLinkSegments({1, 1}, {u"", u""});
    else
      m_clickHere->SplitIntoLinkSegments({2, 1}, {u"", u""});
    m_clickHere->FitChainToText();
  }
  for (int i = 0; i < 3; ++i) {
    CWnd* picture = GetDlgItem(kPictureIds[i]);
    if (!picture) continue;
    CRect size;
    picture->GetClientRect(&size);
    if (HBITMAP bitmap = LoadCachedBitmap(kPictureBitmaps[i], size.Width(), size.Height()))
      picture->SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
  }
}

void CConnectViaWPSDlg::LayoutControls() {
  Place(m_titleArea, 118, 67, 200, 80);
  Place(m_title, 119, 156, 900, 60);
  Place(m_back, 55, 147, 47, 47);
  Place(m_next, 740, 480, 160, 40);
  Place(m_step1Title, 120, 220, 350, 20);
  Place(m_step1, 120, 240, 310, 70);
  Place(m_step2Title, 500, 220, 350, 20);
  Place(m_step2, 500, 240, 310, 70);
  const RECT pictures[3] = {{245, 315, 368, 430}, {452, 343, 570, 407}, {659, 315, 782, 430}};
  for (int i = 0; i < 3; ++i)
    if (CWnd* picture = GetDlgItem(kPictureIds[i]))
      picture->MoveWindow(pictures[i].left, pictures[i].top, pictures[i].right - pictures[i].left,
                          pictures[i].bottom - pictures[i].top, FALSE);
  if (CWnd* line = GetDlgItem(kClickHereId)) line->MoveWindow(120, 450, 600, 20, FALSE);
  for (int id : {kCancelId, kHiddenLinkId})
    if (CWnd* hidden = GetDlgItem(id)) hidden->ShowWindow(SW_HIDE);
}

LRESULT CConnectViaWPSDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NULL && static_cast<int>(wParam) == kClickHereId) {
    Leave(0);
    return 0;
  }
  return CSetupPage::WindowProc(message, wParam, lParam);
}

void CConnectViaWPSDlg::OnShowWindow(BOOL show, UINT status) {
  CTemplateDlg::OnShowWindow(show, status);
  if (show && m_next.m_hWnd) SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_next.m_hWnd), TRUE);
}

void CConnectViaWPSDlg::OnNextClicked() { Leave(7); }

void CConnectViaWPSDlg::OnBackClicked() { Leave(49); }

void CConnectViaWPSDlg::OnCancelClicked() { ConfirmExit(); }
