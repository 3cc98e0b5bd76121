/*
 * Builds popup menus from layout elements, shows them and passes the picked command to the entry
 * that owns its id. Items are built with ids counted up from the first id an entry was given, and
 * the parent menu hands the next free id to the following entry. Appending copies the items into a
 * Windows menu, and the id the popup returns goes down through the same entries. Items hold bare
 * pointers to texts kept elsewhere in the entries.
 */
#include "Menu.h"

#include <exception>
#include <iterator>

#include "CtrCreator.h"
#include "pal/gdi.h"
#include "pal/screen_gdi.h"
#include "pal/shell.h"
#include "util/CoreUtil.h"

namespace Kvpf {

namespace {

// Mask of a menu's own item, which carries its submenu.
constexpr UINT kSubmenuMask = MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_TYPE;
// Mask of the other items.
constexpr UINT kItemMask = MIIM_STATE | MIIM_ID | MIIM_TYPE;

INT LayoutType(IDataMgr& data, const std::string& name) {
  try {
    return data.GetLayoutTypeID(name);
  } catch (const std::exception&) {
    return 0;
  }
}

std::list<std::string> LayoutElements(IDataMgr& data, const std::string& name) {
  std::list<std::string> elements;
  try {
    if (!data.EnumLayout(name, elements, true)) elements.clear();
  } catch (const std::exception&) {
    elements.clear();
  }
  return elements;
}

int TextWidth(HDC dc, const std::u16string& text) {
  RECT rect{};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, DT_CALCRECT);
  return rect.right - rect.left;
}

}  // namespace

// ---------------------------------------------------------------- entry

CMenuEntry::CMenuEntry(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name, WORD firstId)
    : CCtrlBase(uiInfo, dataMgr, dialog, name, 0), firstId_(firstId), nextId_(firstId) {
  // Populate is left to the caller: Refresh is virtual, and a call from this constructor would not
  // reach the derived class's version.
  CCtrlBase::Initialize(nullptr);
  CCtrlBase::GetDisplayState();
  if (CDspInfo* info = GetDspInfo()) info->LoadValue();
}

CMenuEntry::~CMenuEntry() = default;

void CMenuEntry::AppendToMenu(HMENU menu) {
  for (const MENUITEMINFOW& item : items_) InsertMenuItemW(menu, item.wID, TRUE, &item);
}

// The range is half open: first id 100 with three items covers 100 to 102, next id 103. An entry
// without items claims nothing.
bool CMenuEntry::OnMenuCommand(WORD id) { return id >= firstId_ && id < nextId_; }

void CMenuEntry::AddItem(UINT mask, UINT type, UINT state, LPWSTR text) {
  MENUITEMINFOW item{};
  item.cbSize = sizeof(MENUITEMINFOW);
  item.fMask = mask;
  item.fType = type;
  item.fState = state;
  // Only the pointer is stored, so the caller's string must stay in place until the item has been
  // inserted into a Windows menu.
  item.dwTypeData = text;
  // Separators take an id too, so a separator between options shifts the ids of the options after
  // it.
  item.wID = nextId_;
  items_.push_back(item);
  ++nextId_;
}

UINT CMenuEntry::ToMenuState(int displayState) {
  if (displayState == kDspChecked) return MFS_CHECKED;
  if (displayState == kDspDimmed) return MFS_DISABLED | MFS_GRAYED;
  return 0;
}

// Measured in the dialog's window context with the menu font, as the
// popup will draw the text.
bool CMenuEntry::FitToWidth(HWND /*window*/, int width) {
  if (items_.empty()) return false;
  HDC dc = GetWindowDC(GetDialog());
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  HFONT font = nullptr;
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
    font = CreateFontIndirectW(&metrics.lfMenuFont);
  HGDIOBJ previous = dc && font ? SelectObject(dc, font) : nullptr;
  const int check = GetSystemMetrics(SM_CXMENUCHECK);
  MENUITEMINFOW& first = items_.front();
  paddedText_ = first.dwTypeData ? std::u16string(first.dwTypeData) : std::u16string();
  if (dc) {
    const int blank = TextWidth(dc, u" ");
    const int text = TextWidth(dc, paddedText_);
    const int room = width - 5 * check;
    // Width 200 and check mark 15 leave a room of 125; a text of 60 with a blank of 4 gets 65 / 4
    // = 16 blanks. A text wider than the room stays unpadded.
    if (blank > 0 && room >= text) {
      paddedText_.append(static_cast<size_t>((room - text) / blank), u' ');
      first.dwTypeData = paddedText_.data();
    }
  }
  // The old font goes back first, since a font still selected into a context must not be deleted.
  if (previous) SelectObject(dc, previous);
  if (font) DeleteObject(font);
  if (dc) ReleaseDC(GetDialog(), dc);
  return true;
}

// ---------------------------------------------------------------- menu

CMenu::~CMenu() { DeleteEntries(); }

void CMenu::Populate() {
  // A hidden menu builds no item and takes no id, so AppendToMenu skips it and the parent's
  // numbering does not move.
  if (GetDspState() == kDspHidden) return;
  Refresh();
  BuildEntries();
}

