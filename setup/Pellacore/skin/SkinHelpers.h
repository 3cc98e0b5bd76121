// Process-wide helpers of the skin: which Windows the installer runs on,
// and the font its controls write in.
#pragma once

#include <list>
#include <string>
#include <string_view>

#include "pal/gdi.h"
#include "pal/types.h"

// The operating-system code: 1-3 Windows 95 family, 11 NT 3.51, 12 NT 4,
// 13/14 Windows 2000, 15/16 XP (personal/other), 17 Server 2003, then per
// version a workstation and a server code: 18/19 6.0, 20/21 6.1, 22/23 6.2,
// 24/25 6.3, 26/27 10.0; 255 an unknown newer version; 0 unknown.
UINT GetWindowsVersionCode();
// TRUE for a 32-bit process on 64-bit Windows.
BOOL IsWow64();

// The user-interface language the skin draws for, written once by the
// start-up before any window exists: 1041 makes every skin font "Meiryo".
extern LANGID SkinUiLangId;

// The skin's font: the system's message font under the skin's face ("Meiryo"
// for Japanese, else "Segoe UI"). Fills the caller's record and returns it.
LOGFONTW* GetSkinLogFont(LOGFONTW* font);
// A font description of the skin's face at a point size (its height
// MulDiv(points, 96, 72)), ANSI_CHARSET, every other field 0.
LOGFONTW SkinPointFont(int points);

// The process's private fonts (the program's "BINARY" font resources) and the
// user-interface language the skin was started for.
class SkinFontRegistry {
 public:
  static SkinFontRegistry& Instance();
  ~SkinFontRegistry();
  SkinFontRegistry(const SkinFontRegistry&) = delete;
  SkinFontRegistry& operator=(const SkinFontRegistry&) = delete;

  // One entry for each of the skin's font resources, null where the program
  // has none. FALSE when the list would outgrow its limit.
  BOOL LoadFonts();
  // The resource's font registered with AddFontMemResourceEx; null when the
  // program has no such resource.
  static HANDLE LoadFontResource(UINT id);

  LANGID GetLangId() const { return m_langId; }
  void SetLangId(LANGID langId) { m_langId = langId; }
  const std::list<HANDLE>& Fonts() const { return m_fonts; }
  size_t Count() const { return m_count; }

 private:
  SkinFontRegistry() = default;
  std::list<HANDLE> m_fonts;
  size_t m_count = 0;
  LANGID m_langId = 0;
};

// Where the skin reports what it refused (a link it would not open): the
// writer the start-up sets (the installer's log), nowhere before that.
using SkinLogWriter = void (*)(const std::u16string& line);
void SetSkinLogWriter(SkinLogWriter writer);
// One line: the skin's own words, then the outside text in quotation marks
// with every quotation mark, backslash, control or non-ASCII character as an
// escape, and cut to 260 characters, so that no text can forge a line.
void WriteSkinLog(std::u16string_view what, std::u16string_view outside);

// The description of a bottom-up 32-bit DIB of the size given (one
// plane, BI_RGB), as the skin's per-pixel drawing makes them.
BITMAPINFO Dib32Info(int width, int height);

#include <string>
#include <vector>

#include "pal/user.h"

// TRUE when the system shows keyboard cues, and also when the query fails.
BOOL IsKeyboardCuesOn();

// The cursor of the program's "BINARY" resource `id` (a cursor image with
// its hot spot, as CreateIconFromResource takes it); null when there is no
// resource module or no such resource.
HCURSOR LoadCursorFromBinaryResource(UINT id);

// The parts of `text` between single delimiters. A text that lacks the
// delimiter or begins with it gives none; a trailing delimiter adds nothing;
// two delimiters in a row end the split, the rest (from the second one on)
// becoming the last part.
void SplitString(const std::u16string& text, const std::u16string& delimiter, std::vector<std::u16string>& parts);

// TRUE when every character is a decimal digit (an empty text too).
BOOL IsAllDigits(const std::u16string& text);
// TRUE for "dd/dd/dddd": two digits, "/", two digits, "/", four digits.
BOOL IsSlashDateText(const std::u16string& text);
