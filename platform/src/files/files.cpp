// CreateFileW and the calls on file handles: reading, writing, the file
// pointer, sizes, flushing and file times; the open-file table behind share
// modes.
#include <cerrno>
#include <climits>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "../security/security_map.h"
#include "file_object.h"
#include "../setupapi/usb_device.h"
#include "names.h"
#include "pal/codepage.h"
#include "pal/errors.h"
#include "pal/files.h"
#include "pal/strings.h"

namespace pal::files {
namespace {

// The open handles on one file in this process. The pointers do not own: AdmitOpen enters them,
// and the destructor of FileObject takes them out before the object's memory goes.
struct OpenFile {
  std::vector<FileObject*> handles;
  // Set by the close of a handle opened for deletion on close: the file goes
  // when its last handle does.
  bool delete_pending = false;
  std::filesystem::path path;
};

struct OpenFiles {
  std::mutex mutex;
  // Keyed by device and inode rather than by path, so two names of one file, such as hard links,
  // share an entry and their share modes meet.
  std::map<std::pair<dev_t, ino_t>, OpenFile> files;
};

OpenFiles& Open() {
  // Allocated once and never freed, so a FileObject destroyed late in process exit still finds a
  // live table and mutex.
  static OpenFiles* table = new OpenFiles;
  return *table;
}

// A handle without read, write or delete access (attributes only) neither
// checks nor holds a share mode, as on Windows.
bool Conflicts(DWORD access, DWORD share, const FileObject& other) {
  if (access == 0 || other.access == 0) return false;
  // The first three tests hold the new access against what the other handle shares, the next three
  // the reverse. Say the other handle reads and shares only reading: a new open for writing fails
  // the second test. A new open for reading that shares nothing passes the first three and fails
  // the fourth, because the other handle is already reading.
  if ((access & kAccessRead) && !(other.share & FILE_SHARE_READ)) return true;
  if ((access & kAccessWrite) && !(other.share & FILE_SHARE_WRITE)) return true;
  if ((access & kAccessDelete) && !(other.share & FILE_SHARE_DELETE)) return true;
  if ((other.access & kAccessRead) && !(share & FILE_SHARE_READ)) return true;
  if ((other.access & kAccessWrite) && !(share & FILE_SHARE_WRITE)) return true;
  if ((other.access & kAccessDelete) && !(share & FILE_SHARE_DELETE)) return true;
  return false;
}

}  // namespace

// The caller fills in fd, dev, ino, access and share first. The table keeps the address of the
// object, so it must stay in place until its destructor runs. Check and entry happen under one
// lock, so two threads cannot both pass the check and then conflict.
bool AdmitOpen(FileObject& object) {
  OpenFiles& t = Open();
  std::lock_guard lock(t.mutex);
  OpenFile& file = t.files[{object.dev, object.ino}];
  for (const FileObject* other : file.handles)
    if (Conflicts(object.access, object.share, *other)) return false;
  if (object.fd >= 0) {
    // Handles of this process are checked first, then those of other processes through the marks.
    // A result of -1 is no failure: the open goes on without marks, and the destructor skips the
    // close.
    int marks = AcquireShareMarks(object.fd, object.access, object.share);
    if (marks == kShareConflict) {
      // The lookup above may have just created this entry. Left without handles, it would stay in
      // the table, since entries are otherwise erased when their last handle closes.
      if (file.handles.empty()) t.files.erase({object.dev, object.ino});
      return false;
    }
    object.marks_fd = marks;
  }
  file.handles.push_back(&object);
  return true;
}

bool MayDelete(const std::filesystem::path& path, dev_t dev, ino_t ino) {
  {
    // The block ends the lock before OthersDenyDelete looks at other processes, so the table is
    // not held during that work. Handles opened for attributes only do not count here, as in
    // Conflicts.
    OpenFiles& t = Open();
    std::lock_guard lock(t.mutex);
    auto it = t.files.find({dev, ino});
    if (it != t.files.end())
      for (const FileObject* other : it->second.handles)
        if (other->access != 0 && !(other->share & FILE_SHARE_DELETE)) return false;
  }
  return !OthersDenyDelete(path);
}

FileObject::~FileObject() {
  // What to delete is decided under the lock, but the file system calls wait until it is released.
  bool remove = false;
  std::filesystem::path doomed;
  // Both numbers are zero when the object never got into the table: the open failed early, or
  // CreateFileImpl reset them after AdmitOpen refused it.
  if (ino != 0 || dev != 0) {
    OpenFiles& t = Open();
    std::lock_guard lock(t.mutex);
    auto it = t.files.find({dev, ino});
    if (it != t.files.end()) {
      OpenFile& file = it->second;
      std::erase(file.handles, this);
      // The first closing handle that asks for deletion sets the path; later ones leave it. With A
      // opened for deletion on close and B not, closing A only marks the entry, as B is still
      // listed. Closing B empties the list and the file is removed.
      if (delete_on_close && !file.delete_pending) {
        file.delete_pending = true;
        file.path = path;
      }
      if (file.handles.empty()) {
        remove = file.delete_pending;
        doomed = file.path;
        t.files.erase(it);
      }
    }
  }
  if (remove) {
    // Only if the name still leads to this file: it may have been replaced.
    struct stat st;
    // This runs before fd is closed below. While the descriptor is open the inode number cannot
    // pass to a new file, so equal numbers do mean the same file.
    if (::stat(doomed.c_str(), &st) == 0 && st.st_dev == dev && st.st_ino == ino) ::unlink(doomed.c_str());
  }
  if (marks_fd >= 0) ::close(marks_fd);
  if (fd >= 0) ::close(fd);
}

FILETIME ToFileTime(const timespec& ts) {
  constexpr int64_t kEpochDelta = 11644473600LL;  // seconds from 1601 to 1970
  // Seconds are moved to the 1601 epoch, then counted in 100 ns ticks: Linux time 0 gives
  // 116444736000000000. Nanoseconds below a full tick are dropped, so 199 ns counts as 1 tick.
  // Times before 1601 become 0, as the unsigned halves cannot hold a negative count.
  int64_t ticks = (static_cast<int64_t>(ts.tv_sec) + kEpochDelta) * 10000000LL + ts.tv_nsec / 100;
  if (ticks < 0) ticks = 0;
  return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFF), static_cast<DWORD>(static_cast<uint64_t>(ticks) >> 32)};
}

