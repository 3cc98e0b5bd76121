#include "usb_device.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "device_registry.h"
#include "pal/handles.h"
#include "pal/setupapi.h"
#include "pal/strings.h"
#include "pal/sync.h"

namespace pal::setup {
namespace {

constexpr ULONG_PTR kStatusPending = 0x103;
constexpr ULONG_PTR kStatusCancelled = 0xC0000120;

class UsbDevice : public pal::HandleObject {
 public:
  ~UsbDevice() override {
    if (fd >= 0) ::close(fd);
  }
  int fd = -1;
  bool overlapped = false;
  int readTimeoutMs = 1000;
  bool hasDeviceId = false;
  std::string deviceId;

  std::mutex lock;
  // The one read the device has outstanding, as the class driver keeps it.
  OVERLAPPED* pending = nullptr;
  char* pendingBuffer = nullptr;
  DWORD pendingSize = 0;
};

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// Reads what the peer has, waiting at most `waitMs` (-1: as long as it takes).
// Returns the count, 0 at the peer's close, -1 on error, -2 when nothing came.
ssize_t Receive(int fd, char* buffer, DWORD size, int waitMs) {
  pollfd p{fd, POLLIN, 0};
  int ready;
  do {
    ready = ::poll(&p, 1, waitMs);
  } while (ready < 0 && errno == EINTR);
  if (ready < 0) return -1;
  if (ready == 0) return -2;
  ssize_t n;
  do {
    n = ::recv(fd, buffer, size, 0);
  } while (n < 0 && errno == EINTR);
  return n;
}

void Complete(OVERLAPPED* ov, DWORD bytes) {
  ov->Internal = 0;
  ov->InternalHigh = bytes;
  if (ov->hEvent != nullptr) SetEvent(ov->hEvent);
}

}  // namespace

bool OpenDevice(const std::u16string& path, DWORD flags, HANDLE* handle) {
  if (path.rfind(u"\\\\?\\", 0) != 0 && path.rfind(u"\\\\.\\", 0) != 0) return false;
  const auto device = FindDeviceByPath(pal::ToUtf8(path));
  if (!device) return false;
  auto object = std::make_shared<UsbDevice>();
  object->overlapped = (flags & FILE_FLAG_OVERLAPPED) != 0;
  object->hasDeviceId = device->Has("DeviceId");
  object->deviceId = device->Get("DeviceId");
  if (device->Has("ReadTimeout")) object->readTimeoutMs = std::atoi(device->Get("ReadTimeout").c_str());
  const std::string peer = device->Get("Peer");
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (peer.empty() || peer.size() >= sizeof address.sun_path) {
    SetLastError(ERROR_FILE_NOT_FOUND);  // registered but not plugged to anything
    *handle = INVALID_HANDLE_VALUE;
    return true;
  }
  std::memcpy(address.sun_path, peer.c_str(), peer.size());
  object->fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (object->fd < 0 || ::connect(object->fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    *handle = INVALID_HANDLE_VALUE;
    return true;
  }
  *handle = pal::RegisterHandle(object);
  return true;
}

bool DeviceRead(HANDLE handle, void* buffer, DWORD size, DWORD* read, OVERLAPPED* ov, BOOL* result) {
  auto device = pal::LookupHandle<UsbDevice>(handle);
  if (!device) return false;
  if (read) *read = 0;
  if ((!read && !ov) || (size && !buffer) || (device->overlapped && !ov)) {
    *result = Fail(ERROR_INVALID_PARAMETER);
    return true;
  }
  auto* out = static_cast<char*>(buffer);
  if (!device->overlapped) {
    // A plain read waits as long as the class driver lets it, then reports
    // nothing read.
    const ssize_t n = Receive(device->fd, out, size, device->readTimeoutMs);
    if (n == -1) {
      *result = Fail(ERROR_GEN_FAILURE);
    } else {
      if (read) *read = n > 0 ? static_cast<DWORD>(n) : 0;
      *result = TRUE;
    }
    return true;
  }
  std::lock_guard<std::mutex> hold(device->lock);
  if (device->pending != nullptr) {
    *result = Fail(ERROR_INVALID_PARAMETER);
    return true;
  }
  const ssize_t n = Receive(device->fd, out, size, 0);
  if (n == -1) {
    *result = Fail(ERROR_GEN_FAILURE);
    return true;
  }
  if (n >= 0) {
    Complete(ov, static_cast<DWORD>(n));
    if (read) *read = static_cast<DWORD>(n);
    *result = TRUE;
    return true;
  }
  if (ov->hEvent != nullptr) ResetEvent(ov->hEvent);
  ov->Internal = kStatusPending;
  ov->InternalHigh = 0;
  device->pending = ov;
  device->pendingBuffer = out;
  device->pendingSize = size;
  *result = Fail(ERROR_IO_PENDING);
  return true;
}

bool DeviceWrite(HANDLE handle, const void* buffer, DWORD size, DWORD* written, OVERLAPPED* ov, BOOL* result) {
  auto device = pal::LookupHandle<UsbDevice>(handle);
  if (!device) return false;
  if (written) *written = 0;
  if ((!written && !ov) || (size && !buffer) || (device->overlapped && !ov)) {
    *result = Fail(ERROR_INVALID_PARAMETER);
    return true;
  }
  // The class driver takes a packet at once: writes complete on the spot.
  const auto* in = static_cast<const char*>(buffer);
  DWORD done = 0;
  while (done < size) {
    const ssize_t n = ::send(device->fd, in + done, size - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *result = Fail(ERROR_GEN_FAILURE);
      return true;
    }
    done += static_cast<DWORD>(n);
  }
  if (written) *written = done;
  if (ov != nullptr) Complete(ov, done);
  *result = TRUE;
  return true;
}

}  // namespace pal::setup

using pal::setup::UsbDevice;

PAL_EXPORT BOOL GetOverlappedResult(HANDLE handle, LPOVERLAPPED ov, LPDWORD transferred, BOOL wait) {
  if (ov == nullptr || transferred == nullptr) return pal::setup::Fail(ERROR_INVALID_PARAMETER);
  auto device = pal::LookupHandle<UsbDevice>(handle);
  if (!device) return pal::setup::Fail(ERROR_INVALID_HANDLE);
  std::lock_guard<std::mutex> hold(device->lock);
  if (device->pending == ov) {
    const ssize_t n =
        pal::setup::Receive(device->fd, device->pendingBuffer, device->pendingSize, wait ? -1 : 0);
    if (n == -2) return pal::setup::Fail(ERROR_IO_INCOMPLETE);
    device->pending = nullptr;
    if (n == -1) {
      ov->Internal = 0;
      return pal::setup::Fail(ERROR_GEN_FAILURE);
    }
    pal::setup::Complete(ov, static_cast<DWORD>(n));
  }
  if (ov->Internal == pal::setup::kStatusCancelled) return pal::setup::Fail(ERROR_OPERATION_ABORTED);
  *transferred = static_cast<DWORD>(ov->InternalHigh);
  return TRUE;
}

PAL_EXPORT BOOL CancelIo(HANDLE handle) {
  auto device = pal::LookupHandle<UsbDevice>(handle);
  if (!device) return pal::setup::Fail(ERROR_INVALID_HANDLE);
  std::lock_guard<std::mutex> hold(device->lock);
  if (device->pending != nullptr) {
    device->pending->Internal = pal::setup::kStatusCancelled;
    device->pending->InternalHigh = 0;
    if (device->pending->hEvent != nullptr) SetEvent(device->pending->hEvent);
    device->pending = nullptr;
  }
  return TRUE;
}

PAL_EXPORT BOOL DeviceIoControl(HANDLE handle, DWORD code, LPVOID, DWORD, LPVOID out, DWORD outSize,
                                LPDWORD returned, LPOVERLAPPED) {
  auto device = pal::LookupHandle<UsbDevice>(handle);
  if (!device) return pal::setup::Fail(ERROR_INVALID_HANDLE);
  if (returned) *returned = 0;
  if (code != IOCTL_PAR_QUERY_DEVICE_ID) return pal::setup::Fail(ERROR_INVALID_FUNCTION);
  if (!device->hasDeviceId) return pal::setup::Fail(ERROR_GEN_FAILURE);
  // The id's bytes; the terminating zero only when there is room for it.
  const DWORD length = static_cast<DWORD>(device->deviceId.size());
  if (out == nullptr || outSize < length) return pal::setup::Fail(ERROR_INSUFFICIENT_BUFFER);
  std::memcpy(out, device->deviceId.data(), length);
  if (outSize > length) static_cast<char*>(out)[length] = 0;
  if (returned) *returned = length;
  return TRUE;
}
