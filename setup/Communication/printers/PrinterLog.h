// The log lines of the printer object's operations: "<name> start" first and
// "<name> end" last.
#pragma once

#include "engine/EngineLog.h"

class PrinterLog : public OperationLog {
 public:
  explicit PrinterLog(const char16_t* name) : OperationLog(name) { Line(u"%s start", name); }
  ~PrinterLog() { Line(u"%s end", this->name()); }
};
