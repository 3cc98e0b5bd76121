#include "PrinterObjects.h"

#include <cstring>
#include <functional>
#include <vector>

#include "Binders.h"
#include "InstallUtils.h"
#include "PathText.h"
#include "TargetPrinter.h"
#include "pal/errors.h"
#include "pal/modules.h"
#include "pal/strings.h"

namespace {

using pathtext::View;

using XcvDataFn = BOOL (*)(HANDLE, LPCWSTR, LPBYTE, DWORD, LPBYTE, DWORD, LPDWORD, LPDWORD);

template <size_t N>
void PutText(WCHAR (&field)[N], std::u16string_view text) {
  size_t n = std::min(text.size(), N - 1);
  std::copy_n(text.begin(), n, field);
  field[n] = 0;
}

// Sends one "AddPort" to a port monitor opened for administration; the
// monitor's status, or ~0 when the call did not reach it.
DWORD AddPortThroughMonitor(LPCWSTR monitor, const void* data, DWORD size) {
  HMODULE spooler = LoadLibraryW(u"WinSpool.drv");
  if (!spooler) return ~0u;
  DWORD status = ~0u;
  if (auto xcv = reinterpret_cast<XcvDataFn>(GetProcAddress(spooler, "XcvDataW"))) {
    PRINTER_DEFAULTSW admin{nullptr, nullptr, SERVER_ACCESS_ADMINISTER};
    HANDLE h = nullptr;
    std::u16string name(View(monitor));
    if (OpenPrinterW(name.data(), &h, &admin)) {
      DWORD needed = 0, result = 0;
      if (xcv(h, u"AddPort", static_cast<LPBYTE>(const_cast<void*>(data)), size, nullptr, 0, &needed, &result))
        status = result;
      ClosePrinter(h);
    }
  }
  FreeLibrary(spooler);
  return status;
}

// The local printers' names and share names, or the spooler's port names.
std::vector<std::u16string> NamesInUse(bool ports) {
  std::vector<std::u16string> names;
  DWORD needed = 0, count = 0;
  auto list = [&](LPBYTE b, DWORD size) {
    return ports ? EnumPortsW(nullptr, 2, b, size, &needed, &count)
                 : EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, b, size, &needed, &count);
  };
  if (!list(nullptr, 0) && GetLastError() != ERROR_INSUFFICIENT_BUFFER) return names;
  std::vector<BYTE> buffer(needed);
  if (needed == 0 || !list(buffer.data(), needed)) return names;
  for (DWORD i = 0; i < count; ++i) {
    if (ports) {
      names.emplace_back(View(reinterpret_cast<PORT_INFO_2W*>(buffer.data())[i].pPortName));
    } else {
      auto& p = reinterpret_cast<PRINTER_INFO_2W*>(buffer.data())[i];
      names.emplace_back(View(p.pPrinterName));
      if (p.pShareName) names.emplace_back(View(p.pShareName));
    }
  }
  return names;
}

bool MakeUnique(std::u16string& name, bool ports, const std::function<std::u16string(DWORD)>& numbered) {
  const std::vector<std::u16string> used = NamesInUse(ports);
  auto free = [&](const std::u16string& n) { return std::find(used.begin(), used.end(), n) == used.end(); };
  if (free(name)) return true;
  for (DWORD i = 1; i <= 97; ++i) {
    std::u16string candidate = numbered(i);
    if (free(candidate)) {
      name = candidate;
      return true;
    }
  }
  return false;
}

std::u16string Number(DWORD n) {
  std::string digits = std::to_string(n);
  return std::u16string(digits.begin(), digits.end());
}

// Opens a printer with all access and reads its level-2 data; `change` edits
// it and says whether it must be written back.
bool ChangePrinter(LPCWSTR printer, const std::function<bool(PRINTER_INFO_2W&)>& change) {
  std::u16string name(View(printer));
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE h = nullptr;
  if (name.empty() || !OpenPrinterW(name.data(), &h, &all)) return false;
  bool ok = false;
  DWORD needed = 0;
  GetPrinterW(h, 2, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed);
  if (needed && GetPrinterW(h, 2, buffer.data(), needed, &needed)) {
    auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buffer.data());
    ok = !change(*info) || SetPrinterW(h, 2, buffer.data(), 0);
  }
  ClosePrinter(h);
  return ok;
}

}  // namespace

