// RAW print jobs: a job's bytes go to a spool file while it is written; at
// its end the printer's port decides where they go (see pal/spooler.h): a
// file, the device behind a TCP/IP port, or nowhere yet.
// Jobs are kept by the process that spools them.
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <map>
#include <system_error>

#include "pal/paths.h"
#include "pal/root.h"
#include "pal/strings.h"
#include "pal/time.h"
#include "spooler_internal.h"

namespace pal::spooler {

namespace {

struct Job {
  DWORD id = 0;
  std::u16string printer, document, datatype, output_file, user, notify, port, driver;
  std::vector<BYTE> devmode;
  DWORD status = JOB_STATUS_SPOOLING;
  DWORD priority = DEF_PRIORITY;
  DWORD pages = 0;
  DWORD size = 0;
  SYSTEMTIME submitted{};
  std::filesystem::path spool;
  int fd = -1;
  // Bytes written but not yet in the spool file: a job arrives in many small
  // writes, and a system call for each would cost more than making them.
  std::vector<BYTE> pending;
  bool cancelled = false;
};

constexpr size_t kSpoolBuffer = 64 * 1024;

void DropAll();

std::map<DWORD, Job>& Jobs() {
  static auto* jobs = [] {
    // Jobs belong to the root they were spooled under.
    pal::OnRootReset(DropAll);
    return new std::map<DWORD, Job>;
  }();
  return *jobs;
}

void DropAll() {
  std::lock_guard lock(Lock());
  for (auto& [id, job] : Jobs())
    if (job.fd >= 0) close(job.fd);
  Jobs().clear();
}

std::atomic<DWORD> g_max_write{0};
std::atomic<long> g_fail_after{-1};

void Remove(Job& job) {
  if (job.fd >= 0) close(job.fd);
  std::error_code ec;
  std::filesystem::remove(job.spool, ec);
  Jobs().erase(job.id);
}

// Writes `size` bytes into the spool file; `done` tells how many got there.
bool WriteAll(int fd, const BYTE* data, size_t size, size_t* done) {
  *done = 0;
  while (*done < size) {
    ssize_t w = write(fd, data + *done, size - *done);
    if (w < 0) {
      if (errno == EINTR) continue;
      return Fail<bool>(errno == ENOSPC ? ERROR_DISK_FULL : ERROR_WRITE_FAULT);
    }
    *done += static_cast<size_t>(w);
  }
  return true;
}

// Moves the job's pending bytes into its spool file; what could not be
// written stays pending, with the error set.
bool Flush(Job& job) {
  size_t done = 0;
  const bool ok = WriteAll(job.fd, job.pending.data(), job.pending.size(), &done);
  job.pending.erase(job.pending.begin(), job.pending.begin() + static_cast<ptrdiff_t>(done));
  return ok;
}

// Where the port sends a finished job: a file named at StartDocPrinterW, or
// the port itself when it names a file. Nothing for other ports.
std::optional<std::u16string> Destination(const Job& job) {
  if (!job.output_file.empty()) return job.output_file;
  const std::u16string& p = job.port;
  bool drive_path = p.size() > 2 && p[1] == u':' && (p[2] == u'\\' || p[2] == u'/');
  bool unc_path = p.size() > 2 && p[0] == u'\\' && p[1] == u'\\';
  if (drive_path || unc_path) return p;
  return std::nullopt;
}

bool Deliver(Job& job) {
  std::optional<std::u16string> to = Destination(job);
  if (!to) return true;  // stays queued
  std::optional<std::filesystem::path> target = pal::ToLinuxPath(*to);
  bool delivered = false;
  if (target) {
    // The file appears whole or not at all: the bytes go to a file beside it
    // first, which then takes its name.
    std::filesystem::path part = *target;
    part += "." + std::to_string(job.id) + ".part";
    std::error_code ec;
    delivered = std::filesystem::copy_file(job.spool, part, std::filesystem::copy_options::overwrite_existing, ec);
    if (delivered) {
      std::filesystem::rename(part, *target, ec);
      delivered = !ec;
    }
    if (!delivered) std::filesystem::remove(part, ec);
  }
  if (!delivered) {
    job.status |= JOB_STATUS_ERROR;
    return Fail<bool>(ERROR_WRITE_FAULT);
  }
  return true;
}

// A job for the device behind its port: a Standard TCP/IP port, when the
// machine's settings let jobs reach the network ("spooler.network" on).
std::optional<TcpPortTarget> DeviceOf(const Job& job) {
  const auto network = pal::Setting("spooler.network");
  if (!network || *network != "on") return std::nullopt;
  return TcpPortTargetOf(job.port);
}

// What a device is sent of a job besides its bytes.
struct Sending {
  DWORD id = 0;
  std::filesystem::path spool;
  std::u16string user, document;
  TcpPortTarget device;
};

using Clock = std::chrono::steady_clock;

// Waits until `fd` can do `events`, at most until `deadline`.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, events, 0};
    const int n = poll(&p, 1, static_cast<int>(left.count()));
    if (n > 0) return true;
    if (n < 0 && errno != EINTR) return false;
  }
}