timespec FromFileTime(const FILETIME& ft) {
  constexpr int64_t kEpochDelta = 11644473600LL;
  uint64_t ticks = (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  timespec ts;
  // The division is unsigned and the epoch is subtracted afterwards as a signed value, so dates
  // between 1601 and 1970 give negative seconds. The remainder stays between 0 and 9999999 ticks,
  // so tv_nsec is never negative: 15000000 ticks are 1 second after 1601 and 500000000 ns.
  ts.tv_sec = static_cast<time_t>(static_cast<int64_t>(ticks / 10000000ULL) - kEpochDelta);
  ts.tv_nsec = static_cast<long>((ticks % 10000000ULL) * 100);
  return ts;
}

DWORD AttributesOf(const struct stat& st) {
  DWORD attributes = 0;
  if (S_ISDIR(st.st_mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
  if (!(st.st_mode & S_IWUSR)) attributes |= FILE_ATTRIBUTE_READONLY;
  // FILE_ATTRIBUTE_NORMAL stands only alone, so it is returned just when no other bit is set.
  return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

namespace {

// Hidden, system and a folder's read-only have no home in Linux permissions;
// they are kept as an extended attribute, a decimal number.
constexpr char kKeptName[] = "user.pal.attributes";

// A file's read-only state is left out because its write permission already carries it; kept
// twice, the two could disagree.
DWORD KeptBits(bool folder) {
  return FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | (folder ? FILE_ATTRIBUTE_READONLY : 0);
}

DWORD ParseKept(const char* text, ssize_t n) {
  DWORD value = 0;
  for (ssize_t i = 0; i < n; ++i) {
    // One character that is no digit voids the whole value, so damaged text counts as no kept
    // attributes rather than as some of them.
    if (text[i] < '0' || text[i] > '9') return 0;
    value = value * 10 + static_cast<DWORD>(text[i] - '0');
  }
  return value;
}

}  // namespace

DWORD AttributesOf(const std::filesystem::path& path, const struct stat& st) {
  char text[16];
  // Sixteen bytes hold any DWORD in decimal, which takes at most ten digits. A longer value makes
  // getxattr fail, and like a missing attribute that counts as nothing kept.
  ssize_t n = ::getxattr(path.c_str(), kKeptName, text, sizeof text);
  // The mask applies on reading too, so a stored value can add only hidden, system and, for a
  // folder, read-only, whatever else its number contains.
  DWORD kept = n > 0 ? ParseKept(text, n) & KeptBits(S_ISDIR(st.st_mode)) : 0;
  if (!kept) return AttributesOf(st);
  // NORMAL has to go once another bit joins. A writable file kept as hidden has 0x80 from its
  // status and 0x2 from the attribute, and the result is 0x2.
  return (AttributesOf(st) & ~FILE_ATTRIBUTE_NORMAL) | kept;
}

bool KeepAttributes(const std::filesystem::path& path, bool folder, DWORD attributes) {
  const DWORD kept = attributes & KeptBits(folder);
  const std::string text = std::to_string(kept);
  // With nothing to keep, the attribute is removed instead of stored as "0". Then a missing
  // attribute, or a file system without them, is success, because the wanted state already holds.
  // Hidden and system together are stored as "6".
  auto write = [&] {
    if (kept) return ::setxattr(path.c_str(), kKeptName, text.data(), text.size(), 0) == 0;
    return ::removexattr(path.c_str(), kKeptName) == 0 || errno == ENODATA || errno == ENOTSUP;
  };
  if (write()) return true;
  // A read-only file's attributes need its write permission for a moment.
  struct stat st;
  // Writing a user attribute needs write permission on the file. The mode is widened only after
  // EACCES and only where the owner's write bit is missing; the original mode is put back whether
  // or not the second attempt works.
  if (errno == EACCES && ::stat(path.c_str(), &st) == 0 && !(st.st_mode & S_IWUSR) &&
      ::chmod(path.c_str(), (st.st_mode & 07777) | S_IWUSR) == 0) {
    const bool ok = write();
    // Saved before the mode is restored, as that chmod may overwrite errno and the caller would
    // get the wrong error.
    const int error = errno;
    ::chmod(path.c_str(), st.st_mode & 07777);
    if (ok) return true;
    errno = error;
  }
  SetLastError(errno == ENOTSUP ? ERROR_NOT_SUPPORTED : ErrorFromErrno(errno));
  return false;
}

void CopyKeptAttributes(int from_fd, int to_fd) {
  char text[16];
  // When the source has no kept attributes, those of the target are removed, so the target does
  // not keep old ones. Failures are ignored: a copy does not fail over these attributes.
  ssize_t n = ::fgetxattr(from_fd, kKeptName, text, sizeof text);
  if (n > 0)
    ::fsetxattr(to_fd, kKeptName, text, static_cast<size_t>(n), 0);
  else
    ::fremovexattr(to_fd, kKeptName);
}

FILETIME CreationTimeOf(const std::filesystem::path& path, const struct stat& st) {
  struct statx sx;
  // Success of statx is not enough: a file system without birth times leaves STATX_BTIME out of
  // the returned mask, and the field must then not be used.
  if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME))
    return ToFileTime(timespec{static_cast<time_t>(sx.stx_btime.tv_sec), static_cast<long>(sx.stx_btime.tv_nsec)});
  return ToFileTime(st.st_ctim);
}

DWORD MissingFileError(const std::filesystem::path& path) {
  struct stat st;
  // A parent that exists but is not a folder counts as a missing path.
  if (::stat(path.parent_path().c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return ERROR_FILE_NOT_FOUND;
  return ERROR_PATH_NOT_FOUND;
}

namespace {

// Reduces the Windows rights to the three bits that share modes know: GENERIC_READ with DELETE
// gives 0x1 | 0x4 = 0x5. Deletion on close counts as delete access even when DELETE was not asked
// for, so handles that do not share delete refuse it. A result of 0 means attributes only.
DWORD DataAccess(DWORD desired, DWORD flags) {
  DWORD access = 0;
  if (desired & (GENERIC_READ | GENERIC_ALL | FILE_READ_DATA)) access |= kAccessRead;
  if (desired & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA)) access |= kAccessWrite;
  if ((desired & (DELETE | GENERIC_ALL)) || (flags & FILE_FLAG_DELETE_ON_CLOSE)) access |= kAccessDelete;
  return access;
}

// The caller holds the returned pointer for the whole call, so the object, and with it the
// descriptor, stays open even if another thread closes the handle meanwhile.
std::shared_ptr<FileObject> FileOf(HANDLE handle) {
  auto file = pal::LookupHandle<FileObject>(handle);
  if (!file) SetLastError(ERROR_INVALID_HANDLE);
  return file;
}

HANDLE CreateFileImpl(LPCWSTR name, DWORD desired, DWORD share, const SECURITY_ATTRIBUTES* sa, DWORD disposition,
                      DWORD flags) {
  if (!name) return Fail(ERROR_PATH_NOT_FOUND, INVALID_HANDLE_VALUE);
  if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING) return Fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
  DWORD access = DataAccess(desired, flags);
  // TRUNCATE_EXISTING needs write access, unlike CREATE_ALWAYS, which may empty a file for a
  // handle that cannot write.
  if (disposition == TRUNCATE_EXISTING && !(access & kAccessWrite)) return Fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
  // A descriptor with a DACL decides the mode of a file this call creates.
  int mode = pal::security::kNoDacl;
  if (sa && sa->lpSecurityDescriptor) mode = pal::security::ModeOfDescriptor(sa->lpSecurityDescriptor);
  // A descriptor that permission bits cannot express fails the call before anything is created,
  // rather than giving a file with other rights than asked.
  if (mode == pal::security::kNotExpressible) return Fail(ERROR_INVALID_SECURITY_DESCR, INVALID_HANDLE_VALUE);
  std::filesystem::path path;
  if (DWORD err = MapPath(pal::WideView(name), path); err != ERROR_SUCCESS) return Fail(err, INVALID_HANDLE_VALUE);

  struct stat st;
  bool exists = ::stat(path.c_str(), &st) == 0;
  // ENOTDIR means that a part of the path before the last is a file, so the path is wrong and not
  // just the name.
  if (!exists && errno == ENOTDIR) return Fail(ERROR_PATH_NOT_FOUND, INVALID_HANDLE_VALUE);
  if (exists && S_ISDIR(st.st_mode)) {
    // A folder opens only for its attributes and times, and only when asked so.
    if (!(flags & FILE_FLAG_BACKUP_SEMANTICS) || disposition == CREATE_NEW || disposition == CREATE_ALWAYS ||
        disposition == TRUNCATE_EXISTING)
      return Fail(disposition == CREATE_NEW ? ERROR_FILE_EXISTS : ERROR_ACCESS_DENIED, INVALID_HANDLE_VALUE);
  }
  if (exists && disposition == CREATE_NEW) return Fail(ERROR_FILE_EXISTS, INVALID_HANDLE_VALUE);
  if (!exists && (disposition == OPEN_EXISTING || disposition == TRUNCATE_EXISTING))
    return Fail(MissingFileError(path), INVALID_HANDLE_VALUE);
  bool read_only = exists && !S_ISDIR(st.st_mode) && !(st.st_mode & S_IWUSR);
  bool truncates = exists && (disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING);
  // Checked here because Linux would let some of this pass: removing a name depends on the
  // folder's permissions, not the file's. Emptying is refused as well, even when the handle asks
  // only to read.
  if (read_only && ((access & (kAccessWrite | kAccessDelete)) || truncates))
    return Fail(ERROR_ACCESS_DENIED, INVALID_HANDLE_VALUE);

  auto object = std::make_shared<FileObject>();
  object->path = path;
  object->access = access;
  object->share = share & (FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
  object->delete_on_close = (flags & FILE_FLAG_DELETE_ON_CLOSE) != 0;

  // Opens for attributes or deletion only still need a descriptor for the status and time calls,
  // so they get a read-only one. What the handle may do is decided by `access`: ReadFile refuses
  // such a handle although the descriptor could read.
  int oflags = O_CLOEXEC;
  if (exists && S_ISDIR(st.st_mode)) oflags |= O_RDONLY | O_DIRECTORY;
  else if ((access & kAccessRead) && (access & kAccessWrite)) oflags |= O_RDWR;
  else if (access & kAccessWrite) oflags |= O_WRONLY;
  else oflags |= O_RDONLY;
  // Appending without the right to write data puts every write at the end.
  if ((desired & FILE_APPEND_DATA) && !(desired & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA))) oflags |= O_APPEND;
  // O_EXCL makes the create fail if the file has appeared since the stat above, so `exists` stays
  // true to what this call did.
  if (!exists) oflags |= O_CREAT | O_EXCL;

  // The mode goes with the create itself, so the file is never open to more
  // users than the descriptor names, not even before a later change.
  int fd = ::open(path.c_str(), oflags, mode >= 0 ? static_cast<mode_t>(mode) : 0666);
  if (fd < 0) {
    int err = errno;
    if (err == EEXIST && !exists && disposition != CREATE_NEW) {
      // Made by someone else between the check and the open: open it as existing.
      fd = ::open(path.c_str(), oflags & ~(O_CREAT | O_EXCL), 0666);
      exists = fd >= 0;
    }
    if (fd < 0) {
      // In a create, ENOENT comes from a missing folder and not from the file itself, hence the
      // path error.
      if (err == ENOENT) return Fail(ERROR_PATH_NOT_FOUND, INVALID_HANDLE_VALUE);
      if (err == EEXIST) return Fail(ERROR_FILE_EXISTS, INVALID_HANDLE_VALUE);
      return Fail(ErrorFromErrno(err), INVALID_HANDLE_VALUE);
    }
  }
  // From here the object owns the descriptor, so each early return below closes it through the
  // destructor.
  object->fd = fd;
  struct stat now;
  if (::fstat(fd, &now) != 0) return Fail(ErrorFromErrno(errno), INVALID_HANDLE_VALUE);
  // Taken from the open descriptor and not from the first stat, as the name may have come to lead
  // to another file in between. Share modes must be checked on the file that is really open.
  object->dev = now.st_dev;
  object->ino = now.st_ino;
  if (!AdmitOpen(*object)) {
    if (!exists) ::unlink(path.c_str());
    object->delete_on_close = false;
    object->dev = object->ino = 0;  // never entered into the table
    return Fail(ERROR_SHARING_VIOLATION, INVALID_HANDLE_VALUE);
  }
  // Emptied only after AdmitOpen agreed, which is why the open itself goes without O_TRUNC: an
  // open refused for its share mode must leave the contents alone.
  if (truncates && ::ftruncate(fd, 0) != 0) return Fail(ErrorFromErrno(errno), INVALID_HANDLE_VALUE);
  // The umask may have taken bits the DACL grants; Windows applies none to an
  // explicit DACL. Only bits the descriptor names are given back.
  if (!exists && mode >= 0 && (now.st_mode & 07777) != static_cast<mode_t>(mode))
    ::fchmod(fd, static_cast<mode_t>(mode));
  // Applies to a newly created file only. Linux checks permissions at open, so this handle can
  // still write to the file it has just made read-only.
  if (!exists && (flags & FILE_ATTRIBUTE_READONLY)) ::fchmod(fd, now.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH));

  // Registered last, when nothing more can be refused, so a failed open never leaves a handle
  // behind.
  HANDLE handle = pal::RegisterHandle(object);
  // Windows reports that an existing file was opened or replaced.
  SetLastError(exists && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS) ? ERROR_ALREADY_EXISTS
                                                                                       : ERROR_SUCCESS);
  return handle;
}

}  // namespace
}  // namespace pal::files

