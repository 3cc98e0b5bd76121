// Request identifiers of SNMP messages, one counter for the whole process.
#pragma once

#include <cstdint>

// The next request identifier: one atomic step of a process-wide 32-bit
// counter that wraps. The counter starts at a random point so that two
// processes (or two runs of one) do not send the same identifiers, which would
// let a late answer to an earlier run, or a forged one, be taken for the
// current request.
std::uint32_t pmc_next_request_id();
