#include "pjl/USBConnect.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "engine/EngineLog.h"
#include "pal/strings.h"
#include "pal/sync.h"
#include "pal/time.h"

namespace {

// The non-empty parts between ";"; the part after the last ";" only when
// asked for.
std::vector<std::u16string_view> Parts(std::u16string_view text, bool takeUnclosedLast) {
  std::vector<std::u16string_view> parts;
  size_t start = 0;
  for (size_t end; (end = text.find(u';', start)) != std::u16string_view::npos; start = end + 1)
    if (end > start) parts.push_back(text.substr(start, end - start));
  if (takeUnclosedLast && start < text.size()) parts.push_back(text.substr(start));
  return parts;
}

// The text after the first ":"; a part without one has no value.
std::u16string_view ValueOf(std::u16string_view part) {
  size_t colon = part.find(u':');
  return colon == std::u16string_view::npos ? std::u16string_view() : part.substr(colon + 1);
}

std::u16string_view TrimBlanks(std::u16string_view text) {
  size_t b = text.find_first_not_of(u" \t"), e = text.find_last_not_of(u" \t");
  return b == std::u16string_view::npos ? std::u16string_view() : text.substr(b, e - b + 1);
}

bool Contains(std::u16string_view part, std::u16string_view a, std::u16string_view b) {
  return part.find(a) != std::u16string_view::npos || part.find(b) != std::u16string_view::npos;
}

}  // namespace

std::u16string CUSBConnect::GetModelFromDeviceId(std::u16string_view deviceId, std::u16string& model) {
  deviceIdFields.clear();
  model.clear();
  for (std::u16string_view part : Parts(deviceId, false)) {
    size_t colon = part.find(u':');
    if (colon == std::u16string_view::npos) continue;
    deviceIdFields.emplace_back(part.substr(0, colon), part.substr(colon + 1));
  }
  for (const auto& [key, value] : deviceIdFields)
    if (key == u"MDL" || key == u"MODEL") {
      model = value;
      break;
    }
  return model;
}

std::u16string CUSBConnectEx::BuildModelName(std::u16string_view deviceId) {
  std::u16string name;
  for (std::u16string_view part : Parts(deviceId, true)) {
    if (Contains(part, u"MFG", u"MANUFACTURER")) {
      name += TrimBlanks(ValueOf(part));
      name += u' ';
    }
    if (Contains(part, u"MDL", u"MODEL")) {
      name += ValueOf(part);
      break;
    }
  }
  return name;
}

namespace {

constexpr DWORD kReadBytes = 1024;

// A device property as text, read in two calls (the first for the size).
bool ReadTextProperty(HDEVINFO set, SP_DEVINFO_DATA* info, DWORD property, std::u16string* text) {
  DWORD needed = 0;
  SetupDiGetDeviceRegistryPropertyW(set, info, property, nullptr, nullptr, 0, &needed);
  if (needed < sizeof(WCHAR)) return false;
  std::vector<BYTE> buffer(needed + sizeof(WCHAR), 0);
  if (!SetupDiGetDeviceRegistryPropertyW(set, info, property, nullptr, buffer.data(), needed, nullptr)) return false;
  text->assign(reinterpret_cast<const WCHAR*>(buffer.data()));
  return true;
}

DWORD PortNumberOf(HDEVINFO set, SP_DEVICE_INTERFACE_DATA* data) {
  HKEY key = SetupDiOpenDeviceInterfaceRegKey(set, data, 0, KEY_READ);
  if (key == reinterpret_cast<HKEY>(INVALID_HANDLE_VALUE)) return 0;
  DWORD port = 0, size = sizeof port, type = 0;
  if (RegQueryValueExW(key, u"Port Number", nullptr, &type, reinterpret_cast<BYTE*>(&port), &size) != ERROR_SUCCESS ||
      type != REG_DWORD) {
    port = 0;
  }
  RegCloseKey(key);
  return port;
}

}  // namespace

CUSBConnect::~CUSBConnect() {
  Close();
  if (deviceInfo != INVALID_HANDLE_VALUE) SetupDiDestroyDeviceInfoList(deviceInfo);
}

