// The date and time picker: a SYSTEMTIME shown through a format of fields
// (yyyy, M, d, H, h, m, s, tt and quoted text), changed field by field
// with the arrow keys as a user does, each change told to the parent.
#include <memory>
#include <string>

#include "pal/controls.h"
#include "pal/strings.h"
#include "pal/time.h"
#include "window_table.h"

namespace pal::user {
namespace {

// Keeps a SYSTEMTIME in the control's state and shows it as the window's text. ParseFormat splits
// the format into pieces, which Shown turns into text and StepField searches for the one that the
// state's field index points at; that index counts changeable fields and passes over literals.
// PickerProc updates the state for a new time or format and then calls Show. After an up or down
// key it also calls Changed, so the parent hears of the user's changes but not of those made by
// message. The format is parsed anew at each use, so no parsed copy can go stale.
struct Field {
  char kind = 0;  // y M d H h m s t, or 0 for literal text
  int width = 0;  // the letters' count
  std::u16string literal;
};

// A run of one format letter becomes one field, so M/d/yyyy gives five entries: M, a slash, d, a
// slash, and y with width 4. Other characters become literals of one character each.
std::vector<Field> ParseFormat(std::u16string_view format) {
  std::vector<Field> fields;
  for (size_t i = 0; i < format.size();) {
    char16_t c = format[i];
    if (c == u'\'') {
      size_t end = format.find(u'\'', i + 1);
      // A quote left open takes the rest of the format as literal text; i then lands past the end
      // and the loop stops.
      if (end == std::u16string_view::npos) end = format.size();
      fields.push_back({0, 0, std::u16string(format.substr(i + 1, end - i - 1))});
      i = end + 1;
      continue;
    }
    if (std::u16string_view(u"yMdHhmst").find(c) != std::u16string_view::npos) {
      size_t j = i;
      while (j < format.size() && format[j] == c) ++j;
      fields.push_back({static_cast<char>(c), static_cast<int>(j - i), {}});
      i = j;
      continue;
    }
    fields.push_back({0, 0, std::u16string(1, c)});
    ++i;
  }
  return fields;
}

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }
int DaysIn(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[(month - 1) % 12];
}

// The month is tested before DaysIn uses it as a table index, so the order of the conditions
// matters. wDayOfWeek is not looked at; DTM_SETSYSTEMTIME works it out from the date.
bool Valid(const SYSTEMTIME& st) {
  return st.wYear >= 1601 && st.wYear <= 30827 && st.wMonth >= 1 && st.wMonth <= 12 && st.wDay >= 1 &&
         st.wDay <= DaysIn(st.wYear, st.wMonth) && st.wHour < 24 && st.wMinute < 60 && st.wSecond < 60 &&
         st.wMilliseconds < 1000;
}

// The day of the week, from the date (Sunday 0).
WORD DayOfWeek(const SYSTEMTIME& st) {
  int y = st.wYear, m = st.wMonth;
  // January and February count as months 13 and 14 of the year before, which puts the leap day at
  // the end of the counted year.
  if (m < 3) {
    m += 12;
    --y;
  }
  int k = y % 100, j = y / 100;
  int h = (st.wDay + 13 * (m + 1) / 5 + k + k / 4 + j / 4 + 5 * j) % 7;  // Saturday 0
  // Shifts the count from Saturday 0 to Sunday 0: 0 becomes 6 and 1 becomes 0.
  return static_cast<WORD>((h + 6) % 7);
}

struct PickerState : ControlState {
  SYSTEMTIME time{};
  // While set, the text is empty, up and down do nothing, and DTM_GETSYSTEMTIME answers GDT_NONE
  // without writing a time.
  bool none = false;
  std::u16string format = u"M/d/yyyy";
  size_t field = 0;  // the index among the changeable fields
};

std::u16string Number(int value, int width) {
  std::string digits = std::to_string(value);
  while (static_cast<int>(digits.size()) < width) digits.insert(0, "0");
  return ToUtf16(digits);
}

std::u16string Shown(const PickerState& s) {
  std::u16string text;
  for (const Field& f : ParseFormat(s.format)) {
    const SYSTEMTIME& t = s.time;
    switch (f.kind) {
      case 0:
        text += f.literal;
        break;
      case 'y':
        // One or two letters show the last two digits, so 2007 becomes 07.
        text += f.width <= 2 ? Number(t.wYear % 100, 2) : Number(t.wYear, 4);
        break;
      case 'M':
        text += Number(t.wMonth, std::min(f.width, 2));
        break;
      case 'd':
        text += Number(t.wDay, std::min(f.width, 2));
        break;
      case 'H':
        text += Number(t.wHour, std::min(f.width, 2));
        break;
      case 'h':
        // Hours 0 and 12 both show as 12, and 13 shows as 1.
        text += Number(t.wHour % 12 == 0 ? 12 : t.wHour % 12, std::min(f.width, 2));
        break;
      case 'm':
        text += Number(t.wMinute, std::min(f.width, 2));
        break;
      case 's':
        text += Number(t.wSecond, std::min(f.width, 2));
        break;
      case 't':
        text += t.wHour < 12 ? (f.width == 1 ? u"A" : u"AM") : (f.width == 1 ? u"P" : u"PM");
        break;
      default:
        break;
    }
  }
  return text;
}

// Writes the window's stored text directly, because PickerProc refuses WM_SETTEXT.
void Show(HWND window, const PickerState& s) { Find(window, false)->text = s.none ? std::u16string() : Shown(s); }

void Changed(HWND window, const PickerState& s) {
  NMDATETIMECHANGE nm{};
  nm.nmhdr = NMHDR{window, static_cast<UINT_PTR>(GetDlgCtrlID(window)), DTN_DATETIMECHANGE};
  nm.dwFlags = s.none ? GDT_NONE : GDT_VALID;
  nm.st = s.time;
  if (HWND parent = GetParent(window)) SendMessageW(parent, WM_NOTIFY, nm.nmhdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

// Steps the focused field by one, wrapping within its range as the control
// does; the day is kept inside the month.
void StepField(PickerState* s, int delta) {
  std::vector<char> kinds;
  for (const Field& f : ParseFormat(s->format))
    if (f.kind) kinds.push_back(f.kind);
  if (kinds.empty()) return;
  char kind = kinds[std::min(s->field, kinds.size() - 1)];
  SYSTEMTIME& t = s->time;
  // Going past one end lands on the other end, with no carry into another field: minute 59 stepped
  // up becomes 0 and the hour stays.
  auto wrap = [](int value, int low, int high) { return value < low ? high : value > high ? low : value; };
  switch (kind) {
    case 'y':
      t.wYear = static_cast<WORD>(wrap(t.wYear + delta, 1601, 9999));
      break;
    case 'M':
      t.wMonth = static_cast<WORD>(wrap(t.wMonth + delta, 1, 12));
      break;
    case 'd':
      t.wDay = static_cast<WORD>(wrap(t.wDay + delta, 1, DaysIn(t.wYear, t.wMonth)));
      break;
    case 'H':
    case 'h':
      t.wHour = static_cast<WORD>(wrap(t.wHour + delta, 0, 23));
      break;
    case 'm':
      t.wMinute = static_cast<WORD>(wrap(t.wMinute + delta, 0, 59));
      break;
    case 's':
      t.wSecond = static_cast<WORD>(wrap(t.wSecond + delta, 0, 59));
      break;
    case 't':
      // The direction doesn't matter here: either key moves the hour by twelve, 9 to 21 and 21
      // back to 9, on the same date.
      t.wHour = static_cast<WORD>((t.wHour + 12) % 24);
      break;
    default:
      break;
  }
  // A month or year step can leave a day that the month lacks: day 31 stepped from January to
  // February becomes 28, or 29 in a leap year. The day of the week comes last because it depends
  // on the corrected day.
  t.wDay = static_cast<WORD>(std::min<int>(t.wDay, DaysIn(t.wYear, t.wMonth)));
  t.wDayOfWeek = DayOfWeek(t);
}

LRESULT PickerProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* s = StateOf<PickerState>(window);
  if (!s) return DefWindowProcW(window, message, wparam, lparam);
  switch (message) {
    case WM_CREATE:
      // A new picker shows the present time (the layer's clock).
      GetLocalTime(&s->time);
      s->time.wMilliseconds = 0;
      Show(window, *s);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case DTM_GETSYSTEMTIME:
      if (!lparam) return GDT_ERROR;
      if (s->none) return GDT_NONE;
      *reinterpret_cast<SYSTEMTIME*>(lparam) = s->time;
      return GDT_VALID;
    case DTM_SETSYSTEMTIME:
      if (wparam == GDT_NONE) {
        // Without the DTS_SHOWNONE style a picker can't be emptied, and the call fails with the
        // state unchanged.
        if (!(GetWindowLongW(window, GWL_STYLE) & DTS_SHOWNONE)) return FALSE;
        s->none = true;
      } else {
        auto* st = reinterpret_cast<const SYSTEMTIME*>(lparam);
        // A bad time is refused before anything is written, so the old one stays on show.
        if (wparam != GDT_VALID || !st || !Valid(*st)) return FALSE;
        s->time = *st;
        s->time.wDayOfWeek = DayOfWeek(s->time);
        s->none = false;
      }
      Show(window, *s);
      return TRUE;
    case DTM_SETFORMATW:
      s->format = lparam ? std::u16string(WideView(reinterpret_cast<LPCWSTR>(lparam))) : u"M/d/yyyy";
      // The old index could lie beyond the fields of the new format.
      s->field = 0;
      Show(window, *s);
      return TRUE;
    case WM_SETTEXT:
      return FALSE;  // the text follows the time only
    case WM_LBUTTONDOWN:
      SetFocus(window);
      return 0;
    case WM_KEYDOWN: {
      size_t fields = 0;
      for (const Field& f : ParseFormat(s->format))
        if (f.kind) ++fields;
      // Left and right stop at the first and last field, while the values themselves wrap.
      if (wparam == VK_LEFT && s->field > 0) --s->field;
      if (wparam == VK_RIGHT && s->field + 1 < fields) ++s->field;
      if (wparam == VK_UP || wparam == VK_DOWN) {
        if (s->none) return 0;
        StepField(s, wparam == VK_UP ? 1 : -1);
        Show(window, *s);
        Changed(window, *s);
      }
      return 0;
    }
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

}  // namespace

void RegisterDateTimePicker() { RegisterLayerClasses({{DATETIMEPICK_CLASSW, PickerProc}}); }

}  // namespace pal::user
