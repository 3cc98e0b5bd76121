/*
 * Shows the driver's settings as a tree page of the common property sheet, built from the layout
 * and kept in step with the model. Initialize finds the tree's layout root and turns its entries
 * into OPTITEM records, and Create hands the array to the sheet. From then on PageCallback
 * receives the sheet's notifications and OnCallback sends each to its handler. The handlers write
 * the user's choice to the data manager, and RefreshItems reads values and constraint levels back
 * into the same records. Those records hold raw pointers into data, type and string objects owned
 * by the tab, so the owners must outlive the page.
 */
#include "DspTreeTab.h"

#include <algorithm>
#include <cstdlib>

#include "CtrlSupport.h"
#include "DspCreator.h"
#include "UICommand.h"
#include "UICmdSpecifyURL.h"
#include "description/DeviceDescription.h"
#include "features/FeatureHelpers.h"
#include "settings/PreConfigInfo.h"
#include "pal/gdi.h"
#include "pal/modules.h"
#include "pal/resources.h"
#include "pal/shell.h"
#include "pal/strings.h"
#include "pal/system.h"

namespace Kvpf {

namespace {

// Looks the module up by the address of a function inside it, which gives the plug-in's own handle
// rather than that of the host process. The reference count stays unchanged, so the caller has
// nothing to free. The result is null when the lookup fails.
HMODULE OwnModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&CDspTreeTab::PageCallback), &module);
  return module;
}

// Answers 0 when the sheet's parameters or its function are not there, so a page added in that
// state gets a null handle from Create.
LONG_PTR CallComPropSheet(CSystemUIInfo& info, UINT function, LPARAM param1, LPARAM param2) {
  if (!info.hasParams || !info.comPropSheetProc) return 0;
  return info.comPropSheetProc(info.comPropSheet, function, param1, param2);
}

// The same two spellings that OnEcbChanged looks for when it ticks a box; a new spelling has to go
// into both.
bool IsChecked(const std::string& value) { return value == "On" || value == "True"; }

// The first value of a feature attribute; false when there is none.
bool FirstValue(IDataMgr& data, const std::string& feature, const char* attribute, std::string& out) {
  // On failure `out` keeps its former content, so callers read it only after a true result.
  std::vector<std::string> values;
  if (data.GetFeatureAttributeValues(feature, attribute, values) != S_OK || values.empty()) return false;
  out = values.front();
  return true;
}

bool IsWindowsSixOrLater() {
  // A failed version query counts as version 6 or later, so the newer warning icon is the
  // fallback.
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof(version);
  return !GetVersionExW(&version) || version.dwMajorVersion >= 6;
}

// Sets or clears `flag`; true when that changed the flags.
bool SetFlag(DWORD& flags, DWORD flag, bool on) {
  // `flag` may hold several bits. Clearing OPTIF_DISABLED | OPTIF_HIDE on an item that has only
  // OPTIF_HIDE set still counts as a change; on an item with neither it does not.
  const DWORD before = flags;
  flags = on ? (flags | flag) : (flags & ~flag);
  return flags != before;
}

// The first child window of the class; null when there is none.
HWND FindChildOfClass(HWND parent, std::u16string_view className) {
  // Looks at direct children only, not at windows nested deeper. The comparison is exact,
  // including case.
  for (HWND child = parent ? GetWindow(parent, GW_CHILD) : nullptr; child; child = GetWindow(child, GW_HWNDNEXT)) {
    WCHAR name[64] = {};
    if (GetClassNameW(child, name, 64) > 0 && className == name) return child;
  }
  return nullptr;
}

bool IsCustomizedNotChange(IDeviceModelMgr* mgr, const std::string& feature) {
  CDXDAccess access(mgr->GetDescription());
  return CCustomizeInfo(&access).IsNotChange(feature);
}

}  // namespace

// ---------------------------------------------------------------- subclasses

CTreeViewSubClass::~CTreeViewSubClass() = default;

// Takes ownership of the menu and deletes the one held before.
void CTreeViewSubClass::SetMenu(CContextMenu* menu) { menu_.reset(menu); }

LRESULT CTreeViewSubClass::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      menu_.reset();
      // The tree view still tidies up after itself: its own destroy step
      // runs, so that nothing of the control outlives its window.
      return CSubClassBase::WindowProc(window, message, wParam, lParam);
    case WM_RBUTTONUP:
      // Swallowed: the tree view raises no right-click notification; the
      // context menu comes with WM_CONTEXTMENU instead.
      {
        // The mouse message carries client coordinates while WM_CONTEXTMENU expects screen
        // coordinates. The casts to short keep the sign: on a monitor left of the primary one an x
        // of -10 arrives as 65526 and must become -10 again.
        POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ClientToScreen(window, &at);
        SendMessageW(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window),
                     MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y)));
      }
      return 0;
    case WM_HELP:
      // An empty path means that no help file is known; the key is then swallowed without effect.
      if (!helpPath_.empty()) HtmlHelpW(GetDesktopWindow(), helpPath_.c_str(), HH_DISPLAY_TOPIC, 0);
      return 0;
    case WM_CONTEXTMENU:
      if (menu_) {
        const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        menu_->TrackPopup(point);
      }
      return 0;
    default:
      return CSubClassBase::WindowProc(window, message, wParam, lParam);
  }
}

// Enlarges a pending position change so that the button can hold text_. It acts only on changes
// that carry SWP_SHOWWINDOW and never makes the button smaller. For text measured at 80 by 13 the
// need is 80 by 18; a button of 60 by 20 then becomes 80 by 20, each side taking the larger value.
void CButtonSubClass::FitToText(HWND window, WINDOWPOS& position) {
  HDC dc = GetDC(window);
  if (!dc) return;
  auto font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
  // The text has to be measured in the button's own font. With no font set, the one already in the
  // device context is used and nothing needs to be restored afterwards.
  HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
  RECT measured{};
  DrawTextW(dc, text_.c_str(), static_cast<int>(text_.size()), &measured, DT_CALCRECT);
  const int width = measured.right - measured.left;
  const int height = measured.bottom - measured.top + 5;
  if (position.flags & SWP_SHOWWINDOW) {
    RECT current{};
    GetWindowRect(window, &current);
    const int currentWidth = current.right - current.left;
    const int currentHeight = current.bottom - current.top;
    if (currentWidth < width || currentHeight < height) {
      POINT origin{current.left, current.top};
      // The position is the parent's client coordinates of the window's
      // current corner.
      if (HWND parent = GetParent(window)) ScreenToClient(parent, &origin);
      position.x = origin.x;
      position.y = origin.y;
      position.cx = std::max(currentWidth, width);
      position.cy = std::max(currentHeight, height);
      // SWP_NOSIZE must go, or the new cx and cy would be ignored.
      position.flags = (position.flags & ~SWP_NOSIZE) | SWP_FRAMECHANGED;
    }
  }
  if (previous) SelectObject(dc, previous);
  ReleaseDC(window, dc);
}

