// RAW print jobs: a job's bytes go to a spool file while it is written; at
// its end the printer's port decides where they go (see pal/spooler.h).
// Jobs are kept by the process that spools them.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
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
  bool cancelled = false;
};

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
  std::error_code ec;
  if (!target || !std::filesystem::copy_file(job.spool, *target, std::filesystem::copy_options::overwrite_existing, ec)) {
    job.status |= JOB_STATUS_ERROR;
    SetLastError(ERROR_WRITE_FAULT);
    return false;
  }
  return true;
}

Job* ActiveJob(PrinterHandle* h) {
  auto it = Jobs().find(h->job);
  if (!h->job || it == Jobs().end()) {
    SetLastError(ERROR_SPL_NO_STARTDOC);
    return nullptr;
  }
  return &it->second;
}

}  // namespace

void SetWriteFaults(DWORD max_bytes, long fail_after) {
  g_max_write = max_bytes;
  g_fail_after = fail_after;
}

std::filesystem::path SpoolFileOf(DWORD job_id) {
  std::lock_guard lock(Lock());
  auto it = Jobs().find(job_id);
  return it == Jobs().end() ? std::filesystem::path() : it->second.spool;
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
  try {
    std::lock_guard lock(Lock());
    PrinterHandle* h = PrinterOf(printer);
    if (!h) return 0;
    if (level != 1) {
      SetLastError(ERROR_INVALID_LEVEL);
      return 0;
    }
    if (!doc_info) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    if (h->job && Jobs().count(h->job)) {
      SetLastError(ERROR_INVALID_PRINTER_STATE);
      return 0;
    }
    const auto* in = reinterpret_cast<const DOC_INFO_1W*>(doc_info);
    std::u16string datatype = in->pDatatype ? std::u16string(pal::WideView(in->pDatatype)) : u"RAW";
    std::u16string upper = datatype;
    for (auto& c : upper)
      if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
    if (upper != u"RAW") {
      SetLastError(ERROR_INVALID_DATATYPE);
      return 0;
    }
    std::optional<PrinterRecord> r = ReadPrinter(h->printer);
    std::optional<std::filesystem::path> folder = pal::ToLinuxPath(kSpoolFolder);
    if (!r || !folder) {
      SetLastError(ERROR_INVALID_HANDLE);
      return 0;
    }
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
    if (job.fd < 0) {
      SetLastError(ERROR_CANNOT_MAKE);
      return 0;
    }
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
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
}

PAL_EXPORT BOOL StartPagePrinter(HANDLE printer) {
  try {
    std::lock_guard lock(Lock());
    PrinterHandle* h = HandleOf(printer);
    if (!h) return FALSE;
    Job* job = ActiveJob(h);
    if (!job) return FALSE;
    h->in_page = true;
    ++job->pages;
    return TRUE;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

PAL_EXPORT BOOL EndPagePrinter(HANDLE printer) {
  try {
    std::lock_guard lock(Lock());
    PrinterHandle* h = HandleOf(printer);
    if (!h) return FALSE;
    if (!ActiveJob(h)) return FALSE;
    h->in_page = false;
    return TRUE;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

PAL_EXPORT BOOL WritePrinter(HANDLE printer, LPVOID data, DWORD size, LPDWORD written) {
  try {
    std::lock_guard lock(Lock());
    if (written) *written = 0;
    PrinterHandle* h = HandleOf(printer);
    if (!h) return FALSE;
    if (!written || (size && !data)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    Job* job = ActiveJob(h);
    if (!job) return FALSE;
    if (job->cancelled) {
      SetLastError(ERROR_PRINT_CANCELLED);
      return FALSE;
    }
    long fail = g_fail_after.load();
    if (fail == 0) {
      g_fail_after = -1;
      SetLastError(ERROR_WRITE_FAULT);
      return FALSE;
    }
    if (fail > 0) g_fail_after = fail - 1;
    DWORD limit = g_max_write.load();
    DWORD n = limit && size > limit ? limit : size;
    const BYTE* p = static_cast<const BYTE*>(data);
    DWORD done = 0;
    while (done < n) {
      ssize_t w = write(job->fd, p + done, n - done);
      if (w < 0) {
        if (errno == EINTR) continue;
        SetLastError(errno == ENOSPC ? ERROR_DISK_FULL : ERROR_WRITE_FAULT);
        return FALSE;
      }
      done += static_cast<DWORD>(w);
    }
    job->size += done;
    *written = done;
    return TRUE;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

PAL_EXPORT BOOL EndDocPrinter(HANDLE printer) {
  try {
    std::lock_guard lock(Lock());
    PrinterHandle* h = HandleOf(printer);
    if (!h) return FALSE;
    Job* job = ActiveJob(h);
    if (!job) return FALSE;
    h->job = 0;
    h->in_page = false;
    close(job->fd);
    job->fd = -1;
    if (job->cancelled) {
      Remove(*job);
      return TRUE;
    }
    job->status &= ~JOB_STATUS_SPOOLING;
    if (!Destination(*job)) return TRUE;  // queued for a port without a device yet
    if (!Deliver(*job)) return FALSE;
    Remove(*job);
    return TRUE;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

PAL_EXPORT BOOL AbortPrinter(HANDLE printer) {
  try {
    std::lock_guard lock(Lock());
    PrinterHandle* h = HandleOf(printer);
    if (!h) return FALSE;
    Job* job = ActiveJob(h);
    if (!job) return FALSE;
    Remove(*job);
    h->job = 0;
    h->in_page = false;
    return TRUE;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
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
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

}  // namespace

PAL_EXPORT BOOL GetJobW(HANDLE printer, DWORD job_id, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed) {
  try {
    std::lock_guard lock(Lock());
    PrinterHandle* h = PrinterOf(printer);
    if (!h) return FALSE;
    if (!needed) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    if (level != 1 && level != 2) {
      SetLastError(ERROR_INVALID_LEVEL);
      return FALSE;
    }
    DWORD position = 0;
    Job* job = JobOf(h, job_id, &position);
    if (!job) return FALSE;
    return FillBuffer(level == 1 ? sizeof(JOB_INFO_1W) : sizeof(JOB_INFO_2W), 1, buffer, size, needed, nullptr,
                      [&](Packer& p, BYTE* slot, size_t) { FillJob(p, slot, level, *job, position); });
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

PAL_EXPORT BOOL SetJobW(HANDLE printer, DWORD job_id, DWORD level, LPBYTE info, DWORD command) {
  try {
    std::lock_guard lock(Lock());
    PrinterHandle* h = PrinterOf(printer);
    if (!h) return FALSE;
    Job* job = JobOf(h, job_id, nullptr);
    if (!job) return FALSE;
    if (level == 1 || level == 2) {
      if (!info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
      }
      // The fields a program may change: document name, priority, and at
      // level 2 the user to notify.
      LPWSTR document = level == 1 ? reinterpret_cast<JOB_INFO_1W*>(info)->pDocument
                                   : reinterpret_cast<JOB_INFO_2W*>(info)->pDocument;
      DWORD priority = level == 1 ? reinterpret_cast<JOB_INFO_1W*>(info)->Priority
                                  : reinterpret_cast<JOB_INFO_2W*>(info)->Priority;
      if (priority && (priority < MIN_PRIORITY || priority > MAX_PRIORITY)) {
        SetLastError(ERROR_INVALID_PRIORITY);
        return FALSE;
      }
      if (document) job->document = std::u16string(pal::WideView(document));
      if (priority) job->priority = priority;
      if (level == 2) {
        LPWSTR notify = reinterpret_cast<JOB_INFO_2W*>(info)->pNotifyName;
        if (notify) job->notify = std::u16string(pal::WideView(notify));
      }
    } else if (level != 0) {
      SetLastError(ERROR_INVALID_LEVEL);
      return FALSE;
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
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}
