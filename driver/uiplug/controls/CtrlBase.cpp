/*
 * Ties a control window and its title in a dialog to a feature of the data model and carries out
 * the behaviour that controls share. The constructor finds the windows, Initialize creates the
 * display information in dspInfo_, and UpdateState then refreshes it and passes what changed to
 * ApplyState. Message handlers for tips, help, context menus and dialogs take their texts and
 * actions from the same information. The controls share one bold title font, which lives until the
 * last of them is destroyed.
 */
#include "CtrlBase.h"

#include <exception>
#include <list>
#include <new>

#include "CtrlSupport.h"
#include "DspCreator.h"
#include "Menu.h"
#include "UICommand.h"
#include "ToolTip.h"
#include "constraints/CstMessage.h"
#include "features/FeatureHelpers.h"
#include "pal/gdi.h"
#include "pal/shell.h"
#include "pal/sync.h"
#include "util/CoreUtil.h"

namespace Kvpf {

namespace {

// Counts the control objects, so that the destructor knows when the shared font is no longer
// needed.
LONG volatile g_liveControls = 0;
// Created by the first title that needs it, on the UI thread.
HFONT g_boldFont = nullptr;

// Layout element types whose tips name the feature for some features.
bool IsInputType(INT type) {
  return (type >= 9 && type <= 13) || type == 15 || type == 18 || type == 19 || type == 24 || type == 25;
}

bool IsOneOf(const std::string& value, std::initializer_list<const char*> list) {
  for (const char* item : list)
    if (value == item) return true;
  return false;
}

// The first value of a feature attribute, empty when there is none.
std::string FirstValue(IDataMgr& data, const std::string& feature, const char* attribute) {
  std::vector<std::string> values;
  if (data.GetFeatureAttributeValues(feature, attribute, values) != S_OK || values.empty()) return {};
  return values.front();
}

}  // namespace

// Looks the windows up once, so the dialog's child windows have to exist by now. An id of 0 means
// the layout names no such window, and the lookup is skipped.
CCtrlBase::CCtrlBase(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name, int textId)
    : uiInfo_(uiInfo), dataMgr_(dataMgr), dialog_(dialog), name_(name), textId_(textId) {
  ctrlId_ = GetLayoutItemId(dataMgr_, name_, "Resource");
  if (ctrlId_) ctrlWindow_ = GetDlgItem(dialog_, ctrlId_);
  titleId_ = GetLayoutItemId(dataMgr_, name_, "Title");
  if (titleId_) titleWindow_ = GetDlgItem(dialog_, titleId_);
  InterlockedIncrement(&g_liveControls);
}

CCtrlBase::~CCtrlBase() {
  dspInfo_.reset();
  // WM_SETFONT does not hand the font over to a window, so the last control deletes it. Clearing
  // the handle lets a later title create a new one.
  if (InterlockedDecrement(&g_liveControls) == 0 && g_boldFont) {
    DeleteObject(g_boldFont);
    g_boldFont = nullptr;
  }
}

LONG CCtrlBase::GetLiveControlCount() { return g_liveControls; }
HFONT CCtrlBase::GetSharedBoldFont() { return g_boldFont; }

// Turns an exception from the model into false with an empty name, so callers need no handler of
// their own.
bool CCtrlBase::ReadLayoutFeature(std::string& out) {
  out.clear();
  try {
    return dataMgr_.GetLayoutFeature(name_, out);
  } catch (const std::exception&) {
    out.clear();
    return false;
  }
}

std::unique_ptr<CCstMessageCreator> CCtrlBase::MakeMessageCreator() {
  std::u16string libraries;
  if (!dataMgr_.GetDefaultResourceDll("String", libraries)) libraries.clear();
  // The result is null when memory runs out, since the allocation does not throw.
  return std::unique_ptr<CCstMessageCreator>(new (std::nothrow) CCstMessageCreator(&dataMgr_, libraries, dialog_));
}

bool CCtrlBase::Initialize(CToolTip* toolTip) {
  // A second call ends here with true, so the tool tip is not given the same window twice.
  if (dspInfo_) return true;
  std::string feature;
  ReadLayoutFeature(feature);
  // Not bound yet: the first UpdateState binds it.
  dspInfo_.reset(CreateDspInfo(dataMgr_, feature, nullptr));
  if (toolTip && ctrlWindow_) toolTip->AddCallbackTool(ctrlWindow_);
  // A feature the model lacks hides the control and its title, and false reports this to the
  // caller.
  if (!IsFeatureInModel()) {
    SetDisplayState(kDspHidden, nullptr);
    return false;
  }
  return true;
}

bool CCtrlBase::IsFeatureInModel() {
  std::list<std::string> features;
  if (dataMgr_.GetFeatureKeywords(features) != S_OK || features.empty()) return false;
  std::string feature;
  if (!ReadLayoutFeature(feature)) return false;
  for (const std::string& f : features)
    if (f == feature) return true;
  return false;
}

// Given a window, changes only that one; given null, both the control and its title. A dimmed
// window stays visible but disabled. A hidden one is disabled too, because a dialog can still
// react to the access key of a control that is hidden but enabled.
void CCtrlBase::SetDisplayState(int state, HWND window) {
  const int show = state == kDspHidden ? SW_HIDE : SW_SHOW;
  const BOOL enable = state == kDspDimmed || state == kDspHidden ? FALSE : TRUE;
  if (window) {
    ShowWindow(window, show);
    EnableWindow(window, enable);
    return;
  }
  for (HWND w : {ctrlWindow_, titleWindow_}) {
    if (!w) continue;
    ShowWindow(w, show);
    EnableWindow(w, enable);
  }
}

void CCtrlBase::RefreshWindows() { RefreshWindow(nullptr); }

// Goes through the virtual SetDisplayState, so a class that has to stay invisible can override
// that one method. Null refreshes control and title together.
void CCtrlBase::RefreshWindow(HWND window) { SetDisplayState(GetEffectiveState(), window); }

// Id 0 means "no control" and must not match, or a control without a window would answer to it.
bool CCtrlBase::IsCtrlId(int id) { return id != 0 && id == ctrlId_; }
bool CCtrlBase::IsCtrlWindow(HWND window) { return window && window == ctrlWindow_; }
bool CCtrlBase::IsTitleWindow(HWND window) { return window && window == titleWindow_; }

LRESULT CCtrlBase::UpdateState(LPARAM /*arg*/) {
  const int bits = GetDisplayState();
  // The value is loaded after GetDisplayState, which may bind another feature; loaded earlier, it
  // would belong to the former one.
  const bool valueChanged = dspInfo_ && dspInfo_->LoadValue();
  ApplyState(bits, valueChanged);
  return 0;
}

int CCtrlBase::GetDisplayState() {
  if (!dspInfo_) return 0;
  int bits = 0;
  // Rebinding comes first, because the state and the option states are those of the bound feature.
  // All three steps run on each call, so several bits can be set at once.
  if (RebindFeature()) bits |= kChangeFeature;
  if (dspInfo_->UpdateState()) bits |= kChangeState;
  if (dspInfo_->UpdateOptionStates()) bits |= kChangeOptionStates;
  return bits;
}

void CCtrlBase::ApplyState(int bits, bool valueChanged) {
  // A rebound feature triggers both handlers, the rebinding one first. A new value alone triggers
  // only OnStateChanged.
  if (bits & kChangeFeature) OnFeatureRebound();
  if (bits != 0 || valueChanged) OnStateChanged();
}

// The layout is asked again on each update, as the feature behind a layout name may change. If it
// cannot be read, an empty name is bound.
bool CCtrlBase::RebindFeature() {
  if (!dspInfo_) return false;
  std::string feature;
  ReadLayoutFeature(feature);
  return dspInfo_->SetFeature(feature);
}

// A missing permission can only tighten the state, and a feature absent from the model overrides
// everything with hidden.
int CCtrlBase::GetEffectiveState() {
  int state = GetDspState();
  if (!HasPermission()) state = GetEnableState(state);
  return IsFeatureInModel() ? state : kDspHidden;
}

int CCtrlBase::GetEnableState(int state) {
  // Relies on the order of the state values: from kDspDimmed upwards nothing is left to restrict,
  // so a hidden control is not turned into a dimmed one.
  if (state >= kDspDimmed) return state;
  if (uiInfo_.uiKind != kUiDevice) return kDspDimmed;
  // On the device sheet the user's own settings stay changeable.
  const std::string feature = GetFeature();
  const std::string type = FirstValue(dataMgr_, feature, "*OEMDataType:");
  if (type == "EXTERNAL") return state;
  // "EXTERNAL_PRINTERDATA" alone is not enough: without the property "DEVICE_COMMUNICATION" the
  // control is dimmed.
  if (type == "EXTERNAL_PRINTERDATA" && FirstValue(dataMgr_, feature, "*FeatureProperty:") == "DEVICE_COMMUNICATION")
    return state;
  return kDspDimmed;
}

std::string CCtrlBase::GetFeature() { return dspInfo_ ? dspInfo_->GetFeature() : std::string(); }
// Until Initialize has run, a control counts as normal and has an empty feature and display name.
int CCtrlBase::GetDspState() { return dspInfo_ ? dspInfo_->GetState() : kDspNormal; }
std::u16string CCtrlBase::GetFeatureDisplayName() { return dspInfo_ ? dspInfo_->GetDisplayName() : std::u16string(); }

void CCtrlBase::FormatText(std::u16string& out, const std::u16string& text) { out = SelectTextVariant(name_, text); }

std::u16string CCtrlBase::GetDisplayText() {
  const std::u16string name = GetFeatureDisplayName();
  std::u16string appended;
  // If the text to append cannot be loaded, the plain feature name is returned, and text_ keeps
  // its former content.
  if (textId_ != 0 && !dataMgr_.LoadDefaultString(static_cast<UINT>(textId_), appended)) return name;
  std::u16string result;
  FormatText(result, name);
  result += appended;
  text_ = result;
  return result;
}

void CCtrlBase::UpdateTitle() {
  SetDlgItemTextW(GetDialog(), GetTitleId(), GetDisplayText().c_str());
  SetTitleFont();
}

bool CCtrlBase::IsTitleBold() {
  std::string value;
  // Bold is the default; only the exact value "True" turns it off.
  return !(dataMgr_.GetGlobalAttributeString("*SetTitleFont_NonBold:", value) == S_OK && value == "True");
}

void CCtrlBase::SetTitleFont() {
  if (!IsTitleBold()) return;
  HWND title = GetDlgItem(GetDialog(), GetTitleId());
  if (!title) return;
  // The font is derived from the first title that needs it, and later titles take it over with
  // that face and size, whatever font they had. A title that reports no font is left as it is, and
  // the next one tries again.
  if (!g_boldFont) {
    auto font = reinterpret_cast<HFONT>(SendMessageW(title, WM_GETFONT, 0, 0));
    LOGFONTW face{};
    if (!font || GetObjectW(font, sizeof face, &face) == 0) return;
    face.lfWeight = 700;
    g_boldFont = CreateFontIndirectW(&face);
    if (!g_boldFont) return;
  }
  SendMessageW(title, WM_SETFONT, reinterpret_cast<WPARAM>(g_boldFont), FALSE);
}

LRESULT CCtrlBase::OnGetToolTipText(CMsgInfo& msg) {
  INT type = 0;
  try {
    type = dataMgr_.GetLayoutTypeID(name_);
  } catch (const std::exception&) {
    type = 0;
  }
  const std::string feature = GetFeature();
  std::u16string source;
  // For this type only the listed features have a tip. For others the text stays empty, and a tool
  // tip does not appear for an empty text.
  if (type == 5) {
    if (IsOneOf(feature, {"BiFoldSingleTitle", "BiFoldMultipleTitle", "CTriFoldSingleTitle", "ZTriFoldSingleTitle",
                          "2StapleTitle", "4StapleTitle", "PrintPositionTitle"}))
      source = GetDisplayText();
  } else if (IsInputType(type)) {
    // The listed features show the bare name, the others the display text, which includes the
    // string of textId_. A type 9 control for "Units" thus shows only its name.
    source = IsOneOf(feature, {"BookletFinishing", "BookletLayout", "BindEdge", "Divide", "Units"})
                 ? GetFeatureDisplayName()
                 : GetDisplayText();
  } else if (type == 14 || type == 27) {
    source = IsOneOf(feature, {"OK", "Cancel", "Defaults", "DefaultAll", "Help"}) ? GetFeatureDisplayName()
                                                                                  : GetDisplayText();
  } else {
    source = GetFeatureDisplayName();
  }
  std::u16string formatted;
  FormatText(formatted, source);
  // Overwrites the member that GetDisplayText also writes, so the pointer passed on below is good
  // only until either method runs again.
  text_ = RemoveAccelerators(formatted);
  // The tip reads the text after the handler returns: it is the control's.
  if (auto* info = reinterpret_cast<NMTTDISPINFOW*>(msg.lParam)) info->lpszText = const_cast<LPWSTR>(text_.c_str());
  return 0;
}

void CCtrlBase::GetHotKeys(std::string& out) {
  out.clear();
  if (!dspInfo_ || dspInfo_->GetState() == kDspDimmed || dspInfo_->GetState() == kDspHidden) return;
  auto keyAfterMark = [](const std::u16string& text, std::string& key) {
    // Takes the character after the first "&": "&Copies" gives "C". A mark at the very end counts
    // as found but gives no key.
    const size_t mark = text.find(u'&');
    if (mark == std::u16string::npos) return false;
    if (mark + 1 < text.size()) key = WideToUtf8(text.substr(mark + 1, 1));
    return true;
  };
  std::u16string text;
  FormatText(text, dspInfo_->GetDisplayName());
  std::string key;
  // A mark in the feature's own name settles the matter, and the options are not looked at.
  if (keyAfterMark(text, key)) {
    out = key;
    return;
  }
  // A select control without its own key takes its options' keys, up to
  // the first option that has none.
  for (int i = 0; i < dspInfo_->GetOptionCount(); ++i) {
    const int state = dspInfo_->GetOptionState(i);
    if (state == kDspDimmed || state == kDspHidden) continue;
    FormatText(text, dspInfo_->GetOptionDisplayName(i));
    key.clear();
    // For options "&On", "O&ff" and "Auto" the result is "Of": the third has no mark and ends the
    // search. Dimmed and hidden options are passed over and do not end it.
    if (!keyAfterMark(text, key)) return;
    out += key;
  }
}

void CCtrlBase::GetHelpTopic(std::string& out) {
  try {
    out = dataMgr_.GetLayoutAttrID("*HelpTopic:", name_);
  } catch (const std::exception&) {
    out.clear();
  }
}

LRESULT CCtrlBase::OnHelp(CMsgInfo& /*msg*/) {
  std::string down;
  // Without the hot-key flag this is an ordinary help request. The topic is joined to the help
  // file with "::", as HTML Help expects; without a topic nothing opens.
  if (dataMgr_.GetValue("IsHelpHotKeyDown", down) != S_OK || down != "True") {
    std::u16string file;
    uiInfo_.GetHelpFileName(file);
    std::string topic;
    GetHelpTopic(topic);
    if (!topic.empty()) {
      const std::u16string path = file + u"::" + Utf8ToWide(topic);
      HtmlHelpW(GetDesktopWindow(), path.c_str(), HH_DISPLAY_TOPIC, 0);
    }
    return 0;
  }
  // F1 pressed as a hot key: the key's own control takes the focus.
  dataMgr_.SetValue("IsHelpHotKeyDown", "False");
  SetFocus(ctrlWindow_);
  return 0;
}

LRESULT CCtrlBase::OnContextMenu(CMsgInfo& msg) {
  std::string topic;
  GetHelpTopic(topic);
  if (topic.empty()) return 0;
  CContextMenu menu(uiInfo_, dataMgr_, dialog_, "MN_ContextMenu", 1, topic);
  menu.BuildEntries();
  // The casts to short keep the sign, since screens left of or above the main one have negative
  // coordinates: 0xFF38 becomes -200, not 65336.
  const POINT point{static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam))};
  return menu.TrackPopup(point) ? 1 : 0;
}

