// The profile calls over IniDocument: where the file is, the parsed files kept
// between calls, how results go into the caller's buffer, and the atomic
// replacement of the file on writes.
#include "pal/profile.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "../files/folders.h"
#include "../files/names.h"
#include "ini_document.h"
#include "pal/errors.h"
#include "pal/root.h"
#include "pal/strings.h"

namespace pal::profile {
namespace {

template <class T>
T Fail(DWORD error, T result) {
  SetLastError(error);
  return result;
}

// The full Windows name of a profile file: a bare file name lives in the
// Windows folder, as on Windows.
DWORD FullName(LPCWSTR file, std::u16string& out) {
  std::u16string_view name = WideView(file);
  if (name.empty()) return ERROR_INVALID_PARAMETER;
  std::u16string windows(name);
  if (name.find_first_of(u"\\/:") == std::u16string_view::npos) windows = files::WindowsFolder() + u"\\" + windows;
  return files::FullPath(windows, out);
}

DWORD Locate(LPCWSTR file, std::filesystem::path& out) {
  std::u16string full;
  if (DWORD err = FullName(file, full); err != ERROR_SUCCESS) return err;
  return files::MapPath(full, out);
}

struct Loaded {
  IniDocument doc;
  bool exists = false;
  struct stat st {};  // of the file as it was read
};

DWORD Load(const std::filesystem::path& path, Loaded& out) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    int err = errno;
    out.doc = IniDocument::Parse({});
    return err == ENOENT || err == ENOTDIR ? ERROR_SUCCESS : files::ErrorFromErrno(err);
  }
  std::string bytes;
  struct stat& st = out.st;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) bytes.reserve(static_cast<size_t>(st.st_size));
  char chunk[65536];
  for (;;) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.append(chunk, static_cast<size_t>(n));
  }
  ::close(fd);
  out.doc = IniDocument::Parse(bytes);
  out.exists = true;
  return ERROR_SUCCESS;
}

// Which version of a file a parsed copy was made from: another file put in its
// place, a change of size, or a write (which sets the change time, whatever
// the writer does to the modification time) all tell it apart.
struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::int64_t modified_ns = 0;
  std::int64_t changed_ns = 0;
  bool operator==(const FileStamp&) const = default;
};

std::int64_t Nanoseconds(const timespec& t) {
  return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

FileStamp StampOf(const struct stat& st) {
  return {st.st_dev, st.st_ino, st.st_size, Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim)};
}

// The parsed files of the process, so that a program reading a file key by
// key maps its name and parses it once rather than at every call. A copy is
// kept under the file's full Windows name with the Linux file the name led to,
// and serves while that file keeps its stamp: a file replaced, removed or
// renamed (a folder of its path among them) no longer has it, and the name is
// then mapped afresh. The layer's own writes drop the copy at once. The file
// system takes its times from a clock that advances in ticks: two writes
// within one tick may leave the same times and size, so a copy of a file
// changed in the current tick is not kept.
class ParsedFiles {
 public:
  static ParsedFiles& Instance() {
    static auto* files = [] {
      auto* made = new ParsedFiles;  // lives until exit, used by late callers
      // The same names lead into another root after a reset.
      OnRootReset([made] {
        std::lock_guard lock(made->mutex_);
        made->kept_.clear();
      });
      return made;
    }();
    return *files;
  }

