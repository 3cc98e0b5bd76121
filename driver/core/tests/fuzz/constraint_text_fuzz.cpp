// Fuzz entry for constraint rule texts: any bytes as one "*Constraint:"
// value. Whatever the text, parsing either refuses it or yields a rule whose
// condition can be tested and whose firing can be recorded without a crash
// or a runaway recursion.
#include <cstdint>
#include <string>

#include "FuzzRoot.h"
#include "constraints/Constraint.h"
#include "constraints/CstResults.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  core_fuzz::FuzzRoot("core-constraint-fuzz");
  const std::string text(reinterpret_cast<const char*>(data), size);
  Kvpf::CDXDAccess access(nullptr);
  Kvpf::CCstDMM view(nullptr);
  view.SetTentativeOption("PaperSize", "A4");
  Kvpf::CConstraint constraint(&view, &access);
  if (!constraint.Parse(text)) return 0;
  const std::string& feature = constraint.GetFeature();
  for (const char* option : {"A4", "2", "", "SameAsPaperSize", "-5"}) constraint.Matches(feature, option);
  constraint.MatchesText(feature, u"1234");
  Kvpf::CCstOptionsInfo options;
  constraint.AddConstrainedOptions(options);
  Kvpf::CWhyCstInfo why;
  constraint.AddCause(why);
  constraint.AddToResult(why);
  return 0;
}
