// The save-to-mailbox, e-mail job confirmation and web page dialogs of the
// sample, driven as the user types: the mailbox number's digits and range
// (0 shown as an empty box, a number beyond 32 bits refused rather than
// wrapped), the password's refusal naming the passcode's minimum digits,
// the OK buttons that follow every keystroke of their text box, and the
// e-mail and web page dialogs' pictures.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AdvancedConfigurationRes.h"
#include "DspCreator.h"
#include "MainTabsRes.h"
#include "tabs/MailboxEmailURLControls.h"
#include "controls_fixture.h"
#include "dialog_texts.h"
#include "golden.h"
#include "pal/screen_gdi.h"
#include "pal/strings.h"

namespace {

using namespace Kvpf;
using controls_test::ItemText;
using controls_test::Model;
using controls_test::ShownMessages;
using controls_test::UIInfo;
namespace ui = pal::ui;

class EntryDialogs : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    ui::Reset();
    model_ = std::make_unique<Model>();
  }
  void TearDown() override {
    model_.reset();
    ui::Reset();
  }
  INT_PTR Open(const std::string& name, std::vector<ui::Step> steps) {
    std::unique_ptr<CDspDlg> dialog(CDspCreator().CreateDlg(ui_, model_->Data(), true, name));
    EXPECT_NE(dialog, nullptr) << name;
    if (!dialog) return -1;
    ui::Queue(std::move(steps));
    current_ = dialog.get();
    const INT_PTR result = dialog->Open();
    current_ = nullptr;
    return result;
  }
  // The open dialog's control of that kind.
  template <typename Control>
  Control* Find() {
    if (!current_) return nullptr;
    for (const auto& control : current_->Controls())
      if (auto* found = dynamic_cast<Control*>(control.get())) return found;
    return nullptr;
  }
  static ui::Step Save(const char* golden) {
    return ui::Call([golden](HWND window) {
      const std::u16string out = u"C:\\" + pal::ToUtf16(golden);
      ASSERT_TRUE(ui::SavePicture(window, out));
      EXPECT_TRUE(
          pal::test::MatchesGolden(*pal::ToLinuxPath(out), std::filesystem::path(DISPLAY_GOLDEN_DIR) / golden));
    });
  }

  UIInfo ui_;
  std::unique_ptr<Model> model_;
  CDspDlg* current_ = nullptr;
};

// Each text is typed into the number box and the focus moved on; a refused
// one brings the range message and the number before it back. Texts longer
// than the box takes are checked as the box would check them.
TEST_F(EntryDialogs, TheMailboxNumberTakesDigitsInItsRangeAndShowsZeroEmpty) {
  model_->Set("MailboxNumber", "0");
  struct Case {
    std::u16string typed;
    bool refused;
    const char* stored;
    std::u16string shown;
  };
  const Case cases[] = {
      {u"12", false, "12", u"12"},
      {u"-3", true, "12", u"12"},  // no sign
      {u"4a", true, "12", u"12"},
      {u"", false, "0", u""},  // an empty box stores 0
      {u"7", false, "7", u"7"},
  };
  std::u16string at_open;
  std::vector<ui::Step> steps{ui::Call([&](HWND dialog) { at_open = ItemText(dialog, IDC_D005_MAILBOX); })};
  std::vector<std::string> stored;
  std::vector<std::u16string> shown;
  for (const auto& c : cases) {
    steps.push_back(ui::Click(IDC_D005_MAILBOX));
    steps.push_back(ui::SetText(IDC_D005_MAILBOX, c.typed));
    steps.push_back(ui::Click(IDC_D005_DOCNAME));
    if (c.refused) steps.push_back(ui::Answer(IDOK));
    steps.push_back(ui::Call([&](HWND dialog) {
      stored.push_back(model_->Value("MailboxNumber"));
      shown.push_back(ItemText(dialog, IDC_D005_MAILBOX));
    }));
  }
  const std::pair<std::u16string, bool> checked[] = {
      {u"999", false}, {u"1000", true},  // the feature's maximum
      {u"+5", true},   {u"4294967308", true},  // 2^32 + 12: refused, not taken as 12
      {u"2147483648", true}, {u"00012", false}};
  std::vector<bool> refused;
  steps.push_back(ui::Call([&](HWND) {
    auto* box = Find<CEditBox_MailBoxNumber>();
    ASSERT_NE(box, nullptr);
    for (const auto& [text, expected] : checked) {
      std::u16string copy = text;
      refused.push_back(box->IsInvalidText(copy));
    }
  }));
  steps.push_back(ui::Click(IDCANCEL));
  Open("DLG_D005_SaveToMailbox", std::move(steps));
  EXPECT_EQ(at_open, u"") << "a stored 0 shows an empty box";
  ASSERT_EQ(stored.size(), std::size(cases));
  size_t refusals = 0;
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(pal::ToUtf8(cases[i].typed));
    EXPECT_EQ(stored[i], cases[i].stored);
    EXPECT_EQ(shown[i], cases[i].shown);
    refusals += cases[i].refused;
  }
  const std::vector<std::u16string> messages = ShownMessages();
  ASSERT_EQ(messages.size(), refusals);
  for (const auto& m : messages) EXPECT_EQ(m, u"Value Out of Range: Enter a value for Mailbox from 0 to 999.");
  ASSERT_EQ(refused.size(), std::size(checked));
  for (size_t i = 0; i < std::size(checked); ++i) EXPECT_EQ(refused[i], checked[i].second) << pal::ToUtf8(checked[i].first);
}

