// Moves and deletions put off until the next start of the system. Windows
// keeps them in the Session Manager's "PendingFileRenameOperations" value, a
// list of pairs: the source in the object-manager form ("\??\C:\..."), then
// the target in that form ("!" in front when an existing file may be
// replaced) or an empty string for a deletion. Installers read the value to
// tell whether a restart is owed, so it is kept byte for byte as Windows does.
#include <cstring>
#include <vector>

#include "file_object.h"
#include "names.h"
#include "pal/errors.h"
#include "pal/files.h"
#include "pal/registry.h"
#include "pal/strings.h"

namespace pal::files {

namespace {
constexpr char16_t kSessionManager[] = u"SYSTEM\\CurrentControlSet\\Control\\Session Manager";
constexpr char16_t kPendingRenames[] = u"PendingFileRenameOperations";
}  // namespace

BOOL ScheduleMoveAtRestart(LPCWSTR from, LPCWSTR to, DWORD flags) {
  if (!from || (flags & MOVEFILE_COPY_ALLOWED)) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  std::u16string source, target;
  if (DWORD err = FullPath(pal::WideView(from), source); err != ERROR_SUCCESS) return Fail(err, FALSE);
  if (to && to[0]) {
    if (DWORD err = FullPath(pal::WideView(to), target); err != ERROR_SUCCESS) return Fail(err, FALSE);
    target = ((flags & MOVEFILE_REPLACE_EXISTING) ? u"!\\??\\" : u"\\??\\") + target;
  }
  source = u"\\??\\" + source;

  pal::RegKey key;
  LSTATUS status = pal::RegKey::Create(HKEY_LOCAL_MACHINE, kSessionManager, KEY_QUERY_VALUE | KEY_SET_VALUE, key);
  if (status != ERROR_SUCCESS) return Fail(static_cast<DWORD>(status), FALSE);
  std::vector<char16_t> list;
  if (auto old = key.Get(kPendingRenames); old && old->type == REG_MULTI_SZ) {
    list.resize(old->bytes.size() / 2);
    std::memcpy(list.data(), old->bytes.data(), list.size() * 2);
    // Drop the list's closing NUL; the pairs before it keep theirs.
    if (list.size() >= 2 && list.back() == 0 && list[list.size() - 2] == 0) list.pop_back();
    if (list.size() == 1 && list[0] == 0) list.clear();
  }
  for (const std::u16string* text : {&source, &target}) {
    list.insert(list.end(), text->begin(), text->end());
    list.push_back(0);
  }
  list.push_back(0);
  status =
      key.Set(kPendingRenames, REG_MULTI_SZ, std::span(reinterpret_cast<const BYTE*>(list.data()), list.size() * 2));
  if (status != ERROR_SUCCESS) return Fail(static_cast<DWORD>(status), FALSE);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

}  // namespace pal::files

namespace pal::testing {

std::u16string PendingFileRenames() {
  pal::RegKey key;
  if (pal::RegKey::Open(HKEY_LOCAL_MACHINE, pal::files::kSessionManager, KEY_QUERY_VALUE, key) != ERROR_SUCCESS)
    return {};
  auto value = key.Get(pal::files::kPendingRenames);
  if (!value || value->type != REG_MULTI_SZ) return {};
  std::u16string text(value->bytes.size() / 2, u'\0');
  std::memcpy(text.data(), value->bytes.data(), text.size() * 2);
  return text;
}

}  // namespace pal::testing
