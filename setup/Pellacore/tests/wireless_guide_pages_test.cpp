// The wireless status, connection choice, LED guide and setting-now pages:
// where their buttons lead, the flags they leave, their pictures and their
// looks.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/PellacoreApp.h"
#include "app/SystemHelpers.h"
#include "golden.h"
#include "ini/SetupIni.h"
#include "lang/Localization.h"
#include "pages/PageTable.h"
#include "pages/search/WirelessGuidePages.h"
#include "pal/paths.h"
#include "pal/screen_gdi.h"
#include "pal/strings.h"
#include "pal/user.h"
#include "support.h"

namespace pellacore::test {
namespace {

namespace fs = std::filesystem;

// Runs wizard pages 11, 49, 7 and 37 one at a time as modal dialogs and checks what they leave
// behind: the code of the next page, the flags in app_, the windows that came up and how the page
// looks. Run builds the page from its code, queues the scripted steps and blocks in DoModal until
// the page ends. The driver queue, the idle time and app_ are shared by the cases of a table test,
// so the loops reset the driver and set the fields a case depends on before calling Run.
class WirelessGuideTest : public ComMediaTest {
 public:
  void SetUp() override {
    ComMediaTest::SetUp();
    LoadLanguageTables(u"C:\\Media\\Setup\\setuphost.xml", FALSE);
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    app_.m_rcPagePlacement = RECT{0, 0, 1024, 650};
    gINIFile = std::make_unique<CSetupIni>();
    gINIFile->m_nSearchTimeOut = 1;
  }
  void TearDown() override {
    pal::ui::Reset();
    gINIFile.reset();
    ComMediaTest::TearDown();
  }
  LONG Run(LONG code, std::vector<pal::ui::Step> steps) {
    auto page = BuildPage(*FindPage(code));
    // The steps have to be queued before DoModal, which returns only when the page has closed. The
    // code must be in the page table, since the result of FindPage is dereferenced directly.
    pal::ui::Queue(std::move(steps));
    page->DoModal();
    return page->m_nNextPage;
  }

