// The small arithmetic evaluator of numeric expressions in constraint rules:
// sums and products of decimal numbers with parentheses, one character at a
// time over a narrow text. Division by zero leaves the value unchanged.
#pragma once

#include <string>

namespace Kvpf {

struct ExprState {
  size_t position = 0;  // read position in text
  int current = 0;      // the character read last (0 past the end)
  std::string text;
  int nesting = 0;      // open parentheses around the read position
};

// The classes the evaluator tells characters apart by; digits, '*' and '/'
// are of the class Other and are told apart by their own values.
enum class ExprCharClass { End, Blank, OpenParen, CloseParen, Plus, Minus, Dot, Other };
ExprCharClass ClassifyExprChar(int c);

double EvalExprSum(ExprState& state);
double EvalExprProduct(ExprState& state);
double EvalExprFactor(ExprState& state);
double EvalExprNumber(ExprState& state);
int NextExprChar(ExprState& state);

}  // namespace Kvpf
