// The network search's helpers: sysObjectID broadcast, MAC by SNMP, the
// link-local route and the local addresses.
#include "net/NetHelpers.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "pal/process.h"
#include "pal/errors.h"
#include "pal/files.h"
#include "pal/strings.h"
#include "pal/sync.h"
#include "pjl/PjlCommand.h"

namespace {

constexpr char kSysObjectId[] = "1.3.6.1.2.1.1.2.0";
constexpr char kIfPhysAddress[] = "1.3.6.1.2.1.2.2.1.6.1";

void CopyText(char* out, size_t size, const char* text) { std::snprintf(out, size, "%s", text); }

std::u16string SystemProgram(const char16_t* file) {
  WCHAR folder[MAX_PATH];
  UINT n = GetSystemDirectoryW(folder, MAX_PATH);
  if (!n || n >= MAX_PATH) return {};
  return std::u16string(folder, n) + u"\\" + file;
}

// A dotted-decimal IPv4 address and nothing else.
bool IsDottedIpv4(const char* text) {
  int parts = 0;
  const char* p = text;
  while (parts < 4) {
    int digits = 0, value = 0;
    while (*p >= '0' && *p <= '9' && digits < 3) {
      value = value * 10 + (*p++ - '0');
      ++digits;
    }
    if (!digits || value > 255) return false;
    ++parts;
    if (parts < 4 && *p++ != '.') return false;
  }
  return *p == '\0';
}

std::u16string Trimmed(std::u16string_view text) {
  size_t first = text.find_first_not_of(u" \t\r\n");
  if (first == std::u16string_view::npos) return {};
  size_t last = text.find_last_not_of(u" \t\r\n");
  return std::u16string(text.substr(first, last - first + 1));
}

}  // namespace

BOOL RunHidden(const std::u16string& program, std::u16string commandLine, HANDLE output, DWORD* exitCode) {
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = SW_HIDE;
  if (output) {
    si.dwFlags |= STARTF_USESTDHANDLES;
    si.hStdOutput = output;
    si.hStdError = output;
  }
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, output ? TRUE : FALSE,
                      CREATE_NEW_CONSOLE, nullptr, nullptr, &si, &pi))
    return FALSE;
  WaitForSingleObject(pi.hProcess, INFINITE);
  if (exitCode) GetExitCodeProcess(pi.hProcess, exitCode);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return TRUE;
}


BOOL FormatMacHex(char* buffer, const std::uint8_t* bytes, int count) {
  if (!buffer || !bytes || count < 6) return FALSE;
  std::snprintf(buffer, 256, "%.02X%.02X%.02X%.02X%.02X%.02X", bytes[0], bytes[1], bytes[2], bytes[3], bytes[4],
                bytes[5]);
  return TRUE;
}

BOOL ReadPrinterMacBySnmp(CSnmpSearch& search, SnmpFoundPrinter* printer, const char* community) {
  if (!printer) return FALSE;
  std::memset(printer, 0, sizeof *printer);
  CopyText(printer->address, sizeof printer->address, search.GetAddress());
  char value[kSnmpAnswerValueBytes + 1] = {};
  std::memcpy(value, search.GetValue(), static_cast<size_t>(std::min(search.GetValueLength(), kSnmpAnswerValueBytes)));
  CopyText(printer->sysObjectId, sizeof printer->sysObjectId, value);

  CSnmpSearch mac;
  mac.SetCommunity(community);
  if (!mac.SetRequest(printer->address, kIfPhysAddress, kTagOctetString) || !mac.Search()) return FALSE;
  return FormatMacHex(printer->mac, mac.GetValue(), mac.GetValueLength());
}

