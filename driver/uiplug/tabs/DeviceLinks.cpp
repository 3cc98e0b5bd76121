/*
 * Handles controls that talk to the printer, start another program or open a web page, and the
 * options page that depends on what the printer reported. Printer queries run through
 * CADCInfomationControl, and their outcome reaches the page through the settings and a posted
 * control update. The link picture polls a per-printer value on a timer, keeps the last reading
 * and leaves showing or hiding to its state update. Changes made by hand on the options page clear
 * "NetworkAddress", so an address found earlier is not kept for a changed setup.
 */
#include <cctype>
#include <memory>
#include <vector>

#include "AdcInfomationControl.h"
#include "BidiExe.h"
#include "CtrlSupport.h"
#include "DspInfo.h"
#include "TabCommons.h"
#include "constraints/CstMessage.h"
#include "constraints/CstResults.h"
#include "pal/controls.h"
#include "pal/gdi.h"
#include "pal/shell.h"
#include "pal/strings.h"
#include "pal/user.h"
#include "settings/PrinterUserKey.h"
#include "tabs/DeviceLinkControls.h"
#include "util/CoreUtil.h"
#include "util/PrinterData.h"
#include "pal/spooler.h"

namespace Kvpf {

namespace {

constexpr char16_t kBidiSubkey[] = u"Printer Bidi";

bool IsIPv4Literal(const std::string& text) {
  int parts = 0;
  size_t at = 0;
  while (at <= text.size()) {
    const size_t dot = text.find('.', at);
    const std::string part = text.substr(at, dot == std::string::npos ? std::string::npos : dot - at);
    // At most three characters, all checked to be digits, means std::stoi below can neither throw
    // nor overflow.
    if (part.empty() || part.size() > 3) return false;
    for (char c : part)
      if (c < '0' || c > '9') return false;
    if (std::stoi(part) > 255) return false;
    ++parts;
    if (dot == std::string::npos) break;
    at = dot + 1;
  }
  return parts == 4;
}

bool IsIPv6Literal(const std::string& text) {
  if (text.size() < 2 || text.find(':') == std::string::npos) return false;
  int colons = 0;
  for (char c : text) {
    if (c == ':')
      ++colons;
    else if (!std::isxdigit(static_cast<unsigned char>(c)) && c != '.')
      return false;
  }
  return colons >= 2 && colons <= 7 && text.find(":::") == std::string::npos;
}

bool IsHostName(const std::string& text) {
  if (text.empty() || text.size() > 253 || text.front() == '-' || text.front() == '.') return false;
  // Letters, digits, hyphens and dots are the whole alphabet, so a slash, colon, space or quote
  // cannot get into the address built from the name. The cast matters because isalnum is undefined
  // for negative char values.
  for (char c : text)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.') return false;
  return true;
}

void ShiftWithPlainLayout(CCtrlBase& control, bool withTitle) {
  LayoutShift shift;
  // The layout moves just when the data manager reports a shift; otherwise the controls keep their
  // places.
  if (!GetNoFinisherShift(control.GetDataMgr(), shift)) return;
  // The shift says how far the controls go left and up.
  const SIZE offset{shift.cx, shift.cy};
  control.MoveByDialogUnits(offset, control.GetCtrlWindow());
  if (withTitle && control.GetTitleWindow()) control.MoveByDialogUnits(offset, control.GetTitleWindow());
}

void ForgetNetworkAddress(IDataMgr& data) { data.SetValue("NetworkAddress", ""); }

}  // namespace

std::u16string PrinterWebAddress(const std::string& address) {
  std::string host = address;
  // Brackets come off before the tests, since none of them accepts a bracket. "[fe80::1]" becomes
  // "fe80::1" and is bracketed again in the result, where bare colons would read as a port
  // separator. "[]" is too short to strip and ends as an empty result.
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  if (IsIPv6Literal(host)) return u"http://[" + pal::ToUtf16(host) + u"]/";
  if (IsIPv4Literal(host) || IsHostName(host)) return u"http://" + pal::ToUtf16(host) + u"/";
  return {};
}

bool StartBidiProgram(IDataMgr& data) {
  CBidiExe program;
  // Execute runs only after Init succeeded.
  return program.Init(&data) && program.Execute(true);
}

// ---------------------------------------------------------------- printer status

bool CButton_PrinterStatus::RetrieveAddress(std::string& address) {
  CADCInfomationControl retrieval(GetDialog(), &GetDataMgr());
  const AdcResult result = retrieval.Retrieve(kAdcAddressMode, address);
  // Either result code will do, but an empty address still counts as failure, so the caller has
  // something to build a page address from.
  return (result == kAdcOk || result == kAdcAddressOnly) && !address.empty();
}

bool CButton_PrinterStatus::OpenPrinterWebPage() {
  std::string address;
  if (!RetrieveAddress(address)) return false;
  const std::u16string page = PrinterWebAddress(address);
  if (page.empty()) return false;
  // ShellExecuteW reports success as a value above 32; smaller values are error codes carried in
  // the handle type.
  return reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, u"open", page.c_str(), u"", u"", SW_SHOW)) > 32;
}

