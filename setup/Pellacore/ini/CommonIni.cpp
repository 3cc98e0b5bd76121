#include "ini/CommonIni.h"

#include <algorithm>

#include "ini/SetupIni.h"
#include "pal/files.h"
#include "pal/profile.h"
#include "pal/strings.h"

std::unique_ptr<CCommonIni> gCommonINIFile;

namespace {

constexpr std::u16string_view kLevelOnePrefix = u"LEVEL1_NAME_";
constexpr std::u16string_view kLevelOneCount = u"LEVEL1_NAME_NUM";

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f'; }

std::u16string Trimmed(std::u16string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return std::u16string(text);
}

// Removes every later occurrence of a text already seen (ignoring case);
// true when there was one.
template <typename T, typename Key>
bool RemoveLaterDuplicates(std::vector<T>& items, Key&& key) {
  bool found = false;
  std::vector<T> kept;
  for (auto& item : items) {
    bool seen = std::any_of(kept.begin(), kept.end(),
                            [&](const T& k) { return setup_ini::EqualsNoCase(key(k), key(item)); });
    if (seen)
      found = true;
    else
      kept.push_back(std::move(item));
  }
  items = std::move(kept);
  return found;
}

std::u16string RemoveAll(std::u16string text, std::u16string_view part) {
  if (part.empty()) return text;
  for (size_t at = text.find(part); at != std::u16string::npos; at = text.find(part, at))
    text.erase(at, part.size());
  return text;
}

}  // namespace

CCommonIni::CCommonIni() { m_strIniPath.reserve(MAX_PATH); }

bool CCommonIni::ReadModelList() {
  CIniSection section(m_strIniPath, u"General Setting");
  const LONG count = ReadProfileInt(section, u"SUPPORT_NUM", -1);
  if (count == 0) {
    m_nErrorCode = 3;
    return false;
  }
  m_vecModels.clear();
  for (DWORD n = 0; n < static_cast<DWORD>(count); ++n) {
    std::u16string key = u"SUPPORT_" + pal::ToUtf16(std::to_string(n));
    std::u16string name = ReadProfileString(section, key.c_str());
    if (name.empty()) {
      m_nErrorCode = 3;
      break;
    }
    m_vecModels.push_back({std::move(name), FALSE});
  }
  if (RemoveLaterDuplicates(m_vecModels, [](const CommonModel& m) -> const std::u16string& { return m.m_strName; }))
    m_nErrorCode = 2;
  return true;
}

bool CCommonIni::ReadLevelOneNames() {
  static constexpr DWORD kKeyBuffer = 5200;
  CIniSection section(m_strIniPath, u"DRIVERNAME_LEVEL1");
  const LONG count = ReadProfileInt(section, kLevelOneCount.data(), -1);
  std::u16string keys(kKeyBuffer, u'\0');
  DWORD got = GetPrivateProfileStringW(section.m_strSection.c_str(), nullptr, u"", keys.data(), kKeyBuffer,
                                       m_strIniPath.c_str());
  if (got == 0) return false;
  LONG prefixed = 0;
  bool countKey = false;
  for (size_t at = 0; at < got && keys[at];) {
    std::u16string_view key(keys.c_str() + at);
    if (key.substr(0, kLevelOnePrefix.size()) == kLevelOnePrefix) ++prefixed;
    if (key.substr(0, kLevelOneCount.size()) == kLevelOneCount) countKey = true;
    at += key.size() + 1;
  }
  if (count < 0 || !countKey) return false;
  if (prefixed != count + 1) m_nErrorCode = 5;
  m_vecLevelOneNames.clear();
  for (LONG n = 1; n <= count; ++n) {
    std::u16string key = u"LEVEL1_NAME_" + pal::ToUtf16(std::to_string(n));
    std::u16string text = ReadProfileString(section, key.c_str());
    if (text.empty()) {
      m_nErrorCode = 7;
      break;
    }
    LONG length = static_cast<LONG>(text.size());
    m_vecLevelOneNames.push_back({std::move(text), length, n});
  }
  if (RemoveLaterDuplicates(m_vecLevelOneNames,
                            [](const LevelOneName& e) -> const std::u16string& { return e.m_strText; }))
    m_nErrorCode = 6;
  return true;
}

