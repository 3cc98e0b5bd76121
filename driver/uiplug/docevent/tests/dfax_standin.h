// One loaded copy of the stand-in direct-fax module with its test exports:
// the result and answer it gives, and the log of the calls it took.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "pal/modules.h"
#include "pal/strings.h"

namespace docevent_test {

struct StandIn {
  explicit StandIn(const std::u16string& path) : module(LoadLibraryW(path.c_str())) {
    EXPECT_NE(module, nullptr) << pal::ToUtf8(path);
    if (!module) return;
    set = reinterpret_cast<void (*)(int, const char*)>(GetProcAddress(module, "DFaxStandinSet"));
    log = reinterpret_cast<const char* (*)()>(GetProcAddress(module, "DFaxStandinLog"));
    EXPECT_TRUE(set && log);
  }
  ~StandIn() {
    if (module) FreeLibrary(module);
  }
  StandIn(const StandIn&) = delete;
  StandIn& operator=(const StandIn&) = delete;
  std::string Log() const { return log ? log() : std::string(); }
  HMODULE module;
  void (*set)(int, const char*) = nullptr;
  const char* (*log)() = nullptr;
};

}  // namespace docevent_test