LRESULT CButton_PrinterStatus::OnCommand(CMsgInfo& msg) {
  if (HIWORD(msg.wParam) != BN_CLICKED) return 0;
  // The same class serves two buttons, and the feature name picks the action.
  if (GetFeature() == "InvokeBidi")
    StartBidiProgram(GetDataMgr());
  else
    OpenPrinterWebPage();
  SetFocus(GetButtonWindow());
  return CButton::OnCommand(msg);
}

// ---------------------------------------------------------------- link and logo

CActionBitmap_BidiLink::~CActionBitmap_BidiLink() {
  if (link_record_ && GetCtrlWindow()) KillTimer(GetCtrlWindow(), kRequestTimer);
}

bool CActionBitmap_BidiLink::Initialize(CToolTip* toolTip) {
  // The record marks that polling has begun: a repeated Initialize does not start it again, and
  // WindowProc ignores timer messages without it. While communication is not "On", no record is
  // made, link_ stays 0 and the picture stays hidden.
  if (IsFeatureValue(GetDataMgr(), "BiDirectionalCommunication", "On") && !link_record_) {
    link_record_ = std::make_unique<LinkRecord>(LinkRecord{GetDataMgr().GetPrinterHandle(), kBidiSubkey});
    // With no callback given, the ticks arrive as WM_TIMER in WindowProc. The first one comes
    // after a full period, so the picture is hidden for at least that long.
    if (GetCtrlWindow()) SetTimer(GetCtrlWindow(), kRequestTimer, kPeriod, nullptr);
  }
  return CCtrlBase::Initialize(toolTip);
}

LRESULT CActionBitmap_BidiLink::WindowProc(CMsgInfo& msg) {
  if (msg.message == WM_TIMER && link_record_) {
    DWORD value = 0;
    // The value is read into a local first, so a failed read leaves the last known link state in
    // place.
    if (ReadPrinterUserDword(link_record_->printer, link_record_->subkey, u"BidiLink", &value)) link_ = value;
    // The tick changes just link_; the visible effect is left to UpdateState.
    PostMessageW(GetDialog(), WM_UPDATECONTROLS, static_cast<WPARAM>(GetCtrlId()), 0);
  }
  return CActionBitmap::WindowProc(msg);
}

LRESULT CActionBitmap_BidiLink::UpdateState(LPARAM arg) {
  const LRESULT result = CActionBitmap::UpdateState(arg);
  if (HWND window = GetCtrlWindow()) {
    // This has to follow the base update, whose own idea of visibility would otherwise win.
    // Exactly 1 means linked; other values, nonzero ones included, hide and disable the picture.
    ShowWindow(window, link_ == 1 ? SW_SHOW : SW_HIDE);
    EnableWindow(window, link_ == 1);
  }
  return result;
}

LRESULT CActionBitmap_BidiLink::OnClick(CMsgInfo&) {
  StartBidiProgram(GetDataMgr());
  return 1;
}

