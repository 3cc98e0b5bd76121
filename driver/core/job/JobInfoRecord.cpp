// The job-information record: fixed slots per item, the conversions of its
// texts and its serialised form.
#include "job/JobInfoRecord.h"

#include <cstring>

#include "pal/codepage.h"
#include "pal/system.h"
#include "util/CoreUtil.h"

namespace Kvpf {
namespace {

constexpr JobInfoItemSpec kItems[kJobInfoItemCount] = {
    {kJobInfoDword, 4},    {kJobInfoText, 1045}, {kJobInfoText, 1025},   {kJobInfoText, 1025},
    {kJobInfoText, 61},    {kJobInfoText, 161},  {kJobInfoText, 1041},   {kJobInfoWord, 2},
    {kJobInfoWord, 2},     {kJobInfoText, 513},  {kJobInfoText, 321},    {kJobInfoText, 257},
    {kJobInfoText, 257},   {kJobInfoText, 257},  {kJobInfoText, 257},    {kJobInfoBytes, 2092},
    {kJobInfoText, 257},   {kJobInfoText, 257},  {kJobInfoText, 257},    {kJobInfoText, 257},
    {kJobInfoText, 513},   {kJobInfoText, 102848}, {kJobInfoText, 129},  {kJobInfoText, 129},
    {kJobInfoText, 321},   {kJobInfoWord, 2},    {kJobInfoText, 257},    {kJobInfoText, 257},
    {kJobInfoText, 257},   {kJobInfoText, 257},  {kJobInfoText, 257},    {kJobInfoText, 1041},
    {kJobInfoText, 1041},
};

// Items whose text is a password: they leave the record only protected.
bool IsSecretItem(int id) { return id == kJobItemJobOwnerPassword || id == kJobItemSecurePasscode; }

void PutDword(BYTE* at, DWORD value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<BYTE>(value >> (8 * i));
}
DWORD GetDword(const BYTE* at) {
  return static_cast<DWORD>(at[0]) | static_cast<DWORD>(at[1]) << 8 | static_cast<DWORD>(at[2]) << 16 |
         static_cast<DWORD>(at[3]) << 24;
}

}  // namespace

const JobInfoItemSpec& JobInfoItemSpecOf(int id) { return kItems[id - 1]; }

namespace AccountingBlock {
std::u16string ReadText(const BYTE* block, size_t offset, size_t chars) {
  std::u16string text;
  for (size_t i = 0; i + 1 < chars; ++i) {
    const char16_t c = static_cast<char16_t>(block[offset + 2 * i] | block[offset + 2 * i + 1] << 8);
    if (c == 0) break;
    text.push_back(c);
  }
  return text;
}
void WriteText(BYTE* block, size_t offset, size_t chars, std::u16string_view text) {
  std::memset(block + offset, 0, chars * 2);
  for (size_t i = 0; i < text.size() && i + 1 < chars; ++i) {
    block[offset + 2 * i] = static_cast<BYTE>(text[i]);
    block[offset + 2 * i + 1] = static_cast<BYTE>(text[i] >> 8);
  }
}
}  // namespace AccountingBlock

JobInfoRecord::JobInfoRecord() {
  DWORD offset = 0;
  for (int i = 0; i < kJobInfoItemCount; ++i) {
    slots_[i].offset = offset;
    offset += kItems[i].max_size;
  }
  data_.assign(offset, 0);
  InitDefaults();
}

void JobInfoRecord::InitDefaults() {
  std::fill(data_.begin(), data_.end(), 0);
  for (Slot& s : slots_) s.set = false, s.size = 0;
  std::vector<BYTE> zeros(AccountingBlock::kSize, 0);
  SetItem(kJobItemAccounting, zeros.data(), static_cast<DWORD>(zeros.size()));
  SetStringW(kJobItemUserName, u"UnknownUser");
  WCHAR name[257] = {};
  DWORD size = 257;
  if (GetUserNameW(name, &size)) SetStringW(kJobItemUserName, name);
  SetStringW(kJobItemHostName, u"UnknownHost");
  WCHAR host[16] = {};
  size = 16;
  if (GetComputerNameW(host, &size)) SetStringW(kJobItemHostName, host);
}

bool JobInfoRecord::SetItem(int id, const void* bytes, DWORD length) {
  if (!Valid(id) || !bytes || length > kItems[id - 1].max_size) return false;
  Slot& slot = slots_[id - 1];
  std::memcpy(data_.data() + slot.offset, bytes, length);
  std::memset(data_.data() + slot.offset + length, 0, kItems[id - 1].max_size - length);
  slot.size = length;
  slot.set = true;
  return true;
}

bool JobInfoRecord::SetText(int id, const char* ansi_text) {
  if (!Valid(id) || kItems[id - 1].type != kJobInfoText || !ansi_text) return false;
  std::string text = utf8_ ? WideToUtf8(AnsiToWide(ansi_text)) : std::string(ansi_text);
  return SetItem(id, text.c_str(), static_cast<DWORD>(text.size() + 1));
}

bool JobInfoRecord::SetStringW(int id, std::u16string_view text) {
  if (!Valid(id) || kItems[id - 1].type != kJobInfoText) return false;
  std::string bytes;
  if (utf8_) {
    bytes = WideToUtf8(text);
  } else {
    // Refused rather than stored with the code page's default character.
    BOOL used = FALSE;
    const auto* wide = reinterpret_cast<LPCWSTR>(text.data());
    const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, static_cast<int>(text.size()), nullptr, 0,
                                      nullptr, &used);
    if (n > 0) {
      bytes.resize(n);
      WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, static_cast<int>(text.size()), bytes.data(), n, nullptr,
                          &used);
    }
    if (used) return false;
  }
  if (bytes.empty() && !text.empty()) return false;
  if (bytes.find('\0') != std::string::npos) return false;
  return SetItem(id, bytes.c_str(), static_cast<DWORD>(bytes.size() + 1));
}

