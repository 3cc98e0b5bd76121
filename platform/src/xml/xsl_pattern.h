// XSL Patterns, the query language of the older document classes, read as
// the XPath expression that selects the same nodes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pal::xml {
// The XPath form of a pattern, or nothing for a pattern outside the subset
// the layer reads (see pal/xml.h) or a malformed one.
std::optional<std::u16string> XslPatternToXPath(std::u16string_view pattern);
}  // namespace pal::xml
