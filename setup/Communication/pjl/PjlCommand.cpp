// PJL packets and the readers of PJL replies.
#include "pjl/PjlCommand.h"

#include <algorithm>

#include "engine/XmlText.h"
#include "pal/codepage.h"
#include "pal/strings.h"

namespace {

constexpr std::u16string_view kExitLanguage = u"\x1b%-12345X";

// The text from `cursor` up to the next `mark`; FALSE when there is none or
// the piece would be empty. Moves the cursor past the mark.
BOOL NextPiece(std::u16string_view text, int* cursor, char16_t mark, bool dropCr, std::u16string* out) {
  if (!out || *cursor < 0 || static_cast<size_t>(*cursor) > text.size()) return FALSE;
  size_t start = static_cast<size_t>(*cursor);
  size_t end = text.find(mark, start);
  if (end == std::u16string_view::npos || end == start) return FALSE;
  std::u16string_view piece = text.substr(start, end - start);
  if (dropCr && !piece.empty() && piece.back() == u'\r') piece.remove_suffix(1);
  out->assign(piece);
  *cursor = static_cast<int>(end + 1);
  return TRUE;
}

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) {
           auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
           return lower(x) == lower(y);
         });
}

}  // namespace

CPjlCommand::~CPjlCommand() = default;

std::u16string CPjlCommand::BuildPacket() {
  std::u16string packet(kExitLanguage);
  packet += command_;
  if (packet.back() != u'\n') packet += u'\n';
  packet += kExitLanguage;
  packet_ = packet;
  return packet;
}

std::u16string CPjlCommand::GetReplyBody() {
  std::u16string body = reply_;
  size_t newline = body.find(u'\n');
  if (newline != std::u16string::npos) body.erase(0, newline + 1);
  if (!body.empty() && body.back() == u'\f') body.pop_back();
  body_ = body;
  return body;
}

BOOL CPjlCommand::GetNextLine(std::u16string* line) {
  if (!line) return FALSE;
  GetReplyBody();
  return NextPiece(body_, &lineCursor, u'\n', true, line);
}

BOOL CPjlCommand::GetNextSection(std::u16string* section) {
  return NextPiece(reply_, &sectionCursor, u'\f', false, section);
}

BOOL CPjlCommand::GetNextSectionLine(std::u16string_view section, std::u16string* line) {
  return NextPiece(section, &sectionLineCursor, u'\n', true, line);
}

BOOL CPjlCommand::CollectReplies(std::vector<PjlReplyItem>& items) {
  bool allFound = true;
  for (PjlReplyItem& item : items) {
    sectionCursor = 0;
    std::u16string section;
    if (!GetNextSection(&section)) return FALSE;
    bool found = false;
    for (;;) {
      sectionLineCursor = 0;
      std::u16string first;
      if (!GetNextSectionLine(section, &first)) return FALSE;
      if (item.key.starts_with(first)) {
        item.values.clear();
        std::u16string value;
        while (GetNextSectionLine(section, &value) && !EqualsNoCase(value, u"?")) item.values.push_back(value);
        found = true;
        break;
      }
      if (!GetNextSection(&section)) break;
    }
    if (!found) allFound = false;
  }
  return allFound ? TRUE : FALSE;
}

BOOL CPjlCommand::IsEchoReply() {
  if (command_.starts_with(u"@PJL ECHO") || reply_.starts_with(command_)) {
    GetReplyBody();
    return TRUE;
  }
  return FALSE;
}

void CPjlCommand::AddSecret(std::u16string_view value) {
  if (!value.empty()) secrets_.emplace_back(value);
}

std::u16string CPjlCommand::LoggedText(std::u16string_view text) const {
  std::u16string shown(text);
  for (const std::u16string& secret : secrets_) {
    for (size_t at = shown.find(secret); at != std::u16string::npos; at = shown.find(secret, at + kSecretMask.size()))
      shown.replace(at, secret.size(), kSecretMask);
  }
  return shown;
}

bool IsStorablePjlText(std::u16string_view text, size_t maxChars) {
  if (text.size() > maxChars) return false;
  for (char16_t c : text)
    if (c < 0x20 || c == 0x7F || c == u'"') return false;
  return true;
}

BOOL SplitAtSeparator(std::u16string_view text, std::u16string_view separator, std::u16string* before,
                      std::u16string* after) {
  if (text.empty() || separator.empty() || !before || !after) return FALSE;
  size_t at = text.find(separator);
  if (at == std::u16string_view::npos || at == 0 || at + 1 >= text.size()) return FALSE;
  before->assign(text.substr(0, at));
  after->assign(text.substr(at + 1));
  return TRUE;
}

BOOL ParseKeyValueLine(PjlValueMap* map, std::u16string_view line, std::u16string_view separator) {
  if (!map) return FALSE;
  std::u16string key, value;
  if (!SplitAtSeparator(line, separator, &key, &value)) return FALSE;
  if (value.front() == u'"' && value.back() == u'"') value = value.size() < 2 ? u"" : value.substr(1, value.size() - 2);
  map->emplace(std::move(key), std::move(value));
  return TRUE;
}

BOOL LookupValue(const PjlValueMap& map, std::u16string_view key, std::u16string* value) {
  if (key.empty() || !value) return FALSE;
  auto it = map.find(std::u16string(key));
  if (it == map.end()) return FALSE;
  *value = it->second;
  return TRUE;
}

BOOL LookupNumber(const PjlValueMap& map, std::u16string_view key, DWORD* number, int base) {
  if (base < 2 || base > 36 || !number) return FALSE;
  std::u16string value;
  if (!LookupValue(map, key, &value)) return FALSE;
  *number = static_cast<DWORD>(wcstoul(value.c_str(), nullptr, base));
  return TRUE;
}

BOOL LookupValuePair(const PjlValueMap& map, std::u16string_view key, std::u16string_view separator,
                     std::u16string* first, std::u16string* second) {
  if (key.empty() || separator.empty() || !first || !second) return FALSE;
  std::u16string value;
  if (!LookupValue(map, key, &value)) return FALSE;
  return SplitAtSeparator(value, separator, first, second);
}

int WideToAnsiBuffer(char* buffer, size_t size, std::u16string_view wide) {
  if (!buffer || wide.empty()) return 0;
  std::string bytes;
  if (!WideToAnsiString(wide, &bytes) || bytes.size() + 1 > size) return 0;
  std::copy(bytes.begin(), bytes.end(), buffer);
  buffer[bytes.size()] = '\0';
  return static_cast<int>(bytes.size() + 1);
}

BOOL AnsiToWideString(int byteCount, std::u16string* wide, const char* bytes) {
  if (byteCount <= 0 || !wide || !bytes) return FALSE;
  int length = MultiByteToWideChar(CP_ACP, 0, bytes, byteCount, nullptr, 0);
  if (length <= 0) return FALSE;
  std::u16string text(static_cast<size_t>(length), u'\0');
  if (MultiByteToWideChar(CP_ACP, 0, bytes, byteCount, text.data(), length) != length) return FALSE;
  size_t zero = text.find(u'\0');
  if (zero != std::u16string::npos) text.resize(zero);
  *wide = std::move(text);
  return TRUE;
}
