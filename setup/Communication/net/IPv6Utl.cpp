// IPv6 address texts in the full form and their comparison.
#include "net/IPv6Utl.h"

#include <algorithm>

#include "pal/strings.h"

namespace {

// The leading hexadecimal digits of a group; none give 0. Wraps as an
// unsigned 32-bit conversion would.
DWORD HexValue(std::u16string_view group) {
  DWORD value = 0;
  for (char16_t c : group) {
    int digit;
    if (c >= u'0' && c <= u'9') digit = c - u'0';
    else if (c >= u'a' && c <= u'f') digit = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F') digit = c - u'A' + 10;
    else break;
    value = value * 16 + static_cast<DWORD>(digit);
  }
  return value;
}

// The text with a last group in the dotted IPv4 form ("::ffff:1.2.3.4", as
// the socket library reads addresses) written as the two groups it stands
// for; false for a dotted group that is no IPv4 address (four decimal parts
// of 0 to 255, no leading zeros). A text without dots stays as it is.
bool WithHexTail(std::u16string_view text, std::u16string& out) {
  out.assign(text);
  const size_t colon = text.rfind(u':');
  const std::u16string_view tail = colon == std::u16string_view::npos ? text : text.substr(colon + 1);
  if (tail.find(u'.') == std::u16string_view::npos) return text.find(u'.') == std::u16string_view::npos;
  if (colon == std::u16string_view::npos) return false;
  DWORD parts[4] = {};
  size_t at = 0;
  for (int part = 0; part < 4; ++part) {
    const size_t start = at;
    DWORD value = 0;
    while (at < tail.size() && tail[at] >= u'0' && tail[at] <= u'9' && at - start < 3)
      value = value * 10 + static_cast<DWORD>(tail[at++] - u'0');
    const size_t digits = at - start;
    if (digits == 0 || value > 255 || (digits > 1 && tail[start] == u'0')) return false;
    parts[part] = value;
    if (part < 3) {
      if (at >= tail.size() || tail[at] != u'.') return false;
      ++at;
    }
  }
  if (at != tail.size()) return false;
  WCHAR groups[10];
  _snwprintf(groups, sizeof groups / sizeof groups[0], u"%x:%x", parts[0] << 8 | parts[1], parts[2] << 8 | parts[3]);
  groups[sizeof groups / sizeof groups[0] - 1] = 0;
  out.assign(text.substr(0, colon + 1));
  out += groups;
  return true;
}

void ReplaceAll(std::u16string& text, std::u16string_view from, std::u16string_view to) {
  for (size_t at = text.find(from); at != std::u16string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

}  // namespace

CIPv6Utl::~CIPv6Utl() = default;

BOOL CIPv6Utl::IsValidIPv6Address(std::u16string_view text) {
  if (text.empty()) return FALSE;
  for (char16_t c : text) {
    const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    if (!hex && c != u':') return FALSE;
  }
  const size_t doubleColon = text.find(u"::");
  const bool compressed = doubleColon != std::u16string_view::npos;
  if (compressed && text.find(u"::", doubleColon + 1) != std::u16string_view::npos) return FALSE;
  // A single colon at either end leaves an empty group that no "::" stands for.
  if (text.front() == u':' && !text.starts_with(u"::")) return FALSE;
  if (text.back() == u':' && !text.ends_with(u"::")) return FALSE;
  size_t groups = 0;
  for (size_t start = 0;;) {
    const size_t colon = text.find(u':', start);
    const size_t end = colon == std::u16string_view::npos ? text.size() : colon;
    if (end - start > 4) return FALSE;
    ++groups;
    if (colon == std::u16string_view::npos) break;
    start = colon + 1;
  }
  return groups == 8 || (compressed && groups >= 3 && groups <= 8) ? TRUE : FALSE;
}

int CIPv6Utl::CountColons(std::u16string_view text) {
  return static_cast<int>(std::count(text.begin(), text.end(), u':'));
}

BOOL CIPv6Utl::Normalize(std::u16string_view given, std::u16string* out) {
  if (given.empty() || !out) return FALSE;
  std::u16string hex;
  if (!WithHexTail(given, hex)) return FALSE;
  const std::u16string_view text = hex;
  *out = hex;
  if (text.find(u"::") != std::u16string_view::npos) {
    int colons = CountColons(text);
    if (colons > 7) return FALSE;
    std::u16string filler = u":";
    for (int i = 0; i < 8 - colons; ++i) filler += u"0:";
    ReplaceAll(*out, u"::", filler);
    if (out->back() == u':') *out += u'0';
    if (out->front() == u':') out->insert(out->begin(), u'0');
  }
  for (char16_t& c : *out)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
  return TRUE;
}

BOOL CIPv6Utl::ParseTailGroups(std::u16string_view text, DWORD* slots) {
  if (!slots) return FALSE;
  for (int slot = 0; slot < 8; ++slot) {
    size_t colon = text.rfind(u':');
    if (colon == std::u16string_view::npos) break;
    slots[slot] = HexValue(text.substr(colon + 1));
    text = text.substr(0, colon);
  }
  return TRUE;
}

BOOL CIPv6Utl::ParseGroups(std::u16string_view text, DWORD* slots) {
  if (!slots) return FALSE;
  for (int slot = 7; slot >= 0; --slot) {
    if (!text.empty() && text.front() == u':') return ParseTailGroups(text, slots);
    size_t colon = text.find(u':');
    slots[slot] = HexValue(text.substr(0, colon));
    text = colon == std::u16string_view::npos ? std::u16string_view() : text.substr(colon + 1);
  }
  return TRUE;
}

BOOL CIPv6Utl::ExpandAddress(std::u16string* out, std::u16string_view text) {
  if (!out) return FALSE;
  std::u16string hex;
  if (!WithHexTail(text, hex)) return FALSE;
  DWORD slots[8] = {};
  ParseGroups(hex, slots);
  WCHAR buffer[8 * 9 + 1];
  _snwprintf(buffer, sizeof buffer / sizeof buffer[0], u"%04x:%04x:%04x:%04x:%04x:%04x:%04x:%04x", slots[7], slots[6],
             slots[5], slots[4], slots[3], slots[2], slots[1], slots[0]);
  buffer[sizeof buffer / sizeof buffer[0] - 1] = 0;
  *out = buffer;
  return TRUE;
}

BOOL CIPv6Utl::IsSameAddress(std::u16string_view first, std::u16string_view second) {
  std::u16string a, b, fullA, fullB;
  if (!Normalize(first, &a) || !Normalize(second, &b)) return FALSE;
  ExpandAddress(&fullA, a);
  ExpandAddress(&fullB, b);
  return fullA == fullB ? TRUE : FALSE;
}
