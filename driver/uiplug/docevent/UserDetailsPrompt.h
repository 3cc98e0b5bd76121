// The outside accounting tool's user-details prompt: a COM component of the
// tool that asks for user ID, password, account ID and (newer tool) domain,
// described to it field by field; the answers go into the document-event
// handler's user-details buffer.
#pragma once

#include <string>

#include "pal/com.h"
#include "pal/types.h"

namespace Kvps {
class CMultiSzA;
class CMultiSzPairA;
}  // namespace Kvps

namespace Kvpf {

struct UserDetails;

// {8970D370-46AA-4BA5-807D-625599B5D5FF} / {5DC6B71B-245B-4CDE-B71C-FB79DC7AD14F}
inline constexpr CLSID kUserDetailsNewerClass = {
    0x8970D370, 0x46AA, 0x4BA5, {0x80, 0x7D, 0x62, 0x55, 0x99, 0xB5, 0xD5, 0xFF}};
inline constexpr IID kUserDetailsNewerInterface = {
    0x5DC6B71B, 0x245B, 0x4CDE, {0xB7, 0x1C, 0xFB, 0x79, 0xDC, 0x7A, 0xD1, 0x4F}};
// {F2A5AEC9-686E-4C95-BD6D-DD58DD40E3A7} / {F8CEAD2F-BF3E-4DA0-A961-297414CFCA4C}
inline constexpr CLSID kUserDetailsOlderClass = {
    0xF2A5AEC9, 0x686E, 0x4C95, {0xBD, 0x6D, 0xDD, 0x58, 0xDD, 0x40, 0xE3, 0xA7}};
inline constexpr IID kUserDetailsOlderInterface = {
    0xF8CEAD2F, 0xBF3E, 0x4DA0, {0xA9, 0x61, 0x29, 0x74, 0x14, 0xCF, 0xCA, 0x4C}};

// The component's methods after IUnknown's; every answer is 0 on success,
// Show answers 1 when the user cancelled.
class IUserDetailsComponent : public IUnknown {
 public:
  virtual HRESULT SetTitle(BSTR title) = 0;
  virtual HRESULT Reserved() = 0;
  virtual HRESULT AddField(const char* name, const char* definition) = 0;
  virtual HRESULT Show(HWND owner, const char* field_order, char* result, int result_size) = 0;

 protected:
  ~IUserDetailsComponent() = default;
};

inline constexpr int kUserDetailsResultSize = 1024;
inline constexpr UINT kUserDetailsTitleString = 8308;

struct UserDetailsPromptContext {
  bool protect;
  UserDetails* details;
  IUserDetailsComponent* component = nullptr;
  bool newer = false;
};

// COM is initialised by the caller; this ends it once a component was tried.
bool ShowUserDetailsPrompt(UserDetailsPromptContext& context, HWND owner, bool* cancelled);
bool RunUserDetailsComponent(UserDetailsPromptContext& context, HWND owner, bool* cancelled);
bool AddUserDetailsField(UserDetailsPromptContext& context, const char* name, BYTE flags, int minimum, int maximum);
Kvps::CMultiSzA* BuildFieldDefinition(BYTE flags, int minimum, int maximum);
std::string BuildValidLength(int minimum, int maximum);
// The value of `name` in the answer, as wide text into `chars` characters
// (the zero included); false when missing or too long.
bool CopyUserDetailsValue(const Kvps::CMultiSzPairA& pairs, const char* name, WCHAR* destination, size_t chars);

}  // namespace Kvpf
