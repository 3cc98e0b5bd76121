// Searching and selecting targets on the engine object: the device records a
// search lists, the buffer protocol that hands them out, and how SetTarget
// finds, completes or adds the installer's chosen record.
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/CommunicationIml.h"
#include "net_peers.h"
#include "pal/root.h"
#include "pal/strings.h"
#include "support.h"
#include "targets/SystemBindings.h"
#include "targets/TargetRecords.h"

namespace setupengine::test {
namespace {

using testing::HasSubstr;
using testing::Not;

// Value of the Interface key in every device section that UsbInterface writes.
const char kInterface[] = "{28D78FAD-5A12-11D1-AE5B-0000F803A8C2}";

// The kind is network even for the printers that tests use as USB ones; those tests give the kind
// separately, to the engine or to the function called. The fields not set here, such as
// usbPortNumber, wsd and nodeName, are filled in by the tests that need them.
CTargetInfo Target(std::u16string model, std::u16string mac, std::u16string ipv4, std::u16string ipv6 = u"") {
  CTargetInfo t;
  t.connectionKind = kConnectionNetwork;
  t.model = std::move(model);
  t.macAddress = std::move(mac);
  t.ipv4Address = std::move(ipv4);
  t.ipv6Address = std::move(ipv6);
  return t;
}

// An answer document without the blanks between its elements.
std::string Compact(const WCHAR* text) { return std::regex_replace(pal::ToUtf8(text), std::regex(">\\s+<"), "><"); }

// A device-record document as the installer sends it back.
std::u16string Record(const std::string& model, const std::string& mac, const std::string& ipv4,
                      const std::string& ipv6 = "") {
  // The IPv4 text is used twice, as the address and as the port name, so a record known only by
  // IPv6 has an empty port name. The arguments go into the markup unescaped and must not contain
  // characters such as & or <.
  return pal::ToUtf16("<root><device><model>" + model + "</model><mac><string>" + mac +
                      "</string><value></value></mac><ip><string>" + ipv4 + "</string><value></value></ip><ipv6><string>" +
                      ipv6 + "</string><value></value></ipv6></device><other><port_name><string>" + ipv4 +
                      "</string></port_name></other></root>");
}

// Runs an engine object built directly in the test instead of one loaded from a library. Tests
// either let EnumTarget fill the target list from simulated USB devices or write the list
// themselves, then call the engine and inspect its members.
class TargetsTest : public InstallationTest {
 protected:
  // The order matters: the base lays out the installation that holds the engine INI, the log
  // context is set before the engine can write a line, and the settings are loaded before the
  // device support information is taken from them. A failed assertion here keeps the test body
  // from running.
  void SetUp() override {
    InstallationTest::SetUp();
    BuildModuleLogInfo(EngineIni());
    engine_ = std::make_unique<CCommunicationIml>(EngineIni());
    ASSERT_TRUE(engine_->m_settings->Load());
    ASSERT_TRUE(LoadDeviceSupportInfo(engine_->m_settings.get(), engine_->m_connection.supportInfo.get(),
                                      &engine_->m_connection));
  }
  // Undoes SetUp in reverse, so the engine is destroyed while its log context and the
  // installation's files are still in place.
  void TearDown() override {
    engine_.reset();
    BuildModuleLogInfo(u"");
    InstallationTest::TearDown();
  }
  // The targets of a network search that found three printers, one of them
  // known only by IPv6.
  void NetworkSearchFound() {
    // Writes the list straight into the engine, with no search run. The entries differ on purpose:
    // the second lacks the maker's name, the third has a lower-case MAC, an upper-case IPv6
    // address and no IPv4 address. Replacing the list does not touch m_currentTarget, which may be
    // left pointing at an entry of the old list.
    engine_->m_connectionKind = kConnectionNetwork;
    engine_->m_targetRecords = {Target(u"Orbel Lumeno 4200", u"001B2C3D4E5F", u"192.168.1.20"),
                                Target(u"Lumeno 4100", u"0050C2294100", u"192.168.1.21"),
                                Target(u"Orbel Lumeno 4300", u"0050c2294300", u"", u"FE80::4300")};
  }
  // One socket path serves all simulated devices: UsbInterface names it as their peer and the
  // tests open their PjlPrinter on it.
  std::string Peer() const { return (root() / "printer.sock").string(); }
  // Each call replaces the whole device list, so several devices have to be passed as one joined
  // string. The temporary stream is closed at the end of the statement, which puts the text on
  // disk before the engine looks for devices.
  void RegisterUsb(const std::string& sections) { std::ofstream(root() / "devices.ini") << sections; }
  // Here n is a two-digit text that keeps the devices apart: "01" gives the section
  // USB\VID_2F4C&PID_1401\0001 and the location USB001. The extra text holds further keys of the
  // same section and must end with a line feed, because the next section may be appended directly.
  std::string UsbInterface(const std::string& n, const std::string& extra) {
    return "[USB\\VID_2F4C&PID_14" + n + "\\00" + n + "]\nInterface = " + kInterface + "\nDevicePath = \\\\?\\usb#" +
           n + "\nPeer = " + Peer() + "\nService = usbprint\nLocation = USB0" + n + "\n" + extra;
  }
  // Every device-record document the engine hands out, in order.
  std::vector<std::string> Walk() {
    std::vector<std::string> documents;
    // The engine counts buffer sizes in bytes, so 8192 characters are passed as 16384.
    std::vector<WCHAR> buffer(8192);
    DWORD needed = 0;
    // GetFirstTarget restarts the list wherever an earlier call left it. The loop ends at the
    // first FALSE, so a record too large for the buffer would also end it.
    for (BOOL ok = engine_->GetFirstTarget(buffer.data(), 16384, &needed); ok;
         ok = engine_->GetNextTarget(buffer.data(), 16384, &needed))
      documents.push_back(Compact(buffer.data()));
    return documents;
  }
  // Compares addresses, not contents, so it tells apart records with equal fields. The result is
  // -1 when m_currentTarget is null or points outside the present list.
  int SelectedIndex() {
    for (size_t i = 0; i < engine_->m_targetRecords.size(); ++i)
      if (&engine_->m_targetRecords[i] == engine_->m_currentTarget) return static_cast<int>(i);
    return -1;
  }
  // The selected flags are stored in the records, apart from the m_currentTarget pointer, so tests
  // check both to see that they agree.
  std::vector<INT> SelectedFlags() {
    std::vector<INT> flags;
    for (const auto& t : engine_->m_targetRecords) flags.push_back(t.selected);
    return flags;
  }

