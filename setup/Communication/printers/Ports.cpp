#include "printers/Ports.h"

#include <algorithm>
#include <optional>

#include "net/Winsock.h"
#include "pal/errors.h"
#include "pal/registry.h"
#include "pal/spooler.h"
#include "pal/strings.h"
#include "pjl/PjlCommand.h"
#include "printers/Printer.h"

namespace {

constexpr char16_t kMonitorsKey[] = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\";
constexpr int kNetworkPortNames = 100;

std::u16string Lower(std::u16string text) {
  for (auto& c : text)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  return text;
}

void Copy(WCHAR* field, size_t chars, const std::u16string& text) {
  size_t n = std::min(text.size(), chars - 1);
  text.copy(field, n);
  field[n] = 0;
}

template <size_t N>
void Copy(WCHAR (&field)[N], const std::u16string& text) {
  Copy(field, N, text);
}

// A spooler list asked for its size first and then read.
std::vector<BYTE> EnumPorts(DWORD level, DWORD* count) {
  *count = 0;
  DWORD needed = 0;
  if (!EnumPortsW(nullptr, level, nullptr, 0, &needed, count) && GetLastError() != ERROR_INSUFFICIENT_BUFFER)
    return {};
  std::vector<BYTE> buffer(needed);
  if (!EnumPortsW(nullptr, level, buffer.data(), needed, &needed, count)) {
    *count = 0;
    return {};
  }
  return buffer;
}

// The monitor key and value that hold a port's address on the OS.
struct MonitorValue {
  std::u16string key;
  const char16_t* value;
};

bool MonitorValueFor(INT osCode, const std::u16string& port, MonitorValue* out) {
  if (osCode >= 1 && osCode <= 3) {
    *out = {std::u16string(kMonitorsKey) + u"ZQ TCP/IP DPU Port\\Ports", nullptr};
    return true;
  }
  const char16_t* monitor = nullptr;
  const char16_t* value = u"HostName";
  if (osCode == 12) {
    monitor = u"LPR Port";
    value = u"Server Name";
  } else if (osCode >= 13 && osCode <= 17) {
    monitor = u"Standard TCP/IP Port";
    value = u"IPAddress";
  } else if (osCode >= 18) {
    monitor = u"Standard TCP/IP Port";
  } else {
    return false;
  }
  *out = {std::u16string(kMonitorsKey) + monitor + u"\\Ports\\" + port, value};
  return true;
}

std::optional<std::u16string> ReadValue(HKEY key, const char16_t* name) {
  // 260 bytes, as the monitor's values are read.
  WCHAR buffer[130] = {};
  DWORD type = 0, size = sizeof buffer - sizeof(WCHAR);
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size) != ERROR_SUCCESS)
    return std::nullopt;
  if (type != REG_SZ && type != REG_EXPAND_SZ) return std::nullopt;
  buffer[size / sizeof(WCHAR)] = 0;
  return buffer;
}

}  // namespace

INT GetPortKind(const std::u16string& portName) {
  std::string ansi;
  WideToAnsiString(portName.substr(0, 3), &ansi);
  for (auto& c : ansi) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (ansi == "USB") return kPortUsb;
  if (ansi == "LPT") return kPortLpt;
  if (ansi == "WSD") return kPortWsd;
  return kPortOther;
}

INT IsPortExisting(const PortRecord& record) {
  if (record.kind != kPortNetwork) return 0;
  DWORD count = 0;
  std::vector<BYTE> buffer = EnumPorts(1, &count);
  const auto* ports = reinterpret_cast<const PORT_INFO_1W*>(buffer.data());
  const std::u16string name = Lower(record.portName);
  for (DWORD i = 0; i < count; ++i)
    if (ports[i].pName && Lower(ports[i].pName) == name) return 1;
  return 0;
}

INT GetPortAddress(PortRecord& record, INT osCode) {
  MonitorValue where;
  if (!MonitorValueFor(osCode, record.portName, &where)) return 0;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, where.key.c_str(), 0, KEY_READ | KEY_WOW64_32KEY, &key) != ERROR_SUCCESS)
    return 0;
  std::optional<std::u16string> read = ReadValue(key, where.value ? where.value : record.portName);
  const bool found = read.has_value();
  if (found) {
    std::u16string value = *read;
    record.kind = 1;
    Copy(record.address, value);
    uint32_t v = 0;
    if (!ReadUsableIPv4(value, &v)) {
      if (osCode >= 13 && osCode <= 17) value = ReadValue(key, u"HostName").value_or(u"");
      const WinsockApi* ws = Winsock();
      std::string ansi;
      if (ws && WideToAnsiString(value, &ansi)) {
        WSADATA data{};
        if (ws->WSAStartup(0x0202, &data) == 0) {
          HOSTENT* host = ws->gethostbyname(ansi.c_str());
          if (host && host->h_addr_list && host->h_addr_list[0] && host->h_length == 4) {
            const auto* b = reinterpret_cast<const BYTE*>(host->h_addr_list[0]);
            Copy(record.address, DottedIPv4(uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3]));
          }
          ws->WSACleanup();
        }
      }
    }
  }
  RegCloseKey(key);
  return found ? 1 : 0;
}

INT IsPortForAddress(const PortRecord& record, INT osCode) {
  PortRecord lookup{};
  Copy(lookup.portName, record.portName);
  return GetPortAddress(lookup, osCode) && std::u16string(lookup.address) == record.address ? 1 : 0;
}

