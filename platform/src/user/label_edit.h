// The label-editing edit shared by the list and tree views.
#pragma once

#include <string>

#include "pal/user.h"

namespace pal::user {

// Called when the user ends the edit: `keep` false for Escape.
using LabelEditEnd = void (*)(HWND owner, bool keep);

// An edit child of `owner` over `r` holding `text`, all of it selected and
// in focus; null when it could not be made.
HWND BeginLabelEdit(HWND owner, const RECT& r, const std::u16string& text, LabelEditEnd end);
std::u16string LabelEditText(HWND edit);
// Lets the edit go (after the owner has told its parent).
void DropLabelEdit(HWND owner, HWND edit);

}  // namespace pal::user
