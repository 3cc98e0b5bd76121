// The log lines of the printer object's operations: "<name> start" first and
// "<name> end" last, on one stream per operation.
#pragma once

#include "engine/EngineLog.h"

class PrinterLog {
 public:
  explicit PrinterLog(const char16_t* name) : name_(name) {
    OpenLogStream(ModuleLogInfo(), stream_);
    Line(u"%s start", name_);
  }
  ~PrinterLog() { Line(u"%s end", name_); }
  PrinterLog(const PrinterLog&) = delete;
  PrinterLog& operator=(const PrinterLog&) = delete;

  template <typename... Args>
  void Line(const char16_t* format, Args... args) {
    WriteLog(stream_, ModuleLogInfo(), TRUE, TRUE, format, args...);
  }

 private:
  const char16_t* name_;
  CLogStream stream_;
};
