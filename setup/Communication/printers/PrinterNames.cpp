#include "printers/PrinterNames.h"

#include <string>
#include <vector>

#include "engine/EngineTypes.h"
#include "pal/errors.h"
#include "pal/spooler.h"
#include "pal/strings.h"

namespace {

constexpr INT kLastNumber = 4999;
constexpr size_t kShareNameChars = 70;

// The key under which names compare as _wcsicmp compares them: ASCII letters
// folded, every other code unit as it is.
std::u16string FoldKey(const char16_t* text) {
  std::u16string key(text);
  for (auto& c : key)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return key;
}

struct DefaultRule {
  DWORD kind;
  DWORD blockers;
};

constexpr DefaultRule kDefaultRules[] = {
    {kPdlPcl, kPdlHb},
    {kPdlPs, kPdlPcl | kPdlOloren | kPdlHb | kPdlOstrel | kPdlTiff},
    {kPdlFax, kPdlPcl | kPdlPs | kPdlV4 | kPdlOloren | kPdlHb | kPdlPsJ2 | kPdlPsH2 | kPdlOstrel | kPdlPsH3 | kPdlTiff},
    {kPdlV4, kPdlPcl | kPdlPs | kPdlOloren | kPdlHb | kPdlPsJ2 | kPdlPsH2 | kPdlOstrel | kPdlPsH3 | kPdlTiff},
    {kPdlOloren, kPdlOstrel | kPdlTiff},
    {kPdlPsJ2, kPdlPcl | kPdlPs | kPdlOloren | kPdlHb | kPdlOstrel | kPdlTiff},
    {kPdlPsH2, kPdlPcl | kPdlPs | kPdlOloren | kPdlHb | kPdlPsJ2 | kPdlOstrel | kPdlTiff},
    {kPdlPsH3, kPdlPcl | kPdlPs | kPdlOloren | kPdlHb | kPdlPsJ2 | kPdlPsH2 | kPdlOstrel | kPdlTiff},
    {kPdlTiff, kPdlHb | kPdlOstrel},
};

void RemoveAll(std::u16string& text, std::u16string_view word) {
  if (word.empty()) return;
  for (size_t at = text.find(word); at != std::u16string::npos; at = text.find(word, at)) text.erase(at, word.size());
}

}  // namespace

std::u16string FillNameMark(const std::u16string& text, const std::u16string& argument) {
  for (size_t at = text.find(u'%'); at != std::u16string::npos && at + 1 < text.size(); at = text.find(u'%', at + 1))
    if (text[at + 1] == u'd' || text[at + 1] == u's') return text.substr(0, at) + argument + text.substr(at + 2);
  return text;
}

std::u16string MakeShareName(const std::u16string& text) {
  std::u16string out;
  for (char16_t c : text)
    if (c != u'\\' && c != u',' && c != u'/') out.push_back(c);
  if (out.size() > kShareNameChars) out.resize(kShareNameChars);
  return out;
}

INT IsDefaultPdl(INT defaultValue, DWORD kind, DWORD requestedKinds) {
  for (const auto& rule : kDefaultRules)
    if (rule.kind == kind) return (requestedKinds & rule.blockers) ? 0 : 1;
  return defaultValue;
}

const char16_t* NumberingSuffix(DWORD kind) {
  switch (kind) {
    case kPdlPs: return u" PS";
    case kPdlFax: return u" FAX";
    case kPdlV4: return u" V4";
    case kPdlPsJ2: return u" PS J2";
    case kPdlPsH2: return u" PS H2";
    case kPdlOstrel: return u" OSTREL";
    case kPdlPsH3: return u" PS H3";
    default: return u"";
  }
}

void PrinterNameSet::Add(const WCHAR* name) {
  if (name && name[0]) names_.insert(FoldKey(name));
}

bool PrinterNameSet::Contains(const std::u16string& name) const { return names_.contains(FoldKey(name.c_str())); }

INT MakeUniquePrinterName(const std::u16string& base, std::u16string& out, const std::u16string& extra,
                          const std::u16string& ownName, INT numbering, DWORD kind) {
  if (base.empty()) return 0;
  DWORD needed = 0, count = 0;
  std::vector<BYTE> buffer;
  BOOL listed = EnumPrintersW(PRINTER_ENUM_NAME, nullptr, 2, nullptr, 0, &needed, &count);
  if (!listed && GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
    buffer.resize(needed);
    listed = EnumPrintersW(PRINTER_ENUM_NAME, nullptr, 2, buffer.data(), needed, &needed, &count);
  }
  if (!listed) {
    if (numbering) out = base;
    return 0;
  }
  return MakeUniquePrinterNameAmong(buffer.data(), count, base, out, extra, ownName, numbering, kind);
}

INT MakeUniquePrinterNameAmong(const void* listed, DWORD count, const std::u16string& base, std::u16string& out,
                               const std::u16string& extra, const std::u16string& ownName, INT numbering,
                               DWORD kind) {
  // One set of every name and share name in use, so that each candidate is
  // one look-up however many printers and numbers there are.
  PrinterNameSet inUse;
  const auto* printers = static_cast<const PRINTER_INFO_2W*>(listed);
  for (DWORD i = 0; i < count; ++i) {
    inUse.Add(printers[i].pPrinterName);
    inUse.Add(printers[i].pShareName);
  }
  return FindFreePrinterName(inUse, base, out, extra, ownName, numbering, kind);
}

INT FindFreePrinterName(const PrinterNameSet& inUse, const std::u16string& base, std::u16string& out,
                        const std::u16string& extra, const std::u16string& ownName, INT numbering, DWORD kind) {
  if (base.empty()) return 0;
  const std::u16string suffix = NumberingSuffix(kind);
  std::u16string stem = base;
  RemoveAll(stem, suffix);
  const std::u16string ownKey = FoldKey(ownName.c_str());
  std::u16string candidate = base;
  INT taken = 0;
  for (INT number = 1;;) {
    if (FoldKey(candidate.c_str()) == ownKey) {
      // The printer keeps its own name; an output left empty would name
      // nothing.
      out = candidate;
      return taken;
    }
    if (!inUse.Contains(candidate)) {
      if (numbering) out = candidate;
      return taken;
    }
    taken = 1;
    if (!numbering) return 1;
    candidate = stem + suffix + u" (" + (extra.empty() ? u"" : extra + u" ") + pal::ToUtf16(std::to_string(number)) + u")";
    if (++number > kLastNumber) {
      out = candidate;
      return 1;
    }
  }
}
