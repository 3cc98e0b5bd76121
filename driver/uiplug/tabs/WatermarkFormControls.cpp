/*
 * Carries out what the user does with watermarks on the tab: creating, editing, deleting, choosing
 * and resetting them. The controls meet in the watermark settings of the data manager, mainly
 * "wmID" and "wmName", and in the watermark list. New and Edit differ in the "IsNewWatermark" flag
 * they set before the base button runs. When the list box applies its state, it first settles any
 * conflict between the chosen watermark and emphasis printing.
 */
#include "WatermarkFormControls.h"

#include <vector>

#include "CtrlSupport.h"
#include "TabCommons.h"
#include "ToolTip.h"
#include "WatermarkMenu.h"
#include "WatermarkSelection.h"
#include "DspInfo.h"
#include "FormControls.h"
#include "constraints/CstMessage.h"
#include "constraints/CstMessageUI.h"
#include "constraints/CstResults.h"
#include "pal/controls.h"
#include "pal/user.h"

namespace Kvpf {

namespace {

// An unreadable id counts as 0, the value also written when a watermark is cleared.
LONG CurrentWatermarkId(IDataMgr& data) {
  LONG id = 0;
  if (data.GetIntValue("wmID", &id) != S_OK) id = 0;
  return id;
}

// The window of the tab that holds the control.
HWND TabWindow(CCtrlBase& control) { return control.GetDialog(); }

}  // namespace

// ---------------------------------------------------------------- new, edit, delete

void CButton_NewWM::ShowListFull() {
  CWaterMarkList* list = GetWatermarks();
  const LONG capacity = list ? static_cast<LONG>(list->GetUserCapacity()) : 0;
  CCstMessage_29(&GetDataMgr(), StringLibraries(GetDataMgr()), TabWindow(*this), "Watermark", capacity).Show();
}

LRESULT CButton_NewWM::OnCommand(CMsgInfo& msg) {
  CWaterMarkList* list = GetWatermarks();
  // The test uses the count and capacity of the whole list, while the message names the user
  // capacity only. Without a list the command goes ahead.
  if (list && list->GetCount() >= list->GetCapacity()) {
    ShowListFull();
    return 0;
  }
  // Set before the base command, so that whatever it opens already finds the flag.
  GetDataMgr().SetValue("IsNewWatermark", "True");
  return CButton::OnCommand(msg);
}

LRESULT CButton_EditWM::OnCommand(CMsgInfo& msg) {
  GetDataMgr().SetValue("IsNewWatermark", "False");
  return CButton::OnCommand(msg);
}

void CButton_DelWM::SetDisplayState(int state, HWND window) {
  // States 7 and 8 pass unchanged; any other becomes 7 while the current id is a predefined one.
  if (state != 8 && state != 7) {
    const LONG id = CurrentWatermarkId(GetDataMgr());
    if (CWaterMarkList* list = GetWatermarks(); list && list->IsPredefinedId(id)) state = 7;
  }
  CButton::SetDisplayState(state, window);
}

int CButton_DelWM::AskDelete() {
  return CCstMessage_36(&GetDataMgr(), StringLibraries(GetDataMgr()), TabWindow(*this), "wmName").Show();
}

LRESULT CButton_DelWM::OnCommand(CMsgInfo& msg) {
  // Starts as true so that Cancel counts as handled; only a deletion that was confirmed and then
  // failed returns 0.
  bool deleted = true;
  if (AskDelete() == IDOK) {
    std::u16string name;
    if (GetDataMgr().GetValueW("wmName", name) != S_OK) name.clear();
    CWaterMarkList* list = GetWatermarks();
    deleted = list && list->DeleteUserWatermark(&GetDataMgr(), name) == S_OK;
    // Focus moves to the watermark list after a confirmed deletion, even a failed one.
    if (const int id = GetLayoutItemId(GetDataMgr(), "LST_T014_Watermark", "Resource"))
      SetFocus(GetDlgItem(TabWindow(*this), id));
  }
  PostUpdateControls(msg);
  return deleted ? 1 : 0;
}

// ---------------------------------------------------------------- defaults

void CUICmd_Default_T014::CollectFeatures(FeatureList& features) {
  // The group itself comes first, then everything below it, so entries placed directly in the
  // group are collected too.
  LayoutList layouts{GetLayoutName()};
  LayoutList below;
  try {
    if (GetDataMgr().EnumDescendants(GetLayoutName(), below, false)) layouts.splice(layouts.end(), below);
  } catch (const std::exception&) {
    // A group the layout does not hold has nothing below it.
  }
  for (const std::string& layout : layouts) CollectLayoutFeatures(layout, features);
}

void CButton_DefaultT014::RestoreDefaults() {
  CButton::RestoreDefaults();
  // The edit dialog's settings are not part of the tab's own defaults and are reset by a separate
  // command.
  CUICmd_Default_T014(GetDataMgr(), GetUIInfo().uiKind, "DLG_D026_EditWatermark").Execute();
  std::vector<std::string> defaults;
  if (GetDataMgr().GetFeatureAttributeValues("wmID", "DefaultOption", defaults) != S_OK || defaults.empty()) return;
  // Written only when the id differs from its default or cannot be read.
  std::string current;
  if (GetDataMgr().GetValue("wmID", current) != S_OK || current != defaults.front())
    GetDataMgr().SetValue("wmID", defaults.front());
}

// ---------------------------------------------------------------- list

bool CListBox_WaterMark::Initialize(CToolTip* toolTip) {
  if (HasDspInfo()) return true;
  SetDspInfo(new CDspInfo_WaterMarkList(GetDataMgr(), CWaterMarkList::GetInstance(&GetDataMgr())));
  if (toolTip && GetCtrlWindow()) toolTip->AddCallbackTool(GetCtrlWindow());
  if (!IsFeatureInModel()) {
    SetDisplayState(kDspHidden, nullptr);
    return false;
  }
  return true;
}

LRESULT CListBox_WaterMark::OnCommand(CMsgInfo& msg) {
  // A double click skips the base handling and the preview sync below.
  if (HIWORD(msg.wParam) == LBN_DBLCLK) return OnDoubleClick(msg);
  const LRESULT result = CListBox::OnCommand(msg);
  // A watermark chosen starts from the defaults: the preview follows the
  // job's paper again.
  SyncWatermarkPreviewSettings(GetDataMgr());
  return result;
}

LRESULT CListBox_WaterMark::OnDoubleClick(CMsgInfo&) {
  const int id = GetLayoutItemId(GetDataMgr(), "BTN_T014_EditWatermark", "Resource");
  if (!id) return 0;
  HWND edit = GetDlgItem(TabWindow(*this), id);
  // A disabled Edit button is respected, so the double click cannot do what the button would
  // refuse. Posting lets the list finish its own notification before the command runs.
  if (edit && IsWindowEnabled(edit))
    PostMessageW(TabWindow(*this), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(edit));
  return 1;
}

bool CListBox_WaterMark::AskEmphasisConflict() {
  std::string emphasis;
  if (GetDataMgr().GetValue("UniversalEmphasisPrint", emphasis) != S_OK) emphasis.clear();
  CstRecordList causes{{"wmName", "", 3}, {"UniversalEmphasisPrint", emphasis, 0}};
  CstRecordList solutions{{"UniversalEmphasisPrint", "None", 0}};
  CCstMessage_08_WithCheck message(&GetDataMgr(), StringLibraries(GetDataMgr()), TabWindow(*this));
  message.SetStyle(kStyleInfoYesNo);
  return message.ShowWithParams("wmName", "", causes, solutions);
}

bool CListBox_WaterMark::CheckEmphasisConflict() {
  IDataMgr& data = GetDataMgr();
  std::u16string none;
  data.GetOptionDisplayName("Watermark", "None", none);
  HWND list = GetCtrlWindow();
  const LRESULT line = list ? SendMessageW(list, LB_GETCURSEL, 0, 0) : LB_ERR;
  std::u16string current;
  if (line != LB_ERR) {
    const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, line, 0);
    if (length > 0) {
      // LB_GETTEXT also writes a terminating null, which the length leaves out: a name of 5
      // characters needs room for 6 and is then cut back to 5.
      current.resize(static_cast<size_t>(length) + 1);
      SendMessageW(list, LB_GETTEXT, line, reinterpret_cast<LPARAM>(current.data()));
      current.resize(static_cast<size_t>(length));
    }
  }
  // No selection, an empty line and the "None" text all mean that no watermark is chosen, so
  // nothing can conflict.
  if (current.empty() || current == none) return false;
  std::string emphasis, pdl;
  if (data.GetValue("UniversalEmphasisPrint", emphasis) != S_OK || emphasis == "None") return false;
  const bool pcl = data.GetValue("PDLKind", pdl) == S_OK && pdl == "PCL";
  // With PCL the emphasis is switched off without asking. Otherwise the user decides: Yes gives up
  // the emphasis, No clears the watermark below.
  if (pcl || AskEmphasisConflict()) {
    data.SetValue("UniversalEmphasisPrint", "None");
    return false;
  }
  data.SetValueW("wmName", u"");
  data.SetIntValue("wmID", 0);
  PostMessageW(TabWindow(*this), WM_UPDATECONTROLS, 0, 0);
  return true;
}