using namespace pal::files;

PAL_EXPORT HANDLE CreateFileW(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES sa, DWORD disposition,
                              DWORD flags_and_attributes, HANDLE) {
  try {
    HANDLE device = INVALID_HANDLE_VALUE;
    // Device names come first. When OpenDevice takes the name, its handle is returned as it set
    // it, and the file path is not tried.
    if (name != nullptr && pal::setup::OpenDevice(name, flags_and_attributes, &device)) return device;
    return CreateFileImpl(name, access, share, sa, disposition, flags_and_attributes);
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY, INVALID_HANDLE_VALUE);
  }
}

PAL_EXPORT HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES sa, DWORD disposition,
                              DWORD flags_and_attributes, HANDLE template_file) {
  try {
    if (!name) return Fail(ERROR_PATH_NOT_FOUND, INVALID_HANDLE_VALUE);
    // A length of -1 makes the count include the ending zero: "a.txt" gives 6. The second call
    // then fills exactly that many characters, zero included.
    int n = MultiByteToWideChar(CP_ACP, 0, name, -1, nullptr, 0);
    if (n <= 0) return Fail(ERROR_INVALID_NAME, INVALID_HANDLE_VALUE);
    std::u16string wide(static_cast<size_t>(n), u'\0');
    MultiByteToWideChar(CP_ACP, 0, name, -1, wide.data(), n);
    return CreateFileW(wide.c_str(), access, share, sa, disposition, flags_and_attributes, template_file);
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY, INVALID_HANDLE_VALUE);
  }
}

