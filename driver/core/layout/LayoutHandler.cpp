// The layout handler and its interpreters: collection of the layout entries
// by level, the sheet hierarchies, switch-aware attribute look-ups and the
// resource references of entries.
#include "layout/LayoutHandler.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "layout/ResourceHandler.h"
#include "model/IDeviceModelMgr.h"
#include "util/CoreUtil.h"

namespace Kvpf {

namespace {

constexpr LayoutElementKind kKinds[] = {
    {0, 0, "Root"},
    {1, 1, "*Tab:"},
    {2, 1, "*Dialog:"},
    {3, 1, "*PropSheet:"},
    {4, 1, "*PropPage:"},
    {26, 1, "*Menu:"},
    {29, 1, "*Tree:"},
    {26, 2, "*Menu:"},
    {27, 2, "*MenuItem:"},
    {28, 2, "*MenuSeparator:"},
    {29, 2, "*Tree:"},
    {30, 2, "*Node:"},
    {15, 2, "*RadioButtons:"},
    {16, 2, "*RadioButtonsWithGroup:"},
    {6, 2, "*StaticTextWithGroup:"},
    {5, 3, "*StaticText:"},
    {7, 3, "*StaticTextTitle:"},
    {8, 3, "*StaticTextDescription:"},
    {9, 3, "*ComboBox:"},
    {10, 3, "*IconicComboBox:"},
    {11, 3, "*ListBox:"},
    {12, 3, "*EditBox:"},
    {13, 3, "*EditComboBox:"},
    {14, 3, "*PushButton:"},
    {17, 3, "*RadioButton:"},
    {18, 3, "*CheckBox:"},
    {19, 3, "*SpinEditBox:"},
    {20, 3, "*Bitmap:"},
    {21, 3, "*ClickBitmap:"},
    {22, 3, "*Icon:"},
    {23, 3, "*ClickIcon:"},
    {24, 3, "*DateTime:"},
    {25, 3, "*Slider:"},
    {31, 3, "*SubNode:"},
    {32, 3, "*StaticControl:"},
};
static_assert(std::size(kKinds) == 35);

// Switches nest inside the description's own tree, which is finite; the cap
// only keeps a pathological description from exhausting the stack.
constexpr int kMaxSwitchDepth = 64;

bool SelectedLevel(const LayoutElementKind& kind, INT level, bool deeper) {
  return kind.level == level || (deeper && kind.level > level);
}

void SortUnique(std::list<std::string>& list) {
  list.sort();
  list.unique();
}

}  // namespace

// ---------------------------------------------------------------- access

size_t CDXDLayoutAccess::EnumChildNodesAtLevel(const DxdNodeHandle* node, INT level, std::vector<DxdNodeHandle>& out,
                                               bool deeper) {
  const size_t before = out.size();
  for (const LayoutElementKind& kind : kKinds) {
    if (kind.type_id == 0 || !SelectedLevel(kind, level, deeper)) continue;
    FindAllEntries(node, kind.keyword, out);
  }
  return out.size() - before;
}

size_t CDXDLayoutAccess::EnumChildNamesAtLevel(const DxdNodeHandle* node, INT level, std::list<std::string>& out,
                                               bool deeper, bool document_order) {
  std::list<std::string> selected;
  for (const LayoutElementKind& kind : kKinds) {
    if (kind.type_id == 0 || !SelectedLevel(kind, level, deeper)) continue;
    ReadValuesList(node, kind.keyword, selected);
  }
  if (!document_order) {
    const size_t n = selected.size();
    out.splice(out.end(), selected);
    return n;
  }
  std::list<std::string> all;
  ReadValuesList(node, "*", all, true);
  size_t n = 0;
  for (const std::string& name : all) {
    if (std::find(selected.begin(), selected.end(), name) == selected.end()) continue;
    out.push_back(name);
    ++n;
  }
  return n;
}

// ---------------------------------------------------------------- interpreters

bool CDXDInterpreter::EnumLayout(const CLayoutInfo& entry, std::list<std::string>& out, bool document_order) {
  access_->EnumChildNamesAtLevel(&entry.node, 2, out, true, document_order);
  return true;
}

bool CDXDInterpreter::GetResource(const CLayoutInfo& entry, const std::string& attribute, std::u16string& library,
                                  DWORD& number) {
  const char* keyword = attribute == "Resource"       ? "*Resource:"
                        : attribute == "Title"        ? "*Title:"
                        : attribute == "Name"         ? "*rcNameID:"
                        : attribute == "SubResource"  ? "*SubResource:"
                        : attribute == "FavoriteName" ? "*FavoriteName:"
                                                      : nullptr;
  if (!keyword) throw std::invalid_argument("CDXDInterpreter::GetResource");
  number = 0;
  std::string value;
  if (!access_->GetNthValueText(&entry.node, keyword, 0, value)) return false;
  const size_t at = value.find("RESDLL.");
  if (at == std::string::npos) return false;
  const size_t dot = value.find('.', at + 7);
  if (dot == std::string::npos) return false;
  const std::string option = value.substr(at + 7, dot - at - 7);
  DxdNodeHandle feature, option_node;
  if (!access_->FindEntryByValue(nullptr, "*Feature:", "RESDLL", feature) ||
      !access_->FindEntryByValue(&feature, "*Option:", option.c_str(), option_node))
    return false;
  std::string name;
  if (access_->GetNthValueText(&option_node, "*Name:", 0, name)) library = Utf8ToWide(name);
  DWORD parsed = 0;
  if (!ParseUInt(value.c_str() + dot + 1, &parsed)) return false;
  number = parsed;
  return true;
}

bool CDXDInterpreter::Lookup(const DxdNodeHandle& node, const char* keyword, std::string& out, int depth) {
  if (access_->GetNthValueText(&node, keyword, 0, out)) return true;
  if (depth >= kMaxSwitchDepth) return false;
  std::vector<DxdNodeHandle> switches;
  access_->FindAllEntries(&node, "*Switch:", switches);
  for (const DxdNodeHandle& sw : switches) {
    std::string feature;
    if (!access_->GetNodeValue(sw, feature) || !manager_) continue;
    PCSTR option = nullptr;
    if (manager_->GetCurrentOption(feature.c_str(), &option) != S_OK || !option) continue;
    DxdNodeHandle branch;
    if (!access_->FindEntryByValue(&sw, "*Case:", option, branch) && !access_->FindNode(&sw, "*Default:", 0, branch))
      continue;
    if (Lookup(branch, keyword, out, depth + 1)) return true;
  }
  return false;
}

bool CDXDInterpreter::GetFeature(const CLayoutInfo& entry, std::string& out) {
  std::string value;
  if (!Lookup(entry.node, "*Feature:", value, 0)) return false;
  out = value;
  return true;
}

void CDXDInterpreter::CollectFeatures(const DxdNodeHandle& node, std::vector<std::string>& out, int depth) {
  std::vector<std::string> own;
  if (access_->ReadValues(&node, "*Feature:", own) && !own.empty()) {
    out.insert(out.end(), own.begin(), own.end());
    return;
  }
  if (depth >= kMaxSwitchDepth) return;
  std::vector<DxdNodeHandle> switches;
  access_->FindAllEntries(&node, "*Switch:", switches);
  for (const DxdNodeHandle& sw : switches) {
    std::vector<DxdNodeHandle> branches;
    access_->FindAllEntries(&sw, "*Case:", branches);
    access_->FindAllEntries(&sw, "*Default:", branches);
    for (const DxdNodeHandle& branch : branches) CollectFeatures(branch, out, depth + 1);
  }
}

bool CDXDInterpreter::EnumFeatures(const CLayoutInfo& entry, std::vector<std::string>& out) {
  CollectFeatures(entry.node, out, 0);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return true;
}

bool CDXDInterpreter::GetAttribute(const CLayoutInfo& entry, const std::string& keyword, std::string& out) {
  return Lookup(entry.node, keyword.c_str(), out, 0);
}

INT CDXDInterpreter::GetLevel(const CLayoutInfo& entry) const {
  INT level = 0;
  for (const CLayoutInfo* e = &entry; e; e = e->parent) ++level;
  return level;
}

bool CRootInterpreter::EnumResourceDlls(std::list<std::string>& out) {
  DxdNodeHandle feature;
  if (!access_->FindEntryByValue(nullptr, "*Feature:", "RESDLL", feature)) return false;
  std::vector<std::string> options;
  access_->ReadValues(&feature, "*Option:", options);
  for (const std::string& option : options) {
    DxdNodeHandle node;
    std::string name;
    if (access_->FindEntryByValue(&feature, "*Option:", option.c_str(), node) &&
        access_->GetNthValueText(&node, "*Name:", 0, name))
      out.push_back(name);
  }
  SortUnique(out);
  return true;
}

bool CRootInterpreter::GetDefaultResourceDll(const std::string& kind, std::u16string& out) {
  return GetResourceDllName(*access_, kind, out);
}

bool CRootInterpreter::EnumTopLevels(const std::string& root, std::list<std::string>& out) {
  if (root != "DOCPROP" && root != "DEVPROP") throw std::invalid_argument("CRootInterpreter::EnumTopLevels");
  DxdNodeHandle hierarchy;
  if (!access_->FindEntryByValue(nullptr, "*LayoutHierarchy:", root.c_str(), hierarchy)) return false;
  // Every level-1 entry nested anywhere below the hierarchy node.
  std::vector<DxdNodeHandle> pending{hierarchy};
  for (size_t i = 0; i < pending.size(); ++i) {
    std::vector<DxdNodeHandle> children;
    access_->EnumChildNodesAtLevel(&pending[i], 1, children, false);
    for (const DxdNodeHandle& child : children) {
      std::string name;
      if (access_->GetNodeValue(child, name)) out.push_back(name);
      pending.push_back(child);
    }
  }
  SortUnique(out);
  return true;
}

bool CRootInterpreter::EnumTabs(const std::string& root, std::list<std::string>& out) {
  if (root != "DOCPROP" && root != "DEVPROP") throw std::invalid_argument("CRootInterpreter::EnumTabs");
  DxdNodeHandle hierarchy;
  if (!access_->FindEntryByValue(nullptr, "*LayoutHierarchy:", root.c_str(), hierarchy)) return false;
  access_->ReadValuesList(&hierarchy, "*Tab:", out);
  return true;
}

// ---------------------------------------------------------------- handler

const LayoutElementKind* CLayoutHandler::Kinds(size_t* count) {
  if (count) *count = std::size(kKinds);
  return kKinds;
}

size_t CLayoutHandler::Collect(CLayoutInfo* parent, INT level, std::vector<std::unique_ptr<CLayoutInfo>>& list) {
  size_t n = 0;
  for (const LayoutElementKind& kind : kKinds) {
    if (kind.type_id == 0 || kind.level != level) continue;
    std::vector<DxdNodeHandle> nodes;
    access_->FindAllEntries(parent ? &parent->node : nullptr, kind.keyword, nodes);
    for (const DxdNodeHandle& node : nodes) {
      std::string name;
      access_->GetNodeValue(node, name);
      list.push_back(std::make_unique<CLayoutInfo>(node, parent, &kind, name));
      ++n;
    }
  }
  return n;
}

bool CLayoutHandler::Initialize(CDeviceDescription_PlugIn* description, IDeviceModelMgr* manager) {
  description_ = description;
  access_ = std::make_unique<CDXDLayoutAccess>(description);
  root_ = std::make_unique<CRootInterpreter>(access_.get(), manager);
  dialogs_ = std::make_unique<CDlgInterpreter>(access_.get(), manager);
  controls_ = std::make_unique<CCtrlInterpreter>(access_.get(), manager);
  if (!description) return true;

  std::vector<std::unique_ptr<CLayoutInfo>> list;
  Collect(nullptr, 1, list);
  for (size_t i = 0; i < list.size(); ++i) Collect(list[i].get(), 2, list);
  for (size_t i = 0; i < list.size(); ++i) Collect(list[i].get(), 3, list);
  // The first definition of a name wins; later ones are dropped, but stay
  // alive as parents of what was collected under them.
  std::vector<std::unique_ptr<CLayoutInfo>> dropped;
  for (auto& info : list) {
    const std::string name = info->name;
    if (!names_.try_emplace(name, std::move(info)).second) dropped.push_back(std::move(info));
  }
  dropped_ = std::move(dropped);

  if (hierarchy_.empty()) {
    for (const char* root : {"DOCPROP", "DEVPROP"}) {
      DxdNodeHandle node;
      if (access_->FindEntryByValue(nullptr, "*LayoutHierarchy:", root, node)) AddHierarchyLevel(node, "Root", 0);
    }
  }
  return true;
}

void CLayoutHandler::AddHierarchyLevel(const DxdNodeHandle& node, const std::string& parent, int depth) {
  if (depth >= kMaxSwitchDepth) return;
  std::vector<DxdNodeHandle> children;
  access_->EnumChildNodesAtLevel(&node, 1, children, false);
  for (const DxdNodeHandle& child : children) {
    std::string name;
    access_->GetNodeValue(child, name);
    hierarchy_.push_back({name, parent});
    AddHierarchyLevel(child, name, depth + 1);
  }
}

CDXDInterpreter& CLayoutHandler::GetInterpreter(const std::string& name, const CLayoutInfo** entry) {
  auto it = names_.find(name);
  if (it == names_.end()) throw std::invalid_argument("CLayoutHandler::GetInterpreter()");
  *entry = it->second.get();
  const LayoutElementKind& kind = *it->second->kind;
  for (CDXDInterpreter* interpreter :
       {static_cast<CDXDInterpreter*>(root_.get()), static_cast<CDXDInterpreter*>(dialogs_.get()),
        static_cast<CDXDInterpreter*>(controls_.get())})
    if (interpreter && interpreter->CanInterpret(kind)) return *interpreter;
  throw std::runtime_error("CLayoutHandler::GetInterpreter()");
}

bool CLayoutHandler::EnumResourceDlls(std::list<std::string>& out) {
  return root_ && root_->EnumResourceDlls(out);
}

bool CLayoutHandler::GetDefaultResourceDll(const std::string& kind, std::u16string& out) {
  return root_ && description_ && root_->GetDefaultResourceDll(kind, out);
}

bool CLayoutHandler::EnumTopLevels(const std::string& root, std::list<std::string>& out) {
  return root_ && root_->EnumTopLevels(root, out);
}

bool CLayoutHandler::EnumTabs(const std::string& root, std::list<std::string>& out) {
  return root_ && root_->EnumTabs(root, out);
}

bool CLayoutHandler::EnumDescendants(const std::string& name, std::list<std::string>& out, bool sorted) {
  // Like every query by name, one for a name the layout does not hold is
  // refused by exception.
  const CLayoutInfo* entry = nullptr;
  GetInterpreter(name, &entry);
  CollectDescendants(name, out);
  if (sorted) SortUnique(out);
  return true;
}

void CLayoutHandler::CollectDescendants(const std::string& name, std::list<std::string>& out) {
  std::vector<std::string> path{name};
  CollectDescendants(name, out, path);
}

void CLayoutHandler::CollectDescendants(const std::string& name, std::list<std::string>& out,
                                        std::vector<std::string>& path) {
  for (const LayoutHierarchyEntry& entry : hierarchy_) {
    if (entry.parent != name) continue;
    out.push_back(entry.name);
    // A hierarchy that names an entry inside itself would never end: a name
    // already on the path is listed but not entered again.
    if (std::find(path.begin(), path.end(), entry.name) != path.end()) continue;
    path.push_back(entry.name);
    CollectDescendants(entry.name, out, path);
    path.pop_back();
  }
}

bool CLayoutHandler::EnumLayout(const std::string& name, std::list<std::string>& out, bool document_order) {
  const CLayoutInfo* entry = nullptr;
  return GetInterpreter(name, &entry).EnumLayout(*entry, out, document_order);
}

bool CLayoutHandler::GetResource(const std::string& name, const std::string& attribute, std::u16string& library,
                                 DWORD& number) {
  const CLayoutInfo* entry = nullptr;
  return GetInterpreter(name, &entry).GetResource(*entry, attribute, library, number);
}

bool CLayoutHandler::GetFeature(const std::string& name, std::string& out) {
  const CLayoutInfo* entry = nullptr;
  return GetInterpreter(name, &entry).GetFeature(*entry, out);
}

bool CLayoutHandler::EnumFeatures(const std::string& name, std::vector<std::string>& out) {
  const CLayoutInfo* entry = nullptr;
  return GetInterpreter(name, &entry).EnumFeatures(*entry, out);
}

INT CLayoutHandler::GetLayoutTypeID(const std::string& name) {
  auto it = names_.find(name);
  if (it == names_.end()) throw std::invalid_argument("CLayoutHandler::GetLayoutTypeID()");
  return it->second->kind->type_id;
}

std::string CLayoutHandler::GetLayoutAttrID(const std::string& keyword, const std::string& name) {
  const CLayoutInfo* entry = nullptr;
  std::string value;
  GetInterpreter(name, &entry).GetAttribute(*entry, keyword, value);
  return value;
}

INT CLayoutHandler::GetLayoutLevel(const std::string& name) {
  const CLayoutInfo* entry = nullptr;
  return GetInterpreter(name, &entry).GetLevel(*entry);
}

}  // namespace Kvpf
