// Until the constraint engine is linked in, no macro can be evaluated: every
// option list stays unfiltered and macro texts stay as written.
#include "features/MacroEvaluation.h"

namespace Kvpf {

bool EvaluateConstraintMacro(CDeviceDescription_PlugIn*, IDeviceModelMgr*, const std::string&, const std::string&,
                             std::vector<std::string>&) {
  return false;
}

}  // namespace Kvpf
