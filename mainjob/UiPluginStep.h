// The user-interface plug-in step: the layer's user-interface host loads
// uiplug.dll for the sample printer as the printer-driver core does and runs
// its document and device sheets.
#pragma once

namespace mainjob {

// Prints the plug-in's signature, version and private size, the tabs of
// both sheets and the sheets' calls; false when the plug-in cannot be loaded.
bool RunUiPluginStep();

// The sheets and the dialogs their tabs open for a Japanese user, into the
// gallery. The plug-in reads the user's language once per process, so the
// step runs this in a process of its own (main's kJapaneseSheets mode).
bool RunUiPluginJapaneseStep();
inline constexpr const char* kJapaneseSheets = "--japanese-sheets";

}  // namespace mainjob