PAL_EXPORT BOOL ReadFile(HANDLE handle, LPVOID buffer, DWORD to_read, LPDWORD read, LPOVERLAPPED overlapped) {
  try {
    BOOL result = FALSE;
    // Devices are asked first because their handles are not looked up as files; FileOf would
    // report them as invalid.
    if (pal::setup::DeviceRead(handle, buffer, to_read, read, overlapped, &result)) return result;
    // Set before the checks, so a call refused below reports 0 bytes rather than what the variable
    // held before.
    if (read) *read = 0;
    auto file = FileOf(handle);
    if (!file) return FALSE;
    if (!read && !overlapped) return Fail(ERROR_INVALID_PARAMETER, FALSE);
    if (!(file->access & kAccessRead)) return Fail(ERROR_ACCESS_DENIED, FALSE);
    if (to_read && !buffer) return Fail(ERROR_NOACCESS, FALSE);
    auto* out = static_cast<char*>(buffer);
    // The two halves form one 64-bit offset: OffsetHigh 1 and Offset 0 mean byte 4294967296.
    // Without an overlapped structure, -1 selects read() at the file pointer; pread() leaves that
    // pointer where it is.
    off_t offset = overlapped ? static_cast<off_t>((static_cast<uint64_t>(overlapped->OffsetHigh) << 32) | overlapped->Offset) : -1;
    DWORD done = 0;
    // One read may return less than asked, so the loop goes on until the buffer is full or the
    // file ends. Asked for 100 bytes with 30 left, it gets 30, then 0, and returns TRUE with 30.
    while (done < to_read) {
      ssize_t n = offset >= 0 ? ::pread(file->fd, out + done, to_read - done, offset + done)
                              : ::read(file->fd, out + done, to_read - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        // Bytes already read before the error are reported along with the failure.
        if (read) *read = done;
        return Fail(errno == EISDIR ? ERROR_ACCESS_DENIED : ErrorFromErrno(errno), FALSE);
      }
      if (n == 0) break;
      done += static_cast<DWORD>(n);
    }
    if (read) *read = done;
    if (overlapped) overlapped->InternalHigh = done;
    // An overlapped read that starts at the end of the file reports it.
    if (overlapped && done == 0 && to_read) return Fail(ERROR_HANDLE_EOF, FALSE);
    return TRUE;  // the last error is left as it was, as Windows does
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY, FALSE);
  }
}

