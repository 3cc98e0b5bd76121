// The page box of the inserts dialog: a list that passes its check reaches
// the setting, a refused one shows its message and keeps the setting; OK
// waits for pages where they are needed; "Before" page 1 empties the list;
// editing several entries dims the box and the insert position.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CtrCreator.h"
#include "SPElement.h"
#include "SPListViewDisplayInfo.h"
#include "SPPageControls.h"
#include "control_host.h"
#include "resource.h"
#include "sp_controls_fixture.h"

namespace {

using namespace Kvpf;
using sp_controls_test::EditTogether;
using sp_controls_test::InsertAfter;
using sp_controls_test::List;
namespace ui = pal::ui;

// The inserts dialog's page controls over the test's own windows, with the
// ids of the sample's template.
constexpr int kPagesId = IDC_SPINSERTS_PAGES;
constexpr int kPositionId = IDC_SPINSERTS_OPTIONS;

// Drives the page box by hand-made messages: Open makes the controls, Type and Leave act as the
// user, and Refresh brings them up to date with the settings.
class PageBox : public sp_controls_test::SPControlsTest {
 protected:
  void SetUp() override {
    SPControlsTest::SetUp();
    host_ = std::make_unique<pal::test::ControlHost>(300, 120);
    position_ = host_->Add(u"ComboBox", WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 0, 0, 120, 100, kPositionId);
    pages_ = host_->Add(u"Edit", WS_VISIBLE | WS_TABSTOP, 0, 30, 120, 20, kPagesId);
    ok_ = host_->Add(u"Button", WS_VISIBLE | WS_TABSTOP, 0, 60, 60, 20, IDOK, u"OK");
    Set("IsOpenAddInsertsDialog", "True");
    Set("InsertOptions", "After");
    // Starts with no pages, so "After" has nothing to follow until a test types a list.
    ASSERT_EQ(model_->Data().SetValue("InsertPages", ""), S_OK);
  }
  void ReleaseControls() override {
    // The controls go before the windows they are bound to.
    controls_.clear();
    host_.reset();
  }
  std::u16string Pages() {
    std::string v;
    // A failed read gives "-", which differs from a list that is read and empty.
    return model_->Data().GetValue("InsertPages", v) == S_OK ? pal::ToUtf16(v) : u"-";
  }
  // The controls as the dialog makes them.
  void Open() {
    CCtrCreator creator(ui_, model_->Data());
    // Box relies on this order: index 1 is the page box.
    for (const char* name : {"CMB_D036_InsertOptions", "EDT_D036_InsertPages", "BTN_D036_OK"}) {
      CCtrlBase* c = creator.CreateControl(name, host_->window(), "DLG_D036_AddInserts", nullptr);
      ASSERT_NE(c, nullptr) << name;
      controls_.emplace_back(c);
    }
    // Each stage runs over all controls before the next begins, so none is set up for the dialog
    // while another is still uninitialised.
    for (auto& c : controls_) ASSERT_TRUE(c->Initialize(nullptr));
    for (auto& c : controls_) c->OnInitDialog(0);
    Refresh();
  }
  void Refresh() {
    model_->Data().RefreshConstrainedFeatures();
    for (auto& c : controls_) c->UpdateState(0);
  }
  CEditBox_Pages& Box() { return *dynamic_cast<CEditBox_Pages*>(controls_[1].get()); }
  // The user types the list into the box.
  void Type(const std::u16string& text) {
    SetWindowTextW(pages_, text.c_str());
    // The message is handed straight to the box, as EN_UPDATE would reach it after typing.
    CMsgInfo msg(WM_COMMAND, MAKEWPARAM(kPagesId, EN_UPDATE), reinterpret_cast<LPARAM>(pages_), host_->window());
    Box().OnCommand(msg);
  }
  // The box loses the focus; a refusal's message is answered.
  void Leave() {
    // The answer is queued before the focus goes, because a refusal shows its message inside
    // OnCommand and needs one waiting.
    ui::Queue(ui::Answer(IDOK));
    SetFocus(ok_);
    CMsgInfo msg(WM_COMMAND, MAKEWPARAM(kPagesId, EN_KILLFOCUS), reinterpret_cast<LPARAM>(pages_), host_->window());
    Box().OnCommand(msg);
  }
  std::u16string BoxText() {
    WCHAR text[300] = {};
    GetWindowTextW(pages_, text, 300);
    return text;
  }

