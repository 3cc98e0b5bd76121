#include "QdvSealwise.h"

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "Bridge.h"
#include "QdvJob.h"
#include "QdvOutput.h"
#include "QdvPageStore.h"
#include "pal/codepage.h"
#include "pal/errors.h"
#include "pal/files.h"
#include "pal/memory.h"
#include "pal/spooler.h"
#include "pal/system.h"

namespace {

constexpr int kTimeStampLock = 5;
constexpr DWORD kCopyPiece = 32768;
LONGLONG g_time_stamp = 0;

// The tool's identifiers and the engine items that answer them, by the
// ranges of identifiers the tool publishes. Within a range, runs of
// identifiers map to runs of items; identifiers between the runs are not
// the tool's, and items between them (some answer identifiers of other
// ranges) are not asked for there.
struct IdRun {
  WORD first_id, last_id;
  WORD first_item;
};
struct IdRange {
  WORD first_id, last_id;
  WORD pairs;  // identifiers the tool has in the range
  const IdRun* runs;
  size_t run_count;
};

constexpr IdRun kIds1[] = {{1, 25, 1}};
constexpr IdRun kIds257[] = {{257, 288, 257}, {289, 289, 1832}, {290, 290, 1833}, {291, 303, 291}};
constexpr IdRun kIds304[] = {{304, 351, 304}};
constexpr IdRun kIds352[] = {{352, 399, 352}};
constexpr IdRun kIds400[] = {{400, 414, 400}, {415, 434, 1834}, {435, 447, 435}};
constexpr IdRun kIds4097[] = {{4097, 4104, 448}, {4105, 4120, 458}, {4122, 4137, 476}};
constexpr IdRun kIds449[] = {{449, 499, 1281}, {500, 505, 1334}, {506, 512, 1341}};
constexpr IdRun kIds961[] = {{961, 972, 961}, {977, 988, 977}};
constexpr IdRun kIds513[] = {{513, 551, 1793}, {552, 569, 1854}, {571, 578, 1880}};
constexpr IdRun kIds2305[] = {{2305, 2560, 2305}};
constexpr IdRun kIds769[] = {{769, 835, 4097}};
constexpr IdRun kIds897[] = {{897, 928, 4609}};
constexpr IdRun kIds1025[] = {{1025, 1025, 5121}, {1026, 1026, 1333}, {1027, 1027, 5123}, {1028, 1028, 1332},
                              {1029, 1029, 4365}, {1030, 1036, 5126}, {1037, 1037, 456},  {1038, 1054, 5134},
                              {1055, 1055, 457},  {1056, 1119, 5152}};
constexpr IdRun kIds1281[] = {{1281, 1410, 5889}, {1530, 1659, 6291}, {1660, 1679, 8201}};
constexpr IdRun kIds36865[] = {{36865, 36874, 29185}};
constexpr IdRun kIds8193[] = {{8193, 8252, 29195}, {9443, 9502, 29255}};

template <size_t N>
constexpr IdRange Range(WORD first, WORD last, WORD pairs, const IdRun (&runs)[N]) {
  return {first, last, pairs, runs, N};
}

constexpr IdRange kIdRanges[] = {
    Range(1, 25, 25, kIds1),          Range(257, 303, 47, kIds257),     Range(304, 351, 48, kIds304),
    Range(352, 399, 48, kIds352),     Range(400, 447, 48, kIds400),     Range(4097, 4137, 40, kIds4097),
    Range(449, 512, 64, kIds449),     Range(961, 988, 24, kIds961),     Range(513, 578, 65, kIds513),
    Range(2305, 2560, 256, kIds2305), Range(769, 835, 67, kIds769),     Range(897, 928, 32, kIds897),
    Range(1025, 1119, 95, kIds1025),  Range(1281, 1679, 280, kIds1281), Range(36865, 36874, 10, kIds36865),
    Range(8193, 9502, 120, kIds8193),
};

// Every range holds as many pairs as it says, its runs inside its bounds and
// in order, its first and last identifiers among them.
constexpr bool RangesHold() {
  size_t total = 0;
  for (const IdRange& range : kIdRanges) {
    size_t pairs = 0;
    WORD next = range.first_id;
    for (size_t i = 0; i < range.run_count; ++i) {
      const IdRun& run = range.runs[i];
      if (run.first_id < next || run.last_id < run.first_id || run.last_id > range.last_id) return false;
      pairs += run.last_id - run.first_id + 1u;
      next = static_cast<WORD>(run.last_id + 1);
    }
    if (range.runs[0].first_id != range.first_id || range.runs[range.run_count - 1].last_id != range.last_id ||
        pairs != range.pairs)
      return false;
    total += pairs;
  }
  return total == 1269;
}
static_assert(RangesHold());

std::string Narrow(const WCHAR* text, bool* ok) {
  *ok = true;
  if (!text || !*text) return {};
  char* narrow = nullptr;
  DWORD length = 0;
  if (!QdvToNarrow(text, &narrow, &length)) {
    *ok = false;
    return {};
  }
  std::string out(narrow, length);
  GlobalFree(narrow);
  return out;
}

template <typename T>
T* GlobalZeroed(size_t size = sizeof(T)) {
  return static_cast<T*>(GlobalAlloc(GPTR, size));
}

// Printer and driver names of the job's printer.
bool PrinterNames(HANDLE printer, std::u16string* name, std::u16string* driver, std::u16string* port) {
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  if (needed == 0) return false;
  std::vector<BYTE> info(needed);
  if (!GetPrinterW(printer, 2, info.data(), needed, &needed)) return false;
  const auto* level2 = reinterpret_cast<const PRINTER_INFO_2W*>(info.data());
  if (name) *name = level2->pPrinterName ? level2->pPrinterName : u"";
  if (driver) *driver = level2->pDriverName ? level2->pDriverName : u"";
  if (port) *port = level2->pPortName ? level2->pPortName : u"";
  return true;
}

std::u16string ItemText(QdvContext* context, WORD item) {
  WORD type = 6, length = 520;
  const WCHAR* text = nullptr;
  if (QdvGetItem(item, context, &type, &length, &text) != 0 || type != 6 || !text) return {};
  return std::u16string(text, length / sizeof(WCHAR)).c_str();
}

void FreeBlob(BYTE*& blob, DWORD& size) {
  if (blob) GlobalFree(blob);
  blob = nullptr;
  size = 0;
}

bool CopyBlob(const void* from, DWORD size, BYTE** to, DWORD* to_size) {
  *to = nullptr;
  *to_size = 0;
  if (!from || size == 0) return true;
  *to = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, size));
  if (!*to) return false;
  std::memcpy(*to, from, size);
  *to_size = size;
  return true;
}

}  // namespace

