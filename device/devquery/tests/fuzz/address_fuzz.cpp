// Fuzz entry for the readers of address texts, which come from the caller,
// the registry and the port of a print queue: both address services'
// classification and canonical form, the address value built from a text,
// the IPv6 group reader of multicast and the dotted-text reader of the route
// look-up. A text is refused with a status, never read beyond its end.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "net/DataGramSocket.h"
#include "net/PmcAddressService.h"
#include "net/PmcNetworkAddress.h"
#include "net/PmcRouteTable.h"

namespace {

IPmcAddressService* Service(bool v6) {
  static IPmcAddressService* const services[2] = {pmc_new_address_service_ipv4(), pmc_new_address_service_ipv6()};
  return services[v6 ? 1 : 0];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  // The texts are NUL-terminated: the input up to its first zero byte.
  const std::string text(reinterpret_cast<const char*>(data), size);
  const char* c = text.c_str();
  for (bool v6 : {false, true}) {
    IPmcAddressService* service = Service(v6);
    std::int32_t protocol = -1;
    if (service->get_protocol_of(c, &protocol) == PMC_OK && protocol != 1 && protocol != 2 && protocol != 4 &&
        protocol != 0)
      __builtin_trap();
    IPmcOctetBuffer* canonical = nullptr;
    if (service->normalize_text(c, &canonical) == PMC_OK) {
      // A canonical text is its own canonical form.
      IPmcOctetBuffer* again = nullptr;
      if (service->normalize_text(canonical->get_data() ? canonical->get_data() : "", &again) != PMC_OK ||
          !again->equals_buffer(canonical))
        __builtin_trap();
      again->release();
      canonical->release();
    }
  }
  PmcStatus status = 0;
  if (IPmcNetworkAddress* address = pmc_create_network_address_by_text(c, 161, &status)) {
    address->is_valid();
    address->normalize();
    address->release();
  }
  std::uint8_t group[16];
  parse_ipv6_group(c, group);
  pmc_dotted_to_host(c);
  return 0;
}
