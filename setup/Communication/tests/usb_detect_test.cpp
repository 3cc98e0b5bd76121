// USB printers around an installation: the wireless MAC read over PJL from
// the scripted printer behind a registered device, and the clean-up of stale
// device nodes before plug and play.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "detect/UsbDetect.h"
#include "engine/EngineLog.h"
#include "net_peers.h"
#include "pal/spooler.h"
#include "pal/strings.h"
#include "support.h"

namespace setupengine::test {
namespace {

const char kInterface[] = "{28D78FAD-5A12-11D1-AE5B-0000F803A8C2}";

class UsbDetectTest : public LoggedInstallationTest {
 protected:
  std::string Peer() const { return (root() / "printer.sock").string(); }
  void Register(const std::string& text) { std::ofstream(root() / "devices.ini") << text; }
  std::string UsbPrinter() const {
    return std::string("[USB\\VID_2F4C&PID_1410\\0001]\nInterface = ") + kInterface +
           "\nDevicePath = \\\\?\\usb#vid_2f4c&pid_1410#0001#" + kInterface + "\nPeer = " + Peer() +
           "\nService = usbprint\nLocation = USB001\nPort Number = 1\n";
  }
  std::vector<std::string> InstanceIds() {
    std::vector<std::string> ids;
    HDEVINFO set = SetupDiGetClassDevsW(nullptr, nullptr, nullptr, DIGCF_ALLCLASSES);
    SP_DEVINFO_DATA info{sizeof info, {}, 0, 0};
    for (DWORD i = 0; SetupDiEnumDeviceInfo(set, i, &info); ++i) {
      WCHAR id[MAX_PATH];
      SetupDiGetDeviceInstanceIdW(set, &info, id, MAX_PATH, nullptr);
      ids.push_back(pal::ToUtf8(id));
    }
    SetupDiDestroyDeviceInfoList(set);
    return ids;
  }
};

TEST_F(UsbDetectTest, WirelessMacIsTakenOnlyAsHexDigits) {
  struct Case {
    const char* name;
    std::vector<PjlStep> script;
    BOOL read;
    std::u16string mac;
    const char* logLine;
  } cases[] = {
      {"hex digits", {{"@PJL INFO WLMACADDRESS\r\n00A0deADbeef\r\n\f", 0, false}}, TRUE, u"00A0deADbeef", nullptr},
      {"a colon between the digits", {{"@PJL INFO WLMACADDRESS\r\n00:A0:DE:AD:BE:EF\r\n\f", 0, false}}, FALSE, u"",
       "Error: Incorrect mac address received"},
      {"silent printer", {}, FALSE, u"",
       "Error: Unable to send command '@PJL INFO WLMACADDRESS\\r\\n' to printer via USB"},
  };
  Register(UsbPrinter());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PjlPrinter printer(UnixSocket{Peer()}, c.script);
    CUSBConnectEx usb;
    ASSERT_TRUE(usb.EnumPrinterInterfaces());
    usb.currentIndex = 0;
    std::u16string mac;
    EXPECT_EQ(GetWirelessMacFromUsb(&usb, &mac), c.read);
    EXPECT_EQ(mac, c.mac);
    if (c.logLine) {
      EXPECT_NE(ReadLog().find(c.logLine), std::string::npos) << ReadLog();
    }
    printer.Finish();
    std::filesystem::remove(Peer());
  }
  EXPECT_FALSE(GetWirelessMacFromUsb(nullptr, nullptr));
  EXPECT_NE(ReadLog().find("Error: Call with null argument"), std::string::npos);
}

std::string Interface(const std::string& n, const std::string& peer, const std::string& extra) {
  return "[USB\\VID_2F4C&PID_14" + n + "\\00" + n + "]\nInterface = " + kInterface + "\nDevicePath = \\\\?\\usb#" + n +
         "\nPeer = " + peer + "\nService = usbprint\nLocation = USB0" + n + "\n" + extra;
}

TEST_F(UsbDetectTest, RegisteredSetListsSupportedPrintersAndPassesOverUnreadableOnes) {
  Register(Interface("01", Peer(), "Port Number = 1\nDeviceId = MFG:Orbel;MDL:Lumeno 4100;\n") +
           Interface("02", Peer(), "Port Number = 2\nDeviceId = MFG:Other;MDL:Other 9;\n") +
           Interface("03", Peer(), "Port Number = 3\n") +
           Interface("04", Peer(), "Port Number = 4\nDeviceId = MFG:Orbel;CMD:PJL;\n") +
           Interface("05", Peer(), "DeviceId = MFG:Orbel ;MDL:Lumeno 4300;\n"));
  PjlPrinter printer(UnixSocket{Peer()}, {});
  CDeviceSupportInfo info;
  info.version = 4;
  info.deviceIdModels = {u"LUMENO 4100", u"Lumeno 4300"};
  LoadSpoolerFixture();
  std::vector<CTargetInfo> targets(1);  // one found before stays
  EXPECT_EQ(EnumUSBPrinters(targets, info, kConnectionUsb), 3);
  // The local printer on USB001 no longer asks the printer in both
  // directions; the others keep their setting.
  EXPECT_EQ(PrinterAttributes(u"Lumeno 4100 Fax") & PRINTER_ATTRIBUTE_ENABLE_BIDI, 0u);
  EXPECT_NE(PrinterAttributes(u"Lumeno 4200 (Office)") & PRINTER_ATTRIBUTE_ENABLE_BIDI, 0u);
  ASSERT_EQ(targets.size(), 3u);
  struct Want {
    std::u16string path;
    INT port;
    std::u16string model;
  } want[] = {{u"\\\\?\\usb#01", 1, u"Orbel Lumeno 4100"}, {u"\\\\?\\usb#05", 0, u"Orbel Lumeno 4300"}};
  for (size_t i = 0; i < 2; ++i) {
    const CTargetInfo& t = targets[i + 1];
    EXPECT_EQ(t.connectionKind, kConnectionUsb);
    EXPECT_EQ(t.devicePath, want[i].path);
    EXPECT_EQ(t.usbPortNumber, want[i].port);
    EXPECT_EQ(t.model, want[i].model);
    EXPECT_EQ(t.macAddress, u"");
  }
  printer.Finish();
}

TEST_F(UsbDetectTest, OlderDeviceDataChecksTheNameOrTheLocation) {
  Register(Interface("01", Peer(), "Port Number = 7\nDeviceId = MFG:Orbel;MDL:Lumeno 4100;\n"));
  PjlPrinter printer(UnixSocket{Peer()}, {});
  struct Case {
    const char* version;
    std::vector<std::u16string> usbIds, locations;
    INT found;
  } cases[] = {
      {"10.0.19045", {u"\"Orbel Lumeno 4100\""}, {}, 1},
      {"10.0.19045", {u"Orbel Lumeno 4200"}, {u"USB001"}, 0},
      {"5.1.2600", {}, {u"usb001"}, 1},
      {"5.1.2600", {u"Orbel Lumeno 4100"}, {u"USB002"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.version) + " " + std::to_string(c.found));
    sandbox_.Set("windows.version", c.version);
    CDeviceSupportInfo info;
    info.version = 3;
    info.usbIds = c.usbIds;
    info.usbLocations = c.locations;
    std::vector<CTargetInfo> targets;
    EXPECT_EQ(EnumUSBPrinters(targets, info, kConnectionUsb), c.found);
    if (c.found) {
      EXPECT_EQ(targets[0].usbPortNumber, 7);
    }
  }
  printer.Finish();
}

TEST_F(UsbDetectTest, WifiSetupReadsTheMacIntoTheTarget) {
  Register(Interface("01", Peer(), "Port Number = 1\nDeviceId = MFG:Orbel;MDL:Lumeno 4100;\n"));
  PjlPrinter printer(UnixSocket{Peer()}, {{"@PJL INFO WLMACADDRESS\r\n00A0DEADBEEF\r\n\f", 0, false}});
  CDeviceSupportInfo info;
  info.version = 4;
  info.deviceIdModels = {u"Lumeno 4100"};
  std::vector<CTargetInfo> targets;
  EXPECT_EQ(EnumUSBPrinters(targets, info, kConnectionUsbWifiSetup), 1);
  ASSERT_EQ(targets.size(), 1u);
  EXPECT_EQ(targets[0].macAddress, u"00A0DEADBEEF");
  EXPECT_NE(ReadLog().find("Finish GetWirelessMacAddressFromUSB : Mac Address = 00A0DEADBEEF"), std::string::npos);
  printer.Finish();
}

TEST_F(UsbDetectTest, NoUsbPrinterKeepsTheListAsItWas) {
  std::vector<CTargetInfo> targets(2);
  EXPECT_EQ(EnumUSBPrinters(targets, CDeviceSupportInfo{}, kConnectionUsb), 2);
  EXPECT_NE(ReadLog().find("Did not find any USB Printer"), std::string::npos);
}

TEST_F(UsbDetectTest, CleanUpRemovesOnlyNeverInstalledNodesOfTheScannerId) {
  const std::string devices = UsbPrinter() +
                              "[USB\\VID_2F4C&PID_2410\\0002]\nHardwareId = USB\\VID_2F4C&PID_2410\nInstalled = 0\n"
                              "[USB\\VID_2F4C&PID_2410\\0003]\nHardwareId = USB\\VID_2F4C&PID_2410\nClass = Image\n"
                              "[USB\\VID_2F4C&PID_2420\\0004]\nInstalled = 0\n";
  const std::vector<std::string> all = {"USB\\VID_2F4C&PID_1410\\0001", "USB\\VID_2F4C&PID_2410\\0002",
                                        "USB\\VID_2F4C&PID_2410\\0003", "USB\\VID_2F4C&PID_2420\\0004"};
  struct Case {
    const char* name;
    const char* version;
    BOOL cleanUp;
    BOOL result;
    std::vector<std::string> left;
  } cases[] = {
      {"switch on", "10.0.19045", TRUE, TRUE, {all[0], all[2], all[3]}},
      {"switch off: none removed, the rescan still runs", "10.0.19045", FALSE, TRUE, all},
      {"Windows NT 4 does nothing", "4.0.1381", TRUE, FALSE, all},
  };
  ModelInfo model{};
  std::u16string(u"Lumeno 4100").copy(model.modelName, kModelFieldChars - 1);
  std::u16string(u"VID_2F4C&PID_2410").copy(model.scnVidPid, kModelFieldChars - 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sandbox_.Set("windows.version", c.version);
    Register(devices);
    CDetect detect;
    detect.SetModelInfo(model, FALSE, c.cleanUp);
    EXPECT_EQ(CleanUpStaleDevices(detect), c.result);
    EXPECT_EQ(InstanceIds(), c.left);
  }
}

TEST_F(UsbDetectTest, RemovalByModelTakesTheBusDescriptionOrTheFirstRelation) {
  const std::string devices =
      "[USB\\VID_2F4C&PID_1410\\0011]\nBusReportedDeviceDesc =   Lumeno 4100  \n"
      "[USB\\VID_2F4C&PID_1410\\0012]\nBusRelations = USBPRINT\\Lumeno_4100\\7&1|USBPRINT\\Other\n"
      "[USB\\VID_2F4C&PID_1420\\0013]\nBusReportedDeviceDesc = Lumeno 4200\n"
      "[ROOT\\PRINTER\\0014]\nBusReportedDeviceDesc = Lumeno 4100\n"
      "[USB\\VID_2F4C&PID_1410\\0015]\nBusRelations = USBPRINT\\Other|USBPRINT\\Lumeno_4100\n";
  const std::vector<std::string> all = {"USB\\VID_2F4C&PID_1410\\0011", "USB\\VID_2F4C&PID_1410\\0012",
                                        "USB\\VID_2F4C&PID_1420\\0013", "ROOT\\PRINTER\\0014",
                                        "USB\\VID_2F4C&PID_1410\\0015"};
  struct Case {
    const char* name;
    BOOL byDescription;
    std::vector<std::string> left;
  } cases[] = {
      {"matching on", TRUE, {all[2], all[3], all[4]}},
      {"matching off", FALSE, all},
  };
  ModelInfo model{};
  std::u16string(u"Lumeno 4100").copy(model.modelName, kModelFieldChars - 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Register(devices);
    CDetect detect;
    detect.SetModelInfo(model, c.byDescription, TRUE);
    ASSERT_TRUE(detect.EnumPresentDevices());
    EXPECT_TRUE(detect.RemoveDevicesByModel());
    EXPECT_EQ(InstanceIds(), c.left);
  }
  CDetect unnamed;
  ASSERT_TRUE(unnamed.EnumPresentDevices());
  EXPECT_FALSE(unnamed.RemoveDevicesByModel());
}

TEST_F(UsbDetectTest, EmptyScannerIdRemovesNothing) {
  Register("[USB\\VID_1\\1]\nInstalled = 0\n");
  CDetect detect;
  ASSERT_TRUE(detect.EnumPresentDevices());
  EXPECT_EQ(detect.devices.size(), 1u);
  EXPECT_FALSE(detect.RemoveDevicesByScannerId());
  EXPECT_EQ(InstanceIds().size(), 1u);
}

}  // namespace
}  // namespace setupengine::test