LRESULT CActionBitmap_Corporation::OnInitDialog(LPARAM arg) {
  const LRESULT result = UpdateState(arg);
  std::vector<std::string> bitmap;
  // The resource number is the second value of the attribute, so a shorter list leaves the control
  // as UpdateState made it.
  if (GetDataMgr().GetFeatureAttributeValues(GetFeature(), "*Bitmap:", bitmap) != S_OK || bitmap.size() < 2)
    return result;
  const UINT id = static_cast<UINT>(ParseULongAuto(bitmap[1].c_str()));
  HMODULE module = GetLayoutResourceModule(GetDataMgr(), id, 2);  // RT_BITMAP
  if (!module) return result;
  HBITMAP picture = LoadBitmapHandle(module, static_cast<int>(id));
  if (!picture || !GetCtrlWindow()) return result;
  SendMessageW(GetCtrlWindow(), STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture));
  BITMAP info{};
  // The control takes the bitmap's own pixel size. SWP_NOMOVE makes the two zero coordinates
  // meaningless, so the position stays.
  if (GetObjectW(picture, sizeof info, &info))
    SetWindowPos(GetCtrlWindow(), nullptr, 0, 0, info.bmWidth, info.bmHeight, SWP_NOMOVE | SWP_NOZORDER);
  return result;
}

LRESULT CActionBitmap_Corporation::OnClick(CMsgInfo&) {
  std::u16string address;
  if (GetDataMgr().LoadDefaultString(kAddressText, address) && !address.empty())
    ShellExecuteW(nullptr, u"open", address.c_str(), nullptr, nullptr, SW_SHOW);
  return 1;
}

// ---------------------------------------------------------------- output colour and method

bool CBitmapCtrl_OutputColor::Initialize(CToolTip* toolTip) {
  // Moves the picture alone; the combos below pass true to take their titles along.
  ShiftWithPlainLayout(*this, false);
  return CCtrlBase::Initialize(toolTip);
}

bool CComboBox_OutputColor::Initialize(CToolTip* toolTip) {
  ShiftWithPlainLayout(*this, true);
  // A feature the model lacks is hidden and the base Initialize is skipped.
  if (!IsFeatureInModel()) {
    SetDisplayState(kDspHidden, nullptr);
    return false;
  }
  return CComboBox::Initialize(toolTip);
}

// ---------------------------------------------------------------- installable options

void CButton_DefaultOptions::RestoreDefaults() {
  IDataMgr& data = GetDataMgr();
  ForgetNetworkAddress(data);
  // The order counts: the base class restores its defaults first, then the two creep sizes are
  // set, and the constraint solutions come last, so they are worked out from the restored values
  // and may override them.
  CButton::RestoreDefaults();
  for (const char* feature : {"NormalPaperCreepSize", "ThickPaperCreepSize"}) {
    std::vector<std::string> defaults;
    // The first listed default is taken; a creep size without one keeps its value.
    if (data.GetFeatureAttributeValues(feature, "DefaultOption", defaults) == S_OK && !defaults.empty())
      data.SetValue(feature, defaults.front());
  }
  CFinalSolutionsInfo solutions;
  // Solutions are written directly with SetValue, without asking the user.
  if (data.GetFinalSolutions(nullptr, 0, "AllProp", "OPEN", solutions))
    for (const CstRecord& solution : solutions.GetList()) data.SetValue(solution.feature, solution.option);
}

LRESULT CButton_GetprinterInfomation::OnCommand(CMsgInfo& msg) {
  if (HIWORD(msg.wParam) != BN_CLICKED) return 0;
  {
    // The inner block ends the retrieval object's life before the update is posted. The address it
    // returns is not used here.
    CADCInfomationControl retrieval(GetDialog(), &GetDataMgr());
    std::string address;
    retrieval.RetrieveWithResult(address);
  }
  // The request leaves its result in "ADCResult": the page's next update
  // shows it.
  PostUpdateControls(msg);
  return CButton::OnCommand(msg);
}

LRESULT CComboBox_SettingsToChange::OnCommand(CMsgInfo& msg) {
  // Other notifications, such as opening the list, leave the address alone.
  if (HIWORD(msg.wParam) == CBN_SELCHANGE) ForgetNetworkAddress(GetDataMgr());
  return CComboBox::OnCommand(msg);
}

LRESULT CEdit_ADCResult::OnInitDialog(LPARAM arg) {
  // Cleared before UpdateState, so the update that follows already sees the empty value.
  GetDataMgr().SetValue("ADCResult", "");
  return UpdateState(arg);
}

