/*
 * Reads the Windows version and settings, supplies the skin's fonts, cursors and bitmap headers,
 * writes its log lines, and splits or checks short texts. The functions are independent except
 * where they share state. SkinUiLangId decides the face in GetSkinLogFont, and through it in
 * SkinPointFont, so it has to be set before a font is made. WriteSkinLog drops its line until
 * SetSkinLogWriter has stored a writer. The font registry keeps the handles it registered until
 * its destructor removes them.
 */
#include "skin/SkinHelpers.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "pal/mfc/afxwin.h"
#include "pal/modules.h"
#include "pal/resources.h"
#include "pal/user.h"
#include "pal/process.h"
#include "pal/system.h"

namespace {

// Without the extended record both flags stay false, so 5.0 gives 14 and 6.1 gives 21, the same
// codes as a server.
UINT NtCode(const OSVERSIONINFOEXW& v, bool extended) {
  bool workstation = extended && v.wProductType == VER_NT_WORKSTATION;
  bool personal = extended && (v.wSuiteMask & VER_SUITE_PERSONAL) != 0;
  DWORD major = v.dwMajorVersion, minor = v.dwMinorVersion;
  if (major == 3) return minor == 51 ? 11 : 0;
  if (major == 4) return 12;
  if (major == 5) {
    if (minor == 0) return workstation ? 13 : 14;
    if (minor == 1) return personal ? 15 : 16;
    // A 5.2 workstation shares the codes of 5.1; the other product types get 17.
    if (minor == 2) return !workstation ? 17 : (personal ? 15 : 16);
    return 255;
  }
  if (major == 6) {
    if (minor > 3) return 255;
    // Two codes per minor version, workstation first: a 6.1 workstation is 18 + 2 = 20, a 6.3
    // server 18 + 6 + 1 = 25. The check above keeps the result below 26, where the codes of 10.0
    // begin.
    return 18 + 2 * minor + (workstation ? 0 : 1);
  }
  if (major == 10) return minor == 0 ? (workstation ? 26 : 27) : 255;
  if (major > 10) return 255;
  return 0;
}

UINT Win9xCode(const OSVERSIONINFOEXW& v) {
  if (v.dwMajorVersion != 4) return 0;
  switch (v.dwMinorVersion) {
    case 0: return 1;
    case 10: return HIWORD(v.dwBuildNumber) == 0x045A ? 3 : 2;
    case 90: return 3;
    default: return 0;
  }
}

}  // namespace

UINT GetWindowsVersionCode() {
  OSVERSIONINFOEXW v{};
  v.dwOSVersionInfoSize = sizeof(OSVERSIONINFOEXW);
  bool extended = GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&v)) != FALSE;
  // The longer record begins with the fields of the shorter one, so a refused call is repeated
  // with the smaller size. Clearing first leaves the product type and suite mask at zero.
  if (!extended) {
    v = OSVERSIONINFOEXW{};
    v.dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
    if (!GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&v))) return 0;
  }
  if (v.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) return Win9xCode(v);
  if (v.dwPlatformId == VER_PLATFORM_WIN32_NT) return NtCode(v, extended);
  return 0;
}

BOOL IsWow64() {
  using IsWow64ProcessFn = BOOL (*)(HANDLE, BOOL*);
  HMODULE kernel = LoadLibraryW(u"kernel32");
  if (!kernel) return FALSE;
  BOOL wow64 = FALSE;
  // Older systems lack the function: they run no 32-bit process on 64 bits.
  if (auto fn = reinterpret_cast<IsWow64ProcessFn>(GetProcAddress(kernel, "IsWow64Process"))) {
    // A failed call counts as "not WOW64", whatever it left in the variable.
    if (!fn(GetCurrentProcess(), &wow64)) wow64 = FALSE;
  }
  FreeLibrary(kernel);
  return wow64;
}

// GetSkinLogFont reads this variable, not the registry's language, so SkinFontRegistry::SetLangId
// has no effect on the face.
LANGID SkinUiLangId = 0;

namespace {
SkinLogWriter g_skinLogWriter = nullptr;
constexpr size_t kLoggedOutsideLength = 260;
}  // namespace

void SetSkinLogWriter(SkinLogWriter writer) { g_skinLogWriter = writer; }

void WriteSkinLog(std::u16string_view what, std::u16string_view outside) {
  if (!g_skinLogWriter) return;
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  std::u16string line(what);
  line += u" \"";
  // The limit counts characters before escaping. An escape takes six, so the quoted part can reach
  // 1560 characters.
  const size_t shown = std::min(outside.size(), kLoggedOutsideLength);
  for (size_t i = 0; i < shown; ++i) {
    const char16_t c = outside[i];
    if (c >= 0x20 && c < 0x7F && c != u'"' && c != u'\\') {
      line += c;
      continue;
    }
    line += u"\\u";
    for (int shift = 12; shift >= 0; shift -= 4) line += kHex[(c >> shift) & 15];
  }
  line += u'"';
  // Added after the closing quotation mark, so it can't be mistaken for part of the outside text.
  if (shown < outside.size()) line += u" (cut)";
  g_skinLogWriter(line);
}