LRESULT CButtonSubClass::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      text_.clear();
      break;
    case WM_SIZE: {
      RECT client{};
      GetClientRect(window, &client);
      // Asks for the size the button already has, with SWP_SHOWWINDOW set, so that
      // WM_WINDOWPOSCHANGING follows with the flag FitToText waits for. That is where the size is
      // corrected.
      SetWindowPos(window, nullptr, 0, 0, client.right, client.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_SHOWWINDOW);
      break;
    }
    case WM_SETTEXT:
      // Whatever caption the sender passes, the button shows text_ once it is set. While text_ is
      // empty, the sender's caption goes through.
      if (!text_.empty()) lParam = reinterpret_cast<LPARAM>(text_.c_str());
      break;
    case WM_WINDOWPOSCHANGING:
      if (lParam) FitToText(window, *reinterpret_cast<WINDOWPOS*>(lParam));
      break;
    default:
      break;
  }
  return CSubClassBase::WindowProc(window, message, wParam, lParam);
}

CTreeTabSubClass::~CTreeTabSubClass() { Detach(); }

// Gives the window its former procedure back, but only while the window property still names this
// object. A window already destroyed, or one whose property belongs to another object, is left
// alone. A second call finds the property gone and returns, so the destructor may run this again
// after an explicit call.
void CTreeTabSubClass::Detach() {
  HWND window = GetWindow();
  if (!window || !IsWindow(window)) return;
  if (reinterpret_cast<CSubClassBase*>(GetPropW(window, kSubClassProperty)) != this) return;
  SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(GetPreviousProc()));
  RemovePropW(window, kSubClassProperty);
}

LRESULT CTreeTabSubClass::ShowContextMenu(HWND window, LPARAM lParam) {
  // The menu lives only for this call and is built anew each time, unlike the tree view's menu,
  // which BuildContextMenu makes and the subclass keeps.
  const std::string topic = dataMgr_.GetLayoutAttrID("*HelpTopic:", tabName_);
  CContextMenu menu(uiInfo_, dataMgr_, window, "MN_AdvancedContextMenu", 1, topic);
  menu.BuildEntries();
  const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  menu.TrackPopup(point);
  return 0;
}

// ---------------------------------------------------------------- the tab

CDspTreeTab::CDspTreeTab(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, const std::string& name, bool permission)
    : CDspBase(uiInfo, dataMgr, name, permission), cstHandler_(dataMgr.GetCstHandler()) {}

CDspTreeTab::~CDspTreeTab() {
  // The sheet's window may outlive the tab, so its procedure is put back before the subclass
  // object is freed; otherwise the window would call into a deleted object.
  if (sheetSubclass_) sheetSubclass_->Detach();
  sheetSubclass_.reset();
}

// Stores each string in its own heap object, so its characters stay at one address while texts_
// grows. The sheet's records point at them directly; a short string held by value in a growing
// vector would move along with its characters.
std::u16string& CDspTreeTab::Keep(std::u16string text) {
  texts_.push_back(std::make_unique<std::u16string>(std::move(text)));
  return *texts_.back();
}

// An unknown layout name, a resource number of 0 or an exception gives an empty string, which
// callers use as it is.
std::u16string CDspTreeTab::LayoutNameString(const std::string& layoutName) {
  std::u16string library, text;
  DWORD number = 0;
  try {
    if (GetDataMgr().GetLayoutResource(layoutName, "Name", library, number) && number != 0)
      GetDataMgr().LoadResourceString(library, number, text);
  } catch (const std::exception&) {
    text.clear();
  }
  return text;
}

// Expects Initialize to have run, since title, item name and item array are passed as pointers
// into this object. Adding to items_ afterwards can move the array and would leave pOptItem and
// cOptItem stale.
HANDLE CDspTreeTab::Create() {
  dlgPage_ = DLGPAGE{};
  dlgPage_.cbSize = sizeof(DLGPAGE);
  dlgPage_.pTabName = title_.data();
  dlgPage_.DlgTemplateID = DP_STD_TREEVIEWPAGE;

  sheetUi_ = COMPROPSHEETUI{};
  sheetUi_.cbSize = sizeof(COMPROPSHEETUI);
  sheetUi_.Flags = CPSUIF_UPDATE_PERMISSION | CPSUIF_ABOUT_CALLBACK;
  sheetUi_.hInstCaller = reinterpret_cast<HINSTANCE>(OwnModule());
  sheetUi_.pCallerName = callerName_.data();
  // Comes back in every notification and is how the static PageCallback finds its tab. It is not
  // the UserData of an item, which points to a CTreeItemData.
  sheetUi_.UserData = reinterpret_cast<ULONG_PTR>(this);
  sheetUi_.pfnCallBack = &CDspTreeTab::PageCallback;
  sheetUi_.pOptItem = items_.data();
  sheetUi_.cOptItem = static_cast<WORD>(items_.size());
  sheetUi_.pDlgPage = &dlgPage_;
  sheetUi_.cDlgPage = 1;
  sheetUi_.IconID = kTreeSheetIcon;
  sheetUi_.pOptItemName = optItemName_.data();
  sheetUi_.CallerVersion = 0x100;
  sheetUi_.OptItemVersion = 0x100;
  auto handle = reinterpret_cast<HANDLE>(
      CallComPropSheet(GetUIInfo(), CPSFUNC_ADD_PCOMPROPSHEETUIW, reinterpret_cast<LPARAM>(&sheetUi_), 0));
  SetPageHandle(handle);
  return handle;
}

