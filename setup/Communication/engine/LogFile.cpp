#include "engine/LogFile.h"

#include "pal/errors.h"
#include "pal/files.h"
#include "pal/handles.h"
#include "pal/process.h"
#include "pal/security.h"

#include "job/UserAccess.h"

HANDLE OpenAppendLog(const std::u16string& path, DWORD share) {
  Kvpf::UserOnlySecurity security(FILE_GENERIC_READ | FILE_GENERIC_WRITE);
  if (!security.Build()) return INVALID_HANDLE_VALUE;
  HANDLE h = CreateFileW(path.c_str(), FILE_APPEND_DATA, share, security.Attributes(), OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h != INVALID_HANDLE_VALUE) SetFilePointer(h, 0, nullptr, FILE_END);
  return h;
}
