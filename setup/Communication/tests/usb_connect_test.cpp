// PJL over USB through the class driver's interface: the printers the machine
// lists, and exchanges with the scripted printer behind a registered device.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "inquiries.h"
#include "net_peers.h"
#include "pal/strings.h"
#include "pal/time.h"
#include "pjl/USBConnect.h"
#include "support.h"

namespace setupengine::test {
namespace {

const std::string kUel = "\x1b%-12345X";
const std::string kInfoIdReply = "@PJL INFO ID\r\n\"Orbel Lumeno 4200\"\r\n\f";
const char kInterface[] = "{28D78FAD-5A12-11D1-AE5B-0000F803A8C2}";

class UsbConnectTest : public pal::test::SandboxTest {
 protected:
  std::string Peer() const { return (root() / "printer.sock").string(); }

  // Registers the devices given as (instance, device path, further lines).
  void Register(const std::vector<std::string>& sections) {
    std::ofstream out(root() / "devices.ini");
    for (const auto& s : sections) out << s;
  }
  std::string Printer(const std::string& n, const std::string& extra) const {
    return "[USB\\VID_2F4C&PID_141" + n + "\\000" + n + "]\nInterface = " + kInterface +
           "\nDevicePath = \\\\?\\usb#vid_2f4c&pid_141" + n + "#000" + n + "#" + kInterface + "\nPeer = " + Peer() +
           "\nReadTimeout = 200\n" + extra;
  }
  // The scripted printer listening, and the connection on the machine's
  // first printer interface.
  static void SelectFirstInterface(const PjlPrinter& printer, CUSBConnect& usb) {
    ASSERT_TRUE(printer.listening());
    ASSERT_TRUE(usb.EnumPrinterInterfaces());
    usb.currentIndex = 0;
  }
};

TEST_F(UsbConnectTest, OnlyUsbprintInterfacesWithShortTextsAreListedWithTheirPorts) {
  Register({Printer("1", "Service = usbprint\nLocation = USB001\nPort Number = 1\n"),
            Printer("2", "Service = usbscan\nLocation = USB002\n"),
            Printer("3", "Service = usbprint\nLocation = " + std::string(300, 'L') + "\n"),
            Printer("4", "Service = usbprint\nLocation = Port_#0004.Hub_#0001\n"),
            Printer("5", "Service = UsbPrint\nLocation = USB005\n"),
            Printer("6", "Service = usbprint\n")});
  CUSBConnect usb;
  ASSERT_TRUE(usb.EnumPrinterInterfaces());
  ASSERT_EQ(usb.interfaces.size(), 2u);
  EXPECT_EQ(std::u16string(usb.interfaces[0].location), u"USB001");
  EXPECT_EQ(usb.interfaces[0].portNumber, 1u);
  EXPECT_EQ(std::u16string(usb.interfaces[1].location), u"Port_#0004.Hub_#0001");
  EXPECT_EQ(usb.interfaces[1].portNumber, 0u) << "no Port Number value";

  std::u16string text = u"x";
  EXPECT_TRUE(usb.GetLocation(text));
  EXPECT_EQ(text, u"") << "index -1";
  EXPECT_FALSE(usb.Open(nullptr));
  usb.currentIndex = 1;
  EXPECT_TRUE(usb.GetDevicePath(text));
  EXPECT_EQ(pal::ToUtf8(text), "\\\\?\\usb#vid_2f4c&pid_1414#0004#" + std::string(kInterface));
}

TEST_F(UsbConnectTest, AMachineWithoutUsbPrintersListsNone) {
  CUSBConnect usb;
  EXPECT_FALSE(usb.EnumPrinterInterfaces());
  EXPECT_TRUE(usb.interfaces.empty());
}

TEST_F(UsbConnectTest, PlainExchangesWithTheScriptedPrinter) {
  struct Case {
    const char* name;
    std::u16string command;
    std::vector<PjlStep> script;
    int attempts;
    BOOL answered;
    std::string reply;
    double maxSeconds;
  } cases[] = {
      {"reply in pieces is collected up to the form feed", u"@PJL INFO ID\r\n",
       {{"@PJL INFO ID\r\n", 100, false}, {"\"Orbel Lumeno 4200\"\r\n\f", 0, false}}, 3, TRUE, kInfoIdReply, 0.9},
      {"silent device: every attempt waits and reads nothing", u"@PJL INFO ID\r\n", {}, 3, FALSE, "", 3.0},
  };
  Register({Printer("1", "Service = usbprint\nLocation = USB001\n")});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PjlPrinter printer(UnixSocket{Peer()}, c.script);
    CUSBConnect usb;
    ASSERT_NO_FATAL_FAILURE(SelectFirstInterface(printer, usb));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(usb.Exchange(nullptr, c.command, 100, c.attempts, nullptr), c.answered);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(pal::ToUtf8(usb.exchange.reply()), c.reply);
    EXPECT_LE(seconds, c.maxSeconds);
    EXPECT_EQ(usb.device, INVALID_HANDLE_VALUE) << "closed after the exchange";
    EXPECT_EQ(printer.Finish(), kUel + pal::ToUtf8(c.command) + kUel);
    std::filesystem::remove(Peer());
  }
}

TEST_F(UsbConnectTest, SeveralInquiriesAreCollectedOverThePlainConnection) {
  const InquiryCase cases[] = {
      {"both sections in pieces",
       {{kCountrySection + "@PJL IN", 100, false}, {"FO ID\r\n\"Orbel Lumeno 4200\"\r\n\f", 0, false}}, TRUE, kCountry,
       kModel},
      {"one reply holding both, in another order", {{kInfoIdSection + kCountrySection, 0, false}}, TRUE, kCountry,
       kModel},
      {"an inquiry the printer does not know", {{kUnknownCountrySection + kInfoIdSection, 0, false}}, TRUE,
       InquiryValues{}, kModel},
      {"silent device", {}, FALSE, kUnset, kUnset},
  };
  Register({Printer("1", "Service = usbprint\nLocation = USB001\n")});
  for (const InquiryCase& c : cases) {
    SCOPED_TRACE(c.name);
    PjlPrinter printer(UnixSocket{Peer()}, c.script);
    CUSBConnect usb;
    ASSERT_NO_FATAL_FAILURE(SelectFirstInterface(printer, usb));
    std::vector<PjlReplyItem> items = UnansweredInquiries();
    EXPECT_EQ(usb.ExchangeReplies(nullptr, kTwoInquiries, items, 100, 2), c.result);
    EXPECT_EQ(items[0].values, c.first);
    EXPECT_EQ(items[1].values, c.second);
    EXPECT_EQ(usb.device, INVALID_HANDLE_VALUE);
    EXPECT_EQ(printer.Finish(), kUel + pal::ToUtf8(kTwoInquiries) + kUel);
    std::filesystem::remove(Peer());
  }
}

// A device that sends without end holds the engine no longer than the
// reply's bounds, and no further attempt goes on reading it.
TEST_F(UsbConnectTest, AReplyThatNeverEndsIsCutAtItsSizeOrTime) {
  struct Case {
    const char* name;
    std::vector<PjlStep> script;
    bool inquiries;
  } cases[] = {
      {"endless text, one inquiry", std::vector<PjlStep>(3000, PjlStep{std::string(1000, 'x')}), false},
      {"endless text, two inquiries", std::vector<PjlStep>(3000, PjlStep{std::string(1000, 'x')}), true},
      {"a dribble that never ends", std::vector<PjlStep>(400, PjlStep{"xy", 20, false, 1000}), true},
  };
  Register({Printer("1", "Service = usbprint\nLocation = USB001\n")});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PjlPrinter printer(UnixSocket{Peer()}, c.script);
    CUSBConnect usb;
    ASSERT_NO_FATAL_FAILURE(SelectFirstInterface(printer, usb));
    std::vector<PjlReplyItem> items = UnansweredInquiries();
    const auto start = std::chrono::steady_clock::now();
    const BOOL result = c.inquiries ? usb.ExchangeReplies(nullptr, kTwoInquiries, items, 100, 30)
                                    : usb.Exchange(nullptr, u"@PJL INFO ID\r\n", 100, 30, nullptr);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(result, FALSE);
    EXPECT_LE(usb.exchange.reply().size(), kPjlReplyLimitBytes + 1024);
    EXPECT_LT(seconds, 3.0);
    printer.Finish();
    std::filesystem::remove(Peer());
  }
}

