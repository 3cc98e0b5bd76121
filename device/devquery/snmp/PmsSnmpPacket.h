// An SNMP packet of the object model: a PDU with the target it came from or
// goes to. The request sessions hand broadcast answers out as lists of them.
#pragma once

#include "snmp/PmcObjectList.h"
#include "snmp/PmsPdu.h"
#include "snmp/PmsSnmpTarget.h"

class IPmsSnmpPacket {
 public:
  virtual void release() = 0;
  virtual IPmsSnmpPacket* clone(PmcStatus* status) const = 0;
  virtual bool equals(const IPmsSnmpPacket* other) const = 0;
  virtual void set_target(IPmsSnmpTarget* target) = 0;
  virtual void set_pdu(IPmsPdu* pdu) = 0;
  virtual IPmsSnmpTarget* detach_target() = 0;
  virtual IPmsPdu* detach_pdu() = 0;
  virtual IPmsSnmpTarget* get_target() const = 0;
  virtual IPmsPdu* get_pdu() const = 0;
  virtual void destroy() = 0;

 protected:
  ~IPmsSnmpPacket() = default;
};

IPmsSnmpPacket* pms_create_snmp_packet(PmcStatus* status);
