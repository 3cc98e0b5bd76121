// Fuzz entry for constraint rule texts: any bytes as one "*Constraint:"
// value, read against a small description whose macros switch on settings,
// nest and name themselves. Whatever the text, parsing either refuses it or
// yields a rule whose condition can be tested and whose firing can be
// recorded without a crash or a runaway recursion.
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzRoot.h"
#include "constraints/Constraint.h"
#include "constraints/CstResults.h"
#include "description/DxdBinary.h"
#include "description/DxdTree.h"

namespace {

constexpr char kMacros[] =
    "*ConstraintMacro: M\n{\n    *Switch: A\n    {\n        *Case: .LIST(a,b)\n        {\n"
    "            *Switch: $Policy\n            {\n                *Case: .X\n                {\n"
    "                    *Return: .LIST(A4,A3)\n                }\n            }\n"
    "            *Return: .A4+A5\n        }\n    }\n    *Return: ^>=(1,1)\n}\n"
    "*Macro: Loop\n{\n    *Switch: A\n    {\n        *Case: .@Loop\n        {\n            *Return: .a\n"
    "        }\n    }\n    *Return: .@Loop-@M\n}\n"
    "*Policy: X\n";

Kvpf::CDeviceDescription_PlugIn* Description() {
  static std::unique_ptr<Kvpf::CDeviceDescription_PlugIn_bin> description = [] {
    core_fuzz::PutBytes(u"C:\\fuzz\\macros.dxd", reinterpret_cast<const uint8_t*>(kMacros), sizeof kMacros - 1);
    Kvpf::CDxdTree tree(u"C:\\fuzz\\macros.dxd");
    auto compiled = std::make_unique<Kvpf::CDxdBinary>();
    compiled->Build(tree);
    return std::make_unique<Kvpf::CDeviceDescription_PlugIn_bin>(std::move(compiled));
  }();
  return description.get();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  core_fuzz::FuzzRoot("core-constraint-fuzz");
  const std::string text(reinterpret_cast<const char*>(data), size);
  Kvpf::CDXDAccess access(Description());
  Kvpf::CCstDMM view(nullptr);
  view.SetTentativeOption("PaperSize", "A4");
  view.SetTentativeOption("A", "b");
  Kvpf::CConstraint constraint(&view, &access);
  if (!constraint.Parse(text)) return 0;
  const std::string& feature = constraint.GetFeature();
  for (const char* option : {"A4", "2", "", "SameAsPaperSize", "-5", "a"}) constraint.Matches(feature, option);
  constraint.MatchesText(feature, u"1234");
  Kvpf::CCstOptionsInfo options;
  constraint.AddConstrainedOptions(options);
  Kvpf::CWhyCstInfo why;
  constraint.AddCause(why);
  constraint.AddToResult(why);
  return 0;
}
