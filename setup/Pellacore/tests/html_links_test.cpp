// Links of the HTML renderer: their areas, the hot link with its single
// notifications and the hand cursor, clicks that send messages, and the
// ".htm" fallback that starts the registered browser.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "HtmlTestSupport.h"
#include "pal/paths.h"
#include "pal/registry.h"
#include "pal/strings.h"
#include "pal/user.h"
#include "skin/SkinHelpers.h"

namespace pellacore::test {
namespace {

namespace fs = std::filesystem;

constexpr UINT kHotLinkMessage = 1125;
constexpr UINT kLinkMessage = WM_USER + 7;

struct Received {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  std::u16string text;  // the link text of a link message
};
std::vector<Received> g_received;

LRESULT Owner(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kHotLinkMessage) {
    g_received.push_back({message, wParam, lParam, {}});
    return 0;
  }
  if (message == kLinkMessage) {
    g_received.push_back({message, 0, lParam, reinterpret_cast<const WCHAR*>(wParam)});
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

class HtmlLinksTest : public HtmlTest {
 protected:
  void SetUp() override {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = Owner;
    wc.lpszClassName = u"HtmlLinkOwner";
    RegisterClassExW(&wc);
    owner_ = CreateWindowExW(0, u"HtmlLinkOwner", u"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner_, nullptr);
    g_received.clear();
  }
  void TearDown() override { DestroyWindow(owner_); }

  static POINT Centre(const HtmlLinkArea& a) { return POINT{(a.left + a.right) / 2, (a.top + a.bottom) / 2}; }
  std::vector<WPARAM> Notified() const {
    std::vector<WPARAM> hot;
    for (const Received& r : g_received)
      if (r.message == kHotLinkMessage) hot.push_back(r.wParam);
    return hot;
  }

  HWND owner_ = nullptr;
};

TEST_F(HtmlLinksTest, DrawnLinksHaveAreasWithTheirEdgesIncluded) {
  drawer_.m_maxWidth = 400;
  SIZE size{};
  drawer_.Measure(canvas_.dc, u"see <a href=\"http://example.test/\">the site</a> or <a msg=next>next</a>", &size);
  // Measuring alone draws no link.
  EXPECT_TRUE(drawer_.LinkAreas().empty());
  EXPECT_EQ(drawer_.LinkAt(POINT{1, 1}), -1);
  drawer_.Draw(canvas_.dc, RECT{0, 0, size.cx, size.cy});
  const auto& areas = drawer_.LinkAreas();
  ASSERT_EQ(areas.size(), 2u);
  EXPECT_EQ(areas[0].kind, 1);
  EXPECT_EQ(areas[0].number, 0);
  EXPECT_EQ(areas[0].target, u"http://example.test/");
  EXPECT_EQ(areas[1].kind, 2);
  EXPECT_EQ(areas[1].number, 1);
  EXPECT_EQ(areas[1].target, u"next");
  const HtmlLinkArea& a = areas[0];
  struct Case {
    POINT point;
    int area;
  } const cases[] = {
      {{a.left, a.top}, 0},          {{a.right, a.bottom}, 0}, {{a.right + 1, a.bottom}, -1},
      {{a.left, a.bottom + 1}, -1}, {{a.left - 1, a.top}, -1}, {Centre(areas[1]), 1},
  };
  for (const Case& c : cases) EXPECT_EQ(drawer_.LinkAt(c.point), c.area) << c.point.x << "," << c.point.y;
  // Drawing again appends the same areas; the first still answers.
  drawer_.Draw(canvas_.dc, RECT{0, 0, size.cx, size.cy});
  EXPECT_EQ(drawer_.LinkAreas().size(), 4u);
  EXPECT_EQ(drawer_.LinkAt(Centre(areas[1])), 1);
}

TEST_F(HtmlLinksTest, TheHotLinkIsNotifiedOnceAndTakesTheHoverStyle) {
  drawer_.SetHotLinkNotify(owner_, kHotLinkMessage, 0);
  Render(u"A <a href=\"http://example.test/\">link that wraps over two lines</a>.", 120, true);
  const auto& areas = drawer_.LinkAreas();
  ASSERT_GE(areas.size(), 2u);
  EXPECT_EQ(areas.front().number, areas.back().number);
  EXPECT_TRUE(drawer_.OnSetCursor(Centre(areas.front())));
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND));
  EXPECT_TRUE(drawer_.OnSetCursor(Centre(areas.back())));  // the same link
  EXPECT_FALSE(drawer_.OnSetCursor(POINT{399, 299}));
  EXPECT_FALSE(drawer_.OnSetCursor(POINT{398, 299}));  // still off
  EXPECT_EQ(Notified(), (std::vector<WPARAM>{0, static_cast<WPARAM>(-2)}));
  // The hot link is drawn with "a:hover", the others with "a:link".
  drawer_.OnSetCursor(Centre(areas[0]));
  pieces_.clear();
  drawer_.Draw(canvas_.dc, RECT{0, 0, 120, 200});
  for (const Piece& p : pieces_) EXPECT_EQ(p.style.underline, p.style.linkKind ? 1 : 0) << pal::ToUtf8(p.text);
  // Without a window, nobody is told.
  drawer_.SetHotLinkNotify(nullptr, kHotLinkMessage, 0);
  g_received.clear();
  drawer_.OnSetCursor(POINT{399, 299});
  EXPECT_TRUE(g_received.empty());
}

TEST_F(HtmlLinksTest, ClicksSendMessageLinksAndIgnoreEmptyTargets) {
  drawer_.SetHotLinkNotify(owner_, kHotLinkMessage, 0);
  Render(u"<a>empty</a> <a msg=\"page 2\">message</a>");
  const auto& areas = drawer_.LinkAreas();
  ASSERT_EQ(areas.size(), 2u);
  const POINT empty = Centre(areas[0]), message = Centre(areas[1]);
  // A link without a target is hot but has no hand, and a click does nothing.
  EXPECT_FALSE(drawer_.OnSetCursor(empty));
  EXPECT_EQ(Notified(), std::vector<WPARAM>{0});
  // A message link while no window takes its messages: the hand, no message.
  EXPECT_TRUE(drawer_.OnSetCursor(message));
  drawer_.OnClick(empty);
  drawer_.OnClick(message);
  for (const Received& r : g_received) EXPECT_NE(r.message, kLinkMessage);
  drawer_.SetLinkMessage(owner_, kLinkMessage, 77);
  g_received.clear();
  drawer_.OnClick(empty);
  drawer_.OnClick(message);
  ASSERT_EQ(g_received.size(), 1u);
  EXPECT_EQ(g_received[0].message, kLinkMessage);
  EXPECT_EQ(g_received[0].text, u"page 2");
  EXPECT_EQ(g_received[0].lParam, 77);
}

class HtmlOpenLinkTest : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    fs::path browser = *pal::ToLinuxPath(u"C:\\Program Files\\Browser\\browser.exe");
    fs::create_directories(browser.parent_path());
    fs::copy_file(BROWSER_STANDIN, browser, fs::copy_options::overwrite_existing);
    ::setenv("BROWSER_STANDIN_RECORD", "C:\\browser-args.txt", 1);
    Class(u".htm", u"htmlfile");
  }
  void TearDown() override { ::unsetenv("BROWSER_STANDIN_RECORD"); }