// No exception may pass into the system code that calls this, so any failure is answered with "no
// action".
LONG CDspTreeTab::PageCallback(CPSUICBPARAM* param) {
  try {
    if (!param || !param->UserData) return CPSUICB_ACTION_NONE;
    return reinterpret_cast<CDspTreeTab*>(param->UserData)->OnCallback(param);
  } catch (...) {
    return CPSUICB_ACTION_NONE;
  }
}

LONG CDspTreeTab::OnCallback(CPSUICBPARAM* param) {
  if (param->hDlg) pageWindow_ = param->hDlg;
  switch (param->Reason) {
    case CPSUICB_REASON_SEL_CHANGED:
      return OnSelChanged(param);
    case CPSUICB_REASON_PUSHBUTTON:
      return OnPushButton(param);
    case CPSUICB_REASON_ECB_CHANGED:
      return OnEcbChanged(param);
    case CPSUICB_REASON_EXTPUSH:
      return OnExtPush(param);
    case CPSUICB_REASON_APPLYNOW:
      return OnApplyNow(param);
    case CPSUICB_REASON_OPTITEM_SETFOCUS:
      return OnOptItemSetFocus(param);
    case CPSUICB_REASON_SETACTIVE:
      // The tree view must be found first: the opening checks here, and the menu and the resizing
      // in OnSetActive, all use treeWindow_.
      treeWindow_ = FindChildOfClass(param->hDlg, u"SysTreeView32");
      RunOpeningChecks(true, treeWindow_);
      if (param->hDlg) SetWindowTextW(param->hDlg, title_.c_str());
      return OnSetActive(param);
    default:
      return CPSUICB_ACTION_NONE;
  }
}

// Takes the first child of tree view type and keeps its name in rootName_. Without one, or when
// the layout cannot be read, the result is false and Initialize gives up.
bool CDspTreeTab::FindTreeRoot() {
  std::list<std::string> children;
  try {
    if (!GetDataMgr().EnumLayout(GetName(), children, true)) return false;
    for (const auto& child : children)
      if (GetDataMgr().GetLayoutTypeID(child) == kLayoutTreeView) {
        rootName_ = child;
        return true;
      }
  } catch (const std::exception&) {
  }
  return false;
}

bool CDspTreeTab::Initialize() {
  // Comes first because the item name and BuildItems both start from rootName_.
  if (!FindTreeRoot()) return false;
  title_ = LayoutNameString(GetName());
  callerName_.clear();
  optItemName_ = LayoutNameString(rootName_);
  // The model answers with the printer's settings kind; settings already
  // loaded for the sheet are kept as they are.
  GetDataMgr().ApplySettingKind(GetDataMgr().GetPrinterHandle(), 0, false, true);
  BuildItems();
  return true;
}

void CDspTreeTab::BuildItems() {
  std::list<std::string> children;
  try {
    if (!GetDataMgr().EnumLayout(rootName_, children, true)) children.clear();
  } catch (const std::exception&) {
    children.clear();
  }
  // With includeAll false, root entries of any type but kLayoutTreeItem are passed over.
  for (const auto& child : children) CreateOptItem(child, false);
  // Fills in selections and constraint flags before the sheet sees the items; CreateOptItem itself
  // leaves them unset, apart from a heading's icon.
  RefreshItems();
}

void CDspTreeTab::AddItem(const OPTITEM& item) { items_.push_back(item); }

// Makes the record behind one item. A layout entry with a feature takes its text and options from
// the feature; one without becomes a heading with the layout's own text and an empty feature,
// which other methods test for. The record is held through a pointer, so the address stored in an
// item's UserData stays valid while itemData_ grows.
CTreeItemData* CDspTreeTab::CreateItemData(const std::string& layoutName) {
  auto data = std::make_unique<CTreeItemData>();
  IDataMgr& dm = GetDataMgr();
  bool hasFeature = false;
  try {
    hasFeature = dm.GetLayoutFeature(layoutName, data->feature);
  } catch (const std::exception&) {
  }
  if (hasFeature && !data->feature.empty()) {
    std::u16string name;
    if (!dm.GetFeatureDisplayName(data->feature, name)) name.clear();
    data->displayName = SelectTextVariant(layoutName, name);
    if (dm.GetOptionKeywords(data->feature, data->options, 0) != S_OK) data->options.clear();
    std::list<std::string> children;
    try {
      // Only the first child can be the extension, the check box or button shown beside the item;
      // its feature goes into extFeature.
      if (dm.EnumLayout(layoutName, children, true) && !children.empty() &&
          dm.GetLayoutTypeID(children.front()) == kLayoutTreeExtension &&
          dm.GetLayoutFeature(children.front(), data->extFeature)) {
        if (!dm.GetFeatureDisplayName(data->extFeature, data->extDisplayName)) data->extDisplayName.clear();
      }
    } catch (const std::exception&) {
      data->extFeature.clear();
    }
  } else {
    data->feature.clear();
    data->displayName = LayoutNameString(layoutName);
  }
  itemData_.push_back(std::move(data));
  return itemData_.back().get();
}

// Creates a type with its parameters in one owned block. pOptParam points into the vector, so the
// vector must not be resized after this. Each parameter needs its cbSize set, since the structure
// size is part of the interface.
OPTTYPE* CDspTreeTab::NewOptType(BYTE type, size_t count) {
  auto owned = std::make_unique<OwnedType>();
  owned->params.assign(count, OPTPARAM{});
  for (auto& param : owned->params) param.cbSize = sizeof(OPTPARAM);
  owned->type.cbSize = sizeof(OPTTYPE);
  owned->type.Type = type;
  owned->type.Count = static_cast<WORD>(count);
  owned->type.pOptParam = owned->params.data();
  types_.push_back(std::move(owned));
  return &types_.back()->type;
}

// An input type other than these three gives null. Such an item has no control: CurrentSel finds
// no selection for it.
OPTTYPE* CDspTreeTab::CreateOptType(const std::string& feature) {
  switch (GetDataMgr().GetInputType(feature)) {
    case TVOT_UDARROW:
      return CreateRangeOptType(feature);
    case TVOT_COMBOBOX:
      return CreateListOptType(feature);
    case TVOT_PUSHBUTTON:
      return CreatePushButtonOptType(feature);
    default:
      return nullptr;
  }
}