bool CCtrlBase::IsUseToolTip() {
  std::string value;
  // Tool tips are on unless the setting can be read and says exactly "Off".
  return !(dataMgr_.GetValue("pfsst_UseToolTip", value) == S_OK && value == "Off");
}

// Only the first value counts. On failure out is left untouched, so callers have to check the
// result.
bool CCtrlBase::GetAction(std::string& out) {
  std::vector<std::string> values;
  if (dataMgr_.GetFeatureAttributeValues(GetFeature(), "*Action:", values) != S_OK || values.empty()) return false;
  out = values.front();
  return true;
}

bool CCtrlBase::HasOpenAction() {
  std::string action;
  return GetAction(action) && (action == "OpenDialog" || action == "OpenMenu");
}

LRESULT CCtrlBase::OpenOptionDialog(int optionIndex) {
  if (!dspInfo_) return 0;
  std::vector<std::string> values;
  // The option needs two values, the action and the dialog's name, for example "OpenDialog" and
  // "DLG_D052_CustomForm". Anything else opens nothing and returns 0.
  if (dataMgr_.GetOptionAttributeValues(GetFeature(), dspInfo_->GetOptionKeyword(optionIndex), "*Action:", values) !=
          S_OK ||
      values.size() < 2 || values[0] != "OpenDialog")
    return 0;
  return OpenDialog(values[1]);
}

