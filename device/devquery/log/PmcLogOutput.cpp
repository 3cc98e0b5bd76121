// Log outputs: the process's standard output, a size-limited log file that
// is rotated to one backup (its full name with ".bak" appended), the null
// outputs that stand in when no real one can be had, and their factories.
//
// Lines end in CR LF as they do in the library's files on Windows, and the
// file's size limit counts those two bytes.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "log/PmcLogInternal.h"
#include "pal/codepage.h"
#include "pal/errors.h"
#include "pal/files.h"
#include "pal/handles.h"

namespace {

// 4 MiB, in force until set_max_size() is called.
constexpr std::uint32_t kDefaultMaxSize = 4194304;
constexpr char kLineEnd[] = "\r\n";
constexpr size_t kLineEndLength = 2;

const char* const kOutputIds[] = {PMC_IID_LOG_BASE, PMC_IID_LOG_OUTPUT, nullptr};
// The extra identifier is how the holder of a plain IPmcLogOutput reaches set_path() and
// set_max_size().
const char* const kFileOutputIds[] = {PMC_IID_LOG_BASE, PMC_IID_LOG_OUTPUT, PMC_IID_FILE_OUTPUT, nullptr};

class CPmcStdoutOutput final : public IPmcLogOutput {
 public:
  explicit CPmcStdoutOutput(const char* name) : name_(strdup(name)) {}
  ~CPmcStdoutOutput() { std::free(name_); }
  bool ok() const { return name_ != nullptr; }
  PmcStatus query_interface(const char* id, void** out) override {
    return PmcAnswer(id, out, static_cast<IPmcLogOutput*>(this), kOutputIds);
  }
  PmcStatus query_interface_alias(const char* id, void** out) override { return query_interface(id, out); }
  PmcStatus reserved() override { return PMC_E_UNSUPPORTED; }
  void release() override { delete this; }
  const char* get_type_name() const override { return "stdout"; }
  const char* get_name() const override { return name_; }
  PmcStatus write_line(const char* line) override {
    if (!line) return PMC_E_ARG;
    // One write per line, so that the stream's own locking keeps lines whole.
    char buffer[PMC_LOG_LINE_MAX + kLineEndLength + 1];
    size_t n = std::strlen(line);
    // Longer lines are cut, not split, so that the text and its line end fit the buffer.
    if (n > PMC_LOG_LINE_MAX) n = PMC_LOG_LINE_MAX;
    std::memcpy(buffer, line, n);
    std::memcpy(buffer + n, kLineEnd, kLineEndLength);
    std::fwrite(buffer, 1, n + kLineEndLength, stdout);
    // Without the flush a line could stay in the stream's buffer and be lost if the process ends
    // abruptly.
    std::fflush(stdout);
    return PMC_OK;
  }

 private:
  char* name_;
};

// Accepts each line and reports success, so callers need no special case. One shared object serves
// many callers, hence the empty release().
class CPmcNullStandardOutput final : public IPmcLogOutput {
 public:
  PmcStatus query_interface(const char* id, void** out) override {
    return PmcAnswer(id, out, static_cast<IPmcLogOutput*>(this), kOutputIds);
  }
  PmcStatus query_interface_alias(const char* id, void** out) override { return query_interface(id, out); }
  PmcStatus reserved() override { return PMC_E_UNSUPPORTED; }
  void release() override {}
  const char* get_type_name() const override { return "null_standard"; }
  const char* get_name() const override { return "null_standard"; }
  PmcStatus write_line(const char*) override { return PMC_OK; }
};

class CPmcNullFileOutput final : public IPmcFileOutput {
 public:
  PmcStatus query_interface(const char* id, void** out) override {
    return PmcAnswer(id, out, static_cast<IPmcFileOutput*>(this), kFileOutputIds);
  }
  PmcStatus query_interface_alias(const char* id, void** out) override { return query_interface(id, out); }
  PmcStatus reserved() override { return PMC_E_UNSUPPORTED; }
  void release() override {}
  const char* get_type_name() const override { return "null_file"; }
  const char* get_name() const override { return "null_file"; }
  PmcStatus write_line(const char*) override { return PMC_OK; }
  bool set_max_size(std::uint32_t) override { return true; }
  PmcStatus set_path(const char*) override { return PMC_OK; }
};

CPmcNullStandardOutput g_null_standard;
CPmcNullFileOutput g_null_file;

// A path in the ANSI code page, as the library's texts are, in the platform's wide form.
std::u16string WidePath(const std::string& path) {
  if (path.empty()) return std::u16string();
  // The first call only measures, the second fills. With an explicit length no terminator is
  // counted: "a.log" has 5 bytes and gives n = 5. An empty result means failure, which Open()
  // relies on.
  int n = MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
  if (n <= 0) return std::u16string();
  std::u16string wide(static_cast<size_t>(n), u'\0');
  MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), wide.data(), n);
  return wide;
}