int BroadcastSysObjectId(NetSearchHelperState* search, int firstIndex, int transport) {
  if (!search || firstIndex < 0) return 0;
  if (!search->found) {
    search->found.reset(new (std::nothrow) SnmpFoundPrinter[kFoundPrinterSlots]);
    if (!search->found) return 0;
    std::memset(search->found.get(), 0, sizeof(SnmpFoundPrinter) * kFoundPrinterSlots);
  }
  CSnmpSearch snmp;
  snmp.SetCommunity(search->community.c_str());
  if (transport == 1) {
    if (!snmp.SetRequest("255.255.255.255", kSysObjectId, kTagObjectId)) return 0;
    if (!search->linkLocalRouteAdded) {
      const std::uint8_t* local = snmp.GetLocalAddress();
      char address[16];
      std::snprintf(address, sizeof address, "%u.%u.%u.%u", local[0], local[1], local[2], local[3]);
      AddLinkLocalRoute(address);
      search->linkLocalRouteAdded = TRUE;
    }
  } else if (transport == 2) {
    if (!snmp.SetRequest("ff02::1", kSysObjectId, kTagObjectId)) return 0;
  } else {
    return 0;
  }
  if (!snmp.Search()) return 0;

  int written = 0;
  do {
    SnmpFoundPrinter printer;
    if (!ReadPrinterMacBySnmp(snmp, &printer, search->community.c_str())) continue;
    int slot = firstIndex + written;
    if (slot >= kFoundPrinterSlots) continue;
    printer.transport = transport;
    search->found[slot] = printer;
    ++written;
  } while (snmp.Next());
  return written;
}

BOOL AddLinkLocalRoute(const char* localAddress) {
  // The address becomes part of a command line: only a plain dotted address
  // may go there.
  if (!localAddress || !IsDottedIpv4(localAddress)) return FALSE;
  char arguments[128];
  std::snprintf(arguments, sizeof arguments, "route add %s MASK %s %s", "169.254.0.0", "255.255.0.0", localAddress);
  std::u16string program = SystemProgram(u"route.exe");
  if (program.empty()) return FALSE;
  return RunHidden(program, pal::ToUtf16(arguments), nullptr, nullptr);
}

DWORD RunIpconfig(const std::u16string& outputPath) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE file = CreateFileW(outputPath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError();
  std::u16string program = SystemProgram(u"ipconfig.exe");
  DWORD exitCode = 0;
  BOOL started = !program.empty() && RunHidden(program, u"ipconfig", file, &exitCode);
  DWORD error = started ? 0 : GetLastError();
  CloseHandle(file);
  return started ? exitCode : (error ? error : ERROR_FILE_NOT_FOUND);
}

LocalAddressMap ParseIpconfigOutput(const std::string& output) {
  LocalAddressMap map;
  size_t start = 0;
  while (start < output.size()) {
    size_t end = output.find('\n', start);
    std::string line = output.substr(start, end == std::string::npos ? std::string::npos : end - start);
    start = end == std::string::npos ? output.size() : end + 1;
    size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::u16string wide;
    std::string rest = line.substr(colon + 1);
    if (!rest.empty()) AnsiToWideString(static_cast<int>(rest.size()), &wide, rest.data());
    std::u16string value = Trimmed(wide);
    if (line.find("IPv6") != std::string::npos) map[kLocalIpv6] = value;
    if (line.find("IPv4") != std::string::npos) map[kLocalIpv4] = value;
  }
  return map;
}

LocalAddressMap GetLocalAddresses() {
  // The output goes to a file of a unique name, made by the system in the
  // engine's own folder under the user's temporary folder, so that no other
  // program can prepare or read it.
  WCHAR temp[MAX_PATH];
  DWORD n = GetTempPathW(MAX_PATH, temp);
  if (!n || n >= MAX_PATH) return {};
  std::u16string folder = std::u16string(temp, n) + u"setupengine";
  CreateDirectoryW(folder.c_str(), nullptr);
  WCHAR file[MAX_PATH];
  if (!GetTempFileNameW(folder.c_str(), u"ipc", 0, file)) return {};
  std::u16string path(file);
  std::string narrow;
  if (!WideToAnsiString(path, &narrow) || narrow.size() >= 255) {
    DeleteFileW(path.c_str());
    return {};
  }
  RunIpconfig(path);
  std::string output;
  HANDLE in = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (in == INVALID_HANDLE_VALUE) return {};
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(in, buffer, sizeof buffer, &got, nullptr) && got) output.append(buffer, got);
  CloseHandle(in);
  DeleteFileW(path.c_str());
  return ParseIpconfigOutput(output);
}

void MakeUpper(std::u16string& text) {
  if (!text.empty()) CharUpperW(text.data());
}
