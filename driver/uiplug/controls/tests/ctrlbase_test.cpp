// The control base: the subclassing of windows, the display states on the
// windows, the permission rule, titles and tool-tip texts, access keys,
// help and the one bold title font of all controls.
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

#include <gtest/gtest.h>

#include "CtrlBase.h"
#include "StaticText.h"
#include "SubClassBase.h"
#include "ToolTip.h"
#include "controls_fixture.h"
#include "dialog_harness.h"
#include "pal/controls.h"
#include "pal/shell.h"
#include "resource.h"
#include "util/CoreUtil.h"

namespace {

using namespace Kvpf;
using controls_test::Model;
using controls_test::UIInfo;

// ---------------------------------------------------------------- subclassing

class Counting : public CSubClassBase {
 public:
  // WM_SETTEXT is counted and still passed on, so the window keeps its text. WM_GETTEXTLENGTH
  // never reaches the base: it ends here with a number no text of these tests has, which shows
  // that the object and not the window answered.
  LRESULT WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == WM_SETTEXT) ++texts;
    // The failure is tested before the fixed answer, so setting fail turns the same message from
    // an answer into an exception thrown inside a window procedure.
    if (message == WM_GETTEXTLENGTH && fail) throw std::invalid_argument("CLayoutHandler::GetLayoutTypeID()");
    if (message == WM_GETTEXTLENGTH) return 1234;
    return CSubClassBase::WindowProc(window, message, wparam, lparam);
  }
  int texts = 0;
  bool fail = false;
};

class SubClassing : public pal::test::SandboxTest {
 protected:
  // A procedure of the test's own gives a known address, against which the one kept by the object
  // can be compared.
  static LRESULT Original(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return DefWindowProcW(window, message, wparam, lparam);
  }
  // Makes a parentless window whose text is "start", five characters, which the length test counts
  // on. The caller destroys it.
  HWND Make() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &Original;
    wc.lpszClassName = u"SubclassTarget";
    RegisterClassExW(&wc);
    return CreateWindowExW(0, u"SubclassTarget", u"start", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  }
};

TEST_F(SubClassing, TheObjectSeesItsWindowsMessagesUntilTheWindowGoes) {
  Counting sub;
  EXPECT_FALSE(sub.Attach(nullptr));
  HWND window = Make();
  ASSERT_TRUE(sub.Attach(window));
  // All subclassed windows share one static procedure, so the object has to be found from the
  // window; the property holds the pointer to it.
  EXPECT_EQ(GetPropW(window, kSubClassProperty), &sub);
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC)), &CSubClassBase::SharedWindowProc);
  EXPECT_EQ(sub.GetPreviousProc(), &Original);
  // A second attach keeps the procedure it replaced the first time.
  ASSERT_TRUE(sub.Attach(window));
  // By now the window's current procedure is the shared one. Keeping that as the previous
  // procedure would make every message passed on come straight back, without end.
  EXPECT_EQ(sub.GetPreviousProc(), &Original);
  SetWindowTextW(window, u"changed");
  // One count for one change of text: attaching twice does not put the object into the chain
  // twice.
  EXPECT_EQ(sub.texts, 1);
  WCHAR text[16] = {};
  GetWindowTextW(window, text, 16);
  EXPECT_EQ(std::u16string(text), u"changed");  // passed on to the original
  DestroyWindow(window);
  // The object outlives the window here, so it must drop the handle by itself when the window is
  // destroyed.
  EXPECT_EQ(sub.GetWindow(), nullptr);
}

TEST_F(SubClassing, AHandlersLayoutErrorIsAnsweredAsAnUnhandledMessage) {
  Counting sub;
  HWND window = Make();
  ASSERT_TRUE(sub.Attach(window));
  EXPECT_EQ(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0), 1234);
  sub.fail = true;
  // The exception must not leave SendMessageW. The message goes on to the replaced procedure
  // instead, so the result is 5 and neither 1234 nor 0.
  EXPECT_EQ(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0), 5);  // "start", as the window itself answers
  DestroyWindow(window);
}

// ---------------------------------------------------------------- on the sample's dialog

