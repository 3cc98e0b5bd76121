// The display base over controls of the test's own that record what reaches
// them: the message dispatch and its results, the notification table, the
// order in which a message finds its control, the refresh of every control,
// the access keys, validation by the display the user is on, first focus
// and the reset of the measuring unit.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DspBase.h"
#include "controls_fixture.h"
#include "pal/actctx.h"
#include "pal/controls.h"

namespace {

using namespace Kvpf;
using controls_test::Model;
using controls_test::UIInfo;

// A control that answers what the test sets and counts what it is asked.
class Probe : public CCtrlBase {
 public:
  Probe(CSystemUIInfo& info, IDataMgr& data, const std::string& name, int id, HWND window = nullptr)
      : CCtrlBase(info, data, nullptr, name, 0), id_(id), window_(window) {}
  bool Initialize(CToolTip* tip) override {
    gotTip = tip != nullptr;
    return inModel;
  }
  bool IsCtrlId(int id) override { return id == id_; }
  bool IsCtrlWindow(HWND window) override { return window_ && window == window_; }
  bool IsTitleWindow(HWND window) override { return title && window == title; }
  bool IsValidatedOnlyWhenCurrent() override { return onlyWhenCurrent; }
  bool Validate() override {
    ++validated;
    return valid;
  }
  LRESULT UpdateState(LPARAM) override {
    ++updates;
    return updateBits;
  }
  LRESULT OnCommand(CMsgInfo&) override { return Hit("command"); }
  LRESULT OnHScroll(CMsgInfo&) override { return Hit("hscroll"); }
  LRESULT OnDateTimeChange(CMsgInfo&) override { return Hit("datetime"); }
  LRESULT OnDeltaPos(CMsgInfo&) override { return Hit("deltapos"); }
  LRESULT OnGetToolTipText(CMsgInfo&) override { return Hit("tooltip"); }
  LRESULT OnListKeyDown(CMsgInfo&) override { return Hit("listkey"); }
  LRESULT OnItemChanged(CMsgInfo&) override { return Hit("itemchanged"); }
  LRESULT OnDblClick(CMsgInfo&) override { return Hit("dblclick"); }
  LRESULT OnClick(CMsgInfo&) override { return Hit("click"); }
  LRESULT OnDrawItem(DRAWITEMSTRUCT*) override { return Hit("drawitem"); }
  LRESULT OnCtlColorStatic(CMsgInfo&) override { return Hit("ctlcolor"); }
  LRESULT OnHelp(CMsgInfo&) override { return Hit("help"); }
  LRESULT OnContextMenu(CMsgInfo&) override { return Hit("contextmenu"); }
  LRESULT OnDisplayEnd(LPARAM) override { return Hit("end"); }
  void GetHotKeys(std::string& out) override { out = keys; }
  bool IsUseToolTip() override { return true; }

  bool inModel = true;
  bool gotTip = false;
  bool onlyWhenCurrent = false;
  bool valid = true;
  int validated = 0;
  int updates = 0;
  LRESULT updateBits = 0;
  HWND title = nullptr;
  std::string keys;
  std::vector<std::string> hits;

 private:
  LRESULT Hit(const char* what) {
    hits.push_back(what);
    return 7;
  }
  int id_;
  HWND window_;
};

class Display : public CDspBasic {
 public:
  using CDspBasic::CDspBasic;
  HANDLE Create() override { return nullptr; }
};

class DisplayBase : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    model_ = std::make_unique<Model>();
    display_ = std::make_unique<Display>(ui_, model_->Data(), "DLG_D090_PrintDetails", true);
  }
  void TearDown() override {
    display_.reset();
    model_.reset();
  }
  Probe* Add(const std::string& name, int id, HWND window = nullptr) {
    auto* probe = new Probe(ui_, model_->Data(), name, id, window);
    display_->AddControl(probe);
    return probe;
  }
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    CMsgInfo msg(message, wParam, lParam, nullptr);
    return display_->OnMessage(msg);
  }

  UIInfo ui_;
  std::unique_ptr<Model> model_;
  std::unique_ptr<Display> display_;
};

