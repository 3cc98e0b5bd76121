#include "DocMonClient.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "job/JobInfoRecord.h"
#include "model/IDeviceModelMgr.h"
#include "pal/files.h"
#include "pal/modules.h"
#include "pal/registry.h"
#include "pal/strings.h"
#include "pal/system.h"
#include "pal/time.h"
#include "util/CoreUtil.h"

namespace Kvpf {

namespace {

constexpr char kDocMonKey[] = "SOFTWARE\\Valmor\\Serravel\\Client\\DocMon";

using InitializeFn = void* (*)(DWORD);
using SessionFn = int (*)(void*);
using TextFn = int (*)(void*, char*);
using DataFn = int (*)(void*, void*);
using BoundFn = void (*)();

// The process-wide binding of the client module: its handle, how many
// sessions hold it, and its entry points.
struct DocMonLoader {
  std::mutex lock;
  HMODULE module = nullptr;
  int references = 0;
  InitializeFn initialize = nullptr;
  SessionFn uninitialize = nullptr;
  TextFn create_job_id = nullptr;
  TextFn create_client_id = nullptr;
  SessionFn exec = nullptr;
  DataFn set_data = nullptr;
  DataFn set_data_ex = nullptr;

  void Clear() {
    if (module) FreeLibrary(module);
    module = nullptr;
    initialize = nullptr;
    uninitialize = nullptr;
    create_job_id = create_client_id = nullptr;
    exec = nullptr;
    set_data = set_data_ex = nullptr;
  }
};

DocMonLoader& State() {
  static DocMonLoader loader;
  return loader;
}

std::string ReadString(HKEY key, const char* name, DWORD limit) {
  std::vector<char> buffer(limit + 1, 0);
  DWORD size = limit, type = 0;
  if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size) != ERROR_SUCCESS ||
      type != REG_SZ)
    return {};
  return std::string(buffer.data());
}

// The client module: a plain file name under "VdmApi", taken from the folder
// of the registered monitor program - never a name the loader searches for.
bool Bind(DocMonLoader& s) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kDocMonKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  const std::string program = ReadString(key, nullptr, 260);
  const std::string api = ReadString(key, "VdmApi", 128);
  RegCloseKey(key);
  if (program.empty() || api.empty()) return false;
  const std::u16string program_w = pal::ToUtf16(AnsiToUtf8(program));
  const DWORD attributes = GetFileAttributesW(program_w.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
  const std::u16string api_w = pal::ToUtf16(AnsiToUtf8(api));
  if (api_w.find_first_of(u"\\/:") != std::u16string::npos || api_w == u"..") return false;
  const size_t slash = program_w.find_last_of(u'\\');
  if (slash == std::u16string::npos) return false;
  s.module = LoadLibraryW((program_w.substr(0, slash + 1) + api_w).c_str());
  if (!s.module) return false;
  auto get = [&](const char* name) { return GetProcAddress(s.module, name); };
  static const char* const kBoundOnly[] = {"VdmSetGroupStyle", "VdmSetDestinationCount", "VdmSetPortName",
                                           "VdmSetFriendlyName", "VdmSetParamStyle", "VdmExecDocMonPreferences",
                                           "VdmSetJobDestinations"};
  bool complete = true;
  for (const char* name : kBoundOnly) complete = complete && get(name) != nullptr;
  s.create_job_id = reinterpret_cast<TextFn>(get("VdmCreateJobId"));
  s.uninitialize = reinterpret_cast<SessionFn>(get("VdmUnInitializeDocMon"));
  s.initialize = reinterpret_cast<InitializeFn>(get("VdmInitializeDocMon"));
  s.create_client_id = reinterpret_cast<TextFn>(get("VdmCreateClientId"));
  s.exec = reinterpret_cast<SessionFn>(get("VdmExecDocMon"));
  s.set_data = reinterpret_cast<DataFn>(get("VdmSetVdmData"));
  if (!complete || !s.create_job_id || !s.uninitialize || !s.initialize || !s.create_client_id || !s.exec ||
      !s.set_data) {
    s.Clear();
    return false;
  }
  s.set_data_ex = reinterpret_cast<DataFn>(get("VdmSetVdmDataEx"));
  return true;
}

// A text cut to its field, without a zero when it fills the field.
void PutText(BYTE* field, size_t size, const std::string& text) {
  std::memset(field, 0, size);
  std::memcpy(field, text.data(), std::min(size, text.size()));
}

std::string GetText(const BYTE* field, size_t size) {
  size_t n = 0;
  while (n < size && field[n]) ++n;
  return std::string(reinterpret_cast<const char*>(field), n);
}