// ---- the add-on link ----

int QdvSealwiseEnabled(QdvContext* context, const WCHAR* printer_name) {
  char value[32] = {};
  if (!context || !context->pdev ||
      !OemGetDeviceKeyword(context->pdev, "*CapSupport_ENABLE_SWB_INTERACTION:", sizeof value, value) ||
      std::strcmp(value, "True") != 0)
    return 0;
  if (!SwbModuleStub_IsInstalled()) return 0;
  bool ok = false;
  const std::string name = Narrow(printer_name, &ok);
  return ok && SwbModuleStub_IsPrinterRegistered(name.c_str()) ? 1 : 0;
}

int QdvSealwiseOpen(const WCHAR* printer_name, const WCHAR* second_name, QdvSealwiseHolder** holder) {
  if (!printer_name || !second_name || !holder) return -1;
  *holder = nullptr;
  DWORD index = 0;
  if (!QdvPdlKindIndex(&index)) return -8;
  bool ok1 = false, ok2 = false;
  const std::string printer = Narrow(printer_name, &ok1);
  const std::string second = Narrow(second_name, &ok2);
  if (!ok1 || !ok2) return -7;
  // The job's language is always given as the first kind; the tool knows
  // this engine's jobs by it.
  void* handle = SwbModuleStub_CreateHandle(printer.c_str(), second.c_str(), "OLOREN", static_cast<int>(index));
  if (!handle) return -101;
  auto* h = GlobalZeroed<QdvSealwiseHolder>();
  if (!h) {
    SwbModuleStub_ReleaseHandle(handle);
    return -5;
  }
  h->handle = handle;
  *holder = h;
  return 1;
}

bool QdvSealwiseItemOfId(WORD id, WORD* item) {
  for (const IdRange& range : kIdRanges) {
    if (id < range.first_id || id > range.last_id) continue;
    for (size_t i = 0; i < range.run_count; ++i) {
      const IdRun& run = range.runs[i];
      if (id >= run.first_id && id <= run.last_id) {
        if (item) *item = static_cast<WORD>(run.first_item + (id - run.first_id));
        return true;
      }
    }
    return false;
  }
  return false;
}