class Controls : public pal::test::SandboxTest {
 protected:
  // The model has to exist before the dialog, because the dialog's template is taken from the
  // model's resource library.
  void SetUp() override {
    pal::ui::Reset();
    model_ = std::make_unique<Model>();
    dialog_ = NewDialog();
    ASSERT_NE(dialog_, nullptr);
  }
  // The print details dialog of the model's resource library, shown.
  HWND NewDialog() { return controls_test::ShowQuietDialog(model_->Data(), IDD_DLG_PRINT_DETAILS); }
  // The reverse of the set-up: the dialog goes before the model it was made from. The controls are
  // locals of the tests and are gone by then, so none of them outlives its data.
  void TearDown() override {
    DestroyWindow(dialog_);
    model_.reset();
    pal::ui::Reset();
  }

  // Makes a control and brings it to its first state, without a tool tip. Static texts take the
  // name of their dialog as a further constructor argument, so the branch is chosen at compile
  // time; an ordinary if would not compile for either kind. The result of Initialize is not
  // checked here.
  template <typename Control = CCtrlBase>
  std::unique_ptr<Control> Make(const std::string& name, int text_id = 0) {
    std::unique_ptr<Control> c;
    if constexpr (std::is_base_of_v<CStaticText, Control>)
      c = std::make_unique<Control>(ui_, model_->Data(), dialog_, name, "DLG_D090_PrintDetails", text_id);
    else
      c = std::make_unique<Control>(ui_, model_->Data(), dialog_, name, text_id);
    c->Initialize(nullptr);
    c->UpdateState(0);
    return c;
  }
  // A control bound to `feature` whatever its layout says.
  std::unique_ptr<CCtrlBase> Bound(const std::string& name, const std::string& feature, int text_id = 0) {
    // Initialize is not called: the display information is set by hand, which lets a test pair a
    // control's name with a feature that its layout does not give it.
    auto c = std::make_unique<CCtrlBase>(ui_, model_->Data(), dialog_, name, text_id);
    CDspInfo* info = CreateDspInfo(model_->Data(), feature, nullptr);
    // The information is brought up to date before the control gets it, since no UpdateState
    // follows to do so.
    info->Update(feature);
    c->SetDspInfo(info);
    return c;
  }
  HWND Item(int id) { return GetDlgItem(dialog_, id); }

  UIInfo ui_;
  std::unique_ptr<Model> model_;
  HWND dialog_ = nullptr;
};

TEST_F(Controls, DisplayStatesShowAndEnableTheControlAndItsTitle) {
  struct Case {
    int state;
    // The states are ordered: 8 hides, 7 shows but disables, and everything below 7 shows and
    // enables. The cases start with 8, so the later ones also prove that a hidden and disabled
    // window comes back.
    bool visible, enabled;
  } cases[] = {{8, false, false}, {7, true, false}, {6, true, true}, {0, true, true}, {3, true, true}};
  auto duplex = Make("CMB_D090_Duplex");
  ASSERT_EQ(duplex->GetCtrlWindow(), Item(IDC_DETAILS_DUPLEX));
  ASSERT_EQ(duplex->GetTitleWindow(), Item(IDC_DETAILS_DUPLEX_TITLE));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    duplex->SetDisplayState(c.state, nullptr);
    for (int id : {IDC_DETAILS_DUPLEX, IDC_DETAILS_DUPLEX_TITLE}) {
      // IsWindowVisible is true only while the parents are visible too, which is why the fixture
      // shows its dialog.
      EXPECT_EQ(IsWindowVisible(Item(id)) != FALSE, c.visible) << id;
      EXPECT_EQ(IsWindowEnabled(Item(id)) != FALSE, c.enabled) << id;
    }
  }
  // Without a title only the control's window changes.
  auto quality = Make("CMB_D090_ImageQuality");
  EXPECT_EQ(quality->GetTitleWindow(), nullptr);
  // An id of 0 stands for having no title; the next test checks that writing such a title harms no
  // other item.
  EXPECT_EQ(quality->GetTitleId(), 0);
  quality->SetDisplayState(8, nullptr);
  EXPECT_FALSE(IsWindowVisible(Item(IDC_DETAILS_QUALITY)));
  // The label beside the list is an item of its own and not this control's title, so it stays when
  // the list is hidden.
  EXPECT_TRUE(IsWindowVisible(Item(IDC_DETAILS_QUALITY_LABEL)));
  // One window alone.
  duplex->SetDisplayState(0, nullptr);
  // Both windows were just enabled by the call without a window. Naming one limits the change to
  // it, so the title is dimmed while the list stays enabled.
  duplex->SetDisplayState(7, Item(IDC_DETAILS_DUPLEX_TITLE));
  EXPECT_FALSE(IsWindowEnabled(Item(IDC_DETAILS_DUPLEX_TITLE)));
  EXPECT_TRUE(IsWindowEnabled(Item(IDC_DETAILS_DUPLEX)));
}

