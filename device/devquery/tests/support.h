// Helpers of the device query core tests: owning pointers for the core's
// objects, byte strings written as hex, BER elements built by hand, and an
// output that captures the lines of the logging framework.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "log/PmcLog.h"
#include "snmp/PmsPdu.h"
#include "snmp/PmsSnmpPacket.h"
#include "snmp/PmsTransStream.h"
#include "snmp/PmsValue.h"

namespace dqtest {

using Bytes = std::vector<std::uint8_t>;

struct Releaser {
  template <class T>
  void operator()(T* object) const {
    if (object) object->release();
  }
};
template <class T>
using Own = std::unique_ptr<T, Releaser>;

// "30 0A 02 01" -> bytes; blanks are ignored.
Bytes Hex(const std::string& text);
std::string ToHex(const Bytes& bytes);

// One BER element with a definite length in minimal form.
Bytes Tlv(std::uint8_t tag, const Bytes& content);
Bytes Cat(std::initializer_list<Bytes> parts);
Bytes Int(std::int64_t value);  // INTEGER in minimal two's complement
Bytes OidBytes(const std::string& dotted);
Bytes Octets(const std::string& text);

Own<IPmsOid> Oid(const char* text);
Own<IPmsValue> Value(std::uint32_t type, const char* text);
Own<IPmsValue> UValue(std::uint32_t type, std::uint32_t value);
Own<IPmsValue> IValue(std::int32_t value);

struct Binding {
  const char* oid;
  IPmsValue* value;  // taken; null for a Null value
};
Own<IPmsPdu> Pdu(std::int32_t type, std::int32_t request_id, std::initializer_list<Binding> bindings);
Own<IPmsSnmpTarget> Community(std::int32_t version, const char* community, std::uint64_t max_size = 1400);

// Encodes through the stream manager; the message bytes, or the status.
PmcStatus Encode(IPmsPdu* pdu, IPmsSnmpTarget* target, Bytes* out, size_t* count = nullptr);
Own<IPmcByteBuffer> Buffer(const Bytes& message);
// Decodes into a fresh packet with a community target made by the decoder.
PmcStatus DecodeNew(const Bytes& message, Own<IPmsSnmpPacket>* packet);

std::string TextOf(const IPmsValue* value);

// Captures every line written by the library's loggers while it lives.
class LogCapture : public IPmcLogOutput {
 public:
  explicit LogCapture(std::uint32_t mask = PMC_LOG_ALL);
  ~LogCapture();
  PmcStatus query_interface(const char*, void** out) override {
    if (out) *out = nullptr;
    return PMC_E_NOINTERFACE;
  }
  PmcStatus query_interface_alias(const char* id, void** out) override { return query_interface(id, out); }
  PmcStatus reserved() override { return PMC_E_UNSUPPORTED; }
  void release() override {}
  const char* get_type_name() const override { return "capture"; }
  const char* get_name() const override { return "capture"; }
  PmcStatus write_line(const char* line) override;

  // The message parts (after the header) of the captured lines.
  std::vector<std::string> messages() const;
  std::vector<std::string> lines;
};

}  // namespace dqtest
