// The device-finder wizard's pages and search details (see Wizard.h).
#include "Wizard.h"

#include <cstring>
#include <string>

#include "AdcModule.h"
#include "AdcResource.h"
#include "Workers.h"
#include "pal/codepage.h"
#include "pal/gdi.h"
#include "pal/screen_gdi.h"
#include "pal/strings.h"

namespace {

constexpr const char* kLimitedBroadcast = "255.255.255.255";
constexpr const char* kIpxBroadcast = "00000000:FFFFFFFFFFFF";
constexpr int kTitlePoints = 9;
constexpr int kWideRowPixels = 520;

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

void Enable(HWND dialog, int id, bool on) {
  if (HWND control = GetDlgItem(dialog, id)) EnableWindow(control, on ? TRUE : FALSE);
}

void Answer(HWND window, LONG_PTR value) { SetWindowLongPtrW(window, DWLP_MSGRESULT, value); }

// The community may hold printable ASCII and half-width katakana only.
bool IsCommunityCharacter(char16_t c) { return (c >= 0x20 && c <= 0x7E) || (c >= 0xFF61 && c <= 0xFF9F); }

}  // namespace

// --- search details -------------------------------------------------------------

CBroadcastDetailDialog::CBroadcastDetailDialog(const CAdcWizardUI* wizard)
    : CUiDialog(IDD_ADC_SEARCH_DETAILS),
      wizard_(wizard),
      address_field_(IDC_ADC_BROADCAST_ADDRESS),
      transport_(wizard->HasIpv4()   ? ZPH_TRANSPORT_IPV4
                 : wizard->HasIpv6() ? ZPH_TRANSPORT_IPV6
                                     : ZPH_TRANSPORT_IPX) {}

const char* CBroadcastDetailDialog::Target() const {
  if (transport_ == ZPH_TRANSPORT_IPV4 || transport_ == ZPH_TRANSPORT_IPV6)
    return specify_broadcast_ ? broadcast_ : kLimitedBroadcast;
  return kIpxBroadcast;
}

INT_PTR CBroadcastDetailDialog::OnInitDialog() {
  const bool ip = transport_ == ZPH_TRANSPORT_IPV4 || transport_ == ZPH_TRANSPORT_IPV6;
  CheckRadioButton(window_, IDC_ADC_TCPIP, IDC_ADC_IPX, ip ? IDC_ADC_TCPIP : IDC_ADC_IPX);
  CheckDlgButton(window_, IDC_ADC_SPECIFY_BROADCAST, specify_broadcast_ ? BST_CHECKED : BST_UNCHECKED);
  address_field_.Init(window_, broadcast_);
  if (!wizard_->HasIpv4() && !wizard_->HasIpv6()) {
    CheckDlgButton(window_, IDC_ADC_TCPIP, BST_UNCHECKED);
    Enable(window_, IDC_ADC_TCPIP, false);
  }
  if (!wizard_->HasIpx()) {
    CheckDlgButton(window_, IDC_ADC_IPX, BST_UNCHECKED);
    Enable(window_, IDC_ADC_IPX, false);
  }
  if (wizard_->HasIpv6() && !wizard_->HasIpv4()) {
    CheckDlgButton(window_, IDC_ADC_SPECIFY_BROADCAST, BST_UNCHECKED);
    Enable(window_, IDC_ADC_SPECIFY_BROADCAST, false);
    address_field_.Disable();
  }
  ApplyEnablingRule();
  return TRUE;
}

void CBroadcastDetailDialog::ApplyEnablingRule() {
  if (Checked(window_, IDC_ADC_TCPIP)) {
    // Without IPv4 a typed broadcast address could not be used: nothing changes.
    if (!wizard_->HasIpv4()) return;
    Enable(window_, IDC_ADC_SPECIFY_BROADCAST, true);
    address_field_.Enable(Checked(window_, IDC_ADC_SPECIFY_BROADCAST));
  } else if (Checked(window_, IDC_ADC_IPX)) {
    Enable(window_, IDC_ADC_SPECIFY_BROADCAST, false);
    address_field_.Disable();
  }
}

