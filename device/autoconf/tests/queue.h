// A print queue on a standard TCP/IP port, installed through the spooler as
// the setup programs install it: the port with its host address through the
// port monitor, a driver (stand-in files) and the printer on that port.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "pal/errors.h"
#include "pal/paths.h"
#include "pal/spooler.h"
#include "pal/strings.h"

namespace adctest {

inline constexpr const char16_t* kDriverName = u"Orbel Lumeno 4200";

inline void AddTcpIpPort(const std::u16string& port, const std::u16string& host) {
  HANDLE monitor = nullptr;
  PRINTER_DEFAULTSW admin{nullptr, nullptr, SERVER_ACCESS_ADMINISTER};
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u",XcvMonitor Standard TCP/IP Port"), &monitor, &admin));
  PORT_DATA_1 data{};
  port.copy(data.sztPortName, 63);
  host.copy(data.sztHostAddress, 48);
  data.dwVersion = 1;
  data.dwProtocol = PROTOCOL_RAWTCP_TYPE;
  data.cbSize = sizeof data;
  data.dwPortNumber = 9100;
  DWORD needed = 0, status = 0;
  EXPECT_TRUE(XcvDataW(monitor, u"AddPort", reinterpret_cast<LPBYTE>(&data), sizeof data, nullptr, 0, &needed, &status));
  EXPECT_EQ(status, ERROR_SUCCESS);
  ClosePrinter(monitor);
}

inline void AddDriver() {
  const std::u16string staging = u"C:\\Staging\\";
  auto folder = pal::ToLinuxPath(staging);
  ASSERT_TRUE(folder);
  std::filesystem::create_directories(*folder);
  for (const char* f : {"kvrender.dll", "kvui.dll", "Lumeno4200.gpd"}) std::ofstream(*folder / f) << "stand-in";
  std::u16string name = kDriverName, driver = staging + u"kvrender.dll", data = staging + u"Lumeno4200.gpd",
                 config = staging + u"kvui.dll";
  DRIVER_INFO_3W info{};
  info.cVersion = 3;
  info.pName = name.data();
  info.pDriverPath = driver.data();
  info.pDataFile = data.data();
  info.pConfigFile = config.data();
  ASSERT_TRUE(AddPrinterDriverExW(nullptr, 3, reinterpret_cast<LPBYTE>(&info), APD_COPY_ALL_FILES)) << GetLastError();
}

// Adds the port and the printer on it; `*port_of_queue` gets the port name
// as the spooler reports it for the printer.
inline void AddQueue(const std::u16string& printer, const std::u16string& port, const std::u16string& host,
                     std::string* port_of_queue) {
  ASSERT_NO_FATAL_FAILURE(AddTcpIpPort(port, host));
  std::u16string name = printer, port_name = port, driver = kDriverName;
  PRINTER_INFO_2W info{};
  info.pPrinterName = name.data();
  info.pPortName = port_name.data();
  info.pDriverName = driver.data();
  HANDLE added = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
  ASSERT_NE(added, nullptr) << GetLastError();
  DWORD needed = 0;
  GetPrinterW(added, 2, nullptr, 0, &needed);
  std::string buffer(needed, '\0');
  ASSERT_TRUE(GetPrinterW(added, 2, reinterpret_cast<LPBYTE>(buffer.data()), needed, &needed));
  *port_of_queue = pal::ToUtf8(reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data())->pPortName);
  ClosePrinter(added);
}

}  // namespace adctest
