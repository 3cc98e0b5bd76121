// The display information of the controls: the class a feature's description
// asks for, its limits, the display and option states from the constraint
// levels, the list positions around hidden options, the changes under the
// constraint rules, and the message functions of the change flow.
#include <memory>
#include <string>
#include <typeinfo>

#include <gtest/gtest.h>

#include "DspInfo.h"
#include "constraints/CstMessage.h"
#include "controls_fixture.h"
#include "features/FeatureHelpers.h"
#include "pal/controls.h"

namespace {

using namespace Kvpf;
using controls_test::LevelHandler;
using controls_test::Model;
using controls_test::OwnDescription;

// Features of every shape the factory tells apart.
std::string ShapesDescription() {
  // Each entry holds a feature's name, its options and further attribute lines. "SelValue" and
  // "ValLen" carry two competing attributes on purpose, so that the factory's order of preference
  // shows; "NoMin" and "Plain" leave limits out, so that the defaults show.
  return OwnDescription({
      {"Sel", {"a", "b"}, ""},
      {"SelText", {"a", "b"}, "    *MaxLength: 16\n"},
      {"SelValue", {"a", "b"}, "    *MaxValue: 9\n"},
      {"Val", {}, "    *InputType: Integer\n    *MaxValue: 999\n    *MinValue: -10\n    *DefaultOption: \"5\"\n"},
      {"WideVal", {}, "    *InputType: Integer\n    *MaxValue: 999\n    *MinValue: -1000\n    *DefaultOption: \"5\"\n"},
      {"ValLen", {}, "    *InputType: Integer\n    *MaxValue: 50\n    *MaxLength: 8\n    *DefaultOption: \"5\"\n"},
      {"NoMin", {}, "    *InputType: Integer\n    *MaxValue: 7\n    *DefaultOption: \"5\"\n"},
      {"Txt", {}, "    *InputType: Text\n    *DataType: STR(16)\n    *MaxLength: 8\n    *MinLength: 2\n    *DefaultOption: \"\"\n"},
      {"Plain", {}, "    *InputType: Text\n    *DefaultOption: \"\"\n"},
      {"Five", {"o0", "o1", "o2", "o3", "o4"}, ""},
  });
}

// Works on a model built from the shapes alone, so a test may rely on option positions and limits
// without regard to the sample model.
class DspInfoShapes : public pal::test::SandboxTest {
 protected:
  void SetUp() override { model_ = std::make_unique<Model>(Model::Own{ShapesDescription()}); }
  // Creates an info as the program does and binds it with its first Update; before that it reports
  // no feature. The null check is an EXPECT with an if, because gtest's ASSERT macros cannot be
  // used in a function that returns a value. A handler is passed as a bare pointer, so the tests
  // declare it ahead of the info and it outlives it.
  std::unique_ptr<CDspInfo> Bound(const std::string& feature, ICstHandler* handler = nullptr) {
    std::unique_ptr<CDspInfo> info(CreateDspInfo(model_->Data(), feature, handler));
    EXPECT_NE(info, nullptr);
    if (info) info->Update(feature);
    return info;
  }
  std::unique_ptr<Model> model_;
};

// Options win over both limits: "SelValue" has a MaxValue of 9 and is still a plain selection,
// while a MaxLength beside options gives the text selection. Without options MaxValue wins over
// MaxLength, as "ValLen" shows with both. A name the model does not know yields the base class,
// not null.
TEST_F(DspInfoShapes, TheFactoryChoosesTheClassByOptionsThenMaxValueThenMaxLength) {
  struct Case {
    const char* feature;
    // Held by reference, since a type_info cannot be copied.
    const std::type_info& type;
  } cases[] = {
      {"Sel", typeid(CDspInfo_Select)},          {"SelText", typeid(CDspInfo_SelectText)},
      {"SelValue", typeid(CDspInfo_Select)},     {"Val", typeid(CDspInfo_Value)},
      {"ValLen", typeid(CDspInfo_Value)},        {"Txt", typeid(CDspInfo_Text)},
      {"Plain", typeid(CDspInfo)},               {"NotAFeature", typeid(CDspInfo)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.feature);
    std::unique_ptr<CDspInfo> info(CreateDspInfo(model_->Data(), c.feature, nullptr));
    ASSERT_NE(info, nullptr);
    // Compares the exact dynamic type, so a class derived from the expected one would fail here.
    EXPECT_EQ(typeid(*info), c.type);
    EXPECT_EQ(info->GetFeature(), "");  // bound by the first refresh only
  }
}

// A number has no length of its own here: the maximum length is that of the longer of its two
// limits when written out, sign included. "-1000" needs 5 characters, "999" and "-10" need 3, and
// a lone maximum of 7 needs 1. A minimum value that is not given counts as 0, and so does the
// minimum length of "SelText".
TEST_F(DspInfoShapes, NumberAndTextLimitsComeFromTheAttributes) {
  struct Case {
    const char* feature;
    int max_length, min_length, max_value, min_value;
  } cases[] = {
      {"Val", 3, 1, 999, -10},     // "999" is longer than "-10"
      {"WideVal", 5, 1, 999, -1000},  // "-1000" is longer than "999"
      {"NoMin", 1, 1, 7, 0},
      {"Txt", 8, 2, 0, 0},
      {"SelText", 16, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.feature);
    auto info = Bound(c.feature);
    EXPECT_EQ(info->GetMaxLength(), c.max_length);
    EXPECT_EQ(info->GetMinLength(), c.min_length);
    EXPECT_EQ(info->GetMaxValue(), c.max_value);
    EXPECT_EQ(info->GetMinValue(), c.min_value);
  }
}

// A text emptied in the model (defaults, a favorite, a rule) empties the
// text the control shows, and is not written back over the empty value; a
// text typed over a value that was always empty stays until it is stored.
TEST_F(DspInfoShapes, AnEmptiedValueEmptiesTheShownText) {
  // "Txt" starts with an empty value, so the info and the model agree before anything is typed.
  auto info = Bound("Txt");
  info->SetText(u"typed");
  // False means that nothing shown had to change: the model's value was empty before and still is,
  // so the typed text is left alone.
  EXPECT_FALSE(info->LoadValue());
  EXPECT_EQ(info->GetText(), u"typed");
  model_->Set("Txt", "abc");
  ASSERT_TRUE(info->LoadValue());
  ASSERT_EQ(info->GetText(), u"abc");
  // Here the value goes from "abc" to empty, and that change is what lets an empty value replace
  // the shown text.
  model_->Set("Txt", "");
  EXPECT_TRUE(info->LoadValue());
  EXPECT_EQ(info->GetText(), u"");
  EXPECT_FALSE(info->LoadValue());
  // The shown text is now empty like the stored one, so there is nothing to write and the save
  // reports false.
  EXPECT_FALSE(info->SaveValue());
  EXPECT_EQ(model_->Value("Txt"), "");
}

TEST_F(DspInfoShapes, FeatureLevelsGiveDisplayStates) {
  struct Case {
    ConstraintLevel level;
    int state;  // from a state of 6 before
  } cases[] = {
      {kCstNormal, 0}, {kCstShow, 0},       {kCstChecked, 6},     {kCstDimout, 7}, {kCstHide, 8},
      {kCstChange, 6}, {kCstNotAllow, 6},   {kCstSilentChange, 6}, {kCstMarked, 6},
  };
  LevelHandler handler;
  auto info = Bound("Sel", &handler);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    // Each case starts again from state 6. Otherwise a level that leaves the state alone would
    // show whatever the case before it had left, and could not be told from one that sets a state.
    handler.features["Sel"] = kCstChecked;
    info->UpdateState();
    ASSERT_EQ(info->GetState(), 6);
    handler.features["Sel"] = c.level;
    // The result tells whether the state moved, which callers can use to skip a redraw; it is
    // false for the levels that keep 6.
    EXPECT_EQ(info->UpdateState(), c.state != 6);
    EXPECT_EQ(info->GetState(), c.state);
  }
}

