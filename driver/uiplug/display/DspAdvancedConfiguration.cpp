/*
 * Runs the Advanced Configuration tab, a tree that adds unit texts to number items and a table
 * pairing each TrueType font with a device font. Initialize loads the units and the font table
 * before the base class sets up, because the item builders read them. Font rows hold an index into
 * a shared list of device fonts; a changed row stays in the tree until OnApplyNow writes it to the
 * table and saves it. Without a font substitution object the table gets no rows and the rest of
 * the tab works as usual.
 */
#include "DspAdvancedConfiguration.h"

#include <algorithm>
#include <utility>

#include "features/FeatureHelpers.h"
#include "pal/strings.h"
#include "settings/DmeSettings.h"
#include "util/PrinterData.h"

namespace Kvpf {

namespace {

// The longest title in characters; SubstituteOnce cuts off what goes beyond it.
constexpr size_t kTitleLimit = 256;

// The unit text of each number item, by string id.
constexpr std::pair<const char*, UINT> kUnitStrings[] = {{"UsedPSMemory", 35230},
                                                         {"JobTimeOut", 35231},
                                                         {"WaitTimeOut", 35231},
                                                         {"MinFontSizeAsOutline", 35232},
                                                         {"MaxFontSizeAsBitmap", 35232}};

std::u16string StringOfLibrary(IDataMgr& data, UINT id) {
  std::u16string library, text;
  if (!data.GetDefaultResourceDll("String", library) || !data.LoadResourceString(library, id, text)) text.clear();
  return text;
}

// The format's first "%s" replaced by the text; every other character,
// "%" included, stays as it stands. At most `limit` characters.
std::u16string SubstituteOnce(const std::u16string& format, const std::u16string& text, size_t limit) {
  std::u16string out = format;
  // Only the format is searched, once, so a printer name is never read as a format. "%s
  // Properties" with a printer called "A%sB" gives "A%sB Properties". A format without "%s" comes
  // back as it is, apart from the limit.
  const size_t at = format.find(u"%s");
  if (at != std::u16string::npos) out = format.substr(0, at) + text + format.substr(at + 2);
  if (out.size() > limit) out.resize(limit);
  return out;
}

}  // namespace

// ---------------------------------------------------------------- page subclass

LRESULT CAdvancedConfigurationTabSubClass::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CONTEXTMENU) return ShowContextMenu(window, lParam);
  return CTreeTabSubClass::WindowProc(window, message, wParam, lParam);
}

// ---------------------------------------------------------------- the tab

CDspAdvancedConfiguration::CDspAdvancedConfiguration(CSystemUIInfo& uiInfo, IDataMgr& dataMgr,
                                                     const std::string& name, bool permission)
    : CDspTreeTab(uiInfo, dataMgr, name, permission) {}

CDspAdvancedConfiguration::~CDspAdvancedConfiguration() { SetSheetSubclass(nullptr); }

// Clears the cached texts and font lists first, so that a repeated call reads them again.
bool CDspAdvancedConfiguration::Initialize() {
  units_.clear();
  deviceFonts_.clear();
  trueTypeFonts_.clear();
  HANDLE printer = GetUIInfo().printer ? GetUIInfo().printer : GetDataMgr().GetPrinterHandle();

  // The section is looked for by name, in any letter case, when the file
  // is read; a missing file or section gives no settings.
  const std::u16string cfg = printer ? GetDependentFileByExt(printer, u".cfg") : std::u16string();
  DmeSettings* dme = cfg.empty() ? nullptr : DmeOpen(cfg.c_str());
  // The flag is copied out before DmeClose, after which the settings must not be touched. The
  // switch is written in both cases, so an earlier "True" doesn't linger.
  const bool emulation = dme && dme->has_section;
  if (dme) DmeClose(dme);
  GetDataMgr().SetValue("DevmodeEmulationDisplaySwitch", emulation ? "True" : "False");

  for (const auto& [feature, id] : kUnitStrings) units_[feature] = StringOfLibrary(GetDataMgr(), id);

  // Create may give nothing, which is why every use of fonts_ is guarded. The table is loaded
  // before the base class initializes, since rows made from then on look up their current
  // substitute.
  fonts_.reset(CFontSubstitute::Create(&GetDataMgr(), printer));
  if (fonts_) fonts_->LoadTable();

  if (!CDspTreeTab::Initialize()) return false;
  // The title's one "%s" names the printer.
  SetTitle(SubstituteOnce(LayoutNameString(GetName()), GetUIInfo().printerName, kTitleLimit));
  return true;
}

