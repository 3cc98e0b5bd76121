// Feature objects: raw, typed and text access to one feature's value in a
// store's data block.
#include "settings/FeatureOnDevmode.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <vector>

#include "util/CoreUtil.h"

namespace Kvpf {

namespace {

// Turns value texts into the bytes at a record's offset in a caller's block, and back. SetOption
// and GetOption choose a conversion by data type and go through the typed accessors or straight to
// WriteRaw and ReadRaw, which hold the bounds check for both directions. The pick-one class
// translates between keyword and number with a map it fills from the description on first use,
// while the free-value class parses and formats the text itself. The block is not kept between
// calls; the objects hold only the record, the description pointer, a state and the texts they
// have loaded.
bool IsSignedType(BYTE type) { return type == kTypeChar || type == kTypeShort || type == kTypeLong; }
bool IsUnsignedType(BYTE type) { return type >= kTypeBool && type <= kTypeDword; }

// Decimal texts as the stores write them: an optional "-" (signed only),
// then digits to the end; anything else, or a value beyond 32 bits, fails.
bool ParseSigned(const std::string& text, LONG* out) {
  if (text.empty()) return false;
  long long v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || text[0] == '+') return false;
  if (v < INT32_MIN || v > INT32_MAX) return false;
  *out = static_cast<LONG>(v);
  return true;
}

bool ParseUnsigned(const std::string& text, DWORD* out) {
  if (text.empty() || text[0] < '0' || text[0] > '9') return false;
  unsigned long long v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || v > UINT32_MAX) return false;
  *out = static_cast<DWORD>(v);
  return true;
}

// A real as "%lf" reads it: leading blanks, an optional sign, and as much of
// a number as there is; 0 when there is none.
double ParseReal(const std::string& text) {
  size_t i = text.find_first_not_of(" \t\r\n");
  if (i == std::string::npos) return 0;
  // from_chars accepts a leading "-" but no "+", so the plus is stepped over here; " +2.5mm" gives
  // 2.5.
  if (text[i] == '+') ++i;
  double v = 0;
  auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), v);
  // A number outside the range of double, such as "1e999", reports an error and so reads as 0 too.
  return ec == std::errc() ? v : 0;
}

// A "*Value:" text as a signed number: leading blanks, an optional sign,
// then digits up to the first other character; 0 without digits.
LONG ParseOptionNumber(const char* text) {
  if (!text) return 0;
  while (*text == ' ' || *text == '\t') ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  long long v = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    v = v * 10 + (*text - '0');
    // Stopping just past 2^31 keeps v far from overflow however many digits follow, and the clamp
    // below then settles the result: "3000000000" gives 2147483647. The test is ">" so that
    // "-2147483648" still comes through exactly.
    if (v > 0x80000000LL) break;
  }
  v = negative ? -v : v;
  return static_cast<LONG>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

