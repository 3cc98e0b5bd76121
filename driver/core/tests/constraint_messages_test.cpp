// The constraint messages on the sample model: which boxes a change brings
// up, with the sample's resource strings filled with the display names of
// the features and options, and the do-not-show-again box of a confirmation.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "constraint_fixture.h"
#include "constraints/CstMessage.h"
#include "constraints/MessageBox.h"
#include "layout/LayoutHandler.h"
#include "layout/ResourceHandler.h"
#include "pal/registry.h"
#include "settings/PrinterUserKey.h"
#include "util/PrinterData.h"

namespace {

using namespace Kvpf;

// Records every box and answers from a queue (OK when it runs out); a box
// answered with `tick` set has its check box ticked, as a user would.
class RecordingPresenter final : public IMessageBoxPresenter {
 public:
  struct Box {
    HWND owner;
    std::u16string text, caption;
    UINT style;
    bool with_check;
    std::u16string value_name;
  };
  struct Answer {
    int code;
    bool tick = false;
  };
  RecordingPresenter() { previous_ = SetMessageBoxPresenter(this); }
  ~RecordingPresenter() override { SetMessageBoxPresenter(previous_); }

  int Show(HWND owner, const std::u16string& text, const std::u16string& caption, UINT style) override {
    boxes.push_back({owner, text, caption, style, false, {}});
    return Next().code;
  }
  int ShowWithCheck(HWND owner, const std::u16string& text, const std::u16string& caption, UINT style, int default_answer,
                    const std::u16string& value_name) override {
    // The shell answers a ticked box itself, without showing it.
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kDontShowAgainKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
      const bool ticked = RegQueryValueExW(key, value_name.c_str(), nullptr, nullptr, nullptr, nullptr) == 0;
      RegCloseKey(key);
      if (ticked) return default_answer;
    }
    boxes.push_back({owner, text, caption, style, true, value_name});
    Answer a = Next();
    if (a.tick && RegCreateKeyExW(HKEY_CURRENT_USER, kDontShowAgainKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                                  nullptr) == ERROR_SUCCESS) {
      static constexpr char16_t kNo[] = u"no";
      RegSetValueExW(key, value_name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(kNo), sizeof(kNo));
      RegCloseKey(key);
    }
    return a.code;
  }

  std::deque<Answer> answers;
  std::vector<Box> boxes;

 private:
  Answer Next() {
    if (answers.empty()) return {1};
    Answer a = answers.front();
    answers.pop_front();
    return a;
  }
  IMessageBoxPresenter* previous_ = nullptr;
};

class Messages : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    p_ = std::make_unique<cst_test::Printer>();
    // The printer's property sheets: the layout and the resource libraries
    // of its description.
    layout_.Initialize(p_->Mgr().GetDescription(), &p_->Mgr());
    resources_ = std::make_unique<CResourceHandler>(p_->Mgr().GetDescription()->GetDescriptionFolder());
    p_->Data().SetLayoutHandler(&layout_);
    p_->Data().SetResourceHandler(resources_.get());
  }
  void TearDown() override {
    p_->Data().SetLayoutHandler(nullptr);
    p_->Data().SetResourceHandler(nullptr);
  }
  bool Change(const std::string& feature, const std::string& option) {
    return p_->Data().ChangeOption(feature, option, &p_->Handler(), owner_);
  }
  std::unique_ptr<cst_test::Printer> p_;
  CLayoutHandler layout_;
  std::unique_ptr<CResourceHandler> resources_;
  HWND owner_ = reinterpret_cast<HWND>(0x1234);
  RecordingPresenter boxes_;
};

TEST_F(Messages, ARefusedChangeNamesItsCausesOnce) {
  p_->Set("Duplex", "None");
  p_->Set("PaperType", "Envelope");
  EXPECT_FALSE(Change("Duplex", "DuplexLongEdge"));
  EXPECT_EQ(p_->Value("Duplex"), "None");
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  const auto& box = boxes_.boxes[0];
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
  EXPECT_TRUE(Change("PaperType", "Envelope"));
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].caption, u"Settings Changed");
  EXPECT_EQ(boxes_.boxes[0].text, u"These settings were changed to resolve a conflict:\n    2-Sided Printing: Off\r\n");
  EXPECT_EQ(boxes_.boxes[0].style, kStyleWarningOk);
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
  boxes_.answers = {{7, true}};
  EXPECT_FALSE(Change("OutputColor", "Color"));
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  const auto& box = boxes_.boxes[0];
  EXPECT_TRUE(box.with_check);
  EXPECT_EQ(box.value_name, id);
  EXPECT_EQ(box.style, kStyleInfoYesNo);
  EXPECT_EQ(box.caption, u"Confirm Setting Change");
  EXPECT_EQ(box.text, u"To set Colour Mode to Colour, these settings must change.\r\nNow:\r\n"
                      u"    Toner Save: On\r\n\nThey will become:\n    Toner Save: Off\r\n\n");
  EXPECT_EQ(p_->Value("OutputColor"), "Gray");
  EXPECT_EQ(p_->Value("WarningDisplaying"), "NotShow");

  EXPECT_TRUE(Change("OutputColor", "Color"));
  EXPECT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(p_->Value("TonerSave"), "Off");
}

TEST_F(Messages, ConfirmedWithoutTheBoxTicked) {
  p_->Set("TonerSave", "On");
  p_->Set("OutputColor", "Gray");
  boxes_.answers = {{6}};
  EXPECT_TRUE(Change("OutputColor", "Color"));
  EXPECT_EQ(p_->Value("TonerSave"), "Off");
  EXPECT_EQ(p_->Value("WarningDisplaying"), "Show");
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
  EXPECT_TRUE(boxes_.boxes.empty());

  std::unique_ptr<CCstMessage> none(creator.CreateMessageById("WARNING_113"));
  EXPECT_TRUE(none->Show());
  std::unique_ptr<CCstMessage> absent(creator.CreateMessageById("WARNING_115"));
  EXPECT_TRUE(absent->Show());
  std::unique_ptr<CCstMessage> other(creator.CreateMessageById("WARNING_114"));
  EXPECT_FALSE(other->Show());
  ASSERT_EQ(boxes_.boxes.size(), 2u);
  EXPECT_EQ(boxes_.boxes[0].text, u"No combination of settings resolves this conflict.");
  EXPECT_EQ(boxes_.boxes[1].text, u"This setting needs an option that is not installed.");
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