INT_PTR CBroadcastDetailDialog::OnCommand(int id, HWND, int code) {
  if (address_field_.OnCommand(id, code)) return TRUE;
  switch (id) {
    case IDC_ADC_TCPIP:
    case IDC_ADC_IPX:
      // The two radios sit in groups of their own around the check box.
      if (code == BN_CLICKED) {
        CheckRadioButton(window_, IDC_ADC_TCPIP, IDC_ADC_IPX, id);
        ApplyEnablingRule();
      }
      return TRUE;
    case IDC_ADC_SPECIFY_BROADCAST:
      if (code == BN_CLICKED) ApplyEnablingRule();
      return TRUE;
    case IDOK: {
      transport_ = Checked(window_, IDC_ADC_TCPIP) ? ZPH_TRANSPORT_IPV4 : ZPH_TRANSPORT_IPX;
      char typed[32];
      if (address_field_.GetValue(typed, sizeof typed)) AdcCopyText(broadcast_, typed);
      specify_broadcast_ = Checked(window_, IDC_ADC_SPECIFY_BROADCAST);
      EndDialog(window_, IDOK);
      return TRUE;
    }
    case IDCANCEL:
      EndDialog(window_, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

// --- first page -------------------------------------------------------------------

CSelectMethodPage::CSelectMethodPage(CAdcDevice* device, const CAdcWizardUI* wizard)
    : CUiWizPage(IDD_ADC_SELECT_METHOD, kFirst, 0, IDD_ADC_BROADCAST, IDC_ADC_TITLE, kTitlePoints),
      device_(device),
      details_(wizard),
      community_(IDC_ADC_COMMUNITY, IDC_ADC_COMMUNITY_NOTE, IDC_ADC_COMMUNITY_LABEL) {}

INT_PTR CSelectMethodPage::OnInitDialog() {
  community_.SetShown(device_->CommunitySet());
  community_.Init(window_, device_->Community());
  CheckRadioButton(window_, IDC_ADC_BROADCAST, IDC_ADC_SPECIFY_ADDRESS, IDC_ADC_BROADCAST);
  SetNextPage(IDD_ADC_BROADCAST);
  return TRUE;
}

INT_PTR CSelectMethodPage::OnCommand(int id, HWND, int code) {
  if (community_.OnCommand(id, code)) return TRUE;
  if (code != BN_CLICKED) return FALSE;
  switch (id) {
    case IDC_ADC_BROADCAST:
      SetNextPage(IDD_ADC_BROADCAST);
      return TRUE;
    case IDC_ADC_SPECIFY_ADDRESS:
      SetNextPage(IDD_ADC_INPUT_ADDRESS);
      return TRUE;
    case IDC_ADC_SEARCH_DETAILS:
      details_.DoModal(tools_, window_);
      return TRUE;
    default:
      return FALSE;
  }
}

bool CSelectMethodPage::OnNotify(int id, NMHDR* header) {
  if (header && header->code == PSN_WIZNEXT && community_.Shown()) {
    WCHAR typed[40] = {};
    const int n = community_.GetTextW(typed, 40);
    bool valid = true;
    for (int i = 0; i < n; ++i) valid = valid && IsCommunityCharacter(typed[i]);
    if (!valid) {
      community_.RestorePreset();
      SetFocus(GetDlgItem(window_, IDC_ADC_COMMUNITY));
      device_->ShowWarning(window_, IDS_ADC_INVALID_COMMUNITY);
      Answer(window_, -1);
      return true;
    }
    char community[64] = {};
    const int bytes = WideCharToMultiByte(CP_ACP, 0, typed, -1, community, sizeof community, nullptr, nullptr);
    if (bytes > 0 && bytes - 1 <= 32) device_->SetWorkingCommunity(community);
  }
  return CUiWizPage::OnNotify(id, header);
}

// --- found printers ---------------------------------------------------------------

CBroadcastPage::CBroadcastPage(CAdcDevice* device)
    : CUiWizPage(IDD_ADC_BROADCAST, kLast, IDD_ADC_SELECT_METHOD, 0, IDC_ADC_TITLE, kTitlePoints), device_(device) {}

bool CBroadcastPage::OnNotify(int id, NMHDR* header) {
  if (!header) return false;
  if (header->code == PSN_SETACTIVE) {
    if (Search()) return CUiWizPage::OnNotify(id, header);
    // Nothing to choose from: back to the first page.
    if (wizard_) wizard_->GoToPage(window_, IDD_ADC_SELECT_METHOD);
    return true;
  }
  if (header->code == PSN_WIZFINISH) {
    Answer(window_, Finish() ? FALSE : TRUE);
    return true;
  }
  return CUiWizPage::OnNotify(id, header);
}

// The search runs with the search details of the first page; its rows are
// copied into the list once it succeeded, so that a search given up and
// still running never writes into a page.
bool CBroadcastPage::Search() {
  HWND list = GetDlgItem(window_, IDC_ADC_FOUND_LIST);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  INT tab_stop = 60;
  SendMessageW(list, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&tab_stop));
  auto* first = static_cast<CSelectMethodPage*>(wizard_ ? wizard_->FindPage(IDD_ADC_SELECT_METHOD) : nullptr);
  if (!first) return false;
  search_transport_ = first->Details().Transport();
  CDeviceFinder* finder = AdcNew<CDeviceFinder>(device_, first->Details().Target(), search_transport_);
  if (!finder) {
    device_->ShowError(window_, IDS_ADC_OUT_OF_MEMORY);
    return false;
  }
  const bool found = finder->Run(window_);
  if (found) {
    HDC screen = GetDC(nullptr);
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(list, WM_GETFONT, 0, 0));
    HGDIOBJ previous = screen && font ? SelectObject(screen, font) : nullptr;
    LONG widest = 0;
    for (const CFoundList::Row& row : finder->Found().Rows()) {
      const std::u16string text = pal::ToUtf16(row.text);
      const LRESULT at = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
      if (at < 0) continue;
      SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(at), row.item_data);
      SIZE size{};
      if (screen && GetTextExtentPoint32W(screen, text.c_str(), static_cast<int>(text.size()), &size) &&
          size.cx > widest)
        widest = size.cx;
    }
    if (previous) SelectObject(screen, previous);
    if (screen) ReleaseDC(nullptr, screen);
    if (widest > kWideRowPixels) SendMessageW(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest), 0);
    SendMessageW(list, LB_SETCURSEL, 0, 0);
  }
  device_->KeepWorker(finder);
  return found;
}

