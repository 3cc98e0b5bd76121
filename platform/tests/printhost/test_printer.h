// Test support for printing: a printer whose driver is the test rendering
// plug-in with the test document-event module as its user interface.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "pal/paths.h"
#include "pal/spooler.h"

namespace pal::test {

// Installs the driver (once per sandbox) and adds `printer` on a port that
// keeps finished jobs queued with their spool files.
inline void AddTestPrinter(std::u16string printer) {
  std::u16string name = u"Test Render Driver";
  std::u16string render = pal::ToWindowsPath(PAL_TEST_RENDER_PLUGIN);
  std::u16string ui = pal::ToWindowsPath(PAL_TEST_EVENTS_MODULE);
  DRIVER_INFO_3W d{};
  d.cVersion = 3;
  d.pName = name.data();
  d.pDriverPath = render.data();
  d.pDataFile = render.data();
  d.pConfigFile = ui.data();
  ASSERT_TRUE(AddPrinterDriverExW(nullptr, 3, reinterpret_cast<LPBYTE>(&d), APD_COPY_NEW_FILES)) << GetLastError();
  std::u16string port = u"USB001";
  PRINTER_INFO_2W p{};
  p.pPrinterName = printer.data();
  p.pPortName = port.data();
  p.pDriverName = name.data();
  HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&p));
  ASSERT_NE(h, nullptr) << GetLastError();
  ClosePrinter(h);
}

// The bytes of a job's spool file.
inline std::string SpoolBytes(DWORD job) {
  std::ifstream in(pal::spooler::SpoolFileOf(job), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace pal::test
