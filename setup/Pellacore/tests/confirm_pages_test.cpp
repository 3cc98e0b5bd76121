// The last pages of a device set-up: the confirmation page's summary by
// flow and its apply with retries against the scripted engine, the
// completion text by set-up kind, and two whole set-ups through the pages
// from the printer selection or the telephone line to the request the
// engine gets.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/PellacoreApp.h"
#include "app/ShellHelpers.h"
#include "engine_script.h"
#include "ini/SetupIni.h"
#include "lang/Localization.h"
#include "lang/resource.h"
#include "pages/PageTable.h"
#include "pages/search/ConfirmPages.h"
#include "pages/search/FaxSettingPages.h"
#include "pages/search/IpSettingPages.h"
#include "pages/search/SelectPrinterDlg.h"
#include "pal/strings.h"
#include "pal/user.h"
#include "skin/UXMessageBox.h"
#include "support.h"

namespace pellacore::test {
namespace {

using Confirm = CConfirmConfigDlg;
using Complete = CCompleteDlg;

// 1033 is the Windows language id of U.S. English, which fixes the expected texts whatever
// language the machine uses. The function has the form of the text lookup that
// ComposeSettingsSummary takes.
std::u16string English(UINT id) { return TextOfId(1033, id); }

// Holds up to 63 characters and the terminator; a longer text is cut. The zeroed buffer gives an
// empty string when the window has no text.
std::u16string WindowText(HWND window) {
  WCHAR text[64] = {};
  GetWindowTextW(window, text, 64);
  return text;
}

// The pages pass their results on through app_, so a test that runs several pages in a row checks
// the handover too. Page numbers used below: 19 printer selection, 28 default IP page, 30 full IP
// page, 32 fax settings, 33 confirmation, 34 completion, 35 telephone line. A next page of 0 means
// that the set-up ends. Tests call pal::ui::Reset between pages so that the windows of one run do
// not mix with those of the next.
class ConfirmPagesTest : public ScriptedPageTest {
 public:
  void SetUp() override {
    ScriptedPageTest::SetUp();
    UseSetupModel({true, true, true, true, true});
  }
  // A complete IPv4 set-up with a fixed address: IP mode 2 is IPv4 and IPv4 mode 2 is a fixed
  // address. The modes are held twice, and both copies must agree: the summary goes by those in
  // app_, while the request is built from the record's own.
  void UseIpFlow() {
    app_.m_flow = 10;
    app_.m_nIpMode = 2;
    app_.m_nIpv4Mode = 2;
    IpAddressSettings& ip = app_.m_ipAddressSettings;
    ip.m_dwIpMode = 2;
    ip.m_dwIpv4Mode = 2;
    ip.m_strIpv4Address = u"192.168.1.50";
    ip.m_strSubnetMask = u"255.255.255.0";
    ip.m_strDefaultGateway = u"192.168.1.1";
    ip.m_strMacAddress = u"00:80:92:aa:bb:cc";
  }
  // The engine takes every Set and Action.
  static void Accept(ReplyScript& script) {
    script.Answer(u"Set", u"", {1});
    script.Answer(u"Action", u"", {1});
  }
  // Makes the comparison of XML independent of its line breaks and indentation. It also removes
  // blanks inside values, so it suits addresses but not names.
  static std::u16string WithoutBlanks(std::u16string text) {
    std::erase_if(text, [](char16_t c) { return c == u' ' || c == u'\r' || c == u'\n' || c == u'\t'; });
    return text;
  }
  // One string per message box, in the order shown. The last window is left out as the page
  // itself. Writing the bound as i + 1 < size keeps an empty list from wrapping round, as size() -
  // 1 would.
  static std::vector<std::u16string> BoxMessages() {
    std::vector<std::u16string> messages;
    const auto shown = pal::ui::Shown();
    for (size_t i = 0; i + 1 < shown.size(); ++i) {
      std::u16string all;
      // The bar after each text lets a test look for a control's whole text, as "|heading|",
      // instead of a part of a longer one.
      for (const auto& control : shown[i].controls) all += control.text + u"|";
      messages.push_back(all);
    }
    return messages;
  }
};

// The summary of each flow, line by line.
TEST_F(ConfirmPagesTest, SummaryShowsTheFlowsSettings) {
  // A row sets just what differs from fresh records, so its expected text also shows which
  // defaults appear, such as "Infrastructure" for a network type left alone.
  struct Case {
    const char* name;
    std::function<void(CPellacoreApp&)> set;
    std::u16string summary;
  } const cases[] = {
      {"IP, DHCP",
       [](CPellacoreApp& a) {
         // Key to the numbers in these rows: IP mode 1 is dual stack, 2 IPv4, 3 IPv6; IPv4 mode 1
         // is DHCP, 2 a fixed address, 3 AUTONET.
         a.m_flow = 10;
         a.m_nIpMode = 2;
         a.m_nIpv4Mode = 1;
       },
       u"========== IP Address Settings ==========\r\nIP Mode:IPV4\r\n[IPv4 Settings]\r\nType:DHCP\r\n"},
      {"IP, dual stack, fixed, manual IPv6",
       [](CPellacoreApp& a) {
         a.m_flow = 10;
         a.m_nIpMode = 1;
         a.m_nIpv4Mode = 2;
         a.m_ipAddressSettings.m_strIpv4Address = u"192.168.1.50";
         a.m_ipAddressSettings.m_strSubnetMask = u"255.255.255.0";
         a.m_ipAddressSettings.m_strDefaultGateway = u"192.168.1.1";
         a.m_ipAddressSettings.m_bManualIpv6 = TRUE;
         a.m_ipAddressSettings.m_strIpv6Address = u"2400::50";
         // The prefix length has no line in the summary: 64 appears nowhere in the expected text.
         a.m_ipAddressSettings.m_nPrefixLength = 64;
         a.m_ipAddressSettings.m_strIpv6Gateway = u"2400::1";
       },
       u"========== IP Address Settings ==========\r\nIP Mode:DUAL\r\n[IPv4 Settings]\r\nType:MANUAL\r\n"
       u"IP Address:192.168.1.50\r\nSubnet Mask:255.255.255.0\r\nGateway Address:192.168.1.1\r\n"
       u"[IPv6 Settings]\r\nUse Manual Address:Use\r\nIP Address:2400::50\r\nGateway Address:2400::1\r\n"},
      {"IPv6 only, no manual address",
       [](CPellacoreApp& a) {
         a.m_flow = 10;
         a.m_nIpMode = 3;
         // A fixed IPv4 mode left over from an earlier choice must not show: with IP mode 3 the
         // IPv4 block is missing altogether.
         a.m_nIpv4Mode = 2;
       },
       u"========== IP Address Settings ==========\r\nIP Mode:IPV6\r\n[IPv6 Settings]\r\n"
       u"Use Manual Address:Not use\r\n"},
      {"wireless, WEP with the automatic index",
       [](CPellacoreApp& a) {
         a.m_flow = 12;
         a.m_nIpMode = 2;
         a.m_nIpv4Mode = 3;
         a.m_wirelessSetupSettings.m_wireless.m_strSsid = u"Office";
         // Encryption 2 is WEP. Key index 0 is shown as "Auto", other indexes as their number.
         a.m_wirelessSetupSettings.m_wireless.m_dwEncryption = 2;
         a.m_wirelessSetupSettings.m_wireless.m_dwKeyIndex = 0;
         // Secrets appear as eight asterisks whatever their length: these 26 characters and the
         // five of "abcde" in the next row look the same.
         a.m_wirelessSetupSettings.m_wireless.m_strWepKey = u"0123456789abcdef0123456789";
       },
       u"========== Wireless Network Settings ==========\r\nNetwork name (SSID):Office\r\n"
       u"Type of wireless network:Infrastructure\r\n[Security]\r\nProtocol:WEP\r\nIndex:Auto\r\nWEP Key:********\r\n"
       u"========== IP Address Settings ==========\r\nIP Mode:IPV4\r\n[IPv4 Settings]\r\nType:AUTONET\r\n"},
      {"wireless, WEP index 3, ad hoc, fixed address of its own",
       [](CPellacoreApp& a) {
         a.m_flow = 12;
         a.m_nIpMode = 2;
         a.m_nIpv4Mode = 2;
         a.m_ipAddressSettings.m_strIpv4Address = u"10.9.9.9";  // another flow's record
         // The wireless flow takes its address from the record inside its own settings. The
         // gateway is left empty, and its label is still printed with nothing after it.
         a.m_wirelessSetupSettings.m_ip.m_strIpv4Address = u"169.254.0.7";
         a.m_wirelessSetupSettings.m_ip.m_strSubnetMask = u"255.255.0.0";
         a.m_wirelessSetupSettings.m_wireless.m_strSsid = u"Desk";
         a.m_wirelessSetupSettings.m_wireless.m_dwNetworkType = 1;
         a.m_wirelessSetupSettings.m_wireless.m_dwEncryption = 2;
         a.m_wirelessSetupSettings.m_wireless.m_dwKeyIndex = 3;
         a.m_wirelessSetupSettings.m_wireless.m_strWepKey = u"abcde";
       },
       u"========== Wireless Network Settings ==========\r\nNetwork name (SSID):Desk\r\n"
       u"Type of wireless network:Ad Hoc\r\n[Security]\r\nProtocol:WEP\r\nIndex:3\r\nWEP Key:********\r\n"
       u"========== IP Address Settings ==========\r\nIP Mode:IPV4\r\n[IPv4 Settings]\r\nType:MANUAL\r\n"
       u"IP Address:169.254.0.7\r\nSubnet Mask:255.255.0.0\r\nGateway Address:\r\n"},
      {"wireless, open network",
       [](CPellacoreApp& a) {
         a.m_flow = 12;
         // IP mode 0 has no name in the table, so the summary stops right after the label "IP
         // Mode:", without a line end or an address block.
         a.m_nIpMode = 0;
         a.m_wirelessSetupSettings.m_wireless.m_strSsid = u"Guest";
         a.m_wirelessSetupSettings.m_wireless.m_dwEncryption = 1;
         // With encryption 1, an open network, a pass phrase left from an earlier entry must not
         // appear, not even as asterisks.
         a.m_wirelessSetupSettings.m_wireless.m_strPassPhrase = u"never shown";
       },
       u"========== Wireless Network Settings ==========\r\nNetwork name (SSID):Guest\r\n"
       u"Type of wireless network:Infrastructure\r\n[Security]\r\nProtocol:No Security\r\n"
       u"========== IP Address Settings ==========\r\nIP Mode:"},
      {"wireless, mixed mode, unknown network type",
       [](CPellacoreApp& a) {
         a.m_flow = 12;
         a.m_nIpMode = 3;
         a.m_wirelessSetupSettings.m_wireless.m_strSsid = u"Lab";
         // An unknown network type yields neither text nor line break, so "[Security]" follows its
         // label on the same line.
         a.m_wirelessSetupSettings.m_wireless.m_dwNetworkType = 7;
         a.m_wirelessSetupSettings.m_wireless.m_dwEncryption = 4;
         a.m_wirelessSetupSettings.m_wireless.m_strPassPhrase = u"correct horse battery";
       },
       u"========== Wireless Network Settings ==========\r\nNetwork name (SSID):Lab\r\n"
       u"Type of wireless network:[Security]\r\nProtocol:WPA/WPA2 mixed TKIP/AES\r\nPassphrase:********\r\n"
       u"========== IP Address Settings ==========\r\nIP Mode:IPV6\r\n[IPv6 Settings]\r\n"
       u"Use Manual Address:Not use\r\n"},
      {"fax, DRPD and an empty header",
       [](CPellacoreApp& a) {
         a.m_flow = 11;
         FaxSettings& f = a.m_faxSettings;
         // The codes are looked up in the fax tables: country 122 is JAPAN, line type 2 PBX,
         // tone/pulse 3 DP20, receive mode 5 DRPD. The header is not set, so its line shows the
         // "empty" marker.
         f.m_nCountry = 122;
         f.m_nLineType = 2;
         f.m_nTonePulse = 3;
         f.m_nReceiveMode = 5;
         f.m_nDrpdPattern = 6;
         CopyToField(f.m_szFaxNumber, u"+81 3 5555 0100");
       },
       u"========== Fax Settings ==========\r\nCountry:JAPAN\r\nLine Type:PBX\r\nTone/Pulse:DP20\r\n"
       u"Receive Mode:DRPD\r\nDRPD Pattern:PATTERN6\r\nFax Header Name:**************empty**************\r\n"
       u"Fax Number:+81 3 5555 0100\r\n"},
      {"fax, codes the tables lack show the printer's texts",
       [](CPellacoreApp& a) {
         a.m_flow = 11;
         FaxSettings& f = a.m_faxSettings;
         // Codes 0 and 9 are not in the tables, so the names held in the record are shown in their
         // place.
         f.m_nCountry = 0;
         CopyToField(f.m_szCountryName, u"PHILIPPINES");
         f.m_nLineType = 9;
         CopyToField(f.m_szLineTypeName, u"ISDN");
         f.m_nTonePulse = 1;
         f.m_nReceiveMode = 3;
         // Receive mode 3 is TELFAX, and its summary has no DRPD line; the pattern 99 leaves no
         // trace.
         f.m_nDrpdPattern = 99;
         CopyToField(f.m_szHeaderName, u"Orbel & Co");
       },
       u"========== Fax Settings ==========\r\nCountry:PHILIPPINES\r\nLine Type:ISDN\r\nTone/Pulse:TONE\r\n"
       u"Receive Mode:TELFAX\r\nFax Header Name:Orbel & Co\r\nFax Number:**************empty**************\r\n"},
      {"another flow", [](CPellacoreApp& a) { a.m_flow = 0; }, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The three records start afresh for each row, but the modes in app_ do not. A row whose
    // summary has an IP block therefore has to set m_nIpMode itself, and m_nIpv4Mode where an IPv4
    // block is expected.
    app_.m_ipAddressSettings = IpAddressSettings{};
    app_.m_wirelessSetupSettings = WirelessSetupSettings{};
    app_.m_faxSettings = FaxSettings{};
    c.set(app_);
    // Compared as UTF-8 so that a failed check prints readable text.
    EXPECT_EQ(pal::ToUtf8(ComposeSettingsSummary(app_, English)), pal::ToUtf8(c.summary));
  }
}

// The page shows the summary in its box, at the size the screen's
// resolution gives.
TEST_F(ConfirmPagesTest, SummarySizeFollowsTheScreensResolution) {
  // The finer the screen, the fewer the points: 11 at 96 dots per inch, 9 at 120, 8 at 144.
  UseIpFlow();
  struct Case {
    const char* dpi;
    int points;
  } const cases[] = {{"96", 11}, {"120", 9}, {"144", 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dpi);
    // Has to be set before the page is opened, since the page picks its font from the resolution
    // it finds.
    sandbox_.Set("screen.dpi.x", c.dpi);
    EXPECT_EQ(SummaryFontSize(), c.points);
    pal::ui::Reset();
    std::u16string shown;
    RunPage(33,
            {pal::ui::Call([&](HWND w) {
               // The summary sits in the skin's scroll frame, which took its place and id.
               HWND frame = GetDlgItem(w, Confirm::kSummaryId);
               EXPECT_EQ(WindowText(frame), u"CUXSkinScrollWnd");
               // The id now leads to the frame, whose text is its class name. The edit box with
               // the summary has to be looked up inside it.
               HWND box = FramedControl(w, Confirm::kSummaryId);
               // A failed ASSERT leaves just this lambda. The text then stays empty and the
               // comparison after the page reports the failure.
               ASSERT_NE(box, frame);
               WCHAR text[2048] = {};
               GetWindowTextW(box, text, 2048);
               shown = text;
             }),
             EndPage()});
    EXPECT_EQ(pal::ToUtf8(shown), pal::ToUtf8(ComposeSettingsSummary(app_, English)));
  }
}

// Apply: Set, then Send Settings; each refusal offers Retry, and Cancel
// asks whether to quit.
TEST_F(ConfirmPagesTest, ApplyRetriesEachRequestOrQuits) {
  // The lists `set` and `send` hold the engine's replies in order, 1 for accepted and 0 for
  // refused. In the quit question the buttons work the other way round from what their ids
  // suggest: IDOK returns to the error box and IDCANCEL leaves. The third row goes error box,
  // question, back to the error box, question, out, which makes four boxes for a single Send.
  struct Case {
    const char* name;
    std::vector<INT> set, send;
    std::vector<pal::ui::Step> answers;
    LONG next;
    int sets, sends;
    std::vector<std::pair<const char16_t*, UINT>> boxes;  // their texts
  } cases[] = {
      {"accepted", {1}, {1}, {}, 34, 1, 1, {}},
      {"Set refused, then Retry", {0, 1}, {1}, {pal::ui::Click(UXStyle::CUXMessageBox::kRetryId)}, 34, 2, 1,
       {{u"IDS_ERROR_PRINTER_NOT_FOUND", IDS_ERROR_PRINTER_NOT_FOUND}}},
      {"Send refused, Cancel, Return, Cancel, Exit",
       {1},
       {0},
       {pal::ui::Click(IDCANCEL), pal::ui::Click(IDOK), pal::ui::Click(IDCANCEL), pal::ui::Click(IDCANCEL)},
       0,
       1,
       1,
       {{u"IDS_ERROR_CANT_CHANGE_PRINTER", IDS_ERROR_CANT_CHANGE_PRINTER},
        {u"IDS_MSG_EXIT_CONFIRM", IDS_MSG_EXIT_CONFIRM},
        {u"IDS_ERROR_CANT_CHANGE_PRINTER", IDS_ERROR_CANT_CHANGE_PRINTER},
        {u"IDS_MSG_EXIT_CONFIRM", IDS_MSG_EXIT_CONFIRM}}},
      {"Send refused, then Retry without a new Set",
       {1},
       {0, 1},
       {pal::ui::Click(UXStyle::CUXMessageBox::kRetryId)},
       34,
       1,
       2,
       {{u"IDS_ERROR_CANT_CHANGE_PRINTER", IDS_ERROR_CANT_CHANGE_PRINTER}}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    UseIpFlow();
    // app_ lives through all rows. Without this, the MAC address and the sent record of an
    // accepted row would still be there when a refused row expects both to be empty.
    app_.m_arrConfiguredMacs.clear();
    app_.m_ipAddressSettingsSent = IpAddressSettings{};
    ReplyScript script;
    script.Answer(u"Set", u"Set IP Address Settings", c.set);
    script.Answer(u"Action", u"Send Settings", c.send);
    // Apply comes first; the answers follow in the order in which the boxes appear.
    std::vector<pal::ui::Step> steps{pal::ui::Click(Confirm::kApplyId)};
    steps.insert(steps.end(), c.answers.begin(), c.answers.end());
    EXPECT_EQ(RunPage(33, steps, &script), c.next);
    // The counts show where Retry resumes: after a refused Set the Set is repeated, after a
    // refused Send just the Send, so that row has one Set and two Sends.
    EXPECT_EQ(script.Count(u"Set"), c.sets);
    EXPECT_EQ(script.Count(u"Action", u"Send Settings"), c.sends);
    const auto messages = BoxMessages();
    // Must hold before the loop, which uses the same index for both lists.
    ASSERT_EQ(messages.size(), c.boxes.size());
    for (size_t i = 0; i < messages.size(); ++i) {
      const std::u16string text = GetLocalizedString(1033, c.boxes[i].first, c.boxes[i].second);
      // An empty text would be found in any message and prove nothing, so a missing string has to
      // fail here first.
      ASSERT_FALSE(text.empty()) << pal::ToUtf8(c.boxes[i].first);
      EXPECT_NE(messages[i].find(text), std::u16string::npos) << pal::ToUtf8(messages[i]);
    }
    const bool done = c.next == 34;
    // A printer counts as configured once both requests are accepted. Then its MAC address joins
    // the list and the settings are copied to the sent record; after quitting neither has changed.
    EXPECT_EQ(app_.m_arrConfiguredMacs.size(), done ? 1u : 0u);
    EXPECT_EQ(app_.m_ipAddressSettingsSent.m_strIpv4Address, done ? u"192.168.1.50" : u"");
  }
}

// A record the builder refuses never goes out empty: it is refused as Set
// would be.
TEST_F(ConfirmPagesTest, RecordTheBuilderRefusesIsNeverSent) {
  UseIpFlow();
  // Just the record's mode is made invalid. The mode in app_ stays 2, so the page opens as usual
  // and the refusal comes when Apply builds the request.
  app_.m_ipAddressSettings.m_dwIpMode = 0;
  ReplyScript script;
  // The first Cancel closes the error box, the second answers the question whether to quit. The
  // script has no replies because no Set or Action may reach it.
  EXPECT_EQ(RunPage(33,
                    {pal::ui::Click(Confirm::kApplyId), pal::ui::Click(IDCANCEL), pal::ui::Click(IDCANCEL)},
                    &script),
            0);
  EXPECT_EQ(script.Count(u"Set"), 0);
  EXPECT_EQ(script.Count(u"Action"), 0);
}

// The same printer configured twice in a run is held once, whatever the
// case of its MAC address.
TEST_F(ConfirmPagesTest, PrinterConfiguredTwiceIsHeldOnce) {
  UseIpFlow();
  // The upper-case form of the address that UseIpFlow sets in lower case; a comparison by case
  // would end with two entries.
  app_.m_arrConfiguredMacs = {u"00:80:92:AA:BB:CC"};
  ReplyScript script;
  Accept(script);
  EXPECT_EQ(RunPage(33, {pal::ui::Click(Confirm::kApplyId)}, &script), 34);
  EXPECT_EQ(app_.m_arrConfiguredMacs.size(), 1u);
}

// The wireless flow asks whether the printer has its wireless adapter: without
// it the box headed by the error title says so, the page stays, nothing is
// sent and nothing recorded.
TEST_F(ConfirmPagesTest, WirelessFlowWithoutTheAdapterKeepsThePage) {
  app_.m_flow = 12;
  app_.m_nIpMode = 2;
  app_.m_nIpv4Mode = 1;
  // The wireless flow has an address record of its own, so the MAC address belongs here and not in
  // m_ipAddressSettings.
  app_.m_wirelessSetupSettings.m_ip.m_strMacAddress = u"00:80:92:00:00:09";
  ReplyScript script;
  Accept(script);
  // The reply 0 to the "Is" request means that the adapter is missing. Set and Action would both
  // be accepted, so the adapter question alone stops the set-up.
  script.Answer(u"Is", u"", {0});
  bool up = false;
  // The IDOK click closes the box. The visibility is read after it, while the page is still
  // running, and EndPage then ends the page.
  RunPage(33,
          {pal::ui::Click(Confirm::kApplyId), pal::ui::Click(IDOK),
           pal::ui::Call([&](HWND w) { up = IsWindowVisible(w) != FALSE; }), EndPage()},
          &script);
  EXPECT_TRUE(up);
  const auto messages = BoxMessages();
  ASSERT_EQ(messages.size(), 1u);
  const std::u16string heading = GetLocalizedString(1033, u"IDS_ERR_TITLE", IDS_ERR_TITLE);
  ASSERT_FALSE(heading.empty());
  // The bars on both sides ask for a control whose whole text is the heading, so the same words
  // inside the message do not count.
  EXPECT_NE(messages[0].find(u"|" + heading + u"|"), std::u16string::npos) << pal::ToUtf8(messages[0]);
  EXPECT_NE(messages[0].find(GetLocalizedString(1033, u"MSG_ERR_NOT_CONNECT_WLMODULE_CONTENT",
                                                MSG_ERR_NOT_CONNECT_WLMODULE_CONTENT)),
            std::u16string::npos);
  // The two string names differ by their ending alone. This makes sure that the shorter one's text
  // is not shown as well.
  EXPECT_EQ(messages[0].find(GetLocalizedString(1033, u"MSG_ERR_NOT_CONNECT_WLMODULE", MSG_ERR_NOT_CONNECT_WLMODULE)),
            std::u16string::npos);
  // The wireless Set does reach the engine once. What is held back is the action that would send
  // the settings to the printer.
  EXPECT_EQ(script.Count(u"Set", u"Set Wireless Network Settings"), 1);
  EXPECT_EQ(script.Count(u"Action"), 0);
  EXPECT_TRUE(app_.m_arrConfiguredMacs.empty());
}

// m_bConfirmFromDefaultIp remembers which IP page led here: 28 if set, 30 if not, for both the IP
// and the wireless flow. The fax flow goes back to 32 even with the flag set.
TEST_F(ConfirmPagesTest, BackReturnsToThePageThatLedHere) {
  struct Case {
    LONG flow;
    BOOL fromDefault;
    LONG next;
  } const cases[] = {{10, 1, 28}, {10, 0, 30}, {12, 1, 28}, {12, 0, 30}, {11, 1, 32}};
  for (const Case& c : cases) {
    pal::ui::Reset();
    app_.m_flow = c.flow;
    app_.m_bConfirmFromDefaultIp = c.fromDefault;
    EXPECT_EQ(RunPage(33, {pal::ui::Click(CSetupPage::kBackId)}), c.next) << c.flow;
    if (c.flow != 11) {
      // Going back uses the flag up, so a later visit by way of the full page is not sent to the
      // default page.
      EXPECT_EQ(app_.m_bConfirmFromDefaultIp, 0);
    }
  }
}

// Needs no fixture: both functions get their input as arguments.
TEST(CompletionTextTest, TextFollowsTheSetUpKindAndTheModelsReport) {
  // One letter per text keeps the expected results short and shows the order at a glance. An id
  // outside the list comes out as "?" and fails the comparison.
  auto text = [](UINT id) -> std::u16string {
    switch (id) {
      case IDS_FINISH_DLG_MSG: return u"D";
      case IDS_FINISH_DLG_CONFIRM_AUTOPRINTED_REPORT_MSG: return u"A";
      case IDS_FINISH_DLG_PRINT_REPORT_MSG: return u"P";
      case IDS_FINISH_DLG_CLICK_NEXT_MSG: return u"S";
      case IDS_FINISH_DLG_USB_FINISH_MSG: return u"U";
      case IDS_FINISH_DLG_NET_FINISH_MSG: return u"N";
    }
    return u"?";
  };
  // Paragraphs are set apart by three line breaks; a single one joins the print request P to the
  // "click next" text S that belongs to it.
  const std::u16string p = u"\r\n\r\n\r\n", l = u"\r\n";
  // Where the report is mentioned, autoReport chooses between A and P, except for kinds 3 and 6,
  // which show P even with autoReport true. Kinds 1 and 4 have the first text alone. Kind 9 is
  // unknown and gets the same text as 0. Repeat is offered for 4, 5 and 6.
  struct Case {
    LONG kind;
    bool autoReport;
    std::u16string text;
    bool repeat;
  } const cases[] = {
      {1, false, u"D", false},
      {1, true, u"D", false},
      {2, false, u"D" + p + u"P" + p + u"U", false},
      {2, true, u"D" + p + u"A" + p + u"U", false},
      {3, true, u"D" + p + u"P" + l + u"S" + p + u"U", false},
      {4, true, u"D", true},
      {5, false, u"D" + p + u"P", true},
      {5, true, u"D" + p + u"A", true},
      {6, true, u"D" + p + u"N" + p + u"P" + l + u"S", true},
      {0, true, u"D" + p + u"A" + p + u"S", false},
      {0, false, u"D" + p + u"P" + p + u"S", false},
      {9, false, u"D" + p + u"P" + p + u"S", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.autoReport);
    EXPECT_EQ(pal::ToUtf8(ComposeCompletionText(c.kind, c.autoReport, text)), pal::ToUtf8(c.text));
    EXPECT_EQ(OffersRepeat(c.kind), c.repeat);
  }
}

// The page composes its text from the language tables and the model's
// DeviceAutoReportAfterIPSetting; Finish goes back to the support tools,
// Repeat to the printer selection for another printer.
TEST_F(ConfirmPagesTest, CompletionPageEndsOrRepeats) {
  app_.m_nConfigType = 5;
  // Changes the first model in the map, which relies on SetUp having put one there. With kind 5
  // the flag selects the text about the report printed by the device.
  gINIFile->m_mapModels.begin()->second.m_bDeviceAutoReport = TRUE;
  std::u16string text;
  bool repeatShown = false;
  // Both are set beforehand so that the zeros checked after Finish are the page's doing.
  app_.m_flow = 10;
  app_.m_bStartedForSupportTool = 1;
  EXPECT_EQ(RunPage(34,
                    {pal::ui::Call([&](HWND w) {
                       // Read while the page is open, as its controls are gone once RunPage
                       // returns.
                       text = ItemTextOf(w, Complete::kTextId);
                       repeatShown = IsWindowVisible(GetDlgItem(w, Complete::kRepeatId));
                     }),
                     pal::ui::Click(Complete::kFinishId)}),
            10);
  EXPECT_EQ(pal::ToUtf8(text), pal::ToUtf8(English(IDS_FINISH_DLG_MSG) + u"\r\n\r\n\r\n" +
                                           English(IDS_FINISH_DLG_CONFIRM_AUTOPRINTED_REPORT_MSG)));
  // The comparison above would also pass if both sides lacked the text. Words from the English
  // table show that it was really found.
  EXPECT_NE(text.find(u"by itself"), std::u16string::npos);
  EXPECT_TRUE(repeatShown);
  EXPECT_EQ(app_.m_flow, 0);
  EXPECT_EQ(app_.m_bStartedForSupportTool, 0);

  pal::ui::Reset();
  app_.m_flow = 10;
  // Repeat moves the entry state from 2 to 3 and keeps the flow, unlike Finish, so that the next
  // printer is set up in the same way.
  app_.m_nSetupEntryState = 2;
  EXPECT_EQ(RunPage(34, {pal::ui::Click(Complete::kRepeatId)}), 19);
  EXPECT_EQ(app_.m_flow, 10);
  EXPECT_EQ(app_.m_nSetupEntryState, 3);

  pal::ui::Reset();
  // Kind 1 does not offer Repeat, so the page has to hide the button.
  app_.m_nConfigType = 1;
  bool hidden = false;
  RunPage(34, {pal::ui::Call([&](HWND w) { hidden = !IsWindowVisible(GetDlgItem(w, Complete::kRepeatId)); }),
               EndPage()});
  EXPECT_TRUE(hidden);
}

// The IP set-up over the network through the pages, from the printer
// selection back to it: the search's row of the printer, the default page's
// Advanced, the full page with a fixed address, the confirmation and the
// completion's Repeat; the engine gets exactly the typed values, and the
// selection's next search leaves the printer just configured out.
TEST_F(ConfirmPagesTest, IpSetUpOverTheNetworkSendsWhatWasTyped) {
  app_.m_flow = 10;
  app_.m_nConfigType = 5;
  app_.m_nSetupEntryState = 1;
  // One script serves all pages of this test, so the counts at the end cover the whole run.
  ReplyScript script;
  Accept(script);
  // The same model twice, with different addresses: the selection has to tell the printers apart
  // by MAC address, not by name.
  script.Targets(u"Network Connection",
                 {DeviceReply(u"Orbel Lumeno 4200", u"00:80:92:12:34:56", u"192.168.1.20"),
                  DeviceReply(u"Orbel Lumeno 4200", u"00:80:92:12:34:57", u"192.168.1.21")});
  // The IP pages fill their choices from these lists, here with the sample documents.
  script.Reply(u"Get", u"IP Mode List", SampleReply("ip-mode-list.xml"))
      .Reply(u"Get", u"IPv4 Mode List", SampleReply("ipv4-mode-list.xml"))
      .Reply(u"Get", u"Panel Language List", SampleReply("panel-language-list.xml"));
  // The selection page after its search, its rows' addresses, then `steps`.
  auto select = [&](std::vector<std::u16string>& listed, std::vector<pal::ui::Step> steps) {
    // The page is built here instead of through RunPage because the steps need its rows and its
    // count of finished searches.
    CSelectPrinterDlg page;
    // Put in front of the caller's steps: wait until a search has finished, then copy the
    // addresses. Read any earlier, the list could still be empty.
    steps.insert(steps.begin(),
                 {QueuedOrTaken(page, {CSelectPrinterDlg::kNetworkSearchDone, CSelectPrinterDlg::kFaxSearchDone},
                                [&page] { return page.SearchesDone() >= 1; }),
                  pal::ui::Call([&](HWND) {
                    listed.clear();
                    for (const PrinterRow& row : page.Rows()) listed.push_back(row.address);
                  })});
    // The script has to be in place before DoModal, as the search starts from the page, and it is
    // taken away once the page has closed.
    engine_->Play(&script);
    pal::ui::Queue(std::move(steps));
    page.DoModal();
    engine_->Play(nullptr);
    return page.m_nNextPage;
  };
  std::vector<std::u16string> listed;
  EXPECT_EQ(select(listed, {pal::ui::Call([](HWND window) {
                              LVITEMW item{};
                              // LVM_SETITEMSTATE changes just the bits named in stateMask, so the
                              // selection bit has to be in both fields. The 0 passed as the item
                              // index picks the first row, 192.168.1.20.
                              item.stateMask = LVIS_SELECTED;
                              item.state = LVIS_SELECTED;
                              SendMessageW(FramedControl(window, CSelectPrinterDlg::kListId), LVM_SETITEMSTATE, 0,
                                                  reinterpret_cast<LPARAM>(&item));
                            }),
                            pal::ui::Click(CSetupPage::kNextId)}),
            28);
  EXPECT_EQ(listed, (std::vector<std::u16string>{u"192.168.1.20", u"192.168.1.21"}));
  // Next has to store the selected row as the current device; the later pages work on it.
  EXPECT_EQ(std::u16string(app_.m_curDevice.m_szMacAddress), u"00:80:92:12:34:56");
  pal::ui::Reset();
  EXPECT_EQ(RunPage(28, {pal::ui::Click(CDefaultIPSetDlg::kAdvancedId)}, &script), 30);
  pal::ui::Reset();
  EXPECT_EQ(RunPage(30,
                    {pal::ui::Call([](HWND w) {
                       // CB_SETCURSEL does not notify the dialog by itself, so the CBN_SELCHANGE
                       // that a user's choice would cause is sent by hand. Index 1 is the fixed
                       // address.
                       SendDlgItemMessageW(w, CIPSettingDlg::kIpv4TypeId, CB_SETCURSEL, 1, 0);
                       SendMessageW(w, WM_COMMAND, MAKEWPARAM(CIPSettingDlg::kIpv4TypeId, CBN_SELCHANGE),
                                    reinterpret_cast<LPARAM>(GetDlgItem(w, CIPSettingDlg::kIpv4TypeId)));
                       SetDlgItemTextW(w, CIPSettingDlg::kAddressId, u"192.168.1.50");
                       SetDlgItemTextW(w, CIPSettingDlg::kSubnetId, u"255.255.255.0");
                       SetDlgItemTextW(w, CIPSettingDlg::kGatewayId, u"192.168.1.1");
                     }),
                     pal::ui::Click(CSetupPage::kNextId)},
                    &script),
            33);
  pal::ui::Reset();
  EXPECT_EQ(RunPage(33, {pal::ui::Click(Confirm::kApplyId)}, &script), 34);
  // Exactly one Set is expected, so going through two IP pages must not send anything early.
  const auto sets = script.Requests(u"Set", u"Set IP Address Settings");
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(ElementText(sets[0], u"mode"), u"IPv4");
  const std::u16string fixed = WithoutBlanks(ElementText(sets[0], u"fixed_ipv4"));
  // The address travels as text in <string>; <value> is present but empty.
  EXPECT_EQ(fixed,
            u"<ip_address><string>192.168.1.50</string><value></value></ip_address>"
            u"<subnet_mask><string>255.255.255.0</string><value></value></subnet_mask>"
            u"<default_gateway><string>192.168.1.1</string><value></value></default_gateway>");
  // The request has two modes: "IPv4" for the protocol and, within the IPv4 settings, "Fixed IP"
  // for the way the address is given.
  EXPECT_NE(ElementText(sets[0], u"ipv4_settings").find(u"<mode>Fixed IP</mode>"), std::u16string::npos);
  EXPECT_EQ(script.Count(u"Action", u"Send Settings"), 1);
  const auto requests = script.Requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_NE(requests.back().find(u"Send Settings"), std::u16string::npos);  // the last request
  pal::ui::Reset();
  // The entry state began as 1 and is 3 after Repeat, the same value that the completion test
  // reaches from 2.
  EXPECT_EQ(RunPage(34, {pal::ui::Click(Complete::kRepeatId)}, &script), 19);
  const std::vector<std::u16string> configured{u"00:80:92:12:34:56"};
  EXPECT_EQ(app_.m_arrConfiguredMacs, configured);
  EXPECT_EQ(app_.m_nSetupEntryState, 3);
  // The selection page again: the search finds both printers, the list
  // holds only the other one.
  pal::ui::Reset();
  // EndPage leaves without a choice, hence 0. The list is shorter because the page leaves out
  // printers whose MAC address is in m_arrConfiguredMacs, not because the engine found fewer.
  EXPECT_EQ(select(listed, {EndPage()}), 0);
  EXPECT_EQ(listed, std::vector<std::u16string>{u"192.168.1.21"});
  // One search per visit: the second list comes from a new search, not from rows kept from the
  // first.
  EXPECT_EQ(script.Count(u"EnumTarget", u"Network Connection"), 2);
}

// The fax set-up over USB through the pages: the telephone line, the fax
// settings with a header holding "&" and "<", and the confirmation; the
// request reads back as XML with the header as typed.
TEST_F(ConfirmPagesTest, FaxSetUpOverUsbSendsAnEscapedHeader) {
  // Without the network connection the model is left with USB, which the configuration type 1
  // confirms after the first page.
  gINIFile->m_mapModels.begin()->second.m_bConnectionNet = FALSE;
  app_.m_flow = 11;
  ReplyScript script;
  Accept(script);
  // Over USB the printer is reported by name alone, without a MAC or IP address.
  script.Targets(u"USB Connection", {DeviceReply(u"Orbel Lumeno 4200")});
  script.Reply(u"Get", u"Fax Country List", SampleReply("fax-country-list.xml"));
  script.Reply(u"Get", u"Fax Line Type List", SampleReply("fax-line-type-list.xml"));
  script.Reply(u"Get", u"Fax Tone Pulse List", SampleReply("fax-tone-pulse-list.xml"));
  script.Reply(u"Get", u"Current Fax Settings", SampleReply("current-fax-settings.xml"));
  EXPECT_EQ(RunPage(35, {pal::ui::Click(CSetupPage::kNextId)}, &script), 32);
  EXPECT_EQ(app_.m_nConfigType, 1);
  pal::ui::Reset();
  EXPECT_EQ(RunPage(32,
                    {pal::ui::Call([](HWND w) {
                       // Both characters are markup in XML and would break the request if they
                       // went out unescaped.
                       SetDlgItemTextW(w, CFAXSettingTemplateDlg::kHeaderNameId, u"R&D <Fax>");
                     }),
                     pal::ui::Click(CSetupPage::kNextId)},
                    &script),
            33);
  pal::ui::Reset();
  EXPECT_EQ(RunPage(33, {pal::ui::Click(Confirm::kApplyId)}, &script), 34);
  const auto sets = script.Requests(u"Set", u"Set Fax Settings");
  ASSERT_EQ(sets.size(), 1u);
  // Drops what precedes the first "<", so that the file written below starts with the XML itself.
  const std::u16string document = sets[0].substr(sets[0].find(u'<'));
  EXPECT_NE(document.find(u"R&amp;D &lt;Fax&gt;"), std::u16string::npos) << pal::ToUtf8(document);
  const std::filesystem::path file = root() / "fax-request.xml";
  // The temporary stream closes at the end of this statement, so the file is complete before
  // xmllint opens it.
  std::ofstream(file) << pal::ToUtf8(document);
  // A parser of its own reads the header back, which shows that the document is well-formed and
  // that escaping was done once, not twice. The test needs xmllint on the path; its error output
  // goes to the same .out file.
  const std::string command = "xmllint --xpath 'string(//header_name/string)' '" + file.string() + "' > '" +
                              file.string() + ".out' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(file.string() + ".out");
  const std::string header((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The line feed at the end is added by xmllint when it prints a string result.
  EXPECT_EQ(header, "R&D <Fax>\n");
  // The country goes out as its number, 122, which the summary shows as JAPAN.
  EXPECT_EQ(ElementText(document, u"value"), u"122");
}

TEST_F(ConfirmPagesTest, PagesMatchTheirGoldenPictures) {
  UseIpFlow();
  // Dual stack with a manual IPv6 address puts both address blocks in the picture. The record's
  // own mode stays 2, which does not matter here because Apply is not clicked.
  app_.m_nIpMode = 1;
  app_.m_ipAddressSettings.m_bManualIpv6 = TRUE;
  app_.m_ipAddressSettings.m_strIpv6Address = u"2400:cb00::50";
  app_.m_ipAddressSettings.m_strIpv6Gateway = u"2400:cb00::1";
  RunPage(33, {pal::ui::Call([](HWND w) { EXPECT_TRUE(MatchesPageGolden(w, "confirm_settings.png")); }), EndPage()});
  pal::ui::Reset();
  // Kind 6 shows four texts and the Repeat button, so the picture covers the fullest layout of the
  // page.
  app_.m_nConfigType = 6;
  RunPage(34, {pal::ui::Call([](HWND w) { EXPECT_TRUE(MatchesPageGolden(w, "configuration_complete.png")); }),
               EndPage()});
}

}  // namespace
}  // namespace pellacore::test
