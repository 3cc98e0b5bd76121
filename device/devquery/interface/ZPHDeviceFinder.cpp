// The device finder: filters, search community and the walk of the result.
#include "interface/ZPHDeviceFinder.h"

#include <cstring>
#include <memory>
#include <string>

#include "interface/ZPHBinding.h"
#include "interface/ZPHOption.h"
#include "interface/ZPHText.h"
#include "log/PmcLog.h"
#include "net/PmcNetworkAddress.h"
#include "snmp/PmcFindDeviceSnmp.h"
#include "snmp/PmcObjectList.h"
#include "snmp/PmcOctetBuffer.h"
#include "snmp/PmcOwn.h"
#include "snmp/PmsPdu.h"
#include "snmp/PmsSnmpPacket.h"
#include "snmp/PmsSnmpTarget.h"
#include "snmp/PmsValue.h"

namespace {

template <class T>
using Own = PmcOwn<T>;

}  // namespace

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

std::int32_t ZPHDeviceFinder::search(const char* target, std::int32_t protocol, IZPHPluginUSM* usm,
                                     std::uint32_t timeout_ms, std::uint32_t retries, std::int32_t* count) {
  has_results_ = false;
  results_.clear();
  position_ = 0;
  PmcStatus s = PMC_OK;
  Own<IPmcFindDeviceSnmp> finder(pmc_create_find_device_snmp(&s));
  if (!finder) {
    pmc_log("ZPH", PMC_LOG_ERROR, "pmc_create_find_device_snmp(): %d", s);
    return s;
  }
  std::int32_t target_protocol = 0;
  s = finder->get_protocol_of(target, &target_protocol);
  if (s != PMC_OK) return s;
  if (target_protocol != protocol) return ZPH_E_ARG;
  ZPHUSMParams params = ZPHReadUsmParams(usm);
  std::uint16_t port = protocol == 2 ? 36879 : 161;
  if (community_[0]) finder->set_community(community_);
  s = finder->init(target, protocol, port, usm->get_version(), params, static_cast<std::int32_t>(timeout_ms),
                   static_cast<std::int32_t>(retries), 0);
  if (s != PMC_OK) {
    pmc_log("ZPH", PMC_LOG_ERROR, "m_pFindDeviceSnmp->init(): %d", s);
    return s;
  }
  has_results_ = true;
  *count = 0;
  s = finder->add_oid_string("1.3.6.1.2.1.1.2");
  if (s != PMC_OK) {
    pmc_log("ZPH", PMC_LOG_ERROR, "m_pFindDeviceSnmp->add_oid_string(): %d", s);
    return s;
  }
  IPmsSnmpPacketList* raw = nullptr;
  s = finder->send_broad_cast(&raw);
  Own<IPmsSnmpPacketList> answers(raw);
  if (s != PMC_OK) {
    pmc_log("ZPH", PMC_LOG_ERROR, "m_pFindDeviceSnmp->send_broad_cast(): %d", s);
    return s;
  }
  if (!answers) return ZPH_OK;
  IPmcListPosition* at = answers->begin(&s);
  if (!at) return s;
  for (size_t i = 0, n = answers->get_count(); i < n; ++i, answers->next(at)) {
    IPmsSnmpPacket* packet = answers->get_at(at);
    if (!packet || !packet->get_target() || !packet->get_pdu()) continue;
    const IPmcNetworkAddress* address = packet->get_target()->get_address();
    IPmsVarBindList* bindings = packet->get_pdu()->get_varbinds();
    IPmsVarBind* first = bindings ? bindings->get_at(0) : nullptr;
    if (!address || !address->get_address_text() || !first || !first->get_value()) continue;
    PmcStatus t = PMC_OK;
    Own<IPmcOctetBuffer> text(first->get_value()->to_text(&t));
    if (!text) continue;
    std::string oid(text->get_data(), text->get_length());
    const ZPHModel* model = nullptr;
    for (const ZPHModel& m : kZPHModels) {
      size_t n_prefix = std::strlen(m.prefix);
      if (oid.compare(0, n_prefix, m.prefix) == 0 && (oid.size() == n_prefix || oid[n_prefix] == '.')) {
        model = &m;
        break;
      }
    }
    if (!model) continue;
    if (filters_[0][0]) {
      bool passed = false;
      for (const auto& f : filters_)
        if (f[0] && oid.compare(0, strnlen(f, sizeof f), f) == 0) passed = true;
      if (!passed) continue;
    }
    // A text that does not fit its 64-byte field is not a device this
    // interface can hand out; it is left out rather than cut.
    ZPHFoundDevice d{};
    if (!ZPHCopyText(d.sysObjectId, oid.c_str()) || !ZPHCopyText(d.modelName, model->name) ||
        !ZPHCopyText(d.address, address->get_address_text()))
      continue;
    results_.insert(results_.begin(), d);
  }
  at->release();
  *count = static_cast<std::int32_t>(results_.size());
  return ZPH_OK;
}