TEST_F(DspInfoShapes, HiddenOptionsHaveNoListPosition) {
  LevelHandler handler;
  // Two hidden options in front shift the list by two, while the dimmed "o3" keeps its place:
  // dimming changes how an option looks, not where it stands.
  handler.options = {{"Five", "o0", kCstHide}, {"Five", "o1", kCstHide}, {"Five", "o3", kCstDimout}};
  auto info = Bound("Five", &handler);
  EXPECT_EQ(info->GetOptionState(0), 8);
  EXPECT_EQ(info->GetOptionState(3), 7);
  // o2, o3, o4 are the list's positions 0, 1, 2.
  EXPECT_EQ(info->GetOptionIndex(0), 2);
  EXPECT_EQ(info->GetOptionIndex(2), 4);
  // The way back from option to list position: option 4 less the two hidden ones gives position 2.
  EXPECT_EQ(info->GetListIndex(4), 2);
  EXPECT_EQ(info->GetListIndex(2), 0);
  // The 0 for a position past the end is also the index of "o0", which is hidden here, so the
  // result alone does not tell a caller that the position was wrong.
  EXPECT_EQ(info->GetOptionIndex(3), 0);  // no such position
}

// The search starts after the selected option, runs round the end of the list and comes back to
// the start. States 0 to 3 count as selectable, 4 and above do not: with 1 selected, "o2" dimmed
// and "o3" hidden, the answer is 4.
TEST_F(DspInfoShapes, TheNextSelectableOptionSkipsDimmedAndHiddenOnes) {
  struct Case {
    const char* name;
    std::vector<Kvpf::CstRecord> options;
    int selected, next;
  } cases[] = {
      {"the next one", {}, 1, 2},
      {"wrapping", {}, 4, 0},
      {"past dimmed and hidden", {{"Five", "o2", kCstDimout}, {"Five", "o3", kCstHide}}, 1, 4},
      {"states 1 to 3 are selectable", {{"Five", "o2", kCstSilentChange}, {"Five", "o3", kCstSelection}}, 1, 2},
      {"past refused and marked", {{"Five", "o2", kCstNotAllow}, {"Five", "o3", kCstMarked}}, 1, 4},
      {"none other: selected itself",
       {{"Five", "o0", kCstDimout}, {"Five", "o2", kCstHide}, {"Five", "o3", kCstDimout}, {"Five", "o4", kCstHide}},
       1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LevelHandler handler;
    handler.options = c.options;
    auto info = Bound("Five", &handler);
    info->SetSelectedIndex(c.selected);
    EXPECT_EQ(info->GetNextSelectableOption(), c.next);
  }
  // An info that was never bound has no options, so the search has nothing to go through and hands
  // back the selected index, even one that fits no option.
  CDspInfo_Select empty(model_->Data(), nullptr);
  empty.SetSelectedIndex(3);
  EXPECT_EQ(empty.GetNextSelectableOption(), 3);
}

// The handler's count of actions shows whether the rules were asked at all. Choosing the option
// already shown returns false before that point, and so does a refused change after it; the result
// alone does not tell the two apart.
TEST_F(DspInfoShapes, SelectingTheShownOptionAsksNothing) {
  LevelHandler handler;
  auto info = Bound("Sel", &handler);
  info->LoadValue();
  EXPECT_FALSE(info->SelectOption(nullptr, 0));
  EXPECT_EQ(handler.actions, 0);
  EXPECT_FALSE(info->SelectOption(nullptr, 1));  // the handler decides no action: refused
  EXPECT_EQ(handler.actions, 1);
  EXPECT_EQ(info->GetSelectedIndex(), 1);  // remembered until the refresh
  // The info still holds 1 from the refused choice while the model holds option 0, so this load
  // finds a difference, reports it and puts the selection back.
  EXPECT_TRUE(info->LoadValue());
  EXPECT_EQ(info->GetSelectedIndex(), 0);
}

TEST_F(DspInfoShapes, AnOptionListThatDoesNotChangeKeepsItsStates) {
  LevelHandler handler;
  handler.options = {{"Sel", "b", kCstDimout}};
  auto info = Bound("Sel", &handler);
  // The first binding has read the levels, so "b" is dimmed before the handler's levels are taken
  // away.
  ASSERT_EQ(info->GetOptionState(1), 7);
  handler.options.clear();
  // Re-read on the refresh, unchanged: the states stay until they are asked.
  EXPECT_FALSE(info->SetFeature("Sel"));
  EXPECT_EQ(info->GetOptionState(1), 7);
  // Asks the handler again. "b" goes from 7 to 0, and the change is reported.
  EXPECT_TRUE(info->UpdateOptionStates());
  EXPECT_EQ(info->GetOptionState(1), 0);
}

// Option levels on the sample model, whose "WarningDisplaying" decides
// whether changes are announced.
class DspInfoSample : public pal::test::SandboxTest {
 protected:
  void SetUp() override { model_ = std::make_unique<Model>(); }
  std::unique_ptr<Model> model_;
};

// The warning setting matters for two levels only: kCstChange gives 2 and kCstSelectionChange
// gives 3 while changes are announced, and both fall to 1, the state of a silent change, when they
// are not. kCstSelection stays 3 either way.
TEST_F(DspInfoSample, OptionLevelsGiveOptionStatesByTheWarningSetting) {
  struct Case {
    ConstraintLevel level;
    int shown, not_shown;
  } cases[] = {
      {kCstSilentChange, 1, 1}, {kCstChange, 2, 1}, {kCstSelectionChange, 3, 1}, {kCstSelection, 3, 3},
      {kCstMarked, 4, 4},       {kCstNotAllow, 5, 5}, {kCstShow, 0, 0},          {kCstDimout, 7, 7},
      {kCstHide, 8, 8},
  };
  for (const char* warnings : {"Show", "NotShow"}) {
    model_->Set("WarningDisplaying", warnings);
    ASSERT_EQ(model_->Value("WarningDisplaying"), warnings);
    // Makes sure that the setting reaches the function the option states depend on; without this a
    // misspelt setting would only show as wrong states further down.
    ASSERT_EQ(IsWarningDisplayOn(model_->Data().GetDeviceModelMgr()), std::string(warnings) == "Show");
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(warnings) + " " + std::to_string(c.level));
      LevelHandler handler;
      // "DuplexLongEdge" is option 1 of "Duplex". Option 0 gets no level, so it shows that a level
      // touches its own option only.
      handler.options = {{"Duplex", "DuplexLongEdge", c.level}};
      std::unique_ptr<CDspInfo> info(CreateDspInfo(model_->Data(), "Duplex", &handler));
      info->Update("Duplex");
      EXPECT_EQ(info->GetOptionState(1), std::string(warnings) == "Show" ? c.shown : c.not_shown);
      EXPECT_EQ(info->GetOptionState(0), 0);  // no entry
    }
  }
  // Levels that leave an option as it was.
  EXPECT_EQ(OptionStateOfLevel(kCstNormal, true, false, 4), 4);
  EXPECT_EQ(OptionStateOfLevel(kCstChecked, true, false, 4), 4);
  EXPECT_EQ(OptionStateOfLevel(kCstHide, true, true, 2), 2);  // locked to this option
}

