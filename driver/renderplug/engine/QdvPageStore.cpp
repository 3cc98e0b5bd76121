// Temporary spool files, their registry records and the page store.
#include "QdvPageStore.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "Qdv.h"
#include "QdvOutput.h"
#include "job/UserAccess.h"
#include "pal/errors.h"
#include "pal/files.h"
#include "pal/handles.h"
#include "pal/memory.h"
#include "pal/registry.h"
#include "pal/security.h"
#include "pal/strings.h"
#include "pal/time.h"

namespace {

constexpr WCHAR kAreaName[] = u"KVQDV";
constexpr WCHAR kNamePrefix[] = u"KVP";
constexpr WCHAR kRecordsKey[] = u"TempFile";
constexpr int kEngineRegistryLock = 2;

std::u16string g_engine_key = u"Software\\Kestrin Valmor\\KV QDV Printer Driver\\";

bool HasFile(const QdvTempStream* s) { return s->file != nullptr && s->file != INVALID_HANDLE_VALUE; }
bool Usable(const QdvTempStream* s) { return s && s->open == 1 && HasFile(s); }

bool MoveTo(HANDLE file, LONGLONG offset, DWORD method = FILE_BEGIN) {
  LARGE_INTEGER distance{}, now{};
  distance.QuadPart = offset;
  return SetFilePointerEx(file, distance, &now, method) != FALSE && (method != FILE_BEGIN || now.QuadPart == offset);
}

bool IsSeparator(WCHAR c) { return c == u'\\' || c == u'/' || c == u'\u00A5'; }

std::u16string Upper(std::u16string s) {
  for (auto& c : s)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return s;
}

// Whether the folder belongs to the current user and lets no one else in.
bool AreaIsTheUsersAlone(const std::u16string& folder) {
  HANDLE handle = CreateFileW(folder.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  bool trusted = Kvpf::OnlyTheUserCanReach(handle, 0xFFFFFFFFu);
  CloseHandle(handle);
  return trusted;
}

// ---- the area ----

std::u16string AreaPath(std::u16string base) {
  if (base.empty()) return {};
  if (!IsSeparator(base.back())) base.push_back(u'\\');
  return base + kAreaName + u"\\";
}

// The folders the area may lie in, in the order they are tried.
std::vector<std::u16string> AreaBases() {
  std::vector<std::u16string> bases;
  WCHAR buffer[MAX_PATH + 1];
  auto take = [&](DWORD n) {
    if (n > 0 && n < MAX_PATH) bases.emplace_back(buffer, n);
  };
  take(GetTempPathW(MAX_PATH, buffer));
  take(GetWindowsDirectoryW(buffer, MAX_PATH));
  take(GetSystemDirectoryW(buffer, MAX_PATH));
  take(GetCurrentDirectoryW(MAX_PATH, buffer));
  return bases;
}

// Whether a recorded path names a file the engine made: directly inside the
// area of one of its bases, with the engine's own name form.
bool IsEngineTempFile(const std::u16string& path) {
  size_t cut = path.find_last_of(u'\\');
  if (cut == std::u16string::npos) return false;
  std::u16string folder = Upper(path.substr(0, cut + 1)), name = Upper(path.substr(cut + 1));
  if (name.size() != 11 || name.compare(0, 3, Upper(kNamePrefix)) != 0 || name.compare(7, 4, u".TMP") != 0)
    return false;
  for (const auto& base : AreaBases()) {
    std::u16string area = AreaPath(base);
    if (Upper(area) == folder) return AreaIsTheUsersAlone(area);
  }
  return false;
}

std::u16string RecordKey(const WCHAR* path) {
  std::u16string key = QdvEngineRegistryKey() + kRecordsKey + u"\\";
  for (const WCHAR* p = path; *p; ++p) key.push_back(*p == u'\\' ? u'/' : *p);
  return key;
}

}  // namespace

// ---- temporary stream ----

int QdvStreamReset(QdvTempStream* stream, HMODULE resources, bool sweep) {
  if (!stream) return -1;
  if (sweep) QdvSweepTempFiles();
  // A stream reset while it still holds a file deletes it rather than leave
  // it to the next job's sweep with its handle lost.
  if (HasFile(stream) || stream->name[0]) QdvStreamDelete(stream);
  stream->file = INVALID_HANDLE_VALUE;
  stream->name[0] = 0;
  stream->size = stream->position = 0;
  stream->open = 0;
  stream->resources = resources;
  return 0;
}

int QdvStreamOpen(QdvTempStream* stream) {
  if (!stream) return -1;
  if (HasFile(stream) || stream->name[0]) QdvStreamDelete(stream);
  if (!QdvMakeTempFileName(stream->name)) {
    stream->name[0] = 0;
    return -1;
  }
  stream->file = QdvCreateFile(stream->name, kQdvCreateTruncate);
  if (stream->file == INVALID_HANDLE_VALUE) {
    DeleteFileW(stream->name);
    stream->name[0] = 0;
    return -1;
  }
  QdvRecordTempFile(stream->name);
  stream->size = stream->position = 0;
  stream->open = 1;
  return 0;
}

// Works on a stream whose writing was given up too: its file must still go.
int QdvStreamDelete(QdvTempStream* stream) {
  if (!stream || (!HasFile(stream) && !stream->name[0])) return -1;
  bool closed = !HasFile(stream) || CloseHandle(stream->file);
  bool deleted = stream->name[0] && DeleteFileW(stream->name);
  if (deleted) QdvDropTempFileRecord(stream->name);
  HMODULE resources = stream->resources;
  stream->file = INVALID_HANDLE_VALUE;
  stream->name[0] = 0;
  QdvStreamReset(stream, resources, false);
  return closed && deleted ? 0 : -1;
}

// Nobody can be asked to free a full drive from inside the spooler: instead
// of the drive question the rest is written again a bounded number of times
// from where the stream stands, then the stream is given up.
int QdvStreamWrite(QdvTempStream* stream, const void* bytes, DWORD count) {
  if (!Usable(stream)) return -1;
  if (count == 0) return 0;
  if (!bytes || count > 0x7FFFFFFFu || count > 0xFFFFFFFFu - stream->position) return -1;
  const BYTE* p = static_cast<const BYTE*>(bytes);
  DWORD done = 0;
  for (int attempt = 0; attempt < kQdvFileWriteAttempts && done < count; ++attempt) {
    if (attempt > 0 && !MoveTo(stream->file, stream->position)) continue;
    while (done < count) {
      DWORD moved = 0;
      if (!QdvWriteFile(stream->file, p + done, count - done, &moved) || moved == 0) break;
      done += moved;
      stream->position += moved;
      if (stream->position > stream->size) stream->size = stream->position;
    }
  }
  if (done < count) {
    stream->open = 0;
    return -1;
  }
  return static_cast<int>(count);
}

int QdvStreamRead(QdvTempStream* stream, void* buffer, DWORD count) {
  if (!Usable(stream) || (count && !buffer) || count > 0x7FFFFFFFu) return -1;
  if (count > stream->size || stream->position > stream->size - count) return -1;
  DWORD done = 0;
  while (done < count) {
    DWORD moved = 0;
    if (!QdvReadFile(stream->file, static_cast<BYTE*>(buffer) + done, count - done, &moved) || moved == 0) break;
    done += moved;
  }
  stream->position += done;
  return done == count ? static_cast<int>(count) : -1;
}

LONG QdvStreamSeek(QdvTempStream* stream, DWORD offset) {
  if (!Usable(stream) || offset > stream->size || offset > 0x7FFFFFFFu) return -1;
  if (!MoveTo(stream->file, offset)) return -1;
  stream->position = offset;
  return static_cast<LONG>(offset);
}

LONG QdvStreamSeekEnd(QdvTempStream* stream) {
  if (!Usable(stream)) return -1;
  LONGLONG end = QdvSeekEnd(stream->file);
  if (end < 0 || end > 0x7FFFFFFF) return -1;
  stream->position = static_cast<DWORD>(end);
  return static_cast<LONG>(end);
}

LONG QdvStreamSize(QdvTempStream* stream) {
  if (!Usable(stream)) return -1;
  return static_cast<LONG>(stream->size);
}

// ---- growable tables ----

namespace {

bool TableCreate(QdvGrowTable* table, WORD record_size, WORD step) {
  *table = QdvGrowTable{};
  if (step == 0) return false;
  table->records = static_cast<BYTE*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, size_t{step} * record_size));
  if (!table->records) return false;
  table->capacity = step;
  table->record_size = record_size;
  table->step = step;
  return true;
}

