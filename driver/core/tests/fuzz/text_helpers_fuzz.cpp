// Fuzz entry for the text helpers that read texts from outside the driver:
// a multi-variant resource text, a message text with inserts, and
// truncation of any UTF-16 text. None may read past its input or leave the
// lead half of a surrogate pair at a forced cut.
#include <cstdint>
#include <string>
#include <vector>

#include "features/FeatureHelpers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t limit = data[0];
  const bool force = data[1] & 1;
  std::u16string text;
  for (size_t i = 2; i + 1 < size; i += 2) text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));

  std::u16string cut = text;
  Kvpf::TruncateToCharLength(cut, limit, force);
  if (force && limit > 0 && !cut.empty() && cut.back() >= 0xD800 && cut.back() <= 0xDBFF) __builtin_trap();

  std::u16string bytes_cut = text;
  Kvpf::TruncateToByteLength(bytes_cut, 65001, limit);
  Kvpf::SelectTextVariant("", text);
  Kvpf::SelectTextVariant("EDT_D005_RetrieveDocName", text);
  std::u16string out;
  Kvpf::FormatMessageInserts(text, {u"a", u"b"}, out);
  return 0;
}