  // The document of the file named `file`: the kept copy while its file is as
  // it was, else the name mapped and the file read and parsed afresh.
  DWORD Read(LPCWSTR file, std::shared_ptr<const IniDocument>& doc, bool& exists) {
    std::u16string name;
    if (DWORD err = FullName(file, name); err != ERROR_SUCCESS) return err;
    if (Kept kept; Find(name, kept)) {
      struct stat st;
      if (::stat(kept.path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && StampOf(st) == kept.stamp) {
        doc = std::move(kept.doc);
        exists = true;
        return ERROR_SUCCESS;
      }
    }
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    std::filesystem::path path;
    if (DWORD err = files::MapPath(name, path); err != ERROR_SUCCESS) return err;
    auto loaded = std::make_shared<Loaded>();
    Load(path, *loaded);
    exists = loaded->exists;
    const bool keep =
        loaded->exists && S_ISREG(loaded->st.st_mode) && Nanoseconds(loaded->st.st_ctim) < Nanoseconds(now);
    // Only a copy that serves later calls is worth its index.
    if (keep) loaded->doc.BuildIndex();
    doc = std::shared_ptr<const IniDocument>(loaded, &loaded->doc);
    std::lock_guard lock(mutex_);
    if (!keep) {
      kept_.erase(name);
      return ERROR_SUCCESS;
    }
    if (kept_.size() >= kFiles && !kept_.contains(name)) DropLeastUsed();
    kept_[std::move(name)] = Kept{path.native(), StampOf(loaded->st), doc, ++clock_};
    return ERROR_SUCCESS;
  }

  void Forget(const std::filesystem::path& path) {
    std::lock_guard lock(mutex_);
    std::erase_if(kept_, [&](const auto& entry) { return entry.second.path == path.native(); });
  }

 private:
  static constexpr size_t kFiles = 16;
  struct Kept {
    std::string path;  // the Linux file the name led to
    FileStamp stamp;
    std::shared_ptr<const IniDocument> doc;
    std::uint64_t used = 0;
  };

  bool Find(const std::u16string& name, Kept& out) {
    std::lock_guard lock(mutex_);
    auto it = kept_.find(name);
    if (it == kept_.end()) return false;
    it->second.used = ++clock_;
    out = it->second;
    return true;
  }

  void DropLeastUsed() {
    auto oldest = std::min_element(kept_.begin(), kept_.end(),
                                   [](const auto& a, const auto& b) { return a.second.used < b.second.used; });
    if (oldest != kept_.end()) kept_.erase(oldest);
  }

  std::mutex mutex_;
  std::unordered_map<std::u16string, Kept> kept_;
  std::uint64_t clock_ = 0;
};

// What the reading calls work on: the file's parsed document.
struct Snapshot {
  std::shared_ptr<const IniDocument> doc;
  bool exists = false;
};

DWORD Read(LPCWSTR file, Snapshot& out) {
  return ParsedFiles::Instance().Read(file, out.doc, out.exists);
}

// Writes the bytes to a temporary file beside the target and renames it over
// the target, so that a reader sees the old file or the new one, never a part.
DWORD Replace(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::path dir = path.parent_path();
  struct stat st;
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return ERROR_PATH_NOT_FOUND;
  mode_t mode = 0666 & ~0022;
  if (::stat(path.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode) || !(st.st_mode & S_IWUSR)) return ERROR_ACCESS_DENIED;
    mode = st.st_mode & 07777;
  }
  std::string tmp_name = dir.native();
  tmp_name.append("/.").append(path.filename().native()).append(".XXXXXX");
  int fd = ::mkstemp(tmp_name.data());
  if (fd < 0) return files::ErrorFromErrno(errno);
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      DWORD err = files::ErrorFromErrno(errno);
      ::close(fd);
      ::unlink(tmp_name.c_str());
      return err;
    }
    done += static_cast<size_t>(n);
  }
  ::fchmod(fd, mode);
  if (::close(fd) != 0 || ::rename(tmp_name.c_str(), path.c_str()) != 0) {
    DWORD err = files::ErrorFromErrno(errno);
    ::unlink(tmp_name.c_str());
    return err;
  }
  return ERROR_SUCCESS;
}

// Serialises writers: a mutex within the process, and a lock on the file's
// folder across processes, so that two read-change-replace cycles never
// interleave and lose one of the changes.
class WriteLock {
 public:
  explicit WriteLock(const std::filesystem::path& dir) : guard_(Mutex()) {
    fd_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ >= 0)
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
  }
  ~WriteLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  WriteLock(const WriteLock&) = delete;
  WriteLock& operator=(const WriteLock&) = delete;

 private:
  static std::mutex& Mutex() {
    static std::mutex* m = new std::mutex;
    return *m;
  }
  std::lock_guard<std::mutex> guard_;
  int fd_ = -1;
};

