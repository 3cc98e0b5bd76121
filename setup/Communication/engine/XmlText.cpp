#include "engine/XmlText.h"

#include <algorithm>

#include "engine/EngineXmlReader.h"

namespace {

constexpr std::u16string_view kSecretNames[] = {u"shared_key", u"snmp_opt_attr"};

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

std::u16string EscapeXmlText(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    switch (c) {
      case u'&': out += u"&amp;"; continue;
      case u'"': out += u"&quot;"; continue;
      case u'\'': out += u"&apos;"; continue;
      case u'>': out += u"&gt;"; continue;
      case u'<': out += u"&lt;"; continue;
      case u'\t': out += u"&#9;"; continue;
      case u'\n': out += u"&#10;"; continue;
      case u'\r': out += u"&#13;"; continue;
      default: break;
    }
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      out += c;
      out += text[++i];
    } else if (c < 0x20 || IsHighSurrogate(c) || IsLowSurrogate(c) || c == 0xFFFE || c == 0xFFFF) {
      out += u'\xFFFD';
    } else {
      out += c;
    }
  }
  return out;
}

std::u16string MaskDocumentSecrets(std::u16string_view text, DWORD comModel) {
  size_t first = std::u16string_view::npos;
  for (std::u16string_view name : kSecretNames) first = std::min(first, text.find(name));
  // Element names cannot be spelt any other way, and the reader refuses
  // document types, so a text without the names holds no secret element.
  if (first == std::u16string_view::npos) return std::u16string(text);
  try {
    CEngineXmlReader reader(comModel);
    const std::u16string source(text);
    // The blanks stay, so the log shows the document as it was sent.
    if (reader.Load(source.c_str(), true)) {
      const std::u16string mask(kSecretMask);
      return reader.MaskElements({u"shared_key", u"snmp_opt_attr"}, mask.c_str());
    }
  } catch (const ComError&) {
    // Shown as a text that does not load.
  }
  return std::u16string(text.substr(0, first)) + std::u16string(kSecretMask);
}
