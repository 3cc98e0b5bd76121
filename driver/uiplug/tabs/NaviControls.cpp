// The paper navigation dialog's controls: Next and Back move "NaviStatus"
// through its steps (the forward steps through the rules, recomputing the
// media switches), the step pictures with their labels, the status text of
// the step and the guidance of the last step.
#include <algorithm>
#include <string>

#include "CtrlSupport.h"
#include "FinishingTrimControls.h"
#include "pal/gdi.h"
#include "pal/screen_gdi.h"
#include "FinishingTrimDialogs.h"
#include "OwnWindow.h"

namespace Kvpf {

namespace {

// Loaded only to be measured: its width and height give the size of the step labels, and nothing
// here draws it.
constexpr int kStepLabelBitmap = 31116;
constexpr int kStatusInfoItem = 31109;
constexpr int kGuidanceInfoItem = 31151;

// A status that cannot be read comes back empty. It then matches no page name, so the buttons move
// nothing, the status text is cleared and the guidance is hidden.
std::string NaviStatus(IDataMgr& data) {
  std::string status;
  return data.GetValue("NaviStatus", status) == S_OK ? status : std::string();
}

// Returns false, with nothing changed, when the data manager has no constraint handler. The
// callers here ignore the result, so the steps after a failed change still run.
bool ChangeThroughRules(IDataMgr& data, const char* feature, const char* option, HWND owner) {
  return data.GetCstHandler() && data.ChangeOption(feature, option, data.GetCstHandler(), owner);
}

// The step a layout name ends in, 1 to 3; 0 for another name.
int StepOfName(const std::string& name) {
  for (int step = 1; step <= 3; ++step) {
    const std::string suffix = "_Step" + std::to_string(step);
    // The length is compared first, because for a name shorter than the suffix the unsigned
    // subtraction would wrap round. "Label_Step2" gives 2.
    if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
      return step;
  }
  return 0;
}

}  // namespace

// ---------------------------------------------------------------- buttons

void CButton_NaviBack::ApplyState(int bits, bool valueChanged) {
  HWND window = GetCtrlWindow();
  // The focus has to leave before the base applies the dimmed state: a disabled window that still
  // holds it would take the keyboard input of the dialog with it. WM_NEXTDLGCTL with these
  // arguments moves to the next control in tab order.
  if (window && GetEffectiveState() == kDspDimmed && GetFocus() == window)
    SendMessageW(GetDialog(), WM_NEXTDLGCTL, 0, FALSE);
  CButton::ApplyState(bits, valueChanged);
}

// Going back writes the status directly with SetValue, not through the rules as Next does. The
// media switches are recomputed only on the return to the first step; from page3 to page2 they
// stay as they are.
LRESULT CButton_NaviBack::OnCommand(CMsgInfo& msg) {
  IDataMgr& data = GetDataMgr();
  const std::string status = NaviStatus(data);
  if (status == "page2") {
    data.SetValue("NaviStatus", "page1");
    ResetNaviMediaSwitches(data);
    ComputeNaviMediaSwitches(data);
  } else if (status == "page3") {
    data.SetValue("NaviStatus", "page2");
  }
  // Posted for any status, so a click that moved nothing still refreshes the controls.
  PostUpdateControls(msg);
  return CButton::OnCommand(msg);
}

// The first step is left by way of two intermediate statuses, one for paper size and one for paper
// type, before "page2" is set. On "page3" or an unreadable status nothing is changed. The status
// is read once at the top, so one click cannot run through two steps.
LRESULT CButton_NaviNext::OnCommand(CMsgInfo& msg) {
  IDataMgr& data = GetDataMgr();
  const std::string status = NaviStatus(data);
  if (status == "page1") {
    // The rules act on each pass in turn before the second step shows.
    ChangeThroughRules(data, "NaviStatus", "page2_doConst_paperSize", GetDialog());
    ResetNaviMediaSwitches(data);
    ComputeNaviMediaSwitches(data);
    // The paper type pass must follow the recomputation above, so that it works with the switches
    // as the paper size pass left them.
    ChangeThroughRules(data, "NaviStatus", "page2_doConst_paperType", GetDialog());
    ResetNaviMediaSwitches(data);
    ComputeNaviMediaSwitches(data);
    ChangeThroughRules(data, "NaviStatus", "page2", GetDialog());
  } else if (status == "page2") {
    ChangeThroughRules(data, "NaviStatus", "page3", GetDialog());
  }
  PostUpdateControls(msg);
  return CButton::OnCommand(msg);
}

// ---------------------------------------------------------------- pictures

LRESULT CBitmapCtrl_MediaType::UpdateState(LPARAM arg) {
  const int bits = GetDisplayState();
  SubclassWindow();
  ApplyState(bits, false);
  // Only marks the window as needing paint; the drawing itself comes with the next WM_PAINT, after
  // the new state is in place.
  if (HWND window = GetCtrlWindow()) RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE);
  return CBitmapCtrl::UpdateState(arg);
}

