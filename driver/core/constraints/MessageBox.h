// The one place where the driver core shows a message box. The boxes go to
// the platform's MessageBoxW and, with the do-not-show-again check box, to
// the shell's SHMessageBoxCheckW; a test installs a presenter of its own that
// records each box and answers it.
#pragma once

#include <string>

#include "pal/types.h"

namespace Kvpf {

// Button codes of the answers.
inline constexpr int kAnswerNone = 0;  // the box could not be shown
inline constexpr int kAnswerOk = 1;
inline constexpr int kAnswerCancel = 2;
inline constexpr int kAnswerYes = 6;
inline constexpr int kAnswerNo = 7;

// Where the check box's choice is kept per value name, under HKEY_CURRENT_USER.
inline constexpr char16_t kDontShowAgainKey[] =
    u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\DontShowMeThisDialogAgain";

class IMessageBoxPresenter {
 public:
  virtual ~IMessageBoxPresenter() = default;
  virtual int Show(HWND owner, const std::u16string& text, const std::u16string& caption, UINT style) = 0;
  // `value_name` names the check box's registry value; `default_answer` is
  // the answer once the user has ticked it.
  virtual int ShowWithCheck(HWND owner, const std::u16string& text, const std::u16string& caption, UINT style,
                            int default_answer, const std::u16string& value_name) = 0;
};

int ShowMessageBox(HWND owner, const std::u16string& text, const std::u16string& caption, UINT style);
int ShowMessageBoxWithCheck(HWND owner, const std::u16string& text, const std::u16string& caption, UINT style,
                            int default_answer, const std::u16string& value_name);

// Replaces the presenter for this process (null restores the built-in one);
// answers the one it replaced.
IMessageBoxPresenter* SetMessageBoxPresenter(IMessageBoxPresenter* presenter);

}  // namespace Kvpf
