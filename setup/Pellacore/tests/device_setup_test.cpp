// The start of a device set-up: the wireless key rules, the welcome and
// connection method pages with their start steps, the USB connection pages
// and their wait worker, against the scripted engine behind the real
// gateway, and the pages' pictures.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "root/PageLoop.h"
#include "app/PellacoreApp.h"
#include "client/EngineRequest.h"
#include "engine_script.h"
#include "golden.h"
#include "ini/SetupIni.h"
#include "pages/install/SupportToolsDlg.h"
#include "pages/search/DeviceSetupSteps.h"
#include "pages/search/SelectMethodDlg.h"
#include "pages/search/UsbConnectDlg.h"
#include "pages/search/WelcomeDlg.h"
#include "pal/paths.h"
#include "pal/root.h"
#include "pal/strings.h"
#include "pal/user.h"

namespace pellacore::test {
namespace {

namespace fs = std::filesystem;

// The WEP key and pass phrase rules, each length at its edges.
TEST(WirelessKeyRulesTest, KeysAreValidOnlyInTheirLengthsAndAlphabets) {
  // Ten digits, six small letters, six capitals and four more digits make 26, so this one key
  // covers the longer hex length and both cases of the hex letters.
  const std::u16string hex26 = u"0123456789abcdefABCDEF0123";
  // The rows fix two rules. A WEP key has 5 or 13 printable ASCII characters, or 10 or 26 hex
  // digits. A pass phrase has 8 to 63 printable ASCII characters, or 64 hex digits. Where the
  // ranges overlap both hold: 0123456789 is a 10-digit WEP key and also a 10-character phrase. The
  // DEL row's literal is split after \x7F because a hex escape takes in the hex digits that follow
  // it, and the letters abc would become part of the escape.
  struct Case {
    std::u16string key;
    bool wep, phrase;
  } const cases[] = {
      {u"abcde", true, false},                              // 5 printable
      {u"abcdef", false, false},                            // 6
      {u"a b~c!d\"e#f$", false, true},                      // 12 printable: a phrase only
      {u"abc de~fghijk", true, true},                       // 13 printable
      {u"abcdef012\x7F" u"abc", false, false},              // 13 with DEL
      {u"0123456789", true, true},                          // 10 hex
      {u"012345678g", false, true},                         // 10 with a g
      {hex26, true, true},                                  // 26 hex
      {u"abcdefg", false, false},                           // 7
      {u"abcdefgh", false, true},                           // 8
      {std::u16string(63, u'x'), false, true},              // 63
      {std::u16string(64, u'F'), false, true},              // 64 hex
      {std::u16string(63, u'F') + u"x", false, false},      // 64, one not hex
      {std::u16string(65, u'a'), false, false},             // 65
      {u"abcdefg\x00E9", false, false},                     // 8 with a non-ASCII letter
      {u"", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.key));
    EXPECT_EQ(IsValidWepKey(c.key), c.wep);
    EXPECT_EQ(IsValidPassPhrase(c.key), c.phrase);
  }
}

// The settings records carry the device's MAC address, which the request
// never holds.
TEST(SettingsRecordTest, MacAddressIsNeverSent) {
  IpAddressSettings settings;
  settings.m_strMacAddress = u"00:11:22:33:44:55";
  std::u16string request;
  // The build has to succeed before the search means anything: an empty request would hold no
  // address either, and the check below would pass without proving it.
  ASSERT_TRUE(BuildSetIpAddressRequest(settings, request));
  // The first three pairs are enough to look for, so an address that was cut short would be
  // noticed as well.
  EXPECT_EQ(request.find(u"00:11:22"), std::u16string::npos);
}

using ModelFlags = SetupModelFlags;

// The page tests share app_, which carries the flow, the connection type, the lists and the
// devices from one page to the next. A case first calls Fresh, then sets its model and any state
// an earlier page would have left, runs one page against a ReplyScript, and reads the outcome from
// app_, from the page's m_nNextPage and from the script's request counts.
class DeviceSetupTest : public ScriptedPageTest {
 public:
  void SetUp() override {
    ScriptedPageTest::SetUp();
    app_.m_strProgramDir = u"C:\\Media\\Setup\\";
  }
  // The flags are given by position: USB, NET, IP, wireless, fax. So {true, false, true, false,
  // false} is a model that connects by USB only and offers only the IP set-up.
  static void UseModel(ModelFlags flags) { UseSetupModel(flags); }
  // Cases in a loop run in one fixture object, so what one case leaves in app_ would reach the
  // next. Without this a later row could pass on a flow, device or list that an earlier row had
  // set.
  void Fresh() {
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    app_.m_flow = 0;
    app_.m_nConfigType = 0;
    app_.m_vecDevices.clear();
    app_.m_curDevice = DeviceRecord{};
    // Ending the string at its first character is enough, since the profile is read as a
    // null-terminated string.
    app_.m_szWirelessProfile[0] = 0;
    // Emptying a list also drops its loaded flag. A loaded list is not asked for again, so without
    // this a later case would send no request and would check the lists of an earlier one.
    app_.m_ipModeList = {};
    app_.m_ipv4ModeList = {};
    app_.m_faxCountryList = {};
    app_.m_faxLineTypeList = {};
    app_.m_faxTonePulseList = {};
    app_.m_bBackToPreviousPage = 0;
    app_.m_bStartedForSupportTool = 0;
  }
  // A page run with `steps`; the script plays meanwhile.
  template <typename Page>
  void Run(Page& page, ReplyScript& script, std::vector<pal::ui::Step> steps) {
    // DoModal comes back only when the dialog has ended, so the script and the steps must both be
    // in place before it. The page belongs to the caller, who can still read m_nNextPage
    // afterwards. With no steps at all the page has to end by itself, which the USB wait tests
    // use.
    engine_->Play(&script);
    pal::ui::Queue(std::move(steps));
    page.DoModal();
    // The engine was given a pointer to the caller's local script, so it is taken back here before
    // that script goes out of scope.
    engine_->Play(nullptr);
  }
  // Whether a window other than the page (a message box) was shown.
  static bool BoxShown() { return pal::ui::Shown().size() > 1; }
  // The picture is saved under a Windows path and compared through the Linux path it maps to. The
  // same file name serves each picture, which works because a picture is compared before the next
  // one is saved.
  static void MatchGolden(HWND window, const char* name) {
    const std::u16string out = u"C:\\page.png";
    // A failure here leaves only this helper, not the test that called it. It keeps the comparison
    // from running on a picture left by an earlier page.
    ASSERT_TRUE(pal::ui::SavePicture(window, out));
    EXPECT_TRUE(pal::test::MatchesGolden(*pal::ToLinuxPath(out), fs::path(PELLACORE_TESTS_DIR) / "golden" / name));
  }
};

// The answer to the wireless profile request, with one entry. Its string is the name expected in
// m_szWirelessProfile once Next has been handled.
const std::u16string kProfiles =
    u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><root><info_type>info</info_type>"
    u"<info_number>1</info_number><data_0><string>Office WLAN</string></data_0></root>";

// The welcome page's Next by choice, model and engine answers.
TEST_F(DeviceSetupTest, WelcomeNextStartsTheChosenFlow) {
  // usbCount is the engine's count of printers on USB and wlan its answer about the adapter. A
  // model with both USB and NET goes to page 15 to ask for the method. With one connection that
  // question is skipped and the type is set here. The profile row comes before both: its model has
  // neither connection, yet it goes to page 5 without a box, while the last row, the same model
  // without a profile, gets the box.
  struct Case {
    const char* name;
    ModelFlags model;
    int choice;
    int usbCount;
    bool profile, wlan;
    // The connection type follows from flow and connection: over USB it is 2 for IP, 1 for fax and
    // 3 for wireless, and over NET it is 3 more, which gives 5, 4 and 6. It stays 0 while the
    // connection is still open, as in the rows that go to page 15. A next page of 0 means that the
    // page did not move on.
    LONG flow, configType, next;
    bool box;
  } const cases[] = {
      {"IP, USB and NET", {true, true, true, true, true}, CWelcomDlg::kIpId, 1, false, false, 10, 0, 15, false},
      {"IP, USB only, none plugged", {true, false, true, false, false}, CWelcomDlg::kIpId, 0, false, false, 10, 2, 12,
       false},
      {"IP, USB only, two plugged", {true, false, true, false, false}, CWelcomDlg::kIpId, 2, false, false, 10, 2, 28,
       false},
      {"IP, NET only", {false, true, true, false, false}, CWelcomDlg::kIpId, 0, false, false, 10, 5, 19, false},
      {"IP, no connection", {false, false, true, false, false}, CWelcomDlg::kIpId, 0, false, false, 10, 0, 0, true},
      {"fax", {true, true, false, false, true}, CWelcomDlg::kFaxId, 0, false, false, 11, 0, 35, false},
      {"wireless with a profile", {false, false, false, true, false}, CWelcomDlg::kWirelessId, 0, true, false, 12, 0,
       5, false},
      {"wireless, USB and NET", {true, true, false, true, false}, CWelcomDlg::kWirelessId, 0, false, false, 12, 0, 15,
       false},
      {"wireless, USB only, adapter", {true, false, false, true, false}, CWelcomDlg::kWirelessId, 1, false, true, 12,
       3, 24, false},
      {"wireless, USB only, no adapter", {true, false, false, true, false}, CWelcomDlg::kWirelessId, 1, false, false,
       12, 3, 0, true},
      {"wireless, USB only, none plugged", {true, false, false, true, false}, CWelcomDlg::kWirelessId, 0, false, true,
       12, 3, 12, false},
      {"wireless, NET only", {false, true, false, true, false}, CWelcomDlg::kWirelessId, 0, false, false, 12, 6, 19,
       false},
      {"wireless, no connection", {false, false, false, true, false}, CWelcomDlg::kWirelessId, 0, false, false, 12, 0,
       0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    UseModel(c.model);
    ReplyScript script;
    // The same answers are scripted for each row, so what differs between rows is the model, the
    // choice and the few values taken from the row.
    script.Answer(u"EnumTarget", u"USB Connection", {c.usbCount})
        .Targets(u"USB Connection", {DeviceReply(u"Orbel Lumeno 4200", u"00:80:92:00:00:01", u"10.0.0.5")})
        .Answer(u"Is", u"WLAN option", {c.wlan ? 1 : 0})
        .Reply(u"Get", u"IP Mode List", SampleReply("ip-mode-list.xml"))
        .Reply(u"Get", u"IPv4 Mode List", SampleReply("ipv4-mode-list.xml"));
    // In the other rows the profile request has no scripted answer, and the page goes on as if
    // there were no profile.
    if (c.profile) script.Reply(u"Get", u"Available Wireless Profile", kProfiles);
    CWelcomDlg page;
    std::vector<pal::ui::Step> steps;
    // The step runs once the page's window exists. SendMessage returns after the page has handled
    // the choice, so the choice is in place before Next is clicked.
    steps.push_back(pal::ui::Call([&](HWND) {
      // The choice as a click on it would leave it.
      if (CWnd* choice = page.GetDlgItem(c.choice))
        page.SendMessage(WM_COMMAND, MAKEWPARAM(c.choice, BN_CLICKED), reinterpret_cast<LPARAM>(choice->m_hWnd));
    }));
    steps.push_back(pal::ui::Click(CSetupPage::kNextId));
    // OK closes the box but not the page, which stays open after a refusal. No other step would
    // end it, so the next one does, and m_nNextPage is still 0.
    if (c.box) steps.push_back(pal::ui::Click(IDOK));
    if (c.box) steps.push_back(pal::ui::Call([&](HWND) { page.EndDialog(IDCANCEL); }));
    Run(page, script, steps);
    EXPECT_EQ(app_.m_flow, c.flow);
    EXPECT_EQ(app_.m_nConfigType, c.configType);
    EXPECT_EQ(page.m_nNextPage, c.next);
    EXPECT_EQ(BoxShown(), c.box);
    // One row ends here, with a USB count of 2. This page goes straight to 28 with the one
    // scripted record, selected once, while the method page sends the same count to page 18.
    if (c.next == 28) {
      EXPECT_TRUE(app_.m_ipModeList.loaded);
      EXPECT_TRUE(app_.m_ipv4ModeList.loaded);
      ASSERT_EQ(app_.m_vecDevices.size(), 1u);
      EXPECT_EQ(script.Count(u"SetTarget"), 1);
    }
    if (c.next == 24) {
      EXPECT_STREQ(pal::ToUtf8(app_.m_curDevice.m_szMacAddress).c_str(), "00:80:92:00:00:01");
    }
    // This compares the whole name, so text left over behind the terminator would not matter but a
    // cut or wrongly converted name would fail.
    if (c.profile) {
      EXPECT_EQ(std::u16string(app_.m_szWirelessProfile), u"Office WLAN");
    }
  }
}

// Loaded lists are not asked again; a list that cannot be read is asked
// the next time.
TEST_F(DeviceSetupTest, ListsAreAskedUntilTheyAreLoaded) {
  Fresh();
  UseModel({true, false, true, false, false});
  ReplyScript script;
  script.Reply(u"Get", u"IPv4 Mode List", SampleReply("ipv4-mode-list.xml"))
      .Reply(u"Get", u"IP Mode List", SampleReply("not-xml.txt"));
  // No page runs in this test, so the script is attached and taken back by hand around the two
  // calls.
  engine_->Play(&script);
  // The IP list's answer is not XML, so both calls ask for it: two readings of two requests make
  // 4. The IPv4 list is loaded by the first call and skipped by the second: one reading, 2
  // requests.
  LoadIpLists(app_);
  LoadIpLists(app_);
  engine_->Play(nullptr);
  EXPECT_FALSE(app_.m_ipModeList.loaded);
  EXPECT_TRUE(app_.m_ipv4ModeList.loaded);
  EXPECT_EQ(app_.m_ipv4ModeList.values, (std::vector<LONG>{1, 2, 3, 0}));  // BOOTP is no mode of ours
  // A size request and a data request per reading.
  EXPECT_EQ(script.Count(u"Get", u"IP Mode List"), 4);
  EXPECT_EQ(script.Count(u"Get", u"IPv4 Mode List"), 2);
}

// The visible choices stack without gaps; without IP the wireless choice is
// checked.
TEST_F(DeviceSetupTest, WelcomeStacksTheModelsChoices) {
  // The choices stand 59 apart, at 267, 326 and 385, and a hidden one takes no place. Fax is
  // therefore at 326 when one choice is above it and at 385 when two are. The y values are
  // measured from the top of the page's client area.
  struct Case {
    const char* name;
    ModelFlags model;
    std::vector<std::pair<int, int>> rows;  // choice, y
    int checked;
  } const cases[] = {
      {"IP and fax", {true, true, true, false, true}, {{CWelcomDlg::kIpId, 267}, {CWelcomDlg::kFaxId, 326}},
       CWelcomDlg::kIpId},
      {"wireless and fax", {true, true, false, true, true},
       {{CWelcomDlg::kWirelessId, 267}, {CWelcomDlg::kFaxId, 326}}, CWelcomDlg::kWirelessId},
      {"all three", {true, true, true, true, true},
       {{CWelcomDlg::kIpId, 267}, {CWelcomDlg::kWirelessId, 326}, {CWelcomDlg::kFaxId, 385}}, CWelcomDlg::kIpId},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    UseModel(c.model);
    ReplyScript script;
    CWelcomDlg page;
    int visible = 0;
    std::vector<std::pair<int, int>> rows;
    Run(page, script, {pal::ui::Call([&](HWND window) {
          // The ids are visited from top to bottom, so the collected rows have the order of the
          // expected ones and a single comparison covers which choices show, where they stand and
          // their order.
          for (int id : {CWelcomDlg::kIpId, CWelcomDlg::kWirelessId, CWelcomDlg::kFaxId}) {
            HWND choice = GetDlgItem(window, id);
            if (!IsWindowVisible(choice)) continue;
            ++visible;
            RECT rect{};
            GetWindowRect(choice, &rect);
            // GetWindowRect gives screen coordinates. They are turned into the page's own, so the
            // result does not depend on where the window opened.
            POINT corner{rect.left, rect.top};
            ScreenToClient(window, &corner);
            rows.emplace_back(id, corner.y);
          }
          EXPECT_EQ(page.CheckedChoice(), c.checked);
          page.EndDialog(IDCANCEL);
        })});
    EXPECT_EQ(rows, c.rows);
  }
}

// The connection method page's Next by flow, answer and engine answers.
TEST_F(DeviceSetupTest, MethodNextSetsUpOverTheChosenConnection) {
  // A yes goes to page 19 over the network whatever the USB count. A no goes by the count: none
  // leads to 12, where a printer is to be plugged in, one leads to the flow's own page, 28 for IP,
  // 32 for fax or 24 for wireless, and two lead to 18, where one is to be unplugged. Fax is the
  // exception, as two printers still lead to 32.
  struct Case {
    const char* name;
    LONG flow;
    bool usb;
    int count;
    bool wlan;
    bool faxData;
    LONG configType, next;
    bool box;
  } const cases[] = {
      {"IP, yes", 10, false, 1, false, false, 5, 19, false},
      {"fax, yes", 11, false, 1, false, false, 4, 19, false},
      {"wireless, yes", 12, false, 1, false, false, 6, 19, false},
      {"IP, no, none", 10, true, 0, false, false, 2, 12, false},
      {"IP, no, one", 10, true, 1, false, false, 2, 28, false},
      {"IP, no, two", 10, true, 2, false, false, 2, 18, false},
      {"fax, no, two", 11, true, 2, false, true, 1, 32, false},
      {"fax, no, no settings", 11, true, 1, false, false, 1, 32, false},
      {"wireless, no, one", 12, true, 1, true, false, 3, 24, false},
      {"wireless, no, two", 12, true, 2, true, false, 3, 18, false},
      {"wireless, no adapter", 12, true, 1, false, false, 3, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    // All five flags are on, so the model never narrows the outcome and the rows differ by flow
    // and answers alone.
    UseModel({true, true, true, true, true});
    app_.m_flow = c.flow;
    ReplyScript script;
    script.Answer(u"EnumTarget", u"USB Connection", {c.count})
        .Targets(u"USB Connection", {DeviceReply(u"Orbel Lumeno 4200", u"00:80:92:00:00:01", u"10.0.0.5")})
        .Answer(u"Is", u"WLAN option", {c.wlan ? 1 : 0})
        .Reply(u"Get", u"IP Mode List", SampleReply("ip-mode-list.xml"))
        .Reply(u"Get", u"IPv4 Mode List", SampleReply("ipv4-mode-list.xml"));
    // The other fax row leaves this request without an answer. That still leads to page 32 and
    // shows no box, unlike an answer that arrives but cannot be read, which the next test covers.
    if (c.faxData) script.Reply(u"Get", u"Current Fax Settings", SampleReply("current-fax-settings.xml"));
    CSelectMethodDlg page;
    std::vector<pal::ui::Step> steps;
    // Rows that answer yes press Next without touching the choice, so they also prove that the
    // page opens with yes selected.
    if (c.usb)
      steps.push_back(pal::ui::Call([&](HWND) {
        page.SendMessage(WM_COMMAND, MAKEWPARAM(CSelectMethodDlg::kUsbId, BN_CLICKED), 0);
      }));
    steps.push_back(pal::ui::Click(CSetupPage::kNextId));
    if (c.box) {
      steps.push_back(pal::ui::Click(IDOK));
      steps.push_back(pal::ui::Call([&](HWND) { page.EndDialog(IDCANCEL); }));
    }
    Run(page, script, steps);
    EXPECT_EQ(app_.m_nConfigType, c.configType);
    EXPECT_EQ(page.m_nNextPage, c.next);
    EXPECT_EQ(BoxShown(), c.box);
    // The network way only sets the type and the next page. The engine is not asked for anything
    // at this point.
    if (!c.usb) {
      EXPECT_TRUE(script.Requests().empty());
    }
    // The wireless flow enumerates under a longer name. The answers scripted for USB Connection
    // serve it too, since that text is part of the name. A count of one shows that this page asks
    // once and does not poll.
    if (c.flow == 12 && c.usb) {
      EXPECT_EQ(script.Count(u"EnumTarget", u"USB Connection for Wi-Fi Setup"), 1);
    }
    if (c.faxData) {
      EXPECT_NE(app_.m_faxSettings.m_szCountryName[0], 0);
    }
  }
}

// Fax over USB for a second printer whose settings answer cannot be read:
// the "not acquired" box, and the fax page gets an empty record rather
// than the settings of the printer set up before.
TEST_F(DeviceSetupTest, UnreadableFaxSettingsLeaveAnEmptyRecord) {
  const std::u16string answers[] = {SampleReply("current-fax-settings.xml"), u"<root><fax_settings>"};
  // The first pass reads good settings and the second gets XML that breaks off. The state in app_
  // is carried over between them on purpose, so the second pass starts with the first printer's
  // record still in place and proves that it is emptied.
  for (size_t i = 0; i < std::size(answers); ++i) {
    SCOPED_TRACE(i);
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    UseModel({true, true, true, true, true});
    app_.m_flow = 11;
    ReplyScript script;
    script.Answer(u"EnumTarget", u"USB Connection", {1})
        .Targets(u"USB Connection", {DeviceReply(u"Orbel Lumeno 4200", u"00:80:92:00:00:01", u"10.0.0.5")})
        .Reply(u"Get", u"Current Fax Settings", answers[i]);
    CSelectMethodDlg page;
    std::vector<pal::ui::Step> steps{pal::ui::Call([&](HWND) {
                                       page.SendMessage(WM_COMMAND, MAKEWPARAM(CSelectMethodDlg::kUsbId, BN_CLICKED),
                                                        0);
                                     }),
                                     pal::ui::Click(CSetupPage::kNextId)};
    // Only the second pass has a box to close. The page then moves on by itself, so no step has to
    // end it.
    if (i == 1) steps.push_back(pal::ui::Click(IDOK));
    Run(page, script, steps);
    // Both passes reach the fax page: settings that cannot be read do not stop the set-up.
    EXPECT_EQ(page.m_nNextPage, 32);
    EXPECT_EQ(BoxShown(), i == 1);
    EXPECT_EQ(app_.m_faxSettings.m_szCountryName[0] != 0, i == 0);
  }
}

// Back from the connection method, and from the USB pages, by flow and
// model.
TEST_F(DeviceSetupTest, BackRulesOfTheMethodAndUsbPages) {
  // Flow and page numbers are separate series that overlap: a flow of 10 is the IP set-up, a next
  // page of 10 is the support tools. Going back to the support tools gives up the flow, so it
  // becomes 0. Going back to page 35 or page 11 stays inside the set-up and keeps it: {12, 1, 11,
  // 12} returns to page 11 with flow 12, while the same flow without the flag returns to 10 with
  // flow 0.
  struct MethodCase {
    LONG flow;
    BOOL backToPrevious;
    LONG next, flowAfter;
  } const methodCases[] = {{10, 0, 10, 0}, {11, 0, 35, 11}, {12, 1, 11, 12}, {12, 0, 10, 0}};
  for (const MethodCase& c : methodCases) {
    SCOPED_TRACE(c.flow);
    Fresh();
    UseModel({true, true, true, true, true});
    app_.m_flow = c.flow;
    app_.m_bBackToPreviousPage = c.backToPrevious;
    app_.m_bStartedForSupportTool = 1;
    ReplyScript script;
    CSelectMethodDlg page;
    Run(page, script, {pal::ui::Click(CSetupPage::kBackId)});
    EXPECT_EQ(page.m_nNextPage, c.next);
    EXPECT_EQ(app_.m_flow, c.flowAfter);
    // The flag holds for one step back only. Left set, it would send a later Back to page 11 as
    // well.
    EXPECT_EQ(app_.m_bBackToPreviousPage, 0);
  }
  // NET is looked at first: a model that also has it came through the method page, so Back returns
  // to 15. Without NET the fax flow goes to 35, a model whose one feature is IP or wireless goes
  // to 8, and one with both goes to 14.
  struct UsbCase {
    const char* name;
    ModelFlags model;
    LONG flow, next;
  } const usbCases[] = {
      {"USB and NET", {true, true, true, false, false}, 10, 15},
      {"USB, IP only", {true, false, true, false, false}, 10, 8},
      {"USB, wireless only", {true, false, false, true, false}, 12, 8},
      {"USB, IP and fax, fax flow", {true, false, true, false, true}, 11, 35},
      {"USB, IP and wireless", {true, false, true, true, false}, 10, 14},
      {"USB, fax only", {true, false, false, false, true}, 11, 35},
  };
  for (const UsbCase& c : usbCases) {
    SCOPED_TRACE(c.name);
    // The plug-in page and the unplug page have to follow the same rule, so each row runs through
    // both.
    for (bool unplug : {false, true}) {
      Fresh();
      UseModel(c.model);
      app_.m_flow = c.flow;
      ReplyScript script;
      if (unplug) {
        CDisconnectDlg page;
        Run(page, script, {pal::ui::Click(CSetupPage::kBackId)});
        EXPECT_EQ(page.m_nNextPage, c.next);
      } else {
        CConnectDlg page;
        Run(page, script, {pal::ui::Click(CSetupPage::kBackId)});
        EXPECT_EQ(page.m_nNextPage, c.next);
      }
    }
  }
}

// The wait worker by flow, page and the counts of its polls.
TEST_F(DeviceSetupTest, UsbWaitEndsOnItsResult) {
  const std::u16string device = DeviceReply(u"Orbel Lumeno 4200", u"00:80:92:00:00:07", u"10.0.0.7");
  // counts holds the engine's answers in poll order. For {0, 1} the first poll finds nothing and
  // the worker polls on, and the second finds one printer and the page goes to 28. On the unplug
  // page {2, 1} waits through the 2 in the same way, and a 0 leads to 12 to plug one in. An error
  // of -1 is waited out in the IP flow but sends the wireless flow to 15.
  struct Case {
    const char* name;
    LONG flow;
    bool unplug;
    std::vector<INT> counts;
    bool wlan;
    bool readable;
    LONG next;
    bool box;
  } const cases[] = {
      {"IP, one plugged", 10, false, {0, 1}, false, true, 28, false},
      {"IP, two plugged", 10, false, {2}, false, true, 18, false},
      {"IP, engine error polls on", 10, false, {-1, 1}, false, true, 28, false},
      {"IP unplug, one left", 10, true, {2, 1}, false, true, 28, false},
      {"IP unplug, none left", 10, true, {0}, false, true, 12, false},
      {"fax, two plugged: the first", 11, false, {2}, false, true, 32, false},
      {"wireless, engine error", 12, false, {-1}, false, true, 15, false},
      {"wireless, one with adapter", 12, false, {1}, true, true, 24, false},
      {"wireless unplug, none left", 12, true, {0}, false, true, 12, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    UseModel({true, true, true, true, true});
    app_.m_flow = c.flow;
    ReplyScript script;
    script.Answer(u"EnumTarget", u"USB Connection", c.counts)
        .Targets(u"USB Connection", {device})
        .Answer(u"Is", u"WLAN option", {c.wlan ? 1 : 0})
        .Reply(u"Get", u"IP Mode List", SampleReply("ip-mode-list.xml"))
        .Reply(u"Get", u"IPv4 Mode List", SampleReply("ipv4-mode-list.xml"))
        .Reply(u"Get", u"Fax Country List", SampleReply("fax-country-list.xml"))
        .Reply(u"Get", u"Current Fax Settings", SampleReply("current-fax-settings.xml"));
    LONG next = -1;
    if (c.unplug) {
      // No steps are queued, so what ends the page is the worker's result. The page lives only in
      // this block, and its next page is copied out before it goes.
      CDisconnectDlg page;
      Run(page, script, {});
      next = page.m_nNextPage;
    } else {
      CConnectDlg page;
      Run(page, script, {});
      next = page.m_nNextPage;
    }
    EXPECT_EQ(next, c.next);
    EXPECT_FALSE(BoxShown());
    // A single printer is made the target and has its lists read before the page turns, so page 28
    // finds everything ready.
    if (c.next == 28) {
      EXPECT_TRUE(app_.m_ipModeList.loaded);
      EXPECT_EQ(app_.m_vecDevices.size(), 1u);
      EXPECT_EQ(script.Requests(u"SetTarget").size(), 1u);
    }
    if (c.flow == 11) {
      EXPECT_TRUE(app_.m_faxCountryList.loaded);
      EXPECT_NE(app_.m_faxSettings.m_szCountryName[0], 0);
    }
    // There is one enumeration for each scripted count and none after the deciding one, so the
    // worker stopped as soon as it had its result.
    if (c.flow == 12) {
      EXPECT_EQ(script.Count(u"EnumTarget", u"Wi-Fi Setup"), static_cast<int>(c.counts.size()));
    }
  }
}

// A wireless printer without its adapter: the box, and the page stays with
// no worker.
TEST_F(DeviceSetupTest, UsbWaitWithoutAdapterShowsTheBoxAndStays) {
  Fresh();
  UseModel({true, true, true, true, true});
  app_.m_flow = 12;
  ReplyScript script;
  script.Answer(u"EnumTarget", u"USB Connection", {1})
      .Targets(u"USB Connection", {DeviceReply(u"Orbel Lumeno 4200")})
      .Answer(u"Is", u"WLAN option", {0});
  CConnectDlg page;
  bool workerAfterBox = true;
  pal::ui::SetIdleTime(6000);
  bool boxAnswered = false;
  // The box opens while this step is pumping messages, and its own loop holds the pump up until
  // the queued OK closes it. The page has let its worker go by then, which is the condition waited
  // for.
  Run(page, script, {pal::ui::Call([&](HWND) {
                       // The box opens from here once the worker has asked.
                       boxAnswered = pal::ui::PumpUntil([&] { return !page.HasWorker(); }, 10000);
                     }),
                     pal::ui::Click(IDOK), pal::ui::Call([&](HWND) {
                       workerAfterBox = page.HasWorker();
                       page.EndDialog(IDCANCEL);
                     })});
  EXPECT_TRUE(boxAnswered);
  EXPECT_TRUE(BoxShown());
  EXPECT_FALSE(workerAfterBox);
  // The box is no result: the page stayed where it was until the last step ended it.
  EXPECT_EQ(page.m_nNextPage, 0);
}

// A printer found but not readable is not configured: the worker polls on.
TEST_F(DeviceSetupTest, UnreadablePrinterIsNotConfigured) {
  Fresh();
  UseModel({true, true, true, true, true});
  app_.m_flow = 10;
  ReplyScript script;
  // The engine counts one printer, which would normally lead to page 28, but the record behind it
  // cannot be parsed.
  script.Answer(u"EnumTarget", u"USB Connection", {1}).Targets(u"USB Connection", {u"<not a record"});
  CConnectDlg page;
  Run(page, script, {pal::ui::Call([&](HWND) {
                       // A second enumeration is the proof that the worker did not stop at the bad
                       // record. The page would wait on without end, so Back then closes it.
                       pal::ui::PumpUntil([&] { return script.Count(u"EnumTarget") >= 2; }, 8000);
                       page.SendMessage(WM_COMMAND, MAKEWPARAM(CSetupPage::kBackId, BN_CLICKED), 0);
                     })});
  EXPECT_GE(script.Count(u"EnumTarget"), 2);
  EXPECT_EQ(script.Count(u"SetTarget"), 0);
  EXPECT_FALSE(app_.m_ipModeList.loaded);
  EXPECT_EQ(page.m_nNextPage, 15);
}

// Back during a poll stops the worker within one poll; no result follows.
TEST_F(DeviceSetupTest, BackDuringAPollStopsTheWorkerAtOnce) {
  Fresh();
  UseModel({true, true, true, true, true});
  app_.m_flow = 10;
  ReplyScript script;
  script.callTime = std::chrono::milliseconds(300);
  // The fourth poll would find a printer. A worker that outlived Back would in time reach it and
  // select the target, which the last check would notice.
  script.Answer(u"EnumTarget", u"USB Connection", {0, 0, 0, 1}).Targets(u"USB Connection", {DeviceReply(u"M")});
  CConnectDlg page;
  std::chrono::milliseconds stopTime{};
  bool workerLeft = true;
  Run(page, script, {pal::ui::Call([&](HWND) {
                       // Back is pressed after the first call has come back, so the worker is
                       // known to be running and not still in its opening sleep.
                       pal::ui::PumpUntil([&] { return script.Count(u"EnumTarget") >= 1; }, 8000);
                       const auto start = std::chrono::steady_clock::now();
                       // SendMessage returns when Back has been handled completely, including the
                       // wait for the worker, so the time around it is the time the stop took.
                       page.SendMessage(WM_COMMAND, MAKEWPARAM(CSetupPage::kBackId, BN_CLICKED), 0);
                       stopTime = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now() - start);
                       workerLeft = page.HasWorker();
                     })});
  const int polls = script.Count(u"EnumTarget");
  // A worker still running would use this time to ask again and raise the count taken just before.
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  EXPECT_FALSE(workerLeft);
  // The worker ended by itself after its call: the stop did not wait its
  // whole time and let it go.
  EXPECT_LT(stopTime.count(), CConnectDlg::kStopWaitMilliseconds);
  EXPECT_EQ(script.Count(u"EnumTarget"), polls);
  EXPECT_EQ(page.m_nNextPage, 15);
  EXPECT_EQ(script.Count(u"SetTarget"), 0);
}

// An engine call that does not come back: Back gives the worker 20 s, then
// lets it go; when the call comes back at last the worker ends without a
// word to the page that has gone.
TEST_F(DeviceSetupTest, BackLetsAWorkerStuckInTheEngineGoAfterTwentySeconds) {
  Fresh();
  UseModel({true, true, true, true, true});
  app_.m_flow = 10;
  // The script stands outside the block below because the call still inside it outlives the page
  // and finishes on this object.
  ReplyScript script;
  // The call has to last longer than the 20 s that Back waits. The worker enters it after about 1
  // s and leaves it at about 26 s. Back is pressed at 1.5 s and gives up at about 21.5 s, so the
  // page is gone some 4.5 s before the call returns.
  script.callTime = std::chrono::milliseconds(25000);
  script.Answer(u"EnumTarget", u"USB Connection", {1}).Targets(u"USB Connection", {DeviceReply(u"M")});
  std::chrono::milliseconds stopTime{};
  bool workerLeft = true;
  // Starting from -1 tells a step that never ran from a true count of 0.
  int callsEndedAtTheStop = -1;
  {
    CConnectDlg page;
    Run(page, script, {pal::ui::Call([&](HWND) {
                         // The worker sleeps its first second, then goes into the engine.
                         std::this_thread::sleep_for(std::chrono::milliseconds(1500));
                         const auto start = std::chrono::steady_clock::now();
                         page.SendMessage(WM_COMMAND, MAKEWPARAM(CSetupPage::kBackId, BN_CLICKED), 0);
                         stopTime = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now() - start);
                         callsEndedAtTheStop = script.Count(u"EnumTarget");
                         workerLeft = page.HasWorker();
                       })});
    EXPECT_EQ(page.m_nNextPage, 15);
  }
  // The stop waited its whole time, and no longer: the call was still in
  // the engine when the page let the worker go.
  EXPECT_GE(stopTime.count(), CConnectDlg::kStopWaitMilliseconds - 500);
  // A call is counted when it comes back, not when it starts, so 0 means that the worker was still
  // inside it.
  EXPECT_EQ(callsEndedAtTheStop, 0);
  EXPECT_FALSE(workerLeft);
  // The call comes back about 26 s after the start; the worker stops there.
  std::this_thread::sleep_for(std::chrono::milliseconds(6500));
  // From about 21.5 s the sleep reaches to 28 s, two seconds past the return of the call. The call
  // is now counted, but the printer it found is neither selected nor followed by another poll.
  EXPECT_EQ(script.Count(u"EnumTarget"), 1);
  EXPECT_EQ(script.Count(u"SetTarget"), 0);
}

// IP set-up over USB from the support tools: page 15, "No" with two
// printers on USB, page 18, one unplugged, page 28 with both IP lists.
TEST_F(DeviceSetupTest, IpSetUpOverUsbRunsFromTheSupportTools) {
  Fresh();
  pal::SetSetting("administrator", "yes");
  UseModel({true, true, true, true, false});
  ReplyScript script;
  // The counts are used up across two pages. The method page takes the first 2 and goes to 18, the
  // unplug page's first poll takes the second 2 and waits, and its next poll gets 1 and goes to
  // 28.
  script.Answer(u"EnumTarget", u"USB Connection", {2, 2, 1})
      .Targets(u"USB Connection", {DeviceReply(u"Orbel Lumeno 4200", u"00:80:92:00:00:01", u"10.0.0.5")})
      .Reply(u"Get", u"IP Mode List", SampleReply("ip-mode-list.xml"))
      .Reply(u"Get", u"IPv4 Mode List", SampleReply("ipv4-mode-list.xml"));
  engine_->Play(&script);
  // The page loop creates the pages itself, so the page object is found through its window. The
  // step holds the queue until the unplug page has its result. Without it the steps meant for page
  // 28 would run while page 18 is still waiting.
  auto waitForResult = pal::ui::Call([](HWND window) {
    auto* page = dynamic_cast<CTemplateDlg*>(CWnd::FromHandlePermanent(window));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(pal::ui::PumpUntil([page] { return page->m_nNextPage != 0; }, 20000));
  });
  bool listsLoaded = false;
  // The steps follow the pages in order: the support tools' IP button, then USB and Next on the
  // method page, the wait on the unplug page, and on page 28 the look at the lists before OK.
  pal::ui::Queue({pal::ui::Click(CSupportToolsDlg::kIpId), pal::ui::Call([](HWND window) {
                    SendMessageW(window, WM_COMMAND, MAKEWPARAM(CSelectMethodDlg::kUsbId, BN_CLICKED), 0);
                  }),
                  pal::ui::Click(CSetupPage::kNextId), waitForResult, pal::ui::Call([&](HWND) {
                    listsLoaded = app_.m_ipModeList.loaded && app_.m_ipv4ModeList.loaded;
                  }),
                  pal::ui::Click(IDOK)});
  app_.m_vecPagesShown.clear();
  RunPageLoop(app_, 10);
  engine_->Play(nullptr);
  EXPECT_EQ(app_.m_vecPagesShown, (std::vector<LONG>{10, 15, 18, 28}));
  EXPECT_TRUE(listsLoaded);
  EXPECT_EQ(app_.m_nConfigType, 2);
  EXPECT_EQ(app_.m_flow, 10);
}

// The set-up INI's connection types and features, as the sample package of
// four models gives them, decide the start of the IP and wireless flows.
TEST_F(DeviceSetupTest, SampleModelsStartTheirFlowsByTheirConnectionTypes) {
  UseSampleIni("connection-types.ini");
  // The next page shows which connections the INI gave a model. With no printer scripted, 12 means
  // USB only, 19 means NET only, 15 means both and 0 means neither, in which case the box comes
  // up.
  struct Case {
    const char16_t* model;
    std::vector<int> visible;  // the welcome page's choices
    int choice;
    LONG next;
  } const cases[] = {
      {u"Orbel Lumeno 4100", {CWelcomDlg::kIpId, CWelcomDlg::kFaxId}, CWelcomDlg::kIpId, 12},
      {u"Orbel Lumeno 4200", {CWelcomDlg::kIpId, CWelcomDlg::kWirelessId, CWelcomDlg::kFaxId}, CWelcomDlg::kWirelessId,
       15},
      {u"Orbel Lumeno 4300", {CWelcomDlg::kWirelessId, CWelcomDlg::kFaxId}, CWelcomDlg::kWirelessId, 19},
      {u"Orbel Lumeno 4400", {CWelcomDlg::kIpId}, CWelcomDlg::kIpId, 0},  // the box: neither USB nor NET
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.model));
    Fresh();
    // The settings are read afresh for each row, because the row before removed all models but its
    // own from the map.
    gINIFile = std::make_unique<CSetupIni>();
    ASSERT_TRUE(LoadGeneralSettings());
    ASSERT_EQ(gINIFile->m_mapModels.size(), 4u);
    // Only the row's model may remain, otherwise the choices and connections of the other three
    // could decide the page's behaviour. The counts before and after make sure that the package
    // was read in full and that the name matched.
    std::erase_if(gINIFile->m_mapModels, [&](const auto& model) { return model.first != c.model; });
    ASSERT_EQ(gINIFile->m_mapModels.size(), 1u);
    ReplyScript script;
    CWelcomDlg page;
    std::vector<int> visible;
    std::vector<pal::ui::Step> steps{pal::ui::Call([&](HWND window) {
                                       for (int id : {CWelcomDlg::kIpId, CWelcomDlg::kWirelessId, CWelcomDlg::kFaxId})
                                         if (IsWindowVisible(GetDlgItem(window, id))) visible.push_back(id);
                                       page.SendMessage(WM_COMMAND, MAKEWPARAM(c.choice, BN_CLICKED), 0);
                                     }),
                                     pal::ui::Click(CSetupPage::kNextId)};
    if (c.next == 0) {
      steps.push_back(pal::ui::Click(IDOK));
      steps.push_back(pal::ui::Call([&](HWND) { page.EndDialog(IDCANCEL); }));
    }
    Run(page, script, steps);
    EXPECT_EQ(visible, c.visible);
    EXPECT_EQ(page.m_nNextPage, c.next);
  }
}

