// The skin message box over a page: each type's buttons, labels, focus and
// result, the band and the cover, the overlays of the owner chain, and the
// localized boxes with their labels from the language files.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "golden.h"
#include "lang/Localization.h"
#include "lang/LocalizedMessageBox.h"
#include "lang/resource.h"
#include "pal/mfc/afxwin.h"
#include "pal/modules.h"
#include "pal/paths.h"
#include "pal/screen_gdi.h"
#include "pal/user.h"
#include "skin/FrameShadow.h"
#include "skin/SkinHelpers.h"
#include "skin/UXMessageBox.h"
#include "skin_support.h"
#include "support.h"

namespace pellacore::test {
namespace {

namespace fs = std::filesystem;
using UXStyle::CUXDialog;
using UXStyle::CUXMessageBox;

// A message box call returns only once the box is answered, so a test queues its steps beforehand:
// usually one that looks at the box, then the click or key that closes it. Without a closing step
// the call would have nothing to answer it.
class SkinMessageBoxTest : public ComMediaTest {
 protected:
  void SetUp() override {
    ComMediaTest::SetUp();
    // Loaded anew for each test, since one of them empties the language table and others read
    // their texts from it.
    LoadLanguageTables(u"C:\\Media\\Setup\\setuphost.xml", FALSE);
    pal::ui::Reset();
    pal::ui::SetIdleTime(50);
  }
  void TearDown() override {
    pal::ui::Reset();
    // A global that outlives the test, so the language set by one test must not reach the next.
    SkinUiLangId = 0;
    ComMediaTest::TearDown();
  }
};

// What a box looked like while it was up. The box is gone when the call returns, so the state is
// copied here and compared afterwards. The arrays share one order: index 0 is IDOK, 1 is IDCANCEL
// and 2 is the Retry button.
struct Seen {
  bool visible[3] = {};   // controls 1, 2, 4
  std::u16string text[3];
  HWND focus = nullptr;
  HWND control[3] = {};
  CRect box, first, second, retry;
  bool ownerDimmed = false;
};

Seen Look(HWND box, HWND owner) {
  Seen seen;
  const int ids[3] = {IDOK, IDCANCEL, CUXMessageBox::kRetryId};
  for (int i = 0; i < 3; ++i) {
    HWND control = GetDlgItem(box, ids[i]);
    seen.control[i] = control;
    seen.visible[i] = IsWindowVisible(control) != FALSE;
    WCHAR text[64] = {};
    GetWindowTextW(control, text, 64);
    seen.text[i] = text;
  }
  seen.focus = GetFocus();
  GetWindowRect(box, &seen.box);
  // Turns a control's screen rectangle into one relative to the box's top left corner, so the
  // expected button places do not depend on where the page lies.
  auto child = [&](int id) {
    CRect r;
    GetWindowRect(GetDlgItem(box, id), &r);
    r.OffsetRect(-seen.box.left, -seen.box.top);
    return r;
  };
  seen.first = child(IDOK);
  seen.second = child(IDCANCEL);
  seen.retry = child(CUXMessageBox::kRetryId);
  // For an owner that is not a CUXDialog in the permanent map the cast gives null, and ownerDimmed
  // keeps its false.
  if (auto* page = dynamic_cast<CUXDialog*>(CWnd::FromHandlePermanent(owner))) seen.ownerDimmed = page->IsOverlayShown();
  return seen;
}

TEST_F(SkinMessageBoxTest, EveryTypeShowsItsButtonsLabelsAndFocusAndAnswers) {
  enum Press { kOk, kCancel, kRetry, kEscape };
  // The answers are not the usual Windows ones: Yes and Retry both return IDOK. Escape returns
  // IDOK for type 0 and also for type 5000, where it stands for Return and not for Exit. A null
  // left text means that the box has a single button, placed on the right.
  struct Case {
    int type;
    bool visible[3];
    const char16_t* left;   // text of the left button (1, or 4 for Retry)
    const char16_t* right;  // text of the right button
    int focus;              // index of the focused control
    Press press;
    int result;
  } const cases[] = {
      {0, {true, false, false}, nullptr, u"OK", 0, kOk, IDOK},
      {0, {true, false, false}, nullptr, u"OK", 0, kEscape, IDOK},
      {1, {true, true, false}, u"OK", u"Cancel", 0, kCancel, IDCANCEL},
      {4, {true, true, false}, u"Yes", u"No", 0, kOk, IDOK},
      {5, {false, true, true}, u"Retry", u"Cancel", 2, kRetry, IDOK},
      {5, {false, true, true}, u"Retry", u"Cancel", 2, kCancel, IDCANCEL},
      {5000, {true, true, false}, u"Return", u"Exit", 0, kEscape, IDOK},
      {5000, {true, true, false}, u"Return", u"Exit", 0, kCancel, IDCANCEL},
      {6000, {true, true, false}, u"Primary Action", u"Secondary Action", 0, kOk, IDOK},
      {77, {true, false, false}, nullptr, u"OK", 0, kOk, IDOK},  // unknown: as 0
  };
  ModelessSkinDialog<> page;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " press " << c.press);
    // Drops whatever the case before may have left in the queue, so its steps cannot answer this
    // box.
    pal::ui::Reset();
    Seen seen;
    // Queued ahead of the click or key, because the steps run in order and the box has to be seen
    // before it closes.
    pal::ui::Queue(pal::ui::Call([&](HWND box) { seen = Look(box, page.hwnd()); }));
    switch (c.press) {
      case kOk: pal::ui::Queue(pal::ui::Click(IDOK)); break;
      case kCancel: pal::ui::Queue(pal::ui::Click(IDCANCEL)); break;
      case kRetry: pal::ui::Queue(pal::ui::Click(CUXMessageBox::kRetryId)); break;
      case kEscape: pal::ui::Queue(pal::ui::Key(VK_ESCAPE)); break;
    }
    // Default labels are passed, so the expected texts are the defaults of MessageBoxLabels and do
    // not depend on a language.
    const int result = UXStyle::ShowUXMessageBox(u"Title", u"Message", MessageBoxLabels{}, c.type, &*page, 0, 18, 14,
                                                 40, 0);
    EXPECT_EQ(result, c.result);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(seen.visible[i], c.visible[i]) << i;
    EXPECT_EQ(seen.focus, seen.control[c.focus]);
    // Type 5 puts Retry on the left in place of IDOK. In a box with a single button IDOK itself
    // moves to the right-hand place, so both indexes depend on the type.
    const int leftIndex = c.type == 5 ? 2 : 0;
    const int rightIndex = c.type == 0 || c.type == 77 ? 0 : 1;
    if (c.left) {
      EXPECT_EQ(seen.text[leftIndex], c.left);
      EXPECT_EQ(leftIndex == 2 ? seen.retry : seen.first, CRect(595, 220, 715, 250));
    }
    EXPECT_EQ(seen.text[rightIndex], c.right);
    // Buttons 80 pixels above the bottom of a page-wide band.
    const CRect right = rightIndex == 0 ? seen.first : seen.second;
    // Both buttons are 120 by 30 pixels with a gap of 20: the left one ends at 715 and this one
    // starts at 735. The top of 220 is the band's height of 300 less 80.
    EXPECT_EQ(right, CRect(735, 220, 855, 250));
    EXPECT_TRUE(seen.ownerDimmed);
    EXPECT_FALSE(page->IsOverlayShown());
  }
}

