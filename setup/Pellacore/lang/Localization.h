// Every text the installer shows is found by a text key and a string id in
// the user-interface language. The texts of all languages come from two
// language files beside the program (the main one and its "_uniq" override);
// the program's string table holds only the English fallbacks.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "pal/types.h"

struct LanguageRecord {
  LANGID langId = 0;
  std::vector<std::pair<std::u16string, std::u16string>> entries;  // key, text
};
using LanguageTable = std::vector<LanguageRecord>;

// The two tables of the process, filled at start-up and only read afterwards.
LanguageTable& MainLanguageTable();
LanguageTable& OverrideLanguageTable();

// Appends the languages of one file to the main or the override table. A file
// that is missing or no well-formed document adds nothing; an error while
// reading empties both tables.
void LoadLanguageTables(const std::u16string& path, BOOL isOverride);

// The text of a key in the language, else in 1033, else the English string
// table's entry of the id. FALSE (and an empty text) when none exists.
BOOL GetLocalizedText(const std::u16string& key, UINT stringId, std::u16string* text, LANGID lang);
std::u16string GetLocalizedString(LANGID lang, const std::u16string& key, UINT stringId);
// Sets a dialog control's text to the key's text; when no text is found the
// control keeps the text of its dialog template rather than going blank.
void SetDlgItemTextByKey(HWND dialog, LANGID lang, int controlId, const std::u16string& key, UINT stringId);
BOOL LoadResourceStringForLang(LANGID lang, UINT stringId, std::u16string& text, HMODULE module);

// The user's language when offered, else the system's, else the first offered
// (1033 for none).
LANGID ChooseUiLanguage(const std::vector<LONG>& offered);

// The path less its last component.
std::u16string GetFileDirectory(const std::u16string& path);
// The path joined with more; throws HRESULT 0x80040301 when it does not fit.
std::u16string CombinePath(const std::u16string& path, const std::u16string& more);
