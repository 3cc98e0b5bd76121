// The SNMP reply decoder of the engine's client takes any datagram of the
// network: it accepts or refuses, and never reads past the datagram.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "net/SnmpClient.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  static auto message = std::make_unique<SnmpMessage>();
  if (DecodeSnmpMessage(data, size, message.get())) {
    // What a decoded answer holds must stay inside its records.
    for (int i = 0; i < message->bindingCount; ++i) {
      const SnmpVarBind& b = message->bindings[i];
      if (b.length > kSnmpValueBytes || b.name.count > kSnmpMaxSubIds) __builtin_trap();
    }
    if (message->bindingCount > kSnmpMaxBindings) __builtin_trap();
  }
  return 0;
}