BOOL CUSBConnect::EnumPrinterInterfaces() {
  if (deviceInfo == INVALID_HANDLE_VALUE) {
    deviceInfo = SetupDiGetClassDevsW(&GUID_DEVINTERFACE_USBPRINT, nullptr, nullptr,
                                      DIGCF_DEVICEINTERFACE | DIGCF_PRESENT);
    if (deviceInfo == INVALID_HANDLE_VALUE) return FALSE;
  }
  interfaces.clear();
  SP_DEVICE_INTERFACE_DATA data{sizeof data, {}, 0, 0};
  for (DWORD index = 0; SetupDiEnumDeviceInterfaces(deviceInfo, nullptr, &GUID_DEVINTERFACE_USBPRINT, index, &data);
       ++index) {
    DWORD needed = 0;
    SetupDiGetDeviceInterfaceDetailW(deviceInfo, &data, nullptr, 0, &needed, nullptr);
    if (needed == 0) return FALSE;
    std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[needed]());
    if (!buffer) return FALSE;
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(buffer.get());
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
    SP_DEVINFO_DATA info{sizeof info, {}, 0, 0};
    if (!SetupDiGetDeviceInterfaceDetailW(deviceInfo, &data, detail, needed, nullptr, &info)) continue;
    std::u16string service, location;
    if (!ReadTextProperty(deviceInfo, &info, SPDRP_SERVICE, &service) || service != u"usbprint") continue;
    const DWORD port = PortNumberOf(deviceInfo, &data);
    if (!ReadTextProperty(deviceInfo, &info, SPDRP_LOCATION_INFORMATION, &location)) continue;
    const std::u16string path = detail->DevicePath;
    if (location.size() >= MAX_PATH || path.size() >= MAX_PATH) continue;
    UsbPrinterInterface record{};
    std::memcpy(record.location, location.c_str(), (location.size() + 1) * sizeof(WCHAR));
    std::memcpy(record.devicePath, path.c_str(), (path.size() + 1) * sizeof(WCHAR));
    record.portNumber = port;
    interfaces.push_back(record);
  }
  return interfaces.empty() ? FALSE : TRUE;
}

const UsbPrinterInterface* CUSBConnect::Current() const {
  if (currentIndex < 0 || static_cast<size_t>(currentIndex) >= interfaces.size()) return nullptr;
  return &interfaces[static_cast<size_t>(currentIndex)];
}

BOOL CUSBConnect::GetLocation(std::u16string& location) {
  const UsbPrinterInterface* current = Current();
  location = current ? current->location : u"";
  return TRUE;
}

BOOL CUSBConnect::GetDevicePath(std::u16string& path) {
  const UsbPrinterInterface* current = Current();
  path = current ? current->devicePath : u"";
  return TRUE;
}

BOOL CUSBConnect::Open(const WCHAR* path) { return OpenWith(path, 0); }

BOOL CUSBConnect::OpenWith(const WCHAR* path, DWORD flags) {
  Close();
  if (path == nullptr) {
    const UsbPrinterInterface* current = Current();
    if (current == nullptr) return FALSE;
    path = current->devicePath;
  }
  device = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       flags, nullptr);
  return device != INVALID_HANDLE_VALUE ? TRUE : FALSE;
}

void CUSBConnect::Close() {
  if (device != INVALID_HANDLE_VALUE) CloseHandle(device);
  device = INVALID_HANDLE_VALUE;
}

BOOL CUSBConnect::Write() {
  std::string packet;
  if (!WideToAnsiString(exchange.packet(), &packet)) return FALSE;
  DWORD written = 0;
  return WriteFile(device, packet.data(), static_cast<DWORD>(packet.size()), &written, nullptr);
}

BOOL CUSBConnect::ReadReply() { return ReadPieces(nullptr); }

BOOL CUSBConnect::ReadReplies(std::vector<PjlReplyItem>& items) { return ReadPieces(&items); }

