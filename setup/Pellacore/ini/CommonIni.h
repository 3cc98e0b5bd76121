// The model groups of the launcher pages: the models of the set-up INI sorted
// under the level-one driver names that begin them, read from the set-up INI
// itself, with the problems found kept as one error code for the pages.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pal/types.h"

struct ModelGroup {
  std::u16string m_strName;
  std::vector<std::u16string> m_vecMembers;
  LONG m_nOrder = 0;
};

struct LevelOneName {
  std::u16string m_strText;
  LONG m_nLength = 0;
  LONG m_nIndex = 0;
};

struct CommonModel {
  std::u16string m_strName;
  BOOL m_bAssigned = FALSE;
};

class CCommonIni {
 public:
  CCommonIni();

  // Reads both lists and builds the groups; false with the error code 9, 3
  // or 7 when the groups cannot be built.
  bool Load();
  LONG GetErrorCode() const { return m_nErrorCode; }
  // Keeps in the groups only the models whose full name (manufacturer, a
  // blank, model) the list holds.
  void FilterModelGroups(const std::vector<std::u16string>& supported, const std::u16string& manufacturer);

  std::vector<ModelGroup> m_vecGroups;
  std::u16string m_strOtherModelName;
  std::u16string m_strModelNoneText;
  std::u16string m_strIniPath;
  std::vector<LevelOneName> m_vecLevelOneNames;
  std::vector<CommonModel> m_vecModels;
  LONG m_nErrorCode = 0;

 private:
  bool ReadModelList();
  bool ReadLevelOneNames();
};

// The common INI of the installer; null before the start-up creates it.
extern std::unique_ptr<CCommonIni> gCommonINIFile;

// Load of gCommonINIFile.
bool LoadCommonIni();
