/*
 * Runs the Advanced tab: a tree of settings with a row of push buttons below it. Initialize puts a
 * constraint handler in front of the tab's current one before the base class sets up. Activating a
 * page that has no subclass yet creates one; it makes the buttons, keeps them in a map by window
 * handle, picks their clicks and context menus out of the page's messages and passes other
 * messages on. The item callbacks extend those of the base tree tab. Tree, buttons and dialogs
 * share their state through the data manager, so each step reads the stored value back instead of
 * handing it on.
 */
#include "DspAdvanced.h"

#include <algorithm>
#include <cstdio>

#include "DocMonClient.h"
#include "MsgInfo.h"
#include "SwbHandler.h"
#include "features/FeatureHelpers.h"
#include "pal/gdi.h"
#include "pal/shell.h"
#include "pal/strings.h"
#include "settings/DmeSettings.h"
#include "util/PrinterData.h"

namespace Kvpf {

namespace {

constexpr UINT kCopiesUnitString = 8235;

// Empty when either the library or the string can't be had, so callers need test only for an empty
// text.
std::u16string StringOfLibrary(IDataMgr& data, UINT id) {
  std::u16string library, text;
  if (!data.GetDefaultResourceDll("String", library) || !data.LoadResourceString(library, id, text)) text.clear();
  return text;
}

// A value that can't be read counts as different. A negated test such as the one for PDLKind in
// OnSelChanged is therefore also true when the read fails.
bool ValueIs(IDataMgr& data, const std::string& feature, const std::string& option) {
  std::string value;
  return data.GetValue(feature, value) == S_OK && value == option;
}

// A rectangle of dialog units of the page in pixels.
RECT DialogUnits(HWND page, int x, int y, int cx, int cy) {
  // MapDialogRect converts corners, not sizes, so the far corner is x + cx and y + cy, and callers
  // subtract to get a width or height in pixels.
  RECT r{x, y, x + cx, y + cy};
  MapDialogRect(page, &r);
  return r;
}

// The page's client size in dialog units.
SIZE ClientInDialogUnits(HWND page) {
  RECT client{};
  GetClientRect(page, &client);
  // MapDialogRect has no inverse, so a 1000-unit square is mapped to learn the scale. If 1000
  // units come out as 1500 pixels, a client 378 pixels wide is 378 * 1000 / 1500 = 252 units; the
  // 0.5 rounds to the nearest unit.
  RECT unit{0, 0, 1000, 1000};
  MapDialogRect(page, &unit);
  SIZE size{};
  if (unit.right > 0 && unit.bottom > 0) {
    size.cx = static_cast<LONG>(client.right * 1000.0 / unit.right + 0.5);
    size.cy = static_cast<LONG>(client.bottom * 1000.0 / unit.bottom + 0.5);
  }
  return size;
}

// Measures in the page's own font, since the buttons are given that font too. With 1000 units at
// 1500 pixels, a 90 pixel caption is 60 units, and 67 with the margin. A result of 0 is harmless
// to the layout, which takes the larger of this and the standard width.
int TextWidthInDialogUnits(HWND page, const std::u16string& text) {
  HDC dc = GetDC(page);
  if (!dc) return 0;
  auto font = reinterpret_cast<HFONT>(SendMessageW(page, WM_GETFONT, 0, 0));
  HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
  RECT measured{};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measured, DT_CALCRECT | DT_SINGLELINE);
  // The page's font must be out of the device context before the context is released.
  if (previous) SelectObject(dc, previous);
  ReleaseDC(page, dc);
  RECT unit{0, 0, 1000, 1000};
  MapDialogRect(page, &unit);
  // A caption keeps three units of the button's face on either side.
  return unit.right > 0 ? static_cast<int>((measured.right - measured.left) * 1000 / unit.right) + 7 : 0;
}

// The ten items whose push button reads as the set-up action.
bool IsSetupItem(const std::string& feature) {
  static const char* const kSetupItems[] = {"OpenMargins",
                                            "OpenMarginShift",
                                            "OpenSealwiseSettings",
                                            "OpenTabStockSetup",
                                            "OpenTabStockSetupMargin",
                                            "OpenSpecifyFont",
                                            "OpenOutputOption",
                                            "OpenSeparatorsCovers",
                                            "OpenTransparencySeparators",
                                            "OpenApplyZoomToApplication"};
  for (const char* item : kSetupItems)
    if (feature == item) return true;
  return false;
}

}  // namespace

// ---------------------------------------------------------------- constraints