TEST_F(SkinMessageBoxTest, BandLiesAcrossTheMiddleOfThePageAndTheCoverOverAllOfIt) {
  ModelessSkinDialog<> page;
  CRect client;
  GetClientRect(page.hwnd(), &client);
  // ClientToScreen converts one point at a time. The left and top fields of a RECT lie next to
  // each other like a POINT, as do right and bottom, so two calls convert both corners.
  ClientToScreen(page.hwnd(), reinterpret_cast<POINT*>(&client.left));
  ClientToScreen(page.hwnd(), reinterpret_cast<POINT*>(&client.right));
  for (int cover : {0, 1, 2}) {
    SCOPED_TRACE(cover);
    pal::ui::Reset();
    Seen seen;
    pal::ui::Queue(pal::ui::Call([&](HWND box) { seen = Look(box, page.hwnd()); }));
    pal::ui::Queue(pal::ui::Click(IDOK));
    UXStyle::ShowUXMessageBox(u"Title", u"Message", MessageBoxLabels{}, 0, &*page, cover, 18, 14, 40, 0);
    // Only cover 1 takes the whole client area; 0 and 2 both give the band. The band runs from 150
    // to 450 below the page's top, 300 pixels high.
    const CRect want = cover == 1 ? client : CRect(client.left, client.top + 150, client.right, client.top + 450);
    EXPECT_EQ(seen.box, want);
    // The buttons follow the height of the box: 300 - 80 = 220 in the band, and further down when
    // the box covers the page.
    EXPECT_EQ(seen.first.top, want.Height() - 80);
  }
}

