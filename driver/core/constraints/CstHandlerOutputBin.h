// The output-bin rules: which bin a job must go to for the finisher
// installed, the output method, the finishing asked for, the paper and the
// job type. The rules are not in the device description; this handler, put
// around the printer's constraint handler, answers them as the one solution
// ("OutputBin", required bin) when the current bin is another.
#pragma once

#include <string>
#include <vector>

#include "constraints/CstHandler.h"

namespace Kvpf {

class IDeviceModelMgr;

class CCstHandler_OutputBin : public CCstHandler_Override {
 public:
  CCstHandler_OutputBin(ICstHandler* inner, IDeviceModelMgr* manager) : CCstHandler_Override(inner), manager_(manager) {}

  // `feature` and `option` are not read. Always true.
  bool GetSolutions(void* reserved1, DWORD reserved2, const std::string& feature, const std::string& option,
                    CFinalSolutionsInfo& solutions) override;

  // The bin the rules require for the current settings.
  std::string RequiredOutputBin();

 private:
  struct FinisherState;
  std::string Value(const char* feature);
  std::string ModelValue(const char* keyword);
  void ReadState(FinisherState& state);
  std::string SideTrayPaperFeature();
  bool MacroLists(const std::string& macro, const std::string& feature, const std::string& option, bool* evaluated);

  IDeviceModelMgr* manager_;
};

}  // namespace Kvpf
