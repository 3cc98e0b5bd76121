// Plug and play of the machine's USB printers and installed WSD devices.
#include "plug_and_play.h"

#include <strings.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "driver_places.h"
#include "pal/driver_store.h"
#include "pal/paths.h"
#include "pal/spooler.h"
#include "pal/strings.h"
#include "../setupapi/device_registry.h"
#include "spooler_internal.h"

namespace pal::spooler {
namespace {

// Equal lengths and equal characters, with case ignored for a to z only; accented letters must
// match exactly.
bool SameText(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto up = [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; };
    if (up(a[i]) != up(b[i])) return false;
  }
  return true;
}

// "USBPRINT\" + manufacturer + model of an IEEE 1284 id, spaces as
// underscores; empty when either field is missing.
std::u16string PrinterIdOf(const std::string& device_id) {
  // "MFG:Ab;MDL:C 1;" gives maker "Ab" and model "C 1", hence "USBPRINT\AbC_1". Keys match in any
  // case but are not trimmed, a field without a colon is skipped, and a repeated key keeps its
  // last value.
  std::string maker, model;
  size_t at = 0;
  while (at < device_id.size()) {
    size_t end = device_id.find(';', at);
    if (end == std::string::npos) end = device_id.size();
    const std::string field = device_id.substr(at, end - at);
    // After a last field without a semicolon this lands past the end of the text, which ends the
    // loop.
    at = end + 1;
    const size_t colon = field.find(':');
    if (colon == std::string::npos) continue;
    const std::string key = field.substr(0, colon), value = field.substr(colon + 1);
    if (strcasecmp(key.c_str(), "MFG") == 0 || strcasecmp(key.c_str(), "MANUFACTURER") == 0) maker = value;
    if (strcasecmp(key.c_str(), "MDL") == 0 || strcasecmp(key.c_str(), "MODEL") == 0) model = value;
  }
  if (maker.empty() || model.empty()) return {};
  std::string id = "USBPRINT\\" + maker + model;
  for (char& c : id)
    if (c == ' ') c = '_';
  return pal::ToUtf16(id);
}

// Asks for the size first, then for the data. The strings of the returned entries point into
// `storage`, so it must outlive them and stay unchanged. The list is empty when there are no
// printers or the second call fails.
std::vector<PRINTER_INFO_2W> Printers(std::vector<BYTE>* storage) {
  DWORD needed = 0, count = 0;
  EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &count);
  storage->assign(needed, 0);
  if (needed == 0 || !EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, storage->data(), needed, &needed, &count))
    return {};
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(storage->data());
  return std::vector<PRINTER_INFO_2W>(info, info + count);
}

// Looks only at drivers of the running environment; a failed enumeration counts as not installed.
bool DriverInstalled(std::u16string_view name) {
  std::u16string environment(RunningPlace().environment);
  DWORD needed = 0, count = 0;
  EnumPrinterDriversW(nullptr, environment.data(), 1, nullptr, 0, &needed, &count);
  std::vector<BYTE> buffer(needed);
  if (needed == 0 || !EnumPrinterDriversW(nullptr, environment.data(), 1, buffer.data(), needed, &needed, &count))
    return false;
  const auto* info = reinterpret_cast<const DRIVER_INFO_1W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i)
    if (info[i].pName && SameText(pal::WideView(info[i].pName), name)) return true;
  return false;
}

// The driver the store's packages give the printer id, or nothing.
std::optional<std::u16string> DriverFor(std::u16string_view printer_id) {
  // Every match is gathered before one is chosen, so that an installed driver wins over an earlier
  // one that is not. With A and B listed and only B installed the answer is B; with neither
  // installed it is A, which MakePrinter then installs.
  std::vector<std::u16string> listed;
  for (const StoredInf& inf : StoredInfs()) {
    for (const InfModel& m : ReadInfModels(inf.text, RunningPlace().inf_decoration))
      for (const std::u16string& id : m.hardware_ids)
        if (SameText(id, printer_id)) listed.push_back(m.driver_name);
  }
  for (const std::u16string& name : listed)
    if (DriverInstalled(name)) return name;
  if (listed.empty()) return std::nullopt;
  return listed.front();
}

// The first of "name", "name (Copy 1)", "name (Copy 2)" … no printer has.
std::u16string FreePrinterName(const std::u16string& name, const std::vector<PRINTER_INFO_2W>& printers) {
  // Ends because the list is finite: each taken candidate matches some printer, and the next
  // number is tried.
  for (int copy = 0;; ++copy) {
    std::u16string candidate = copy == 0 ? name : name + u" (Copy " + pal::ToUtf16(std::to_string(copy)) + u")";
    bool taken = false;
    for (const PRINTER_INFO_2W& p : printers) taken = taken || (p.pPrinterName && SameText(pal::WideView(p.pPrinterName), candidate));
    if (!taken) return candidate;
  }
}

