// The constraint messages on the sample model: which boxes a change brings
// up, with the sample's resource strings filled with the display names of
// the features and options, and the do-not-show-again box of a confirmation.
#include <functional>
#include <memory>
#include <type_traits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "constraint_fixture.h"
#include "constraints/CstMessage.h"
#include "constraints/CstMessageUI.h"
#include "layout/LayoutHandler.h"
#include "layout/ResourceHandler.h"
#include "pal/registry.h"
#include "pal/user.h"
#include "settings/PrinterUserKey.h"
#include "util/PrinterData.h"

namespace {

using namespace Kvpf;

// A box as the layer's scripted driver recorded it.
struct Box {
  HWND owner;
  std::u16string text, caption;
  UINT style;
  bool with_check;
};

// Copies the recorded windows out in the order they were shown. The record grows until
// pal::ui::Reset, so a count taken after two changes covers both, and a test that wants the boxes
// of one step has to reset before it.
std::vector<Box> ShownBoxes() {
  std::vector<Box> boxes;
  for (const pal::ui::WindowShown& w : pal::ui::Shown())
    boxes.push_back({w.owner, w.text, w.caption, w.type, w.Control(pal::ui::kDontShowAgainCheck) != nullptr});
  return boxes;
}

// Gives the tests a sample printer, an owner window for the boxes, and the layout and resource
// handlers that the printer's data needs to find display names. The fixture owns all of them; the
// printer's data is handed plain pointers to the two handlers, so SetUp builds them before
// attaching them and TearDown detaches them again.
class Messages : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    // Clears what an earlier test showed or scripted. The idle time is set after the reset, and
    // the tests that reset again before showing more boxes repeat both calls in this order.
    pal::ui::Reset();
    pal::ui::SetIdleTime(100);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"ConstraintOwner";
    // The result is left unchecked because registering a class name a second time in the same
    // process fails. A class that is really missing shows up as a null window in the assertion
    // that follows.
    RegisterClassExW(&wc);  // kept from an earlier test of the process
    owner_ = CreateWindowExW(0, u"ConstraintOwner", u"settings", WS_POPUP, 0, 0, 100, 50, nullptr, nullptr, nullptr,
                             nullptr);
    ASSERT_NE(owner_, nullptr);
    p_ = std::make_unique<cst_test::Printer>();
    // The printer's property sheets: the layout and the resource libraries
    // of its description.
    layout_.Initialize(p_->Mgr().GetDescription(), &p_->Mgr());
    // Needs the printer to exist already, since the folder to read the resource libraries from
    // comes from its description.
    resources_ = std::make_unique<CResourceHandler>(p_->Mgr().GetDescription()->GetDescriptionFolder());
    // Both setters take a pointer to an object that stays with the fixture. TearDown sets them
    // back to null.
    p_->Data().SetLayoutHandler(&layout_);
    p_->Data().SetResourceHandler(resources_.get());
  }
  void TearDown() override {
    // GoogleTest runs TearDown even after a fatal failure in SetUp, so a window that could not be
    // created leads here with no printer built.
    if (p_) {
      // Members are destroyed in reverse order of declaration, so resources_ and layout_ go before
      // p_. Without these two calls the printer's data would hold pointers to destroyed handlers
      // while it is being destroyed itself.
      p_->Data().SetLayoutHandler(nullptr);
      p_->Data().SetResourceHandler(nullptr);
    }
    DestroyWindow(owner_);
    pal::ui::Reset();
  }
  // Makes a change the way the property sheets do, with the constraint handler and an owner
  // window, so it can bring up boxes. It returns whether the change was applied. The tests use
  // p_->Set for the starting state and this for the step under test.
  bool Change(const std::string& feature, const std::string& option) {
    return p_->Data().ChangeOption(feature, option, &p_->Handler(), owner_);
  }
  std::unique_ptr<cst_test::Printer> p_;
  CLayoutHandler layout_;
  std::unique_ptr<CResourceHandler> resources_;
  HWND owner_ = nullptr;
};

TEST_F(Messages, ARefusedChangeNamesItsCausesOnce) {
  p_->Set("Duplex", "None");
  p_->Set("PaperType", "Envelope");
  // OK is the one button of this box and merely acknowledges it: the change is still refused, and
  // Duplex keeps the value None.
  pal::ui::Queue(pal::ui::Answer(IDOK));
  EXPECT_FALSE(Change("Duplex", "DuplexLongEdge"));
  EXPECT_EQ(p_->Value("Duplex"), "None");
  const auto boxes = ShownBoxes();
  // A fatal assertion, because boxes[0] on an empty vector would be undefined behaviour.
  ASSERT_EQ(boxes.size(), 1u);
  const auto& box = boxes[0];
  EXPECT_EQ(box.caption, u"Setting Not Available");
  // Lines filled with parameters have the formatter's CR LF line breaks.
  EXPECT_EQ(box.text, u"2-Sided Printing cannot be set to Long Edge with these settings:\r\n"
                      u"    Paper Type: Envelope\r\n");
  EXPECT_EQ(box.style, kStyleWarningOk);
  EXPECT_EQ(box.owner, owner_);
  EXPECT_FALSE(box.with_check);
}

TEST_F(Messages, AChangeListsTheFollowUpsItMade) {
  // The starting state is a pair of settings that agree, plain paper with two-sided printing.
  // Moving to Envelope then breaks the pair from the paper side, so the change is kept and Duplex
  // gives way, the reverse of the refused change in the previous test.
  p_->Set("PaperType", "Plain");
  p_->Set("Duplex", "DuplexLongEdge");
  pal::ui::Queue(pal::ui::Answer(IDOK));
  EXPECT_TRUE(Change("PaperType", "Envelope"));
  const auto boxes = ShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, u"Settings Changed");
  // The two line endings differ on purpose. The heading takes no parameters and keeps its bare
  // line feed, while the follow-up line is filled with names and gets the formatter's CR LF. The
  // option None of Duplex appears under its display name, Off.
  EXPECT_EQ(boxes[0].text, u"These settings were changed to resolve a conflict:\n    2-Sided Printing: Off\r\n");
  EXPECT_EQ(boxes[0].style, kStyleWarningOk);
  EXPECT_EQ(boxes[0].owner, owner_);
}

