// The printer's own site survey: the access points it sees, read over USB
// with one PJL inquiry and handed to the wizard one at a time.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/EngineReply.h"
#include "pjl/PjlCommand.h"

// The longest SSID an entry holds; a longer one is cut to it.
inline constexpr size_t kAccessPointSsidMaxChars = 254;

// One row of a reply-word table: the word the printer sends and its code.
struct CodeByText {
  std::u16string_view text;
  INT code;
};

class CAccessPointList {
 public:
  CAccessPointList() = default;

  // Reads the survey result of the printer at `devicePath`; TRUE when it is
  // valid and names at least one usable access point.
  BOOL Search(const WCHAR* devicePath);
  // Copies the entry at the cursor and moves on: its index, or -1 at the end
  // of the list (the cursor then starts over at 0).
  INT GetNext(AccessPointEntry* entry);

  BOOL ParseReply(const std::vector<std::u16string>& lines);
  BOOL ReadDataStatus();
  INT BuildEntries();
  BOOL GetValue(std::u16string_view key, std::u16string* value) const;
  BOOL GetNumber(std::u16string_view key, INT* number) const;

  INT cursor = -1;
  INT dataStatus = -1;
  std::vector<AccessPointEntry> entries;
  PjlValueMap values;
};

BOOL BuildSurveyRequest(std::u16string* command, std::vector<PjlReplyItem>* items);
INT LookupCodeByText(const CodeByText* table, size_t rows, std::u16string_view text);
void StripDoubleQuotes(std::u16string& text);
