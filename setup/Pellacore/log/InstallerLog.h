// The installer log: a text file for support, appended to by every writer in
// the ANSI code page of the writing thread. Writers open a stream for one log
// event and close it again, so no writer keeps the file open.
#pragma once

#include <string>
#include <string_view>

#include "pal/types.h"

class CInstallerLogStream {
 public:
  CInstallerLogStream() = default;
  // Opens the file for appending, shared for reading and writing by others;
  // an empty path or a file that cannot be opened leaves the stream closed.
  explicit CInstallerLogStream(const std::u16string& path);
  ~CInstallerLogStream();
  CInstallerLogStream(const CInstallerLogStream&) = delete;
  CInstallerLogStream& operator=(const CInstallerLogStream&) = delete;

  bool IsOpen() const { return file_ != nullptr; }
  bool IsBad() const { return bad_; }
  // Writes the bytes, each line feed as CR LF (a text-mode stream).
  void Write(std::string_view bytes);

 private:
  HANDLE file_ = nullptr;
  bool bad_ = false;
};

// One line: stamped with the local time and four blanks, or indented by 23
// blanks. FALSE when logging is off in the set-up INI or the stream is not
// open.
BOOL WriteLogLine(CInstallerLogStream& stream, BOOL stamped, const WCHAR* format, ...);
// "%Y/%m/%d %H:%M:%S" of the time in local time; throws std::invalid_argument
// for a time that has no local form.
std::u16string FormatLogTime(const FILETIME& time);
// The log path of the set-up INI's "Logging" section beneath the program
// folder (which ends with a backslash), with the folder that holds the file
// created one level deep; empty when logging is off.
std::u16string PrepareLogPath(const std::u16string& programDir);
