// The command context, its line forms and its text check.
#include "job/JobAttrCommand.h"

#include <charconv>

#include "job/CheckStringCode.h"
#include "pal/codepage.h"
#include "util/CoreUtil.h"

namespace Kvpf {
namespace {

constexpr std::array<TextCheckEntry, 6> kTextChecks = {{
    {kCheckComputerName, 0x8000F, 0, 32},
    {kCheckJobOwner, 0xC000F, 0, 32},
    {kCheckAccountName, 0xE000F, 0, 64},
    {kCheckJobName, 0xE000F, 0, 64},
    {kCheckDocumentComment, 0xE000F, 0, 260},
    {0, 0, 0, 0},
}};

bool HasControl(std::u16string_view text) {
  for (char16_t c : text)
    if (c < 0x20) return true;
  return false;
}

// The ANSI form of a text, no best-fit look-alikes; false when a character
// is missing from the code page.
bool IsAnsiPrintable(std::u16string_view text) {
  BOOL used = FALSE;
  const auto* wide = reinterpret_cast<LPCWSTR>(text.data());
  const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, static_cast<int>(text.size()), nullptr, 0,
                                    nullptr, &used);
  if (n <= 0) return true;
  std::string bytes(n, '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, static_cast<int>(text.size()), bytes.data(), n, nullptr,
                      &used);
  const UINT page = GetACP();
  for (size_t i = 0; i < bytes.size(); ++i) {
    const BYTE b = static_cast<BYTE>(bytes[i]);
    if (IsDBCSLeadByteEx(page, b)) {
      ++i;
      continue;
    }
    if (!((b >= 0x20 && b <= 0x7E) || b >= 0xA1)) return false;
  }
  return true;
}

}  // namespace

bool IsSafeHeaderValue(std::string_view value) {
  for (char ch : value) {
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x20 || b == 0x7F || b == '"') return false;
  }
  return true;
}

std::string TwoDigits(int value) {
  std::string text = value < 10 && value >= 0 ? "0" : "";
  text += Dec(value);
  return text;
}

std::string Dec(long long value) {
  char buffer[24];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, end);
}

JobAttrCommand::JobAttrCommand(JobSettingsSource& settings, const JobInfoRecord* record)
    : settings_(settings), record_(record), table_(kTextChecks) {
  utf8_ = IsPjlUtf8Enabled(settings_);
}

const JobInfoRecord& JobAttrCommand::Record() const {
  static const JobInfoRecord empty;
  return record_ ? *record_ : empty;
}

std::string JobAttrCommand::Execute(JobAttrCommandFn command, int mode, int pdl, const INT* booklet) {
  mode_ = mode;
  pdl_ = pdl;
  line_end_ = pdl == kPdlPostScript ? "\r\n" : "\n";
  if (booklet) booklet_ = booklet;
  std::string out;
  command(*this, out);
  return out;
}

int JobAttrCommand::GetJobKind() const {
  static constexpr const char* kKinds[] = {"NormalPrint", "SecurePrint",   "SamplePrint", "DelayedPrint",
                                           "Fax",         "SaveToMailBox", "Form"};
  const std::string_view type = Record().GetString(kJobItemJobType);
  for (int i = 0; i < 7; ++i)
    if (type == kKinds[i]) return i;
  return kJobNormal;
}

std::string JobAttrCommand::Narrow(std::u16string_view value) const {
  return utf8_ ? WideToUtf8(value) : WideToAnsi(value);
}

void JobAttrCommand::WriteLine(std::string& out, std::string_view text) const {
  for (char ch : text)
    if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) return;
  out.append(text);
  out.append(line_end_);
}

void JobAttrCommand::WriteValueLine(std::string& out, std::string_view prefix, std::string_view value) const {
  if (IsSafeHeaderValue(value)) WriteLine(out, std::string(prefix) + std::string(value));
}

void JobAttrCommand::WriteSetLine(std::string& out, std::string_view name, std::string_view value, bool quoted) const {
  if (mode_ != kModePjl && mode_ != kModeJobAttr) return;
  if (!IsSafeHeaderValue(value)) return;
  std::string line = "@PJL SET ";
  line.append(name).append("=");
  if (quoted) line.append("\"");
  line.append(value);
  if (quoted) line.append("\"");
  WriteLine(out, line);
}

