// The test's side of the scripted engine: the communication plug-in that
// the real engine gateway finds in the ComDLL folder asks the script a test
// installs in the same process (InstallEngineScript). Every export has an
// answer here; a script overrides those it plays. Without a script the
// plug-in answers FALSE (0 for a count).
#pragma once

#include <string>

#include "pal/types.h"

class EngineScript {
 public:
  virtual ~EngineScript() = default;
  virtual INT EnumTarget(const std::u16string&) { return 0; }
  // The next device record of the last EnumTarget (first: from its start);
  // empty after the last one.
  virtual std::u16string NextTarget(bool /*first*/) { return {}; }
  // `reply` is the document handed out when the caller asks for it.
  virtual BOOL SetTarget(const std::u16string&, std::u16string& /*reply*/) { return FALSE; }
  virtual BOOL Is(const std::u16string&) { return FALSE; }
  // The reply to a Get; empty for none.
  virtual std::u16string Get(const std::u16string&) { return {}; }
  virtual INT Enum(const std::u16string&) { return 0; }
  // The next document of the last Enum; empty after the last one.
  virtual std::u16string NextItem(bool /*first*/) { return {}; }
  virtual BOOL Set(const std::u16string&) { return FALSE; }
  virtual BOOL Action(const std::u16string&) { return FALSE; }
  virtual BOOL Terminate() { return TRUE; }
};

using InstallEngineScriptFn = void (*)(EngineScript* script);
