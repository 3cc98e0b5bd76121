/*
 * Runs a dialog's group of radio buttons whose n-th button stands for the n-th option of the bound
 * feature. Initialize hides the windows of a feature that is not in the model or registers them
 * for tool tips, and OnFeatureRebound later builds the button list the other methods work from. A
 * click goes from OnCommand to the display information, and the posted update brings the result
 * back through OnStateChanged. The link between button and option is the position in the list
 * alone, so list and layout must keep the same order.
 */
#include "RadioButtons.h"

#include <exception>
#include <list>

#include "ToolTip.h"
#include "util/CoreUtil.h"

namespace Kvpf {

namespace {

// szText of a tool tip's record: 80 characters with the terminator.
constexpr size_t kTipTextSize = 80;

// A failed lookup and an exception both end as 0, which the callers take as "no dialog item":
// OnFeatureRebound then looks up no window, and IsCtrlId turns 0 away.
int ResourceIdOf(IDataMgr& data, const std::string& name) {
  try {
    std::u16string library;
    DWORD id = 0;
    if (data.GetLayoutResource(name, "Resource", library, id)) return static_cast<int>(id);
  } catch (const std::exception&) {
  }
  return 0;
}

// An exception gives an empty topic, which OnFeatureRebound replaces with the group's own.
std::string HelpTopicOf(IDataMgr& data, const std::string& name) {
  try {
    return data.GetLayoutAttrID("*HelpTopic:", name);
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace

// On a false return or an exception the list is emptied, so a partly read one is never used; a
// short list would leave options without a button.
std::vector<std::string> CRadioButtons::ReadChildren() {
  std::list<std::string> children;
  try {
    if (!GetDataMgr().EnumLayout(GetName(), children, true)) children.clear();
  } catch (const std::exception&) {
    children.clear();
  }
  return {children.begin(), children.end()};
}

// The result of the base call is not used; what counts is whether the feature is in the model. The
// button list stays empty here until OnFeatureRebound fills it, so this loop finds the windows
// from the layout itself. Tool tips are registered per window, and their text is fetched only when
// OnGetToolTipText is asked.
bool CRadioButtons::Initialize(CToolTip* toolTip) {
  CCtrlBase::Initialize(toolTip);
  const std::vector<std::string> children = ReadChildren();
  buttons_.clear();
  const bool shown = IsFeatureInModel();
  for (const std::string& child : children) {
    HWND window = GetDlgItem(GetDialog(), ResourceIdOf(GetDataMgr(), child));
    if (!shown) {
      if (window) {
        ShowWindow(window, SW_HIDE);
        EnableWindow(window, FALSE);
      } else {
        SetDisplayState(kDspHidden, nullptr);
      }
    } else if (toolTip && window) {
      toolTip->AddCallbackTool(window);
    }
  }
  return shown;
}

// Rebuilds the list from the layout and sets the captions last, as SetButtonTexts needs the ids
// collected here.
void CRadioButtons::OnFeatureRebound() {
  UpdateTitle();
  buttons_.clear();
  const std::string ownTopic = HelpTopicOf(GetDataMgr(), GetName());
  for (const std::string& child : ReadChildren()) {
    Button button;
    button.id = ResourceIdOf(GetDataMgr(), child);
    button.helpTopic = HelpTopicOf(GetDataMgr(), child);
    if (button.helpTopic.empty()) button.helpTopic = ownTopic;
    button.window = button.id ? GetDlgItem(GetDialog(), button.id) : nullptr;
    // A child without an id or window is still added. Leaving it out would shift each later button
    // to the wrong option: with the second of three missing, the third would stand for option 1
    // instead of 2.
    buttons_.push_back(button);
  }
  SetButtonTexts();
}

void CRadioButtons::SetButtonTexts() {
  CDspInfo* info = GetDspInfo();
  if (!info) return;
  for (size_t n = 0; n < buttons_.size(); ++n) {
    std::u16string text;
    FormatText(text, info->GetOptionDisplayName(static_cast<int>(n)));
    SetDlgItemTextW(GetDialog(), buttons_[n].id, text.c_str());
  }
}

void CRadioButtons::RefreshWindows() {
  CCtrlBase::RefreshWindow(nullptr);
  CDspInfo* info = GetDspInfo();
  const int group = GetDspState();
  const bool inModel = IsFeatureInModel();
  for (size_t n = 0; n < buttons_.size(); ++n) {
    const Button& button = buttons_[n];
    if (!inModel) {
      if (button.window) {
        ShowWindow(button.window, SW_HIDE);
        EnableWindow(button.window, FALSE);
      } else {
        SetDisplayState(kDspHidden, nullptr);
      }
      continue;
    }
    // Without display information the option counts as normal, so the group's state decides alone.
    const int option = info ? info->GetOptionState(static_cast<int>(n)) : kDspNormal;
    // The stricter of the two states wins: hidden before dimmed before normal. A dimmed group with
    // a hidden option gives a hidden button, a normal group with a dimmed option a dimmed one. The
    // permission check comes after this, on the merged state.
    int state = kDspNormal;
    if (group == kDspHidden || option == kDspHidden)
      state = kDspHidden;
    else if (group == kDspDimmed || option == kDspDimmed)
      state = kDspDimmed;
    if (!HasPermission()) state = GetEnableState(state);
    // A button without a window of its own is never shown or hidden alone.
    if (button.window) SetDisplayState(state, button.window);
  }
}

// Buttons without a dialog item carry id 0, so a message with id 0 would match them if it were not
// refused first.
bool CRadioButtons::IsCtrlId(int id) {
  if (id == 0) return false;
  if (id == GetCtrlId()) return true;
  for (const Button& button : buttons_)
    if (button.id == id) return true;
  return false;
}

// The same holds for windows: a button whose window was not found stores null, and a null argument
// must not match it.
bool CRadioButtons::IsCtrlWindow(HWND window) {
  if (!window) return false;
  if (window == GetCtrlWindow()) return true;
  for (const Button& button : buttons_)
    if (button.window == window) return true;
  return false;
}

void CRadioButtons::OnStateChanged() {
  CDspInfo* info = GetDspInfo();
  if (info && !buttons_.empty()) {
    const int selected = info->GetSelectedIndex();
    // A selection outside the list, such as -1, or 3 with three buttons, gives id 0, so no button
    // is checked.
    const int checked = selected >= 0 && static_cast<size_t>(selected) < buttons_.size()
                            ? buttons_[static_cast<size_t>(selected)].id
                            : 0;
    // CheckRadioButton treats the ids from first to last as one group and clears the others in it.
    // The first and last child of the layout must therefore have the lowest and highest id.
    CheckRadioButton(GetDialog(), buttons_.front().id, buttons_.back().id, checked);
  }
  RefreshWindows();
}

LRESULT CRadioButtons::OnCommand(CMsgInfo& msg) {
  CDspInfo* info = GetDspInfo();
  if (info) {
    for (size_t n = 0; n < buttons_.size(); ++n) {
      // The choice is read from the dialog's check marks and not from the message; the first
      // checked button wins.
      if (IsDlgButtonChecked(GetDialog(), buttons_[n].id) != BST_CHECKED) continue;
      auto creator = MakeMessageCreator();
      // SelectOption takes a list index, so the button's position is converted by GetListIndex
      // first.
      info->SelectOption(creator.get(), info->GetListIndex(static_cast<int>(n)));
      break;
    }
  }
  // The refresh checks the button of the option that holds after the
  // change: a refused one springs back.
  PostUpdateControls(msg);
  return 1;
}

LRESULT CRadioButtons::OnGetToolTipText(CMsgInfo& msg) {
  HWND target = GetMessageTargetWindow(msg);
  CDspInfo* info = GetDspInfo();
  auto* record = reinterpret_cast<NMTTDISPINFOW*>(msg.lParam);
  if (!info || !record) return 0;
  for (size_t n = 0; n < buttons_.size(); ++n) {
    // A null target is skipped before the comparison, as a button without a window would otherwise
    // match it.
    if (!target || buttons_[n].window != target) continue;
    std::u16string text;
    FormatText(text, info->GetOptionDisplayName(static_cast<int>(n)));
    tipText_ = RemoveAccelerators(text);
    // Strips leading blanks; a text of blanks only becomes empty.
    tipText_.erase(0, tipText_.find_first_not_of(u' ') == std::u16string::npos ? tipText_.size()
                                                                               : tipText_.find_first_not_of(u' '));
    // Cut to the record's buffer with its terminator.
    if (tipText_.size() > kTipTextSize - 1) tipText_.resize(kTipTextSize - 1);
    std::copy(tipText_.begin(), tipText_.end(), record->szText);
    // A text of 100 characters was cut to 79, so the terminator lands at index 79, the last place
    // in the buffer.
    record->szText[tipText_.size()] = 0;
    record->lpszText = record->szText;
    return 0;
  }
  return 0;
}

void CRadioButtons::GetHelpTopic(CMsgInfo& msg, std::string& out) {
  HWND target = GetMessageTargetWindow(msg);
  for (const Button& button : buttons_) {
    if (target && button.window == target) {
      out = button.helpTopic;
      return;
    }
  }
  CCtrlBase::GetHelpTopic(out);
}

// ---------------------------------------------------------------- units

bool CRadioButtons_Units::Initialize(CToolTip* toolTip) {
  // Once display information exists, a further call returns here and does not put the unit back to
  // its default again.
  if (HasDspInfo()) return true;
  if (!CRadioButtons::Initialize(toolTip)) return false;
  std::string feature;
  if (!ReadLayoutFeature(feature) || feature.empty()) return false;
  std::vector<std::string> defaults;
  std::string current;
  // The default is written only when both reads succeed and the values differ. A failed read
  // leaves the unit as it is, and the group still counts as initialized.
  if (GetDataMgr().GetFeatureAttributeValues(feature, "DefaultOption", defaults) == S_OK && !defaults.empty() &&
      GetDataMgr().GetValue(feature, current) == S_OK && current != defaults.front())
    GetDataMgr().SetValue(feature, defaults.front());
  return true;
}

void CRadioButtons_Units::ApplyState(int bits, bool /*valueChanged*/) {
  // Rebinding comes first because OnStateChanged checks and refreshes the buttons that
  // OnFeatureRebound has just rebuilt.
  if (bits & kChangeFeature) OnFeatureRebound();
  OnStateChanged();
}

}  // namespace Kvpf
