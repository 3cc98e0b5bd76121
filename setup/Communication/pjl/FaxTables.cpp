#include "pjl/FaxTables.h"

#include "engine/EngineTypes.h"

std::span<const FaxTableRow> FaxValueTable(FaxTable table) {
  switch (table) {
    case kFaxLineTypes:
      return FaxLineTypeTable();
    case kFaxDialTypes:
      return FaxDialTypeTable();
    case kFaxReceiveModes:
      return FaxReceiveModeTable();
    case kFaxDrpdPatterns:
      return FaxDrpdPatternTable();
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
