// The engine log: a plain-text trace that each call opens for appending,
// writes and closes again, so the file can be read or removed while the
// engine is loaded. Lines are converted to the thread's ANSI code page.
#pragma once

#include <string>
#include <string_view>

#include "settings/EngineSettings.h"

class CLogInfo {
 public:
  // Reads the "Logging" section of the engine INI; with logging enabled the
  // log path is the ComDLL folder joined with the log file text, and its
  // folder is created.
  CLogInfo();
  explicit CLogInfo(std::u16string iniPath);

  std::u16string logPath;
  std::u16string baseFolder;
  CEngineSettings settings;
};

class CLogStream {
 public:
  CLogStream() = default;
  ~CLogStream();
  CLogStream(const CLogStream&) = delete;
  CLogStream& operator=(const CLogStream&) = delete;

  bool IsOpen() const { return file_ != nullptr; }
  void Open(const std::u16string& path);
  void Write(std::string_view bytes);

 private:
  HANDLE file_ = nullptr;
};

void OpenLogStream(const CLogInfo& info, CLogStream& stream);
// One line with the date stamp (stamp nonzero) or 23 blanks; "&per45E;" of
// the formatted text becomes "%". FALSE when logging is off or the stream
// is closed.
BOOL WriteLogText(CLogStream& stream, const CLogInfo& info, BOOL stamp, const WCHAR* format, ...);
// The same without the escape; timeOnly chooses the time-stamp form.
BOOL WriteLog(CLogStream& stream, const CLogInfo& info, BOOL stamp, BOOL timeOnly, const WCHAR* format, ...);

// The module log context, built when the library is loaded.
const CLogInfo& ModuleLogInfo();
void BuildModuleLogInfo();
// The same from a given engine INI (an empty path: logging off).
void BuildModuleLogInfo(const std::u16string& engineIni);

// The lines of one engine operation, on a stream of its own in the module
// log context, with the time-stamp form.
class OperationLog {
 public:
  explicit OperationLog(const char16_t* name) : name_(name) { OpenLogStream(ModuleLogInfo(), stream_); }
  OperationLog(const OperationLog&) = delete;
  OperationLog& operator=(const OperationLog&) = delete;

  template <typename... Args>
  void Line(const char16_t* format, Args... args) {
    WriteLog(stream_, ModuleLogInfo(), TRUE, TRUE, format, args...);
  }
  const char16_t* name() const { return name_; }

 private:
  const char16_t* name_;
  CLogStream stream_;
};

// A request or answer text as the log may show it: the content of every
// "shared_key" and "snmp_opt_attr" element replaced by "********" as the
// document's reader finds them (MaskDocumentSecrets), cut after
// kLoggedTextChars characters.
std::u16string MaskSecrets(std::u16string_view text);
inline constexpr size_t kLoggedTextChars = 8192;
// Every "%" of an outside text turned into the escape, for use as a format.
std::u16string EscapePercent(std::u16string_view text);
