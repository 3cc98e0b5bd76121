// What the plug-in builds for its whole process when it is loaded: the
// layer table of the mixed-size picture and the global texts. They live
// until the module is unloaded and are read-only after load, apart from
// the two about texts, which the debug-log check fills once.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "FinishingBitmap.h"

namespace Kvpf {

// One row of the mixed-size picture: its key and its layer (plane 3).
struct MixSizeLayerRow {
  std::string key;
  LayerEntry layer;
};
inline constexpr std::size_t kMixSizeLayerCount = 105;
using MixSizeLayerRows = std::array<MixSizeLayerRow, kMixSizeLayerCount>;
// The rows in table order; empty until the module's start-up ran.
const MixSizeLayerRows& MixSizeLayerTable();
// The layer of a key; null for a key the table lacks.
const LayerEntry* FindMixSizeLayer(std::string_view key);

// The narrow "On" the custom form dialog compares with.
const std::string& GlobalOnText();
// The two wide texts of the about dialog, empty until filled.
std::u16string& AboutText(int index);

// Made in order when the module loads and freed in reverse order when it
// is unloaded; each runs once per load.
void CreateStartupTables();
void DeleteStartupTables();
bool AreStartupTablesMade();

}  // namespace Kvpf