CBitmapCtrl_StatusStep::CBitmapCtrl_StatusStep(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog,
                                               const std::string& name)
    : CBitmapCtrl(uiInfo, dataMgr, dialog, name) {
  // Indexed by the step number. Entry 0 stands for a name without a step suffix, and
  // PlaceStepLabel then finds no label to move.
  static constexpr int kLabels[] = {0, 31103, 31105, 31107};
  PlaceStepLabel(*this, kLabels[StepOfName(name)]);
}

CBitmapCtrl_StatusStep::~CBitmapCtrl_StatusStep() {
  if (memoryDC_) {
    // The bitmap is selected out first, since GDI does not delete a bitmap that is still selected
    // into a device context.
    if (memoryOld_) SelectObject(memoryDC_, memoryOld_);
    DeleteDC(memoryDC_);
  }
  if (memoryBitmap_) DeleteObject(memoryBitmap_);
}

LRESULT CBitmapCtrl_StatusStep::UpdateState(LPARAM arg) {
  GetDisplayState();
  SubclassWindow();
  if (HWND window = GetCtrlWindow()) RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE);
  return CBitmapCtrl::UpdateState(arg);
}

// The first copy of the background is kept: the picture is partly
// transparent, and copying again would take in what the last paint drew.
bool CBitmapCtrl_StatusStep::CopyBackground(HDC dc, int width, int height) {
  // An empty area counts as copied, so the caller does not take it for a failure.
  if (width == 0 || height == 0) return true;
  HWND window = GetCtrlWindow();
  if (!memoryDC_ || memoryWidth_ < width || memoryHeight_ < height) {
    HDC windowDC = window ? GetDC(window) : nullptr;
    if (!windowDC) return false;
    // The copy only grows, in either direction: with 100 x 40 held and 80 x 50 asked for, the new
    // one is 100 x 50. A request that fits the held size goes straight to the final BitBlt.
    const int w = std::max(width, memoryWidth_), h = std::max(height, memoryHeight_);
    if (memoryDC_) {
      if (memoryOld_) SelectObject(memoryDC_, memoryOld_);
      DeleteDC(memoryDC_);
      memoryDC_ = nullptr;
    }
    if (memoryBitmap_) DeleteObject(memoryBitmap_);
    memoryDC_ = CreateCompatibleDC(windowDC);
    memoryBitmap_ = CreateCompatibleBitmap(windowDC, w, h);
    // A non-null memoryOld_ is the sign that both the device context and the bitmap were made and
    // joined. When it is null the window is not copied and the method returns false.
    memoryOld_ = memoryDC_ && memoryBitmap_ ? SelectObject(memoryDC_, memoryBitmap_) : nullptr;
    if (memoryOld_) BitBlt(memoryDC_, 0, 0, w, h, windowDC, 0, 0, SRCCOPY);
    ReleaseDC(window, windowDC);
    memoryWidth_ = w;
    memoryHeight_ = h;
    if (!memoryOld_) return false;
  }
  return BitBlt(dc, 0, 0, width, height, memoryDC_, 0, 0, SRCCOPY) != FALSE;
}

// Lays the label over the step picture, sized from the bitmap. With a 121 x 30 bitmap and the
// picture at (10, 50) in the dialog, the label goes to (13, 50) and is 100 wide and 30 high.
void PlaceStepLabel(CCtrlBase& control, int labelId) {
  HMODULE module = GetLayoutResourceModule(control.GetDataMgr(), kStepLabelBitmap, 2 /* RT_BITMAP */);
  HBITMAP bitmap = module ? LoadBitmapW(reinterpret_cast<HINSTANCE>(module), MAKEINTRESOURCEW(kStepLabelBitmap))
                          : nullptr;
  if (!bitmap) return;
  BITMAP header{};
  if (GetObjectW(bitmap, sizeof(header), &header) != 0) {
    HWND label = labelId ? GetDlgItem(control.GetDialog(), labelId) : nullptr;
    if (label && control.GetCtrlWindow()) {
      const RECT r = WindowRectInDialog(control.GetCtrlWindow(), control.GetDialog());
      // The smaller of the two sides is taken, so that a rectangle with left and right swapped
      // still gives the leftmost edge.
      MoveWindow(label, std::min(r.left, r.right) + 3, r.top, header.bmWidth - 21, header.bmHeight, FALSE);
    }
  }
  DeleteObject(bitmap);
}