// A connection to a device, every step of it within its time.
class DeviceLink {
 public:
  // Connects within the connection time-out to the first address of the
  // device that answers.
  explicit DeviceLink(const TcpPortTarget& target) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* found = nullptr;
    if (getaddrinfo(pal::ToUtf8(target.host).c_str(), std::to_string(target.port).c_str(), &hints, &found) != 0)
      return;
    for (addrinfo* a = found; a && fd_ < 0; a = a->ai_next) {
      fd_ = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
      if (fd_ < 0) continue;
      int error = 0;
      socklen_t length = sizeof error;
      const bool connected = connect(fd_, a->ai_addr, a->ai_addrlen) == 0 ||
                             (errno == EINPROGRESS && WaitFor(fd_, POLLOUT, Clock::now() + kConnectTime) &&
                              getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0);
      if (!connected) {
        close(fd_);
        fd_ = -1;
      }
    }
    freeaddrinfo(found);
  }
  // Ends what was sent, then waits for the device to end the connection
  // (its answers are dropped), so that nothing sent is lost to a reset.
  ~DeviceLink() {
    if (fd_ < 0) return;
    if (shutdown(fd_, SHUT_WR) == 0) {
      const auto end = Clock::now() + kEndTime;
      char drop[512];
      while (WaitFor(fd_, POLLIN, end)) {
        const ssize_t n = recv(fd_, drop, sizeof drop, 0);
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) break;
      }
    }
    close(fd_);
  }
  DeviceLink(const DeviceLink&) = delete;
  DeviceLink& operator=(const DeviceLink&) = delete;

  bool connected() const { return fd_ >= 0; }
  bool Send(const char* data, size_t size) {
    for (size_t at = 0; at < size;) {
      const ssize_t n = send(fd_, data + at, size - at, MSG_NOSIGNAL);
      if (n > 0) {
        at += static_cast<size_t>(n);
      } else if (!(n < 0 && (errno == EINTR || ((errno == EAGAIN || errno == EWOULDBLOCK) &&
                                                WaitFor(fd_, POLLOUT, deadline_))))) {
        return false;
      }
    }
    return true;
  }
  bool Send(const std::string& text) { return Send(text.data(), text.size()); }
  bool SendFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> buffer(kSpoolBuffer);
    while (in) {
      in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
      if (!Send(buffer.data(), static_cast<size_t>(in.gcount()))) return false;
    }
    return in.eof();
  }
  // The device's one-byte answer to a line-printer command: 0 is yes.
  bool Acknowledged() {
    char answer = 1;
    for (;;) {
      if (!WaitFor(fd_, POLLIN, deadline_)) return false;
      const ssize_t n = recv(fd_, &answer, 1, 0);
      if (n == 1) return answer == 0;
      if (n == 0 || (errno != EINTR && errno != EAGAIN)) return false;
    }
  }

 private:
  static constexpr auto kConnectTime = std::chrono::seconds(5);
  static constexpr auto kSendTime = std::chrono::seconds(30);
  static constexpr auto kEndTime = std::chrono::seconds(5);
  int fd_ = -1;
  Clock::time_point deadline_ = Clock::now() + kSendTime;
};

