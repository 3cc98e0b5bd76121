#include "lang/Localization.h"

#include <algorithm>

#include "pal/files.h"
#include "pal/mfc/afxwin.h"
#include "pal/resources.h"
#include "pal/system.h"
#include "pal/user.h"
#include "settings/LangId.h"
#include "xml/XmlDocument.h"

LanguageTable& MainLanguageTable() {
  static LanguageTable table;
  return table;
}

LanguageTable& OverrideLanguageTable() {
  static LanguageTable table;
  return table;
}

namespace {

bool IsLan(const std::u16string& name) {
  return name.size() == 3 && (name[0] | 0x20) == u'l' && (name[1] | 0x20) == u'a' && (name[2] | 0x20) == u'n';
}

LanguageRecord ReadLanguage(const CXmlNode& lan) {
  LanguageRecord record;
  auto children = lan.GetChildElements();
  LONG count = children ? children->GetLength() : 0;
  for (LONG i = 0; i < count; ++i) {
    auto child = children->GetItem(i);
    if (!child) continue;
    std::u16string name = child->GetName();
    if (name == u"code") {
      record.langId = static_cast<LANGID>(child->GetInt());
    } else if (name == u"item") {
      auto nodes = child->SelectNodes(u"node()");
      if (!nodes || nodes->GetLength() < 2) continue;
      std::u16string key, text;
      auto parts = child->GetChildElements();
      for (LONG j = 0, n = parts ? parts->GetLength() : 0; j < n; ++j) {
        auto part = parts->GetItem(j);
        if (!part) continue;
        std::u16string partName = part->GetName();
        if (partName == u"name") key = part->GetText();
        else if (partName == u"localizeString") text = part->GetText();
      }
      if (!key.empty() && !text.empty()) record.entries.emplace_back(std::move(key), std::move(text));
    }
  }
  return record;
}

bool Lookup(const LanguageTable& table, const std::u16string& key, LANGID lang, std::u16string& text) {
  for (const LanguageRecord& record : table) {
    if (record.langId != lang) continue;
    for (const auto& [k, v] : record.entries)
      if (k == key) {
        text = v;
        return true;
      }
  }
  return false;
}

std::u16string Lookup(const std::u16string& key, LANGID lang) {
  std::u16string text;
  if (key.empty() || lang == 0) return text;
  if (!Lookup(OverrideLanguageTable(), key, lang, text)) Lookup(MainLanguageTable(), key, lang, text);
  return text;
}

}  // namespace

void LoadLanguageTables(const std::u16string& path, BOOL isOverride) {
  if (path.empty()) return;
  DWORD attributes = GetFileAttributesW(path.c_str());
  if (!PathFileExistsW(path.c_str()) || (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)))
    return;
  try {
    CXmlDocument document;
    if (!document.LoadXmlFile(path.c_str())) return;
    auto root = document.GetDocumentElement();
    auto children = root ? root->GetChildElements() : nullptr;
    LanguageTable& table = isOverride ? OverrideLanguageTable() : MainLanguageTable();
    for (LONG i = 0, n = children ? children->GetLength() : 0; i < n; ++i) {
      auto child = children->GetItem(i);
      if (!child || !IsLan(child->GetName())) continue;
      auto nodes = child->SelectNodes(u"node()");
      if (!nodes || nodes->GetLength() <= 0) continue;
      LanguageRecord record = ReadLanguage(*child);
      if (record.langId != 0) table.push_back(std::move(record));
    }
  } catch (...) {
    MainLanguageTable().clear();
    OverrideLanguageTable().clear();
  }
}

BOOL LoadResourceStringForLang(LANGID lang, UINT stringId, std::u16string& text, HMODULE module) {
  HRSRC found = FindResourceExW(module, RT_STRING, MAKEINTRESOURCEW(stringId / 16 + 1), lang);
  if (!found) return FALSE;
  HGLOBAL data = LoadResource(module, found);
  auto* p = static_cast<const WCHAR*>(LockResource(data));
  DWORD size = SizeofResource(module, found) / sizeof(WCHAR);
  if (!p) return FALSE;
  const WCHAR* end = p + size;
  // Sixteen length-prefixed strings per block.
  for (UINT i = 0; i < stringId % 16; ++i) {
    if (p >= end) return FALSE;
    p += 1 + *p;
  }
  if (p >= end || *p == 0 || p + 1 + *p > end) return FALSE;
  text.assign(p + 1, *p);
  return TRUE;
}

BOOL GetLocalizedText(const std::u16string& key, UINT stringId, std::u16string* text, LANGID lang) {
  if (!text) return FALSE;
  *text = Lookup(key, lang);
  if (text->empty() && lang != 1033) *text = Lookup(key, 1033);
  if (!text->empty()) return TRUE;
  // The program's string table holds only English.
  return LoadResourceStringForLang(1033, stringId, *text, AfxGetInstanceHandle());
}

std::u16string GetLocalizedString(LANGID lang, const std::u16string& key, UINT stringId) {
  std::u16string text;
  GetLocalizedText(key, stringId, &text, lang);
  return text;
}

void SetDlgItemTextByKey(HWND dialog, LANGID lang, int controlId, const std::u16string& key, UINT stringId) {
  std::u16string text;
  GetLocalizedText(key, stringId, &text, lang);
  if (!text.empty()) SetDlgItemTextW(dialog, controlId, text.c_str());
}

LANGID ChooseUiLanguage(const std::vector<LONG>& offered) {
  LANGID user = NormalizeLangId(GetUserDefaultLangID());
  LANGID system = NormalizeLangId(GetSystemDefaultLangID());
  auto has = [&](LANGID id) { return std::find(offered.begin(), offered.end(), static_cast<LONG>(id)) != offered.end(); };
  if (has(user)) return user;
  if (has(system)) return system;
  return offered.empty() ? 1033 : static_cast<LANGID>(offered.front());
}

std::u16string GetFileDirectory(const std::u16string& path) {
  std::u16string copy = path;
  copy.resize(std::max<size_t>(copy.size() + 1, MAX_PATH), u'\0');
  PathRemoveFileSpecW(copy.data());
  copy.resize(std::char_traits<char16_t>::length(copy.c_str()));
  return copy;
}

std::u16string CombinePath(const std::u16string& path, const std::u16string& more) {
  std::u16string joined = path;
  joined.resize(MAX_PATH, u'\0');
  if (path.size() >= MAX_PATH || !PathAppendW(joined.data(), more.c_str())) throw static_cast<HRESULT>(0x80040301);
  joined.resize(std::char_traits<char16_t>::length(joined.c_str()));
  return joined;
}
