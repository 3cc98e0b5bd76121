// The texts of the system's own buttons and captions: what a property sheet,
// a message box and the common dialogs put on their buttons, in the user's
// interface language as a localised system gives them (the layer's own
// string table, res/system.rc).
#pragma once
#include <string>
#include "pal/types.h"

namespace pal::user {

enum class SystemText : UINT {
  kOk = 800,
  kCancel,
  kBack,
  kNext,
  kFinish,
  kApply,
  kHelp,
  kClose,
  kYes,
  kNo,
  kAbort,
  kRetry,
  kIgnore,
  kError,
};

std::u16string LoadSystemText(SystemText which);

}  // namespace pal::user