TEST_F(SkinMessageBoxTest, WithoutAnOwnerTheBoxSitsAtTheScreensOrigin) {
  Seen seen;
  pal::ui::Queue(pal::ui::Call([&](HWND box) { seen = Look(box, nullptr); }));
  pal::ui::Queue(pal::ui::Click(IDOK));
  EXPECT_EQ(ShowLocalizedMessageBox(1033, nullptr, u"MSG_ERR_NOT_FOUND_PRINTER", MSG_ERR_NOT_FOUND_PRINTER,
                                    u"IDS_TITLE_APP", IDS_TITLE_APP, 0, 0, 40),
            IDOK);
  // With no owner to measure, the box falls back to a band 1024 wide and 300 high at the origin.
  EXPECT_EQ(seen.box, CRect(0, 0, 1024, 300));
}

TEST_F(SkinMessageBoxTest, NestedDialogAndPageAreDimmedWhileTheBoxIsUp) {
  ModelessSkinDialog<> page;
  ModelessSkinDialog<> nested(WS_POPUP | WS_VISIBLE, &*page);
  // For a popup window GetParent returns its owner. The test depends on this link, since only the
  // nested dialog is handed to the box and the page has to be found from it.
  ASSERT_EQ(GetParent(nested.hwnd()), page.hwnd());
  bool both = false;
  // Both overlays are read while the box is up; after the call they must be off again, on the page
  // as well as on the nested dialog.
  pal::ui::Queue(pal::ui::Call([&](HWND) { both = page->IsOverlayShown() && nested->IsOverlayShown(); }));
  pal::ui::Queue(pal::ui::Click(IDCANCEL));
  EXPECT_EQ(UXStyle::ShowUXMessageBox(u"Title", u"Message", MessageBoxLabels{}, 1, &*nested, 0, 18, 14, 40, 0),
            IDCANCEL);
  EXPECT_TRUE(both);
  EXPECT_FALSE(page->IsOverlayShown());
  EXPECT_FALSE(nested->IsOverlayShown());
}

TEST_F(SkinMessageBoxTest, AnEmptyTitleIsHiddenAndTheMessageKeepsItsPlace) {
  ModelessSkinDialog<> page;
  // Both start as the opposite of what is expected, so the test fails if the queued look never
  // runs.
  bool titleShown = true, messageShown = false;
  CRect message;
  pal::ui::Queue(pal::ui::Call([&](HWND box) {
    titleShown = IsWindowVisible(GetDlgItem(box, CUXMessageBox::kTitleId));
    messageShown = IsWindowVisible(GetDlgItem(box, CUXMessageBox::kMessageId));
    GetWindowRect(GetDlgItem(box, CUXMessageBox::kMessageId), &message);
    CRect frame;
    GetWindowRect(box, &frame);
    message.OffsetRect(-frame.left, -frame.top);
  }));
  pal::ui::Queue(pal::ui::Click(IDOK));
  UXStyle::ShowUXMessageBox(u"", u"Only a message", MessageBoxLabels{}, 0, &*page, 0, 18, 14, 40, 0);
  EXPECT_FALSE(titleShown);
  EXPECT_TRUE(messageShown);
  // Relative to the box, as the offset above makes it: 800 by 80 pixels, starting at 84. The
  // hidden title's space stays empty and the message does not move up into it.
  EXPECT_EQ(message, CRect(160, 84, 960, 164));
}

