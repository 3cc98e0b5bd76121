// Menus from MENU resources (the resource compiler's menu templates) and
// their popups.
//
// A template is the classic menu template: a header of two WORDs (version 0,
// header size 0), then the items, each a WORD of MF_ flags, a WORD id unless
// it is a popup, and its NUL-terminated text; MF_POPUP items are followed by
// their own items, and MF_END (0x80) marks the last item of each level. An
// item with id 0 and no text is a separator. A template that runs past its
// end, nests deeper than 16 levels or has another version is refused with
// ERROR_INVALID_DATA; no menu is left behind.
#pragma once

#include "pal/user.h"

constexpr UINT MF_END = 0x0080;

PAL_EXPORT HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name);
PAL_EXPORT HMENU LoadMenuIndirectW(const void* menu_template);
// The popup at a position, or null.
PAL_EXPORT HMENU GetSubMenu(HMENU menu, int position);

namespace pal {
// LoadMenuIndirectW for a template of known size.
PAL_API HMENU LoadMenuFromBytes(const BYTE* data, size_t size);
}  // namespace pal
