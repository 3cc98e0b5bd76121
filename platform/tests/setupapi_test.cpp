#include "pal/setupapi.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>
#include <string>
#include <vector>

#include "pal/strings.h"
#include "pal/sync.h"
#include "sandbox.h"

namespace {

using namespace std::string_literals;

constexpr GUID kUsbPrint = {0x28D78FAD, 0x5A12, 0x11D1, {0xAE, 0x5B, 0x00, 0x00, 0xF8, 0x03, 0xA8, 0xC2}};
constexpr GUID kOther = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};

constexpr char kDevices[] =
    "; two printers, a scanner node never installed, one printer unplugged\n"
    "[USB\\VID_2F4C&PID_1410\\0001]\n"
    "Interface = {28D78FAD-5A12-11D1-AE5B-0000F803A8C2}\n"
    "DevicePath = \\\\?\\usb#vid_2f4c&pid_1410#0001#{28d78fad-5a12-11d1-ae5b-0000f803a8c2}\n"
    "Service = usbprint\n"
    "HardwareId = USB\\VID_2F4C&PID_1410&REV_0100|USB\\VID_2F4C&PID_1410\n"
    "Location = USB001\n"
    "Port Number = 7\n"
    "[USB\\VID_2F4C&PID_2410\\0002]\n"
    "HardwareId = USB\\VID_2F4C&PID_2410\n"
    "Installed = 0\n"
    "[USB\\VID_2F4C&PID_1420\\0003]\n"
    "Interface = {28d78fad-5a12-11d1-ae5b-0000f803a8c2}\n"
    "DevicePath = \\\\?\\usb#vid_2f4c&pid_1420#0003#{28d78fad-5a12-11d1-ae5b-0000f803a8c2}\n"
    "Service = usbprint\n"
    "[USB\\VID_2F4C&PID_1430\\0004]\n"
    "Interface = {28D78FAD-5A12-11D1-AE5B-0000F803A8C2}\n"
    "DevicePath = \\\\?\\usb#vid_2f4c&pid_1430#0004#{28d78fad-5a12-11d1-ae5b-0000f803a8c2}\n"
    "Present = 0\n";

class SetupApiTest : public pal::test::SandboxTest {
 protected:
  void SetUp() override { std::ofstream(root() / "devices.ini") << kDevices; }

  // The device paths of the interface set, read with the size protocol.
  static std::vector<std::string> Paths(HDEVINFO set) {
    std::vector<std::string> paths;
    SP_DEVICE_INTERFACE_DATA data{sizeof data, {}, 0, 0};
    for (DWORD i = 0; SetupDiEnumDeviceInterfaces(set, nullptr, &kUsbPrint, i, &data); ++i) {
      DWORD needed = 0;
      EXPECT_FALSE(SetupDiGetDeviceInterfaceDetailW(set, &data, nullptr, 0, &needed, nullptr));
      EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
      std::vector<BYTE> buf(needed);
      auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(buf.data());
      detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
      EXPECT_FALSE(SetupDiGetDeviceInterfaceDetailW(set, &data, detail, needed - 2, nullptr, nullptr));
      EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
      EXPECT_TRUE(SetupDiGetDeviceInterfaceDetailW(set, &data, detail, needed, nullptr, nullptr));
      paths.push_back(pal::ToUtf8(detail->DevicePath));
    }
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_ITEMS);
    return paths;
  }

  static std::u16string Property(HDEVINFO set, SP_DEVINFO_DATA* info, DWORD property, DWORD* error) {
    DWORD needed = 0, type = 0;
    *error = ERROR_SUCCESS;
    if (SetupDiGetDeviceRegistryPropertyW(set, info, property, &type, nullptr, 0, &needed)) return u"?";
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
      *error = GetLastError();
      return {};
    }
    std::vector<BYTE> buf(needed);
    EXPECT_TRUE(SetupDiGetDeviceRegistryPropertyW(set, info, property, &type, buf.data(), needed, nullptr));
    return std::u16string(reinterpret_cast<const WCHAR*>(buf.data()), needed / 2 - 1);
  }
};