void QdvSealwiseFreeIds(QdvSealwiseIdList* list) {
  if (!list) return;
  if (list->entries) GlobalFree(list->entries);
  GlobalFree(list);
}

int QdvSealwiseGetIds(QdvSealwiseHolder* holder, QdvContext* context, const void* third, const void* fourth,
                      QdvSealwiseIdList** list) {
  if (!holder || !context || !list) return -1;
  (void)third;
  (void)fourth;
  *list = nullptr;
  auto* ids = GlobalZeroed<QdvSealwiseIdList>();
  if (!ids) return -5;
  auto fail = [&](int code) {
    QdvSealwiseFreeIds(ids);
    return code;
  };
  const int count = SwbModuleStub_GetNumOfIDs(holder->handle);
  if (count < 0 || count > 0xFFFF) return fail(-101);
  if (count == 0) return fail(-100);
  ids->count = static_cast<WORD>(count);
  ids->entries = GlobalZeroed<SwbIdEntry>(sizeof(SwbIdEntry) * static_cast<size_t>(count));
  if (!ids->entries) return fail(-5);
  for (int i = 0; i < count; ++i) ids->entries[i].size = sizeof(SwbIdEntry);
  if (!SwbModuleStub_GetIDList(holder->handle, ids->entries)) return fail(-101);
  for (int i = 0; i < count; ++i) {
    WORD item = 0;
    if (!QdvSealwiseItemOfId(ids->entries[i].id, &item)) return fail(-4);
    WORD type = 4, length = 4;
    DWORD value = 0;
    if (QdvGetItem(item, context, &type, &length, &value) != 0) return fail(-6);
    ids->entries[i].value = static_cast<LONG>(value);
  }
  *list = ids;
  return 1;
}

bool QdvCopyNarrowTrimmed(const WCHAR* text, DWORD size, char* buffer) {
  if (!buffer || size == 0) return false;
  std::memset(buffer, 0, size);
  bool ok = false;
  const std::string narrow = Narrow(text, &ok);
  if (!ok) return false;
  // A double-byte character is never cut in two. The characters are walked
  // from the start: a second byte may have the value of a lead byte.
  size_t n = 0;
  while (n < narrow.size()) {
    const size_t width = IsDBCSLeadByte(static_cast<BYTE>(narrow[n])) && n + 1 < narrow.size() ? 2 : 1;
    if (n + width > size - 1) break;
    n += width;
  }
  std::memcpy(buffer, narrow.data(), n);
  return true;
}

void QdvBuildSealwiseJobInfo(BYTE record[kQdvSealwiseJobInfoSize], const WCHAR* const texts[4]) {
  std::memset(record, 0, kQdvSealwiseJobInfoSize);
  const DWORD size = kQdvSealwiseJobInfoSize;
  std::memcpy(record, &size, 4);
  QdvEnterLock(kTimeStampLock);
  g_time_stamp = static_cast<LONGLONG>(std::time(nullptr));
  const LONGLONG stamp = g_time_stamp;
  QdvLeaveLock(kTimeStampLock);
  std::memcpy(record + 8, &stamp, 8);
  // Places of texts 1 to 4 and their sizes.
  constexpr DWORD kAt[4] = {16, 32, 288, 548};
  constexpr DWORD kSize[4] = {16, 256, 260, 260};
  for (int i : {1, 3, 0, 2})
    QdvCopyNarrowTrimmed(texts[i], kSize[i], reinterpret_cast<char*>(record + kAt[i]));
}

int QdvSealwiseJobInfo(void* handle, const WCHAR* const texts[4]) {
  BYTE record[kQdvSealwiseJobInfoSize];
  QdvBuildSealwiseJobInfo(record, texts);
  return SwbModuleStub_SetJobInfo(handle, record) ? 1 : -101;
}

// ---- the job's document security ----

QdvDocumentSecurity* QdvGetDocumentSecurity(QdvContext* context) {
  return context ? static_cast<QdvDocumentSecurity*>(context->job.document_security) : nullptr;
}

bool QdvHasDocumentSecurityBlob(QdvContext* context) {
  const QdvDocumentSecurity* s = QdvGetDocumentSecurity(context);
  return s && (s->tool_settings || s->driver_settings);
}

