// Small types that the device models, the device model manager, the feature
// objects and the data manager pass between them: the feature-option pair,
// the setting kind and the private-devmode context that the models only hand
// on to the settings storage.
#pragma once

#include "pal/printdriver.h"
#include "pal/types.h"

namespace Kvpf {

// A feature keyword and an option keyword, narrow texts; the same shape as the
// core's PRINT_FEATURE_OPTION, so lists of pairs go to the core unchanged.
using FeatureOptionPair = PRINT_FEATURE_OPTION;

// The context whose settings are loaded or saved: 0 document, 4 job, 5 saved
// setting, 7 printer event, 8 printer upgrade, 10 none loaded yet.
using SettingKind = INT;
inline constexpr SettingKind kSettingKindNone = 10;

// The settings storage's carrier of the plug-in's private DEVMODE part; the
// models only store it and give it to the settings set.
class CPrivateDevmodeContext;

}  // namespace Kvpf
