/*
 * Builds the tree that shows a favorite's settings, following the layout of the driver's own
 * dialogs. When the selection changes, CTreeView_Favorite puts the favorite's values into the live
 * settings, creates and inserts the nodes, and then restores what was there before. Nodes find
 * their children through CollectEntries, and CFavNodeCreator picks the class for an entry or
 * leaves it out. Values reach the nodes through IFavoriteValues, so the source behind it must live
 * as long as the nodes do. Marks for changed settings pass from child to parent as items are
 * inserted.
 */
#include "FavoriteTree.h"

#include <algorithm>
#include <exception>
#include <set>

#include "DocMonClient.h"
#include "FavoriteDataCache.h"
#include "FavoriteNodeKinds.h"
#include "UICommand.h"
#include "constraints/CstResults.h"
#include "features/FeatureHelpers.h"
#include "util/CoreUtil.h"
#include "util/Environment.h"

namespace Kvpf {

namespace {

// These are the type IDs that GetLayoutTypeID returns. CollectEntries skips kLayoutBitmap to
// kLayoutClickIcon as a range, so 21 and 22 are skipped along with 20 and 23.
constexpr INT kLayoutTab = 1;
constexpr INT kLayoutDialog = 2;
constexpr INT kLayoutPropSheet = 3;
constexpr INT kLayoutPropPage = 4;
constexpr INT kLayoutBitmap = 20;
constexpr INT kLayoutClickIcon = 23;
constexpr INT kLayoutMenu = 26;
constexpr INT kLayoutTree = 29;
constexpr INT kLayoutNode = 30;

bool IsOneOf(const std::string& value, std::initializer_list<const char*> list) {
  return std::any_of(list.begin(), list.end(), [&](const char* item) { return value == item; });
}

INT LayoutType(IDataMgr& dataMgr, const std::string& name) {
  try {
    return dataMgr.GetLayoutTypeID(name);
  } catch (const std::exception&) {
    // -1 matches none of the types above, so CollectEntries treats such a layout as an ordinary
    // setting and not as a group.
    return -1;
  }
}

std::string LayoutFeature(IDataMgr& dataMgr, const std::string& name) {
  std::string feature;
  try {
    if (!dataMgr.GetLayoutFeature(name, feature)) feature.clear();
  } catch (const std::exception&) {
    feature.clear();
  }
  return feature;
}

// On failure, out keeps its old value. CreateGenericNode relies on this: its type stays empty and
// the setting gets a text node.
bool FirstAttribute(IDataMgr& dataMgr, const std::string& feature, const char* attribute, std::string& out) {
  std::vector<std::string> values;
  if (feature.empty() || dataMgr.GetFeatureAttributeValues(feature, attribute, values) != S_OK || values.empty())
    return false;
  out = values.front();
  return true;
}

// The dialog or menu the feature's "*Action:" opens; empty when none.
std::string OpenedLayout(IDataMgr& dataMgr, const std::string& feature) {
  // The attribute needs an action and a target: "OpenDialog" followed by "DLG_D045_SpecialPages"
  // gives "DLG_D045_SpecialPages". Another action, or a missing target, gives an empty string.
  std::vector<std::string> values;
  if (feature.empty() || dataMgr.GetFeatureAttributeValues(feature, "*Action:", values) != S_OK || values.size() < 2)
    return {};
  if (values[0] != "OpenDialog" && values[0] != "OpenMenu") return {};
  return values[1];
}

bool CanStartDocumentMonitor() {
  // A session is opened only to see whether that works, and is closed again at once; a null
  // session means the monitor cannot start.
  void* session = DocMonLoader_Initialize(0);
  if (!session) return false;
  DocMonLoader_UnInitialize(session);
  return true;
}

// The dialog's cache as the tree reads it.
class CFavoriteCacheValues : public IFavoriteValues {
 public:
  // Only a reference is kept, so the cache must outlive this object.
  explicit CFavoriteCacheValues(CFavoriteDataCache& cache) : cache_(cache) {}
  bool GetCurrentValue(const std::string& keyword, std::u16string& value, bool& isDefault) override {
    return cache_.GetCurrentValue(keyword, value, isDefault);
  }
  // Negative values (shifts, offsets) keep their sign: the cache reads
  // numbers as unsigned.
  bool GetCurrentIntValue(const std::string& keyword, LONG& value, bool& isDefault) override {
    std::u16string text;
    if (!cache_.GetCurrentValue(keyword, text, isDefault)) return false;
    const bool negative = !text.empty() && text.front() == u'-';
    // For "-12" the sign is taken off, "12" is parsed as 12, and the result is negated to -12.
    value = CFavoriteDataCache::ParseNumber(negative ? std::u16string_view(text).substr(1) : std::u16string_view(text));
    if (negative) value = -value;
    return true;
  }
  std::u16string GetDefaultValue(const std::string& keyword) override {
    return cache_.GetCommand().GetDefaultValue(keyword);
  }
  std::vector<std::string> GetFavoriteKeywords() override { return cache_.GetCommand().GetFavoriteFeatures(); }
  std::u16string GetSelectedStoredName() override {
    const FavoriteEntry* entry = cache_.GetCurrentEntry();
    return entry ? entry->StoredName : std::u16string();
  }
  // The entry's address serves as its identity: GetDisplayState compares it to tell apart two
  // favorites with the same name, and does not look inside it.
  const void* GetSelectedEntry() override { return cache_.GetCurrentEntry(); }

