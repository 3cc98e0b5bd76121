// The PDU and target slots shared by the packet classes. A value lent to the
// packet at its construction is never released by it; every other value it
// holds is released when replaced and when the packet ends.
#pragma once

#include "snmp/PmsSnmpPacket.h"

class CPmsPacketSlots : public IPmsSnmpPacket {
 public:
  CPmsPacketSlots(const CPmsPacketSlots&) = delete;
  CPmsPacketSlots& operator=(const CPmsPacketSlots&) = delete;

  void set_target(IPmsSnmpTarget* target) override {
    if (target_ && target_ != target && target_ != lent_target_) target_->release();
    target_ = target;
  }
  void set_pdu(IPmsPdu* pdu) override {
    if (pdu_ && pdu_ != pdu && pdu_ != lent_pdu_) pdu_->release();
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

 protected:
  CPmsPacketSlots() = default;
  CPmsPacketSlots(IPmsPdu* lent_pdu, IPmsSnmpTarget* lent_target)
      : pdu_(lent_pdu), target_(lent_target), lent_pdu_(lent_pdu), lent_target_(lent_target) {}
  ~CPmsPacketSlots() { destroy(); }

  IPmsPdu* pdu_ = nullptr;
  IPmsSnmpTarget* target_ = nullptr;

 private:
  IPmsPdu* const lent_pdu_ = nullptr;
  IPmsSnmpTarget* const lent_target_ = nullptr;
};
