#include "CheckBox.h"

#include <exception>
#include <list>

#include "ToolTip.h"

namespace Kvpf {

namespace {

constexpr int kLayoutTreeItem = 30;

}  // namespace

// ---------------------------------------------------------------- CCheckBox

int CCheckBox::FindOptionIndex(bool checked) {
  CDspInfo* info = GetDspInfo();
  if (!info) return 0;
  for (int i = 0; i < info->GetOptionCount(); ++i) {
    const std::string& keyword = info->GetOptionKeyword(i);
    if (checked ? (keyword == "On" || keyword == "True") : (keyword == "Off" || keyword == "False")) return i;
  }
  return 0;
}

void CCheckBox::OnStateChanged() {
  CDspInfo* info = GetDspInfo();
  const bool checked = info && info->GetSelectedIndex() == FindOptionIndex(true);
  CheckDlgButton(GetDialog(), GetCtrlId(), checked ? BST_CHECKED : BST_UNCHECKED);
  RefreshWindows();
}

LRESULT CCheckBox::OnCommand(CMsgInfo& msg) {
  CDspInfo* info = GetDspInfo();
  if (!info) return 1;
  const bool checked = IsDlgButtonChecked(GetDialog(), GetCtrlId()) == BST_CHECKED;
  auto creator = MakeMessageCreator();
  info->SelectOption(creator.get(), info->GetListIndex(FindOptionIndex(checked)));
  PostUpdateControls(msg);
  return 1;
}

// ---------------------------------------------------------------- CListView

int CListView::GetDisplayState() {
  CDspInfo* info = GetDspInfo();
  if (!info) return 0;
  int bits = 0;
  if (RebindFeature()) bits |= kChangeFeature;
  if (info->UpdateState()) bits |= kChangeState;
  return bits;
}

// ---------------------------------------------------------------- CNodeItem

bool CNodeItem::Initialize(CToolTip* /*toolTip*/) {
  text_ = GetNodeText();
  std::string feature;
  const bool hasFeature = ReadLayoutFeature(feature) && !feature.empty();
  if (hasFeature && !IsFeatureInModel()) return false;
  CreateChildren();
  return hasFeature || !children_.empty();
}

std::u16string CNodeItem::GetNodeText() {
  IDataMgr& data = GetDataMgr();
  std::u16string text;
  std::string feature;
  if (ReadLayoutFeature(feature) && !feature.empty()) {
    std::u16string name;
    if (!data.GetFeatureDisplayName(feature, name)) return {};
    FormatText(text, name);
    return text;
  }
  try {
    std::u16string libraries;
    DWORD id = 0;
    std::u16string loaded;
    if (!data.GetLayoutResource(GetName(), "Name", libraries, id) || !data.LoadResourceString(libraries, id, loaded))
      return {};
    FormatText(text, loaded);
  } catch (const std::exception&) {
    text.clear();
  }
  return text;
}

void CNodeItem::CreateChildren() {
  std::list<std::string> names;
  try {
    if (!GetDataMgr().EnumLayout(GetName(), names, true)) return;
  } catch (const std::exception&) {
    return;
  }
  for (const std::string& name : names) {
    INT type = 0;
    try {
      type = GetDataMgr().GetLayoutTypeID(name);
    } catch (const std::exception&) {
      continue;
    }
    if (type != kLayoutTreeItem) continue;
    auto child = std::make_unique<CNodeItem>(GetUIInfo(), GetDataMgr(), GetDialog(), name, treeWindow_);
    if (child->Initialize(nullptr)) children_.push_back(std::move(child));
  }
}

void CNodeItem::InsertTreeItem(HTREEITEM parent) {
  TVINSERTSTRUCTW insert{};
  insert.hParent = parent;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT;
  insert.item.pszText = const_cast<LPWSTR>(text_.c_str());
  insert.item.cchTextMax = static_cast<int>(text_.size());
  item_ = reinterpret_cast<HTREEITEM>(
      SendMessageW(treeWindow_, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
  for (auto& child : children_) child->InsertTreeItem(item_);
}

// ---------------------------------------------------------------- CTreeView

bool CTreeView::Initialize(CToolTip* toolTip) {
  SetTreeWindow(GetCtrlWindow());
  std::string feature;
  if (toolTip && ReadLayoutFeature(feature) && !feature.empty()) toolTip->AddCallbackTool(GetCtrlWindow());
  CreateChildren();
  if (!GetChildren().empty()) return true;
  SetDisplayState(kDspHidden, nullptr);
  return false;
}

LRESULT CTreeView::OnInitDialog(LPARAM /*arg*/) {
  for (auto& child : GetChildren()) child->InsertTreeItem(TVI_ROOT);
  return 1;
}

LRESULT CTreeView::UpdateState(LPARAM arg) {
  if (GetDisplayState() == 0) return 0;
  DeleteChildren();
  SendMessageW(GetTreeWindow(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  CreateChildren();
  if (GetChildren().empty()) SetDisplayState(kDspHidden, nullptr);
  OnInitDialog(arg);
  return 0;
}

}  // namespace Kvpf
