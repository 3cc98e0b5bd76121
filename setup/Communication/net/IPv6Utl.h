// IPv6 address texts: whether a text the user typed is an address, the one
// full form the printer's settings commands take (eight groups of at least
// four hexadecimal digits), and the comparison of two texts whatever form
// each side uses. Shared by the installer and its engine.
#pragma once

#include <string>
#include <string_view>

#include "pal/types.h"

class CIPv6Utl {
 public:
  CIPv6Utl() = default;
  virtual ~CIPv6Utl();

  // Hexadecimal digits and colons only, groups of at most four digits, at
  // most one "::" and no other empty group; eight groups, or three to
  // eight (the empty ones around "::" counted) with a "::".
  BOOL IsValidIPv6Address(std::u16string_view text);
  // "::" expanded to the missing zero groups, upper case; FALSE for an empty
  // text or a "::" text with more than seven colons. A last group in the
  // dotted IPv4 form ("::ffff:1.2.3.4") counts as the two groups it stands
  // for, here and in the full form; a dotted group that is no IPv4 address
  // gives FALSE.
  BOOL Normalize(std::u16string_view text, std::u16string* out);
  BOOL ExpandAddress(std::u16string* out, std::u16string_view text);
  // Slot 7 receives the leftmost group, slot 0 the last.
  BOOL ParseGroups(std::u16string_view text, DWORD* slots);
  BOOL ParseTailGroups(std::u16string_view text, DWORD* slots);
  int CountColons(std::u16string_view text);
  BOOL IsSameAddress(std::u16string_view first, std::u16string_view second);
};
