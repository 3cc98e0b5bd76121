// Checks of texts that go to the printer (user, owner, document and account
// names, ids, passwords): the device's allowed and inhibited characters of a
// feature or option (CCheckStringCode), and the byte-text checks of length
// and blanks the job-attribute maker applies before a name enters the header.
#pragma once

#include <initializer_list>

#include <string>
#include <vector>

#include "pal/types.h"

namespace Kvpf {

class JobSettingsSource;

class CCheckStringCode {
 public:
  // The rules of a feature, or of one option of it.
  CCheckStringCode(JobSettingsSource& settings, const std::string& feature);
  CCheckStringCode(JobSettingsSource& settings, const std::string& feature, const std::string& option);
  virtual ~CCheckStringCode() = default;

  bool Check(std::u16string_view text, bool single_byte_only) const;
  bool CheckUnicode(std::u16string_view text) const;

 private:
  void Read(const std::vector<std::string>& texts, std::vector<BYTE>& out);
  void ReadAll(bool option);

  JobSettingsSource& settings_;
  std::string feature_, option_;
  std::vector<BYTE> sb_ranges_, db_ranges_, unicode_ranges_, sb_inhibit_, db_inhibit_;
};

// Flags of the byte-text checks.
constexpr DWORD kTextLengthOnly = 0x10000;
constexpr DWORD kTextCutToMax = 0x20000;
constexpr DWORD kTextBlankFails = 0x40000;
constexpr DWORD kTextEmptyFails = 0x80000;
constexpr DWORD kTextDoubleByteCut = 0x8;
constexpr DWORD kTextSingleByte = 0x10;

// Error codes: 0 none (or empty), 1 not allowed / only blanks, 2 too short,
// 3 too long.
int CheckTextBytes(std::string& text, DWORD flags, int minimum, int maximum, int* error);
// In the ANSI code page; a character the code page lacks fails with 1. On a
// pass a cut text replaces the caller's.
int CheckTextBytesW(std::u16string& text, DWORD flags, int minimum, int maximum, int* error);
bool IsBlankBytes(std::string_view text, DWORD flags);
int TruncateMultiByte(size_t count, std::string* text);

// A colour profile the user picks for the device: 1 an ICC profile ("acsp"),
// 2 one with the signature "nicc"; -2 cannot be opened, -3 shorter than its
// 132-byte header, -5 another signature, -6 not an RGB display or scanner
// profile, -7 connection space neither XYZ nor Lab, -10 path empty or longer
// (in UTF-8 bytes) than the feature's "*MaxLength:". True for 1 and 2.
bool CheckIccProfileFile(JobSettingsSource& settings, const std::string& feature, const std::u16string& path,
                         int* result);

// Where a colour profile may lie, one rule for the settings and the
// renderer: "/" counts as "\\"; a share, a device or a pipe (a leading
// "\\\\"), a ".." or "." part, a stream (":" past the drive) or a device
// name as the file's name ("CON", "NUL", "COM1.icc" ...) is refused; else
// the path must lie below one of the folders (not be the folder itself).
// Empty folders are passed over.
bool IsProfilePathInFolders(std::u16string_view path, std::initializer_list<std::u16string_view> folders);

// Wide-text helpers: blanks are spaces and U+3000; the cut keeps surrogate
// pairs and a base character with its variation selector whole.
bool IsBlankText(std::u16string_view text);
void TruncateToCharLength(std::u16string& text, size_t length);

}  // namespace Kvpf
