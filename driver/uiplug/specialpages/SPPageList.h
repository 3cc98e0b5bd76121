// The page lists of the inserts and exception pages ("InsertPages",
// "ExceptionPages"): the parser that turns a typed list into page ranges,
// the check that a page box runs before a list reaches its setting, and the
// message each refusal shows.
//
// A list is narrow text of digits, spaces, commas and hyphens. Commas
// separate groups; inside a group spaces separate items; an item is a page
// n, a range n-m, an open start -m, an open end n- or a hyphen alone (both
// ends open). Spaces next to a hyphen are ignored: 3 - 5, 3 -5 and 3- 5 all
// read as 3-5, and 4- 9- as 4-9- (a range followed by another hyphen).
#pragma once

#include <climits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pal/types.h"

namespace Kvpf {

class CCheckStringCode;
class IDataMgr;

// A range of pages; the markers stand for an open start (from the first
// page) and an open end (to the last page).
struct SPPageRange {
  INT first = 0;
  INT last = 0;
  bool operator==(const SPPageRange&) const = default;
};
inline constexpr INT kSPOpenStart = INT_MIN;
inline constexpr INT kSPOpenEnd = INT_MAX;

// Appends the ranges of the whole list to `ranges`, in the order they are
// read; 1 when a complete range is directly followed by another hyphen (as
// in 1-3-5), else 0. Characters outside the grammar are passed over; a
// number too large for a page reads as the largest page that is no marker.
INT ParsePageList(std::string_view text, std::vector<SPPageRange>& ranges);

// The check's codes.
enum SPPagesCheck : INT {
  kSPPagesValid = 0,
  kSPPagesBadCharacter = 1,  // a refused character, or a range followed by a hyphen
  kSPPagesNoDigit = 2,
  kSPPagesOutOfRange = 3,  // a number below the minimum or above the maximum
  kSPPagesReversed = 4,    // a range whose last page is below its first
  kSPPagesTwoOpenEnds = 5,  // two open starts or ends within one comma group
};

// The limits of a page feature: "*MinValue:" (0 when missing) and
// "*MaxValue:" (none when missing), each the decimal number at the start of
// the attribute's first value.
struct SPPageLimits {
  LONG minimum = 0;
  std::optional<LONG> maximum;
};
SPPageLimits ReadPageLimits(IDataMgr* dm, const std::string& feature);

// The page box's check of a list: 0 passes, else the first refusal's code.
// `characters` is the feature's character check (none admits every
// character); a number beyond 32 bits is always out of range.
INT CheckPages(std::u16string_view text, const CCheckStringCode* characters, const SPPageLimits& limits);

// The title and text strings of a refusal's message; none for 0 or a code
// above 5.
struct SPPagesMessageIds {
  UINT caption = 0;
  UINT text = 0;
};
std::optional<SPPagesMessageIds> PagesErrorMessage(INT code);

// Shows a refusal's message naming the page feature, with `owner` as the
// owner window; 0 when the code has none, else the button pressed.
int ShowPagesError(IDataMgr* dm, const std::u16string& libraries, HWND owner, const std::string& feature, INT code);

}  // namespace Kvpf
