/*
 * Offers the saved favorites in a drop-down, applies the chosen one to the settings and shows
 * whether the settings still match it. The choice is held as a name and an id in the settings,
 * which the list, the comparison, the tooltip and the drawing share. Choosing an entry applies its
 * values, settles conflicts through the constraint rules, then records the choice and posts an
 * update. That update reloads the choice, compares it with the current settings and sets the
 * changed flag that the closed box's text depends on.
 */
#include "FavoriteSelector.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "CtrlSupport.h"
#include "TabCommons.h"
#include "ToolTip.h"
#include "constraints/CstMessage.h"
#include "constraints/CstMessageUI.h"
#include "features/FeatureHelpers.h"
#include "pal/codepage.h"
#include "pal/gdi.h"
#include "pal/screen_gdi.h"
#include "util/CoreUtil.h"

namespace Kvpf {

namespace {

constexpr const char* kInterfaceKeywords[] = {"DocProp",          "PrintPositionBitmap",
                                              "PJLOutputBin",     "OpenAdvancedPaperSelection",
                                              "PageLayout_Poster", "FoldingBookletFinishingCreaseBitmap"};

}  // namespace

// ApplyFavorite uses this to decide whether to tell the user about forced changes: by themselves,
// changes to these keywords are made without a message.
bool IsFavoriteSettingKeyword(const std::string& keyword) {
  return std::none_of(std::begin(kInterfaceKeywords), std::end(kInterfaceKeywords),
                      [&](const char* k) { return keyword == k; });
}


// ---------------------------------------------------------------- change detection and applying

namespace {

constexpr char kNameFeature[] = "FavoriteCurrentSelName";
constexpr char kIdFeature[] = "FavoriteCurrentSelID";
constexpr char kChangedFeature[] = "IsFavoriteChanged";
constexpr char kListFeature[] = "FavoriteDefaultList";
constexpr UINT kFavoriteIconGroup = 20503;

// Never compared with the favourite: the choice itself, the output and the
// selected form's details, and settings of the printer rather than the job.
constexpr const char* kNotCompared[] = {
    "FavoriteCurrentSelName", "FavoriteCurrentSelID", "OutputBin",   "PJLOutputBin",         "DocPropFileName",
    "SelectedOutputFormCRC",  "SelectedFormName",     "SelectedFormType", "ICMMethod",       "PrinterPreference",
    "MixPageSize_RM",         "ResConversionThreshold", "FontThreshold", "DefaultSource",    "SelectedLocalFormWidth",
    "SelectedLocalFormLength", "Resolution",          "TTOption",    "ColorMode"};

bool IsCompared(const std::string& keyword) {
  return std::none_of(std::begin(kNotCompared), std::end(kNotCompared),
                      [&](const char* k) { return keyword == k; });
}

void ReadChoice(IDataMgr& data, std::u16string& name, LONG& id) {
  // A missing choice reads as an empty name with id 0, which LoadValue turns into the default
  // entry.
  if (data.GetValueW(kNameFeature, name) != S_OK) name.clear();
  if (data.GetIntValue(kIdFeature, &id) != S_OK) id = 0;
}

bool IsOn(IDataMgr& data, const char* feature, const char* option) {
  std::string value;
  return data.GetValue(feature, value) == S_OK && value == option;
}

// Options read through the narrow read where the wide one refuses them;
// false when neither reads the setting.
bool ReadCurrent(IDataMgr& data, const std::string& feature, std::u16string& value) {
  if (data.GetValueW(feature, value) == S_OK) return true;
  std::string option;
  // An empty result of the narrow read counts as unreadable too, so UpdateFavoriteChanged does not
  // take it for a difference.
  if (data.GetValue(feature, option) != S_OK || option.empty()) return false;
  value = Utf8ToWide(option);
  return true;
}

// Bytes the character at `i` takes in the ANSI code page.
int AnsiBytes(const std::u16string& text, size_t i, size_t units) {
  char buffer[8];
  // The cost depends on the system code page: under 932 a kanji takes two bytes and a Latin letter
  // one. A conversion that fails counts as one byte.
  const int n = WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWSTR>(text.data() + i), static_cast<int>(units),
                                    buffer, sizeof buffer, nullptr, nullptr);
  return n > 0 ? n : 1;
}

}  // namespace