int QdvSetDocumentSecurity(QdvContext* context, const void* tool_settings, DWORD tool_size,
                           const void* driver_settings, DWORD driver_size, DWORD active, DWORD outputs) {
  if (!context) return -1;
  QdvDocumentSecurity* s = QdvGetDocumentSecurity(context);
  if (!s) {
    s = GlobalZeroed<QdvDocumentSecurity>();
    if (!s) return -1;
    context->job.document_security = s;
  }
  FreeBlob(s->tool_settings, s->tool_size);
  FreeBlob(s->driver_settings, s->driver_size);
  QdvJob(context)->document_security_active = active;
  s->outputs = outputs;
  if (!CopyBlob(tool_settings, tool_size, &s->tool_settings, &s->tool_size) ||
      !CopyBlob(driver_settings, driver_size, &s->driver_settings, &s->driver_size))
    return -1;
  return 0;
}

void QdvFreeDocumentSecurity(QdvContext* context) {
  QdvDocumentSecurity* s = QdvGetDocumentSecurity(context);
  if (!s) return;
  FreeBlob(s->tool_settings, s->tool_size);
  FreeBlob(s->driver_settings, s->driver_size);
  if (s->spool_file) {
    // The job's pages must not stay behind: a file still held is left to the
    // sweep of the next job.
    if (!DeleteFileW(s->spool_file) && GetLastError() != ERROR_FILE_NOT_FOUND) QdvRecordTempFile(s->spool_file);
    QdvDropTempFileRecord(s->spool_file);
    GlobalFree(s->spool_file);
  }
  GlobalFree(s);
  context->job.document_security = nullptr;
}

int QdvRedirectSecuredJob(QdvContext* context) {
  QdvDocumentSecurity* s = QdvGetDocumentSecurity(context);
  QdvOutput* out = QdvJobOutput(context);
  if (!s || !out) return -1;
  WCHAR path[260] = {};
  if (QdvMakeTempFileName(path) == 0) return -1;
  const size_t bytes = (std::char_traits<char16_t>::length(path) + 1) * sizeof(WCHAR);
  if (s->spool_file) GlobalFree(s->spool_file);
  s->spool_file = static_cast<WCHAR*>(GlobalAlloc(GMEM_FIXED, bytes));
  if (!s->spool_file) {
    DeleteFileW(path);
    return -1;
  }
  std::memcpy(s->spool_file, path, bytes);
  QdvRecordTempFile(path);
  if (QdvFlush(out) != 0 || QdvOpenOutputFile(out, path) != 0) return -1;
  return 0;
}

int QdvFinishSecuredJob(QdvContext* context) {
  QdvOutput* out = QdvJobOutput(context);
  if (!out || out->kind != kQdvOutputFile) return -1;
  if (QdvCloseOutputFile(out) != 0) return -1;
  return QdvSealwiseProcessJob(context);
}

int QdvSealwiseProcessJob(QdvContext* context) {
  QdvDocumentSecurity* s = QdvGetDocumentSecurity(context);
  if (!s || !s->spool_file || s->outputs == 0) return -1;
  // The tool is told whose document it stamps: none without the document.
  if (!OemGetDocumentInfoStrings(context->pdev, &s->document)) return -1;
  const HANDLE printer = QdvJob(context)->printer;
  std::u16string name, driver;
  if (!printer || !PrinterNames(printer, &name, &driver, nullptr)) return -1;
  const std::u16string registered = ItemText(context, 259);
  if (!registered.empty() && QdvSealwiseEnabled(context, registered.c_str()) != 1) return -1;
  QdvSealwiseHolder* holder = nullptr;
  if (QdvSealwiseOpen(name.c_str(), driver.c_str(), &holder) != 1) return -1;
  auto* handle = GlobalZeroed<QdvSealwiseHandle>();
  int result = -1;
  if (handle) {
    handle->handle = holder->handle;
    if (QdvSealwiseApplySettings(handle, context) == 0)
      result = QdvSealwiseSendOutputs(handle, static_cast<int>(s->outputs), s->spool_file, context);
  }
  if (!SwbModuleStub_ReleaseHandle(holder->handle)) result = -1;
  if (handle) GlobalFree(handle);
  GlobalFree(holder);
  return result;
}