// The model keeps text, while the number info works with an int: "12" is read as 12, and 7 is
// written back as "7". Load and save both report true only when the two sides differed, so
// repeating either gives false.
TEST_F(DspInfoSample, ValuesAreReadAndWrittenInTheirOwnForms) {
  std::unique_ptr<CDspInfo> value(CreateDspInfo(model_->Data(), "BindingMargin", nullptr));
  value->Update("BindingMargin");
  model_->Set("BindingMargin", "12");
  EXPECT_TRUE(value->LoadValue());
  EXPECT_EQ(value->GetCurrentValue(), 12);
  EXPECT_FALSE(value->LoadValue());
  value->SetCurrentValue(7);
  EXPECT_TRUE(value->SaveValue());
  EXPECT_EQ(model_->Value("BindingMargin"), "7");
  EXPECT_FALSE(value->SaveValue());

  std::unique_ptr<CDspInfo> text(CreateDspInfo(model_->Data(), "RetrieveDocName", nullptr));
  text->Update("RetrieveDocName");
  text->SetText(u"Minutes");
  EXPECT_TRUE(text->SaveValue());
  EXPECT_EQ(model_->Value("RetrieveDocName"), "Minutes");
  // The save has brought the model and the shown text together, so the load that follows finds
  // nothing to do.
  EXPECT_FALSE(text->LoadValue());
  EXPECT_EQ(text->GetMaxLength(), 31);
}