CCstHandler_Serravel::CCstHandler_Serravel(ICstHandler* inner, IDataMgr& dataMgr)
    : CCstHandler_Override(inner), dataMgr_(dataMgr) {
  // The session is opened only to learn whether the document monitor answers, and closed at once.
  // The result is kept for the life of the handler, so a monitor that appears later isn't noticed.
  if (void* session = DocMonLoader_Initialize(0)) {
    documentMonitor_ = true;
    DocMonLoader_UnInitialize(session);
  }
}

// The tab's own answers come first and can only hide; any other feature gets the inner handler's
// level, or normal when there is no inner handler.
ConstraintLevel CCstHandler_Serravel::GetFeatureConstraintLevel(const std::string& feature) {
  if (feature == "RESDLL" || feature == "PageRegion") return kCstHide;
  if (feature == "UseDocumentMonitor" && !documentMonitor_) return kCstHide;
  return GetInnerHandler() ? GetInnerHandler()->GetFeatureConstraintLevel(feature) : kCstNormal;
}

// ---------------------------------------------------------------- page subclass

AdvancedButtonRow LayOutAdvancedButtons(int clientWidth, bool dravo, int versionsText, int webText) {
  // Places the row for one standard width w. Versions stands 7 units from the left edge; Help,
  // Defaults and the web page are set from the right edge with 4 units between neighbours. Only
  // Versions and the web page grow with their captions.
  auto lay = [&](int w) {
    AdvancedButtonRow row;
    row.width = w;
    row.versionsX = 7;
    row.versionsWidth = std::max(w, versionsText);
    row.defaultsX = clientWidth - 2 * w - 11;
    row.helpX = clientWidth - w - 7;
    if (dravo) {
      row.webWidth = std::max(w, webText);
      row.webX = clientWidth - 2 * w - 15 - row.webWidth;
    }
    return row;
  };
  // For a Dravo page 252 wide with short captions, w = 68 puts the web page at 252 - 136 - 15 - 68
  // = 33, but Versions ends at 75 and needs 4 more, so the row is laid again with 50. The web page
  // then starts at 87, Defaults at 141 and Help at 195. With such captions the wide row needs a
  // page of at least 298 units.
  AdvancedButtonRow row = lay(dravo ? 68 : 50);
  // On a narrow page the wide row would put the web page over Versions.
  if (dravo && row.webX < row.versionsX + row.versionsWidth + 4) row = lay(50);
  return row;
}

void CButton_Advanced::RestoreDefaults() { RestoreDefaultsByPdl(*this); }

CAdvancedTabSubClass::CAdvancedTabSubClass(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, const std::string& tabName,
                                           HWND page)
    : CTreeTabSubClass(uiInfo, dataMgr, tabName), page_(page) {}

// Each button object goes before the window it refers to. The IsWindow test is needed because a
// page that is destroyed takes its child windows with it, and the handles may then be dead
// already.
CAdvancedTabSubClass::~CAdvancedTabSubClass() {
  for (auto& [window, button] : buttons_) {
    button.reset();
    if (IsWindow(window)) DestroyWindow(window);
  }
  buttons_.clear();
}

