// Test support: a device model that serves the engine's numbered settings
// from a table and counts its questions.
#pragma once

#include <map>
#include <set>
#include <string>

#include "engine/Qdv.h"

namespace engine_test {

class FakeItems : public IQdvItemSource {
 public:
  HRESULT GetDdmValue(WORD ddm, DWORD* value) override {
    ++asked;
    auto it = values.find(ddm);
    if (it == values.end()) return E_FAIL;
    *value = it->second;
    return S_OK;
  }
  HRESULT GetDdmString(WORD ddm, const WCHAR** text) override {
    auto it = texts.find(ddm);
    if (it == texts.end()) return E_FAIL;
    *text = it->second.c_str();
    return S_OK;
  }
  HRESULT SetDdmValue(WORD ddm, DWORD value) override {
    values[ddm] = value;
    return S_OK;
  }
  bool IsSecretDdm(WORD ddm) override { return secrets.count(ddm) != 0; }
  std::map<WORD, DWORD> values;
  std::map<WORD, std::u16string> texts;
  std::set<WORD> secrets;
  int asked = 0;
};

}  // namespace engine_test