bool UpdateFavoriteChanged(IDataMgr& data) {
  // The flag is reset first and set again at the end if a difference turns up. DrawItemText reads
  // it from the settings, so this has to run before the control is repainted.
  data.SetValue(kChangedFeature, "False");
  std::u16string name;
  LONG id = 0;
  ReadChoice(data, name, id);
  CUICmd_Favorite favorites(data);
  const FeatureList keywords = favorites.GetFavoriteFeatures();
  std::string pdl;
  const bool pcl = data.GetValue("PDLKind", pdl) == S_OK && pdl == "PCL";
  std::u16string defaultFont;
  bool changed = false;
  for (const std::string& keyword : keywords) {
    if (!IsCompared(keyword)) continue;
    if (pcl && keyword == "WarningDisplaying") continue;
    std::u16string stored;
    bool isDefault = true;
    favorites.GetFavoriteValue(name, id, keyword, stored, isDefault);
    // A setting that cannot be read is no difference the user made.
    std::u16string current;
    if (!ReadCurrent(data, keyword, current) || current == stored) continue;
    // An empty stored font stands for the default one. With "" stored and the default font's name
    // as the current value, nothing has changed. The default name is loaded when first needed and
    // kept for the rest of the loop.
    if (keyword == "HFFont" && stored.empty()) {
      if (defaultFont.empty() && !data.LoadDefaultString(kDefaultHeaderFooterFontName, defaultFont)) defaultFont.clear();
      if (!defaultFont.empty() && current == defaultFont) continue;
    }
    changed = true;
    // One difference is enough, so the remaining keywords are not compared.
    break;
  }
  if (changed) data.SetValue(kChangedFeature, "True");
  return changed;
}

void ApplyFavorite(IDataMgr& data, HWND owner, const std::u16string& name, LONG id) {
  CUICmd_Favorite favorites(data);
  // A favorite that no longer exists changes no setting.
  if (!favorites.IsExistOfType(name, id)) return;
  FeatureList keywords = favorites.GetFavoriteFeatures();
  favorites.FilterHeaderFooter(keywords);
  bool notApplicable = false;
  for (const std::string& keyword : keywords) {
    std::u16string value;
    bool isDefault = true;
    favorites.GetFavoriteValue(name, id, keyword, value, isDefault);
    // A value that customization forbids is skipped while the others are still written. The skip
    // is remembered and, at the end, its message takes the place of the constraint messages.
    if (CanSelectUnderCustomization(&data, keyword, WideToUtf8(value)))
      WriteTextSetting(data, keyword, value);
    else
      notApplicable = true;
  }

  // The favorite's resolution brings what the rules tie to it (the public
  // DEVMODE's print quality among them), whatever name the model gives it.
  const std::string resolutionFeature = GetResolutionFeature(data.GetDeviceModelMgr());
  std::string resolution;
  if (!resolutionFeature.empty() && data.GetValue(resolutionFeature, resolution) == S_OK) {
    CFinalSolutionsInfo consequences;
    if (data.GetFinalSolutions(nullptr, 0, resolutionFeature, resolution, consequences))
      for (const CstRecord& s : consequences.GetList()) data.SetValue(s.feature, s.option);
  }

  CFinalSolutionsInfo check;
  // Asks the rules what the settings need now that the favorite's values are in place, so it
  // cannot move above the loop. A failed call counts as no solutions.
  if (!data.GetFinalSolutions(nullptr, 0, "DocProp", "OPEN", check)) check.Clear();
  // Keeps the solutions as the rules gave them, for saving into the favorite later; the second
  // copy is the one handed to KeepHeaderFooter.
  const CstRecordList forced = check.GetList();
  CFinalSolutionsInfo all = check;
  CFavoriteFromReg source(favorites, name, id);
  FeatureList dropped;
  bool reportable = false;
  favorites.KeepHeaderFooter(source, all, dropped, reportable);
  for (const CstRecord& s : all.GetList()) {
    // The solutions go into the settings before any question is shown. The answer therefore
    // decides about the stored favorite and does not undo these values.
    data.SetValue(s.feature, s.option);
    if (IsFavoriteSettingKeyword(s.feature)) reportable = true;
  }

  const std::u16string libraries = StringLibraries(data);
  if (notApplicable) {
    CCstMessage_112(&data, libraries, owner).Show();
  } else if (reportable && id != 0) {
    // For a nonzero id the user is told about the changes, but the answer is not used and the
    // stored favorite stays as it is.
    CCstMessage_60(&data, libraries, owner, kNameFeature, name).AskSolutions(all.GetList());
  } else if (reportable) {
    CCstMessage_59 question(&data, libraries, owner, kNameFeature, name);
    if (!question.AskSolutions(all.GetList())) return;
    // After agreement the favorite is brought into line with the settings: dropped values are
    // deleted first, then the forced ones are saved.
    for (const std::string& keyword : dropped) source.DeleteValue(keyword);
    for (const CstRecord& s : forced) {
      // "DocProp" is the condition the rules were asked about, not a value to store.
      if (s.feature == "DocProp") continue;
      if (s.feature == "PaperSize") {
        favorites.SavePaperSizeValue(name, id, s.feature, Utf8ToWide(s.option));
      } else {
        favorites.SaveFavoriteValues(name, id, s.feature, Utf8ToWide(s.option));
      }
    }
  }
}