// Reads piece after piece until a read fails or brings nothing, or the reply
// is complete: a piece with a form feed, or, with `items`, every item found;
// or until the reply passes its size or time bound.
BOOL CUSBConnect::ReadPieces(std::vector<PjlReplyItem>* items) {
  char buffer[kReadBytes + 1];
  std::u16string collected;
  size_t bytes = 0;
  const DWORD start = GetTickCount();
  BOOL outcome = TRUE;
  for (;;) {
    if (bytes >= kPjlReplyLimitBytes || GetTickCount() - start >= kPjlReplyTimeLimitMs) {
      replyCut = true;
      outcome = FALSE;
      break;
    }
    std::memset(buffer, 0, sizeof buffer);
    DWORD got = 0;
    outcome = ReadFile(device, buffer, kReadBytes, &got, nullptr);
    if (!outcome || got == 0) break;
    bytes += got;
    std::u16string piece;
    AnsiToWideString(static_cast<int>(got), &piece, buffer);
    collected += piece;
    // Replies and their sections end in a form feed: only a piece that
    // brings one can complete them, so the text is not read again for every
    // piece.
    if (piece.find(u'\f') == std::u16string::npos) continue;
    if (items == nullptr) break;
    exchange.SetReply(collected);
    if (exchange.CollectReplies(*items)) break;
  }
  if (items == nullptr || !collected.empty()) exchange.SetReply(collected);
  // A device that answered nothing has not answered the inquiries, as over
  // the network.
  if (items != nullptr && collected.empty()) return FALSE;
  return outcome;
}

BOOL CUSBConnect::OpenAndWrite(const WCHAR* path, std::u16string_view command) {
  if (!Open(path)) return FALSE;
  exchange.SetCommand(command);
  exchange.BuildPacket();
  if (Write()) return TRUE;
  Close();
  return FALSE;
}

BOOL CUSBConnect::Exchange(const WCHAR* path, std::u16string_view command, DWORD waitMs, int attempts,
                           const WCHAR* echo) {
  if (!OpenAndWrite(path, command)) return FALSE;
  // The echo test compares the reply with the echo text; the packet sent stays.
  if (echo != nullptr) exchange.SetCommand(echo);
  BOOL result = FALSE;
  replyCut = false;
  for (int attempt = 0; attempt < attempts && !replyCut; ++attempt) {
    if (ReadReply() && exchange.IsEchoReply()) {
      result = TRUE;
      break;
    }
    Sleep(waitMs);
  }
  Close();
  return result;
}

BOOL CUSBConnect::ExchangeReplies(const WCHAR* path, std::u16string_view command, std::vector<PjlReplyItem>& items,
                                  DWORD waitMs, int attempts) {
  if (!OpenAndWrite(path, command)) return FALSE;
  BOOL result = FALSE;
  replyCut = false;
  for (int attempt = 0; attempt < attempts && !replyCut; ++attempt) {
    if (ReadReplies(items)) {
      result = TRUE;
      break;
    }
    Sleep(waitMs);
  }
  Close();
  return result;
}

std::u16string CUSBConnectEx::QueryDeviceId() {
  constexpr DWORD kFirstSize = 520, kGrowth = 260, kLargest = 65536;
  for (DWORD size = kFirstSize; size <= kLargest; size += kGrowth) {
    std::vector<char> buffer(size, 0);
    DWORD returned = 0;
    if (DeviceIoControl(device, IOCTL_PAR_QUERY_DEVICE_ID, nullptr, 0, buffer.data(), size, &returned, nullptr)) {
      // Only the bytes the driver returned are the id: they need not end in
      // a zero, and what lies beyond them is not the device's.
      const size_t length = std::min<size_t>(returned, size);
      const std::string id(buffer.data(), strnlen(buffer.data(), length));
      std::u16string wide;
      if (!id.empty()) AnsiToWideString(static_cast<int>(id.size()), &wide, id.data());
      return wide;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_CRC && error != ERROR_MORE_DATA && error != ERROR_INSUFFICIENT_BUFFER) break;
  }
  return {};
}

namespace {

constexpr int kPollMs = 100;
constexpr int kCommandBudgetMs = 1000;

// The overlapped operations' lines: "    <name> start" first, "    <name> end" last.
class UsbLog : public OperationLog {
 public:
  explicit UsbLog(const char16_t* name) : OperationLog(name) { Line(u"    %s start", name); }
  ~UsbLog() { Line(u"    %s end", this->name()); }
};

void Spend(int& budgetMs, int ms) { budgetMs = std::max(0, budgetMs - ms); }

bool StillPending(DWORD error) { return error == ERROR_IO_PENDING || error == ERROR_IO_INCOMPLETE; }

}  // namespace

CUSBConnectEx::CUSBConnectEx() { overlapped.hEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr); }

CUSBConnectEx::~CUSBConnectEx() {
  if (overlapped.hEvent != nullptr) CloseHandle(overlapped.hEvent);
  overlapped.hEvent = nullptr;
}