TEST_F(SetupApiTest, InterfaceSetListsPresentInterfacesOfTheClassWithTheirPaths) {
  HDEVINFO set = SetupDiGetClassDevsW(&kUsbPrint, nullptr, nullptr, DIGCF_DEVICEINTERFACE | DIGCF_PRESENT);
  ASSERT_NE(set, INVALID_HANDLE_VALUE);
  EXPECT_EQ(Paths(set), (std::vector<std::string>{
                            "\\\\?\\usb#vid_2f4c&pid_1410#0001#{28d78fad-5a12-11d1-ae5b-0000f803a8c2}",
                            "\\\\?\\usb#vid_2f4c&pid_1420#0003#{28d78fad-5a12-11d1-ae5b-0000f803a8c2}"}));
  SP_DEVICE_INTERFACE_DATA data{sizeof data, {}, 0, 0};
  EXPECT_FALSE(SetupDiEnumDeviceInterfaces(set, nullptr, &kOther, 0, &data));
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_ITEMS);
  data.cbSize = 8;
  EXPECT_FALSE(SetupDiEnumDeviceInterfaces(set, nullptr, &kUsbPrint, 0, &data));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_USER_BUFFER);
  EXPECT_TRUE(SetupDiDestroyDeviceInfoList(set));

  HDEVINFO none = SetupDiGetClassDevsW(&kOther, nullptr, nullptr, DIGCF_DEVICEINTERFACE | DIGCF_PRESENT);
  EXPECT_TRUE(Paths(none).empty());
  SetupDiDestroyDeviceInfoList(none);
}

TEST_F(SetupApiTest, NoRegisteredDevicesGivesAnEmptySet) {
  std::filesystem::remove(root() / "devices.ini");
  HDEVINFO set = SetupDiGetClassDevsW(&kUsbPrint, nullptr, nullptr, DIGCF_DEVICEINTERFACE | DIGCF_PRESENT);
  ASSERT_NE(set, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(Paths(set).empty());
  SetupDiDestroyDeviceInfoList(set);
}

TEST_F(SetupApiTest, DevicePropertiesOfAnInterfaceAndMissingOnes) {
  HDEVINFO set = SetupDiGetClassDevsW(&kUsbPrint, nullptr, nullptr, DIGCF_DEVICEINTERFACE | DIGCF_PRESENT);
  SP_DEVICE_INTERFACE_DATA data{sizeof data, {}, 0, 0};
  SP_DEVINFO_DATA info{sizeof info, {}, 0, 0};
  DWORD needed = 0, error = 0;
  ASSERT_TRUE(SetupDiEnumDeviceInterfaces(set, nullptr, &kUsbPrint, 0, &data));
  SetupDiGetDeviceInterfaceDetailW(set, &data, nullptr, 0, &needed, nullptr);
  std::vector<BYTE> buf(needed);
  reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(buf.data())->cbSize = 8;
  ASSERT_TRUE(SetupDiGetDeviceInterfaceDetailW(set, &data, reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(buf.data()),
                                               needed, nullptr, &info));
  EXPECT_EQ(Property(set, &info, SPDRP_SERVICE, &error), u"usbprint");
  EXPECT_EQ(Property(set, &info, SPDRP_LOCATION_INFORMATION, &error), u"USB001");
  EXPECT_EQ(Property(set, &info, SPDRP_HARDWAREID, &error),
            u"USB\\VID_2F4C&PID_1410&REV_0100\0USB\\VID_2F4C&PID_1410\0"s);

  // The second printer has no location: the read fails with ERROR_INVALID_DATA.
  ASSERT_TRUE(SetupDiEnumDeviceInterfaces(set, nullptr, &kUsbPrint, 1, &data));
  ASSERT_TRUE(SetupDiGetDeviceInterfaceDetailW(set, &data, reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(buf.data()),
                                               needed, nullptr, &info));
  EXPECT_EQ(Property(set, &info, SPDRP_LOCATION_INFORMATION, &error), u"");
  EXPECT_EQ(error, ERROR_INVALID_DATA);
  EXPECT_EQ(Property(set, &info, 0x7777, &error), u"");
  EXPECT_EQ(error, ERROR_INVALID_REG_PROPERTY);
  SetupDiDestroyDeviceInfoList(set);
}

TEST_F(SetupApiTest, UnifiedPropertiesGiveTheBusDescriptionAndRelations) {
  std::ofstream(root() / "devices.ini") << "[USB\\VID_2F4C&PID_1410\\0001]\n"
                                           "BusReportedDeviceDesc = Lumeno 4100\n"
                                           "BusRelations = USBPRINT\\Lumeno_4100\\7&1|USBPRINT\\Other\n"
                                           "[USB\\VID_2F4C&PID_1420\\0002]\n";
  HDEVINFO set = SetupDiGetClassDevsW(nullptr, nullptr, nullptr, DIGCF_ALLCLASSES);
  SP_DEVINFO_DATA info{sizeof info, {}, 0, 0};
  ASSERT_TRUE(SetupDiEnumDeviceInfo(set, 0, &info));
  struct Case {
    const DEVPROPKEY* key;
    DEVPROPTYPE type;
    std::u16string text;
  } cases[] = {
      {&DEVPKEY_Device_BusReportedDeviceDesc, DEVPROP_TYPE_STRING, u"Lumeno 4100"},
      {&DEVPKEY_Device_BusRelations, DEVPROP_TYPE_STRING_LIST, u"USBPRINT\\Lumeno_4100\\7&1\0USBPRINT\\Other\0"s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.text));
    DWORD needed = 0;
    DEVPROPTYPE type = 0;
    EXPECT_FALSE(SetupDiGetDevicePropertyW(set, &info, c.key, &type, nullptr, 0, &needed, 0));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(needed, (c.text.size() + 1) * sizeof(WCHAR));
    std::vector<BYTE> buf(needed);
    ASSERT_TRUE(SetupDiGetDevicePropertyW(set, &info, c.key, &type, buf.data(), needed, nullptr, 0));
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(std::u16string(reinterpret_cast<const WCHAR*>(buf.data()), c.text.size()), c.text);
  }
  BYTE buf[64];
  EXPECT_FALSE(SetupDiGetDevicePropertyW(set, &info, &DEVPKEY_Device_BusRelations, nullptr, buf, sizeof buf, nullptr, 1));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);
  ASSERT_TRUE(SetupDiEnumDeviceInfo(set, 1, &info));
  EXPECT_FALSE(SetupDiGetDevicePropertyW(set, &info, &DEVPKEY_Device_BusReportedDeviceDesc, nullptr, buf, sizeof buf,
                                         nullptr, 0));
  EXPECT_EQ(GetLastError(), ERROR_NOT_FOUND);
  SetupDiDestroyDeviceInfoList(set);
}

