// The language normalisation the installer and its engine share: every
// sublanguage of a language the installer has texts for folds onto that
// language's main id, so a language file lists one id per language.
#pragma once

#include "pal/system.h"

LANGID NormalizeLangId(LANGID lang);
