// The driver-library log of drvsetup: a plain-text trace of the installation
// steps, switched on and named by the "Logging" section of the driver set-up
// INI and kept under the installer program's folder.
//
// Each traced method opens the file for appending, writes its lines and lets
// the stream close when it returns; no file stays open between methods.
// Lines are narrow text in the thread's code page, each ended by one line
// feed, laid out so that messages line up with or without a time stamp:
//   "2026/12/17 22:19:36    message"
//   "           22:19:36    message"   (time only)
//   "                       message"   (no stamp: 23 blanks)
#pragma once

#include <fstream>
#include <string>

#include "pal/types.h"

// The folder of the running program, ending with a backslash; empty when the
// program's path cannot be read.
std::u16string GetProgramDirectory();

class CDrvLog {
 public:
  // `ini_path` is the printer object's INI path buffer, read when the log
  // first opens after it has been set.
  explicit CDrvLog(const WCHAR* ini_path);

  void LoadSettings();
  // Open when logging is on and the file could be opened.
  std::ofstream OpenLogStream();
  // 1 when a line was written, 0 when nothing was. `format` takes printf-style
  // placeholders with wide-string semantics (%s is a wide text).
  int WriteLog(std::ofstream& stream, BOOL time_stamp, BOOL time_only, LPCWSTR format, ...);

  const std::u16string& LogPath() const { return m_strLogPath; }
  bool IsEnabled() const { return m_bEnabled; }

 private:
  const WCHAR* m_pszIniPath;
  std::u16string m_strLogPath;
  std::u16string m_strProgramFolder;
  std::u16string m_strLogFile;
  bool m_bEnabled = false;
  bool m_bSettingsPending = true;
};
