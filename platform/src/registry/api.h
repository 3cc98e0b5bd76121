// Calls shared by the registry's Win32 functions, its narrow forms and the
// RegKey wrapper, behind the exported surface.
#pragma once

#include <span>
#include <string_view>

#include "pal/registry.h"
#include "store.h"

namespace pal::reg {

// Reads a whole value in one transaction: its type and bytes, whatever their size.
LSTATUS ReadValue(HKEY key, std::u16string_view name, DWORD& type, std::vector<BYTE>& data);

// The registry's change stamp now: equal stamps, equal contents.
LSTATUS ReadChangeStamp(ChangeStamp& out);

// Every subkey's name, read in one transaction.
LSTATUS ReadSubKeyNames(HKEY key, std::vector<std::u16string>& out);

// Every subkey's name and values, read in one transaction.
LSTATUS ReadSubKeyValues(HKEY key, std::vector<RegKey::SubKeyValues>& out);

// The key's own values, read in one transaction.
LSTATUS ReadKeyValues(HKEY key, std::vector<RegKey::NamedValue>& out);
// Opens or creates the key and writes the values, all in one transaction.
LSTATUS WriteKeyWithValues(HKEY key, std::u16string_view sub_key, std::span<const RegKey::NamedValue> values,
                           bool* created);

}  // namespace pal::reg