  static void Class(const std::u16string& path, const std::u16string& value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(char16_t)));
    RegCloseKey(key);
  }
  // What the browser received, waited for; empty when it was not started.
  static std::string Received(bool expectStart) {
    const fs::path path = *pal::ToLinuxPath(u"C:\\browser-args.txt");
    // The browser makes its file, then writes it: wait for the words.
    auto empty = [&] {
      std::error_code error;
      const auto size = fs::file_size(path, error);
      return error || size == 0;
    };
    for (int i = 0; i < (expectStart ? 400 : 8) && empty(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    if (fs::exists(path)) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    fs::remove(path);
    return s.str();
  }
};

// No program is registered for the address itself, so the drawer starts the
// browser that ".htm" files open with: by its own path, the address one
// argument whatever it holds.
TEST_F(HtmlOpenLinkTest, TheHtmFallbackStartsTheRegisteredBrowserWithTheAddressAsOneArgument) {
  struct Case {
    const char16_t* command;
    const char16_t* target;
    const char* received;
  } const cases[] = {
      {u"\"C:\\Program Files\\Browser\\browser.exe\" -url \"%1\"", u"http://example.test/a%20b?x=1&y=2",
       "-url\nhttp://example.test/a%20b?x=1&y=2\n"},
      {u"\"C:\\Program Files\\Browser\\browser.exe\" %1 -new", u"HTTPS://example.test/",
       "HTTPS://example.test/\n"},
      {u"\"C:\\Program Files\\Browser\\browser.exe\"", u"https://example.test/;reboot", "https://example.test/;reboot\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.target));
    Class(u"htmlfile\\shell\\open\\command", c.command);
    CHtmlDrawer drawer;
    EXPECT_GT(drawer.OpenLink(c.target, SW_SHOW), 32);
    EXPECT_EQ(Received(true), c.received);
  }
}

TEST_F(HtmlOpenLinkTest, AddressesThatCouldChangeTheCommandAreRefused) {
  Class(u"htmlfile\\shell\\open\\command", u"\"C:\\Program Files\\Browser\\browser.exe\" \"%1\"");
  const std::u16string tooLong = u"http://example.test/" + std::u16string(500, u'a');
  struct Case {
    const char* what;
    std::u16string target;
  } const cases[] = {
      {"a quotation mark", u"http://example.test/\" C:\\evil.exe \""},
      {"a control character", u"http://example.test/\r\nx"},
      {"no web address", u"C:\\Windows\\System32\\calc.exe"},
      {"a file address", u"file:///C:/secret.txt"},
      {"a blank", u"http://example.test/ --load-extension=C:\\evil"},
      {"a no-break space", u"http://example.test/\u00A0--new-window"},
      {"a tab", u"http://example.test/\t-x"},
      {"a backslash that would escape the closing mark", u"http://example.test/\\"},
      {"no host", u"http:///C:/Windows/System32/calc.exe"},
      {"a program", u"C:\\Program Files\\Browser\\browser.exe"},
      {"a scheme of another program", u"ms-settings:privacy"},
      {"longer than the command line", tooLong},
  };
  CHtmlDrawer drawer;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_LE(drawer.OpenLink(c.target, SW_SHOW), 32);
    EXPECT_EQ(Received(false), "");
  }
  // Without a class for ".htm", the shell's failure stands.
  RegDeleteTreeW(HKEY_CLASSES_ROOT, u".htm");
  EXPECT_LE(drawer.OpenLink(u"http://example.test/", SW_SHOW), 32);
  EXPECT_EQ(Received(false), "");
}

std::vector<std::u16string> g_skinLog;

// The address's own class runs the browser with the address unquoted, so
// anything in an address that splits a command line would reach the
// browser as more arguments; a program's path would be started.
TEST_F(HtmlOpenLinkTest, ClickedLinksThatAreNoPlainWebAddressStartNothingAndAreLogged) {
  Class(u"http\\shell\\open\\command", u"\"C:\\Program Files\\Browser\\browser.exe\" %1");
  Class(u"htmlfile\\shell\\open\\command", u"\"C:\\Program Files\\Browser\\browser.exe\" \"%1\"");
  SetSkinLogWriter([](const std::u16string& line) { g_skinLog.push_back(line); });
  const fs::path record = *pal::ToLinuxPath(u"C:\\browser-args.txt");
  auto click = [](const std::u16string& markup) {
    pal::test::Canvas canvas(400, 40);
    CHtmlDrawer drawer;
    SIZE size{};
    drawer.Measure(canvas.dc, markup.c_str(), &size);
    drawer.Draw(canvas.dc, RECT{0, 0, size.cx, size.cy});
    ASSERT_EQ(drawer.LinkAreas().size(), 1u);
    drawer.OnClick(POINT{drawer.LinkAreas()[0].left, drawer.LinkAreas()[0].top});
  };
  struct Case {
    const char16_t* markup;
    const char16_t* logged;  // the target as the log shows it
  } const cases[] = {
      // A quotation mark is text inside a value in single marks.
      {u"<a href='http://example.test/\" --load-extension=C:\\evil \"'>Help</a>",
       u"\"http://example.test/\\u0022 --load-extension=C:\\u005Cevil \\u0022\""},
      {u"<a href=\"C:\\Program Files\\Browser\\browser.exe\">Help</a>",
       u"\"C:\\u005CProgram Files\\u005CBrowser\\u005Cbrowser.exe\""},
      {u"<a href=file:///C:/Windows/win.ini>Help</a>", u"\"file:///C:/Windows/win.ini\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.markup));
    g_skinLog.clear();
    click(c.markup);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(fs::exists(record)) << Received(false);
    ASSERT_EQ(g_skinLog.size(), 1u);
    EXPECT_NE(g_skinLog[0].find(c.logged), std::u16string::npos) << pal::ToUtf8(g_skinLog[0]);
    fs::remove(record);
  }
  // A plain address is opened by its class, as one argument.
  g_skinLog.clear();
  click(u"<a href=\"https://example.test/help?topic=1\">Help</a>");
  EXPECT_EQ(Received(true), "https://example.test/help?topic=1\n");
  EXPECT_TRUE(g_skinLog.empty());
  SetSkinLogWriter(nullptr);
}

TEST_F(HtmlOpenLinkTest, AClickOnAnAddressOpensIt) {
  Class(u"htmlfile\\shell\\open\\command", u"\"C:\\Program Files\\Browser\\browser.exe\" \"%1\"");
  pal::test::Canvas canvas(300, 40);
  CHtmlDrawer drawer;
  SIZE size{};
  drawer.Measure(canvas.dc, u"<a href=\"http://example.test/help\">Help</a>", &size);
  drawer.Draw(canvas.dc, RECT{0, 0, size.cx, size.cy});
  ASSERT_EQ(drawer.LinkAreas().size(), 1u);
  drawer.OnClick(POINT{drawer.LinkAreas()[0].left, drawer.LinkAreas()[0].top});
  EXPECT_EQ(Received(true), "http://example.test/help\n");
}

}  // namespace
}  // namespace pellacore::test
