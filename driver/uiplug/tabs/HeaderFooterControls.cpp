/*
 * Shows the header and footer settings in the dialog and writes the user's choices back through
 * the data manager. The item list builds its setting names from an item's keyword, "HF" + item +
 * "ToPrint" and "HF" + item + "Position", and reads them afresh while painting, so a repaint is
 * enough to show a change. The font choices carry no keywords: the display name is both what is
 * shown and what is stored, and selection is a search for that name. The swatch drawing and the
 * text offset of the colour box share one measure, the text height, and have to be changed
 * together.
 */
#include "HeaderFooterControls.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "FontSubstitute.h"
#include "ToolTip.h"
#include "pal/controls.h"
#include "pal/gdi.h"

namespace Kvpf {

namespace {

// A setting that cannot be read looks the same as an empty one to the callers.
std::string ValueOf(IDataMgr& data, const std::string& feature) {
  std::string value;
  return data.GetValue(feature, value) == S_OK ? value : std::string();
}

std::u16string StringLibraries(IDataMgr& data) {
  std::u16string libraries;
  if (!data.GetDefaultResourceDll("String", libraries)) libraries.clear();
  return libraries;
}

}  // namespace

// The comparison is exact and case-sensitive; a keyword not in the table, the empty one included,
// gives black.
COLORREF HeaderFooterColor(const std::string& option) {
  static const struct {
    const char* option;
    COLORREF color;
  } kColors[] = {{"Black", RGB(0, 0, 0)},        {"Red", RGB(255, 51, 0)},    {"Orange", RGB(255, 153, 51)},
                 {"Yellow", RGB(255, 204, 0)},   {"Green", RGB(99, 137, 101)}, {"Blue", RGB(51, 102, 204)},
                 {"Purple", RGB(141, 81, 147)}};
  for (const auto& c : kColors)
    if (option == c.option) return c.color;
  return RGB(0, 0, 0);
}

// 0 doubles as "no such position", which GetPositionText tests before it loads a string.
UINT HeaderFooterPositionString(const std::string& option) {
  static const struct {
    const char* option;
    UINT id;
  } kPositions[] = {{"LeftTop", 20521},    {"Top", 20522},    {"RightTop", 20523},
                    {"LeftBottom", 20524}, {"Bottom", 20525}, {"RightBottom", 20526}};
  for (const auto& p : kPositions)
    if (option == p.option) return p.id;
  return 0;
}

// ---------------------------------------------------------------- item list

LRESULT CListBox_HFPrintedItems::UpdateState(LPARAM arg) {
  const LRESULT result = CCtrlBase::UpdateState(arg);
  // The printed and position columns come from settings other than the list's own feature, so the
  // whole list is repainted after each state update, once the base class has done its part.
  if (GetCtrlWindow()) InvalidateRect(GetCtrlWindow(), nullptr, TRUE);
  return result;
}

LRESULT CListBox_HFPrintedItems::OnCommand(CMsgInfo& msg) {
  // A double click ends here and does not reach the base class; the result is 1 only when the
  // setting really changed.
  if (HIWORD(msg.wParam) == LBN_DBLCLK) return OnItemDoubleClick(msg) ? 1 : 0;
  return CListBox::OnCommand(msg);
}

void CListBox_HFPrintedItems::GetPositionText(const std::string& option, std::u16string& out) {
  out.clear();
  const UINT id = HeaderFooterPositionString(option);
  std::u16string text;
  if (id == 0 || !GetDataMgr().LoadResourceString(StringLibraries(GetDataMgr()), id, text)) return;
  FormatText(out, text);
}

// The three texts are cleared first, so a missing display info or a failed lookup leaves blank
// columns and not texts of the line drawn before.
void CListBox_HFPrintedItems::GetItemTexts(int line, std::u16string& name, std::u16string& printed,
                                           std::u16string& position) {
  name.clear();
  printed.clear();
  position.clear();
  CDspInfo* info = GetDspInfo();
  if (!info) return;
  const std::string item = info->GetOptionKeyword(OptionOfLine(line));
  if (!GetDataMgr().GetOptionDisplayName(GetFeature(), item, name)) name.clear();
  const std::string toPrint = ValueOf(GetDataMgr(), "HF" + item + "ToPrint");
  if (!GetDataMgr().GetOptionDisplayName("HF" + item + "ToPrint", toPrint, printed)) printed.clear();
  // Only the keyword "Off" suppresses the position. An unreadable print setting comes back empty,
  // so the position is still looked up then.
  if (toPrint != "Off") GetPositionText(ValueOf(GetDataMgr(), "HF" + item + "Position"), position);
}

void CListBox_HFPrintedItems::DrawItemText(const DRAWITEMSTRUCT& drawItem) {
  std::u16string texts[3];
  GetItemTexts(static_cast<int>(drawItem.itemID), texts[0], texts[1], texts[2]);
  SetBkMode(drawItem.hDC, TRANSPARENT);
  const LONG right = drawItem.rcItem.right;
  // The columns take a half, a sixth and a third of the width. With right = 300 the edges are 1,
  // 150, 200 and 300, giving columns 1-150, 151-200 and 201-300. Only the right edge is used, so
  // the item is taken to start at 0.
  const LONG edges[4] = {1, right / 2, right * 2 / 3, right};
  for (int column = 0; column < 3; ++column) {
    RECT rect = drawItem.rcItem;
    rect.left = column == 0 ? edges[0] : edges[column] + 1;
    rect.right = edges[column + 1];
    DrawTextW(drawItem.hDC, texts[column].c_str(), static_cast<int>(texts[column].size()), &rect,
              DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
  }
}

bool CListBox_HFPrintedItems::OnItemDoubleClick(CMsgInfo& msg) {
  CDspInfo* info = GetDspInfo();
  if (!HasPermission() || !info) return false;
  // LB_GETCURSEL gives LB_ERR, which is -1, when no line is selected.
  const int line = static_cast<int>(SendMessageW(GetCtrlWindow(), LB_GETCURSEL, 0, 0));
  if (line < 0) return false;
  const std::string feature = "HF" + info->GetOptionKeyword(OptionOfLine(line)) + "ToPrint";
  // The list's own display info describes the items, not their print settings, so a temporary one
  // is made for the print setting of this item. It is brought up to date and loaded before its
  // state and selection are asked for, and freed on return.
  std::unique_ptr<CDspInfo> toPrint(CreateDspInfo(GetDataMgr(), feature, nullptr));
  if (!toPrint) return false;
  toPrint->Update(feature);
  toPrint->LoadValue();
  bool changed = false;
  if (toPrint->GetState() != kDspDimmed) {
    const int next = toPrint->GetNextSelectableOption();
    std::unique_ptr<CCstMessageCreator> creator = MakeMessageCreator();
    // GetNextSelectableOption gives an option index, while SelectOption takes a list index, hence
    // the conversion. When the next option is the current one, nothing is selected and no update
    // is posted.
    if (next != toPrint->GetSelectedIndex() && toPrint->SelectOption(creator.get(), toPrint->GetListIndex(next))) {
      changed = true;
      PostUpdateControls(msg);
      InvalidateRect(GetCtrlWindow(), nullptr, TRUE);
    }
  }
  return changed;
}

// ---------------------------------------------------------------- font

bool CDspInfo_HFFont::SetFeature(const std::string& feature) {
  if (!CDspInfo::SetFeature(feature)) return false;
  // RebuildFontList only appends, so whatever the list holds has to go first, or a second call
  // would double the entries.
  ClearOptions();
  RebuildFontList();
  return true;
}

// TrueType fonts come first, then the substitute choices without their first entry. If the font
// object cannot be made the list stays empty, and EnsureValidFont then finds no name in it and
// turns to the default.
void CDspInfo_HFFont::RebuildFontList() {
  std::unique_ptr<CFontSubstitute> fonts(CFontSubstitute::Create(&dataMgr_, printer_));
  if (fonts) {
    std::vector<std::u16string> names, truetype;
    fonts->GetSubstituteChoices(names);
    if (!names.empty()) names.erase(names.begin());
    fonts->GetTrueTypeFonts(truetype);
    names.insert(names.begin(), truetype.begin(), truetype.end());
    // The keyword is left empty, so entries can be told apart by display name only.
    for (const std::u16string& name : names) AddOption("", name, 0);
  }
  EnsureValidFont();
}

bool CDspInfo_HFFont::IsInList(const std::u16string& name) const {
  for (const Option& option : options_)
    if (option.displayName == name) return true;
  return false;
}

std::u16string CDspInfo_HFFont::EnsureValidFont() {
  std::u16string value;
  if (dataMgr_.GetValueW(feature_, value) != S_OK) value.clear();
  if (value.empty() || !IsInList(value)) {
    std::u16string libraries;
    if (!dataMgr_.GetDefaultResourceDll("String", libraries)) libraries.clear();
    // The default name is stored without being looked up in the list; if the printer does not
    // offer it, LoadValue falls back to entry 0.
    if (dataMgr_.LoadResourceString(libraries, 20540, value)) dataMgr_.SetValueW(feature_, value);
  }
  return value;
}

// Returns true only when the selected index moves. The first match wins, so a name present both as
// TrueType font and as substitute selects the TrueType entry.
bool CDspInfo_HFFont::LoadValue() {
  const std::u16string value = EnsureValidFont();
  int index = 0;
  for (int i = 0; i < GetOptionCount(); ++i)
    if (options_[static_cast<size_t>(i)].displayName == value) {
      index = i;
      break;
    }
  if (index == selected_) return false;
  selected_ = index;
  return true;
}

// The list index is turned into an option index first. Choosing the current entry again writes
// nothing and returns false.
bool CDspInfo_HFFont::SelectOption(CCstMessageCreator* /*creator*/, int listIndex) {
  const int index = GetOptionIndex(listIndex);
  if (!IsValidIndex(index) || index == selected_) return false;
  selected_ = index;
  dataMgr_.SetValueW(feature_, options_[static_cast<size_t>(index)].displayName);
  return true;
}

bool CComboBox_HFFont::Initialize(CToolTip* toolTip) {
  // A repeated call keeps the display info already made.
  if (HasDspInfo()) return true;
  SetDspInfo(new CDspInfo_HFFont(GetDataMgr(), GetDataMgr().GetPrinterHandle()));
  if (!IsFeatureInModel()) {
    SetDisplayState(kDspHidden, nullptr);
    return false;
  }
  SetToolTip(toolTip);
  return true;
}

// Reads the stored name directly and not the selected entry, so the text does not depend on the
// list.
void CComboBox_HFFont::GetCurrentValueText(std::u16string& out) {
  if (GetDataMgr().GetValueW(GetFeature(), out) != S_OK) out.clear();
}

// ---------------------------------------------------------------- bold and italic

CCheckBox_HFFontBoldItalic::~CCheckBox_HFFontBoldItalic() {
  if (font_) DeleteObject(font_);
}

LRESULT CCheckBox_HFFontBoldItalic::OnInitDialog(LPARAM arg) {
  // The font is made once and reused if the dialog message comes again; the destructor deletes it.
  if (!font_) {
    std::u16string face;
    if (!GetDataMgr().LoadResourceString(StringLibraries(GetDataMgr()), 20555, face)) face = u"MS Shell Dlg";
    // 96 dots per inch stand in when the dialog gives no device context.
    int pixels = 96;
    if (HDC dc = GetDC(GetDialog())) {
      pixels = GetDeviceCaps(dc, LOGPIXELSY);
      ReleaseDC(GetDialog(), dc);
    }
    std::string feature;
    ReadLayoutFeature(feature);
    LOGFONTW font{};
    // A negative height asks for the character height without internal leading. Ten points at 96
    // dots per inch give 960 / 72 = 13, so -13.
    font.lfHeight = -(pixels * 10 / 72);
    font.lfWeight = 700;
    font.lfItalic = feature == "HFFontItalic" ? TRUE : FALSE;
    font.lfCharSet = DEFAULT_CHARSET;
    // At most LF_FACESIZE - 1 characters are copied; the zeroed structure supplies the terminator.
    face.copy(font.lfFaceName, std::min<size_t>(face.size(), LF_FACESIZE - 1));
    font_ = CreateFontIndirectW(&font);
    // WM_SETFONT does not pass ownership to the window, so the font has to outlive its use there.
    if (font_ && GetCtrlWindow()) SendMessageW(GetCtrlWindow(), WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
  }
  return UpdateState(arg);
}

// ---------------------------------------------------------------- colour

// The swatch takes the place of the constraint icon.
void CComboBox_HFFontColor::DrawItemContent(DRAWITEMSTRUCT& drawItem) {
  CDspInfo* info = GetDspInfo();
  if (!info) return;
  TEXTMETRICW metrics{};
  GetTextMetricsW(drawItem.hDC, &metrics);
  const int side = metrics.tmHeight;
  // Centres the square in the item: with top 20, bottom 40 and a text height of 16 it starts at
  // 22.
  const int top = (drawItem.rcItem.top + drawItem.rcItem.bottom - side) / 2;
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HBRUSH brush = CreateSolidBrush(HeaderFooterColor(info->GetOptionKeyword(OptionOfItem(drawItem))));
  HGDIOBJ oldPen = SelectObject(drawItem.hDC, pen);
  HGDIOBJ oldBrush = SelectObject(drawItem.hDC, brush);
  Rectangle(drawItem.hDC, drawItem.rcItem.left + 2, top, drawItem.rcItem.left + 2 + side, top + side);
  // The old pen and brush go back before the deletes, because a GDI object must not be deleted
  // while it is selected into a device context.
  SelectObject(drawItem.hDC, oldBrush);
  SelectObject(drawItem.hDC, oldPen);
  DeleteObject(brush);
  DeleteObject(pen);
}

void CComboBox_HFFontColor::AdjustTextRect(DRAWITEMSTRUCT& drawItem) {
  TEXTMETRICW metrics{};
  GetTextMetricsW(drawItem.hDC, &metrics);
  // The swatch starts 2 pixels in and is as wide as the text is high, so 6 leaves 4 pixels after
  // it: at height 16 it spans 2 to 18 and the text starts at 22.
  drawItem.rcItem.left += metrics.tmHeight + 6;
}

// ---------------------------------------------------------------- positions

void CRadioButtons_HFPosition::SetButtonTexts() {
  CDspInfo* info = GetDspInfo();
  if (!info) return;
  const auto& buttons = GetButtons();
  // Button n takes the name of option n, so the buttons have to be in the order of the options.
  for (size_t n = 0; n < buttons.size(); ++n) {
    std::u16string text;
    FormatText(text, info->GetOptionDisplayName(static_cast<int>(n)));
    SetDlgItemTextW(GetDialog(), buttons[n].id, (u"          " + text).c_str());
  }
}

}  // namespace Kvpf