void CListBox_OptionList::RefreshWindow(HWND window) {
  const int state = GetDspState();
  const bool available = IsFeatureInModel();
  const int show = available && state != kDspHidden ? SW_SHOW : SW_HIDE;
  const BOOL enable = available && state != kDspDimmed && state != kDspHidden ? TRUE : FALSE;
  for (HWND w : {GetCtrlWindow(), GetTitleWindow()}) {
    // A null argument refreshes both the list and its title; otherwise just the window that was
    // passed in.
    if (!w || (window && w != window)) continue;
    ShowWindow(w, show);
    EnableWindow(w, enable);
  }
}

LRESULT CListBox_OptionList::OnCommand(CMsgInfo& msg) {
  if (HIWORD(msg.wParam) == LBN_DBLCLK) return OnItemDoubleClick(msg);
  return CListBox::OnCommand(msg);
}

LRESULT CListBox_OptionList::OnItemDoubleClick(CMsgInfo& msg) {
  // Without permission the double click counts as handled and nothing is changed.
  if (!HasPermission()) return 1;
  CDspInfo* list = GetDspInfo();
  HWND window = GetCtrlWindow();
  if (!list || !window) return 0;
  const LRESULT line = SendMessageW(window, LB_GETCURSEL, 0, 0);
  if (line == LB_ERR) return 0;
  // Each entry of this list is itself the name of a feature. The keyword of the line therefore
  // serves below as the feature whose own value is stepped.
  const std::string option = list->GetOptionKeyword(OptionOfLine(static_cast<int>(line)));
  if (option.empty()) return 0;
  std::unique_ptr<CDspInfo> info(CreateDspInfo(GetDataMgr(), option, nullptr));
  if (!info) return 0;
  info->Update(option);
  info->LoadValue();
  if (info->GetState() != kDspNormal) return 0;
  const std::string before = info->GetOptionKeyword(info->GetSelectedIndex());
  // The next option after the current one, wrapping, that may be chosen.
  const int count = info->GetOptionCount();
  int next = -1;
  // Starts after the current option and wraps. With three options and index 2 selected, the
  // candidates are 0, 1 and 2, so the last step comes back to the current one. With no options the
  // loop body never runs, which also avoids a division by zero.
  for (int step = 1; step <= count && next < 0; ++step) {
    const int candidate = (info->GetSelectedIndex() + step) % count;
    if (info->GetOptionState(candidate) <= 3) next = candidate;
  }
  // Coming back to the current option means that no other one can be chosen.
  if (next < 0 || next == info->GetSelectedIndex()) return 0;
  std::unique_ptr<CCstMessageCreator> creator = MakeMessageCreator();
  info->SelectOption(creator.get(), info->GetListIndex(next));
  // SelectOption may end without a change, so the value is read back and compared with the keyword
  // noted before. The update and the clearing of the address happen just for a real change.
  info->LoadValue();
  if (info->GetOptionKeyword(info->GetSelectedIndex()) == before) return 0;
  PostUpdateControls(msg);
  InvalidateRect(window, nullptr, TRUE);
  ForgetNetworkAddress(GetDataMgr());
  return 1;
}