void JobAttrCommand::WriteSetLineW(std::string& out, std::string_view name, std::u16string_view value) const {
  WriteSetLine(out, name, Narrow(value), true);
}

void JobAttrCommand::WriteAttribute(std::string& out, std::string_view name, std::string_view value) const {
  if (!IsSafeHeaderValue(value)) return;
  std::string line;
  if (mode_ == kModeShort)
    line.append("@").append(name).append("=").append(value);
  else if (mode_ == kModeJobAttr)
    line.append("@PJL SET JOBATTR=\"@").append(name).append("=").append(value).append("\"");
  else
    return;
  WriteLine(out, line);
}

void JobAttrCommand::WriteAttributeW(std::string& out, std::string_view name, std::u16string_view value) const {
  WriteAttribute(out, name, Narrow(value));
}

void JobAttrCommand::WriteRawAttribute(std::string& out, std::string_view text) const {
  if (text.empty() || !IsSafeHeaderValue(text)) return;
  if (mode_ == kModeShort)
    WriteLine(out, text);
  else if (mode_ == kModeJobAttr)
    WriteLine(out, "@PJL SET JOBATTR=\"" + std::string(text) + "\"");
}

bool JobAttrCommand::SetCheckMaxLength(WORD key, int maximum) {
  for (TextCheckEntry& e : table_) {
    if (e.key == 0) break;
    if (e.key == key) {
      e.maximum = static_cast<WORD>(maximum < 0 ? 0 : (maximum > 0xFFFF ? 0xFFFF : maximum));
      return true;
    }
  }
  return false;
}

bool JobAttrCommand::CheckTextUtf8(std::u16string& text, DWORD flags, int minimum, int maximum, int* error) const {
  *error = 0;
  if ((flags & kTextEmptyFails) && text.empty()) return *error = 4, false;
  if (flags & kTextLengthOnly) {
    if (static_cast<int>(text.size()) <= maximum) return true;
    return *error = 3, false;
  }
  if ((flags & kTextCutToMax) && static_cast<int>(text.size()) > maximum) {
    TruncateToCharLength(text, static_cast<size_t>(maximum));
    if (text.empty()) return *error = 4, false;
  }
  if (!IsAnsiPrintable(text)) return *error = 1, false;
  if ((flags & kTextBlankFails) && IsBlankText(text)) return *error = 1, false;
  if (minimum > 0 && static_cast<int>(text.size()) < minimum) return *error = 2, false;
  return true;
}

bool JobAttrCommand::CheckText(WORD key, std::u16string& text, int* error) {
  int local = 0;
  int& code = error ? *error : local;
  const TextCheckEntry* entry = nullptr;
  for (const TextCheckEntry& e : table_)
    if (e.key == key) entry = &e;
  if (!entry || entry->key == 0) return code = 1, false;
  // No line break or other control character reaches a header line.
  if (HasControl(text)) return code = 1, false;
  if (utf8_) return CheckTextUtf8(text, entry->flags, entry->minimum, entry->maximum, &code);
  return CheckTextBytesW(text, entry->flags, entry->minimum, entry->maximum, &code) == 1;
}

bool JobAttrCommand::IsValue(const std::string& feature, std::string_view text) const {
  std::string value;
  return settings_.GetValue(feature, value) && value == text;
}

bool JobAttrCommand::GetValueOrDefault(const std::string& feature, std::string& out) const {
  if (settings_.GetValue(feature, out)) return true;
  std::vector<std::string> values;
  if (settings_.GetFeatureAttributeValues(feature, "DefaultOption", values) && !values.empty()) {
    out = values[0];
    return true;
  }
  return false;
}

bool JobAttrCommand::OptionMaxLength(const std::string& feature, const std::string& option, LONG& out) const {
  std::vector<std::string> values;
  return settings_.GetOptionAttributeValues(feature, option, "*MaxLength:", values) && FirstNumber(values, out);
}

}  // namespace Kvpf
