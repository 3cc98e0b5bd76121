// The process-wide request-id counter.
#include "snmp/PmcRequestId.h"

#include <atomic>
#include <random>

namespace {

std::uint32_t RandomStart() {
  try {
    std::random_device source;  // the kernel's random source on this platform
    return static_cast<std::uint32_t>(source());
  } catch (...) {
    // No random source: fall back to an address of this run, which still
    // differs between processes under address-space randomisation.
    static int anchor;
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&anchor) >> 4);
  }
}

std::atomic<std::uint32_t>& Counter() {
  static std::atomic<std::uint32_t> counter{RandomStart()};
  return counter;
}

}  // namespace

std::uint32_t pmc_next_request_id() { return Counter().fetch_add(1, std::memory_order_relaxed) + 1; }
