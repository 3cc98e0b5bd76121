// Text utilities, the host process and the switch of the debug log.
#include <algorithm>
#include <cwctype>

#include "features/FeatureHelpers.h"
#include "pal/codepage.h"
#include "pal/crypto.h"
#include "pal/errors.h"
#include "pal/environment.h"
#include "pal/memory.h"
#include "pal/profile.h"
#include "pal/registry.h"
#include "pal/spooler.h"
#include "pal/strings.h"
#include "pal/system.h"
#include "util/CoreUtil.h"
#include "util/PrinterData.h"

namespace Kvpf {

namespace {

// Reads the process name and a Winlogon value, cuts, picks and converts texts, and finds and reads
// the settings of the debug log. The log part is a chain: the driver name is run through ROT47 and
// MD5 to give a file name, that name is kept in the printer's data, and the .cfg file of that name
// in the temp folder supplies destination, flag and expiry. A destination is handed on only if it
// lies under one of the accepted roots. The cutting helpers work on UTF-16 units and use the
// surrogate tests here so that no pair is split.
bool IsHigh(char16_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLow(char16_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

// A folder path compared by its parts: separators unified, no trailing
// separator, upper case.
std::u16string FolderKey(const std::u16string& path) {
  // "c:/Logs//a/" becomes "C:\LOGS\A". A path of separators alone becomes empty, which the caller
  // has to handle.
  std::u16string key;
  for (char16_t c : path) {
    c = c == u'/' ? u'\\' : c;
    if (c == u'\\' && !key.empty() && key.back() == u'\\') continue;
    // Only ASCII letters are folded; other letters must match exactly.
    key.push_back(c < 0x80 ? static_cast<char16_t>(std::towupper(c)) : c);
  }
  while (!key.empty() && key.back() == u'\\') key.pop_back();
  return key;
}

}  // namespace

// ---------------------------------------------------------------- process and system

bool GetProcessExeName(std::u16string& out) {
  LPWSTR line = GetCommandLineW();
  if (!line) return false;
  int count = 0;
  LPWSTR* args = CommandLineToArgvW(line, &count);
  if (!args) return false;
  bool ok = count > 0;
  if (ok) {
    // The copy is needed because the argument block is freed before the function returns.
    std::u16string first(pal::WideView(args[0]));
    size_t slash = first.rfind(u'\\');
    out = slash == std::u16string::npos ? first : first.substr(slash + 1);
  }
  // CommandLineToArgvW puts the array and its strings into one block, so a single LocalFree
  // releases both.
  LocalFree(args);
  return ok;
}

bool IsSplwow64Process() {
  std::u16string name;
  if (!GetProcessExeName(name)) return false;
  // The first word of a command line may be written in any case and without its extension, so both
  // spellings are accepted after upper-casing.
  std::string upper = ToUpperAscii(WideToUtf8(name));
  return upper == "SPLWOW64" || upper == "SPLWOW64.EXE";
}

bool GetWinlogonDefaultUserName(std::u16string& out) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon\\", 0, 0x20019,
                    &key) != ERROR_SUCCESS)
    return false;
  bool ok = false;
  DWORD type = 0, size = 0;
  // The first query fetches only the size in bytes. At most 256 bytes, or 128 characters, are
  // accepted, which fits the 129-element buffer and leaves a zero at its end.
  if (RegQueryValueExW(key, u"DefaultUserName", nullptr, &type, nullptr, &size) == ERROR_SUCCESS && size >= 1 &&
      size <= 256) {
    WCHAR buffer[129] = {};
    if (RegQueryValueExW(key, u"DefaultUserName", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) ==
        ERROR_SUCCESS) {
      // Registry text may be stored with or without its terminator. "Bob" with one is 8 bytes, so
      // 4 units are taken and the loop below strips the zero.
      out.assign(buffer, std::min<size_t>(size / sizeof(WCHAR), 128));
      while (!out.empty() && out.back() == 0) out.pop_back();
      ok = true;
    }
  }
  RegCloseKey(key);
  return ok;
}

// ---------------------------------------------------------------- texts

bool IsBlankText(const std::u16string& text) {
  // An empty text counts as blank, because all_of holds for an empty range; a tab does not.
  return std::all_of(text.begin(), text.end(), [](char16_t c) { return c == u' ' || c == 0x3000; });
}

bool TruncateToByteLength(std::u16string& text, UINT code_page, size_t byte_limit) {
  bool removed = false;
  // Called with no output buffer, the conversion returns the byte count only. The length is passed
  // explicitly, so no terminator is counted.
  auto bytes = [&] {
    return text.empty() ? 0
                        : static_cast<size_t>(WideCharToMultiByte(code_page, 0, text.data(),
                                                                  static_cast<int>(text.size()), nullptr, 0, nullptr,
                                                                  nullptr));
  };
  // The size is measured again after each character, since a character's byte count depends on the
  // code page. With UTF-8 and a limit of 2, "aé" takes 3 bytes, loses the "é" and ends at 1 byte.
  while (!text.empty() && bytes() > byte_limit) {
    // A pair goes as one character: half a pair would be no character at all.
    size_t drop = text.size() >= 2 && IsLow(text.back()) && IsHigh(text[text.size() - 2]) ? 2 : 1;
    text.resize(text.size() - drop);
    removed = true;
  }
  return removed;
}

