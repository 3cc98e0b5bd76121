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
#include "../support/own_root.h"
#include "pal/paths.h"
#include "pal/root.h"

namespace core_bench {

using ::pal_bench::UseOwnRoot;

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