PAL_EXPORT BOOL WriteFile(HANDLE handle, LPCVOID buffer, DWORD to_write, LPDWORD written, LPOVERLAPPED overlapped) {
  try {
    BOOL result = FALSE;
    if (pal::setup::DeviceWrite(handle, buffer, to_write, written, overlapped, &result)) return result;
    if (written) *written = 0;
    auto file = FileOf(handle);
    if (!file) return FALSE;
    if (!written && !overlapped) return Fail(ERROR_INVALID_PARAMETER, FALSE);
    if (!(file->access & kAccessWrite)) return Fail(ERROR_ACCESS_DENIED, FALSE);
    if (to_write && !buffer) return Fail(ERROR_NOACCESS, FALSE);
    const auto* in = static_cast<const char*>(buffer);
    // The offset is chosen as in ReadFile: the structure's 64-bit value, or -1 for the file
    // pointer.
    off_t offset = overlapped ? static_cast<off_t>((static_cast<uint64_t>(overlapped->OffsetHigh) << 32) | overlapped->Offset) : -1;
    DWORD done = 0;
    while (done < to_write) {
      ssize_t n = offset >= 0 ? ::pwrite(file->fd, in + done, to_write - done, offset + done)
                              : ::write(file->fd, in + done, to_write - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        if (written) *written = done;
        return Fail(ErrorFromErrno(errno), FALSE);
      }
      // After a short write the rest follows from where it stopped: if 60 of 100 bytes went out,
      // the next round writes 40 from in + 60. An interrupted call is repeated without counting
      // anything.
      done += static_cast<DWORD>(n);
    }
    if (written) *written = done;
    if (overlapped) overlapped->InternalHigh = done;
    return TRUE;
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY, FALSE);
  }
}

