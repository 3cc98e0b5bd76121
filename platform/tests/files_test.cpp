/*
 * Checks Win32 file, folder, search and path calls against a sandbox in which Windows drives are
 * Linux folders, such as `drive_c` under the sandbox root. The tests prepare files either straight
 * on the Linux side or through the calls themselves, then compare the return value, the last error
 * and what is left on disk. Many walk a table of cases in one sandbox, so rows may build on the
 * state that earlier rows left. The last error is read before further calls are made, since those
 * may overwrite it.
 */
#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "pal/environment.h"
#include "pal/errors.h"
#include "pal/files.h"
#include "pal/handles.h"
#include "pal/paths.h"
#include "pal/strings.h"
#include "sandbox.h"

namespace {

namespace fs = std::filesystem;

// Bridges the two views of a file: tests name it by its Windows path, while these helpers reach
// the Linux file behind it without opening a `HANDLE`, so no share mode stands in their way.
class FilesTest : public pal::test::SandboxTest {
 protected:
  // Dereferences the translation unchecked, so the argument must be a path that `ToLinuxPath` can
  // translate. The file itself need not exist: `Put` asks for the path before creating it.
  fs::path Linux(const std::u16string& windows) { return *pal::ToLinuxPath(windows); }
  // Makes missing parent folders first, because an `ofstream` creates the file but no folder.
  // Existing content is replaced, and binary mode keeps bytes such as `\r\n` as given.
  void Put(const std::u16string& windows, const std::string& content) {
    fs::create_directories(Linux(windows).parent_path());
    std::ofstream(Linux(windows), std::ios::binary) << content;
  }
  // Reads the whole file byte for byte. A file that can't be opened gives an empty string, the
  // same as an empty file, so existence has to be checked separately where it matters.
  std::string Get(const std::u16string& windows) {
    std::ifstream in(Linux(windows), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

// Crosses the state of the target with access and disposition, and checks three results for each
// row: whether a handle comes back, the last error, and the content left on disk. A success can
// carry an error code too: `CREATE_ALWAYS` and `OPEN_ALWAYS` on an existing file open it and
// report `ERROR_ALREADY_EXISTS`.
TEST_F(FilesTest, CreateDispositionsSetErrorsAsWindows) {
  // What stands at the target name before the open. `kFolder` puts a folder where the file would
  // be, and `kNoParent` points the name into a folder that doesn't exist.
  enum State { kMissing, kExisting, kReadOnly, kFolder, kNoParent };
  struct Case {
    const char* what;
    State state;
    DWORD access;
    DWORD disposition;
    bool opens;
    DWORD error;
    const char* content_after;  // null: no file afterwards
  } cases[] = {
      {"create new, missing", kMissing, GENERIC_WRITE, CREATE_NEW, true, ERROR_SUCCESS, ""},
      {"create new, existing", kExisting, GENERIC_WRITE, CREATE_NEW, false, ERROR_FILE_EXISTS, "old"},
      {"create always, missing", kMissing, GENERIC_WRITE, CREATE_ALWAYS, true, ERROR_SUCCESS, ""},
      {"create always, existing", kExisting, GENERIC_WRITE, CREATE_ALWAYS, true, ERROR_ALREADY_EXISTS, ""},
      {"create always, read-only", kReadOnly, GENERIC_WRITE, CREATE_ALWAYS, false, ERROR_ACCESS_DENIED, "old"},
      {"open existing, missing", kMissing, GENERIC_READ, OPEN_EXISTING, false, ERROR_FILE_NOT_FOUND, nullptr},
      {"open existing, no folder", kNoParent, GENERIC_READ, OPEN_EXISTING, false, ERROR_PATH_NOT_FOUND, nullptr},
      {"open existing, existing", kExisting, GENERIC_READ, OPEN_EXISTING, true, ERROR_SUCCESS, "old"},
      {"open existing, read-only for write", kReadOnly, GENERIC_WRITE, OPEN_EXISTING, false, ERROR_ACCESS_DENIED, "old"},
      {"open existing, read-only for read", kReadOnly, GENERIC_READ, OPEN_EXISTING, true, ERROR_SUCCESS, "old"},
      {"open always, missing", kMissing, GENERIC_WRITE, OPEN_ALWAYS, true, ERROR_SUCCESS, ""},
      {"open always, existing", kExisting, GENERIC_WRITE, OPEN_ALWAYS, true, ERROR_ALREADY_EXISTS, "old"},
      {"truncate existing, existing", kExisting, GENERIC_WRITE, TRUNCATE_EXISTING, true, ERROR_SUCCESS, ""},
      {"truncate existing, missing", kMissing, GENERIC_WRITE, TRUNCATE_EXISTING, false, ERROR_FILE_NOT_FOUND, nullptr},
      {"truncate existing without write access", kExisting, GENERIC_READ, TRUNCATE_EXISTING, false, ERROR_INVALID_PARAMETER, "old"},
      {"create always on a folder", kFolder, GENERIC_WRITE, CREATE_ALWAYS, false, ERROR_ACCESS_DENIED, nullptr},
      {"open a folder as a file", kFolder, GENERIC_READ, OPEN_EXISTING, false, ERROR_ACCESS_DENIED, nullptr},
      {"unknown disposition", kMissing, GENERIC_READ, 9, false, ERROR_INVALID_PARAMETER, nullptr},
      {"create new without a folder", kNoParent, GENERIC_WRITE, CREATE_NEW, false, ERROR_PATH_NOT_FOUND, nullptr},
  };
  // Numbers a fresh folder for each row, `C:\case0`, `C:\case1` and so on, so a file left by one
  // row can't change the outcome of the next.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::u16string dir = u"C:\\case" + pal::ToUtf16(std::to_string(n++));
    std::u16string name = dir + u"\\File.dat";
    fs::create_directories(Linux(dir));
    if (c.state == kExisting || c.state == kReadOnly) Put(name, "old");
    // The attribute goes on after the content is written, since it needs an existing file. The
    // "old" text then shows whether a refused open left the file alone.
    if (c.state == kReadOnly) {
      ASSERT_TRUE(SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_READONLY));
    }
    if (c.state == kFolder) fs::create_directories(Linux(name));
    // Moves the target one level down after `dir` was made, so `missing` is the part of the path
    // that can't be found. That is what separates `ERROR_PATH_NOT_FOUND` from
    // `ERROR_FILE_NOT_FOUND`.
    if (c.state == kNoParent) name = dir + u"\\missing\\File.dat";
    // A marker that no row expects. A row with `ERROR_SUCCESS` passes only if the open itself
    // resets the last error, so a successful open may not simply leave the old value.
    SetLastError(12345);
    // Opened in another case than it was made: names are found without regard to case.
    std::u16string spelled = name;
    // Uppercases ASCII alone, so `C:\case0\File.dat` is opened as `C:\CASE0\FILE.DAT`. The 0x80
    // guard matters because `std::toupper` is undefined for values outside the range of `unsigned
    // char`.
    std::transform(spelled.begin(), spelled.end(), spelled.begin(), [](char16_t ch) { return ch < 0x80 ? static_cast<char16_t>(std::toupper(ch)) : ch; });
    HANDLE h = CreateFileW(spelled.c_str(), c.access, 0, nullptr, c.disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Saved at once, because the `CloseHandle` and `Get` calls below could change the last error
    // before it is compared.
    DWORD error = GetLastError();
    EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens);
    EXPECT_EQ(error, c.error);
    if (h != INVALID_HANDLE_VALUE) {
      EXPECT_TRUE(CloseHandle(h));
    }
    if (c.content_after) {
      // Reads through the original spelling. After an open in upper case this also shows that the
      // existing file was used, not a second one with another case.
      EXPECT_EQ(Get(name), c.content_after);
    } else if (c.state != kFolder) {
      // Failed opens must not leave a file behind. The folder state is left out, since there the
      // name still exists as a folder.
      EXPECT_FALSE(fs::exists(Linux(name)));
    }
  }
}

// The file is made with U+00E9 in its name and opened with the single byte 0xE9, which stands for
// that letter in Windows-1252. Were the narrow name read as UTF-8, that byte followed by a dot
// would be malformed and the file would not be found.
TEST_F(FilesTest, NarrowNamesAreInTheAnsiCodePage) {
  Put(u"C:\\Tools\\Caf\u00e9.exe", "x");
  HANDLE h = CreateFileA("c:\\tools\\caf\xE9.EXE", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  EXPECT_EQ(CreateFileA("C:\\Tools\\none.exe", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

// An open has to pass two tests: its access must be allowed by the share mode of the handle
// already open, and its own share mode must allow the access that handle has. In the third row the
// first handle shares reading, yet the reader is refused because it doesn't share the writing that
// is already going on.
TEST_F(FilesTest, ShareModesRefuseConflictingOpens) {
  struct Case {
    DWORD access1, share1, access2, share2;
    bool second_opens;
  } cases[] = {
      {GENERIC_READ, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ, true},
      {GENERIC_READ, FILE_SHARE_READ, GENERIC_WRITE, FILE_SHARE_READ, false},
      {GENERIC_WRITE, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ, false},  // the second must share write
      {GENERIC_WRITE, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, true},
      {GENERIC_READ, 0, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, false},
      {GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, true},
      {FILE_READ_ATTRIBUTES, 0, GENERIC_READ, FILE_SHARE_READ, true},  // no data access, no conflict
  };
  Put(u"C:\\shared.bin", "x");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.access1 << "/" << c.share1 << " then " << c.access2 << "/" << c.share2);
    // Succeeds in each round only because the previous round closed both of its handles. A leaked
    // handle would make a later row fail here.
    HANDLE first = CreateFileW(u"C:\\shared.bin", c.access1, c.share1, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    // Spelled in another case than the first open, so the conflict must be found by the file meant
    // and not by comparing the names as text.
    HANDLE second = CreateFileW(u"c:\\SHARED.bin", c.access2, c.share2, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(second != INVALID_HANDLE_VALUE, c.second_opens);
    if (second == INVALID_HANDLE_VALUE) {
      EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    } else {
      CloseHandle(second);
    }
    CloseHandle(first);
  }
  // Once the handles are closed the file opens exclusively again.
  HANDLE alone = CreateFileW(u"C:\\shared.bin", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(alone, INVALID_HANDLE_VALUE);
  CloseHandle(alone);
}

// Repeats the share rules with the first handle held by a forked child, so a table of open files
// private to one process would not be enough. Two pipes keep the order: the child opens, the
// parent tries its own open and delete, and then the child is let go.
TEST_F(FilesTest, ShareModesHoldAcrossProcesses) {
  struct Case {
    DWORD held_access, held_share;  // the other process's handle
    DWORD access, share;            // ours
    bool opens;
    // Whether the held handle shares deletion. Where it doesn't, `DeleteFileW` must fail with a
    // sharing violation, even if an ordinary open would succeed.
    bool deletes;
  } cases[] = {
      {GENERIC_WRITE, 0, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, false, false},
      {GENERIC_WRITE, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, true, false},
      {GENERIC_WRITE, FILE_SHARE_READ, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, false, false},
      {GENERIC_READ, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ, true, false},
      {GENERIC_READ, FILE_SHARE_READ, GENERIC_READ, 0, false, false},  // ours would deny its read
      {GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.held_access << "/" << c.held_share << " held, " << c.access << "/" << c.share);
    Put(u"C:\\held.log", "x");
    // `ready` carries one byte from child to parent once the open was tried; `done` carries one
    // byte back when the parent has finished. Both must exist before the fork so that the two
    // processes share them.
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    pid_t pid = ::fork();
    // The child makes no test assertions, since failures recorded in its copy of the process would
    // not reach the parent. It reports 'y' or 'n' instead, holds the handle while blocked on
    // `done`, and leaves by `_exit` so that it runs neither the rest of the test nor the exit
    // handlers inherited from the parent.
    if (pid == 0) {
      HANDLE h = CreateFileW(u"C:\\held.log", c.held_access, c.held_share, nullptr, OPEN_EXISTING, 0, nullptr);
      char byte = h == INVALID_HANDLE_VALUE ? 'n' : 'y';
      (void)!::write(ready[1], &byte, 1);
      (void)!::read(done[0], &byte, 1);
      ::_exit(0);
    }
    char byte = 0;
    // Blocks until the child has tried its open. Without this wait the parent could open the file
    // first, and the row would test the reverse order.
    bool child_holds = ::read(ready[0], &byte, 1) == 1 && byte == 'y';
    EXPECT_TRUE(child_holds);
    if (child_holds) {
      HANDLE h = CreateFileW(u"C:\\held.log", c.access, c.share, nullptr, OPEN_EXISTING, 0, nullptr);
      EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens);
      if (h == INVALID_HANDLE_VALUE) {
        EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
      } else {
        CloseHandle(h);
      }
      // Rows that allow deletion don't try it here: the exclusive open below uses `OPEN_EXISTING`
      // and still needs the file. The delete after the loop comes when nobody holds it.
      if (!c.deletes) {
        EXPECT_FALSE(DeleteFileW(u"C:\\held.log"));
        EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
      }
    }
    (void)!::write(done[1], "x", 1);
    // The child must be reaped before the exclusive open, because until it has ended its handle
    // may still count and refuse the open.
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Both ends were kept open in the parent, so four descriptors are closed per row; six rows
    // would otherwise leave 24 open.
    for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
    // With the other process gone its handle no longer counts.
    HANDLE alone = CreateFileW(u"C:\\held.log", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(alone, INVALID_HANDLE_VALUE);
    CloseHandle(alone);
  }
  EXPECT_TRUE(DeleteFileW(u"C:\\held.log"));
}

// Deleting and renaming both need the open handle to share deletion. The first handle shares
// reading alone and blocks both with `ERROR_SHARING_VIOLATION`; the second adds
// `FILE_SHARE_DELETE` and lets the delete through.
TEST_F(FilesTest, OpenFilesAreDeletedOnlyWhenTheyShareDelete) {
  Put(u"C:\\a.txt", "a");
  HANDLE h = CreateFileW(u"C:\\a.txt", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_FALSE(DeleteFileW(u"C:\\a.txt"));
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  EXPECT_FALSE(MoveFileW(u"C:\\a.txt", u"C:\\b.txt"));
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  CloseHandle(h);
  h = CreateFileW(u"C:\\a.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_TRUE(DeleteFileW(u"C:\\a.txt"));
  CloseHandle(h);
  // Looked at after the handle is closed, since on Windows a deleted file may keep its name until
  // its last handle goes.
  EXPECT_FALSE(fs::exists(Linux(u"C:\\a.txt")));
}

// The flag belongs to the first handle, but removal waits for the last one: closing `h` leaves the
// file in place while `reader` is open, and closing `reader` removes it.
TEST_F(FilesTest, DeleteOnCloseRemovesTheFileWithItsLastHandle) {
  HANDLE h = CreateFileW(u"C:\\scratch.tmp", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                         CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // This open has to share writing and deletion, because `h` was opened for writing and will
  // delete the file. `h` in turn shares reading, which is the access asked for here.
  HANDLE reader = CreateFileW(u"C:\\scratch.tmp", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  EXPECT_TRUE(fs::exists(Linux(u"C:\\scratch.tmp")));
  CloseHandle(reader);
  EXPECT_FALSE(fs::exists(Linux(u"C:\\scratch.tmp")));
}

// Follows one file through write, seek, truncate and read. The steps depend on each other: the ten
// bytes written first are the length from which the seek results and the later cut are worked out.
TEST_F(FilesTest, ReadWriteSeekAndSize) {
  HANDLE h = CreateFileW(u"C:\\data.bin", GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  ASSERT_TRUE(WriteFile(h, "0123456789", 10, &n, nullptr));
  EXPECT_EQ(n, 10u);
  EXPECT_EQ(GetFileSize(h, nullptr), 10u);

  // The seeks run on one handle, so their order counts: 3, then 3 + 2 = 5, then 10 - 1 = 9 from
  // the end, then 20. From there -30 would give -10 and is refused, as is the unknown method 7.
  struct Seek {
    LONG distance;
    DWORD method;
    DWORD expected;  // INVALID_SET_FILE_POINTER: fails
    DWORD error;
  } seeks[] = {
      {3, FILE_BEGIN, 3, ERROR_SUCCESS},
      {2, FILE_CURRENT, 5, ERROR_SUCCESS},
      {-1, FILE_END, 9, ERROR_SUCCESS},
      {20, FILE_BEGIN, 20, ERROR_SUCCESS},  // beyond the end is allowed
      {-30, FILE_CURRENT, INVALID_SET_FILE_POINTER, ERROR_NEGATIVE_SEEK},
      {0, 7, INVALID_SET_FILE_POINTER, ERROR_INVALID_PARAMETER},
  };
  for (const Seek& s : seeks) {
    SCOPED_TRACE(testing::Message() << s.distance << " from " << s.method);
    EXPECT_EQ(SetFilePointer(h, s.distance, nullptr, s.method), s.expected);
    // `INVALID_SET_FILE_POINTER` can also be the low half of a valid position, so the last error
    // is what tells a failure from a success.
    EXPECT_EQ(GetLastError(), s.error);
  }
  // The failed seeks left the pointer where it was.
  LARGE_INTEGER zero{}, pos{};
  // Moving by zero from the current position reads the pointer without changing it.
  ASSERT_TRUE(SetFilePointerEx(h, zero, &pos, FILE_CURRENT));
  EXPECT_EQ(pos.QuadPart, 20);

  // The file is cut at the pointer, which still stands at 20. Moving it to 4 first leaves "0123";
  // without the move the file would grow to 20 bytes instead.
  SetFilePointer(h, 4, nullptr, FILE_BEGIN);
  ASSERT_TRUE(SetEndOfFile(h));
  LARGE_INTEGER size{};
  ASSERT_TRUE(GetFileSizeEx(h, &size));
  EXPECT_EQ(size.QuadPart, 4);

  char buf[16] = {};
  SetFilePointer(h, 1, nullptr, FILE_BEGIN);
  // Asks for 16 bytes where three remain after offset 1. A short read counts as success, so
  // callers must use `n` and not the size they asked for.
  ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));
  EXPECT_EQ(std::string(buf, n), "123");
  // At the end a read succeeds with no bytes.
  ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));
  EXPECT_EQ(n, 0u);
  EXPECT_TRUE(FlushFileBuffers(h));
  CloseHandle(h);

  // A handle keeps to the access it was opened with: one for reading refuses writes and
  // `SetEndOfFile`, and one for writing refuses reads.
  HANDLE ro = CreateFileW(u"C:\\data.bin", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_FALSE(WriteFile(ro, "x", 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(SetEndOfFile(ro));
  CloseHandle(ro);
  HANDLE wo = CreateFileW(u"C:\\data.bin", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_FALSE(ReadFile(wo, buf, 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  CloseHandle(wo);
}

// With `FILE_APPEND_DATA` as the sole access right, writes go to the end wherever the pointer
// stands. The seek to 0 proves it: a write at the pointer would turn "one\r\n" into "two\r\n"
// instead of adding a second line.
TEST_F(FilesTest, AppendOnlyAccessWritesAtTheEnd) {
  Put(u"C:\\log.txt", "one\r\n");
  HANDLE h = CreateFileW(u"C:\\log.txt", FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  SetFilePointer(h, 0, nullptr, FILE_BEGIN);
  DWORD n = 0;
  ASSERT_TRUE(WriteFile(h, "two\r\n", 5, &n, nullptr));
  CloseHandle(h);
  EXPECT_EQ(Get(u"C:\\log.txt"), "one\r\ntwo\r\n");
}

// A handle is bound to the kind of object behind it and is dead once closed. Using the wrong close
// function must fail without closing anything, which the successful `CloseHandle` right after
// `FindClose` confirms.
TEST_F(FilesTest, HandlesCloseOnceAndOnlyAsTheirKind) {
  HANDLE h = CreateFileW(u"C:\\x", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(FindClose(h));  // a file handle is no search
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_TRUE(CloseHandle(h));
  // The value was valid a moment ago, so this catches a close that leaves its entry in place or
  // frees the object twice.
  EXPECT_FALSE(CloseHandle(h));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  DWORD n;
  EXPECT_FALSE(WriteFile(h, "x", 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(CloseHandle(nullptr));
  EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));

  // Other areas register their own objects; the object lives while a lookup holds it.
  struct Probe : pal::HandleObject {
    // Points at a flag outside the object, so its destruction can still be seen once the object is
    // gone. The flag has to outlive the probe for that reason.
    bool* gone;
    explicit Probe(bool* g) : gone(g) {}
    ~Probe() override { *gone = true; }
  };
  bool gone = false;
  // The temporary `shared_ptr` ends with this statement, so from here on the registration alone
  // keeps the probe alive until the lookup below adds a second owner.
  HANDLE p = pal::RegisterHandle(std::make_shared<Probe>(&gone));
  auto held = pal::LookupHandle<Probe>(p);
  ASSERT_TRUE(held);
  // Asks for the base type, which every registered object has, so an empty result means that
  // nothing is registered under the old file handle, even after a new handle was given out.
  EXPECT_FALSE(pal::LookupHandle<pal::HandleObject>(h));
  // Closing drops the registration's share of the object. The probe survives through `held` and is
  // destroyed when that is reset, so a call still using an object isn't left with a dangling
  // pointer when the handle is closed.
  EXPECT_TRUE(CloseHandle(p));
  EXPECT_FALSE(gone);
  held.reset();
  EXPECT_TRUE(gone);
}

// Besides the matching, the tables fix the order of results: `.` and `..` first, then names sorted
// without regard to case. That is why `Sub` comes after `noext`, although a plain comparison by
// code would put it ahead of `beta.txt`.
TEST_F(FilesTest, FindMatchesPatternsWithoutRegardToCase) {
  for (const char16_t* f : {u"C:\\d\\Alpha.TXT", u"C:\\d\\beta.txt", u"C:\\d\\A1.txt", u"C:\\d\\noext", u"C:\\d\\gamma.txt.bak"})
    Put(f, "x");
  fs::create_directories(Linux(u"C:\\d\\Sub"));
  struct Case {
    std::u16string pattern;
    std::vector<std::u16string> names;
  } cases[] = {
      {u"C:\\d\\*.txt", {u"A1.txt", u"Alpha.TXT", u"beta.txt"}},
      {u"C:\\D\\*", {u".", u"..", u"A1.txt", u"Alpha.TXT", u"beta.txt", u"gamma.txt.bak", u"noext", u"Sub"}},
      {u"C:\\d\\*.*", {u".", u"..", u"A1.txt", u"Alpha.TXT", u"beta.txt", u"gamma.txt.bak", u"noext", u"Sub"}},
      {u"C:\\d\\a?.TXT", {u"A1.txt"}},
      {u"C:\\d\\ALPHA.txt", {u"Alpha.TXT"}},  // a plain name gives its case on disk
      {u"C:\\d\\noext.*", {u"noext"}},
      {u"C:\\d\\*.bak", {u"gamma.txt.bak"}},
      {u"C:\\d\\s*", {u"Sub"}},
      {u"c:/d/B*", {u"beta.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.pattern));
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW(c.pattern.c_str(), &data);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    std::vector<std::u16string> names;
    // The first result comes from `FindFirstFileW` itself, so the name is stored before
    // `FindNextFileW` overwrites `data`. Starting with `FindNextFileW` would lose it.
    do names.push_back(data.cFileName);
    while (FindNextFileW(h, &data));
    // This is how the end of a search is told apart from a real failure, since `FindNextFileW`
    // returns FALSE for both. It is checked before `FindClose` can touch the last error.
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(h));
    EXPECT_EQ(names, c.names);
  }
  WIN32_FIND_DATAW data;
  HANDLE h = FindFirstFileW(u"C:\\d\\alpha.txt", &data);
  EXPECT_EQ(data.nFileSizeLow, 1u);
  // A plain file reports `FILE_ATTRIBUTE_NORMAL`, and the folder below reports its directory bit
  // alone, so callers can compare for equality here.
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
  FindClose(h);
  h = FindFirstFileW(u"C:\\d\\sub", &data);
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
  FindClose(h);
}

// These calls report success through their return value and must not disturb an error that the
// caller has yet to read. It is the opposite of `CreateFileW`, which sets the last error even when
// it succeeds.
TEST_F(FilesTest, SuccessfulCallsLeaveTheLastErrorAsItWas) {
  Put(u"C:\\e\\file.txt", "some bytes");
  HANDLE file = CreateFileW(u"C:\\e\\file.txt", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(SetEnvironmentVariableW(u"PAL_TEST_VALUE", u"set"));
  char bytes[4];
  DWORD done = 0;
  WCHAR text[MAX_PATH];
  WIN32_FIND_DATAW data;
  HANDLE find = INVALID_HANDLE_VALUE;
  // The rows share state and must stay in this order: the second read moves to the end, where the
  // write then adds its four bytes, and `FindNextFileW` goes on with the search that the
  // `FindFirstFileW` row stored in `find`.
  struct Case {
    const char* call;
    std::function<bool()> succeed;
  } cases[] = {
      {"ReadFile", [&] { return ReadFile(file, bytes, sizeof bytes, &done, nullptr) && done == sizeof bytes; }},
      {"ReadFile at the end", [&] {
         // Moves to the end inside the measured part, so `SetFilePointerEx` too must leave the
         // last error as it was.
         SetFilePointerEx(file, LARGE_INTEGER{}, nullptr, FILE_END);
         return ReadFile(file, bytes, sizeof bytes, &done, nullptr) && done == 0;
       }},
      {"WriteFile", [&] { return WriteFile(file, "more", 4, &done, nullptr) && done == 4; }},
      {"FindFirstFileW", [&] { return (find = FindFirstFileW(u"C:\\e\\*", &data)) != INVALID_HANDLE_VALUE; }},
      {"FindNextFileW", [&] { return FindNextFileW(find, &data) != FALSE; }},
      {"GetTempPathW", [&] { return GetTempPathW(MAX_PATH, text) > 0; }},
      {"GetWindowsDirectoryW", [&] { return GetWindowsDirectoryW(text, MAX_PATH) > 0; }},
      {"GetSystemDirectoryW", [&] { return GetSystemDirectoryW(text, MAX_PATH) > 0; }},
      {"GetFullPathNameW", [&] { return GetFullPathNameW(u"x.txt", MAX_PATH, text, nullptr) > 0; }},
      {"GetCurrentDirectoryW", [&] { return GetCurrentDirectoryW(MAX_PATH, text) > 0; }},
      {"GetTempFileNameW with a number", [&] { return GetTempFileNameW(u"C:\\e", u"pal", 7, text) == 7; }},
      {"GetEnvironmentVariableW", [&] { return GetEnvironmentVariableW(u"PAL_TEST_VALUE", text, MAX_PATH) == 3; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    // A value that successful calls have no reason to set, so both a reset to `ERROR_SUCCESS` and
    // a stray internal error show up as a difference.
    SetLastError(ERROR_INVALID_DATA);
    // The call must really succeed: a failure would rightly set an error, and the check after it
    // would then say nothing.
    EXPECT_TRUE(c.succeed());
    EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
  }
  FindClose(find);
  CloseHandle(file);
  // A null value removes the variable. The environment belongs to the whole process, so it would
  // otherwise still be set for tests that run later.
  SetEnvironmentVariableW(u"PAL_TEST_VALUE", nullptr);
}

TEST_F(FilesTest, FindReadsWildcardsWithTheDosRules) {
  for (const char16_t* f : {u"a", u"ab", u"abc", u"a.txt", u"ab.txt", u"f.tx", u"f.txt", u"noext", u"x.y.z"})
    Put(u"C:\\w\\" + std::u16string(f), "x");
  struct Case {
    std::u16string pattern;
    std::vector<std::u16string> names;  // empty: nothing found
  } cases[] = {
      {u"a?", {u"a", u"ab"}},  // `?` also matches nothing at the end of a name
      {u"a??", {u"a", u"ab", u"abc"}},
      {u"f.tx?", {u"f.tx", u"f.txt"}},
      {u"?.txt", {u"a.txt", u"f.txt"}},
      {u"??.txt", {u"a.txt", u"ab.txt", u"f.txt"}},  // ... and at a dot
      {u"*.", {u".", u"..", u"a", u"ab", u"abc", u"noext"}},  // names without an extension
      {u"ab?.", {u"ab", u"abc"}},
      {u"*.txt", {u"a.txt", u"ab.txt", u"f.txt"}},
      {u"*.tx?", {u"a.txt", u"ab.txt", u"f.tx", u"f.txt"}},
      {u"*.z", {u"x.y.z"}},  // `*` before a dot runs to the last dot
      {u"*.y", {}},
      {u"x.*", {u"x.y.z"}},
      {u"noext.*", {u"noext"}},
      {u"*.*", {u".", u"..", u"a", u"a.txt", u"ab", u"ab.txt", u"abc", u"f.tx", u"f.txt", u"noext", u"x.y.z"}},
      {u"a*", {u"a", u"a.txt", u"ab", u"ab.txt", u"abc"}},
      {u"*c", {u"abc"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.pattern));
    std::u16string full = u"C:\\w\\" + c.pattern;
    WIN32_FIND_DATAW data;
    std::vector<std::u16string> names;
    HANDLE h = FindFirstFileW(full.c_str(), &data);
    // Finding nothing is a failure of the first call and not an empty search. `names` then stays
    // empty and is compared with the empty list of that row.
    if (h != INVALID_HANDLE_VALUE) {
      do names.push_back(data.cFileName);
      while (FindNextFileW(h, &data));
      FindClose(h);
    } else {
      EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    }
    EXPECT_EQ(names, c.names);
  }
}

// Tells a missing file from a missing folder: `FILE_NOT_FOUND` when the folder exists but nothing
// in it matches, `PATH_NOT_FOUND` when the folder itself is absent. A trailing backslash leaves no
// name to look for and counts as the first kind, and a `|` in a folder part makes the whole name
// invalid.
TEST_F(FilesTest, FindReportsMissingFilesAndFolders) {
  fs::create_directories(Linux(u"C:\\empty"));
  struct Case {
    std::u16string pattern;
    DWORD error;
  } cases[] = {
      {u"C:\\empty\\*.txt", ERROR_FILE_NOT_FOUND},
      {u"C:\\empty\\file", ERROR_FILE_NOT_FOUND},
      {u"C:\\nowhere\\*", ERROR_PATH_NOT_FOUND},
      {u"C:\\empty\\", ERROR_FILE_NOT_FOUND},
      {u"C:\\em|pty\\*", ERROR_INVALID_NAME},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.pattern));
    WIN32_FIND_DATAW data;
    EXPECT_EQ(FindFirstFileW(c.pattern.c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), c.error);
  }
}

// Contrasts `CreateDirectoryW`, which makes one level and returns a BOOL, with
// `SHCreateDirectoryExW`, which makes the missing levels too and returns the error code itself.
// The removal checks at the end use the tree that the earlier rows built.
TEST_F(FilesTest, FoldersAreMadeAndRemovedWithWindowsErrors) {
  EXPECT_TRUE(CreateDirectoryW(u"C:\\Top", nullptr));
  EXPECT_FALSE(CreateDirectoryW(u"c:\\TOP", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_FALSE(CreateDirectoryW(u"C:\\no\\such", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

  // Beyond MAX_PATH in folders of a length Linux takes.
  std::u16string deep = u"C:\\top";
  while (deep.size() <= MAX_PATH) deep += u"\\deeper-and-deeper";
  // The last two rows sit on either side of the length limit. `C:\top\` takes 7 characters, so 241
  // more make 248, which is `MAX_PATH - 12` and is refused, while 240 make 247 and pass. Both
  // names stay below the 255 bytes that Linux commonly allows for one name, so it is the length of
  // the whole path that decides.
  struct Case {
    std::u16string path;
    int result;
  } cases[] = {
      {u"C:\\top\\a\\b\\c", ERROR_SUCCESS},  // intermediate folders too, into the existing "Top"
      {u"C:\\TOP\\A\\B\\C", ERROR_ALREADY_EXISTS},
      {u"relative\\x", ERROR_BAD_PATHNAME},
      {u"C:\\top\\file.txt", ERROR_FILE_EXISTS},
      {u"C:\\top\\file.txt\\below", ERROR_PATH_NOT_FOUND},
      {u"Q:\\no\\such\\drive", ERROR_PATH_NOT_FOUND},  // the root has no drive Q:
      {deep, ERROR_FILENAME_EXCED_RANGE},
      {u"C:\\top\\" + std::u16string(MAX_PATH - 12 - 7, u'n'), ERROR_FILENAME_EXCED_RANGE},
      {u"C:\\top\\" + std::u16string(MAX_PATH - 12 - 8, u'n'), ERROR_SUCCESS},  // the longest a folder may be
  };
  // Must be in place before the loop, since two rows need a file where a folder is wanted: one at
  // the end of the path and one in the middle.
  Put(u"C:\\Top\\file.txt", "x");
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.path));
    EXPECT_EQ(SHCreateDirectoryExW(nullptr, c.path.c_str(), nullptr), c.result);
    // The last error has to match the returned code for successes too. The last row succeeds right
    // after a refused one, so the old error may not linger.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(c.result));
  }
  // The new folders went into the `Top` already on disk and kept the spelling of the row that made
  // them; the second row, in capitals, found them and added nothing.
  EXPECT_TRUE(fs::is_directory(root() / "drive_c/Top/a/b/c"));
  // Nothing was made for the refused paths.
  EXPECT_FALSE(fs::exists(root() / "drive_q"));
  // Looks for the first of the nested folders, because the length must be refused before any level
  // is made, not partway down.
  EXPECT_FALSE(fs::exists(root() / "drive_c/Top/deeper-and-deeper"));
  EXPECT_FALSE(fs::exists(root() / "drive_c/Top" / std::string(MAX_PATH - 12 - 7, 'n')));

  // A folder with content isn't removed. The codes below also tell apart a file given as a folder
  // and a name that isn't there.
  EXPECT_FALSE(RemoveDirectoryW(u"C:\\top\\a"));
  EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
  EXPECT_FALSE(RemoveDirectoryW(u"C:\\top\\file.txt"));
  EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
  EXPECT_FALSE(RemoveDirectoryW(u"C:\\top\\none"));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(RemoveDirectoryW(u"C:\\top\\a\\b\\c"));
  EXPECT_FALSE(DeleteFileW(u"C:\\top\\a"));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

// The error for a missing path depends on where it breaks: a missing last part gives
// `FILE_NOT_FOUND`, while a missing folder, or a file used as a folder as in `ro.txt\x`, gives
// `PATH_NOT_FOUND`.
TEST_F(FilesTest, AttributesAndReadOnlyFiles) {
  Put(u"C:\\f\\ro.txt", "data");
  struct Case {
    std::u16string path;
    DWORD attributes;
    DWORD error;
  } cases[] = {
      {u"C:\\f\\ro.txt", FILE_ATTRIBUTE_NORMAL, ERROR_SUCCESS},
      {u"C:\\F", FILE_ATTRIBUTE_DIRECTORY, ERROR_SUCCESS},
      {u"C:\\f\\none.txt", INVALID_FILE_ATTRIBUTES, ERROR_FILE_NOT_FOUND},
      {u"C:\\none\\none.txt", INVALID_FILE_ATTRIBUTES, ERROR_PATH_NOT_FOUND},
      {u"C:\\f\\ro.txt\\x", INVALID_FILE_ATTRIBUTES, ERROR_PATH_NOT_FOUND},
      {u"C:\\f\\bad>name", INVALID_FILE_ATTRIBUTES, ERROR_INVALID_NAME},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.path));
    // Cleared for each row, because the successful rows expect `ERROR_SUCCESS` and would otherwise
    // see an error left by an earlier call.
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(GetFileAttributesW(c.path.c_str()), c.attributes);
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_EQ(PathFileExistsW(c.path.c_str()), c.error == ERROR_SUCCESS);
  }
  ASSERT_TRUE(SetFileAttributesW(u"C:\\f\\ro.txt", FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(GetFileAttributesW(u"C:\\f\\ro.txt"), FILE_ATTRIBUTE_READONLY);
  // Deletion is refused because of the attribute on the file itself; on Linux the write permission
  // of the folder would decide. Setting `FILE_ATTRIBUTE_NORMAL` clears the attribute, and the
  // later delete then succeeds.
  EXPECT_FALSE(DeleteFileW(u"C:\\f\\ro.txt"));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  ASSERT_TRUE(SetFileAttributesW(u"C:\\f\\ro.txt", FILE_ATTRIBUTE_NORMAL));
  WIN32_FILE_ATTRIBUTE_DATA data;
  ASSERT_TRUE(GetFileAttributesExW(u"c:\\F\\RO.TXT", GetFileExInfoStandard, &data));
  EXPECT_EQ(data.nFileSizeLow, 4u);
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
  EXPECT_TRUE(DeleteFileW(u"C:\\f\\ro.txt"));
  EXPECT_FALSE(DeleteFileW(u"C:\\f\\ro.txt"));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

// Hidden, system and read-only are kept on files and folders: set, read back
// by every call that reports them, and carried by a copy and a move.
TEST_F(FilesTest, HiddenSystemAndReadOnlyAreKeptOnFilesAndFolders) {
  Put(u"C:\\keep\\file.txt", "data");
  ASSERT_TRUE(CreateDirectoryW(u"C:\\keep\\folder", nullptr));
  // Setting replaces what was there: the second row drops the hidden bit of the first. What is
  // read back can differ from what was set, as the archive bit isn't kept, folders gain the
  // directory bit, and a file with nothing left reads as `FILE_ATTRIBUTE_NORMAL`.
  struct Case {
    const char16_t* path;
    DWORD set;
    DWORD read;
  } cases[] = {
      {u"C:\\keep\\file.txt", FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_HIDDEN},
      {u"C:\\keep\\file.txt", FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY,
       FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY},
      {u"C:\\keep\\file.txt", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY,
       FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY},
      {u"C:\\keep\\file.txt", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_HIDDEN},
      {u"C:\\keep\\file.txt", FILE_ATTRIBUTE_NORMAL, FILE_ATTRIBUTE_NORMAL},
      {u"C:\\keep\\folder", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM,
       FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM},
      {u"C:\\keep\\folder", FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY},
      {u"C:\\keep\\folder", 0, FILE_ATTRIBUTE_DIRECTORY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.path) + " " + std::to_string(c.set));
    // Some rows start from a file that the row before made read-only, so that attribute must not
    // prevent its own removal.
    ASSERT_TRUE(SetFileAttributesW(c.path, c.set)) << GetLastError();
    EXPECT_EQ(GetFileAttributesW(c.path), c.read);
    WIN32_FILE_ATTRIBUTE_DATA data;
    // The same attributes are asked for in three ways, by name, by extended data and by search,
    // which must agree.
    ASSERT_TRUE(GetFileAttributesExW(c.path, GetFileExInfoStandard, &data));
    EXPECT_EQ(data.dwFileAttributes, c.read);
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(c.path, &found);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_EQ(found.dwFileAttributes, c.read);
    FindClose(find);
  }
  // A read-only folder still takes new files, as on Windows.
  ASSERT_TRUE(SetFileAttributesW(u"C:\\keep\\folder", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
  HANDLE inside = CreateFileW(u"C:\\keep\\folder\\new.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  EXPECT_NE(inside, INVALID_HANDLE_VALUE);
  CloseHandle(inside);

  const DWORD all = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY;
  // Using all three bits together shows that the copy carries the whole set. The source is
  // read-only as well, which must not keep the copy from being written.
  ASSERT_TRUE(SetFileAttributesW(u"C:\\keep\\file.txt", all));
  ASSERT_TRUE(CopyFileW(u"C:\\keep\\file.txt", u"C:\\keep\\copy.txt", TRUE)) << GetLastError();
  EXPECT_EQ(GetFileAttributesW(u"C:\\keep\\copy.txt"), all);
  EXPECT_EQ(Get(u"C:\\keep\\copy.txt"), "data");
  // Gives the copy attributes unlike those of its source, so the check after the move shows that
  // the file took its own along.
  ASSERT_TRUE(SetFileAttributesW(u"C:\\keep\\copy.txt", FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(MoveFileW(u"C:\\keep\\copy.txt", u"C:\\keep\\folder\\moved.txt"));
  EXPECT_EQ(GetFileAttributesW(u"C:\\keep\\folder\\moved.txt"), FILE_ATTRIBUTE_HIDDEN);
}

// A drive gets its type from a `drive.<letter>` setting, whose value is read without regard to
// case, as "Removable" shows. Without a setting, an existing folder makes it fixed, as with G:;
// with neither, as with Q:, there is no root.
TEST_F(FilesTest, DrivesHaveTheTypesOfTheSettings) {
  sandbox_.Set("drive.d", "cdrom");
  sandbox_.Set("drive.e", "Removable");
  sandbox_.Set("drive.n", "remote");
  sandbox_.Set("drive.r", "ramdisk");
  sandbox_.Set("drive.f", "fixed");
  sandbox_.Set("drive.x", "tape");  // no such type: as if unset
  fs::create_directories(root() / "drive_g");
  // The argument has to name a root. `c:` is accepted without its backslash, but `C:\Windows\` is
  // a folder below the root and gives `DRIVE_NO_ROOT_DIR`. A network path needs both server and
  // share to count as remote.
  struct Case {
    const char16_t* root;
    UINT type;
  } cases[] = {
      {u"C:\\", DRIVE_FIXED},        {u"c:", DRIVE_FIXED},          {u"D:\\", DRIVE_CDROM},
      {u"e:\\", DRIVE_REMOVABLE},    {u"N:\\", DRIVE_REMOTE},       {u"R:\\", DRIVE_RAMDISK},
      {u"F:\\", DRIVE_FIXED},        {u"G:\\", DRIVE_FIXED},        {u"Q:\\", DRIVE_NO_ROOT_DIR},
      {u"X:\\", DRIVE_NO_ROOT_DIR},  {u"Z:\\", DRIVE_FIXED},        {u"C:\\Windows\\", DRIVE_NO_ROOT_DIR},
      {u"\\\\server\\share\\", DRIVE_REMOTE},                      {u"\\\\server", DRIVE_NO_ROOT_DIR},
      {u"", DRIVE_NO_ROOT_DIR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.root));
    EXPECT_EQ(GetDriveTypeW(c.root), c.type);
  }
  EXPECT_EQ(GetDriveTypeW(nullptr), DRIVE_FIXED);  // the current directory is on C:
  // A drive with a type but no folder yet still takes folders.
  EXPECT_EQ(SHCreateDirectoryExW(nullptr, u"F:\\made", nullptr), ERROR_SUCCESS);
}

// A folder is answered with the value `FILE_ATTRIBUTE_DIRECTORY`, which is 16 and not `TRUE`, so
// callers must test for nonzero instead of comparing with `TRUE`.
TEST_F(FilesTest, PathIsDirectoryAnswersForFoldersOnly) {
  Put(u"C:\\dir\\file.txt", "x");
  struct Case {
    const char16_t* path;
    BOOL expected;
  } cases[] = {
      {u"C:\\dir", FILE_ATTRIBUTE_DIRECTORY},   {u"c:\\DIR\\", FILE_ATTRIBUTE_DIRECTORY},
      {u"C:\\", FILE_ATTRIBUTE_DIRECTORY},      {u"C:\\dir\\file.txt", FALSE},
      {u"C:\\dir\\none", FALSE},                {u"Q:\\dir", FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.path));
    EXPECT_EQ(PathIsDirectoryW(c.path), c.expected);
  }
  EXPECT_FALSE(PathIsDirectoryW(nullptr));
}

TEST_F(FilesTest, CopyAndMoveKeepOrRefuseExistingTargets) {
  Put(u"C:\\src.txt", "source");
  Put(u"C:\\dst.txt", "target");
  // With TRUE as its last argument the copy refuses an existing target and reports
  // `ERROR_FILE_EXISTS`. The refused move further down reports `ERROR_ALREADY_EXISTS` for the same
  // situation.
  EXPECT_FALSE(CopyFileW(u"C:\\src.txt", u"C:\\dst.txt", TRUE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  EXPECT_EQ(Get(u"C:\\dst.txt"), "target");
  EXPECT_TRUE(CopyFileW(u"C:\\SRC.txt", u"C:\\dst.txt", FALSE));
  EXPECT_EQ(Get(u"C:\\dst.txt"), "source");
  EXPECT_FALSE(CopyFileW(u"C:\\none.txt", u"C:\\x.txt", FALSE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // The content check after this matters most: a copy that opened its target for truncation before
  // noticing that both names are one file would empty the source.
  EXPECT_FALSE(CopyFileW(u"C:\\src.txt", u"C:\\src.txt", FALSE));  // onto itself
  EXPECT_EQ(Get(u"C:\\src.txt"), "source");

  EXPECT_FALSE(MoveFileW(u"C:\\src.txt", u"C:\\dst.txt"));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  // The target already holds "source" from the earlier copy, so new content is needed to tell
  // whether the replacing move did anything.
  Put(u"C:\\src.txt", "newer");
  EXPECT_TRUE(MoveFileExW(u"C:\\src.txt", u"C:\\dst.txt", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(Get(u"C:\\dst.txt"), "newer");
  EXPECT_FALSE(PathFileExistsW(u"C:\\src.txt"));
  // A rename that changes only the case renames the file on disk.
  EXPECT_TRUE(MoveFileW(u"C:\\dst.txt", u"C:\\DST.TXT"));
  EXPECT_TRUE(fs::exists(root() / "drive_c/DST.TXT"));
  EXPECT_FALSE(fs::exists(root() / "drive_c/dst.txt"));
  EXPECT_FALSE(MoveFileW(u"C:\\none", u"C:\\other"));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

// These calls share one contract. If the buffer is too small they return the size needed including
// the NUL and leave it untouched; if it fits they return the length without the NUL. `C:\Windows`
// has 10 characters, so a buffer of 10 gives 11 and a buffer of 11 gives 10.
TEST_F(FilesTest, WellKnownFoldersFollowTheSizeProtocol) {
  sandbox_.Set("user", "kim");
  struct Case {
    const char* what;
    // Puts the arguments in one order for the table, since the directory calls take the buffer
    // first while `GetTempPathW` and `GetFullPathNameW` take the size first.
    std::function<DWORD(WCHAR*, DWORD)> call;
    std::u16string expected;
  } cases[] = {
      {"windows", [](WCHAR* b, DWORD n) { return GetWindowsDirectoryW(b, n); }, u"C:\\Windows"},
      {"system", [](WCHAR* b, DWORD n) { return GetSystemDirectoryW(b, n); }, u"C:\\Windows\\system32"},
      {"temp", [](WCHAR* b, DWORD n) { return GetTempPathW(n, b); }, u"C:\\Users\\kim\\AppData\\Local\\Temp\\"},
      {"full path", [](WCHAR* b, DWORD n) { return GetFullPathNameW(u"C:\\a\\..\\b\\.\\c.txt", n, b, nullptr); }, u"C:\\b\\c.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const DWORD len = static_cast<DWORD>(c.expected.size());
    WCHAR buf[MAX_PATH];
    // The filler makes a write into a buffer that is too small visible, even if it is a single NUL
    // at the start.
    std::fill(std::begin(buf), std::end(buf), u'#');
    EXPECT_EQ(c.call(buf, len), len + 1);  // one short: the size with the NUL
    EXPECT_EQ(buf[0], u'#');
    EXPECT_EQ(c.call(nullptr, 0), len + 1);
    EXPECT_EQ(c.call(buf, len + 1), len);  // exact fit: the length
    EXPECT_EQ(std::u16string(buf), c.expected);
    EXPECT_EQ(c.call(buf, MAX_PATH), len);
  }
  // The standard folders exist for the user.
  EXPECT_TRUE(fs::is_directory(root() / "drive_c/Users/kim/AppData/Local/Temp"));
  EXPECT_TRUE(fs::is_directory(root() / "drive_c/Windows/System32/spool/drivers/x64/3"));
  WCHAR path[MAX_PATH];
  ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
  EXPECT_EQ(std::u16string(path), u"C:\\Users\\kim\\Documents");
  EXPECT_TRUE(PathFileExistsW(path));
  ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, path, CSIDL_PROGRAM_FILES, FALSE));
  EXPECT_EQ(std::u16string(path), u"C:\\Program Files");
  ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_COMMON_DOCUMENTS, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
  EXPECT_TRUE(PathFileExistsW(path));
  EXPECT_EQ(SHGetFolderPathW(nullptr, 0x7F, nullptr, SHGFP_TYPE_CURRENT, path), E_INVALIDARG);
  // A user name of 300 characters pushes the folder path beyond the `MAX_PATH` buffer. These calls
  // take no size, so they must fail with an empty string instead of writing past the end.
  sandbox_.Set("user", std::string(300, 'u'));
  EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, path),
            HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE));
  EXPECT_EQ(path[0], 0);
}

TEST_F(FilesTest, FullPathReportsItsFilePart) {
  WCHAR buf[MAX_PATH];
  WCHAR* part = nullptr;
  // 15 is the 7 characters of `C:\dir\` and the 8 of `name.ini`. The returned pointer leads into
  // `buf`, so it is good only as long as the buffer holds this result.
  ASSERT_EQ(GetFullPathNameW(u"C:\\dir\\name.ini", MAX_PATH, buf, &part), 15u);
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(std::u16string(part), u"name.ini");
  ASSERT_EQ(GetFullPathNameW(u"C:\\dir\\", MAX_PATH, buf, &part), 7u);
  // The pointer still held a value from the call before, so null here shows that the call clears
  // it when the path ends in a backslash.
  EXPECT_EQ(part, nullptr);
}

// The current directory is kept in the caller's spelling, while files made through it land in the
// folder as spelled on disk: the text reads `c:\work`, the file appears in `Work`.
TEST_F(FilesTest, RelativePathsFollowTheCurrentDirectory) {
  fs::create_directories(Linux(u"C:\\Work\\Sub"));
  ASSERT_TRUE(SetCurrentDirectoryW(u"c:\\work\\"));
  WCHAR buf[MAX_PATH];
  ASSERT_EQ(GetCurrentDirectoryW(MAX_PATH, buf), 7u);
  EXPECT_EQ(std::u16string(buf), u"c:\\work");  // as given, without the trailing backslash
  HANDLE h = CreateFileW(u"sub\\..\\rel.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  EXPECT_TRUE(fs::exists(root() / "drive_c/Work/rel.txt"));
  // A leading backslash takes just the drive from the current directory. `C:rel` is relative to
  // the current directory because that is on C:, whereas `D:rel` starts at the root of D:.
  struct Case {
    std::u16string in, expected;
  } cases[] = {
      {u"x.txt", u"c:\\work\\x.txt"},
      {u"..\\y", u"c:\\y"},
      {u"\\z", u"c:\\z"},
      {u"C:rel", u"c:\\work\\rel"},
      {u"D:rel", u"D:\\rel"},
      {u"C:", u"c:\\work"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.in));
    ASSERT_GT(GetFullPathNameW(c.in.c_str(), MAX_PATH, buf, nullptr), 0u);
    EXPECT_EQ(std::u16string(buf), c.expected);
  }
  EXPECT_FALSE(SetCurrentDirectoryW(u"C:\\Work\\none"));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  Put(u"C:\\Work\\file", "x");
  EXPECT_FALSE(SetCurrentDirectoryW(u"C:\\Work\\file"));
  EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
}

// The number passed in selects the behaviour. Zero makes the call pick a number, create the file
// and return the number; any other value is put into the name as given, and no file is made.
TEST_F(FilesTest, TempFileNamesAreUniqueAndMadeWhenAsked) {
  WCHAR temp[MAX_PATH];
  ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
  WCHAR name[MAX_PATH];
  UINT number = GetTempFileNameW(temp, u"kvxyz", 0, name);
  ASSERT_NE(number, 0u);
  std::u16string made(name);
  std::u16string dir(temp);
  // Three characters of the prefix are used, so `kvxyz` shows up as `kvx`. The offset of 3 below
  // skips exactly those.
  ASSERT_TRUE(made.starts_with(dir + u"kvx"));
  std::u16string tail = made.substr(dir.size() + 3);
  ASSERT_EQ(tail.size(), 8u);  // four hex digits and ".tmp"
  EXPECT_EQ(tail.substr(4), u".tmp");
  // The four hex digits in the name must be the returned number, so a caller can rebuild the name
  // from it.
  EXPECT_EQ(std::stoul(pal::ToUtf8(tail.substr(0, 4)), nullptr, 16), number);
  EXPECT_TRUE(PathFileExistsW(name));

  EXPECT_EQ(GetTempFileNameW(u"C:\\Windows", u"DXD", 0x1A2B, name), 0x1A2Bu);
  EXPECT_EQ(std::u16string(name), u"C:\\Windows\\DXD1A2B.tmp");
  EXPECT_FALSE(PathFileExistsW(name));  // a given number makes no file

  EXPECT_EQ(GetTempFileNameW(u"C:\\no\\such", u"kv", 0, name), 0u);
  EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
  EXPECT_EQ(GetTempFileNameW(std::u16string(300, u'a').c_str(), u"kv", 0, name), 0u);
  EXPECT_EQ(GetLastError(), ERROR_BUFFER_OVERFLOW);

  // Threads asking at once each get a file of their own.
  std::vector<std::u16string> names(8 * 40);
  std::vector<std::thread> threads;
  // Eight threads ask for 40 names each and write to slots of their own: thread 2, turn 5 uses
  // index 85. The vector has its full size beforehand and never grows, so no lock is needed.
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 40; ++i) {
        WCHAR n[MAX_PATH];
        // A failed call leaves its slot empty rather than asserting inside the thread; the check
        // for an empty name after the loop reports it.
        if (GetTempFileNameW(temp, u"KVP", 0, n)) names[t * 40 + i] = n;
      }
    });
  for (auto& th : threads) th.join();
  // The set folds duplicates, so a name given out twice makes it smaller than 320. A single
  // failure would add one empty string and keep the size at 320, which is why the empty name is
  // checked separately.
  std::set<std::u16string> distinct(names.begin(), names.end());
  EXPECT_EQ(distinct.size(), names.size());
  EXPECT_FALSE(distinct.contains(u""));
}

TEST_F(FilesTest, FileTimesComeFromTheFileAndCanBeSet) {
  HANDLE h = CreateFileW(u"C:\\t.txt", GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // 2020-01-02 03:04:05.5 UTC in 100 ns ticks since 1601.
  const ULONGLONG ticks = (1577934245ULL + 11644473600ULL) * 10000000ULL + 5000000ULL;
  // `FILETIME` holds the low half first. The cast keeps the low 32 bits and the shift brings down
  // the high ones; swapped halves would give a wholly different time.
  FILETIME set{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  // The null arguments leave creation and access times as they are, so the creation time read back
  // must still be later than the write time set here.
  ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &set));
  FILETIME created{}, accessed{}, written{};
  ASSERT_TRUE(GetFileTime(h, &created, &accessed, &written));
  EXPECT_EQ(CompareFileTime(&written, &set), 0);
  EXPECT_EQ(CompareFileTime(&created, &set), 1);  // made now, after 2020
  EXPECT_EQ(CompareFileTime(&set, &created), -1);
  CloseHandle(h);
  WIN32_FIND_DATAW data;
  HANDLE f = FindFirstFileW(u"C:\\T.TXT", &data);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  // Read by name after the handle was closed, so the time must have been stored with the file, and
  // closing a writable handle must not have renewed it.
  EXPECT_EQ(CompareFileTime(&data.ftLastWriteTime, &set), 0);
  FindClose(f);
}

TEST_F(FilesTest, ShellPathHelpers) {
  // The second part decides how much of the first survives: a full path replaces it, a leading
  // backslash keeps just the drive, and `.` and `..` are resolved in the result.
  struct Combine {
    std::u16string dir, file, expected;
  } combines[] = {
      {u"C:\\dir", u"file.txt", u"C:\\dir\\file.txt"},
      {u"C:\\dir\\", u"file.txt", u"C:\\dir\\file.txt"},
      {u"C:\\dir", u"..\\up.txt", u"C:\\up.txt"},
      {u"C:\\dir", u".\\here", u"C:\\dir\\here"},
      {u"C:\\dir", u"D:\\abs", u"D:\\abs"},
      {u"C:\\dir\\sub", u"\\rooted", u"C:\\rooted"},
      {u"C:\\dir", u"", u"C:\\dir"},
      {u"\\\\srv\\share", u"f", u"\\\\srv\\share\\f"},
  };
  for (const Combine& c : combines) {
    SCOPED_TRACE(pal::ToUtf8(c.dir + u" + " + c.file));
    WCHAR out[MAX_PATH];
    // Success returns the output buffer itself, which lets callers use the call inside an
    // expression. Failure returns null and empties the buffer, as the overlong name below shows.
    ASSERT_EQ(PathCombineW(out, c.dir.c_str(), c.file.c_str()), out);
    EXPECT_EQ(std::u16string(out), c.expected);
  }
  WCHAR out[MAX_PATH];
  EXPECT_EQ(PathCombineW(out, u"C:\\dir", std::u16string(300, u'x').c_str()), nullptr);
  EXPECT_EQ(out[0], 0);

  // Unlike combining, appending puts `\name` below the folder instead of at the root of the drive.
  // On failure the path stays whole: 6 + 1 + 270 characters don't fit, and `C:\dir` is still there
  // afterwards.
  struct Append {
    std::u16string path, more, expected;
    bool ok;
  } appends[] = {
      {u"C:\\Program Files\\Orb", u"setup.ini", u"C:\\Program Files\\Orb\\setup.ini", true},
      {u"C:\\dir\\", u"\\name", u"C:\\dir\\name", true},  // a leading backslash does not root it
      {u"C:\\dir", std::u16string(270, u'n'), u"C:\\dir", false},
  };
  for (const Append& a : appends) {
    SCOPED_TRACE(pal::ToUtf8(a.path));
    WCHAR buf[MAX_PATH];
    // The call edits its buffer in place, so each row works on a copy with room to grow. The
    // copied range leaves out the terminator, which is added by hand.
    std::copy(a.path.begin(), a.path.end(), buf);
    buf[a.path.size()] = 0;
    EXPECT_EQ(PathAppendW(buf, a.more.c_str()), a.ok);
    EXPECT_EQ(std::u16string(buf), a.expected);
  }

  // Cuts the last part but keeps a root intact: `C:\file.exe` becomes `C:\` with its backslash,
  // and `C:\` itself is reported as unchanged. For `C:\dir\` just the trailing backslash goes, and
  // a bare file name leaves an empty string, which still counts as a change.
  struct Remove {
    std::u16string path, expected;
    bool changed;
  } removes[] = {
      {u"C:\\dir\\file.exe", u"C:\\dir", true},
      {u"C:\\file.exe", u"C:\\", true},
      {u"C:\\", u"C:\\", false},
      {u"C:\\dir\\", u"C:\\dir", true},
      {u"file.exe", u"", true},
      {u"\\\\srv\\share\\f", u"\\\\srv\\share", true},
  };
  for (const Remove& r : removes) {
    SCOPED_TRACE(pal::ToUtf8(r.path));
    WCHAR buf[MAX_PATH];
    std::copy(r.path.begin(), r.path.end(), buf);
    buf[r.path.size()] = 0;
    EXPECT_EQ(PathRemoveFileSpecW(buf), r.changed);
    EXPECT_EQ(std::u16string(buf), r.expected);
  }
}

}  // namespace