TEST_F(DisplayBase, TakesItsTemplateAndHelpTopicFromTheLayout) {
  EXPECT_EQ(display_->GetResourceId(), 2400);
  EXPECT_EQ(display_->GetTitle(), u"Print Details");
  Display summary(ui_, model_->Data(), "DLG_D091_OutputSummary", true);
  EXPECT_EQ(summary.GetTitle(), u"Output Summary");
  Display position(ui_, model_->Data(), "DLG_D024_PrintPosition", true);
  EXPECT_EQ(position.GetResourceId(), 2600);
  EXPECT_TRUE(position.GetTitle().empty()) << "the layout names no title string";
  Display unknown(ui_, model_->Data(), "DLG_NotInTheLayout", true);
  EXPECT_EQ(unknown.GetResourceId(), 0);
}

// The controls are made kind by kind as the layout lists its elements, not in
// the order they stand in: a combo box standing between two check boxes is
// made, refreshed and offered messages before both.
TEST_F(DisplayBase, ControlsAreMadeKindByKindInTheLayoutsOrder) {
  Model model(R"(
*Dialog: DLG_D097_Order
{
    *Resource: RESDLL.StringRes.2400
    *CheckBox: CHK_D097_First
    {
        *Feature: Staple
    }
    *ComboBox: CMB_D097_Second
    {
        *Feature: Staple
    }
    *CheckBox: CHK_D097_Third
    {
        *Feature: Staple
    }
}
)",
              u"Lumeno Order");
  Display display(ui_, model.Data(), "DLG_D097_Order", true);
  display.CreateControls();
  std::vector<std::string> names;
  for (const auto& control : display.Controls()) names.push_back(control->GetName());
  EXPECT_EQ(names, (std::vector<std::string>{"CMB_D097_Second", "CHK_D097_First", "CHK_D097_Third"}));
}

TEST_F(DisplayBase, AControlWhoseFeatureIsNotInTheModelIsDropped) {
  auto* kept = new Probe(ui_, model_->Data(), "a", 1);
  auto* dropped = new Probe(ui_, model_->Data(), "b", 2);
  dropped->inModel = false;
  display_->AddControl(kept);
  display_->AddControl(dropped);
  ASSERT_EQ(display_->Controls().size(), 1u);
  EXPECT_EQ(display_->Controls().front().get(), kept);
  EXPECT_TRUE(kept->gotTip);
}

// WM_COMMAND and WM_HSCROLL answer 0 whatever the control answers; the
// other forwarded messages answer what the control does.
TEST_F(DisplayBase, MessagesReachTheirControlAndAnswerAsTheTableSays) {
  Probe* probe = Add("probe", 10);
  NMHDR header{nullptr, 10, 0};
  auto notify = [&](UINT code) {
    header.code = code;
    return Send(WM_NOTIFY, 10, reinterpret_cast<LPARAM>(&header));
  };
  DRAWITEMSTRUCT draw{};
  struct Case {
    const char* hit;
    std::function<LRESULT()> send;
    LRESULT result;
  };
  const std::vector<Case> cases = {
      {"command", [&] { return Send(WM_COMMAND, MAKEWPARAM(10, 0)); }, 0},
      {"drawitem", [&] { return Send(WM_DRAWITEM, 10, reinterpret_cast<LPARAM>(&draw)); }, 7},
      {"datetime", [&] { return notify(DTN_DATETIMECHANGE); }, 7},
      {"deltapos", [&] { return notify(UDN_DELTAPOS); }, 7},
      {"listkey", [&] { return notify(LVN_KEYDOWN); }, 7},
      {"itemchanged", [&] { return notify(LVN_ITEMCHANGED); }, 7},
      {"dblclick", [&] { return notify(NM_DBLCLK); }, 7},
      {"click", [&] { return notify(NM_CLICK); }, 7},
  };
  for (const auto& c : cases) {
    probe->hits.clear();
    EXPECT_EQ(c.send(), c.result) << c.hit;
    EXPECT_EQ(probe->hits, std::vector<std::string>{c.hit});
  }
  probe->hits.clear();
  EXPECT_EQ(notify(PSN_APPLY), 0) << "a code the table does not hold";
  EXPECT_EQ(Send(WM_HSCROLL), 0) << "no control by id or window";
  EXPECT_EQ(Send(WM_MOUSEMOVE), 0);
  EXPECT_TRUE(probe->hits.empty());
}