namespace {

bool Seek(HANDLE handle, int64_t distance, DWORD method, int64_t* position) {
  auto file = FileOf(handle);
  if (!file) return false;
  int whence;
  switch (method) {
    case FILE_BEGIN: whence = SEEK_SET; break;
    case FILE_CURRENT: whence = SEEK_CUR; break;
    case FILE_END: whence = SEEK_END; break;
    default: return Fail(ERROR_INVALID_PARAMETER, false);
  }
  off_t base = 0;
  // For the current position or the end, the base is read first, so the target is a plain number
  // that can be checked before the final move.
  if (whence != SEEK_SET) {
    base = ::lseek(file->fd, 0, whence);
    if (base < 0) return Fail(ErrorFromErrno(errno), false);
  }
  // Caught here to give the error Windows callers expect; lseek would only say EINVAL. From
  // position 10, a distance of -20 would lead to -10 and is refused. Moving past the end is
  // allowed.
  if ((distance < 0 && base + distance < 0)) return Fail(ERROR_NEGATIVE_SEEK, false);
  off_t target = ::lseek(file->fd, base + distance, SEEK_SET);
  if (target < 0) return Fail(ErrorFromErrno(errno), false);
  *position = target;
  return true;
}

}  // namespace

PAL_EXPORT DWORD SetFilePointer(HANDLE handle, LONG distance, PLONG distance_high, DWORD method) {
  try {
    // With a high part, the low part is unsigned; alone, it is signed. A distance of -1 with a
    // high part of 0 means 4294967295 forward, but without one it means one byte back. The casts
    // to uint32_t keep the sign of the low part from spreading into the high half.
    int64_t move = distance_high ? static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*distance_high)) << 32) |
                                                        static_cast<uint32_t>(distance))
                                 : distance;
    int64_t position = 0;
    if (!Seek(handle, move, method, &position)) return INVALID_SET_FILE_POINTER;
    // Without a place for the high part, only positions up to 0xFFFFFFFE can be returned, as
    // 0xFFFFFFFF is INVALID_SET_FILE_POINTER.
    if (!distance_high && position > 0xFFFFFFFELL) return Fail(ERROR_INVALID_PARAMETER, INVALID_SET_FILE_POINTER);
    if (distance_high) *distance_high = static_cast<LONG>(position >> 32);
    // The low part may itself be 0xFFFFFFFF, so callers tell success by the last error.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(position & 0xFFFFFFFF);
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY, INVALID_SET_FILE_POINTER);
  }
}

