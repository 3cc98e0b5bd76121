// What the benchmarks share: a root folder of the run's own.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "pal/root.h"

namespace pal_bench {

// Points the platform layer at a fresh root named after `name` and the
// process, removed when the run ends. Once per run.
inline void UseOwnRoot(const char* name) {
  static bool done = false;
  if (done) return;
  done = true;
  const auto root = std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root);
  ::setenv("PAL_ROOT", root.c_str(), 1);
  pal::ResetRoot();
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(pal::Root(), ec);
  });
}

}  // namespace pal_bench