OPTTYPE* CDspTreeTab::CreateListOptType(const std::string& feature) {
  std::vector<std::string> options;
  if (GetDataMgr().GetOptionKeywords(feature, options, 0) != S_OK || options.empty()) return nullptr;
  OPTTYPE* type = NewOptType(TVOT_COMBOBOX, options.size());
  // Parameter i stands for keyword i. An item's Sel is this same index and is looked up in
  // CTreeItemData::options, so both lists must come from the same GetOptionKeywords query in the
  // same order. An option without a display name shows its keyword.
  for (size_t i = 0; i < options.size(); ++i) {
    std::u16string name;
    if (!GetDataMgr().GetOptionDisplayName(feature, options[i], name)) name = pal::ToUtf16(options[i]);
    type->pOptParam[i].pData = Keep(std::move(name)).data();
  }
  return type;
}

// A spin control takes two parameters: the first holds the text behind the number, here empty, and
// the second the range, with the lower limit in IconID and the upper in lParam. A minimum of "1"
// and a maximum of "999" give limits {"1", "999"}, hence IconID 1 and lParam 999. With fewer than
// two values in all, both stay 0.
OPTTYPE* CDspTreeTab::CreateRangeOptType(const std::string& feature) {
  OPTTYPE* type = NewOptType(TVOT_UDARROW, 2);
  std::vector<std::string> limits, maximum;
  if (GetDataMgr().GetFeatureAttributeValues(feature, "*MinValue:", limits) != S_OK) limits.clear();
  if (GetDataMgr().GetFeatureAttributeValues(feature, "*MaxValue:", maximum) == S_OK)
    limits.insert(limits.end(), maximum.begin(), maximum.end());
  type->pOptParam[0].pData = Keep(u"").data();
  if (limits.size() >= 2) {
    type->pOptParam[1].IconID = static_cast<ULONG_PTR>(std::strtol(limits[0].c_str(), nullptr, 10));
    type->pOptParam[1].lParam = std::strtol(limits[1].c_str(), nullptr, 10);
  }
  return type;
}

OPTTYPE* CDspTreeTab::CreatePushButtonOptType(const std::string& /*feature*/) {
  OPTTYPE* type = NewOptType(TVOT_PUSHBUTTON, 1);
  // With this style pData holds a function address instead of text. The press therefore enters
  // through PageCallback like the other notifications and ends in OnPushButton.
  type->pOptParam[0].Style = PUSHBUTTON_TYPE_CALLBACK;
  type->pOptParam[0].pData = reinterpret_cast<LPWSTR>(&CDspTreeTab::PageCallback);
  return type;
}

EXTCHKBOX* CDspTreeTab::CreateExtChkBox(CTreeItemData& data) {
  auto box = std::make_unique<EXTCHKBOX>();
  *box = EXTCHKBOX{};
  box->cbSize = sizeof(EXTCHKBOX);
  box->pTitle = Keep(data.extDisplayName).data();
  box->pCheckedName = Keep(data.extDisplayName).data();
  // A string resource number passed in place of a pointer, a form the common sheet accepts for its
  // texts.
  box->pSeparator = reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(kTreeExtSeparatorString));
  extChkBoxes_.push_back(std::move(box));
  return extChkBoxes_.back().get();
}

EXTPUSH* CDspTreeTab::CreateExtPush(CTreeItemData& data) {
  auto push = std::make_unique<EXTPUSH>();
  *push = EXTPUSH{};
  push->cbSize = sizeof(EXTPUSH);
  push->pTitle = Keep(data.extDisplayName).data();
  extPushes_.push_back(std::move(push));
  return extPushes_.back().get();
}

// Adds one item and then, recursively, those below it. includeAll lifts the type check, so that
// entries other than plain tree items are made too. False means that the entry was passed over or
// its type could not be read.
bool CDspTreeTab::CreateOptItem(const std::string& layoutName, bool includeAll) {
  IDataMgr& dm = GetDataMgr();
  try {
    if (!includeAll && dm.GetLayoutTypeID(layoutName) != kLayoutTreeItem) return false;
  } catch (const std::exception&) {
    return false;
  }
  OPTITEM item{};
  item.cbSize = sizeof(OPTITEM);
  // Two layout levels lie above the tree's top items: layout level 2 becomes item level 0 and
  // level 3 becomes 1. Smaller values are held at 0, as the field is an unsigned byte.
  item.Level = static_cast<BYTE>(std::max(0, dm.GetLayoutLevel(layoutName) - 2));
  item.Flags = OPTIF_CALLBACK;
  CTreeItemData* data = CreateItemData(layoutName);
  item.UserData = reinterpret_cast<ULONG_PTR>(data);
  item.pName = data->displayName.data();
  bool childrenAll = includeAll;
  if (data->feature.empty()) {
    item.Sel = kTreeHeaderIcon;
  } else {
    std::vector<std::string> features;
    // When the feature list is empty or cannot be read, the check is left out and the item stays.
    if (dm.GetFeatureKeywords(features) == S_OK && !features.empty() &&
        std::find(features.begin(), features.end(), data->feature) == features.end()) {
      // The model lacks the feature: the item goes with all below it.
      itemData_.pop_back();
      return true;
    }
    item.pOptType = CreateOptType(data->feature);
    if (!data->extFeature.empty()) {
      std::vector<std::string> action;
      if (dm.GetFeatureAttributeValues(data->extFeature, "*Action:", action) == S_OK && !action.empty()) {
        IDeviceModelMgr* mgr = dm.GetDeviceModelMgr();
        if (mgr && IsCustomizedNotChange(mgr, data->feature)) {
          // The customisation bars changes to this feature, so the item gets no button. Its
          // children are then made whatever their type, which gives the extension entry an item of
          // its own instead of a place beside its parent.
          childrenAll = true;
        } else {
          item.Flags = OPTIF_CALLBACK | OPTIF_EXT_IS_EXTPUSH;
          item.pExtPush = CreateExtPush(*data);
        }
      } else {
        item.pExtChkBox = CreateExtChkBox(*data);
      }
    }
  }
  // The parent must go in before its children: the sheet derives the tree from the order of the
  // array together with each item's Level.
  AddItem(item);
  std::list<std::string> children;
  try {
    if (!dm.EnumLayout(layoutName, children, true)) children.clear();
  } catch (const std::exception&) {
    children.clear();
  }
  for (const auto& child : children) CreateOptItem(child, childrenAll);
  return true;
}

