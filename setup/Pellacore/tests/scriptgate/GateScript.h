// The test's side of the scripted engine gateway: the gateway's exports ask
// the script a test installs in the same process, and answer FALSE (0 for a
// count) while none is installed.
#pragma once

#include <string>

#include "pal/types.h"

class GateScript {
 public:
  virtual ~GateScript() = default;
  virtual INT EnumTarget(const std::u16string& request) = 0;
  // The next device record of the last EnumTarget (first: from its start);
  // empty after the last one.
  virtual std::u16string NextTarget(bool first) = 0;
  virtual BOOL SetTarget(const std::u16string& target) = 0;
  // The reply to a Get; empty for none.
  virtual std::u16string Get(const std::u16string& request) = 0;
  virtual BOOL Action(const std::u16string& request) = 0;
  virtual BOOL Terminate() = 0;
  // The answer to an Is question; no by default.
  virtual BOOL Is(const std::u16string&) { return FALSE; }
};

using InstallGateScriptFn = void (*)(GateScript* script);
