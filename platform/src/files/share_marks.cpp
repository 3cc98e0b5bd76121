// Share modes across processes. Each handle with data access holds marks on
// its file: open-file-description locks on bytes far beyond any data, one per
// kind of access it has and one per kind it denies to others. A new open looks
// for a mark that refuses it, under a short exclusive gate so that two opens
// cannot pass the check together. The marks go with the handle's descriptor.
#include <cerrno>
#include <climits>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "file_object.h"

namespace pal::files {
namespace {

constexpr off_t kMarkBase = LLONG_MAX - 16;
constexpr DWORD kKinds[] = {kAccessRead, kAccessWrite, kAccessDelete};
constexpr DWORD kShareOf[] = {FILE_SHARE_READ, FILE_SHARE_WRITE, FILE_SHARE_DELETE};

off_t AccessMark(int kind) { return kMarkBase + kind; }
off_t DenyMark(int kind) { return kMarkBase + 3 + kind; }

bool HeldByOthers(int fd, off_t at) {
  struct flock probe = {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  probe.l_start = at;
  probe.l_len = 1;
  if (::fcntl(fd, F_OFD_GETLK, &probe) != 0) return false;
  return probe.l_type != F_UNLCK;
}

bool Mark(int fd, off_t at) {
  struct flock lock = {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = at;
  lock.l_len = 1;
  return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// A descriptor of its own on the file behind `fd`, readable whatever `fd` is.
int Reopen(int fd) {
  std::string self = "/proc/self/fd/" + std::to_string(fd);
  return ::open(self.c_str(), O_RDONLY | O_CLOEXEC);
}

class Gate {
 public:
  explicit Gate(int fd) : fd_(fd) {
    while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  ~Gate() { ::flock(fd_, LOCK_UN); }
  Gate(const Gate&) = delete;
  Gate& operator=(const Gate&) = delete;

 private:
  int fd_;
};

}  // namespace

int AcquireShareMarks(int fd, DWORD access, DWORD share) {
  if (access == 0) return -1;  // attributes only: no share mode to keep or check
  int marks = Reopen(fd);
  if (marks < 0) return -1;  // the layer's own table still guards this process
  Gate gate(marks);
  for (int k = 0; k < 3; ++k) {
    bool refused = ((access & kKinds[k]) && HeldByOthers(marks, DenyMark(k))) ||
                   (!(share & kShareOf[k]) && HeldByOthers(marks, AccessMark(k)));
    if (refused) {
      ::close(marks);
      return kShareConflict;
    }
  }
  for (int k = 0; k < 3; ++k) {
    if (access & kKinds[k]) Mark(marks, AccessMark(k));
    if (!(share & kShareOf[k])) Mark(marks, DenyMark(k));
  }
  return marks;
}

bool OthersDenyDelete(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  bool denied = HeldByOthers(fd, DenyMark(2));
  ::close(fd);
  return denied;
}

}  // namespace pal::files