template <typename T>
void Put(BYTE* at, T value) {
  std::memcpy(at, &value, sizeof value);
}
template <typename T>
T Get(const BYTE* at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

LONGLONG NowSeconds() {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  const ULONGLONG ticks = static_cast<ULONGLONG>(now.dwHighDateTime) << 32 | now.dwLowDateTime;
  return static_cast<LONGLONG>(ticks / 10000000ULL) - 11644473600LL;
}

FILETIME ToFileTime(LONGLONG seconds) {
  const ULONGLONG ticks = static_cast<ULONGLONG>(seconds + 11644473600LL) * 10000000ULL;
  return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

LONGLONG FromFileTime(const FILETIME& t) {
  const ULONGLONG ticks = static_cast<ULONGLONG>(t.dwHighDateTime) << 32 | t.dwLowDateTime;
  return static_cast<LONGLONG>(ticks / 10000000ULL) - 11644473600LL;
}

}  // namespace

void* DocMonLoader_Initialize(DWORD flag) {
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof version;
  if (!GetVersionExA(&version) || (version.dwPlatformId != VER_PLATFORM_WIN32_NT && version.dwPlatformId != 1))
    return nullptr;
  DocMonLoader& s = State();
  std::lock_guard guard(s.lock);
  if (s.references == 0 && !Bind(s)) return nullptr;
  ++s.references;
  void* session = s.initialize(flag);
  if (!session && --s.references == 0) s.Clear();
  return session;
}

int DocMonLoader_UnInitialize(void* session) {
  DocMonLoader& s = State();
  std::lock_guard guard(s.lock);
  if (!s.uninitialize) return 0;
  const int result = s.uninitialize(session);
  if (--s.references <= 0) {
    s.references = 0;
    s.Clear();
  }
  return result;
}

int DocMonLoader_CreateJobId(void* session, char* buffer) {
  DocMonLoader& s = State();
  std::lock_guard guard(s.lock);
  return s.create_job_id ? s.create_job_id(session, buffer) : 0;
}

int DocMonLoader_CreateClientId(void* session, char* buffer) {
  DocMonLoader& s = State();
  std::lock_guard guard(s.lock);
  return s.create_client_id ? s.create_client_id(session, buffer) : 0;
}

int DocMonLoader_SetData(void* session, BYTE* job) {
  DocMonLoader& s = State();
  std::lock_guard guard(s.lock);
  if (s.set_data_ex) return s.set_data_ex(session, job);
  if (!s.set_data) return 0;
  const DWORD count = Get<DWORD>(job + 4);
  if (count > 64) return 0;
  std::vector<BYTE> old(kDocMonOldHeaderSize + kDocMonOldDestinationSize * count, 0);
  Put<DWORD>(old.data(), count);
  Put<DWORD>(old.data() + 4, Get<DWORD>(job + 8) == 3 ? 2 : 0);
  Put<DWORD>(old.data() + 8, Get<DWORD>(job + 12));
  std::memcpy(old.data() + 12, job + 16, 260);
  std::memcpy(old.data() + 272, job + 276, 256);
  BYTE* first = old.data() + kDocMonOldHeaderSize;
  const BYTE* from = count ? Get<const BYTE*>(job + 600) : nullptr;
  Put<BYTE*>(old.data() + 528, count ? first : nullptr);
  for (DWORD i = 0; i < count && from; ++i) {
    BYTE* d = first + i * kDocMonOldDestinationSize;
    const BYTE* src = from + i * kDocMonDestinationSize;
    Put<DWORD>(d, kDocMonOldDestinationSize);
    Put<DWORD>(d + 4, Get<DWORD>(src + 4) == 6 ? 1 : 0);
    Put<DWORD>(d + 8, Get<DWORD>(src + 8));
    std::memcpy(d + 12, src + 12, 260);
    std::memcpy(d + 272, src + 272, 64);
    std::memcpy(d + 336, src + 336, 260);
    std::memcpy(d + 596, src + 596, 64);
  }
  return s.set_data(session, old.data());
}

void DocMonLoader_ExecDocMon(void* session) {
  DocMonLoader& s = State();
  std::lock_guard guard(s.lock);
  if (s.exec) s.exec(session);
}

// ---------------------------------------------------------------- registration

void DocMonJobInfo::Init() {
  session_ = nullptr;
  std::memset(job_, 0, sizeof job_);
  std::memset(destination_, 0, sizeof destination_);
  Put<DWORD>(job_, kDocMonJobRecordSize);
  Put<DWORD>(job_ + 4, 1);
  Put<DWORD>(job_ + 8, 3);
  Put<DWORD>(job_ + 12, 11);
  Put<DWORD>(destination_, kDocMonDestinationSize);
  std::memset(client_id_, 0, sizeof client_id_);
  submitted_ = false;
  delayed_time_ = 0;
}

void DocMonJobInfo::Reset() {
  if (session_) DocMonLoader_UnInitialize(session_);
  Init();
}

DWORD DocMonJobInfo::kind() const { return Get<DWORD>(destination_ + 4); }

bool DocMonJobInfo::Fill(JobInfoRecord& record, IDeviceModelMgr* manager) {
  if (session_) Reset();
  session_ = DocMonLoader_Initialize(0);
  if (!session_) return false;
  char job_id[65] = {};
  if (!DocMonLoader_CreateJobId(session_, job_id) || !DocMonLoader_CreateClientId(session_, client_id_)) {
    Reset();
    return false;
  }
  client_id_[63] = 0;
  job_id[64] = 0;
  PutText(destination_ + 272, 64, job_id);
  auto text = [&](int id) {
    const std::string s = record.GetString(id);
    return record.IsUtf8() ? Utf8ToAnsi(s) : s;
  };
  PutText(destination_ + 336, 260, text(kJobItemDocumentName));
  PutText(job_ + 276, 256, text(kJobItemPrinterName));
  PutText(job_ + 532, 64, text(kJobItemUserName));
  PutText(job_ + 16, 260, text(kJobItemPortName));
  PutText(destination_ + 12, 260, text(kJobItemPortName));
  PutText(destination_ + 732, 80, text(kJobItemDestination));
  const std::string type = record.GetString(kJobItemJobType);
  static const struct {
    const char* type;
    DWORD kind;
  } kKinds[] = {{"SecurePrint", 3}, {"SamplePrint", 4}, {"DelayedPrint", 5}, {"Fax", 6}, {"Form", 8},
                {"SaveToMailBox", 9}};
  DWORD kind = 0;
  for (const auto& k : kKinds)
    if (type == k.type) kind = k.kind;
  Put<DWORD>(destination_ + 4, kind);
  const std::string client = GetText(reinterpret_cast<const BYTE*>(client_id_), 64);
  const std::string job = GetText(destination_ + 272, 64);
  if ((!client.empty() || !job.empty()) && client.size() + job.size() + 2 <= 128)
    record.SetText(kJobItemJobClientId, (client + "." + job).c_str());
  std::string staple;
  if (manager) manager->GetValue("StapleInMenu", staple);
  Put<DWORD>(destination_ + 660, staple != "Off" ? 1 : 0);
  LONG delayed = 0;
  if (manager && manager->GetIntValue("DelayedPrintTime", &delayed) == S_OK)
    delayed_time_ = static_cast<WORD>(delayed);
  if (type == "Fax") {
    PutText(destination_ + 596, 32, text(kJobItemFaxResult1));
    PutText(destination_ + 628, 32, text(kJobItemFaxResult2));
    const std::string fax = record.GetString(kJobItemFaxData);
    bool direct = false;
    for (size_t at = 0; at < fax.size();) {
      if (fax.compare(at, 23, "@PJL SET JOBATTR=\"@DESE") == 0) direct = true;
      const size_t next = fax.find('\n', at);
      if (next == std::string::npos) break;
      at = next + 1;
    }
    Put<DWORD>(destination_ + 4, direct ? 6 : 1);
  }
  return true;
}

LONG DocMonJobInfo::DelayFrom(LONGLONG now, WORD hours_minutes) {
  const int hours = hours_minutes >> 8, minutes = hours_minutes & 0xFF;
  FILETIME utc = ToFileTime(now), local{};
  FileTimeToLocalFileTime(&utc, &local);
  SYSTEMTIME t{};
  FileTimeToSystemTime(&local, &t);
  LONGLONG base = now;
  if (hours * 60 + minutes < t.wHour * 60 + t.wMinute) {
    base += 86400;
    utc = ToFileTime(base);
    FileTimeToLocalFileTime(&utc, &local);
    FileTimeToSystemTime(&local, &t);
  }
  t.wSecond = 0;
  t.wMilliseconds = 0;
  t.wHour = static_cast<WORD>(hours);
  t.wMinute = static_cast<WORD>(minutes);
  FILETIME target_local{}, target{};
  SystemTimeToFileTime(&t, &target_local);
  LocalFileTimeToFileTime(&target_local, &target);
  return static_cast<LONG>(FromFileTime(target) - now);
}

bool DocMonJobInfo::Submit() {
  const LONGLONG now = NowSeconds();
  Put<DWORD>(destination_ + 8, static_cast<DWORD>(now));
  if (kind() == 5) Put<LONG>(destination_ + 664, DelayFrom(now, delayed_time_));
  Put<BYTE*>(job_ + 600, destination_);
  submitted_ = DocMonLoader_SetData(session_, job_) != 0;
  return submitted_;
}

}  // namespace Kvpf