TEST_F(Controls, AControlWithoutATitleWritesNoOtherItem) {
  std::vector<std::u16string> before;
  // Walks every id from the first to the last, so it relies on resource.h numbering these items
  // consecutively.
  for (int id = IDC_DETAILS_QUALITY_TITLE; id <= IDC_DETAILS_RULE; ++id) {
    // The buffer is cleared on each turn, so an id without an item reads as empty instead of
    // repeating the text of the item before it.
    WCHAR text[128] = {};
    GetDlgItemTextW(dialog_, id, text, 128);
    before.push_back(text);
  }
  auto quality = Make("CMB_D090_ImageQuality");
  quality->UpdateTitle();  // to item 0, which the template does not hold
  for (int id = IDC_DETAILS_QUALITY_TITLE; id <= IDC_DETAILS_RULE; ++id) {
    WCHAR text[128] = {};
    GetDlgItemTextW(dialog_, id, text, 128);
    // The texts were stored in id order from the first id on, so the item two ids after it is
    // compared with before[2].
    EXPECT_EQ(text, before[static_cast<size_t>(id - IDC_DETAILS_QUALITY_TITLE)]) << id;
  }
}

TEST_F(Controls, AConstraintLevelReachesTheWindowsAfterTheRefresh) {
  auto duplex = Make("CMB_D090_Duplex");
  EXPECT_TRUE(IsWindowEnabled(Item(IDC_DETAILS_DUPLEX)));
  // Envelopes are printed on one side only: the sample's rules dim 2-sided
  // printing for them.
  model_->Set("PaperType", "Envelope");
  // Setting the paper alone is not enough: the levels are worked out by this refresh, so it has to
  // come before the level is read and before the control updates its state.
  model_->Data().RefreshConstrainedFeatures();
  const ConstraintLevel level = model_->Data().GetFeatureConstraintLevel("Duplex");
  duplex->UpdateState(0);
  // The expected state is derived from the level the model reports, so the test holds for whatever
  // level the rule gives and checks only that it reaches the control.
  EXPECT_EQ(duplex->GetDspState(), DisplayStateOfLevel(level, 0));
  // The same limit as above: a state of 7 or more must leave the window disabled.
  EXPECT_EQ(IsWindowEnabled(Item(IDC_DETAILS_DUPLEX)) != FALSE, duplex->GetDspState() < 7);
}

TEST_F(Controls, OnlyControlsOfTheModelsFeaturesStay) {
  CToolTip tip;
  ASSERT_TRUE(tip.Create(dialog_, 0));
  CCtrlBase known(ui_, model_->Data(), dialog_, "CMB_D090_Duplex", 0);
  CCtrlBase unknown(ui_, model_->Data(), dialog_, "CMB_D090_NotInTheLayout", 0);
  EXPECT_TRUE(known.Initialize(&tip));
  // A repeated call succeeds as well but must not register the window with the tip again; the tool
  // count below would then be 2.
  EXPECT_TRUE(known.Initialize(&tip));  // once
  EXPECT_FALSE(unknown.Initialize(&tip));
  // A control that failed to initialize must not answer to id 0 or to a null window, or a search
  // for the target of a message that has neither would find it.
  EXPECT_FALSE(unknown.IsCtrlId(0));
  EXPECT_FALSE(unknown.IsCtrlWindow(nullptr));
  EXPECT_EQ(SendMessageW(tip.GetWindow(), TTM_GETTOOLCOUNT, 0, 0), 1);  // the known control's window
  // 8 is the hidden state: a control without a feature reports itself as hidden.
  EXPECT_EQ(unknown.GetEffectiveState(), 8);
}