PAL_EXPORT BOOL SetFilePointerEx(HANDLE handle, LARGE_INTEGER distance, PLARGE_INTEGER new_position, DWORD method) {
  try {
    int64_t position = 0;
    if (!Seek(handle, distance.QuadPart, method, &position)) return FALSE;
    if (new_position) new_position->QuadPart = position;
    return TRUE;
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY, FALSE);
  }
}

PAL_EXPORT BOOL SetEndOfFile(HANDLE handle) {
  auto file = FileOf(handle);
  if (!file) return FALSE;
  if (!(file->access & kAccessWrite)) return Fail(ERROR_ACCESS_DENIED, FALSE);
  // The file pointer becomes the new end. Before the old end the file is cut; beyond it the file
  // grows, and the added part reads as zeros.
  off_t here = ::lseek(file->fd, 0, SEEK_CUR);
  if (here < 0 || ::ftruncate(file->fd, here) != 0) return Fail(ErrorFromErrno(errno), FALSE);
  return TRUE;
}

PAL_EXPORT BOOL GetFileSizeEx(HANDLE handle, PLARGE_INTEGER size) {
  auto file = FileOf(handle);
  if (!file) return FALSE;
  if (!size) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  struct stat st;
  if (::fstat(file->fd, &st) != 0) return Fail(ErrorFromErrno(errno), FALSE);
  // Linux gives folders a size of their own, which depends on the file system, so a folder reports
  // 0.
  size->QuadPart = S_ISDIR(st.st_mode) ? 0 : st.st_size;
  return TRUE;
}

