/*
 * Makes the texts that name paper sizes, types, colours and feed directions, from option names,
 * stored values and custom sizes. MakePaperSizeDisplayList has to run before size names are asked
 * for: its result tells GetPaperSizeDisplayName which names need their bracketed note to stay
 * distinct. The functions that take a keyword read its current value first and then look up the
 * text for that value.
 */
#include "PaperTexts.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "CtrlSupport.h"
#include "constraints/CstResults.h"
#include "features/FeatureHelpers.h"
#include "util/CoreUtil.h"

namespace Kvpf {

namespace {

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

bool OptionName(IDataMgr& data, const char* feature, const std::string& option, std::u16string& out) {
  out.clear();
  // A lookup that succeeds with an empty name or "unknown" counts as a failure, so callers need
  // not test for those texts.
  if (option.empty() || !data.GetOptionDisplayName(feature, option, out) || out.empty() || out == u"unknown") {
    out.clear();
    return false;
  }
  return true;
}

}  // namespace

void StripBracketText(IDataMgr& data, std::u16string& text, UINT bracketId, int mode) {
  std::u16string brackets;
  if (!data.LoadDefaultString(bracketId, brackets) || brackets.size() < 2) return;
  // The last pair of brackets is the one removed, with one space before it. If the brackets are
  // "(" and ")", "A4 (note)" has them at 3 and 8 and becomes "A4"; text after the closing bracket
  // is kept.
  const size_t open = text.rfind(brackets[0]);
  const size_t close = text.rfind(brackets[1]);
  if (open == std::u16string::npos || close == std::u16string::npos || open >= close) return;
  // Mode 1 removes the brackets only when a grammage unit is found between them, so other notes
  // stay in the name.
  if (mode == 1 && !FindGrammageUnit(std::u16string_view(text).substr(open + 1, close - open - 1))) return;
  std::u16string before = text.substr(0, open);
  if (!before.empty() && before.back() == u' ') before.pop_back();
  text = before + text.substr(close + 1);
}

void MakePaperSizeDisplayList(std::u16string& out, IDataMgr& data) {
  out.clear();
  std::vector<std::string> options;
  if (data.GetOptionKeywords("PaperSize", options, 1) != S_OK) return;
  CCstOptionsInfo constrained;
  data.GetConstrainedOptions(nullptr, 0, "PaperSize", constrained);
  std::map<std::u16string, int> counts;
  for (const std::string& option : options) {
    const CCstOptionsInfo::Record* record = constrained.Find(option);
    // A hidden size is not counted, so it cannot make a visible one ambiguous.
    if (record && record->level == kCstHide) continue;
    std::u16string name;
    if (!OptionName(data, "PaperSize", option, name)) continue;
    StripBracketText(data, name, kSizeNoteBrackets, 0);
    ++counts[name];
  }
  // Two sizes "A4 (x)" and "A4 (y)" both strip to "A4", which gives the entry "|A4|". The bars
  // keep a search for "A4" from matching inside a longer name.
  for (const auto& [name, count] : counts)
    if (count > 1) out += u"|" + name + u"|";
}

bool IsBidiAvailable(IDataMgr& data) {
  std::string value;
  if (data.GetValue("IsIEProtectedProcess", value) == S_OK && value == "True") return false;
  std::string query;
  if (GetBidiQueryName(&data, query) != S_OK || query.empty()) return false;
  return data.GetValue(query, value) == S_OK && value == "On";
}

bool ParseCustomSize(const std::string& value, long& width, long& length) {
  const size_t colon = value.find(':');
  const size_t comma = value.find(',');
  if (colon == std::string::npos || comma == std::string::npos || comma < colon) return false;
  // "*Size:210000,297000" gives 210000 and 297000, as strtol stops at the comma. A part without
  // digits gives 0 and still returns true.
  width = std::strtol(value.c_str() + colon + 1, nullptr, 10);
  length = std::strtol(value.c_str() + comma + 1, nullptr, 10);
  return true;
}

bool FormatCustomSizeText(IDataMgr& data, long width, long length, std::u16string& out) {
  std::vector<std::string> unit;
  if (data.GetFeatureAttributeValues("Units", "DefaultOption", unit) != S_OK || unit.empty()) return false;
  // Room for four longs with their separators.
  char text[96] = {};
  if (unit.front() != "Inches") {
    // Sizes are in thousandths of a millimetre: 210000 by 297000 gives "210x297mm", with any
    // fraction cut off.
    std::snprintf(text, sizeof text, "%ldx%ldmm", width / 1000, length / 1000);
  } else {
    // Whole inches and their tenths, in integer arithmetic: 215900 gives 8 and 5.
    auto inches = [](long s) { return s * 10 / 254000; };
    // For 215900 the first term is 8500; less 8 * 1000 that leaves 500, so 5 tenths. Tenths are
    // cut off, not rounded: 297000 gives 11.6.
    auto tenths = [&](long s) { return (s * 10 / 254 - inches(s) * 1000) / 100; };
    std::snprintf(text, sizeof text, "%ld.%ldx%ld.%ld\"", inches(width), tenths(width), inches(length), tenths(length));
  }
  out = Utf8ToWide(text);
  return true;
}

bool GetPaperSizeBaseName(IDataMgr& data, const std::string& option, std::u16string& out) {
  out.clear();
  DWORD type = 0, size = 0;
  PBYTE bytes = nullptr;
  if (option.empty() ||
      data.GetOptionAttribute("PaperSize", option.c_str(), "DisplayNameBase", &type, &bytes, &size) != S_OK || !bytes)
    return false;
  out.assign(reinterpret_cast<const char16_t*>(bytes), size / sizeof(char16_t));
  // The size is in bytes and may take in a terminator, so the text is cut at the first null
  // character.
  out.erase(std::find(out.begin(), out.end(), u'\0'), out.end());
  return !out.empty();
}

bool GetPaperSizeDisplayName(IDataMgr& data, const std::string& value, const std::u16string& ambiguous,
                             std::u16string& out) {
  out.clear();
  if (value.empty()) return false;
  if (StartsWith(value, "*Size:")) {
    long width = 0, length = 0;
    return ParseCustomSize(value, width, length) && FormatCustomSizeText(data, width, length, out);
  }
  std::u16string name;
  if (!GetPaperSizeBaseName(data, value, name) || name == u"unknown") return false;
  std::u16string stripped = name;
  StripBracketText(data, stripped, kSizeNoteBrackets, 0);
  // The note in brackets comes back only when the short name is listed as ambiguous; with "|A4|"
  // in the list, "A4 (x)" is shown in full.
  out = ambiguous.find(u"|" + stripped + u"|") != std::u16string::npos ? name : stripped;
  return !out.empty();
}

bool GetTrayPaperSizeText(const std::string& keyword, std::u16string& out, IDataMgr& data,
                          const std::u16string& ambiguous) {
  std::string value;
  out.clear();
  if (data.GetValue(keyword, value) != S_OK) return false;
  return GetPaperSizeDisplayName(data, value, ambiguous, out);
}

bool GetFeedDirectionName(const std::string& keyword, std::u16string& out, IDataMgr& data) {
  out.clear();
  std::string value, feed;
  if (data.GetValue(keyword, value) != S_OK || value.empty()) return false;
  data.GetValue("pfsst_FeedDirection", feed);
  // With these two feed values the edge names swap, so "LEF" gives the short edge text and "SEF"
  // the long edge text. A value other than these two leaves the id 0 and the result false.
  const bool exchanged = feed == "FB" || feed == "FB_BF_PATH";
  UINT id = 0;
  if (value == "LEF") id = exchanged ? kShortEdgeFeedText : kLongEdgeFeedText;
  if (value == "SEF") id = exchanged ? kLongEdgeFeedText : kShortEdgeFeedText;
  return id != 0 && data.LoadDefaultString(id, out) && !out.empty();
}

bool GetPaperTypeName(IDataMgr& data, const std::string& type, std::u16string& out) {
  out.clear();
  if (type.empty()) return false;
  // A custom name is returned as it is, brackets included; without one, the type falls back to its
  // ordinary option name.
  if (StartsWith(type, "Custom") && GetOptionCustomName(data, type, out)) return true;
  if (!OptionName(data, "PaperType", type, out)) return false;
  StripBracketText(data, out, kTypeNoteBrackets, 1);
  return true;
}

bool GetPaperColorName(IDataMgr& data, const std::string& colour, std::u16string& out) {
  out.clear();
  if (colour.empty()) return false;
  if (StartsWith(colour, "Custom") && GetOptionCustomName(data, colour, out)) return true;
  // Unlike paper types, colour names keep their brackets.
  return OptionName(data, "PaperColor", colour, out);
}

bool GetPaperTypeDisplayName(const std::string& keyword, std::u16string& out, IDataMgr& data) {
  std::string value;
  out.clear();
  return data.GetValue(keyword, value) == S_OK && GetPaperTypeName(data, value, out);
}

bool GetPaperColorDisplayName(const std::string& keyword, std::u16string& out, IDataMgr& data) {
  std::string value;
  out.clear();
  return data.GetValue(keyword, value) == S_OK && GetPaperColorName(data, value, out);
}

}  // namespace Kvpf
