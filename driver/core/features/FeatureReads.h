// Small reads shared by the feature classes and the feature helpers: a
// setting's current option through the manager, and the answer of a text
// attribute.
#pragma once

#include <cstring>
#include <string>

#include "model/IDeviceModelMgr.h"
#include "pal/printdriver.h"

namespace Kvpf {

inline bool KeywordEquals(const char* a, const char* b) {
  return a && b && std::strcmp(a, b) == 0;
}

// The current option of a keyword; false when it cannot be read.
inline bool ReadSettingOk(IDeviceModelMgr* mgr, const std::string& keyword, std::string& value) {
  return mgr && mgr->GetValue(keyword, value) == S_OK;
}

// The current option of a keyword, or an empty text when it cannot be read.
inline std::string ReadSetting(IDeviceModelMgr* mgr, const std::string& keyword) {
  std::string value;
  return ReadSettingOk(mgr, keyword, value) ? value : std::string();
}

// A text attribute answered from a text the caller keeps alive.
inline HRESULT AnswerText(const std::string& text, DWORD* type, PBYTE* data, DWORD* size) {
  if (type) *type = kADT_ASCII;
  if (data) *data = reinterpret_cast<PBYTE>(const_cast<char*>(text.c_str()));
  if (size) *size = static_cast<DWORD>(text.size() + 1);
  return S_OK;
}

// An attribute answered from bytes the caller keeps alive.
inline HRESULT AnswerBytes(DWORD data_type, const void* value, DWORD bytes, DWORD* type, PBYTE* data, DWORD* size) {
  if (type) *type = data_type;
  if (data) *data = reinterpret_cast<PBYTE>(const_cast<void*>(value));
  if (size) *size = bytes;
  return S_OK;
}

// A wide text attribute, its size without the terminator.
inline HRESULT AnswerWide(const std::u16string& text, DWORD* type, PBYTE* data, DWORD* size) {
  return AnswerBytes(kADT_UNICODE, text.c_str(), static_cast<DWORD>(text.size() * sizeof(char16_t)), type, data,
                     size);
}

}  // namespace Kvpf
