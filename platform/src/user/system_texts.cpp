#include "system_texts.h"
#include "pal/modules.h"
#include "pal/resources.h"

namespace pal::user {

std::u16string LoadSystemText(SystemText which) {
  // The layer itself stands behind kernel32.dll and holds the table; a text
  // is looked up in the user's interface language each time, so that a
  // change of that language shows on the next sheet or box.
  const WCHAR* text = nullptr;
  const int length = LoadStringW(GetModuleHandleW(u"kernel32.dll"), static_cast<UINT>(which),
                                 reinterpret_cast<LPWSTR>(&text), 0);
  return length > 0 && text ? std::u16string(text, static_cast<size_t>(length)) : std::u16string();
}

std::u16string FormatSystemText(SystemText which, std::initializer_list<std::u16string_view> inserts) {
  const std::u16string text = LoadSystemText(which);
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t next = i + 1 < text.size() ? text[i + 1] : u'\0';
    if (text[i] == u'%' && next >= u'1' && next <= u'9') {
      const size_t n = static_cast<size_t>(next - u'1');
      if (n < inserts.size()) out += *(inserts.begin() + n);
      ++i;
    } else if (text[i] == u'%' && next == u'%') {
      out += u'%';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace pal::user