void TableFree(QdvGrowTable* table) {
  if (table->records) HeapFree(GetProcessHeap(), 0, table->records);
  *table = QdvGrowTable{};
}

BYTE* TableAt(QdvGrowTable* table, WORD index, bool grow) {
  if (!table->records) return nullptr;
  if (index >= table->capacity) {
    if (!grow) return nullptr;
    DWORD capacity = table->capacity;
    while (capacity <= index) capacity += table->step;
    if (capacity > 0xFFFF) return nullptr;
    auto* grown =
        static_cast<BYTE*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, size_t{capacity} * table->record_size));
    if (!grown) return nullptr;
    std::memcpy(grown, table->records, size_t{table->capacity} * table->record_size);
    HeapFree(GetProcessHeap(), 0, table->records);
    table->records = grown;
    table->capacity = static_cast<WORD>(capacity);
  }
  return table->records + size_t{index} * table->record_size;
}

QdvPageOffsets* OffsetsOf(QdvPageStore& store, WORD index) {
  return reinterpret_cast<QdvPageOffsets*>(TableAt(&store.offsets, index, false));
}

void PutLe(BYTE* at, DWORD value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<BYTE>(value >> (8 * i));
}

DWORD GetLe(const BYTE* at, int bytes) {
  DWORD value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | at[i];
  return value;
}

