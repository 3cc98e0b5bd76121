#include "UserDetailsPrompt.h"

#include <cstring>
#include <memory>

#include "DocEvent.h"
#include "job/JobOwnerModule.h"
#include "job/MultiSz.h"
#include "job/Scrambler.h"
#include "pal/codepage.h"

namespace Kvpf {

namespace {

struct Field {
  const char* name;
  BYTE flags;
  int minimum, maximum;
};

}  // namespace

std::string BuildValidLength(int minimum, int maximum) {
  return "ValidLength=" + std::to_string(minimum) + "-" + std::to_string(maximum);
}

Kvps::CMultiSzA* BuildFieldDefinition(BYTE flags, int minimum, int maximum) {
  auto* list = new (std::nothrow) Kvps::CMultiSzA();
  if (!list) return nullptr;
  const char* range = (flags & 0x01)   ? "CodeRange=0x20-0x7e,0xa1-0xdf,0x8140-0xfcfc"
                      : (flags & 0x04) ? "CodeRange=0xa0-0xff"
                      : (flags & 0x02) ? "CodeRange=0x20-0x7e"
                      : (flags & 0x08) ? "CodeRange=0x30-0x39"
                                       : "";
  list->Add(range);
  list->Add(BuildValidLength(minimum, maximum).c_str());
  list->Add((flags & 0x20) ? "NullValid=False" : "NullValid=True");
  return list;
}

bool AddUserDetailsField(UserDetailsPromptContext& context, const char* name, BYTE flags, int minimum, int maximum) {
  std::unique_ptr<Kvps::CMultiSzA> definition(BuildFieldDefinition(flags, minimum, maximum));
  if (!definition || !context.component) return false;
  return context.component->AddField(name, definition->Buffer()) == 0;
}

bool CopyUserDetailsValue(const Kvps::CMultiSzPairA& pairs, const char* name, WCHAR* destination, size_t chars) {
  const char* value = pairs.GetValue(name);
  if (!value) return false;
  const int length = static_cast<int>(std::strlen(value));
  if (length == 0) {
    destination[0] = 0;
    return true;
  }
  // The answer is in the ANSI code page: a double-byte character becomes one
  // wide character, not two made of its bytes.
  const int needed = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, value, length, nullptr, 0);
  if (needed <= 0 || static_cast<size_t>(needed) + 1 > chars) return false;
  MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, value, length, destination, needed);
  destination[needed] = 0;
  return true;
}

bool RunUserDetailsComponent(UserDetailsPromptContext& context, HWND owner, bool* cancelled) {
  std::u16string title;
  LoadPrinterResourceString(kUserDetailsTitleString, title, 1024);
  BSTR bstr = SysAllocString(title.c_str());
  context.component->SetTitle(bstr);
  SysFreeString(bstr);
  static const Field kNewer[] = {
      {"UserID", 0x31, 1, 32}, {"Password", 0x02, 0, 128}, {"AccountID", 0x12, 0, 32}, {"Domain", 0x02, 0, 64}};
  static const Field kOlder[] = {{"UserID", 0x31, 1, 32}, {"Password", 0x02, 4, 12}, {"AccountID", 0x12, 0, 32}};
  const Field* fields = context.newer ? kNewer : kOlder;
  const size_t count = context.newer ? 4 : 3;
  Kvps::CMultiSzA order;
  for (size_t i = 0; i < count; ++i) {
    if (!AddUserDetailsField(context, fields[i].name, fields[i].flags, fields[i].minimum, fields[i].maximum))
      return false;
    order.Add(fields[i].name);
  }
  std::vector<char> result(kUserDetailsResultSize + 2, 0);
  const HRESULT shown = context.component->Show(owner, order.Buffer(), result.data(), kUserDetailsResultSize);
  if (shown == 1 && cancelled) *cancelled = true;
  if (shown != 0) return false;
  Kvps::CMultiSzPairA pairs('=');
  pairs.Load(result.data());
  // The answers of this prompt only: nothing of an earlier prompt may pass
  // for the identity just entered.
  UserDetails fresh;
  WCHAR* text = fresh.text;
  if (!CopyUserDetailsValue(pairs, "UserID", text + UserDetails::kUserId, UserDetails::kUserIdChars) ||
      text[UserDetails::kUserId] == 0)
    return false;
  if (!CopyUserDetailsValue(pairs, "AccountID", text + UserDetails::kAccountId, UserDetails::kAccountIdChars))
    return false;
  WCHAR* password = text + UserDetails::kPassword;
  if (context.protect) {
    WCHAR plain[UserDetails::kPasswordChars] = {};
    if (!CopyUserDetailsValue(pairs, "Password", plain, UserDetails::kPasswordChars)) return false;
    if (plain[0]) {
      std::string narrow;
      for (size_t i = 0; plain[i] && i < 178; ++i) narrow.push_back(static_cast<char>(plain[i]));
      char protected_form[kProtectedPasswordBufferSize] = {};
      if (!ProtectPasswordBuffer(narrow.c_str(), protected_form)) return false;
      for (size_t i = 0; protected_form[i] && i + 1 < UserDetails::kPasswordChars; ++i)
        password[i] = static_cast<unsigned char>(protected_form[i]);
    }
  } else if (!CopyUserDetailsValue(pairs, "Password", password, UserDetails::kPasswordChars)) {
    return false;
  }
  if (context.newer &&
      !CopyUserDetailsValue(pairs, "Domain", text + UserDetails::kDomain, UserDetails::kDomainChars))
    return false;
  *context.details = fresh;
  return true;
}

bool ShowUserDetailsPrompt(UserDetailsPromptContext& context, HWND owner, bool* cancelled) {
  if (cancelled) *cancelled = false;
  context.newer = false;
  void* component = nullptr;
  if (SUCCEEDED(CoCreateInstance(kUserDetailsNewerClass, nullptr, CLSCTX_INPROC_SERVER, kUserDetailsNewerInterface,
                                 &component)) &&
      component) {
    context.newer = true;
  } else if (FAILED(CoCreateInstance(kUserDetailsOlderClass, nullptr, CLSCTX_INPROC_SERVER,
                                     kUserDetailsOlderInterface, &component)) ||
             !component) {
    CoUninitialize();
    return false;
  }
  context.component = static_cast<IUserDetailsComponent*>(component);
  const bool ok = RunUserDetailsComponent(context, owner, cancelled);
  context.component->Release();
  context.component = nullptr;
  CoUninitialize();
  return ok;
}

}  // namespace Kvpf
