#include "pages/search/EnterIPDlg.h"

#include <atomic>
#include <new>

#include "app/PellacoreApp.h"
#include "client/EngineGate.h"
#include "client/EngineReply.h"
#include "engine/AnsiText.h"
#include "lang/LocalizedMessageBox.h"
#include "lang/resource.h"
#include "pages/WorkerLink.h"
#include "pages/search/DeviceSetupSteps.h"
#include "pages/search/DiscoverySearch.h"
#include "pages/search/EnterCommunityNameDlg.h"
#include "pal/handles.h"
#include "pal/modules.h"
#include "pal/process.h"
#include "pal/sync.h"
#include "pal/winsock.h"

namespace {

constexpr int kOkButtonType = 3, kCancelButtonType = 2;
constexpr WCHAR kMaskCharacter = 0x25CF;
constexpr WORD kWinsockVersion = 0x0202;
constexpr DWORD kWlanOptionQuery = 1;

std::atomic<int> g_runningChecks{0};

struct Resolver {
  LPFN_WSASTARTUP startup = nullptr;
  LPFN_WSACLEANUP cleanup = nullptr;
  LPFN_GETADDRINFO getaddrinfo = nullptr;
  LPFN_FREEADDRINFO freeaddrinfo = nullptr;
};

const Resolver* BindResolver() {
  static Resolver api;
  static const bool bound = [] {
    HMODULE module = LoadLibraryW(u"ws2_32.dll");
    if (!module) return false;
    api.startup = reinterpret_cast<LPFN_WSASTARTUP>(GetProcAddress(module, "WSAStartup"));
    api.cleanup = reinterpret_cast<LPFN_WSACLEANUP>(GetProcAddress(module, "WSACleanup"));
    api.getaddrinfo = reinterpret_cast<LPFN_GETADDRINFO>(GetProcAddress(module, "getaddrinfo"));
    api.freeaddrinfo = reinterpret_cast<LPFN_FREEADDRINFO>(GetProcAddress(module, "freeaddrinfo"));
    return api.startup && api.cleanup && api.getaddrinfo && api.freeaddrinfo;
  }();
  return bound ? &api : nullptr;
}

struct ThreadBlock {
  std::shared_ptr<CEnterIPDlg::Check> check;
};

}  // namespace

BOOL IsResolvableAddress(const std::u16string& address) {
  if (address.empty() || address == u"0.0.0.0" || address == u"255.255.255.255") return FALSE;
  std::string ansi;
  if (!WideToAnsiString(address, &ansi) || ansi.empty()) return FALSE;
  ansi.resize(std::char_traits<char>::length(ansi.c_str()));
  const Resolver* api = BindResolver();
  if (!api) return FALSE;
  WSADATA data{};
  if (api->startup(kWinsockVersion, &data) != 0) return FALSE;
  PADDRINFOA found = nullptr;
  const ADDRINFOA hints{};
  const int code = api->getaddrinfo(ansi.c_str(), nullptr, &hints, &found);
  if (found) api->freeaddrinfo(found);
  api->cleanup();
  return code == 0 ? TRUE : FALSE;
}

BEGIN_MESSAGE_MAP(CEnterIPDlg, CBandDialog)
ON_WM_SHOWWINDOW()
ON_MESSAGE(CEnterIPDlg::kCheckResult, OnCheckResult)
ON_BN_CLICKED(CEnterIPDlg::kOkId, OnOK)
ON_BN_CLICKED(CEnterIPDlg::kCancelId, OnCancel)
END_MESSAGE_MAP()

CEnterIPDlg::CEnterIPDlg(CWnd* parent) : CBandDialog(kTemplateId, parent) {}

CEnterIPDlg::~CEnterIPDlg() {
  AbandonCheck();
}

void CEnterIPDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, kTitleId, m_title);
  DDX_Control(dx, kMessageId, m_message);
  DDX_Control(dx, kAddressLabelId, m_addressLabel);
  DDX_Control(dx, kCommunityLabelId, m_communityLabel);
  DDX_Control(dx, kAddressId, m_address);
  DDX_Control(dx, kCommunityId, m_community);
  DDX_Control(dx, kOkId, m_ok);
  DDX_Control(dx, kCancelId, m_cancel);
  DDX_Text(dx, kAddressId, m_strAddress);
}

BOOL CEnterIPDlg::OnInitDialog() {
  CBandDialog::OnInitDialog();
  InitTexts();
  LayoutControls();
  return TRUE;
}

