// The constraint messages on the sample model: which boxes a change brings
// up, with the sample's resource strings filled with the display names of
// the features and options, and the do-not-show-again box of a confirmation.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "constraint_fixture.h"
#include "constraints/CstMessage.h"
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

std::vector<Box> ShownBoxes() {
  std::vector<Box> boxes;
  for (const pal::ui::WindowShown& w : pal::ui::Shown())
    boxes.push_back({w.owner, w.text, w.caption, w.type, w.Control(pal::ui::kDontShowAgainCheck) != nullptr});
  return boxes;
}

class Messages : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    pal::ui::Reset();
    pal::ui::SetIdleTime(100);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"ConstraintOwner";
    RegisterClassExW(&wc);  // kept from an earlier test of the process
    owner_ = CreateWindowExW(0, u"ConstraintOwner", u"settings", WS_POPUP, 0, 0, 100, 50, nullptr, nullptr, nullptr,
                             nullptr);
    ASSERT_NE(owner_, nullptr);
    p_ = std::make_unique<cst_test::Printer>();
    // The printer's property sheets: the layout and the resource libraries
    // of its description.
    layout_.Initialize(p_->Mgr().GetDescription(), &p_->Mgr());
    resources_ = std::make_unique<CResourceHandler>(p_->Mgr().GetDescription()->GetDescriptionFolder());
    p_->Data().SetLayoutHandler(&layout_);
    p_->Data().SetResourceHandler(resources_.get());
  }
  void TearDown() override {
    if (p_) {
      p_->Data().SetLayoutHandler(nullptr);
      p_->Data().SetResourceHandler(nullptr);
    }
    DestroyWindow(owner_);
    pal::ui::Reset();
  }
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
  pal::ui::Queue(pal::ui::Answer(IDOK));
  EXPECT_FALSE(Change("Duplex", "DuplexLongEdge"));
  EXPECT_EQ(p_->Value("Duplex"), "None");
  const auto boxes = ShownBoxes();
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
  p_->Set("PaperType", "Plain");
  p_->Set("Duplex", "DuplexLongEdge");
  pal::ui::Queue(pal::ui::Answer(IDOK));
  EXPECT_TRUE(Change("PaperType", "Envelope"));
  const auto boxes = ShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, u"Settings Changed");
  EXPECT_EQ(boxes[0].text, u"These settings were changed to resolve a conflict:\n    2-Sided Printing: Off\r\n");
  EXPECT_EQ(boxes[0].style, kStyleWarningOk);
  EXPECT_EQ(boxes[0].owner, owner_);
}

TEST_F(Messages, AConfirmationCanBeStoppedForThePrinter) {
  std::u16string id;
  ASSERT_TRUE(GetPrinterID(p_->Mgr().GetPrinterHandle(), id));
  std::u16string user_key;
  ASSERT_TRUE(GetPrinterUserKeyPath(p_->Mgr().GetPrinterHandle(), user_key));
  ASSERT_TRUE(EnsurePrinterUserKey(p_->Mgr().GetPrinterHandle(), user_key));
  auto setup = [&] {
    p_->Set("TonerSave", "On");
    p_->Set("OutputColor", "Gray");
  };

  // Declined, and the box ticked: refused, and no more confirmations.
  setup();
  pal::ui::Queue({pal::ui::Check(pal::ui::kDontShowAgainCheck, BST_CHECKED), pal::ui::Answer(IDNO)});
  EXPECT_FALSE(Change("OutputColor", "Color"));
  const auto boxes = ShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  const auto& box = boxes[0];
  EXPECT_TRUE(box.with_check);
  // The shell keeps the ticked box under the printer's identifier.
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kDontShowAgainKey, 0, KEY_READ, &key), ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueExW(key, id.c_str(), nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(box.owner, owner_);
  EXPECT_EQ(box.style, kStyleInfoYesNo);
  EXPECT_EQ(box.caption, u"Confirm Setting Change");
  EXPECT_EQ(box.text, u"To set Colour Mode to Colour, these settings must change.\r\nNow:\r\n"
                      u"    Toner Save: On\r\n\nThey will become:\n    Toner Save: Off\r\n\n");
  EXPECT_EQ(p_->Value("OutputColor"), "Gray");
  EXPECT_EQ(p_->Value("WarningDisplaying"), "NotShow");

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
  EXPECT_EQ(p_->Value("WarningDisplaying"), "Show");
}

