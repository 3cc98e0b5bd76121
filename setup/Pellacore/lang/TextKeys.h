// The text-key table: string id to text key, one key per id.
#pragma once

#include <map>
#include <string>

#include "lang/resource.h"
#include "pal/types.h"

using TextKeyTable = std::map<UINT, std::u16string>;

TextKeyTable BuildTextKeyTable();
