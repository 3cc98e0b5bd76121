// The composed screen as the user side asks for it (each visible window
// painted first), and the gallery of pictures with its index.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "../gdi/screen_gdi_internal.h"
#include "pal/errors.h"
#include "pal/paths.h"
#include "pal/screen_gdi.h"
#include "pal/strings.h"
#include "pal/user.h"
#include "window_table.h"

// Paints the visible windows that need it, composes them into one screen and saves screen or
// window pictures as PNG files in a gallery folder. Gallery keeps two lists in memory, the
// captions of its pictures and the texts that didn't fit their controls; the constructor loads
// them from text files, and Add saves a picture, updates both and has WriteIndex write them out
// together with an HTML page. Because the lists are read back, a later run adds to the same
// gallery instead of starting a new one.
BOOL pal::ui::ComposeScreen() {
  // A window paints when something in it was marked to be painted or it
  // has no picture of its size yet; the screen is composed again where its
  // windows changed.
  pal::gdi::ForgetGonePictures();
  for (HWND window : pal::user::TopLevelOrder())
    if (IsWindowVisible(window) && !IsIconic(window) &&
        (pal::user::NeedsPaint(window) || !pal::gdi::HasPicture(window)))
      PaintWindow(window);
  if (!pal::gdi::ComposeScreen()) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  return TRUE;
}

// Composes first, so the file shows the windows as they are at the time of the call.
BOOL pal::ui::SaveScreen(const std::u16string& path) {
  if (!ComposeScreen()) return FALSE;
  return pal::gdi::SaveScreenPng(path);
}

// Reads the screen as last composed; nothing is painted or composed here.
COLORREF pal::ui::ScreenColor(int x, int y) { return pal::gdi::ScreenPixel(x, y); }

