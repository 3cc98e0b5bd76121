// What a dialog driven by a test shows: the text of one of its items, and
// the message boxes shown since the driver's last reset (caption and text).
#pragma once

#include <string>
#include <vector>

#include "pal/user.h"

namespace controls_test {

inline std::u16string ItemText(HWND dialog, int id) {
  WCHAR text[256] = {};
  GetDlgItemTextW(dialog, id, text, 256);
  return text;
}

inline std::vector<std::u16string> ShownMessages() {
  std::vector<std::u16string> boxes;
  for (const pal::ui::WindowShown& w : pal::ui::Shown())
    if (!w.text.empty()) boxes.push_back(w.caption + u": " + w.text);
  return boxes;
}

}  // namespace controls_test
