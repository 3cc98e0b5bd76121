#include "engine/LogFile.h"

#include "pal/errors.h"
#include "pal/files.h"
#include "pal/handles.h"
#include "pal/process.h"
#include "pal/security.h"
#include "pal/strings.h"

#include "job/UserAccess.h"

HANDLE OpenAppendLog(const std::u16string& path, DWORD share) {
  Kvpf::UserOnlySecurity security(FILE_GENERIC_READ | FILE_GENERIC_WRITE);
  if (!security.Build()) return INVALID_HANDLE_VALUE;
  HANDLE h = CreateFileW(path.c_str(), FILE_APPEND_DATA, share, security.Attributes(), OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h != INVALID_HANDLE_VALUE) SetFilePointer(h, 0, nullptr, FILE_END);
  return h;
}

void EscapeLogControls(std::u16string& text) {
  size_t at = 0;
  while (at < text.size() && (text[at] >= 0x20 || text[at] == u'\t')) ++at;
  if (at == text.size()) return;
  std::u16string out(text, 0, at);
  for (; at < text.size(); ++at) {
    const char16_t c = text[at];
    if (c >= 0x20 || c == u'\t')
      out += c;
    else if (c == u'\r')
      out += u"\\r";
    else if (c == u'\n')
      out += u"\\n";
    else
      out += pal::Format(u"\\x%02X", static_cast<unsigned>(c));
  }
  text = std::move(out);
}