namespace {

namespace fs = std::filesystem;

// The one writer of outside text into the index: HTML's special characters
// as entities.
std::string Html(std::u16string_view text) {
  std::string out;
  // Going byte by byte through UTF-8 is fine: the five special characters are ASCII, and the bytes
  // of longer sequences all lie above that range.
  for (char c : pal::ToUtf8(text)) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// A plain name serves as file name, as image address in the index and as key before the tab in the
// list files. Separators, colons, blanks and tabs are therefore refused, and so is a leading dot,
// which rules out "..". "main-1.a" passes, "a/b" does not.
bool NameIsPlain(std::u16string_view name) {
  if (name.empty() || name.size() > 120 || name.front() == u'.') return false;
  return std::all_of(name.begin(), name.end(), [](char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' ||
           c == u'_' || c == u'.';
  });
}

// A caption on one line of the list file.
std::u16string OneLine(std::u16string_view text) {
  // Line breaks and tabs would split a record of the tab-separated files, so each becomes a space.
  std::u16string out(text);
  for (char16_t& c : out)
    if (c == u'\n' || c == u'\r' || c == u'\t') c = u' ';
  return out;
}

std::optional<fs::path> Local(const std::u16string& windows_path) { return pal::ToLinuxPath(windows_path); }

// Whether a top-level window shows a frame of its own (a title bar, a
// border), lies whole on the screen and has no visible window above it
// that covers part of it: its picture is then its area of the composed
// screen, frame and all.
bool ShowsWholeFrame(HWND window) {
  if (GetAncestor(window, GA_ROOT) != window || !IsWindowVisible(window)) return false;
  RECT frame{}, client{};
  GetWindowRect(window, &frame);
  GetClientRect(window, &client);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  // When the client area covers the whole window there is no frame: a window at (10, 10) of 200 by
  // 100 whose client area starts at (10, 10) with the same size returns false.
  if (frame.left == origin.x && frame.top == origin.y && frame.right - frame.left == client.right &&
      frame.bottom - frame.top == client.bottom)
    return false;
  // Right and bottom are exclusive, so a window that ends exactly at the screen's edge still
  // counts as whole.
  if (frame.left < 0 || frame.top < 0 || frame.right > GetSystemMetrics(SM_CXSCREEN) ||
      frame.bottom > GetSystemMetrics(SM_CYSCREEN))
    return false;
  for (HWND above : pal::user::TopLevelOrder()) {
    // The order runs from the front backwards. Reaching the window itself means that nothing
    // before it covered it, and the windows behind don't matter.
    if (above == window) return true;
    RECT other{};
    // The comparisons are strict, so windows that merely touch don't overlap: one that ends at x =
    // 100 leaves another starting at x = 100 uncovered.
    if (IsWindowVisible(above) && GetWindowRect(above, &other) && other.left < frame.right &&
        frame.left < other.right && other.top < frame.bottom && frame.top < other.bottom)
      return false;
  }
  return false;
}

// The window's area of the composed screen as a PNG file.
BOOL SaveFramedPicture(HWND window, const std::u16string& path) {
  // The pixels are copied from the screen's device context, so the screen has to be up to date
  // first.
  if (!pal::ui::ComposeScreen()) return FALSE;
  RECT frame{};
  GetWindowRect(window, &frame);
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP copy = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old = SelectObject(memory, copy);
  BitBlt(memory, 0, 0, width, height, screen, frame.left, frame.top, SRCCOPY);
  // The bitmap is taken out of the memory context before that is deleted and before the picture is
  // saved from it.
  SelectObject(memory, old);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  const BOOL saved = pal::gdi::SaveBitmapPng(copy, path);
  DeleteObject(copy);
  return saved;
}

}  // namespace

// Trailing separators are dropped because the paths are built by adding a backslash and a name.
// The lists of an earlier run are then loaded; files that don't exist yet leave them empty.
pal::ui::Gallery::Gallery(std::u16string folder) : folder_(std::move(folder)) {
  while (!folder_.empty() && (folder_.back() == u'\\' || folder_.back() == u'/')) folder_.pop_back();
  auto local = Local(folder_);
  // A folder without a local path leaves the gallery empty; WriteIndex reports that case as
  // ERROR_PATH_NOT_FOUND.
  if (!local) return;
  std::error_code ignored;
  fs::create_directories(*local, ignored);
  std::ifstream list(*local / "pictures.txt");
  std::string line;
  while (std::getline(list, line)) {
    const size_t tab = line.find('\t');
    // The first tab separates name and caption; lines without one are skipped.
    if (tab == std::string::npos) continue;
    std::u16string name = pal::ToUtf16(line.substr(0, tab));
    // Names are checked again on loading, since the text file may have been changed by hand and
    // the name goes into the page as an image address.
    if (NameIsPlain(name)) pictures_.emplace_back(name, pal::ToUtf16(line.substr(tab + 1)));
  }
  std::ifstream unfit(*local / "unfit.txt");
  while (std::getline(unfit, line)) {
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    std::u16string name = pal::ToUtf16(line.substr(0, tab));
    if (NameIsPlain(name)) unfit_.emplace_back(name, pal::ToUtf16(line.substr(tab + 1)));
  }
}

std::vector<std::u16string> pal::ui::Gallery::UnfitTexts() const {
  std::vector<std::u16string> lines;
  for (const auto& [name, line] : unfit_) lines.push_back(name + u": " + line);
  return lines;
}

std::u16string pal::ui::Gallery::IndexPath() const { return folder_ + u"\\index.html"; }

BOOL pal::ui::Gallery::AddWindow(HWND window, std::u16string_view name, std::u16string_view caption) {
  return Add(name, caption, false, window);
}

BOOL pal::ui::Gallery::AddScreen(std::u16string_view name, std::u16string_view caption) {
  return Add(name, caption, true, nullptr);
}

// The picture is saved before the lists are touched, so a failed save leaves the captions and the
// index as they were.
BOOL pal::ui::Gallery::Add(std::u16string_view name, std::u16string_view caption, bool screen, HWND window) {
  if (!NameIsPlain(name)) {
    SetLastError(ERROR_INVALID_NAME);
    return FALSE;
  }
  const std::u16string file = folder_ + u"\\" + std::u16string(name) + u".png";
  // Three sources: the whole composed screen; the window's area of it, when its frame shows
  // uncovered; otherwise the window's own picture, which doesn't depend on what lies above it.
  const BOOL saved = screen                      ? SaveScreen(file)
                     : ShowsWholeFrame(window) ? SaveFramedPicture(window, file)
                                               : SavePicture(window, file);
  if (!saved) return FALSE;
  // Old findings under this name go first, so a text that fits by now disappears from the list,
  // and a repeated picture doesn't add its lines twice.
  std::erase_if(unfit_, [&](const auto& u) { return u.first == name; });
  if (!screen) {
    for (const UnfitText& u : TextsThatDoNotFit(window)) {
      // A line reads, for instance, Button 5 "Save all" 60 px in 50 px: kind, id, text, needed and
      // available width. For heights the unit is "px down".
      const std::u16string unit = u.tall ? u" px down" : u" px";
      unfit_.emplace_back(std::u16string(name), u.kind + u" " + pal::ToUtf16(std::to_string(u.id)) + u" \"" +
                                                    OneLine(u.text) + u"\" " + pal::ToUtf16(std::to_string(u.needed)) +
                                                    unit + u" in " + pal::ToUtf16(std::to_string(u.room)) + unit);
    }
  }
  // A known name keeps its place in the gallery and gets the new caption; a new one goes to the
  // end.
  auto same = std::find_if(pictures_.begin(), pictures_.end(), [&](const auto& p) { return p.first == name; });
  if (same != pictures_.end())
    same->second = OneLine(caption);
  else
    pictures_.emplace_back(std::u16string(name), OneLine(caption));
  return WriteIndex();
}

// Writes all three files anew from memory, so they agree with each other. The text files hold the
// plain text the constructor reads back, the page the escaped one.
BOOL pal::ui::Gallery::WriteIndex() const {
  auto local = Local(folder_);
  if (!local) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  std::ofstream list(*local / "pictures.txt", std::ios::trunc);
  std::ofstream index(*local / "index.html", std::ios::trunc);
  std::ofstream unfit(*local / "unfit.txt", std::ios::trunc);
  if (!list || !index || !unfit) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  index << "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>Pictures</title>\n"
           "<style>body{font-family:sans-serif;background:#f4f4f4}figure{display:inline-block;margin:12px;"
           "vertical-align:top}img{border:1px solid #999}</style>\n</head>\n<body>\n";
  for (const auto& [name, caption] : pictures_) {
    list << pal::ToUtf8(name) << '\t' << pal::ToUtf8(caption) << '\n';
    index << "<figure><img src=\"" << Html(name) << ".png\" alt=\"" << Html(caption) << "\"><figcaption>"
          << Html(caption) << "</figcaption></figure>\n";
  }
  index << "</body>\n</html>\n";
  for (const auto& [name, line] : unfit_) unfit << pal::ToUtf8(name) << '\t' << pal::ToUtf8(line) << '\n';
  return list && index && unfit ? TRUE : FALSE;
}