// Gathers the features of everything below the entry, but not the entry's own. A child whose
// feature cannot be read is still searched for children.
void CDspTreeTab::CollectLayoutFeatures(const std::string& layoutName, std::set<std::string>& out) {
  std::list<std::string> children;
  try {
    if (!GetDataMgr().EnumLayout(layoutName, children, true)) return;
  } catch (const std::exception&) {
    return;
  }
  for (const auto& child : children) {
    std::string feature;
    try {
      if (GetDataMgr().GetLayoutFeature(child, feature) && !feature.empty()) out.insert(feature);
    } catch (const std::exception&) {
    }
    CollectLayoutFeatures(child, out);
  }
}

// Lists the features that belong to this kind of sheet but appear on none of its tabs. If the tabs
// cannot be listed, nothing counts as shown; if the feature list cannot be read, the result is
// empty.
void CDspTreeTab::GetUnshownFeatures(std::vector<std::string>& out) {
  out.clear();
  const bool document = GetUIInfo().uiKind == kUiDocument;
  std::list<std::string> tabs;
  try {
    if (!GetDataMgr().EnumTabs(document ? "DOCPROP" : "DEVPROP", tabs)) tabs.clear();
  } catch (const std::exception&) {
    tabs.clear();
  }
  // A tab shows its own controls and those of the dialogs, sheets and
  // menus the sheet's hierarchy places below it, which its controls open.
  std::set<std::string> shown;
  for (const auto& tab : tabs) {
    CollectLayoutFeatures(tab, shown);
    std::list<std::string> below;
    try {
      if (!GetDataMgr().EnumDescendants(tab, below, false)) below.clear();
    } catch (const std::exception&) {
      below.clear();
    }
    for (const auto& name : below) CollectLayoutFeatures(name, shown);
  }
  std::vector<std::string> all;
  if (GetDataMgr().GetFeatureKeywords(all) != S_OK) return;
  for (const auto& feature : all) {
    if (shown.count(feature)) continue;
    const bool printerProperty = GetDataMgr().GetFeatureType(feature) == 2;
    // Type 2 marks a printer property. The document sheet skips those and the device sheet keeps
    // nothing else: with document false, a feature of type 1 compares false to false and is
    // skipped.
    if (printerProperty == document) continue;
    // Settings only: not the buttons, titles and notes of the dialogs, which
    // keep no value, nor their working fields and the texts the sheets are
    // built with, which the driver never stores, nor what a pop-up asks for
    // at print time, which belongs to no sheet.
    if (!FeatureKeepsData(GetDataMgr(), feature) || !FeatureIsStored(GetDataMgr(), feature)) continue;
    std::string group;
    if (FirstValue(GetDataMgr(), feature, "*Featuretype:", group) && group == "POPUP") continue;
    out.push_back(feature);
  }
}

void CDspTreeTab::AddDetailItems(const std::vector<std::string>& features) {
  INT level = 0;
  try {
    // One level deeper than CreateOptItem would place that entry, so the features hang below it:
    // at layout level 3 the entry is at item level 1 and these are at 2. If the level cannot be
    // read, nothing is added.
    level = GetDataMgr().GetLayoutLevel("ND_T007_Detail") - 1;
  } catch (const std::exception&) {
    return;
  }
  for (const auto& feature : features) {
    auto data = std::make_unique<CTreeItemData>();
    data->feature = feature;
    if (!GetDataMgr().GetFeatureDisplayName(feature, data->displayName)) data->displayName = pal::ToUtf16(feature);
    if (GetDataMgr().GetOptionKeywords(feature, data->options, 0) != S_OK) data->options.clear();
    OPTITEM item{};
    item.cbSize = sizeof(OPTITEM);
    item.Level = static_cast<BYTE>(std::max(0, level));
    item.Flags = OPTIF_CALLBACK;
    item.UserData = reinterpret_cast<ULONG_PTR>(data.get());
    item.pName = data->displayName.data();
    itemData_.push_back(std::move(data));
    item.pOptType = CreateOptType(feature);
    AddItem(item);
  }
}

// Translates the model's value into the number the control uses: the value itself for a spin
// control, the index for a list. With options {"None", "Left", "Top"}, "Top" gives 2. Headings,
// push buttons and values outside the list give false and leave `sel` untouched, so the item keeps
// its selection.
bool CDspTreeTab::CurrentSel(const OPTITEM& item, LONG& sel) {
  const CTreeItemData* data = DataOf(item);
  if (!data || data->feature.empty() || !item.pOptType) return false;
  if (item.pOptType->Type == TVOT_UDARROW) {
    LONG value = 0;
    if (GetDataMgr().GetIntValue(data->feature, &value) != S_OK) return false;
    sel = value;
    return true;
  }
  if (item.pOptType->Type != TVOT_COMBOBOX) return false;
  std::string value;
  if (GetDataMgr().GetValue(data->feature, value) != S_OK) return false;
  auto at = std::find(data->options.begin(), data->options.end(), value);
  if (at == data->options.end()) return false;
  sel = static_cast<LONG>(at - data->options.begin());
  return true;
}

bool CDspTreeTab::RefreshItems() {
  // Must precede the loop, as the updates below read the levels this call brings up to date.
  if (cstHandler_) cstHandler_->RefreshConstrainedFeatures();
  // Read once for the whole tree rather than for each list.
  warningsShown_ = IsWarningDisplayOn(GetDataMgr().GetDeviceModelMgr());
  bool changed = false;
  for (OPTITEM& item : items_) {
    // The |= form runs the update for every item even when a change was already found; a
    // short-circuiting || would skip the rest.
    changed |= UpdateItemState(item);
    const CTreeItemData* data = DataOf(item);
    if (!data) continue;
    LONG sel = 0;
    if (CurrentSel(item, sel) && sel != item.Sel) {
      item.Sel = sel;
      item.Flags |= OPTIF_CHANGED;
      changed = true;
    }
    if (!data->extFeature.empty() && item.pExtChkBox && !(item.Flags & OPTIF_EXT_IS_EXTPUSH)) {
      std::string value;
      const bool checked = GetDataMgr().GetValue(data->extFeature, value) == S_OK && IsChecked(value);
      if (SetFlag(item.Flags, OPTIF_ECB_CHECKED, checked)) {
        item.Flags |= OPTIF_CHANGED;
        changed = true;
      }
    }
    changed |= UpdateExtState(item);
  }
  return changed;
}