// Only features with a loaded, non-empty unit text are touched; for the others the base class's
// parameter stands.
OPTTYPE* CDspAdvancedConfiguration::CreateRangeOptType(const std::string& feature) {
  OPTTYPE* type = CDspTreeTab::CreateRangeOptType(feature);
  auto it = units_.find(feature);
  if (type && it != units_.end() && !it->second.empty()) type->pOptParam[0].pData = Keep(it->second).data();
  return type;
}

bool CDspAdvancedConfiguration::CreateOptItem(const std::string& layoutName, bool includeAll) {
  // The count before the call is the index of the first item the base class adds, here the font
  // table's node. Comparing the counts afterwards guards the access in case nothing was added. The
  // node starts collapsed, and the rows follow it.
  const size_t before = GetItems().size();
  const bool made = CDspTreeTab::CreateOptItem(layoutName, includeAll);
  if (made && layoutName == "ND_T008_TrueTypeFontTable" && GetItems().size() > before) {
    GetItems()[before].Flags |= OPTIF_COLLAPSE;
    AddFontTableItems();
  }
  return made;
}

void CDspAdvancedConfiguration::AddFontTableItems() {
  if (!fonts_) return;
  if (trueTypeFonts_.empty() && fonts_->GetTrueTypeFonts(trueTypeFonts_) != S_OK) trueTypeFonts_.clear();
  OPTTYPE* type = BuildFontOptType();
  // Rows take the node's layout level less one, so layout level 2 puts them at tree level 1; the
  // result never goes below 0.
  const int level = GetDataMgr().GetLayoutLevel("ND_T008_TrueTypeFontTable") - 1;
  for (const auto& name : trueTypeFonts_) {
    OPTITEM item{};
    item.cbSize = sizeof(OPTITEM);
    item.Level = static_cast<BYTE>(std::max(0, level));
    item.Flags = OPTIF_CALLBACK;
    // Rows have no item data in UserData, so this id marks them, and pName serves as the key under
    // which Apply and RestoreDefaults find the font.
    item.UserItemID = kFontRowItemId;
    item.pName = Keep(name).data();
    item.pOptType = type;
    item.Sel = SubstitutionIndex(name);
    AddItem(item);
  }
}

// The returned type and its parameters are members that all rows point to. The parameter array
// must therefore not be resized without setting pOptParam again.
OPTTYPE* CDspAdvancedConfiguration::BuildFontOptType() {
  if (fonts_ && deviceFonts_.empty() && fonts_->GetSubstituteChoices(deviceFonts_) != S_OK) deviceFonts_.clear();
  // Every row shares the one list; it is built once.
  if (fontParams_.size() != deviceFonts_.size() || fontType_.cbSize == 0) {
    fontParams_.assign(deviceFonts_.size(), OPTPARAM{});
    for (size_t i = 0; i < deviceFonts_.size(); ++i) {
      fontParams_[i].cbSize = sizeof(OPTPARAM);
      fontParams_[i].pData = Keep(deviceFonts_[i]).data();
    }
    fontType_ = OPTTYPE{};
    fontType_.cbSize = sizeof(OPTTYPE);
    fontType_.Type = TVOT_COMBOBOX;
    fontType_.Count = static_cast<WORD>(fontParams_.size());
    fontType_.pOptParam = fontParams_.data();
  }
  return &fontType_;
}

// The index of the font's device substitute among the choices, or 0 when there is none or a lookup
// fails. If the substitute is the third choice, the result is 2. Apply uses the index on
// deviceFonts_, so both lists must have the same order.
LONG CDspAdvancedConfiguration::SubstitutionIndex(const std::u16string& trueType) {
  if (!fonts_) return 0;
  std::u16string device;
  if (fonts_->GetSubstitute(trueType, device) != S_OK || device.empty()) return 0;
  std::vector<std::u16string> choices;
  if (fonts_->GetSubstituteChoices(choices) != S_OK) return 0;
  auto it = std::find(choices.begin(), choices.end(), device);
  return it == choices.end() ? 0 : static_cast<LONG>(it - choices.begin());
}

