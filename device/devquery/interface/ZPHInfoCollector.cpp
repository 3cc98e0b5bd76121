// The information collector: settings of the bound printer and the rows of
// its information tables.
#include "interface/ZPHInfoCollector.h"

#include <cstring>

#include "interface/ZPHText.h"

namespace {

constexpr size_t kRowSize[] = {
    sizeof(ZPHStorageInfo), sizeof(ZPHDeviceInfo),     sizeof(ZPHInputTrayInfo), sizeof(ZPHInputTrayInfoEx),
    sizeof(ZPHOutputTrayInfo), sizeof(ZPHTonerInfo),    sizeof(ZPHAlertInfo),     sizeof(ZPHJobInfo),
};
static_assert(std::size(kRowSize) == ZPHInfoCollector::kTableCount);

}  // namespace

ZPHInfoCollector::ZPHInfoCollector() = default;

void ZPHInfoCollector::set_read_community(const char* community) {
  if (community && community[0] && ZPHCopyText(read_community_, community)) read_community_set_ = true;
}

void ZPHInfoCollector::set_write_community(const char* community) {
  if (community && community[0]) ZPHCopyText(write_community_, community);
}

std::int32_t ZPHInfoCollector::init(const char* address, std::int32_t protocol, std::uint32_t timeout_ms,
                                    std::uint32_t retries, IZPHPluginUSM* usm) {
  if (!address || !usm || !ZPHCopyText(address_, address)) return ZPH_E_ARG;
  protocol_ = protocol;
  if (protocol == 1 || protocol == 4)
    port_ = 161;
  else if (protocol == 2)
    port_ = 36879;
  else
    return ZPH_E_ARG;
  timeout_ms_ = timeout_ms;
  retries_ = retries;
  max_message_size_ = 0;
  version_ = usm->get_version();
  user_name_ = usm->get_user_name();
  security_level_ = usm->get_security_level();
  auth_protocol_ = usm->get_auth_protocol();
  priv_protocol_ = usm->get_priv_protocol();
  auth_pass_phrase_ = usm->get_auth_pass_phrase();
  priv_pass_phrase_ = usm->get_priv_pass_phrase();
  context_name_ = usm->get_context_name();
  return ZPH_OK;
}

// The table readers go through the GetData component, which this build does
// not carry yet: every read empties its table and reports the component
// missing.
std::int32_t ZPHInfoCollector::read_table(Table table, std::uint32_t, std::int32_t*) {
  if (table < 0 || table >= kTableCount) return ZPH_E_ARG;
  rows_[table].clear();
  return ZPH_E_UNSUPPORTED;
}

std::int32_t ZPHInfoCollector::get_row(Table table, std::uint32_t index, void* row) const {
  if (table < 0 || table >= kTableCount || !row) return ZPH_E_ARG;
  const auto& rows = rows_[table];
  size_t size = kRowSize[table];
  if (index >= rows.size() / size) return ZPH_E_RANGE;
  std::memcpy(row, rows.data() + size * index, size);
  return ZPH_OK;
}

std::int32_t ZPHInfoCollector::read_printer(ZPHPrinterInfo*) {
  printer_ = ZPHPrinterInfo{};
  return ZPH_E_UNSUPPORTED;
}

std::int32_t ZPHInfoCollector::read_char_set(std::uint32_t kind, std::int32_t*) {
  if (kind > 1) return ZPH_E_ARG;
  return ZPH_E_UNSUPPORTED;
}

std::int32_t ZPHInfoCollector::cancel_job(const char*) {
  return ZPH_E_UNSUPPORTED;
}