// A name fit for a line-printer control line: no line ends, at most `room`
// bytes.
std::string ControlText(const std::u16string& text, size_t room) {
  std::string out = pal::ToUtf8(text);
  for (char& c : out)
    if (c == '\n' || c == '\r' || c == '\0') c = ' ';
  return out.substr(0, room);
}

// The job through a line-printer daemon: "receive a printer job" for the
// port's queue, the control file, then the data file (the spool file).
bool SendByLpr(DeviceLink& link, const Sending& job) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(job.spool, ec);
  if (ec) return false;
  std::string host = ControlText(MachineName(), 64);
  host.erase(0, host.find_first_not_of('\\'));
  if (host.empty()) host = "localhost";
  host = host.substr(0, 31);
  char number[4];
  std::snprintf(number, sizeof number, "%03u", job.id % 1000);
  const std::string data_name = std::string("dfA") + number + host, control_name = std::string("cfA") + number + host;
  const std::string document = ControlText(job.document, 99);
  const std::string control = "H" + host + "\nP" + ControlText(job.user, 31) + "\nJ" + document + "\nl" + data_name +
                              "\nU" + data_name + "\nN" + document + "\n";
  const char none[1] = {0};
  return link.Send("\x02" + ControlText(job.device.queue, 255) + "\n") && link.Acknowledged() &&
         link.Send("\x02" + std::to_string(control.size()) + " " + control_name + "\n") && link.Acknowledged() &&
         link.Send(control) && link.Send(none, 1) && link.Acknowledged() &&
         link.Send("\x03" + std::to_string(size) + " " + data_name + "\n") && link.Acknowledged() &&
         link.SendFile(job.spool) && link.Send(none, 1) && link.Acknowledged();
}

// Sends the job to the device behind its port; true when the device took
// every byte.
bool SendToDevice(const Sending& job) {
  DeviceLink link(job.device);
  if (!link.connected()) return false;
  if (job.device.protocol == PROTOCOL_LPR_TYPE) return SendByLpr(link, job);
  return link.SendFile(job.spool);
}

Job* ActiveJob(PrinterHandle* h) {
  auto it = Jobs().find(h->job);
  if (!h->job || it == Jobs().end()) return Fail<Job*>(ERROR_SPL_NO_STARTDOC);
  return &it->second;
}

// The printer handle given and the job it is writing; null with the error
// set when the handle is not one or writes no job.
Job* WritingJob(HANDLE printer, PrinterHandle** handle) {
  *handle = HandleOf(printer);
  return *handle ? ActiveJob(*handle) : nullptr;
}

}  // namespace

void SetWriteFaults(DWORD max_bytes, long fail_after) {
  g_max_write = max_bytes;
  g_fail_after = fail_after;
}

std::filesystem::path SpoolFileOf(DWORD job_id) {
  std::lock_guard lock(Lock());
  auto it = Jobs().find(job_id);
  if (it == Jobs().end()) return {};
  // Whoever reads the file of a job still spooling sees every byte written.
  if (it->second.fd >= 0) Flush(it->second);
  return it->second.spool;
}

// A handle that closes in the middle of a document abandons the job.
void EndJobOfHandle(PrinterHandle* h) {
  auto it = Jobs().find(h->job);
  if (h->job && it != Jobs().end() && (it->second.status & JOB_STATUS_SPOOLING)) Remove(it->second);
  h->job = 0;
}

}  // namespace pal::spooler

using namespace pal::spooler;

