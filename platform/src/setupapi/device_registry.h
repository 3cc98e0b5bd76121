// The devices a test registers in <root>/devices.ini (the form is described
// in pal/setupapi.h), shared by the device sets and the device interfaces.
#pragma once

#include <strings.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pal::setup {

struct Device {
  std::string instanceId;
  std::vector<std::pair<std::string, std::string>> values;

  std::string Get(const std::string& key) const {
    for (const auto& [k, v] : values) {
      if (strcasecmp(k.c_str(), key.c_str()) == 0) return v;
    }
    return {};
  }
  bool Has(const std::string& key) const {
    return std::any_of(values.begin(), values.end(),
                       [&](const auto& kv) { return strcasecmp(kv.first.c_str(), key.c_str()) == 0; });
  }
};

// Guards the file between a read and a rewrite.
extern std::mutex g_lock;

std::vector<Device> ReadDevices();
void WriteDevices(const std::vector<Device>& devices);
// The device whose interface has the path `path` (case ignored).
std::optional<Device> FindDeviceByPath(const std::string& path);

}  // namespace pal::setup