void CMenu::Refresh() {
  GetMenuText(title_);
  AddItem(kSubmenuMask, MFT_STRING, ToMenuState(GetDspState()), title_.data());
}

// A menu without a feature takes the "Name" resource of its layout element. A failed lookup leaves
// the title empty, which makes DropDown pad an item.
void CMenu::GetMenuText(std::u16string& out) {
  out.clear();
  if (!GetFeature().empty()) {
    FormatText(out, GetFeatureDisplayName());
    return;
  }
  std::u16string library;
  DWORD id = 0;
  try {
    if (!GetDataMgr().GetLayoutResource(GetName(), "Name", library, id)) return;
  } catch (const std::exception&) {
    return;
  }
  std::u16string text;
  if (GetDataMgr().LoadResourceString(library, static_cast<UINT>(id), text)) FormatText(out, text);
}

void CMenu::AddEntry(CMenuEntry* entry) {
  if (entry) entries_.emplace_back(entry);
}

void CMenu::DeleteEntries() { entries_.clear(); }

void CMenu::BuildEntries() {
  CCtrCreator creator(GetUIInfo(), GetDataMgr());
  // A separator only after an entry that took ids, and never last: a
  // drop-down shows no separator first, doubled or at the end. Entries
  // that add no item (a tray list the printer cannot report) do not count,
  // so a separator followed only by them goes as well.
  bool itemSinceSeparator = false;
  WORD beforeLastSeparator = GetNextId();
  auto lastSeparator = entries_.end();
  for (const std::string& element : LayoutElements(GetDataMgr(), GetName())) {
    const INT type = LayoutType(GetDataMgr(), element);
    if (type == kLayoutMenuSeparator && !itemSinceSeparator) continue;
    const WORD before = GetNextId();
    CMenuEntry* entry = creator.CreateMenuEntry(GetDialog(), type, element, before);
    if (!entry) continue;
    AddEntry(entry);
    SetNextId(entry->GetNextId());
    if (type == kLayoutMenuSeparator) {
      itemSinceSeparator = false;
      lastSeparator = std::prev(entries_.end());
      beforeLastSeparator = before;
    } else if (entry->GetNextId() != before) {
      itemSinceSeparator = true;
      lastSeparator = entries_.end();
    }
  }
  if (lastSeparator != entries_.end()) {
    // The entries after this separator took no ids, so its own can be reused: with an item at 101
    // and the separator at 102, the next id returns from 103 to 102.
    entries_.erase(lastSeparator);
    SetNextId(beforeLastSeparator);
  }
}

void CMenu::AppendToMenu(HMENU menu) {
  if (Items().empty()) return;
  HMENU popup = CreatePopupMenu();
  if (!popup) return;
  for (auto& entry : entries_) entry->AppendToMenu(popup);
  MENUITEMINFOW item = Items().front();
  item.hSubMenu = popup;
  // Once inserted, the popup is destroyed along with its parent menu; if the insertion fails,
  // nothing else owns it.
  if (!InsertMenuItemW(menu, item.wID, TRUE, &item)) DestroyMenu(popup);
}

bool CMenu::OnMenuCommand(WORD id) {
  // The menu's own id is not claimed, as its item only opens the submenu; the first child to
  // accept the id ends the search.
  for (auto& entry : entries_)
    if (entry->OnMenuCommand(id)) return true;
  return false;
}

bool CMenu::TrackPopup(POINT point) {
  HMENU menu = CreatePopupMenu();
  if (!menu) return false;
  for (auto& entry : entries_) entry->AppendToMenu(menu);
  // TPM_RETURNCMD returns the picked id instead of sending WM_COMMAND. Zero means no choice or a
  // failure, so an item numbered 0 could not be picked.
  const UINT command = static_cast<UINT>(
      TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, point.x, point.y, 0, GetDialog(), nullptr));
  DestroyMenu(menu);
  return command != 0 && OnMenuCommand(static_cast<WORD>(command));
}

bool CMenu::DropDown(HWND window) {
  RECT rect{};
  if (!GetWindowRect(window, &rect)) return false;
  // Blanks must be added before TrackPopup copies the texts. The first entry with an item takes
  // them, as one wide item widens the whole popup.
  if (title_.empty()) {
    for (auto& entry : entries_)
      if (entry->FitToWidth(window, rect.right - rect.left)) break;
  }
  return TrackPopup(POINT{rect.left, rect.bottom});
}

// ---------------------------------------------------------------- context menu

CContextMenu::CContextMenu(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name,
                           WORD firstId, const std::string& helpTopic)
    : CMenu(uiInfo, dataMgr, dialog, name, firstId), helpTopic_(helpTopic) {}

void CContextMenu::Populate() { BuildEntries(); }