void CEnterIPDlg::InitTexts() {
  m_title.SetText(Text(IDS_ENTER_IP_DLG_TITLE), FALSE);
  m_message.SetText(Text(IDS_ENTER_IP_DLG_MSG), FALSE);
  m_addressLabel.SetText(Text(IDS_ENTER_IP_IPADDRESS_TEXT), FALSE);
  m_ok.SetWindowText(Text(IDS_BTN_OK).c_str());
  m_cancel.SetWindowText(Text(IDS_BTN_CANCEL).c_str());
  m_communityLabel.SetText(Text(IDS_ENTER_COMMUNITY_NAME_TEXT), FALSE);
  SetBkColor(0xFFFFFF);
  ShowParentOverlay(TRUE);
  m_ok.SetButtonType(kOkButtonType);
  m_cancel.SetButtonType(kCancelButtonType);
  m_address.SetLimitText(kAddressLimit);
  m_community.SetLimitText(kCommunityLimit);
  m_community.SetPasswordChar(kMaskCharacter);
  m_communityLabel.SetFontSize(14, FALSE);
}

void CEnterIPDlg::LayoutControls() {
  CRect client;
  GetClientRect(&client);
  const int h = client.Height();
  m_title.SetFontSize(20, FALSE);
  m_title.MoveWindow(160, 35, 744, 80, TRUE);
  m_message.SetFontSize(14, FALSE);
  m_message.MoveWindow(160, 75, 744, 60, TRUE);
  m_addressLabel.SetFontSize(14, FALSE);
  m_addressLabel.MoveWindow(160, 155, 270, 30, TRUE);
  m_communityLabel.SetFontSize(14, FALSE);
  m_communityLabel.MoveWindow(160, 190, 270, 30, TRUE);
  for (auto [box, y] : {std::pair{&m_address, 155}, std::pair{&m_community, 190}}) {
    box->MoveWindow(440, y, 464, 26, TRUE);
    box->EnableClearButton();
    box->SetMargins(0, 25);
  }
  m_cancel.MoveWindow(784, h - 65, 120, 30, TRUE);
  m_ok.MoveWindow(644, h - 65, 120, 30, TRUE);
}

void CEnterIPDlg::OnShowWindow(BOOL show, UINT status) {
  CBandDialog::OnShowWindow(show, status);
  if (show && m_address.m_hWnd) SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_address.m_hWnd), TRUE);
}

void CEnterIPDlg::EnableInputs(BOOL enable) {
  for (CWnd* control : {static_cast<CWnd*>(&m_ok), static_cast<CWnd*>(&m_cancel), static_cast<CWnd*>(&m_address),
                        static_cast<CWnd*>(&m_community)})
    if (control->m_hWnd) control->EnableWindow(enable);
}

void CEnterIPDlg::OnOK() {
  if (m_check) return;
  UpdateData(TRUE);
  CPellacoreApp* app = GetPellacoreApp();
  auto check = std::make_shared<Check>();
  check->address = m_strAddress.GetString();
  CString community;
  m_community.GetWindowText(community);
  check->communityBox = community.GetString();
  check->storedCommunity = app ? app->m_strCommunityName : std::u16string();
  check->gate = app ? app->m_pEngineGate : nullptr;
  check->link = std::make_shared<CWorkerLink>(m_hWnd);
  auto* block = new (std::nothrow) ThreadBlock{check};
  HANDLE thread = block ? ::CreateThread(nullptr, 0, &CheckAddressThreadProc, block, 0, nullptr) : nullptr;
  if (!thread) {
    delete block;
    SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_address.m_hWnd), TRUE);
    return;
  }
  m_check = check;
  m_hWorker = thread;
  EnableInputs(FALSE);
}

DWORD CEnterIPDlg::CheckAddressThreadProc(LPVOID parameter) {
  std::unique_ptr<ThreadBlock> block(static_cast<ThreadBlock*>(parameter));
  ++g_runningChecks;
  try {
    const LPARAM result = RunCheck(*block->check);
    block->check->link->Post(kCheckResult, 0, result);
  } catch (...) {
    // A check that fails reports nothing; Cancel stays open to the user.
  }
  block.reset();
  --g_runningChecks;
  return 0;
}

int CEnterIPDlg::RunningChecks() {
  return g_runningChecks.load();
}

