// The fax tables, shared by the engine and the installer: the countries a
// printer's fax unit knows (Windows GeoIDs and the upper-case words of the
// engine's documents and printers) and the codes and printer words of line
// types, dial types, receive modes and distinctive-ring patterns. Each row
// carries the id of the installer's string that names it on its pages.
#pragma once

#include <span>
#include <string_view>

#include "pal/types.h"

struct FaxTableRow {
  INT number;
  std::u16string_view word;
  UINT stringId;
};

// The 91 countries, in table order.
std::span<const FaxTableRow> FaxCountryTable();
std::span<const FaxTableRow> FaxLineTypeTable();
std::span<const FaxTableRow> FaxDialTypeTable();
std::span<const FaxTableRow> FaxReceiveModeTable();
std::span<const FaxTableRow> FaxDrpdPatternTable();