  std::unique_ptr<pal::test::ControlHost> host_;
  std::vector<std::unique_ptr<CCtrlBase>> controls_;
  HWND position_ = nullptr, pages_ = nullptr, ok_ = nullptr;
};

TEST_F(PageBox, AListReachesTheSettingOnlyWhenItPassesAndARefusalSaysWhy) {
  // The rows build on each other: a refused list must leave what the last accepted row stored, so
  // "abc" expects "4-, 9-". The caption tells the kinds of refusal apart: "5-3" is a range running
  // backwards, "1-3-5" is no range at all.
  struct Case {
    const char16_t* typed;
    const char16_t* caption;  // none: taken
    const char16_t* stored;
  } cases[] = {
      {u"1,3,5-7", nullptr, u"1,3,5-7"},
      {u"5-3", u"Invalid Page Range", u"1,3,5-7"},
      {u"0", u"Invalid Pages", u"1,3,5-7"},
      {u"1-3-5", u"Invalid Pages", u"1,3,5-7"},
      {u"-2 8-", u"Invalid Page Range", u"1,3,5-7"},
      {u"4-, 9-", nullptr, u"4-, 9-"},
      {u"abc", u"Invalid Pages", u"4-, 9-"},
  };
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.typed));
    // Drops the messages and any unused answer of the row before.
    ui::Reset();
    Type(c.typed);
    Leave();
    const auto shown = ui::Shown();
    if (c.caption) {
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(shown[0].caption, c.caption);
      EXPECT_EQ(GetFocus(), pages_) << "the focus goes back to the box";
      EXPECT_EQ(BoxText(), c.stored) << "the box shows the setting again";
      // The refusal put the stored text back, so the bad list is typed again for Validate, which
      // shows a message of its own and needs its own answer.
      Type(c.typed);
      ui::Queue(ui::Answer(IDOK));
      EXPECT_FALSE(Box().Validate()) << "OK is refused while the box holds a refused list";
    } else {
      EXPECT_TRUE(shown.empty());
      EXPECT_TRUE(Box().Validate());
    }
    EXPECT_EQ(Pages(), c.stored);
  }
}

TEST_F(PageBox, OKWaitsForPagesAfterAPageAndBeforePageOneEmptiesTheList) {
  Open();
  EXPECT_FALSE(IsWindowEnabled(ok_)) << "after a page, with no page given";
  Type(u"4");
  EXPECT_TRUE(IsWindowEnabled(ok_));
  Leave();
  Refresh();
  EXPECT_TRUE(IsWindowEnabled(ok_));
  Set("InsertOptions", "Before");
  Refresh();
  // The box held "4" until now; the change to "Before" clears both text and setting.
  EXPECT_EQ(BoxText(), u"");
  EXPECT_EQ(Pages(), u"");
  EXPECT_TRUE(IsWindowEnabled(ok_)) << "before page 1 needs no page";
}

TEST_F(PageBox, EditingSeveralEntriesDimsThePagesAndThePosition) {
  std::vector<std::unique_ptr<CSPElement>> entries;
  for (INT page : {2, 4}) entries.push_back(InsertAfter(page));
  // Done before Open, so the controls first appear during the joint edit.
  EditTogether(std::move(entries));
  Open();
  EXPECT_FALSE(IsWindowEnabled(pages_));
  EXPECT_FALSE(IsWindowEnabled(position_));
  EXPECT_TRUE(Box().Validate()) << "a dimmed box is not checked";
  // Ending the joint edit is enough: the same controls are enabled again at the next refresh.
  List()->ResetList();
  Refresh();
  EXPECT_TRUE(IsWindowEnabled(pages_));
  EXPECT_TRUE(IsWindowEnabled(position_));
}

}  // namespace