std::u16string MarkChangedName(IDataMgr& data, const std::u16string& name) {
  std::u16string text;
  if (!data.LoadDefaultString(kFavoriteChangedMark, text)) text.clear();
  text += name;
  int maxLength = 0, minLength = 0;
  ReadTextLimits(data, kNameFeature, maxLength, minLength);
  // Without a positive limit the marked name is returned whole.
  if (maxLength <= 0) return text;
  const bool characters = IsOn(data, "pfsst_PJLUTF8", "On");
  size_t end = 0;
  int used = 0;
  while (end < text.size()) {
    // Recognizes a surrogate pair, so that the cut cannot fall between its halves.
    const bool pair = end + 1 < text.size() && text[end] >= 0xD800 && text[end] < 0xDC00 && text[end + 1] >= 0xDC00 &&
                      text[end + 1] < 0xE000;
    const size_t units = pair ? 2 : 1;
    // The limit counts characters when "pfsst_PJLUTF8" is on, and code page bytes otherwise. With
    // a limit of 4 bytes, a one-byte mark followed by two kanji of two bytes each would need 5, so
    // the second kanji is dropped and 3 bytes are used.
    const int cost = characters ? 1 : AnsiBytes(text, end, units);
    if (used + cost > maxLength) break;
    used += cost;
    end += units;
  }
  text.resize(end);
  return text;
}

// ---------------------------------------------------------------- the option list

bool CDspInfo_SelectFavoriteName::LoadOptions(std::vector<Option>& out) {
  CUICmd_Favorite favorites(dataMgr_);
  FavoriteNames names;
  FavoriteIDs ids;
  if (!favorites.GetFavoriteList(names, ids)) return false;
  out.clear();
  // The id becomes the option's keyword as decimal text, and LoadValue and OnSelChange rely on
  // that form. The loop stops at the shorter list, so a name without an id is left out.
  for (size_t i = 0; i < names.size() && i < ids.size(); ++i) out.push_back({std::to_string(ids[i]), names[i], 0});
  return true;
}

bool CDspInfo_SelectFavoriteName::LoadValue() {
  std::u16string name;
  LONG id = 0;
  ReadChoice(dataMgr_, name, id);
  if (name.empty()) {
    std::vector<std::string> defaults;
    std::u16string shown;
    if (dataMgr_.GetFeatureAttributeValues(kListFeature, "DefaultOption", defaults) == S_OK && !defaults.empty() &&
        dataMgr_.GetOptionDisplayName(kListFeature, defaults.front(), shown)) {
      name = shown;
      // Loading writes here: the default name goes into the settings, so that later readers of the
      // choice see the same favorite as the list.
      dataMgr_.SetValueW(kNameFeature, name);
    }
  }
  int found = 0;
  for (int i = 0; i < GetOptionCount(); ++i) {
    if (std::to_string(id) != options_[i].keyword) continue;
    // A positive id is enough by itself, while id 0 also needs the name. With the entries (0,
    // "A"), (0, "B") and (3, "C"), the choice 0 and "B" selects the second, and id 3 selects the
    // third whatever the name. Without a match the first entry is selected.
    if (id > 0 || options_[i].displayName == name) {
      found = i;
      break;
    }
  }
  const bool changed = found != selected_;
  selected_ = found;
  return changed;
}

// ---------------------------------------------------------------- the selector

bool CComboBox_SelectFavoriteName::Initialize(CToolTip* toolTip) {
  // A second call stops here, so the controls are not shifted twice and the tooltip is not added
  // twice.
  if (HasDspInfo()) return true;
  SetDspInfo(new CDspInfo_SelectFavoriteName(GetDataMgr(), nullptr));
  SetToolTip(toolTip);
  // Needs the tooltip object set on the line above, and adds nothing without one.
  AddToolTip();
  LayoutShift shift;
  if (GetNoFinisherShift(GetDataMgr(), shift)) {
    if (GetCtrlWindow()) MoveByDialogUnits(SIZE{shift.cx, shift.cy}, GetCtrlWindow());
    if (GetTitleWindow()) MoveByDialogUnits(SIZE{shift.cx, shift.cy}, GetTitleWindow());
  }
  if (!IsFeatureInModel()) {
    SetDisplayState(kDspHidden, nullptr);
    return false;
  }
  return true;
}

