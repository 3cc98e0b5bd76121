// The rendering side's trace log: off unless the LOG section of the driver's
// configuration file sets "Log". Lines go to DDI_UM_TRACE_LOG.txt in the
// debug-log folder, or to the debugger.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Qdv.h"
#include "pal/memory.h"
#include "util/CoreUtil.h"
#include "pal/debug.h"
#include "pal/files.h"
#include "pal/profile.h"
#include "pal/spooler.h"
#include "pal/strings.h"
#include "pal/time.h"
#include "util/DebugLog.h"

namespace {

// Bits of the Log value. The others count only together with kOn: 0x3 traces calls, 0x5 dumps the
// full item ranges, 0x1 alone leaves just the free-form lines of QdvTracePrint.
constexpr DWORD kOn = 0x1;
constexpr DWORD kCalls = 0x2;
constexpr DWORD kItemsAll = 0x4;
constexpr DWORD kDevmodeFields = 0x8;
constexpr DWORD kItemsLow = 0x10;
constexpr DWORD kItemsHigh = 0x20;
// Five bits, 16 to 20, matched against the caller's selector in QdvTraceItems. With none set, no
// dump is filtered out.
constexpr DWORD kSelectors = 0x1F0000;
constexpr DWORD kToDebugger = 0x80000000;

std::u16string g_config;
bool g_read = false;
DWORD g_flags = 0;
// Items named one by one in the configuration, without duplicates; they are dumped after the
// ranges.
std::vector<WORD> g_extra;
HANDLE g_file = INVALID_HANDLE_VALUE;
// Open requests not yet matched by CloseFile. Failed opens count too, so each OpenFile needs its
// CloseFile whatever it returned.
int g_nesting = 0;
LARGE_INTEGER g_frequency{};
LARGE_INTEGER g_start{};
LARGE_INTEGER g_stop{};
// CallTracing caches its answer here, so new settings change call tracing only after
// QdvResetTraceState puts -1 back.
int g_calls = -1;  // undecided

void ReadSettings() {
  // Set before anything can fail, so a missing or malformed setting leaves tracing off and is not
  // looked up again on each call.
  g_read = true;
  g_flags = 0;
  g_extra.clear();
  if (g_config.empty()) return;
  WCHAR value[261] = {};
  GetPrivateProfileStringW(u"LOG", u"Log", u"0", value, 261, g_config.c_str());
  DWORD flags = 0;
  // Ten characters are enough for the largest 32-bit value in decimal, 4294967295.
  if (std::char_traits<char16_t>::length(value) > 10 || !QdvParseNumber(value, &flags)) return;
  g_flags = flags;
  std::vector<WCHAR> section(32768);
  DWORD n = GetPrivateProfileSectionW(u"LOG", section.data(), static_cast<DWORD>(section.size()), g_config.c_str());
  if (n == 0) return;
  const std::u16string prefix = u"logout.ddmid=";
  int lines = 0;
  // The section arrives as strings that each end in a null, with an empty one closing the list.
  // The limit of 256 counts every line, not just the matching ones.
  for (const WCHAR* p = section.data(); *p && lines < 256; p += std::char_traits<char16_t>::length(p) + 1, ++lines) {
    std::u16string line = p;
    if (line.size() < prefix.size()) continue;
    bool match = true;
    for (size_t i = 0; i < prefix.size() && match; ++i) {
      char16_t c = line[i];
      // Only the line is folded to lower case, so the prefix must itself stay in lower case.
      if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
      match = c == prefix[i];
    }
    DWORD item = 0;
    if (!match || !QdvParseNumber(line.c_str() + prefix.size(), &item)) continue;
    bool seen = false;
    // Compared after narrowing to 16 bits, the form that is stored: 65537 counts as a duplicate of
    // 1.
    for (WORD w : g_extra) seen = seen || w == static_cast<WORD>(item);
    if (!seen) g_extra.push_back(static_cast<WORD>(item));
  }
}

bool On() {
  if (!g_read) ReadSettings();
  return (g_flags & kOn) != 0;
}

bool OpenFile() {
  // An outer caller's open file is reused. If the outer open failed, the handle is still invalid
  // and a nested call tries again.
  if (g_nesting++ > 0 && g_file != INVALID_HANDLE_VALUE) return true;
  WCHAR folder[261] = {};
  if (!QdvGetDebugLogFolder(folder, 261)) return false;
  std::u16string path = std::u16string(folder) + u"\\DDI_UM_TRACE_LOG.txt";
  g_file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (g_file == INVALID_HANDLE_VALUE) return false;
  // OPEN_ALWAYS keeps an existing log, with the position at its start; without this move new lines
  // would overwrite the old ones.
  SetFilePointer(g_file, 0, nullptr, FILE_END);
  return true;
}

void CloseFile() {
  // Only the outermost close releases the handle, so a dump can keep the file open over many
  // lines.
  if (g_nesting > 0 && --g_nesting > 0) return;
  if (g_file != INVALID_HANDLE_VALUE) CloseHandle(g_file);
  g_file = INVALID_HANDLE_VALUE;
}

int WriteLine(const std::string& line) {
  if (g_flags & kToDebugger) {
    OutputDebugStringW((pal::ToUtf16(line) + u"\n").c_str());
    return 1;
  }
  // The lines are made as UTF-8 text; the file holds them in the ANSI code
  // page.
  std::string bytes = Kvpf::WideToAnsi(pal::ToUtf16(line)).substr(0, 513) + "\n";
  // Within a dump the file is already open and stays so; a lone line opens and closes it itself.
  bool opened_here = g_file == INVALID_HANDLE_VALUE;
  if (opened_here && !OpenFile()) {
    // Takes back the count that the failed OpenFile added.
    CloseFile();
    return 0;
  }
  DWORD written = 0;
  BOOL ok = WriteFile(g_file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  if (opened_here) CloseFile();
  return ok ? 1 : 0;
}

bool Format(std::string* out, size_t limit, const char* format, va_list args) {
  char buffer[1024];
  int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  // vsnprintf returns the length the whole text needs, so overlong text is refused rather than
  // cut. Limits must stay below the 1024-byte buffer for this to hold.
  if (n < 0 || static_cast<size_t>(n) > limit) return false;
  *out = buffer;
  return true;
}

bool CallTracing() {
  if (g_calls < 0) g_calls = On() && (g_flags & kCalls) ? 1 : 0;
  return g_calls == 1;
}

// The limit of 508 leaves room for the five-character head within the 513 bytes WriteLine keeps.
// Text that is too long returns 0 before the counters are touched.
int CallLine(const char* head, bool stop, const char* format, va_list args) {
  std::string text;
  if (!Format(&text, 508, format, args)) return 0;
  if (g_frequency.QuadPart == 0) QueryPerformanceFrequency(&g_frequency);
  if (stop)
    QueryPerformanceCounter(&g_stop);
  else if (g_start.QuadPart == 0)
    QueryPerformanceCounter(&g_start);
  return WriteLine(head + text);
}

// The value must have 4 readable bytes, or a whole pointer for type 6. Narrow types use just their
// low bits: 0xFFFF as type 2 prints -1.
std::string ItemLine(WORD item, WORD type, const void* value) {
  char line[600];
  DWORD v32 = 0;
  std::memcpy(&v32, value, 4);
  switch (type) {
    case 1: case 10: std::snprintf(line, sizeof line, "[0x%04x] = [%d]", item, static_cast<int>(v32)); break;
    case 2: std::snprintf(line, sizeof line, "[0x%04x] = [%d]", item, static_cast<SHORT>(v32)); break;
    case 3: std::snprintf(line, sizeof line, "[0x%04x] = [0x%02x]", item, v32 & 0xFFFF); break;
    case 4: std::snprintf(line, sizeof line, "[0x%04x] = [%ld]", item, static_cast<long>(static_cast<LONG>(v32))); break;
    case 5: std::snprintf(line, sizeof line, "[0x%04x] = [0x%04x]", item, v32); break;
    case 6: {
      const WCHAR* text = nullptr;
      // For a string item the value bytes hold a pointer to the text, not the text; null prints as
      // empty brackets.
      std::memcpy(&text, value, sizeof text);
      std::string s = text ? pal::ToUtf8(std::u16string(text)) : std::string();
      std::snprintf(line, sizeof line, "[0x%04x] = [%s]", item, s.substr(0, 256).c_str());
      break;
    }
    case 8: std::snprintf(line, sizeof line, "[0x%04x] = [0x%x]", item, v32 & 0xFF); break;
    default: return "???";
  }
  return line;
}

void DumpItem(QdvContext* context, WORD item) {
  WORD type = 0, length = 0;
  // Zeroed so that the 4 bytes ItemLine reads are defined even when an item fills fewer.
  BYTE value[8] = {};
  // An item that can't be fetched leaves no line in the dump.
  if (QdvGetItem(item, context, &type, &length, value) != 0) return;
  // A password or pass code never reaches the file in clear.
  if (context && context->items && context->items->IsSecretDdm(item)) {
    char line[32];
    std::snprintf(line, sizeof line, "[0x%04x] = [********]", item);
    WriteLine(line);
    return;
  }
  WriteLine(ItemLine(item, type, value));
}

}  // namespace

void QdvReadTraceSettings(const WCHAR* config_file) {
  g_config = config_file ? config_file : u"";
  ReadSettings();
}

// Takes the first dependent file of the printer driver whose extension is .cfg in any case. If
// there is none, the earlier g_config stays and is read again.
void QdvLoadTraceSettings(HANDLE printer) {
  if (auto* info = static_cast<DRIVER_INFO_3W*>(QdvGetPrinterDriverInfo(printer, 3))) {
    for (const WCHAR* p = info->pDependentFiles; p && *p; p += std::char_traits<char16_t>::length(p) + 1) {
      std::u16string file = p;
      size_t dot = file.rfind(u'.');
      if (dot == std::u16string::npos || file.size() > 260) continue;
      std::u16string ext = file.substr(dot);
      for (auto& c : ext)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
      if (ext == u".cfg") {
        g_config = file;
        break;
      }
    }
    // The block is released here, after the loop has copied the path it needs into g_config.
    GlobalFree(info);
  }
  ReadSettings();
}

DWORD QdvTraceFlags() {
  if (!g_read) ReadSettings();
  return g_flags;
}

void QdvResetTraceState() {
  g_config.clear();
  g_read = false;
  g_flags = 0;
  g_extra.clear();
  g_calls = -1;
  g_start.QuadPart = g_stop.QuadPart = 0;
}

// Returns 1 when call tracing is off, so 0 means only that a line was too long or could not be
// written.
int QdvTraceIn(const char* format, ...) {
  if (!CallTracing()) return 1;
  va_list args;
  va_start(args, format);
  int r = CallLine("IN <<", false, format, args);
  va_end(args);
  return r;
}

int QdvTraceOut(const char* format, ...) {
  if (!CallTracing()) return 1;
  va_list args;
  va_start(args, format);
  int r = CallLine("OUT>>", true, format, args);
  va_end(args);
  return r;
}

// The counters give whole microseconds at best on the hosts that run us, so
// the line speaks of the unit it measures: ticks × 1,000,000 / frequency.
int QdvTraceElapsed(const char* name) {
  if (!CallTracing()) return 1;
  // The frequency stays zero until the first IN or OUT line, so there is nothing to measure and no
  // division by zero.
  if (g_frequency.QuadPart == 0) return 1;
  double ticks = static_cast<double>(g_stop.QuadPart - g_start.QuadPart);
  // The fraction is dropped: at 10,000,000 ticks a second, 25 ticks give 2 microseconds, and 5
  // ticks give 0 and so the "less than 1" line.
  auto elapsed = static_cast<long long>(ticks / static_cast<double>(g_frequency.QuadPart) * 1000000.0);
  // Clearing the start lets the next IN begin a new measurement.
  g_start.QuadPart = g_stop.QuadPart = 0;
  char line[600];
  if (elapsed <= 0)
    std::snprintf(line, sizeof line, "OUT>>%s -> Calling Time is less than 1 microsecond.\n", name);
  else
    std::snprintf(line, sizeof line, "OUT>>%s -> Calling Time is %lld microseconds.\n", name, elapsed);
  return WriteLine(line);
}

int QdvTracePrint(const char* format, ...) {
  if (!On()) return 1;
  std::string text;
  va_list args;
  va_start(args, format);
  // No head is added here, so the text may use all 513 bytes.
  bool ok = Format(&text, 513, format, args);
  va_end(args);
  return ok ? WriteLine(text) : 0;
}

int QdvTraceItems(DWORD selector, const char* caption, QdvContext* context, const DEVMODEW* devmode) {
  if (!context || !On()) return 1;
  DWORD dumps = g_flags & (kItemsAll | kDevmodeFields | kItemsLow | kItemsHigh);
  // Individually listed items are enough to cause a dump, even with no range bit set.
  if (!dumps && g_extra.empty()) return 1;
  // With flags 0x10005, selector 0x10000 is dumped and 0x20000 is skipped.
  if ((g_flags & kSelectors) && !(g_flags & kSelectors & selector)) return 1;
  // Holds the file open for the whole dump. The result can be ignored, because WriteLine retries
  // while the handle is invalid and the CloseFile below balances the count.
  OpenFile();
  const std::string dashes(69, '-');
  if (caption) WriteLine(caption);
  WriteLine(dashes);
  if (g_flags & (kItemsAll | kItemsHigh)) {
    // The high bit alone starts at 257; together with the low bit, or with kItemsAll, the loop
    // starts at 1 and skips 26 to 256.
    WORD first = (g_flags & (kItemsAll | kItemsLow)) ? 1 : 257;
    for (WORD item = first; item <= 491; ++item)
      if (item <= 25 || item >= 257) DumpItem(context, item);
  } else if (g_flags & kItemsLow) {
    for (WORD item = 1; item <= 25; ++item) DumpItem(context, item);
  }
  if (g_flags & kDevmodeFields) {
    WriteLine("\nDEVMODE(dmFields)");
    if (!devmode) {
      WriteLine("lpDevmode = NULL");
    } else {
      for (const Kvpf::DevmodeFieldName& f : Kvpf::DevmodeFieldNames())
        WriteLine(std::string(f.name) + " = " + ((devmode->dmFields & f.bit) ? "ON" : "OFF"));
    }
  }
  // Not checked against the ranges above, so an item that is also in a dumped range appears twice.
  for (WORD item : g_extra) DumpItem(context, item);
  WriteLine(dashes);
  CloseFile();
  return 1;
}
