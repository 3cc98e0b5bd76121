// The wizard's page base and the pages of this program's own: the stand-ins,
// the splash and the .NET notice, shown modally and answered by the driver.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/PellacoreApp.h"
#include "golden.h"
#include "lang/Localization.h"
#include "pages/NetFrameworkDlg.h"
#include "pages/PageTable.h"
#include "pages/SplashDlg.h"
#include "pages/StandInPage.h"
#include "pal/environment.h"
#include "pal/paths.h"
#include "pal/registry.h"
#include "pal/screen_gdi.h"
#include "pal/shell.h"
#include "pal/sync.h"
#include "pal/user.h"
#include "skin/SkinHelpers.h"
#include "skin/UXEditBox.h"
#include "skin/UXMessageBox.h"
#include "support.h"

namespace pellacore::test {
namespace {

namespace fs = std::filesystem;

// A row shown by the stand-in page, in the stand-in's own layout.
const PageEntry kStandIn{9, u"CSoftwareInstallDlg", CStandInPage::kOwnTemplateId, nullptr, 44};

class PageTest : public ComMediaTest {
 public:
  void SetUp() override {
    ComMediaTest::SetUp();
    LoadLanguageTables(u"C:\\Media\\Setup\\setuphost.xml", FALSE);
    LoadLanguageTables(u"C:\\Media\\Setup\\setuphost_uniq.xml", TRUE);
    pal::ui::Reset();
  }
  void TearDown() override {
    pal::ui::Reset();
    ComMediaTest::TearDown();
  }

  // The page's picture beside its golden file.
  static ::testing::AssertionResult MatchesGolden(HWND window, const char* golden) {
    const std::u16string out = u"C:\\page.png";
    if (!pal::ui::SavePicture(window, out)) return ::testing::AssertionFailure() << "no picture";
    return pal::test::MatchesGolden(*pal::ToLinuxPath(out), fs::path(PELLACORE_TESTS_DIR) / "golden" / golden);
  }
  static pal::ui::Step LeaveWith(LONG code) {
    return pal::ui::Call([code](HWND window) {
      auto* page = dynamic_cast<CTemplateDlg*>(CWnd::FromHandlePermanent(window));
      ASSERT_NE(page, nullptr);
      page->m_nNextPage = code;
      page->EndDialog(IDOK);
    });
  }