// The index of a page that may be read or written: a completed page, or the
// page being recorded.
bool PageIndex(QdvOutput* output, WORD page, WORD* index) {
  QdvPageStore& store = output->store;
  if (page < store.first_page) return false;
  DWORD i = page - store.first_page;
  DWORD limit = store.page_count + (store.recording == kQdvStoreRecording ? 1u : 0u);
  if (i >= limit) return false;
  *index = static_cast<WORD>(i);
  return true;
}

}  // namespace

// ---- page store ----

int QdvPageStoreBegin(QdvOutput* output, WORD first_page, WORD step) {
  if (!output) return -1;
  QdvPageStore& store = output->store;
  QdvPageStoreFree(output);
  store.first_page = first_page;
  store.page_count = 0;
  if (!TableCreate(&store.records, kQdvPageRecordSize, step) ||
      !TableCreate(&store.offsets, sizeof(QdvPageOffsets), step)) {
    QdvPageStoreFree(output);
    return -1;
  }
  store.recording = kQdvStoreIdle;
  store.first_marker = store.last_marker = -1;
  if (QdvStreamOpen(&output->stream) != 0) {
    QdvPageStoreFree(output);
    return -1;
  }
  return 0;
}

void QdvPageStoreFree(QdvOutput* output) {
  if (!output) return;
  TableFree(&output->store.records);
  TableFree(&output->store.offsets);
  output->store.first_page = output->store.page_count = 0;
  output->store.recording = kQdvStoreIdle;
}

int QdvPageStoreStartPage(QdvOutput* output, WORD page) {
  if (!output) return -1;
  QdvPageStore& store = output->store;
  if (static_cast<DWORD>(page) != static_cast<DWORD>(store.first_page) + store.page_count) return -1;
  LONG size = QdvStreamSize(&output->stream);
  if (size < 0) return -1;
  int result = QdvFlush(output);
  BYTE* record = TableAt(&store.records, store.page_count, true);
  auto* offsets = reinterpret_cast<QdvPageOffsets*>(TableAt(&store.offsets, store.page_count, true));
  if (!record || !offsets) return -1;
  std::memset(record, 0, kQdvPageRecordSize);
  *offsets = {size, size, -1};
  if (store.recording == kQdvStoreIdle) {
    store.recording = kQdvStoreRecording;
    store.first_marker = store.last_marker = -1;
    store.write_position = QdvStreamSeekEnd(&output->stream);
  }
  if (output->kind != kQdvOutputPageStore) store.kind_before = output->kind;
  if (QdvSetOutputKind(output, kQdvOutputPageStore) != 0) result = -1;
  return result;
}

