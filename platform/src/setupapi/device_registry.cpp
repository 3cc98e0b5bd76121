#include "device_registry.h"

#include <strings.h>

#include <fstream>

#include "pal/root.h"

namespace pal::setup {
namespace {

std::filesystem::path DevicesFile() { return pal::Root() / "devices.ini"; }

std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

}  // namespace

std::mutex g_lock;

std::vector<Device> ReadDevices() {
  std::vector<Device> devices;
  std::ifstream in(DevicesFile());
  std::string line;
  while (std::getline(in, line)) {
    const std::string t = Trim(line);
    if (t.empty() || t[0] == ';') continue;
    if (t.front() == '[' && t.back() == ']') {
      devices.push_back({t.substr(1, t.size() - 2), {}});
      continue;
    }
    const auto eq = t.find('=');
    if (eq == std::string::npos || devices.empty()) continue;
    devices.back().values.emplace_back(Trim(t.substr(0, eq)), Trim(t.substr(eq + 1)));
  }
  return devices;
}

void WriteDevices(const std::vector<Device>& devices) {
  std::ofstream out(DevicesFile(), std::ios::trunc);
  for (const auto& d : devices) {
    out << '[' << d.instanceId << "]\n";
    for (const auto& [k, v] : d.values) out << k << " = " << v << '\n';
  }
}


std::optional<Device> FindDeviceByPath(const std::string& path) {
  std::lock_guard<std::mutex> hold(g_lock);
  for (auto& d : ReadDevices()) {
    if (d.Has("DevicePath") && strcasecmp(d.Get("DevicePath").c_str(), path.c_str()) == 0) return d;
  }
  return std::nullopt;
}

}  // namespace pal::setup