LRESULT CCtrlBase::OpenDialog(const std::string& dialogName) {
  CDspCreator creator;
  // The dialog belongs to this method and the commands get a bare pointer, so each is executed
  // before the method returns and the dialog is destroyed.
  std::unique_ptr<CDspDlg> dialog(creator.CreateDlg(uiInfo_, dataMgr_, uiInfo_.permission, dialogName));
  if (!dialog) return 0;
  dialog->SetParentWindow(dialog_);
  if (dialogName == "DLG_D002_SecurePrint" || dialogName == "DLG_D003_SamplePrint" ||
      dialogName == "DLG_D047_CreateBackgroundForm")
    return static_cast<LRESULT>(CUICmd_OpenDlg_JobType(dialog.get(), dataMgr_, dialogName).Execute());
  if (dialogName == "DLG_D052_CustomForm" || dialogName == "DLG_D007_AdvancedPaperSelection")
    return static_cast<LRESULT>(CUICmd_OpenDlg_CustomPaperSize(dialog.get(), dataMgr_, ctrlWindow_).Execute());
  return static_cast<LRESULT>(CUICmd_OpenDlg(dialog.get(), dataMgr_).Execute());
}

// The offset is subtracted: positive values move the window left and up. At 96 dpi, with
// characters 8 wide and 16 high, a unit is 2 pixels each way, so an offset of 10 and 5 moves it 20
// left and 10 up.
void CCtrlBase::MoveByDialogUnits(SIZE offset, HWND window) {
  if (!window) return;
  HDC dc = GetDC(dialog_);
  if (!dc) return;
  TEXTMETRICW metrics{};
  const BOOL measured = GetTextMetricsW(dc, &metrics);
  const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  // Released before the result is checked, so the early return does not leak it.
  ReleaseDC(dialog_, dc);
  if (!measured) return;
  RECT rect{};
  GetWindowRect(window, &rect);
  POINT corner{rect.left, rect.top};
  // MoveWindow places a child relative to its parent's client area, while GetWindowRect gives
  // screen coordinates.
  ScreenToClient(dialog_, &corner);
  const int unitX = MulDiv(metrics.tmAveCharWidth, dpi, 96) / 4;
  const int unitY = MulDiv(metrics.tmHeight, dpi, 96) / 8;
  MoveWindow(window, corner.x - offset.cx * unitX, corner.y - offset.cy * unitY, rect.right - rect.left,
             rect.bottom - rect.top, TRUE);
}