template <class Edit>
BOOL Modify(LPCWSTR file, Edit edit) {
  std::filesystem::path path;
  if (DWORD err = Locate(file, path); err != ERROR_SUCCESS) return Fail(err, FALSE);
  WriteLock lock(path.parent_path());
  Loaded loaded;
  if (DWORD err = Load(path, loaded); err != ERROR_SUCCESS) return Fail(err, FALSE);
  if (!edit(loaded.doc)) return TRUE;  // nothing changed, nothing written
  DWORD err = Replace(path, loaded.doc.Serialize());
  ParsedFiles::Instance().Forget(path);
  if (err != ERROR_SUCCESS) return Fail(err, FALSE);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

// A list of strings, each ended by a NUL and the list by one more. When it
// does not fit, as much as fits is kept and the buffer still ends with two
// NULs; the result is then size - 2.
DWORD CopyList(const std::vector<std::u16string>& items, LPWSTR buffer, DWORD size) {
  if (!buffer || size == 0) return 0;
  if (size == 1) {
    buffer[0] = 0;
    return 0;
  }
  std::u16string all;
  for (const auto& s : items) {
    all += s;
    all.push_back(u'\0');
  }
  if (all.size() + 1 <= size) {
    std::copy(all.begin(), all.end(), buffer);
    buffer[all.size()] = 0;
    if (all.empty()) buffer[1] = 0;
    return static_cast<DWORD>(all.size());
  }
  std::copy_n(all.begin(), size - 2, buffer);
  buffer[size - 2] = 0;
  buffer[size - 1] = 0;
  return size - 2;
}

DWORD CopyText(std::u16string_view text, LPWSTR buffer, DWORD size) {
  if (!buffer || size == 0) return 0;
  size_t n = std::min<size_t>(text.size(), size - 1);
  std::copy_n(text.begin(), n, buffer);
  buffer[n] = 0;
  return static_cast<DWORD>(n);
}

bool BreaksLines(LPCWSTR text) {
  return WideView(text).find_first_of(u"\r\n") != std::u16string_view::npos;
}

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

}  // namespace
}  // namespace pal::profile

using namespace pal::profile;

PAL_EXPORT DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR default_value, LPWSTR buffer, DWORD size,
                                          LPCWSTR file) {
  try {
    if (!buffer || size == 0) return 0;
    Snapshot loaded;
    if (DWORD err = Read(file, loaded); err != ERROR_SUCCESS) {
      buffer[0] = 0;
      return Fail(err, DWORD{0});
    }
    if (!section) {
      SetLastError(loaded.exists ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND);
      return CopyList(loaded.doc->SectionNames(), buffer, size);
    }
    if (!key) {
      SetLastError(loaded.exists ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND);
      return CopyList(loaded.doc->KeyNames(pal::WideView(section)), buffer, size);
    }
    auto value = loaded.doc->Value(pal::WideView(section), pal::WideView(key));
    if (value) {
      SetLastError(ERROR_SUCCESS);
      return CopyText(*value, buffer, size);
    }
    std::u16string_view fallback = pal::WideView(default_value);
    while (!fallback.empty() && fallback.back() == u' ') fallback.remove_suffix(1);
    SetLastError(ERROR_FILE_NOT_FOUND);
    return CopyText(fallback, buffer, size);
  } catch (...) {
    if (buffer && size) buffer[0] = 0;
    return Fail(ERROR_NOT_ENOUGH_MEMORY, DWORD{0});
  }
}

PAL_EXPORT UINT GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, INT default_value, LPCWSTR file) {
  try {
    if (!section || !key) return static_cast<UINT>(default_value);
    Snapshot loaded;
    if (DWORD err = Read(file, loaded); err != ERROR_SUCCESS) return Fail(err, static_cast<UINT>(default_value));
    auto value = loaded.doc->Value(pal::WideView(section), pal::WideView(key));
    if (!value || value->empty()) return static_cast<UINT>(default_value);
    std::u16string_view v = *value;
    bool negative = false;
    if (!v.empty() && (v[0] == u'-' || v[0] == u'+')) {
      negative = v[0] == u'-';
      v.remove_prefix(1);
    }
    unsigned base = 10;
    if (v.size() >= 2 && v[0] == u'0' && (v[1] == u'x' || v[1] == u'X')) {
      base = 16;
      v.remove_prefix(2);
    }
    // Digits up to the first other character; the value wraps as a 32-bit number.
    UINT result = 0;
    for (char16_t c : v) {
      int d = HexDigit(c);
      if (d < 0 || static_cast<unsigned>(d) >= base) break;
      result = result * base + static_cast<UINT>(d);
    }
    return negative ? 0u - result : result;
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY, static_cast<UINT>(default_value));
  }
}

