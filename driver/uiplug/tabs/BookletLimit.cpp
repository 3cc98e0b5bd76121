/*
 * Decides whether a folded and stapled booklet in custom subsets has too many sheets per subset.
 * IsSubsetOverBookletLimit checks the three options first and only then compares the sheet count
 * with the number parsed from the model's keyword. Nothing is kept between calls.
 */
#include "BookletLimit.h"

#include <climits>
#include <cstdint>
#include <string>

namespace Kvpf {

namespace {

bool Is(IDataMgr& data, const char* feature, const char* option) {
  std::string value;
  return data.GetValue(feature, value) == S_OK && value == option;
}

// A signed decimal at the start of the text, held at the int range; 0 for
// text that does not start with one.
int LeadingInt(const std::string& text) {
  size_t at = 0;
  bool negative = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
  int64_t value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    value = value * 10 + (text[at] - '0');
    // Held in every round, so the 64-bit value cannot overflow however many digits follow; the one
    // above INT_MAX lets a minus sign still reach INT_MIN.
    if (value > int64_t{INT_MAX} + 1) value = int64_t{INT_MAX} + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

}  // namespace

int GetMaxBookletNumber(IDataMgr& data) {
  std::string value;
  if (data.GetValue("MaxBookletNumber", value) != S_OK) return 0;
  const size_t underscore = value.rfind('_');
  if (underscore != std::string::npos) value.erase(0, underscore + 1);
  return LeadingInt(value);
}

bool SheetsOverBookletLimit(IDataMgr& data) {
  LONG sheets = 0;
  if (data.GetIntValue("SheetsPerSubsets", &sheets) != S_OK) sheets = 0;
  // A count equal to the limit passes: with 15, only 16 or more is over.
  return sheets > GetMaxBookletNumber(data);
}

bool IsSubsetOverBookletLimit(IDataMgr& data) {
  return Is(data, "PageLayout", "Booklet") && Is(data, "Divide", "CustomSubsets") &&
         Is(data, "BookletFinishing", "FoldAndStaple") && SheetsOverBookletLimit(data);
}

}  // namespace Kvpf