bool CBroadcastPage::Finish() {
  HWND list = GetDlgItem(window_, IDC_ADC_FOUND_LIST);
  const LRESULT selected = SendMessageW(list, LB_GETCURSEL, 0, 0);
  if (selected < 0) {
    device_->ShowWarning(window_, IDS_ADC_SELECT_A_PRINTER);
    return false;
  }
  device_->FixVersion(static_cast<std::int32_t>(SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(selected), 0)));
  WCHAR row[512] = {};
  if (SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(selected), 0) >= 512) return false;
  SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(row));
  std::string address = pal::ToUtf8(row);
  address = address.substr(0, address.find('\t'));
  return device_->RetrieveFromAddress(window_, address.c_str(), search_transport_, IDS_ADC_SELECTED_UNUSABLE);
}

// --- printer address --------------------------------------------------------------

CInputAddressPage::CInputAddressPage(CAdcDevice* device, const CAdcWizardUI* wizard)
    : CUiWizPage(IDD_ADC_INPUT_ADDRESS, kLast, IDD_ADC_SELECT_METHOD, 0, IDC_ADC_TITLE, kTitlePoints),
      device_(device),
      wizard_(wizard),
      name_field_(IDC_ADC_NAME_OR_IP),
      ipx_field_(IDC_ADC_IPX_NETWORK),
      kind_(wizard->HasIpv4() || wizard->HasIpv6() ? 1 : 2) {}