PORT_DATA_2 TcpIpPortData(LPCWSTR port, LPCWSTR host, LPCWSTR ip, LPCWSTR queue, DWORD byte_count) {
  PORT_DATA_2 data{};
  PutText(data.sztPortName, View(port));
  data.dwVersion = 2;
  data.dwProtocol = PROTOCOL_LPR_TYPE;
  data.cbSize = sizeof data;
  PutText(data.sztHostAddress, View(ip).empty() ? View(host) : View(ip));
  PutText(data.sztSNMPCommunity, u"public");
  data.dwDoubleSpool = byte_count;
  PutText(data.sztQueue, View(queue).empty() ? std::u16string_view(u"lp") : View(queue));
  data.dwPortNumber = 515;
  data.dwSNMPEnabled = 0;
  data.dwSNMPDevIndex = 1;
  return data;
}

bool AddLocalPort(LPCWSTR name) {
  std::u16string text(View(name).substr(0, 127));
  if (text.empty()) return false;
  DWORD status = AddPortThroughMonitor(u",XcvMonitor Local Port", text.c_str(),
                                       static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR)));
  return status == ERROR_SUCCESS || status == ERROR_ALREADY_EXISTS;
}

bool AddTcpIpPortXcv(int os_code, LPCWSTR port, LPCWSTR host, LPCWSTR ip, LPCWSTR queue, DWORD byte_count) {
  if (os_code < OS_CODE_VISTA || !port || !host || !ip || !*port || (!*host && !*ip)) return false;
  PORT_DATA_2 data = TcpIpPortData(port, host, ip, queue, byte_count);
  return AddPortThroughMonitor(u",XcvMonitor Standard TCP/IP Port", &data, sizeof data) == ERROR_SUCCESS;
}

bool UniquePortForAddress(LPCWSTR port, LPCWSTR address, std::u16string& out, bool replace) {
  if (View(port).empty()) return false;
  std::u16string candidate(View(port));
  for (int counter = 0;;) {
    if (!PortExists(candidate.c_str()) ||
        pathtext::EqualNoCase(GetPortIpAddress(candidate.c_str()), View(address))) {
      if (replace) out = candidate;
      return false;
    }
    if (!replace) return true;
    candidate = NumberedName(candidate.c_str(), ++counter);
    if (counter == 99) {
      out = candidate;
      return true;
    }
  }
}

bool IsValidUncName(LPCWSTR path) {
  std::u16string_view p = View(path);
  if (p.size() < 2 || p[0] != u'\\' || p[1] != u'\\') return false;
  if (p.find_first_of(u"=|[;+:*],<>/?") != std::u16string_view::npos) return false;
  size_t server_end = p.find(u'\\', 3);
  if (server_end == std::u16string_view::npos) return false;
  std::u16string_view queue = p.substr(server_end + 1);
  return !queue.empty() && queue.find(u'\\') == std::u16string_view::npos;
}

bool MakeUniquePrinterName(std::u16string& name) {
  const std::u16string base = name;
  return MakeUnique(name, false, [&](DWORD i) { return base + u" (" + Number(i) + u")"; });
}
bool MakeUniqueShareName(std::u16string& name) {
  const std::u16string base = name;
  return MakeUnique(name, false, [&](DWORD i) { return base + u"." + Number(i); });
}
bool MakeUniquePortName(std::u16string& name) {
  const std::u16string base = name;
  return MakeUnique(name, true, [&](DWORD i) { return u"(" + Number(i) + u")" + base; });
}

bool ClearShared(LPCWSTR printer) {
  return ChangePrinter(printer, [](PRINTER_INFO_2W& info) {
    if (View(info.pShareName).empty()) return false;
    info.Attributes &= ~PRINTER_ATTRIBUTE_SHARED;
    return true;
  });
}

bool ReShare(LPCWSTR printer, LPCWSTR share_name) {
  std::u16string share(View(share_name));
  return ChangePrinter(printer, [&](PRINTER_INFO_2W& info) {
    if (View(info.pShareName).empty()) return false;
    info.Attributes |= PRINTER_ATTRIBUTE_SHARED;
    info.pShareName = share.data();
    return true;
  });
}

bool SetShareNameOfPrinter(LPCWSTR printer, LPCWSTR share_name) {
  std::u16string share(View(share_name));
  return ChangePrinter(printer, [&](PRINTER_INFO_2W& info) {
    if (View(info.pShareName) == share) return false;
    info.pShareName = share.data();
    return true;
  });
}
