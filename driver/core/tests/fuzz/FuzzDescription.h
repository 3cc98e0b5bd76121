// A description of a fuzz target's own, written under the fuzz root and
// compiled once; kept to the end of the run.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "FuzzRoot.h"
#include "description/DeviceDescription.h"
#include "description/DxdBinary.h"
#include "description/DxdTree.h"

namespace core_fuzz {

inline Kvpf::CDeviceDescription_PlugIn* CompileDescription(const std::u16string& windows_path, std::string_view text) {
  PutBytes(windows_path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
  Kvpf::CDxdTree tree(windows_path.c_str());
  auto compiled = std::make_unique<Kvpf::CDxdBinary>();
  compiled->Build(tree);
  return new Kvpf::CDeviceDescription_PlugIn_bin(std::move(compiled));
}

}  // namespace core_fuzz
