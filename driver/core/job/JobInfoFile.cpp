// The render-send block and the job-information file.
#include "job/JobInfoFile.h"

#include <cstring>

#include "job/UserAccess.h"
#include "pal/environment.h"
#include "pal/errors.h"
#include "pal/files.h"
#include "pal/handles.h"
#include "pal/memory.h"
#include "pal/process.h"
#include "pal/security.h"

namespace Kvpf {
namespace {

constexpr DWORD kBlockStart = 0xFFFFFFFE;
constexpr DWORD kBlockEnd = 0xFFFFFFFF;
constexpr DWORD kBlockVersion = 0x10000;
// No block the document events make comes near this; a larger file is not one.
constexpr DWORD kMaxBlockSize = 16u << 20;

void PutDword(std::vector<BYTE>& out, DWORD value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<BYTE>(value >> (8 * i)));
}
DWORD GetDword(const BYTE* at) {
  return static_cast<DWORD>(at[0]) | static_cast<DWORD>(at[1]) << 8 | static_cast<DWORD>(at[2]) << 16 |
         static_cast<DWORD>(at[3]) << 24;
}
size_t Padded(size_t size) { return (size + 3) & ~size_t{3}; }

// Data access that only the user may have to the job-information file: the
// block may carry a user's passcodes and is read back as the user's own
// settings, so no one else may read it or slip one in first.
constexpr DWORD kDataAccess = FILE_READ_DATA | FILE_WRITE_DATA | FILE_APPEND_DATA | GENERIC_READ | GENERIC_WRITE |
                              GENERIC_ALL;

}  // namespace

DWORD CRenderSendData::Add(INT id, DWORD size, const void* data) {
  if (size == 0 || !data) return 0;
  const auto* bytes = static_cast<const BYTE*>(data);
  Item item{static_cast<DWORD>(id), std::vector<BYTE>(bytes, bytes + size)};
  padded_ += static_cast<DWORD>(Padded(size));
  items_.push_back(std::move(item));
  changed_ = true;
  return size;
}

DWORD CRenderSendData::Serialize(DWORD* size, const void** block) {
  if (!size || !block) return 0;
  const DWORD count = static_cast<DWORD>(items_.size());
  const DWORD item_bytes = 8 * count + padded_;
  if (item_bytes == 0 && count == 0) return 0;
  if (changed_) {
    RenderSendBlock out;
    out.reserve(28 + item_bytes);
    PutDword(out, kBlockStart);
    PutDword(out, 12);
    PutDword(out, kBlockVersion);
    PutDword(out, count);
    PutDword(out, item_bytes);
    for (const Item& item : items_) {
      PutDword(out, item.kind);
      PutDword(out, static_cast<DWORD>(item.data.size()));
      out.insert(out.end(), item.data.begin(), item.data.end());
      out.resize(out.size() + Padded(item.data.size()) - item.data.size(), 0);
    }
    PutDword(out, kBlockEnd);
    PutDword(out, 0);
    block_ = std::move(out);
    changed_ = false;
  }
  *size = static_cast<DWORD>(block_.size());
  *block = block_.data();
  return *size;
}

RenderSendBlock SerializedBlock(CRenderSendData& data) {
  DWORD size = 0;
  const void* block = nullptr;
  if (!data.Serialize(&size, &block)) return {};
  const auto* bytes = static_cast<const BYTE*>(block);
  return std::vector<BYTE>(bytes, bytes + size);
}

bool CRenderSendData::Parse(const BYTE* data, size_t size) {
  if (!data || size < 28 || size > kMaxBlockSize) return false;
  if (GetDword(data) != kBlockStart || GetDword(data + 4) != 12 || GetDword(data + 8) != kBlockVersion) return false;
  const DWORD count = GetDword(data + 12), item_bytes = GetDword(data + 16);
  if (item_bytes != size - 28) return false;
  std::vector<Item> items;
  DWORD padded = 0;
  size_t at = 20;
  const size_t end = 20 + item_bytes;
  for (DWORD n = 0; n < count; ++n) {
    if (end - at < 8) return false;
    const DWORD kind = GetDword(data + at), length = GetDword(data + at + 4);
    if (Padded(length) > end - at - 8) return false;
    items.push_back({kind, std::vector<BYTE>(data + at + 8, data + at + 8 + length)});
    padded += static_cast<DWORD>(Padded(length));
    at += 8 + Padded(length);
  }
  if (at != end || GetDword(data + end) != kBlockEnd || GetDword(data + end + 4) != 0) return false;
  items_ = std::move(items);
  padded_ = padded;
  changed_ = true;
  return true;
}

