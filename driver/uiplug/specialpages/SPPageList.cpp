// The page lists: parser, check and the messages of a refused list.
#include "SPPageList.h"

#include <cstdint>

#include "constraints/CstMessageUI.h"
#include "job/CheckStringCode.h"
#include "model/DataMgr.h"
#include "util/CoreUtil.h"

namespace Kvpf {

namespace {

// The largest page a number reads as: one below the open-end marker.
constexpr INT kLargestPage = INT_MAX - 1;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Calls `group` with each comma group: from the first character that is
// neither a space nor a comma to the next comma or the end.
template <typename Fn>
void ForEachGroup(std::string_view text, Fn group) {
  size_t i = 0;
  while (true) {
    while (i < text.size() && (text[i] == ' ' || text[i] == ',')) ++i;
    if (i >= text.size()) return;
    const size_t end = std::min(text.find(',', i), text.size());
    group(text.substr(i, end - i));
    i = end;
  }
}

// Reads the digits at `p`, leaving `p` at the first non-digit.
INT ReadPage(std::string_view part, size_t& p) {
  int64_t value = 0;
  for (; p < part.size() && IsDigit(part[p]); ++p)
    if (value <= kLargestPage) value = value * 10 + (part[p] - '0');
  return value > kLargestPage ? kLargestPage : static_cast<INT>(value);
}

// The group without the spaces next to its hyphens: first those after a
// hyphen (left to right, while the last character kept is a hyphen), then
// those before one (the same from the right).
std::string JoinHyphens(std::string_view group) {
  std::string kept;
  for (const char c : group) {
    if (c == ' ' && !kept.empty() && kept.back() == '-') continue;
    kept.push_back(c);
  }
  std::string out;
  for (size_t i = kept.size(); i-- > 0;) {
    if (kept[i] == ' ' && !out.empty() && out.back() == '-') continue;
    out.push_back(kept[i]);
  }
  return {out.rbegin(), out.rend()};
}

INT ParsePart(std::string_view part, std::vector<SPPageRange>& ranges) {
  INT result = 0;
  size_t p = 0;
  while (p < part.size()) {
    SPPageRange range;
    if (part[p] == '-') {
      range.first = kSPOpenStart;
      ++p;
      if (p < part.size() && IsDigit(part[p]))
        range.last = ReadPage(part, p);
      else
        range.last = kSPOpenEnd;
    } else if (IsDigit(part[p])) {
      range.first = ReadPage(part, p);
      if (p < part.size() && part[p] == '-') {
        ++p;
        if (p < part.size() && IsDigit(part[p])) {
          range.last = ReadPage(part, p);
          if (p < part.size() && part[p] == '-') result = 1;
        } else {
          range.last = kSPOpenEnd;
        }
      } else {
        range.last = range.first;
      }
    } else {
      // Outside the grammar: passed over.
      ++p;
      continue;
    }
    ranges.push_back(range);
  }
  return result;
}

INT ParseGroup(std::string_view group, std::vector<SPPageRange>& ranges) {
  const std::string joined = JoinHyphens(group);
  INT result = 0;
  std::string_view rest = joined;
  while (!rest.empty()) {
    const size_t space = std::min(rest.find(' '), rest.size());
    if (space > 0 && ParsePart(rest.substr(0, space), ranges)) result = 1;
    rest.remove_prefix(std::min(space + 1, rest.size()));
  }
  return result;
}

// The decimal number at the start of an attribute's first value.
std::optional<LONG> LeadingNumber(IDataMgr* dm, const std::string& feature, const char* attribute) {
  std::vector<std::string> values;
  if (!dm || dm->GetFeatureAttributeValues(feature, attribute, values) != S_OK || values.empty()) return std::nullopt;
  std::string_view v = values.front();
  while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
  bool negative = false;
  if (!v.empty() && (v.front() == '-' || v.front() == '+')) {
    negative = v.front() == '-';
    v.remove_prefix(1);
  }
  if (v.empty() || !IsDigit(v.front())) return std::nullopt;
  int64_t value = 0;
  for (; !v.empty() && IsDigit(v.front()); v.remove_prefix(1))
    if (value <= INT32_MAX) value = value * 10 + (v.front() - '0');
  if (value > INT32_MAX) value = INT32_MAX;
  return static_cast<LONG>(negative ? -value : value);
}

}  // namespace

INT ParsePageList(std::string_view text, std::vector<SPPageRange>& ranges) {
  INT result = 0;
  ForEachGroup(text, [&](std::string_view group) {
    if (ParseGroup(group, ranges)) result = 1;
  });
  return result;
}

SPPageLimits ReadPageLimits(IDataMgr* dm, const std::string& feature) {
  SPPageLimits limits;
  limits.maximum = LeadingNumber(dm, feature, "*MaxValue:");
  limits.minimum = LeadingNumber(dm, feature, "*MinValue:").value_or(0);
  return limits;
}

INT CheckPages(std::u16string_view text, const CCheckStringCode* characters, const SPPageLimits& limits) {
  if (text.empty()) return kSPPagesValid;
  if (characters && !characters->Check(text, true)) return kSPPagesBadCharacter;
  const std::string list = WideToUtf8(text);
  bool digit = false;
  for (char c : list) digit = digit || IsDigit(c);
  if (!digit) return kSPPagesNoDigit;
  for (size_t i = 0; i < list.size();) {
    if (!IsDigit(list[i])) {
      ++i;
      continue;
    }
    // Read past 32 bits only far enough to know the number is too large.
    int64_t value = 0;
    for (; i < list.size() && IsDigit(list[i]); ++i)
      if (value <= INT64_C(0xFFFFFFFF)) value = value * 10 + (list[i] - '0');
    if (value > INT32_MAX || value < limits.minimum || (limits.maximum && value > *limits.maximum))
      return kSPPagesOutOfRange;
  }
  INT code = kSPPagesValid;
  ForEachGroup(list, [&](std::string_view group) {
    if (code != kSPPagesValid) return;
    std::vector<SPPageRange> ranges;
    if (ParseGroup(group, ranges)) {
      code = kSPPagesBadCharacter;
      return;
    }
    bool open = false;
    for (const SPPageRange& r : ranges) {
      if (r.last < r.first) {
        code = kSPPagesReversed;
        return;
      }
      for (bool is_open : {r.first == kSPOpenStart, r.last == kSPOpenEnd}) {
        if (!is_open) continue;
        if (open) {
          code = kSPPagesTwoOpenEnds;
          return;
        }
        open = true;
      }
    }
  });
  return code;
}

std::optional<SPPagesMessageIds> PagesErrorMessage(INT code) {
  switch (code) {
    case kSPPagesBadCharacter:
    case kSPPagesNoDigit:
    case kSPPagesOutOfRange:
      return SPPagesMessageIds{4051, 4052};
    case kSPPagesReversed:
      return SPPagesMessageIds{4053, 4054};
    case kSPPagesTwoOpenEnds:
      return SPPagesMessageIds{4055, 4056};
    default:
      return std::nullopt;
  }
}

int ShowPagesError(IDataMgr* dm, const std::u16string& libraries, HWND owner, const std::string& feature, INT code) {
  const auto ids = PagesErrorMessage(code);
  if (!ids) return 0;
  return CCstMessage_90(dm, libraries, owner, feature).ShowWithParams(ids->caption, ids->text);
}

}  // namespace Kvpf