// Runs the same change twice. The first time it is declined with the check box ticked, the second
// time it must go through without a question. The test therefore covers both places the tick
// leaves a trace, the registry value and the WarningDisplaying setting, and the effect on a later
// change.
TEST_F(Messages, AConfirmationCanBeStoppedForThePrinter) {
  std::u16string id;
  // The identifier is fetched up front because it is the name of the registry value looked up
  // after the box has closed.
  ASSERT_TRUE(GetPrinterID(p_->Mgr().GetPrinterHandle(), id));
  std::u16string user_key;
  ASSERT_TRUE(GetPrinterUserKeyPath(p_->Mgr().GetPrinterHandle(), user_key));
  // The printer's key under the current user has to exist before the box is ticked, as that is
  // where this test prepares for per-printer user settings to be stored.
  ASSERT_TRUE(EnsurePrinterUserKey(p_->Mgr().GetPrinterHandle(), user_key));
  // Toner saving goes with grey output here, so asking for Color forces TonerSave to Off and that
  // follow-up is what the confirmation asks about.
  auto setup = [&] {
    p_->Set("TonerSave", "On");
    p_->Set("OutputColor", "Gray");
  };

  // Declined, and the box ticked: refused, and no more confirmations.
  setup();
  // The steps are played in order, and the tick has to come first because pressing No ends the
  // box.
  pal::ui::Queue({pal::ui::Check(pal::ui::kDontShowAgainCheck, BST_CHECKED), pal::ui::Answer(IDNO)});
  EXPECT_FALSE(Change("OutputColor", "Color"));
  const auto boxes = ShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  const auto& box = boxes[0];
  EXPECT_TRUE(box.with_check);
  // The shell keeps the ticked box under the printer's identifier.
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kDontShowAgainKey, 0, KEY_READ, &key), ERROR_SUCCESS);
  // Passing null for the type and the data asks just whether a value of this name exists. What is
  // stored in it is not checked.
  EXPECT_EQ(RegQueryValueExW(key, id.c_str(), nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(box.owner, owner_);
  EXPECT_EQ(box.style, kStyleInfoYesNo);
  EXPECT_EQ(box.caption, u"Confirm Setting Change");
  // The Now part lists the present value of each conflicting setting and the second part the value
  // it would get, so Toner Save appears once as On and once as Off. The final bare line feed
  // belongs to the variant with the check box; the plain confirmation, tested further down, ends
  // after the CR LF.
  EXPECT_EQ(box.text, u"To set Colour Mode to Colour, these settings must change.\r\nNow:\r\n"
                      u"    Toner Save: On\r\n\nThey will become:\n    Toner Save: Off\r\n\n");
  // Declining wins over ticking: the tick silences later questions, but this change is still
  // refused.
  EXPECT_EQ(p_->Value("OutputColor"), "Gray");
  EXPECT_EQ(p_->Value("WarningDisplaying"), "NotShow");

  // The refusal left OutputColor at Gray, so this is the same change again and needs no new setup.
  // No answer is queued either, because warnings are now off. The count stays at 1, which is the
  // box of the first attempt still on record, and TonerSave follows to Off without being asked
  // about.
  EXPECT_TRUE(Change("OutputColor", "Color"));
  EXPECT_EQ(ShownBoxes().size(), 1u);
  EXPECT_EQ(p_->Value("TonerSave"), "Off");
}

TEST_F(Messages, ConfirmedWithoutTheBoxTicked) {
  p_->Set("TonerSave", "On");
  p_->Set("OutputColor", "Gray");
  pal::ui::Queue(pal::ui::Answer(IDYES));
  EXPECT_TRUE(Change("OutputColor", "Color"));
  EXPECT_EQ(p_->Value("TonerSave"), "Off");
  // Agreeing without the tick must leave warnings on, so the next conflict asks again.
  EXPECT_EQ(p_->Value("WarningDisplaying"), "Show");
}

// A question answered through the box decides the change: "yes" applies it
// with its follow-ups, "no" refuses it; a selection
// is applied without a question.
TEST_F(Messages, AnsweredQuestionsDecideSelectionChanges) {
  // One change with its surroundings: the settings made first, the change itself, the scripted
  // answers, whether it should be applied, the values expected afterwards and the number of boxes.
  // The answers stay empty where no box is expected.
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> settings;
    const char* feature;
    const char* option;
    std::vector<pal::ui::Step> answers;
    bool changed;
    std::vector<std::pair<const char*, const char*>> after;
    size_t boxes;
  };
  // Returns a fresh list each time so that the yes and the no case start from the same conflict
  // and differ in the answer alone.
  const auto confirm = [] { return std::vector<std::pair<const char*, const char*>>{{"TonerSave", "On"}, {"OutputColor", "Gray"}}; };
  const Case cases[] = {
      {"selection change: yes", confirm(), "OutputColor", "Color", {pal::ui::Answer(IDYES)}, true,
       {{"OutputColor", "Color"}, {"TonerSave", "Off"}}, 1},
      {"selection change: no", confirm(), "OutputColor", "Color", {pal::ui::Answer(IDNO)}, false,
       {{"OutputColor", "Gray"}, {"TonerSave", "On"}}, 1},
      {"selection: no question", {{"Booklet", "On"}}, "MultipleUp", "4Up", {}, true,
       {{"MultipleUp", "4Up"}, {"Booklet", "Off"}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Puts the printer back to its starting values, so that a setting changed in one case, such as
    // TonerSave turned Off by the yes case, cannot remove the conflict of the next.
    p_->Reset();
    for (const auto& [f, o] : c.settings) p_->Set(f, o);
    // Comes after the settings are made, so that a box shown while preparing the case would not
    // count towards the ones expected from the change.
    pal::ui::Reset();
    pal::ui::SetIdleTime(100);
    pal::ui::Queue(c.answers);
    EXPECT_EQ(Change(c.feature, c.option), c.changed);
    for (const auto& [f, o] : c.after) EXPECT_EQ(p_->Value(f), o) << f;
    const auto boxes = ShownBoxes();
    // A fatal assertion ends the whole test and not just this turn of the loop, so a wrong count
    // here leaves the remaining cases unrun. It is needed because the lines below index the first
    // box.
    ASSERT_EQ(boxes.size(), c.boxes);
    if (c.boxes) {
      EXPECT_EQ(boxes[0].caption, u"Confirm Setting Change");
      EXPECT_EQ(boxes[0].style, kStyleInfoYesNo);
      EXPECT_EQ(boxes[0].owner, owner_);
    }
    // None of the cases ticks the check box, so warnings stay on even after No.
    EXPECT_EQ(p_->Value("WarningDisplaying"), "Show");
  }
}

// Checks which message class the creator gives for a constraint level, then which messages it
// gives by identifier alone. The same identifier is used for all the levels, so the differences in
// the first part come from the level.
TEST_F(Messages, TheCreatorPicksTheMessageByLevel) {
  std::u16string libraries;
  ASSERT_TRUE(p_->Data().GetDefaultResourceDll("String", libraries));
  CCstMessageCreator creator(&p_->Data(), libraries, owner_);
  struct Case {
    ConstraintLevel level;
    const char* kind;
  } cases[] = {{kCstNotAllow, "07"},       {kCstSelection, "08"}, {kCstSelectionChange, "08check"},
               {kCstChange, "16"},         {kCstNormal, "plain"}, {kCstSilentChange, "plain"},
               {kCstMarked, "plain"},      {kCstHide, "plain"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    // The creator returns a plain pointer and the caller becomes its owner, hence the unique_ptr
    // at once.
    std::unique_ptr<CCstMessage> m(creator.CreateMessage(c.level, "WARNING_1"));
    ASSERT_NE(m, nullptr);
    // A dynamic_cast also succeeds for a base class, so the variant with the check box is tried
    // before the plain 08. With the order turned round, a variant derived from 08 would be
    // reported as 08.
    std::string kind = dynamic_cast<CCstMessage_08_WithCheck*>(m.get()) ? "08check"
                       : dynamic_cast<CCstMessage_08*>(m.get())         ? "08"
                       : dynamic_cast<CCstMessage_07*>(m.get())         ? "07"
                       : dynamic_cast<CCstMessage_16*>(m.get())         ? "16"
                                                                        : "plain";
    EXPECT_EQ(kind, c.kind);
    // For kCstSelection the creator gives an 08 whose Ask agrees without a box. The same class
    // does ask when its ShowWithParams is called, as the table of numbered messages shows. The
    // check after the loop confirms that nothing came up for any level.
    if (kind == "plain" || kind == "08") {
      // Shows nothing and agrees: a selection is made without a question.
      EXPECT_TRUE(m->Ask("Duplex", "None", {}));
      EXPECT_EQ(m->Show(), 0);
    }
  }
  EXPECT_TRUE(ShownBoxes().empty());

  // Two answers for three messages: the boxes of WARNING_113 and WARNING_115 use them up.
  pal::ui::Queue({pal::ui::Answer(IDOK), pal::ui::Answer(IDOK)});
  std::unique_ptr<CCstMessage> none(creator.CreateMessageById("WARNING_113"));
  EXPECT_EQ(none->Show(), IDOK);
  std::unique_ptr<CCstMessage> absent(creator.CreateMessageById("WARNING_115"));
  EXPECT_EQ(absent->Show(), IDOK);
  // WARNING_114 brings up nothing when created by identifier and its Show returns 0, although the
  // class CCstMessage_114 has a box of its own. The property sheets have to build that class
  // directly to show it.
  std::unique_ptr<CCstMessage> other(creator.CreateMessageById("WARNING_114"));
  EXPECT_EQ(other->Show(), 0);
  const auto boxes = ShownBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, u"No combination of settings resolves this conflict.");
  EXPECT_EQ(boxes[1].text, u"This setting needs an option that is not installed.");
}

// Filling is all or nothing for a line. With two parameters, "%1 and %2. " becomes "one and two.
// ", while "%1 and %3. " asks for a third and stays as written, its %1 included. A lone percent
// sign without parameters also survives.
TEST_F(Messages, LinesWithMoreInsertsThanParametersStayUnfilled) {
  std::u16string libraries;
  ASSERT_TRUE(p_->Data().GetDefaultResourceDll("String", libraries));
  CMessage message(&p_->Data(), libraries, owner_, kStyleWarningOk);
  message.AddTextLine(u"%1 and %2. ", {u"one", u"two"});
  message.AddTextLine(u"%1 and %3. ", {u"one", u"two"});
  message.AddTextLine(u"100%", {});
  std::u16string text;
  // BuildText joins the lines as they are and adds no separator, so the blanks between the
  // sentences in the expected text come from the lines themselves.
  message.BuildText(text);
  EXPECT_EQ(text, u"one and two. %1 and %3. 100%");
  EXPECT_TRUE(message.LoadCaption(4011));
  EXPECT_EQ(message.Caption(), u"Setting Not Available");
  // A caption that cannot be loaded returns false and also empties the caption loaded before it,
  // so a message never goes on with the title of an earlier call.
  EXPECT_FALSE(message.LoadCaption(4999));
  EXPECT_EQ(message.Caption(), u"");
}

TEST_F(Messages, FeatureAndOptionParameters) {
  CCstMessage m(&p_->Data(), u"", owner_);
  std::vector<std::u16string> params;
  // The parameters come in a fixed order, first the feature's display name and then the option's,
  // matching the %1 and %2 of the strings they fill.
  ASSERT_TRUE(m.GetFeatureOptionParams("Duplex", "DuplexLongEdge", params));
  EXPECT_EQ(params, (std::vector<std::u16string>{u"2-Sided Printing", u"Long Edge"}));
  // Emptied first, so that an empty list after the failed call proves that a feature without a
  // name adds nothing, not even a first half of the pair.
  params.clear();
  EXPECT_FALSE(m.GetFeatureOptionParams("NoSuchFeature", "x", params));
  EXPECT_TRUE(params.empty());
  // Two marker values that show which output is written. For a feature without a length limit the
  // call returns false, yet the minimum has already become 0 while the maximum is untouched, so
  // callers must go by the return value and not by the strings.
  std::u16string minimum = u"-", maximum = u"kept";
  EXPECT_FALSE(m.GetLengthLimitParams("Duplex", minimum, maximum));
  EXPECT_EQ(minimum, u"0");
  EXPECT_EQ(maximum, u"kept");
}

}  // namespace

namespace {

// A value out of range names the setting once: a range the name already
// carries is cut (with what follows it) and the name's first line break
// becomes a blank, so the name fits the sentence.
TEST_F(Messages, AnOutOfRangeValueNamesTheSettingAndItsRange) {
  std::u16string libraries;
  ASSERT_TRUE(p_->Data().GetDefaultResourceDll("String", libraries));
  // The part cut is exactly the bracketed range built from this minimum and maximum, joined by a
  // full-width tilde. With 1 and 999, the name "Copies [1～999] sheets" is cut to "Copies ", and as
  // the sentence adds its own blank, two blanks stand before "from". A name carrying 1 to 99 does
  // not match the limit 999 and stays whole. In "A\nB\nC" the second line break remains.
  struct Case {
    const char16_t* name;
    const char16_t* minimum;
    const char16_t* maximum;
    const char16_t* text;
  } cases[] = {
      {u"Copies [1\uFF5E999]", u"1", u"999", u"Enter a value for Copies  from 1 to 999."},
      {u"Copies [1\uFF5E999] sheets", u"1", u"999", u"Enter a value for Copies  from 1 to 999."},
      {u"Copies [1\uFF5E99]", u"1", u"999", u"Enter a value for Copies [1\uFF5E99] from 1 to 999."},
      {u"Top\nMargin", u"0", u"50", u"Enter a value for Top Margin from 0 to 50."},
      {u"A\nB\nC", u"0", u"5", u"Enter a value for A B\nC from 0 to 5."},
  };
  for (const Case& c : cases) {
    // The record is not reset between the cases, so the boxes pile up in table order and box i
    // belongs to case i in the loop below.
    pal::ui::Queue(pal::ui::Answer(IDOK));
    CCstMessage_01 message(&p_->Data(), libraries, owner_);
    EXPECT_EQ(message.ShowWithParams(c.name, c.minimum, c.maximum), IDOK);
  }
  const auto boxes = ShownBoxes();
  // Must be fatal, since the loop indexes cases by the number of boxes.
  ASSERT_EQ(boxes.size(), std::size(cases));
  for (size_t i = 0; i < boxes.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(boxes[i].caption, u"Value Out of Range");
    EXPECT_EQ(boxes[i].text, cases[i].text);
    EXPECT_EQ(boxes[i].style, kStyleWarningOk);
    EXPECT_EQ(boxes[i].owner, owner_);
    EXPECT_FALSE(boxes[i].with_check);
  }
}

}  // namespace

namespace {

// Every numbered message of the property sheets and dialogs, built as they
// build it and shown once: the box it brings up (caption, text filled from
// the sample's strings, style, owner) and what it answers for the button
// pressed. A null caption means no box at all.
TEST_F(Messages, EveryNumberedMessageShowsItsStringsWithItsParameters) {
  std::u16string libraries;
  ASSERT_TRUE(p_->Data().GetDefaultResourceDll("String", libraries));
  IDataMgr* data = &p_->Data();
  const HWND owner = owner_;
  // The middle record names a feature that the printer does not have. It cannot be given a display
  // name, so the lists drop it and go on with the next record.
  const CstRecordList changes{{"Duplex", "None"}, {"NoSuchFeature", "x"}, {"TonerSave", "On"}};
  // What the three records above turn into: two lines, in the order of the list, with None shown
  // as Off.
  const std::u16string listed = u"    2-Sided Printing: Off\r\n    Toner Save: On\r\n";
  // A message of fixed texts: its `Show`, as the creator's callers use it.
  auto fixed = [&]<typename M>(std::type_identity<M>) {
    // The message is built when the case is run, not while the table is filled. The type_identity
    // argument carries nothing but the type, as a lambda with a template parameter cannot easily
    // be called with an explicit one. Capturing by reference is fine because the table does not
    // outlive the locals it refers to.
    return [&] { return M(data, libraries, owner).Show(); };
  };
  struct Case {
    const char* name;
    // A callable instead of a result, because the box may be shown only after the loop has reset
    // the record and queued the answer of this case.
    std::function<int()> show;
    int answer;  // the button pressed
    // Holds either a button or a yes/no answer turned into an int. IDOK and true are both 1, but a
    // cancelled box gives IDCANCEL, which is 2, from a Show and 0 from an Ask, so the cases that
    // are not accepted tell the two kinds apart.
    int result;
    const char16_t* caption;
    std::u16string text;
    // Most of the messages are a warning with OK alone, so a case names its style just where it
    // differs.
    UINT style = kStyleWarningOk;
  };
  const Case cases[] = {
      // The engine's messages: each cause feature once, nothing on the
      // changed feature itself.
      {"07: a cause feature named once",
       [&] {
         // PaperType comes twice among the causes, with Envelope and with Labels. The first record
         // is listed and the second is dropped, since repeats are recognised by the feature and
         // not by the option.
         return int(CCstMessage_07(data, libraries, owner)
                        .Ask("Duplex", "DuplexLongEdge",
                             {{"PaperType", "Envelope"}, {"PaperType", "Labels"}, {"TonerSave", "On"}}));
       },
       IDOK, true, u"Setting Not Available",
       u"2-Sided Printing cannot be set to Long Edge with these settings:\r\n    Paper Type: Envelope\r\n"
       u"    Toner Save: On\r\n"},
      {"07: a feature without a name shows nothing",
       [&] { return int(CCstMessage_07(data, libraries, owner).Ask("NoSuchFeature", "x", {{"TonerSave", "On"}})); },
       IDOK, false, nullptr, u""},
      {"08: causes and solutions on the changed feature left out",
       [&] {
         // Records on OutputColor, the changed feature, are dropped from both lists whatever their
         // option is. That leaves Toner Save as On under Now and as Off among the new values. IDNO
         // comes back as false.
         return int(CCstMessage_08(data, libraries, owner)
                        .ShowWithParams("OutputColor", "Color", {{"OutputColor", "Gray"}, {"TonerSave", "On"}},
                                        {{"OutputColor", "Color"}, {"TonerSave", "Off"}}));
       },
       IDNO, false, u"Confirm Setting Change",
       u"To set Colour Mode to Colour, these settings must change.\r\nNow:\r\n    Toner Save: On\r\n"
       u"\nThey will become:\n    Toner Save: Off\r\n",
       kStyleInfoYesNo},
      {"16: only the change itself left out; shown whatever the answer",
       [&] {
         // Stricter than 08 about what it drops: the record must match in feature and option.
         // Duplex with None is the change itself and goes, while Duplex with DuplexLongEdge is on
         // the same feature but has another option, so it is listed.
         return int(CCstMessage_16(data, libraries, owner)
                        .Ask("Duplex", "None",
                             {{"Duplex", "None"}, {"Duplex", "DuplexLongEdge"}, {"TonerSave", "Off"}}));
       },
       IDOK, true, u"Settings Changed",
       u"These settings were changed to resolve a conflict:\n    2-Sided Printing: Long Edge\r\n"
       u"    Toner Save: Off\r\n"},
      {"16: a changed feature without a name still names the solutions",
       [&] { return int(CCstMessage_16(data, libraries, owner).Ask("NoSuchFeature", "x", {{"TonerSave", "Off"}})); },
       IDOK, true, u"Settings Changed",
       u"These settings were changed to resolve a conflict:\n    Toner Save: Off\r\n"},
      // The messages of the property sheets and dialogs.
      {"05", [&] { return CCstMessage_05(data, libraries, owner, "SecurePrintUserID").ShowWithParams(u"a\"b"); },
       IDOK, IDOK, u"User ID Not Accepted", u"\"a\"b\" cannot be used as a user ID. Enter 1 to 8 characters."},
      {"07 for a null user ID",
       [&] { return int(CCstMessage_07_forNullUserID(data, libraries, owner).ShowWithParams("JobType", "SecurePrint")); },
       IDOK, true, u"Setting Not Available",
       u"Job Type cannot be set to Secure Print with these settings:\r\n    User ID: (not entered)\r\n"},
      {"07 for a null user ID, feature without a name",
       [&] { return int(CCstMessage_07_forNullUserID(data, libraries, owner).ShowWithParams("NoSuchFeature", "x")); },
       IDOK, false, nullptr, u""},
      {"10: the caller's ids and style, the message's text",
       [&] { return CCstMessage_10(data, libraries, owner, u"the paper", kStyleInfoOkCancel).ShowWithParams(4049, 4050); },
       IDCANCEL, IDCANCEL, u"Setting Required", u"Set the paper before closing this dialog.", kStyleInfoOkCancel},
      {"24: half the maximum, remainder dropped",
       [&] { return CCstMessage_24(data, libraries, owner, "wmText").Show(); }, IDOK, IDOK, u"Text Too Long",
       u"Watermark Text takes 0 to 31 bytes: up to 31 single-byte or 15 double-byte characters."},
      {"24 named after the retrieve dialog's box",
       [&] {
         // The last argument names a control of the retrieve dialog, and the message uses that
         // control's label instead of the feature's own name. The limit of 31 bytes gives 31 / 2 =
         // 15 double-byte characters, the remainder dropped.
         return CCstMessage_24_forRetrieveDocName(data, libraries, owner, "RetrieveDocName", "EDT_D005_RetrieveDocName")
             .Show();
       },
       IDOK, IDOK, u"Text Too Long",
       u"Name of the Stored Document takes 0 to 31 bytes: up to 31 single-byte or 15 double-byte characters."},
      {"25: the caller's ids, unnamed records left out",
       [&] { return CCstMessage_25(data, libraries, owner).ShowList(4133, 4134, "ShareCustomForm", "On", changes); },
       IDOK, IDOK, u"Custom Form Settings", u"Share Form set to On changed these settings:\r\n" + listed},
      {"25: changes",
       [&] { return CCstMessage_25(data, libraries, owner).ShowChanges("Duplex", "DuplexLongEdge", changes); }, IDOK,
       IDOK, u"Settings Changed", u"Setting 2-Sided Printing to Long Edge changed these settings:\r\n" + listed},
      {"25: feature without a name",
       [&] { return CCstMessage_25(data, libraries, owner).ShowChanges("NoSuchFeature", "x", changes); }, IDOK, 0,
       nullptr, u""},
      {"26", [&] { return CCstMessage_26(data, libraries, owner).ShowWithParams("ShareCustomForm", "On", changes); },
       IDOK, IDOK, u"Custom Form Settings", u"Share Form set to On changed these settings:\r\n" + listed},
      {"29", [&] { return CCstMessage_29(data, libraries, owner, "MailboxNumber", 100).Show(); }, IDOK, IDOK,
       u"List Full", u"Mailbox already holds 100 entries. Delete one before adding another."},
      {"30", [&] { return CCstMessage_30(data, libraries, owner, "wmText", u"DRAFT").Show(); }, IDOK, IDOK,
       u"Replace Entry", u"Watermark Text already has an entry named \"DRAFT\". Replace it?", kStyleInfoOkCancel},
      {"32", [&] { return CCstMessage_32(data, libraries, owner).ShowWithParams(4063, 4064); }, IDOK, IDOK,
       u"Watermark Saved", u"The watermark has been added to the list."},
      {"34", [&] { return CCstMessage_34(data, libraries, owner).ShowWithParams(changes); }, IDOK, IDOK,
       u"Favourite Loaded", u"Some settings of the favourite could not be used and were changed:\n" + listed},
      {"35", [&] { return CCstMessage_35(data, libraries, owner).ShowWithParams(changes); }, IDOK, IDOK,
       u"Favourite Saved", u"These settings were changed before the favourite was saved:\n" + listed},
      {"36: the feature's current value",
       [&] { return CCstMessage_36(data, libraries, owner, "wmText").Show(); }, IDCANCEL, IDCANCEL, u"Delete Entry",
       u"Delete \"CONFIDENTIAL\"?", kStyleInfoOkCancel},
      {"36: a text", [&] { return CCstMessage_36(data, libraries, owner, "wmText").ShowWithParams(u"Mine"); }, IDOK,
       IDOK, u"Delete Entry", u"Delete \"Mine\"?", kStyleInfoOkCancel},
      {"41", [&] { return CCstMessage_41(data, libraries, owner, "SecurePrintUserID").Show(); }, IDOK, IDOK,
       u"Text Length", u"Enter 1 to 8 characters for User ID."},
      {"42 for a null mailbox number",
       [&] {
         // The class supplies the missing setting itself, with a fixed text in place of the option
         // name, so the caller passes just the job type that needs it.
         return int(CCstMessage_42_forNullMailboxNumber(data, libraries, owner).ShowWithParams("JobType", "SaveToMailBox"));
       },
       IDOK, true, u"Setting Not Entered",
       u"Job Type: Save to Mailbox needs this setting:\r\n    Mailbox: (no number entered)\r\n"},
      {"42 for a null document name: names as the retrieve dialog's controls",
       [&] { return int(CCstMessage_42_forNullDocName(data, libraries, owner).ShowWithParams(1202, "RetrieveDocType")); },
       IDOK, true, u"Setting Not Entered",
       u"Retrieve from Mailbox: Document to Retrieve needs this setting:\r\n"
       u"    Name of the Stored Document: (no name entered)\r\n"},
      {"48", [&] { return CCstMessage_48(data, libraries, owner).Show(); }, IDOK, IDOK, u"Name Too Long",
       u"The forms folder takes 0 to 240 bytes (120 double-byte characters), and a form name at most 31 characters."},
      {"54", [&] { return CCstMessage_54(data, libraries, owner, "MailboxNumber").Show(); }, IDOK, IDOK,
       u"Text Too Long", u"Mailbox takes 0 to 3 characters."},
      {"55", [&] { return CCstMessage_55(data, libraries, owner).ShowWithParams("SecurePassword", 4); }, IDOK, IDOK,
       u"Passcode Too Short", u"Passcode needs at least 4 digits and takes at most 12."},
      {"57", [&] { return CCstMessage_57(data, libraries, owner, "SecurePrintUserID", u"no quotes").Show(); }, IDOK,
       IDOK, u"Text Not Accepted", u"User ID cannot be used: no quotes"},
      {"59: accepted",
       [&] { return int(CCstMessage_59(data, libraries, owner, "wmText", u"Draft").AskSolutions(changes)); }, IDOK, true,
       u"Update Favourite",
       u"Watermark Text \"Draft\" holds settings that had to change:\r\n" + listed +
           u"Update \"Draft\" with the changed settings?",
       kStyleInfoOkCancel},
      {"59: cancelled",
       [&] { return int(CCstMessage_59(data, libraries, owner, "wmText", u"Draft").AskSolutions({})); }, IDCANCEL,
       false, u"Update Favourite",
       u"Watermark Text \"Draft\" holds settings that had to change:\r\nUpdate \"Draft\" with the changed settings?",
       kStyleInfoOkCancel},
      {"60",
       [&] { return int(CCstMessage_60(data, libraries, owner, "wmText", u"Draft").AskSolutions(changes)); }, IDOK,
       true, u"Favourite Changed", u"Watermark Text \"Draft\" holds settings that had to change:\r\n" + listed},
      {"61", [&] { return int(CCstMessage_61(data, libraries, owner, "wmText", u"Draft").AskSolutions(changes)); },
       IDOK, true, u"Settings Changed", u"Watermark Text \"Draft\" changed these settings:\r\n" + listed},
      {"86", [&] { return CCstMessage_86(data, libraries, owner).ShowWithParams("wmScale", u"250", u"200"); }, IDOK,
       IDOK, u"Value Out of Range",
       u"Watermark Size is out of range (entered: nearest allowed):\r\n    250: 200\r\n"},
      {"90", [&] { return CCstMessage_90(data, libraries, owner, "SecurePrintUserID").ShowWithParams(4049, 4050); },
       IDOK, IDOK, u"Setting Required", u"Set User ID before closing this dialog."},
      {"94", [&] { return CCstMessage_94(data, libraries, owner).ShowWithParams(4113, 4114); }, IDNO, IDNO,
       u"Store Form", u"The form will be stored on the printer. Continue?", kStyleInfoYesNo},
      {"96", [&] { return CCstMessage_96(data, libraries, owner).ShowWithParams("wmText"); }, IDOK, IDOK,
       u"Text Too Long", u"Watermark Text takes at most 31 characters."},
      {"97", [&] { return CCstMessage_97(data, libraries, owner).ShowWithParams(4075, 4076, u"Invoice"); }, IDYES,
       IDYES, u"Overwrite Form", u"A form named \"Invoice\" already exists. Overwrite it?", kStyleInfoYesNo},
      {"98", [&] { return CCstMessage_98(data, libraries, owner).ShowWithParams(u"A4"); }, IDOK, IDOK,
       u"Form Name in Use", u"\"A4\" is a standard form and cannot be overwritten. Enter another name."},
      {"99: the shared forms' limit", [&] { return int(CCstMessage_99(data, libraries, owner).Ask("", "", {})); },
       IDOK, true, u"Shared Forms Full",
       u"No more than 2 forms can be shared. Choose OK to add the form for yourself only.", kStyleInfoOkCancel},
      {"99: cancelled", [&] { return int(CCstMessage_99(data, libraries, owner).Ask("", "", {})); }, IDCANCEL, false,
       u"Shared Forms Full",
       u"No more than 2 forms can be shared. Choose OK to add the form for yourself only.", kStyleInfoOkCancel},
      {"100: sharing turned off shows the local limit",
       [&] { return int(CCstMessage_100(data, libraries, owner).Ask("ShareCustomForm", "Off", {})); }, IDOK, true,
       u"Forms Full", u"No more than 4 forms of this kind can be added. Delete a form first."},
      {"100: sharing turned on",
       [&] { return int(CCstMessage_100(data, libraries, owner).Ask("ShareCustomForm", "On", {})); }, IDOK, true,
       u"Forms Full", u"No more than 2 forms of this kind can be added. Delete a form first."},
      {"100: another feature reads the current sharing",
       [&] {
         // With a feature other than ShareCustomForm the message looks up the current sharing
         // value. On selects the limit of 2, the same as the case that passes On directly, where
         // Off gives 4.
         p_->Set("ShareCustomForm", "On");
         const bool result = CCstMessage_100(data, libraries, owner).Ask("FormName", "", {});
         // The cases share one printer and the loop does not reset it, so the value is put back
         // for those that follow. The result is taken beforehand because the message must read the
         // value while it is On.
         p_->Set("ShareCustomForm", "Off");
         return int(result);
       },
       IDOK, true, u"Forms Full", u"No more than 2 forms of this kind can be added. Delete a form first."},
      {"100: sharing that cannot be read",
       [&] { return int(CCstMessage_100(nullptr, libraries, owner).Ask("FormName", "", {})); }, IDOK, false, nullptr,
       u""},
      {"102", [&] { return CCstMessage_102(data, libraries, owner).ShowWithParams(4085, 4086); }, IDCANCEL, IDCANCEL,
       u"No Form Selected",
       u"No form is selected. Choose OK to use the size entered, or Cancel to select a form.", kStyleInfoOkCancel},
      {"119", [&] { return CCstMessage_119(data, libraries, owner, "wmText").Show(); }, IDOK, IDOK, u"Text Too Long",
       u"Watermark Text takes 0 to 31 bytes when sent as UTF-8."},
      {"119 named after the retrieve dialog's box",
       [&] {
         // Takes its name from the dialog's control as 24 does, but states the limit in bytes of
         // UTF-8 and so gives no number of characters.
         return CCstMessage_119_forRetrieveDocName(data, libraries, owner, "RetrieveDocName",
                                                   "EDT_D005_RetrieveDocName")
             .Show();
       },
       IDOK, IDOK, u"Text Too Long", u"Name of the Stored Document takes 0 to 31 bytes when sent as UTF-8."},
      {"31", fixed(std::type_identity<CCstMessage_31>{}), IDCANCEL, IDCANCEL, u"Save Watermark",
       u"Save the current watermark settings under this name?", kStyleInfoOkCancel},
      {"44", fixed(std::type_identity<CCstMessage_44>{}), IDOK, IDOK, u"Store Form",
       u"The form will be stored on the printer. Continue?", kStyleInfoOkCancel},
      {"50", fixed(std::type_identity<CCstMessage_50>{}), IDOK, IDOK, u"Margins",
       u"The margins leave no room to print on this paper."},
      {"51", fixed(std::type_identity<CCstMessage_51>{}), IDOK, IDOK, u"Invalid Entry",
       u"Enter a number in the highlighted box."},
      {"68", fixed(std::type_identity<CCstMessage_68>{}), IDOK, IDOK, u"Invalid Entry", u"Enter a number."},
      {"70", fixed(std::type_identity<CCstMessage_70>{}), IDOK, IDOK, u"Invalid Entry",
       u"The number entered is outside the allowed range."},
      {"75", fixed(std::type_identity<CCstMessage_75>{}), IDOK, IDOK, u"User Details Required",
       u"The job cannot be printed without a user name or an account ID."},
      {"76", fixed(std::type_identity<CCstMessage_76>{}), IDOK, IDOK, u"Job Cancelled",
       u"No user details were entered, so the job was cancelled."},
      {"78", fixed(std::type_identity<CCstMessage_78>{}), IDOK, IDOK, u"Passcode Too Short",
       u"The passcode is shorter than the printer accepts. Choose OK to print the job without a passcode, or Cancel "
       u"to enter another.",
       kStyleInfoOkCancel},
      {"79", fixed(std::type_identity<CCstMessage_79>{}), IDOK, IDOK, u"Passcode Too Short",
       u"The passcode is shorter than the printer accepts. Enter a longer passcode."},
      {"80", fixed(std::type_identity<CCstMessage_80>{}), IDOK, IDOK, u"Job Not Stored",
       u"Jobs can be stored only on a printer with a hard disk."},
      {"81", fixed(std::type_identity<CCstMessage_81>{}), IDOK, IDOK, u"Job Not Stored",
       u"The printer has no room to store this job."},
      {"87", fixed(std::type_identity<CCstMessage_87>{}), IDOK, IDOK, u"Paper Size Turned",
       u"The width was greater than the length; the two have been swapped."},
      {"104", fixed(std::type_identity<CCstMessage_104>{}), IDOK, IDOK, u"Form Not Stored",
       u"Forms cannot be stored through a shared PCL printer."},
      {"106", fixed(std::type_identity<CCstMessage_106>{}), IDOK, IDOK, u"Job Type Not Available",
       u"This job type cannot be used with the current settings."},
      {"107", fixed(std::type_identity<CCstMessage_107>{}), IDOK, IDOK, u"User ID Required",
       u"Enter a user ID for this job type."},
      {"108", fixed(std::type_identity<CCstMessage_108>{}), IDOK, IDOK, u"Mailbox Number Required",
       u"Mailbox 0 cannot be used. Enter a mailbox number."},
      {"109", fixed(std::type_identity<CCstMessage_109>{}), IDOK, IDOK, u"Document Name Required",
       u"Enter the name of the document to retrieve."},
      {"110", fixed(std::type_identity<CCstMessage_110>{}), IDOK, IDOK, u"Form Name Required", u"Enter a form name."},
      {"111", fixed(std::type_identity<CCstMessage_111>{}), IDOK, IDOK, u"Content Added",
       u"Content was added to the document for printing."},
      {"112", fixed(std::type_identity<CCstMessage_112>{}), IDOK, IDOK, u"Favourite Not Available",
       u"The favourite cannot be used with this printer's options."},
      {"114", fixed(std::type_identity<CCstMessage_114>{}), IDOK, IDOK, u"Settings Locked",
       u"These settings are fixed by your administrator and cannot be changed."},
      {"116", fixed(std::type_identity<CCstMessage_116>{}), IDOK, IDOK, u"Printer Information Not Applied",
       u"The printer's options differ from settings your administrator has fixed. No setting was changed."},
      {"117", fixed(std::type_identity<CCstMessage_117>{}), IDOK, IDOK, u"Perfect Binding",
       u"Choose a body paper size before leaving this page."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::ui::Reset();
    pal::ui::SetIdleTime(100);
    // An answer is queued even for the cases that expect no box. If one came up after all, it
    // would be answered and the check for an empty record would report it.
    pal::ui::Queue(pal::ui::Answer(c.answer));
    EXPECT_EQ(c.show(), c.result);
    const auto boxes = ShownBoxes();
    // Cases without a box end here, as there is no first box to compare. Their result has already
    // been checked above.
    if (!c.caption) {
      EXPECT_TRUE(boxes.empty());
      continue;
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, c.caption);
    EXPECT_EQ(boxes[0].text, c.text);
    EXPECT_EQ(boxes[0].style, c.style);
    EXPECT_EQ(boxes[0].owner, owner_);
    EXPECT_FALSE(boxes[0].with_check);
  }
}

// The messages that hand the showing to another message show it in the
// other message's window, from its libraries; one that cannot build the
// other message shows nothing.
TEST_F(Messages, DelegatingMessagesShowThroughTheirDelegate) {
  // The three messages are given no data, no libraries and the fixture's own window, while the
  // delegate carries the real ones and a second window. A correct owner, caption and list can
  // therefore come from nowhere but the delegate.
  std::u16string libraries;
  ASSERT_TRUE(p_->Data().GetDefaultResourceDll("String", libraries));
  // Reuses the class registered in SetUp. It has to be a different window from owner_, or the
  // owner check below could not tell whose window was used.
  const HWND other = CreateWindowExW(0, u"ConstraintOwner", u"dialog", WS_POPUP, 0, 0, 100, 50, nullptr, nullptr,
                                     nullptr, nullptr);
  ASSERT_NE(other, nullptr);
  const CstMessageDelegate delegate{&p_->Data(), libraries, other};
  const CstRecordList list{{"TonerSave", "On"}};
  pal::ui::Queue({pal::ui::Answer(IDOK), pal::ui::Answer(IDOK), pal::ui::Answer(IDOK)});
  EXPECT_EQ(CCstMessage_26(nullptr, u"", owner_, delegate).ShowWithParams("Duplex", "None", list), IDOK);
  EXPECT_EQ(CCstMessage_34(nullptr, u"", owner_, delegate).ShowWithParams(list), IDOK);
  EXPECT_EQ(CCstMessage_35(nullptr, u"", owner_, delegate).ShowWithParams(list), IDOK);
  const auto boxes = ShownBoxes();
  ASSERT_EQ(boxes.size(), 3u);
  const char16_t* captions[] = {u"Custom Form Settings", u"Favourite Loaded", u"Favourite Saved"};
  // The headings differ between the three, so the loop searches for the list line that they share.
  // The full text is compared for the first one alone.
  for (size_t i = 0; i < boxes.size(); ++i) {
    EXPECT_EQ(boxes[i].owner, other);
    EXPECT_EQ(boxes[i].caption, captions[i]);
    EXPECT_NE(boxes[i].text.find(u"    Toner Save: On\r\n"), std::u16string::npos) << i;
  }
  EXPECT_EQ(boxes[0].text, u"2-Sided Printing set to Off changed these settings:\r\n    Toner Save: On\r\n");
  DestroyWindow(other);
}

// The dialogs' creators give their own messages for their ids and leave
// every other id to the choice by level.
TEST_F(Messages, DialogCreatorsGiveTheirOwnMessagesForTheirIds) {
  std::u16string libraries;
  ASSERT_TRUE(p_->Data().GetDefaultResourceDll("String", libraries));
  CCstMessageCreator_AddCustomForm add(&p_->Data(), libraries, owner_);
  CCstMessageCreator_ShareCustomForm share(&p_->Data(), libraries, owner_);
  CCstMessageCreator_EnablePerfectBinding binding(&p_->Data(), libraries, owner_);
  // The levels are chosen so that they would give another class if the identifier were ignored:
  // WARNING_99 comes with kCstSelection, which alone means 08, and WARNING_100 with kCstNotAllow,
  // which means 07. WARNING_1 and WARNING_11 check that an identifier is compared as a whole,
  // since they are beginnings of 100 and 118. WARNING_99 means nothing special to the
  // perfect-binding creator, so there the level decides.
  struct Case {
    CCstMessageCreator* creator;
    ConstraintLevel level;
    const char* id;
    const char* kind;
  } cases[] = {
      {&add, kCstSelection, "WARNING_99", "99"},       {&add, kCstNotAllow, "WARNING_100", "100"},
      {&share, kCstNotAllow, "WARNING_100", "100"},    {&share, kCstSelection, "WARNING_99", "99"},
      {&add, kCstNotAllow, "WARNING_999", "07"},       {&add, kCstNotAllow, "WARNING_1", "07"},
      {&binding, kCstSelectionChange, "WARNING_118", "118"}, {&binding, kCstSelectionChange, "WARNING_99", "08check"},
      {&binding, kCstChange, "WARNING_11", "16"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " " + c.kind);
    // Called through a pointer to the base class, as code that is handed a creator would do, so
    // the dialog's own choice has to be reached by a virtual call.
    std::unique_ptr<CCstMessage> m(c.creator->CreateMessage(c.level, c.id));
    ASSERT_NE(m, nullptr);
    // Whichever class is chosen, the message must carry the data, libraries and window given to
    // its creator, or its box would lack names or appear over the wrong window.
    EXPECT_EQ(m->GetDataMgr(), &p_->Data());
    EXPECT_EQ(m->GetStringDllList(), libraries);
    EXPECT_EQ(m->GetOwnerWindow(), owner_);
    // The most special classes are tried first, because a cast to a base class succeeds as well.
    // An 118 that derived from the check-box variant would otherwise be taken for a plain 08check.
    const std::string kind = dynamic_cast<CCstMessage_118*>(m.get())            ? "118"
                             : dynamic_cast<CCstMessage_08_WithCheck*>(m.get()) ? "08check"
                             : dynamic_cast<CCstMessage_99*>(m.get())           ? "99"
                             : dynamic_cast<CCstMessage_100*>(m.get())          ? "100"
                             : dynamic_cast<CCstMessage_07*>(m.get())           ? "07"
                             : dynamic_cast<CCstMessage_16*>(m.get())           ? "16"
                                                                                : "other";
    EXPECT_EQ(kind, c.kind);
  }
}

// The perfect-binding confirmation: the settings it needs, none on the
// changed feature itself, in a Yes/No box with the printer's
// do-not-show-again check box; ticked and declined, warnings stop.
TEST_F(Messages, ThePerfectBindingConfirmationOffersTheCheckBox) {
  std::u16string libraries;
  ASSERT_TRUE(p_->Data().GetDefaultResourceDll("String", libraries));
  std::u16string user_key;
  ASSERT_TRUE(GetPrinterUserKeyPath(p_->Mgr().GetPrinterHandle(), user_key));
  // As in the confirmation test above, the user key is made ready before a box with the check box
  // can be ticked.
  ASSERT_TRUE(EnsurePrinterUserKey(p_->Mgr().GetPrinterHandle(), user_key));
  CCstMessageCreator_EnablePerfectBinding creator(&p_->Data(), libraries, owner_);
  // The first record is on Duplex, the feature being changed, and must not appear in the text. The
  // other two are listed in this order.
  const CstRecordList solutions{{"Duplex", "None"}, {"TonerSave", "Off"}, {"OutputColor", "Gray"}};
  // The order of the cases matters. The printer is not reset between them, and ticking the box
  // turns warnings off for good, so the ticked case has to be last. The part after the loop relies
  // on the state it leaves.
  struct Case {
    std::vector<pal::ui::Step> answers;
    bool agreed;
    const char* warnings_after;
  } cases[] = {
      {{pal::ui::Answer(IDYES)}, true, "Show"},
      {{pal::ui::Check(pal::ui::kDontShowAgainCheck, BST_CHECKED), pal::ui::Answer(IDNO)}, false, "NotShow"},
  };
  for (const Case& c : cases) {
    pal::ui::Reset();
    pal::ui::SetIdleTime(100);
    pal::ui::Queue(c.answers);
    std::unique_ptr<CCstMessage> m(creator.CreateMessage(kCstSelectionChange, "WARNING_118"));
    // A second view of the same message for calling ShowWithParams with causes and solutions. The
    // unique_ptr remains the owner.
    auto* confirm = dynamic_cast<CCstMessage_118*>(m.get());
    ASSERT_NE(confirm, nullptr);
    // The cause, Staple, is passed along but does not show up in the expected text: this box lists
    // the solutions alone.
    EXPECT_EQ(confirm->ShowWithParams("Duplex", "DuplexLongEdge", {{"Staple", "Staple1"}}, solutions), c.agreed);
    const auto boxes = ShownBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, u"Perfect Binding");
    // The check box's box ends in one more line feed.
    EXPECT_EQ(boxes[0].text, u"Perfect binding needs these settings:\n    Toner Save: Off\r\n    Colour Mode: Greyscale\r\n\n");
    EXPECT_EQ(boxes[0].style, kStyleInfoYesNo);
    EXPECT_TRUE(boxes[0].with_check);
    EXPECT_EQ(p_->Value("WarningDisplaying"), c.warnings_after);
  }
  // Suppressed: no box, accepted.
  pal::ui::Reset();
  // Built anew after warnings were turned off by the last case. No answer is queued, since the
  // message has to agree without a box. Agreement, not refusal, is the result when the question is
  // suppressed, even though the user's last answer was No.
  std::unique_ptr<CCstMessage> m(creator.CreateMessage(kCstSelectionChange, "WARNING_118"));
  EXPECT_TRUE(dynamic_cast<CCstMessage_118*>(m.get())->ShowWithParams("Duplex", "DuplexLongEdge", {}, solutions));
  EXPECT_TRUE(ShownBoxes().empty());
}

}  // namespace

namespace {

// How a feature and an option are named in a message: the watermark name
// by its current text, the header/footer positions by the "Off" choice when
// no option is given, a font by its own name; names without access keys;
// features the description keeps out of messages not named at all.
TEST(MessageParameters, FeaturesAndOptionsAreNamedAsTheMessagesShowThem) {
  // Declared before the printer so that it is also destroyed after it. This test builds its own
  // description and has no use for the fixture's window and handlers.
  pal::test::Sandbox sandbox;
  // Writes a pick-one feature in the printer description's syntax. The first option is made the
  // default, so the list must not be empty. The names are put between quotes unchanged, which lets
  // a case pass an ampersand for an access key.
  auto pick = [](const std::string& name, const std::string& display,
                 const std::vector<std::pair<std::string, std::string>>& options) {
    std::string text = "*Feature: " + name + "\n{\n    *Name: \"" + display +
                       "\"\n    *OEMDataType: TEMPORARY\n    *InputType: PickOne\n    *DefaultOption: " +
                       options.front().first + "\n";
    for (const auto& [o, n] : options) text += "    *Option: " + o + "\n    {\n        *Name: \"" + n + "\"\n    }\n";
    return text + "}\n";
  };
  // Writes a text feature, which has no options. Its default is the given value and thus its
  // current text until something changes it.
  auto text = [](const std::string& name, const std::string& display, const std::string& value) {
    return "*Feature: " + name + "\n{\n    *Name: \"" + display +
           "\"\n    *OEMDataType: TEMPORARY\n    *DataType: STR(64)\n    *InputType: Text\n    *DefaultOption: \"" +
           value + "\"\n}\n";
  };
  // The features are chosen for the naming rules. Watermark supplies the words for a missing
  // watermark name, and the Off option of HFUserIDToPrint supplies them for a header position
  // without an option. Secret has proper display names but is listed in the macro, so it stays out
  // of messages for that reason alone.
  cst_test::Printer p("*DXDSpecVersion: \"2.1\"\n" + pick("Watermark", "Watermark", {{"None", "No Watermark"}, {"Draft", "Draft"}}) +
                      text("wmName", "Watermark Name", "CONFIDENTIAL") +
                      pick("HFUserIDToPrint", "User ID", {{"Off", "Not Printed"}, {"On", "Printed"}}) +
                      pick("HFDocNamePosition", "Document Name", {{"TopLeft", "Top &Left"}, {"TopRight", "Top Right"}}) +
                      text("HFFont", "Header Font", "") +
                      pick("Copies", "&Copies", {{"One", "&One"}, {"Two", "T&wo"}}) +
                      pick("Secret", "Secret", {{"Off", "Off"}, {"On", "On"}}) +
                      "*ConstraintMacro: CM_NoConstraintMessageFeatures\n{\n    *Return: .LIST(Secret)\n}\n");
  struct Case {
    // Changes how wmName is introduced. The base message calls it by its own name, Watermark Name,
    // while the change message calls it Watermark, after the feature that turns it on. The text
    // CONFIDENTIAL is the same in both.
    bool watermark_aware;  // the confirmation and change boxes
    const char* feature;
    // For wmName the option matters just by being empty or not. Empty gives No Watermark, while
    // Draft gives the current text CONFIDENTIAL and not the word Draft. For HFFont the option is
    // itself the font's name and is passed through. For Copies, Two is looked up and its name
    // "T&wo" loses the ampersand.
    const char* option;
    bool named;
    std::vector<std::u16string> parameters;
  } cases[] = {
      {false, "wmName", "", true, {u"Watermark Name", u"No Watermark"}},
      {false, "wmName", "Draft", true, {u"Watermark Name", u"CONFIDENTIAL"}},
      {true, "wmName", "Draft", true, {u"Watermark", u"CONFIDENTIAL"}},
      {true, "Copies", "Two", true, {u"Copies", u"Two"}},
      {false, "HFDocNamePosition", "", true, {u"Document Name", u"Not Printed"}},
      {false, "HFDocNamePosition", "TopLeft", true, {u"Document Name", u"Top Left"}},
      {false, "HFFont", "Arial Narrow", true, {u"Header Font", u"Arial Narrow"}},
      {false, "Copies", "Two", true, {u"Copies", u"Two"}},
      {false, "Secret", "On", false, {}},
      {false, "NoSuchFeature", "x", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.feature) + "." + c.option);
    // Both messages are built for each case and the reference below picks one, so the two classes
    // run through the same call and the same checks. No window is needed, as nothing is shown.
    CCstMessage plain(&p.Data(), u"", nullptr);
    CCstMessage_16 change(&p.Data(), u"", nullptr);
    CCstMessage& message = c.watermark_aware ? change : plain;
    std::vector<std::u16string> parameters;
    EXPECT_EQ(message.GetFeatureOptionParams(c.feature, c.option, parameters), c.named);
    // Compared for the refused cases as well, where the list must still be empty.
    EXPECT_EQ(parameters, c.parameters);
  }
}

}  // namespace
