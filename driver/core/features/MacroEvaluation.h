// The hook through which the device model manager and the features have a
// constraint macro of the description ("@CM_PaperSize", any "@..." text)
// evaluated over the current settings. The constraint engine answers it; a
// macro that cannot be evaluated counts as absent.
#pragma once

#include <string>
#include <vector>

namespace Kvpf {

class CDeviceDescription_PlugIn;
class IDeviceModelMgr;

// True when the macro exists and was evaluated; its results (option keywords
// or texts) are appended to `results`.
bool EvaluateConstraintMacro(CDeviceDescription_PlugIn* description, IDeviceModelMgr* manager, const std::string& macro,
                             const std::string& context, std::vector<std::string>& results);

}  // namespace Kvpf