TEST_F(Controls, TitlesAreTheFormattedDisplayNameAndTheirString) {
  struct Case {
    const char* name;
    const char* feature;
    // With 0 the name is shown as it is; any other id names the string that formats it, as the
    // suffix string turns "Print Quality" into "Print Quality:".
    int text_id;
    const char16_t* shown;
  } cases[] = {
      {"TXT_D090_QualityTitle", "ImageQuality", IDS_TITLE_SUFFIX, u"Print Quality:"},
      {"TXT_D090_QualityTitle", "ImageQuality", 0, u"Print Quality"},
      // The variant for the control's own name.
      {"EDT_D005_RetrieveDocName", "RetrieveDocName", 0, u"Name of the Stored Document"},
      // A string that cannot be loaded: the display name, unformatted.
      {"EDT_D005_RetrieveDocName", "RetrieveDocName", 59999,
       u"Document Name\rEDT_D005_RetrieveDocName\rName of the Stored Document"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.text_id));
    auto control = Bound(c.name, c.feature, c.text_id);
    // A display name can hold variants, parted by \r: the general name, then a control's name
    // followed by the text for that control. EDT_D005_RetrieveDocName finds itself in second place
    // and so shows the third part. When the format string fails to load, the whole name comes back
    // unsplit.
    EXPECT_EQ(control->GetDisplayText(), c.shown);
  }
}

TEST_F(Controls, ToolTipsTakeTheirTextByTheLayoutType) {
  struct Case {
    const char* name;  // its layout type
    const char* feature;
    const char16_t* tip;
  } cases[] = {
      {"TXT_D090_QualityLabel", "ImageQuality", u""},             // 5: only the folding and stapling titles
      {"CMB_D090_ImageQuality", "ImageQuality", u"Print Quality:"},  // 9: the display text
      {"CMB_D090_ImageQuality", "Units", u"Units"},                // 9: the feature's name, no access key
      {"TXT_D090_QualityTitle", "ImageQuality", u"Print Quality"},  // 7: the feature's name
      {"CMB_D090_NotInTheLayout", "Units", u"Units"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.feature);
    // Every control gets the suffix string, so the colon tells the sources apart: a tip with it is
    // the control's display text, a tip without it is the plain name of the feature.
    auto control = Bound(c.name, c.feature, IDS_TITLE_SUFFIX);
    NMTTDISPINFOW info{};
    info.hdr.code = TTN_GETDISPINFOW;
    CMsgInfo msg(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info), dialog_);
    EXPECT_EQ(control->OnGetToolTipText(msg), 0);
    ASSERT_NE(info.lpszText, nullptr);
    EXPECT_EQ(std::u16string(info.lpszText), c.tip);
    // The notification carries only a pointer, which is read after the handler has returned. The
    // text must therefore be a member of the control; a local string would be gone by then.
    EXPECT_EQ(info.lpszText, control->GetText().c_str());  // kept by the control for the tip to read
  }
}

TEST_F(Controls, F1AsAHotKeyOnlyMovesTheFocus) {
  const std::u16string help = u"C:\\help\\Lumeno4200.chm";
  // The help file is put in place and named in the UI information before the control is asked for
  // help.
  core_test::PutText(help, "help");
  ui_.help_file = help;
  auto duplex = Make("CMB_D090_Duplex");
  model_->Set("IsHelpHotKeyDown", "True");
  CMsgInfo msg(WM_HELP, 0, 0, dialog_);
  EXPECT_EQ(duplex->OnHelp(msg), 0);
  // The flag is used up by the first WM_HELP. If it stayed set, the second one below would again
  // only move the focus.
  EXPECT_EQ(model_->Value("IsHelpHotKeyDown"), "False");
  EXPECT_EQ(GetFocus(), Item(IDC_DETAILS_DUPLEX));
  // Asks for the open help window of that type; null proves that the first message opened nothing.
  EXPECT_EQ(HtmlHelpW(nullptr, help.c_str(), HH_GET_WIN_HANDLE, reinterpret_cast<DWORD_PTR>(u"main")), nullptr);
  // Pressed as help, it opens the control's topic.
  EXPECT_EQ(duplex->OnHelp(msg), 0);
  HWND window = HtmlHelpW(nullptr, help.c_str(), HH_GET_WIN_HANDLE, reinterpret_cast<DWORD_PTR>(u"main"));
  ASSERT_NE(window, nullptr);
  WCHAR shown[128] = {};
  GetWindowTextW(window, shown, 128);
  // The title shows what was opened: the help file, "::" and the topic's path within it.
  EXPECT_EQ(std::u16string(shown), help + u"::/settings/duplex.htm");
  // Help windows do not belong to the dialog, so they are closed here before the label is tested.
  HtmlHelpW(nullptr, nullptr, HH_CLOSE_ALL, 0);
  // Without a topic nothing opens and there is no context menu.
  auto label = Make("TXT_D090_QualityLabel");
  // Starts as something other than empty, so the check proves that GetHelpTopic clears the string
  // when there is no topic.
  std::string topic = "x";
  label->GetHelpTopic(topic);
  EXPECT_EQ(topic, "");
  CMsgInfo menu(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Item(IDC_DETAILS_QUALITY_LABEL)), 0, dialog_);
  EXPECT_EQ(label->OnContextMenu(menu), 0);
}