BOOL CUSBConnectEx::Open(const WCHAR* path) {
  if (device != INVALID_HANDLE_VALUE) CancelIo(device);
  return OpenWith(path, FILE_FLAG_OVERLAPPED | FILE_ATTRIBUTE_NORMAL);
}

BOOL CUSBConnectEx::Send(int& budgetMs) {
  UsbLog log(u"CUSBConnectEx::Send");
  std::string packet;
  if (!WideToAnsiString(exchange.packet(), &packet)) return FALSE;
  log.Line(u"Start send data");
  DWORD written = 0;
  if (WriteFile(device, packet.data(), static_cast<DWORD>(packet.size()), nullptr, &overlapped)) {
    log.Line(u"Finished send data");
    return TRUE;
  }
  if (GetLastError() != ERROR_IO_PENDING) {
    log.Line(u"Finished send data error");
    return FALSE;
  }
  while (budgetMs > 0) {
    if (GetOverlappedResult(device, &overlapped, &written, FALSE)) {
      log.Line(u"Finished send data");
      return TRUE;
    }
    if (!StillPending(GetLastError())) {
      log.Line(u"Finished send data Timeout");
      return FALSE;
    }
    Sleep(kPollMs);
    Spend(budgetMs, kPollMs);
  }
  log.Line(u"Finished send data");
  return FALSE;
}

int CUSBConnectEx::Receive(int& budgetMs) {
  UsbLog log(u"CUSBConnectEx::Receive");
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[kReadBytes + 1]());
  if (!buffer) return -1;
  DWORD got = 0;
  bool done = ReadFile(device, buffer.get(), kReadBytes, nullptr, &overlapped) != FALSE;
  if (!done && GetLastError() != ERROR_IO_PENDING) return -1;
  // The one read issued above is polled until it completes or the budget ends.
  while (!done && budgetMs > 0) {
    if (GetOverlappedResult(device, &overlapped, &got, FALSE)) {
      done = true;
      break;
    }
    if (!StillPending(GetLastError())) return -1;
    Sleep(kPollMs);
    Spend(budgetMs, kPollMs);
  }
  if (done && got == 0) GetOverlappedResult(device, &overlapped, &got, FALSE);
  CancelIo(device);
  std::u16string reply;
  if (done && got > 0) AnsiToWideString(static_cast<int>(std::min<DWORD>(got, kReadBytes)), &reply, buffer.get());
  exchange.SetReply(reply);
  return reply.find(u'\f') != std::u16string::npos ? 0 : 1;
}

BOOL CUSBConnectEx::SendCommand(std::u16string_view command, DWORD waitMs, int attempts, const WCHAR* echo) {
  UsbLog log(u"CUSBConnectEx::SendCommand");
  int budgetMs = kCommandBudgetMs;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    if (Open(nullptr)) {
      exchange.SetCommand(command);
      exchange.BuildPacket();
      if (!Send(budgetMs)) {
        Sleep(waitMs);
      } else {
        if (echo != nullptr) exchange.SetCommand(echo);
        const int outcome = Receive(budgetMs);
        if (outcome == -1 || (outcome == 0 && exchange.IsEchoReply())) {
          CancelIo(device);
          Close();
          return outcome == 0 ? TRUE : FALSE;
        }
        Sleep(waitMs);
      }
      CancelIo(device);
      Close();
    }
    if (budgetMs == 0) break;
    Spend(budgetMs, static_cast<int>(waitMs));
  }
  return FALSE;
}

BOOL CUSBConnectEx::SendOnly(const WCHAR* path, std::u16string_view command) {
  if (!Open(path)) return FALSE;
  exchange.SetCommand(command);
  exchange.BuildPacket();
  int budgetMs = kCommandBudgetMs;
  const BOOL sent = Send(budgetMs);
  CancelIo(device);
  Close();
  return sent;
}

std::u16string CUSBConnectEx::GetModelName(std::u16string& name) {
  UsbLog log(u"CUSBConnectEx::GetModelName");
  name.clear();
  if (!CUSBConnect::Open(nullptr)) return name;
  const std::u16string deviceId = QueryDeviceId();
  log.Line(u"Device ID: %s", deviceId.c_str());
  name = BuildModelName(deviceId);
  CancelIo(device);
  Close();
  return name;
}
