// GUID creation and the two text forms of a GUID: the braced upper-case form
// of the registry and StringFromGUID2, and the bare lower-case form of RPC.
#include <sys/random.h>

#include <cstring>
#include <deque>
#include <mutex>
#include <string>

#include "pal/com.h"
#include "pal/strings.h"

namespace {

constexpr char16_t kHexUpper[] = u"0123456789ABCDEF";
constexpr char16_t kHexLower[] = u"0123456789abcdef";

// "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX": 36 characters.
std::u16string Format(const GUID& g, const char16_t* hex) {
  std::u16string out;
  // Writes the highest digit first and pads with zeros: 0x1F in four digits is "001F".
  auto put = [&](std::uint64_t v, int digits) {
    for (int i = digits - 1; i >= 0; --i) out.push_back(hex[(v >> (4 * i)) & 0xF]);
  };
  put(g.Data1, 8);
  out.push_back(u'-');
  put(g.Data2, 4);
  out.push_back(u'-');
  put(g.Data3, 4);
  out.push_back(u'-');
  // The first two bytes of Data4 form the fourth group and the other six the last one.
  put(g.Data4[0], 2);
  put(g.Data4[1], 2);
  out.push_back(u'-');
  for (int i = 2; i < 8; ++i) put(g.Data4[i], 2);
  return out;
}

int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Parses exactly the 36-character bare form.
bool Parse(std::u16string_view s, GUID* g) {
  // The length is tested first, which keeps the fixed dash positions in range.
  if (s.size() != 36 || s[8] != u'-' || s[13] != u'-' || s[18] != u'-' || s[23] != u'-') return false;
  std::uint8_t bytes[16];
  size_t k = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (i == 8 || i == 13 || i == 18 || i == 23) continue;
    int hi = HexValue(s[i]);
    // Digits are taken in pairs, with the second ++i below stepping over the low one. Every group
    // has an even length, so in valid text a pair never straddles a dash; a misplaced dash yields
    // -1 and fails.
    int lo = i + 1 < s.size() ? HexValue(s[i + 1]) : -1;
    if (hi < 0 || lo < 0) return false;
    bytes[k++] = static_cast<std::uint8_t>(hi << 4 | lo);
    ++i;
  }
  // *g is written only after all 32 digits have proved valid, so a failed parse leaves it
  // untouched. Shifts build the numbers in text order whatever the byte order of the machine:
  // "00112233" gives 0x00112233.
  g->Data1 = static_cast<DWORD>(bytes[0]) << 24 | static_cast<DWORD>(bytes[1]) << 16 |
             static_cast<DWORD>(bytes[2]) << 8 | bytes[3];
  g->Data2 = static_cast<WORD>(bytes[4] << 8 | bytes[5]);
  g->Data3 = static_cast<WORD>(bytes[6] << 8 | bytes[7]);
  std::memcpy(g->Data4, bytes + 8, 8);
  return true;
}

// Accepts exactly 38 characters, the bare form plus its two braces, with no blanks around them.
bool ParseBraced(LPCOLESTR text, GUID* g) {
  std::u16string_view s = pal::WideView(text);
  if (s.size() != 38 || s.front() != u'{' || s.back() != u'}') return false;
  return Parse(s.substr(1, 36), g);
}

}  // namespace

namespace {
std::mutex g_queued_mutex;
std::deque<GUID> g_queued;
}  // namespace

namespace pal::testing {
// Queued values are handed out by CoCreateGuid in the order given, before any random one.
void QueueGuids(const GUID* guids, size_t count) {
  std::lock_guard lock(g_queued_mutex);
  g_queued.insert(g_queued.end(), guids, guids + count);
}
}  // namespace pal::testing

// A version-4 (random) GUID, as Windows makes them.
PAL_EXPORT HRESULT CoCreateGuid(GUID* guid) {
  if (!guid) return E_INVALIDARG;
  {
    std::lock_guard lock(g_queued_mutex);
    // A queued GUID is returned exactly as queued, without the version and variant bits being set.
    if (!g_queued.empty()) {
      *guid = g_queued.front();
      g_queued.pop_front();
      return S_OK;
    }
  }
  std::uint8_t b[16];
  size_t got = 0;
  // getrandom may deliver fewer bytes than asked for, so the loop goes on from where it stopped.
  // On failure *guid has not been written.
  while (got < sizeof b) {
    ssize_t n = getrandom(b + got, sizeof b - got, 0);
    if (n <= 0) return E_FAIL;
    got += static_cast<size_t>(n);
  }
  std::memcpy(&guid->Data1, b, 4);
  std::memcpy(&guid->Data2, b + 4, 2);
  std::memcpy(&guid->Data3, b + 6, 2);
  std::memcpy(guid->Data4, b + 8, 8);
  // The top four bits become the version: 0xABCD turns into 0x4BCD.
  guid->Data3 = static_cast<WORD>((guid->Data3 & 0x0FFF) | 0x4000);
  // The top two bits become the variant, binary 10: 0xFF turns into 0xBF.
  guid->Data4[0] = static_cast<BYTE>((guid->Data4[0] & 0x3F) | 0x80);
  return S_OK;
}

