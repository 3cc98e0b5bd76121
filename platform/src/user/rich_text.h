// The rich-edit control's text: runs of characters in character formats,
// and the reader that turns a rich-text or plain-text stream into them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pal/richedit.h"

namespace pal::user {

// A character format as the control keeps it (every member counts).
struct CharFormat {
  DWORD effects = CFE_AUTOCOLOR;  // CFE_* bits
  LONG twips = 200;
  COLORREF color = 0;
  BYTE charset = 1;  // DEFAULT_CHARSET
  BYTE pitch = 0;
  std::u16string face;
  bool operator==(const CharFormat&) const = default;
};

struct TextRun {
  std::u16string text;
  CharFormat format;
};

// Whether a stream is rich text: it begins with "{\rtf".
bool IsRichText(std::string_view bytes);

// Reads rich text into runs, starting in `base` (the format \plain goes back
// to). Only the given bytes are read; an unbalanced group, a cut escape or
// an unknown control word leaves what was read before it. Paragraphs end in
// CR, \line in a vertical tab.
std::vector<TextRun> ReadRichText(std::string_view bytes, const CharFormat& base);

// Plain text in `base`: UTF-8 or UTF-16 after their byte-order marks, else
// the ANSI code page; CR LF, LF and CR each end a paragraph.
std::vector<TextRun> ReadPlainText(std::string_view bytes, const CharFormat& base);

}  // namespace pal::user