std::string FormatSigned(LONG v) {
  // A 32-bit number needs at most 11 characters with its sign. to_chars writes no terminator, so
  // the string's length comes from r.ptr.
  char buf[16];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string FormatUnsigned(DWORD v) {
  char buf[16];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string FormatReal(double v) {
  // The largest double has 309 digits before the point; with sign, point and six decimals that
  // still fits. 1.5 becomes "1.500000".
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
  return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("0.000000");
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// The sum is taken in 64 bits so that a large offset and size cannot wrap round to a small number.
// A value that ends exactly at the end of the block is accepted.
bool CFeatureOnDevmode::InBlock(size_t block_size) const {
  return static_cast<uint64_t>(record_.offset) + record_.Size() <= block_size;
}

// The whole slot is cleared before the copy, so a shorter value leaves no remains of the previous
// one, and a longer one is cut at the slot's size. The source must hold at least the smaller of
// the two lengths. A refused call leaves the block unchanged.
bool CFeatureOnDevmode::WriteRaw(DataBlock block, const void* bytes, DWORD length) const {
  if (!block.data() || !bytes || length == 0 || !InBlock(block.size())) return false;
  BYTE* at = block.data() + record_.offset;
  std::memset(at, 0, record_.Size());
  std::memcpy(at, bytes, std::min<DWORD>(record_.Size(), length));
  return true;
}

// Clears the output first, so a slot narrower than the buffer is filled up with zero bytes;
// GetUInt depends on this. When the call is refused, the buffer keeps its content.
bool CFeatureOnDevmode::ReadRaw(ConstDataBlock block, void* bytes, DWORD length) const {
  if (!block.data() || !bytes || length == 0 || !InBlock(block.size())) return false;
  std::memset(bytes, 0, length);
  std::memcpy(bytes, block.data() + record_.offset, std::min<DWORD>(record_.Size(), length));
  return true;
}

// Passes all four bytes and lets WriteRaw keep the first ones that fit. On a little-endian host
// these are the low bytes: -2 is FE FF FF FF, and a SHORT slot receives FE FF.
bool CFeatureOnDevmode::SetInt(DataBlock block, LONG value) const {
  if (record_.count != 1 || !IsSignedType(GetType())) return false;
  return WriteRaw(block, &value, sizeof value);
}

// Each width is read into a variable of its own signed type so that the assignment extends the
// sign. A CHAR slot holding FF gives -1; read into a zeroed LONG it would give 255.
bool CFeatureOnDevmode::GetInt(ConstDataBlock block, LONG* value) const {
  if (record_.count != 1 || !value) return false;
  switch (GetType()) {
    case kTypeChar: {
      int8_t v;
      if (!ReadRaw(block, &v, 1)) return false;
      *value = v;
      return true;
    }
    case kTypeShort: {
      int16_t v;
      if (!ReadRaw(block, &v, 2)) return false;
      *value = v;
      return true;
    }
    case kTypeLong: {
      int32_t v;
      if (!ReadRaw(block, &v, 4)) return false;
      *value = v;
      return true;
    }
    default:
      return false;
  }
}

bool CFeatureOnDevmode::SetUInt(DataBlock block, DWORD value) const {
  BYTE t = GetType();
  // The types are listed one by one, without BIT, whose element size in the data-type table is 0
  // and which therefore has no bytes to store.
  if (record_.count != 1 || !(t == kTypeBool || t == kTypeByte || t == kTypeWord || t == kTypeDword)) return false;
  return WriteRaw(block, &value, sizeof value);
}

bool CFeatureOnDevmode::GetUInt(ConstDataBlock block, DWORD* value) const {
  BYTE t = GetType();
  if (record_.count != 1 || !value || !(t == kTypeBool || t == kTypeByte || t == kTypeWord || t == kTypeDword))
    return false;
  // One four-byte read serves every width, because ReadRaw zeroes what the slot does not supply: a
  // WORD slot with 34 12 gives 0x1234.
  DWORD v = 0;
  if (!ReadRaw(block, &v, sizeof v)) return false;
  *value = v;
  return true;
}

// Unlike the integers, a float is not the leading part of a double, so the value is converted
// before its bytes are copied.
bool CFeatureOnDevmode::SetReal(DataBlock block, double value) const {
  if (record_.count != 1) return false;
  if (GetType() == kTypeFloat) {
    float f = static_cast<float>(value);
    return WriteRaw(block, &f, sizeof f);
  }
  if (GetType() == kTypeDouble) return WriteRaw(block, &value, sizeof value);
  return false;
}

bool CFeatureOnDevmode::GetReal(ConstDataBlock block, double* value) const {
  if (record_.count != 1 || !value) return false;
  if (GetType() == kTypeFloat) {
    float f = 0;
    if (!ReadRaw(block, &f, sizeof f)) return false;
    *value = f;
    return true;
  }
  if (GetType() == kTypeDouble) return ReadRaw(block, value, sizeof *value);
  return false;
}

// Length counts bytes, not characters, and no terminator is added here.
bool CFeatureOnDevmode::SetBytes(DataBlock block, const BYTE* bytes, DWORD length) const {
  return GetType() == kTypeStr && WriteRaw(block, bytes, length);
}

bool CFeatureOnDevmode::GetBytes(ConstDataBlock block, BYTE* bytes, DWORD length) const {
  return GetType() == kTypeStr && ReadRaw(block, bytes, length);
}

// The text is looked up once and then kept; a non-empty text from SetDefaultText takes precedence
// over the description. default_ref counts from the feature's first child, so with a first child
// at 40 and a reference of 3 the text comes from node 43. Without a description or children the
// result is empty.
void CFeatureOnDevmode::GetDefaultText(std::string& text) {
  if (default_text_.empty() && description_) {
    DxdNodeHandle node{record_.node};
    DWORD first = description_->GetChildList(&node);
    const char* value = first ? description_->GetValueAt(first + record_.default_ref) : nullptr;
    if (value) default_text_ = value;
  }
  text = default_text_;
}

void CFeatureOnDevmode_pickOne::LoadOptionValues() {
  if (!options_.empty() || !description_) return;
  DxdNodeHandle node{record_.node};
  std::vector<DxdNodeHandle> options;
  description_->FindAll(&node, "*Option:", options);
  // Numbering starts at 1 and continues from the last explicit "*Value:". For options A, B with
  // value 10, and C, the numbers are 1, 10 and 11.
  LONG number = 1;
  for (const auto& option : options) {
    DxdNodeHandle value;
    if (description_->FindNth(&option, &value, "*Value:", 0) == S_OK)
      number = ParseOptionNumber(description_->GetValueText(&value));
    const char* keyword = description_->GetValueText(&option);
    // emplace does not replace an entry, so when two options share a number the earlier one keeps
    // it.
    if (keyword) options_.emplace(number, keyword);
    // Holds at the maximum, because adding 1 there would overflow a signed number.
    number = number == INT32_MAX ? number : number + 1;
  }
}

// The map is keyed by number for GetOption, so a keyword needs a scan. It runs in ascending order,
// and a keyword listed twice yields its lowest number. The comparison is case-sensitive.
bool CFeatureOnDevmode_pickOne::FindOptionValue(const std::string& keyword, LONG* number) {
  LoadOptionValues();
  for (const auto& [n, k] : options_) {
    if (k == keyword) {
      *number = n;
      return true;
    }
  }
  return false;
}

bool CFeatureOnDevmode_pickOne::SetOption(DataBlock block, const std::string& value) {
  LONG number = 0;
  if (!block.data() || value.empty() || !FindOptionValue(value, &number)) return false;
  if (IsSignedType(GetType())) return SetInt(block, number);
  if (IsUnsignedType(GetType())) return SetUInt(block, static_cast<DWORD>(number));
  return false;
}

bool CFeatureOnDevmode_pickOne::GetOption(ConstDataBlock block, std::string& value) {
  if (!block.data()) return false;
  LONG number = 0;
  if (IsSignedType(GetType())) {
    if (!GetInt(block, &number)) return false;
  } else if (IsUnsignedType(GetType())) {
    DWORD u = 0;
    if (!GetUInt(block, &u)) return false;
    // Undoes the cast in SetOption: option number -1 is stored in a DWORD slot as 0xFFFFFFFF and
    // becomes -1 again for the lookup.
    number = static_cast<LONG>(u);
  } else {
    return false;
  }
  LoadOptionValues();
  auto it = options_.find(number);
  // A stored number that matches no option is a failure, and the caller's text stays as it was.
  if (it == options_.end()) return false;
  value = it->second;
  return true;
}

bool CFeatureOnDevmode_any::SetOption(DataBlock block, const std::string& value) {
  if (!block.data()) return false;
  switch (GetType()) {
    case kTypeChar: {
      // With a count of 0 the subtraction below would wrap to a huge length. Otherwise one element
      // is reserved for the terminator: a count of 8 keeps at most 7 characters.
      if (record_.count == 0) return false;
      std::string text = value.substr(0, record_.count - 1U);
      return WriteRaw(block, text.c_str(), static_cast<DWORD>(text.size() + 1));
    }
    case kTypeShort:
    case kTypeLong: {
      LONG v = 0;
      return ParseSigned(value, &v) && SetInt(block, v);
    }
    case kTypeFloat:
    case kTypeDouble:
      return SetReal(block, ParseReal(value));
    case kTypeBool:
      // Only the exact text "False" stores 0; any other text stores 1.
      return SetUInt(block, value == "False" ? 0 : 1);
    case kTypeByte:
      // An array of bytes travels as hexadecimal text, "0A1F" being the bytes 0A 1F, while a
      // single BYTE falls through to the decimal form. All digits are checked before anything is
      // written.
      if (record_.count > 1) {
        if (value.size() % 2 != 0) return false;
        std::vector<BYTE> bytes;
        for (size_t i = 0; i < value.size(); i += 2) {
          int hi = HexValue(value[i]), lo = HexValue(value[i + 1]);
          if (hi < 0 || lo < 0) return false;
          bytes.push_back(static_cast<BYTE>(hi << 4 | lo));
        }
        // WriteRaw refuses a length of 0, so an empty text is passed as one zero byte, and the
        // clearing there empties the whole array.
        if (bytes.empty()) bytes.push_back(0);
        return WriteRaw(block, bytes.data(), static_cast<DWORD>(bytes.size()));
      }
      [[fallthrough]];
    case kTypeWord:
    case kTypeDword: {
      DWORD v = 0;
      return ParseUnsigned(value, &v) && SetUInt(block, v);
    }
    case kTypeStr: {
      if (record_.count == 0) return false;
      std::u16string wide = Utf8ToWide(value);
      if (wide.size() > record_.count - 1U) wide.resize(record_.count - 1U);
      return WriteRaw(block, wide.c_str(), static_cast<DWORD>((wide.size() + 1) * sizeof(WCHAR)));
    }
    default:
      return false;
  }
}

bool CFeatureOnDevmode_any::GetOption(ConstDataBlock block, std::string& value) {
  if (!block.data()) return false;
  switch (GetType()) {
    case kTypeChar: {
      if (record_.count == 0) return false;
      std::vector<char> bytes(record_.count);
      if (!ReadRaw(block, bytes.data(), record_.count)) return false;
      // Ends the text inside the buffer even if the stored bytes contain no terminator.
      bytes.back() = '\0';
      value = bytes.data();
      return true;
    }
    case kTypeShort:
    case kTypeLong: {
      LONG v = 0;
      if (!GetInt(block, &v)) return false;
      value = FormatSigned(v);
      return true;
    }
    case kTypeFloat:
    case kTypeDouble: {
      double v = 0;
      if (!GetReal(block, &v)) return false;
      value = FormatReal(v);
      return true;
    }
    case kTypeBool: {
      DWORD v = 0;
      if (!GetUInt(block, &v)) return false;
      value = v ? "True" : "False";
      return true;
    }
    case kTypeByte:
      if (record_.count > 1) {
        std::vector<BYTE> bytes(record_.count);
        if (!ReadRaw(block, bytes.data(), record_.count)) return false;
        // The whole array is given, including zero bytes that filled up a shorter value.
        value = BytesToHexString(bytes.data(), bytes.size());
        return true;
      }
      [[fallthrough]];
    case kTypeWord:
    case kTypeDword: {
      DWORD v = 0;
      if (!GetUInt(block, &v)) return false;
      value = FormatUnsigned(v);
      return true;
    }
    case kTypeStr: {
      if (record_.count == 0) return false;
      std::u16string wide(record_.count, u'\0');
      if (!ReadRaw(block, wide.data(), record_.count * 2U)) return false;
      // find returns npos when no terminator is stored; the minimum then keeps the full length.
      wide.resize(std::min(wide.find(u'\0'), wide.size()));
      value = WideToUtf8(wide);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace Kvpf
