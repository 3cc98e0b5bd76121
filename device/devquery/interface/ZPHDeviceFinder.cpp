// The device finder: filters, search community and the walk of the result.
#include "interface/ZPHDeviceFinder.h"

#include <cstring>

#include "interface/ZPHText.h"

std::int32_t ZPHDeviceFinder::add_filter(const char* prefix) {
  for (auto& slot : filters_) {
    if (slot[0]) continue;
    return ZPHCopyText(slot, prefix) ? ZPH_OK : ZPH_E_ARG;
  }
  return ZPH_OK;
}

void ZPHDeviceFinder::clear_filters() {
  std::memset(filters_, 0, sizeof filters_);
}

void ZPHDeviceFinder::reset_position() {
  position_ = 0;
}

bool ZPHDeviceFinder::next(char* address, char* model_name, char* reserved, char* sys_object_id) {
  if (!has_results_ || position_ >= results_.size()) return false;
  const ZPHFoundDevice& d = results_[position_++];
  // Entries are terminated within their 64-byte fields.
  std::memcpy(address, d.address, strnlen(d.address, sizeof d.address) + 1);
  std::memcpy(model_name, d.modelName, strnlen(d.modelName, sizeof d.modelName) + 1);
  reserved[0] = '\0';
  std::memcpy(sys_object_id, d.sysObjectId, strnlen(d.sysObjectId, sizeof d.sysObjectId) + 1);
  return true;
}

void ZPHDeviceFinder::set_community(const char* community) {
  if (community && community[0]) ZPHCopyText(community_, community);
}

// The broadcast runs through the FindDeviceSnmp component, which this build
// does not carry yet: no transport is searchable.
std::int32_t ZPHDeviceFinder::search(const char*, std::int32_t, std::int32_t, std::uint32_t, std::uint32_t,
                                     std::int32_t*) {
  return ZPH_E_UNSUPPORTED;
}
