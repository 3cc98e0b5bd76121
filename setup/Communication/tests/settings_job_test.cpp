// The settings job: its bytes for each kind of setting, what the printer
// model holds after the reboot, the set-up check before it, the choice of IP
// command style, and what the engine log shows of the job.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device_settings.h"
#include "netns.h"
#include "pjl/IPSettings.h"
#include "pjl/SettingsJob.h"
#include "pjl/WirelessSettings.h"

namespace setupengine::test {
namespace {

using testing::HasSubstr;
using testing::Not;

constexpr DWORD kAddress = 0x0A4E0014;  // 10.78.0.20
constexpr DWORD kMask = 0xFFFFFF00;
constexpr DWORD kGateway = 0x0A4E0001;
// The all-zero address as the job spells it, with every group in full. It stands for "no address"
// and "no gateway" in the expected lines.
const std::string kZero6 = "0000:0000:0000:0000:0000:0000:0000:0000";

// All fields are filled whatever the modes say, so the expected jobs also show what must be left
// out. Ip(2, 1), for example, carries a fixed address, but its job has just the stack mode and
// IPMODE=DHCP.
CIPAddressSettings Ip(INT mode, INT ipv4Mode, INT ipv6Manual = 0) {
  CIPAddressSettings ip;
  // As the expected jobs show, 1 gives DUAL, 2 IPV4 and 3 IPV6.
  ip.ipMode = mode;
  // 1 gives DHCP, 2 MANUAL and 3 AUTONET. Only MANUAL is followed by address, mask and gateway
  // lines.
  ip.ipv4Mode = ipv4Mode;
  ip.ipv4Address = kAddress;
  ip.subnetMask = kMask;
  ip.defaultGateway = kGateway;
  // With 0 the job says VSMANUAL=OFF and sends the zero address with prefix 0, not the address set
  // below.
  ip.ipv6Manual = ipv6Manual;
  ip.ipv6Address = u"2001:db8::10";
  ip.ipv6PrefixLength = 64;
  ip.ipv6Gateway = u"2001:db8::1";
  return ip;
}

// A manual IPv6 address in the IPv4-mapped form, as the socket library reads it.
CIPAddressSettings Mapped() {
  CIPAddressSettings ip = Ip(3, 1, 1);
  // The last 32 bits are written as an IPv4 address. In the job they become two hex groups: 10.78
  // is 0A4E and 0.20 is 0014.
  ip.ipv6Address = u"::ffff:10.78.0.20";
  // The capital letters make no difference; both spellings come out as FFFF in the job.
  ip.ipv6Gateway = u"::FFFF:10.78.0.1";
  return ip;
}

CWirelessSettings Wireless(INT type, INT security, std::u16string key = u"", INT keyIndex = 0) {
  CWirelessSettings w;
  w.ssid = u"Orbel Office";
  // 0 is infrastructure and 1 ad hoc. For ad hoc the job sends both gateways as zero, even though
  // Ip() fills them in.
  w.networkType = type;
  // 1 is no security, 2 WEP, 3 WPAPSKAES and 4 WPAPSKMIX.
  w.security = security;
  // The index picks the slot in the WEPKEY text; 0 and 1 both mean slot 1, while TRANSMITKEY
  // repeats the index as given. The text is one F for each slot before the chosen one, then 5 or D
  // for the short or long key, then the key in hex, then F up to 14 or 30 digits. "abcde" in slot
  // 1 gives 5, 6162636465, FFF; ten digits in slot 3 give FF, 5, the digits, F.
  w.keyIndex = keyIndex;
  // The key is stored only in the field its security type reads, so a job built from the wrong
  // field would lack it.
  if (security == 2) w.wepKey = key;
  else w.passPhrase = key;
  return w;
}

// In the expected jobs country 94 becomes GERMANY, line type 2 PBX and dial type 1 PB. Receive
// mode 5 is DRPD and 2 is FAX.
FaxSettingsRecord Fax(INT function, INT receiveMode) {
  FaxSettingsRecord f{};
  f.faxFunction = function;
  f.country = 94;
  f.lineType = 2;
  f.dialType = 1;
  f.receiveMode = receiveMode;
  // Sent as PAT3 only in receive mode DRPD. It differs from the pattern in FaxDefaults(), so the
  // job tells which record was used.
  f.drpdPattern = 3;
  engine::CopyToField(f.headerName, u"Orbel Berlin");
  engine::CopyToField(f.g3Id, u"+49 30 1234");
  return f;
}

// The record that supplies the ring pattern when the receive mode is not DRPD: Fax(1, 2) asks for
// pattern 3, but its job says PAT1.
FaxSettingsRecord FaxDefaults() {
  FaxSettingsRecord f{};
  f.faxFunction = 1;
  f.drpdPattern = 1;
  return f;
}

// What one part of the printer's state holds after the job.
struct Held {
  const char* part;  // "tcpip", "wireless" or "fax"
  const char* key;
  std::string value;
};

std::string Get(const PjlDeviceState& s, const Held& h) {
  // The parts are compared as strings because comparing the char pointers would not compare the
  // text. Any part other than "tcpip" and "fax" is looked up in the wireless map.
  const auto& map = std::string(h.part) == "tcpip" ? s.tcpip : std::string(h.part) == "fax" ? s.fax : s.wireless;
  auto it = map.find(h.key);
  // A missing key gives a text of its own, so it cannot be mistaken for a key held with an empty
  // value.
  return it == map.end() ? "(none)" : it->second;
}

// The two command styles for IP settings: SETWLPARAMS is the wireless one, IWASETTCPIP the wired
// one. Every command ends with CR and LF.
std::string Wl(const std::string& rest) { return "@PJL SETWLPARAMS " + rest + "\r\n"; }
std::string Tcp(const std::string& rest) { return "@PJL IWASETTCPIP " + rest + "\r\n"; }
// Every wireless job begins with these two commands: the radio is switched on, then the network is
// named.
const std::string kWirelessHead = "@PJL DEFAULT IWAWIRELESS=ON\r\n" + Wl("SSID=\"Orbel Office\"");
const std::string kReboot = "@PJL REBOOT\r\n";

// Each row is checked three ways: the text that is built, the bytes the printer receives, and
// selected values it holds after the reboot. When wireless settings are pending, the IP block goes
// along in the wireless style whatever the target's style is. In the last row, where the IP bit is
// set too, it is therefore sent twice, once in each style.
TEST_F(DeviceSettingsTest, SettingsJobsAreSentAsBuiltAndThePrinterTakesThemAtTheReboot) {
  struct Case {
    const char* name;
    DWORD pending;
    CWirelessSettings wireless;
    CIPAddressSettings ip;
    // 0 sends the IP block in the wired style and 1 in the wireless one. The rows with -1 have no
    // IP bit set, so the style plays no part in them.
    INT style;
    FaxSettingsRecord fax;
    std::string job;
    // Only the values that matter to the row; the bytes of the job are compared in full.
    std::vector<Held> held;
  } cases[] = {
      {"fixed IPv4 in the wired style", kPendingIp, {}, Ip(2, 2), 0, {},
       Tcp("VSSTACKMODE=IPV4") + Tcp("IPMODE=MANUAL") + Tcp("IPADDRESS=0A4E0014") + Tcp("SNMADDRESS=FFFFFF00") +
           Tcp("GTWADDRESS=0A4E0001") + kReboot,
       {{"tcpip", "IPADDRESS", "0A4E0014"}, {"tcpip", "IPMODE", "MANUAL"}, {"tcpip", "VSSTACKMODE", "IPV4"},
        {"tcpip", "WLIPADDRESS", "0A4E0014"}}},
      {"dual stack, DHCP and a manual IPv6 address in the wireless style", kPendingIp, {}, Ip(1, 1, 1), 1, {},
       Wl("VSSTACKMODE=DUAL") + Wl("IPMODE=DHCP") + Wl("VSMANUAL=ON") +
           Wl("VSIPADDRESS=\"2001:0DB8:0000:0000:0000:0000:0000:0010/64\"") +
           Wl("VSGTWADDRESS=\"2001:0DB8:0000:0000:0000:0000:0000:0001\"") + kReboot,
       {{"tcpip", "WLIPMODE", "DHCP"}, {"tcpip", "WLIPADDRESS", "0A4E0014"},
        {"tcpip", "WLVSIPADDRESS", "2001:0DB8:0000:0000:0000:0000:0000:0010/64"}, {"tcpip", "WLVSMANUAL", "ON"}}},
      {"IPv6 only and automatic", kPendingIp, {}, Ip(3, 1), 0, {},
       Tcp("VSSTACKMODE=IPV6") + Tcp("VSMANUAL=OFF") + Tcp("VSIPADDRESS=\"" + kZero6 + "/0\"") +
           Tcp("VSGTWADDRESS=\"" + kZero6 + "\"") + kReboot,
       {{"tcpip", "VSSTACKMODE", "IPV6"}, {"tcpip", "VSIPADDRESS", kZero6 + "/0"}}},
      {"an IPv4-mapped address is sent as the address it is", kPendingIp, {}, Mapped(), 0, {},
       Tcp("VSSTACKMODE=IPV6") + Tcp("VSMANUAL=ON") +
           Tcp("VSIPADDRESS=\"0000:0000:0000:0000:0000:FFFF:0A4E:0014/64\"") +
           Tcp("VSGTWADDRESS=\"0000:0000:0000:0000:0000:FFFF:0A4E:0001\"") + kReboot,
       {{"tcpip", "VSIPADDRESS", "0000:0000:0000:0000:0000:FFFF:0A4E:0014/64"}}},
      {"AUTONET in the wired style", kPendingIp, {}, Ip(2, 3), 0, {},
       Tcp("VSSTACKMODE=IPV4") + Tcp("IPMODE=AUTONET") + kReboot, {{"tcpip", "IPMODE", "AUTONET"}}},
      {"infrastructure with WPA-PSK AES and a fixed address", kPendingWireless, Wireless(0, 3, u"correct horse battery"),
       Ip(2, 2), -1, {},
       kWirelessHead + Wl("NETWORKTYPE=INFRASTRUCTURE") + Wl("SECURITY=WPAPSKAES PASSPHRASE=\"correct horse battery\"") +
           Wl("VSSTACKMODE=IPV4") + Wl("IPMODE=MANUAL") + Wl("IPADDRESS=0A4E0014") + Wl("SNMADDRESS=FFFFFF00") +
           Wl("GTWADDRESS=0A4E0001") + kReboot,
       {{"wireless", "SSID", "Orbel Office"}, {"wireless", "PASSPHRASE", "correct horse battery"},
        {"wireless", "IWAWIRELESS", "ON"}, {"tcpip", "WLIPADDRESS", "0A4E0014"}, {"tcpip", "WLGTWADDRESS", "0A4E0001"}}},
      {"ad hoc without security: both gateways are zero", kPendingWireless, Wireless(1, 1), Ip(1, 2, 1), -1, {},
       kWirelessHead + Wl("NETWORKTYPE=ADHOC") + Wl("SECURITY=NOSECURITY") + Wl("VSSTACKMODE=DUAL") +
           Wl("IPMODE=MANUAL") + Wl("IPADDRESS=0A4E0014") + Wl("SNMADDRESS=FFFFFF00") + Wl("GTWADDRESS=00000000") +
           Wl("VSMANUAL=ON") + Wl("VSIPADDRESS=\"2001:0DB8:0000:0000:0000:0000:0000:0010/64\"") +
           Wl("VSGTWADDRESS=\"" + kZero6 + "\"") + kReboot,
       {{"wireless", "NETWORKTYPE", "ADHOC"}, {"tcpip", "WLGTWADDRESS", "00000000"},
        {"tcpip", "WLVSGTWADDRESS", kZero6}}},
      {"WPA mixed mode, IPv6 automatic: the link-local address comes up", kPendingWireless,
       Wireless(0, 4, u"mixed phrase"), Ip(3, 1), -1, {},
       kWirelessHead + Wl("NETWORKTYPE=INFRASTRUCTURE") + Wl("SECURITY=WPAPSKMIX PASSPHRASE=\"mixed phrase\"") +
           Wl("VSSTACKMODE=IPV6") + Wl("VSMANUAL=OFF") + Wl("VSIPADDRESS=\"" + kZero6 + "/0\"") +
           Wl("VSGTWADDRESS=\"" + kZero6 + "\"") + kReboot,
       {{"tcpip", "WLVSAUTOLINKLOCAL", "FE80:0000:0000:0000:0250:C2FF:FE29:4201"}}},
      {"WEP of 5 characters, key index 0: hex digits in slot 1", kPendingWireless, Wireless(0, 2, u"abcde", 0),
       Ip(2, 1), -1, {},
       kWirelessHead + Wl("NETWORKTYPE=INFRASTRUCTURE") +
           Wl("SECURITY=WEP WEPKEYSIZE=64BIT TRANSMITKEY=0 WEPKEY=\"56162636465FFF\"") + Wl("VSSTACKMODE=IPV4") +
           Wl("IPMODE=DHCP") + kReboot,
       {{"wireless", "WEPKEY", "56162636465FFF"}, {"wireless", "WEPKEYSIZE", "64BIT"}}},
      {"WEP of 5 characters, key index 1: slot 1", kPendingWireless, Wireless(0, 2, u"abcde", 1), Ip(2, 1), -1, {},
       kWirelessHead + Wl("NETWORKTYPE=INFRASTRUCTURE") +
           Wl("SECURITY=WEP WEPKEYSIZE=64BIT TRANSMITKEY=1 WEPKEY=\"56162636465FFF\"") + Wl("VSSTACKMODE=IPV4") +
           Wl("IPMODE=DHCP") + kReboot,
       {{"wireless", "TRANSMITKEY", "1"}}},
      {"WEP of 10 hex digits, key index 3: slot 3", kPendingWireless, Wireless(0, 2, u"0123456789", 3), Ip(2, 1), -1,
       {},
       kWirelessHead + Wl("NETWORKTYPE=INFRASTRUCTURE") +
           Wl("SECURITY=WEP WEPKEYSIZE=64BIT TRANSMITKEY=3 WEPKEY=\"FF50123456789F\"") + Wl("VSSTACKMODE=IPV4") +
           Wl("IPMODE=DHCP") + kReboot,
       {{"wireless", "WEPKEY", "FF50123456789F"}}},
      {"WEP of 13 characters, key index 2: slot 2, 128 bits", kPendingWireless, Wireless(0, 2, u"abcdefghijklm", 2),
       Ip(2, 1), -1, {},
       kWirelessHead + Wl("NETWORKTYPE=INFRASTRUCTURE") +
           Wl("SECURITY=WEP WEPKEYSIZE=128BIT TRANSMITKEY=2 WEPKEY=\"FD6162636465666768696A6B6C6DFF\"") +
           Wl("VSSTACKMODE=IPV4") + Wl("IPMODE=DHCP") + kReboot,
       {{"wireless", "WEPKEYSIZE", "128BIT"}}},
      {"WEP of 26 hex digits, key index 4: slot 4 unchanged after D", kPendingWireless,
       Wireless(0, 2, u"0123456789ABCDEF0123456789", 4), Ip(2, 1), -1, {},
       kWirelessHead + Wl("NETWORKTYPE=INFRASTRUCTURE") +
           Wl("SECURITY=WEP WEPKEYSIZE=128BIT TRANSMITKEY=4 WEPKEY=\"FFFD0123456789ABCDEF0123456789\"") +
           Wl("VSSTACKMODE=IPV4") + Wl("IPMODE=DHCP") + kReboot,
       {{"wireless", "WEPKEY", "FFFD0123456789ABCDEF0123456789"}}},
      {"fax with distinctive ring: the record's pattern", kPendingFax, {}, {}, -1, Fax(1, 5),
       "@PJL DEFAULT IWAFAXFUNCSAVE=ON\r\n@PJL DEFAULT FAX_SET_COUNTRY_SAVE=GERMANY\r\n"
       "@PJL DEFAULT FAX_SET_LINE_TYPE_SAVE=PBX\r\n@PJL DEFAULT FAX_SET_DIAL_TYPE_SAVE=PB\r\n"
       "@PJL DEFAULT FAX_SET_RCV_MODE_SAVE=DRPD\r\n@PJL DEFAULT FAX_SET_DRPD_SAVE=PAT3\r\n"
       "@PJL DEFAULT FAX_SET_SD_HEAD_NAME_SAVE=\"Orbel Berlin\"\r\n@PJL DEFAULT FAX_SET_G3ID_SAVE=\"+49 30 1234\"\r\n"
       "@PJL NVMINIT FAXSAVE\r\n" + kReboot,
       {{"fax", "FAX_SET_COUNTRY", "GERMANY"}, {"fax", "FAX_SET_LINE_TYPE", "PBX"}, {"fax", "FAX_SET_RCV_MODE", "DRPD"},
        {"fax", "FAX_SET_DRPD", "PAT3"}, {"fax", "FAX_SET_SD_HEAD_NAME", "Orbel Berlin"},
        {"fax", "FAX_SET_G3ID", "+49 30 1234"}}},
      {"fax receiving as FAX: the default pattern", kPendingFax, {}, {}, -1, Fax(1, 2),
       "@PJL DEFAULT IWAFAXFUNCSAVE=ON\r\n@PJL DEFAULT FAX_SET_COUNTRY_SAVE=GERMANY\r\n"
       "@PJL DEFAULT FAX_SET_LINE_TYPE_SAVE=PBX\r\n@PJL DEFAULT FAX_SET_DIAL_TYPE_SAVE=PB\r\n"
       "@PJL DEFAULT FAX_SET_RCV_MODE_SAVE=FAX\r\n@PJL DEFAULT FAX_SET_DRPD_SAVE=PAT1\r\n"
       "@PJL DEFAULT FAX_SET_SD_HEAD_NAME_SAVE=\"Orbel Berlin\"\r\n@PJL DEFAULT FAX_SET_G3ID_SAVE=\"+49 30 1234\"\r\n"
       "@PJL NVMINIT FAXSAVE\r\n" + kReboot,
       {{"fax", "FAX_SET_DRPD", "PAT1"}, {"fax", "FAX_SET_RCV_MODE", "FAX"}}},
      {"all three in the order wireless, IP, fax", kPendingWireless | kPendingIp | kPendingFax,
       Wireless(0, 3, u"correct horse battery"), Ip(2, 1), 0, Fax(1, 2),
       kWirelessHead + Wl("NETWORKTYPE=INFRASTRUCTURE") +
           Wl("SECURITY=WPAPSKAES PASSPHRASE=\"correct horse battery\"") + Wl("VSSTACKMODE=IPV4") + Wl("IPMODE=DHCP") +
           Tcp("VSSTACKMODE=IPV4") + Tcp("IPMODE=DHCP") + "@PJL DEFAULT IWAFAXFUNCSAVE=ON\r\n" +
           "@PJL DEFAULT FAX_SET_COUNTRY_SAVE=GERMANY\r\n@PJL DEFAULT FAX_SET_LINE_TYPE_SAVE=PBX\r\n"
           "@PJL DEFAULT FAX_SET_DIAL_TYPE_SAVE=PB\r\n@PJL DEFAULT FAX_SET_RCV_MODE_SAVE=FAX\r\n"
           "@PJL DEFAULT FAX_SET_DRPD_SAVE=PAT1\r\n@PJL DEFAULT FAX_SET_SD_HEAD_NAME_SAVE=\"Orbel Berlin\"\r\n"
           "@PJL DEFAULT FAX_SET_G3ID_SAVE=\"+49 30 1234\"\r\n@PJL NVMINIT FAXSAVE\r\n" + kReboot,
       {{"tcpip", "IPADDRESS", "0A4E0014"}, {"wireless", "SECURITY", "WPAPSKAES"}, {"fax", "FAX_SET_COUNTRY", "GERMANY"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new printer for each row, so that one reboot and the first job in its list belong to this
    // row.
    PjlDevice& printer = UsbPrinter();
    CConnectionState state(EngineIni());
    // The bits alone decide which blocks go into the job.
    state.flags = c.pending;
    CTargetInfo target = UsbTarget();
    target.wireless = c.wireless;
    target.ip = c.ip;
    target.ipCommandStyle = c.style;
    target.fax = c.fax;

    std::u16string job;
    // The builder is tried on its own first, so a wrong text can be told from a fault in sending.
    ASSERT_TRUE(BuildSettingsJob(state, &job, target, FaxDefaults()));
    EXPECT_EQ(pal::ToUtf8(job), c.job);

    EXPECT_TRUE(SendSettings(state, {target}, FaxDefaults()));
    // The printer works through the job on its own, so the test waits for the reboot. It is an
    // ASSERT because the job list is read next.
    ASSERT_TRUE(printer.WaitFor([](const PjlDeviceState& s) { return s.reboots == 1; }, 5000));
    printer.With([&](PjlDeviceState& s) {
      EXPECT_EQ(s.jobs.at(0), c.job);
      for (const Held& h : c.held) EXPECT_EQ(Get(s, h), h.value) << h.part << " " << h.key;
      return 0;
    });
  }
}

// Two ways to an empty job: no bit set, and the fax bit set for a printer without fax. Sending
// still succeeds and reaches the printer, but nothing makes it reboot.
TEST_F(DeviceSettingsTest, AJobWithoutPendingSettingsIsEmptyAndSentWithoutReboot) {
  PjlDevice& printer = UsbPrinter();
  CConnectionState state(EngineIni());
  for (DWORD pending : {0u, static_cast<DWORD>(kPendingFax)}) {
    SCOPED_TRACE(pending);
    state.flags = pending;
    CTargetInfo target = UsbTarget();
    target.fax = Fax(0, 2);  // a printer whose fax is off gets no fax lines
    // The old text shows that the builder replaces what is in the string and does not append to
    // it.
    std::u16string job = u"old";
    ASSERT_TRUE(BuildSettingsJob(state, &job, target, FaxDefaults()));
    EXPECT_EQ(job, u"");
    // Both passes use the same printer, so the count is taken anew before each send.
    const int before = printer.With([](PjlDeviceState& s) { return s.packets; });
    EXPECT_TRUE(SendSettings(state, {target}, FaxDefaults()));
    EXPECT_TRUE(printer.WaitFor([&](const PjlDeviceState& s) { return s.packets == before + 1; }, 5000));
  }
  // The reboot command ends a job that has settings; an empty job has none.
  EXPECT_EQ(printer.With([](PjlDeviceState& s) { return s.reboots; }), 0);
  // Without a string to write to, the builder returns FALSE.
  EXPECT_FALSE(BuildSettingsJob(state, nullptr, UsbTarget(), FaxDefaults()));
}

// Covers every way to end without a job delivered: nobody to send to, a job that cannot be built,
// and a printer that cannot be reached.
TEST_F(DeviceSettingsTest, SendSettingsIsFalseWhenNoSelectedPrinterReceivedAJob) {
  PjlDevice& printer = UsbPrinter();
  CConnectionState state(EngineIni());
  state.flags = kPendingIp | kPendingWireless;
  CTargetInfo unselected = UsbTarget();
  unselected.selected = 0;
  // The settings are valid, so being unselected is the only reason why nothing is sent.
  unselected.ip = Ip(2, 1);
  CTargetInfo noMode = UsbTarget();
  noMode.ip = Ip(0, 1);  // no IP mode: the job cannot be built
  CTargetInfo badSsid = UsbTarget();
  badSsid.ip = Ip(2, 1);
  badSsid.wireless = Wireless(0, 1);
  // Inside SSID="..." the quote would close the name, and the text after the line break would be
  // read as a reboot command. No job is built from such a name.
  badSsid.wireless.ssid = u"Office\"\r\n@PJL REBOOT";
  CTargetInfo shortWep = UsbTarget();
  shortWep.ip = Ip(2, 1);
  // A WEP key has 5 or 13 characters, or 10 or 26 hex digits; 7 fits none of these.
  shortWep.wireless = Wireless(0, 2, u"abcdefg");  // 7 characters
  struct Case {
    const char* name;
    std::vector<CTargetInfo> targets;
  } cases[] = {
      {"no targets", {}},
      {"only an unselected printer", {unselected}},
      {"a printer without IP mode", {noMode}},
      {"an SSID that would end the string and the line", {badSsid}},
      {"a WEP key of 7 characters", {shortWep}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(SendSettings(state, c.targets, FaxDefaults()));
  }
  // The printer is stopped before the count is read, so no late packet can change it.
  printer.Stop();
  EXPECT_EQ(printer.With([](PjlDeviceState& s) { return s.packets; }), 0) << "nothing reached the printer";

  // A printer that cannot be reached stops the job: later printers get none.
  CTargetInfo gone = UsbTarget();
  // No printer is set up under this path, so sending to it fails.
  gone.devicePath = u"\\\\?\\usb#vid_2f4c&pid_1499#0009#" + pal::ToUtf16(kUsbInterface);
  gone.ip = Ip(2, 1);
  // This one could be reached through `second`; it gets nothing because it comes after the failed
  // printer in the list.
  CTargetInfo next = UsbTarget();
  next.ip = Ip(2, 1);
  PjlDevice& second = UsbPrinter();
  // With only the IP bit the job is the three lines that the log is checked for below.
  state.flags = kPendingIp;
  EXPECT_FALSE(SendSettings(state, {gone, next}, FaxDefaults()));
  second.Stop();
  EXPECT_EQ(second.With([](PjlDeviceState& s) { return s.packets; }), 0);
  // The log holds the job with its line ends written out as \r\n, hence the doubled backslashes.
  // The target's style was never set, and its IP lines are in the wired form.
  EXPECT_THAT(ReadLog(), HasSubstr("Error: Unable to send command '@PJL IWASETTCPIP VSSTACKMODE=IPV4\\r\\n"
                                   "@PJL IWASETTCPIP IPMODE=DHCP\\r\\n@PJL REBOOT\\r\\n' to printer via USB"));
}

// Every test gets a network namespace of its own, so the printer's port on the loopback address
// cannot collide with anything on the host.
class NetworkSettingsTest : public DeviceSettingsTest {
 protected:
  void SetUp() override {
    DeviceSettingsTest::SetUp();
    // A fatal failure in SetUp keeps the test body from running in the host's own network.
    ASSERT_TRUE(net_.made()) << "network namespaces need root and iproute2";
  }
  // Runs `fn` in the namespace with the sample printer on 127.0.0.1:9100.
  template <typename Prepare, typename Fn>
  void WithNetworkPrinter(Prepare prepare, Fn fn) {
    // A socket belongs to the namespace of the thread that opens it. The printer's listener and
    // the engine calls in `fn` must therefore both run in here, or they would not find each other.
    net_.Run(0, [&] {
      PjlDevice printer("lumeno-4200");
      // The state is prepared before Start(), so no request can be answered from the default
      // state.
      printer.With([&](PjlDeviceState& s) { prepare(s); return 0; });
      // In a lambda a failed ASSERT leaves only the lambda: `fn` is skipped and the test goes on
      // after WithNetworkPrinter().
      ASSERT_TRUE(printer.ListenTcp("127.0.0.1"));
      printer.Start();
      fn(printer);
      printer.Stop();
    });
  }
  CTargetInfo NetTarget() const {
    CTargetInfo t;
    t.selected = 1;
    t.connectionKind = kConnectionNetwork;
    t.ipv4Address = u"127.0.0.1";
    return t;
  }
  // One namespace, tagged "t", which Run(0, ...) enters. Its set-up script is the shell command
  // that does nothing and succeeds.
  dqtest::NetNamespaces net_{{"t"}, "true"};
};

TEST_F(NetworkSettingsTest, TheLogShowsTheJobButNeverThePassPhraseOrTheWepKey) {
  CConnectionState state(EngineIni());
  state.flags = kPendingWireless;
  CTargetInfo wpa = NetTarget();
  wpa.wireless = Wireless(0, 3, u"Secret Phrase 42");
  // The percent sign has to arrive in the log unchanged; text passed on as a format string would
  // be garbled there.
  wpa.wireless.ssid = u"100% Office";
  wpa.ip = Ip(2, 1);
  WithNetworkPrinter([](PjlDeviceState&) {}, [&](PjlDevice& printer) {
    EXPECT_TRUE(SendSettings(state, {wpa}, FaxDefaults()));
    EXPECT_TRUE(printer.WaitFor([](const PjlDeviceState& s) { return s.reboots == 1; }, 5000));
    // Only the log hides the phrase; the printer must get the real one.
    EXPECT_EQ(printer.With([](PjlDeviceState& s) { return s.wireless["PASSPHRASE"]; }), "Secret Phrase 42");
  });
  // Every slot of a WEP key, over USB; then a printer that cannot be reached.
  const std::u16string keys[] = {u"abcde", u"0123456789", u"abcdefghijklm", u"0123456789ABCDEF0123456789"};
  // Five indexes over four keys: index 4 wraps round to "abcde". Slots 1 to 4 are all used, slot 1
  // twice because of index 0.
  for (INT index = 0; index <= 4; ++index) {
    UsbPrinter();
    CTargetInfo wep = UsbTarget();
    wep.wireless = Wireless(0, 2, keys[index % 4], index);
    wep.ip = Ip(2, 1);
    EXPECT_TRUE(SendSettings(state, {wep}, FaxDefaults()));
  }
  CTargetInfo unreachable = NetTarget();
  unreachable.wireless = Wireless(0, 2, u"abcdefghijklm", 2);
  unreachable.ip = Ip(2, 1);
  WithNetworkPrinter([](PjlDeviceState&) {}, [&](PjlDevice&) {
    unreachable.ipv4Address = u"127.0.0.2";  // nobody listens there
    EXPECT_FALSE(SendSettings(state, {unreachable}, FaxDefaults()));
  });

  const std::string log = ReadLog();
  EXPECT_THAT(log, HasSubstr("@PJL SETWLPARAMS SSID=\"100% Office\""));
  // The mask has the same eight characters for a phrase of 16 and for every WEP key, so it does
  // not give away the length.
  EXPECT_THAT(log, HasSubstr("PASSPHRASE=\"********\""));
  EXPECT_THAT(log, HasSubstr("WEPKEY=\"********\""));
  EXPECT_THAT(log, HasSubstr("to printer via network(IP: 127.0.0.2)"));
  // The keys are searched for as typed and as hex: 6162636465 is "abcde" and 6A6B6C6D is "jklm".
  // FD61 is how the 13-character key begins in slot 2. Short pieces are used so that a key hidden
  // only in part is found too.
  for (const char* secret : {"Secret Phrase", "abcde", "6162636465", "0123456789", "6A6B6C6D", "FD61", "ABCDEF0123"})
    EXPECT_THAT(log, Not(HasSubstr(secret))) << secret;
}

// An answer with a set-up line ends the check, and so does a printer that cannot be reached. Only
// a printer that answers without such a line passes the question on to the next one.
TEST_F(NetworkSettingsTest, TheSetUpCheckAsksEachSelectedPrinterUntilOneAnswers) {
  struct Case {
    const char* name;
    std::string usbLine;  // empty: the printer answers without a set-up line; "-": not registered
    std::string netLine;
    BOOL result;
    // 0 is enabled, 5 disabled, 3 no set-up line from any printer, 4 a printer that cannot be
    // reached.
    INT status;
    // Shows whether the network printer, the last in the list, was asked at all.
    int netPackets;
  } cases[] = {
      {"USB enabled", "SETUP=ENABLE", "SETUP=DISABLE", TRUE, 0, 0},
      {"the first disabled ends the check", "SETUP=DISABLE", "SETUP=ENABLE", FALSE, 5, 0},
      {"USB silent on the set-up, the network enabled", "", "SETUP=ENABLE", TRUE, 0, 1},
      {"USB silent on the set-up, the network disabled", "", "SETUP=DISABLE", FALSE, 5, 1},
      {"neither answers with a set-up line", "", "", FALSE, 3, 1},
      {"the USB printer cannot be reached", "-", "SETUP=ENABLE", FALSE, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UsbPrinter([&](PjlDeviceState& s) { s.setupLine = c.usbLine; });
    CTargetInfo usb = UsbTarget();
    if (c.usbLine == "-") usb.devicePath = u"\\\\?\\usb#none";
    // It stands first in the list with an address where nobody listens. If it were asked, the
    // check would end with status 4.
    CTargetInfo unselected = NetTarget();
    unselected.selected = 0;
    unselected.ipv4Address = u"127.0.0.2";
    CConnectionState state(EngineIni());
    WithNetworkPrinter([&](PjlDeviceState& s) { s.setupLine = c.netLine; }, [&](PjlDevice& printer) {
      // No case expects -1, so a status that is not written would be noticed.
      INT status = -1;
      EXPECT_EQ(CheckSetupEnabled(state, &status, {unselected, usb, NetTarget()}), c.result);
      EXPECT_EQ(status, c.status);
      // Stopped here so that the count is final; WithNetworkPrinter() stops the printer once more
      // afterwards.
      printer.Stop();
      EXPECT_EQ(printer.With([](PjlDeviceState& s) { return s.packets; }), c.netPackets);
    });
  }
  EXPECT_THAT(ReadLog(), HasSubstr("Error: Unable to send command '@PJL INFO IWASETUP\\r\\n' to printer via USB"));

  // Over the network alone, and a network printer that cannot be reached.
  CConnectionState state(EngineIni());
  // The printer keeps its default state here, in which set-up is enabled.
  WithNetworkPrinter([](PjlDeviceState&) {}, [&](PjlDevice&) {
    INT status = -1;
    EXPECT_TRUE(CheckSetupEnabled(state, &status, {NetTarget()}));
    EXPECT_EQ(status, 0);
    CTargetInfo away = NetTarget();
    away.ipv4Address = u"127.0.0.3";
    EXPECT_FALSE(CheckSetupEnabled(state, &status, {away}));
    // The status still held 0 from the call before, so the 4 has been written by this one.
    EXPECT_EQ(status, 4);
  });
  EXPECT_THAT(ReadLog(),
              HasSubstr("Error: Unable to send command '@PJL INFO IWASETUP\\r\\n' to printer via network(IP: 127.0.0.3)"));
}

TEST_F(NetworkSettingsTest, TheStyleFollowsTheMpcOptionAndNoReplyKeepsIt) {
  struct Case {
    const char* name;
    std::vector<std::string> options;
    BOOL answered;
    // 0, the wired style, when some line contains "MPC", even within a longer word such as
    // "OPTION=MPC2"; otherwise 1. With no reply the -1 from before stays.
    INT style;
    BOOL wlan;
  } cases[] = {
      {"an MPC line", {"WLAN", "MPC"}, TRUE, 0, TRUE},
      {"MPC inside a line", {"DUPLEX", "OPTION=MPC2"}, TRUE, 0, FALSE},
      {"other lines", {"WLAN", "DUPLEX"}, TRUE, 1, TRUE},
      {"no reply line", {}, FALSE, -1, FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UsbPrinter([&](PjlDeviceState& s) { s.options = c.options; });
    std::vector<CTargetInfo> targets = {UsbTarget()};
    // Mode 2 asks the printer, and so does 7 further down, while 0 and 1 are themselves the style.
    EXPECT_EQ(SetIPCommandStyle(targets, 2), c.answered);
    EXPECT_EQ(targets[0].ipCommandStyle, c.style);
    WithNetworkPrinter([&](PjlDeviceState& s) { s.options = c.options; }, [&](PjlDevice&) {
      INT style = -1;
      EXPECT_EQ(CheckIPCommandStyleNet(u"127.0.0.1", &style), c.answered);
      EXPECT_EQ(style, c.style);
      std::vector<CTargetInfo> net = {NetTarget()};
      EXPECT_EQ(SetIPCommandStyle(net, 7), c.answered);
      EXPECT_EQ(net[0].ipCommandStyle, c.style);
      // The WLAN option is looked for separately from the style: the first and third rows both
      // have it, with styles 0 and 1.
      EXPECT_EQ(CheckWlanOptionNet(u"127.0.0.1"), c.wlan);
    });
  }
  // A printer that cannot be reached keeps its style; modes 0 and 1 ask no one.
  CTargetInfo gone = UsbTarget();
  gone.devicePath = u"\\\\?\\usb#none";
  // A style other than the initial -1, so that keeping it can be told from resetting it.
  gone.ipCommandStyle = 1;
  std::vector<CTargetInfo> targets = {gone};
  EXPECT_FALSE(SetIPCommandStyle(targets, 2));
  EXPECT_EQ(targets[0].ipCommandStyle, 1);
  for (INT mode : {0, 1}) {
    // This succeeds although the path leads to no printer, which shows that none is asked.
    EXPECT_TRUE(SetIPCommandStyle(targets, mode));
    EXPECT_EQ(targets[0].ipCommandStyle, mode);
  }
  targets[0].selected = 0;
  // Even a fixed mode returns FALSE when there is no selected printer to take it.
  EXPECT_FALSE(SetIPCommandStyle(targets, 1)) << "none selected";
}

}  // namespace
}  // namespace setupengine::test