PAL_EXPORT DWORD GetFileSize(HANDLE handle, LPDWORD size_high) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(handle, &size)) return INVALID_FILE_SIZE;
  // A file of 5368709120 bytes gives a high part of 1 and a low part of 1073741824. Without
  // size_high, the high part is lost to the caller.
  if (size_high) *size_high = static_cast<DWORD>(static_cast<uint64_t>(size.QuadPart) >> 32);
  // A low part of 0xFFFFFFFF equals INVALID_FILE_SIZE, so the cleared last error is what tells
  // such a size from a failure.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(size.QuadPart & 0xFFFFFFFF);
}

PAL_EXPORT BOOL FlushFileBuffers(HANDLE handle) {
  auto file = FileOf(handle);
  if (!file) return FALSE;
  if (!(file->access & kAccessWrite)) return Fail(ERROR_ACCESS_DENIED, FALSE);
  if (::fsync(file->fd) != 0) return Fail(ErrorFromErrno(errno), FALSE);
  return TRUE;
}

PAL_EXPORT BOOL GetFileTime(HANDLE handle, LPFILETIME creation, LPFILETIME last_access, LPFILETIME last_write) {
  try {
    auto file = FileOf(handle);
    if (!file) return FALSE;
    struct stat st;
    if (::fstat(file->fd, &st) != 0) return Fail(ErrorFromErrno(errno), FALSE);
    if (creation) *creation = CreationTimeOf(file->path, st);
    if (last_access) *last_access = ToFileTime(st.st_atim);
    if (last_write) *last_write = ToFileTime(st.st_mtim);
    return TRUE;
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY, FALSE);
  }
}

PAL_EXPORT BOOL SetFileTime(HANDLE handle, const FILETIME*, const FILETIME* last_access, const FILETIME* last_write) {
  auto file = FileOf(handle);
  if (!file) return FALSE;
  // Linux keeps no settable creation time; it is left as it is.
  timespec times[2];
  // UTIME_OMIT makes futimens leave that time alone, so a null pointer changes nothing, and one
  // time can be set without the other.
  times[0] = last_access ? FromFileTime(*last_access) : timespec{0, UTIME_OMIT};
  times[1] = last_write ? FromFileTime(*last_write) : timespec{0, UTIME_OMIT};
  if (::futimens(file->fd, times) != 0) return Fail(ErrorFromErrno(errno), FALSE);
  return TRUE;
}

PAL_EXPORT LONG CompareFileTime(const FILETIME* a, const FILETIME* b) {
  if (!a || !b) return 0;
  // The halves are joined before comparing, so the high part decides first: high 1 with low 0 is
  // later than high 0 with low 0xFFFFFFFF. A null argument gives 0, the same as equal times.
  uint64_t x = (static_cast<uint64_t>(a->dwHighDateTime) << 32) | a->dwLowDateTime;
  uint64_t y = (static_cast<uint64_t>(b->dwHighDateTime) << 32) | b->dwLowDateTime;
  return x < y ? -1 : x > y ? 1 : 0;
}
