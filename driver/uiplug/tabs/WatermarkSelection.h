// Keeping the watermark settings consistent with the watermark lists when a
// tab that shows them becomes active, and the preview settings the
// watermark pictures draw from.
#pragma once

#include <string>

#include "model/DataMgr.h"
#include "pal/types.h"

namespace Kvpf {

// A setting's value; empty when it cannot be read.
std::string SettingValue(IDataMgr& data, const char* feature);

// The string libraries of the layout ("String"), a string of theirs (empty
// when it cannot be loaded), and the text of no watermark: the display name
// of the default option of "Watermark".
std::u16string WatermarkStringLibraries(IDataMgr& data);
std::u16string LoadWatermarkString(IDataMgr& data, UINT id);
std::u16string NoWatermarkText(IDataMgr& data);

// Makes the watermark list put its settings back to their defaults by the
// sheet's default command over the watermark edit dialog. Idempotent.
void InstallWatermarkSettingsReset();

// A watermark the settings name but neither list knows is stored as a user
// watermark (room left) or dropped for the defaults (list full), each after
// telling the user; a stored user watermark that the settings changed is
// saved or reverted, as the user answers.
void CheckSelectedWatermark(IDataMgr& data, HWND owner);

// The preview's colour flag, paper and orientation follow the job; a
// predefined watermark's name and text follow its definition.
void SyncWatermarkPreviewSettings(IDataMgr& data);

}  // namespace Kvpf