 private:
  CFavoriteDataCache& cache_;
};

}  // namespace

// ---------------------------------------------------------------- values

std::unique_ptr<IFavoriteValues> MakeFavoriteCacheValues(CFavoriteDataCache& cache) {
  // The caller owns the result, which refers to the cache and must not be used after the cache is
  // gone.
  return std::make_unique<CFavoriteCacheValues>(cache);
}

bool IFavoriteValues::GetCurrentValueA(const std::string& keyword, std::string& value, bool& isDefault) {
  std::u16string wide;
  // When the read fails, value is left as the caller set it; ReadSetting depends on this.
  if (!GetCurrentValue(keyword, wide, isDefault)) return false;
  value = WideToUtf8(wide);
  return true;
}

std::u16string IFavoriteValues::JoinNonZeroIntValues(const std::vector<std::string>& keywords) {
  std::u16string text;
  for (const std::string& keyword : keywords) {
    LONG value = 0;
    bool isDefault = true;
    // Zero and unreadable values are passed over without leaving a gap: 5, 0 and 12 give "5,12",
    // and all zeros give an empty string.
    if (!GetCurrentIntValue(keyword, value, isDefault) || value == 0) continue;
    if (!text.empty()) text += u',';
    text += Utf8ToWide(IntToString(value));
  }
  return text;
}

// ---------------------------------------------------------------- helpers

bool IsFavoriteFeatureShown(IDataMgr& dataMgr, const std::string& feature) {
  // These four are shown whatever their attributes say, so the tests below must not come first.
  if (IsOneOf(feature, {"SeparatorLocations", "MixPageSize", "Booklet", "WarningDisplaying"})) return true;
  std::vector<std::string> values;
  if (dataMgr.GetFeatureAttributeValues(feature, "*GPDKeywordMap:", values) == S_OK) return true;
  if (dataMgr.GetFeatureAttributeValues(feature, "*PPDKeywordMap:", values) == S_OK) return true;
  std::string type;
  // A feature with no keyword map is shown only when it declares a data type other than the two
  // below; without a declared type it is left out.
  if (!FirstAttribute(dataMgr, feature, "*OEMDataType:", type)) return false;
  return type != "NODATA" && type != "TEMPORARY";
}

// Takes out "%s" and anything in square brackets, brackets included: "Width%s [mm]" becomes "Width
// [mm]" and then "Width ", with the space kept.
std::u16string StripLabelDecorations(std::u16string text) {
  for (size_t at = text.find(u"%s"); at != std::u16string::npos; at = text.find(u"%s", at)) text.erase(at, 2);
  size_t from = 0;
  for (size_t open = text.find(u'[', from); open != std::u16string::npos; open = text.find(u'[', from)) {
    const size_t close = text.find(u']', open + 1);
    if (close == std::u16string::npos) {
      // A bracket that is never closed stays in the text. The search has to move past it, or the
      // loop would find the same bracket again without end.
      from = open + 1;
      continue;
    }
    text.erase(open, close - open + 1);
    from = open;
  }
  return text;
}

// ---------------------------------------------------------------- base node

CNodeItem_Favorite::CNodeItem_Favorite(CSystemUIInfo& owner, IDataMgr& dataMgr, HWND dialog, const std::string& name,
                                       HWND treeWindow, IFavoriteValues* favorites)
    : CNodeItem(owner, dataMgr, dialog, name, treeWindow), favorites_(favorites) {}

std::string CNodeItem_Favorite::NodeFeature() { return LayoutFeature(GetDataMgr(), GetName()); }

bool CNodeItem_Favorite::LayoutString(const char* attribute, std::u16string& out) {
  try {
    std::u16string libraries;
    DWORD id = 0;
    // Both steps must succeed: finding the library and ID of the attribute's string, then loading
    // that string. An exception counts as a missing string, so callers can try another source.
    return GetDataMgr().GetLayoutResource(GetName(), attribute, libraries, id) &&
           GetDataMgr().LoadResourceString(libraries, id, out);
  } catch (const std::exception&) {
    return false;
  }
}

bool CNodeItem_Favorite::GetFavoriteLabel(std::u16string& out) {
  // The layout's own label for favorites comes before the feature's display name. A node with
  // neither has no label, and ReadSetting then fails.
  if (LayoutString("FavoriteName", out)) return true;
  const std::string feature = NodeFeature();
  return !feature.empty() && GetDataMgr().GetFeatureDisplayName(feature, out);
}

std::u16string CNodeItem_Favorite::Clean(const std::u16string& text) {
  std::u16string variant;
  FormatText(variant, text);
  return RemoveAccelerators(variant);
}

std::u16string CNodeItem_Favorite::OptionText(const std::string& feature, const std::string& option,
                                              bool unknownIsEmpty) {
  std::u16string name;
  if (!GetDataMgr().GetOptionDisplayName(feature, option, name)) return {};
  // For paper sizes, "unknown" always becomes empty text; for other features only when the caller
  // asks for it. The comparison uses the raw display name, before Clean can change it.
  if (unknownIsEmpty || IsOneOf(feature, {"PaperSize", "OutputPaperSize", "BookletOutputPaperSize",
                                          "wmPreviewPaperSize", "SPPaperSize", "SPPaperSize2nd", "BodyPaperSize",
                                          "FinishingSize", "CoverPaperSize"})) {
    if (name == u"unknown") return {};
  }
  return Clean(name);
}

std::u16string CNodeItem_Favorite::LoadString(UINT id) {
  std::u16string text;
  return GetDataMgr().LoadDefaultString(id, text) ? text : std::u16string();
}

std::u16string CNodeItem_Favorite::Mark(bool marked) {
  if (!marked) return {};
  // Besides returning the "*" prefix, this records the mark on the node. InsertTreeItem of the
  // parent looks for that mark, so a text built without this call does not open its group.
  SetMarked(true);
  return u"*";
}

std::u16string CNodeItem_Favorite::PlainText() {
  std::u16string text;
  // Unlike GetFavoriteLabel, this falls back on the layout's "Name" string and not on the
  // feature's display name, so it also works for groups that have no feature.
  if (!LayoutString("FavoriteName", text) && !LayoutString("Name", text)) return {};
  return Clean(text);
}

bool CNodeItem_Favorite::ReadSetting(Reading& out, const std::string& keyword) {
  if (!GetFavoriteLabel(out.label)) return false;
  out.feature = NodeFeature();
  // The result of the read is not returned: the method fails only for want of a label, and a value
  // that cannot be read leaves out.value unchanged. A keyword lets a node show a value stored
  // under a name other than its own feature.
  favorites_->GetCurrentValueA(keyword.empty() ? out.feature : keyword, out.value, out.isDefault);
  return true;
}

std::u16string CNodeItem_Favorite::GetNodeText() { return PlainText(); }

void CNodeItem_Favorite::InsertTreeItem(HTREEITEM parent) {
  // The base call goes first because the expand message below needs this node's tree item.
  CNodeItem::InsertTreeItem(parent);
  bool changed = false;
  for (auto& child : GetChildren()) {
    auto* node = dynamic_cast<CNodeItem_Favorite*>(child.get());
    if (node && node->IsMarked()) changed = true;
  }
  if (!changed) return;
  SendMessageW(GetTreeWindow(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(GetTreeItem()));
  // The parent's loop looks for this mark in turn, so one changed setting opens the groups above
  // it.
  SetMarked(true);
}

// Works in passes: gather the layout's entries, drop repeats, then drop settings that the
// printer's configuration or the hidden list rules out. The list is extended only at the end, so a
// failed enumeration leaves it untouched.
void CNodeItem_Favorite::CollectEntries(std::vector<FavoriteTreeEntry>& list) {
  IDataMgr& data = GetDataMgr();
  const INT ownType = LayoutType(data, GetName());
  std::list<std::string> names;
  try {
    if (ownType == kLayoutPropSheet)
      data.EnumDescendants(GetName(), names, false);
    else
      data.EnumLayout(GetName(), names, true);
  } catch (const std::exception&) {
    return;
  }
  std::vector<FavoriteTreeEntry> entries;
  for (const std::string& name : names) {
    FavoriteTreeEntry entry{LayoutType(data, name), name, LayoutFeature(data, name), {}};
    // Under a property sheet, the entries are pages, and each links to itself. Elsewhere the link
    // is the dialog or menu that the entry's feature opens.
    entry.linkedLayout = ownType == kLayoutPropSheet ? name : OpenedLayout(data, entry.feature);
    // Pictures and icons show no value; nor does a setting the favorites
    // do not keep.
    if (entry.layoutType >= kLayoutBitmap && entry.layoutType <= kLayoutClickIcon) continue;
    // An entry that opens a dialog or menu stays even if its own feature is not kept, because the
    // settings inside may be.
    if (entry.linkedLayout.empty() && !entry.feature.empty() && !IsFavoriteFeatureShown(data, entry.feature)) continue;
    entries.push_back(std::move(entry));
  }
  // The first entry of a feature or of a linked dialog wins among the
  // children of one node.
  std::set<std::string> features, linked;
  std::vector<FavoriteTreeEntry> kept;
  for (FavoriteTreeEntry& entry : entries) {
    const INT t = entry.layoutType;
    // Groups skip the check for repeats and do not take part in it, so two groups with the same
    // feature both stay.
    const bool group = t == kLayoutNode || t == kLayoutTree || t == kLayoutMenu || t == kLayoutTab ||
                       t == kLayoutPropSheet || t == kLayoutPropPage || t == kLayoutDialog;
    if (!group) {
      // One match is enough to drop an entry. If three buttons set the same feature, only the
      // first one listed gets a node.
      if ((!entry.feature.empty() && features.count(entry.feature)) ||
          (!entry.linkedLayout.empty() && linked.count(entry.linkedLayout)))
        continue;
      if (!entry.feature.empty()) features.insert(entry.feature);
      if (!entry.linkedLayout.empty()) linked.insert(entry.linkedLayout);
    }
    kept.push_back(std::move(entry));
  }
  auto scaling = std::find_if(kept.begin(), kept.end(),
                              [](const FavoriteTreeEntry& e) { return e.feature == "IndependentScaling"; });
  if (scaling != kept.end()) {
    // The configuration is read only when this setting turns up, and is then kept in preConfig_
    // for later calls on the same node.
    if (!preConfig_) preConfig_ = std::make_unique<CPreConfigInfo>(data.GetPrinterHandle(), std::u16string());
    if (!IsPreConfigDisplayed(*preConfig_, "IndependentScaling")) kept.erase(scaling);
  }
  CCstFeaturesInfo* hidden = nullptr;
  if (data.GetHiddenFeatures(&hidden) && hidden) {
    kept.erase(std::remove_if(kept.begin(), kept.end(),
                              [&](const FavoriteTreeEntry& e) {
                                const auto& records = hidden->GetList();
                                // Entries without a feature cannot match a hidden record and stay,
                                // while a link to a dialog does not save an entry whose feature is
                                // hidden.
                                return !e.feature.empty() &&
                                       std::any_of(records.begin(), records.end(),
                                                   [&](const auto& r) { return r.feature == e.feature; });
                              }),
               kept.end());
  }
  for (FavoriteTreeEntry& entry : kept) list.push_back(std::move(entry));
}

void CNodeItem_Favorite::CreateChildren() {
  std::vector<FavoriteTreeEntry> entries;
  CollectEntries(entries);
  CFavNodeCreator creator(GetUIInfo(), GetDataMgr(), favorites_);
  for (const FavoriteTreeEntry& entry : entries) {
    // The creator returns a new object that the caller owns, or null for an entry that is not
    // shown. The unique_ptr takes it at once, so a node whose Initialize returns false is deleted
    // here.
    std::unique_ptr<CNodeItem_Favorite> node(creator.CreateNode(GetDialog(), entry, GetTreeWindow(), nullptr));
    if (node && node->Initialize(nullptr)) GetChildren().push_back(std::move(node));
  }
}

// ---------------------------------------------------------------- creator

CNodeItem_Favorite* CFavNodeCreator::CreateNode(HWND dialog, const FavoriteTreeEntry& entry, HWND treeWindow,
                                                const void* extra) {
  // Null from this method means that the entry gets no node. The exclusions come first, then the
  // special kinds, and the generic kinds take what is left.
  if (IsOneOf(entry.linkedLayout,
              {"DLG_D018_SaveSetting", "DLG_D019_LoadSetting", "DLG_D048_EditSetting", "DLG_D058_SaveSetting"}) ||
      IsOneOf(entry.layoutName, {"CMB_T003_SelectFavoriteName", "TXT_T016_OutputBin"}))
    return nullptr;
  if (entry.linkedLayout == "MN_SelectWatermark" || entry.layoutName == "ND_T014_OpenEditWatermark") {
    std::string name;
    // The name is read from the live settings, which hold the favorite's values while UpdateState
    // builds the tree. A favorite without a watermark name therefore shows no watermark entry.
    if (dataMgr_.GetValue("wmName", name) != S_OK || name.empty()) return nullptr;
  }
  // The start test comes last in the condition, so a monitor session is opened only for an entry
  // of this feature. The node named here is exempt and stays even when the monitor cannot start.
  if (entry.layoutName != "ND_T007_UseDocumentMonitor_Favorite" && entry.feature == "UseDocumentMonitor" &&
      !CanStartDocumentMonitor())
    return nullptr;
  if (entry.layoutName != "ND_T007_CheckBufferSize_Favorite" && entry.feature == "CheckBufferSize" &&
      IsVistaOrLater())
    return nullptr;
  if (IsOneOf(entry.layoutName,
              {"LST_T017_DualColorHue", "RBN_T017_DualColorMode", "CMB_T011_DualColorHue", "RBN_T011_DualColorMode"}))
    return nullptr;
  // The special kinds have to be tried first, because the generic step accepts whatever it is
  // given and would choose by input type alone.
  if (CNodeItem_Favorite* node = CreateSpecialNode(dialog, entry, treeWindow, extra)) return node;
  return CreateGenericNode(dialog, entry, treeWindow);
}

CNodeItem_Favorite* CFavNodeCreator::CreateSpecialNode(HWND dialog, const FavoriteTreeEntry& entry, HWND treeWindow,
                                                       const void* extra) {
  const std::string& f = entry.feature;
  const std::string& n = entry.layoutName;
  // The null pointer passed as tag only carries the node class to the lambda and is never
  // dereferenced. This works for classes that take the base node's six constructor arguments; the
  // others are created by hand below.
  auto make = [&](auto* tag) -> CNodeItem_Favorite* {
    using Node = std::remove_pointer_t<decltype(tag)>;
    return new Node(owner_, dataMgr_, dialog, n, treeWindow, favorites_);
  };
  const int component = extra ? *static_cast<const int*>(extra) : 0;
  // The component is 0 when no extra is given, as in the CreateChildren methods here. That lies
  // outside the 1 to 3 that ComponentOrder hands to the children.
  if (f == "wmColor")
    return new CNodeItem_Favorite_Color(owner_, dataMgr_, dialog, n, treeWindow, favorites_, component);
  if (f == "wmLogfont")
    return new CNodeItem_Favorite_Font(owner_, dataMgr_, dialog, n, treeWindow, favorites_, component);
  if (f == "DelayedPrintTime") return make(static_cast<CNodeItem_Favorite_DelayedPrintTime*>(nullptr));
  if (f == "SeparatorLocations") return make(static_cast<CNodeItem_Favorite_SeparatorLocations*>(nullptr));
  // Naming the feature here gives it a pick-one node whatever its "*InputType:" says.
  if (f == "OutputPaperSize") return make(static_cast<CNodeItem_Favorite_PickOne*>(nullptr));
  // The node is named after the linked layout, not after the entry, so the tab and the dialog lead
  // to the same kind of node.
  if (entry.linkedLayout == "TAB_T010_SpecialPages" || entry.linkedLayout == "DLG_D045_SpecialPages")
    return new CNodeItem_Favorite_SpecialPages(owner_, dataMgr_, dialog, entry.linkedLayout, treeWindow, favorites_,
                                               static_cast<const CSPElement*>(extra));
  if (f == "MixPageSize") return make(static_cast<CNodeItem_Favorite_MixPageSize*>(nullptr));
  // Accepts "MarginsEntry1_PaperSize" to "MarginsEntry6_PaperSize": 12 characters, one digit at
  // index 12, then 10 characters from index 13, 23 in all. "MarginsEntry7_PaperSize" fails on the
  // digit and "MarginsEntry10_PaperSize" on the length.
  if (f.size() == 23 && f.rfind("MarginsEntry", 0) == 0 && f.compare(13, 10, "_PaperSize") == 0 && f[12] >= '1' &&
      f[12] <= '6')
    return make(static_cast<CNodeItem_Favorite_MarginsEntry*>(nullptr));
  if (n == "ND_D071_Margins_PaperSize") return make(static_cast<CNodeItem_Favorite_MarginsEntryOtherSize*>(nullptr));
  if (f == "ProfileInputImage" || f == "ProfileMonitor")
    return make(static_cast<CNodeItem_Favorite_ProfileName*>(nullptr));
  if (f == "ImageOrder") return make(static_cast<CNodeItem_Favorite_ImageOrder*>(nullptr));
  if (f == "HFFont") return make(static_cast<CNodeItem_Favorite_HFFont*>(nullptr));
  if (IsOneOf(f, {"BodyPaperSize", "FinishingSize", "CoverPaperSize"}))
    return make(static_cast<CNodeItem_Favorite_PickOne*>(nullptr));
  // Three levels and four colours make 12 feature names, from "LowDensity_Black" to
  // "HighDensity_Yellow".
  for (const char* level : {"Low", "Middle", "High"})
    for (const char* colour : {"Black", "Cyan", "Magenta", "Yellow"})
      if (f == std::string(level) + "Density_" + colour)
        return make(static_cast<CNodeItem_Favorite_Density*>(nullptr));
  if (f == "AdjustTrimPosition") return make(static_cast<CNodeItem_Favorite_Number_AdjustTrimPosition*>(nullptr));
  if (f == "FinishingSizeLength" || f == "FinishingSizeWidth")
    return make(static_cast<CNodeItem_Favorite_Number_FinishingSizeLengthAndWidth*>(nullptr));
  if (n == "ND_D010_StapleInMenu" || n == "ND_D010_SECOND_StapleInMenu")
    return make(static_cast<CNodeItem_Favorite_StapleInMenu_AtMixedSizeSettings*>(nullptr));
  if (n == "ND_D010_PunchHoleInMenu" || n == "ND_D010_SECOND_PunchHoleInMenu")
    return make(static_cast<CNodeItem_Favorite_PunchHoleInMenu_AtMixedSizeSettings*>(nullptr));
  if (IsOneOf(n, {"RBN_D013_HolePunch", "RBN_D012_2Staple", "RBN_D011_1Staple", "RBN_D033_4Staple"}))
    return make(static_cast<CNodeItem_Favorite_PunchHolePositionAndStaplePosition*>(nullptr));
  if (f == "AppSpecifiedColorWhenOutputColorGray")
    return make(static_cast<CNodeItem_Favorite_AppSpecifiedColorWhenOutputColorGray*>(nullptr));
  // Null here only says that no special kind fits; CreateNode then goes on to the generic ones.
  return nullptr;
}

CNodeItem_Favorite* CFavNodeCreator::CreateGenericNode(HWND dialog, const FavoriteTreeEntry& entry, HWND treeWindow) {
  if (!entry.linkedLayout.empty()) {
    std::string named;
    try {
      // "*FavoriteID:" can name another layout that describes the dialog in the tree. If it is
      // missing, empty or throws, the linked layout describes itself.
      named = dataMgr_.GetLayoutAttrID("*FavoriteID:", entry.linkedLayout);
    } catch (const std::exception&) {
      named.clear();
    }
    return new CNodeItem_Favorite(owner_, dataMgr_, dialog, named.empty() ? entry.linkedLayout : named, treeWindow,
                                  favorites_);
  }
  // With neither a link nor a feature there is no value to show, so the base node displays just
  // its label.
  if (entry.feature.empty())
    return new CNodeItem_Favorite(owner_, dataMgr_, dialog, entry.layoutName, treeWindow, favorites_);
  std::string type;
  // The type that was read is used again in the next test. If the attribute is missing it stays
  // empty, and the setting ends up as a text node.
  if (FirstAttribute(dataMgr_, entry.feature, "*InputType:", type) && type == "Integer")
    return new CNodeItem_Favorite_Number(owner_, dataMgr_, dialog, entry.layoutName, treeWindow, favorites_);
  if (type == "PickOne")
    return new CNodeItem_Favorite_PickOne(owner_, dataMgr_, dialog, entry.layoutName, treeWindow, favorites_);
  return new CNodeItem_Favorite_Text(owner_, dataMgr_, dialog, entry.layoutName, treeWindow, favorites_);
}

// ---------------------------------------------------------------- tree view

CTreeView_Favorite::CTreeView_Favorite(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog,
                                       const std::string& name, CFavoriteDataCache* cache)
    : CTreeView(uiInfo, dataMgr, dialog, name),
      own_(cache ? MakeFavoriteCacheValues(*cache) : nullptr),
      values_(own_.get()) {}

// Here own_ stays empty and the caller keeps ownership of values, which must outlive the tree and
// its nodes.
CTreeView_Favorite::CTreeView_Favorite(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog,
                                       const std::string& name, IFavoriteValues* values)
    : CTreeView(uiInfo, dataMgr, dialog, name), values_(values) {}

// The nodes hold a pointer to the values, so they are deleted in the body, while own_ still
// exists; members are destroyed only after it.
CTreeView_Favorite::~CTreeView_Favorite() { DeleteChildren(); }

bool CTreeView_Favorite::Initialize(CToolTip* /*toolTip*/) {
  SetTreeWindow(GetCtrlWindow());
  return true;
}

LRESULT CTreeView_Favorite::OnInitDialog(LPARAM arg) {
  UpdateTitle();
  return UpdateState(arg);
}

int CTreeView_Favorite::GetDisplayState() {
  if (!values_) return 0;
  const std::u16string name = values_->GetSelectedStoredName();
  const void* entry = values_->GetSelectedEntry();
  // Returns 1 when the tree must be rebuilt and remembers the selection as it does so, which means
  // a second call for the same entry gives 0. Both the entry and the name are compared, so a
  // renamed favorite is drawn again. With no entry selected, the answer is 1 each time.
  if (shownEntry_ && entry == shownEntry_ && name == shown_) return 0;
  shown_ = name;
  shownEntry_ = entry;
  return 1;
}

std::u16string CTreeView_Favorite::GetDisplayText() {
  std::u16string label;
  try {
    std::u16string libraries;
    DWORD id = 0;
    if (GetDataMgr().GetLayoutResource(GetName(), "Name", libraries, id) &&
        GetDataMgr().LoadResourceString(libraries, id, label)) {
      label = SelectTextVariant(GetName(), label);
      std::u16string appended;
      // The optional second string is loaded from the same libraries as the label and added to its
      // end; a text ID of 0 means there is none.
      if (GetTextId() != 0 && GetDataMgr().LoadResourceString(libraries, static_cast<UINT>(GetTextId()), appended))
        label += appended;
    }
  } catch (const std::exception&) {
    label.clear();
  }
  // The text is stored on failure too, so an exception leaves an empty title and not an old one.
  SetText(label);
  return label;
}

LRESULT CTreeView_Favorite::UpdateState(LPARAM /*arg*/) {
  if (GetDisplayState() == 0) return 0;
  IDataMgr& data = GetDataMgr();
  // The snapshot has to be taken before the loop below overwrites the live settings, and the
  // method must not return between here and Restore.
  CUICmd_SettingsBackup backup(data);
  backup.Execute();
  for (const std::string& keyword : values_->GetFavoriteKeywords()) {
    std::u16string value;
    bool isDefault = true;
    // A keyword the favorite does not hold gets its default, so that the user's current value does
    // not show up as part of the favorite.
    if (!values_->GetCurrentValue(keyword, value, isDefault)) value = values_->GetDefaultValue(keyword);
    WriteTextSetting(data, keyword, value);
  }
  DeleteChildren();
  HWND tree = GetTreeWindow();
  if (tree) SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  // The nodes are created while the live settings hold the favorite's values, since some choices,
  // such as the watermark check in CreateNode, read those settings directly.
  CreateChildren();
  if (GetChildren().empty()) SetDisplayState(kDspHidden, nullptr);
  if (tree) {
    // Insertion also comes before Restore, so that whatever a node reads from the settings at this
    // point is still the favorite's.
    for (auto& child : GetChildren()) child->InsertTreeItem(TVI_ROOT);
    LRESULT root = SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
    // Opening groups with changed settings can scroll the view, so the first root item is brought
    // back to the top.
    if (root) SendMessageW(tree, TVM_SELECTITEM, TVGN_FIRSTVISIBLE, root);
  }
  // The user's settings come back before the snapshot they are read from is destroyed.
  backup.Restore();
  backup.DestroySnapshot();
  return 0;
}

void CTreeView_Favorite::CreateChildren() {
  std::list<std::string> tabs;
  try {
    // If the tabs cannot be listed, there are no children, and UpdateState hides the tree.
    if (!GetDataMgr().EnumTabs("DOCPROP", tabs)) return;
  } catch (const std::exception&) {
    return;
  }
  CFavNodeCreator creator(GetUIInfo(), GetDataMgr(), values_);
  for (const std::string& tab : tabs) {
    // A tab entry has only a type and a link, so CreateNode goes by the link alone:
    // "TAB_T010_SpecialPages" gets the special pages node, and other tabs get a plain group unless
    // the link is one that CreateNode excludes.
    const FavoriteTreeEntry entry{kLayoutTab, {}, {}, tab};
    std::unique_ptr<CNodeItem_Favorite> node(creator.CreateNode(GetDialog(), entry, GetTreeWindow(), nullptr));
    if (node && node->Initialize(nullptr)) GetChildren().push_back(std::move(node));
  }
}

}  // namespace Kvpf
