// Languages and locale data: the LANGIDs of the user and the system from the
// layer's settings, and the few locale fields the package reads, from a table
// of the locales Windows ships with the values Windows gives them.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "pal/errors.h"
#include "pal/root.h"
#include "pal/strings.h"
#include "pal/system.h"

namespace {

constexpr LANGID kDefaultLanguage = 0x0409;

struct LocaleData {
  LANGID language;
  int country;              // LOCALE_ICOUNTRY: the international dialling code
  int measure;              // LOCALE_IMEASURE: 0 metric, 1 U.S.
  const char16_t* decimal;  // LOCALE_SDECIMAL
  int date_order;           // LOCALE_IDATE: 0 M-D-Y, 1 D-M-Y, 2 Y-M-D
};

constexpr LocaleData kLocales[] = {
    {0x007F, 1, 0, u".", 0},    // invariant
    {0x0401, 966, 0, u".", 1},  // ar-SA
    {0x0402, 359, 0, u",", 1},  // bg-BG
    {0x0404, 886, 0, u".", 2},  // zh-TW
    {0x0405, 420, 0, u",", 1},  // cs-CZ
    {0x0406, 45, 0, u",", 1},   // da-DK
    {0x0407, 49, 0, u",", 1},   // de-DE
    {0x0408, 30, 0, u",", 1},   // el-GR
    {0x0409, 1, 1, u".", 0},    // en-US
    {0x040B, 358, 0, u",", 1},  // fi-FI
    {0x040C, 33, 0, u",", 1},   // fr-FR
    {0x040D, 972, 0, u".", 1},  // he-IL
    {0x040E, 36, 0, u",", 2},   // hu-HU
    {0x0410, 39, 0, u",", 1},   // it-IT
    {0x0411, 81, 0, u".", 2},   // ja-JP
    {0x0412, 82, 0, u".", 2},   // ko-KR
    {0x0413, 31, 0, u",", 1},   // nl-NL
    {0x0414, 47, 0, u",", 1},   // nb-NO
    {0x0415, 48, 0, u",", 1},   // pl-PL
    {0x0416, 55, 0, u",", 1},   // pt-BR
    {0x0418, 40, 0, u",", 1},   // ro-RO
    {0x0419, 7, 0, u",", 1},    // ru-RU
    {0x041B, 421, 0, u",", 1},  // sk-SK
    {0x041D, 46, 0, u",", 2},   // sv-SE
    {0x041E, 66, 0, u".", 1},   // th-TH
    {0x041F, 90, 0, u",", 1},   // tr-TR
    {0x0421, 62, 0, u",", 1},   // id-ID
    {0x0422, 380, 0, u",", 1},  // uk-UA
    {0x042A, 84, 0, u",", 1},   // vi-VN
    {0x0804, 86, 0, u".", 2},   // zh-CN
    {0x0807, 41, 0, u".", 1},   // de-CH
    {0x0809, 44, 0, u".", 1},   // en-GB
    {0x080A, 52, 0, u".", 1},   // es-MX
    {0x080C, 32, 0, u",", 1},   // fr-BE
    {0x0813, 32, 0, u",", 1},   // nl-BE
    {0x0816, 351, 0, u",", 1},  // pt-PT
    {0x0C04, 852, 0, u".", 1},  // zh-HK
    {0x0C07, 43, 0, u",", 1},   // de-AT
    {0x0C09, 61, 0, u".", 1},   // en-AU
    {0x0C0A, 34, 0, u",", 1},   // es-ES
    {0x0C0C, 2, 0, u",", 2},    // fr-CA
    {0x1009, 2, 0, u".", 2},    // en-CA
    {0x100C, 41, 0, u".", 1},   // fr-CH
    {0x1409, 64, 0, u".", 1},   // en-NZ
    {0x200A, 58, 0, u",", 1},   // es-VE
    {0x240A, 57, 0, u",", 1},   // es-CO
    {0x280A, 51, 0, u".", 1},   // es-PE
    {0x2C0A, 54, 0, u",", 1},   // es-AR
    {0x340A, 56, 0, u",", 1},   // es-CL
    {0x4009, 91, 0, u".", 1},   // en-IN
};

std::optional<LANGID> LanguageSetting(std::string_view name) {
  auto value = pal::Setting(name);
  if (!value || value->empty()) return std::nullopt;
  std::string_view v = *value;
  int base = 10;
  if (v.size() > 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X')) {
    v.remove_prefix(2);
    base = 16;
  }
  unsigned long id = 0;
  for (char c : v) {
    int digit = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : 99;
    if (digit >= base) return std::nullopt;
    id = id * base + digit;
    if (id > 0xFFFF) return std::nullopt;
  }
  if (id == 0) return std::nullopt;
  return static_cast<LANGID>(id);
}

LANGID UserLanguage() {
  return LanguageSetting("language").value_or(kDefaultLanguage);
}

const LocaleData* FindLocale(LCID locale) {
  LANGID id;
  if (locale == LOCALE_USER_DEFAULT || locale == LOCALE_NEUTRAL)
    id = GetUserDefaultLangID();
  else if (locale == LOCALE_SYSTEM_DEFAULT)
    id = GetSystemDefaultLangID();
  else
    id = LANGIDFROMLCID(locale);
  auto it =
      std::find_if(std::begin(kLocales), std::end(kLocales), [id](const LocaleData& l) { return l.language == id; });
  return it == std::end(kLocales) ? nullptr : it;
}

int Answer(std::u16string_view text, LPWSTR data, int size) {
  int needed = static_cast<int>(text.size()) + 1;
  if (size == 0) return needed;
  if (size < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::copy(text.begin(), text.end(), data);
  data[text.size()] = 0;
  return needed;
}

}  // namespace

PAL_EXPORT LANGID GetUserDefaultLangID() {
  try {
    return UserLanguage();
  } catch (...) {
    return kDefaultLanguage;
  }
}

PAL_EXPORT LANGID GetSystemDefaultLangID() {
  try {
    return LanguageSetting("systemlanguage").value_or(UserLanguage());
  } catch (...) {
    return kDefaultLanguage;
  }
}

PAL_EXPORT GEOID GetUserGeoID(GEOCLASS geo_class) {
  try {
    if (geo_class != GEOCLASS_NATION) return GEOID_NOT_AVAILABLE;
    auto value = pal::Setting("geoid");
    if (!value || value->empty() || value->size() > 9) return GEOID_NOT_AVAILABLE;
    GEOID id = 0;
    for (char c : *value) {
      if (c < '0' || c > '9') return GEOID_NOT_AVAILABLE;
      id = id * 10 + (c - '0');
    }
    return id == 0 ? GEOID_NOT_AVAILABLE : id;
  } catch (...) {
    return GEOID_NOT_AVAILABLE;
  }
}

PAL_EXPORT LANGID GetUserDefaultUILanguage() {
  try {
    return LanguageSetting("uilanguage").value_or(UserLanguage());
  } catch (...) {
    return kDefaultLanguage;
  }
}

PAL_EXPORT LANGID GetSystemDefaultUILanguage() {
  try {
    return LanguageSetting("systemlanguage").value_or(GetUserDefaultUILanguage());
  } catch (...) {
    return kDefaultLanguage;
  }
}

PAL_EXPORT int GetLocaleInfoW(LCID locale, DWORD type, LPWSTR data, int size) {
  try {
    if (size < 0 || (size > 0 && !data)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    const LocaleData* l = FindLocale(locale);
    if (!l) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    const bool number = type & LOCALE_RETURN_NUMBER;
    const DWORD field = type & ~(LOCALE_NOUSEROVERRIDE | LOCALE_RETURN_NUMBER);
    std::optional<int> value;
    switch (field) {
      case LOCALE_ICOUNTRY:
        value = l->country;
        break;
      case LOCALE_IMEASURE:
        value = l->measure;
        break;
      case LOCALE_IDATE:
        value = l->date_order;
        break;
      case LOCALE_SDECIMAL:
        if (number) break;
        return Answer(l->decimal, data, size);
      default:
        break;
    }
    if (!value) {
      SetLastError(ERROR_INVALID_FLAGS);
      return 0;
    }
    if (number) {
      // The number fills two WCHARs of the buffer.
      constexpr int kChars = sizeof(DWORD) / sizeof(WCHAR);
      if (size == 0) return kChars;
      if (size < kChars) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
      }
      DWORD n = static_cast<DWORD>(*value);
      std::memcpy(data, &n, sizeof n);
      return kChars;
    }
    return Answer(pal::ToUtf16(std::to_string(*value)), data, size);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
}