int QdvPageStoreEndPage(QdvOutput* output) {
  if (!output) return -1;
  QdvPageStore& store = output->store;
  int result = QdvFlush(output);
  if (output->kind != kQdvOutputPageStore) return -1;
  QdvPageOffsets* offsets = OffsetsOf(store, store.page_count);
  if (!offsets) return -1;
  store.recording = kQdvStoreIdle;
  store.write_position = QdvStreamSeekEnd(&output->stream);
  offsets->end = QdvStreamSize(&output->stream);
  offsets->first_marker = store.first_marker;
  // The destination before the page comes back: a job printed to a file as
  // well keeps its file.
  WORD kind = store.kind_before != kQdvOutputNone ? store.kind_before : kQdvOutputPrinter;
  if (QdvSetOutputKind(output, kind) != 0) result = -1;
  ++store.page_count;
  return offsets->end < 0 ? -1 : result;
}

int QdvPageStoreMark(QdvOutput* output, WORD kind, WORD length, const void* data) {
  if (!output || output->store.recording != kQdvStoreRecording || (length && !data)) return -1;
  QdvPageStore& store = output->store;
  QdvTempStream* stream = &output->stream;
  if (QdvFlush(output) != 0) return -1;
  LONG offset = QdvStreamSize(stream);
  if (offset < 0) return -1;
  if (store.first_marker == -1) {
    store.first_marker = offset;
  } else {
    // The previous marker learns how far away this one is.
    BYTE link[4];
    PutLe(link, static_cast<DWORD>(offset - store.last_marker), 4);
    if (QdvStreamSeek(stream, static_cast<DWORD>(store.last_marker + 4)) < 0 || QdvStreamWrite(stream, link, 4) != 4)
      return -1;
  }
  store.last_marker = offset;
  BYTE head[kQdvMarkerHeaderSize] = {};
  PutLe(head, kind, 2);
  PutLe(head + 2, length, 2);
  if (QdvStreamSeekEnd(stream) != offset || QdvStreamWrite(stream, head, sizeof head) != sizeof head ||
      (length && QdvStreamWrite(stream, data, length) != length))
    return -1;
  store.write_position = static_cast<LONG>(stream->position);
  return store.write_position == QdvStreamSize(stream) ? 0 : -1;
}

int QdvPageRecordPut(QdvOutput* output, WORD page, const BYTE record[kQdvPageRecordSize]) {
  WORD index = 0;
  if (!output || !record || !PageIndex(output, page, &index)) return -1;
  BYTE* at = TableAt(&output->store.records, index, false);
  if (!at) return -1;
  std::memcpy(at, record, kQdvPageRecordSize);
  return 0;
}

int QdvPageRecordGet(QdvOutput* output, WORD page, BYTE record[kQdvPageRecordSize]) {
  WORD index = 0;
  if (!output || !record || !PageIndex(output, page, &index)) return -1;
  BYTE* at = TableAt(&output->store.records, index, false);
  if (!at) return -1;
  std::memcpy(record, at, kQdvPageRecordSize);
  return 0;
}

int QdvPageStoreBeginReplay(QdvOutput* output, WORD page) {
  if (!output || output->store.recording != kQdvStoreIdle) return -1;
  QdvPageStore& store = output->store;
  if (page < store.first_page || page - store.first_page >= store.page_count) return -1;
  QdvPageOffsets* offsets = OffsetsOf(store, static_cast<WORD>(page - store.first_page));
  if (!offsets || QdvStreamSeek(&output->stream, static_cast<DWORD>(offsets->start)) < 0) return -1;
  store.recording = kQdvStoreReplaying;
  store.replay_position = offsets->start;
  store.replay_end = offsets->end;
  store.replay_stop = offsets->first_marker != -1 ? offsets->first_marker : offsets->end;
  return 0;
}