PAL_EXPORT DWORD GetPrivateProfileSectionW(LPCWSTR section, LPWSTR buffer, DWORD size, LPCWSTR file) {
  try {
    if (!buffer || size == 0) return 0;
    if (!section) {
      buffer[0] = 0;
      return Fail(ERROR_INVALID_PARAMETER, DWORD{0});
    }
    Snapshot loaded;
    if (DWORD err = Read(file, loaded); err != ERROR_SUCCESS) {
      buffer[0] = 0;
      return Fail(err, DWORD{0});
    }
    auto lines = loaded.doc->SectionLines(pal::WideView(section));
    SetLastError(lines ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND);
    return CopyList(lines ? *lines : std::vector<std::u16string>{}, buffer, size);
  } catch (...) {
    if (buffer && size) buffer[0] = 0;
    return Fail(ERROR_NOT_ENOUGH_MEMORY, DWORD{0});
  }
}

PAL_EXPORT DWORD GetPrivateProfileSectionNamesW(LPWSTR buffer, DWORD size, LPCWSTR file) {
  return GetPrivateProfileStringW(nullptr, nullptr, nullptr, buffer, size, file);
}

PAL_EXPORT BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file) {
  try {
    // All null asks to flush the cache of writes; the layer writes through, and
    // what it keeps of read files follows the files by itself.
    if (!section && !key && !value) return TRUE;
    if (!section || !file) return Fail(ERROR_INVALID_PARAMETER, FALSE);
    // A line break would let the text end its line and start sections or keys
    // of its own; such text is refused rather than written.
    if (BreaksLines(section) || BreaksLines(key) || BreaksLines(value)) return Fail(ERROR_INVALID_PARAMETER, FALSE);
    std::u16string s(pal::WideView(section));
    if (!key) return Modify(file, [&](IniDocument& doc) { return doc.DeleteSection(s); });
    std::u16string k(pal::WideView(key));
    if (!value) return Modify(file, [&](IniDocument& doc) { return doc.DeleteKey(s, k); });
    std::u16string v(pal::WideView(value));
    return Modify(file, [&](IniDocument& doc) { return doc.SetValue(s, k, v); });
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY, FALSE);
  }
}

PAL_EXPORT BOOL GetPrivateProfileStructW(LPCWSTR section, LPCWSTR key, LPVOID data, UINT size, LPCWSTR file) {
  try {
    if (!section || !key || (!data && size)) return Fail(ERROR_INVALID_PARAMETER, FALSE);
    Snapshot loaded;
    if (DWORD err = Read(file, loaded); err != ERROR_SUCCESS) return Fail(err, FALSE);
    auto value = loaded.doc->Value(pal::WideView(section), pal::WideView(key));
    if (!value) return Fail(ERROR_FILE_NOT_FOUND, FALSE);
    if (value->size() != 2 * static_cast<size_t>(size) + 2) return Fail(ERROR_BAD_LENGTH, FALSE);
    std::vector<BYTE> bytes(size + 1);
    for (size_t i = 0; i < bytes.size(); ++i) {
      int hi = HexDigit((*value)[2 * i]), lo = HexDigit((*value)[2 * i + 1]);
      if (hi < 0 || lo < 0) return Fail(ERROR_INVALID_DATA, FALSE);
      bytes[i] = static_cast<BYTE>(hi * 16 + lo);
    }
    BYTE sum = 0;
    for (UINT i = 0; i < size; ++i) sum = static_cast<BYTE>(sum + bytes[i]);
    if (sum != bytes[size]) return Fail(ERROR_INVALID_DATA, FALSE);
    std::copy_n(bytes.begin(), size, static_cast<BYTE*>(data));
    SetLastError(ERROR_SUCCESS);
    return TRUE;
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY, FALSE);
  }
}

PAL_EXPORT BOOL WritePrivateProfileStructW(LPCWSTR section, LPCWSTR key, LPCVOID data, UINT size, LPCWSTR file) {
  try {
    if (!section || !key) return Fail(ERROR_INVALID_PARAMETER, FALSE);
    if (!data) return WritePrivateProfileStringW(section, key, nullptr, file);
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    std::u16string text;
    text.reserve(2 * static_cast<size_t>(size) + 3);
    BYTE sum = 0;
    auto put = [&](BYTE b) {
      text.push_back(kHex[b >> 4]);
      text.push_back(kHex[b & 0xF]);
    };
    for (UINT i = 0; i < size; ++i) {
      BYTE b = static_cast<const BYTE*>(data)[i];
      sum = static_cast<BYTE>(sum + b);
      put(b);
    }
    put(sum);
    return WritePrivateProfileStringW(section, key, text.c_str(), file);
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY, FALSE);
  }
}
