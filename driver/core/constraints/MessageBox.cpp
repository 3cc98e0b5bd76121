// The built-in presenter answers as a host without a desktop does: nothing
// is shown, the box is written to the debug output and answered "not
// shown"; a box whose check box was ticked before answers its default.
#include "constraints/MessageBox.h"

#include <atomic>

#include "pal/errors.h"
#include "pal/registry.h"
#include "util/CoreUtil.h"

namespace Kvpf {

namespace {

bool IsSuppressed(const std::u16string& value_name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kDontShowAgainKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  const bool found = RegQueryValueExW(key, value_name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
  RegCloseKey(key);
  return found;
}

class HeadlessPresenter final : public IMessageBoxPresenter {
 public:
  int Show(HWND, const std::u16string& text, const std::u16string& caption, UINT style) override {
    DebugTrace(u"message box (style 0x%x) not shown: %s: %s\n", style, caption.c_str(), text.c_str());
    return kAnswerNone;
  }
  int ShowWithCheck(HWND owner, const std::u16string& text, const std::u16string& caption, UINT style,
                    int default_answer, const std::u16string& value_name) override {
    if (IsSuppressed(value_name)) return default_answer;
    return Show(owner, text, caption, style);
  }
};

HeadlessPresenter g_headless;
std::atomic<IMessageBoxPresenter*> g_presenter{nullptr};

IMessageBoxPresenter& Presenter() {
  IMessageBoxPresenter* p = g_presenter.load();
  return p ? *p : g_headless;
}

}  // namespace

int ShowMessageBox(HWND owner, const std::u16string& text, const std::u16string& caption, UINT style) {
  return Presenter().Show(owner, text, caption, style);
}

int ShowMessageBoxWithCheck(HWND owner, const std::u16string& text, const std::u16string& caption, UINT style,
                            int default_answer, const std::u16string& value_name) {
  return Presenter().ShowWithCheck(owner, text, caption, style, default_answer, value_name);
}

IMessageBoxPresenter* SetMessageBoxPresenter(IMessageBoxPresenter* presenter) {
  return g_presenter.exchange(presenter);
}

}  // namespace Kvpf