bool CCtrlBase::IsTextFitting(HWND window) {
  if (!window) return false;
  WCHAR text[257] = {};
  // Reads at most 256 characters; a longer text is measured only up to there.
  const int length = GetWindowTextW(window, text, 257);
  HDC dc = GetDC(window);
  if (!dc) return false;
  RECT measured{};
  DrawTextW(dc, text, length, &measured, DT_CALCRECT);
  ReleaseDC(window, dc);
  RECT client{};
  GetClientRect(window, &client);
  // Compares widths only. A text exactly as wide as the client area does not count as fitting.
  return measured.right - measured.left < client.right - client.left;
}

// Follows the steps of CCtrlBase::Initialize, but gives the display information a constraint
// handler. The control's virtual Initialize is not called, so work that a derived class adds there
// does not happen on this path.
bool InitializeWithHandler(CCtrlBase& control, ICstHandler* handler, CToolTip* toolTip) {
  std::string feature;
  try {
    if (!control.GetDataMgr().GetLayoutFeature(control.GetName(), feature)) feature.clear();
  } catch (const std::exception&) {
    feature.clear();
  }
  return InitializeWithDspInfo(control, CreateDspInfo(control.GetDataMgr(), feature, handler), toolTip);
}

// Has no check for an earlier call: each call sets the information anew and adds the window to the
// tool tip again.
bool InitializeWithDspInfo(CCtrlBase& control, CDspInfo* info, CToolTip* toolTip) {
  control.SetDspInfo(info);
  if (toolTip && control.GetCtrlWindow()) toolTip->AddCallbackTool(control.GetCtrlWindow());
  if (!control.IsFeatureInModel()) {
    control.SetDisplayState(kDspHidden, nullptr);
    return false;
  }
  return true;
}

}  // namespace Kvpf