TEST_F(DspInfoSample, ARefusedChangeLeavesTheFeatureAndTheRefreshShowsIt) {
  // Sets the scene for the refusal: with an envelope as the paper, the rules do not let option 1
  // of "Duplex" through.
  model_->Set("Duplex", "None");
  model_->Set("PaperType", "Envelope");
  pal::ui::Reset();
  // The answer is queued before the change is tried, because a modal message holds the call until
  // it is answered.
  pal::ui::Queue(pal::ui::Answer(IDOK));
  std::unique_ptr<CDspInfo> info(CreateDspInfo(model_->Data(), "Duplex", nullptr));
  info->Update("Duplex");
  info->LoadValue();
  std::u16string libraries;
  model_->Data().GetDefaultResourceDll("String", libraries);
  CCstMessageCreator creator(&model_->Data(), libraries, nullptr);
  EXPECT_FALSE(info->SelectOption(&creator, 1));
  EXPECT_EQ(model_->Value("Duplex"), "None");
  // True, because the info still remembers the refused option 1 and has to go back to 0. A caller
  // must load again after a refusal, or the control would show a value the model does not have.
  EXPECT_TRUE(info->LoadValue());
  EXPECT_EQ(info->GetSelectedIndex(), 0);
  pal::ui::Reset();
}

