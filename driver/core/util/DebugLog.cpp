// The debug log: switch and level, folder and file, the stream, the trace
// timer and the dump records.
#include "util/DebugLog.h"

#include <cstring>
#include <ctime>
#include <iomanip>

#include "model/DeviceModel.h"
#include "model/IDeviceModelMgr.h"
#include "pal/environment.h"
#include "pal/files.h"
#include "pal/profile.h"
#include "pal/strings.h"
#include "pal/time.h"
#include "util/CoreUtil.h"

namespace Kvpf {

namespace {

// Writes into one shared file; kept per mode for the rest of the process.
class SharedFile : public std::streambuf {
 public:
  bool IsOpen() const { return file_ != INVALID_HANDLE_VALUE; }
  bool Open(const std::u16string& path) {
    file_ = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
    setp(buffer_, buffer_ + sizeof buffer_);
    return IsOpen();
  }
  void Close() {
    sync();
    if (IsOpen()) CloseHandle(file_);
    file_ = INVALID_HANDLE_VALUE;
  }

 protected:
  int overflow(int c) override {
    if (sync() != 0) return traits_type::eof();
    if (c != traits_type::eof()) {
      *pptr() = static_cast<char>(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override {
    const ptrdiff_t pending = pptr() - pbase();
    if (pending > 0 && IsOpen()) {
      DWORD written = 0;
      WriteFile(file_, pbase(), static_cast<DWORD>(pending), &written, nullptr);
    }
    setp(buffer_, buffer_ + sizeof buffer_);
    return 0;
  }

 private:
  HANDLE file_ = INVALID_HANDLE_VALUE;
  char buffer_[1024];
};

struct LogState {
  std::u16string enabler_folder;
  DWORD enabler_flag = 0;
  DWORD enabler_expiry = 0;
  std::u16string enabler_path;
  std::u16string cfg_path;
  DWORD level = 0;
  DWORD mode = 0;
  bool enabler_checked = false;
  bool enabler_present = false;
  bool enabler_valid = false;
  bool cfg_read = false;
  SharedFile files[2];
  LONGLONG frequency = 0;
  LONGLONG start = 0;
  LONGLONG end = 0;
};

// Destroyed with the module that holds it, so that a module unloaded and
// loaded again starts with a fresh log as a new process would.
LogState& State() {
  static LogState state;
  return state;
}

void DecideMode() {
  LogState& s = State();
  if (!s.enabler_checked) {
    s.enabler_checked = true;
    HANDLE f = s.enabler_path.empty() ? INVALID_HANDLE_VALUE
                                      : CreateFileW(s.enabler_path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    s.enabler_present = f != INVALID_HANDLE_VALUE;
    if (s.enabler_present) {
      CloseHandle(f);
      s.enabler_valid = s.enabler_flag != 0 && s.enabler_expiry >= 1 && !s.enabler_folder.empty();
      if (s.enabler_valid) s.enabler_folder += u'\\';
    }
  }
  s.mode = 0;
  if (s.enabler_present) {
    // A present enabler decides alone, also when it has expired.
    if (s.enabler_valid && static_cast<uint64_t>(std::time(nullptr)) < s.enabler_expiry) {
      s.mode = 1;
      s.level = s.enabler_flag;
    }
    return;
  }
  if (!s.cfg_read) {
    s.cfg_read = true;
    if (!s.cfg_path.empty()) {
      WCHAR text[261] = {};
      const std::u16string fallback = Utf8ToWide(std::to_string(s.level));
      GetPrivateProfileStringW(u"Log", u"Log", fallback.c_str(), text, 261, s.cfg_path.c_str());
      s.level = static_cast<DWORD>(ParseULongAuto(WideToUtf8(pal::WideView(text)).c_str()));
    }
  }
  if (s.level != 0) s.mode = 2;
}

bool IsDirectory(const std::u16string& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::u16string LocalAppData() {
  WCHAR expanded[MAX_PATH] = {};
  if (!ExpandEnvironmentStringsForUserW(nullptr, u"%LOCALAPPDATA%", expanded, MAX_PATH)) return {};
  std::u16string folder(pal::WideView(expanded));
  if (folder.empty() || folder == u"%LOCALAPPDATA%") return {};
  if (folder.back() != u'\\') folder += u'\\';
  return folder;
}

}  // namespace

void SetLogEnabler(const std::u16string& folder, DWORD flag, DWORD expiry, const std::u16string& enabler_path) {
  LogState& s = State();
  s.enabler_folder = folder;
  s.enabler_flag = flag;
  s.enabler_expiry = expiry;
  s.enabler_path = enabler_path;
}

void SetLogConfigPath(const std::u16string& cfg_path) {
  State().cfg_path = cfg_path;
}

DWORD GetLogLevel() {
  return State().level;
}

DWORD GetLogMode() {
  return State().mode;
}

DWORD GetLogFlags() {
  DecideMode();
  return State().mode != 0 ? State().level : 0;
}

std::u16string CLog::LogFolder(DWORD mode, const std::string& file_name) {
  // The system drive's root is open to every user; the user's own local
  // application data is not.
  std::u16string base = mode == 1 ? State().enabler_folder : LocalAppData();
  if (base.empty()) return {};
  const std::u16string folder = base + (file_name == "DEBUG_LOG.txt" ? u"DEBUG_LOG" : u"DEBUG_LOG\\WIN2000");
  if (!IsDirectory(folder)) SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
  return IsDirectory(folder) ? folder + u'\\' : std::u16string();
}

void CLog::Attach(const char* file_name) {
  DecideMode();
  LogState& s = State();
  if (s.mode == 0) return;
  SharedFile& file = s.files[s.mode - 1];
  if (!file.IsOpen()) {
    const std::u16string folder = LogFolder(s.mode, file_name);
    if (folder.empty() || !file.Open(folder + Utf8ToWide(file_name))) return;
  }
  rdbuf(&file);
  clear();
}

CLog::CLog() : std::ostream(nullptr) {
  Attach("DEBUG_LOG.txt");
  setf(std::ios::left, std::ios::adjustfield);
}

CLog::CLog(const char* file_name, bool out) : std::ostream(nullptr) {
  Attach(file_name ? file_name : "DEBUG_LOG.txt");
  setf(std::ios::fixed, std::ios::floatfield);
  precision(6);
  *this << (out ? "OUT>>" : "IN <<");
  LogState& s = State();
  LARGE_INTEGER value{};
  if (s.frequency == 0 && QueryPerformanceFrequency(&value)) s.frequency = value.QuadPart;
  if (!out && s.start == 0 && QueryPerformanceCounter(&value)) s.start = value.QuadPart;
  if (out && QueryPerformanceCounter(&value)) s.end = value.QuadPart;
}

CLog::~CLog() {
  rdbuf(nullptr);
  for (SharedFile& file : State().files)
    if (file.IsOpen()) file.pubsync();
}

float CLog::GetElapsedTime() {
  LogState& s = State();
  float seconds = 0;
  if (s.frequency != 0) seconds = static_cast<float>(static_cast<double>(s.end - s.start) / s.frequency);
  s.start = s.end = 0;
  return seconds;
}

void CLog::ResetForTests() {
  LogState& s = State();
  for (SharedFile& file : s.files) file.Close();
  s.enabler_folder.clear();
  s.enabler_flag = s.enabler_expiry = 0;
  s.enabler_path.clear();
  s.cfg_path.clear();
  s.level = s.mode = 0;
  s.enabler_checked = s.enabler_present = s.enabler_valid = s.cfg_read = false;
  s.frequency = s.start = s.end = 0;
}

void WriteLogField(std::ostream& log, const std::string& name, const std::string& value) {
  log << std::left << std::setw(25) << name << std::setw(0) << "=  " << value << '\n';
  log.flush();
}

void DumpPublicDevmode(std::ostream& log, const DEVMODEW* dm) {
  if (!dm) return;
  log << "<PublicDevmode>\n";
  log.flush();
  auto field = [&](const char* name, auto value) { WriteLogField(log, name, std::to_string(value)); };
  WriteLogField(log, "dmDeviceName", WideToUtf8(pal::WideView(dm->dmDeviceName)));
  field("dmSpecVersion", dm->dmSpecVersion);
  field("dmDriverVersion", dm->dmDriverVersion);
  field("dmSize", dm->dmSize);
  field("dmDriverExtra", dm->dmDriverExtra);
  field("dmFields", dm->dmFields);
  field("dmOrientation", dm->dmOrientation);
  field("dmPaperSize", dm->dmPaperSize);
  field("dmPaperLength", dm->dmPaperLength);
  field("dmPaperWidth", dm->dmPaperWidth);
  field("dmScale", dm->dmScale);
  field("dmCopies", dm->dmCopies);
  field("dmDefaultSource", dm->dmDefaultSource);
  field("dmPrintQuality", dm->dmPrintQuality);
  field("dmColor", dm->dmColor);
  field("dmDuplex", dm->dmDuplex);
  field("dmYResolution", dm->dmYResolution);
  field("dmTTOption", dm->dmTTOption);
  field("dmCollate", dm->dmCollate);
  WriteLogField(log, "dmFormName", WideToUtf8(pal::WideView(dm->dmFormName)));
  field("dmLogPixels", dm->dmLogPixels);
  field("dmBitsPerPel", dm->dmBitsPerPel);
  field("dmPelsWidth", dm->dmPelsWidth);
  field("dmPelsHeight", dm->dmPelsHeight);
  field("dmDisplayFlags", dm->dmDisplayFlags);
  field("dmDisplayFrequency", dm->dmDisplayFrequency);
  field("dmICMMethod", dm->dmICMMethod);
  field("dmICMIntent", dm->dmICMIntent);
  field("dmMediaType", dm->dmMediaType);
  field("dmDitherType", dm->dmDitherType);
  field("dmReserved1", dm->dmReserved1);
  field("dmReserved2", dm->dmReserved2);
  field("dmPanningWidth", dm->dmPanningWidth);
  field("dmPanningHeight", dm->dmPanningHeight);
}

std::span<const DevmodeFieldName> DevmodeFieldNames() {
  static constexpr DevmodeFieldName kNames[] = {
      {0x1, "dmOrientation"},
      {0x2, "dmPaperSize"},
      {0x4, "dmPaperLength"},
      {0x8, "dmPaperWidth"},
      {0x10, "dmScale"},
      {0x20, "dmPosition"},
      {0x40, "dmNup"},
      {0x80, "dmDisplayOrientation"},
      {0x100, "dmCopies"},
      {0x200, "dmDefaultSource"},
      {0x400, "dmPrintQuality"},
      {0x800, "dmColor"},
      {0x1000, "dmDuplex"},
      {0x2000, "dmYResolution"},
      {0x4000, "dmTTOption"},
      {0x8000, "dmCollate"},
      {0x10000, "dmFormName"},
      {0x20000, "dmLogPixels"},
      {0x40000, "dmBitsPerPel"},
      {0x80000, "dmPelsWidth"},
      {0x100000, "dmPelsheight"},
      {0x200000, "dmDisplayFlags"},
      {0x400000, "dmDisplayFrequen"},
      {0x800000, "dmICMMetHod"},
      {0x1000000, "dmICMintent"},
      {0x2000000, "dmMediaType"},
      {0x4000000, "dmDitherType"},
      {0x10000000, "dmPanningHeight"},
      {0x20000000, "dmDisplayFixedOutPut"},
  };
  return kNames;
}

void DumpDevmodeFields(std::ostream& log, const DEVMODEW* dm) {
  if (!dm) return;
  log << "<dmFields>\n";
  log.flush();
  for (const DevmodeFieldName& b : DevmodeFieldNames())
    WriteLogField(log, b.name, (dm->dmFields & b.bit) ? "ON" : "OFF");
}

namespace {

// The four private settings of a device model or a manager: both answer
// the same attribute query and have a current-option query of one shape.
template <typename Source>
void DumpPrivateSettings(std::ostream& log, Source* source, HRESULT (Source::*current)(PCSTR, PCSTR*)) {
  if (!source) return;
  log << "<PrivateDevmode>\n";
  log.flush();
  DWORD type = 0, size = 0;
  PBYTE data = nullptr;
  std::string pdl;
  if (source->GetFeatureAttribute("PDLKind", "DefaultOption", &type, &data, &size) == S_OK && data &&
      type == kADT_ASCII)
    pdl.assign(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
  const bool postscript = pdl == "PS";
  for (const char* feature : {"OutputBin", "OutputMethod", "OutputColor", "BypassPaperType"}) {
    if (postscript && std::strcmp(feature, "BypassPaperType") == 0) continue;
    PCSTR option = nullptr;
    if ((source->*current)(feature, &option) == S_OK && option) {
      WriteLogField(log, feature, option);
    } else {
      log << "Failed to get the setting of " << feature << '\n';
      log.flush();
    }
  }
}

}  // namespace

void DumpPrivateDevmode(std::ostream& log, CDeviceModel* model) {
  DumpPrivateSettings<CDeviceModel>(log, model, &CDeviceModel::GetOption);
}

void DumpPrivateDevmodeEx(std::ostream& log, IDeviceModelMgr* manager) {
  DumpPrivateSettings<IDeviceModelMgr>(log, manager, &IDeviceModelMgr::GetCurrentOption);
}

}  // namespace Kvpf
