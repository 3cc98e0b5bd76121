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

}  // namespace pal::user