TEST_F(Controls, OneBoldFontServesTheTitlesWhileAnyControlLives) {
  // The count is shared by all controls of the process. It has to start at zero, or a control left
  // over elsewhere would keep the font alive and spoil the checks below.
  ASSERT_EQ(CCtrlBase::GetLiveControlCount(), 0);
  auto first = Make<CStaticTextTitle>("TXT_D090_QualityTitle", IDS_TITLE_SUFFIX);
  first->OnInitDialog(0);
  HFONT bold = CCtrlBase::GetSharedBoldFont();
  ASSERT_NE(bold, nullptr);
  auto second = Make<CStaticTextWithGroup>("TXT_D090_QualityTitle");
  // The second control asks for the font by another way than the first, and still has to get the
  // existing handle instead of making a second font.
  second->OnFeatureRebound();
  EXPECT_EQ(CCtrlBase::GetSharedBoldFont(), bold);
  EXPECT_EQ(CCtrlBase::GetLiveControlCount(), 2);
  LOGFONTW face{};
  ASSERT_NE(GetObjectW(bold, sizeof face, &face), 0);
  EXPECT_EQ(face.lfWeight, 700);
  first.reset();
  // The control that made the font is gone, but one is still alive, so the font stays: it belongs
  // to the count and not to its maker.
  EXPECT_EQ(CCtrlBase::GetSharedBoldFont(), bold);
  second.reset();
  EXPECT_EQ(CCtrlBase::GetSharedBoldFont(), nullptr);
  // GetObjectW returns 0 for a handle that is no longer an object, so the font was really deleted
  // and not just forgotten.
  EXPECT_EQ(GetObjectW(bold, sizeof face, &face), 0);  // deleted
  // The next display's controls make it again.
  DestroyWindow(dialog_);
  dialog_ = NewDialog();
  auto again = Make<CStaticTextTitle>("TXT_D090_QualityTitle", IDS_TITLE_SUFFIX);
  again->OnInitDialog(0);
  // The shared handle was cleared with the font, so a new control makes a fresh one. Only its
  // existence is checked, since the system may hand out the same handle value again.
  EXPECT_NE(CCtrlBase::GetSharedBoldFont(), nullptr);
}

TEST_F(Controls, WindowsMoveByDialogUnitsAndTellWhetherTheirTextFits) {
  auto label = Make("TXT_D090_MarginLabel");
  HWND window = Item(IDC_DETAILS_MARGIN_LABEL);
  auto place = [&] {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
  };
  const RECT before = place();
  label->MoveByDialogUnits(SIZE{0, 0}, window);
  EXPECT_EQ(place().left, before.left);
  // Positive sizes move left and up. A dialog unit is a quarter of the average character width
  // across and an eighth of the character height down, so 8 by 16 is 8/4 = 2 characters and 16/8 =
  // 2 lines.
  label->MoveByDialogUnits(SIZE{8, 16}, window);  // two characters left, two lines up
  const RECT after = place();
  EXPECT_LT(after.left, before.left);
  EXPECT_LT(after.top, before.top);
  // Only the position may change; width and height stay as they were.
  EXPECT_EQ(after.right - after.left, before.right - before.left);
  EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
  label->MoveByDialogUnits(SIZE{-8, -16}, window);  // and back
  // The opposite move ends on the exact pixel, so converting the units must not lose anything
  // between the two directions.
  EXPECT_EQ(place().left, before.left);
  EXPECT_EQ(place().top, before.top);

  SetWindowTextW(window, u"Margin");
  EXPECT_TRUE(label->IsTextFitting(window));
  SetWindowTextW(window, u"A binding margin far too long for its label");
  EXPECT_FALSE(label->IsTextFitting(window));
  EXPECT_FALSE(label->IsTextFitting(nullptr));
}