bool CDspTreeTab::UpdateItemState(OPTITEM& item) {
  const CTreeItemData* data = DataOf(item);
  const std::string feature = data ? data->feature : std::string();
  ConstraintLevel level = kCstNormal;
  bool changed = false;
  if (!feature.empty() && cstHandler_) {
    level = cstHandler_->GetFeatureConstraintLevel(feature);
    bool flagChange = false;
    if (level == kCstDimout) flagChange = SetFlag(item.Flags, OPTIF_DISABLED, true);
    else if (level == kCstHide) flagChange = SetFlag(item.Flags, OPTIF_HIDE, true);
    else if (level == kCstNormal) flagChange = SetFlag(item.Flags, OPTIF_DISABLED | OPTIF_HIDE, false);
    if (flagChange) {
      item.Flags |= OPTIF_CHANGED;
      changed = true;
    }
    if (item.pOptType && item.pOptType->Type == TVOT_COMBOBOX && UpdateOptionStates(item)) {
      item.Flags |= OPTIF_CHANGED;
      changed = true;
    }
  }
  if (!GetUIInfo().permission) {
    const BYTE type = item.pOptType ? item.pOptType->Type : 0xFF;
    const DWORD before = item.Flags;
    // Without permission this adds its flags on top of the constraint flags, so it has to come
    // after them.
    item.Flags |= GetPushButtonFlags(feature, level, type);
    if (item.Flags != before) {
      item.Flags |= OPTIF_CHANGED;
      changed = true;
    }
  }
  return changed;
}

// Decides what is blocked for a user without permission: everything except "Help" and push buttons
// whose action opens a dialog. From level kCstChecked upwards nothing is added here.
DWORD CDspTreeTab::GetPushButtonFlags(const std::string& feature, ConstraintLevel level, BYTE type) {
  if (level >= kCstChecked) return 0;
  if (feature.empty() || type != TVOT_PUSHBUTTON) return OPTIF_DISABLED;
  if (feature == "Help") return 0;
  std::vector<std::string> action;
  if (GetDataMgr().GetFeatureAttributeValues(feature, "*Action:", action) == S_OK && !action.empty() &&
      action.front() == "OpenDialog")
    return 0;
  return OPTIF_DISABLED;
}

bool CDspTreeTab::UpdateExtState(OPTITEM& item) {
  const CTreeItemData* data = DataOf(item);
  if (!data || data->extFeature.empty() || !cstHandler_) return false;
  const ConstraintLevel level = cstHandler_->GetFeatureConstraintLevel(data->extFeature);
  bool flagChange = false;
  if (level == kCstDimout) flagChange = SetFlag(item.Flags, OPTIF_EXT_DISABLED, true);
  else if (level == kCstHide) flagChange = SetFlag(item.Flags, OPTIF_EXT_HIDE, true);
  else if (level == kCstNormal) flagChange = SetFlag(item.Flags, OPTIF_EXT_DISABLED | OPTIF_EXT_HIDE, false);
  if (flagChange) item.Flags |= OPTIF_CHANGED;
  return flagChange;
}

bool CDspTreeTab::UpdateOptionStates(OPTITEM& item) {
  const CTreeItemData* data = DataOf(item);
  if (!data || !item.pOptType || !cstHandler_) return false;
  CCstOptionsInfo info;
  // If the query fails, the cleared info makes every option appear plain and selectable.
  if (!cstHandler_->GetConstrainedOptions(nullptr, 0, data->feature, info)) info.Clear();
  const bool warnings = warningsShown_;
  bool changed = false;
  OPTTYPE& type = *item.pOptType;
  // Bounded by both lists, since parameter i is matched with keyword i.
  for (WORD i = 0; i < type.Count && i < data->options.size(); ++i) {
    OPTPARAM& param = type.pOptParam[i];
    const OPTPARAM before = param;
    param.IconID = kTreeOptionIcon;
    // The state of the last refresh goes first: an option shows only what
    // its level gives it now, so that a rule that no longer hides or dims
    // it leaves it selectable.
    param.Flags &= static_cast<BYTE>(~0x0F);
    if (const CCstOptionsInfo::Record* record = info.Find(data->options[i])) {
      ConstraintLevel level = record->level;
      // These two levels share the warning sign with kCstSelection, but only while the warning
      // display is on; otherwise the option looks normal.
      if (level == kCstChange || level == kCstSelectionChange) level = warnings ? kCstSelection : kCstNormal;
      switch (level) {
        case kCstSelection:
          SetWarningIcon(param);
          break;
        case kCstMarked:
          // Without this flag IconID would be read as a resource number, so flag and handle must
          // be set together. LR_SHARED yields the same handle on repeated loads, so the comparison
          // below sees no change when the icon stays, and the handle must not be destroyed.
          param.Flags |= OPTPF_ICONID_AS_HICON;
          param.IconID = reinterpret_cast<ULONG_PTR>(
              LoadImageW(GetLayoutResourceModule(GetDataMgr(), kTreeMarkedIcon, 14), MAKEINTRESOURCEW(kTreeMarkedIcon),
                         IMAGE_ICON, 0, 0, LR_SHARED));
          break;
        case kCstNotAllow:
          param.IconID = kTreeNotAllowIcon;
          break;
        case kCstDimout:
          param.Flags |= OPTPF_DISABLED;
          break;
        case kCstHide:
          param.Flags |= OPTPF_HIDE;
          break;
        default:
          break;
      }
    }
    if (param.IconID != before.IconID || param.Flags != before.Flags) changed = true;
  }
  return changed;
}

void CDspTreeTab::SetWarningIcon(OPTPARAM& param) {
  param.Flags |= OPTPF_ICONID_AS_HICON;
  const UINT id = IsWindowsSixOrLater() ? kTreeWarningIcon : kTreeWarningIconBefore6;
  param.IconID = reinterpret_cast<ULONG_PTR>(
      LoadImageW(GetLayoutResourceModule(GetDataMgr(), id, 14), MAKEINTRESOURCEW(id), IMAGE_ICON, 0, 0, LR_SHARED));
}