const char* JobInfoRecord::GetString(int id) const {
  if (!Valid(id) || kItems[id - 1].type != kJobInfoText || !slots_[id - 1].set) return "";
  return reinterpret_cast<const char*>(Data(id));
}

bool JobInfoRecord::GetStringW(int id, std::u16string& out, size_t max_chars) const {
  out.clear();
  if (!Valid(id) || kItems[id - 1].type != kJobInfoText || !slots_[id - 1].set) return false;
  const char* text = GetString(id);
  std::u16string wide = utf8_ ? Utf8ToWide(text) : AnsiToWide(text);
  if (wide.empty() && *text) return false;
  if (max_chars && wide.size() > max_chars) return false;
  out = std::move(wide);
  return true;
}

DWORD JobInfoRecord::GetItemSize(int id) const {
  if (!Valid(id) || !slots_[id - 1].set) return 0;
  if (kItems[id - 1].type != kJobInfoText) return kItems[id - 1].max_size;
  return static_cast<DWORD>(std::strlen(GetString(id)) + 1);
}

bool JobInfoRecord::IsSet(int id) const { return Valid(id) && slots_[id - 1].set; }

JobInfoItemType JobInfoRecord::TypeOf(int id) const { return kItems[id - 1].type; }

void JobInfoRecord::GetAccountingBlock(BYTE* buffer) const {
  std::memset(buffer, 0, AccountingBlock::kSize);
  if (IsSet(kJobItemAccounting)) std::memcpy(buffer, Data(kJobItemAccounting), AccountingBlock::kSize);
}

WORD JobInfoRecord::GetWord(int id) const {
  if (!Valid(id) || kItems[id - 1].type != kJobInfoWord || !slots_[id - 1].set) return 0;
  const BYTE* p = Data(id);
  return static_cast<WORD>(p[0] | p[1] << 8);
}

DWORD JobInfoRecord::GetNumber(int id) const {
  if (!Valid(id) || kItems[id - 1].type != kJobInfoDword || !slots_[id - 1].set) return 0;
  const BYTE* p = Data(id);
  return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16 |
         static_cast<DWORD>(p[3]) << 24;
}