LPARAM CEnterIPDlg::RunCheck(Check& check) {
  if (!IsResolvableAddress(check.address)) return kUnresolvable;
  if (check.link && check.link->StopRequested()) return kNotSupported;
  std::u16string community = check.communityBox;
  bool search = true;
  if (community.empty()) {
    if (check.storedCommunity.empty())
      search = false;
    else
      community = u"public";
  }
  // Communities are case-sensitive: only the very same name is the stored one.
  if (search) {
    community = u"\"" + community + u"\"";
    if (community == check.storedCommunity) search = false;
  }
  if (search) {
    check.newCommunity = true;
    check.community = community;
    std::u16string request;
    if (!check.gate ||
        !BuildEnumTargetSnmpRequest(2, u"1", {{u"ro_community_name", community}}, request) ||
        check.gate->EnumTarget(request.c_str()) < 1)
      return kNotSupported;
  }
  if (!check.gate || (check.link && check.link->StopRequested())) return kNotSupported;
  DeviceRecord target{};
  CopyToField(target.m_szIpAddress, check.address);
  std::u16string document;
  if (!BuildTargetInfoXml(target, document)) return kNotSupported;
  DWORD needed = 0;
  if (check.gate->SetTarget(document.c_str(), nullptr, 0, &needed)) {
    check.selected = true;
    return kSelected;
  }
  if (needed == 0) return kNotSupported;
  std::u16string answer((needed / 2) + 1, u'\0');
  const BOOL answered = check.gate->SetTarget(document.c_str(), answer.data(), needed, &needed);
  DeviceRecord device{};
  if (!ReadDeviceRecord(answer.c_str(), device)) device = DeviceRecord{};
  check.device = device;
  check.replied = true;
  check.selected = answered != FALSE;
  return answered ? kSelected : kNotSupported;
}

void CEnterIPDlg::ShowError(const char16_t* key, UINT id) {
  ShowOverlay(TRUE);
  ShowLocalizedMessageBox(m_wLangID, m_hWnd, key, id, u"IDS_ERR_TITLE", IDS_ERR_TITLE, 0, 0, 40);
  ShowAncestorOverlays(TRUE);
  SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_address.m_hWnd), TRUE);
  ShowOverlay(FALSE);
}

LRESULT CEnterIPDlg::OnCheckResult(WPARAM, LPARAM result) {
  std::shared_ptr<Check> check = std::move(m_check);
  if (m_hWorker) {
    ::WaitForSingleObject(m_hWorker, INFINITE);
    ::CloseHandle(m_hWorker);
    m_hWorker = nullptr;
  }
  if (!check) return 0;
  CPellacoreApp* app = GetPellacoreApp();
  // A new community stays in force whether the selection worked or not.
  if (app && check->newCommunity) {
    app->m_bUseCommunity = 1;
    app->m_strCommunityName = check->community;
  }
  if (result == kUnresolvable || result == kNotSupported) {
    EnableInputs(TRUE);
    ShowError(result == kUnresolvable ? u"MSG_ERR_INCORRECT_IPADDRESS" : u"MSG_ERR_NOT_SUPPORT_PRINTER",
              result == kUnresolvable ? MSG_ERR_INCORRECT_IPADDRESS : MSG_ERR_NOT_SUPPORT_PRINTER);
    return 0;
  }
  if (result != kSelected) return 0;
  if (app && check->replied) app->m_curDevice = check->device;
  CEngineGate* gate = app ? app->m_pEngineGate : nullptr;
  if (app && app->m_flow == 12) {
    QuerySettings query{};
    query.m_dwQueryKind = kWlanOptionQuery;
    std::u16string request;
    if (!gate || !BuildQueryRequest(query, request) || !gate->Is(request.c_str())) {
      // The inputs come back, so that the user can give another address.
      EnableInputs(TRUE);
      ShowError(u"MSG_ERR_NOT_CONNECT_WLMODULE_CONTENT", MSG_ERR_NOT_CONNECT_WLMODULE_CONTENT);
      return 0;
    }
  }
  if (app && gate) {
    LoadEngineList(*gate, u"IP Mode List", &ReadIpModeList, app->m_ipModeList);
    LoadEngineList(*gate, u"IPv4 Mode List", &ReadIpv4ModeList, app->m_ipv4ModeList);
  }
  ShowAncestorOverlays(FALSE);
  EndDialog(IDOK);
  return 0;
}

void CEnterIPDlg::AbandonCheck() {
  if (m_check && m_check->link) {
    m_check->link->Detach();
    m_check->link->RequestStop();
  }
  m_check.reset();
  // The thread keeps its own copy of the check and ends by itself.
  if (m_hWorker) {
    ::CloseHandle(m_hWorker);
    m_hWorker = nullptr;
  }
}

void CEnterIPDlg::OnCancel() {
  AbandonCheck();
  ShowParentOverlay(FALSE);
  EndDialog(IDCANCEL);
}

BOOL CEnterIPDlg::PreTranslateMessage(MSG* pMsg) {
  RepaintLabelsOnInput(pMsg);
  return CBandDialog::PreTranslateMessage(pMsg);
}