// The reverse of CurrentSel: a spin control's number becomes text, 3 giving "3", and a list index
// becomes its keyword. An index outside the list gives false, so it is not used to read past the
// end.
bool CDspTreeTab::SelectedOption(const OPTITEM& item, std::string& out) const {
  const CTreeItemData* data = DataOf(item);
  if (!data || data->feature.empty()) return false;
  if (item.pOptType && item.pOptType->Type == TVOT_UDARROW) {
    out = std::to_string(item.Sel);
    return true;
  }
  if (item.Sel < 0 || static_cast<size_t>(item.Sel) >= data->options.size()) return false;
  out = data->options[static_cast<size_t>(item.Sel)];
  return true;
}

std::string CDspTreeTab::DialogOfFeature(const std::string& feature) {
  std::vector<std::string> action;
  // The action needs two values: {"OpenDialog", "DLG_D075_EnterURL"} gives the second. Any other
  // action, or one without a target, gives an empty name, which callers take as "no dialog".
  if (GetDataMgr().GetFeatureAttributeValues(feature, "*Action:", action) != S_OK || action.size() < 2 ||
      action[0] != "OpenDialog")
    return {};
  return action[1];
}

std::string CDspTreeTab::DialogOfOption(const std::string& feature, const std::string& option) {
  std::vector<std::string> action;
  if (GetDataMgr().GetOptionAttributeValues(feature, option, "*Action:", action) != S_OK || action.size() < 2 ||
      action[0] != "OpenDialog")
    return {};
  return action[1];
}

LONG CDspTreeTab::UpdateSel(OPTITEM& item) {
  LONG sel = 0;
  if (!CurrentSel(item, sel) || sel == item.Sel) return 0;
  item.Sel = sel;
  item.Flags |= OPTIF_CHANGED;
  // Returned directly by OnSelChanged as a callback action: 1 equals CPSUICB_ACTION_OPTIF_CHANGED
  // and 0 equals CPSUICB_ACTION_NONE.
  return 1;
}

// The sheet has already stored the user's choice in item.Sel when this runs, so the model is asked
// afterwards. If it refuses a move from 0 to 2, its value still gives 0; UpdateSel then puts Sel
// back and the returned action has the sheet redraw the item.
LONG CDspTreeTab::OnSelChanged(CPSUICBPARAM* param) {
  if (!param->pCurItem) return CPSUICB_ACTION_NONE;
  OPTITEM& item = *param->pCurItem;
  const CTreeItemData* data = DataOf(item);
  std::string option;
  if (!data || !SelectedOption(item, option)) return UpdateSel(item);
  const bool accepted = GetDataMgr().ChangeOption(data->feature, option, cstHandler_, param->hDlg);
  if (accepted) {
    const std::string dialog = DialogOfOption(data->feature, option);
    if (!dialog.empty()) OpenDialog(dialog, param->hDlg);
    // The whole tree is read again, because one accepted change can alter the values and
    // constraints of other items.
    RefreshItems();
  }
  const LONG reread = UpdateSel(item);
  return accepted || reread ? CPSUICB_ACTION_OPTIF_CHANGED : CPSUICB_ACTION_NONE;
}

LONG CDspTreeTab::OnEcbChanged(CPSUICBPARAM* param) {
  if (!param->pCurItem) return CPSUICB_ACTION_NONE;
  OPTITEM& item = *param->pCurItem;
  const CTreeItemData* data = DataOf(item);
  if (!data || data->extFeature.empty()) return CPSUICB_ACTION_NONE;
  // The flag already shows the state after the click; here it is translated into the feature's own
  // keyword, "On" or "True" against "Off" or "False".
  const bool checked = (item.Flags & OPTIF_ECB_CHECKED) != 0;
  std::vector<std::string> options;
  if (GetDataMgr().GetOptionKeywords(data->extFeature, options, 0) != S_OK) options.clear();
  std::string value;
  for (const auto& option : options)
    if (checked ? (option == "On" || option == "True") : (option == "Off" || option == "False")) value = option;
  if (GetDataMgr().SetValue(data->extFeature, value) != S_OK) return CPSUICB_ACTION_NONE;
  RefreshItems();
  return CPSUICB_ACTION_OPTIF_CHANGED;
}

LONG CDspTreeTab::OnPushButton(CPSUICBPARAM* param) {
  if (!param->pCurItem) return CPSUICB_ACTION_NONE;
  const CTreeItemData* data = DataOf(*param->pCurItem);
  if (!data) return CPSUICB_ACTION_NONE;
  if (data->feature == "Help") {
    std::u16string file;
    const std::string topic = GetDataMgr().GetLayoutAttrID("*HelpTopic:", GetName());
    if (GetUIInfo().GetHelpFileName(file) && !topic.empty()) {
      // Joined as file::topic, the form HTML Help uses for a page inside a help file.
      const std::u16string path = file + u"::" + pal::ToUtf16(topic);
      HtmlHelpW(GetDesktopWindow(), path.c_str(), HH_DISPLAY_TOPIC, 0);
    }
    return CPSUICB_ACTION_NONE;
  }
  if (data->feature == "Defaults") return RestoreDefaults() ? CPSUICB_ACTION_OPTIF_CHANGED : CPSUICB_ACTION_NONE;
  const std::string dialog = DialogOfFeature(data->feature);
  if (dialog.empty() || OpenDialog(dialog, param->hDlg) != IDOK) return CPSUICB_ACTION_NONE;
  HWND sheet = GetParent(param->hDlg);
  // RefreshItems reports only what the tree itself shows. The dialog may have changed other
  // settings, so the sheet is told of a change in both cases and can enable its Apply button.
  if (RefreshItems()) {
    PostMessageW(sheet, PSM_CHANGED, reinterpret_cast<WPARAM>(param->hDlg), 0);
    return CPSUICB_ACTION_OPTIF_CHANGED;
  }
  SendMessageW(sheet, PSM_CHANGED, reinterpret_cast<WPARAM>(param->hDlg), 0);
  return CPSUICB_ACTION_NONE;
}