  // Hides the base class's engine_, a module handle; within this fixture the name means the engine
  // object.
  std::unique_ptr<CCommunicationIml> engine_;
};

// A text that is not empty is spread over six pairs with five colons, even when digits run out:
// "0050c2" fills three pairs and leaves three empty. The case of the digits is kept, and an empty
// text stays empty instead of becoming bare colons.
TEST(TargetRecordsTest, MacTextIsShownInPairsJoinedByColons) {
  struct Case {
    std::u16string mac, shown;
  } cases[] = {
      {u"0050C2294200", u"00:50:C2:29:42:00"},
      {u"0050c2", u"00:50:c2:::"},
      {u"0050C", u"00:50:C:::"},
      {u"", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(targets::FormatMacText(c.mac), c.shown) << pal::ToUtf8(c.mac);
}

// One table for the fields each kind of search fills in a device record.
TEST(TargetRecordsTest, SearchFillsTheFieldsOfItsConnectionKind) {
  // Port number 7 has to come out as USB007, padded to three digits, while port number 0 means
  // that no port is known and gives an empty name.
  CTargetInfo usb = Target(u"Orbel Lumeno 4100", u"", u"");
  usb.usbPortNumber = 7;
  CTargetInfo usbNoPort = usb;
  usbNoPort.usbPortNumber = 0;
  // This target has every network field set, including wsd and nodeName, so the rows using it show
  // which fields a kind leaves out: wsd is passed on only for network with WSD, the node name only
  // for WSD, and static PIN keeps just the model and the MAC.
  CTargetInfo net = Target(u"Orbel Lumeno 4200", u"001B2C3D4E5F", u"192.168.1.20", u"fe80::1");
  net.wsd = 1;
  net.nodeName = u"lumeno-4200";
  CTargetInfo v6only = Target(u"Orbel Lumeno 4300", u"", u"", u"fe80::4300");
  struct Case {
    const char* name;
    const CTargetInfo& target;
    INT kind;
    std::u16string mac, ipv4, ipv6, port, usbPort, node;
    INT wsd;
  } cases[] = {
      {"USB", usb, kConnectionUsb, u"", u"", u"", u"USB007", u"USB007", u"", 0},
      {"USB for Wi-Fi set-up", usb, kConnectionUsbWifiSetup, u"", u"", u"", u"USB007", u"USB007", u"", 0},
      {"USB port 0", usbNoPort, kConnectionUsb, u"", u"", u"", u"", u"", u"", 0},
      {"network", net, kConnectionNetwork, u"00:1B:2C:3D:4E:5F", u"192.168.1.20", u"fe80::1", u"192.168.1.20", u"", u"",
       0},
      {"network with WSD", net, kConnectionNetworkWithWsd, u"00:1B:2C:3D:4E:5F", u"192.168.1.20", u"fe80::1",
       u"192.168.1.20", u"", u"", 1},
      {"network, IPv6 only", v6only, kConnectionNetwork, u"", u"", u"fe80::4300", u"fe80::4300", u"", u"", 0},
      {"WSD", net, kConnectionWsd, u"00:1B:2C:3D:4E:5F", u"192.168.1.20", u"fe80::1", u"192.168.1.20", u"", u"lumeno-4200",
       0},
      {"WPS static PIN", net, kConnectionWpsStaticPin, u"00:1B:2C:3D:4E:5F", u"", u"", u"", u"", u"", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The port name is derived: the USB port for the USB kinds, otherwise the IPv4 address, or the
    // IPv6 address when there is no IPv4 one.
    DeviceRecord r = targets::DeviceRecordForSearch(c.target, c.kind);
    using engine::FieldText;
    EXPECT_EQ(FieldText(r.model), c.target.model);
    EXPECT_EQ(FieldText(r.macText), c.mac);
    EXPECT_EQ(FieldText(r.ipv4Text), c.ipv4);
    EXPECT_EQ(FieldText(r.ipv6Text), c.ipv6);
    EXPECT_EQ(FieldText(r.portName), c.port);
    EXPECT_EQ(FieldText(r.usbPortName), c.usbPort);
    EXPECT_EQ(FieldText(r.nodeName), c.node);
    EXPECT_EQ(r.usingWsd, c.wsd);
    // Joining the five texts checks in one step that the search left all of them empty.
    EXPECT_EQ(FieldText(r.macValue) + FieldText(r.ipv4Value) + FieldText(r.ipv6Value) + FieldText(r.uncName) +
                  FieldText(r.existPortName),
              u"");
  }
}

TEST_F(TargetsTest, UsbSearchListsItsPrintersAndTheBufferProtocolHandsThemOut) {
  RegisterUsb(UsbInterface("01", "Port Number = 1\nDeviceId = MFG:Orbel;MDL:Lumeno 4100;\n") +
              UsbInterface("02", "DeviceId = MFG:Orbel;MDL:Lumeno 4200;\n"));
  // The simulated printer has to be on the socket before the search starts, since both registered
  // devices name that socket as their peer.
  PjlPrinter printer(UnixSocket{Peer()}, {});
  // Sets 0x1E in total; the search must clear 0x2, 0x4 and 0x8 and leave 0x10 alone.
  engine_->m_connection.flags = 0x10 | 0x2 | 0x4 | 0x8;
  ASSERT_EQ(engine_->EnumTarget(Request("EnumTarget/usb-connection").c_str()), 2);
  printer.Finish();
  EXPECT_EQ(engine_->m_connectionKind, kConnectionUsb);
  EXPECT_EQ(engine_->m_connection.flags, 0x10u);  // pending settings cleared

  std::vector<WCHAR> buffer(8192);
  DWORD needed = 0;
  // Asking with no buffer fails but reports the first record's size in bytes. It does not use up
  // the record, so the GetNextTarget steps below still begin with the first one.
  ASSERT_FALSE(engine_->GetFirstTarget(nullptr, 0, &needed));
  const DWORD size = needed;
  // The steps share the engine's position in the list and only work in this order. A buffer one
  // byte short fails without moving on, so the exact size then gets the same record; the failure
  // after the last record puts the position back at the first.
  struct Step {
    const char* name;
    DWORD bytes;
    BOOL result;
    const char* model;  // of the record answered, or null
  } steps[] = {
      {"one byte short", size - 1, FALSE, nullptr},
      {"exact", size, TRUE, "Orbel Lumeno 4100"},
      {"larger", 16384, TRUE, "Orbel Lumeno 4200"},
      {"after the last", 16384, FALSE, nullptr},
      {"then the first again", 16384, TRUE, "Orbel Lumeno 4100"},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    // Cleared before each step, so an empty text after a failure shows that the call wrote
    // nothing.
    buffer.assign(buffer.size(), u'\0');
    EXPECT_EQ(engine_->GetNextTarget(buffer.data(), s.bytes, &needed), s.result);
    std::string document = pal::ToUtf8(buffer.data());
    if (s.model) {
      EXPECT_THAT(document, HasSubstr(std::string("<model>") + s.model + "</model>"));
    } else {
      EXPECT_EQ(document, "");
    }
  }
  std::vector<std::string> documents = Walk();
  ASSERT_EQ(documents.size(), 2u);
  EXPECT_THAT(documents[0], HasSubstr("<usb_port_name><string>USB001</string>"));
  EXPECT_THAT(documents[0], HasSubstr("<port_name><string>USB001</string>"));
  // This device's Location is USB002, yet its port name stays empty: the name is taken from the
  // port number, not from the location.
  EXPECT_THAT(documents[1], HasSubstr("<usb_port_name><string></string>"));  // port number 0
  // A USB printer's record, as handed out, selects it: neither has an address.
  std::vector<WCHAR> second(8192);
  DWORD bytes = 0;
  ASSERT_TRUE(engine_->GetFirstTarget(second.data(), 16384, &bytes));
  ASSERT_TRUE(engine_->GetNextTarget(second.data(), 16384, &bytes));
  // A record that matches a listed target needs no completing, so the call succeeds without an
  // output buffer or a size.
  EXPECT_EQ(engine_->SetTarget(second.data(), nullptr, 0, nullptr), TRUE);
  EXPECT_EQ(SelectedIndex(), 1);
}

TEST_F(TargetsTest, UsbSearchWithoutPrintersAnswersNothing) {
  RegisterUsb("");
  NetworkSearchFound();
  // Together with the network targets this leaves old entries in both lists, so the test shows
  // that a search finding nothing still empties them.
  engine_->m_targetList.push_back(std::make_unique<DeviceRecord>());
  EXPECT_EQ(engine_->EnumTarget(Request("EnumTarget/usb-connection").c_str()), 0);
  EXPECT_TRUE(engine_->m_targetRecords.empty());
  // An arbitrary starting value: with no record to hand out, the size must be left untouched.
  DWORD needed = 12345;
  EXPECT_FALSE(engine_->GetFirstTarget(nullptr, 0, &needed));
  EXPECT_EQ(needed, 12345u);
}

TEST_F(TargetsTest, RequestsThatSearchNothingKeepThePreviousList) {
  RegisterUsb(UsbInterface("01", "Port Number = 1\nDeviceId = MFG:Orbel;MDL:Lumeno 4100;\n"));
  PjlPrinter printer(UnixSocket{Peer()}, {});
  ASSERT_EQ(engine_->EnumTarget(Request("EnumTarget/usb-connection").c_str()), 1);
  printer.Finish();
  struct Case {
    const char* name;
    std::u16string request;
    INT kind;  // afterwards
  } cases[] = {
      {"unknown title", u"<root><title>Bluetooth Connection</title></root>", kConnectionUsb},
      {"unreadable", u"<root><title>USB Connection", kConnectionUsb},
      {"Use an Existing Port", Request("EnumTarget/use-an-existing-port"), kConnectionExistingPort},
  };
  // An unknown title or an unreadable request leaves the connection kind as it was, whereas the
  // existing-port request changes it. The printer found earlier must still be handed out after
  // each of them.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(engine_->EnumTarget(c.request.c_str()), 0);
    EXPECT_EQ(engine_->m_connectionKind, c.kind);
    std::vector<std::string> documents = Walk();
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_THAT(documents[0], HasSubstr("<model>Orbel Lumeno 4100</model>"));
  }
  EXPECT_EQ(engine_->EnumTarget(nullptr), 0);
  EXPECT_THAT(ReadLog(), HasSubstr("CCommunicationIml::EnumTarget end"));
}

// The installer's record against the targets of a network search.
TEST_F(TargetsTest, SetTargetFindsTheTargetOfTheRecord) {
  // Model, MAC and address must all agree. Letter case, the colons in the MAC and a maker's name
  // present on one side only make no difference, and a target without an IPv4 address is compared
  // by IPv6. The last three rows each change one part, and each must give FALSE without adding a
  // target.
  struct Case {
    const char* name;
    std::u16string record;
    int selected;  // index, -1 none
  } cases[] = {
      {"same record", Record("Orbel Lumeno 4200", "00:1B:2C:3D:4E:5F", "192.168.1.20"), 0},
      {"record without the maker's name", Record("Lumeno 4200", "00:1B:2C:3D:4E:5F", "192.168.1.20"), 0},
      {"record with the maker's name, target without",
       Record("Orbel Lumeno 4100", "00:50:C2:29:41:00", "192.168.1.21"), 1},
      {"model in other case, MAC in lower case", Record("ORBEL lumeno 4200", "00:1b:2c:3d:4e:5f", "192.168.1.20"), 0},
      {"target's lower-case MAC, record's upper case",
       Record("Orbel Lumeno 4300", "00:50:C2:29:43:00", "", "fe80::4300"), 2},
      {"IPv6 target by the record's IPv6 text",
       Record("Orbel Lumeno 4300", "00:50:c2:29:43:00", "10.0.0.9", "fe80::4300"), 2},
      {"other MAC", Record("Orbel Lumeno 4200", "00:1B:2C:3D:4E:00", "192.168.1.20"), -1},
      {"other address", Record("Orbel Lumeno 4200", "00:1B:2C:3D:4E:5F", "192.168.1.99"), -1},
      {"other model", Record("Orbel Lumeno 4300", "00:1B:2C:3D:4E:5F", "192.168.1.20"), -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NetworkSearchFound();
    // Refilling the list may reuse its storage, so the pointer from the previous row could seem to
    // select an entry; it is cleared to make -1 meaningful.
    engine_->m_currentTarget = nullptr;
    std::vector<WCHAR> out(8192, u'\0');
    DWORD needed = 0;
    EXPECT_EQ(engine_->SetTarget(c.record.c_str(), out.data(), 16384, &needed), c.selected >= 0 ? TRUE : FALSE);
    EXPECT_EQ(SelectedIndex(), c.selected);
    EXPECT_EQ(out[0], u'\0');  // a found record is not answered
    EXPECT_EQ(engine_->m_targetRecords.size(), 3u);
  }
}

TEST_F(TargetsTest, AddressOnlyRecordIsCompletedFromItsTarget) {
  NetworkSearchFound();
  std::u16string record = Record("", "", "192.168.1.21");
  DWORD needed = 0;
  // The first call only asks for the size. It already finds the target but must select nothing,
  // because the completed record has not reached the caller.
  ASSERT_FALSE(engine_->SetTarget(record.c_str(), nullptr, 0, &needed));
  EXPECT_EQ(SelectedIndex(), -1);
  const DWORD size = needed;
  std::vector<WCHAR> out(8192, u'\0');
  EXPECT_FALSE(engine_->SetTarget(record.c_str(), out.data(), size - 1, &needed));
  EXPECT_EQ(needed, size);
  ASSERT_TRUE(engine_->SetTarget(record.c_str(), out.data(), size, &needed));
  EXPECT_EQ(SelectedIndex(), 1);
  // The size covers the terminator: two bytes for each character plus two. The UTF-8 length can
  // stand for the character count because this document is plain ASCII.
  EXPECT_EQ(pal::ToUtf8(out.data()).size() * 2 + 2, size);
  std::string document = Compact(out.data());
  EXPECT_THAT(document, HasSubstr("<model>Lumeno 4100</model>"));
  EXPECT_THAT(document, HasSubstr("<mac><string>00:50:C2:29:41:00</string>"));
  EXPECT_THAT(document, HasSubstr("<port_name><string>192.168.1.21</string>"));
  // The engine keeps the completed record as the selected device, not the address-only one it was
  // given.
  EXPECT_EQ(engine::FieldText(engine_->m_selectedDevice->model), u"Lumeno 4100");
  // Without a size to report nothing is answered, so nothing is completed.
  engine_->m_currentTarget = nullptr;
  EXPECT_FALSE(engine_->SetTarget(record.c_str(), out.data(), size, nullptr));
  EXPECT_EQ(SelectedIndex(), -1);
}

// A typed IPv6 address must not pick a target that has no address at all.
TEST_F(TargetsTest, AddressOnlyRecordNeverMatchesATargetWithoutAddress) {
  // Both the record and this target have an empty IPv4 address; comparing those two blanks as
  // equal would wrongly select the printer.
  engine_->m_connectionKind = kConnectionUsb;
  CTargetInfo usb = Target(u"Orbel Lumeno 4100", u"", u"");
  usb.usbPortNumber = 1;
  engine_->m_targetRecords = {usb};
  std::vector<WCHAR> out(8192, u'\0');
  DWORD needed = 0;
  EXPECT_FALSE(engine_->SetTarget(Record("", "", "", "fe80::9").c_str(), out.data(), 16384, &needed));
  EXPECT_EQ(SelectedIndex(), -1);
}

TEST_F(TargetsTest, HandTypedRecordBecomesATargetOfItsOwnAfterANetworkSearch) {
  // The record has a model and an address but no MAC, and its address belongs to no listed target.
  // With each of these kinds it is added to the list and selected.
  for (INT kind : {kConnectionNetwork, kConnectionWsd, kConnectionNetworkWithWsd, kConnectionExistingPort}) {
    SCOPED_TRACE(kind);
    NetworkSearchFound();
    engine_->m_connectionKind = kind;
    std::u16string record = Record("Orbel Lumeno 4200", "", "192.168.1.77");
    std::vector<WCHAR> out(8192, u'\0');
    DWORD needed = 0;
    ASSERT_TRUE(engine_->SetTarget(record.c_str(), out.data(), 16384, &needed));
    EXPECT_EQ(out[0], u'\0');
    ASSERT_EQ(engine_->m_targetRecords.size(), 4u);
    // Valid only until the next SetTarget call, which adds another target and may move the list's
    // storage.
    const CTargetInfo& added = engine_->m_targetRecords.back();
    EXPECT_EQ(SelectedIndex(), 3);
    EXPECT_EQ(added.ipv4Address, u"192.168.1.77");
    EXPECT_EQ(added.connectionKind, kind);
    EXPECT_EQ(added.matchable, 0);
    // Never matched again: the same record adds a second target.
    ASSERT_TRUE(engine_->SetTarget(record.c_str(), out.data(), 16384, &needed));
    EXPECT_EQ(engine_->m_targetRecords.size(), 5u);
    // Only the newest target is flagged; the first copy, at index 3, has lost its selection.
    EXPECT_EQ(SelectedFlags(), (std::vector<INT>{0, 0, 0, 0, 1}));
  }
}

// After a USB search a typed address has to be identified by asking the
// printer; an address nobody answers at gives FALSE.
TEST_F(TargetsTest, TypedAddressAfterAUsbSearchIsNotTakenUnidentified) {
  // Under these kinds a record of the same form as in the previous test is refused, and the list
  // keeps its three targets. The loopback address keeps any query on the machine running the test.
  for (INT kind : {kConnectionUsb, kConnectionUsbWifiSetup, kConnectionWpsStaticPin}) {
    SCOPED_TRACE(kind);
    NetworkSearchFound();
    engine_->m_connectionKind = kind;
    std::vector<WCHAR> out(8192, u'\0');
    DWORD needed = 0;
    EXPECT_FALSE(engine_->SetTarget(Record("Orbel Lumeno 4200", "", "127.0.0.1").c_str(), out.data(), 16384, &needed));
    EXPECT_EQ(engine_->m_targetRecords.size(), 3u);
    EXPECT_EQ(SelectedIndex(), -1);
  }
}

// With a null input document, the second argument is read as the record instead of being filled
// with an answer. The selected record is replaced while the selected target stays the same.
TEST_F(TargetsTest, NullInputDocumentReplacesOnlyTheSelectedRecord) {
  NetworkSearchFound();
  ASSERT_TRUE(engine_->SetTarget(Record("Orbel Lumeno 4200", "00:1B:2C:3D:4E:5F", "192.168.1.20").c_str(), nullptr,
                                 0, nullptr));
  std::u16string given = Request("SetTarget/device-record");
  // A writable copy, because the parameter is an output buffer in the other form of the call. The
  // terminator is added by hand and counted in the size passed.
  std::vector<WCHAR> out(given.begin(), given.end());
  out.push_back(u'\0');
  DWORD needed = 0;
  EXPECT_TRUE(engine_->SetTarget(nullptr, out.data(), static_cast<DWORD>(out.size() * 2), &needed));
  EXPECT_EQ(engine::FieldText(engine_->m_selectedDevice->nodeName), u"lumeno-4200");
  EXPECT_EQ(engine::FieldText(engine_->m_selectedDevice->portName), u"IP_192.168.1.20");
  EXPECT_EQ(SelectedIndex(), 0);
  EXPECT_EQ(needed, 0u);
  EXPECT_FALSE(engine_->SetTarget(nullptr, nullptr, 0, &needed));
  std::u16string broken = u"<root><device>";
  EXPECT_FALSE(engine_->SetTarget(nullptr, broken.data(), 64, &needed));
  EXPECT_FALSE(engine_->SetTarget(broken.c_str(), out.data(), 64, &needed));
  // None of the refused calls may have disturbed the record stored before them.
  EXPECT_EQ(engine::FieldText(engine_->m_selectedDevice->nodeName), u"lumeno-4200");
}

// The record may fill the caller's buffer to its end without a terminator:
// it is read no further than the buffer's size.
TEST_F(TargetsTest, NullInputDocumentIsReadNoFurtherThanItsBuffer) {
  NetworkSearchFound();
  ASSERT_TRUE(engine_->SetTarget(Record("Orbel Lumeno 4200", "00:1B:2C:3D:4E:5F", "192.168.1.20").c_str(), nullptr,
                                 0, nullptr));
  const std::u16string given = Request("SetTarget/device-record");
  // The array has exactly the record's length, with no terminator and no spare room, so a read
  // beyond the given size would leave the allocation.
  auto exact = std::make_unique<WCHAR[]>(given.size());
  std::copy(given.begin(), given.end(), exact.get());
  DWORD needed = 0;
  // Sizes are in bytes: twice the character count covers the whole record, while the bare count
  // used further down covers only its first half.
  EXPECT_TRUE(engine_->SetTarget(nullptr, exact.get(), static_cast<DWORD>(given.size() * 2), &needed));
  EXPECT_EQ(engine::FieldText(engine_->m_selectedDevice->nodeName), u"lumeno-4200");
  // A size that cuts the record short leaves a document that does not load.
  EXPECT_FALSE(engine_->SetTarget(nullptr, exact.get(), static_cast<DWORD>(given.size()), &needed));
}

TEST_F(TargetsTest, SelectingAnotherTargetDeselectsTheEarlierOne) {
  NetworkSearchFound();
  ASSERT_TRUE(engine_->SetTarget(Record("Orbel Lumeno 4200", "00:1B:2C:3D:4E:5F", "192.168.1.20").c_str(), nullptr,
                                 0, nullptr));
  // Checked between the two selections, so the later result proves that the first flag was set and
  // then cleared.
  EXPECT_EQ(SelectedFlags(), (std::vector<INT>{1, 0, 0}));
  ASSERT_TRUE(engine_->SetTarget(Record("Lumeno 4100", "00:50:C2:29:41:00", "192.168.1.21").c_str(), nullptr, 0,
                                 nullptr));
  EXPECT_EQ(SelectedFlags(), (std::vector<INT>{0, 1, 0}));
  EXPECT_EQ(SelectedIndex(), 1);
  std::string log = ReadLog();
  EXPECT_THAT(log, HasSubstr("CCommunicationIml::SetTarget start"));
  EXPECT_THAT(log, HasSubstr("CCommunicationIml::SetTarget end"));
}

TEST_F(TargetsTest, UserCountryComesFromTheSystem) {
  struct Case {
    const char* nation;
    INT result, country;
  } cases[] = {{"122", 1, 122}, {"244", 1, 244}, {nullptr, 0, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nation ? c.nation : "unset");
    if (c.nation) {
      sandbox_.Set("geoid", c.nation);
    } else {
      // The setting from the previous row is still in place, so it has to be removed to test the
      // case where no country is known.
      pal::SetSetting("geoid", std::nullopt);
    }
    // Starts at 0 so that the -1 expected on failure can only have been written by the call.
    INT country = 0;
    EXPECT_EQ(GetUserCountryId(country), c.result);
    EXPECT_EQ(country, c.country);
  }
}

// While the library is absent, loading leaves the handle null and freeing that null handle returns
// 0. Once it is there, freeing returns a nonzero value and sets the handle back to null, so it
// cannot be used again by mistake.
TEST_F(TargetsTest, AddressLibraryIsLoadedFromTheSubFolderWhenThere) {
  HMODULE library = nullptr;
  LoadIpQueryLibrary(library);
  EXPECT_EQ(library, nullptr);
  EXPECT_EQ(FreeIpQueryLibrary(library), 0);
  std::filesystem::create_directories(ComDll() / "SubDLL");
  // Only loading and freeing are tested, so a copy of the engine's own module under the library's
  // name is enough.
  std::filesystem::copy_file(SETUPENGINE_MODULE_PATH, ComDll() / "SubDLL" / "ipquery.dll");
  LoadIpQueryLibrary(library);
  ASSERT_NE(library, nullptr);
  EXPECT_NE(FreeIpQueryLibrary(library), 0);
  EXPECT_EQ(library, nullptr);
}

}  // namespace
}  // namespace setupengine::test
