// Fuzz entry for the parser of custom-size macro texts: the bytes are the
// text a description's macro returns. Operators end up one of the four
// comparisons or empty, and a bound is set only with its operator.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "SPConstraintChecker.h"

namespace {

bool IsOperator(const std::string& op) {
  return op.empty() || op == ">" || op == ">=" || op == "<" || op == "<=";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Kvpf::CustomSizeLimits limits;
  Kvpf::CSPConstraintChecker::ParseCustomSizeText(std::string_view(reinterpret_cast<const char*>(data), size), limits);
  if (!IsOperator(limits.WidthOperator) || !IsOperator(limits.LengthOperator)) std::abort();
  if ((limits.WidthLimit != 0 && limits.WidthOperator.empty()) ||
      (limits.LengthLimit != 0 && limits.LengthOperator.empty()))
    std::abort();
  return 0;
}
