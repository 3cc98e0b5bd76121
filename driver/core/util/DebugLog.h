// Kvpf::CLog: the driver core's debug log. It writes only while switched
// on: by a log-enabler file for a limited time (mode 1), or by the "Log"
// entry of the driver's configuration file (mode 2). A CLog is made on the
// stack around one record; while logging is off it discards everything.
//
// The log folder lies only under the enabler's destination (kept by the
// enabler reader only under the user's own or the driver's log folder) or,
// in mode 2, under the user's local application data: never where another
// user could have pointed it.
#pragma once

#include <ostream>
#include <streambuf>
#include <string>

#include "pal/devmode.h"
#include "pal/types.h"

namespace Kvpf {

class CDeviceModel;
class IDeviceModelMgr;

// Process-wide settings, handed over once by the settings storage.
void SetLogEnabler(const std::u16string& folder, DWORD flag, DWORD expiry, const std::u16string& enabler_path);
void SetLogConfigPath(const std::u16string& cfg_path);
DWORD GetLogLevel();
DWORD GetLogMode();

class CLog : public std::ostream {
 public:
  CLog();
  // A function trace: "IN <<" (entry) or "OUT>>" (exit) written first.
  CLog(const char* file_name, bool out);
  virtual ~CLog();
  CLog(const CLog&) = delete;
  CLog& operator=(const CLog&) = delete;

  // Seconds from the first pending "IN <<" to the last "OUT>>"; both
  // counts are reset.
  static float GetElapsedTime();
  // The folder the log file of a mode is written in (with a trailing
  // backslash), made when missing; empty when it cannot be had.
  static std::u16string LogFolder(DWORD mode, const std::string& file_name);
  // Forget the process-wide state (the shared files closed); for tests.
  static void ResetForTests();

 private:
  void Attach(const char* file_name);
};

// "<name padded to 25>=  <value>" with a line feed, flushed.
void WriteLogField(std::ostream& log, const std::string& name, const std::string& value);
void DumpPublicDevmode(std::ostream& log, const DEVMODEW* devmode);
void DumpDevmodeFields(std::ostream& log, const DEVMODEW* devmode);
void DumpPrivateDevmode(std::ostream& log, CDeviceModel* model);
void DumpPrivateDevmodeEx(std::ostream& log, IDeviceModelMgr* manager);

}  // namespace Kvpf