TEST_F(SetupApiTest, InterfaceKeyHoldsThePortNumberWhenRegistered) {
  HDEVINFO set = SetupDiGetClassDevsW(&kUsbPrint, nullptr, nullptr, DIGCF_DEVICEINTERFACE | DIGCF_PRESENT);
  struct Case {
    DWORD index;
    LSTATUS status;
    DWORD port;
  } cases[] = {{0, ERROR_SUCCESS, 7}, {1, ERROR_FILE_NOT_FOUND, 0}};
  for (const Case& c : cases) {
    SP_DEVICE_INTERFACE_DATA data{sizeof data, {}, 0, 0};
    ASSERT_TRUE(SetupDiEnumDeviceInterfaces(set, nullptr, &kUsbPrint, c.index, &data));
    HKEY key = SetupDiOpenDeviceInterfaceRegKey(set, &data, 0, KEY_READ);
    ASSERT_NE(key, reinterpret_cast<HKEY>(INVALID_HANDLE_VALUE));
    DWORD port = 0, size = sizeof port, type = 0;
    EXPECT_EQ(RegQueryValueExW(key, u"Port Number", nullptr, &type, reinterpret_cast<BYTE*>(&port), &size), c.status)
        << c.index;
    EXPECT_EQ(port, c.port) << c.index;
    RegCloseKey(key);
  }
  SetupDiDestroyDeviceInfoList(set);
}

