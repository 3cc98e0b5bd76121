// The sandbox root and the layer's own settings.
//
// Everything the layer keeps (the drives, the registry database, the spooler's
// files, the settings below) lives under one folder: PAL_ROOT when it is set,
// else a per-user default. The settings file <root>/pal.conf holds lines of
// `name = value` through which a test fixes what Windows would take from the
// machine (clock, user name, language, code page, Windows version).
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "pal/export.h"

namespace pal {

// The root folder, created on first use.
PAL_API std::filesystem::path Root();

// Re-reads PAL_ROOT and the settings file and lets every area drop what it
// cached of the previous root (open registry database, spooler state, ...).
// Tests call it after pointing PAL_ROOT at a fresh folder.
PAL_API void ResetRoot();

// Registers a function that ResetRoot calls; areas use it to drop their caches.
PAL_API void OnRootReset(std::function<void()> fn);

// A setting from <root>/pal.conf, if present.
PAL_API std::optional<std::string> Setting(std::string_view name);

// Writes (or, with nullopt, removes) a setting in <root>/pal.conf.
PAL_API void SetSetting(std::string_view name, std::optional<std::string_view> value);

}  // namespace pal
