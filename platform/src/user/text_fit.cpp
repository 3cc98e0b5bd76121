// Which controls' texts do not fit the room the control gives them: each
// text measured with the control's font against the part of the control the
// layer draws it in.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "pal/controls.h"
#include "pal/gdi.h"
#include "pal/screen_gdi.h"
#include "pal/user.h"
#include "../gdi/screen_gdi_internal.h"

namespace {

// The room the layer's controls leave beside their texts (window_picture.cpp
// draws them so).
constexpr int kGroupCaptionMargins = 16;  // the caption starts 8 px in and stops 8 px before the right edge
constexpr int kCheckMarkRoom = 17;        // the 13-px box and the gap before the label
constexpr int kPushButtonEdges = 6;       // the frame and the focus mark, on both sides
constexpr int kComboButtonRoom = 22;      // the arrow button, the field's inset and the gap before the text

constexpr DWORD kStaticEllipses = 0xC000;  // SS_ENDELLIPSIS, SS_PATHELLIPSIS: labels meant to be cut

std::u16string ClassOf(HWND window) {
  WCHAR name[64] = {};
  GetClassNameW(window, name, 64);
  std::u16string out(name);
  for (char16_t& c : out)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  return out;
}

std::u16string TextOf(HWND window) {
  const int n = GetWindowTextLengthW(window);
  std::u16string text(static_cast<size_t>(n) + 1, u'\0');
  GetWindowTextW(window, text.data(), n + 1);
  text.resize(static_cast<size_t>(std::max(0, n)));
  return text;
}

// The text a user reads: an access key's '&' is not drawn, "&&" draws one.
std::u16string WithoutPrefix(std::u16string_view text) {
  std::u16string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) ++i;
    else if (text[i] == u'&') continue;
    out += text[i];
  }
  return out;
}

// A text drawn in black on a white bitmap of its own, placed and broken as
// a control draws it, to see where its glyphs put ink.
class Inked {
 public:
  Inked(HDC dc, std::u16string_view text, int width, int height, RECT place, UINT format)
      : dc_(dc), width_(width) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // rows from the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap_ || !bits) return;
    pixels_ = static_cast<const DWORD*>(bits);
    old_ = SelectObject(dc, bitmap_);
    RECT all{0, 0, width, height};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    DrawTextW(dc, text.data(), static_cast<int>(text.size()), &place, format);
  }
  ~Inked() {
    if (old_) SelectObject(dc_, old_);
    if (bitmap_) DeleteObject(bitmap_);
  }
  Inked(const Inked&) = delete;
  Inked& operator=(const Inked&) = delete;
  bool ok() const { return pixels_ != nullptr; }
  bool At(int x, int y) const {
    return (pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] & 0xFFFFFF) !=
           0xFFFFFF;
  }

 private:
  HDC dc_;
  int width_;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  const DWORD* pixels_ = nullptr;
};