bool JobInfoRecord::GetUserDetail(int id, std::u16string& out) const {
  out.clear();
  BYTE block[AccountingBlock::kSize];
  GetAccountingBlock(block);
  const DWORD flags = GetDword(block);
  const WORD allowed = GetWord(kJobItemUserDetailFlags);
  if (allowed == 0) return false;
  const bool by_prompt = (flags & AccountingBlock::kFlagUserDetails) != 0;
  bool ok = false;
  if (id >= 27 && id <= 31)
    ok = !by_prompt && (allowed & (1u << (id - 27)));
  else if (id == 32 || id == 33)
    ok = (allowed & (1u << (id - 27))) != 0;
  if (ok) GetStringW(id, out);
  return ok;
}

DWORD JobInfoRecord::SerializedSize() const {
  DWORD size = 16;
  for (int id = 1; id <= kJobInfoItemCount; ++id) {
    if (!IsSet(id)) continue;
    DWORD item = GetItemSize(id);
    if (IsSecretItem(id)) item = static_cast<DWORD>(EncodeProtectedString(GetString(id)).size() + 1);
    size += 12 + item;
  }
  return size;
}

DWORD JobInfoRecord::Serialize(BYTE* buffer, DWORD capacity) const {
  const DWORD size = SerializedSize();
  if (!buffer || capacity < size) return 0;
  BYTE* p = buffer + 16;
  DWORD count = 0;
  for (int id = 1; id <= kJobInfoItemCount; ++id) {
    if (!IsSet(id)) continue;
    std::string secret;
    const BYTE* data = Data(id);
    DWORD item = GetItemSize(id);
    if (IsSecretItem(id)) {
      secret = EncodeProtectedString(GetString(id));
      data = reinterpret_cast<const BYTE*>(secret.c_str());
      item = static_cast<DWORD>(secret.size() + 1);
    }
    PutDword(p, static_cast<DWORD>(id));
    PutDword(p + 4, kItems[id - 1].type);
    PutDword(p + 8, item);
    std::memcpy(p + 12, data, item);
    p += 12 + item;
    ++count;
  }
  PutDword(buffer, kJobInfoMagic);
  PutDword(buffer + 4, kJobInfoVersion);
  PutDword(buffer + 8, count);
  PutDword(buffer + 12, size - 16);
  return size;
}

bool JobInfoRecord::Deserialize(const BYTE* data, DWORD size) {
  if (!data || size < 16 || GetDword(data) != kJobInfoMagic || GetDword(data + 4) != kJobInfoVersion) return false;
  const DWORD count = GetDword(data + 8);
  const DWORD body = GetDword(data + 12);
  if (body > size - 16) return false;
  // Walk once to check every header before anything is taken.
  struct Item {
    int id;
    const BYTE* bytes;
    DWORD size;
  };
  std::vector<Item> items;
  DWORD at = 16;
  const DWORD end = 16 + body;
  for (DWORD n = 0; n < count; ++n) {
    if (end - at < 12) return false;
    const DWORD id = GetDword(data + at), type = GetDword(data + at + 4), length = GetDword(data + at + 8);
    if (length > end - at - 12) return false;
    if (id >= 1 && id <= kJobInfoItemCount && type == kItems[id - 1].type)
      items.push_back({static_cast<int>(id), data + at + 12, length});
    at += 12 + length;
  }
  if (at != end) return false;
  for (const Item& item : items) {
    const bool text = kItems[item.id - 1].type == kJobInfoText;
    // A text must end with its zero and hold no other.
    if (text && (item.size == 0 || std::memchr(item.bytes, 0, item.size) != item.bytes + item.size - 1)) continue;
    if (IsSecretItem(item.id)) {
      const std::string clear = DecodeProtectedString(reinterpret_cast<const char*>(item.bytes));
      if (clear.empty() && item.size > 1) continue;
      SetItem(item.id, clear.c_str(), static_cast<DWORD>(clear.size() + 1));
      continue;
    }
    SetItem(item.id, item.bytes, item.size);
  }
  return true;
}

}  // namespace Kvpf