TEST_F(SkinMessageBoxTest, LabelsComeFromTheLanguageFilesElseTheStringTable) {
  struct Case {
    LANGID lang;
    MessageBoxLabels want;
  };
  MessageBoxLabels japanese;
  japanese.ok = u"OK(&O)";
  japanese.cancel = u"キャンセル(&C)";
  japanese.yes = u"はい";
  japanese.no = u"いいえ";
  japanese.returnLabel = u"戻る(&R)";
  japanese.exitLabel = u"終了(&X)";
  // The yes and no labels are not set here, so the expected ones are the defaults of
  // MessageBoxLabels. Retry is "Retry" in every language tested, so it is checked against a
  // constant below.
  MessageBoxLabels english;
  english.ok = u"&OK";
  english.cancel = u"&Cancel";
  english.returnLabel = u"&Return";
  english.exitLabel = u"E&xit";
  MessageBoxLabels german = english;  // not in the files: 1033, then the table
  for (const Case& c : {Case{1041, japanese}, Case{1033, english}, Case{1031, german}}) {
    SCOPED_TRACE(c.lang);
    const MessageBoxLabels got = LocalizedMessageBoxLabels(c.lang);
    EXPECT_EQ(got.ok, c.want.ok);
    EXPECT_EQ(got.cancel, c.want.cancel);
    EXPECT_EQ(got.retry, u"Retry");
    EXPECT_EQ(got.yes, c.want.yes);
    EXPECT_EQ(got.no, c.want.no);
    EXPECT_EQ(got.returnLabel, c.want.returnLabel);
    EXPECT_EQ(got.exitLabel, c.want.exitLabel);
  }
  // Without the language files the two unnamed labels show their keys.
  MainLanguageTable().clear();
  // The two sources now show apart: "&OK" is still found in the string table, while Return and
  // Exit have no text there and fall back to their key names.
  const MessageBoxLabels bare = LocalizedMessageBoxLabels(1041);
  EXPECT_EQ(bare.ok, u"&OK");
  EXPECT_EQ(bare.returnLabel, u"IDS_RETURN");
  EXPECT_EQ(bare.exitLabel, u"IDS_EXIT");
}

TEST_F(SkinMessageBoxTest, ExitConfirmationReturnsOkForReturnAndEscapeAndCancelForExit) {
  ModelessSkinDialog<> page;
  // The step is kept in the table itself, so clicks and the Escape key run through the same loop.
  struct Case {
    pal::ui::Step step;
    int result;
  } const cases[] = {{pal::ui::Click(IDOK), IDOK}, {pal::ui::Key(VK_ESCAPE), IDOK}, {pal::ui::Click(IDCANCEL), IDCANCEL}};
  for (const Case& c : cases) {
    pal::ui::Reset();
    std::u16string title, message, left;
    pal::ui::Queue(pal::ui::Call([&](HWND box) {
      WCHAR text[128] = {};
      GetDlgItemTextW(box, CUXMessageBox::kTitleId, text, 128);
      title = text;
      GetDlgItemTextW(box, CUXMessageBox::kMessageId, text, 128);
      message = text;
      GetDlgItemTextW(box, IDOK, text, 128);
      left = text;
    }));
    pal::ui::Queue(c.step);
    EXPECT_EQ(ShowLocalizedMessageBox(1041, page.hwnd(), u"IDS_MSG_EXIT_CONFIRM", IDS_MSG_EXIT_CONFIRM,
                                      u"IDS_TITLE_APP", IDS_TITLE_APP, 5000, 0, 40),
              c.result);
    EXPECT_EQ(title, u"Orbel プリンターセットアップ");
    EXPECT_EQ(message, u"セットアップを中止して終了しますか？");
    // The window text still has the "&" that marks the access key, so the expected label contains
    // it as well.
    EXPECT_EQ(left, u"戻る(&R)");
  }
}

