// The keys a text field hands to its dialog: F1, Alt+D, Alt+H and Alt with
// an access key of the dialog (digits and letters of either case), each
// with a field whose text can or cannot be taken.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "HotKeyEvent.h"
#include "control_host.h"
#include "controls_fixture.h"

namespace {

using namespace Kvpf;
using controls_test::Model;
using controls_test::UIInfo;

// A control whose field holds a text that can or cannot be taken, and that
// counts the help it is asked for.
class Field : public CCtrlBase {
 public:
  Field(CSystemUIInfo& ui, IDataMgr& data, bool valid) : CCtrlBase(ui, data, nullptr, "EDT_Test", 3), valid(valid) {}
  bool ValidateOnApply() override {
    ++checks;
    return valid;
  }
  // The check before a hot key acts: the same answer.
  bool ValidateForHotKey() override { return ValidateOnApply(); }
  LRESULT OnHelp(CMsgInfo& /*msg*/) override {
    ++helps;
    return 0;
  }
  bool valid;
  int checks = 0;
  int helps = 0;
};

class HotKeys : public pal::test::SandboxTest {
 protected:
  void SetUp() override { model_ = std::make_unique<Model>(); }
  void TearDown() override { model_.reset(); }
  UIInfo ui_;
  std::unique_ptr<Model> model_;
};

TEST_F(HotKeys, EachKeyIsHandledAsTheDialogWantsIt) {
  struct Case {
    const char* name;
    UINT message;
    WPARAM key;
    bool valid;
    LRESULT handled;
    const char* help_down;    // "IsHelpHotKeyDown" afterwards
    const char* cancel_down;  // "IsDefultCancelBtnDown" afterwards
    int helps;
    bool focus_back;  // the focus put back into the field
  };
  const Case cases[] = {
      {"F1, text taken: help", WM_KEYDOWN, VK_F1, true, 1, "True", "False", 1, false},
      {"F1, text refused: no help", WM_KEYDOWN, VK_F1, false, 1, "True", "False", 0, false},
      {"another key goes to the field", WM_KEYDOWN, 'A', true, 0, "False", "False", 0, false},
      {"Alt+D: the defaults and cancel buttons let the field go", WM_SYSKEYDOWN, 'D', false, 1, "False", "True", 0,
       false},
      {"Alt+H, text refused", WM_SYSKEYDOWN, 'H', false, 1, "True", "False", 0, false},
      {"Alt+H, text taken", WM_SYSKEYDOWN, 'H', true, 1, "False", "False", 0, false},
      {"Alt+1 matches the button's access key 1", WM_SYSKEYDOWN, '1', false, 1, "False", "False", 0, true},
      {"Alt+K matches access key k", WM_SYSKEYDOWN, 'K', false, 1, "False", "False", 0, true},
      {"Alt+Z matches access key Z", WM_SYSKEYDOWN, 'Z', false, 1, "False", "False", 0, true},
      {"Alt+Z with a text taken moves on", WM_SYSKEYDOWN, 'Z', true, 1, "False", "False", 0, false},
      {"Alt+Q matches nothing", WM_SYSKEYDOWN, 'Q', false, 1, "False", "False", 0, false},
      {"Alt+F5 is no access key", WM_SYSKEYDOWN, VK_F1 + 4, false, 0, "False", "False", 0, false},
  };
  pal::test::ControlHost host(200, 100);
  HWND edit = host.Add(u"Edit", WS_VISIBLE | WS_TABSTOP, 0, 0, 100, 20, 10);
  HWND other = host.Add(u"Button", WS_VISIBLE | WS_TABSTOP, 0, 40, 100, 20, 11);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IDataMgr& data = model_->Data();
    data.SetValue("IsHelpHotKeyDown", "False");
    data.SetValue("IsDefultCancelBtnDown", "False");
    data.SetValue("HotKeyTable", "1kZ");
    Field field(ui_, data, c.valid);
    SetFocus(other);
    CMsgInfo msg(c.message, c.key, 0, host.window());
    EXPECT_EQ(CHotKeyEvent(msg, data, field, edit, host.window()).OnKey(), c.handled);
    EXPECT_EQ(model_->Value("IsHelpHotKeyDown"), c.help_down);
    EXPECT_EQ(model_->Value("IsDefultCancelBtnDown"), c.cancel_down);
    EXPECT_EQ(field.helps, c.helps);
    EXPECT_EQ(GetFocus() == edit, c.focus_back);
  }
}

TEST_F(HotKeys, LettingGoOfAltDEndsTheCancelPress) {
  IDataMgr& data = model_->Data();
  Field field(ui_, data, true);
  data.SetValue("IsDefultCancelBtnDown", "True");
  CMsgInfo up(WM_SYSKEYUP, 'D', 0, nullptr);
  EXPECT_EQ(CHotKeyEvent(up, data, field, nullptr, nullptr).OnKey(), 1);
  EXPECT_EQ(model_->Value("IsDefultCancelBtnDown"), "False");
  CMsgInfo other(WM_SYSKEYUP, 'E', 0, nullptr);
  EXPECT_EQ(CHotKeyEvent(other, data, field, nullptr, nullptr).OnKey(), 0);
}

// The delete action's fields keep the focus on Alt+D while their text is
// refused, and press nothing.
TEST_F(HotKeys, TheDeleteActionKeepsARefusedFieldOnAltD) {
  pal::test::ControlHost host(200, 100);
  HWND edit = host.Add(u"Edit", WS_VISIBLE | WS_TABSTOP, 0, 0, 100, 20, 10);
  HWND other = host.Add(u"Button", WS_VISIBLE | WS_TABSTOP, 0, 40, 100, 20, 11);
  IDataMgr& data = model_->Data();
  for (bool valid : {false, true}) {
    data.SetValue("IsDefultCancelBtnDown", "False");
    Field field(ui_, data, valid);
    SetFocus(other);
    CMsgInfo msg(WM_SYSKEYDOWN, 'D', 0, host.window());
    EXPECT_EQ(CHotKeyEvent_DeleteAction(msg, data, field, edit, host.window()).OnKey(), 1);
    EXPECT_EQ(GetFocus() == edit, !valid);
    EXPECT_EQ(model_->Value("IsDefultCancelBtnDown"), valid ? "True" : "False");
  }
}

}  // namespace
