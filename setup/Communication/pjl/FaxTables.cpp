#include "pjl/FaxTables.h"

#include "engine/EngineTypes.h"

namespace {

constexpr FaxTableRow kLineTypes[] = {{1, u"PSTN"}, {2, u"PBX"}};
constexpr FaxTableRow kDialTypes[] = {{1, u"PB"}, {2, u"DP10"}, {3, u"DP20"}};
constexpr FaxTableRow kReceiveModes[] = {{1, u"TEL"}, {2, u"FAX"}, {3, u"TELFAX"}, {4, u"ANSFAX"}, {5, u"DRPD"}};
constexpr FaxTableRow kDrpdPatterns[] = {{1, u"PAT1"}, {2, u"PAT2"}, {3, u"PAT3"}, {4, u"PAT4"},
                                         {5, u"PAT5"}, {6, u"PAT6"}, {7, u"PAT7"}};

}  // namespace

std::span<const FaxTableRow> FaxValueTable(FaxTable table) {
  switch (table) {
    case kFaxLineTypes:
      return kLineTypes;
    case kFaxDialTypes:
      return kDialTypes;
    case kFaxReceiveModes:
      return kReceiveModes;
    case kFaxDrpdPatterns:
      return kDrpdPatterns;
  }
  return {};
}

int FindFaxTableIndex(int table, INT number) {
  if (table < kFaxLineTypes || table > kFaxDrpdPatterns) return -1;
  auto rows = FaxValueTable(static_cast<FaxTable>(table));
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].number == number) return static_cast<int>(i);
  return -1;
}

INT CountryNameToGeoId(std::u16string_view word) {
  for (const auto& row : FaxCountryTable())
    if (engine::EqualsNoCase(row.word, word)) return row.number;
  return -1;
}

BOOL IsValueInList(const std::vector<INT>& list, INT number) {
  for (INT v : list)
    if (v == number) return TRUE;
  return FALSE;
}

const FaxTableRow* FindFaxRow(std::span<const FaxTableRow> table, INT number) {
  for (const auto& row : table)
    if (row.number == number) return &row;
  return nullptr;
}