INT CPrinter::AssignNetworkPortName(NetworkPortRecord& record, INT networkPortFlag) {
  PortRecord& port = record.port;
  const std::u16string address = port.address;
  if (!networkPortFlag) {
    Copy(port.portName, address);
    return 1;
  }
  if (record.portExists) return 1;
  if (record.linkLocal) {
    while (networkPortCounter < kNetworkPortNames) {
      WCHAR name[16];
      swprintf_s(name, u"NtwkPort%.2d", networkPortCounter++);
      Copy(port.portName, name);
      if (!IsPortExisting(port)) return 1;
    }
    // Every NtwkPort name is another device's port: none is taken over.
    return 0;
  }
  Copy(port.portName, address);
  for (int n = 1; IsPortExisting(port); ++n) {
    if (IsPortForAddress(port, osCode)) {
      record.portExists = 1;
      return 1;
    }
    // The address's names up to (99) are other devices' ports.
    if (n >= kNetworkPortNames) return 0;
    WCHAR name[160];
    swprintf_s(name, u"%s(%.2d)", address.c_str(), n);
    Copy(port.portName, name);
  }
  return 1;
}

INT GetTcpPortAddress(const std::u16string& portName, std::u16string& address) {
  std::u16string name = u",XcvPort " + portName;
  if (name.size() > 259) return 0;
  HANDLE xcv = nullptr;
  if (!OpenPrinterW(name.data(), &xcv, nullptr)) return 0;
  WCHAR output[130] = {};
  DWORD needed = 0, status = 0;
  BOOL ok = XcvDataW(xcv, u"IPAddress", nullptr, 0, reinterpret_cast<LPBYTE>(output), 260, &needed, &status);
  ClosePrinter(xcv);
  if (!ok || status != ERROR_SUCCESS) return 0;
  output[129] = 0;
  address = output;
  return 1;
}

INT ResolveNumericAddress(const std::u16string& text, std::u16string& numeric) {
  const WinsockApi* ws = Winsock();
  WSADATA data{};
  if (!ws || ws->WSAStartup(0x0202, &data) != 0) return 0;
  INT ok = 0;
  std::string ansi;
  ADDRINFOA hints{};
  PADDRINFOA result = nullptr;
  if (WideToAnsiString(text, &ansi) && ansi.size() <= 255 &&
      ws->getaddrinfo(ansi.c_str(), nullptr, &hints, &result) == 0 && result) {
    char host[1025] = {};
    if (ws->getnameinfo(result->ai_addr, static_cast<int>(result->ai_addrlen), host, sizeof host, nullptr, 0,
                        NI_NUMERICHOST) == 0) {
      std::u16string wide;
      if (AnsiToWideString(static_cast<int>(std::char_traits<char>::length(host)), &wide, host)) {
        numeric = wide;
        ok = 1;
      }
    }
  }
  if (result) ws->freeaddrinfo(result);
  ws->WSACleanup();
  return ok;
}

INT DisableBidiOnPort(const std::u16string& target, INT mode, std::vector<std::u16string>& changed) {
  DWORD needed = 0, count = 0;
  if (!EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &count) &&
      GetLastError() != ERROR_INSUFFICIENT_BUFFER)
    return -1;
  if (needed == 0) return 0;
  std::vector<BYTE> printerBuffer(needed);
  if (!EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, printerBuffer.data(), needed, &needed, &count)) return -1;
  const auto* printers = reinterpret_cast<const PRINTER_INFO_2W*>(printerBuffer.data());
  DWORD portCount = 0;
  std::vector<BYTE> portBuffer;
  if (mode == 1) {
    portBuffer = EnumPorts(2, &portCount);
    if (portBuffer.empty()) return -1;
  }
  const auto* ports = reinterpret_cast<const PORT_INFO_2W*>(portBuffer.data());
  INT changedCount = 0;
  for (DWORD i = 0; i < count; ++i) {
    const PRINTER_INFO_2W& p = printers[i];
    if (!p.pPortName || !p.pPrinterName) continue;
    bool match = false;
    if (mode == 0) {
      match = _wcsicmp(p.pPortName, target.c_str()) == 0;
    } else if (mode == 1) {
      for (DWORD k = 0; k < portCount; ++k) {
        if (!ports[k].pPortName || std::u16string(ports[k].pPortName) != p.pPortName) continue;
        if (!ports[k].pMonitorName || _wcsicmp(ports[k].pMonitorName, u"TCPMON.DLL") != 0) continue;
        std::u16string address, numeric;
        match = GetTcpPortAddress(p.pPortName, address) && ResolveNumericAddress(address, numeric) &&
                _wcsicmp(numeric.c_str(), target.c_str()) == 0;
        break;
      }
    }
    if (!match) continue;
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
    std::u16string name = p.pPrinterName;
    if (!OpenPrinterW(name.data(), &printer, &defaults)) continue;
    DWORD size = 0;
    GetPrinterW(printer, 2, nullptr, 0, &size);
    std::vector<BYTE> info(size);
    if (size && GetPrinterW(printer, 2, info.data(), size, &size)) {
      auto* record = reinterpret_cast<PRINTER_INFO_2W*>(info.data());
      if (record->Attributes & PRINTER_ATTRIBUTE_ENABLE_BIDI) {
        record->Attributes &= ~PRINTER_ATTRIBUTE_ENABLE_BIDI;
        if (SetPrinterW(printer, 2, info.data(), 0)) {
          changed.push_back(name);
          ++changedCount;
        }
      }
    }
    ClosePrinter(printer);
  }
  return changedCount;
}
