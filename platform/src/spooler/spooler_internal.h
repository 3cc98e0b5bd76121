// Shared parts of the spooler: its lock and printer handles, the registry
// places of printers, drivers and forms, and the packing of records into
// caller buffers.
#pragma once

#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "pal/errors.h"
#include "pal/registry.h"
#include "pal/services.h"
#include "pal/spooler.h"
#include "../services/scm.h"

namespace pal::spooler {

inline constexpr char16_t kPrintKey[] = u"SYSTEM\\CurrentControlSet\\Control\\Print";
inline constexpr char16_t kPrintersKey[] = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers";
inline constexpr char16_t kDriversKey[] =
    u"SYSTEM\\CurrentControlSet\\Control\\Print\\Environments\\Windows x64\\Drivers\\Version-3";
inline constexpr char16_t kFormsKey[] = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Forms";
inline constexpr char16_t kRefusedKey[] = u"SOFTWARE\\PAL\\Spooler\\AccessRefused";
inline constexpr char16_t kPerUserDevmodeKey[] = u"Printers\\DevModePerUser";
inline constexpr char16_t kEnvironment[] = u"Windows x64";
inline constexpr char16_t kDriverFolder[] = u"C:\\Windows\\System32\\spool\\drivers\\x64";
inline constexpr char16_t kDriverFiles[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3";
inline constexpr char16_t kSpoolFolder[] = u"C:\\Windows\\System32\\spool\\PRINTERS";

// One lock for the whole spooler: calls are short and the package's callers
// are few.
std::recursive_mutex& Lock();

// A failed call: sets the error GetLastError answers and gives the call's
// failure value (FALSE, a null handle, job 0).
template <typename R = BOOL>
R Fail(DWORD error, R failure = R()) {
  SetLastError(error);
  return failure;
}

// Runs the body of a spooler call under the spooler's lock. No exception
// leaves the call: running out of memory fails it with
// ERROR_NOT_ENOUGH_MEMORY. While the "Spooler" service is stopped nobody
// answers, as a caller of the stopped service's interface finds.
template <typename R, typename Body>
R Call(R failure, Body body) {
  try {
    if (!pal::services::ServiceAnswers(u"Spooler")) return Fail(RPC_S_SERVER_UNAVAILABLE, failure);
    std::lock_guard lock(Lock());
    return body();
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY, failure);
  }
}

struct PrinterHandle {
  std::uint32_t magic;
  std::u16string printer;  // empty for the server handle
  ACCESS_MASK access;
  std::vector<BYTE> devmode;  // from the defaults at open, else empty
  DWORD job = 0;              // the job this handle is writing
  bool in_page = false;
  // A transceiver handle: the port monitor, or the port, it was opened for.
  std::u16string xcv_monitor, xcv_port;
};

// Opens the transceiver named after ",XcvMonitor " or ",XcvPort " into `h`;
// false with the error set when `name` is not one or names nothing known
// (ports.cpp). Names that are neither answer nullopt.
std::optional<bool> OpenTransceiver(std::u16string_view name, PrinterHandle* h);

// The device behind a Standard TCP/IP port: its host name or address, its
// TCP port, the protocol (PROTOCOL_RAWTCP_TYPE or PROTOCOL_LPR_TYPE) and,
// for LPR, the queue. None for any other port.
struct TcpPortTarget {
  std::u16string host;
  DWORD port = 0;
  DWORD protocol = 0;
  std::u16string queue;
};
std::optional<TcpPortTarget> TcpPortTargetOf(std::u16string_view port);

// The WSD ports with the hardware id of their device, and whether plug and
// play has given the port its printer already.
struct WsdPortDevice {
  std::u16string port, hardware_id;
  bool has_printer;
};
std::vector<WsdPortDevice> WsdPortDevices();
// Marks the port's printer made, so that a printer deleted later is not made again.
void RememberWsdPortPrinter(std::u16string_view port, std::u16string_view printer);

// The handle's record, or null with ERROR_INVALID_HANDLE.
PrinterHandle* HandleOf(HANDLE h);
// As HandleOf, and the handle names a printer that still exists.
PrinterHandle* PrinterOf(HANDLE h);

bool IsRefused(std::u16string_view printer);
// The error a test set for the call named; 0 for none.
DWORD CallFault(std::string_view call);

// The handle may change the printer: opened for administration and not
// refused to this user.
inline bool HasAdmin(const PrinterHandle* h) {
  return (h->access & PRINTER_ACCESS_ADMINISTER) && !IsRefused(h->printer);
}

// Printer and form names compare without case (ASCII letters only).
inline bool SameName(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'a' && x <= u'z') x = static_cast<char16_t>(x - 32);
    if (y >= u'a' && y <= u'z') y = static_cast<char16_t>(y - 32);
    if (x != y) return false;
  }
  return true;
}

