// The file wrapper of the driver core.
#include "util/KvFile.h"

#include <cstring>

namespace Kvpf {
namespace {
// A byte-wise pass over a 10,000-byte file costs four system calls: reads of 4096, 4096 and 1808
// bytes, then one that returns none and marks the end.
constexpr size_t kReadBuffer = 4096;
}

CKvFile::~CKvFile() { Close(); }

bool CKvFile::Open(const std::u16string& path, int mode) {
  // Dropping the old file first lets one object be opened repeatedly; when the new open fails, the
  // object holds no file at all.
  Close();
  HANDLE h;
  if (mode == 1)
    h = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                    nullptr);
  else
    h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                    FILE_ATTRIBUTE_READONLY | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  // INVALID_HANDLE_VALUE is never stored, so a null handle_ is the one sign of "no file" that the
  // other methods test.
  if (h == INVALID_HANDLE_VALUE || h == nullptr) return false;
  handle_ = h;
  return true;
}

void CKvFile::Close() {
  if (handle_) CloseHandle(handle_);
  handle_ = nullptr;
  buffer_.clear();
  next_ = count_ = 0;
  at_end_ = false;
}

bool CKvFile::Fill() {
  if (next_ < count_) return true;
  if (!handle_ || at_end_) return false;
  if (buffer_.size() != kReadBuffer) buffer_.resize(kReadBuffer);
  DWORD got = 0;
  if (!ReadFile(handle_, buffer_.data(), static_cast<DWORD>(buffer_.size()), &got, nullptr) || got == 0) {
    // A failed read counts as the end too. The mark holds until Seek or Close clears it, so
    // further ReadByte calls return -1 without asking the system again.
    at_end_ = true;
    next_ = count_ = 0;
    return false;
  }
  next_ = 0;
  count_ = got;
  return true;
}

int CKvFile::ReadByte() {
  if (!Fill()) return -1;
  return buffer_[next_++];
}

DWORD CKvFile::Read(void* buffer, DWORD count) {
  if (!handle_ || !buffer) return 0;
  auto* out = static_cast<BYTE*>(buffer);
  DWORD done = 0;
  // The handle already stands past the buffered bytes, so these must be handed out first. After
  // one ReadByte from a full buffer, Read of 5000 takes 4095 bytes here and asks the file for the
  // other 905.
  const size_t held = count_ - next_;
  if (held > 0) {
    const size_t take = held < count ? held : count;
    std::memcpy(out, buffer_.data() + next_, take);
    next_ += take;
    done = static_cast<DWORD>(take);
  }
  while (done < count) {
    DWORD got = 0;
    if (!ReadFile(handle_, out + done, count - done, &got, nullptr) || got == 0) break;
    done += got;
  }
  return done;
}

DWORD CKvFile::Write(const void* buffer, DWORD count) {
  if (!handle_ || !buffer) return 0;
  DWORD written = 0;
  if (!WriteFile(handle_, buffer, count, &written, nullptr)) return 0;
  return written;
}

bool CKvFile::IsEnd() {
  if (!handle_) return true;
  // The handle may stand at the end of the file while buffered bytes are still unread.
  if (next_ < count_) return false;
  // The position of the handle is the end of what was buffered; compare it
  // with the end of the file and put it back.
  const DWORD pos = SetFilePointer(handle_, 0, nullptr, FILE_CURRENT);
  const DWORD end = SetFilePointer(handle_, 0, nullptr, FILE_END);
  SetFilePointer(handle_, static_cast<LONG>(pos), nullptr, FILE_BEGIN);
  return pos == end;
}

DWORD CKvFile::GetSize() {
  if (!handle_) return 0;
  const DWORD pos = SetFilePointer(handle_, 0, nullptr, FILE_CURRENT);
  const DWORD end = SetFilePointer(handle_, 0, nullptr, FILE_END);
  SetFilePointer(handle_, static_cast<LONG>(pos), nullptr, FILE_BEGIN);
  return end == INVALID_SET_FILE_POINTER ? 0 : end;
}

bool CKvFile::GetLargeSize(ULONGLONG& size) {
  if (!handle_) return false;
  LARGE_INTEGER zero{}, pos{}, end{};
  if (!SetFilePointerEx(handle_, zero, &pos, FILE_CURRENT) || !SetFilePointerEx(handle_, zero, &end, FILE_END))
    return false;
  SetFilePointerEx(handle_, pos, nullptr, FILE_BEGIN);
  size = static_cast<ULONGLONG>(end.QuadPart);
  return true;
}

bool CKvFile::Seek(DWORD offset) {
  if (!handle_) return false;
  next_ = count_ = 0;
  // Without this, Fill would refuse to read after a move back from the end.
  at_end_ = false;
  LARGE_INTEGER to{};
  to.QuadPart = offset;
  return SetFilePointerEx(handle_, to, nullptr, FILE_BEGIN) != FALSE;
}

DWORD GetFileSizeByName(const std::u16string& path) {
  WIN32_FIND_DATAW data;
  if (!FindFileData(path, &data)) return 0;
  return data.nFileSizeLow;
}

bool FindFileData(const std::u16string& path, WIN32_FIND_DATAW* data) {
  // An empty path is refused before the system is asked; for a wildcard, only the first match is
  // reported.
  if (!data || path.empty()) return false;
  HANDLE find = FindFirstFileW(path.c_str(), data);
  if (find == INVALID_HANDLE_VALUE) return false;
  FindClose(find);
  return true;
}

}  // namespace Kvpf
