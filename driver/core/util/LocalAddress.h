// The computer's own network address as the document-security stamp prints
// it. Both functions bind Windows Sockets ("Ws2_32") by name for the call,
// write the text into the caller's buffer of kLocalAddressBufferSize bytes
// and return 1, or write an empty text, return 0 and leave a status:
// 5 sockets not started or not version 2.2, 6 no host name, 7 the host name
// does not resolve (IPv4), 8 the library or a function of it is missing,
// 9 no usable address, 10 only a loopback or unusable link-local address,
// 113 resolving or parsing failed (IPv6).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "pal/types.h"

namespace Kvpf {

constexpr size_t kLocalAddressBufferSize = 41;

int GetLocalIPv4Address(char* buffer, int* status);
// The address as 32 lower-case hexadecimal digits without separators.
int GetLocalIPv6Address(char* buffer, int* status);

// The choice among the host's addresses in resolver order: the dotted text,
// or empty with the status.
std::string ChooseIPv4Address(const std::vector<std::array<BYTE, 4>>& addresses, int* status);
// The choice among the numeric texts of the host's IPv6 addresses.
std::string ChooseIPv6Address(const std::vector<std::string>& addresses, int* status);

}  // namespace Kvpf