// Reads and writes back the whole device list under one hold of the lock, so a change made by
// another holder of it cannot be overwritten in between. The "Printer" value makes later passes
// skip the device, even if the printer has since been deleted.
void RememberPrinter(const std::string& instance_id, const std::u16string& printer) {
  std::lock_guard hold(pal::setup::g_lock);
  std::vector<pal::setup::Device> devices = pal::setup::ReadDevices();
  for (pal::setup::Device& d : devices)
    if (strcasecmp(d.instanceId.c_str(), instance_id.c_str()) == 0) d.values.emplace_back("Printer", pal::ToUtf8(printer));
  pal::setup::WriteDevices(devices);
}

}  // namespace

namespace {

// A printer of the driver the store gives `printer_id` on `port`, unless a
// printer is on that port already; the new printer's name, or nothing.
std::optional<std::u16string> MakePrinter(const std::u16string& port, const std::u16string& printer_id) {
  std::vector<BYTE> storage;
  const std::vector<PRINTER_INFO_2W> printers = Printers(&storage);
  // Nothing is returned here, so the caller records no printer for the device and looks at it
  // again on the next pass.
  for (const PRINTER_INFO_2W& p : printers)
    if (p.pPortName && SameText(pal::WideView(p.pPortName), port)) return std::nullopt;
  std::optional<std::u16string> driver = DriverFor(printer_id);
  if (!driver) return std::nullopt;
  std::u16string environment(RunningPlace().environment);
  if (!DriverInstalled(*driver) &&
      FAILED(InstallPrinterDriverFromPackageW(nullptr, nullptr, driver->c_str(), environment.c_str(), 0)))
    return std::nullopt;
  // PRINTER_INFO_2W takes pointers to writable strings, so these are local copies, which must live
  // until AddPrinterW returns.
  std::u16string name = FreePrinterName(*driver, printers), port_name = port, driver_name = *driver;
  std::u16string processor = u"winprint", datatype = u"RAW";
  PRINTER_INFO_2W info{};
  info.pPrinterName = name.data();
  info.pPortName = port_name.data();
  info.pDriverName = driver_name.data();
  info.pPrintProcessor = processor.data();
  info.pDatatype = datatype.data();
  HANDLE printer = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
  if (!printer) return std::nullopt;
  ClosePrinter(printer);
  return name;
}

}  // namespace

// One pass over both kinds of device. A device that gets no printer, for want of a driver or
// because a call failed, is left unmarked and is tried again by the next pass.
void InstallPlugAndPlayPrinters() {
  std::vector<pal::setup::Device> devices;
  {
    // The lock covers only the copying of the list: installing drivers and adding printers runs
    // without it, and RememberPrinter takes it again for each new printer.
    std::lock_guard hold(pal::setup::g_lock);
    devices = pal::setup::ReadDevices();
  }
  for (const pal::setup::Device& d : devices) {
    // Passes over devices marked absent, those with another service, and those that already have a
    // printer recorded.
    if (d.Get("Present") == "0" || strcasecmp(d.Get("Service").c_str(), "usbprint") != 0 || d.Has("Printer"))
      continue;
    const std::u16string port = pal::ToUtf16(d.Get("Location"));
    const std::u16string printer_id = PrinterIdOf(d.Get("DeviceId"));
    if (port.empty() || printer_id.empty()) continue;
    if (const auto name = MakePrinter(port, printer_id)) RememberPrinter(d.instanceId, *name);
  }
  // The installed WSD devices, each behind its WSD port.
  for (const WsdPortDevice& d : WsdPortDevices()) {
    if (d.has_printer || d.hardware_id.empty()) continue;
    if (const auto name = MakePrinter(d.port, d.hardware_id)) RememberWsdPortPrinter(d.port, *name);
  }
}

namespace {

// Milliseconds of the steady clock at which the scheduled pass is due; 0:
// none scheduled.
std::atomic<long long> g_due{0};
constexpr long long kPlugAndPlayDelayMs = 1000;

// The steady clock does not jump when the system time is set, so a due time stays valid.
long long NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// Each call replaces the due time, so a burst of calls ends in one pass: calls at 0 and 600 ms
// make it due at 1600 ms, not 1000.
void SchedulePlugAndPlay() { g_due = NowMs() + kPlugAndPlayDelayMs; }

// Does nothing until the due time has come, so it has to be called repeatedly. The exchange fails
// if another thread took the pass or a new call moved the due time, and that newer time then
// stands. As the time is cleared before the pass starts, a schedule made during the pass leads to
// another one.
void RunScheduledPlugAndPlay() {
  long long due = g_due.load();
  if (due == 0 || NowMs() < due) return;
  // Taken once: the pass lists the printers itself.
  if (!g_due.compare_exchange_strong(due, 0)) return;
  InstallPlugAndPlayPrinters();
}

}  // namespace pal::spooler