int QdvSealwiseApplySettings(QdvSealwiseHandle* handle, QdvContext* context) {
  QdvDocumentSecurity* s = QdvGetDocumentSecurity(context);
  if (!handle || !s) return -1;
  if (!SwbModuleStub_SetSWBSettings(handle->handle, s->tool_settings, s->tool_size, s->driver_settings,
                                    s->driver_size))
    return -1;
  handle->outputs = SwbModuleStub_GetNumOfOutputs(handle->handle);
  if (handle->outputs == -1 || static_cast<DWORD>(handle->outputs) != s->outputs) return -1;
  QdvSealwiseHolder holder{handle->handle, {}};
  QdvSealwiseIdList* ids = nullptr;
  if (QdvSealwiseGetIds(&holder, context, nullptr, nullptr, &ids) != 1) return -1;
  int result = -1;
  if (SwbModuleStub_CheckConflict(handle->handle, ids->entries, s->tool_settings, s->tool_size, nullptr) == 1 &&
      SwbModuleStub_SetDriverSettings(handle->handle, ids->entries)) {
    std::u16string printer, port;
    PrinterNames(QdvJob(context)->printer, &printer, nullptr, &port);
    // The document's texts; one the document does not carry is the
    // spooler's and the system's.
    const QdvDocumentInfoStrings& d = s->document;
    WCHAR user[257] = {};
    DWORD user_size = 257;
    if (d.item3[0]) std::memcpy(user, d.item3, sizeof user);
    else if (!GetUserNameW(user, &user_size)) user[0] = 0;
    const WCHAR* document = d.item2[0] ? d.item2 : QdvJob(context)->document_name;
    if (d.item4[0]) printer = d.item4;
    const WCHAR* texts[4] = {user, document, printer.c_str(), port.c_str()};
    if (QdvSealwiseJobInfo(handle->handle, texts) == 1) result = 0;
  }
  QdvSealwiseFreeIds(ids);
  return result;
}

int QdvSealwiseSendOutputs(QdvSealwiseHandle* handle, int output_count, const WCHAR* spool_file,
                           QdvContext* context) {
  std::vector<BYTE> buffer;
  WCHAR copy_name[260] = {};
  try {
    buffer.resize(kCopyPiece);
  } catch (...) {
    return -1;
  }
  if (QdvMakeTempFileName(copy_name) == 0) return -1;
  QdvRecordTempFile(copy_name);
  QdvJobRecord* r = QdvJob(context);
  int result = 0;
  for (int n = 1; n <= output_count && result == 0; ++n) {
    if (!spool_file || !handle || !handle->handle) {
      result = -1;
      break;
    }
    char client_id[64] = {};
    const bool has_id = n >= 2 && OemGetJobClientId(r->printer, context->pdev, client_id) != 0;
    if (n > handle->outputs) {
      result = -1;
      break;
    }
    bool ok1 = false, ok2 = false;
    const std::string source = Narrow(spool_file, &ok1);
    const std::string destination = Narrow(copy_name, &ok2);
    if (!ok1 || !ok2 ||
        !SwbModuleStub_AddSW(handle->handle, source.c_str(), destination.c_str(), has_id ? client_id : nullptr, n)) {
      result = -1;
      break;
    }
    HANDLE copy =
        CreateFileW(copy_name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (copy == INVALID_HANDLE_VALUE) {
      result = -1;
      break;
    }
    if (output_count != 1 && QdvOpenPrinterOutput(context, r->printer, r->document_name) != 0) {
      CloseHandle(copy);
      result = -1;
      break;
    }
    QdvOutput* out = QdvJobOutput(context);
    for (;;) {
      DWORD got = 0;
      if (!QdvReadFile(copy, buffer.data(), kCopyPiece, &got)) {
        result = -1;
        break;
      }
      if (got && (QdvJobStateWord(context) & kQdvJobOpen) && QdvWriteBytes(out, got, buffer.data()) < 0) {
        result = -1;
        break;
      }
      if (got < kCopyPiece) break;
    }
    if (QdvClosePrinterOutput(context) != 0) result = -1;
    if (!CloseHandle(copy)) result = -1;
  }
  DeleteFileW(copy_name);
  QdvDropTempFileRecord(copy_name);
  return result;
}

int QdvOpenPrinterOutput(QdvContext* context, HANDLE printer, const WCHAR* document_name) {
  QdvOutput* out = QdvJobOutput(context);
  if (!out) return -1;
  HANDLE raw = QdvOpenRawPrinter(printer, document_name);
  if (!raw) {
    out->kind = kQdvOutputNone;
    return -1;
  }
  out->printer = raw;
  out->buffered = 0;
  out->kind = kQdvOutputPrinter;
  return 0;
}

int QdvClosePrinterOutput(QdvContext* context) {
  return QdvCloseRawPrinter(QdvJobOutput(context), QdvJob(context)->printer);
}
