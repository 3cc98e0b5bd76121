// The push buttons on the sample's finishing details dialog: their
// captions, which stay usable without permission, the order of focus and
// reset of the defaults buttons, and the click a user abandons outside
// Cancel or a defaults button.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Button.h"
#include "controls_fixture.h"
#include "dialog_harness.h"
#include "resource.h"

namespace {

using namespace Kvpf;
using controls_test::Model;
using controls_test::UIInfo;

// Buttons of each action on the dialog's defaults button.
const char kButtons[] = R"(
*Dialog: DLG_D098_Buttons
{
    *Resource: RESDLL.StringRes.2500
    *PushButton: BTN_D098_Details
    {
        *Feature: FinishingDetails
        *Resource: RESDLL.StringRes.2505
    }
    *PushButton: BTN_D098_Menu
    {
        *Feature: FinishingMenu
        *Resource: RESDLL.StringRes.2505
    }
    *PushButton: BTN_D098_Versions
    {
        *Feature: OpenVersions
        *Resource: RESDLL.StringRes.2505
    }
    *PushButton: BTN_D098_Defaults
    {
        *Feature: Defaults
        *Resource: RESDLL.StringRes.2505
    }
    *PushButton: BTN_D098_DefaultAll
    {
        *Feature: DefaultAll
        *Resource: RESDLL.StringRes.2505
    }
    *PushButton: BTN_D098_Help
    {
        *Feature: Help
        *Resource: RESDLL.StringRes.2505
    }
}
)";

class Buttons : public controls_test::OnFinishingDetails {
 protected:
  Buttons() : OnFinishingDetails(kButtons) {}

  template <typename Button = CButton>
  std::unique_ptr<Button> Make(const std::string& name, UIInfo& ui) {
    auto button = std::make_unique<Button>(ui, model_->Data(), dialog_, name, "DLG_D093_FinishingDetails");
    EXPECT_TRUE(button->Initialize(nullptr));
    button->OnInitDialog(0);
    return button;
  }
  HWND Item(int id) { return GetDlgItem(dialog_, id); }

};

// A button that opens a dialog or a menu says so after its name ("OpenVersions"
// does not); without permission those and Help stay usable, the defaults
// buttons are dimmed.
TEST_F(Buttons, CaptionsTellWhatOpensAndOpeningButtonsStayUsableWithoutPermission) {
  struct Case {
    const char* name;
    const char16_t* caption;
    bool usable_without_permission;
  };
  const Case cases[] = {
      {"BTN_D098_Details", u"Finishing Details...", true}, {"BTN_D098_Menu", u"Stapling and Punching...", true},
      {"BTN_D098_Versions", u"About", true},               {"BTN_D098_Help", u"Help", true},
      {"BTN_D098_Defaults", u"Defaults", false},           {"BTN_D098_DefaultAll", u"Restore All", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool permission : {true, false}) {
      UIInfo ui(kUiDocument, permission);
      auto button = Make(c.name, ui);
      WCHAR text[64] = {};
      GetDlgItemTextW(dialog_, IDC_FDETAILS_DEFAULTS, text, 64);
      EXPECT_EQ(std::u16string(text), c.caption);
      EXPECT_EQ(IsWindowEnabled(Item(IDC_FDETAILS_DEFAULTS)) != FALSE, permission || c.usable_without_permission)
          << permission;
    }
  }
}

// "Default" takes the focus before it resets, so that an edit box hands
// in its value first; "DefaultAll" resets first.
class FocusAtReset : public CButton {
 public:
  using CButton::CButton;
  void RestoreDefaults() override { focused = GetFocus() == GetButtonWindow(); }
  void RestoreDefaultAll() override { focused = GetFocus() == GetButtonWindow(); }
  bool focused = false;
};

TEST_F(Buttons, DefaultsTakesTheFocusBeforeItResetsAndDefaultAllAfter) {
  struct Case {
    const char* name;
    bool focused_at_reset;
  };
  for (const Case& c : {Case{"BTN_D098_Defaults", true}, Case{"BTN_D098_DefaultAll", false}}) {
    SCOPED_TRACE(c.name);
    auto button = Make<FocusAtReset>(c.name, ui_);
    SetFocus(Item(IDC_FDETAILS_PAPERTYPE));
    CMsgInfo click(WM_COMMAND, MAKEWPARAM(IDC_FDETAILS_DEFAULTS, BN_CLICKED),
                   reinterpret_cast<LPARAM>(Item(IDC_FDETAILS_DEFAULTS)), dialog_);
    EXPECT_EQ(button->OnCommand(click), 1);
    EXPECT_EQ(button->focused, c.focused_at_reset);
    EXPECT_EQ(GetFocus(), Item(IDC_FDETAILS_DEFAULTS));
    EXPECT_TRUE(click.updatePosted);
  }
}

// An edit box that lost the focus to a defaults button while the mouse was
// down on it waits; a release outside the button (the right and bottom
// edges count as outside) hands it its focus-loss notice back, a release
// inside lets the click run without it.
TEST_F(Buttons, AReleaseOutsideTheButtonHandsTheWaitingEditBoxItsNoticeBack) {
  auto button = Make("BTN_D098_Defaults", ui_);
  HWND window = Item(IDC_FDETAILS_DEFAULTS);
  RECT client{};
  GetClientRect(window, &client);
  struct Case {
    int x, y;
    bool outside;
  };
  const Case cases[] = {
      {client.right - 1, client.bottom - 1, false}, {client.right, 2, true}, {2, client.bottom, true},
      {-1, 2, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    EXPECT_EQ(SendMessageW(window, WM_PENDINGKILLFOCUS, 0, IDC_FDETAILS_FUSER), 1);
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    EXPECT_EQ(model_->Value("IsDefultCancelBtnDown"), "True");
    SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(static_cast<WORD>(c.x), static_cast<WORD>(c.y)));
    EXPECT_EQ(model_->Value("IsDefultCancelBtnDown"), "False");
    MSG notice{};
    bool handed = false;
    while (PeekMessageW(&notice, dialog_, WM_COMMAND, WM_COMMAND, PM_REMOVE))
      handed = handed || notice.wParam == MAKEWPARAM(IDC_FDETAILS_FUSER, EN_KILLFOCUS);
    EXPECT_EQ(handed, c.outside);
    EXPECT_EQ(button->GetPendingCtrlId(), c.outside ? 0 : IDC_FDETAILS_FUSER);
  }
}

}  // namespace
