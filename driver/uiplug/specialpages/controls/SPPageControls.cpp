/*
 * Runs the page list boxes, their OK buttons and the insert position box of the inserts and
 * exceptions dialogs. Typing updates the display info's text; leaving the box or validating the
 * dialog runs the page check, and a passing list is saved while a refused one gives way to the
 * stored value. The two Initialize methods put a handler between their control and the data
 * manager's rules, which dims the feature during a multi-edit. The OK state depends on the box's
 * text and on which dialog flag reads "True".
 */
#include "SPPageControls.h"

#include <algorithm>
#include <climits>

#include "CtrlSupport.h"
#include "SPPaperControls.h"
#include "constraints/CstResults.h"

namespace Kvpf {

ConstraintLevel CCstHandler_InsertOptions::GetFeatureConstraintLevel(const std::string& feature) {
  if (IsSPMultiEdit()) return kCstDimout;
  return GetInnerHandler()->GetFeatureConstraintLevel(feature);
}

// ---------------------------------------------------------------- page box

bool CDspInfo_Pages::SetFeature(const std::string& feature) {
  const bool bound = CDspInfo_Text::SetFeature(feature);
  // The limits are read after the base call because they depend on `feature_`; a failed bind
  // leaves the earlier limits in place.
  if (bound) limits_ = ReadPageLimits(&dataMgr_, feature_);
  return bound;
}

// The wide setter takes no empty text; the narrow one writes an empty list.
bool CDspInfo_Pages::SaveValue() {
  if (!GetText().empty()) return CDspInfo_Text::SaveValue();
  std::u16string value;
  // A setting that is already empty reports no change, so TakeTypedList posts no update for it.
  // One that cannot be read is written all the same.
  if (dataMgr_.GetValueW(feature_, value) == S_OK && value.empty()) return false;
  return dataMgr_.SetValue(feature_, "") == S_OK;
}

int CDspInfo_Pages::GetMaxValue() const {
  if (!limits_.maximum) return INT_MAX;
  return static_cast<int>(std::clamp<LONG>(*limits_.maximum, INT_MIN, INT_MAX));
}

bool CEditBox_Pages::Initialize(CToolTip* toolTip) {
  // `handler_` doubles as the mark of a finished Initialize: a second call must not replace the
  // handler that the display info points to.
  if (handler_) return true;
  if (!CEditBox::Initialize(toolTip)) return false;
  handler_ = std::make_unique<CCstHandler_InsertOptions>(GetDataMgr().GetCstHandler());
  SetDspInfo(new CDspInfo_Pages(GetDataMgr(), handler_.get()));
  return true;
}

// "Before" page 1 names no page: the list empties.
LRESULT CEditBox_Pages::UpdateState(LPARAM arg) {
  if (SPValueIs(GetDataMgr(), "InsertOptions", "Before") && SPValueIs(GetDataMgr(), "IsOpenAddInsertsDialog", "True")) {
    SetWindowTextW(GetCtrlWindow(), u"");
    GetDataMgr().SetValue("InsertPages", "");
  }
  return CEditBox::UpdateState(arg);
}

LRESULT CEditBox_Pages::OnUpdate(CMsgInfo& /*msg*/) {
  CDspInfo* info = GetDspInfo();
  if (!info) return 1;
  std::u16string text = GetEditText();
  // The cut keeps one character more than allowed, so text that is too long still is: with a
  // maximum of 10, 15 typed characters become 11, not an acceptable 10.
  const size_t limit = static_cast<size_t>(std::max(info->GetMaxLength(), 0)) + 1;
  if (text.size() > limit) text.resize(limit);
  EnableWindow(GetDlgItem(GetDialog(), IDOK), !text.empty());
  if (IsValidLength(text)) {
    if (text != info->GetText()) info->SetText(text);
  } else {
    SendMessageW(GetCtrlWindow(), EM_UNDO, 0, 0);
  }
  // Without this, a later EM_UNDO could reach back to an edit that was already accepted or undone.
  SendMessageW(GetCtrlWindow(), EM_EMPTYUNDOBUFFER, 0, 0);
  return 1;
}

INT CEditBox_Pages::CheckPages(const std::u16string& text) {
  auto* info = dynamic_cast<CDspInfo_Pages*>(GetDspInfo());
  if (!info) return kSPPagesValid;
  const CEditTextChecker* checker = GetChecker();
  return Kvpf::CheckPages(text, checker ? checker->GetCode() : nullptr, info->GetLimits());
}

// Returns false for a refused list. `msg` is null when called from Validate, and then no control
// update is posted.
bool CEditBox_Pages::TakeTypedList(CMsgInfo* msg) {
  CDspInfo* info = GetDspInfo();
  if (!info) return true;
  const INT code = CheckPages(info->GetText());
  if (code == kSPPagesValid) {
    if (info->SaveValue() && msg) PostUpdateControls(*msg);
    return true;
  }
  std::u16string stored;
  if (GetDataMgr().GetValueW(GetFeature(), stored) != S_OK) stored.clear();
  info->SetText(stored);
  SetEditText(stored);
  // The message and SetFocus both move the focus, so the flag spans the two calls.
  validating_ = true;
  ShowPagesError(&GetDataMgr(), MessageLibraries(), GetDialog(), GetFeature(), code);
  SetFocus(GetCtrlWindow());
  validating_ = false;
  return false;
}

LRESULT CEditBox_Pages::OnKillFocus(CMsgInfo& msg) {
  if (!ShouldValidate(&msg)) return 1;
  TakeTypedList(&msg);
  return 1;
}

bool CEditBox_Pages::Validate() {
  // A box that is dimmed or beyond cannot be corrected by the user, so its text does not block the
  // dialog.
  if (GetDspState() >= kDspDimmed) return true;
  return TakeTypedList(nullptr);
}

// ---------------------------------------------------------------- OK buttons

void CButton_AddSPPages::RefreshWindow(HWND window) {
  int state = GetEffectiveState();
  IDataMgr& data = GetDataMgr();
  const char* box = GetName() == "BTN_D036_OK" ? "EDT_D036_InsertPages" : "EDT_D037_ExceptionPages";
  WCHAR text[512] = {};
  // A box without a resource id leaves `text` empty, which counts as an empty list below.
  if (const int id = GetLayoutItemId(data, box, "Resource")) GetDlgItemTextW(GetDialog(), id, text, 512);
  // "Before" does not need pages: UpdateState empties the list for that choice, and OK must stay
  // usable with it.
  const bool needsPages = (SPValueIs(data, "IsOpenAddInsertsDialog", "True") && SPValueIs(data, "InsertOptions", "After")) ||
                          SPValueIs(data, "IsOpenAddExceptionsDialog", "True");
  if (text[0] == 0 && needsPages && state != kDspHidden) state = kDspDimmed;
  SetDisplayState(state, window);
}

// ---------------------------------------------------------------- insert position

bool CComboBox_InsertOptions::Initialize(CToolTip* toolTip) {
  if (handler_) return true;
  if (!CComboBox::Initialize(toolTip)) return false;
  handler_ = std::make_unique<CCstHandler_InsertOptions>(GetDataMgr().GetCstHandler());
  std::string feature;
  ReadLayoutFeature(feature);
  SetDspInfo(CreateDspInfo(GetDataMgr(), feature, handler_.get()));
  return true;
}

}  // namespace Kvpf
