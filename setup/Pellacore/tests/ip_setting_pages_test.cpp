// The IP settings pages of the device set-up: the address checks against
// libc's own readers, the default proposal of page 28 with the computer's
// mask and gateway read in a network namespace of the test's own, and
// page 30's checks, field enabling, refill and what its Next writes.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/PellacoreApp.h"
#include "app/ShellHelpers.h"
#include "engine_script.h"
#include "ini/SetupIni.h"
#include "lang/Localization.h"
#include "lang/resource.h"
#include "net_namespaces.h"
#include "pages/PageTable.h"
#include "pages/search/IpSettingPages.h"
#include "pal/strings.h"
#include "pal/user.h"
#include "support.h"

namespace pellacore::test {
namespace {

using Ip = CIPSettingDlg;

// Lets one plain text in a table feed both readers: the page's checks take UTF-16, libc's
// functions take char.
std::u16string Wide(const char* text) { return pal::ToUtf16(text); }

// The octets as libc reads the text (inet_aton: the same short, octal and
// hexadecimal forms as the Windows reader); INADDR_NONE when it refuses it.
ULONG LibcValue(const char* text) {
  // The value stays in network byte order, as inet_aton stores it, so the comparison with
  // ParseDottedAddress also pins the byte order the other checks expect.
  in_addr address{};
  // An empty text or one that starts with a blank is refused here, before inet_aton sees it, so
  // the outcome does not rest on how libc treats either.
  if (!*text || *text == ' ' || inet_aton(text, &address) == 0) return INADDR_NONE;
  return address.s_addr;
}

TEST(IpChecksTest, Ipv4TextsAreReadAsLibcReadsThemAndCheckedByRole) {
  struct Case {
    const char* text;
    bool host, mask, gateway;
  } const cases[] = {
      {"192.168.1.50", true, false, true},
      {"127.0.0.1", false, false, false},     // loopback
      {"224.0.0.1", false, false, false},     // multicast
      {"223.255.255.254", true, false, true},
      {"1.2.3", true, false, true},           // read as 1.2.0.3
      {"010.1.1.1", true, false, true},       // octal: 8.1.1.1
      {"0x0A.1.1.1", true, false, true},      // hexadecimal: 10.1.1.1
      {"abc", false, false, false},           // letters: 255.255.255.255
      {"", false, false, false},
      {"255.255.255.0", false, true, false},
      {"255.0.255.0", false, false, false},   // ones not in one run
      {"255.255.255.255", false, false, false},
      {"255.255.255.252", false, true, false},
      {"128.0.0.0", true, true, true},
      {"0.0.0.0", false, true, true},         // no gateway, the mask of no subnet; no address
      {"0.1.2.3", false, false, false},       // first octet 0
      {"256.1.1.1", false, false, false},     // refused by the reader
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ULONG value = ip_checks::ParseDottedAddress(Wide(c.text));
    EXPECT_EQ(value, LibcValue(c.text));
    EXPECT_EQ(ip_checks::IsHostAddress(value), c.host);
    EXPECT_EQ(ip_checks::IsSubnetMask(value), c.mask);
    EXPECT_EQ(ip_checks::IsGatewayAddress(value), c.gateway);
  }
  // The last part of a short form fills all the octets that remain: in 1.2.3 the 3 takes the low
  // 16 bits and gives 0.3, in 10.1 the 1 takes the low 24 bits and gives 0.0.1.
  struct Dotted {
    const char* text;
    const char16_t* dotted;
  } const forms[] = {{"1.2.3", u"1.2.0.3"}, {"010.1.1.1", u"8.1.1.1"}, {"10.1", u"10.0.0.1"}};
  for (const Dotted& d : forms) EXPECT_EQ(ip_checks::DottedText(ip_checks::ParseDottedAddress(Wide(d.text))), d.dotted);
}

// The accepted range has 001 as its top three bits, so first groups from 2000 to 3fff pass; 1fff
// and 4000 are the neighbours just outside. 2001:DB9::1 sits right after the documentation prefix
// and shows that only 2001:db8 is cut out, and that capital digits are read.
TEST(IpChecksTest, Ipv6AddressesAreGlobalUnicastOutsideTheDocumentationPrefix) {
  struct Case {
    const char* text;
    bool valid;
  } const cases[] = {
      {"2400::1", true},
      {"3fff:ffff::1", true},
      {"2001:0db8:0000:0000:0000:0000:1428:57ab", false},  // documentation
      {"2001:db8::1", false},
      {"2001:DB9::1", true},
      {"fe80::1", false},          // link-local
      {"fe80::2001", false},       // its last group alone lies in range
      {"4000::1", false},
      {"1fff::1", false},
      {"2400::1::2", false},       // two "::"
      {"2400:0:0:0:0:0:0:1:2", false},
      {"2400::g", false},
      {"2400::1#", false},
      {"2400::1.2.3.4", false},    // dotted tail: not taken
      {"::", false},
      {"2", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ip_checks::IsGlobalIpv6Address(Wide(c.text)), c.valid);
    unsigned char bytes[16] = {};
    if (c.valid) {
      // Confirms that libc also reads the texts the table calls valid. The assertion must hold
      // before the first byte is looked at, since inet_pton leaves nothing useful in the buffer
      // when it fails.
      ASSERT_EQ(inet_pton(AF_INET6, c.text, bytes), 1);
      // Masking with 0xE0 keeps the top three bits: 0x24 from 2400::1 and 0x3f from 3fff:ffff::1
      // both give 0x20.
      EXPECT_EQ(bytes[0] & 0xE0, 0x20);
    }
  }
  // Stray characters the address text never holds.
  for (char16_t stray : std::u16string(u"#$@%&'()-^_~{}.")) {
    // The text is built anew for each character, so every try holds exactly one stray.
    std::u16string text = u"2400::1";
    // Position 5 lies between the two colons, so '#' gives "2400:#:1".
    text.insert(5, 1, stray);
    EXPECT_FALSE(ip_checks::IsGlobalIpv6Address(text)) << pal::ToUtf8(text);
  }
}

// Both ends of the range are tried with their outer neighbours, 0 and 129. The text must be digits
// throughout: a sign, a leading blank or a trailing letter refuses it, and so does an empty text.
TEST(IpChecksTest, PrefixLengthIsOneToOneHundredTwentyEightInDigits) {
  struct Case {
    const char16_t* text;
    bool valid;
  } const cases[] = {{u"64", true}, {u"1", true}, {u"128", true}, {u"0", false}, {u"129", false},
                     {u"", false},  {u"6a", false}, {u"-1", false}, {u" 64", false}};
  for (const Case& c : cases) EXPECT_EQ(ip_checks::IsPrefixLength(c.text), c.valid) << pal::ToUtf8(c.text);
}

class IpPagesTest : public ScriptedPageTest {
 public:
  // Sets the common start of the page tests: a model with USB, network, IP and wireless but no
  // fax, in the IP flow (10). Entry state 1 makes page 30 open with its own defaults instead of
  // stored entries. The language list is scripted because Next asks the device for it; tests that
  // need another start change these fields before RunPage.
  void SetUp() override {
    ScriptedPageTest::SetUp();
    UseModel(true, true, true, true, false);
    CopyToField(app_.m_curDevice.m_szModelName, u"Orbel Lumeno 4200");
    CopyToField(app_.m_curDevice.m_szIpAddress, u"192.168.1.77");
    CopyToField(app_.m_curDevice.m_szMacAddress, u"00:80:92:AA:BB:CC");
    app_.m_flow = 10;
    app_.m_nConfigType = 2;
    app_.m_nSetupEntryState = 1;
    script_.Reply(u"Get", u"Panel Language List", SampleReply("panel-language-list.xml"));
  }
  static void UseModel(bool usb, bool net, bool ip, bool wireless, bool fax) {
    UseSetupModel({usb, net, ip, wireless, fax});
  }
  // Gives null for a window that is not page 30's, and its callers use the result unchecked, so
  // Tick belongs only in steps that run on that page.
  static Ip* Page(HWND window) { return dynamic_cast<Ip*>(CWnd::FromHandlePermanent(window)); }
  // Chooses combo items as the user does, with the page told.
  static void Choose(HWND window, int id, int item) {
    // CB_SETCURSEL changes the selection without notifying the parent window. The CBN_SELCHANGE
    // has to be sent by hand, or the page would not update its fields for the new choice.
    SendDlgItemMessageW(window, id, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(window, id)));
  }
  // Clicks the manual IPv6 box until it shows `on`.
  static void Tick(HWND window, bool on) {
    // A click toggles the box, so one is sent only when the state differs; clicking a box that
    // already shows the wanted state would turn it the wrong way.
    if ((Page(window)->ManualBox().GetChecked() != 0) == on) return;
    // The click goes to the page as a WM_COMMAND, which is delivered even while the box is
    // disabled, as it is in the IPv4-only mode.
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(Ip::kManualId, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(window, Ip::kManualId)));
  }
  // What the user puts into page 30: the two modes, the manual IPv6 box
  // and the six edits.
  struct Entries {
    // Combo positions, counted from 0. Modes: 0 is dual stack, 1 IPv4 only, 2 IPv6 only. Types: 0
    // is DHCP, 1 a fixed address typed in by hand. The records store the same choices one higher,
    // so mode 2 here becomes m_dwIpMode 3.
    int mode, type;
    bool manual;
    const char16_t *address, *mask, *gateway, *ipv6, *prefix, *ipv6Gateway;
  };
  static pal::ui::Step Enter(Entries e) {
    // The step runs later, inside RunPage, so the lambda holds its own copy of the entries. The
    // copy holds only the text pointers; the texts themselves must live until the run is over, as
    // string literals do.
    return pal::ui::Call([e](HWND w) {
      Choose(w, Ip::kModeId, e.mode);
      Choose(w, Ip::kIpv4TypeId, e.type);
      Tick(w, e.manual);
      // SetDlgItemTextW also fills edits that are disabled, so a case can leave nonsense in a
      // field that its modes switch off and show that Next ignores it.
      SetDlgItemTextW(w, Ip::kAddressId, e.address);
      SetDlgItemTextW(w, Ip::kSubnetId, e.mask);
      SetDlgItemTextW(w, Ip::kGatewayId, e.gateway);
      SetDlgItemTextW(w, Ip::kIpv6AddressId, e.ipv6);
      SetDlgItemTextW(w, Ip::kPrefixId, e.prefix);
      SetDlgItemTextW(w, Ip::kIpv6GatewayId, e.ipv6Gateway);
    });
  }
  // The texts of the message boxes the run showed.
  static std::vector<std::u16string> BoxTexts() {
    std::vector<std::u16string> texts;
    const auto shown = pal::ui::Shown();
    // The last entry of the list is left out, so a run with one message box gives one text and a
    // run without any gives an empty vector. Writing i + 1 < size() also copes with an empty list,
    // where size() - 1 would wrap round.
    for (size_t i = 0; i + 1 < shown.size(); ++i) {
      std::u16string all;
      // All the controls of a box are joined into one text, buttons included, so callers search it
      // for a message and do not compare it whole.
      for (const auto& control : shown[i].controls) all += control.text + u"|";
      texts.push_back(all);
    }
    return texts;
  }
  // Shared by all the runs of one test, so its counts add up over them. A fresh fixture for each
  // test starts it again with the one reply from SetUp.
  ReplyScript script_;
};

