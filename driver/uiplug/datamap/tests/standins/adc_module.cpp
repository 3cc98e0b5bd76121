// A stand-in auto-configuration module for the retrieval tests: it records
// every call in order and answers what the test told it. The test keeps it
// loaded and drives it through the AdcStandin_ functions.
#include <cstdint>
#include <cstring>
#include <map>
#include <string>

#include "devquery/ZPH.h"
#include "pal/types.h"

namespace {

struct Answer {
  std::int32_t code = 3;  // an unknown name
  std::int32_t value = 0;
  std::string text;
};

struct Tray {
  std::int32_t code = 0;
  std::int32_t feed = 0;
  std::int32_t cross_feed = 0;
  std::int32_t medium_size = -1;
  std::string type;
  std::string colour;
};

std::string g_log;
std::map<std::string, Answer> g_answers;
std::map<std::uint16_t, Tray> g_trays;
int g_device = 0;

// One line per call. Boolean and integer reads, the tray counts and the character set leave no
// line, so tests match only the calls that log.
void Log(const std::string& line) { g_log += line + "\n"; }

// An answer for one index wins over the plain name: index 2 of "X" tries "X#2", then "X", and
// otherwise gives code 3 with value 0 and empty text.
const Answer& Find(const std::string& name, std::uint16_t index) {
  // Static because the function returns a reference, which must outlive the call.
  static const Answer unknown;
  auto found = g_answers.find(name + "#" + std::to_string(index));
  if (found == g_answers.end()) found = g_answers.find(name);
  return found == g_answers.end() ? unknown : found->second;
}

}  // namespace

extern "C" {

PAL_API void AdcStandin_Reset() {
  g_log.clear();
  g_answers.clear();
  g_trays.clear();
}

// The row of input tray `index`; a tray not given cannot be read (code 1).
PAL_API void AdcStandin_Tray(std::uint16_t index, std::int32_t code, std::int32_t feed, std::int32_t cross_feed,
                             std::int32_t medium_size, const char* type, const char* colour) {
  // A second call for the same index replaces the row. Null texts become empty, since a
  // std::string cannot be built from null.
  g_trays[index] = Tray{code, feed, cross_feed, medium_size, type ? type : "", colour ? colour : ""};
}

// `name` may carry "#index" for one index only.
PAL_API void AdcStandin_Answer(const char* name, std::int32_t code, std::int32_t value, const char* text) {
  g_answers[name] = Answer{code, value, text ? text : ""};
}

// The pointer reaches into the log's own buffer, so copy the text before the next logged call or
// reset.
PAL_API const char* AdcStandin_Log() { return g_log.c_str(); }

PAL_API void* KVZADC_OpenDevice(const char* address_library, const char* device_library) {
  Log(std::string("open ") + address_library + " " + device_library);
  // Opening fails until the test answers "open" with code 0. The handle is only a non-null
  // address; the other functions ignore it.
  return Find("open", 0).code == 0 ? &g_device : nullptr;
}

PAL_API std::int32_t KVZADC_CloseDevice(void*) {
  Log("close");
  return 0;
}

PAL_API std::int32_t KVZADC_SelectDevice(void*, HWND, const char* port, const char* driver, const char* prefix) {
  Log(std::string("select ") + port + " " + driver + " " + prefix);
  return Find("select", 0).code;
}

PAL_API std::int32_t KVZADC_SetAttribute(void*, const char* name, const void* value) {
  const std::string n = name;
  // The name decides how the untyped value is read: 16 bits, 32 bits or a terminated text. A new
  // numeric attribute needs its own branch here, or its bytes would be taken for a text.
  if (n == "_KVZADC_LangId" || n == "_KVZADC_Mode")
    Log("set " + n + " " + std::to_string(*static_cast<const std::int16_t*>(value)));
  else if (n == "_KVZADC_RetrTimeout" || n == "_KVZADC_RetrRetries")
    Log("set " + n + " " + std::to_string(*static_cast<const std::int32_t*>(value)));
  else
    Log("set " + n + " \"" + static_cast<const char*>(value) + "\"");
  // Looked up directly, not through Find: an attribute without an answer is accepted with 0 rather
  // than refused with 3.
  const auto found = g_answers.find(n);
  return found == g_answers.end() ? 0 : found->second.code;
}

PAL_API std::int32_t KVZADC_GetValueBoolean(void*, const char* name, std::uint16_t index, std::int16_t* value) {
  const Answer& a = Find(name, index);
  *value = static_cast<std::int16_t>(a.value);
  return a.code;
}

PAL_API std::int32_t KVZADC_GetValueInteger(void*, const char* name, std::uint16_t index, std::int32_t* value) {
  const Answer& a = Find(name, index);
  *value = a.value;
  return a.code;
}

PAL_API std::int32_t KVZADC_GetValueString(void*, const char* name, std::uint16_t index, char* buffer) {
  const Answer& a = Find(name, index);
  Log(std::string("get ") + name);
  // The buffer must hold 256 bytes: strncpy pads short texts with zeros up to 255, and the
  // terminator goes into the last one.
  std::strncpy(buffer, a.text.c_str(), 255);
  buffer[255] = '\0';
  return a.code;
}

PAL_API std::int32_t KVZADC_GetNumberOfInputTrayInfo(void*, std::int32_t* count) {
  *count = Find("trays", 0).value;
  // The count is written even when the code reports a failure.
  return Find("trays", 0).code;
}

namespace {

std::int32_t FillTray(std::uint16_t index, ZPHInputTrayInfo* row, std::int32_t* medium_size) {
  const auto found = g_trays.find(index);
  // An index without a row leaves the caller's structure untouched, whereas a row with a failing
  // code is still filled in.
  if (found == g_trays.end()) return 1;
  const Tray& tray = found->second;
  row->mediaDimFeedDirDeclared = tray.feed;
  row->mediaDimXFeedDirDeclared = tray.cross_feed;
  std::strncpy(row->mediaType, tray.type.c_str(), sizeof row->mediaType - 1);
  std::strncpy(row->mediaColor, tray.colour.c_str(), sizeof row->mediaColor - 1);
  if (medium_size) *medium_size = tray.medium_size;
  return tray.code;
}

}  // namespace

PAL_API std::int32_t KVZADC_GetInputTrayInfo(void*, std::uint16_t index, ZPHInputTrayInfo* row) {
  Log("tray " + std::to_string(index));
  return FillTray(index, row, nullptr);
}

PAL_API std::int32_t KVZADC_GetNumberOfInputTrayInfoEx(void*, std::int32_t* count) {
  *count = Find("trays", 0).value;
  // The count is shared with the plain query but the code has its own name, so a test can fail the
  // extended query alone. With only "trays" answered, this returns 3.
  return Find("traysEx", 0).code;
}

PAL_API std::int32_t KVZADC_GetInputTrayInfoEx(void*, std::uint16_t index, ZPHInputTrayInfoEx* row) {
  Log("trayEx " + std::to_string(index));
  return FillTray(index, &row->tray, &row->extended);
}

PAL_API std::int32_t KVZADC_GetCharSet(void*, std::uint32_t, std::int32_t* char_set) {
  *char_set = Find("charset", 0).value;
  return Find("charset", 0).code;
}

}  // extern "C"