// The registry key of the driver named, below kDriversKey.
inline std::u16string DriverKey(std::u16string_view name) {
  return std::u16string(kDriversKey) + u"\\" + std::u16string(name);
}

// A printer's stored record.
struct PrinterRecord {
  std::u16string name, share, port, driver, comment, location, sepfile, processor, datatype, parameters;
  DWORD attributes = 0, priority = 1, default_priority = 0, start = 0, until = 0, status = 0;
  std::vector<BYTE> devmode;  // the global default; empty when none or damaged
};
std::optional<PrinterRecord> ReadPrinter(std::u16string_view name);
std::vector<std::u16string> PrinterNames();
// Every local printer's record, read at once, in enumeration order.
std::shared_ptr<const std::vector<PrinterRecord>> ReadAllPrinters();

// A DEVMODE given by a caller, checked and copied whole (public and private
// parts); empty when it is not a DEVMODE.
std::vector<BYTE> CopyDevmode(const DEVMODEW* dm);
// A stored DEVMODE that is damaged reads as none.
std::vector<BYTE> CheckedDevmode(std::vector<BYTE> bytes);

// Change notifications: signals the watchers of the printer named (every
// printer using the driver named, for driver changes) with `change`, and
// ends the watchers of a handle being closed. Run under the spooler's lock.
void NotifyPrinterChange(std::u16string_view printer, DWORD change);
void NotifyDriverChange(std::u16string_view driver, DWORD change);
void EndNotificationsOf(const PrinterHandle* handle);

std::u16string MachineName();  // "\\NAME"
// DrvPrinterEvent of the printer's driver's configuration file, when it has
// one; what it answers changes nothing of the spooler's own work.
void SendDriverPrinterEvent(const std::u16string& printer, int event);
// The forms key exists from the first printer on, as on Windows, so that its
// last-write time tells when the forms last changed.
void EnsureFormsKey();
std::u16string UserName();

// Packs fixed-size records at the start of a caller buffer and their strings
// and blocks behind them. A packer without a buffer only counts.
class Packer {
 public:
  Packer(BYTE* buffer, size_t fixed) : buf_(buffer), off_(fixed) {}
  LPWSTR String(std::u16string_view s) {
    Align(2);
    LPWSTR out = buf_ ? reinterpret_cast<LPWSTR>(buf_ + off_) : nullptr;
    if (buf_) {
      std::memcpy(buf_ + off_, s.data(), s.size() * 2);
      std::memset(buf_ + off_ + s.size() * 2, 0, 2);
    }
    off_ += (s.size() + 1) * 2;
    return out;
  }
  LPWSTR OptString(const std::u16string& s) { return s.empty() ? nullptr : String(s); }
  LPWSTR MultiString(const std::vector<std::u16string>& list) {
    std::u16string joined;
    for (auto& s : list) joined.append(s).push_back(u'\0');
    if (list.empty()) joined.push_back(u'\0');
    return String(joined);  // one more zero ends the list
  }
  BYTE* Bytes(const void* data, size_t n, size_t align) {
    Align(align);
    BYTE* out = buf_ ? buf_ + off_ : nullptr;
    if (buf_ && n) std::memcpy(out, data, n);
    off_ += n;
    return out;
  }
  size_t size() const { return off_; }

 private:
  void Align(size_t n) {
    size_t pad = (n - off_ % n) % n;
    if (buf_) std::memset(buf_ + off_, 0, pad);
    off_ += pad;
  }
  BYTE* buf_;
  size_t off_;
};

// Fills `count` records of `record_size` bytes with their data: a counting
// pass, then, when the caller's buffer holds everything, the writing pass.
// fill(packer, record_or_null, index) writes record `index`.
template <typename Fill>
BOOL FillBuffer(size_t record_size, size_t count, LPBYTE buffer, DWORD size, LPDWORD needed, LPDWORD returned,
                Fill fill) {
  if (returned) *returned = 0;
  Packer counting(nullptr, record_size * count);
  for (size_t i = 0; i < count; ++i) fill(counting, nullptr, i);
  size_t total = counting.size();
  if (total > 0xFFFFFFFFu) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  if (needed) *needed = static_cast<DWORD>(total);
  if (total > size || (total && !buffer)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  if (total) std::memset(buffer, 0, record_size * count);
  Packer writing(buffer, record_size * count);
  for (size_t i = 0; i < count; ++i) fill(writing, buffer + i * record_size, i);
  if (returned) *returned = static_cast<DWORD>(count);
  return TRUE;
}

template <typename T>
void Store(BYTE* slot, const T& record) {
  if (slot) std::memcpy(slot, &record, sizeof record);
}

}  // namespace pal::spooler
