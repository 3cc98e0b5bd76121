/*
 * Fills, measures and draws the rows of a tray list and composes the text of its tool tip.
 * Initialize stores the trays on offer in the setting "ValidTray" and reads them back into
 * validTrays_, whose order gives a tray the number used in keywords such as "PaperSize_Tray1".
 * Each state update then runs ApplyState, which refills the list when needed and lets
 * BuildTrayInfo collect the row texts in trays_ and the column widths. Drawing and
 * GetCurrentValueText rely on those results, so ApplyState has to run before them.
 */
#include "ComboBox_InputBin.h"

#include <algorithm>

#include "CtrlSupport.h"
#include "PaperTexts.h"
#include "constraints/CstHandler.h"
#include "constraints/CstResults.h"
#include "features/FeatureHelpers.h"
#include "pal/gdi.h"
#include "pal/resources.h"
#include "pal/screen_gdi.h"

namespace Kvpf {

namespace {

constexpr UINT kGroupIcon = 14;  // RT_GROUP_ICON

// A setting counts as read only when GetValue returns exactly S_OK; another success code is
// treated as a failure.
bool Read(IDataMgr& data, const std::string& feature, std::string& out) {
  out.clear();
  return data.GetValue(feature, out) == S_OK;
}

// Automatic choices are not trays, so GetTrayNumber leaves them out when it counts the place of
// the bypass.
bool IsAutomatic(const std::string& keyword) { return keyword == "Auto" || keyword == "Auto_Type_Color"; }

}  // namespace

CComboBox_InputBinAndPaperInfo::~CComboBox_InputBinAndPaperInfo() {
  trays_.clear();
  validTrays_.clear();
}

// The tool tip passed in is ignored: the base gets the control's own one instead. BuildValidTray
// has to come before LoadValidTrays, which reads the setting it writes; both run whatever the base
// returns.
bool CComboBox_InputBinAndPaperInfo::Initialize(CToolTip* /*toolTip*/) {
  const bool initialized = CComboBox::Initialize(&ownToolTip_);
  BuildValidTray();
  LoadValidTrays();
  return initialized;
}

// The window of the own tool tip is made late, on the first call that finds a control window, and
// not again once it exists. Another tool tip goes to the base unchanged.
void CComboBox_InputBinAndPaperInfo::SetToolTip(CToolTip* toolTip) {
  if (toolTip == &ownToolTip_ && !ownToolTip_.GetWindow() && GetCtrlWindow()) ownToolTip_.Create(GetCtrlWindow(), -1);
  CComboBox::SetToolTip(toolTip);
}

LRESULT CComboBox_InputBinAndPaperInfo::UpdateState(LPARAM arg) {
  const LRESULT result = CComboBox::UpdateState(arg);
  if (HWND window = GetCtrlWindow()) {
    // The rows show settings other than the control's own, so they can change while value and
    // state stay the same. The whole window is therefore repainted after each update, when
    // ApplyState has already renewed the texts.
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
  }
  return result;
}

// ---------------------------------------------------------------- valid trays

void CComboBox_InputBinAndPaperInfo::BuildValidTray() {
  IDataMgr& data = GetDataMgr();
  std::vector<std::string> hidden;
  CCstOptionsInfo constrained;
  // Without a handler no tray counts as hidden and the whole sequence is kept.
  if (ICstHandler* handler = data.GetCstHandler()) handler->GetConstrainedOptions(nullptr, 0, "InputBin", constrained);
  for (const auto& record : constrained.GetList())
    if (record.level == kCstHide) hidden.push_back(record.option);
  std::vector<std::string> sequence;
  data.EvaluateMacro("@CM_InputBin_ADCSequence", "InputBin", sequence);
  std::string text;
  // Keeps the order of the sequence, because a tray's place in it becomes its number. With the
  // sequence A, B, C and B hidden, the text is "A#C#".
  for (const std::string& bin : sequence)
    if (std::find(hidden.begin(), hidden.end(), bin) == hidden.end()) text += bin + "#";
  data.SetValue("ValidTray", text);
}

// Splits the setting at "#" and skips empty names, so "A##B#" gives A and B. The list is emptied
// first: if the setting cannot be read there are no valid trays, and GetTrayNumber returns -1 for
// every row.
void CComboBox_InputBinAndPaperInfo::LoadValidTrays() {
  validTrays_.clear();
  std::string text;
  if (!Read(GetDataMgr(), "ValidTray", text)) return;
  size_t at = 0;
  while (true) {
    const size_t start = text.find_first_not_of('#', at);
    if (start == std::string::npos) break;
    const size_t end = text.find('#', start);
    if (end == std::string::npos) break;  // a last name without its "#"
    validTrays_.push_back(text.substr(start, end - start));
    at = end + 1;
  }
}

int CComboBox_InputBinAndPaperInfo::GetTrayNumber(int listIndex) {
  CDspInfo* info = GetDspInfo();
  if (!info) return -1;
  // The bypass's place among the trays listed before it: the trays after
  // it number one more.
  int bypass = 1;
  bool found = false;
  for (int i = 0; i < info->GetOptionCount() && !found; ++i) {
    const std::string& keyword = info->GetOptionKeyword(i);
    // Hidden options and automatic choices take no place, so bypass ends as 1 plus the number of
    // trays shown ahead of it.
    if (IsAutomatic(keyword) || info->GetOptionState(i) == kDspHidden) continue;
    if (keyword == "Bypass")
      found = true;
    else
      ++bypass;
  }
  if (!found) bypass = -1;
  const std::string& keyword = info->GetOptionKeyword(info->GetOptionIndex(listIndex));
  const auto it = std::find(validTrays_.begin(), validTrays_.end(), keyword);
  if (it == validTrays_.end()) return -1;
  const int position = static_cast<int>(it - validTrays_.begin()) + 1;
  // With the rows Auto, A, B, Bypass, C and the valid trays A, B, C, bypass is 3. A and B keep
  // their places 1 and 2, while C, in place 3, becomes tray 4.
  return position >= bypass ? position + 1 : position;
}

std::string CComboBox_InputBinAndPaperInfo::TrayDigits(int listIndex) {
  const int n = GetTrayNumber(listIndex);
  // The -1 has to be caught before the cast to DWORD, which would turn it into 4294967295.
  if (n < 0) return {};
  const DWORD mapped = GetTrayNumberForComposition(&GetDataMgr(), static_cast<DWORD>(n));
  // The tray settings' keywords take one or two digits.
  if (mapped > 99) return {};
  return std::to_string(mapped);
}

// ---------------------------------------------------------------- row texts

bool CComboBox_InputBinAndPaperInfo::IsOhpPaperType(const std::string& value) {
  // The value alone is not enough: under another PDLKind the callers look up the ordinary display
  // name for "OHP".
  return value == "OHP" && IsCurrentOption(&GetDataMgr(), "PDLKind", "QDV");
}

std::u16string CComboBox_InputBinAndPaperInfo::OhpTypeName() {
  std::u16string name;
  if (!GetDataMgr().GetFeatureDisplayName("OHPPaperTypeDisplayName", name)) name.clear();
  return name;
}

std::u16string CComboBox_InputBinAndPaperInfo::TraySizeText(const std::string& n) {
  std::u16string size, direction;
  GetTrayPaperSizeText("PaperSize_Tray" + n, size, GetDataMgr(), paperSizeList_);
  // A tray without a size gets no direction either, so the size column stays blank instead of
  // showing a lone direction.
  if (size.empty()) return {};
  GetFeedDirectionName("PaperDirection_Tray" + n, direction, GetDataMgr());
  return size + u" " + direction;
}

std::u16string CComboBox_InputBinAndPaperInfo::TrayTypeText(const std::string& n) {
  std::string value;
  Read(GetDataMgr(), "PaperType_Tray" + n, value);
  if (IsOhpPaperType(value)) return OhpTypeName();
  std::u16string text;
  GetPaperTypeDisplayName("PaperType_Tray" + n, text, GetDataMgr());
  return text;
}

std::u16string CComboBox_InputBinAndPaperInfo::TrayColourText(const std::string& n) {
  std::u16string text;
  GetPaperColorDisplayName("PaperColor_Tray" + n, text, GetDataMgr());
  return text;
}

// Goes by the display text, not by the raw setting: a colour that yields no text counts as no
// colour.
bool CComboBox_InputBinAndPaperInfo::TrayHasColour(const std::string& n) { return !TrayColourText(n).empty(); }

std::u16string CComboBox_InputBinAndPaperInfo::AutoPaperTypeText() {
  std::string value;
  Read(GetDataMgr(), "PaperType", value);
  // "None" leaves the column empty instead of showing a name for it.
  if (value == "None") return {};
  if (IsOhpPaperType(value)) return OhpTypeName();
  std::u16string text;
  GetPaperTypeDisplayName("PaperType", text, GetDataMgr());
  return text;
}

std::u16string CComboBox_InputBinAndPaperInfo::AutoPaperColourText() {
  std::string value;
  std::u16string text;
  if (!Read(GetDataMgr(), "PaperColor", value) || !GetDataMgr().GetOptionDisplayName("PaperColor", value, text))
    text.clear();
  return text;
}

// Reads the type from "BypassPaperType", except in the control CMB_D009_OHPPaperTray under "PS".
// There the current tray decides: with "Bypass" selected the key is "PaperType", with another tray
// "OHPPaperType". If PDLKind cannot be read the text is empty for every control.
std::u16string CComboBox_InputBinAndPaperInfo::BypassPaperTypeText() {
  IDataMgr& data = GetDataMgr();
  std::string pdl;
  if (!Read(data, "PDLKind", pdl)) return {};
  std::string key = "BypassPaperType";
  if (GetName() == "CMB_D009_OHPPaperTray" && pdl == "PS") {
    std::string bin;
    if (!Read(data, "InputBin", bin)) return {};
    key = bin == "Bypass" ? "PaperType" : "OHPPaperType";
  }
  std::string value;
  Read(data, key, value);
  std::u16string text;
  if (IsOhpPaperType(value))
    text = OhpTypeName();
  else if (!data.GetOptionDisplayName(key, value, text))
    text.clear();
  RemoveBracketedText(text, kTypeNoteBrackets, data, 1);
  return text;
}

// Goes through the options that are not hidden, stores each row's texts under its keyword and
// keeps the widest text of each column. TraySizeText reads paperSizeList_, so ApplyState fills
// that list first.
void CComboBox_InputBinAndPaperInfo::BuildTrayInfo() {
  CDspInfo* info = GetDspInfo();
  int name = 0, type = 0, size = 0, colour = 0;
  for (int i = 0; info && i < info->GetOptionCount(); ++i) {
    if (info->GetOptionState(i) == kDspHidden) continue;
    const std::string& keyword = info->GetOptionKeyword(i);
    // Measured before the tray number is looked up, so the name of a tray without a number still
    // widens the column.
    name = std::max(name, MeasureText(info->GetOptionDisplayName(i)));
    CTrayInfo texts;
    if (keyword == "Auto") {
      if (showAutoInfo_) {
        texts.type = AutoPaperTypeText();
        texts.colour = AutoPaperColourText();
      }
    } else if (keyword == "Bypass") {
      texts.type = BypassPaperTypeText();
    } else if (keyword != "Interposer") {
      // TrayDigits takes a list row, not an option index; the two differ as soon as an option
      // ahead of this one is hidden.
      const std::string n = TrayDigits(info->GetListIndex(i));
      if (n.empty()) continue;
      texts.size = TraySizeText(n);
      texts.type = TrayTypeText(n);
      if (TrayHasColour(n)) texts.colour = TrayColourText(n);
    }
    size = std::max(size, MeasureText(texts.size));
    type = std::max(type, MeasureText(texts.type));
    colour = std::max(colour, MeasureText(texts.colour));
    // An existing entry is overwritten in place, so a pointer obtained from GetTrayInfo stays
    // valid across a rebuild.
    auto& entry = trays_[keyword];
    if (!entry) entry = std::make_unique<CTrayInfo>();
    *entry = texts;
  }
  const int gap = DialogUnitsX(8);
  nameColumn_ = name + gap;
  sizeColumn_ = size + gap;
  typeColumn_ = type + gap;
  colourColumn_ = colour + gap;
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  // Has to equal the right edge that DrawItemText reaches by adding up the columns. At 96 dpi,
  // with a 16-pixel icon and columns of 60, 80, 70 and 40, it is 16 + 60 + 80 + 70 + 40 + 14 + 4 =
  // 284.
  totalWidth_ = GetSystemMetrics(SM_CXSMICON) + nameColumn_ + sizeColumn_ + typeColumn_ + colourColumn_ +
                14 * dpi / 96 + 4;
}

const CTrayInfo* CComboBox_InputBinAndPaperInfo::GetTrayInfo(const std::string& keyword) const {
  const auto it = trays_.find(keyword);
  return it == trays_.end() ? nullptr : it->second.get();
}

bool CComboBox_InputBinAndPaperInfo::IsExtensionOn() {
  return IsCurrentOption(&GetDataMgr(), "pfsst_UseComboBoxExtension", "On");
}

// Dialog units depend on the dialog's font, so the dialog itself converts them. If that fails, the
// units are taken as pixels.
int CComboBox_InputBinAndPaperInfo::DialogUnitsX(int units) {
  RECT rect{0, 0, units, 0};
  if (!MapDialogRect(GetDialog(), &rect)) return units;
  return rect.right;
}

// ---------------------------------------------------------------- refill

void CComboBox_InputBinAndPaperInfo::ApplyState(int bits, bool valueChanged) {
  CDspInfo* info = GetDspInfo();
  HWND window = GetCtrlWindow();
  // Rows are rebuilt only when the feature or the option states changed. Hidden options get no
  // row, so row numbers and option indexes can drift apart.
  if (info && (bits & (kChangeFeature | kChangeOptionStates))) {
    SendMessageW(window, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < info->GetOptionCount(); ++i) {
      if (info->GetOptionState(i) == kDspHidden) continue;
      std::u16string text;
      FormatText(text, info->GetOptionDisplayName(i));
      SendMessageW(window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
  }
  // The texts and widths below are renewed on each call, even with no change bits, since they come
  // from the trays' settings. The size list comes first because BuildTrayInfo uses it.
  MakePaperSizeDisplayList(paperSizeList_, GetDataMgr());
  BuildTrayInfo();
  if (IsExtensionOn()) {
    COMBOBOXINFO combo{};
    combo.cbSize = sizeof combo;
    if (window && GetComboBoxInfo(window, &combo)) {
      const int item = combo.rcItem.right - combo.rcItem.left;
      // With a total of 284 and an edit part 200 wide, the drop-down becomes 284 and the text
      // counts as truncated; with 300 it stays 300 and does not.
      if (item < totalWidth_)
        SetDroppedWidth(totalWidth_, true);
      else
        SetDroppedWidth(item, false);
    }
  }
  // Emptying the list also drops its selection, so it is set again here, as a row number.
  if (info) SendMessageW(window, CB_SETCURSEL, static_cast<WPARAM>(info->GetListIndex(info->GetSelectedIndex())), 0);
  CCtrlBase::ApplyState(bits, valueChanged);
  UpdateToolTip();
}

// ---------------------------------------------------------------- drawing

int CComboBox_InputBinAndPaperInfo::FeedDirectionIconId(const std::string& direction) {
  std::string feed;
  Read(GetDataMgr(), "pfsst_FeedDirection", feed);
  const bool frontToBack = feed == "FB" || feed == "FB_BF_PATH";
  // The feed path swaps the two icons: "SEF" gives kFeedIconB for "FB" and kFeedIconA for a path
  // outside the two named above, and "LEF" the reverse.
  if (direction == "SEF") return frontToBack ? kFeedIconB : kFeedIconA;
  if (direction == "LEF") return frontToBack ? kFeedIconA : kFeedIconB;
  return 0;
}

HICON CComboBox_InputBinAndPaperInfo::GetFeedDirectionIcon(const std::string& direction) {
  const int id = FeedDirectionIconId(direction);
  HMODULE module = id ? GetLayoutResourceModule(GetDataMgr(), static_cast<UINT>(id), kGroupIcon) : nullptr;
  if (!module) return nullptr;
  // Width and height 0 without LR_DEFAULTSIZE load the icon at its own size; DrawItemContent
  // scales it while drawing.
  return static_cast<HICON>(LoadImageW(reinterpret_cast<HINSTANCE>(module), MAKEINTRESOURCEW(static_cast<WORD>(id)),
                                       IMAGE_ICON, 0, 0, LR_SHARED));
}

// Draws the state icon for every row, and the feed icon only where the row has a tray number, a
// readable direction and a matching icon.
void CComboBox_InputBinAndPaperInfo::DrawItemContent(DRAWITEMSTRUCT& drawItem) {
  DrawStateIcon(drawItem);
  const std::string n = TrayDigits(static_cast<int>(drawItem.itemID));
  std::string direction;
  if (n.empty() || !Read(GetDataMgr(), "PaperDirection_Tray" + n, direction)) return;
  HICON icon = GetFeedDirectionIcon(direction);
  if (!icon) return;
  // Has to match iconX in DrawItemText, which starts the size text 14 pixels (at 96 dpi) to the
  // right of it.
  const int x = IsExtensionOn() ? GetSystemMetrics(SM_CXSMICON) + nameColumn_ + 4 : DialogUnitsX(71);
  // At the small-icon size fitted to the row, as the state icons are: an
  // icon of the full size would reach into the rows below.
  int cx = GetSystemMetrics(SM_CXSMICON), cy = GetSystemMetrics(SM_CYSMICON);
  FitIconSize(cx, cy);
  DrawIconEx(drawItem.hDC, x, drawItem.rcItem.top, icon, cx, cy, 0, nullptr, DI_NORMAL);
  DestroyIcon(icon);
}

void CComboBox_InputBinAndPaperInfo::DrawItemText(DRAWITEMSTRUCT& drawItem) {
  // The base works on a copy, because it takes the structure by reference and the columns below
  // need the row's rectangle unchanged.
  DRAWITEMSTRUCT name = drawItem;
  CComboBox::DrawItemText(name);
  CDspInfo* info = GetDspInfo();
  if (!info) return;
  const std::string& keyword = info->GetOptionKeyword(OptionOfItem(drawItem));
  const CTrayInfo* texts = GetTrayInfo(keyword);
  if (!texts) return;
  const bool ext = IsExtensionOn();
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  const int iconX = ext ? GetSystemMetrics(SM_CXSMICON) + nameColumn_ + 4 : DialogUnitsX(71);
  // With the widths 60, 80 and 70 at 96 dpi and a 16-pixel icon, the feed icon stands at 80, the
  // size at 94, the type at 174 and the colour at 244.
  const int sizeStart = iconX + 14 * dpi / 96;
  const int typeStart = ext ? sizeStart + sizeColumn_ : DialogUnitsX(123);
  const int colourStart = ext ? typeStart + typeColumn_ : DialogUnitsX(164);
  const int end = ext ? totalWidth_ : drawItem.rcItem.right;
  // Keeps the row's background, such as the selection colour, visible behind the column texts.
  SetBkMode(drawItem.hDC, TRANSPARENT);
  // Confines each text to its own column and ends it with an ellipsis where it is too long, so it
  // cannot run into the next one.
  auto column = [&](const std::u16string& text, int left, int right) {
    if (text.empty()) return;
    RECT rect{left, drawItem.rcItem.top, right, drawItem.rcItem.bottom};
    DrawTextW(drawItem.hDC, text.c_str(), static_cast<int>(text.size()), &rect,
              DT_SINGLELINE | DT_VCENTER | DT_WORD_ELLIPSIS);
  };
  if (keyword == "Auto") {
    if (!showAutoInfo_) return;
    column(texts->type, typeStart, colourStart);
    column(texts->colour, colourStart, end);
  } else if (keyword == "Bypass") {
    column(texts->type, typeStart, end);
  } else {
    column(texts->size, sizeStart, typeStart);
    // Without the extension a tray without a colour has the room to the end.
    column(texts->type, typeStart, !ext && texts->colour.empty() ? end : colourStart);
    column(texts->colour, colourStart, end);
  }
}

// ---------------------------------------------------------------- tool tip

void CComboBox_InputBinAndPaperInfo::PadToWidth(std::u16string& out, const std::u16string& text, int width) {
  // A blank of no width would make the division below fail, so the text is then returned without
  // padding.
  const int blank = MeasureText(u" ");
  out = text;
  if (blank <= 0) return;
  // Adding half a blank rounds to the nearest count: for width 100, text 61 and blank 4, 41 / 4
  // gives 10 blanks. A text wider than the column gives a count of zero or less and is left uncut.
  const int count = static_cast<int>((width - MeasureText(text) + blank * 0.5) / blank);
  if (count > 0) out.append(static_cast<size_t>(count), u' ');
}

void CComboBox_InputBinAndPaperInfo::GetCurrentValueText(std::u16string& out) {
  out.clear();
  CDspInfo* info = GetDspInfo();
  if (!info) return;
  const int selected = info->GetSelectedIndex();
  const CTrayInfo* texts = GetTrayInfo(info->GetOptionKeyword(selected));
  // Stands in for a tray without an entry, whose columns then consist of blanks only. It has to
  // live as long as texts may point to it.
  const CTrayInfo none;
  if (!texts) texts = &none;
  std::u16string part;
  // Takes the columns in the order in which they are drawn, so the tip resembles the row.
  PadToWidth(part, info->GetOptionDisplayName(selected), nameColumn_);
  out += part;
  PadToWidth(part, texts->size, sizeColumn_);
  out += part;
  PadToWidth(part, texts->type, typeColumn_);
  out += part;
  PadToWidth(part, texts->colour, colourColumn_);
  out += part;
}

}  // namespace Kvpf