// A log file that is opened for the first line written, not on creation, because the path may
// arrive later through set_path(). size_ follows the end of the file, so the limit can be tested
// without asking the system for each line. lock_ guards the handle, the path, the size and the
// limit.
class CPmcFileOutput final : public IPmcFileOutput {
 public:
  explicit CPmcFileOutput(const char* name) : name_(strdup(name)) { InitializeCriticalSection(&lock_); }
  ~CPmcFileOutput() {
    Close();
    DeleteCriticalSection(&lock_);
    std::free(name_);
  }
  bool ok() const { return name_ != nullptr; }

  PmcStatus query_interface(const char* id, void** out) override {
    return PmcAnswer(id, out, static_cast<IPmcFileOutput*>(this), kFileOutputIds);
  }
  PmcStatus query_interface_alias(const char* id, void** out) override { return query_interface(id, out); }
  PmcStatus reserved() override { return PMC_E_UNSUPPORTED; }
  void release() override { delete this; }
  const char* get_type_name() const override { return "file"; }
  const char* get_name() const override { return name_; }

  bool set_max_size(std::uint32_t bytes) override {
    CPmcLock hold(lock_);
    // Takes effect with the next line: a file already too large is rotated then. A limit below 2
    // refuses every line, as the line end alone takes two bytes.
    max_size_ = bytes;
    return true;
  }
  PmcStatus set_path(const char* path) override {
    if (!path) return PMC_E_ARG;
    CPmcLock hold(lock_);
    try {
      // Nothing is opened here, so an unusable path shows up only as an error from a later
      // write_line().
      path_ = path;
    } catch (...) {
      return PMC_E_MEMORY;
    }
    return PMC_OK;
  }

  PmcStatus write_line(const char* line) override {
    if (!line) return PMC_E_ARG;
    try {
      CPmcLock hold(lock_);
      // A failed open leaves the handle invalid, so the next line tries again.
      if (file_ == INVALID_HANDLE_VALUE) {
        if (!Open(OPEN_ALWAYS)) return PMC_E_NOLIBRARY;
      }
      const size_t length = std::strlen(line);
      const std::uint64_t n = length + kLineEndLength;
      // Such a line would not fit even an empty file; refusing it before Rotate() keeps the backup
      // from being replaced for nothing. With a limit of 10, a line of 8 characters counts 10 and
      // passes, one of 9 counts 11 and is refused.
      if (n > max_size_) return PMC_E_NODATA;
      // An exact fit is allowed. With size_ at 90 and a limit of 100, 8 characters make 100 and
      // are written, while 9 make 101 and rotate first. The sum is 64 bits wide, so it does not
      // wrap at the 32-bit limit.
      if (size_ + n > max_size_) {
        if (PmcStatus s = Rotate(); s != PMC_OK) return s;
      }
      return Write(line, length);
    } catch (...) {
      // The strings built for opening, rotating and writing can throw. The lock is already
      // released when this runs.
      return PMC_E_MEMORY;
    }
  }

 private:
  bool Open(DWORD disposition) {
    std::u16string wide = WidePath(path_);
    if (wide.empty()) return false;
    file_ = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file_ == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER zero{}, end{};
    // Moves to the end so that lines are appended to an existing log, and learns its size on the
    // way; after CREATE_ALWAYS the end is 0.
    if (!SetFilePointerEx(file_, zero, &end, FILE_END)) {
      Close();
      return false;
    }
    size_ = static_cast<std::uint64_t>(end.QuadPart);
    return true;
  }
  void Close() {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
    file_ = INVALID_HANDLE_VALUE;
  }

