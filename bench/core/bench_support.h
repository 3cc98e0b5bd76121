// What the core's benchmarks share: a root folder of the run's own and
// descriptions compiled from text written into it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "description/DeviceDescription.h"
#include "description/DxdBinary.h"
#include "description/DxdTree.h"
#include "pal/paths.h"
#include "pal/root.h"

namespace core_bench {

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

// `text` written to the Windows path `path` and compiled.
inline std::unique_ptr<Kvpf::CDeviceDescription_PlugIn_bin> CompileText(const std::u16string& path,
                                                                       const std::string& text) {
  const auto file = *pal::ToLinuxPath(path);
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
  Kvpf::CDxdTree tree(path);
  auto compiled = std::make_unique<Kvpf::CDxdBinary>();
  compiled->Build(tree);
  return std::make_unique<Kvpf::CDeviceDescription_PlugIn_bin>(std::move(compiled));
}

}  // namespace core_bench