LONG CDspAdvancedConfiguration::OnSelChanged(CPSUICBPARAM* param) {
  OPTITEM* item = param->pCurItem;
  if (!item) return CPSUICB_ACTION_NONE;
  // A font row is stored only by Apply.
  if (IsFontRow(*item)) return CPSUICB_ACTION_NONE;
  const CTreeItemData* data = DataOf(*item);
  if (data && data->feature == "UsedPSMemory") {
    // The data manager hands the amount to the printer core.
    GetDataMgr().SetValue("UsedPSMemory", std::to_string(item->Sel));
    return CPSUICB_ACTION_OPTIF_CHANGED;
  }
  return CDspTreeTab::OnSelChanged(param);
}

// Writes the changed font rows, saves the table, then lets the base class apply the other items.
LONG CDspAdvancedConfiguration::OnApplyNow(CPSUICBPARAM* param) {
  if (fonts_) {
    for (const OPTITEM& item : GetItems()) {
      // The property sheet sets OPTIF_CHANGEONCE on an item the user has changed, so untouched
      // rows aren't written. An index outside the device font list is skipped as well.
      if (!IsFontRow(item) || !(item.Flags & OPTIF_CHANGEONCE) || !item.pName) continue;
      if (item.Sel < 0 || static_cast<size_t>(item.Sel) >= deviceFonts_.size()) continue;
      fonts_->SetSubstitute(std::u16string(pal::WideView(item.pName)), deviceFonts_[static_cast<size_t>(item.Sel)]);
    }
    fonts_->SaveTable();
  }
  return CDspTreeTab::OnApplyNow(param);
}

bool CDspAdvancedConfiguration::RestoreDefaults() {
  bool changed = false;
  if (fonts_) {
    // The table is reset and loaded again before the rows are updated, since SubstitutionIndex
    // reads from it. OPTIF_CHANGED makes the property sheet redraw each row.
    fonts_->SetDefaultTable();
    fonts_->LoadTable();
    for (OPTITEM& item : GetItems()) {
      if (!IsFontRow(item) || !item.pName) continue;
      item.Sel = SubstitutionIndex(std::u16string(pal::WideView(item.pName)));
      item.Flags |= OPTIF_CHANGED;
      changed = true;
    }
  }
  // The base call stands on the left so that it runs even when font rows have changed; the other
  // way round, the || would skip it.
  return CDspTreeTab::RestoreDefaults() || changed;
}

// A feature whose first "*OEMDataType:" value is EXTERNAL gets no flags when its level is below
// kCstShow, so the constraint doesn't alter its push button. Other features take the base class's
// flags.
DWORD CDspAdvancedConfiguration::GetPushButtonFlags(const std::string& feature, ConstraintLevel level, BYTE type) {
  std::vector<std::string> kind;
  if (level < kCstShow && !feature.empty() &&
      GetDataMgr().GetFeatureAttributeValues(feature, "*OEMDataType:", kind) == S_OK && !kind.empty() &&
      kind.front() == "EXTERNAL")
    return 0;
  return CDspTreeTab::GetPushButtonFlags(feature, level, type);
}

LONG CDspAdvancedConfiguration::OnOptItemSetFocus(CPSUICBPARAM* param) {
  OPTITEM* item = param->pCurItem;
  if (item && item->pOptType && item->pOptType->Type == TVOT_PUSHBUTTON) {
    const CTreeItemData* data = DataOf(*item);
    std::u16string text = item->pName ? std::u16string(pal::WideView(item->pName)) : std::u16string();
    if (data && data->feature == "OpenCustomPaperSize") {
      std::u16string setup;
      // If the action name can't be read, the button keeps the item's own name.
      if (GetDataMgr().GetFeatureDisplayName("ActSetup", setup)) text = setup;
    }
    GetButtonSubclass().SetText(text);
    for (HWND child = GetWindow(param->hDlg, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      WCHAR name[16] = {};
      if (GetClassNameW(child, name, 16) <= 0 || std::u16string_view(name) != u"Button") continue;
      // This tab has no buttons of its own to pass over. The test avoids attaching again to a
      // window that is already held.
      if (GetButtonSubclass().GetWindow() != child) GetButtonSubclass().Attach(child);
    }
  }
  return CDspTreeTab::OnOptItemSetFocus(param);
}

void CDspAdvancedConfiguration::CreateSubClass(HWND page) {
  auto subclass = std::make_unique<CAdvancedConfigurationTabSubClass>(GetUIInfo(), GetDataMgr(), GetName(), page);
  // Attached first, then handed to the tab, which holds it until the destructor sets it to null.
  subclass->Attach(page);
  SetSheetSubclass(subclass.release());
}

}  // namespace Kvpf
