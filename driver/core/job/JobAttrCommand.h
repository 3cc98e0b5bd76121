// JobAttrCommand: the context every job-attribute command runs in (settings,
// job-information record, output mode, PDL kind, line end, UTF-8 flag, its
// own copy of the text-check table), the line forms the commands write, and
// the text check they share. A command is a function over a fresh context;
// the maker runs them in its fixed order.
//
// Every line goes out through one place, which refuses a value that could
// end the line or its quoted string early: a value (or raw text) holding a
// control character (below 0x20, or 0x7F) or a double quote leaves its line
// out, as a setting that cannot be read does. Values are never altered, so
// what the device must receive (protected passcodes, box numbers, ids)
// arrives byte for byte or not at all.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "job/JobInfoRecord.h"
#include "job/JobSettings.h"
#include "pal/types.h"

namespace Kvpf {

struct TextCheckEntry {
  WORD key;
  DWORD flags;
  WORD minimum;
  WORD maximum;
};

// Keys of the text-check table.
constexpr WORD kCheckComputerName = 1;
constexpr WORD kCheckJobOwner = 2;
constexpr WORD kCheckAccountName = 7;
constexpr WORD kCheckJobName = 8;
constexpr WORD kCheckDocumentComment = 9;

enum JobKind : int {
  kJobNormal = 0,
  kJobSecure = 1,
  kJobSample = 2,
  kJobDelayed = 3,
  kJobFax = 4,
  kJobMailbox = 5,
  kJobForm = 6,
};
enum PdlKind : int { kPdlPostScript = 0, kPdlPcl = 1, kPdlQdv = 2 };

// Output modes: 0 nothing, 1 the short attribute dialect, 2 plain PJL,
// 3 PJL with job attributes (every maker the system builds).
enum OutputMode : int { kModeNone = 0, kModeShort = 1, kModePjl = 2, kModeJobAttr = 3 };

class JobAttrCommand;
using JobAttrCommandFn = void (*)(JobAttrCommand& context, std::string& out);

class JobAttrCommand {
 public:
  JobAttrCommand(JobSettingsSource& settings, const JobInfoRecord* record);
  virtual ~JobAttrCommand() = default;

  // Stores the mode, PDL kind (line end with it) and booklet figure, runs the
  // command into a fresh text and returns it.
  std::string Execute(JobAttrCommandFn command, int mode, int pdl, const INT* booklet = nullptr);

  int GetJobKind() const;

  void WriteSetLine(std::string& out, std::string_view name, std::string_view value, bool quoted = false) const;
  void WriteSetLineW(std::string& out, std::string_view name, std::u16string_view value) const;
  void WriteAttribute(std::string& out, std::string_view name, std::string_view value) const;
  void WriteAttributeW(std::string& out, std::string_view name, std::u16string_view value) const;
  void WriteRawAttribute(std::string& out, std::string_view text) const;
  // A line of its own (comments, JOB, ENTER LANGUAGE, the fax module's
  // lines): the text and the line end; a text with a control character is
  // left out. Callers that put a value into a quoted part check it first.
  void WriteLine(std::string& out, std::string_view text) const;
  // A line that ends with a value from outside (a document name, an id): the
  // value is refused as in the set and attribute lines.
  void WriteValueLine(std::string& out, std::string_view prefix, std::string_view value) const;

  bool CheckText(WORD key, std::u16string& text, int* error);
  bool SetCheckMaxLength(WORD key, int maximum);
  bool IsValue(const std::string& feature, std::string_view text) const;
  bool GetValueOrDefault(const std::string& feature, std::string& out) const;
  // The plain read: true when the setting could be read.
  bool Get(const std::string& feature, std::string& out) const { return settings_.GetValue(feature, out); }
  // The "*MaxLength:" of an option of a feature, as a number.
  bool OptionMaxLength(const std::string& feature, const std::string& option, LONG& out) const;

  JobSettingsSource& Settings() const { return settings_; }
  const JobInfoRecord& Record() const;
  int Mode() const { return mode_; }
  int Pdl() const { return pdl_; }
  bool Utf8() const { return utf8_; }
  const INT* Booklet() const { return booklet_; }
  const std::string& LineEnd() const { return line_end_; }
  // Narrow text of a wide value as the header carries it.
  std::string Narrow(std::u16string_view value) const;

 private:
  bool CheckTextUtf8(std::u16string& text, DWORD flags, int minimum, int maximum, int* error) const;

  JobSettingsSource& settings_;
  const JobInfoRecord* record_;
  int mode_ = kModeJobAttr;
  int pdl_ = kPdlPostScript;
  const INT* booklet_ = nullptr;
  std::string line_end_ = "\r\n";
  bool utf8_ = false;
  std::array<TextCheckEntry, 6> table_;
};

// True when a value may stand in a header line as it is.
bool IsSafeHeaderValue(std::string_view value);
// Decimal text, the same under every locale.
std::string Dec(long long value);
// At least two digits ("%02d").
std::string TwoDigits(int value);

}  // namespace Kvpf