TEST_F(DspInfoSample, AnAcceptedChangeIsMadeThroughTheRules) {
  std::unique_ptr<CDspInfo> info(CreateDspInfo(model_->Data(), "Duplex", nullptr));
  info->Update("Duplex");
  info->LoadValue();
  CCstMessageCreator creator(&model_->Data(), u"", nullptr);
  // Index 2 is "DuplexShortEdge". The accepted change is written to the model inside this call,
  // with no SaveValue, and the load below finds both sides equal.
  EXPECT_TRUE(info->SelectOption(&creator, 2));
  EXPECT_EQ(model_->Value("Duplex"), "DuplexShortEdge");
  EXPECT_FALSE(info->LoadValue());
}

// ---------------------------------------------------------------- messages

class Messages : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"ControlsTarget";
    RegisterClassExW(&wc);
    // A popup without a border, so client positions are screen positions less 100. On the screen
    // the dialog covers x 100 to 300 and y 100 to 200, the child x 110 to 160 and y 110 to 130,
    // and the hidden child x 200 to 250 at the same height. The context menu points of the tests
    // are chosen from these.
    dialog_ = CreateWindowExW(0, u"ControlsTarget", u"", WS_POPUP | WS_VISIBLE, 100, 100, 200, 100, nullptr, nullptr,
                              nullptr, nullptr);
    child_ = CreateWindowExW(0, u"ControlsTarget", u"", WS_CHILD | WS_VISIBLE, 10, 10, 50, 20, dialog_, nullptr,
                             nullptr, nullptr);
    hidden_ = CreateWindowExW(0, u"ControlsTarget", u"", WS_CHILD, 100, 10, 50, 20, dialog_, nullptr, nullptr,
                              nullptr);
  }
  // Destroying the dialog destroys its two child windows with it.
  void TearDown() override { DestroyWindow(dialog_); }
  // Counts the refresh messages waiting for the dialog and takes them out of the queue, so a
  // second call would start from zero.
  int Posted() {
    int n = 0;
    MSG m;
    while (PeekMessageW(&m, dialog_, WM_UPDATECONTROLS, WM_UPDATECONTROLS, PM_REMOVE)) ++n;
    return n;
  }
  HWND dialog_ = nullptr, child_ = nullptr, hidden_ = nullptr;
};

