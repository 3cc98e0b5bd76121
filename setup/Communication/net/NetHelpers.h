// Small services of the network search beside the device query library:
// the broadcast search for printers by sysObjectID with the engine's own
// SNMP client, each found printer's MAC address by SNMP, the host route that
// lets printers with self-assigned addresses answer, and the machine's own
// addresses as the system's ipconfig program reports them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "net/SnmpClient.h"
#include "pal/types.h"

// One printer that answered the broadcast; 8-bit texts, zero-filled.
struct SnmpFoundPrinter {
  char firstText[1024];  // left empty here, for the search's own use
  char address[256];
  char mac[256];  // 12 upper-case hexadecimal digits
  char sysObjectId[256];
  std::int32_t transport;  // 1 IPv4, 2 IPv6
};
static_assert(sizeof(SnmpFoundPrinter) == 1024 + 3 * 256 + 4);

constexpr int kFoundPrinterSlots = 65;

// What one network search keeps for these helpers.
struct NetSearchHelperState {
  std::unique_ptr<SnmpFoundPrinter[]> found;  // made on first use
  BOOL linkLocalRouteAdded = FALSE;
  // The community the user gave; every request of the search carries it.
  std::string community = "public";
};

// Transport codes of the local address map.
constexpr int kLocalIpv4 = 1;
constexpr int kLocalIpv6 = 5;
using LocalAddressMap = std::map<int, std::u16string>;

// Writes the records from `firstIndex` on (never past the 65th slot) and
// returns how many it wrote.
int BroadcastSysObjectId(NetSearchHelperState* search, int firstIndex, int transport);
BOOL ReadPrinterMacBySnmp(CSnmpSearch& search, SnmpFoundPrinter* printer, const char* community = "public");
// `buffer` holds 256 bytes.
BOOL FormatMacHex(char* buffer, const std::uint8_t* bytes, int count);
BOOL AddLinkLocalRoute(const char* localAddress);
DWORD RunIpconfig(const std::u16string& outputPath);
LocalAddressMap GetLocalAddresses();
// The entries that an ipconfig output gives.
LocalAddressMap ParseIpconfigOutput(const std::string& output);
void MakeUpper(std::u16string& text);
// Starts a program hidden, in a console of its own, and waits for its end
// without a time limit; `output` (when given) takes its standard output and
// error. FALSE when it cannot be started.
BOOL RunHidden(const std::u16string& program, std::u16string commandLine, HANDLE output, DWORD* exitCode);
