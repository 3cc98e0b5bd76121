// The countries a printer's fax unit knows, by the upper-case words of the
// engine's documents and printers and their Windows GeoIDs; shared by the
// engine and the installer's reader of its fax country list.
#pragma once

#include <span>
#include <string_view>

#include "pal/types.h"

struct FaxTableRow {
  INT number;
  std::u16string_view word;
};

// The 91 countries, in table order.
std::span<const FaxTableRow> FaxCountryTable();
