/*
 * Turns the papers reported for the printer's trays into menu items and applies the one picked.
 * Populate fixes the order: feature names and ambiguous size names first, then the paper list that
 * depends on both, then Refresh, which adds one item per paper. The position in papers_ links an
 * item to its paper, so the list must not be reordered while the menu is in use. Hidden papers are
 * dropped when the list is built, whereas dimmed and current ones are marked when items are added.
 */
#include "TrayPaperMenu.h"

#include <algorithm>

#include "PaperTexts.h"
#include "constraints/CstResults.h"
#include "features/FeatureHelpers.h"

namespace Kvpf {

namespace {

constexpr UINT kItemMask = MIIM_STATE | MIIM_ID | MIIM_TYPE;
constexpr char kUndefined[] = "*Undefined";

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

// Without bidirectional communication the entry gets no items at all.
void CMenuItems_PaperInDevice::Populate() {
  if (!IsBidiAvailable(GetDataMgr())) return;
  InitFeatureNames();
  MakePaperSizeDisplayList(ambiguousNames_, GetDataMgr());
  BuildTrayPapers();
  Refresh();
}

// Virtual, so a derived entry can aim the same logic at other features. It must run before
// BuildTrayPapers and Refresh, which query the rules by these names.
void CMenuItems_PaperInDevice::InitFeatureNames() {
  sizeFeature_ = "PaperSize";
  colourFeature_ = "PaperColor";
  typeFeature_ = "PaperType";
}

bool CMenuItems_PaperInDevice::OnMenuCommand(WORD id) {
  if (!CMenuEntry::OnMenuCommand(id)) return false;
  // Items count from the first id: with a first id of 500, command 502 picks papers_[2]. An id
  // below the first would wrap to a huge index and fail the range check.
  const size_t index = static_cast<size_t>(id - GetFirstId());
  return index < papers_.size() && SelectTrayPaper(papers_[index]);
}

// Matches the level exactly, so hidden options do not turn up in the dimmed list. When the query
// fails the list stays empty, which callers take as no option being restricted.
void CMenuItems_PaperInDevice::GetOptionsAtLevel(const std::string& feature, std::vector<std::string>& out,
                                                 ConstraintLevel level) {
  out.clear();
  CCstOptionsInfo info;
  if (!GetDataMgr().GetConstrainedOptions(nullptr, 0, feature, info)) return;
  for (const auto& record : info.GetList())
    if (record.level == level) out.push_back(record.option);
}

bool CMenuItems_PaperInDevice::IsInList(const std::string& text, const std::vector<std::string>& list) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

// One restricted attribute is enough: a paper of an allowed size still counts when its colour is
// in the list.
bool CMenuItems_PaperInDevice::IsPaperInLists(const TrayPaperInfo& record, const std::vector<std::string>& sizes,
                                              const std::vector<std::string>& types,
                                              const std::vector<std::string>& colours) {
  return IsInList(record.size, sizes) || IsInList(record.type, types) || IsInList(record.colour, colours);
}

void CMenuItems_PaperInDevice::BuildTrayPapers() {
  papers_.clear();
  std::vector<std::string> bins, hiddenBins, sizes, types, colours;
  if (GetDataMgr().GetOptionKeywords("InputBin", bins, 0) != S_OK) return;
  GetOptionsAtLevel("InputBin", hiddenBins, kCstHide);
  GetOptionsAtLevel(sizeFeature_, sizes, kCstHide);
  GetOptionsAtLevel(typeFeature_, types, kCstHide);
  GetOptionsAtLevel(colourFeature_, colours, kCstHide);
  // Position counts the visible bins from 1, leaving out the automatic ones. For Auto, Bypass,
  // Tray1, Tray2 the bypass takes 1, Tray1 2 and Tray2 3; if Tray1 is hidden, Tray2 moves up to 2.
  // GetTrayNumberForComposition turns the position into the tray number used in the keywords.
  DWORD position = 1;
  for (const std::string& bin : bins) {
    if (bin == "Auto" || bin == "Auto_Type_Color" || IsInList(bin, hiddenBins)) continue;
    // The bypass holds a place among the trays but gives no paper.
    if (bin != "Bypass") {
      TrayPaperInfo record;
      const DWORD tray = GetTrayNumberForComposition(&GetDataMgr(), position);
      // Papers are compared by menu text, so two trays with the same paper give one item and the
      // first tray wins.
      if (GetTrayPaper(tray, record) && !IsPaperInLists(record, sizes, types, colours) &&
          std::none_of(papers_.begin(), papers_.end(), [&](const TrayPaperInfo& p) { return p.text == record.text; }))
        papers_.push_back(std::move(record));
    }
    ++position;
  }
}

std::string CMenuItems_PaperInDevice::MakeTrayKeyword(const std::string& base, DWORD tray) {
  return base + std::to_string(tray);
}

// Fills the record from the tray's three settings, for tray 2 PaperSize_Tray2, PaperColor_Tray2
// and PaperType_Tray2. A missing or empty one fails the whole tray. On false the record may be
// partly filled and must be dropped, as BuildTrayPapers does.
bool CMenuItems_PaperInDevice::GetTrayPaper(DWORD tray, TrayPaperInfo& record) {
  // The tray settings' keywords take one or two digits.
  if (tray < 1 || tray > 99) return false;
  IDataMgr& data = GetDataMgr();
  auto read = [&](const char* base, std::string& out) {
    return data.GetValue(MakeTrayKeyword(base, tray), out) == S_OK && !out.empty();
  };
  if (!read("PaperSize_Tray", record.size) || !read("PaperColor_Tray", record.colour) ||
      !read("PaperType_Tray", record.type))
    return false;
  // A custom paper slot that holds no paper type.
  if (StartsWith(record.type, "Custom_Paper") && !StartsWith(record.type, "Custom_PaperType")) return false;
  if (StartsWith(record.size, "*Size:")) {
    long width = 0, length = 0;
    if (!ParseCustomSize(record.size, width, length)) return false;
    record.width = static_cast<LONG>(width);
    record.length = static_cast<LONG>(length);
    // From here on the size is an ordinary option name, so the hidden and dimmed lists and the
    // comparison with the current setting work for custom sizes too. The measurements live on in
    // width and length.
    record.size = "SpecifySize";
  }
  std::u16string text, part;
  GetSizeText(record, text);
  // A part without a name is left out together with its comma: size A4 and type Plain with no
  // colour name read "A4, Plain".
  if (GetColorText(record.colour, part)) text += (text.empty() ? u"" : u", ") + part;
  if (GetTypeText(record.type, part)) text += (text.empty() ? u"" : u", ") + part;
  record.text = text;
  return IsDefined(record);
}

bool CMenuItems_PaperInDevice::GetSizeText(const TrayPaperInfo& record, std::u16string& text) {
  text.clear();
  if (record.size == "SpecifySize") return FormatCustomSizeText(GetDataMgr(), record.width, record.length, text);
  return GetPaperSizeDisplayName(GetDataMgr(), record.size, ambiguousNames_, text);
}

bool CMenuItems_PaperInDevice::GetTypeText(const std::string& type, std::u16string& text) {
  return GetPaperTypeName(GetDataMgr(), type, text);
}

bool CMenuItems_PaperInDevice::GetColorText(const std::string& colour, std::u16string& text) {
  return GetPaperColorName(GetDataMgr(), colour, text);
}

bool CMenuItems_PaperInDevice::IsDefined(const TrayPaperInfo& record) {
  return record.size != kUndefined && record.colour != kUndefined && record.type != kUndefined;
}

// For a custom size the three options are not enough, as any two custom papers share
// "SpecifySize", so the measurements are compared as well. The division by 100 drops the remainder
// exactly as SelectTrayPaper does, which lets a paper just picked be recognised: 215900 is
// compared as 2159.
bool CMenuItems_PaperInDevice::IsCurrentPaper(const TrayPaperInfo& record) {
  IDataMgr& data = GetDataMgr();
  std::string size, type, colour;
  if (data.GetValue(sizeFeature_, size) != S_OK || data.GetValue(typeFeature_, type) != S_OK ||
      data.GetValue(colourFeature_, colour) != S_OK)
    return false;
  if (size != record.size || type != record.type || colour != record.colour) return false;
  if (record.size != "SpecifySize") return true;
  LONG width = 0, length = 0;
  return data.GetIntValue(customWidthFeature_, &width) == S_OK && data.GetIntValue(customLengthFeature_, &length) == S_OK &&
         width == record.width / 100 && length == record.length / 100;
}

bool CMenuItems_PaperInDevice::SelectSilently(const std::string& feature, const std::string& option) {
  return GetDataMgr().ChangeOptionSilently(feature, option, GetDataMgr().GetCstHandler());
}

// Custom measurements go in before the size option that refers to them. The selections then run in
// the order size, type, colour and stop at the first failure; those already made stay in place.
bool CMenuItems_PaperInDevice::SelectTrayPaper(const TrayPaperInfo& record) {
  if (record.size == "SpecifySize") {
    GetDataMgr().SetIntValue(customWidthFeature_, record.width / 100);
    GetDataMgr().SetIntValue(customLengthFeature_, record.length / 100);
  }
  return SelectSilently(sizeFeature_, record.size) && SelectSilently(typeFeature_, record.type) &&
         SelectSilently(colourFeature_, record.colour);
}

void CMenuItems_PaperInDevice::Refresh() {
  std::vector<std::string> sizes, types, colours;
  GetOptionsAtLevel(sizeFeature_, sizes, kCstDimout);
  GetOptionsAtLevel(typeFeature_, types, kCstDimout);
  GetOptionsAtLevel(colourFeature_, colours, kCstDimout);
  for (TrayPaperInfo& record : papers_) {
    UINT state = IsPaperInLists(record, sizes, types, colours) ? ToMenuState(kDspDimmed) : 0;
    // The check mark is added to the dimmed state and does not replace it, so the current paper
    // stays marked even when the rules dim it.
    if (IsCurrentPaper(record)) state |= ToMenuState(kDspChecked);
    AddItem(kItemMask, MFT_STRING, state, record.text.data());
  }
}

}  // namespace Kvpf
