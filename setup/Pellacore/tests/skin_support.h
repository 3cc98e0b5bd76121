// Test support of the skin's windows: skin dialogs made from a template in
// memory, modeless so that a test can look at them as they stand.
#pragma once

#include <cstring>
#include <memory>
#include <vector>

#include "pal/mfc/afxwin.h"
#include "skin/UXDialog.h"

namespace pellacore::test {

// A dialog template without controls, 8-point "MS Shell Dlg" at 10,10.
inline std::vector<WORD> SkinDialogTemplate(DWORD style) {
  std::vector<WORD> words(sizeof(DLGTEMPLATE) / sizeof(WORD), 0);
  DLGTEMPLATE head{style | DS_SETFONT, 0, 0, 10, 10, 200, 120};
  std::memcpy(words.data(), &head, sizeof head);
  for (WORD w : {WORD{0}, WORD{0}, WORD{'P'}, WORD{0}, WORD{8}}) words.push_back(w);
  for (char16_t c : std::u16string_view(u"MS Shell Dlg")) words.push_back(c);
  words.push_back(0);
  return words;
}

// A skin dialog on screen for the test's duration.
template <class Dialog = UXStyle::CUXDialog>
class ModelessSkinDialog {
 public:
  explicit ModelessSkinDialog(DWORD style = WS_POPUP | WS_VISIBLE, CWnd* owner = nullptr)
      : template_(SkinDialogTemplate(style)) {
    dialog_.CreateIndirect(reinterpret_cast<LPCDLGTEMPLATEW>(template_.data()), owner);
  }
  ~ModelessSkinDialog() {
    if (dialog_.m_hWnd) dialog_.DestroyWindow();
  }
  Dialog& operator*() { return dialog_; }
  Dialog* operator->() { return &dialog_; }
  HWND hwnd() const { return dialog_.m_hWnd; }

 private:
  std::vector<WORD> template_;
  Dialog dialog_;
};

}  // namespace pellacore::test