// The page and its boxes as the user sees them, in English and in Japanese:
// the exit confirmation and an error box, whose heading comes from the
// language files alone.
TEST_F(SkinMessageBoxTest, BoxesOverAPageMatchTheirGoldenPngs) {
  struct Case {
    LANGID lang;
    const char16_t* messageKey;
    UINT messageId;
    const char16_t* titleKey;
    UINT titleId;
    int type;
    const char16_t* title;
    const char* golden;
  } const cases[] = {
      {1033, u"IDS_MSG_EXIT_CONFIRM", IDS_MSG_EXIT_CONFIRM, u"IDS_TITLE_APP", IDS_TITLE_APP, 5000,
       u"Orbel Printer Setup", "exit_confirm_en.png"},
      {1041, u"IDS_MSG_EXIT_CONFIRM", IDS_MSG_EXIT_CONFIRM, u"IDS_TITLE_APP", IDS_TITLE_APP, 5000,
       u"Orbel プリンターセットアップ", "exit_confirm_ja.png"},
      {1033, u"MSG_ERR_INCORRECT_IPADDRESS", MSG_ERR_INCORRECT_IPADDRESS, u"IDS_ERR_TITLE", IDS_ERR_TITLE, 0,
       u"Error", "error_box_en.png"},
      {1041, u"MSG_ERR_INCORRECT_IPADDRESS", MSG_ERR_INCORRECT_IPADDRESS, u"IDS_ERR_TITLE", IDS_ERR_TITLE, 0,
       u"エラー", "error_box_ja.png"},
  };
  // The program registers the shadow's window class at its start, so every
  // box it shows casts its shadow; whatever ran before in this process, the
  // picture is the one the user sees.
  CFrameShadow::RegisterWindowClass(GetModuleHandleW(nullptr));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    // Set before the page is made, so that the page and the box over it are both in the case's
    // language.
    SkinUiLangId = c.lang;
    ModelessSkinDialog<> page;
    // Moves the page to the screen's origin without changing its size, as the golden picture is
    // compared with the whole screen.
    page->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    const std::u16string out = u"C:\\message_box.png";
    std::u16string title;
    pal::ui::Reset();
    pal::ui::Queue(pal::ui::Call([&](HWND box) {
      WCHAR text[128] = {};
      GetDlgItemTextW(box, CUXMessageBox::kTitleId, text, 128);
      title = text;
      // The screen is saved while the box is up, ahead of the click that closes it. A failed
      // ASSERT leaves only this lambda, so the click still runs and the box does not stay open.
      ASSERT_TRUE(pal::ui::SaveScreen(out));
    }));
    // IDOK exists in both types used here: it is Return in the exit confirmation and the only
    // button of the error box.
    pal::ui::Queue(pal::ui::Click(IDOK));
    ShowLocalizedMessageBox(c.lang, page.hwnd(), c.messageKey, c.messageId, c.titleKey, c.titleId, c.type, 0, 40);
    EXPECT_EQ(title, c.title);
    // The picture was saved under a Windows path, which has to be mapped to the real file before
    // it can be compared with the golden one.
    EXPECT_TRUE(pal::test::MatchesGolden(*pal::ToLinuxPath(out),
                                         fs::path(PELLACORE_TESTS_DIR) / "golden" / c.golden));
  }
}

}  // namespace
}  // namespace pellacore::test
