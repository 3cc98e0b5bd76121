// PJL with printers on USB through the printer class driver's interface.
// The device ID of such a printer is an IEEE 1284 text of "KEY:value;" fields;
// the detection reads the model out of it and builds the name of maker and
// model that the installer shows.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pal/setupapi.h"
#include "pjl/PjlCommand.h"

// One printer interface of the class driver: where the device sits, the path
// to open it by, and the USB port number of its key (0 when it has none).
struct UsbPrinterInterface {
  WCHAR location[MAX_PATH];
  WCHAR devicePath[MAX_PATH];
  DWORD portNumber;
};

// The USB printer class driver's interface class.
constexpr GUID GUID_DEVINTERFACE_USBPRINT = {0x28D78FAD, 0x5A12, 0x11D1,
                                             {0xAE, 0x5B, 0x00, 0x00, 0xF8, 0x03, 0xA8, 0xC2}};

class CUSBConnect {
 public:
  CUSBConnect() = default;
  virtual ~CUSBConnect();
  CUSBConnect(const CUSBConnect&) = delete;
  CUSBConnect& operator=(const CUSBConnect&) = delete;

  // Refills the interface list from the present printer interfaces whose
  // service is "usbprint"; TRUE when one was listed.
  BOOL EnumPrinterInterfaces();
  BOOL GetLocation(std::u16string& location);
  BOOL GetDevicePath(std::u16string& path);
  // Opens `path`, or the current interface when it is null.
  BOOL Open(const WCHAR* path);
  void Close();
  BOOL Write();
  BOOL ReadReply();
  BOOL ReadReplies(std::vector<PjlReplyItem>& items);
  BOOL Exchange(const WCHAR* path, std::u16string_view command, DWORD waitMs, int attempts, const WCHAR* echo);
  BOOL ExchangeReplies(const WCHAR* path, std::u16string_view command, std::vector<PjlReplyItem>& items,
                       DWORD waitMs, int attempts);

  // Refills the field list from the fields closed by ";" (an unclosed last
  // field is left out) and answers the value of the first "MDL" or "MODEL"
  // field; empty when there is none.
  std::u16string GetModelFromDeviceId(std::u16string_view deviceId, std::u16string& model);

  CPjlCommand exchange;
  HANDLE device = INVALID_HANDLE_VALUE;
  HDEVINFO deviceInfo = INVALID_HANDLE_VALUE;
  std::vector<UsbPrinterInterface> interfaces;
  int currentIndex = -1;
  std::vector<std::pair<std::u16string, std::u16string>> deviceIdFields;
  // The last reply went past its size or time bound (kPjlReplyLimitBytes,
  // kPjlReplyTimeLimitMs): no further attempt reads more of it.
  bool replyCut = false;

 protected:
  const UsbPrinterInterface* Current() const;
  // Opens `path` (or the current interface's) with the given CreateFileW flags.
  BOOL OpenWith(const WCHAR* path, DWORD flags);

 private:
  BOOL ReadPieces(std::vector<PjlReplyItem>* items);
  // Opens, builds the packet of `command` and writes it; closes on failure.
  BOOL OpenAndWrite(const WCHAR* path, std::u16string_view command);
};

class CUSBConnectEx : public CUSBConnect {
 public:
  CUSBConnectEx();
  ~CUSBConnectEx() override;

  // As CUSBConnect::Open, for overlapped I/O; pending I/O on the old handle
  // is cancelled first.
  BOOL Open(const WCHAR* path);
  // Writes the packet, polling every 100 ms while `budgetMs` lasts; the time
  // spent is taken from the budget.
  BOOL Send(int& budgetMs);
  // 0: a reply with a form feed was read; 1: no complete reply; -1: the read
  // failed.
  int Receive(int& budgetMs);
  // Up to `attempts` exchanges with the current interface, all drawing on one
  // budget of 1000 ms, so a long wait caps the attempts.
  BOOL SendCommand(std::u16string_view command, DWORD waitMs, int attempts, const WCHAR* echo);
  BOOL SendOnly(const WCHAR* path, std::u16string_view command);
  // The name of maker and model of the current interface; empty when its
  // device cannot be opened or read.
  std::u16string GetModelName(std::u16string& name);

  OVERLAPPED overlapped{};

  // The IEEE 1284 device ID of the open device as the class driver answers
  // it, growing the buffer while the driver asks for more; empty when it
  // cannot be read.
  std::u16string QueryDeviceId();

  // The maker's name (blanks trimmed) and a blank, then the model as given;
  // every ";"-separated part is read, the last one also without ";".
  static std::u16string BuildModelName(std::u16string_view deviceId);
};