TEST_F(DeviceSetupTest, PagesMatchTheirGoldenPictures) {
  Fresh();
  UseModel({true, true, true, true, true});
  // One flow and one Fresh serve all four pages, since none of them is left through Next.
  app_.m_flow = 10;
  // The USB pages wait meanwhile (two printers stay on USB) and are left by
  // Back; the others are ended.
  auto picture = [&](CSetupPage& page, const char* name, bool back) {
    ReplyScript script;
    script.Answer(u"EnumTarget", u"USB Connection", {2});
    Run(page, script, {pal::ui::Call([&, name, back](HWND window) {
          // The picture is taken in the first step, before any input could change the page's look.
          MatchGolden(window, name);
          if (back)
            page.SendMessage(WM_COMMAND, MAKEWPARAM(CSetupPage::kBackId, BN_CLICKED), 0);
          else
            page.EndDialog(IDCANCEL);
        })});
  };
  CWelcomDlg welcome;
  picture(welcome, "setup_welcome.png", false);
  CSelectMethodDlg method;
  picture(method, "setup_method.png", false);
  CConnectDlg connect;
  picture(connect, "setup_connect_usb.png", true);
  CDisconnectDlg disconnect;
  picture(disconnect, "setup_disconnect_usb.png", true);
}

}  // namespace
}  // namespace pellacore::test
