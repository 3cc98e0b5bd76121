/*
 * Folds a language id onto the one id that stands for its language, and lends out the table that
 * pairs such ids with names.
 */
#include "settings/LangId.h"

#include <iterator>

LANGID NormalizeLangId(LANGID lang) {
  WORD primary = PRIMARYLANGID(lang), sub = SUBLANGID(lang);
  switch (primary) {
    case 0x04:  // Chinese: simplified for the mainland and Singapore, traditional elsewhere
      if (sub == 2 || sub == 4) return 2052;
      if (sub == 1 || sub == 3 || sub == 5) return 1028;
      return lang;
    case 0x05: return 1029;
    case 0x06: return 1030;
    case 0x07: return 1031;
    case 0x09: return 1033;
    // Spanish folds onto 3082, not onto the lowest sublanguage: 1034 also becomes 3082, the id in
    // the table below.
    case 0x0A: return 3082;
    case 0x0B: return 1035;
    case 0x0C: return 1036;
    case 0x0E: return 1038;
    case 0x10: return 1040;
    case 0x11: return 1041;
    case 0x12: return 1042;
    case 0x13: return 1043;
    case 0x14: return 1044;
    case 0x15: return 1045;
    case 0x19: return 1049;
    case 0x1D: return 1053;
    case 0x1F: return 1055;
    // Portuguese (primary 0x16) must come through unchanged, because the table below keeps 1046
    // and 2070 as separate languages; folding them would lose one.
    default: return lang;
  }
}

namespace {

constexpr PanelLanguage kPanelLanguages[] = {
    {1033, u"ENGLISH"},  {1036, u"FRENCH"},     {1040, u"ITALIAN"},    {1031, u"GERMAN"},
    {3082, u"SPANISH"},  {1030, u"DANISH"},     {1043, u"DUTCH"},      {1044, u"NORWEGIAN"},
    {1053, u"SWEDISH"},  {1035, u"FINNISH"},    {1045, u"POLISH"},     {1055, u"TURKISH"},
    {1032, u"GREEK"},    {1049, u"RUSSIAN"},    {1029, u"CZECH"},      {1038, u"HUNGARIAN"},
    {1046, u"BRAZILIAN"}, {2070, u"PORTUGUESE"}, {1041, u"JAPANESE"},  {1042, u"KOREAN"},
    {2052, u"SIMPLIFIEDCHINESE"}, {1028, u"TRADITIONALCHINESE"},
};
static_assert(std::size(kPanelLanguages) == 22);

}  // namespace

std::span<const PanelLanguage> PanelLanguageTable() { return kPanelLanguages; }
