// The read-only summary boxes: a click into one moves the focus on to the
// next tab stop and opens the box's menu; the field has no context menu of
// its own and looks like an editable field.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "EditBox.h"
#include "control_host.h"
#include "controls_fixture.h"

namespace {

using namespace Kvpf;
using controls_test::Model;
using controls_test::UIInfo;

// GetMenuName answers with whatever the test put in menu, and OpenMenu notes the name before
// running the base class, so the real opening code still decides the result.
class Summary : public CEditBox_Summary {
 public:
  using CEditBox_Summary::CEditBox_Summary;
  void GetMenuName(std::string& out) override { out = menu; }
  bool OpenMenu(const std::string& name) override {
    opened = name;
    return CEditBox_Summary::OpenMenu(name);
  }
  std::string menu;
  // The dash means OpenMenu was not reached. The first case expects an empty name here, so a
  // default of "" would pass even without a call.
  std::string opened = "-";
};

class SummaryBox : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    model_ = std::make_unique<Model>(
        "\n*Dialog: DLG_D095_Summary\n{\n    *Resource: RESDLL.StringRes.2600\n"
        "    *EditBox: EDT_Summary\n    {\n        *Feature: PrintPositionName\n"
        "        *Resource: RESDLL.StringRes.10\n    }\n}\n");
  }
  void TearDown() override { model_.reset(); }
  UIInfo ui_;
  std::unique_ptr<Model> model_;
};

TEST_F(SummaryBox, NeverKeepsTheFocusAndHasNoContextMenu) {
  pal::test::ControlHost host(200, 100);
  HWND field = host.Add(u"Edit", WS_VISIBLE | WS_TABSTOP | ES_READONLY, 0, 0, 100, 20, 10);
  // A second tab stop gives the focus somewhere to go when the field passes it on.
  HWND next = host.Add(u"Button", WS_VISIBLE | WS_TABSTOP, 0, 40, 100, 20, 11);
  struct Case {
    const char* menu;
    bool opened;
  };
  for (const Case& c : {Case{"", false}, Case{"MN_NoSuchMenu", true}}) {
    SCOPED_TRACE(c.menu);
    Summary box(ui_, model_->Data(), host.window(), "EDT_Summary");
    box.menu = c.menu;
    box.OnInitDialog(0);
    SetFocus(field);
    // The notification is built by hand as the field's parent would get it: control id 10 in the
    // low word, the code in the high word, the field in lParam.
    CMsgInfo msg(WM_COMMAND, MAKEWPARAM(10, EN_SETFOCUS), reinterpret_cast<LPARAM>(field), host.window());
    EXPECT_EQ(box.OnCommand(msg), 1);
    EXPECT_EQ(GetFocus(), next);
    EXPECT_EQ(box.opened, c.menu);
    EXPECT_EQ(msg.updatePosted, c.opened) << "an opened menu refreshes the display";
  }
}

TEST_F(SummaryBox, TheFieldLooksEditable) {
  pal::test::ControlHost host(200, 100);
  Summary box(ui_, model_->Data(), host.window(), "EDT_Summary");
  HDC dc = GetDC(host.window());
  CMsgInfo msg(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), 0, host.window());
  // Windows asks for a read-only edit's colours with WM_CTLCOLORSTATIC. The returned brush fills
  // the field, while the DC's two colours draw the text, so all three are checked.
  EXPECT_EQ(box.OnCtlColorStatic(msg), reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW)));
  EXPECT_EQ(GetBkColor(dc), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(GetTextColor(dc), GetSysColor(COLOR_WINDOWTEXT));
  ReleaseDC(host.window(), dc);
  CSubClass_Summary subclass;
  HWND field = host.Add(u"Edit", WS_VISIBLE, 0, 0, 100, 20, 12);
  ASSERT_TRUE(subclass.Attach(field));
  // An answer of 1 shows the subclass took the message itself.
  for (UINT message : {WM_CONTEXTMENU, WM_RBUTTONDOWN, WM_RBUTTONUP})
    EXPECT_EQ(SendMessageW(field, message, 0, 0), 1) << message;
  // The window goes while its subclass still lives.
  DestroyWindow(field);
}

}  // namespace
