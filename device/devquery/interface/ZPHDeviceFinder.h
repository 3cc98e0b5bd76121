// The device finder of a query context: the sysObjectID filters, the search
// community and the list of printers the last search accepted, walked with a
// read position.
#pragma once

#include <cstdint>
#include <vector>

#include "devquery/ZPH.h"
#include "devquery/ZPHPluginUSM.h"

struct ZPHFoundDevice {
  char sysObjectId[64];
  char modelName[64];
  char address[64];
};

class ZPHDeviceFinder {
 public:
  static constexpr size_t kFilterSlots = 50;

  // -2 for a prefix that does not fit its 64-byte slot; a prefix beyond the
  // last slot is dropped and still answers 0.
  std::int32_t add_filter(const char* prefix);
  void clear_filters();
  void reset_position();
  // Copies the entry at the read position and advances; false at the end or
  // before the first search.
  bool next(char* address, char* model_name, char* reserved, char* sys_object_id);
  // An empty community leaves the one set before.
  void set_community(const char* community);
  // One broadcast (or a request to one address) for sysObjectID; the answers
  // of supported models that pass the filters become the new result, the
  // last answer first.
  std::int32_t search(const char* target, std::int32_t protocol, IZPHPluginUSM* usm, std::uint32_t timeout_ms,
                      std::uint32_t retries, std::int32_t* count);

  const char* community() const { return community_; }

 private:
  char filters_[kFilterSlots][64] = {};
  char community_[256] = {};
  bool has_results_ = false;
  std::vector<ZPHFoundDevice> results_;  // in the order they are handed out
  size_t position_ = 0;
};
