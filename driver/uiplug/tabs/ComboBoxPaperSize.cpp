/*
 * Puts the current custom size into the paper list's custom entry, and lets that entry open its
 * dialog straight from the list when the constraint check passes without needing a question; other
 * choices go to the base class.
 */
#include "ComboBoxPaperSize.h"

#include "PaperMenus.h"
#include "constraints/CstResults.h"

namespace Kvpf {

namespace {

constexpr char kSpecifySize[] = "SpecifySize";

}  // namespace

const std::u16string& CDspInfo_PaperSize::GetItemText(int index) const {
  const std::u16string& name = CDspInfo_Select::GetOptionDisplayName(index);
  if (GetOptionKeyword(index) != kSpecifySize) return name;
  // The method returns a reference, so the filled text is kept in a mutable member. The next call
  // for the custom entry overwrites it: copy the text if it must outlive that call.
  specifySizeText_ = FillCustomSize(dataMgr_, name);
  return specifySizeText_;
}

bool CComboBox_PaperSize::Initialize(CToolTip* toolTip) {
  if (HasDspInfo()) return true;
  const bool inModel = CCtrlBase::Initialize(nullptr);
  SetDspInfo(new CDspInfo_PaperSize(GetDataMgr(), nullptr));
  if (!inModel) return false;
  SetToolTip(toolTip);
  return true;
}

LRESULT CComboBox_PaperSize::OnSelChange(CMsgInfo& msg) {
  CDspInfo* info = GetDspInfo();
  if (!info) return 1;
  const int listIndex = static_cast<int>(SendMessageW(GetCtrlWindow(), CB_GETCURSEL, 0, 0));
  const int option = info->GetOptionIndex(listIndex);
  if (info->GetOptionKeyword(option) == kSpecifySize) {
    // The custom-size dialog decides the size; choosing the entry only
    // opens it, when the rules let the size be chosen without a question.
    CWhyCstInfo why;
    if (GetDataMgr().CheckAllConstraints(nullptr, 0, info->GetFeature(), kSpecifySize, why) &&
        why.GetLevel() <= kCstSelectionChange) {
      info->SetSelectedIndex(option);
      OpenOptionDialog(option);
      PostUpdateControls(msg);
      return 1;
    }
  }
  return CComboBox::OnSelChange(msg);
}

}  // namespace Kvpf