LRESULT CComboBox_SelectFavoriteName::UpdateState(LPARAM /*arg*/) {
  const int bits = GetDisplayState();
  CDspInfo* info = GetDspInfo();
  const bool valueChanged = info && info->LoadValue();
  // Follows LoadValue, which may have stored the default name this comparison reads, and precedes
  // the repaint, which reads the flag.
  UpdateFavoriteChanged(GetDataMgr());
  if (GetCtrlWindow()) RedrawWindow(GetCtrlWindow(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_NOFRAME);
  ApplyState(bits, valueChanged);
  UpdateToolTip();
  return 0;
}

LRESULT CComboBox_SelectFavoriteName::OnSelChange(CMsgInfo& msg) {
  CDspInfo* info = GetDspInfo();
  if (!info) return 1;
  const int listIndex = static_cast<int>(SendMessageW(GetCtrlWindow(), CB_GETCURSEL, 0, 0));
  // The position in the drop-down is not necessarily the option's index, so it is converted before
  // the name and id are looked up.
  const int option = info->GetOptionIndex(listIndex);
  const std::u16string name = info->GetOptionDisplayName(option);
  const LONG id = static_cast<LONG>(std::strtol(info->GetOptionKeyword(option).c_str(), nullptr, 0));
  ApplyFavorite(GetDataMgr(), GetDialog(), name, id);
  // Recorded after the favorite is applied, so the choice stands whatever ApplyFavorite wrote. It
  // is also recorded when ApplyFavorite returned early.
  GetDataMgr().SetValueW(kNameFeature, name);
  GetDataMgr().SetIntValue(kIdFeature, id);
  PostUpdateControls(msg);
  return 1;
}

UINT CComboBox_SelectFavoriteName::GetIconId(const std::u16string& name, LONG id) {
  std::string option;
  std::vector<std::string> values;
  HRESULT read = E_FAIL;
  // A nonzero id takes the icon from its predefined option, and id 0 from the list feature itself.
  // A nonzero id that is not predefined leaves the read failed and gets no icon.
  if (id != 0 && favorites_.GetPreDefOption(name, id, option))
    read = GetDataMgr().GetOptionAttributeValues(kListFeature, option, bitmapAttribute_, values);
  else if (id == 0)
    read = GetDataMgr().GetFeatureAttributeValues(kListFeature, bitmapAttribute_, values);
  if (read != S_OK || values.size() < 2) return 0;
  char* end = nullptr;
  const unsigned long number = std::strtoul(values[1].c_str(), &end, 10);
  // The whole text has to be a number: "120" is accepted, "120x" gives 0, which means no icon.
  return end && *end == '\0' ? static_cast<UINT>(number) : 0;
}

void CComboBox_SelectFavoriteName::DrawStateIcon(DRAWITEMSTRUCT& drawItem) {
  CDspInfo* info = GetDspInfo();
  if (!info) return;
  const int option = OptionOfItem(drawItem);
  const UINT iconId = GetIconId(info->GetOptionDisplayName(option),
                                static_cast<LONG>(std::strtol(info->GetOptionKeyword(option).c_str(), nullptr, 0)));
  if (iconId == 0) return;
  HMODULE module = LayoutIconModule(kFavoriteIconGroup);
  if (!module) return;
  HICON icon = LoadIconW(module, MAKEINTRESOURCEW(iconId));
  if (icon) DrawFavoriteIcon(drawItem, icon);
}

void CComboBox_SelectFavoriteName::DrawFavoriteIcon(DRAWITEMSTRUCT& drawItem, HICON icon) {
  DrawIconEx(drawItem.hDC, drawItem.rcItem.left - 1, drawItem.rcItem.top - 1, icon, GetSystemMetrics(SM_CXICON),
             GetSystemMetrics(SM_CYICON), 0, nullptr, DI_NORMAL);
  DestroyIcon(icon);
}

int CComboBox_SelectFavoriteName::GetIconColumnWidth() { return GetSystemMetrics(SM_CXICON) + 4; }

void CComboBox_SelectFavoriteName::AdjustTextPosition(DRAWITEMSTRUCT& drawItem) {
  // Text starts one pixel before the end of the icon column: with 32-pixel icons the column is 36
  // wide and the text moves by 35.
  drawItem.rcItem.left += GetIconColumnWidth() - 1;
}

void CComboBox_SelectFavoriteName::DrawItemText(DRAWITEMSTRUCT& drawItem) {
  CDspInfo* info = GetDspInfo();
  if (!info) return;
  SetBkMode(drawItem.hDC, TRANSPARENT);
  std::u16string text;
  FormatText(text, info->GetOptionDisplayName(OptionOfItem(drawItem)));
  // ODS_COMBOBOXEDIT marks the closed box, so the changed mark appears there and the rows of the
  // open list keep their plain names.
  if ((drawItem.itemState & ODS_COMBOBOXEDIT) && IsOn(GetDataMgr(), kChangedFeature, "True"))
    text = MarkChangedName(GetDataMgr(), text);
  AdjustTextPosition(drawItem);
  DrawTextW(drawItem.hDC, text.c_str(), static_cast<int>(text.size()), &drawItem.rcItem,
            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

std::u16string CComboBox_SelectFavoriteName::ReadComment() {
  std::u16string name, comment;
  LONG id = 0;
  ReadChoice(GetDataMgr(), name, id);
  // A favorite without a comment gives an empty tooltip text.
  if (!favorites_.GetComment(name, id, comment)) comment.clear();
  return comment;
}

void CComboBox_SelectFavoriteName::AddToolTip() {
  if (CToolTip* tip = GetToolTip(); tip && GetCtrlWindow()) tip->AddTool(GetCtrlWindow(), ReadComment());
}

void CComboBox_SelectFavoriteName::UpdateToolTip() {
  if (CToolTip* tip = GetToolTip(); tip && GetCtrlWindow()) tip->UpdateToolText(GetCtrlWindow(), ReadComment());
}

namespace {

int ScreenDpi(HWND window, int index) {
  HDC dc = GetDC(window);
  const int dpi = dc ? GetDeviceCaps(dc, index) : 96;
  if (dc) ReleaseDC(window, dc);
  // Falls back to 96 dpi when there is no device context or no usable value, so callers scale by a
  // positive number.
  return dpi > 0 ? dpi : 96;
}

}  // namespace

int CComboBox_SelectFavoriteName_Heron::GetItemHeight(HDC dc) {
  const int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : ScreenDpi(GetCtrlWindow(), LOGPIXELSY);
  // A row is 26 pixels at 96 dpi; at 120 dpi 32.5 is cut to 32.
  return 26 * dpi / 96;
}

int CComboBox_SelectFavoriteName_Heron::GetIconColumnWidth() {
  // MulDiv rounds instead of cutting: at 144 dpi, 46.5 becomes 47.
  return MulDiv(31, ScreenDpi(GetCtrlWindow(), LOGPIXELSX), 96);
}

void CComboBox_SelectFavoriteName_Heron::AdjustTextPosition(DRAWITEMSTRUCT& drawItem) {
  // Sets the left edge outright where the base class adds to it. The 31 units match
  // GetIconColumnWidth, so change the two together.
  drawItem.rcItem.left = MulDiv(31, GetDeviceCaps(drawItem.hDC, LOGPIXELSX), 96);
}

void CComboBox_SelectFavoriteName_Heron::AdjustIconPosition(DRAWITEMSTRUCT& drawItem) {
  const int dpi = GetDeviceCaps(drawItem.hDC, LOGPIXELSY);
  // At 144 dpi the icon sits 6 pixels from the left and one pixel below the top of the row.
  drawItem.rcItem.left = 4 * dpi / 96;
  drawItem.rcItem.top += dpi / 96;
}

void CComboBox_SelectFavoriteName_Heron::DrawFavoriteIcon(DRAWITEMSTRUCT& drawItem, HICON icon) {
  // Works on a copy, so the caller's rectangle is not moved.
  DRAWITEMSTRUCT at = drawItem;
  AdjustIconPosition(at);
  DrawIcon(drawItem.hDC, at.rcItem.left, at.rcItem.top, icon);
  DestroyIcon(icon);
}

// ---------------------------------------------------------------- the group's other controls

bool InitializeFavoritesGroupControl(CCtrlBase& control, CToolTip* toolTip) {
  LayoutShift shift;
  if (GetNoFinisherShift(control.GetDataMgr(), shift) && control.GetCtrlWindow())
    control.MoveByDialogUnits(SIZE{shift.cx, shift.cy}, control.GetCtrlWindow());
  if (!control.IsFeatureInModel()) {
    control.SetDisplayState(kDspHidden, nullptr);
    return false;
  }
  // The qualified name bypasses the virtual call. A control whose own Initialize calls this
  // function would otherwise be entered again without end.
  return control.CCtrlBase::Initialize(toolTip);
}

}  // namespace Kvpf
