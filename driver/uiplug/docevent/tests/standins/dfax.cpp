// The direct-fax module as the proxy meets it: every call is written to a
// log the test reads, the answer and result are the test's choice, and the
// address record is filled with two destinations and one further text. Built
// with and without StartDocFaxEx3, and without the extended phone book.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "DFaxHandlerProxy.h"
#include "pal/actctx.h"
#include "pal/export.h"
#include "pal/modules.h"
#include "pal/strings.h"

using Kvpf::FaxAddressRecord;
using Kvpf::FaxExtraRecord;

namespace {

// Shared by the exported calls below: the log grows by a line per traced call until DFaxStandinSet
// clears it, while result and answer hold until they are set again.
std::string g_log;
int g_result = 1;
std::string g_answer = "@PJL SET JOBATTR=\"@DESE=0123\"\n";

std::string Text(const WCHAR* text) { return text ? pal::ToUtf8(text) : std::string("(null)"); }

// Declared apart from the definition so that the format attribute lets the compiler check each
// call's arguments.
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Log(const char* format, ...) {
  // Text beyond 1023 characters is cut, and its closing newline goes with it.
  char line[1024];
  va_list args;
  va_start(args, format);
  vsnprintf(line, sizeof line, format, args);
  va_end(args);
  g_log += line;
}

// The exchange block carries the key in and the answer out. It is overwritten only when the chosen
// result is 1: zeroed whole, then filled with at most kFaxExchangeSize bytes. With another result
// the caller still finds its own key there. An answer as long as the block leaves no closing zero.
int Answer(void* exchange) {
  if (g_result == 1) {
    std::memset(exchange, 0, Kvpf::kFaxExchangeSize);
    std::memcpy(exchange, g_answer.data(), std::min<size_t>(g_answer.size(), Kvpf::kFaxExchangeSize));
  }
  return g_result;
}

// The count is in characters and must include the closing zero. The array comes from new[] and is
// released by FreeAllocatedMemory_Fax in this same module.
WCHAR* Copy(const char16_t* text, size_t chars) {
  auto* out = new WCHAR[chars];
  std::memcpy(out, text, chars * sizeof(WCHAR));
  return out;
}

void Fill(FaxAddressRecord* record) {
  if (!record) return;
  record->count = 2;
  record->values[0] = 1;
  record->values[1] = 2;
  record->values[2] = 3;
  // The array has 17 characters: 4 and a zero, 10 and a zero, then the literal's own zero, which
  // ends the list. Copying by sizeof keeps the zeros inside, where a string copy would stop after
  // the first number.
  static constexpr char16_t kList[] = u"0123\0+81 45 678\0";  // with the closing empty string
  record->destinations = Copy(kList, sizeof kList / sizeof(WCHAR));
  // Only slot 2 is written. The other slots keep what the caller put there, and since the release
  // deletes every slot, they must come in as null.
  record->texts[2] = Copy(u"Cover", 6);
}

}  // namespace

PAL_EXPORT void DFaxStandinSet(int result, const char* answer) {
  g_result = result;
  g_answer = answer;
  g_log.clear();
}
// The pointer is into the live log, so it holds only until the next logged call or DFaxStandinSet.
PAL_EXPORT const char* DFaxStandinLog() { return g_log.c_str(); }

// The common controls of the context the module was loaded under.
int g_loaded_controls = 0;
PAL_EXPORT BOOL DllMain(HINSTANCE, DWORD reason, LPVOID) {
  // Read during the attach because the activation context of the loading call is in force then; a
  // later call could run under another one.
  if (reason == DLL_PROCESS_ATTACH) g_loaded_controls = pal::ActiveCommonControlsVersion();
  return TRUE;
}
PAL_EXPORT int DFaxStandinLoadedControls() { return g_loaded_controls; }

PAL_EXPORT int SetHelpFax(WCHAR* help) {
  Log("SetHelpFax %s\n", Text(help).c_str());
  return 1;
}
PAL_EXPORT int uiPhonebook(HWND, WCHAR* folder, DWORD flags) {
  Log("uiPhonebook %s %#lx\n", Text(folder).c_str(), static_cast<unsigned long>(flags));
  return 1;
}
#ifndef DFAX_NO_PHONEBOOK_EX
PAL_EXPORT int uiPhonebookEx(HWND, WCHAR* folder, DWORD flags) {
  Log("uiPhonebookEx %s %#lx\n", Text(folder).c_str(), static_cast<unsigned long>(flags));
  return 1;
}
#endif

PAL_EXPORT int StartDocFax(int reserved, HWND, void* exchange, DWORD flags) {
  // Logged before Answer, which may overwrite the key in the same block.
  Log("StartDocFax %d %#lx key=%s\n", reserved, static_cast<unsigned long>(flags),
      Text(static_cast<const WCHAR*>(exchange)).c_str());
  return Answer(exchange);
}

PAL_EXPORT int StartDocFaxEx(int reserved, HWND, void* exchange, DWORD flags, HANDLE printer,
                             FaxAddressRecord* record) {
  Log("StartDocFaxEx %d %#lx key=%s printer=%d\n", reserved, static_cast<unsigned long>(flags),
      Text(static_cast<const WCHAR*>(exchange)).c_str(), printer != nullptr);
  const int result = Answer(exchange);
  if (result == 1) Fill(record);
  return result;
}

#ifndef DFAX_NO_EX3
PAL_EXPORT int StartDocFaxEx3(int reserved, HWND, void* exchange, DWORD flags, HANDLE printer,
                              FaxAddressRecord* record, FaxExtraRecord* extra, DWORD address_max) {
  Log("StartDocFaxEx3 %d %#lx key=%s printer=%d addresses=%s max=%lu\n", reserved, static_cast<unsigned long>(flags),
      Text(static_cast<const WCHAR*>(exchange)).c_str(), printer != nullptr, record ? "yes" : "null",
      static_cast<unsigned long>(address_max));
  // A call without the extra record leaves just the first line in the log.
  if (extra)
    Log("extra first=%lu popup=%lu id=%s ex=%s reso=%s layout=%d\n", static_cast<unsigned long>(extra->reserved),
        static_cast<unsigned long>(extra->account_popup), Text(extra->sys_object_id).c_str(),
        Text(extra->extension_module).c_str(), Text(extra->address_resources).c_str(),
        extra->layout_library != nullptr);
  const int result = Answer(exchange);
  if (result == 1) Fill(record);
  return result;
}
#endif

// The pointers are nulled after the delete, so a second release of the same record is harmless.
// The count and the values stay as they were.
PAL_EXPORT void FreeAllocatedMemory_Fax(FaxAddressRecord* record) {
  Log("FreeAllocatedMemory_Fax %s\n", record ? "record" : "null");
  if (!record) return;
  delete[] record->destinations;
  for (WCHAR*& text : record->texts) delete[] text;
  record->destinations = nullptr;
  for (WCHAR*& text : record->texts) text = nullptr;
}