  // Moves the log to its backup and starts an empty one. When the log cannot
  // be moved aside it is kept as it is and the line is refused, so that
  // nothing already logged is lost and the size limit still holds.
  PmcStatus Rotate() {
    Close();
    std::u16string wide = WidePath(path_);
    std::u16string backup = wide + u".bak";
    if (GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES) {
      // MoveFileW() does not replace an existing target, so the old backup has to go first. If it
      // cannot be deleted, the move fails and the line is refused.
      if (GetFileAttributesW(backup.c_str()) != INVALID_FILE_ATTRIBUTES) DeleteFileW(backup.c_str());
      if (!MoveFileW(wide.c_str(), backup.c_str())) {
        // Close() dropped the handle, so the old log is opened again for appending. The next line
        // that does not fit tries to rotate again.
        Open(OPEN_ALWAYS);
        return PMC_E_SYSTEM;
      }
    }
    if (!Open(CREATE_ALWAYS)) return PMC_E_NOLIBRARY;
    size_ = 0;
    return PMC_OK;
  }

  PmcStatus Write(const char* line, size_t length) {
    std::string text;
    text.reserve(length + kLineEndLength);
    text.append(line, length).append(kLineEnd, kLineEndLength);
    DWORD written = 0;
    BOOL ok = WriteFile(file_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    // Counts the bytes that arrived even when the call failed, because they are in the file and
    // use up the limit.
    size_ += written;
    return ok && written == text.size() ? PMC_OK : PMC_E_SYSTEM;
  }

  char* name_;
  std::string path_;
  HANDLE file_ = INVALID_HANDLE_VALUE;
  std::uint32_t max_size_ = kDefaultMaxSize;
  std::uint64_t size_ = 0;
  CRITICAL_SECTION lock_;
};

class CPmcStdoutFactory final : public IPmcLogOutputFactory {
 public:
  IPmcLogOutput* create_output(const char* name, const IPmcLogSettings*) override {
    // Tested before construction, because the output's constructor hands the name to strdup(),
    // which needs a real string.
    if (!name) return &g_null_standard;
    auto* output = new (std::nothrow) CPmcStdoutOutput(name);
    if (output && output->ok()) return output;
    delete output;
    return &g_null_standard;
  }
  const char* get_type_name() const override { return "stdout"; }
};

class CPmcFileFactory final : public IPmcLogOutputFactory {
 public:
  IPmcLogOutput* create_output(const char* name, const IPmcLogSettings* settings) override {
    if (!name) return &g_null_file;
    auto* output = new (std::nothrow) CPmcFileOutput(name);
    if (!output || !output->ok()) {
      delete output;
      return &g_null_file;
    }
    // Without settings the output starts with no path and answers lines with PMC_E_NOLIBRARY until
    // set_path() gives it one.
    if (!settings) return output;
    const char* path = settings->has("ExtentionName") ? settings->get_text("ExtentionName") : nullptr;
    // Once settings are given, a path is required: without a usable "ExtentionName" the caller
    // gets the null output, not a file output lacking a path.
    if (!path || output->set_path(path) != PMC_OK) {
      delete output;
      return &g_null_file;
    }
    return output;
  }
  const char* get_type_name() const override { return "file"; }
};

CPmcStdoutFactory g_stdout_factory;
CPmcFileFactory g_file_factory;

}  // namespace

IPmcLogOutputFactory* PmcStdoutOutputFactory() { return &g_stdout_factory; }
IPmcLogOutputFactory* PmcFileOutputFactory() { return &g_file_factory; }
IPmcLogOutput* PmcNullStandardOutput() { return &g_null_standard; }
IPmcLogOutput* PmcNullFileOutput() { return &g_null_file; }

IPmcLogOutput* PmcNullOutputOf(const char* type) {
  if (!type) return nullptr;
  if (std::strcmp(type, "stdout") == 0) return &g_null_standard;
  if (std::strcmp(type, "file") == 0) return &g_null_file;
  return nullptr;
}
