#include "printers/Printer.h"

#include <cwctype>

#include "engine/EngineLog.h"
#include "net/Winsock.h"
#include "pal/errors.h"
#include "pal/iphlpapi.h"
#include "pal/modules.h"
#include "pal/strings.h"
#include "pal/time.h"
#include "pjl/PjlCommand.h"
#include "printers/PrinterLog.h"
#include "printers/Ports.h"
#include "printers/WSDSupport.h"
#include "settings/EngineSettings.h"
#include "targets/SystemBindings.h"

namespace {

constexpr DWORD kGrowingListBudgetMs = 5000;

using GetAdaptersAddressesFn = ULONG (*)(ULONG, ULONG, void*, PIP_ADAPTER_ADDRESSES, ULONG*);

bool SameText(const std::u16string& a, const WCHAR* b) { return b && _wcsicmp(a.c_str(), b) == 0; }

// The driver names a local printer of the model may use.
std::vector<std::u16string> DriverNames(const ModelInfo& m) {
  std::vector<std::u16string> names;
  for (const auto* field : {&m.pcl, &m.hb, &m.pclV4, &m.oloren, &m.ostrel, &m.fax, &m.psColor, &m.psMono, &m.psH3,
                            &m.psJ2, &m.psH2})
    if ((*field)[0]) names.push_back(engine::FieldText(*field));
  return names;
}

}  // namespace

CPrinter::CPrinter() : osCode(static_cast<INT>(GetOSVersionType())), iphlpapi_(LoadLibraryW(u"Iphlpapi.dll")) {
  LoadIpQueryLibrary(ipQuery_);
  if (ipQuery_)
    ipQueryGetIpInfo = reinterpret_cast<decltype(ipQueryGetIpInfo)>(GetProcAddress(ipQuery_, "IpQuery_GetIPInfo"));
}

CPrinter::~CPrinter() {
  ipQueryGetIpInfo = nullptr;
  FreeIpQueryLibrary(ipQuery_);
  if (iphlpapi_) FreeLibrary(iphlpapi_);
}

INT CPrinter::LoadModelData(const std::u16string& driverIniPath, const std::u16string& manufacturerText) {
  WCHAR program[MAX_PATH] = {};
  DWORD n = GetModuleFileNameW(nullptr, program, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return 0;
  std::u16string path(program, n);
  libraryFolder = path.substr(0, path.rfind(u'\\') + 1) + u"ComDLL\\SubDLL\\";
  modelData.Open(driverIniPath);
  modelData.LoadModels(manufacturerText);
  supportedSysObjectIds.clear();
  for (const auto& [section, model] : modelData.models) {
    supportedSysObjectIds.push_back(engine::FieldText(model.oidPrinter));
    if (model.oidPrinter2[0]) supportedSysObjectIds.push_back(engine::FieldText(model.oidPrinter2));
    if (model.oidPrinter3[0]) supportedSysObjectIds.push_back(engine::FieldText(model.oidPrinter3));
  }
  return 1;
}

INT CPrinter::EnumLocalPrinter() {
  PrinterLog log(u"CPrinter::EnumLocalPrinter");
  localPrinterBuffer_.clear();
  DWORD printers = 0;
  const DWORD started = GetTickCount();
  for (;;) {
    DWORD needed = 0;
    if (!EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &printers)) {
      DWORD error = GetLastError();
      if (error != ERROR_INSUFFICIENT_BUFFER)
        log.Line(u"EnumPrinters return FALSE, last system error is: %ul(0x%x)", error, error);
    }
    printers = 0;
    std::vector<BYTE> buffer(needed);
    if (EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, buffer.data(), needed, &needed, &printers)) {
      localPrinterBuffer_ = std::move(buffer);
      break;
    }
    printers = 0;
    DWORD error = GetLastError();
    if (error != ERROR_INSUFFICIENT_BUFFER) {
      log.Line(u"EnumPrinters return FALSE, last system error is: %ul(0x%x)", error, error);
      break;
    }
    // The list grew between the two calls: ask again for a while.
    if (static_cast<DWORD>(GetTickCount() - started) > kGrowingListBudgetMs) break;
  }
  log.Line(u"value: %d", static_cast<int>(printers));
  return static_cast<INT>(printers);
}