  CPellacoreApp app_;
};

TEST_F(PageTest, StandInPageHasTheCommonTitleAndBackground) {
  struct Case {
    LANGID lang;
    const char* golden;
  } const cases[] = {{1033, "standin_software_install_en.png"}, {1041, "standin_software_install_ja.png"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    app_.m_wUILangID = c.lang;
    SkinUiLangId = c.lang;
    app_.m_rcPagePlacement = RECT{0, 0, 1024, 600};
    auto page = BuildPage(kStandIn);
    pal::ui::Queue(pal::ui::Call([&](HWND window) { EXPECT_TRUE(MatchesGolden(window, c.golden)); }));
    pal::ui::Queue(pal::ui::Click(IDOK));
    page->DoModal();
    EXPECT_EQ(page->m_nNextPage, 44);
  }
  SkinUiLangId = 0;
}

TEST_F(PageTest, SplashShowsItsPicture) {
  CSplashDlg splash;
  RECT frame{};
  pal::ui::Queue(pal::ui::Call([&](HWND window) {
    GetWindowRect(window, &frame);
    EXPECT_TRUE(MatchesGolden(window, "splash.png"));
    EXPECT_TRUE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
  }));
  splash.DoModal();
  EXPECT_EQ(frame.right - frame.left, 604);
  EXPECT_EQ(frame.bottom - frame.top, 355);
}

TEST_F(PageTest, NetFrameworkNoticeShowsItsTextLinkAndButton) {
  CNetFramework notice;
  pal::ui::Queue(pal::ui::Call([&](HWND window) {
    RECT frame{};
    GetWindowRect(window, &frame);
    EXPECT_EQ(frame.right - frame.left, 1024);
    EXPECT_EQ(frame.bottom - frame.top, 300);
    // The button and the link stay inside the band.
    for (int id : {IDOK, CNetFramework::kLinkId}) {
      RECT r{};
      GetWindowRect(GetDlgItem(window, id), &r);
      EXPECT_LE(r.bottom, frame.bottom) << id;
    }
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(window, UXStyle::CUXDialog::kCloseButtonId)));
    EXPECT_TRUE(MatchesGolden(window, "net_framework_notice.png"));
  }));
  pal::ui::Queue(pal::ui::Click(IDOK));
  notice.DoModal();
}

// OK, Esc and Alt+F4 go on without a confirmation, to the main menu while a
// flow runs, else to the software installation; the placement is forgotten.
TEST_F(PageTest, NetFrameworkNoticeGoesOnWithoutConfirmation) {
  struct Case {
    const char* name;
    std::vector<pal::ui::Step> steps;
    LONG flow;
    LONG next;
  } const cases[] = {
      {"OK", {pal::ui::Click(IDOK)}, 0, 9},
      {"Esc", {pal::ui::Key(VK_ESCAPE)}, 1, 8},
      {"Alt+F4", pal::ui::Chord({VK_MENU, VK_F4}), 0, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::ui::Reset();
    app_.m_flow = c.flow;
    app_.m_bForgetPlacement = 0;
    app_.m_rcPagePlacement = RECT{10, 10, 100, 100};
    CNetFramework notice;
    pal::ui::Queue(c.steps);
    notice.DoModal();
    EXPECT_EQ(notice.m_nNextPage, c.next);
    EXPECT_EQ(pal::ui::Shown().size(), 1u);  // no confirmation box
    EXPECT_TRUE(app_.m_bForgetPlacement);
    EXPECT_EQ(app_.m_rcPagePlacement.right, 0);
  }
}

TEST_F(PageTest, NetFrameworkLinkOpensTheDownloadPage) {
  // The "https" scheme's command: the test's browser.
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, u"https\\shell\\open\\command", 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  const std::u16string command = u"\"C:\\Browser\\browser.exe\" \"%1\"";
  RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                 static_cast<DWORD>((command.size() + 1) * 2));
  RegCloseKey(key);
  fs::create_directories(root() / "drive_c" / "Browser");
  fs::copy_file(BROWSER_STANDIN, root() / "drive_c" / "Browser" / "browser.exe");
  ::setenv("BROWSER_STANDIN_RECORD", "C:\\browser.txt", 1);
  CNetFramework notice;
  pal::ui::Queue(pal::ui::ClickOn(CNetFramework::kLinkId, pal::ui::Button::Left));
  pal::ui::Queue(pal::ui::Call([](HWND) {
    for (int i = 0; i < 100 && !fs::exists(*pal::ToLinuxPath(u"C:\\browser.txt")); ++i) Sleep(50);
  }));
  pal::ui::Queue(pal::ui::Click(IDOK));
  notice.DoModal();
  ::unsetenv("BROWSER_STANDIN_RECORD");
  std::ifstream record(*pal::ToLinuxPath(u"C:\\browser.txt"));
  std::string address;
  std::getline(record, address);
  EXPECT_EQ(address, "https://dotnet.microsoft.com/download/dotnet-framework");
}

// A page whose template exists only in 1033 opens in that layout for any
// language; a page without a template shows nothing and ends the loop.
TEST_F(PageTest, TemplateFallsBackToEnglishOrEndsThePage) {
  app_.m_wUILangID = 1041;
  CStandInPage japanese(kStandIn);
  pal::ui::Queue(pal::ui::Click(IDOK));
  EXPECT_EQ(japanese.DoModal(), IDOK);
  EXPECT_EQ(pal::ui::Shown().size(), 1u);
  pal::ui::Reset();
  const PageEntry missing{8, u"CMissing", 9999, nullptr, 9};
  CStandInPage none(missing);
  EXPECT_EQ(none.DoModal(), IDCANCEL);
  EXPECT_EQ(none.m_nNextPage, 0);
  EXPECT_TRUE(pal::ui::Shown().empty());
}

// Esc and closing run a page's own confirmation; the cancel command always
// runs the page base's.
class OwnConfirmationPage : public CStandInPage {
 public:
  using CStandInPage::CStandInPage;
  void ConfirmExit() override {
    ++own;
    m_nNextPage = 77;
    EndDialog(IDOK);
  }
  int own = 0;
};

TEST_F(PageTest, EscapeCloseAndCancelReachTheirConfirmations) {
  struct Case {
    const char* name;
    pal::ui::Step step;
    int own;
    size_t boxes;
  } const cases[] = {
      {"Esc", pal::ui::Key(VK_ESCAPE), 1, 0},
      {"close", pal::ui::Close(), 1, 0},
      {"close button", pal::ui::ClickOn(UXStyle::CUXDialog::kCloseButtonId, pal::ui::Button::Left), 0, 1},
      {"cancel", pal::ui::Click(IDCANCEL), 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::ui::Reset();
    OwnConfirmationPage page(kStandIn);
    pal::ui::Queue(c.step);
    pal::ui::Queue(pal::ui::Click(IDCANCEL));  // Exit, in the base's box
    page.DoModal();
    EXPECT_EQ(page.own, c.own);
    EXPECT_EQ(page.m_nNextPage, c.own ? 77 : 0);
    EXPECT_EQ(pal::ui::Shown().size(), 1 + c.boxes);
  }
}

// Return in the confirmation gives the focus back to the control that had
// it at the last left click: an edit box by SetFocus, another control as the
// dialog's focus. A button-up off the caption buttons that hold the focus
// gives it back too.
TEST_F(PageTest, FocusGoesBackToTheControlOfTheLastClick) {
  class EditPage : public CStandInPage {
   public:
    using CStandInPage::CStandInPage;
    BOOL OnInitDialog() override {
      CStandInPage::OnInitDialog();
      m_edit.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(60, 300, 300, 330), this, 1500);
      return FALSE;
    }
    UXStyle::CUXEditBox m_edit;
  };
  // The pointer's messages reach the window at once here, not through the
  // page's pre-translation: the page is given them as its loop would, on a
  // label, where they do nothing else.
  auto pressOn = [](EditPage& page, int control, UINT message) {
    HWND target = GetDlgItem(page.m_hWnd, control);
    MSG msg{};
    msg.hwnd = target;
    msg.message = message;
    msg.lParam = MAKELPARAM(2, 2);
    page.PreTranslateMessage(&msg);
  };
  for (int control : {1500, IDOK}) {
    SCOPED_TRACE(control);
    pal::ui::Reset();
    EditPage page(kStandIn);
    int afterReturn = 0, afterButtonUp = 0;
    pal::ui::Queue(pal::ui::Call([&](HWND window) {
      SetFocus(GetDlgItem(window, control));
      pressOn(page, CStandInPage::kBodyId, WM_LBUTTONDOWN);
      SetFocus(GetDlgItem(window, IDCANCEL));
    }));
    pal::ui::Queue(pal::ui::Key(VK_ESCAPE));
    pal::ui::Queue(pal::ui::Click(IDOK));  // Return
    pal::ui::Queue(pal::ui::Call([&](HWND window) {
      afterReturn = GetDlgCtrlID(GetFocus());
      SetFocus(GetDlgItem(window, UXStyle::CUXDialog::kCloseButtonId));
      pressOn(page, CStandInPage::kHeadingId, WM_LBUTTONUP);
      afterButtonUp = GetDlgCtrlID(GetFocus());
    }));
    pal::ui::Queue(LeaveWith(0));
    page.DoModal();
    EXPECT_EQ(afterReturn, control);
    EXPECT_EQ(afterButtonUp, control);
  }
}

// The next page opens where the last one ended, minimised when it was.
TEST_F(PageTest, PlacementCarriesOnToTheNextPageMinimisedToo) {
  struct Case {
    bool minimise;
  } const cases[] = {{false}, {true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.minimise);
    pal::ui::Reset();
    app_.m_rcPagePlacement = RECT{};
    app_.m_bPageMinimized = 0;
    CStandInPage first(kStandIn);
    pal::ui::Queue(pal::ui::Call([&](HWND window) {
      SetWindowPos(window, nullptr, 120, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
      if (c.minimise) ShowWindow(window, SW_MINIMIZE);
    }));
    pal::ui::Queue(pal::ui::Click(IDOK));
    first.DoModal();
    EXPECT_EQ(app_.m_rcPagePlacement.left, 120);
    EXPECT_EQ(app_.m_rcPagePlacement.top, 40);
    EXPECT_EQ(app_.m_bPageMinimized, c.minimise ? TRUE : FALSE);
    CStandInPage second(*FindPage(45));
    RECT at{};
    BOOL iconic = FALSE;
    pal::ui::Queue(pal::ui::Call([&](HWND window) {
      iconic = IsIconic(window);
      ShowWindow(window, SW_RESTORE);
      GetWindowRect(window, &at);
    }));
    pal::ui::Queue(pal::ui::Click(IDOK));
    second.DoModal();
    EXPECT_EQ(at.left, 120);
    EXPECT_EQ(at.top, 40);
    EXPECT_EQ(iconic, c.minimise ? TRUE : FALSE);
  }
}

TEST_F(PageTest, TitleFontFitsTheTitleAreaAndStopsAtTheSmallestHeight) {
  struct Case {
    std::u16string title;
    bool full;  // 30 points
  } const cases[] = {{u"Orbel Printer Setup", true},
                     {std::u16string(60, u'W'), false},
                     {std::u16string(4000, u'W'), false}};
  pellacore::test::HostWindow host(1024, 600);
  CWnd* page = CWnd::FromHandle(host.hwnd());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title.size());
    LOGFONTW font{};
    FitTitleFont(c.title, font, CTemplateDlg::kTitleRect, page);
    if (c.full) {
      EXPECT_EQ(font.lfHeight, -40);
    } else {
      EXPECT_GT(font.lfHeight, -40);
      EXPECT_LE(font.lfHeight, -1);
    }
  }
}

TEST_F(PageTest, LocalizedComboItemsSkipEmptyTexts) {
  pellacore::test::HostWindow host(200, 200);
  HWND combo = CreateWindowExW(0, u"ComboBox", u"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 0, 0, 100, 200,
                               host.hwnd(), nullptr, nullptr, nullptr);
  CStandInPage page(kStandIn);
  AddLocalizedComboItem(IDS_LANG_JAPANESE, combo, &page, 41);
  AddLocalizedComboItem(0xFFF0, combo, &page, 42);  // no text in any language
  AddLocalizedComboItem(IDS_LANG_ENGLISH, combo, &page, 43);
  ASSERT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 2);
  EXPECT_EQ(SendMessageW(combo, CB_GETITEMDATA, 1, 0), 43);
}

}  // namespace
}  // namespace pellacore::test