TEST_F(SetupApiTest, AllClassSetHoldsEveryNodeAndRemovalDropsItFromTheMachine) {
  HDEVINFO set = SetupDiGetClassDevsW(nullptr, nullptr, nullptr, DIGCF_ALLCLASSES);
  ASSERT_NE(set, INVALID_HANDLE_VALUE);
  SP_DEVINFO_DATA info{sizeof info, {}, 0, 0};
  std::vector<std::u16string> ids;
  std::vector<DWORD> classErrors;
  std::vector<DEVINST> nodes;
  DWORD error = 0;
  for (DWORD i = 0; SetupDiEnumDeviceInfo(set, i, &info); ++i) {
    WCHAR id[260];
    ASSERT_TRUE(SetupDiGetDeviceInstanceIdW(set, &info, id, 260, nullptr));
    ids.push_back(id);
    Property(set, &info, SPDRP_CLASS, &error);
    classErrors.push_back(error);
    nodes.push_back(info.DevInst);
  }
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_ITEMS);
  ASSERT_EQ(ids.size(), 4u);
  EXPECT_EQ(ids[1], u"USB\\VID_2F4C&PID_2410\\0002");
  // Only the node never installed lacks a class, and its status shows it.
  EXPECT_EQ(classErrors, (std::vector<DWORD>{0, ERROR_INVALID_DATA, 0, 0}));
  ULONG status = 0, problem = 0;
  EXPECT_EQ(CM_Get_DevNode_Status(&status, &problem, nodes[1], 0), CR_SUCCESS);
  EXPECT_EQ(problem, CM_PROB_NOT_CONFIGURED);
  EXPECT_EQ(CM_Get_DevNode_Status(&status, &problem, nodes[0], 0), CR_SUCCESS);
  EXPECT_EQ(status & DN_STARTED, DN_STARTED);

  ASSERT_TRUE(SetupDiEnumDeviceInfo(set, 1, &info));
  EXPECT_TRUE(SetupDiRemoveDevice(set, &info));
  EXPECT_FALSE(SetupDiRemoveDevice(set, &info));
  EXPECT_EQ(GetLastError(), ERROR_NO_SUCH_DEVINST);
  SetupDiDestroyDeviceInfoList(set);

  HDEVINFO again = SetupDiGetClassDevsW(nullptr, nullptr, nullptr, DIGCF_ALLCLASSES);
  DWORD count = 0;
  while (SetupDiEnumDeviceInfo(again, count, &info)) ++count;
  EXPECT_EQ(count, 3u);
  SetupDiDestroyDeviceInfoList(again);
  EXPECT_EQ(CM_Get_DevNode_Status(&status, &problem, nodes[1], 0), CR_NO_SUCH_DEVINST);
}

TEST_F(SetupApiTest, RootNodeIsLocatedAndReenumerated) {
  DEVINST root = 0;
  ASSERT_EQ(CM_Locate_DevNodeW(&root, nullptr, CM_LOCATE_DEVNODE_NORMAL), CR_SUCCESS);
  EXPECT_EQ(CM_Reenumerate_DevNode(root, 0), CR_SUCCESS);
  EXPECT_EQ(CM_Reenumerate_DevNode(root, CM_REENUMERATE_SYNCHRONOUS), CR_SUCCESS);
  EXPECT_EQ(CM_Reenumerate_DevNode(root, 0x80), CR_INVALID_FLAG);
  EXPECT_EQ(CM_Reenumerate_DevNode(0xFFFF, 0), CR_NO_SUCH_DEVINST);
  EXPECT_EQ(CM_Locate_DevNodeW(nullptr, nullptr, 0), CR_INVALID_POINTER);
}

TEST(SetupApi, BadArgumentsGiveErrorsNotCrashes) {
  EXPECT_EQ(SetupDiGetClassDevsW(nullptr, nullptr, nullptr, DIGCF_DEVICEINTERFACE), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  SP_DEVINFO_DATA info{sizeof info, {}, 0, 0};
  EXPECT_FALSE(SetupDiEnumDeviceInfo(INVALID_HANDLE_VALUE, 0, &info));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(SetupDiDestroyDeviceInfoList(nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

// A printer on the other end of a Unix socket: takes one connection, reads
// one request and answers it with `reply` after `delayMs`.
class SocketPrinter {
 public:
  SocketPrinter(const std::filesystem::path& path, std::string reply, int delayMs) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd_, 1);
    worker_ = std::thread([this, reply, delayMs] {
      const int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      char buf[256];
      const ssize_t n = ::recv(c, buf, sizeof buf, 0);
      if (n > 0) received_.assign(buf, static_cast<size_t>(n));
      std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
      ::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
      ::recv(c, buf, sizeof buf, 0);  // until the device is closed
      ::close(c);
    });
  }
  ~SocketPrinter() {
    worker_.join();
    ::close(fd_);
  }
  std::string received_;

 private:
  int fd_ = -1;
  std::thread worker_;
};

class UsbDeviceTest : public pal::test::SandboxTest {
 protected:
  // One printer interface whose peer is the socket p.sock of the root.
  void Register(const std::string& extra) {
    std::ofstream(root() / "devices.ini") << "[USB\\VID_1\\1]\nInterface = {28D78FAD-5A12-11D1-AE5B-0000F803A8C2}\n"
                                          << "DevicePath = " << kPath8 << "\nPeer = " << (root() / "p.sock").string()
                                          << "\n" << extra;
  }
  static constexpr char16_t kPath[] = u"\\\\?\\usb#vid_1#1#{28d78fad-5a12-11d1-ae5b-0000f803a8c2}";
  static constexpr char kPath8[] = "\\\\?\\usb#vid_1#1#{28d78fad-5a12-11d1-ae5b-0000f803a8c2}";
};

TEST_F(UsbDeviceTest, PlainWriteReachesThePrinterAndReadsItsReplyOrNothingWhenSilent) {
  Register("ReadTimeout = 200\n");
  SocketPrinter printer(root() / "p.sock", "@PJL ECHO X\r\n\f", 0);
  HANDLE h = CreateFileW(kPath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  ASSERT_TRUE(WriteFile(h, "@PJL ECHO X", 11, &n, nullptr));
  EXPECT_EQ(n, 11u);
  char buf[64] = {};
  ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));
  EXPECT_EQ(std::string(buf, n), "@PJL ECHO X\r\n\f");
  // Nothing more comes: the read waits its time and reports 0 bytes.
  ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));
  EXPECT_EQ(n, 0u);
  EXPECT_TRUE(CloseHandle(h));
}