int CJobInfoFileName::SetKey(const JOB_INFO_1W& job) {
  key_ = JobInfoFileKey{};
  BYTE* key = key_.bytes;
  const SYSTEMTIME& t = job.Submitted;
  key[0] = static_cast<BYTE>(t.wYear);
  key[1] = static_cast<BYTE>(t.wYear >> 8);
  key[2] = static_cast<BYTE>(t.wMonth);
  key[3] = static_cast<BYTE>(t.wDay);
  key[4] = static_cast<BYTE>(t.wHour);
  key[5] = static_cast<BYTE>(t.wMinute);
  key[6] = static_cast<BYTE>(t.wSecond);
  key[7] = static_cast<BYTE>(t.wMilliseconds);
  key[8] = static_cast<BYTE>(t.wMilliseconds >> 8);
  auto put = [key](size_t offset, std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
      key[offset + 2 * i] = static_cast<BYTE>(text[i]);
      key[offset + 2 * i + 1] = static_cast<BYTE>(text[i] >> 8);
    }
  };
  std::u16string_view user = job.pUserName ? std::u16string_view(job.pUserName) : std::u16string_view();
  if (user.size() > 20) user = user.substr(user.size() - 20);
  put(JobInfoFileKey::kUserName, user);
  std::u16string_view machine = job.pMachineName ? std::u16string_view(job.pMachineName) : std::u16string_view();
  put(JobInfoFileKey::kMachineName, machine.substr(0, 15));
  key_set_ = true;
  return 0;
}

HRESULT CJobInfoFileName::GetFileName(std::u16string& out) const {
  if (!key_set_) return E_FAIL;
  // Plain hexadecimal digits: every key names its own file. (A table that
  // gave 10 the digit of 0 named two jobs' files alike.)
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  std::u16string name;
  name.reserve(2 * kKeySize + 4);
  for (BYTE b : key_.bytes) {
    name.push_back(kDigits[b >> 4]);
    name.push_back(kDigits[b & 0xF]);
  }
  out += name + u".fif";
  return S_OK;
}

std::u16string JobInfoFolder() {
  for (const char16_t* candidate : {u"%TMP%\\", u"%TEMP%\\", u"%windir%\\"}) {
    WCHAR buffer[MAX_PATH] = {};
    if (!ExpandEnvironmentStringsForUserW(nullptr, candidate, buffer, MAX_PATH)) continue;
    if (std::u16string_view(buffer) != candidate) return buffer;
  }
  return {};
}

bool WriteJobInfoFile(const std::u16string& path, const RenderSendBlock& block) {
  UserOnlySecurity security(FILE_GENERIC_READ | FILE_GENERIC_WRITE | DELETE);
  if (!security.Build()) return false;
  HANDLE file =
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, security.Attributes(), CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = WriteFile(file, block.data(), static_cast<DWORD>(block.size()), &written, nullptr) &&
                  written == block.size();
  CloseHandle(file);
  if (!ok) DeleteFileW(path.c_str());
  return ok;
}

bool ReadJobInfoFile(const std::u16string& path, CRenderSendData& out) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD high = 0;
  const DWORD size = GetFileSize(file, &high);
  bool ok = false;
  const bool trusted = OnlyTheUserCanReach(file, kDataAccess);
  if (trusted && high == 0 && size != INVALID_FILE_SIZE && size <= kMaxBlockSize) {
    std::vector<BYTE> bytes(size);
    DWORD read = 0;
    ok = ReadFile(file, bytes.data(), size, &read, nullptr) && read == size && out.Parse(bytes.data(), size);
  }
  CloseHandle(file);
  DeleteFileW(path.c_str());
  if (!trusted) SetLastError(ERROR_ACCESS_DENIED);
  return ok;
}

}  // namespace Kvpf