// ---------------------------------------------------------------- of a model of the test's own

std::string PermissionDescription() {
  using controls_test::OwnFeature;
  // One feature for each kind of data the permission rule tells apart. The names are the test's
  // own; the rule has to go by the data type and property lines.
  return controls_test::OwnDescription({
      {"Document", {"a", "b"}, "    *OEMDataType: OEMDM_MUST\n"},
      {"UserSetting", {"a", "b"}, "    *OEMDataType: EXTERNAL\n    *Featuretype: POPUP\n"},
      {"Communication", {"a", "b"},
       "    *OEMDataType: EXTERNAL_PRINTERDATA\n    *FeatureProperty: DEVICE_COMMUNICATION\n"},
      {"DeviceOption", {"a", "b"}, "    *OEMDataType: EXTERNAL_PRINTERDATA\n    *FeatureProperty: DEVICE_OPTIONS\n"},
      {"Kept", {"a", "b"}, "    *OEMDataType: PRINTERDATA\n"},
  });
}

class OwnControls : public pal::test::SandboxTest {
 protected:
  // Needs no dialog, as only states and texts are asked for. A handler, where given, supplies the
  // constraint levels; it is held by pointer here, so callers keep it alive longer than the
  // control.
  std::unique_ptr<CCtrlBase> Bound(CSystemUIInfo& ui, Model& model, const std::string& feature,
                                   ICstHandler* handler = nullptr) {
    auto c = std::make_unique<CCtrlBase>(ui, model.Data(), nullptr, "CMB_T001_" + feature, 0);
    CDspInfo* info = CreateDspInfo(model.Data(), feature, handler);
    info->Update(feature);
    c->SetDspInfo(info);
    return c;
  }
};

TEST_F(OwnControls, WithoutPermissionOnlyTheDeviceSheetsOwnUserSettingsStayChangeable) {
  Model model(Model::Own{PermissionDescription()});
  struct Case {
    int ui_kind;
    const char* feature;
    // Without permission a state below 7 is raised to 7, while 7 and 8 stay, so a hidden control
    // is not brought back. On the device sheet UserSetting and Communication are exempt:
    // UserSetting keeps 6 there, whereas on the document sheet Communication goes from 6 to 7.
    int state, shown;
  } cases[] = {
      {kUiDocument, "Document", 0, 7},      {kUiDocument, "UserSetting", 0, 7}, {kUiDocument, "Communication", 6, 7},
      {kUiDevice, "Document", 0, 7},        {kUiDevice, "Kept", 0, 7},          {kUiDevice, "UserSetting", 0, 0},
      {kUiDevice, "UserSetting", 6, 6},     {kUiDevice, "Communication", 0, 0}, {kUiDevice, "DeviceOption", 0, 7},
      {kUiDevice, "UserSetting", 8, 8},     {kUiDocument, "Document", 8, 8},    {kUiDevice, "Kept", 7, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.feature) + " on sheet " + std::to_string(c.ui_kind) + " from " +
                 std::to_string(c.state));
    UIInfo refused(c.ui_kind, false);
    auto control = Bound(refused, model, c.feature);
    EXPECT_EQ(control->GetEnableState(c.state), c.shown);
    UIInfo allowed(c.ui_kind, true);
    EXPECT_TRUE(Bound(allowed, model, c.feature)->HasPermission());
  }
}