TEST_F(DisplayBase, PaletteMessagesRefreshEveryControlAsAnUpdateDoes) {
  Probe* first = Add("first", 1);
  Probe* second = Add("second", 2);
  first->updateBits = 1;
  second->updateBits = 4;
  for (UINT message : {WM_QUERYNEWPALETTE, WM_PALETTECHANGED, WM_UPDATECONTROLS})
    EXPECT_EQ(Send(message), 5) << message;
  EXPECT_EQ(first->updates, 3);
  EXPECT_EQ(second->updates, 3);
}

TEST_F(DisplayBase, ADisplayWithoutControlsRefreshesValidatesAndWritesAnEmptyKeyTable) {
  model_->Data().SetValue("HotKeyTable", "xy");
  EXPECT_EQ(Send(WM_UPDATECONTROLS), 0);
  CMsgInfo msg(WM_COMMAND, IDOK, 0, nullptr);
  EXPECT_TRUE(display_->Validate(msg));
  EXPECT_EQ(Send(WM_UPDATEHOTKEYTABLE), 0);
  EXPECT_EQ(model_->Value("HotKeyTable"), "");
}

TEST_F(DisplayBase, TheKeyTableJoinsTheControlsKeysInOrder) {
  Add("a", 1)->keys = "sq";
  Add("b", 2)->keys = "";
  Add("c", 3)->keys = "d";
  EXPECT_EQ(Send(WM_UPDATEHOTKEYTABLE), 0);
  EXPECT_EQ(model_->Value("HotKeyTable"), "sqd");
}

// Each control is tried by window, then by id, before the next: an earlier
// control whose id matches wins over a later one whose window does.
TEST_F(DisplayBase, TheFirstControlByWindowThenIdWins) {
  HWND window = reinterpret_cast<HWND>(0x1234);
  Probe* byId = Add("by_id", 20);
  Probe* byWindow = Add("by_window", 21, window);
  Probe* twin = Add("twin", 20);
  NMHDR header{window, 20, static_cast<UINT>(TTN_GETDISPINFOW)};
  CMsgInfo tip(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header), nullptr);
  EXPECT_EQ(display_->FindControl(tip), byId);
  CMsgInfo command(WM_COMMAND, MAKEWPARAM(20, 0), 0, nullptr);
  EXPECT_EQ(display_->FindControl(command), byId) << "not its twin";
  header.idFrom = reinterpret_cast<UINT_PTR>(window);
  header.code = static_cast<UINT>(TTN_GETDISPINFOW);
  EXPECT_EQ(display_->FindControl(tip), byWindow) << "the tool is its window";
  CMsgInfo null_notify(WM_NOTIFY, 0, 0, nullptr);
  EXPECT_EQ(display_->FindControl(null_notify), nullptr) << "a null header has no id";
  (void)twin;
}

TEST_F(DisplayBase, HelpAndContextMenuFallBackToTheControlWhoseTitleWasHit) {
  HWND title = reinterpret_cast<HWND>(0x4321);
  Probe* probe = Add("titled", 30);
  probe->title = title;
  HELPINFO help{sizeof(HELPINFO), HELPINFO_WINDOW, 0, title, 0, {}};
  EXPECT_EQ(Send(WM_HELP, 0, reinterpret_cast<LPARAM>(&help)), 7);
  EXPECT_EQ(Send(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(title), MAKELPARAM(5, 5)), 7);
  EXPECT_EQ(probe->hits, (std::vector<std::string>{"help", "contextmenu"}));
}