PAL_EXPORT RPC_STATUS UuidCreate(UUID* uuid) {
  if (!uuid) return RPC_S_INVALID_ARG;
  return SUCCEEDED(CoCreateGuid(uuid)) ? RPC_S_OK : RPC_S_OUT_OF_MEMORY;
}

PAL_EXPORT RPC_STATUS UuidToStringW(const UUID* uuid, RPC_WSTR* text) {
  try {
    if (!text) return RPC_S_INVALID_ARG;
    *text = nullptr;
    // A null uuid is formatted as the all-zero GUID rather than refused.
    std::u16string s = Format(uuid ? *uuid : GUID_NULL, kHexLower);
    // The text is task memory with room for the terminator; the caller owns it and releases it
    // with RpcStringFreeW.
    auto* out = static_cast<WCHAR*>(CoTaskMemAlloc((s.size() + 1) * sizeof(WCHAR)));
    if (!out) return RPC_S_OUT_OF_MEMORY;
    std::memcpy(out, s.c_str(), (s.size() + 1) * sizeof(WCHAR));
    *text = out;
    return RPC_S_OK;
  } catch (...) {
    return RPC_S_OUT_OF_MEMORY;
  }
}

PAL_EXPORT RPC_STATUS UuidFromStringW(RPC_WSTR text, UUID* uuid) {
  try {
    if (!uuid) return RPC_S_INVALID_ARG;
    // Null text is not an error and stands for the all-zero UUID, but empty text fails in Parse.
    if (!text) {
      *uuid = GUID_NULL;
      return RPC_S_OK;
    }
    // RPC_S_INVALID_STRING_UUID
    return Parse(pal::WideView(text), uuid) ? RPC_S_OK : 1705;
  } catch (...) {
    return RPC_S_OUT_OF_MEMORY;
  }
}

PAL_EXPORT RPC_STATUS RpcStringFreeW(RPC_WSTR* text) {
  if (text) {
    // The pointer is cleared afterwards, so a second call on the same variable frees null, which
    // does nothing.
    CoTaskMemFree(*text);
    *text = nullptr;
  }
  return RPC_S_OK;
}

PAL_EXPORT int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int cch) {
  try {
    std::u16string s = u"{" + Format(guid, kHexUpper) + u"}";
    // The buffer must hold 39 units, 38 characters and the terminator. A smaller one gets nothing
    // written and the result is 0; on success the returned count includes the terminator.
    if (!buffer || cch < static_cast<int>(s.size() + 1)) return 0;
    std::memcpy(buffer, s.c_str(), (s.size() + 1) * sizeof(WCHAR));
    return static_cast<int>(s.size() + 1);
  } catch (...) {
    return 0;
  }
}

PAL_EXPORT HRESULT StringFromCLSID(REFCLSID clsid, LPOLESTR* text) {
  if (!text) return E_INVALIDARG;
  *text = static_cast<LPOLESTR>(CoTaskMemAlloc(39 * sizeof(OLECHAR)));
  if (!*text) return E_OUTOFMEMORY;
  // 39 is exactly the size StringFromGUID2 requires. The caller frees the text with CoTaskMemFree.
  StringFromGUID2(clsid, *text, 39);
  return S_OK;
}

PAL_EXPORT HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID clsid) {
  try {
    if (!clsid) return E_INVALIDARG;
    // Empty text succeeds here just as null does, whereas IIDFromString accepts only null and
    // answers CO_E_IIDSTRING for empty text.
    if (!text || !*text) {
      *clsid = GUID_NULL;
      return S_OK;
    }
    if (ParseBraced(text, clsid)) return S_OK;
    *clsid = GUID_NULL;
    return CO_E_CLASSSTRING;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

PAL_EXPORT HRESULT IIDFromString(LPCOLESTR text, LPIID iid) {
  try {
    if (!iid) return E_INVALIDARG;
    if (!text) {
      *iid = GUID_NULL;
      return S_OK;
    }
    if (ParseBraced(text, iid)) return S_OK;
    // Unlike CLSIDFromString, which resets its result to GUID_NULL on malformed text, this leaves
    // *iid as the caller had it.
    return CO_E_IIDSTRING;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}
