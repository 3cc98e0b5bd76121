// Short (8.3) names. The layer's volumes are volumes without short names, so
// the short form of an existing path is the path as given, and a path that
// does not exist has none.
#include <sys/stat.h>

#include <cerrno>

#include "file_object.h"
#include "names.h"
#include "pal/errors.h"
#include "pal/files.h"
#include "pal/strings.h"

using namespace pal::files;

PAL_EXPORT DWORD GetShortPathNameW(LPCWSTR long_path, LPWSTR short_path, DWORD size) {
  try {
    if (!long_path) return Fail(ERROR_INVALID_PARAMETER, DWORD{0});
    std::u16string_view path = pal::WideView(long_path);
    std::filesystem::path linux_path;
    if (DWORD err = MapPath(path, linux_path); err != ERROR_SUCCESS) return Fail(err, DWORD{0});
    struct stat st;
    if (::stat(linux_path.c_str(), &st) != 0)
      return Fail(errno == ENOENT ? MissingFileError(linux_path) : ErrorFromErrno(errno), DWORD{0});
    if (!short_path || size <= path.size()) return static_cast<DWORD>(path.size() + 1);
    std::copy(path.begin(), path.end(), short_path);
    short_path[path.size()] = 0;
    return static_cast<DWORD>(path.size());
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY, DWORD{0});
  }
}
