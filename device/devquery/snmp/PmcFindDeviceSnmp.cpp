// The FindDeviceSnmp component (see PmcFindDeviceSnmp.h).
#include "snmp/PmcFindDeviceSnmp.h"

#include <new>

#include "snmp/PmcMake.h"
#include "snmp/PmcSnmpComponent.h"
#include "snmp/SessionDispatcher.h"

namespace {

class CPmcFindDeviceSnmp final : public IPmcFindDeviceSnmp {
 public:
  void release() override { delete this; }
  PmcStatus set_community(const char* text) override { return core_.SetCommunity(text); }
  PmcStatus init(const char* address, std::int32_t protocol, std::uint16_t port, std::int32_t version,
                 const ZPHUSMParams& usm, std::int32_t timeout, std::int32_t retries,
                 std::uint32_t max_message_size) override {
    return core_.Init(address, protocol, port, version, usm, timeout, retries, max_message_size);
  }
  PmcStatus add_oid_string(const char* oid) override {
    if (!core_.Pdu()) return PMC_E_EMPTY;
    PmcStatus s = PMC_OK;
    IPmsOid* name = pms_create_oid_by_text(oid, &s);
    if (!name) return s;
    s = name->append_text("0");
    if (s != PMC_OK) {
      name->release();
      return s;
    }
    return core_.Pdu()->add_varbind(name, nullptr);
  }
  PmcStatus send_broad_cast(IPmsSnmpPacketList** packets) override {
    if (!packets) return PMC_E_ARG;
    *packets = nullptr;
    if (!core_.Pdu() || !core_.Target()) return PMC_E_EMPTY;
    core_.Pdu()->set_type(PMS_PDU_GET);
    PmcStatus s = PMC_OK;
    IPmsSession* dispatcher = pms_create_session_dispatcher(&s);
    if (!dispatcher) return s;
    s = dispatcher->send_broad_cast_sync(core_.Pdu(), core_.Target(), packets);
    dispatcher->release();
    return s;
  }
  PmcStatus get_protocol_of(const char* address, std::int32_t* protocol) override {
    return core_.GetProtocolOf(address, protocol);
  }

 private:
  CPmcSnmpComponent core_;
};

}  // namespace

IPmcFindDeviceSnmp* pmc_create_find_device_snmp(PmcStatus* status) {
  return PmcNew<CPmcFindDeviceSnmp>(status);
}