LONG CDspTreeTab::OnExtPush(CPSUICBPARAM* param) {
  if (!param->pCurItem) return CPSUICB_ACTION_NONE;
  const CTreeItemData* data = DataOf(*param->pCurItem);
  if (!data || data->extFeature.empty()) return CPSUICB_ACTION_NONE;
  const std::string dialog = DialogOfFeature(data->extFeature);
  // Leaving the dialog in any way but OK does not mark the sheet as changed.
  if (!dialog.empty() && OpenDialog(dialog, param->hDlg) == IDOK)
    SendMessageW(GetParent(param->hDlg), PSM_CHANGED, reinterpret_cast<WPARAM>(param->hDlg), 0);
  return CPSUICB_ACTION_NONE;
}

// The dialog belongs to this function and the commands borrow its pointer; being declared later,
// they are destroyed before it. When no dialog can be made the result is 0, which callers treat
// like a dismissal because it is not IDOK.
INT64 CDspTreeTab::OpenDialog(const std::string& dialogName, HWND window) {
  CDspCreator creator;
  std::unique_ptr<CDspDlg> dialog(creator.CreateDlg(GetUIInfo(), GetDataMgr(), GetUIInfo().permission, dialogName));
  if (!dialog) return 0;
  dialog->SetParentWindow(window);
  if (dialogName == "DLG_D027_EMailJobConfirmation") {
    CUICmd_OpenDlg_EmailJobConfirmation command(dialog.get(), GetDataMgr());
    return command.Execute();
  }
  if (dialogName == "DLG_D075_EnterURL") {
    CUICmd_OpenDlg_SpecifyURL command(dialog.get(), GetDataMgr());
    return command.Execute();
  }
  CUICmd_OpenDlg command(dialog.get(), GetDataMgr());
  return command.Execute();
}

LONG CDspTreeTab::OnApplyNow(CPSUICBPARAM* /*param*/) {
  if (!GetUIInfo().permission) return CPSUICB_ACTION_NONE;
  // A result the sheet rejects with -1 stops the apply step here, before the items are refreshed
  // or reported as applied.
  if (GetUIInfo().hasParams && GetUIInfo().comPropSheetProc &&
      CallComPropSheet(GetUIInfo(), CPSFUNC_SET_RESULT, reinterpret_cast<LPARAM>(GetPageHandle()), CPSUI_OK) == -1)
    return CPSUICB_ACTION_NO_APPLY_EXIT;
  RefreshItems();
  return CPSUICB_ACTION_ITEMS_APPLIED;
}

LONG CDspTreeTab::OnSetActive(CPSUICBPARAM* param) {
  HWND page = param->hDlg;
  // The page becomes active many times, but the sheet's subclass is installed once and kept until
  // the tab is destroyed.
  if (!sheetSubclass_ && page) InstallSheetSubclass(page);
  BuildContextMenu(treeWindow_);
  FitTreeToPage(page, 0);
  // Also picks up settings that were changed elsewhere while this page was in the background.
  return RefreshItems() ? CPSUICB_ACTION_OPTIF_CHANGED : CPSUICB_ACTION_NONE;
}

void CDspTreeTab::FitTreeToPage(HWND page, int reserved) {
  if (!treeWindow_ || !page) return;
  RECT tree{};
  GetWindowRect(treeWindow_, &tree);
  POINT origin{tree.left, tree.top};
  ScreenToClient(page, &origin);
  RECT client{};
  GetClientRect(page, &client);
  // Uses the tree's left and top offsets as the right and bottom margins too. A tree at (7, 7) on
  // a page of 400 by 300 becomes 386 by 286; with `reserved` at 20 its height is 266, which leaves
  // a strip free at the bottom.
  MoveWindow(treeWindow_, origin.x, origin.y, client.right - 2 * origin.x, client.bottom - 2 * origin.y - reserved,
             TRUE);
}

void CDspTreeTab::BuildContextMenu(HWND treeWindow) {
  std::u16string helpPath;
  if (!GetUIInfo().GetHelpFileName(helpPath)) helpPath.clear();
  const std::string topic = GetDataMgr().GetLayoutAttrID("*HelpTopic:", GetName());
  auto menu = std::make_unique<CContextMenu>(GetUIInfo(), GetDataMgr(), treeWindow, "MN_AdvancedContextMenu", 1, topic);
  menu->BuildEntries();
  // Without a topic the path names the help file alone; without a file it stays empty and the help
  // key does nothing.
  if (!topic.empty() && !helpPath.empty()) helpPath += u"::" + pal::ToUtf16(topic);
  treeSubclass_.SetHelpPath(helpPath);
  // release() passes the menu to the subclass, which deletes the previous one, so repeated
  // activation does not pile up menus.
  treeSubclass_.SetMenu(menu.release());
  if (treeWindow) treeSubclass_.Attach(treeWindow);
}

LONG CDspTreeTab::OnOptItemSetFocus(CPSUICBPARAM* param) {
  if (!param->pCurItem || !param->pCurItem->pOptType || param->pCurItem->pOptType->Type != TVOT_PUSHBUTTON)
    return CPSUICB_ACTION_NONE;
  const CTreeItemData* data = DataOf(*param->pCurItem);
  if (!data || data->feature == "OpenVersions" || data->feature == "Defaults") return CPSUICB_ACTION_NONE;
  // Driver string 4 (the mark of a button that opens more) follows the
  // caption once; without it the caption stays as it is.
  std::u16string more;
  const std::u16string& text = buttonSubclass_.GetText();
  if (GetDataMgr().LoadDefaultString(4, more) && !more.empty() &&
      (text.size() < more.size() || text.compare(text.size() - more.size(), more.size(), more) != 0))
    buttonSubclass_.SetText(text + more);
  return CPSUICB_ACTION_NONE;
}

bool CDspTreeTab::RestoreDefaults() {
  for (const OPTITEM& item : items_) {
    const CTreeItemData* data = DataOf(item);
    if (!data || data->feature.empty()) continue;
    std::string value;
    if (FirstValue(GetDataMgr(), data->feature, "DefaultOption", value)) GetDataMgr().SetValue(data->feature, value);
    // Extension buttons are left out, as they open a dialog and only a check box shows a value
    // here.
    if (!data->extFeature.empty() && item.pExtChkBox && !(item.Flags & OPTIF_EXT_IS_EXTPUSH) &&
        FirstValue(GetDataMgr(), data->extFeature, "DefaultOption", value))
      GetDataMgr().SetValue(data->extFeature, value);
  }
  // False when the tree already showed the defaults, so that OnPushButton asks for no redraw.
  return RefreshItems();
}

}  // namespace Kvpf