// The refusal names the passcode's minimum digits, not the box's own
// length limits; an unreadable minimum shows 0.
TEST_F(EntryDialogs, ARefusedPasswordNamesTheMinimumPasscodeDigits) {
  const std::pair<const char*, const char16_t*> cases[] = {
      {"6", u"at least 6 digits"}, {"True", u"at least 0 digits"}, {"5x", u"at least 0 digits"}};
  for (const auto& [minimum, named] : cases) {
    SCOPED_TRACE(minimum);
    ui::Reset();
    model_->Data().answers["MinDigitPasscode"] = minimum;
    Open("DLG_D005_SaveToMailbox", {ui::Call([&](HWND) {
                                      auto* box = Find<CEditBox_MailboxPassword>();
                                      ASSERT_NE(box, nullptr);
                                      box->ShowInputError();
                                    }),
                                    ui::Answer(IDOK), ui::Click(IDCANCEL)});
    const std::vector<std::u16string> messages = ShownMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(u"Passcode Too Short: Mailbox Password needs"), std::u16string::npos)
        << pal::ToUtf8(messages[0]);
    EXPECT_NE(messages[0].find(named), std::u16string::npos) << pal::ToUtf8(messages[0]);
  }
}

// OK is dimmed while the box is empty, from the opening on, and follows
// every keystroke; any non-empty text is taken as it stands.
TEST_F(EntryDialogs, OkFollowsEveryKeystrokeOfTheAddressAndTheURL) {
  struct Case {
    const char* dialog;
    const char* feature;
    int box;
  };
  const Case cases[] = {{"DLG_D027_EMailJobConfirmation", "EMailAddress", IDC_D027_ADDRESS},
                        {"DLG_D075_EnterURL", "SpecifyURL", IDC_D075_URL}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dialog);
    std::vector<bool> enabled;
    auto note = [&] { return ui::Call([&](HWND dialog) { enabled.push_back(IsWindowEnabled(GetDlgItem(dialog, IDOK))); }); };
    const INT_PTR result = Open(c.dialog, {note(), ui::Click(c.box), ui::Type(c.box, u"a"), note(), ui::Key(VK_BACK),
                                           note(), ui::Type(c.box, u"no form"), note(), ui::Click(IDOK)});
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(enabled, (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ(model_->Value(c.feature), "no form");
  }
}

// Regenerate with PAL_UPDATE_GOLDEN=1 after a deliberate change. The
// save-to-mailbox dialog's picture is pinned with the job-type check that
// opens it.
TEST_F(EntryDialogs, TheDialogsLookAsTheirGoldenPictures) {
  model_->Data().SetValue("EMailAddress", "printing@example.com");
  Open("DLG_D027_EMailJobConfirmation", {Save("email_job_confirmation.png"), ui::Click(IDCANCEL)});
  Open("DLG_D075_EnterURL", {Save("enter_url.png"), ui::Click(IDCANCEL)});
}

}  // namespace