TEST_F(OwnControls, AccessKeysComeFromTheTitleOrElseTheOptions) {
  // Colour has a key in its title and in its option, so "C" alone shows that the title wins.
  // Finish has none in its title: its options give A and C, then Plain has no key and ends the
  // search, so the D of Dull is not reached.
  const std::string text =
      "*DXDSpecVersion: \"2.1\"\n"
      "*Feature: Colour\n{\n    *Name: \"&Colour\"\n    *OEMDataType: TEMPORARY\n    *InputType: PickOne\n"
      "    *DefaultOption: Auto\n    *Option: Auto\n    {\n        *Name: \"&Auto\"\n    }\n}\n"
      "*Feature: Finish\n{\n    *Name: \"Finish\"\n    *OEMDataType: TEMPORARY\n    *InputType: PickOne\n"
      "    *DefaultOption: Auto\n"
      "    *Option: Auto\n    {\n        *Name: \"&Automatic\"\n    }\n"
      "    *Option: Coated\n    {\n        *Name: \"&Coated\"\n    }\n"
      "    *Option: Plain\n    {\n        *Name: \"Plain\"\n    }\n"
      "    *Option: Dull\n    {\n        *Name: \"&Dull\"\n    }\n}\n"
      "*Feature: Trailing\n{\n    *Name: \"Last&\"\n    *OEMDataType: TEMPORARY\n    *InputType: PickOne\n"
      "    *DefaultOption: a\n    *Option: a\n}\n";
  Model model(Model::Own{text});
  UIInfo ui;
  struct Case {
    const char* name;
    const char* feature;
    // Levels for single options. A dimmed or hidden option is passed over without ending the
    // search: with Auto hidden, Coated still gives its C.
    std::vector<CstRecord> options;
    ConstraintLevel level;
    const char* keys;
  } cases[] = {
      {"the title's key", "Colour", {}, kCstNormal, "C"},
      {"the options' keys up to one without", "Finish", {}, kCstNormal, "AC"},
      {"dimmed options give none", "Finish", {{"Finish", "Coated", kCstDimout}}, kCstNormal, "A"},
      {"hidden options give none", "Finish", {{"Finish", "Auto", kCstHide}}, kCstNormal, "C"},
      {"a dimmed control gives none", "Colour", {}, kCstDimout, ""},
      {"a hidden control gives none", "Finish", {}, kCstHide, ""},
      {"a mark at the end gives none", "Trailing", {}, kCstNormal, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before the control, so it is destroyed after it.
    controls_test::LevelHandler handler;
    handler.options = c.options;
    handler.features[c.feature] = c.level;
    auto control = Bound(ui, model, c.feature, &handler);
    // A value that is never expected: the cases with no keys pass only if GetHotKeys empties the
    // string.
    std::string keys = "?";
    control->GetHotKeys(keys);
    EXPECT_EQ(keys, c.keys);
  }
}

}  // namespace

namespace {

// The unit setting's name in the user's language: its access key and the
// tip without it.
class Languages : public pal::test::SandboxTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(Languages, DisplayNamesCarryTheirAccessKeyInEveryLanguage) {
  sandbox_.Set("uilanguage", GetParam());
  // The language is fixed once for a process, so setting it has no effect after an earlier test
  // has asked for it. The test is then skipped, because the names would come in the other
  // language. The parameter is read as hexadecimal: "0x0411" is 1041.
  if (Kvpf::GetUserUILanguage() != std::stoul(GetParam(), nullptr, 16))
    GTEST_SKIP() << "this process fixed its UI language before";
  const bool japanese = std::string(GetParam()) == "0x0411";
  Model model;
  UIInfo ui;
  Kvpf::CCtrlBase control(ui, model.Data(), nullptr, "CMB_D090_ImageQuality", 0);
  Kvpf::CDspInfo* info = Kvpf::CreateDspInfo(model.Data(), "Units", nullptr);
  info->Update("Units");
  control.SetDspInfo(info);
  EXPECT_EQ(control.GetFeatureDisplayName(), japanese ? u"単位(&U)" : u"&Units");
  std::string keys;
  control.GetHotKeys(keys);
  // The key is the letter after the mark, wherever the mark stands: at the front in "&Units", in
  // brackets at the end in "単位(&U)".
  EXPECT_EQ(keys, "U");
  NMTTDISPINFOW tip{};
  Kvpf::CMsgInfo msg(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&tip), nullptr);
  control.OnGetToolTipText(msg);
  // The tip drops the mark. In Japanese the whole "(&U)" goes, since the bracketed letter is there
  // only for the key; in English only the "&" goes and the letter stays.
  EXPECT_EQ(std::u16string(tip.lpszText), japanese ? u"単位" : u"Units");
  EXPECT_EQ(info->GetOptionDisplayName(1), japanese ? u"インチ" : u"in");
}

INSTANTIATE_TEST_SUITE_P(EnglishAndJapanese, Languages, ::testing::Values("0x0409", "0x0411"));

}  // namespace
