// Fuzz entry for the retry page's option texts, which come from the
// language files: the input (after a first byte that sets the width of a
// character) split at its first NUL into the option text and its link
// phrase, marked and laid out into a heading and two lines.
#include <cstdint>
#include <string>

#include "pages/search/SearchRetryDlg.h"
#include "pal/strings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int perCharacter = data[0] % 32;
  const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const size_t nul = rest.find('\0');
  const std::u16string text = pal::ToUtf16(rest.substr(0, nul));
  const std::u16string phrase = nul == std::string::npos ? u"" : pal::ToUtf16(rest.substr(nul + 1));
  const std::u16string marked = MarkLinkPhrase(text, phrase);
  const OptionLines lines = SplitOptionText(
      marked, [perCharacter](const std::u16string& t) { return static_cast<int>(t.size()) * perCharacter; });
  // Nothing is made up: every line is built from the text's own characters,
  // with at most a blank or a mark added per piece.
  if (lines.heading.size() > marked.size()) __builtin_trap();
  if (lines.first.size() + lines.second.size() > 3 * marked.size() + 8) __builtin_trap();
  return 0;
}
