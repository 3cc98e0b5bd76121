// The SNMP packet of the object model, and its list factory.
#include "snmp/PmsSnmpPacket.h"

#include <new>

#include "snmp/PmcPool.h"

namespace {

class CPmsSnmpPacket final : public IPmsSnmpPacket, public CPmcPooled {
 public:
  ~CPmsSnmpPacket() { destroy(); }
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
  void set_target(IPmsSnmpTarget* target) override {
    if (target_ && target_ != target) target_->release();
    target_ = target;
  }
  void set_pdu(IPmsPdu* pdu) override {
    if (pdu_ && pdu_ != pdu) pdu_->release();
    pdu_ = pdu;
  }
  IPmsSnmpTarget* detach_target() override {
    IPmsSnmpTarget* t = target_;
    target_ = nullptr;
    return t;
  }
  IPmsPdu* detach_pdu() override {
    IPmsPdu* p = pdu_;
    pdu_ = nullptr;
    return p;
  }
  IPmsSnmpTarget* get_target() const override { return target_; }
  IPmsPdu* get_pdu() const override { return pdu_; }
  void destroy() override {
    set_target(nullptr);
    set_pdu(nullptr);
  }

 private:
  IPmsPdu* pdu_ = nullptr;
  IPmsSnmpTarget* target_ = nullptr;
};

}  // namespace

IPmsSnmpPacket* pms_create_snmp_packet(PmcStatus* status) {
  auto* packet = new (std::nothrow) CPmsSnmpPacket;
  PmcSetStatus(status, packet ? PMC_OK : PMC_E_MEMORY);
  return packet;
}

IPmsSnmpPacketList* pms_create_snmp_packet_list(PmcStatus* status) {
  auto* list = new (std::nothrow) CPmcObjectList<IPmsSnmpPacket>;
  PmcSetStatus(status, list ? PMC_OK : PMC_E_MEMORY);
  return list;
}