int QdvPageStoreNextMarker(QdvOutput* output, QdvMarkerHeader* header) {
  if (!output || !header || output->store.recording != kQdvStoreReplaying) return -1;
  QdvPageStore& store = output->store;
  if (store.replay_position != store.replay_stop) return -1;
  if (store.replay_stop >= store.replay_end) {
    store.recording = kQdvStoreIdle;
    return kQdvMarkerPageFinished;
  }
  BYTE head[kQdvMarkerHeaderSize];
  if (store.replay_end - store.replay_position < static_cast<LONG>(sizeof head) ||
      QdvStreamSeek(&output->stream, static_cast<DWORD>(store.replay_position)) < 0 ||
      QdvStreamRead(&output->stream, head, sizeof head) != sizeof head)
    return -1;
  *header = {static_cast<WORD>(GetLe(head, 2)), static_cast<WORD>(GetLe(head + 2, 2)), GetLe(head + 4, 4)};
  LONG marker = store.replay_position;
  store.replay_position += sizeof head;
  // A link that points back or past the page's end cannot be followed.
  if (header->distance == 0) store.replay_stop = store.replay_end;
  else if (header->distance < sizeof head + header->length || header->distance > 0x7FFFFFFFu ||
           marker + static_cast<LONG>(header->distance) > store.replay_end)
    return -1;
  else store.replay_stop = marker + static_cast<LONG>(header->distance);
  return 0;
}

int QdvPageStoreReadData(QdvOutput* output, DWORD count, void* buffer) {
  if (!output || output->store.recording != kQdvStoreReplaying) return -1;
  QdvPageStore& store = output->store;
  if (count > static_cast<DWORD>(store.replay_end - store.replay_position)) return -1;
  if (count == 0) return 0;
  if (QdvStreamSeek(&output->stream, static_cast<DWORD>(store.replay_position)) < 0 ||
      QdvStreamRead(&output->stream, buffer, count) != static_cast<int>(count))
    return -1;
  store.replay_position += static_cast<LONG>(count);
  return 0;
}

// ---- temporary files ----

std::u16string QdvTempArea(const std::u16string& base) {
  std::u16string area = AreaPath(base);
  if (area.empty() || area.size() >= MAX_PATH - 13) return {};
  // Made for the user alone: the spool files hold the user's documents, and
  // the area is where the engine later deletes files, so no one else may read
  // them or slip one in.
  Kvpf::UserOnlySecurity security(FILE_ALL_ACCESS);
  if (!security.Build()) return {};
  if (!CreateDirectoryW(area.c_str(), security.Attributes()) && GetLastError() != ERROR_ALREADY_EXISTS) return {};
  // An area that someone else made, or opened to others, is not used: files
  // there could be read or swapped under the engine.
  return AreaIsTheUsersAlone(area) ? area : std::u16string();
}

int QdvMakeTempFileName(WCHAR path[260]) {
  if (!path) return 0;
  path[0] = 0;
  // Names are tried from a random start, so that jobs rarely meet on one.
  static std::atomic<UINT> next{std::random_device{}()};
  Kvpf::UserOnlySecurity security(FILE_GENERIC_READ | FILE_GENERIC_WRITE | DELETE);
  if (!security.Build()) return 0;
  for (const auto& base : AreaBases()) {
    std::u16string area = QdvTempArea(base);
    if (area.empty()) continue;
    UINT start = next.fetch_add(7919);
    for (UINT k = 0; k < 0xFFFF; ++k) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "%04X", (start + k) % 0xFFFF + 1);
      std::u16string name = area + kNamePrefix + pal::ToUtf16(hex) + u".tmp";
      // CREATE_NEW: the name is ours only when this call made the file.
      HANDLE file = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, security.Attributes(), CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
      if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        std::memcpy(path, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
        return 1;
      }
      DWORD error = GetLastError();
      if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
    }
  }
  return 0;
}

