// Links of the HTML renderer: where the drawing pass put them, the hot link
// under the mouse with its notification and hand cursor, and what a click
// does: a message to the owner's window, or an address opened by the shell
// or, failing that, by the program registered for ".htm" files; only plain
// web addresses are opened.
#include <algorithm>

#include "pal/files.h"
#include "pal/handles.h"
#include "pal/modules.h"
#include "pal/process.h"
#include "pal/shell.h"
#include "pal/user.h"
#include "skin/HtmlDrawer.h"
#include "skin/SkinHelpers.h"

namespace {

// The composed command line, terminator included, as the fallback always
// kept it.
constexpr size_t kCommandCapacity = 520;
// A registry text: 260 bytes.
constexpr LONG kRegistryTextBytes = 260;

bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char16_t c = text[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// Characters that end an argument on a command line or in a registered
// command: blanks and other white space, control characters, the quotation
// mark, and the backslash, which before a quotation mark escapes it.
bool SplitsCommandLine(char16_t c) {
  if (c <= 0x20 || c == 0x7F || c == u'"' || c == u'\\') return true;
  switch (c) {
    case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
    case 0xFEFF:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

// Only web addresses are opened, and only ones that stay one argument
// whatever command the system holds for them: "http://" or "https://", a
// host, and nothing that splits a command line.
bool IsSafeWebAddress(std::u16string_view target) {
  size_t scheme = 0;
  if (StartsWithNoCase(target, u"http://")) scheme = 7;
  else if (StartsWithNoCase(target, u"https://")) scheme = 8;
  else return false;
  if (target.size() == scheme || target[scheme] == u'/') return false;
  return std::none_of(target.begin(), target.end(), SplitsCommandLine);
}

// The program of a registered command: the quoted first word, or the text up
// to the first blank.
std::u16string ProgramOf(std::u16string_view command) {
  while (!command.empty() && command.front() == u' ') command.remove_prefix(1);
  if (!command.empty() && command.front() == u'"') {
    const size_t close = command.find(u'"', 1);
    return close == std::u16string_view::npos ? std::u16string() : std::u16string(command.substr(1, close - 1));
  }
  return std::u16string(command.substr(0, command.find(u' ')));
}

}  // namespace

void CHtmlDrawer::SetHotLinkNotify(HWND window, UINT message, LPARAM lParam) {
  m_hotLinkNotify = window ? Target{window, message, lParam} : Target{};
}

void CHtmlDrawer::SetLinkMessage(HWND window, UINT message, LPARAM lParam) {
  m_linkMessage = window ? Target{window, message, lParam} : Target{};
}

void CHtmlDrawer::AddLinkArea(int left, int top, int right, int bottom) {
  if (m_style.linkKind == 0) return;
  m_linkAreas.push_back(HtmlLinkArea{left, top, right, bottom, m_style.linkKind, m_linkCounter, m_style.linkTarget});
}

int CHtmlDrawer::LinkAt(POINT point) const {
  for (size_t i = 0; i < m_linkAreas.size(); ++i) {
    const HtmlLinkArea& a = m_linkAreas[i];
    if (a.left <= point.x && point.x <= a.right && a.top <= point.y && point.y <= a.bottom) return static_cast<int>(i);
  }
  return -1;
}

BOOL CHtmlDrawer::OnSetCursor(POINT point) {
  const int i = LinkAt(point);
  const int hot = i >= 0 ? m_linkAreas[static_cast<size_t>(i)].number : -2;
  if (hot != m_hotLink) {
    m_hotLink = hot;
    if (m_hotLinkNotify.window && m_hotLinkNotify.message)
      SendMessageW(m_hotLinkNotify.window, m_hotLinkNotify.message, static_cast<WPARAM>(hot), m_hotLinkNotify.lParam);
  }
  if (i < 0 || m_linkAreas[static_cast<size_t>(i)].target.empty() || !m_handCursor) return FALSE;
  SetCursor(m_handCursor);
  return TRUE;
}

void CHtmlDrawer::OnClick(POINT point) {
  const int i = LinkAt(point);
  if (i >= 0) ActivateLink(i);
}

void CHtmlDrawer::ActivateLink(int area) {
  if (area < 0 || static_cast<size_t>(area) >= m_linkAreas.size()) return;
  // A copy: the message's receiver may draw again, which appends areas.
  const HtmlLinkArea link = m_linkAreas[static_cast<size_t>(area)];
  if (link.target.empty()) return;
  if (link.kind == 1) {
    OpenLink(link.target, SW_SHOW);
  } else if (link.kind == 2 && m_linkMessage.window && m_linkMessage.message) {
    SendMessageW(m_linkMessage.window, m_linkMessage.message, reinterpret_cast<WPARAM>(link.target.c_str()),
                 m_linkMessage.lParam);
  }
}

bool CHtmlDrawer::IsOpenableAddress(std::u16string_view target) { return IsSafeWebAddress(target); }

INT_PTR CHtmlDrawer::OpenLink(const std::u16string& target, int show) {
  // A program, a file or an address that could carry more arguments is
  // never handed on, not even to the shell.
  if (!IsSafeWebAddress(target)) {
    WriteSkinLog(u"A help-text link that is no plain web address was refused:", target);
    return SE_ERR_ACCESSDENIED;
  }
  const auto shell = reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, u"open", target.c_str(), nullptr, nullptr, show));
  if (shell > 32) return shell;
  std::u16string htmlClass, command;
  if (ReadRegistryDefault(HKEY_CLASSES_ROOT, u".htm", &htmlClass) != ERROR_SUCCESS) return shell;
  if (ReadRegistryDefault(HKEY_CLASSES_ROOT, htmlClass + u"\\shell\\open\\command", &command) != ERROR_SUCCESS)
    return shell;
  // The registered command up to its placeholder, then the address. The
  // program is started by its own path and the address is one quoted
  // argument, so that no address can change what runs.
  size_t cut = command.find(u"\"%1\"");
  if (cut == std::u16string::npos) cut = command.find(u"%1");
  if (cut != std::u16string::npos) command.resize(cut);
  const std::u16string program = ProgramOf(command);
  if (program.empty()) return shell;
  std::u16string line = command;
  if (!line.empty() && line.back() != u' ') line += u' ';
  line += u'"';
  line += target;
  line += u'"';
  if (line.size() + 1 > kCommandCapacity) return shell;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = static_cast<WORD>(show);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    const DWORD error = GetLastError();
    return error > 0 && error <= 32 ? static_cast<INT_PTR>(error) : 0;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return 33;
}

LONG CHtmlDrawer::ReadRegistryDefault(HKEY root, const std::u16string& subKey, std::u16string* text) {
  HKEY key = nullptr;
  LONG status = RegOpenKeyExW(root, subKey.c_str(), 0, KEY_QUERY_VALUE, &key);
  if (status != ERROR_SUCCESS) return status;
  WCHAR buffer[kRegistryTextBytes / sizeof(WCHAR)] = {};
  LONG size = kRegistryTextBytes;
  status = RegQueryValueW(key, nullptr, buffer, &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) return status;
  buffer[std::size(buffer) - 1] = 0;
  *text = buffer;
  return ERROR_SUCCESS;
}

void CHtmlDrawer::LoadHandCursor() {
  if (m_handCursor) return;
  m_handCursor = LoadCursorW(nullptr, IDC_HAND);
  if (m_handCursor) return;
  // Older systems lack the hand; the help program carries one.
  WCHAR folder[MAX_PATH] = {};
  const UINT n = GetWindowsDirectoryW(folder, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return;
  const std::u16string path = std::u16string(folder, n) + u"\\winhlp32.exe";
  HMODULE help = LoadLibraryW(path.c_str());
  if (!help) return;
  if (HCURSOR cursor = LoadCursorW(help, MAKEINTRESOURCEW(106))) {
    m_handCursor = CopyIcon(cursor);
    m_ownsHandCursor = m_handCursor != nullptr;
    DestroyCursor(cursor);
  }
  FreeLibrary(help);
}