INT_PTR CInputAddressPage::OnInitDialog() {
  name_field_.Init(window_, "");
  ipx_field_.Init(window_, "");
  if (!wizard_->HasIpv4() && !wizard_->HasIpv6()) Enable(window_, IDC_ADC_TCPIP, false);
  if (!wizard_->HasIpx()) Enable(window_, IDC_ADC_IPX, false);
  CheckDlgButton(window_, IDC_ADC_GET_NOW, get_now_ ? BST_CHECKED : BST_UNCHECKED);
  ApplyKind();
  return TRUE;
}

void CInputAddressPage::ApplyKind() {
  CheckRadioButton(window_, IDC_ADC_TCPIP, IDC_ADC_IPX, kind_ == 1 ? IDC_ADC_TCPIP : IDC_ADC_IPX);
  const bool ip = wizard_->HasIpv4() || wizard_->HasIpv6();
  name_field_.Enable(kind_ == 1 && ip);
  ipx_field_.Enable(kind_ == 2 && wizard_->HasIpx());
}

INT_PTR CInputAddressPage::OnCommand(int id, HWND, int code) {
  if (name_field_.OnCommand(id, code) || ipx_field_.OnCommand(id, code)) return TRUE;
  if (code != BN_CLICKED) return FALSE;
  switch (id) {
    case IDC_ADC_TCPIP:
      kind_ = 1;
      ApplyKind();
      return TRUE;
    case IDC_ADC_IPX:
      kind_ = 2;
      ApplyKind();
      return TRUE;
    case IDC_ADC_GET_NOW:
      get_now_ = Checked(window_, IDC_ADC_GET_NOW);
      return TRUE;
    default:
      return FALSE;
  }
}

bool CInputAddressPage::OnNotify(int id, NMHDR* header) {
  if (header && header->code == PSN_WIZFINISH) {
    const bool done = Finish();
    if (!done) {
      // The focus moves on from the button the user pressed.
      HWND sheet = GetParent(window_);
      PostMessageW(sheet, WM_KEYDOWN, VK_TAB, 0);
      PostMessageW(sheet, WM_KEYUP, VK_TAB, 0);
    }
    Answer(window_, done ? FALSE : TRUE);
    return true;
  }
  return CUiWizPage::OnNotify(id, header);
}

bool CInputAddressPage::Finish() {
  char address[260] = {};
  const bool read = kind_ == 1 ? name_field_.GetValue(address, sizeof address)
                               : ipx_field_.GetValue(address, sizeof address);
  if (!read) {
    device_->ShowWarning(window_, IDS_ADC_INCORRECT_ADDRESS);
    return false;
  }
  if (get_now_)
    return device_->RetrieveFromAddress(window_, address, kind_ == 1 ? ZPH_TRANSPORT_IPV4 : ZPH_TRANSPORT_IPX,
                                        IDS_ADC_ADDRESS_UNUSABLE);
  // Only the address is wanted: no printer is asked.
  device_->SetNetworkAddress(address);
  device_->SetResultCode(8);
  return true;
}

// --- the wizard -------------------------------------------------------------------

CAdcWizardUI::CAdcWizardUI(CAdcDevice* device) : CUiWizard(&device->UiTools()), device_(device) {}

INT_PTR CAdcWizardUI::Run(HWND parent) {
  CTamsinDll& tamsin = device_->Tamsin();
  SetTransports(tamsin.ZPHTransportAvailable(ZPH_TRANSPORT_IPV4), tamsin.ZPHTransportAvailable(ZPH_TRANSPORT_IPV6),
                device_->Mode() != 2 && tamsin.ZPHTransportAvailable(ZPH_TRANSPORT_IPX));
  const bool built = AddPage(AdcNew<CSelectMethodPage>(device_, this)) && AddPage(AdcNew<CBroadcastPage>(device_)) &&
                     AddPage(AdcNew<CInputAddressPage>(device_, this));
  if (!built) {
    device_->ShowError(nullptr, IDS_ADC_OUT_OF_MEMORY);
    return -1;
  }
  SetIcon(IDI_ADC_WIZARD);
  // Until a page finishes with a printer or an address, the user has cancelled.
  device_->SetResultCode(4);
  const INT_PTR finished = CUiWizard::Run(parent);
  if (finished != 1) device_->SetResultCode(4);
  return finished;
}