// Page 30's Next by what is typed: the first failing check names its box
// and takes the focus; entries that pass go on to the confirmation page.
TEST_F(IpPagesTest, NextChecksEveryEntryInOrder) {
  // A bad IPv6 address is reported by two messages joined with a line break, so no single message
  // id can stand for it in the table.
  const std::u16string ipv6Text = GetLocalizedString(1033, u"MSG_ERR_INCORRECT_IPADDRESS", MSG_ERR_INCORRECT_IPADDRESS) +
                                  u"\n" +
                                  GetLocalizedString(1033, u"MSG_ERR_INCORRECT_IPV6_ADDRESS",
                                                     MSG_ERR_INCORRECT_IPV6_ADDRESS);
  // The cases fix the order of the checks: IPv4 address, mask, gateway, then IPv6 address, prefix,
  // IPv6 gateway. The IPv4 three count only with a fixed address in a mode that has IPv4, and the
  // IPv6 three only with the manual box ticked. The loopback case also has an empty gateway, yet
  // its address is what gets reported.
  struct Case {
    const char* name;
    int mode, type;
    bool manual;
    const char16_t *address, *mask, *gateway, *ipv6, *prefix, *ipv6Gateway;
    int focus;  // 0: passes
    // 0 together with a focus id selects the two-part IPv6 text; in a passing case it is not
    // looked at.
    UINT message;
  } const cases[] = {
      {"fixed, all good", 1, 1, false, u"192.168.1.50", u"255.255.255.0", u"192.168.1.1", u"", u"64", u"", 0, 0},
      {"short form", 1, 1, false, u"1.2.3", u"255.0.0.0", u"0.0.0.0", u"", u"64", u"", 0, 0},
      {"loopback", 1, 1, false, u"127.0.0.1", u"255.0.0.0", u"", u"", u"", u"", Ip::kAddressId,
       MSG_ERR_INCORRECT_IPADDRESS},
      {"multicast", 1, 1, false, u"224.0.0.1", u"255.0.0.0", u"", u"", u"", u"", Ip::kAddressId,
       MSG_ERR_INCORRECT_IPADDRESS},
      {"letters", 1, 1, false, u"printer", u"255.0.0.0", u"", u"", u"", u"", Ip::kAddressId,
       MSG_ERR_INCORRECT_IPADDRESS},
      {"the page's own default", 1, 1, false, u"0.0.0.0", u"255.0.0.0", u"0.0.0.0", u"", u"", u"", Ip::kAddressId,
       MSG_ERR_INCORRECT_IPADDRESS},
      {"broken mask", 1, 1, false, u"10.0.0.5", u"255.0.255.0", u"", u"", u"", u"", Ip::kSubnetId,
       MSG_ERR_INCORRECT_SUBNET},
      {"all-ones mask", 1, 1, false, u"10.0.0.5", u"255.255.255.255", u"", u"", u"", u"", Ip::kSubnetId,
       MSG_ERR_INCORRECT_SUBNET},
      {"mask of no ones", 1, 1, false, u"10.0.0.5", u"0.0.0.0", u"10.0.0.1", u"", u"", u"", 0, 0},
      {"loopback gateway", 1, 1, false, u"10.0.0.5", u"255.0.0.0", u"127.0.0.1", u"", u"", u"", Ip::kGatewayId,
       MSG_ERR_INCORRECT_GATEWAY},
      {"DHCP checks nothing", 1, 0, false, u"nonsense", u"nonsense", u"nonsense", u"", u"", u"", 0, 0},
      {"IPv6 only skips IPv4", 2, 1, false, u"nonsense", u"", u"", u"", u"", u"", 0, 0},
      {"IPv6 documentation", 0, 0, true, u"", u"", u"", u"2001:db8::1", u"64", u"2400::fe", Ip::kIpv6AddressId, 0},
      {"IPv6 link-local", 2, 0, true, u"", u"", u"", u"fe80::1", u"64", u"2400::fe", Ip::kIpv6AddressId, 0},
      {"IPv6 stray character", 2, 0, true, u"", u"", u"", u"24$0::1", u"64", u"2400::fe", Ip::kIpv6AddressId, 0},
      {"prefix 0", 2, 0, true, u"", u"", u"", u"2400::1", u"0", u"2400::fe", Ip::kPrefixId,
       MSG_ERR_INCORRECT_PREFIX},
      {"prefix 129", 2, 0, true, u"", u"", u"", u"2400::1", u"129", u"2400::fe", Ip::kPrefixId,
       MSG_ERR_INCORRECT_PREFIX},
      {"prefix 6a", 2, 0, true, u"", u"", u"", u"2400::1", u"6a", u"2400::fe", Ip::kPrefixId,
       MSG_ERR_INCORRECT_PREFIX},
      {"no prefix", 2, 0, true, u"", u"", u"", u"2400::1", u"", u"2400::fe", Ip::kPrefixId, MSG_ERR_INCORRECT_PREFIX},
      {"no IPv6 gateway", 2, 0, true, u"", u"", u"", u"2400::1", u"64", u"", Ip::kIpv6GatewayId,
       MSG_ERR_INCORRECT_GATEWAY},
      {"IPv6 good", 0, 0, true, u"", u"", u"", u"2400::1", u"64", u"2400::fe", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case showed, so BoxTexts sees only the boxes of this run.
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    // A Next that passes moves the entry state on, so it is put back for each case; otherwise the
    // following page would open from stored entries.
    app_.m_nSetupEntryState = 1;
    // Stays -1 if the step that reads the focus does not run, which then fails the comparison with
    // the expected control.
    int focused = -1;
    std::vector<pal::ui::Step> steps{
        Enter({c.mode, c.type, c.manual, c.address, c.mask, c.gateway, c.ipv6, c.prefix, c.ipv6Gateway}),
        pal::ui::Click(Ip::kNextId)};
    if (c.focus) {
      // The message box has to be closed before the focus is read, because the focus is inside the
      // box while it is open. After a failed check the page stays up, so the run needs EndPage to
      // finish.
      steps.push_back(pal::ui::Click(IDOK));
      steps.push_back(pal::ui::Call([&](HWND) { focused = GetDlgCtrlID(GetFocus()); }));
      steps.push_back(EndPage());
    }
    const LONG next = RunPage(30, steps, &script_);
    if (!c.focus) {
      EXPECT_EQ(next, 33);
      EXPECT_TRUE(BoxTexts().empty());
      continue;
    }
    EXPECT_EQ(focused, c.focus);
    const auto texts = BoxTexts();
    // An assertion, because texts[0] is read next; a failure ends the whole test, including the
    // cases still to come.
    ASSERT_EQ(texts.size(), 1u);
    const std::u16string expected =
        c.message ? TextOfId(1033, c.message) : ipv6Text;
    EXPECT_NE(texts[0].find(expected), std::u16string::npos) << pal::ToUtf8(texts[0]);
    // A refused Next leaves the entry state alone, so the visit still counts as the same one.
    EXPECT_EQ(app_.m_nSetupEntryState, 1);
  }
}

// What Next writes for the IP flow: the checked triple in its dotted form
// for a fixed address, the device's address with the computer's mask and
// gateway otherwise; the IPv6 part only in the modes that have one.
TEST_F(IpPagesTest, NextWritesTheFlowsRecordAndTheEnteredValues) {
  std::u16string mask = u"0.0.0.0", gateway = u"0.0.0.0", address;
  GetFirstAdapterAddress(address, mask, gateway);
  // A marker the page could not have produced, as "old" is not a hexadecimal group. Finding it
  // later proves that the IPv4-only mode did not touch the field.
  app_.m_ipAddressSettings.m_strIpv6Address = u"2400::old";
  RunPage(30,
          {pal::ui::Call([&](HWND w) {
             Choose(w, Ip::kModeId, 1);
             Choose(w, Ip::kIpv4TypeId, 1);
             SetDlgItemTextW(w, Ip::kAddressId, u"010.1.2");
             SetDlgItemTextW(w, Ip::kSubnetId, u"255.255.255.0");
             SetDlgItemTextW(w, Ip::kGatewayId, u"10.1.0.1");
           }),
           pal::ui::Click(Ip::kNextId)},
          &script_);
  // Both combos were set to item 1, and the stored modes count from 1, hence 2.
  EXPECT_EQ(app_.m_nIpMode, 2);
  EXPECT_EQ(app_.m_nIpv4Mode, 2);
  // Typed as 010.1.2: the leading 0 makes the first part octal, 8, and the final 2 fills the last
  // two octets as 0.2.
  EXPECT_EQ(app_.m_ipAddressSettings.m_strIpv4Address, u"8.1.0.2");
  EXPECT_EQ(app_.m_ipAddressSettings.m_strSubnetMask, u"255.255.255.0");
  EXPECT_EQ(app_.m_ipAddressSettings.m_strDefaultGateway, u"10.1.0.1");
  EXPECT_EQ(app_.m_ipAddressSettings.m_strIpv6Address, u"2400::old");  // IPv4 only keeps it
  EXPECT_EQ(app_.m_ipAddressSettingsEdited.m_strIpv4Address, u"010.1.2");
  EXPECT_EQ(app_.m_ipAddressSettingsEdited.m_strMacAddress, u"00:80:92:AA:BB:CC");
  // Next raises the entry state by one, here from 1 to 2 and in the second run from 3 to 4; Back
  // lowers it in the same way.
  EXPECT_EQ(app_.m_nSetupEntryState, 2);
  const std::vector<WORD> languages{0x0411, 0x0409, 0x0804};
  // Vector equality also compares the order, so the languages must be kept as the sample reply
  // yields them.
  EXPECT_EQ(app_.m_vecPanelLanguages, languages);

  pal::ui::Reset();
  app_.m_nSetupEntryState = 3;
  RunPage(30,
          {pal::ui::Call([&](HWND w) {
             Choose(w, Ip::kModeId, 0);
             Choose(w, Ip::kIpv4TypeId, 0);
             Tick(w, false);
           }),
           pal::ui::Click(Ip::kNextId)},
          &script_);
  EXPECT_EQ(app_.m_nIpMode, 1);
  EXPECT_EQ(app_.m_nIpv4Mode, 1);
  // With DHCP the address is the device's current one from m_curDevice, not what stands in the
  // address box.
  EXPECT_EQ(app_.m_ipAddressSettings.m_strIpv4Address, u"192.168.1.77");
  EXPECT_EQ(app_.m_ipAddressSettings.m_strSubnetMask, mask);
  EXPECT_EQ(app_.m_ipAddressSettings.m_strDefaultGateway, gateway);
  EXPECT_FALSE(app_.m_ipAddressSettings.m_bManualIpv6);
  // Dual stack has an IPv6 part, so this time the marker is overwritten; with the manual box off
  // the address goes out empty and the prefix length as 64.
  EXPECT_EQ(app_.m_ipAddressSettings.m_strIpv6Address, u"");
  EXPECT_EQ(app_.m_ipAddressSettings.m_nPrefixLength, 64);
  EXPECT_EQ(app_.m_nSetupEntryState, 4);
}

// IPv6 only with the IPv4 type left on MANUAL: the IPv4 entries were not
// checked and go as typed, not as the reader's value of them; the IPv6
// part of the IP record is written in the wireless flow as in the IP flow.
TEST_F(IpPagesTest, Ipv6OnlySendsTheUncheckedIpv4EntriesAsTypedAndWritesTheIpv6PartInEveryFlow) {
  for (LONG flow : {10, 12}) {
    SCOPED_TRACE(flow);
    pal::ui::Reset();
    app_.m_flow = flow;
    app_.m_nSetupEntryState = 1;
    // Both records are emptied for each flow, so values left by the first pass cannot satisfy the
    // second.
    app_.m_ipAddressSettings = IpAddressSettings{};
    app_.m_wirelessSetupSettings = WirelessSetupSettings{};
    const LONG next = RunPage(
        30,
        {Enter({2, 1, true, u"printer", u"010.0.0.0", u"", u"2400::1", u"48", u"2400::fe"}), pal::ui::Click(Ip::kNextId)},
        &script_);
    ASSERT_EQ(next, 33);
    // The flow decides which record is sent: the IP flow (10) uses m_ipAddressSettings, the
    // wireless flow (12) the IP part inside its own settings.
    const IpAddressSettings& sent = flow == 10 ? app_.m_ipAddressSettings : app_.m_wirelessSetupSettings.m_ip;
    EXPECT_EQ(sent.m_dwIpMode, 3u);
    EXPECT_EQ(sent.m_strIpv4Address, u"printer");
    EXPECT_EQ(sent.m_strSubnetMask, u"010.0.0.0");
    EXPECT_EQ(sent.m_strDefaultGateway, u"");
    // In the wireless flow these are two records and both must hold the IPv6 part; in the IP flow
    // the two pointers name the same one. The cast gives both list elements one pointer type,
    // without which the loop's list would not compile.
    for (const IpAddressSettings* ip : {static_cast<const IpAddressSettings*>(&app_.m_ipAddressSettings), &sent}) {
      EXPECT_TRUE(ip->m_bManualIpv6);
      EXPECT_EQ(ip->m_strIpv6Address, u"2400::1");
      EXPECT_EQ(ip->m_nPrefixLength, 48);
      EXPECT_EQ(ip->m_strIpv6Gateway, u"2400::fe");
    }
  }
}

// The fields by IP mode, IPv4 mode and an ad hoc target.
TEST_F(IpPagesTest, FieldsFollowTheModesAndTheTarget) {
  // The rules behind the rows: the IPv4 edits are enabled for type 1 in modes 0 and 1, the manual
  // box in modes 0 and 2, and the IPv6 edits when that box is both enabled and ticked. An ad hoc
  // target hides both gateways and disables them, whatever the modes say.
  struct Case {
    int mode, type;
    bool manual, adHoc;
    bool address, gatewayShown, gateway, manualBox, ipv6, ipv6GatewayShown, ipv6Gateway;
  } const cases[] = {
      {0, 0, false, false, false, true, false, true, false, true, false},
      {0, 1, true, false, true, true, true, true, true, true, true},
      {0, 2, true, false, false, true, false, true, true, true, true},
      {1, 1, true, false, true, true, true, false, false, true, false},
      {1, 0, false, false, false, true, false, false, false, true, false},
      {2, 1, true, false, false, true, false, true, true, true, true},
      {2, 1, false, false, false, true, false, true, false, true, false},
      {0, 1, true, true, true, false, false, true, true, false, false},
      {2, 0, true, true, false, false, false, true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " type " << c.type << " manual " << c.manual
                                    << " ad hoc " << c.adHoc);
    pal::ui::Reset();
    app_.m_wirelessNetworkSettings.m_dwNetworkType = c.adHoc ? 1 : 0;
    // Starts all false. Each row expects at least one true, so a run whose step did not execute
    // fails.
    bool got[7] = {};
    RunPage(30,
            {pal::ui::Call([&](HWND w) {
               Choose(w, Ip::kModeId, c.mode);
               Choose(w, Ip::kIpv4TypeId, c.type);
               Tick(w, c.manual);
               auto on = [&](int id) { return IsWindowEnabled(GetDlgItem(w, id)) != FALSE; };
               auto shown = [&](int id) { return IsWindowVisible(GetDlgItem(w, id)) != FALSE; };
               // Read inside the step, while the page's window still exists, and copied out for
               // the comparison after the run. The order must match the array of wanted values
               // below, since the two are compared by index.
               const bool values[7] = {on(Ip::kAddressId) && on(Ip::kSubnetId),
                                       shown(Ip::kGatewayId) && shown(Ip::kGatewayLabelId),
                                       on(Ip::kGatewayId),
                                       on(Ip::kManualId),
                                       on(Ip::kIpv6AddressId) && on(Ip::kPrefixId),
                                       shown(Ip::kIpv6GatewayId),
                                       on(Ip::kIpv6GatewayId)};
               std::copy(values, values + 7, got);
             }),
             EndPage()},
            &script_);
    const bool want[7] = {c.address, c.gatewayShown, c.gateway, c.manualBox, c.ipv6, c.ipv6GatewayShown, c.ipv6Gateway};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(got[i], want[i]) << "field " << i;
  }
}

// The ad hoc target's gateways are neither shown nor checked, and no
// gateway is sent for its IPv6 part.
TEST_F(IpPagesTest, AdHocTargetSkipsBothGatewayChecks) {
  app_.m_wirelessNetworkSettings.m_dwNetworkType = 1;
  const LONG next = RunPage(
      30,
      {Enter({0, 1, true, u"169.254.3.4", u"255.255.0.0", u"bad", u"2400::5", u"48", u"bad"}), pal::ui::Click(Ip::kNextId)},
      &script_);
  // Both gateway edits hold "bad", which would stop Next for any other target.
  EXPECT_EQ(next, 33);
  EXPECT_TRUE(BoxTexts().empty());
  // The typed "bad" is dropped and not sent on; the prefix length of 48 shows that the rest of the
  // IPv6 part is still written.
  EXPECT_EQ(app_.m_ipAddressSettings.m_strIpv6Gateway, u"");
  EXPECT_EQ(app_.m_ipAddressSettings.m_nPrefixLength, 48);
}

// The entries a visit starts from, by the entry state.
TEST_F(IpPagesTest, EntriesAreRefilledByTheEntryState) {
  // The edited and the sent record differ in IP mode and IPv4 address only, so the mode that page
  // 30 shows tells which of the two it was filled from.
  IpAddressSettings edited;
  edited.m_dwIpMode = 3;
  edited.m_dwIpv4Mode = 2;
  edited.m_strIpv4Address = u"10.0.0.9";
  edited.m_strSubnetMask = u"255.255.0.0";
  edited.m_strDefaultGateway = u"10.0.0.1";
  edited.m_bManualIpv6 = TRUE;
  edited.m_strIpv6Address = u"2400::9";
  edited.m_nPrefixLength = 56;
  edited.m_strIpv6Gateway = u"2400::1";
  IpAddressSettings sent = edited;
  sent.m_dwIpMode = 1;
  sent.m_strIpv4Address = u"10.0.0.10";
  app_.m_ipAddressSettingsEdited = edited;
  app_.m_ipAddressSettingsSent = sent;
  struct Case {
    LONG state;
    DWORD adHoc;
    int mode, type;
    const char16_t *address, *mask, *ipv6, *prefix, *ipv6Gateway;
  } const cases[] = {
      {1, 0, 1, 0, u"0.0.0.0", u"255.0.0.0", u"", u"64", u""},
      {1, 1, 1, 1, u"0.0.0.0", u"255.0.0.0", u"", u"64", u""},
      {2, 0, 2, 1, u"10.0.0.9", u"255.255.0.0", u"2400::9", u"56", u"2400::1"},
      {4, 0, 2, 1, u"10.0.0.9", u"255.255.0.0", u"2400::9", u"56", u"2400::1"},
      {3, 0, 0, 1, u"0.0.0.0", u"255.255.0.0", u"", u"56", u"2400::1"},
      {0, 0, -1, -1, u"", u"", u"", u"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    pal::ui::Reset();
    app_.m_nSetupEntryState = c.state;
    app_.m_wirelessNetworkSettings.m_dwNetworkType = c.adHoc;
    int mode = 0, type = 0;
    std::u16string texts[5];
    RunPage(30,
            {pal::ui::Call([&](HWND w) {
               // CB_GETCURSEL answers -1 when no item is selected, which is what the state 0 row
               // expects. The other rows show the stored mode less one, such as 3 in the record
               // and item 2 in the combo.
               mode = static_cast<int>(SendDlgItemMessageW(w, Ip::kModeId, CB_GETCURSEL, 0, 0));
               type = static_cast<int>(SendDlgItemMessageW(w, Ip::kIpv4TypeId, CB_GETCURSEL, 0, 0));
               const int ids[5] = {Ip::kAddressId, Ip::kSubnetId, Ip::kIpv6AddressId, Ip::kPrefixId,
                                   Ip::kIpv6GatewayId};
               for (int i = 0; i < 5; ++i) texts[i] = ItemTextOf(w, ids[i]);
             }),
             EndPage()},
            &script_);
    EXPECT_EQ(mode, c.mode);
    EXPECT_EQ(type, c.type);
    const char16_t* want[5] = {c.address, c.mask, c.ipv6, c.prefix, c.ipv6Gateway};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(texts[i], want[i]) << i;
  }
}

// Back leaves the entries unstored and steps the entry state back; the
// default page starts from IPv4 with DHCP again, so its Next sends those.
TEST_F(IpPagesTest, BackAndTheDefaultPageStartOver) {
  app_.m_nSetupEntryState = 2;
  EXPECT_EQ(RunPage(30, {pal::ui::Click(CSetupPage::kBackId)}, &script_), 28);
  EXPECT_EQ(app_.m_nSetupEntryState, 1);
  app_.m_nSetupEntryState = 4;
  pal::ui::Reset();
  EXPECT_EQ(RunPage(30, {pal::ui::Click(CSetupPage::kBackId)}, &script_), 28);
  EXPECT_EQ(app_.m_nSetupEntryState, 3);

  // Dual stack with a fixed address, deliberately other than what page 28 proposes, so the 2 and 1
  // found in the record below can only come from that page.
  app_.m_nIpMode = 1;
  app_.m_nIpv4Mode = 2;
  pal::ui::Reset();
  EXPECT_EQ(RunPage(28, {pal::ui::Click(CSetupPage::kNextId)}, &script_), 33);
  EXPECT_EQ(app_.m_ipAddressSettings.m_dwIpMode, 2u);
  EXPECT_EQ(app_.m_ipAddressSettings.m_dwIpv4Mode, 1u);
  EXPECT_EQ(app_.m_ipAddressSettings.m_strIpv4Address, u"192.168.1.77");
  EXPECT_EQ(app_.m_ipAddressSettings.m_strMacAddress, u"00:80:92:AA:BB:CC");
  EXPECT_EQ(app_.m_bConfirmFromDefaultIp, 1);
  EXPECT_EQ(app_.m_bBack, 0);
  // The count covers all three runs of this test, so it also shows that the two Backs on page 30
  // did not ask for the list.
  EXPECT_EQ(script_.Count(u"Get", u"Panel Language List"), 2);  // size, then data
}

// Page 28's Next in the wireless flow builds the record's IP part and copies
// the network chosen; in another flow the page comes back; Advanced hands
// the device's MAC address to the record of the flow.
TEST_F(IpPagesTest, DefaultPageNextAndAdvancedByFlow) {
  app_.m_flow = 12;
  app_.m_wirelessNetworkSettings.m_strSsid = u"Office";
  app_.m_wirelessNetworkSettings.m_dwEncryption = 3;
  app_.m_wirelessNetworkSettings.m_strPassPhrase = u"secret-phrase";
  EXPECT_EQ(RunPage(28, {pal::ui::Click(CSetupPage::kNextId)}, &script_), 33);
  EXPECT_EQ(app_.m_wirelessSetupSettings.m_wireless.m_strSsid, u"Office");
  EXPECT_EQ(app_.m_wirelessSetupSettings.m_wireless.m_strPassPhrase, u"secret-phrase");
  // The wireless record carries its own IP part, and page 28 fills it with the device's address
  // just as it does in the IP flow.
  EXPECT_EQ(app_.m_wirelessSetupSettings.m_ip.m_strIpv4Address, u"192.168.1.77");

  app_.m_flow = 0;
  // Cleared so that the check after the run speaks for this run alone: in a flow the page does not
  // handle, Next returns the page's own number, 28, and leaves the flag at 0.
  app_.m_bConfirmFromDefaultIp = 0;
  pal::ui::Reset();
  EXPECT_EQ(RunPage(28, {pal::ui::Click(CSetupPage::kNextId)}, &script_), 28);
  EXPECT_EQ(app_.m_bConfirmFromDefaultIp, 0);

  for (LONG flow : {10, 12}) {
    app_.m_flow = flow;
    // Both records lose their MAC address in each pass, so the value found afterwards was written
    // by this click on Advanced.
    app_.m_ipAddressSettings.m_strMacAddress.clear();
    app_.m_wirelessSetupSettings.m_ip.m_strMacAddress.clear();
    pal::ui::Reset();
    EXPECT_EQ(RunPage(28, {pal::ui::Click(CDefaultIPSetDlg::kAdvancedId)}, &script_), 30);
    const IpAddressSettings& ip = flow == 10 ? app_.m_ipAddressSettings : app_.m_wirelessSetupSettings.m_ip;
    EXPECT_EQ(ip.m_strMacAddress, u"00:80:92:AA:BB:CC") << flow;
  }
}

// In the wireless flow Back goes to 38 for set-up type 6 or a network typed in by hand, otherwise
// to 24 or 25 by the security of the chosen access point. In the IP flow type 5 goes to 19; for
// type 2 the model's connections decide: USB without network gives 8 when IP is all else it has
// and 10 when there is more, and both connections give 15, as does a model the table does not
// know.
TEST_F(IpPagesTest, DefaultPageBackByFlowAndModel) {
  struct Case {
    const char* name;
    LONG flow, configType;
    bool manualEntry;
    DWORD security;
    const char16_t* model;
    bool usb, net, ip, wireless, fax;
    LONG next;
  } const cases[] = {
      {"wireless over the network", 12, 6, false, 1, u"Orbel Lumeno 4200", true, true, true, true, false, 38},
      {"wireless typed in", 12, 3, true, 1, u"Orbel Lumeno 4200", true, true, true, true, false, 38},
      {"wireless open network", 12, 3, false, 1, u"Orbel Lumeno 4200", true, true, true, true, false, 24},
      {"wireless with a key", 12, 3, false, 3, u"Orbel Lumeno 4200", true, true, true, true, false, 25},
      {"IP over the network", 10, 5, false, 0, u"Orbel Lumeno 4200", true, true, true, true, false, 19},
      {"IP-only USB model", 10, 2, false, 0, u"Orbel Lumeno 4200", true, false, true, false, false, 8},
      {"USB model with more", 10, 2, false, 0, u"Orbel Lumeno 4200", true, false, true, true, false, 10},
      {"both connections", 10, 2, false, 0, u"Orbel Lumeno 4200", true, true, true, false, false, 15},
      {"model not in the table", 10, 2, false, 0, u"Orbel Lumeno 9900", true, false, true, false, false, 15},
      {"another flow", 11, 1, false, 0, u"Orbel Lumeno 4200", true, false, true, false, false, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::ui::Reset();
    // Replaces the model table, so each case looks its device up among exactly one model.
    UseModel(c.usb, c.net, c.ip, c.wireless, c.fax);
    app_.m_flow = c.flow;
    app_.m_nConfigType = c.configType;
    app_.m_bManualWirelessEntry = c.manualEntry;
    app_.m_selectedAccessPoint.m_dwSecurity = c.security;
    // The name is the key of the lookup; 9900 differs from the model in the table and so takes the
    // path of an unknown model.
    CopyToField(app_.m_curDevice.m_szModelName, c.model);
    app_.m_bBack = 0;
    EXPECT_EQ(RunPage(28, {pal::ui::Click(CSetupPage::kBackId)}, &script_), c.next);
    EXPECT_EQ(app_.m_bBack, 1);
    // Looking up an unknown model must not add an entry for it, as indexing a map by a missing key
    // would.
    EXPECT_EQ(gINIFile->m_mapModels.size(), 1u);
  }
}

// Runs `fn` with the calling thread in a network namespace of the test's
// own: one veth link 10.77.0.1/24 with a default route through
// 10.77.0.254. False when namespaces cannot be made.
template <class Fn>
bool InOwnNamespace(Fn fn) {
  // The process id keeps the link names of test runs going on at the same time apart. The
  // two-letter prefixes are short because Linux allows 15 characters at most for a link name.
  const std::string suffix = std::to_string(::getpid());
  pal::test::NetNamespaces net({"h6ip", "h6peer"});
  const std::string &ns = net.name(0), &peer = net.name(1);
  const std::string script = "ip link add iv" + suffix +
                             " netns " + ns + " type veth peer name ip" + suffix + " netns " + peer + "; ip -n " + ns +
                             " link set lo up; ip -n " + ns + " link set iv" + suffix + " up; ip -n " + ns +
                             " addr add 10.77.0.1/24 dev iv" + suffix + "; ip -n " + ns +
                             " route add default via 10.77.0.254";
  const bool made = net.Make(script);
  if (made) {
    // setns moves only the calling thread, so the way back is taken from the thread's own entry
    // and opened before the move. Whatever `fn` reads of links and routes must be read on this
    // thread or on one started from it.
    const int home = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    // The ip tool keeps its named namespaces as files under /run/netns, and opening one gives the
    // descriptor setns needs.
    const int inside = ::open(("/run/netns/" + ns).c_str(), O_RDONLY | O_CLOEXEC);
    if (home >= 0 && inside >= 0 && ::setns(inside, CLONE_NEWNET) == 0) {
      fn();
      ::setns(home, CLONE_NEWNET);
    }
    if (home >= 0) ::close(home);
    if (inside >= 0) ::close(inside);
  }
  return made;
}

// The mask and gateway sent for a DHCP set-up are the computer's own, as
// its link in the test's namespace has them.
TEST_F(IpPagesTest, ComputersMaskAndGatewayComeFromItsLink) {
  // These start at 0, so the later comparisons with 33 fail if the pages did not run.
  LONG fromDefault = 0, fromAdvanced = 0;
  IpAddressSettings first, second;
  ASSERT_TRUE(InOwnNamespace([&] {
    fromDefault = RunPage(28, {pal::ui::Click(CSetupPage::kNextId)}, &script_);
    first = app_.m_ipAddressSettings;
    pal::ui::Reset();
    // Emptied between the runs, so the second copy cannot hold values page 28 has written.
    app_.m_ipAddressSettings = IpAddressSettings{};
    fromAdvanced = RunPage(30, {pal::ui::Click(Ip::kNextId)}, &script_);
    second = app_.m_ipAddressSettings;
  })) << "network namespaces cannot be made here (root and iproute2 are needed)";
  EXPECT_EQ(fromDefault, 33);
  EXPECT_EQ(fromAdvanced, 33);
  for (const IpAddressSettings* ip : {&first, &second}) {
    EXPECT_EQ(ip->m_strIpv4Address, u"192.168.1.77");
    EXPECT_EQ(ip->m_strSubnetMask, u"255.255.255.0");
    EXPECT_EQ(ip->m_strDefaultGateway, u"10.77.0.254");
  }
}

// Each picture is compared inside a step, while the page's window exists, and EndPage closes the
// page afterwards.
TEST_F(IpPagesTest, PagesMatchTheirGoldenPictures) {
  RunPage(28, {pal::ui::Call([&](HWND w) { EXPECT_TRUE(MatchesPageGolden(w, "default_ip_settings.png")); }), EndPage()},
          &script_);
  pal::ui::Reset();
  // Both groups enabled: dual stack, a fixed IPv4 address, a manual IPv6 one.
  RunPage(30,
          {pal::ui::Call([&](HWND w) {
             // The modes and the box come first, as page 30 opens on IPv4 only with DHCP, where
             // neither group is enabled. The prefix edit is left alone, so the picture holds the
             // default of 64.
             Choose(w, Ip::kModeId, 0);
             Choose(w, Ip::kIpv4TypeId, 1);
             Tick(w, true);
             SetDlgItemTextW(w, Ip::kAddressId, u"192.168.1.50");
             SetDlgItemTextW(w, Ip::kSubnetId, u"255.255.255.0");
             SetDlgItemTextW(w, Ip::kGatewayId, u"192.168.1.1");
             SetDlgItemTextW(w, Ip::kIpv6AddressId, u"2400:cb00::50");
             SetDlgItemTextW(w, Ip::kIpv6GatewayId, u"2400:cb00::1");
             EXPECT_TRUE(MatchesPageGolden(w, "ip_settings.png"));
           }),
           EndPage()},
          &script_);
}

}  // namespace
}  // namespace pellacore::test
