// Fuzz entry for the BER reader of the message codec: a script of reader
// operations taken from the input runs over the rest of it. No read may
// pass the end of the input, and every failure is the codec's -250.
#include <cstddef>
#include <cstdint>

#include "snmp/PmcOctetBuffer.h"
#include "snmp/PmsBer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  CPmsBerReader reader(data, size);
  for (int steps = 0; steps < 256 && reader.left() > 0; ++steps) {
    std::uint8_t op = 0;
    if (reader.read_byte(&op) != PMC_OK) break;
    PmcStatus status = PMC_OK;
    std::uint32_t length = 0;
    switch (op % 6) {
      case 0:
        status = reader.read_length(&length);
        break;
      case 1: {
        std::uint8_t tag = 0;
        if (reader.peek_byte(&tag) == PMC_OK) status = reader.read_header(tag, &length);
        break;
      }
      case 2: {
        std::int32_t value = 0;
        status = reader.read_length(&length);
        if (status == PMC_OK) status = reader.read_integer(length, &value);
        break;
      }
      case 3: {
        IPmcOctetBuffer* octets = nullptr;
        status = reader.read_length(&length);
        if (status == PMC_OK) status = reader.read_octets(length, &octets);
        if (status == PMC_OK) {
          if (octets->get_length() != length) __builtin_trap();
          octets->release();
        }
        break;
      }
      case 4:
        status = reader.read_length(&length);
        if (status == PMC_OK && !reader.take(length)) status = PMC_E_DECODE;
        break;
      default: {
        std::uint8_t b = 0;
        status = reader.peek_byte(&b);
        break;
      }
    }
    if (status != PMC_OK && status != PMC_E_DECODE) __builtin_trap();
    if (reader.consumed() > size) __builtin_trap();
  }
  return 0;
}