TEST_F(Messages, TheTargetWindowDependsOnTheMessage) {
  // For this tool the tooltip's id is the window handle itself, and the sender is left null to
  // show that the target is read from the id.
  NMHDR tip{nullptr, reinterpret_cast<UINT_PTR>(child_), TTN_GETDISPINFOW};
  // Names the child as its sender and still gives no target, so being a notification from a
  // control is not enough.
  NMHDR other{child_, 5, static_cast<UINT>(-2)};
  HELPINFO help{sizeof(HELPINFO), HELPINFO_WINDOW, 0, child_, 0, {}};
  // Packs screen coordinates as WM_CONTEXTMENU carries them. When the message names a control,
  // that control is the target whatever the point is; only when it names the dialog is the point
  // looked up among the visible children.
  auto point = [](int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); };
  struct Case {
    const char* name;
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    HWND target;
  } cases[] = {
      {"tip request: the tool's window", WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&tip), child_},
      {"other notification", WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&other), nullptr},
      {"help", WM_HELP, 0, reinterpret_cast<LPARAM>(&help), child_},
      {"context menu of a control", WM_CONTEXTMENU, reinterpret_cast<WPARAM>(child_), point(0, 0), child_},
      {"context menu over a child", WM_CONTEXTMENU, reinterpret_cast<WPARAM>(dialog_), point(115, 115), child_},
      {"context menu over a hidden child", WM_CONTEXTMENU, reinterpret_cast<WPARAM>(dialog_), point(205, 115),
       dialog_},
      {"context menu on the background", WM_CONTEXTMENU, reinterpret_cast<WPARAM>(dialog_), point(180, 180), dialog_},
      {"command", WM_COMMAND, 0, reinterpret_cast<LPARAM>(child_), child_},
      {"scroll", WM_HSCROLL, 0, reinterpret_cast<LPARAM>(child_), child_},
      {"static colour", WM_CTLCOLORSTATIC, 0, reinterpret_cast<LPARAM>(child_), child_},
      {"anything else", WM_SETTEXT, 0, reinterpret_cast<LPARAM>(child_), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GetMessageTargetWindow(CMsgInfo(c.message, c.wparam, c.lparam, dialog_)), c.target);
  }
}

// The mark that a refresh was posted sits in the message object, so every reaction to one message
// must be handed the same CMsgInfo; a copy would post again.
TEST_F(Messages, OneMessagePostsOneRefreshHoweverManyReact) {
  CMsgInfo msg(WM_COMMAND, 0, 0, dialog_);
  PostUpdateControls(msg);
  PostUpdateControls(msg);
  EXPECT_TRUE(msg.updatePosted);
  EXPECT_EQ(Posted(), 1);
  // Without a dialog window there is nowhere to post, and the mark stays off.
  CMsgInfo nowhere(WM_COMMAND, 0, 0, nullptr);
  PostUpdateControls(nowhere);
  EXPECT_FALSE(nowhere.updatePosted);
}

}  // namespace
