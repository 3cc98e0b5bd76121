// The user-interface plug-in step: the layer's user-interface host loads
// uiplug.dll for the sample printer as the printer-driver core does and runs
// its document and device sheets.
#pragma once

namespace mainjob {

// Prints the plug-in's signature, version and private size, the tabs of
// both sheets and the sheets' calls; false when the plug-in cannot be loaded.
bool RunUiPluginStep();

}  // namespace mainjob
