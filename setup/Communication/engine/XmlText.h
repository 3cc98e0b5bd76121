// Texts that travel inside the XML documents the installer and its engine
// exchange: one writer for text values and one view of a document for logs,
// shared by both sides.
#pragma once

#include <string>
#include <string_view>

#include "pal/types.h"

// The text as element content or a quoted attribute value: the five markup
// characters as entities, tab, line feed and carriage return as character
// references (so they arrive unchanged), and what XML cannot carry (other
// control characters, unpaired surrogates, U+FFFE and U+FFFF) as U+FFFD.
std::u16string EscapeXmlText(std::u16string_view text);

// A request or reply document as a log may show it: the content of every
// "shared_key" and "snmp_opt_attr" element, as the document's reader finds
// it, replaced by "********". A text that is no well-formed document shows
// nothing from the first secret element's name on. `comModel` is the COM
// model of the calling side's reader.
std::u16string MaskDocumentSecrets(std::u16string_view text, DWORD comModel);

// The text that stands for a secret value wherever one is shown.
inline constexpr std::u16string_view kSecretMask = u"********";