TEST_F(UsbDeviceTest, OverlappedReadStaysPendingUntilTheReplyOrCancel) {
  Register("");
  SocketPrinter printer(root() / "p.sock", "ok\f", 300);
  HANDLE h = CreateFileW(kPath, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                         FILE_FLAG_OVERLAPPED | FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  OVERLAPPED ov{};
  ov.hEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  DWORD n = 0;
  ASSERT_TRUE(WriteFile(h, "cmd", 3, nullptr, &ov));
  ASSERT_TRUE(GetOverlappedResult(h, &ov, &n, FALSE));
  EXPECT_EQ(n, 3u);

  char buf[64] = {};
  EXPECT_FALSE(ReadFile(h, buf, sizeof buf, nullptr, &ov));
  EXPECT_EQ(GetLastError(), ERROR_IO_PENDING);
  EXPECT_FALSE(GetOverlappedResult(h, &ov, &n, FALSE));
  EXPECT_EQ(GetLastError(), ERROR_IO_INCOMPLETE);
  ASSERT_TRUE(GetOverlappedResult(h, &ov, &n, TRUE));
  EXPECT_EQ(std::string(buf, n), "ok\f");

  EXPECT_FALSE(ReadFile(h, buf, sizeof buf, nullptr, &ov));
  EXPECT_EQ(GetLastError(), ERROR_IO_PENDING);
  EXPECT_TRUE(CancelIo(h));
  EXPECT_FALSE(GetOverlappedResult(h, &ov, &n, FALSE));
  EXPECT_EQ(GetLastError(), ERROR_OPERATION_ABORTED);
  CloseHandle(ov.hEvent);
  CloseHandle(h);
}

TEST_F(UsbDeviceTest, DeviceIdAsksForALargerBufferAndReturnsOnlyItsBytes) {
  const std::string id = "MFG:A;MDL:B;";
  Register("DeviceId = " + id + "\n");
  SocketPrinter printer(root() / "p.sock", "", 0);
  HANDLE h = CreateFileW(kPath, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  struct Case {
    DWORD size;
    BOOL ok;
    DWORD error;
    DWORD returned;
    bool zero;
  } cases[] = {{0, FALSE, ERROR_INSUFFICIENT_BUFFER, 0, false},
               {5, FALSE, ERROR_INSUFFICIENT_BUFFER, 0, false},
               {12, TRUE, 0, 12, false},
               {64, TRUE, 0, 12, true}};
  for (const Case& c : cases) {
    char buf[64];
    std::memset(buf, 'x', sizeof buf);
    DWORD returned = 99;
    SetLastError(0);
    EXPECT_EQ(DeviceIoControl(h, IOCTL_PAR_QUERY_DEVICE_ID, nullptr, 0, c.size ? buf : nullptr, c.size, &returned,
                              nullptr),
              c.ok)
        << c.size;
    EXPECT_EQ(returned, c.returned) << c.size;
    if (c.ok) {
      EXPECT_EQ(std::string(buf, returned), id) << c.size;
      EXPECT_EQ(buf[12] == 0, c.zero) << c.size;
    } else {
      EXPECT_EQ(GetLastError(), c.error) << c.size;
    }
  }
  EXPECT_FALSE(DeviceIoControl(h, 0x1234, nullptr, 0, nullptr, 0, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FUNCTION);
  CloseHandle(h);
  EXPECT_FALSE(DeviceIoControl(h, IOCTL_PAR_QUERY_DEVICE_ID, nullptr, 0, nullptr, 0, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

}  // namespace
