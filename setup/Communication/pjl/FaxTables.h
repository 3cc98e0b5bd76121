// The fax tables: the countries a printer's fax unit knows (Windows GeoIDs and
// the printer's words) and the words of line types, dial types, receive modes
// and distinctive-ring patterns.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "pal/types.h"
#include "settings/FaxCountries.h"

enum FaxTable : int {
  kFaxLineTypes = 0,
  kFaxDialTypes = 1,
  kFaxReceiveModes = 2,
  kFaxDrpdPatterns = 3,
};

std::span<const FaxTableRow> FaxValueTable(FaxTable table);

// The index of the first row holding the number in one of the four value
// tables, -1 when none does.
int FindFaxTableIndex(int table, INT number);
// The GeoID of a country word (any case), -1 when the table lacks it.
INT CountryNameToGeoId(std::u16string_view word);
BOOL IsValueInList(const std::vector<INT>& list, INT number);
// The row of a number in a table, or null.
const FaxTableRow* FindFaxRow(std::span<const FaxTableRow> table, INT number);