// Centres by moving and shrinking the window, not by drawing. With a client height of 40 and text
// 16 high, 24 are spare: the item moves down 12 and loses 24 in height. A repeat with the same
// text finds nothing spare and leaves the item alone, so calling this on updates does not make it
// creep.
void CenterTextVertically(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  if (!item) return;
  WCHAR text[257] = {};
  GetWindowTextW(item, text, 257);
  RECT client{};
  GetClientRect(item, &client);
  HDC dc = GetDC(item);
  if (!dc) return;
  // A fresh device context carries the system font, so the item's own font must be selected or the
  // measured height would be wrong.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(item, WM_GETFONT, 0, 0)));
  RECT measured = client;
  // DT_CALCRECT draws nothing; it adjusts the rectangle to the height the text needs when wrapped
  // at the client width.
  DrawTextW(dc, text, -1, &measured, DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
  if (old) SelectObject(dc, old);
  ReleaseDC(item, dc);
  const int spare = (client.bottom - client.top) - (measured.bottom - measured.top);
  // Text that fills or overflows the item, or leaves a single pixel over, is not moved.
  if (spare / 2 < 1) return;
  const RECT r = WindowRectInDialog(item, dialog);
  MoveWindow(item, r.left, r.top + spare / 2, r.right - r.left, (r.bottom - r.top) - spare, FALSE);
}

// ---------------------------------------------------------------- texts

CStaticText_StatusStep::CStaticText_StatusStep(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog,
                                               const std::string& name, const std::string& parentName, int textId)
    : CStaticText(uiInfo, dataMgr, dialog, name, parentName, textId) {
  static constexpr UINT kTexts[] = {0, 31113, 31114, 31115};
  dataMgr.LoadUIString(kTexts[StepOfName(name)], label_);
}

LRESULT CStaticText_StatusStep::OnInitDialog(LPARAM /*arg*/) {
  if (GetCtrlId()) {
    // The text must be set before centring, which measures what the window holds at that moment.
    SetDlgItemTextW(GetDialog(), GetCtrlId(), label_.c_str());
    CenterTextVertically(GetDialog(), GetCtrlId());
  }
  return 1;
}

LRESULT CStaticText_StatusStep::UpdateState(LPARAM /*arg*/) {
  if (GetCtrlId()) CenterTextVertically(GetDialog(), GetCtrlId());
  if (HWND window = GetCtrlWindow()) InvalidateRect(window, nullptr, TRUE);
  return 1;
}

LRESULT CStaticText_StatusStep::OnCtlColorStatic(CMsgInfo& msg) {
  HDC dc = reinterpret_cast<HDC>(msg.wParam);
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkMode(dc, TRANSPARENT);
  // The null brush lets the step picture behind the text show through. It is a stock object, so
  // nobody has to delete it.
  return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
}

CStaticText_NaviInfo::~CStaticText_NaviInfo() {
  if (brush_) DeleteObject(brush_);
}

// Can be called repeatedly: the first brush is kept until the destructor deletes it.
void CStaticText_NaviInfo::CreateBrush() {
  if (!brush_) brush_ = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
}

LRESULT CStaticText_NaviInfo::OnCtlColorStatic(CMsgInfo& msg) {
  HDC dc = reinterpret_cast<HDC>(msg.wParam);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkMode(dc, TRANSPARENT);
  // The object keeps ownership, because the system paints with the brush after this returns. It is
  // null until CreateBrush has run, which the derived classes do in OnInitDialog.
  return reinterpret_cast<LRESULT>(brush_);
}

LRESULT CStaticText_StatusText::OnInitDialog(LPARAM /*arg*/) {
  CreateBrush();
  if (GetCtrlId() == kStatusInfoItem) {
    std::u16string text;
    // The same string as for "page1"; UpdateState replaces it by the text of the actual status.
    GetDataMgr().LoadUIString(31110, text);
    SetDlgItemTextW(GetDialog(), kStatusInfoItem, text.c_str());
    CenterTextVertically(GetDialog(), kStatusInfoItem);
  }
  return 1;
}

LRESULT CStaticText_StatusText::UpdateState(LPARAM /*arg*/) {
  if (GetCtrlId() != kStatusInfoItem) return 1;
  const std::string status = NaviStatus(GetDataMgr());
  // Stays 0 for an unknown status, and the item is then emptied instead of keeping the text of an
  // earlier step.
  UINT id = 0;
  if (status == "page1") id = 31110;
  if (status == "page2") id = 31111;
  if (status == "page3") id = 31112;
  std::u16string text;
  if (id) GetDataMgr().LoadUIString(id, text);
  SetDlgItemTextW(GetDialog(), kStatusInfoItem, text.c_str());
  return 1;
}

LRESULT CStaticText_GuidanceText::OnInitDialog(LPARAM /*arg*/) {
  CreateBrush();
  // Only the first step is tested here; UpdateState hides the text on any status but "page3".
  if (NaviStatus(GetDataMgr()) == "page1") SetDisplayState(kDspHidden, nullptr);
  return 1;
}

LRESULT CStaticText_GuidanceText::UpdateState(LPARAM /*arg*/) {
  if (NaviStatus(GetDataMgr()) != "page3") {
    SetDisplayState(kDspHidden, nullptr);
    return 1;
  }
  if (GetCtrlId() == kGuidanceInfoItem) {
    std::string option;
    std::u16string name;
    // If either the value or its display name cannot be read, the item is shown empty.
    if (GetDataMgr().GetValue("NaviGuidance", option) != S_OK ||
        !GetDataMgr().GetOptionDisplayName("NaviGuidance", option, name))
      name.clear();
    SetDlgItemTextW(GetDialog(), kGuidanceInfoItem, name.c_str());
  }
  SetDisplayState(kDspNormal, nullptr);
  return 1;
}

}  // namespace Kvpf