// The context menu keeps a separator first or last; only doubled ones go.
void CContextMenu::BuildEntries() {
  bool previousIsSeparator = false;
  for (const std::string& element : LayoutElements(GetDataMgr(), GetName())) {
    // Other element types make no entry and leave previousIsSeparator alone, so two separators
    // with such an element between them still count as doubled.
    const INT type = LayoutType(GetDataMgr(), element);
    CMenuEntry* entry = nullptr;
    if (type == kLayoutMenuItem) {
      std::string feature;
      try {
        if (!GetDataMgr().GetLayoutFeature(element, feature)) feature.clear();
      } catch (const std::exception&) {
        feature.clear();
      }
      if (feature == "Help" || feature == "ContextHelp")
        entry = new CMenuActionHelp(GetUIInfo(), GetDataMgr(), GetDialog(), element, GetNextId(), helpTopic_);
      else if (feature == "OpenVersions")
        entry = new CMenuAction_OpenVersions(GetUIInfo(), GetDataMgr(), GetDialog(), element, GetNextId());
      else
        entry = new CMenuAction(GetUIInfo(), GetDataMgr(), GetDialog(), element, GetNextId());
    } else if (type == kLayoutMenuSeparator && !previousIsSeparator) {
      entry = new CMenuSeparator(GetUIInfo(), GetDataMgr(), GetDialog(), element, GetNextId());
    }
    if (!entry) continue;
    previousIsSeparator = type == kLayoutMenuSeparator;
    entry->Populate();
    AddEntry(entry);
    SetNextId(entry->GetNextId());
  }
}

// ---------------------------------------------------------------- items

void CMenuItems::GetItemText(std::u16string& out, int index) {
  out.clear();
  if (CDspInfo* info = GetDspInfo()) FormatText(out, info->GetOptionDisplayName(index));
}

void CMenuItems::Refresh() {
  CDspInfo* info = GetDspInfo();
  if (!info) return;
  for (int i = 0; i < info->GetOptionCount(); ++i) {
    const int optionState = info->GetOptionState(i);
    // Hidden options get no item and no id: of three options with the second hidden, the third has
    // the first id plus 1.
    if (optionState == kDspHidden) continue;
    int state = kDspDimmed;
    // The selected option keeps its check mark even without permission; the others are dimmed
    // then.
    if (i == info->GetSelectedIndex())
      state = kDspChecked;
    else if (HasPermission())
      state = optionState;
    UINT itemState = ToMenuState(state);
    // Added to the state rather than replacing it, so a checked option stays checked when the
    // whole feature is dimmed.
    if (info->GetState() == kDspDimmed) itemState |= MFS_DISABLED | MFS_GRAYED;
    // A list keeps earlier strings in place as it grows; in a vector, the items' text pointers
    // could be left dangling.
    texts_.emplace_back();
    GetItemText(texts_.back(), i);
    AddItem(kItemMask, MFT_STRING, itemState, texts_.back().data());
    if (IsSeparatorAfter(i)) AddItem(kItemMask, MFT_SEPARATOR, 0, nullptr);
  }
}

bool CMenuItems::OnMenuCommand(WORD id) {
  if (!CMenuEntry::OnMenuCommand(id)) return false;
  CDspInfo* info = GetDspInfo();
  if (!info) return true;
  const int listIndex = CommandIdToIndex(id);
  std::unique_ptr<CCstMessageCreator> creator = MakeMessageCreator();
  info->SelectOption(creator.get(), listIndex);
  // What the rules left selected, whether they took the choice or not.
  info->LoadValue();
  // The list index counts shown options, so it is turned into an option index first. The dialog
  // opens only if the choice was accepted.
  const int option = info->GetOptionIndex(listIndex);
  if (info->GetSelectedIndex() == option) OpenOptionDialog(option);
  return true;
}

// ---------------------------------------------------------------- actions

void CMenuAction::Refresh() {
  if (HasOpenAction()) SetTextId(4);
  GetText(text_);
  AddItem(kItemMask, MFT_STRING, UpdateEntryState(), text_.data());
}

bool CMenuAction::OnMenuCommand(WORD id) {
  if (!CMenuEntry::OnMenuCommand(id)) return false;
  std::vector<std::string> values;
  // At least two values are needed, "OpenDialog" and the dialog to open; with anything else the
  // command does nothing, yet counts as handled.
  if (GetDataMgr().GetFeatureAttributeValues(GetFeature(), "*Action:", values) == S_OK && values.size() >= 2 &&
      values[0] == "OpenDialog")
    OpenDialog(values[1]);
  return true;
}

bool CMenuActionHelp::OnMenuCommand(WORD id) {
  if (!CMenuEntry::OnMenuCommand(id)) return false;
  if (helpTopic_.empty()) return true;
  std::u16string file;
  GetUIInfo().GetHelpFileName(file);
  const std::u16string path = file + u"::" + Utf8ToWide(helpTopic_);
  HtmlHelpW(GetDesktopWindow(), path.c_str(), HH_DISPLAY_TOPIC, 0);
  return true;
}

std::u16string CMenuAction_OpenVersions::GetDisplayText() {
  // Refresh may have set text id 4 just before; this override runs later, from GetText, and puts
  // it back to 0.
  SetTextId(0);
  return CMenuAction::GetDisplayText();
}

void CMenuSeparator::Refresh() { AddItem(kItemMask, MFT_SEPARATOR, 0, nullptr); }

}  // namespace Kvpf