// A control validated only on the current display is left out elsewhere;
// the first failure ends the walk.
TEST_F(DisplayBase, ValidationFollowsTheDisplayTheUserIsOn) {
  Probe* edit = Add("edit", 1);
  edit->onlyWhenCurrent = true;
  edit->valid = false;
  Probe* after = Add("after", 2);
  CMsgInfo msg(WM_COMMAND, IDOK, 0, nullptr);
  struct Case {
    const char* current;
    bool readable;
    bool valid;
    int editChecks;
  };
  const Case cases[] = {
      {"TAB_T013_Basic", true, true, 0},
      {"DLG_D090_PrintDetails", true, false, 1},
      {"DLG_D090_PrintDetails", false, true, 0},  // unreadable: not current
  };
  for (const auto& c : cases) {
    edit->validated = after->validated = 0;
    model_->Data().SetValue("CurrentDisplay", c.current);
    model_->Data().unreadable = c.readable ? std::vector<std::string>{} : std::vector<std::string>{"CurrentDisplay"};
    EXPECT_EQ(display_->Validate(msg), c.valid) << c.current << c.readable;
    EXPECT_EQ(edit->validated, c.editChecks);
    EXPECT_EQ(after->validated, c.valid ? 1 : 0) << "the walk ends at the first failure";
  }
}

TEST_F(DisplayBase, DisplayEndReachesEveryControl) {
  Probe* a = Add("a", 1);
  Probe* b = Add("b", 2);
  CMsgInfo msg(WM_COMMAND, IDCANCEL, 0, nullptr);
  EXPECT_TRUE(display_->NotifyDisplayEnd(msg));
  EXPECT_EQ(a->hits, std::vector<std::string>{"end"});
  EXPECT_EQ(b->hits, std::vector<std::string>{"end"});
}

// The default is the user's measurement system (inches for the sandbox's
// U.S. user), not the description's own default, millimetres.
TEST_F(DisplayBase, TheUnitGoesBackToTheUsersDefaultUnlessItCannotBeRead) {
  model_->Set("Units", "Millimeter");
  display_->ResetUnits();
  EXPECT_EQ(model_->Value("Units"), "Inches");
  // A value that cannot be read is left as it is.
  model_->Data().unreadable = {"Units"};
  model_->Set("Units", "Millimeter");
  display_->ResetUnits();
  EXPECT_EQ(model_->Value("Units"), "Millimeter");
}

TEST_F(DisplayBase, ToolTipsAreOffOnlyWhenTheSettingSaysOff) {
  EXPECT_TRUE(display_->IsUseToolTip());
  model_->Set("pfsst_UseToolTip", "Off");
  EXPECT_FALSE(display_->IsUseToolTip());
  model_->Data().unreadable = {"pfsst_UseToolTip"};
  EXPECT_TRUE(display_->IsUseToolTip()) << "an unreadable setting leaves them on";
}

// The window a display is given makes its tool tip: a tip of version 6 of
// the common controls like the display's other windows, made with no
// context of the caller's active and leaving none active.
TEST_F(DisplayBase, ItsToolTipIsMadeUnderThePluginsContext) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = u"DisplayOwner";
  RegisterClassExW(&wc);
  HWND owner = CreateWindowExW(0, u"DisplayOwner", u"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_EQ(pal::ActiveCommonControlsVersion(), 5);
  display_->AttachWindow(owner);
  HWND tip = display_->GetToolTip().GetWindow();
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(pal::ui::CommonControlsVersion(tip), 6);
  EXPECT_EQ(pal::ActiveCommonControlsVersion(), 5);
  DestroyWindow(owner);
}

}  // namespace