// Measures with a control's font, as the control paints.
class Measure {
 public:
  explicit Measure(HWND control) : dc_(CreateCompatibleDC(nullptr)) {
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    old_ = SelectObject(dc_, font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
  }
  ~Measure() {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
  }
  Measure(const Measure&) = delete;
  Measure& operator=(const Measure&) = delete;
  int Across(std::u16string_view text) const {
    SIZE size{};
    GetTextExtentPoint32W(dc_, text.data(), static_cast<int>(text.size()), &size);
    return size.cx;
  }
  // Where a line's ink lies across, from its pen's start: its first inked
  // column and the one after its last; the advance's span when nothing is
  // inked. The glyphs' side bearings are blank: a text drawn to the edge
  // of its room loses nothing there.
  std::pair<int, int> Ink(std::u16string_view text, bool prefix) const {
    const int advance = Across(prefix ? WithoutPrefix(text) : std::u16string(text));
    const int pad = LineHeight();  // room for ink that overhangs its advance
    const int width = advance + 2 * pad;
    const int height = LineHeight();
    if (advance <= 0 || height <= 0) return {0, std::max(0, advance)};
    RECT line{pad, 0, width, height};
    const Inked drawn(dc_, text, width, height, line,
                      DT_SINGLELINE | DT_NOCLIP | (prefix ? DT_HIDEPREFIX : DT_NOPREFIX));
    if (!drawn.ok()) return {0, advance};
    auto inked = [&](int x) {
      for (int y = 0; y < height; ++y)
        if (drawn.At(x, y)) return true;
      return false;
    };
    int first = 0;
    while (first < width && !inked(first)) ++first;
    int last = width;
    while (last > first && !inked(last - 1)) --last;
    if (first >= last) return {0, advance};
    return {first - pad, last - pad};
  }
  // The room a line drawn from the room's left edge needs: up to its ink's
  // right end.
  int FromLeft(std::u16string_view text, bool prefix = true) const { return Ink(text, prefix).second; }
  // The room a line centred by its advance needs: its ink reaches as far
  // past the advance's middle on either side.
  int Centred(std::u16string_view text) const {
    const int advance = Across(WithoutPrefix(text));
    const auto [left, right] = Ink(text, true);
    return std::max(advance - 2 * left, 2 * right - advance);
  }
  int LineHeight() const {
    TEXTMETRICW tm{};
    GetTextMetricsW(dc_, &tm);
    return tm.tmHeight;
  }
  // The box of a text broken into lines at `width`; a word wider than
  // the width makes the box wider.
  RECT Wrapped(std::u16string_view text, int width, bool prefix) const {
    RECT box{0, 0, width, 0};
    DrawTextW(dc_, text.data(), static_cast<int>(text.size()), &box,
              DT_CALCRECT | DT_WORDBREAK | (prefix ? 0 : DT_NOPREFIX));
    return box;
  }
  // Below the text broken at `width` and drawn from the top: the row after
  // the lowest one its glyphs ink, looked for from row `from` down; `from`
  // when none is inked there.
  int InkBottom(std::u16string_view text, int width, bool prefix, int from, int bottom) const {
    if (from >= bottom || width <= 0) return from;
    const Inked drawn(dc_, text, width, bottom, RECT{0, 0, width, bottom}, DT_WORDBREAK | (prefix ? 0 : DT_NOPREFIX));
    int ink = from;
    for (int y = bottom - 1; y >= from && ink == from && drawn.ok(); --y)
      for (int x = 0; x < width; ++x)
        if (drawn.At(x, y)) {
          ink = y + 1;
          break;
        }
    return ink;
  }

 private:
  HDC dc_;
  HGDIOBJ old_;
};

struct Collect {
  HWND top;
  std::vector<pal::ui::UnfitText>* out;
};

// Whether the control shows: it and its parents up to the window pictured
// are visible (the pictured window itself may be hidden).
bool Shown(HWND control, HWND top) {
  for (HWND w = control; w; w = GetParent(w)) {
    if (!(GetWindowLongW(w, GWL_STYLE) & WS_VISIBLE) && w != top) return false;
    if (w == top) return true;
  }
  return true;
}

void Add(std::vector<pal::ui::UnfitText>& out, HWND control, const char16_t* kind, std::u16string text, int needed,
         int room, bool tall = false) {
  if (needed > room) out.push_back({control, GetDlgCtrlID(control), kind, std::move(text), needed, room, tall});
}

void CheckLabel(HWND control, DWORD style, int width, int height, std::vector<pal::ui::UnfitText>& out) {
  const DWORD type = style & SS_TYPEMASK;
  if (type != SS_LEFT && type != SS_CENTER && type != SS_RIGHT && type != SS_SIMPLE && type != SS_LEFTNOWORDWRAP)
    return;
  if (style & kStaticEllipses) return;
  const std::u16string text = TextOf(control);
  if (text.empty()) return;
  const bool prefix = !(style & SS_NOPREFIX);
  Measure m(control);
  if (type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP) {
    Add(out, control, u"static", text, m.FromLeft(text, prefix), width);
    return;
  }
  const RECT box = m.Wrapped(text, width, prefix);
  if (box.right > width) {
    Add(out, control, u"static", text, box.right, width);
    return;
  }
  // A last line that does not fit is drawn and cut at the control's bottom,
  // as Windows' DrawText does: it is cut where its glyphs' ink runs past the
  // bottom, not where only the empty rows of its descent do.
  const int below = box.bottom + m.LineHeight();  // room for ink that overhangs its line
  Add(out, control, u"static", text, m.InkBottom(text, width, prefix, height, below), height, true);
}

void CheckButton(HWND control, DWORD style, int width, std::vector<pal::ui::UnfitText>& out) {
  if (style & (BS_BITMAP | BS_ICON)) return;
  const DWORD type = style & BS_TYPEMASK;
  const char16_t* kind = nullptr;
  int room = width;
  bool centred = false;  // a push button centres its text; the others start it after the mark or the corner
  switch (type) {
    case BS_PUSHBUTTON:
    case BS_DEFPUSHBUTTON:
      kind = u"button";
      room -= kPushButtonEdges;
      centred = true;
      break;
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
      kind = u"check box";
      room -= kCheckMarkRoom;
      break;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
      kind = u"radio button";
      room -= kCheckMarkRoom;
      break;
    case BS_GROUPBOX:
      kind = u"group box";
      room -= kGroupCaptionMargins;
      break;
    default:
      return;
  }
  const std::u16string text = TextOf(control);
  if (text.empty()) return;
  const Measure m(control);
  Add(out, control, kind, text, centred ? m.Centred(text) : m.FromLeft(text), room);
}

void CheckCombo(HWND control, DWORD style, int width, std::vector<pal::ui::UnfitText>& out) {
  if (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) return;
  std::u16string text;
  const LRESULT selection = SendMessageW(control, CB_GETCURSEL, 0, 0);
  if (selection >= 0) {
    const LRESULT n = SendMessageW(control, CB_GETLBTEXTLEN, static_cast<WPARAM>(selection), 0);
    if (n > 0) {
      text.assign(static_cast<size_t>(n) + 1, u'\0');
      SendMessageW(control, CB_GETLBTEXT, static_cast<WPARAM>(selection), reinterpret_cast<LPARAM>(text.data()));
      text.resize(static_cast<size_t>(n));
    }
  } else {
    text = TextOf(control);
  }
  if (text.empty()) return;
  Add(out, control, u"combo box", text, Measure(control).FromLeft(text, false), width - kComboButtonRoom);
}

// A report view's cells as the list draws them, its own or its owner's: a
// cell the list cuts with an ellipsis, as the system's list view ends a text
// too long for its column, shows what it is meant to; one drawn wider than
// its cell without one is cut.
void CheckListView(HWND control, DWORD style, std::vector<pal::ui::UnfitText>& out) {
  if ((style & LVS_TYPEMASK) != LVS_REPORT) return;
  std::vector<pal::gdi::DrawnLine> drawn;
  pal::gdi::NoteDrawnLines(&drawn);
  pal::ui::PaintWindow(control);
  pal::gdi::NoteDrawnLines(nullptr);
  for (const pal::gdi::DrawnLine& line : drawn)
    if (!line.ellipsis) Add(out, control, u"list-view cell", line.text, line.needed, line.room);
}

void CheckControl(HWND control, HWND top, std::vector<pal::ui::UnfitText>& out) {
  if (!Shown(control, top)) return;
  const std::u16string cls = ClassOf(control);
  const DWORD style = static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE));
  RECT client{};
  GetClientRect(control, &client);
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  if (cls == u"static")
    CheckLabel(control, style, width, height, out);
  else if (cls == u"button")
    CheckButton(control, style, width, out);
  else if (cls == u"combobox")
    CheckCombo(control, style, width, out);
  else if (cls == u"syslistview32")
    CheckListView(control, style, out);
}

}  // namespace

std::vector<pal::ui::UnfitText> pal::ui::TextsThatDoNotFit(HWND window) {
  std::vector<UnfitText> out;
  if (!IsWindow(window)) return out;
  CheckControl(window, window, out);
  Collect collect{window, &out};
  EnumChildWindows(
      window,
      [](HWND child, LPARAM lparam) -> BOOL {
        auto* c = reinterpret_cast<Collect*>(lparam);
        CheckControl(child, c->top, *c->out);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&collect));
  return out;
}
