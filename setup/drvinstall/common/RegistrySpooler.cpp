// Registry writes, the narrow form of texts, and the spooler look-ups of
// ports, monitors and printers. A spooler listing that fails counts as
// "not found".
#include <vector>

#include "InstallUtils.h"
#include "PathText.h"
#include "pal/codepage.h"
#include "pal/errors.h"
#include "pal/spooler.h"

using namespace pathtext;

namespace {

bool WriteValue(HKEY root, LPCWSTR sub_key, LPCWSTR value_name, DWORD type, const BYTE* data, DWORD size) {
  HKEY key = root;
  if (!View(sub_key).empty()) {
    DWORD disposition = 0;
    if (RegCreateKeyExW(root, sub_key, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &key,
                        &disposition) != ERROR_SUCCESS)
      return false;
  }
  bool ok = RegSetValueExW(key, value_name, 0, type, data, size) == ERROR_SUCCESS;
  if (key != root) RegCloseKey(key);
  return ok;
}

// Runs a spooler listing through its two calls; empty when it fails.
template <class Call>
std::vector<BYTE> Listing(Call call, DWORD& count) {
  DWORD needed = 0;
  count = 0;
  if (call(nullptr, 0, &needed, &count)) return {};
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed == 0) return {};
  std::vector<BYTE> buffer(needed);
  if (!call(buffer.data(), needed, &needed, &count)) {
    count = 0;
    return {};
  }
  return buffer;
}

std::vector<BYTE> LocalPrinters(DWORD& count) {
  return Listing(
      [](LPBYTE buffer, DWORD size, LPDWORD needed, LPDWORD returned) {
        return EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, buffer, size, needed, returned);
      },
      count);
}

std::u16string_view Trimmed(std::u16string_view text) {
  size_t first = text.find_first_not_of(u' ');
  if (first == std::u16string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(u' ') - first + 1);
}

}  // namespace

bool WriteRegistryDword(HKEY root, LPCWSTR sub_key, LPCWSTR value_name, DWORD value) {
  return WriteValue(root, sub_key, value_name, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

bool WriteRegistryText(HKEY root, LPCWSTR sub_key, LPCWSTR value_name, LPCWSTR text) {
  DWORD bytes = static_cast<DWORD>((View(text).size() + 1) * sizeof(WCHAR));
  return WriteValue(root, sub_key, value_name, REG_SZ, reinterpret_cast<const BYTE*>(text), bytes);
}

bool ToAnsi(LPCWSTR text, char** buffer) {
  *buffer = nullptr;
  if (!text) return false;
  int size = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return false;
  auto* narrow = new char[size];
  if (WideCharToMultiByte(CP_ACP, 0, text, -1, narrow, size, nullptr, nullptr) <= 0) {
    delete[] narrow;
    return false;
  }
  *buffer = narrow;
  return true;
}

bool PortExists(LPCWSTR port_name) {
  DWORD count = 0;
  std::vector<BYTE> buffer = Listing([](LPBYTE b, DWORD size, LPDWORD needed,
                                        LPDWORD returned) { return EnumPortsW(nullptr, 2, b, size, needed, returned); },
                                     count);
  auto* ports = reinterpret_cast<const PORT_INFO_2W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) {
    std::u16string_view name = Trimmed(View(ports[i].pPortName));
    if (!name.empty() && EqualNoCase(name, View(port_name))) return true;
  }
  return false;
}

bool MonitorExists(LPCWSTR monitor_name) {
  DWORD count = 0;
  std::vector<BYTE> buffer =
      Listing([](LPBYTE b, DWORD size, LPDWORD needed,
                 LPDWORD returned) { return EnumMonitorsW(nullptr, 1, b, size, needed, returned); },
              count);
  auto* monitors = reinterpret_cast<const MONITOR_INFO_1W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i)
    if (View(monitors[i].pName) == View(monitor_name)) return true;
  return false;
}

bool PrinterExists(LPCWSTR printer_name) {
  DWORD count = 0;
  std::vector<BYTE> buffer = LocalPrinters(count);
  auto* printers = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i)
    if (View(printers[i].pPrinterName) == View(printer_name)) return true;
  return false;
}

bool ListPrintersOfDriver(LPCWSTR driver_name, std::vector<std::u16string>& list) {
  DWORD needed = 0, count = 0;
  if (!EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &count)) {
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return false;
  } else {
    return true;  // no printers
  }
  std::vector<BYTE> buffer(needed);
  if (!EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, buffer.data(), needed, &needed, &count)) return false;
  auto* printers = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i)
    if (EqualNoCase(View(printers[i].pDriverName), View(driver_name))) list.emplace_back(printers[i].pPrinterName);
  return true;
}