LOGFONTW* GetSkinLogFont(LOGFONTW* font) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  // Unchecked on purpose: without metrics the font is all zero but its face.
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  LOGFONTW skin = metrics.lfMessageFont;
  const std::u16string_view face = SkinUiLangId == 1041 ? u"Meiryo" : u"Segoe UI";
  // copy() writes no terminator. Clearing the whole name and copying at most LF_FACESIZE - 1
  // characters keeps the name terminated and free of leftovers from the system's font.
  std::fill(std::begin(skin.lfFaceName), std::end(skin.lfFaceName), u'\0');
  face.copy(skin.lfFaceName, LF_FACESIZE - 1);
  *font = skin;
  return font;
}

namespace {
// The skin's font resources, in the order the registry lists them.
constexpr UINT kSkinFontResources[] = {2065, 2066, 2067, 2090, 2091, 2092};
constexpr size_t kMaxFonts = 0x3FFFFFFE;
}  // namespace

// Built on first use and destroyed at normal process exit, which is when the fonts are released.
SkinFontRegistry& SkinFontRegistry::Instance() {
  static SkinFontRegistry registry;
  return registry;
}

SkinFontRegistry::~SkinFontRegistry() {
  for (HANDLE font : m_fonts)
    if (font) RemoveFontMemResourceEx(font);
}

// Each call appends a further set of entries instead of replacing the earlier ones. m_count is
// raised together with the list, and a missing font still takes its place as null.
BOOL SkinFontRegistry::LoadFonts() {
  for (UINT id : kSkinFontResources) {
    // "list<T> too long": the list's own limit, kept as a refusal.
    if (m_count >= kMaxFonts) return FALSE;
    m_fonts.push_back(LoadFontResource(id));
    ++m_count;
  }
  return TRUE;
}

HANDLE SkinFontRegistry::LoadFontResource(UINT id) {
  // Searches the program's own module, whereas LoadCursorFromBinaryResource searches MFC's
  // resource module.
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), u"BINARY");
  if (!found) return nullptr;
  HGLOBAL data = LoadResource(module, found);
  void* bytes = data ? LockResource(data) : nullptr;
  if (!bytes) return nullptr;
  DWORD count = 0;
  return AddFontMemResourceEx(bytes, SizeofResource(module, found), nullptr, &count);
}

BITMAPINFO Dib32Info(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  // Rows of 32-bit pixels need no padding, so the size is a plain product: 100 by 50 gives 20000
  // bytes.
  info.bmiHeader.biSizeImage = static_cast<DWORD>(width) * static_cast<DWORD>(height) * 4;
  return info;
}

BOOL IsKeyboardCuesOn() {
  // This starting value is what a failed query leaves behind, so the cues then count as shown.
  BOOL cues = 1;
  SystemParametersInfoW(SPI_GETKEYBOARDCUES, 0, &cues, 0);
  return cues == 1;
}

HCURSOR LoadCursorFromBinaryResource(UINT id) {
  HMODULE module = AfxGetResourceHandle();
  if (!module) return nullptr;
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), u"BINARY");
  if (!found) return nullptr;
  HGLOBAL data = LoadResource(module, found);
  auto* bytes = static_cast<PBYTE>(data ? LockResource(data) : nullptr);
  if (!bytes) return nullptr;
  // FALSE asks for a cursor rather than an icon. The handle isn't kept here, so releasing it is up
  // to the caller.
  return static_cast<HCURSOR>(CreateIconFromResource(bytes, SizeofResource(module, found), FALSE, 0x30000));
}

// `parts` is emptied before `text` is copied, so neither `text` nor `delimiter` may be one of its
// elements. Splitting "a,b,,c" at "," gives "a", "b" and ",c": after "b" the rest starts with the
// delimiter, which ends the loop.
void SplitString(const std::u16string& text, const std::u16string& delimiter, std::vector<std::u16string>& parts) {
  parts.clear();
  std::u16string rest = text;
  if (delimiter.empty()) return;
  size_t at = rest.find(delimiter);
  if (at == std::u16string::npos || at == 0) return;
  while (at != std::u16string::npos && at > 0) {
    parts.push_back(rest.substr(0, at));
    rest.erase(0, at + delimiter.size());
    at = rest.find(delimiter);
  }
  if (!rest.empty()) parts.push_back(rest);
}

namespace {
// Accepts ASCII digits alone; digits of other scripts don't count.
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
}  // namespace

BOOL IsAllDigits(const std::u16string& text) { return std::all_of(text.begin(), text.end(), IsDigit); }

// Checks the shape and not the calendar: "99/99/0000" passes.
BOOL IsSlashDateText(const std::u16string& text) {
  if (text.size() != 10) return FALSE;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool slash = i == 2 || i == 5;
    if (slash ? text[i] != u'/' : !IsDigit(text[i])) return FALSE;
  }
  return TRUE;
}

LOGFONTW SkinPointFont(int points) {
  LOGFONTW skin{};
  GetSkinLogFont(&skin);
  LOGFONTW font{};
  // The scale is fixed at 96 dots per inch, so 9 points give 12. A positive height means the cell
  // height, not the character height.
  font.lfHeight = MulDiv(points, 96, 72);
  std::copy(std::begin(skin.lfFaceName), std::end(skin.lfFaceName), font.lfFaceName);
  font.lfCharSet = ANSI_CHARSET;
  return font;
}
