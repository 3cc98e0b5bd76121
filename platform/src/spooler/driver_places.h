// The places of each printer-driver environment: its registry key and its
// folder of driver files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pal/types.h"

namespace pal::spooler {

struct DriverPlace {
  const char16_t* environment;
  const char16_t* drivers_key;
  const char16_t* folder;
  const char16_t* files;
  // The decoration of an INF's models section written for this environment.
  const char16_t* inf_decoration;

  std::u16string DriverKey(std::u16string_view name) const {
    return std::u16string(drivers_key) + u"\\" + std::u16string(name);
  }
};

// The environment of the running system.
const DriverPlace& RunningPlace();

// The INF text of each package in the driver store.
struct StoredInf {
  std::u16string text;
};
std::vector<StoredInf> StoredInfs();
// The place of the environment named; null or empty names the running one.
// Null for an environment the spooler does not keep.
const DriverPlace* FindDriverPlace(LPCWSTR environment);

}  // namespace pal::spooler
