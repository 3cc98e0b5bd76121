// The SNMP packet of the object model, and its list factory.
#include "snmp/PmsSnmpPacket.h"

#include <new>

#include "snmp/PmcMake.h"
#include "snmp/PmcPool.h"
#include "snmp/PmsPacketSlots.h"

namespace {

class CPmsSnmpPacket final : public CPmsPacketSlots, public CPmcPooled {
 public:
  void release() override { delete this; }
  IPmsSnmpPacket* clone(PmcStatus* status) const override {
    auto* copy = new (std::nothrow) CPmsSnmpPacket;
    PmcStatus s = copy ? PMC_OK : PMC_E_MEMORY;
    if (s == PMC_OK && target_) copy->target_ = target_->clone(&s);
    if (s == PMC_OK && pdu_) copy->pdu_ = pdu_->clone(&s);
    if (s != PMC_OK && copy) {
      copy->release();
      copy = nullptr;
    }
    PmcSetStatus(status, s);
    return copy;
  }
  bool equals(const IPmsSnmpPacket* other) const override {
    if (!other) return false;
    const IPmsPdu* pdu = other->get_pdu();
    const IPmsSnmpTarget* target = other->get_target();
    bool pdus = pdu_ && pdu ? pdu_->equals(pdu) : !pdu_ && !pdu;
    bool targets = target_ && target ? target_->equals(target) : !target_ && !target;
    return pdus && targets;
  }
};

}  // namespace

IPmsSnmpPacket* pms_create_snmp_packet(PmcStatus* status) {
  return PmcNew<CPmsSnmpPacket>(status);
}

IPmsSnmpPacketList* pms_create_snmp_packet_list(PmcStatus* status) {
  return PmcNew<CPmcObjectList<IPmsSnmpPacket>>(status);
}