// Builds the row once the page and its font exist: works out captions and widths, makes the
// windows, then initializes the objects. It is called before the subclass is attached.
void CAdvancedTabSubClass::CreateButtons() {
  std::string oem;
  const bool dravo = dataMgr_.GetValue("pfsst_OEM", oem) == S_OK && oem == "Dravo";
  const SIZE client = ClientInDialogUnits(page_);
  int maxId = 0;
  for (HWND child = ::GetWindow(page_, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
    maxId = std::max(maxId, GetDlgCtrlID(child));
  const auto font = static_cast<WPARAM>(SendMessageW(page_, WM_GETFONT, 0, 0));
  // 14 units of button and 7 of margin below it. OnSetActive keeps the same 21 units clear of the
  // tree, so the two must change together.
  const int y = client.cy - 21;
  auto make = [&](const std::string& name, const std::u16string& text, int x, int width, int id, bool enabled) {
    const RECT r = DialogUnits(page_, x, y, width, 14);
    HWND button = CreateWindowExW(0, u"Button", text.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                                  r.left, r.top, r.right - r.left, r.bottom - r.top, page_,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    // A button whose window can't be made is left out of the map, and the rest of the row still
    // appears.
    if (!button) return;
    SendMessageW(button, WM_SETFONT, font, TRUE);
    if (!enabled) EnableWindow(button, FALSE);
    auto object = std::make_unique<CButton_Advanced>(uiInfo_, dataMgr_, page_, name, tabName_, id, button);
    // The object is given the same caption as its window, so that GetDisplayText doesn't fall back
    // to the layout's text.
    object->SetCaption(text);
    buttons_[button] = std::move(object);
  };
  // The caption is the feature's display name, or the feature keyword itself if there is none,
  // passed through SelectTextVariant under the layout name.
  auto name = [&](const std::string& feature, const std::string& layoutName) {
    std::u16string text;
    if (!dataMgr_.GetFeatureDisplayName(feature, text)) text = pal::ToUtf16(feature);
    return SelectTextVariant(layoutName, text);
  };
  const std::u16string versions = name("OpenVersions", "BTN_T007_Versions");
  const std::u16string web = dravo ? name("InvokeEWS", "BTN_T003_InvokeEWS") : std::u16string();
  const AdvancedButtonRow row = LayOutAdvancedButtons(client.cx, dravo, TextWidthInDialogUnits(page_, versions),
                                                      dravo ? TextWidthInDialogUnits(page_, web) : 0);
  // The buttons take the ids after the page's largest, in order.
  int id = maxId;
  // With a largest id of 1010, a Dravo page gets 1011 to 1014 and others 1011 to 1013. New ids
  // keep clear of the page's existing controls.
  make("BTN_T007_Versions", versions, row.versionsX, row.versionsWidth, ++id, true);
  if (dravo) make("BTN_T003_InvokeEWS", web, row.webX, row.webWidth, ++id, true);
  make("BTN_T007_Defaults", name("Defaults", "BTN_T007_Defaults"), row.defaultsX, row.width, ++id,
       uiInfo_.permission);
  make("BTN_T007_Help", name("Help", "BTN_T007_Help"), row.helpX, row.width, ++id, true);
  for (auto& [window, button] : buttons_)
    if (button->Initialize(nullptr)) button->UpdateState(0);
}

// Handles a click on one of the row's buttons. The web page button is served by a temporary status
// button object that lives only for this call; the others run their own command.
void CAdvancedTabSubClass::OnButton(CButton_Advanced& button, WPARAM wParam, LPARAM lParam) {
  CMsgInfo msg(WM_COMMAND, wParam, lParam, page_);
  HWND window = button.GetCtrlWindow();
  if (button.GetName() == "BTN_T003_InvokeEWS") {
    // The printer's web page opens as the status button of the Paper/Output
    // tab opens it.
    CButton_PrinterStatus status(uiInfo_, dataMgr_, page_, "BTN_T003_InvokeEWS", tabName_);
    status.Initialize(nullptr);
    status.OnCommand(msg);
    SetFocus(window);
    return;
  }
  // Taken before the command runs, so the decision below rests on the button as it was clicked.
  const bool defaults = button.GetName() == "BTN_T007_Defaults";
  button.OnCommand(msg);
  if (defaults) {
    // The tree is rebuilt from the restored values as on activation.
    NMHDR header{page_, static_cast<UINT_PTR>(GetDlgCtrlID(page_)), static_cast<UINT>(PSN_SETACTIVE)};
    // The call names CSubClassBase, so this made-up notification skips the message handling of
    // this class and of CTreeTabSubClass. PSM_CHANGED then marks the page as changed, which
    // enables the sheet's Apply button.
    CSubClassBase::WindowProc(page_, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
    SendMessageW(GetParent(page_), PSM_CHANGED, reinterpret_cast<WPARAM>(page_), 0);
  }
}

// For WM_CONTEXTMENU the window clicked is in wParam, for a button's WM_COMMAND it is in lParam.
// Looking the handle up in the map separates the row from the page's other controls, whose clicks
// must reach the base class.
LRESULT CAdvancedTabSubClass::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CONTEXTMENU) {
    auto it = buttons_.find(reinterpret_cast<HWND>(wParam));
    if (it != buttons_.end()) {
      CMsgInfo msg(message, wParam, lParam, page_);
      it->second->OnContextMenu(msg);
      return 0;
    }
    return ShowContextMenu(window, lParam);
  }
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    auto it = buttons_.find(reinterpret_cast<HWND>(lParam));
    if (it != buttons_.end()) {
      OnButton(*it->second, wParam, lParam);
      return 0;
    }
  }
  return CTreeTabSubClass::WindowProc(window, message, wParam, lParam);
}

// ---------------------------------------------------------------- Advanced tab

CDspAdvanced::CDspAdvanced(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, const std::string& name, bool permission)
    : CDspTreeTab(uiInfo, dataMgr, name, permission) {}

// Lets go of the page subclass while the tab's own members still exist.
CDspAdvanced::~CDspAdvanced() { SetSheetSubclass(nullptr); }

bool CDspAdvanced::Initialize() {
  // The new handler wraps the one in force and must be installed before the base class
  // initializes, so that whatever the base asks about a feature already gets this tab's answers.
  // The unit text is loaded first for the same reason: CreateRangeOptType uses it.
  serravel_ = std::make_unique<CCstHandler_Serravel>(GetCstHandler(), GetDataMgr());
  SetCstHandler(serravel_.get());
  copiesUnit_ = StringOfLibrary(GetDataMgr(), kCopiesUnitString);
  return CDspTreeTab::Initialize();
}

OPTTYPE* CDspAdvanced::CreateRangeOptType(const std::string& feature) {
  OPTTYPE* type = CDspTreeTab::CreateRangeOptType(feature);
  // The type stores a bare pointer, so it must point to the text that Keep returns and not to a
  // temporary. Without a unit text the base class's parameter stays.
  if (type && feature == "Copies" && !copiesUnit_.empty()) type->pOptParam[0].pData = Keep(copiesUnit_).data();
  return type;
}

// Builds the document-options header itself and leaves other nodes to the base class. Calling
// itself for each child lets the special cases apply at any depth.
bool CDspAdvanced::CreateOptItem(const std::string& layoutName, bool includeAll) {
  if (layoutName == "ND_T007_DocumentOption") {
    OPTITEM item{};
    item.cbSize = sizeof(OPTITEM);
    // Tree levels start two below layout levels: layout level 3 gives 1, while 2 and anything
    // lower give 0.
    item.Level = static_cast<BYTE>(std::max(0, GetDataMgr().GetLayoutLevel(layoutName) - 2));
    item.Flags = OPTIF_CALLBACK;
    CTreeItemData* data = CreateItemData(layoutName);
    item.UserData = reinterpret_cast<ULONG_PTR>(data);
    item.pName = data->displayName.data();
    // An item without an option type is a plain header, and its Sel then carries the icon.
    item.Sel = kTreeDocumentHeaderIcon;
    AddItem(item);
    // The header is added before its children because the tree nests items by their order and
    // level. If the layout can't be listed, the header stands alone.
    std::list<std::string> children;
    if (!GetDataMgr().EnumLayout(layoutName, children, true)) children.clear();
    for (const auto& child : children) CreateOptItem(child, includeAll);
    return true;
  }
  const bool made = CDspTreeTab::CreateOptItem(layoutName, includeAll);
  if (made && layoutName == "ND_T007_Detail") {
    // Done after the base class has made the node, so that the extra items come behind it.
    std::vector<std::string> unshown;
    GetUnshownFeatures(unshown);
    AddDetailItems(unshown);
  }
  return made;
}

std::string CDspAdvanced::OffsetDialog() {
  std::string value;
  if (GetDataMgr().GetValue("OffsetStacking", value) != S_OK) return {};
  if (value == "OffsetPerPage") return "DLG_D043_SpecifyPage";
  if (value == "OffsetPerCollate") return "DLG_D044_SpecifyCollate";
  return {};
}

// The base class goes first, because OffsetDialog and the tray test below read the stored
// settings. The old selection is saved ahead of that for a cancelled dialog.
LONG CDspAdvanced::OnSelChanged(CPSUICBPARAM* param) {
  const LONG before = param->pCurItem ? param->OldSel : 0;
  CDspTreeTab::OnSelChanged(param);
  const CTreeItemData* data = param->pCurItem ? DataOf(*param->pCurItem) : nullptr;
  if (!data) return CPSUICB_ACTION_REINIT_ITEMS;
  if (data->feature == "OffsetStacking") {
    const std::string dialog = OffsetDialog();
    if (!dialog.empty() && OpenDialog(dialog, param->hDlg) == IDCANCEL) {
      std::vector<std::string> options;
      // Cancelling puts back the option chosen before. OldSel is an index, so it is turned into a
      // keyword through the option list: 0 restores the first keyword. An index outside the list
      // changes nothing.
      if (GetDataMgr().GetOptionKeywords("OffsetStacking", options, 0) == S_OK && before >= 0 &&
          static_cast<size_t>(before) < options.size()) {
        GetDataMgr().SetValue("OffsetStacking", options[static_cast<size_t>(before)]);
        RefreshItems();
      }
    }
  } else if (data->feature == "PaperTraySelectionMethod" && !ValueIs(GetDataMgr(), "PDLKind", "PS")) {
    GetUIInfo().window = param->hDlg;
    int match = 0;
    // The tray goes to Auto only if the sheet was opened by an application, the default source is
    // FormSource and the selection method is now Application.
    if (GetUIInfo().GetCallerType(param->hDlg, &match) == kCallerApplication &&
        ValueIs(GetDataMgr(), "DefaultSource", "FormSource") &&
        ValueIs(GetDataMgr(), "PaperTraySelectionMethod", "Application"))
      GetDataMgr().SetValue("InputBin", "Auto");
  }
  return CPSUICB_ACTION_REINIT_ITEMS;
}

LONG CDspAdvanced::OnExtPush(CPSUICBPARAM* param) {
  const CTreeItemData* data = param->pCurItem ? DataOf(*param->pCurItem) : nullptr;
  // Pushing the item's button opens the same dialog as choosing the value does. Only OK ends the
  // handling here and marks the page changed; otherwise the base class gets the push.
  if (data && data->feature == "OffsetStacking") {
    const std::string dialog = OffsetDialog();
    if (!dialog.empty() && OpenDialog(dialog, param->hDlg) == IDOK) {
      SendMessageW(GetParent(param->hDlg), PSM_CHANGED, reinterpret_cast<WPARAM>(param->hDlg), 0);
      return CPSUICB_ACTION_NONE;
    }
  }
  return CDspTreeTab::OnExtPush(param);
}

LONG CDspAdvanced::OnSetActive(CPSUICBPARAM* param) {
  GetDataMgr().SetValue("CurrentDisplay", GetName());
  HWND page = param->hDlg;
  HWND tree = GetTreeWindow();
  if (page) {
    // The bottom row of the tab's buttons: 14 and 7 dialog units high.
    const RECT row = DialogUnits(page, 0, 0, 0, 14 + 7);
    // Ends the tree above the button row. The height is the 21 units converted to pixels.
    FitTreeToPage(page, row.bottom - row.top);
  }
  // Runs only while the page has no subclass, so a later activation doesn't add a second row of
  // buttons. The stamping tool check precedes RefreshItems, which then shows the changed value.
  if (!GetSheetSubclass() && page) {
    CreateSubClass(page);
    CheckStampingTool();
  }
  BuildContextMenu(tree);
  return RefreshItems() ? CPSUICB_ACTION_OPTIF_CHANGED : CPSUICB_ACTION_NONE;
}

void CDspAdvanced::CheckStampingTool() {
  if (!ValueIs(GetDataMgr(), "Sealwise", "On")) return;
  CSwbHandler tool(GetUIInfo().printer, GetDataMgr().GetDeviceModelMgr());
  if (!tool.IsInteractionEnabled()) GetDataMgr().SetValue("Sealwise", "Off");
}

// Gives the push button that the property sheet shows for the selected item its caption, and
// attaches the button subclass to it. Set-up items read as the ActSetup action; others, and those
// whose action name can't be had, use the item's own name.
LONG CDspAdvanced::OnOptItemSetFocus(CPSUICBPARAM* param) {
  OPTITEM* item = param->pCurItem;
  if (!item || !item->pOptType || item->pOptType->Type != TVOT_PUSHBUTTON) return CDspTreeTab::OnOptItemSetFocus(param);
  const CTreeItemData* data = DataOf(*item);
  std::u16string text;
  if (!data || !IsSetupItem(data->feature) || !GetDataMgr().GetFeatureDisplayName("ActSetup", text))
    text = item->pName ? std::u16string(pal::WideView(item->pName)) : std::u16string();
  GetButtonSubclass().SetText(text);
  CTreeTabSubClass* own = GetSheetSubclass();
  for (HWND child = GetWindow(param->hDlg, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    WCHAR name[16] = {};
    if (GetClassNameW(child, name, 16) <= 0 || std::u16string_view(name) != u"Button") continue;
    // The tab's own row has the same window class, so its buttons must be passed over or one of
    // them would be taken for the item's button.
    if (own && own->IsOwnWindow(child)) continue;
    if (GetButtonSubclass().GetWindow() != child) GetButtonSubclass().Attach(child);
  }
  if (data && data->feature == "Help") return CPSUICB_ACTION_NONE;
  return CDspTreeTab::OnOptItemSetFocus(param);
}

void CDspAdvanced::CreateSubClass(HWND page) {
  auto subclass = std::make_unique<CAdvancedTabSubClass>(GetUIInfo(), GetDataMgr(), GetName(), page);
  // The buttons are in the map before the page's messages begin to pass through WindowProc.
  // Ownership then moves to the tab with release.
  subclass->CreateButtons();
  subclass->Attach(page);
  SetSheetSubclass(subclass.release());
}

}  // namespace Kvpf