  CPellacoreApp app_;
};

TEST_F(WirelessGuideTest, ButtonsChooseTheNextPageAndTheirFlags) {
  struct Case {
    const char* name;
    LONG code, flow;
    int button;
    LONG next, flowAfter;
    BOOL relaunch, backToPrevious, deviceFound;
  } const cases[] = {
      {"11 Retry: search again", 11, 12, 1036, 5, 12, 1, 0, 7},
      {"11 Manual Setting: the method, Back returns here", 11, 12, 1025, 15, 12, 1, 1, 7},
      {"11 Back in the tool flow: the tools, flow left", 11, 12, 1011, 10, 0, 0, 0, 7},
      {"11 Back in another flow keeps it", 11, 1, 1011, 10, 1, 1, 0, 7},
      {"49 USB cable", 49, 12, 1501, 12, 12, 1, 0, 1},
      {"49 WPS", 49, 12, 1502, 4, 12, 1, 0, 0},
      {"49 Back: the software page", 49, 12, 1011, 9, 12, 1, 0, 7},
      {"7 Next: find it on the network", 7, 12, 1027, 39, 12, 1, 0, 7},
      {"7 Manual settings: the USB cable", 7, 12, 1025, 12, 12, 1, 0, 7},
      {"7 Back: the WPS page", 7, 12, 1011, 4, 12, 1, 0, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    app_.m_flow = c.flow;
    // The flags start at values that make a write visible. 7 is neither FALSE nor TRUE, so a page
    // that leaves m_bDeviceFound alone still shows 7, while USB cable on page 49 turns it to 1 and
    // WPS to 0. The relaunch flag starts at 1 and drops to 0 just in the row that goes Back in the
    // tool flow.
    app_.m_bStartedForSupportTool = 1;
    app_.m_bBackToPreviousPage = 0;
    app_.m_bDeviceFound = 7;
    EXPECT_EQ(Run(c.code, {pal::ui::Click(c.button)}), c.next);
    EXPECT_EQ(app_.m_flow, c.flowAfter);
    EXPECT_EQ(app_.m_bStartedForSupportTool, c.relaunch);
    EXPECT_EQ(app_.m_bBackToPreviousPage, c.backToPrevious);
    EXPECT_EQ(app_.m_bDeviceFound, c.deviceFound);
  }
}

// Pages 49 and 7 pass Esc to the skin dialog, whose cancel still asks
// before the wizard ends.
TEST_F(WirelessGuideTest, EscapeOnTheChoicePagesAsksBeforeQuitting) {
  for (LONG code : {49, 7}) {
    SCOPED_TRACE(code);
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    EXPECT_EQ(Run(code, {pal::ui::Key(VK_ESCAPE), pal::ui::Click(IDCANCEL)}), 0);  // Exit
    const auto shown = pal::ui::Shown();
    ASSERT_EQ(shown.size(), 2u);  // the confirmation, then the page
    // A next page of 0 does not tell how the page ended, so this also checks that its own quit
    // path closed it and not the step driver.
    EXPECT_FALSE(shown[1].closed_by_driver);
  }
}

// Page 11's minimise leaves the window where it was; pages 7 and 49 park it
// in the screen's bottom-right corner.
TEST_F(WirelessGuideTest, MinimisingPageElevenLeavesTheWindowInPlace) {
  struct Case {
    LONG code;
    bool parked;
  } const cases[] = {{11, false}, {7, true}, {49, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    RECT before{}, after{};
    Run(c.code, {pal::ui::Call([&](HWND page) {
          GetWindowRect(page, &before);
          // SendMessageW returns after the command has been handled, so the second rectangle is
          // already the one the page chose while minimising.
          SendMessageW(page, WM_COMMAND, MAKEWPARAM(CWizardPage::kMinimizeCommand, BN_CLICKED), 0);
          GetWindowRect(page, &after);
          EXPECT_TRUE(IsIconic(page));
          ShowWindow(page, SW_RESTORE);
          EndDialog(page, IDOK);
        })});
    if (c.parked) {
      // The left edge equals the screen width, which is the first column past the right border: on
      // a screen 1024 wide the columns run from 0 to 1023 and the window starts at 1024.
      EXPECT_EQ(after.left, GetSystemMetrics(SM_CXSCREEN));
    } else {
      EXPECT_EQ(after.left, before.left);
      EXPECT_EQ(after.top, before.top);
    }
  }
}

TEST_F(WirelessGuideTest, GuideTextIsNarrowerForTheEnglishInterface) {
  struct Case {
    LANGID lang;
    int width;
  } const cases[] = {{1033, 690}, {1041, 800}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    app_.m_wUILangID = c.lang;
    Run(7, {pal::ui::Call([&](HWND page) {
          RECT guide{};
          GetWindowRect(GetDlgItem(page, CWirelessConnectionDlg::kGuideId), &guide);
          EXPECT_EQ(guide.right - guide.left, c.width);
          WCHAR text[2048] = {};
          GetDlgItemTextW(page, CWirelessConnectionDlg::kGuideId, text, 2048);
          EXPECT_EQ(pal::ToUtf8(text), pal::ToUtf8(WirelessGuideText(c.lang)));
          // Next has the focus when the page shows.
          EXPECT_EQ(GetDlgCtrlID(GetFocus()), CWirelessConnectionDlg::kNextId);
          EndDialog(page, IDOK);
        })});
  }
  app_.m_wUILangID = 1033;
  const std::u16string english = WirelessGuideText(1033);
  // The three fragments pin the joints between the parts of the text, whose line ends differ: CR
  // LF at two of them and four bare LF before the LED part. Making the line ends uniform would
  // break these checks.
  EXPECT_NE(english.find(u"correctly.\r\nClick [Next]"), std::u16string::npos);
  EXPECT_NE(english.find(u"software.\n\n\n\nIf WiFi LED"), std::u16string::npos);
  EXPECT_NE(english.find(u"USB cable.\r\n*You will need"), std::u16string::npos);
}

// The status picture comes from the bitmap cache at 220 x 170; with the
// cache full the page shows none and says nothing.
TEST_F(WirelessGuideTest, StatusPictureIsTheCachedBitmapAtItsSize) {
  for (bool full : {false, true}) {
    SCOPED_TRACE(full ? "cache full" : "cache free");
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    // Taken slots of other ids: nothing is free for the picture.
    for (size_t i = 0; i < std::size(app_.m_bitmapCache); ++i)
      app_.m_bitmapCache[i] =
          full ? std::pair<DWORD, HBITMAP>{static_cast<DWORD>(5000 + i), nullptr} : std::pair<DWORD, HBITMAP>{};
    HBITMAP shown = nullptr;
    Run(11, {pal::ui::Call([&](HWND page) {
          shown = reinterpret_cast<HBITMAP>(
              SendDlgItemMessageW(page, CConfirmWifiStatusDlg::kPictureId, STM_GETIMAGE, IMAGE_BITMAP, 0));
          EndDialog(page, IDOK);
        })});
    if (full) {
      EXPECT_EQ(shown, nullptr);
      continue;
    }
    ASSERT_NE(shown, nullptr);
    BITMAP info{};
    // The page has closed by now, so a result other than 0 also shows that the bitmap outlives the
    // page that displayed it.
    ASSERT_NE(GetObjectW(shown, sizeof info, &info), 0);
    EXPECT_EQ(info.bmWidth, 220);
    EXPECT_EQ(info.bmHeight, 170);
    EXPECT_EQ(pal::ui::Shown().size(), 1u);
  }
  // The loop ends on the full case, so the made-up ids from 5000 up are still in the slots and are
  // cleared here.
  for (auto& slot : app_.m_bitmapCache) slot = {};
}

// Page 37 is left neither by Esc nor by Alt+F4: its bar fills and the main
// menu follows.
TEST_F(WirelessGuideTest, SettingNowPageIgnoresEscAndAltF4) {
  std::vector<pal::ui::Step> steps{pal::ui::Key(VK_ESCAPE)};
  for (const auto& step : pal::ui::Chord({VK_MENU, VK_F4})) steps.push_back(step);
  // No queued step closes the page, so the 8 can come only from the page ending by itself.
  EXPECT_EQ(Run(37, steps), 8);
  const auto shown = pal::ui::Shown();
  ASSERT_EQ(shown.size(), 1u);  // no confirmation came up
  EXPECT_FALSE(shown[0].closed_by_driver);
}

TEST_F(WirelessGuideTest, PagesMatchTheirGoldenPictures) {
  struct Case {
    LONG code;
    LANGID lang;
    const char* golden;
  } const cases[] = {
      {11, 1033, "wifi_status.png"},           {49, 1033, "select_wireless_connection.png"},
      {7, 1033, "wireless_connection_en.png"}, {7, 1041, "wireless_connection_ja.png"},
      {37, 1033, "setting_now.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    app_.m_wUILangID = c.lang;
    Run(c.code, {pal::ui::Call([&](HWND page) {
          // EXPECT lets EndDialog run even when the picture differs. An ASSERT would return from
          // the lambda and leave the modal page open.
          EXPECT_TRUE(MatchesPageGolden(page, c.golden));
          EndDialog(page, IDOK);
        })});
  }
  app_.m_wUILangID = 1033;
}

}  // namespace
}  // namespace pellacore::test