void CListBox_OptionList::DrawItemText(const DRAWITEMSTRUCT& drawItem) {
  CDspInfo* list = GetDspInfo();
  // Windows passes an item number of -1 when there is no item to draw, for instance for the focus
  // of an empty list.
  if (!list || drawItem.itemID == static_cast<UINT>(-1)) return;
  const std::string option = list->GetOptionKeyword(OptionOfLine(static_cast<int>(drawItem.itemID)));
  std::u16string left, right;
  std::string value;
  if (!GetDataMgr().GetOptionDisplayName(list->GetFeature(), option, left)) left.clear();
  // The left column names the option and the right one its current value; a name that cannot be
  // found leaves its column blank.
  if (GetDataMgr().GetValue(option, value) != S_OK || !GetDataMgr().GetOptionDisplayName(option, value, right))
    right.clear();
  SetBkMode(drawItem.hDC, TRANSPARENT);
  const RECT& item = drawItem.rcItem;
  // Splits the row in two halves: for a row from 0 to 200, the left text gets 1 to 100 and the
  // right text 101 to 200.
  const LONG middle = item.left + (item.right - item.left) / 2;
  RECT leftRect{item.left + 1, item.top, middle, item.bottom};
  RECT rightRect{middle + 1, item.top, item.right, item.bottom};
  DrawTextW(drawItem.hDC, left.c_str(), -1, &leftRect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  DrawTextW(drawItem.hDC, right.c_str(), -1, &rightRect, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
}

void CListBox_OptionList::ApplyState(int bits, bool valueChanged) {
  CListBox::ApplyState(bits, valueChanged);
  HWND window = GetCtrlWindow();
  if (!window) return;
  InvalidateRect(window, nullptr, TRUE);
  // The repaint above always happens, because rows show values of other features; the scroll bar
  // is worked out again just when the state or the value changed.
  if (bits == 0 && !valueChanged) return;
  const LRESULT rows = SendMessageW(window, LB_GETCOUNT, 0, 0);
  if (rows <= 0 || rows == LB_ERR) return;
  if (rowHeight_ == 0) {
    HDC dc = GetDC(window);
    TEXTMETRICW metrics{};
    // Measured once and then kept. A text height of 20 at 120 dpi gives (20 - 3) * 120 / 96,
    // rounded to 21. If measuring fails, the height stays 0 and the next call tries again.
    if (dc && GetTextMetricsW(dc, &metrics))
      rowHeight_ = MulDiv(metrics.tmHeight - 3, GetDeviceCaps(dc, LOGPIXELSY), 96);
    if (dc) ReleaseDC(window, dc);
  }
  if (rowHeight_ <= 0) return;
  RECT client{};
  GetClientRect(window, &client);
  // Compares the whole rows that fit with the number of entries. With 130 pixels and rows of 13,
  // ten fit: ten entries need no bar, eleven do.
  ShowScrollBar(window, SB_VERT, (client.bottom - client.top) / rowHeight_ < rows);
  InvalidateRect(window, nullptr, TRUE);
}

LRESULT CStaticText_ProductName::UpdateState(LPARAM) {
  if (GetDisplayState() != 0) {
    PrinterInfoBuffer info(GetUIInfo().printer);
    info.level = 2;
    if (info.Get()) {
      // The structure and its strings live in info's buffer, so the name has to be used before
      // info goes out of scope.
      const auto* two = reinterpret_cast<const PRINTER_INFO_2W*>(info.buffer);
      if (two->pDriverName && GetCtrlWindow()) {
        SetText(two->pDriverName);
        SetWindowTextW(GetCtrlWindow(), two->pDriverName);
        SetTitleFont();
      }
    }
  }
  RefreshWindows();
  return 1;
}

// ---------------------------------------------------------------- bidirectional communication

bool CRadioButtons_BiDirectionalCommunication::IsRadioChecked(const std::string& name) {
  const int id = GetLayoutItemId(GetDataMgr(), name, "Resource");
  // An id of 0 means that the layout has no such item, which counts as not checked.
  return id && IsDlgButtonChecked(GetDialog(), id) == BST_CHECKED;
}

void CRadioButtons_BiDirectionalCommunication::RunDeviceQuery() {
  CADCInfomationControl retrieval(GetDialog(), &GetDataMgr());
  std::string address;
  retrieval.RetrieveWithResult(address);
}

LRESULT CRadioButtons_BiDirectionalCommunication::OnCommand(CMsgInfo& msg) {
  int id = -1;
  if (msg.message == WM_DRAWITEM) {
    id = static_cast<int>(msg.wParam);
  } else if (msg.message == WM_NOTIFY) {
    if (const auto* header = reinterpret_cast<const NMHDR*>(msg.lParam)) id = static_cast<int>(header->idFrom);
  } else if (msg.message == WM_COMMAND) {
    id = LOWORD(msg.wParam);
  }
  if (id == kOnItem && IsRadioChecked("RBN_D038_BiDirectionalCommunication_On")) {
    RunDeviceQuery();
    if (CDspInfo* info = GetDspInfo()) {
      // The value is read again after the query, so the group shows the stored setting rather than
      // the button just clicked.
      info->LoadValue();
      const std::vector<Button>& buttons = GetButtons();
      const int selected = info->GetListIndex(info->GetSelectedIndex());
      // Buttons are matched to options by position, hence the range check. CheckRadioButton clears
      // the ids from the first button to the last before it checks one.
      if (!buttons.empty() && selected >= 0 && selected < static_cast<int>(buttons.size()))
        CheckRadioButton(GetDialog(), buttons.front().id, buttons.back().id, buttons[selected].id);
    }
    RefreshWindows();
  }
  return CRadioButtons::OnCommand(msg);
}

}  // namespace Kvpf
