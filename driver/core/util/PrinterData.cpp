// Printer data, the printer identifier and driver information through the
// spooler.
#include "util/PrinterData.h"

#include <cstring>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "pal/com.h"
#include "pal/errors.h"
#include "pal/registry.h"
#include "pal/spooler.h"
#include "pal/strings.h"
#include "util/CoreUtil.h"

namespace Kvpf {
namespace {

// A printer-data value as the spooler answered it: found with its type and
// bytes, or not found.
struct KeptValue {
  // The default makes a fresh KeptValue mean "not found", which ReadWhole relies on to record an
  // absent value.
  DWORD status = ERROR_FILE_NOT_FOUND;
  DWORD type = 0;
  std::vector<BYTE> bytes;
};

// What has been read through one printer handle while at least one PrinterDocumentReads for it is
// alive; `opened` counts those objects. The entry disappears with the last of them.
struct DocumentReads {
  int opened = 0;
  std::unordered_map<std::u16string, KeptValue> values;  // by folded key, a line break and the folded name
  std::optional<std::u16string> driver_name;
  // Kept once read; the inner value is empty when the driver had none to read.
  std::optional<std::optional<std::vector<std::u16string>>> dependent_files;
};

struct Documents {
  // Guards `open` and everything in its entries. References into the map must not be used after
  // the lock is released, since another thread may erase the entry.
  std::mutex mutex;
  std::unordered_map<HANDLE, DocumentReads> open;
};

// An object of its own, not left on the heap: the core lives in plug-ins that
// are loaded and unloaded, and an unloaded module's static pointer would lose it.
Documents& OpenDocuments() {
  static Documents documents;
  return documents;
}

std::u16string ValueId(const WCHAR* key, const WCHAR* name) {
  std::u16string id(pal::WideView(key));
  // The line break keeps key and name apart, and ASCII letters are folded so that spellings
  // differing in case share one entry: "PrinterDriverData" and "PrnId" give "PRINTERDRIVERDATA", a
  // line break and "PRNID".
  id.push_back(u'\n');
  id += pal::WideView(name);
  for (char16_t& c : id)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return id;
}

// Answers as GetPrinterDataExW does from a kept value.
DWORD Answer(const KeptValue& v, DWORD* type, BYTE* data, DWORD size, DWORD* needed) {
  // For a value recorded as absent, neither the type nor the needed size is written.
  if (v.status != ERROR_SUCCESS) return v.status;
  if (type) *type = v.type;
  *needed = static_cast<DWORD>(v.bytes.size());
  // A null buffer for a value that has bytes counts as a size query: `needed` is already set and
  // ERROR_MORE_DATA is returned. An empty value succeeds even without a buffer.
  if (v.bytes.size() > size || (!data && !v.bytes.empty())) return ERROR_MORE_DATA;
  if (!v.bytes.empty()) std::memcpy(data, v.bytes.data(), v.bytes.size());
  return ERROR_SUCCESS;
}

// The whole value from the spooler; false for answers that are not kept
// (a bad handle or parameter, a failure of the spooler).
bool ReadWhole(HANDLE printer, const WCHAR* key, const WCHAR* name, KeptValue& out) {
  // Most likely one call is enough; a 300-byte value needs two, the first naming 300 as the size.
  // It is a loop because the value may grow again between the calls.
  std::vector<BYTE> bytes(256);
  for (;;) {
    DWORD type = 0, needed = 0;
    const DWORD rc =
        GetPrinterDataExW(printer, key, name, &type, bytes.data(), static_cast<DWORD>(bytes.size()), &needed);
    if (rc == ERROR_MORE_DATA && needed > bytes.size()) {
      bytes.resize(needed);
      continue;
    }
    // Absence is an answer worth keeping as well: a repeated question about a missing value is
    // then served without the spooler.
    if (rc == ERROR_FILE_NOT_FOUND) {
      out = KeptValue{};
      return true;
    }
    if (rc != ERROR_SUCCESS) return false;
    // Cuts the unused rest of the buffer, so that the size of `bytes` is the size of the value.
    bytes.resize(needed);
    out = KeptValue{ERROR_SUCCESS, type, std::move(bytes)};
    return true;
  }
}

// A value written or deleted is dropped under every spelling of its key.
void DropEverywhere(const WCHAR* name) {
  Documents& documents = OpenDocuments();
  // An empty key leaves the line break and the folded name. Because the break is part of the tail,
  // dropping "ID" does not touch an entry for "PRNID". Entries of every open handle are searched,
  // as several handles may refer to the same printer; an entry dropped needlessly only costs
  // another read.
  const std::u16string tail = ValueId(u"", name);
  std::lock_guard lock(documents.mutex);
  for (auto& [handle, reads] : documents.open)
    std::erase_if(reads.values, [&](const auto& kept) { return kept.first.ends_with(tail); });
}

std::u16string KeyOf(const std::u16string& subkey) {
  std::u16string key = u"PrinterDriverData";
  // The subkey "Sub" gives "PrinterDriverData\Sub"; an empty one means the driver's main key.
  if (!subkey.empty()) key += u"\\" + subkey;
  return key;
}

// Reads a value whole: its type and bytes.
bool ReadValue(HANDLE printer, const std::u16string& key, const std::u16string& name, DWORD* type,
               std::vector<BYTE>& data) {
  DWORD needed = 0;
  DWORD t = 0;
  DWORD rc = ReadPrinterData(printer, key.c_str(), name.c_str(), &t, nullptr, 0, &needed);
  // The size query normally answers ERROR_MORE_DATA; ERROR_SUCCESS is accepted because a value
  // without bytes fits into no buffer at all.
  if (rc != ERROR_MORE_DATA && rc != ERROR_SUCCESS) return false;
  data.assign(needed, 0);
  if (needed > 0) {
    rc = ReadPrinterData(printer, key.c_str(), name.c_str(), &t, data.data(), needed, &needed);
    if (rc != ERROR_SUCCESS) return false;
    // The second call may report fewer bytes than the first did.
    data.resize(needed);
  }
  *type = t;
  return true;
}

std::u16string TextOf(const std::vector<BYTE>& data) {
  // Whole characters only: of 5 bytes the last is dropped and 2 characters result. Terminators
  // stored with the text are kept, so callers must cut or split it themselves.
  std::u16string s(data.size() / 2, u'\0');
  if (!s.empty()) std::memcpy(s.data(), data.data(), s.size() * 2);
  return s;
}

// Replaces `buffer` by the answer of a spooler call asked first for the size
// it needs: `fill(buf, size, needed)` is that call. False, and no buffer,
// when no size is named or the second call fails.
template <typename Fill>
bool FillSpoolerBuffer(BYTE*& buffer, Fill fill) {
  // The previous answer is released before the new one is asked for, so pointers into it are dead
  // even when this call fails.
  KvFree(buffer);
  buffer = nullptr;
  DWORD needed = 0;
  // This call is expected to fail for lack of room; its result is ignored and only the size it
  // names counts.
  fill(nullptr, 0, &needed);
  if (needed == 0) return false;
  auto* buf = static_cast<BYTE*>(KvAlloc(needed));
  if (!buf) return false;
  if (!fill(buf, needed, &needed)) {
    KvFree(buf);
    return false;
  }
  buffer = buf;
  return true;
}

}  // namespace

PrinterDocumentReads::PrinterDocumentReads(HANDLE printer) : printer_(printer) {
  Documents& documents = OpenDocuments();
  std::lock_guard lock(documents.mutex);
  // The first object for a handle creates the entry, later ones share it and raise the count.
  ++documents.open[printer_].opened;
}

PrinterDocumentReads::~PrinterDocumentReads() {
  Documents& documents = OpenDocuments();
  std::lock_guard lock(documents.mutex);
  auto it = documents.open.find(printer_);
  // The count reaches zero with the last object, and what was kept must go then: a closed handle's
  // value may be given out again for another printer.
  if (it != documents.open.end() && --it->second.opened <= 0) documents.open.erase(it);
}

void PrinterDocumentReads::Forget(HANDLE printer) {
  Documents& documents = OpenDocuments();
  std::lock_guard lock(documents.mutex);
  auto it = documents.open.find(printer);
  if (it == documents.open.end()) return;
  // The count outlives the reset. Were it lost with two objects alive, the first destructor would
  // erase the entry while the second still relied on it.
  const int opened = it->second.opened;
  it->second = DocumentReads{};
  it->second.opened = opened;
}

DWORD ReadPrinterData(HANDLE printer, const WCHAR* key, const WCHAR* name, DWORD* type, BYTE* data, DWORD size,
                      DWORD* needed) {
  // Answer writes through `needed` and ValueId reads both names, so a call lacking one of them
  // goes straight to the spooler, which decides on the status.
  if (!needed || !key || !name) return GetPrinterDataExW(printer, key, name, type, data, size, needed);
  Documents& documents = OpenDocuments();
  const std::u16string id = ValueId(key, name);
  {
    std::lock_guard lock(documents.mutex);
    auto doc = documents.open.find(printer);
    // Without an open document nothing is kept, and each call reaches the spooler.
    if (doc == documents.open.end()) return GetPrinterDataExW(printer, key, name, type, data, size, needed);
    auto kept = doc->second.values.find(id);
    if (kept != doc->second.values.end()) return Answer(kept->second, type, data, size, needed);
  }
  KeptValue value;
  // ReadWhole does not say why it failed, so the question is repeated with the caller's own
  // arguments to obtain the spooler's status. Such failures are not kept.
  if (!ReadWhole(printer, key, name, value)) return GetPrinterDataExW(printer, key, name, type, data, size, needed);
  // Must come before the value is moved into the map, which leaves `value` without its bytes.
  const DWORD rc = Answer(value, type, data, size, needed);
  std::lock_guard lock(documents.mutex);
  // The lock was released during the spooler call, so the document may have been closed meanwhile.
  // It is looked up again and the value is kept only if the entry still exists.
  if (auto doc = documents.open.find(printer); doc != documents.open.end())
    doc->second.values.insert_or_assign(id, std::move(value));
  return rc;
}

DWORD WritePrinterData(HANDLE printer, const WCHAR* key, const WCHAR* name, DWORD type, const BYTE* data,
                       DWORD size) {
  const DWORD rc = SetPrinterDataExW(printer, key, name, type, const_cast<BYTE*>(data), size);
  // Dropped after the write, since a read between an earlier drop and the write would keep the old
  // value. It happens on failure too, which costs no more than another read.
  DropEverywhere(name);
  return rc;
}

DWORD DeletePrinterData(HANDLE printer, const WCHAR* key, const WCHAR* name) {
  const DWORD rc = DeletePrinterDataExW(printer, key, name);
  DropEverywhere(name);
  return rc;
}

bool GetPrinterDataString(HANDLE printer, const std::u16string& subkey, const std::u16string& name,
                          std::u16string& out) {
  DWORD type = 0;
  std::vector<BYTE> data;
  if (!ReadValue(printer, KeyOf(subkey), name, &type, data) || type != REG_SZ) return false;
  std::u16string s = TextOf(data);
  // Cuts at the first terminator: "abc" stored in 8 bytes arrives as 4 characters and is shortened
  // to 3. Text stored without a terminator keeps its full length.
  s.resize(pal::WideLength(s.c_str()) < s.size() ? pal::WideLength(s.c_str()) : s.size());
  out = s;
  return true;
}

bool GetPrinterDataMultiSz(HANDLE printer, const std::u16string& subkey, const std::u16string& name,
                           std::vector<std::u16string>& list) {
  list.clear();
  DWORD type = 0;
  std::vector<BYTE> data;
  if (!ReadValue(printer, KeyOf(subkey), name, &type, data) || type != REG_MULTI_SZ || data.empty()) return false;
  const std::u16string all = TextOf(data);
  size_t pos = 0;
  while (pos < all.size()) {
    size_t end = all.find(u'\0', pos);
    if (end == std::u16string::npos) end = all.size();
    // An empty string ends the list: "a", NUL, "b", NUL, NUL gives two entries and stops at
    // position 4. A last string without its terminator is still taken.
    if (end == pos) break;
    list.push_back(all.substr(pos, end - pos));
    pos = end + 1;
  }
  return true;
}

bool GetPrinterDataDword(HANDLE printer, const std::u16string& subkey, const std::u16string& name, DWORD* out) {
  if (!out) return false;
  DWORD type = 0, needed = 0, value = 0;
  // A value of more than 4 bytes does not fit and makes the call fail; `out` is then left as it
  // was.
  if (ReadPrinterData(printer, KeyOf(subkey).c_str(), name.c_str(), &type, reinterpret_cast<BYTE*>(&value),
                        sizeof value, &needed) != ERROR_SUCCESS)
    return false;
  *out = value;
  return true;
}

bool GetPrinterDataBinary(HANDLE printer, const std::u16string& subkey, const std::u16string& name,
                          std::vector<BYTE>& bytes) {
  bytes.clear();
  DWORD type = 0;
  std::vector<BYTE> data;
  if (!ReadValue(printer, KeyOf(subkey), name, &type, data) || type != REG_BINARY || data.empty()) return false;
  bytes = std::move(data);
  return true;
}

bool GetPrinterDataRaw(HANDLE printer, const std::u16string& subkey, const std::u16string& name, DWORD* size,
                       BYTE* buffer) {
  if (!size) return false;
  DWORD type = 0;
  std::vector<BYTE> data;
  if (!ReadValue(printer, KeyOf(subkey), name, &type, data) || type != REG_BINARY || data.empty()) return false;
  // A null or too small buffer returns false with the needed size in `size`. An absent or empty
  // value, or one of another type, returns false as well but leaves `size` unchanged.
  if (!buffer || *size < data.size()) {
    *size = static_cast<DWORD>(data.size());
    return false;
  }
  std::memcpy(buffer, data.data(), data.size());
  return true;
}

BYTE* GetPrinterDataAlloc(HANDLE printer, const std::u16string& name, DWORD* size) {
  if (!size) return nullptr;
  const std::u16string key = KeyOf(u"");
  DWORD type = 0, needed = 0;
  // Only a value that has bytes gets past this query. The buffer returned below comes from KvAlloc
  // and passes to the caller, who releases it with KvFree.
  if (ReadPrinterData(printer, key.c_str(), name.c_str(), &type, nullptr, 0, &needed) != ERROR_MORE_DATA)
    return nullptr;
  auto* buf = static_cast<BYTE*>(KvAlloc(needed));
  if (!buf) return nullptr;
  if (ReadPrinterData(printer, key.c_str(), name.c_str(), &type, buf, needed, &needed) != ERROR_SUCCESS) {
    KvFree(buf);
    return nullptr;
  }
  *size = needed;
  return buf;
}

bool SetPrinterDataString(HANDLE printer, const std::u16string& subkey, const std::u16string& name,
                          const std::u16string& text) {
  return WritePrinterData(printer, KeyOf(subkey).c_str(), name.c_str(), REG_SZ,
                           reinterpret_cast<BYTE*>(const_cast<char16_t*>(text.c_str())),
                           static_cast<DWORD>((text.size() + 1) * 2)) == ERROR_SUCCESS;
}

bool SetPrinterDataMultiSz(HANDLE printer, const std::u16string& subkey, const std::u16string& name,
                           const std::vector<std::u16string>& list) {
  std::u16string all;
  for (const auto& s : list) {
    all += s;
    all += u'\0';
  }
  // The extra terminator closes the list: "a" and "b" become 5 characters, 10 bytes. An empty
  // string inside the list would end it early when GetPrinterDataMultiSz reads it back.
  all += u'\0';
  return WritePrinterData(printer, KeyOf(subkey).c_str(), name.c_str(), REG_MULTI_SZ,
                           reinterpret_cast<BYTE*>(all.data()), static_cast<DWORD>(all.size() * 2)) == ERROR_SUCCESS;
}

bool SetPrinterDataDword(HANDLE printer, const std::u16string& subkey, const std::u16string& name, DWORD value) {
  return WritePrinterData(printer, KeyOf(subkey).c_str(), name.c_str(), REG_DWORD, reinterpret_cast<BYTE*>(&value),
                           sizeof value) == ERROR_SUCCESS;
}

bool SetPrinterDataBinary(HANDLE printer, const std::u16string& subkey, const std::u16string& name,
                          std::vector<BYTE>& bytes) {
  const bool ok = WritePrinterData(printer, KeyOf(subkey).c_str(), name.c_str(), REG_BINARY, bytes.data(),
                                    static_cast<DWORD>(bytes.size())) == ERROR_SUCCESS;
  // The caller's vector is emptied and its memory released whether or not the write succeeded;
  // anyone needing the bytes afterwards must copy them first.
  std::vector<BYTE>().swap(bytes);
  return ok;
}

bool SetPrinterDataRaw(HANDLE printer, const std::u16string& subkey, const std::u16string& name, const BYTE* data,
                       DWORD size) {
  if (name.empty() || !data || size == 0) return false;
  return WritePrinterData(printer, KeyOf(subkey).c_str(), name.c_str(), REG_BINARY, const_cast<BYTE*>(data),
                           size) == ERROR_SUCCESS;
}

bool SetPrinterDataRawPlain(HANDLE printer, const std::u16string& name, const BYTE* data, DWORD size) {
  return SetPrinterDataRaw(printer, u"", name, data, size);
}

bool DeletePrinterDataValue(HANDLE printer, const std::u16string& subkey, const std::u16string& name) {
  if (name.empty()) return false;
  return DeletePrinterData(printer, KeyOf(subkey).c_str(), name.c_str()) == ERROR_SUCCESS;
}

bool GetPrinterID(HANDLE printer, std::u16string& out) {
  std::u16string id;
  // An identifier already stored is returned unchanged, which keeps it stable between calls.
  // Otherwise one is built from the driver name, a colon and a new UUID.
  if (GetPrinterDataString(printer, u"", u"PRNID", id)) {
    out = id;
    return true;
  }
  UUID uuid;
  if (UuidCreate(&uuid) != RPC_S_OK) return false;
  RPC_WSTR text = nullptr;
  if (UuidToStringW(&uuid, &text) != RPC_S_OK || !text) return false;
  id = GetDriverName(printer) + u":" + std::u16string(pal::WideView(text));
  // The text was allocated by the RPC runtime and has been copied into `id` by now.
  RpcStringFreeW(&text);
  // Stored before it is handed out: if the write fails, the caller gets false rather than an
  // identifier the next call would not find.
  if (!SetPrinterID(printer, id)) return false;
  out = id;
  return true;
}

bool SetPrinterID(HANDLE printer, const std::u16string& text) {
  return SetPrinterDataString(printer, u"", u"PRNID", text);
}

CDriverInfo::~CDriverInfo() { KvFree(buffer_); }

bool CDriverInfo::Query(HANDLE printer, DWORD level) {
  // The level decides the layout of the buffer, so a reader must cast it to the DRIVER_INFO
  // structure of the same level.
  return FillSpoolerBuffer(buffer_, [&](BYTE* buf, DWORD size, DWORD* needed) {
    return GetPrinterDriverW(printer, nullptr, level, buf, size, needed);
  });
}

namespace {

std::u16string ReadDriverName(HANDLE printer) {
  CDriverInfo1 info;
  if (!info.Query(printer, 1) || !info.GetBuffer()) return {};
  const auto* d = reinterpret_cast<const DRIVER_INFO_1W*>(info.GetBuffer());
  // pName points into the buffer that `info` releases on return, so the name must be copied here.
  return std::u16string(pal::WideView(d->pName));
}

std::optional<std::vector<std::u16string>> ReadDependentFiles(HANDLE printer) {
  CDriverInfo3 info;
  if (!info.Query(printer, 3) || !info.GetBuffer()) return std::nullopt;
  const auto* d = reinterpret_cast<const DRIVER_INFO_3W*>(info.GetBuffer());
  if (!d->pDependentFiles) return std::nullopt;
  std::vector<std::u16string> list;
  // The names lie one after another, each with its terminator, and an empty one ends the list; the
  // step of length plus one lands on the next name.
  for (const WCHAR* p = d->pDependentFiles; *p; p += pal::WideLength(p) + 1) list.emplace_back(p);
  return list;
}

// `read` of the printer, kept in `slot` of its open document.
template <typename T, typename Read>
T KeptOrRead(HANDLE printer, std::optional<T> DocumentReads::*slot, Read read) {
  Documents& documents = OpenDocuments();
  {
    std::lock_guard lock(documents.mutex);
    auto doc = documents.open.find(printer);
    // With no open document, `read` runs while the lock is held, so it must not take this mutex
    // itself, as a call to ReadPrinterData would.
    if (doc == documents.open.end()) return read();
    if (const auto& kept = doc->second.*slot) return *kept;
  }
  // Read without the lock, so other printers' reads are not held up; the entry may vanish
  // meanwhile and is looked up again before the value is stored.
  T value = read();
  std::lock_guard lock(documents.mutex);
  if (auto doc = documents.open.find(printer); doc != documents.open.end()) doc->second.*slot = value;
  return value;
}

}  // namespace

std::u16string GetDriverName(HANDLE printer) {
  return KeptOrRead(printer, &DocumentReads::driver_name, [&] { return ReadDriverName(printer); });
}

bool GetDependentFiles(HANDLE printer, std::vector<std::u16string>& list) {
  list.clear();
  // The outer optional of the slot tells whether the driver was asked, the inner one whether it
  // had a list. A failed read is therefore kept too and not repeated while the document is open.
  auto files = KeptOrRead(printer, &DocumentReads::dependent_files,
                          [&] { return std::optional<std::vector<std::u16string>>(ReadDependentFiles(printer)); });
  if (!files) return false;
  list = std::move(*files);
  return true;
}

std::u16string GetDependentFileByExt(HANDLE printer, const std::u16string& extension) {
  std::vector<std::u16string> files;
  // The result can be ignored: on failure the list is empty and the loop falls through to the
  // empty string. Among several matches the first in the driver's order wins.
  GetDependentFiles(printer, files);
  for (const auto& f : files)
    if (HasExtension(f, extension)) return f;
  return {};
}

bool GetHelpFilePaths(HANDLE printer, std::vector<std::u16string>& list) {
  list.clear();
  std::vector<std::u16string> files;
  // False means that no list of dependent files could be had; a driver without a .chm file gives
  // true and an empty list.
  if (!GetDependentFiles(printer, files)) return false;
  for (const auto& f : files)
    if (HasExtension(f, u".chm")) list.push_back(f);
  return true;
}

PrinterInfoBuffer::~PrinterInfoBuffer() { KvFree(buffer); }

bool PrinterInfoBuffer::Get() {
  // `printer` and `level` must be set beforehand. Structures read from an earlier answer become
  // invalid with each call, because the old buffer is released first.
  return FillSpoolerBuffer(buffer, [&](BYTE* buf, DWORD size, DWORD* needed) {
    return GetPrinterW(printer, level, buf, size, needed);
  });
}

JobInfoBuffer::~JobInfoBuffer() { KvFree(buffer); }

bool JobInfoBuffer::Get() {
  return FillSpoolerBuffer(buffer, [&](BYTE* buf, DWORD size, DWORD* needed) {
    // Besides the printer and level, the job number must be set before the call; if the spooler
    // names no size for it, `buffer` ends up null.
    return GetJobW(printer, job_id, level, buf, size, needed);
  });
}

}  // namespace Kvpf