INT CPrinter::IsServerSetup() const {
  const INT server = serverSetup ? 1 : 0;
  OperationLog(u"CPrinter::IsServerSetup").Line(u"    value: %s", server ? u"TRUE" : u"FALSE");
  return server;
}

INT CPrinter::CheckExistPrinter(INT mode) {
  std::vector<const ModelInfo*> models;
  for (const auto& [key, model] : modelData.models) models.push_back(&model);
  return CheckExistPrinter(models, mode);
}

INT CPrinter::CheckExistPrinter(const std::u16string& modelKey, INT mode) {
  auto it = modelData.models.find(modelKey);
  if (it == modelData.models.end()) return 0;
  return CheckExistPrinter({&it->second}, mode);
}

INT CPrinter::CheckExistPrinter(const std::vector<const ModelInfo*>& models, INT mode) {
  PrinterLog log(u"CPrinter::CheckExistPrinter");
  if (models.empty() || m_vecPortName.empty()) return 0;
  std::vector<std::vector<std::u16string>> drivers;
  for (const ModelInfo* m : models) drivers.push_back(DriverNames(*m));
  const INT count = EnumLocalPrinter();
  const PRINTER_INFO_2W* printers = LocalPrinters();
  for (INT i = 0; i < count; ++i) {
    for (const auto& port : m_vecPortName) {
      if (!SameText(port, printers[i].pPortName)) continue;
      if (mode == 1) return 1;
      for (const auto& names : drivers)
        for (const auto& driver : names)
          if (SameText(driver, printers[i].pDriverName)) return 1;
    }
  }
  return 0;
}

bool OidMatches(const std::u16string& deviceOid, const std::u16string& iniOid) {
  if (iniOid.empty()) return false;
  if (iniOid.back() == u'.') return deviceOid.starts_with(iniOid);
  return _wcsicmp(deviceOid.c_str(), iniOid.c_str()) == 0;
}

std::u16string CPrinter::GetModelNameByOId(const std::u16string& sysObjectId) const {
  PrinterLog log(u"CPrinter::GetModelNameByOId");
  for (const auto& [key, model] : modelData.models)
    for (const auto* oid : {&model.oidPrinter, &model.oidPrinter2, &model.oidPrinter3})
      if (OidMatches(sysObjectId, engine::FieldText(*oid))) return key;
  return {};
}

