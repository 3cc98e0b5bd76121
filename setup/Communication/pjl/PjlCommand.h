// One PJL exchange with a printer: the command wrapped into a packet between
// two Universal Exit Language sequences, and the printer's reply taken apart
// into lines, form-feed sections and KEY=VALUE pairs. Every transport (raw
// TCP, USB) carries one as its first member.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/AnsiText.h"
#include "pal/types.h"

// The inquiry line of one PJL command and the value lines its section holds.
struct PjlReplyItem {
  std::u16string key;
  std::vector<std::u16string> values;
};

using PjlValueMap = std::map<std::u16string, std::u16string>;

// The most one reply may bring, in bytes and in time from its first read. A
// printer that sends without end must not hold the engine or its memory:
// past either bound the reply is cut and the exchange fails. The largest
// reply (a site survey of a crowded network) is a few kilobytes.
inline constexpr size_t kPjlReplyLimitBytes = 64 * 1024;
inline constexpr DWORD kPjlReplyTimeLimitMs = 10000;

class CPjlCommand {
 public:
  CPjlCommand() = default;
  ~CPjlCommand();
  CPjlCommand(const CPjlCommand&) = delete;
  CPjlCommand& operator=(const CPjlCommand&) = delete;

  std::u16string BuildPacket();
  void SetCommand(std::u16string_view command) { command_.assign(command); }
  void SetReply(std::u16string_view reply) { reply_.assign(reply); }
  std::u16string GetReplyBody();
  BOOL GetNextLine(std::u16string* line);
  BOOL GetNextSection(std::u16string* section);
  BOOL GetNextSectionLine(std::u16string_view section, std::u16string* line);
  BOOL CollectReplies(std::vector<PjlReplyItem>& items);
  BOOL IsEchoReply();

  // Values a command carries that the log must never show (keys, pass
  // phrases, PINs): LoggedText shows each of them as the fixed mask.
  void AddSecret(std::u16string_view value);
  std::u16string LoggedText(std::u16string_view text) const;

  const std::u16string& command() const { return command_; }
  const std::u16string& packet() const { return packet_; }
  const std::u16string& reply() const { return reply_; }
  const std::u16string& body() const { return body_; }

  // Callers that read a second reply with the same object rewind the cursor
  // they use.
  int lineCursor = 0;
  int sectionCursor = 0;
  int sectionLineCursor = 0;

 private:
  std::u16string command_;
  std::u16string packet_;
  std::u16string reply_;
  std::u16string body_;
  std::vector<std::u16string> secrets_;
};

// A text from outside (an SSID, a pass phrase, a fax header name) that may
// stand inside a quoted PJL value: no double quote and no control character
// (so it can end neither the string, nor the line, nor the job), and at most
// `maxChars` characters. Every builder of a settings command checks its
// outside texts with this before it writes a line.
bool IsStorablePjlText(std::u16string_view text, size_t maxChars);

BOOL ParseKeyValueLine(PjlValueMap* map, std::u16string_view line, std::u16string_view separator);
BOOL SplitAtSeparator(std::u16string_view text, std::u16string_view separator, std::u16string* before,
                      std::u16string* after);
BOOL LookupValue(const PjlValueMap& map, std::u16string_view key, std::u16string* value);
BOOL LookupNumber(const PjlValueMap& map, std::u16string_view key, DWORD* number, int base);
BOOL LookupValuePair(const PjlValueMap& map, std::u16string_view key, std::u16string_view separator,
                     std::u16string* first, std::u16string* second);

// Conversions in the ANSI code page between the engine's wide texts and the
// printer's bytes (WideToAnsiString in engine/AnsiText.h).
// Bytes written including the terminating zero; 0 for an empty text, no
// buffer, or a buffer of `size` bytes too small for the whole text.
int WideToAnsiBuffer(char* buffer, size_t size, std::u16string_view wide);
BOOL AnsiToWideString(int byteCount, std::u16string* wide, const char* bytes);
