// Menus built from menu templates; every read is bounds-checked.
#include <cstring>
#include <limits>
#include <string>

#include "pal/errors.h"
#include "pal/menu_resources.h"
#include "pal/resources.h"

namespace {

// Turns the bytes of a binary menu template into a tree of live menus. LoadMenuW finds the
// resource and LoadMenuIndirectW takes a bare pointer; both end in pal::LoadMenuFromBytes, which
// checks the header and hands one cursor to ReadItems. The recursion shares that cursor by
// reference, so a submenu's items are consumed in place and its parent resumes just after them.
struct Reader {
  const BYTE* data;
  size_t size;
  size_t at = 0;
  bool Word(WORD* out) {
    // `at` never passes `size`, so the subtraction cannot wrap.
    if (size - at < 2) return false;
    std::memcpy(out, data + at, 2);
    at += 2;
    return true;
  }
  bool Text(std::u16string* out) {
    out->clear();
    for (;;) {
      WORD c = 0;
      if (!Word(&c)) return false;
      if (c == 0) return true;
      out->push_back(static_cast<char16_t>(c));
    }
  }
};

// Appends one level of items to `menu`; false for a malformed template.
bool ReadItems(Reader& r, HMENU menu, int depth) {
  // Bounds the recursion whatever the bytes say: the top level is 0, so 17 levels are read.
  if (depth > 16) return false;
  for (;;) {
    WORD flags = 0, id = 0;
    if (!r.Word(&flags)) return false;
    const bool popup = (flags & MF_POPUP) != 0;
    // A popup entry has no id word; its text follows the flags directly.
    if (!popup && !r.Word(&id)) return false;
    std::u16string text;
    if (!r.Text(&text)) return false;
    const UINT keep = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | 0x20 | 0x40 | 0x4000);
    if (popup) {
      HMENU sub = CreatePopupMenu();
      if (!sub) return false;
      // Until AppendMenuW succeeds no menu holds `sub`, so a failure must destroy it here.
      if (!ReadItems(r, sub, depth + 1) ||
          !AppendMenuW(menu, MF_POPUP | keep, reinterpret_cast<UINT_PTR>(sub), text.c_str())) {
        DestroyMenu(sub);
        return false;
      }
    } else if (id == 0 && text.empty()) {
      if (!AppendMenuW(menu, MF_SEPARATOR, 0, nullptr)) return false;
    } else if (!AppendMenuW(menu, MF_STRING | keep, id, text.c_str())) {
      return false;
    }
    if (flags & MF_END) return true;
  }
}

}  // namespace

HMENU pal::LoadMenuFromBytes(const BYTE* data, size_t size) {
  Reader r{data, size};
  WORD version = 0, header = 0;
  // The null test comes before the first read, and the header length is compared with what is left
  // before it is skipped.
  if (!data || !r.Word(&version) || !r.Word(&header) || version != 0 || header > size - r.at) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  r.at += header;
  HMENU menu = CreateMenu();
  if (!menu) return nullptr;
  if (!ReadItems(r, menu, 0)) {
    DestroyMenu(menu);
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  return menu;
}

HMENU LoadMenuIndirectW(const void* menu_template) {
  // The caller's template carries its own end marks; it is read as far as
  // they say.
  return pal::LoadMenuFromBytes(static_cast<const BYTE*>(menu_template),
                                menu_template ? std::numeric_limits<size_t>::max() / 2 : 0);
}

HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name) {
  HRSRC found = FindResourceW(instance, name, RT_MENU);
  if (!found) return nullptr;
  HGLOBAL data = LoadResource(instance, found);
  const void* bytes = data ? LockResource(data) : nullptr;
  if (!bytes) return nullptr;
  return pal::LoadMenuFromBytes(static_cast<const BYTE*>(bytes), SizeofResource(instance, found));
}

HMENU GetSubMenu(HMENU menu, int position) {
  MENUITEMINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_SUBMENU;
  // TRUE makes the lookup by position; an item without a submenu gives null too.
  if (position < 0 || !GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &info)) return nullptr;
  return info.hSubMenu;
}
