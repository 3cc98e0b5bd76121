// The perfect-binding settings summary: one owner-drawn line per setting,
// "name: value", lengths in the unit of "PerfectBindingUnits", indented by
// the option's "*Rank:", grey while the rules dim the setting and marked
// with an icon when its value is MARKED. Only shows: a click changes nothing.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FinishingTrimControls.h"
#include "pal/gdi.h"
#include "pal/screen_gdi.h"
#include "features/FeatureHelpers.h"
#include "pal/strings.h"
#include "util/CoreUtil.h"
#include "util/Environment.h"

namespace Kvpf {

namespace {

constexpr UINT kMillimetreText = 13093;
constexpr UINT kInchText = 13094;

// Features whose stored number is formatted as a length. One missing from this list would have its
// number looked up as an option name instead.
constexpr const char* kLengthFeatures[] = {
    "FinishingSizeWidth",          "FinishingSizeLength",          "FinishingSizeShift_HeadTail",
    "FinishingSizeShift_Fore",     "ImagePositionShift_Height",    "ImagePositionShift_Width",
    "TrimAngleShift_Head",         "TrimAngleShift_Tail",          "TrimAngleShift_Fore",
    "TrimPositionShift_HeadTail",  "CoverPositionShift_Vertical",  "CoverPositionShift_Horizontal",
};

bool IsLengthFeature(const std::string& feature) {
  return std::any_of(std::begin(kLengthFeatures), std::end(kLengthFeatures),
                     [&](const char* f) { return feature == f; });
}

int64_t Power10(int n) {
  int64_t p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

// A magnitude of `total` decimals shown with `shown` decimals, rounded at
// the last one shown.
std::u16string FixedText(int64_t magnitude, int total, int shown) {
  shown = std::clamp(shown, 0, total);
  const int64_t unit = Power10(total - shown);
  const int64_t q = (magnitude + unit / 2) / unit;
  std::string text = std::to_string(q / Power10(shown));
  if (shown > 0) {
    std::string fraction = std::to_string(q % Power10(shown));
    // Restores the zeros that to_string drops: for q = 1105 with 2 decimals shown the remainder is
    // 5, and the text must read "11.05", not "11.5".
    fraction.insert(0, static_cast<size_t>(shown) - fraction.size(), '0');
    text += "." + fraction;
  }
  return pal::ToUtf16(text);
}

}  // namespace

CListBox_PB_Summary::~CListBox_PB_Summary() = default;

// The option keyword of a line is itself the name of the feature that the line summarises, so the
// result serves both as an option of this list and as a feature to read.
std::string CListBox_PB_Summary::ItemFeature(int position) {
  CDspInfo* info = GetDspInfo();
  return info ? info->GetOptionKeyword(OptionOfLine(position)) : std::string();
}

std::u16string CListBox_PB_Summary::FormatPBLength(const std::string& value, int decimals) {
  // The unsigned number is taken as signed 32-bit, so 4294967286 counts as -10.
  const int32_t v = static_cast<int32_t>(ParseULongAuto(value.c_str()));
  std::string units;
  if (GetDataMgr().GetValue("PerfectBindingUnits", units) != S_OK) units.clear();
  // Micrometres; 64 bits hold every stored value times 100.
  const int64_t micrometres = (v < 0 ? -static_cast<int64_t>(v) : v) * 100;
  std::u16string number, unit, libraries;
  if (!GetDataMgr().GetDefaultResourceDll("String", libraries)) libraries.clear();
  if (units == "Millimeter") {
    number = FixedText(micrometres, 3, decimals);
    if (!GetDataMgr().LoadResourceString(libraries, kMillimetreText, unit)) unit.clear();
  } else if (units == "Inches") {
    // An inch is 25400 micrometres, so this yields hundred-thousandths of an inch. A stored 2159
    // is 215900 micrometres, becomes 850000 and shows as "8.50". Inches get one decimal more than
    // millimetres.
    number = FixedText(micrometres * 1000000 / 254000, 5, decimals + 1);
    if (!GetDataMgr().LoadResourceString(libraries, kInchText, unit)) unit.clear();
  }
  return (v < 0 ? u"-" : u"") + number + u" " + unit;
}

std::u16string CListBox_PB_Summary::GetSummaryLineText(int position) {
  CDspInfo* info = GetDspInfo();
  if (!info) return {};
  const std::string feature = ItemFeature(position);
  std::u16string name;
  if (!GetDataMgr().GetOptionDisplayName(info->GetFeature(), feature, name)) name.clear();
  name = RemoveAccelerators(name);
  // The display name may be a format with a place for a value; it is cut there, as the value is
  // appended after the colon instead.
  if (const size_t cut = name.find(u"%s"); cut != std::u16string::npos) name.resize(cut);
  name = RemoveNewlines(name);
  std::string value;
  // A setting without a readable value shows its name alone, with no colon.
  if (GetDataMgr().GetValue(feature, value) != S_OK) return name;
  std::u16string shown;
  if (IsLengthFeature(feature)) {
    shown = FormatPBLength(value, 1);
  } else {
    if (!GetDataMgr().GetOptionDisplayName(feature, value, shown)) shown.clear();
    shown = RemoveAccelerators(shown);
  }
  return name + u": " + shown;
}

void CListBox_PB_Summary::SetItemTextColor(const DRAWITEMSTRUCT& drawItem, COLORREF& previous) {
  // The base sets its colour first, so that the grey below replaces it for a dimmed setting.
  CListBox::SetItemTextColor(drawItem, previous);
  if (GetDataMgr().GetFeatureConstraintLevel(ItemFeature(static_cast<int>(drawItem.itemID))) == kCstDimout)
    SetTextColor(drawItem.hDC, GetSysColor(COLOR_GRAYTEXT));
}

void CListBox_PB_Summary::LimitIconSize(int& width, int& height) {
  HWND list = GetCtrlWindow();
  HDC dc = list ? GetDC(list) : nullptr;
  int h = GetItemHeight(dc);
  if (dc) ReleaseDC(list, dc);
  if (IsVistaOrLater() && h > 1) --h;
  // A height of 0 means that nothing could be measured, and the sizes passed in are then kept.
  if (h != 0) {
    width = std::min(width, h);
    height = std::min(height, h);
  }
}

int CListBox_PB_Summary::GetItemHeight(HDC dc) {
  if (!dc) return 0;
  TEXTMETRICW metrics{};
  if (!GetTextMetricsW(dc, &metrics)) return 0;
  // Scales the font height, less 2 pixels, from 96 dpi to that of the device: a height of 16 at
  // 144 dpi gives 14 * 144 / 96 = 21.
  return MulDiv(metrics.tmHeight - 2, GetDeviceCaps(dc, LOGPIXELSY), 96);
}

void CListBox_PB_Summary::DrawItemIcon(const DRAWITEMSTRUCT& drawItem) {
  const std::string feature = ItemFeature(static_cast<int>(drawItem.itemID));
  std::string value;
  if (GetDataMgr().GetValue(feature, value) != S_OK || !IsOptionMarked(&GetDataMgr(), feature, value)) return;
  int cx = GetSystemMetrics(SM_CXSMICON), cy = GetSystemMetrics(SM_CYSMICON);
  LimitIconSize(cx, cy);
  if (!iconLoaded_) {
    // Set before the attempt, so an icon that cannot be found is not searched for again at each
    // paint. The loaded one is shared (LR_SHARED) and must not be destroyed here.
    iconLoaded_ = true;
    std::u16string libraries;
    HMODULE module = nullptr;
    if (GetDataMgr().GetDefaultResourceDll("Layout", libraries))
      module = GetDataMgr().FindResourceModule(libraries, kMarkedOptionIcon, 14 /* RT_GROUP_ICON */, 0);
    if (module)
      icon_ = static_cast<HICON>(LoadImageW(reinterpret_cast<HINSTANCE>(module), MAKEINTRESOURCEW(kMarkedOptionIcon),
                                            IMAGE_ICON, cx, cy, LR_SHARED));
  }
  if (icon_) DrawIconEx(drawItem.hDC, drawItem.rcItem.left + 1, drawItem.rcItem.top, icon_, cx, cy, 0, nullptr, DI_NORMAL);
}

void CListBox_PB_Summary::ApplyRankIndent(int item, LONG& left) {
  CDspInfo* info = GetDspInfo();
  if (!info) return;
  std::vector<std::string> rank;
  if (GetDataMgr().GetOptionAttributeValues(info->GetFeature(), ItemFeature(item), "*Rank:", rank) != S_OK ||
      rank.empty())
    return;
  const int icon = GetSystemMetrics(SM_CXSMICON);
  // With a small icon 16 pixels wide, rank 1 moves the text by 17 and rank 2 by 33; another rank
  // leaves it in place.
  if (rank.front() == "1") left += icon + 1;
  if (rank.front() == "2") left += 2 * icon + 1;
}

int CListBox_PB_Summary::MeasureText(const std::u16string& text) {
  HWND list = GetCtrlWindow();
  HDC dc = list ? GetDC(list) : nullptr;
  if (!dc) return 0;
  // Measured with the dialog's font, which must match the one the list draws with for the widths
  // to hold.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(GetDialog(), WM_GETFONT, 0, 0)));
  RECT r{};
  // DT_NOPREFIX, here and when drawing, makes an ampersand count as an ordinary character;
  // otherwise measured and drawn widths would differ.
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  if (old) SelectObject(dc, old);
  ReleaseDC(list, dc);
  return r.right - r.left;
}

void CListBox_PB_Summary::DrawItemText(const DRAWITEMSTRUCT& drawItem) {
  const int item = static_cast<int>(drawItem.itemID);
  const std::u16string text = GetSummaryLineText(item);
  RECT rect = drawItem.rcItem;
  rect.left = 1;
  ApplyRankIndent(item, rect.left);
  // The right edge reaches at least to the end of the text, even beyond the visible width, so a
  // long line can be scrolled to instead of being cut with an ellipsis.
  rect.right = std::max<LONG>(firstWidth_, rect.left + MeasureText(text));
  SetBkMode(drawItem.hDC, TRANSPARENT);
  DrawTextW(drawItem.hDC, text.c_str(), static_cast<int>(text.size()), &rect,
            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void CListBox_PB_Summary::ApplyState(int bits, bool valueChanged) {
  CListBox::ApplyState(bits, valueChanged);
  HWND list = GetCtrlWindow();
  if (!list) return;
  InvalidateRect(list, nullptr, TRUE);
  // The client width is taken once, at the first nonzero state, and kept as the least width of a
  // line from then on.
  if (bits != 0 && firstWidth_ == 0) {
    RECT client{};
    GetClientRect(list, &client);
    firstWidth_ = client.right - client.left;
  }
  // Measured afresh each time, because a change of value or unit changes the line texts. The icon
  // width and 2 pixels are added to a line, and the widest sets how far the list scrolls sideways.
  widest_ = 0;
  const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i)
    widest_ = std::max(widest_, MeasureText(GetSummaryLineText(i)) + GetSystemMetrics(SM_CXSMICON) + 2);
  SendMessageW(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest_), 0);
}

}  // namespace Kvpf
