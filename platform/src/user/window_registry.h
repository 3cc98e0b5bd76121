// The top-level windows of the other programs of the root (FindWindowW).
#pragma once

#include <string_view>

#include "pal/types.h"

namespace pal::user {

void NoteTopLevelWindow(HWND window, std::u16string_view class_name);
void ForgetTopLevelWindow(HWND window);
// A window of that class (ignoring case) of another living program, or null.
HWND FindForeignWindow(std::u16string_view class_name);
// The program of a window FindForeignWindow answered; 0 for a window of ours.
DWORD ForeignWindowProcess(HWND window);

}  // namespace pal::user