std::u16string QdvEngineRegistryKey() {
  QdvEnterLock(kEngineRegistryLock);
  std::u16string key = g_engine_key;
  QdvLeaveLock(kEngineRegistryLock);
  return key;
}

void QdvSetEngineRegistryKey(const std::u16string& key) {
  if (key.empty()) return;
  QdvEnterLock(kEngineRegistryLock);
  g_engine_key = key;
  if (g_engine_key.back() != u'\\') g_engine_key.push_back(u'\\');
  QdvLeaveLock(kEngineRegistryLock);
}

int QdvRecordTempFile(const WCHAR* path) {
  if (!path || !*path) return -1;
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, RecordKey(path).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return -1;
  SYSTEMTIME t{};
  GetLocalTime(&t);
  char stamp[40];
  std::snprintf(stamp, sizeof stamp, "[%04d,%02d/%02d,%02d:%02d:%02d]", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                t.wSecond);
  std::u16string text = pal::ToUtf16(stamp);
  LSTATUS status = RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                  static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR)));
  RegCloseKey(key);
  return status == ERROR_SUCCESS ? 0 : -1;
}

int QdvDropTempFileRecord(const WCHAR* path) {
  if (!path || !*path) return -1;
  return RegDeleteKeyW(HKEY_LOCAL_MACHINE, RecordKey(path).c_str()) == ERROR_SUCCESS ? 0 : -1;
}

// Only files the engine made itself are deleted: a record whose path lies
// outside the engine's area, or names a file the engine does not make, loses
// its record and nothing else, whoever wrote it into the registry.
int QdvSweepTempFiles() {
  HKEY records = nullptr;
  std::u16string key = QdvEngineRegistryKey() + kRecordsKey;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ | KEY_WRITE, &records) != ERROR_SUCCESS) return -1;
  int result = 0;
  DWORD index = 0;
  for (;;) {
    WCHAR name[MAX_PATH + 1];
    DWORD chars = MAX_PATH + 1;
    LSTATUS status = RegEnumKeyExW(records, index, name, &chars, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (status != ERROR_SUCCESS) {
      result = -1;
      break;
    }
    std::u16string path(name, chars);
    for (auto& c : path)
      if (c == u'/') c = u'\\';
    bool drop = true;
    if (IsEngineTempFile(path)) {
      HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
      // A file that cannot be opened is gone or held by a running job: only
      // its record goes.
      if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        drop = DeleteFileW(path.c_str()) != FALSE;
      }
    }
    if (!drop) {
      ++index;
      continue;
    }
    if (RegDeleteKeyW(records, name) != ERROR_SUCCESS) {
      result = -1;
      break;
    }
    index = 0;
  }
  RegCloseKey(records);
  return result;
}

// Nobody can answer the warning inside the spooler. A folder that cannot be
// made takes the warning's OK: the job prints without the file. Its pages
// reach the printer either way, and failing it would report a job the
// printer got whole as not printed.
int QdvCreateFolderPath(HMODULE, const WCHAR* path) {
  if (!path || !*path) return -2;
  std::u16string p(path);
  for (auto& c : p)
    if (IsSeparator(c)) c = u'\\';
  auto make = [](const std::u16string& folder) {
    return CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
  };
  // The levels that are not folders to make: a drive "X:", and the server
  // and share of a network path.
  size_t skip_levels = p.starts_with(u"\\\\") ? 2 : 0;
  size_t start = p.starts_with(u"\\\\") ? 2 : 0;
  for (size_t i = start; i < p.size(); ++i) {
    if (p[i] != u'\\') continue;
    std::u16string level = p.substr(0, i);
    if (skip_levels > 0) {
      --skip_levels;
      continue;
    }
    if (level.empty() || (level.size() == 2 && level[1] == u':')) continue;
    if (!make(level)) return -1;
  }
  if (p.back() != u'\\' && !make(p)) return -1;
  return 0;
}