namespace {

// inet_addr's reading: one to four numbers in C notation (decimal, 0 octal,
// 0x hexadecimal), the last filling the bytes that are left.
bool ReadIPv4(const std::string& text, uint32_t* value) {
  uint32_t parts[4] = {};
  int count = 0;
  size_t i = 0;
  if (text.empty()) return false;
  for (;;) {
    if (count == 4 || i >= text.size() || !(text[i] >= '0' && text[i] <= '9')) return false;
    uint64_t n = 0;
    int base = 10;
    if (text[i] == '0') {
      base = 8;
      ++i;
      if (i < text.size() && (text[i] == 'x' || text[i] == 'X')) {
        base = 16;
        ++i;
        if (i >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
      }
    }
    while (i < text.size()) {
      char c = text[i];
      int digit;
      if (c >= '0' && c <= '9') digit = c - '0';
      else if (base == 16 && std::isxdigit(static_cast<unsigned char>(c))) digit = (c | 0x20) - 'a' + 10;
      else break;
      if (digit >= base) return false;
      n = n * base + digit;
      if (n > 0xFFFFFFFFu) return false;
      ++i;
    }
    parts[count++] = static_cast<uint32_t>(n);
    if (i == text.size()) break;
    if (text[i] != '.') return false;
    ++i;
  }
  const uint32_t lastMax[] = {0xFFFFFFFFu, 0xFFFFFFu, 0xFFFFu, 0xFFu};
  for (int k = 0; k < count - 1; ++k)
    if (parts[k] > 0xFF) return false;
  if (parts[count - 1] > lastMax[count - 1]) return false;
  uint32_t v = parts[count - 1];
  for (int k = 0; k < count - 1; ++k) v |= parts[k] << (24 - 8 * k);
  *value = v;
  return true;
}

}  // namespace

bool ReadUsableIPv4(const std::u16string& address, uint32_t* value) {
  std::string ansi;
  if (!WideToAnsiString(address, &ansi)) return false;
  return ReadIPv4(ansi, value) && *value != 0 && *value != 0xFFFFFFFFu;
}

std::u16string DottedIPv4(uint32_t value) {
  char16_t text[16];
  swprintf_s(text, u"%u.%u.%u.%u", value >> 24, (value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
  return text;
}

INT CheckIPAddress(std::u16string& address, INT osCode) {
  PrinterLog log(u"CPrinter::CheckIPAddress");
  // The searches use IPv6 from Vista on, so every later OS takes the text.
  if (osCode >= 18 && address.find(u':') != std::u16string::npos && address.find(u':') != 0) {
    const WinsockApi* ws = Winsock();
    WSADATA data{};
    if (ws && ws->WSAStartup(0x0202, &data) == 0) {
      std::string ansi;
      ADDRINFOA hints{};
      hints.ai_family = AF_INET6;
      PADDRINFOA result = nullptr;
      bool ok = WideToAnsiString(address, &ansi) && ws->getaddrinfo(ansi.c_str(), nullptr, &hints, &result) == 0;
      if (result) ws->freeaddrinfo(result);
      ws->WSACleanup();
      if (ok) return 1;
    }
  }
  uint32_t value = 0;
  if (!ReadUsableIPv4(address, &value)) return 0;
  address = DottedIPv4(value);
  return 1;
}

INT CPrinter::GetScopeIdList(std::vector<std::u16string>& scopeIds) const {
  PrinterLog log(u"CPrinter::GetScopeIdList");
  scopeIds.clear();
  auto get = iphlpapi_ ? reinterpret_cast<GetAdaptersAddressesFn>(GetProcAddress(iphlpapi_, "GetAdaptersAddresses"))
                       : nullptr;
  if (!get) return 0;
  ULONG size = 0;
  get(AF_INET6, GAA_FLAG_INCLUDE_PREFIX, nullptr, nullptr, &size);
  if (size == 0) return 0;
  std::vector<ULONGLONG> buffer((size + sizeof(ULONGLONG) - 1) / sizeof(ULONGLONG));
  auto* first = reinterpret_cast<PIP_ADAPTER_ADDRESSES>(buffer.data());
  if (get(AF_INET6, GAA_FLAG_INCLUDE_PREFIX, nullptr, first, &size) != ERROR_SUCCESS) return 0;
  for (auto* a = first; a; a = a->Next) {
    char16_t id[16];
    swprintf_s(id, u"%u", static_cast<unsigned>(a->Ipv6IfIndex));
    if (a->OperStatus == IfOperStatusUp && a->IfType != MIB_IF_TYPE_LOOPBACK && a->Ipv6IfIndex != 0) {
      log.Line(u"Ipv6IfIndex = %s.", id);
      scopeIds.push_back(id);
    } else {
      log.Line(u"Do not add Ipv6IfIndex = %s to scopeIdList(OperStatus = %d, IfType = %d)", id, a->OperStatus,
               static_cast<int>(a->IfType));
    }
  }
  log.Line(u"scopeIdList.size() = %d.", static_cast<int>(scopeIds.size()));
  return static_cast<INT>(scopeIds.size());
}