bool TruncateToCharLength(std::u16string& text, size_t limit, bool force) {
  const size_t length = text.size();
  size_t keep = std::min(limit, length);
  // A limit of 0 leaves the text as it is and reports no change.
  if (keep == 0) return false;
  // A high surrogate without its partner is removed only when this holds; a text exactly as long
  // as the limit counts as cut too. A stray low surrogate goes in either case.
  const bool cutting = force || length >= limit;
  std::u16string t = text.substr(0, keep);
  // Walks backwards so that an erase moves only units already checked. With limit 2, "A" followed
  // by a pair is first cut to "A" and the high half, then the half is dropped and "A" remains.
  for (size_t pos = keep; pos-- > 0;) {
    char16_t c = t[pos];
    size_t first = pos, n = 0;  // the removal: n units from `first`
    if (IsHigh(c)) {
      if (!cutting) continue;
      if (pos + 1 < t.size() && IsLow(t[pos + 1])) continue;
      n = 1;
      // A lone 0xDB40 takes the character before it along: three units if that character is a
      // pair, two if it is a single unit.
      if (c == 0xDB40 && pos >= 2 && IsHigh(t[pos - 2]) && IsLow(t[pos - 1])) {
        first = pos - 2;
        n = 3;
      } else if (c == 0xDB40 && pos >= 1) {
        first = pos - 1;
        n = 2;
      }
    } else if (IsLow(c)) {
      if (pos > 0 && IsHigh(t[pos - 1])) continue;
      n = 1;
    } else {
      continue;
    }
    t.erase(first, n);
    pos = first;
  }
  // The caller's text is replaced only when it really got shorter.
  if (t.size() >= length) return false;
  text = t;
  return true;
}

std::u16string SelectTextVariant(const std::string& key, const std::u16string& text) {
  // The text is a plain part followed by groups of carriage return, key, carriage return, variant.
  // For "Tray\rA\rCassette\r\rDrawer" the key "A" gives "Cassette", and "B" gives "Drawer" from
  // the group with the empty key.
  size_t cr = text.find(u'\r');
  if (cr == std::u16string::npos) return text;
  const std::u16string plain = text.substr(0, cr);
  std::u16string fallback;
  bool has_fallback = false;
  while (cr != std::u16string::npos && cr + 1 < text.size()) {
    size_t key_end = text.find(u'\r', cr + 1);
    // A group that ends before its variant starts is ignored, and the search stops there.
    if (key_end == std::u16string::npos || key_end + 1 >= text.size()) break;
    const std::u16string line = text.substr(cr + 1, key_end - cr - 1);
    size_t next = text.find(u'\r', key_end + 1);
    std::u16string variant =
        text.substr(key_end + 1, next == std::u16string::npos ? std::u16string::npos : next - key_end - 1);
    if (WideToUtf8(line) == key) return variant;
    if (line.empty()) {
      // A following group takes the character before its carriage return too.
      if (next != std::u16string::npos && !variant.empty()) variant.pop_back();
      fallback = variant;
      has_fallback = true;
    }
    cr = next;
  }
  // The flag, not the text, decides: a fallback that is empty still wins over the plain part.
  return has_fallback ? fallback : plain;
}

LONG StringToInt(const char* text) {
  // The value is parsed as unsigned, so one above 0x7FFFFFFF turns negative: 4294967295 gives -1.
  return static_cast<LONG>(ParseULongAuto(text));
}

std::u16string ApplyRot47(const std::u16string& text) {
  // Printable ASCII moves 47 places round a ring of 94: 'A' (65) gives 79 + 33 = 112, 'p', and 'p'
  // gives 'A' again. The space and all other characters stay.
  std::u16string out = text;
  for (char16_t& c : out)
    if (c >= 33 && c <= 126) c = static_cast<char16_t>((c + 14) % 94 + 33);
  return out;
}

bool GetMd5HexDigest(const std::string& bytes, std::string& hex) {
  BYTE digest[16] = {};
  bool ok = false;
  HCRYPTPROV provider = 0;
  if (CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT)) {
    HCRYPTHASH hash = 0;
    if (CryptCreateHash(provider, CALG_MD5, 0, 0, &hash)) {
      DWORD size = sizeof(digest);
      ok = CryptHashData(hash, reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()), 0) &&
           CryptGetHashParam(hash, HP_HASHVAL, digest, &size, 0);
      // A failed call must not leave part of a digest behind. The text below still gets 32 digits,
      // so callers have to look at the result, not at the text.
      if (!ok) std::fill(std::begin(digest), std::end(digest), 0);
      CryptDestroyHash(hash);
    }
    CryptReleaseContext(provider, 0);
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  hex.clear();
  for (BYTE b : digest) {
    // High half first: the byte 0x4F gives "4f".
    hex.push_back(kDigits[b >> 4]);
    hex.push_back(kDigits[b & 15]);
  }
  return ok;
}

