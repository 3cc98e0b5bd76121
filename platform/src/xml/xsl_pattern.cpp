/*
 * Rewrites a pattern into XPath in one left-to-right pass, appending to an output string as it
 * goes. Each turn of the loop looks at one character, consumes a literal, operator, name, function
 * call or single character, and moves the index past it. Closing a predicate is the one step that
 * goes back and edits text already written, which is why the start of each open predicate is kept
 * on a stack. Anything the tables or branches do not accept ends the pass with an empty optional,
 * so a caller gets no partial result.
 */
#include "xsl_pattern.h"

#include <string>
#include <vector>

namespace pal::xml {
namespace {

bool IsNameStart(char16_t c) {
  // Every unit from 0x80 up counts as a letter, surrogates included, so a name outside ASCII is
  // copied whole.
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c >= 0x80;
}
bool IsNameChar(char16_t c) { return IsNameStart(c) || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.'; }
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

std::u16string_view Trimmed(std::u16string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// "$eq$" and its kin; the case-blind and set operators have no XPath peer.
const char16_t* Operator(std::u16string_view name) {
  static const struct {
    std::u16string_view pattern;
    const char16_t* xpath;
  } kOperators[] = {{u"eq", u"="},  {u"ne", u"!="}, {u"lt", u"<"},    {u"le", u"<="},
                    {u"gt", u">"},  {u"ge", u">="}, {u"and", u"and"}, {u"or", u"or"}};
  for (const auto& o : kOperators)
    if (o.pattern == name) return o.xpath;
  return nullptr;
}

const char16_t* Function(std::u16string_view name) {
  static const struct {
    std::u16string_view pattern;
    const char16_t* xpath;
  } kFunctions[] = {{u"text", u"text"},
                    {u"node", u"node"},
                    {u"comment", u"comment"},
                    {u"pi", u"processing-instruction"},
                    {u"end", u"last"}};
  for (const auto& f : kFunctions)
    if (f.pattern == name) return f.xpath;
  return nullptr;
}

}  // namespace

std::optional<std::u16string> XslPatternToXPath(std::u16string_view in) {
  std::u16string out;
  std::vector<size_t> predicates;  // where each open predicate's content begins in `out`
  size_t i = 0;
  while (i < in.size()) {
    const char16_t c = in[i];
    if (c == u'\'' || c == u'"') {
      size_t end = in.find(c, i + 1);
      // Literals are copied with their quotes before any other branch sees them, so a ']' or '$'
      // inside one has no effect.
      if (end == std::u16string_view::npos) return std::nullopt;
      out.append(in.substr(i, end + 1 - i));
      i = end + 1;
    } else if (c == u':' && i + 1 < in.size() && in[i + 1] == u':') {
      return std::nullopt;  // patterns have no axes
    } else if (c == u'$') {
      size_t end = in.find(u'$', i + 1);
      if (end == std::u16string_view::npos) return std::nullopt;
      const char16_t* op = Operator(in.substr(i + 1, end - i - 1));
      if (!op) return std::nullopt;
      // The blanks keep word operators apart from their operands: a$and$b becomes "a and b", not
      // "aandb".
      out.append(u" ").append(op).append(u" ");
      i = end + 1;
    } else if (c == u'!') {
      if (i + 1 >= in.size() || in[i + 1] != u'=') return std::nullopt;  // a method call
      out.append(u"!=");
      i += 2;
    } else if (c == u'[') {
      out.push_back(c);
      predicates.push_back(out.size());
      ++i;
    } else if (c == u']') {
      if (predicates.empty()) return std::nullopt;
      size_t start = predicates.back();
      predicates.pop_back();
      // The view points into `out`, so it must be read in full before the replace below changes
      // that string.
      std::u16string_view content = Trimmed(std::u16string_view(out).substr(start));
      // Nine digits at most keeps n + 1 within a 32-bit long: 999999999 becomes 1000000000.
      bool index = !content.empty() && content.size() <= 9;
      for (char16_t d : content) index = index && d >= u'0' && d <= u'9';
      if (index) {
        // Patterns count from 0, XPath from 1.
        long n = 0;
        for (char16_t d : content) n = n * 10 + (d - u'0');
        std::string digits = std::to_string(n + 1);
        // Replaces from the start of the content, dropping blanks too: "a[ 0 ]" gives "a[1]".
        // Enclosing predicates begin earlier in `out`, so their saved offsets stay right.
        out.replace(start, std::u16string::npos, std::u16string(digits.begin(), digits.end()));
      }
      out.push_back(c);
      ++i;
    } else if (IsNameStart(c)) {
      size_t end = i;
      // A single colon joins prefix and name, as in "x:item". The scan stops before "::", which
      // the main loop then refuses.
      while (end < in.size() && (IsNameChar(in[end]) || (in[end] == u':' && end + 1 < in.size() &&
                                                          in[end + 1] != u':' && IsNameStart(in[end + 1]))))
        ++end;
      size_t next = end;
      while (next < in.size() && IsBlank(in[next])) ++next;
      if (next < in.size() && in[next] == u'(') {
        const char16_t* function = Function(in.substr(i, end - i));
        size_t close = next + 1;
        while (close < in.size() && IsBlank(in[close])) ++close;
        // Only empty argument lists pass: "end ( )" becomes "last()", while "pi('a')" is refused.
        if (!function || close >= in.size() || in[close] != u')') return std::nullopt;
        out.append(function).append(u"()");
        i = close + 1;
      } else {
        out.append(in.substr(i, end - i));
        i = end;
      }
    } else {
      out.push_back(c);
      ++i;
    }
  }
  if (!predicates.empty()) return std::nullopt;
  return out;
}

}  // namespace pal::xml
