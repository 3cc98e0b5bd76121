/*
 * Adapts what a few controls offer by putting a constraint handler in front of the data manager's
 * own. Each Initialize creates the handler, keeps it in handler_ and hands a bare pointer to the
 * display info. The booklet handler takes the core's option list and adds hidden entries to it;
 * the save-setting handler changes a single level. The hue combo has no handler and only shifts
 * where its icons are drawn.
 */
#include "ComboBoxBooklet.h"

#include <exception>

#include "DspInfo.h"
#include "ToolTip.h"
#include "features/FeatureHelpers.h"
#include "pal/gdi.h"
#include "pal/screen_gdi.h"

namespace Kvpf {

namespace {

constexpr char kBooklet[] = "Booklet";
constexpr char kPosterBookletButton[] = "BTN_T013_OpenPosterBooklet";

// An option the handler lists at a level the user cannot choose.
bool IsListedUnselectable(ICstHandler& handler, const CCstOptionsInfo& info, const std::string& option) {
  // An option missing from the list carries no constraint, so it does not count as unselectable.
  const CCstOptionsInfo::Record* record = info.Find(option);
  return record && !handler.IsSelectableLevel(record->level);
}

// The feature of a layout name; false when the layout has no such name.
bool LayoutFeatureOf(IDataMgr& data, const char* name, std::string& feature) {
  // A throwing lookup is treated like a missing name, so a layout without the button does not lose
  // its booklet choices.
  try {
    return data.GetLayoutFeature(name, feature) && !feature.empty();
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

// ---------------------------------------------------------------- booklet

bool CCstHandler_Booklet::GetConstrainedOptions(void* reserved1, DWORD reserved2, const std::string& feature,
                                                CCstOptionsInfo& info) {
  // The core's list must be filled first, since the hidden entries are added to it; if that fails,
  // nothing is added.
  if (!CCstHandler_Override::GetConstrainedOptions(reserved1, reserved2, feature, info)) return false;
  HideBookletOptions(info);
  return true;
}

bool CCstHandler_Booklet::IsSelectable(const std::string& feature) {
  // Asks the inner handler directly, so this class's own hiding cannot influence the answer.
  return GetInnerHandler()->IsSelectableLevel(GetInnerHandler()->GetFeatureConstraintLevel(feature));
}

void CCstHandler_Booklet::HideBookletOptions(CCstOptionsInfo& info) {
  ICstHandler& inner = *GetInnerHandler();
  auto hide = [&](std::initializer_list<const char*> options) {
    for (const char* option : options) info.Add(option, kCstHide, "");
  };
  bool all = false;
  std::string button;
  // The button counts only if the layout has it: present but unselectable hides everything, absent
  // changes nothing.
  if (LayoutFeatureOf(data_, kPosterBookletButton, button) && !IsSelectable(button)) all = true;
  if (!all && !IsSelectable("PageLayout")) all = true;
  if (!all) {
    CCstOptionsInfo layouts;
    if (inner.GetConstrainedOptions(nullptr, 0, "PageLayout", layouts) &&
        IsListedUnselectable(inner, layouts, "Booklet"))
      all = true;
  }
  if (all) {
    hide({"On", "OnFold", "OnFoldAndStaple"});
    return;
  }
  // Without finishing a plain booklet is still possible, so "On" stays and only the two folding
  // choices go.
  if (!IsSelectable("BookletFinishing")) {
    hide({"OnFold", "OnFoldAndStaple"});
    return;
  }
  CCstOptionsInfo finishing;
  if (!inner.GetConstrainedOptions(nullptr, 0, "BookletFinishing", finishing)) return;
  // The folds are judged one by one: if "Fold" is barred and "FoldAndStaple" is not, only "OnFold"
  // is hidden.
  if (IsListedUnselectable(inner, finishing, "Fold")) hide({"OnFold"});
  if (IsListedUnselectable(inner, finishing, "FoldAndStaple")) hide({"OnFoldAndStaple"});
}

namespace {

// Installs the booklet feature's display information with the decorator.
void BindBooklet(CCtrlBase& control, std::unique_ptr<CCstHandler_Booklet>& handler) {
  IDataMgr& data = control.GetDataMgr();
  handler = std::make_unique<CCstHandler_Booklet>(data.GetCstHandler(), data);
  // Bound to the booklet at the first refresh, which fills the list.
  control.SetDspInfo(CreateDspInfo(data, kBooklet, handler.get()));
}

bool RebindBooklet(CCtrlBase& control) {
  CDspInfo* info = control.GetDspInfo();
  return info && info->SetFeature(kBooklet);
}

}  // namespace

bool CComboBox_Booklet::Initialize(CToolTip* toolTip) {
  // A second call must not build again, because that would replace the handler the existing
  // display info points to.
  if (handler_ && HasDspInfo()) return true;
  const bool result = CIconicComboBox::Initialize(toolTip);
  // Bound after the base class has run, so the booklet's display info is the one that stays.
  BindBooklet(*this, handler_);
  return result;
}

bool CComboBox_Booklet::RebindFeature() {
  return RebindBooklet(*this);
}

bool CClickIconCtrl_Booklet::Initialize(CToolTip* toolTip) {
  if (handler_ && HasDspInfo()) return true;
  const bool result = CClickIconCtrl::Initialize(toolTip);
  BindBooklet(*this, handler_);
  return result;
}

bool CClickIconCtrl_Booklet::RebindFeature() {
  return RebindBooklet(*this);
}

// ---------------------------------------------------------------- dual colour hue

void CIconicComboBox_DualColorHue::DrawItemContent(DRAWITEMSTRUCT& drawItem) {
  // The icon moves on a copy: the text keeps the family's place.
  DRAWITEMSTRUCT copy = drawItem;
  CIconicComboBox::DrawItemContent(copy);
  // The qualified call goes past the override below, so the caller's rectangle moves by the
  // family's amount, not the hue's.
  CIconicComboBox::AdjustIconPosition(drawItem);
}

void CIconicComboBox_DualColorHue::AdjustIconPosition(DRAWITEMSTRUCT& drawItem) {
  drawItem.rcItem.left += ScaleFrom96Dpi(drawItem.hDC, 13, LOGPIXELSX);
  // Multiplied before dividing to keep precision: at 144 dpi 3 * 144 / 96 gives 4, whereas 144 /
  // 96 first would give 3.
  drawItem.rcItem.top -= 3 * GetDeviceCaps(drawItem.hDC, LOGPIXELSY) / 96;
}

// ---------------------------------------------------------------- save setting

ConstraintLevel CCstHandler_OpenSaveSetting_Heron::GetFeatureConstraintLevel(const std::string& feature) {
  const ConstraintLevel level = CCstHandler_Override::GetFeatureConstraintLevel(feature);
  std::string changed;
  // Only a readable "False" dims the button; a failed read or any other text leaves the core's
  // level.
  if (data_.GetValue("IsFavoriteChanged", changed) == S_OK && changed == "False") return kCstDimout;
  return level;
}

bool CButton_OpenSaveSetting_Heron::Initialize(CToolTip* toolTip) {
  if (handler_ && HasDspInfo()) return true;
  const bool result = CCtrlBase::Initialize(toolTip);
  handler_ = std::make_unique<CCstHandler_OpenSaveSetting_Heron>(GetDataMgr().GetCstHandler(), GetDataMgr());
  std::string feature;
  ReadLayoutFeature(feature);
  SetDspInfo(CreateDspInfo(GetDataMgr(), feature, handler_.get()));
  return result;
}

}  // namespace Kvpf
