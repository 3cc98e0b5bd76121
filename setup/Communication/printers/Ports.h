// Ports of the PC's printers: the kind a port name tells, whether a port
// exists and what address a TCP/IP port leads to, the name a network
// printer's port gets, and switching off bidirectional support of the
// printers whose port leads to a device that is about to be reconfigured.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pal/types.h"

class CPrinter;

enum PortKind : INT { kPortNetwork = 1, kPortLpt = 3, kPortUsb = 4, kPortWsd = 5, kPortOther = 6 };

// The port part of a printer record: its name, its kind (or, when looked up
// by name, whether its address was found) and its address.
struct PortRecord {
  WCHAR portName[260];
  INT kind;
  WCHAR address[129];
};

// A network printer's target port.
struct NetworkPortRecord {
  PortRecord port;
  // Set when a port of the chosen name already leads to this address.
  INT portExists;
  // A link-local address was found for the printer.
  INT linkLocal;
};

INT GetPortKind(const std::u16string& portName);
INT IsPortExisting(const PortRecord& record);
// Fills the record's address from the TCP/IP port monitor's keys for the OS
// code; 1 when found.
INT GetPortAddress(PortRecord& record, INT osCode);
INT IsPortForAddress(const PortRecord& record, INT osCode);
INT GetTcpPortAddress(const std::u16string& portName, std::u16string& address);
INT ResolveNumericAddress(const std::u16string& text, std::u16string& numeric);
// Mode 0: printers on the port named `target`; mode 1: printers whose TCP/IP
// port leads to the address `target`. The number of printers whose
// bidirectional support was switched off (their names in `changed`), -1 when
// the printers or ports cannot be read.
INT DisableBidiOnPort(const std::u16string& target, INT mode, std::vector<std::u16string>& changed);

// The IPv4 value of an address text as inet_addr reads it; false for texts
// it refuses and for 0.0.0.0 and 255.255.255.255.
bool ReadUsableIPv4(const std::u16string& address, uint32_t* value);
std::u16string DottedIPv4(uint32_t value);
