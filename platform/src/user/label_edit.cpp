// The edit child in which a list view or a tree view edits a label: Enter
// keeps the text, Escape cancels, losing the focus keeps it; the owner is
// told through the function it gave and then lets the edit go.
#include "label_edit.h"

#include <algorithm>

#include "pal/strings.h"
#include "window_table.h"

namespace pal::user {
namespace {

constexpr UINT_PTR kLabelEditId = 0x4C45;

LRESULT LabelEditProc(HWND edit, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR, DWORD_PTR ref) {
  auto end = reinterpret_cast<LabelEditEnd>(ref);
  switch (message) {
    case WM_GETDLGCODE:
      return DLGC_WANTALLKEYS | DefSubclassProc(edit, message, wparam, lparam);
    case WM_KEYDOWN:
      if (wparam == VK_RETURN || wparam == VK_ESCAPE) {
        end(GetParent(edit), wparam == VK_RETURN);
        return 0;
      }
      break;
    case WM_KILLFOCUS:
      end(GetParent(edit), true);
      return 0;
    default:
      break;
  }
  return DefSubclassProc(edit, message, wparam, lparam);
}

}  // namespace

HWND BeginLabelEdit(HWND owner, const RECT& r, const std::u16string& text, LabelEditEnd end) {
  HWND edit = CreateWindowExW(0, u"Edit", text.c_str(), WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, r.left,
                              r.top, std::max<LONG>(r.right - r.left, 40), r.bottom - r.top, owner, nullptr, nullptr,
                              nullptr);
  if (!edit) return nullptr;
  SendMessageW(edit, WM_SETFONT, SendMessageW(owner, WM_GETFONT, 0, 0), FALSE);
  SendMessageW(edit, EM_SETSEL, 0, -1);
  SetWindowSubclass(edit, LabelEditProc, kLabelEditId, reinterpret_cast<DWORD_PTR>(end));
  SetFocus(edit);
  return edit;
}

std::u16string LabelEditText(HWND edit) {
  int n = GetWindowTextLengthW(edit);
  std::u16string text(static_cast<size_t>(std::max(n, 0)) + 1, u'\0');
  GetWindowTextW(edit, text.data(), n + 1);
  text.resize(static_cast<size_t>(std::max(n, 0)));
  return text;
}

void DropLabelEdit(HWND owner, HWND edit) {
  RemoveWindowSubclass(edit, LabelEditProc, kLabelEditId);
  DestroyWindow(edit);
  InvalidateRect(owner, nullptr, TRUE);
}

}  // namespace pal::user
