// Recursive-descent evaluation of rule expressions ("2*(3+4)", "1.5 + 2").
#include "util/ExprEval.h"

#include <charconv>

namespace Kvpf {
namespace {

// Parentheses nest at most this deep; a deeper text is not a rule any
// description holds, and the guard keeps a hostile one off the stack's end.
constexpr int kMaxNesting = 64;

void SkipBlanks(ExprState& s) {
  while (ClassifyExprChar(s.current) == ExprCharClass::Blank) NextExprChar(s);
}

}  // namespace

ExprCharClass ClassifyExprChar(int c) {
  switch (c) {
    case 0:
      return ExprCharClass::End;
    case ' ':
    case '\t':
      return ExprCharClass::Blank;
    case '(':
      return ExprCharClass::OpenParen;
    case ')':
      return ExprCharClass::CloseParen;
    case '+':
      return ExprCharClass::Plus;
    case '-':
      return ExprCharClass::Minus;
    case '.':
      return ExprCharClass::Dot;
    default:
      return ExprCharClass::Other;
  }
}

int NextExprChar(ExprState& s) {
  if (s.position < s.text.size()) {
    s.current = static_cast<unsigned char>(s.text[s.position]);
  } else {
    s.current = 0;
  }
  ++s.position;
  return s.current;
}

double EvalExprSum(ExprState& s) {
  double value = EvalExprProduct(s);
  for (ExprCharClass op = ClassifyExprChar(s.current); op == ExprCharClass::Plus || op == ExprCharClass::Minus;
       op = ClassifyExprChar(s.current)) {
    const double rhs = EvalExprProduct(s);
    value = op == ExprCharClass::Plus ? value + rhs : value - rhs;
  }
  return value;
}

double EvalExprProduct(ExprState& s) {
  double value = EvalExprFactor(s);
  while (s.current == '*' || s.current == '/') {
    const int op = s.current;
    const double rhs = EvalExprFactor(s);
    if (op == '*')
      value *= rhs;
    else if (rhs != 0)
      value /= rhs;
  }
  return value;
}

double EvalExprFactor(ExprState& s) {
  NextExprChar(s);
  SkipBlanks(s);
  if (s.current >= '0' && s.current <= '9') return EvalExprNumber(s);
  if (ClassifyExprChar(s.current) == ExprCharClass::OpenParen) {
    if (s.nesting >= kMaxNesting) {
      s.position = s.text.size() + 1;
      s.current = 0;
      return 0;
    }
    ++s.nesting;
    const double value = EvalExprSum(s);
    --s.nesting;
    if (ClassifyExprChar(s.current) == ExprCharClass::CloseParen) NextExprChar(s);
    SkipBlanks(s);
    return value;
  }
  // Any other character ends the factor; the sum above sees it next.
  return 0;
}

double EvalExprNumber(ExprState& s) {
  std::string digits;
  while (s.current >= '0' && s.current <= '9') {
    digits += static_cast<char>(s.current);
    NextExprChar(s);
  }
  if (ClassifyExprChar(s.current) == ExprCharClass::Dot) {
    digits += '.';
    NextExprChar(s);
    while (s.current >= '0' && s.current <= '9') {
      digits += static_cast<char>(s.current);
      NextExprChar(s);
    }
  }
  double value = 0;
  // from_chars reads '.' whatever the C locale says.
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  SkipBlanks(s);
  return value;
}

}  // namespace Kvpf
