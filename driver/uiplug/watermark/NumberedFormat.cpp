#include "NumberedFormat.h"

#include <new>
#include <string>

namespace Kvpf {

namespace {

bool IsArgumentLetter(WCHAR c) { return c == u's' || c == u'S' || c == u'd' || c == u'D'; }

void AddLiteral(FormatItem (&items)[kMaxFormatItems], size_t& count, const WCHAR* at, WORD length) {
  if (count > 0) {
    FormatItem& last = items[count - 1];
    if (last.kind == kFormatLiteral && last.start + last.length == at) {
      last.length = static_cast<WORD>(last.length + length);
      return;
    }
  }
  // The literal run past the last item slot joins the last item.
  if (count == kMaxFormatItems) return;
  items[count++] = FormatItem{kFormatLiteral, 0, at, length, 1};
}

}  // namespace

size_t ParseFormatItems(const WCHAR* format, FormatItem (&items)[kMaxFormatItems], size_t* argument_count) {
  size_t count = 0;
  size_t arguments = 0;
  for (const WCHAR* p = format; p && *p;) {
    if (*p == u'%' && count < kMaxFormatItems - 1) {
      const WCHAR next = p[1];
      WCHAR letter = 0;
      WORD number = 0;
      WORD length = 0;
      if (next >= u'1' && next <= u'9' && IsArgumentLetter(p[2])) {
        letter = p[2];
        number = static_cast<WORD>(next - u'1');
        length = 3;
      } else if (IsArgumentLetter(next)) {
        letter = next;
        number = static_cast<WORD>(arguments);
        length = 2;
      }
      if (letter) {
        const bool text = letter == u's' || letter == u'S';
        const int shown = letter == u's' || letter == u'd' ? 1 : 0;
        items[count++] = FormatItem{text ? kFormatString : kFormatInteger, number, p, length, shown};
        ++arguments;
        p += length;
        continue;
      }
      if (next == u'%') {
        items[count++] = FormatItem{kFormatLiteral, 0, p, 1, 1};
        p += 2;
        continue;
      }
    }
    AddLiteral(items, count, p, 1);
    ++p;
  }
  if (argument_count) *argument_count = arguments;
  return count;
}

int FormatNumberedV(WCHAR* out, size_t capacity, const WCHAR* format, va_list arguments) {
  FormatItem items[kMaxFormatItems];
  size_t argument_count = 0;
  const size_t count = ParseFormatItems(format, items, &argument_count);

  struct Slot {
    const WCHAR* text = nullptr;
    int number = 0;
  };
  Slot slots[kMaxFormatItems];
  for (size_t n = 0; n < argument_count && n < kMaxFormatItems; ++n) {
    for (size_t i = 0; i < count; ++i) {
      if (items[i].kind == kFormatLiteral || items[i].argument != n) continue;
      if (items[i].kind == kFormatString)
        slots[n].text = va_arg(arguments, const WCHAR*);
      else
        slots[n].number = va_arg(arguments, int);
    }
  }

  size_t length = 0;
  auto append = [&](const WCHAR* piece, size_t piece_length) {
    if (capacity && length + piece_length >= capacity) return;
    for (size_t k = 0; k < piece_length; ++k) out[length + k] = piece[k];
    length += piece_length;
  };
  for (size_t i = 0; i < count; ++i) {
    const FormatItem& item = items[i];
    if (item.kind != kFormatLiteral && item.argument < argument_count) {
      if (!item.shown) continue;
      if (item.kind == kFormatString) {
        const WCHAR* text = slots[item.argument].text;
        size_t n = 0;
        while (text && text[n]) ++n;
        append(text, n);
      } else {
        const std::string digits = std::to_string(slots[item.argument].number);
        const std::u16string wide(digits.begin(), digits.end());
        append(wide.data(), wide.size());
      }
      continue;
    }
    append(item.start, item.length);
  }
  if (out && (capacity == 0 || length < capacity)) out[length] = 0;
  return static_cast<int>(length);
}

int FormatNumbered(WCHAR* out, size_t capacity, const WCHAR* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const int length = FormatNumberedV(out, capacity, format, arguments);
  va_end(arguments);
  return length;
}

int CollectFontProc(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM list) {
  auto* fonts = reinterpret_cast<FontList*>(list);
  if (!font || !fonts) return 1;
  auto* copy = new (std::nothrow) LOGFONTW(*font);
  if (!copy) return 1;
  try {
    fonts->push_back(copy);
  } catch (...) {
    delete copy;
  }
  return 1;
}

void FreeFontList(FontList& list) {
  for (LOGFONTW* font : list) delete font;
  list.clear();
}

}  // namespace Kvpf
