// The language normalisation the installer and its engine share: every
// sublanguage of a language the installer has texts for folds onto that
// language's main id, so a language file lists one id per language.
#pragma once

#include <span>
#include <string_view>

#include "pal/system.h"

LANGID NormalizeLangId(LANGID lang);

// The 22 languages of the device panel and of the installation, by the upper-
// case names the engine's documents carry, in table order.
struct PanelLanguage {
  LANGID id;
  std::u16string_view name;
};
std::span<const PanelLanguage> PanelLanguageTable();