TEST_F(UsbConnectTest, OverlappedCommandsDrawOnOneBudget) {
  struct Case {
    const char* name;
    std::vector<PjlStep> script;
    DWORD waitMs;
    int attempts;
    BOOL answered;
    int minConnections, maxConnections;
    double maxSeconds;
  } cases[] = {
      {"an echoed reply ends the first attempt", {{kInfoIdReply, 0, false}}, 100, 3, TRUE, 1, 1, 0.9},
      {"silent device: the first read uses the budget up", {}, 100, 5, FALSE, 1, 1, 1.9},
      {"wrong replies with a wait of 500 ms: attempts capped at three",
       {{"@PJL USTATUS DEVICE\r\n\f", 0, false}}, 500, 10, FALSE, 2, 3, 3.5},
  };
  Register({Printer("1", "Service = usbprint\nLocation = USB001\n")});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PjlPrinter printer(UnixSocket{Peer()}, c.script);
    CUSBConnectEx usb;
    ASSERT_NO_FATAL_FAILURE(SelectFirstInterface(printer, usb));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(usb.SendCommand(u"@PJL INFO ID\r\n", c.waitMs, c.attempts, nullptr), c.answered);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LE(seconds, c.maxSeconds);
    EXPECT_EQ(usb.device, INVALID_HANDLE_VALUE);
    printer.Finish();
    EXPECT_GE(printer.connections(), c.minConnections);
    EXPECT_LE(printer.connections(), c.maxConnections);
    std::filesystem::remove(Peer());
  }
}

