// Standard TCP/IP ports: the port monitor keeps each port's record in the
// registry, as the Windows monitor does (below Monitors\Standard TCP/IP
// Port\Ports\<name>: the host name or the IP address, the protocol, the port
// number, the queue and the SNMP settings), and answers the transceiver
// commands the package sends.
#include <algorithm>
#include <cstring>

#include "pal/com.h"
#include "pal/strings.h"
#include "plug_and_play.h"
#include "spooler_internal.h"

namespace pal::spooler {

namespace {

// Keeps TCP/IP, local and WSD ports in the registry and serves the commands that add or query
// them. A caller first opens a monitor or a port by a special printer name; `OpenTransceiver`
// notes the monitor, and the port if one was named, in the handle, and `XcvDataW` picks the
// command's function from these two fields. TCP/IP and WSD ports are subkeys, while a local port
// is a value. Adding a WSD port also schedules the plug and play pass, which uses `WsdPortDevices`
// and `RememberWsdPortPrinter` to give the port its printer once. The registry is the shared state
// between calls; the functions keep no copy.
constexpr char16_t kStandardTcpIp[] = u"Standard TCP/IP Port";
constexpr char16_t kLocalPort[] = u"Local Port";
constexpr char16_t kLocalPortsKey[] = u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Ports";
constexpr char16_t kPortsKey[] = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\Standard TCP/IP Port\\Ports";
// WSD ports: the monitor keeps each port's device under its key, with the
// PnP-X identifier of the device ("PnPXID") that the port was made for.
constexpr char16_t kWsdPort[] = u"WSD Port";
constexpr char16_t kWsdPortsKey[] = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\WSD Port\\Ports";
// The comma and the trailing space belong to the prefixes. `OpenTransceiver` compares them exactly
// and takes everything after the space as the name, as in ",XcvMonitor Local Port".
constexpr std::u16string_view kXcvMonitor = u",XcvMonitor ";
constexpr std::u16string_view kXcvPort = u",XcvPort ";

// The port name goes into the path as it is, so a backslash in it would point at a deeper key.
// `AddPort` refuses such names for this reason.
std::u16string PortKey(std::u16string_view port) { return std::u16string(kPortsKey) + u"\\" + std::u16string(port); }

// An empty name is turned down before the path is built, as that path would name no port.
bool PortExists(std::u16string_view port) {
  RegKey key;
  return !port.empty() && RegKey::Open(HKEY_LOCAL_MACHINE, PortKey(port), KEY_READ, key) == ERROR_SUCCESS;
}

std::u16string WsdPortKey(std::u16string_view port) {
  return std::u16string(kWsdPortsKey) + u"\\" + std::u16string(port);
}

bool WsdPortExists(std::u16string_view port) {
  RegKey key;
  return !port.empty() && RegKey::Open(HKEY_LOCAL_MACHINE, WsdPortKey(port), KEY_READ, key) == ERROR_SUCCESS;
}

// A field's text up to its terminator, or up to its end when it has none.
template <size_t N>
std::u16string_view Field(const WCHAR (&field)[N]) {
  // The result has N characters just when no terminator was found. Callers test for a size of N or
  // more to refuse an unterminated field.
  const WCHAR* end = std::find(field, field + N, u'\0');
  return std::u16string_view(field, static_cast<size_t>(end - field));
}

// Copies at most N - 1 characters and terminates; false when `text` is longer.
template <size_t N>
bool Put(WCHAR (&field)[N], std::u16string_view text) {
  // The whole field is cleared first, so nothing stale follows the text. A text of N characters or
  // more is not cut: the field stays empty and the result is false.
  std::memset(field, 0, sizeof field);
  if (text.size() >= N) return false;
  std::copy(text.begin(), text.end(), field);
  return true;
}

// Four decimal numbers 0..255 separated by dots.
bool IsDottedIPv4(std::u16string_view text) {
  int parts = 0, digits = 0, value = 0;
  for (char16_t c : text) {
    if (c == u'.') {
      if (digits == 0 || ++parts > 3) return false;
      digits = value = 0;
    } else if (c >= u'0' && c <= u'9') {
      value = value * 10 + (c - u'0');
      if (++digits > 3 || value > 255) return false;
    } else {
      return false;
    }
  }
  return parts == 3 && digits > 0;
}

// The fields both versions of the port data share, with the host address of either.
struct PortRequest {
  std::u16string name, host, community, queue;
  DWORD version, protocol, double_spool, port_number, snmp_enabled, snmp_index;
};

template <typename Data>
PortRequest Request(const Data& data) {
  // The fields are copied into strings of their own, since `Field` only gives views into `data`
  // and the caller's structure goes out of scope before the request is used.
  return {std::u16string(Field(data.sztPortName)), std::u16string(Field(data.sztHostAddress)),
          std::u16string(Field(data.sztSNMPCommunity)), std::u16string(Field(data.sztQueue)), data.dwVersion,
          data.dwProtocol, data.dwDoubleSpool, data.dwPortNumber, data.dwSNMPEnabled, data.dwSNMPDevIndex};
}

DWORD AddPort(const PrinterHandle* h, const BYTE* input, DWORD size) {
  if (!(h->access & SERVER_ACCESS_ADMINISTER)) return ERROR_ACCESS_DENIED;
  // The smaller structure's size is checked first, so that the version can be read; version 2 then
  // has to prove its own size.
  if (!input || size < sizeof(PORT_DATA_1)) return ERROR_INVALID_PARAMETER;
  PortRequest data;
  size_t host_room;
  DWORD version;
  // The input is a plain byte buffer with no promise of alignment, so the version and the
  // structures are copied out rather than read through a cast pointer.
  std::memcpy(&version, input + offsetof(PORT_DATA_1, dwVersion), sizeof version);
  if (version == 2) {
    if (size < sizeof(PORT_DATA_2)) return ERROR_INVALID_PARAMETER;
    PORT_DATA_2 v2;
    std::memcpy(&v2, input, sizeof v2);
    data = Request(v2);
    // The host field's length depends on the version, so it is kept for the check below.
    host_room = std::size(v2.sztHostAddress);
  } else {
    PORT_DATA_1 v1;
    std::memcpy(&v1, input, sizeof v1);
    data = Request(v1);
    host_room = std::size(v1.sztHostAddress);
  }
  const std::u16string_view name = data.name, host = data.host;
  // A name or host that fills its field has no terminator and is refused, hence the 64 for the
  // name. A backslash would break the name out of its own key. Protocols other than raw TCP and
  // LPR are refused as well.
  if (name.empty() || host.empty() || name.size() >= 64 || host.size() >= host_room ||
      name.find(u'\\') != std::u16string_view::npos ||
      (data.protocol != PROTOCOL_RAWTCP_TYPE && data.protocol != PROTOCOL_LPR_TYPE))
    return ERROR_INVALID_PARAMETER;
  if (PortExists(name)) return ERROR_ALREADY_EXISTS;
  RegKey key;
  if (RegKey::Create(HKEY_LOCAL_MACHINE, PortKey(name), KEY_ALL_ACCESS, key) != ERROR_SUCCESS) return ERROR_ACCESS_DENIED;
  // The monitor keeps a dotted address apart from a host name.
  const bool dotted = IsDottedIPv4(host);
  key.SetDword(u"Protocol", data.protocol);
  key.SetDword(u"Version", data.version);
  key.SetString(u"HostName", dotted ? std::u16string_view() : host);
  key.SetString(u"IPAddress", dotted ? host : std::u16string_view());
  key.SetDword(u"PortNumber", data.port_number);
  key.SetString(u"Queue", data.queue);
  key.SetDword(u"Double Spool", data.double_spool);
  key.SetString(u"SNMP Community", data.community);
  key.SetDword(u"SNMP Enabled", data.snmp_enabled);
  key.SetDword(u"SNMP Index", data.snmp_index);
  return ERROR_SUCCESS;
}

// A local port is a value of the local ports' key, named by the port.
DWORD AddLocalPort(const PrinterHandle* h, const BYTE* input, DWORD size) {
  if (!(h->access & SERVER_ACCESS_ADMINISTER)) return ERROR_ACCESS_DENIED;
  // The size is in bytes and must be a whole number of characters.
  if (!input || size < sizeof(WCHAR) || size % sizeof(WCHAR)) return ERROR_INVALID_PARAMETER;
  std::u16string name(size / sizeof(WCHAR), u'\0');
  std::memcpy(name.data(), input, size);
  // The name ends at the first terminator, and input without one is refused. "LPT9:" with its
  // terminator is 12 bytes, thus 6 characters; the terminator is found at 5 and the name is cut to
  // that.
  const size_t end = name.find(u'\0');
  if (end == std::u16string::npos) return ERROR_INVALID_PARAMETER;
  name.resize(end);
  if (name.empty()) return ERROR_INVALID_PARAMETER;
  RegKey key;
  if (RegKey::Create(HKEY_LOCAL_MACHINE, kLocalPortsKey, KEY_ALL_ACCESS, key) != ERROR_SUCCESS)
    return ERROR_ACCESS_DENIED;
  // These are the names that `Ports` lists without any registry value. Both lists have to agree,
  // or a built-in port could be added a second time.
  for (const char16_t* builtin : {u"COM1:", u"FILE:", u"LPT1:"})
    if (SameName(name, builtin)) return ERROR_ALREADY_EXISTS;
  for (const auto& existing : key.ValueNames())
    if (SameName(existing, name)) return ERROR_ALREADY_EXISTS;
  // The value's name is the port; its data carries nothing.
  return key.SetString(name, u"") == ERROR_SUCCESS ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

// The port's address as a text: the host name it was added with, or its
// IPv4 address.
DWORD PortAddress(const PrinterHandle* h, BYTE* output, DWORD output_size, DWORD* needed) {
  RegKey key;
  if (RegKey::Open(HKEY_LOCAL_MACHINE, PortKey(h->xcv_port), KEY_READ, key) != ERROR_SUCCESS) return ERROR_UNKNOWN_PORT;
  std::u16string text = key.GetString(u"HostName").value_or(u"");
  if (text.empty()) text = key.GetString(u"IPAddress").value_or(u"");
  const size_t bytes = (text.size() + 1) * sizeof(char16_t);
  *needed = static_cast<DWORD>(bytes);
  if (!output || output_size < bytes) return ERROR_INSUFFICIENT_BUFFER;
  std::memcpy(output, text.c_str(), bytes);
  return ERROR_SUCCESS;
}

// The PnP-X identifier of the device behind a WSD port.
DWORD PnPXId(const PrinterHandle* h, BYTE* output, DWORD output_size, DWORD* needed) {
  RegKey key;
  if (RegKey::Open(HKEY_LOCAL_MACHINE, WsdPortKey(h->xcv_port), KEY_READ, key) != ERROR_SUCCESS) return ERROR_UNKNOWN_PORT;
  // A port without the value answers an empty text of 2 bytes and not an error.
  const std::u16string text = key.GetString(u"PnPXID").value_or(u"");
  const size_t bytes = (text.size() + 1) * sizeof(char16_t);
  *needed = static_cast<DWORD>(bytes);
  if (!output || output_size < bytes) return ERROR_INSUFFICIENT_BUFFER;
  std::memcpy(output, text.c_str(), bytes);
  return ERROR_SUCCESS;
}

// The WSD port of the device with the PnP-X id; empty when it has none.
std::u16string WsdPortOf(std::u16string_view pnpx_id) {
  RegKey list;
  if (RegKey::Open(HKEY_LOCAL_MACHINE, kWsdPortsKey, KEY_READ, list) != ERROR_SUCCESS) return {};
  // The ports are searched one by one, as their keys are named by port and not by device. The
  // identifier has to match exactly, case included.
  for (const std::u16string& name : list.SubKeyNames()) {
    RegKey port;
    if (RegKey::Open(HKEY_LOCAL_MACHINE, WsdPortKey(name), KEY_READ, port) == ERROR_SUCCESS &&
        port.GetString(u"PnPXID").value_or(u"") == pnpx_id)
      return name;
  }
  return {};
}

DWORD PutPortName(std::u16string_view name, BYTE* output, DWORD output_size, DWORD* needed) {
  const size_t bytes = (name.size() + 1) * sizeof(char16_t);
  *needed = static_cast<DWORD>(bytes);
  if (!output || output_size < bytes) return ERROR_INSUFFICIENT_BUFFER;
  // `name` is a view and may lack a terminator, so the cleared buffer supplies it. A buffer that
  // is too small is left untouched.
  std::memset(output, 0, bytes);
  std::memcpy(output, name.data(), name.size() * sizeof(char16_t));
  return ERROR_SUCCESS;
}

// The port of an installed WSD device, named "WSD-" and a new GUID; plug and
// play gives it its printer a moment later.
DWORD AddWsdPort(const PrinterHandle* h, const BYTE* input, DWORD size, BYTE* output, DWORD output_size,
                 DWORD* needed) {
  if (!(h->access & SERVER_ACCESS_ADMINISTER)) return ERROR_ACCESS_DENIED;
  if (!input || size < sizeof(WSD_PORT_DATA_1)) return ERROR_INVALID_PARAMETER;
  WSD_PORT_DATA_1 data;
  std::memcpy(&data, input, sizeof data);
  // Both are views into `data`, which therefore has to stay in place until the values are written.
  const std::u16string_view id = Field(data.sztPnPXId), hardware_id = Field(data.sztHardwareId);
  // The device's identifier is required, the hardware id may be empty, and a field without a
  // terminator is refused.
  if (id.empty() || id.size() >= std::size(data.sztPnPXId) || hardware_id.size() >= std::size(data.sztHardwareId))
    return ERROR_INVALID_PARAMETER;
  // The port and its device's ids are one record: a kill leaves all or none.
  RegTransaction update;
  if (update.status() != ERROR_SUCCESS) return update.status();
  // A device has one port at most: asking again answers the name of the port it has, along with
  // the error.
  if (const std::u16string existing = WsdPortOf(id); !existing.empty()) {
    PutPortName(existing, output, output_size, needed);
    return ERROR_ALREADY_EXISTS;
  }
  GUID guid{};
  if (FAILED(CoCreateGuid(&guid))) return ERROR_NOT_ENOUGH_MEMORY;
  // The name has 4 + 36 = 40 characters, so the caller's buffer needs 82 bytes.
  const std::u16string name = pal::FormatWide(
      u"WSD-%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", static_cast<unsigned>(guid.Data1),
      static_cast<unsigned>(guid.Data2), static_cast<unsigned>(guid.Data3), guid.Data4[0], guid.Data4[1],
      guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
  // The name is handed out before any key is made. A caller whose buffer is too small gets the
  // size and leaves no port behind; its next call draws a new GUID.
  if (const DWORD room = PutPortName(name, output, output_size, needed); room != ERROR_SUCCESS) return room;
  RegKey key;
  if (RegKey::Create(HKEY_LOCAL_MACHINE, WsdPortKey(name), KEY_ALL_ACCESS, key) != ERROR_SUCCESS)
    return ERROR_ACCESS_DENIED;
  // A failed write returns before the commit, so the half-made port is not committed.
  if (key.SetString(u"PnPXID", id) != ERROR_SUCCESS || key.SetString(u"HardwareId", hardware_id) != ERROR_SUCCESS)
    return ERROR_ACCESS_DENIED;
  key = RegKey();
  if (const LSTATUS committed = update.Commit(); committed != ERROR_SUCCESS) return committed;
  // The pass is scheduled after the commit, so that it finds the port and its hardware id.
  SchedulePlugAndPlay();
  return ERROR_SUCCESS;
}

DWORD GetConfigInfo(const PrinterHandle* h, DWORD input_size, BYTE* output, DWORD output_size, DWORD* needed) {
  // Just the input's size is checked, its content is not read. The port comes from the handle, so
  // a handle opened on the monitor is refused.
  if (h->xcv_port.empty() || input_size < sizeof(CONFIG_INFO_DATA_1)) return ERROR_INVALID_PARAMETER;
  *needed = sizeof(PORT_DATA_1);
  if (!output || output_size < sizeof(PORT_DATA_1)) return ERROR_INSUFFICIENT_BUFFER;
  RegKey key;
  if (RegKey::Open(HKEY_LOCAL_MACHINE, PortKey(h->xcv_port), KEY_READ, key) != ERROR_SUCCESS) return ERROR_UNKNOWN_PORT;
  // The structure starts as zeros and is filled completely before the copy, so no stray memory
  // reaches the caller.
  PORT_DATA_1 data{};
  const std::u16string host = key.GetString(u"HostName").value_or(u"");
  const std::u16string address = key.GetString(u"IPAddress").value_or(u"");
  Put(data.sztPortName, h->xcv_port);
  data.dwVersion = key.GetDword(u"Version").value_or(1);
  data.dwProtocol = key.GetDword(u"Protocol").value_or(PROTOCOL_RAWTCP_TYPE);
  data.cbSize = sizeof data;
  // A port added by address reports it in both fields; one added by host name leaves the address
  // field empty.
  Put(data.sztHostAddress, host.empty() ? address : host);
  Put(data.sztIPAddress, address);
  Put(data.sztSNMPCommunity, key.GetString(u"SNMP Community").value_or(u""));
  Put(data.sztQueue, key.GetString(u"Queue").value_or(u""));
  data.dwDoubleSpool = key.GetDword(u"Double Spool").value_or(0);
  data.dwPortNumber = key.GetDword(u"PortNumber").value_or(0);
  data.dwSNMPEnabled = key.GetDword(u"SNMP Enabled").value_or(0);
  data.dwSNMPDevIndex = key.GetDword(u"SNMP Index").value_or(0);
  std::memcpy(output, &data, sizeof data);
  return ERROR_SUCCESS;
}

}  // namespace

std::vector<WsdPortDevice> WsdPortDevices() {
  std::vector<WsdPortDevice> devices;
  RegKey list;
  if (RegKey::Open(HKEY_LOCAL_MACHINE, kWsdPortsKey, KEY_READ, list) != ERROR_SUCCESS) return devices;
  for (const std::u16string& name : list.SubKeyNames()) {
    RegKey port;
    if (RegKey::Open(HKEY_LOCAL_MACHINE, WsdPortKey(name), KEY_READ, port) != ERROR_SUCCESS) continue;
    // The last field tells whether a printer was remembered for the port. The value's presence
    // decides, so deleting the printer does not clear it.
    devices.push_back({name, port.GetString(u"HardwareId").value_or(u""), port.GetString(u"Printer").has_value()});
  }
  return devices;
}

void RememberWsdPortPrinter(std::u16string_view port, std::u16string_view printer) {
  RegKey key;
  // The key is opened and not created, so a port that has gone is not brought back by its
  // printer's name.
  if (RegKey::Open(HKEY_LOCAL_MACHINE, WsdPortKey(port), KEY_ALL_ACCESS, key) == ERROR_SUCCESS)
    key.SetString(u"Printer", printer);
}

std::optional<TcpPortTarget> TcpPortTargetOf(std::u16string_view port) {
  RegKey key;
  if (port.empty() || RegKey::Open(HKEY_LOCAL_MACHINE, PortKey(port), KEY_READ, key) != ERROR_SUCCESS)
    return std::nullopt;
  TcpPortTarget target;
  target.protocol = key.GetDword(u"Protocol").value_or(PROTOCOL_RAWTCP_TYPE);
  target.host = key.GetString(u"HostName").value_or(u"");
  if (target.host.empty()) target.host = key.GetString(u"IPAddress").value_or(u"");
  target.port = key.GetDword(u"PortNumber").value_or(0);
  target.queue = key.GetString(u"Queue").value_or(u"");
  // An LPR port stored without a number gets 515, the protocol's standard port. A raw port with 0
  // has no such default and is refused below.
  if (target.protocol == PROTOCOL_LPR_TYPE && target.port == 0) target.port = 515;
  // A target is given only when it can be connected to: a known protocol, a host, a port of 1 to
  // 65535 and, for LPR, a queue. A stored number such as 70000 gives no target.
  if ((target.protocol != PROTOCOL_RAWTCP_TYPE && target.protocol != PROTOCOL_LPR_TYPE) || target.host.empty() ||
      target.port == 0 || target.port > 65535 || (target.protocol == PROTOCOL_LPR_TYPE && target.queue.empty()))
    return std::nullopt;
  return target;
}

// There are three answers: true when the handle is set up, false with the last error set when the
// name has a transceiver prefix but no such monitor or port exists, and nothing when it is an
// ordinary name for the caller to look up.
std::optional<bool> OpenTransceiver(std::u16string_view name, PrinterHandle* h) {
  if (name.substr(0, kXcvMonitor.size()) == kXcvMonitor) {
    const std::u16string_view monitor = name.substr(kXcvMonitor.size());
    if (SameName(monitor, kLocalPort)) {
      // The handle gets the constant's spelling and not the caller's, as `XcvDataW` compares the
      // monitor with `==`.
      h->xcv_monitor = kLocalPort;
      return true;
    }
    if (SameName(monitor, kWsdPort)) {
      h->xcv_monitor = kWsdPort;
      return true;
    }
    if (!SameName(monitor, kStandardTcpIp)) return Fail(ERROR_INVALID_PRINTER_NAME, false);
    h->xcv_monitor = kStandardTcpIp;
    return true;
  }
  if (name.substr(0, kXcvPort.size()) == kXcvPort) {
    std::u16string_view port = name.substr(kXcvPort.size());
    // WSD ports are tried first, so a name present under both monitors opens the WSD port.
    if (WsdPortExists(port)) {
      h->xcv_monitor = kWsdPort;
      h->xcv_port = port;
      return true;
    }
    if (!PortExists(port)) return Fail(ERROR_INVALID_PRINTER_NAME, false);
    h->xcv_monitor = kStandardTcpIp;
    h->xcv_port = port;
    return true;
  }
  return std::nullopt;
}

}  // namespace pal::spooler

using namespace pal::spooler;

PAL_EXPORT BOOL XcvDataW(HANDLE xcv, LPCWSTR data_name, LPBYTE input, DWORD input_size, LPBYTE output,
                         DWORD output_size, LPDWORD output_needed, LPDWORD status) {
  return Call<BOOL>(FALSE, [&]() -> BOOL {
    PrinterHandle* h = HandleOf(xcv);
    if (!h) return FALSE;
    // An empty monitor means the handle was opened on a printer or the server, which take no such
    // commands.
    if (h->xcv_monitor.empty() || !data_name || !output_needed || !status) return Fail(ERROR_INVALID_PARAMETER);
    *output_needed = 0;
    const std::u16string_view command = pal::WideView(data_name);
    // Ports are added through a handle on the monitor. On a handle for a port, "AddPort" falls
    // through and ends as an invalid function. Command names are compared exactly.
    if (command == u"AddPort" && h->xcv_port.empty())
      *status = h->xcv_monitor == kLocalPort ? AddLocalPort(h, input, input_size)
                : h->xcv_monitor == kWsdPort ? AddWsdPort(h, input, input_size, output, output_size, output_needed)
                                             : AddPort(h, input, input_size);
    else if (h->xcv_monitor == kWsdPort)
      *status = command == u"PnPXID" ? PnPXId(h, output, output_size, output_needed) : ERROR_INVALID_FUNCTION;
    else if (command == u"IPAddress" && !h->xcv_port.empty())
      *status = PortAddress(h, output, output_size, output_needed);
    else if (command == u"GetConfigInfo")
      *status = GetConfigInfo(h, input_size, output, output_size, output_needed);
    else
      *status = ERROR_INVALID_FUNCTION;
    // TRUE says that the command was dispatched, even an unknown one; its own result is in
    // `*status`, which callers have to check as well.
    return TRUE;
  });
}