void CListBox_WaterMark::ApplyState(int bits, bool valueChanged) {
  if (CheckEmphasisConflict()) {
    // The watermark was just cleared in the settings, so the selection is read again. LoadValue
    // stands first in the condition so that it runs even when valueChanged is already true.
    if (CDspInfo* info = GetDspInfo()) valueChanged = info->LoadValue() || valueChanged;
  }
  CListBox::ApplyState(bits, valueChanged);
}

// ---------------------------------------------------------------- stamping tool

void CButton_OpenSealwiseSettings::SetDisplayState(int state, HWND window) {
  // A missing handler counts the same as a tool that is not taking part.
  if (state != 8 && !(handler_ && handler_->IsInteractionEnabled())) state = 8;
  CButton::SetDisplayState(state, window);
}

LRESULT CButton_OpenSealwiseSettings::OnCommand(CMsgInfo& msg) {
  if (HIWORD(msg.wParam) != BN_CLICKED) return 0;
  // Only a result of 1 refreshes the controls; the click counts as handled either way.
  if (handler_ && handler_->ShowSettingsUI(TabWindow(*this)) == 1) PostUpdateControls(msg);
  return 1;
}

std::u16string CButton_OpenSealwiseSettings::GetDisplayText() { return GetOpenDialogButtonText(*this); }

}  // namespace Kvpf
