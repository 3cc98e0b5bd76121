/*
 * Lets the user pick, rename, comment, reorder and delete favorites in a dialog whose controls all
 * work on one shared CFavoriteDataCache. The list sets the cache's current entry, and the buttons
 * and text boxes act on whichever entry that is. Display information classes carry values between
 * cache, settings and controls, while CCstHandler_EditSetting decides from the current entry what
 * is dimmed. Edits change the cached entries directly, and handlers then post an update so that
 * the controls reload. A new name reaches its entry only after passing the name checks, on loss of
 * focus or in Validate.
 */
#include "EditSettingControls.h"

#include <algorithm>
#include <cstdlib>
#include <exception>

#include "CtrlSupport.h"
#include "DspInfo.h"
#include "FavoriteDataCache.h"
#include "JobIdentity.h"
#include "constraints/CstMessageUI.h"
#include "features/FeatureHelpers.h"
#include "pal/controls.h"
#include "pal/gdi.h"
#include "pal/screen_gdi.h"
#include "util/CoreUtil.h"

namespace Kvpf {

namespace {

// Shared by the entries whose ID is 0; other entries get their icon number from the data manager.
constexpr int kUserFavoriteIcon = 20642;
constexpr int kLibraryIconGroup = 20503;
constexpr UINT kGroupIconType = 14;  // RT_GROUP_ICON

// A failed lookup yields an empty string, so the message constructors get a string either way.
std::u16string StringLibraries(IDataMgr& dataMgr) {
  std::u16string libraries;
  if (!dataMgr.GetDefaultResourceDll("String", libraries)) libraries.clear();
  return libraries;
}

}  // namespace

// Null without a cache, so a caller that gets an entry may use the cache without another test.
FavoriteEntry* CFavoriteCacheUser::SelectedEntry() const { return cache_ ? cache_->GetCurrentEntry() : nullptr; }

// ---------------------------------------------------------------- display information

bool CDspInfo_SelectFavoriteList::LoadOptions(std::vector<Option>& out) {
  out.clear();
  // Options keep the order of the cache, so an option index is also a cache index; LoadValue and
  // SelectOption depend on that. The ID text can't tell rows apart, since user favorites share ID
  // 0.
  for (const auto& entry : cache_.GetEntries())
    out.push_back({std::to_string(static_cast<long>(entry->ID)), entry->Name, kDspNormal});
  return true;
}

bool CDspInfo_SelectFavoriteList::LoadValue() {
  const LONG current = cache_.GetCurrent();
  // An index outside the options shows the first one: with 3 options, a current of 5 or -1 gives
  // 0. The cache's own index is left alone.
  const int index = current >= 0 && current < GetOptionCount() ? static_cast<int>(current) : 0;
  if (index == selected_) return false;
  selected_ = index;
  return true;
}

bool CDspInfo_SelectFavoriteList::SelectOption(CCstMessageCreator* /*creator*/, int listIndex) {
  const int option = GetOptionIndex(listIndex);
  if (!IsValidIndex(option)) return false;
  // Both indexes are set together, so the next LoadValue sees no change for this choice.
  selected_ = option;
  cache_.SetCurrent(option);
  return true;
}

FavoriteEntry* CDspInfo_FavoriteText::SelectedEntry() const { return cache_ ? cache_->GetCurrentEntry() : nullptr; }

bool CDspInfo_FavoriteText::LoadValue() {
  const FavoriteEntry* entry = SelectedEntry();
  // With no entry selected the old text stays and no change is reported.
  if (!entry || EntryText(*entry) == text_) return false;
  text_ = EntryText(*entry);
  return true;
}

bool CDspInfo_FavoriteNameEdit::LoadValue() {
  // Written even if the displayed text is already right, so that the setting follows the selected
  // entry; the result still tells only whether the text changed.
  if (const FavoriteEntry* entry = SelectedEntry()) WriteText(dataMgr_, "FavoriteNameEdit", entry->Name);
  return CDspInfo_FavoriteText::LoadValue();
}

// The comment is the entry's also when the setting held that text already
// (from another entry's comment).
bool CDspInfo_FavoriteCommentEdit::SaveValue() {
  const bool written = CDspInfo_FavoriteText::SaveValue();
  if (FavoriteEntry* entry = SelectedEntry()) entry->Comment = text_;
  // Tells whether the setting was written, not whether the entry's comment changed.
  return written;
}

// ---------------------------------------------------------------- enable rules

ConstraintLevel CCstHandler_EditSetting::GetFeatureConstraintLevel(const std::string& feature) {
  // Without a cache no rule applies and nothing is dimmed.
  if (!cache_) return kCstNormal;
  const FavoriteEntry* entry = cache_->GetCurrentEntry();
  const LONG current = cache_->GetCurrent();
  const LONG count = static_cast<LONG>(cache_->GetCount());
  // Only entries with ID 0 can be edited, deleted or saved to a file. With no entry selected these
  // controls stay normal.
  if (feature == "FavoriteNameEdit" || feature == "FavoriteCommentEdit" || feature == "FavoriteDelete" ||
      feature == "OpenFavoriteFileSave")
    return entry && entry->ID != 0 ? kCstDimout : kCstNormal;
  if (feature == "OpenFavoriteFileRead") {
    // The options of SelectFavoriteName set how many user favorites fit. With 20 options, reading
    // a file is possible at 19 user favorites and dimmed at 20. It is dimmed too if the options
    // can't be read.
    std::vector<std::string> room;
    if (dataMgr_.GetOptionKeywords("SelectFavoriteName", room, 0) != S_OK || room.empty()) return kCstDimout;
    const auto users = std::count_if(cache_->GetEntries().begin(), cache_->GetEntries().end(),
                                     [](const auto& e) { return e->ID == 0; });
    return static_cast<size_t>(users) >= room.size() ? kCstDimout : kCstNormal;
  }
  if (feature == "FavoriteUp") return current == 0 ? kCstDimout : kCstNormal;
  // With 3 entries the button dims at index 2. In an empty list the limit is -1, so it dims there
  // as well.
  if (feature == "FavoriteDown") return current >= count - 1 ? kCstDimout : kCstNormal;
  return kCstNormal;
}

// ---------------------------------------------------------------- buttons

CFavoriteButton::~CFavoriteButton() { SetDspInfo(nullptr); }

bool CFavoriteButton::Initialize(CToolTip* toolTip) {
  // The display information is built on a bare pointer to handler_, so a second call must not
  // replace the handler beneath it.
  if (HasDspInfo()) return true;
  handler_ = std::make_unique<CCstHandler_EditSetting>(GetDataMgr(), GetCache());
  return InitializeWithHandler(*this, handler_.get(), toolTip);
}

void CFavoriteButton::OnStateChanged() {
  // A button that is about to be dimmed passes the focus on first; a disabled window that kept it
  // would leave the dialog without keyboard input.
  HWND button = GetCtrlWindow();
  if (button && GetFocus() == button && GetEffectiveState() >= kDspDimmed)
    SendMessageW(GetDialog(), WM_NEXTDLGCTL, 0, FALSE);
  CButton::OnStateChanged();
}

LRESULT CButton_FavoriteUp::OnCommand(CMsgInfo& msg) {
  if (HIWORD(msg.wParam) != BN_CLICKED) return 0;
  CFavoriteDataCache* cache = GetCache();
  FavoriteEntry* entry = SelectedEntry();
  if (!cache || !entry) return 1;
  const LONG current = cache->GetCurrent();
  // If the lookup by name and ID leads to a different row, nothing is moved and the button just
  // takes the focus.
  if (cache->Exists(entry->Name, entry->ID) && cache->FindIndex(entry->Name, entry->ID) != current) {
    SetFocus(GetCtrlWindow());
  } else {
    FavoriteEntries& entries = cache->GetEntries();
    // Direction() is the only difference between moving up and down: from index 2, -1 gives 1 and
    // +1 gives 3. A target outside the list is ignored.
    const LONG next = current + Direction();
    if (next >= 0 && next < static_cast<LONG>(entries.size())) {
      std::swap(entries[static_cast<size_t>(current)], entries[static_cast<size_t>(next)]);
      // The selection goes along with the moved entry, so repeated clicks keep moving the same
      // favorite.
      cache->SetCurrent(next);
    }
  }
  PostUpdateControls(msg);
  return 1;
}

LRESULT CButton_FavoriteDelete::OnCommand(CMsgInfo& msg) {
  if (HIWORD(msg.wParam) != BN_CLICKED) return 0;
  CFavoriteDataCache* cache = GetCache();
  FavoriteEntry* entry = SelectedEntry();
  if (cache && entry) {
    IDataMgr& data = GetDataMgr();
    CCstMessage_36 question(&data, StringLibraries(data), GetDialog(), "FavoriteDelete");
    // Deletes only after OK. The entry pointer must not be used after this call.
    if (question.ShowWithParams(entry->Name) == IDOK) cache->DeleteCurrent();
  }
  PostUpdateControls(msg);
  return 1;
}

// ---------------------------------------------------------------- text boxes

CFavoriteEditBox::~CFavoriteEditBox() { SetDspInfo(nullptr); }

bool CFavoriteEditBox::Initialize(CToolTip* toolTip) {
  if (HasDspInfo()) return true;
  handler_ = std::make_unique<CCstHandler_EditSetting>(GetDataMgr(), GetCache());
  return InitializeWithDspInfo(*this, MakeDspInfo(handler_.get()), toolTip);
}

LRESULT CFavoriteEditBox::OnUpdate(CMsgInfo& msg) {
  std::u16string text = GetEditText();
  // Shortened before the base class handles the update, so that it works on text within the limit.
  // The caret is then put at the end, where typing goes on.
  if (TruncateToLimit(text)) {
    SetEditText(text);
    SendMessageW(GetCtrlWindow(), EM_SETSEL, text.size(), static_cast<LPARAM>(text.size()));
  }
  return CEditBoxMBCS::OnUpdate(msg);
}

// ---------------------------------------------------------------- name

CDspInfo* CEditBox_SettingName::MakeDspInfo(ICstHandler* handler) {
  return new (std::nothrow) CDspInfo_FavoriteNameEdit(GetDataMgr(), handler, GetCache());
}

bool CEditBox_SettingName::Initialize(CToolTip* toolTip) {
  const bool done = CFavoriteEditBox::Initialize(toolTip);
  if (!nameCheck_ && GetCache() && GetDspInfo()) {
    // Registered once, and only with display information present, because IsNameAccepted refuses
    // every name without it. The lambda holds a bare this, so it must not be called after the box
    // is gone.
    nameCheck_ = std::make_shared<const CFavoriteDataCache::NameCheck>(
        [this](const std::u16string& name) { return IsNameAccepted(name); });
    GetCache()->SetNameCheck(nameCheck_);
  }
  return done;
}

bool CEditBox_SettingName::IsNameAccepted(const std::u16string& text) {
  CDspInfo* info = GetDspInfo();
  if (!info || !IsValidChars(text)) return false;
  const int length = static_cast<int>(text.size());
  // Length counts UTF-16 units, and a maximum of 0 means no limit.
  if (length < info->GetMinLength() || (info->GetMaxLength() > 0 && length > info->GetMaxLength())) return false;
  // Refuses names made only of spaces, tabs or ideographic spaces. Empty text passes here, so the
  // minimum length decides on it: refused at 1, accepted at 0.
  return text.empty() || text.find_first_not_of(u" \t\u3000") != std::u16string::npos;
}

bool CEditBox_SettingName::IsTakenByAnother(const std::u16string& text) {
  CFavoriteDataCache* cache = GetCache();
  // A lookup that leads back to the current row means the entry's own name, which is no duplicate.
  return cache && cache->NameExists(text) && cache->FindIndex(text, 0) != cache->GetCurrent();
}

void CEditBox_SettingName::ShowNameRefused() {
  IDataMgr& data = GetDataMgr();
  // The message takes the focus from the edit box and so can bring OnKillFocus back in; the flag
  // makes that call return at once instead of showing a second message.
  messageShown_ = true;
  if (IsPjlUtf8On(&data))
    CCstMessage_119(&data, StringLibraries(data), GetDialog(), "FavoriteNameEdit").Show();
  else
    CCstMessage_24(&data, StringLibraries(data), GetDialog(), "FavoriteNameEdit").Show();
  messageShown_ = false;
}

void CEditBox_SettingName::ShowDuplicate(const std::u16string& text) {
  IDataMgr& data = GetDataMgr();
  messageShown_ = true;
  CCstMessage_57(&data, StringLibraries(data), GetDialog(), "Favorites", text).Show();
  messageShown_ = false;
}

LRESULT CEditBox_SettingName::OnKillFocus(CMsgInfo& msg) {
  FavoriteEntry* entry = SelectedEntry();
  if (messageShown_ || !entry || GetEffectiveState() != kDspNormal) return 1;
  const std::u16string text = GetEditText();
  if (!IsNameAccepted(text)) {
    // A refused text is replaced by the entry's last good name, whereas a duplicate stays in the
    // box to be corrected.
    SetEditText(entry->Name);
    ShowNameRefused();
    SetFocus(GetCtrlWindow());
    return 1;
  }
  if (IsTakenByAnother(text)) {
    ShowDuplicate(text);
    SetFocus(GetCtrlWindow());
    return 1;
  }
  // At this point an existing name can only be the entry's own, which needs no renaming.
  if (!GetCache()->NameExists(text) && entry->Name != text) {
    entry->Name = text;
    PostUpdateControls(msg);
  }
  return 1;
}

bool CEditBox_SettingName::Validate() {
  FavoriteEntry* entry = SelectedEntry();
  // Nothing selected or a box that can't be edited counts as valid, so it doesn't hold up the
  // dialog.
  if (!entry || GetEffectiveState() != kDspNormal) return true;
  const std::u16string text = GetEditText();
  if (!IsNameAccepted(text)) {
    ShowNameRefused();
    SetFocus(GetCtrlWindow());
    SetEditText(entry->Name);
    return false;
  }
  if (IsTakenByAnother(text)) {
    ShowDuplicate(text);
    SetFocus(GetCtrlWindow());
    return false;
  }
  // A name typed and confirmed with OK at once is taken as the focus
  // change would take it.
  if (!GetCache()->NameExists(text)) entry->Name = text;
  return true;
}

// ---------------------------------------------------------------- comment

CDspInfo* CEditBox_CommentEdit::MakeDspInfo(ICstHandler* handler) {
  return new (std::nothrow) CDspInfo_FavoriteCommentEdit(GetDataMgr(), handler, GetCache());
}

// ---------------------------------------------------------------- list

CListBox_FavoriteList::~CListBox_FavoriteList() {
  // LoadEntryIcon loads without LR_SHARED, so the list owns these icons and must destroy them.
  // Failed loads are stored as null and skipped.
  for (auto& [id, icon] : icons_)
    if (icon) DestroyIcon(icon);
}

bool CListBox_FavoriteList::Initialize(CToolTip* /*toolTip*/) {
  if (HasDspInfo()) return true;
  CFavoriteDataCache* cache = GetCache();
  if (cache) SetDspInfo(new (std::nothrow) CDspInfo_SelectFavoriteList(GetDataMgr(), *cache));
  // Without a cache there is nothing to list, so the control is hidden and failure reported.
  if (!HasDspInfo()) {
    SetDisplayState(kDspHidden, nullptr);
    return false;
  }
  return true;
}

// Rows as high as a line of text or a small icon, whichever is higher.
void CListBox_FavoriteList::SetItemHeight(HDC dc) {
  TEXTMETRICW metrics{};
  const int text = GetTextMetricsW(dc, &metrics) ? static_cast<int>(metrics.tmHeight) : 0;
  // A text height of 13 with icons of 16 gives rows of 18. If the metrics can't be read, the icon
  // height decides.
  SendMessageW(GetCtrlWindow(), LB_SETITEMHEIGHT, 0, std::max(text, GetSystemMetrics(SM_CYSMICON)) + 2);
}

void CListBox_FavoriteList::ApplyState(int bits, bool valueChanged) {
  CListBox::ApplyState(bits, valueChanged);
  // Rows are painted from the cache, so a renamed or moved entry shows only once the list is
  // redrawn.
  if (HWND list = GetCtrlWindow()) InvalidateRect(list, nullptr, TRUE);
}

LRESULT CListBox_FavoriteList::OnSelChange(CMsgInfo& msg) {
  // Runs first so that SelectedEntry gives the newly chosen row, not the one left.
  CListBox::OnSelChange(msg);
  if (FavoriteEntry* entry = SelectedEntry()) WriteText(GetDataMgr(), "FavoriteNameEdit", entry->Name);
  return 1;
}

// A result of 0 means that no icon is drawn.
int CListBox_FavoriteList::IconIdOf(const FavoriteEntry& entry) {
  if (entry.ID == 0) return kUserFavoriteIcon;
  std::string option;
  std::vector<std::string> values;
  CFavoriteDataCache* cache = GetCache();
  if (!cache || !cache->GetCommand().GetPreDefOption(entry.Name, entry.ID, option)) return 0;
  // The data manager answers a picture attribute with its library and then
  // its number.
  if (GetDataMgr().GetOptionAttributeValues("FavoriteDefaultList", option, "*Bitmap:", values) != S_OK ||
      values.empty())
    return 0;
  // The last value is the number; text that isn't numeric turns into 0, hence no icon.
  return static_cast<int>(std::strtol(values.back().c_str(), nullptr, 10));
}

HICON CListBox_FavoriteList::LoadEntryIcon(int id) {
  for (auto& [known, icon] : icons_)
    if (known == id) return icon;
  HICON icon = nullptr;
  if (HMODULE module = GetLayoutResourceModule(GetDataMgr(), kLibraryIconGroup, kGroupIconType))
    icon = static_cast<HICON>(LoadImageW(reinterpret_cast<HINSTANCE>(module), MAKEINTRESOURCEW(id), IMAGE_ICON,
                                         GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
  // A failed load is remembered too, so it isn't tried again at every repaint.
  icons_.emplace_back(id, icon);
  return icon;
}

void CListBox_FavoriteList::DrawItemIcon(const DRAWITEMSTRUCT& drawItem) {
  CFavoriteDataCache* cache = GetCache();
  // An empty owner-drawn list sends itemID -1, which as an unsigned value is above any count and
  // is stopped here.
  if (!cache || drawItem.itemID >= cache->GetCount()) return;
  const int id = IconIdOf(*cache->GetEntry(drawItem.itemID));
  HICON icon = id ? LoadEntryIcon(id) : nullptr;
  if (!icon) return;
  // Icons of the small size: a row is as high as a line of text.
  const int cx = GetSystemMetrics(SM_CXSMICON), cy = GetSystemMetrics(SM_CYSMICON);
  // Centers the icon: a row from 20 to 38 with a 16-pixel icon gives a top of 21.
  const int top = drawItem.rcItem.top + (drawItem.rcItem.bottom - drawItem.rcItem.top - cy) / 2;
  DrawIconEx(drawItem.hDC, drawItem.rcItem.left + 1, top, icon, cx, cy, 0, nullptr, DI_NORMAL);
}

void CListBox_FavoriteList::DrawItemText(const DRAWITEMSTRUCT& drawItem) {
  CFavoriteDataCache* cache = GetCache();
  if (!cache || drawItem.itemID >= cache->GetCount()) return;
  // Keeps the row's background, such as the selection color, visible behind the text.
  SetBkMode(drawItem.hDC, TRANSPARENT);
  RECT rect = drawItem.rcItem;
  rect.left = GetSystemMetrics(SM_CXSMICON) + 3;
  const std::u16string& text = cache->GetEntry(drawItem.itemID)->Name;
  // DT_NOPREFIX shows an ampersand in a name as typed instead of underlining the next letter.
  DrawTextW(drawItem.hDC, text.c_str(), static_cast<int>(text.size()), &rect,
            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

}  // namespace Kvpf