// ---------------------------------------------------------------- debug-log switch

bool IsLogDestinationAllowed(const std::u16string& destination, const std::u16string& root) {
  const std::u16string d = FolderKey(destination), r = FolderKey(root);
  // An empty root is refused here, since it would be a prefix of every path.
  if (r.empty() || d.size() < r.size() || d.compare(0, r.size(), r) != 0) return false;
  // The match must end at a separator: the root "C:\Logs" admits "C:\Logs\a" but not "C:\LogsOld".
  if (d.size() > r.size() && d[r.size()] != u'\\') return false;
  // ".." could climb back out of the root.
  for (size_t i = 0; i < d.size();) {
    size_t end = d.find(u'\\', i);
    if (end == std::u16string::npos) end = d.size();
    // Only a part that is exactly ".." is refused; "a..b" is an ordinary name.
    if (d.compare(i, end - i, u"..") == 0) return false;
    i = end + 1;
  }
  return true;
}

bool WriteLogEnablerFileName(HANDLE printer, std::u16string* name) {
  std::string hex;
  if (!GetMd5HexDigest(WideToUtf8(ApplyRot47(GetDriverName(printer))), hex)) return false;
  const std::u16string text = AnsiToWide(hex);
  // Handed out before the write, so the caller has the name even if the printer data cannot be
  // written.
  if (name) *name = text;
  return SetPrinterDataString(printer, u"", u"LogEnablerFileName", text);
}

bool ReadLogEnablerSettings(HANDLE printer, std::u16string& folder, DWORD& flag, DWORD& expiry,
                            std::u16string& path) {
  folder.clear();
  flag = 0;
  expiry = 0;
  std::u16string name;
  // On first use the name is computed, stored and read back. If it still cannot be read, the
  // computed one serves for this call.
  if (!GetPrinterDataString(printer, u"", u"LogEnablerFileName", name)) {
    std::u16string computed;
    WriteLogEnablerFileName(printer, &computed);
    if (!GetPrinterDataString(printer, u"", u"LogEnablerFileName", name)) name = computed;
  }
  std::u16string temp;
  GetTempDirectory(temp);
  path = temp + name + u".cfg";
  if (path.size() > MAX_PATH) path.resize(MAX_PATH);

  WCHAR buffer[MAX_PATH + 1] = {};
  GetPrivateProfileStringW(u"LOG_ENABLER", u"DEST_DIR", u"", buffer, MAX_PATH + 1, path.c_str());
  // Copied at once, because the next two reads reuse the buffer.
  const std::u16string destination(pal::WideView(buffer));
  GetPrivateProfileStringW(u"LOG_ENABLER", u"FLAG", u"0", buffer, MAX_PATH + 1, path.c_str());
  flag = static_cast<DWORD>(ParseULongAuto(WideToUtf8(pal::WideView(buffer)).c_str()));
  GetPrivateProfileStringW(u"LOG_ENABLER", u"EXPIRE_DATE", u"0", buffer, MAX_PATH + 1, path.c_str());
  expiry = static_cast<DWORD>(ParseULongAuto(WideToUtf8(pal::WideView(buffer)).c_str()));

  // The file lies where every user may write; the spooler would create and
  // write the log wherever it points. Only the user's own log folder and the
  // driver's are trusted.
  std::vector<std::u16string> roots;
  WCHAR expanded[MAX_PATH] = {};
  // A variable that is not defined stays in the text unexpanded; such a result is no folder and
  // must not become a root.
  if (ExpandEnvironmentStringsForUserW(nullptr, u"%LOCALAPPDATA%", expanded, MAX_PATH) &&
      std::u16string_view(pal::WideView(expanded)) != u"%LOCALAPPDATA%")
    roots.emplace_back(pal::WideView(expanded));
  BYTE driver_dir[MAX_PATH * sizeof(WCHAR)] = {};
  DWORD needed = 0;
  if (GetPrinterDriverDirectoryW(nullptr, nullptr, 1, driver_dir, sizeof(driver_dir), &needed))
    roots.emplace_back(pal::WideView(reinterpret_cast<const WCHAR*>(driver_dir)));
  // Without any root every destination is refused. The folder then stays empty, while flag and
  // expiry keep what the file said.
  if (std::any_of(roots.begin(), roots.end(),
                  [&](const std::u16string& r) { return IsLogDestinationAllowed(destination, r); }))
    folder = destination;
  else if (!destination.empty())
    DebugTrace(u"log enabler destination %s is not under a log folder; ignored\n", destination.c_str());
  return true;
}

}  // namespace Kvpf