// A question answered through the box decides the change: "yes" applies it
// with its follow-ups, "no" refuses it; a selection
// is applied without a question.
TEST_F(Messages, AnsweredQuestionsDecideSelectionChanges) {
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
    p_->Reset();
    for (const auto& [f, o] : c.settings) p_->Set(f, o);
    pal::ui::Reset();
    pal::ui::SetIdleTime(100);
    pal::ui::Queue(c.answers);
    EXPECT_EQ(Change(c.feature, c.option), c.changed);
    for (const auto& [f, o] : c.after) EXPECT_EQ(p_->Value(f), o) << f;
    const auto boxes = ShownBoxes();
    ASSERT_EQ(boxes.size(), c.boxes);
    if (c.boxes) {
      EXPECT_EQ(boxes[0].caption, u"Confirm Setting Change");
      EXPECT_EQ(boxes[0].style, kStyleInfoYesNo);
      EXPECT_EQ(boxes[0].owner, owner_);
    }
    EXPECT_EQ(p_->Value("WarningDisplaying"), "Show");
  }
}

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
    std::unique_ptr<CCstMessage> m(creator.CreateMessage(c.level, "WARNING_1"));
    ASSERT_NE(m, nullptr);
    std::string kind = dynamic_cast<CCstMessage_08_WithCheck*>(m.get()) ? "08check"
                       : dynamic_cast<CCstMessage_08*>(m.get())         ? "08"
                       : dynamic_cast<CCstMessage_07*>(m.get())         ? "07"
                       : dynamic_cast<CCstMessage_16*>(m.get())         ? "16"
                                                                        : "plain";
    EXPECT_EQ(kind, c.kind);
    if (kind == "plain" || kind == "08") {
      // Shows nothing and agrees: a selection is made without a question.
      EXPECT_TRUE(m->Ask("Duplex", "None", {}));
      EXPECT_FALSE(m->Show());
    }
  }
  EXPECT_TRUE(ShownBoxes().empty());

  pal::ui::Queue({pal::ui::Answer(IDOK), pal::ui::Answer(IDOK)});
  std::unique_ptr<CCstMessage> none(creator.CreateMessageById("WARNING_113"));
  EXPECT_TRUE(none->Show());
  std::unique_ptr<CCstMessage> absent(creator.CreateMessageById("WARNING_115"));
  EXPECT_TRUE(absent->Show());
  std::unique_ptr<CCstMessage> other(creator.CreateMessageById("WARNING_114"));
  EXPECT_FALSE(other->Show());
  const auto boxes = ShownBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, u"No combination of settings resolves this conflict.");
  EXPECT_EQ(boxes[1].text, u"This setting needs an option that is not installed.");
}

TEST_F(Messages, LinesWithMoreInsertsThanParametersStayUnfilled) {
  std::u16string libraries;
  ASSERT_TRUE(p_->Data().GetDefaultResourceDll("String", libraries));
  CMessage message(&p_->Data(), libraries, owner_, kStyleWarningOk);
  message.AddTextLine(u"%1 and %2. ", {u"one", u"two"});
  message.AddTextLine(u"%1 and %3. ", {u"one", u"two"});
  message.AddTextLine(u"100%", {});
  std::u16string text;
  message.BuildText(text);
  EXPECT_EQ(text, u"one and two. %1 and %3. 100%");
  EXPECT_TRUE(message.LoadCaption(4011));
  EXPECT_EQ(message.Caption(), u"Setting Not Available");
  EXPECT_FALSE(message.LoadCaption(4999));
  EXPECT_EQ(message.Caption(), u"");
}

TEST_F(Messages, FeatureAndOptionParameters) {
  CCstMessage m(&p_->Data(), u"", owner_);
  std::vector<std::u16string> params;
  ASSERT_TRUE(m.GetFeatureOptionParams("Duplex", "DuplexLongEdge", params));
  EXPECT_EQ(params, (std::vector<std::u16string>{u"2-Sided Printing", u"Long Edge"}));
  params.clear();
  EXPECT_FALSE(m.GetFeatureOptionParams("NoSuchFeature", "x", params));
  EXPECT_TRUE(params.empty());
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
    pal::ui::Queue(pal::ui::Answer(IDOK));
    CCstMessage_01 message(&p_->Data(), libraries, owner_);
    EXPECT_EQ(message.ShowWithParams(c.name, c.minimum, c.maximum), IDOK);
  }
  const auto boxes = ShownBoxes();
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