PAL_EXPORT DWORD StartDocPrinterW(HANDLE printer, DWORD level, LPBYTE doc_info) {
  return Call<DWORD>(0, [&]() -> DWORD {
    if (DWORD fault = CallFault("StartDocPrinterW")) return Fail<DWORD>(fault);
    PrinterHandle* h = PrinterOf(printer);
    if (!h) return 0;
    if (level != 1) return Fail<DWORD>(ERROR_INVALID_LEVEL);
    if (!doc_info) return Fail<DWORD>(ERROR_INVALID_PARAMETER);
    if (h->job && Jobs().count(h->job)) return Fail<DWORD>(ERROR_INVALID_PRINTER_STATE);
    const auto* in = reinterpret_cast<const DOC_INFO_1W*>(doc_info);
    std::u16string datatype = in->pDatatype ? std::u16string(pal::WideView(in->pDatatype)) : u"RAW";
    std::u16string upper = datatype;
    for (auto& c : upper)
      if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
    if (upper != u"RAW") return Fail<DWORD>(ERROR_INVALID_DATATYPE);
    std::optional<PrinterRecord> r = ReadPrinter(h->printer);
    std::optional<std::filesystem::path> folder = pal::ToLinuxPath(kSpoolFolder);
    if (!r || !folder) return Fail<DWORD>(ERROR_INVALID_HANDLE);
    std::error_code ec;
    std::filesystem::create_directories(*folder, ec);
    Job job;
    // Job numbers are unique among the spool files of every process that
    // shares the root: the file is created exclusively.
    static DWORD next = 1;
    for (int tries = 0; tries < 100000; ++tries, ++next) {
      if (next == 0 || next > 99999) next = 1;
      char name[16];
      std::snprintf(name, sizeof name, "%05u.SPL", static_cast<unsigned>(next));
      std::filesystem::path spool = *folder / name;
      int fd = open(spool.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (fd >= 0) {
        job.id = next++;
        job.spool = spool;
        job.fd = fd;
        break;
      }
      if (errno != EEXIST) break;
    }
    if (job.fd < 0) return Fail<DWORD>(ERROR_CANNOT_MAKE);
    job.printer = r->name;
    job.document = std::u16string(pal::WideView(in->pDocName));
    job.datatype = datatype;
    job.output_file = std::u16string(pal::WideView(in->pOutputFile));
    job.user = UserName();
    job.port = r->port;
    job.driver = r->driver;
    job.devmode = h->devmode.empty() ? r->devmode : h->devmode;
    job.priority = r->default_priority ? r->default_priority : DEF_PRIORITY;
    GetSystemTime(&job.submitted);
    DWORD id = job.id;
    Jobs().emplace(id, std::move(job));
    h->job = id;
    h->in_page = false;
    return id;
  });
}

PAL_EXPORT BOOL StartPagePrinter(HANDLE printer) {
  return Call<BOOL>(FALSE, [&]() -> BOOL {
    if (DWORD fault = CallFault("StartPagePrinter")) return Fail(fault);
    PrinterHandle* h = nullptr;
    Job* job = WritingJob(printer, &h);
    if (!job) return FALSE;
    h->in_page = true;
    ++job->pages;
    return TRUE;
  });
}

PAL_EXPORT BOOL EndPagePrinter(HANDLE printer) {
  return Call<BOOL>(FALSE, [&]() -> BOOL {
    if (DWORD fault = CallFault("EndPagePrinter")) return Fail(fault);
    PrinterHandle* h = nullptr;
    if (!WritingJob(printer, &h)) return FALSE;
    h->in_page = false;
    return TRUE;
  });
}

PAL_EXPORT BOOL WritePrinter(HANDLE printer, LPVOID data, DWORD size, LPDWORD written) {
  return Call<BOOL>(FALSE, [&]() -> BOOL {
    if (written) *written = 0;
    PrinterHandle* h = HandleOf(printer);
    if (!h) return FALSE;
    if (!written || (size && !data)) return Fail(ERROR_INVALID_PARAMETER);
    Job* job = ActiveJob(h);
    if (!job) return FALSE;
    if (job->cancelled) return Fail(ERROR_PRINT_CANCELLED);
    long fail = g_fail_after.load();
    if (fail == 0) {
      g_fail_after = -1;
      return Fail(ERROR_WRITE_FAULT);
    }
    if (fail > 0) g_fail_after = fail - 1;
    DWORD limit = g_max_write.load();
    DWORD n = limit && size > limit ? limit : size;
    const BYTE* p = static_cast<const BYTE*>(data);
    if (job->pending.size() + n > kSpoolBuffer && !Flush(*job)) return FALSE;
    if (n >= kSpoolBuffer) {
      // A large write goes straight to the file.
      size_t done = 0;
      if (!WriteAll(job->fd, p, n, &done)) return FALSE;
    } else {
      if (job->pending.capacity() < kSpoolBuffer) job->pending.reserve(kSpoolBuffer);
      job->pending.insert(job->pending.end(), p, p + n);
    }
    job->size += n;
    *written = n;
    return TRUE;
  });
}

PAL_EXPORT BOOL EndDocPrinter(HANDLE printer) {
  // A job for a device on the network is sent once the spooler's lock is
  // let go: other callers wait for no device.
  std::optional<Sending> sending;
  const BOOL ended = Call<BOOL>(FALSE, [&]() -> BOOL {
    // A refused end leaves the job open, as a failed call on Windows does.
    if (DWORD fault = CallFault("EndDocPrinter")) return Fail(fault);
    PrinterHandle* h = nullptr;
    Job* job = WritingJob(printer, &h);
    if (!job) return FALSE;
    h->job = 0;
    h->in_page = false;
    // A job whose last bytes cannot reach its file is not kept: the caller
    // is told, and nothing of it stays behind.
    if (!job->cancelled && !Flush(*job)) {
      const DWORD error = GetLastError();
      Remove(*job);
      SetLastError(error);
      return FALSE;
    }
    close(job->fd);
    job->fd = -1;
    if (job->cancelled) {
      Remove(*job);
      return TRUE;
    }
    job->status &= ~JOB_STATUS_SPOOLING;
    if (!Destination(*job)) {
      // Sent to the device behind the port, or queued for a port without
      // one.
      if (auto device = DeviceOf(*job)) {
        sending = Sending{job->id, job->spool, job->user, job->document, std::move(*device)};
        job->status |= JOB_STATUS_PRINTING;
      }
      return TRUE;
    }
    // A job whose file cannot be written is not kept for a later try: the
    // caller is told, and nothing of it stays behind.
    const bool delivered = Deliver(*job);
    const DWORD error = GetLastError();
    Remove(*job);
    if (!delivered) SetLastError(error);
    return delivered ? TRUE : FALSE;
  });
  if (!ended || !sending) return ended;
  const bool printed = SendToDevice(*sending);
  // A printed job leaves the queue; one the device did not take stays in
  // it with its error, as the port monitor leaves it.
  Call<BOOL>(FALSE, [&]() -> BOOL {
    auto found = Jobs().find(sending->id);
    if (found == Jobs().end()) return TRUE;
    found->second.status &= ~JOB_STATUS_PRINTING;
    if (printed) {
      found->second.status |= JOB_STATUS_PRINTED;
      Remove(found->second);
    } else {
      found->second.status |= JOB_STATUS_ERROR;
    }
    return TRUE;
  });
  return TRUE;
}

PAL_EXPORT BOOL AbortPrinter(HANDLE printer) {
  return Call<BOOL>(FALSE, [&]() -> BOOL {
    PrinterHandle* h = nullptr;
    Job* job = WritingJob(printer, &h);
    if (!job) return FALSE;
    Remove(*job);
    h->job = 0;
    h->in_page = false;
    return TRUE;
  });
}

namespace {

std::u16string StatusText(DWORD) { return {}; }

void FillJob(Packer& p, BYTE* slot, DWORD level, const Job& j, DWORD position) {
  if (level == 1) {
    JOB_INFO_1W i{};
    i.JobId = j.id;
    i.pPrinterName = p.String(j.printer);
    i.pMachineName = p.String(MachineName());
    i.pUserName = p.String(j.user);
    i.pDocument = p.String(j.document);
    i.pDatatype = p.String(j.datatype);
    i.pStatus = p.OptString(StatusText(j.status));
    i.Status = j.status;
    i.Priority = j.priority;
    i.Position = position;
    i.TotalPages = j.pages;
    i.PagesPrinted = 0;
    i.Submitted = j.submitted;
    Store(slot, i);
    return;
  }
  JOB_INFO_2W i{};
  i.JobId = j.id;
  i.pPrinterName = p.String(j.printer);
  i.pMachineName = p.String(MachineName());
  i.pUserName = p.String(j.user);
  i.pDocument = p.String(j.document);
  i.pNotifyName = p.String(j.notify.empty() ? j.user : j.notify);
  i.pDatatype = p.String(j.datatype);
  i.pPrintProcessor = p.String(u"winprint");
  i.pParameters = p.String(u"");
  i.pDriverName = p.String(j.driver);
  if (!j.devmode.empty()) i.pDevMode = reinterpret_cast<LPDEVMODEW>(p.Bytes(j.devmode.data(), j.devmode.size(), 8));
  i.pStatus = p.OptString(StatusText(j.status));
  i.Status = j.status;
  i.Priority = j.priority;
  i.Position = position;
  i.TotalPages = j.pages;
  i.Size = j.size;
  i.Submitted = j.submitted;
  i.PagesPrinted = 0;
  Store(slot, i);
}

// A job of the handle's printer, or null with ERROR_INVALID_PARAMETER as
// Windows answers for an unknown job.
Job* JobOf(PrinterHandle* h, DWORD id, DWORD* position) {
  DWORD pos = 0;
  for (auto& [jid, job] : Jobs()) {
    if (job.printer != h->printer) continue;
    ++pos;
    if (jid == id) {
      if (position) *position = pos;
      return &job;
    }
  }
  return Fail<Job*>(ERROR_INVALID_PARAMETER);
}

}  // namespace

PAL_EXPORT BOOL GetJobW(HANDLE printer, DWORD job_id, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed) {
  return Call<BOOL>(FALSE, [&]() -> BOOL {
    PrinterHandle* h = PrinterOf(printer);
    if (!h) return FALSE;
    if (!needed) return Fail(ERROR_INVALID_PARAMETER);
    if (level != 1 && level != 2) return Fail(ERROR_INVALID_LEVEL);
    DWORD position = 0;
    Job* job = JobOf(h, job_id, &position);
    if (!job) return FALSE;
    return FillBuffer(level == 1 ? sizeof(JOB_INFO_1W) : sizeof(JOB_INFO_2W), 1, buffer, size, needed, nullptr,
                      [&](Packer& p, BYTE* slot, size_t) { FillJob(p, slot, level, *job, position); });
  });
}

PAL_EXPORT BOOL SetJobW(HANDLE printer, DWORD job_id, DWORD level, LPBYTE info, DWORD command) {
  return Call<BOOL>(FALSE, [&]() -> BOOL {
    PrinterHandle* h = PrinterOf(printer);
    if (!h) return FALSE;
    Job* job = JobOf(h, job_id, nullptr);
    if (!job) return FALSE;
    if (level == 1 || level == 2) {
      if (!info) return Fail(ERROR_INVALID_PARAMETER);
      // The fields a program may change: document name, priority, and at
      // level 2 the user to notify.
      LPWSTR document = level == 1 ? reinterpret_cast<JOB_INFO_1W*>(info)->pDocument
                                   : reinterpret_cast<JOB_INFO_2W*>(info)->pDocument;
      DWORD priority = level == 1 ? reinterpret_cast<JOB_INFO_1W*>(info)->Priority
                                  : reinterpret_cast<JOB_INFO_2W*>(info)->Priority;
      if (priority && (priority < MIN_PRIORITY || priority > MAX_PRIORITY)) return Fail(ERROR_INVALID_PRIORITY);
      if (document) job->document = std::u16string(pal::WideView(document));
      if (priority) job->priority = priority;
      if (level == 2) {
        LPWSTR notify = reinterpret_cast<JOB_INFO_2W*>(info)->pNotifyName;
        if (notify) job->notify = std::u16string(pal::WideView(notify));
      }
    } else if (level != 0) {
      return Fail(ERROR_INVALID_LEVEL);
    }
    switch (command) {
      case 0:
      case JOB_CONTROL_RESTART:
        break;
      case JOB_CONTROL_PAUSE:
        job->status |= JOB_STATUS_PAUSED;
        break;
      case JOB_CONTROL_RESUME:
        job->status &= ~JOB_STATUS_PAUSED;
        break;
      case JOB_CONTROL_CANCEL:
      case JOB_CONTROL_DELETE:
        // A job still being written is dropped when its writer ends it.
        if (job->status & JOB_STATUS_SPOOLING) {
          job->cancelled = true;
          job->status |= JOB_STATUS_DELETING;
        } else {
          Remove(*job);
        }
        break;
      default:
        return Fail(ERROR_INVALID_PARAMETER);
    }
    return TRUE;
  });
}