bool CCommonIni::Load() {
  try {
    if (GetFileAttributesW(m_strIniPath.c_str()) == INVALID_FILE_ATTRIBUTES) {
      m_nErrorCode = 9;
      return false;
    }
    if (!ReadModelList()) {
      m_nErrorCode = 3;
      return false;
    }
    if (!ReadLevelOneNames()) {
      m_nErrorCode = 7;
      return false;
    }
    std::stable_sort(m_vecLevelOneNames.begin(), m_vecLevelOneNames.end(),
                     [](const LevelOneName& a, const LevelOneName& b) { return a.m_nLength > b.m_nLength; });
    m_vecGroups.clear();
    for (const auto& name : m_vecLevelOneNames) {
      ModelGroup group{name.m_strText, {}, name.m_nIndex};
      const std::u16string trimmed = Trimmed(name.m_strText);
      for (auto& model : m_vecModels) {
        if (model.m_bAssigned) continue;
        if (setup_ini::EqualsNoCase(model.m_strName, name.m_strText) ||
            setup_ini::EqualsNoCase(model.m_strName, trimmed)) {
          model.m_bAssigned = TRUE;
          group.m_vecMembers.push_back(m_strModelNoneText);
        } else if (model.m_strName.compare(0, name.m_strText.size(), name.m_strText) == 0) {
          model.m_bAssigned = TRUE;
          group.m_vecMembers.push_back(RemoveAll(model.m_strName, name.m_strText));
        }
      }
      if (!group.m_vecMembers.empty()) m_vecGroups.push_back(std::move(group));
    }
    ModelGroup other{m_strOtherModelName, {}, static_cast<LONG>(m_vecLevelOneNames.size()) + 1};
    if (m_vecLevelOneNames.empty()) other.m_nOrder = 1;
    for (const auto& model : m_vecModels)
      if (!model.m_bAssigned) other.m_vecMembers.push_back(model.m_strName);
    if (m_vecLevelOneNames.empty() || !other.m_vecMembers.empty()) m_vecGroups.push_back(std::move(other));
    std::stable_sort(m_vecGroups.begin(), m_vecGroups.end(),
                     [](const ModelGroup& a, const ModelGroup& b) { return a.m_nOrder < b.m_nOrder; });
    return true;
  } catch (...) {
    return false;
  }
}

void CCommonIni::FilterModelGroups(const std::vector<std::u16string>& supported, const std::u16string& manufacturer) {
  const std::u16string maker = Trimmed(manufacturer);
  auto holds = [&](const std::u16string& name) {
    return std::any_of(supported.begin(), supported.end(),
                       [&](const std::u16string& s) { return setup_ini::EqualsNoCase(s, name); });
  };
  for (auto group = m_vecGroups.begin(); group != m_vecGroups.end();) {
    const bool otherGroup = setup_ini::EqualsNoCase(group->m_strName, m_strOtherModelName);
    auto& members = group->m_vecMembers;
    while (!members.empty()) {
      std::u16string& member = members.front();
      member = Trimmed(member);
      std::u16string model;
      if (otherGroup)
        model = member;
      else if (setup_ini::EqualsNoCase(member, m_strModelNoneText))
        model = group->m_strName;
      else
        model = group->m_strName + member;
      if (holds(maker + u" " + Trimmed(model))) break;
      members.erase(members.begin());
    }
    if (members.empty())
      group = m_vecGroups.erase(group);
    else
      ++group;
  }
}

bool LoadCommonIni() { return gCommonINIFile && gCommonINIFile->Load(); }
