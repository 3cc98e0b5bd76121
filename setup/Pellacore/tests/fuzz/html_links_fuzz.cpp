// Fuzz entry for the links of the help texts: the input as the attributes of
// an "a" element (and as a whole text beside it), read as the renderer reads
// them. Every address the drawer would open is a web address that a
// registered command, with its placeholder quoted or not, hands on as one
// argument, unchanged.
#include <cstdint>
#include <string>

#include "pal/gdi.h"
#include "pal/memory.h"
#include "pal/strings.h"
#include "pal/system.h"
#include "skin/HtmlDrawer.h"
#include "skin/HtmlText.h"

namespace {

// The arguments the command line gives a program, as the system splits it.
std::vector<std::u16string> Arguments(const std::u16string& line) {
  int count = 0;
  LPWSTR* words = CommandLineToArgvW(line.c_str(), &count);
  std::vector<std::u16string> out;
  for (int i = 0; words && i < count; ++i) out.emplace_back(words[i]);
  if (words) LocalFree(words);
  return out;
}

void CheckOpenable(const std::u16string& target) {
  if (!CHtmlDrawer::IsOpenableAddress(target)) return;
  const std::u16string scheme = htmltext::ToLower(std::u16string_view(target).substr(0, 8));
  if (!scheme.starts_with(u"http://") && !scheme.starts_with(u"https://")) __builtin_trap();
  for (const std::u16string& line : {u"\"C:\\Browser\\browser.exe\" " + target,
                                     u"\"C:\\Browser\\browser.exe\" \"" + target + u"\""}) {
    const std::vector<std::u16string> words = Arguments(line);
    if (words.size() != 2 || words[1] != target) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static HDC dc = [] {
    HDC memory = CreateCompatibleDC(nullptr);
    SelectObject(memory, CreateBitmap(320, 240, 1, 32, nullptr));
    return memory;
  }();
  const std::u16string text = pal::ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size));
  CheckOpenable(text);
  for (const std::u16string& markup : {u"<a " + text + u">link</a>", text}) {
    CHtmlDrawer drawer;
    drawer.m_maxWidth = 300;
    SIZE measured{};
    drawer.Measure(dc, markup.c_str(), &measured);
    drawer.Draw(dc, RECT{0, 0, measured.cx, measured.cy});
    for (const HtmlLinkArea& area : drawer.LinkAreas())
      if (area.kind == 1) CheckOpenable(area.target);
  }
  return 0;
}
