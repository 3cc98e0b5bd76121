// Keeping the watermark settings consistent with the watermark lists when a
// tab that shows them becomes active, and the preview settings the
// watermark pictures draw from.
#pragma once

#include "model/DataMgr.h"
#include "pal/types.h"

namespace Kvpf {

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