// On the test's clock the polls of a silent device spend the budget at once:
// exactly its 1000 ms of polling and the wait of 100 ms after the attempt,
// without waiting for them.
TEST_F(UsbConnectTest, SilentDeviceSpendsTheBudgetOnTheTestsClock) {
  Register({Printer("1", "Service = usbprint\nLocation = USB001\n")});
  PjlPrinter printer(UnixSocket{Peer()}, {});
  CUSBConnectEx usb;
  ASSERT_NO_FATAL_FAILURE(SelectFirstInterface(printer, usb));
  pal::testing::FreezeTickCount(true);
  const ULONGLONG ticks = GetTickCount64();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(usb.SendCommand(u"@PJL INFO ID\r\n", 100, 5, nullptr));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(GetTickCount64() - ticks, 1000u + 100u);
  pal::testing::FreezeTickCount(false);
  EXPECT_LT(seconds, 1.1) << "waited for the budget on the machine's clock";
  printer.Finish();
  EXPECT_EQ(printer.connections(), 1);
}

TEST_F(UsbConnectTest, ModelNameOfTheCurrentInterfaceFromItsDeviceId) {
  // Both readers of a device ID: the name builder takes an unclosed last
  // part, the plain model reader does not.
  struct Case {
    std::string id;
    std::u16string name;
    std::u16string plainModel;
  } cases[] = {
      {"MFG:A;MDL:B;", u"A B", u"B"},
      {"MFG:A;MDL:B", u"A B", u""},
      {"", u"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Register({Printer("1", "Service = usbprint\nLocation = USB001\n" + (c.id.empty() ? "" : "DeviceId = " + c.id + "\n"))});
    PjlPrinter printer(UnixSocket{Peer()}, {});
    CUSBConnectEx usb;
    ASSERT_TRUE(usb.EnumPrinterInterfaces());
    usb.currentIndex = 0;
    std::u16string name;
    EXPECT_EQ(usb.GetModelName(name), c.name);
    EXPECT_EQ(name, c.name);
    std::u16string model;
    usb.GetModelFromDeviceId(pal::ToUtf16(c.id), model);
    EXPECT_EQ(model, c.plainModel);
    printer.Finish();
    std::filesystem::remove(Peer());
  }
}

TEST_F(UsbConnectTest, DeviceIdIsReadOnlyWithinTheBytesReturned) {
  const std::string longId = "MFG:Orbel;MDL:" + std::string(700, 'M') + ";";
  // Exactly as long as the first buffer: the driver returns it without a zero.
  const std::string fullId = "MFG:Orbel;MDL:" + std::string(520 - 15, 'M') + ";";
  struct Case {
    const char* name;
    std::string registered;
    std::string id;
  } cases[] = {
      {"with the final ;", "DeviceId = MFG:A;MDL:B;\n", "MFG:A;MDL:B;"},
      {"without it", "DeviceId = MFG:A;MDL:B\n", "MFG:A;MDL:B"},
      {"needing a larger buffer than the first", "DeviceId = " + longId + "\n", longId},
      {"filling the first buffer, no zero after it", "DeviceId = " + fullId + "\n", fullId},
      {"unreadable", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Register({Printer("1", "Service = usbprint\nLocation = USB001\n" + c.registered)});
    PjlPrinter printer(UnixSocket{Peer()}, {});
    CUSBConnectEx usb;
    ASSERT_TRUE(usb.Open(u"\\\\?\\usb#vid_2f4c&pid_1411#0001#{28D78FAD-5A12-11D1-AE5B-0000F803A8C2}"));
    EXPECT_EQ(pal::ToUtf8(usb.QueryDeviceId()), c.id);
    usb.Close();
    printer.Finish();
    std::filesystem::remove(Peer());
  }
}

}  // namespace
}  // namespace setupengine::test
