/*
 * Writes text through the wide and ANSI debug output calls and reads it back as a list of lines.
 * The trace is the file debug.log under the sandbox root, so each test begins with none. One call
 * gives one line: a final line feed goes, along with a carriage return before it, and an inner one
 * is kept as a backslash and an n, so the line count equals the number of calls.
 */
#include "pal/debug.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "pal/errors.h"
#include "pal/strings.h"
#include "sandbox.h"

namespace {

using pal::testing::ReadDebugTrace;

class DebugTraceTest : public pal::test::SandboxTest {};

TEST_F(DebugTraceTest, EachCallIsOneLine) {
  struct Case {
    std::u16string text;
    std::u16string line;
  } cases[] = {
      {u"UI Process attach.\n", u"UI Process attach."},
      {u"no line feed", u"no line feed"},
      {u"windows line\r\n", u"windows line"},
      {u"two\nlines\n", u"two\\nlines"},
      {u"\u65E5\u672C \U0001F5A8", u"\u65E5\u672C \U0001F5A8"},
      {u"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.line));
    // Lines add up across calls, so without this the second case would read two.
    pal::testing::ClearDebugTrace();
    OutputDebugStringW(c.text.c_str());
    EXPECT_EQ(ReadDebugTrace(), std::vector<std::u16string>{c.line});
  }
}

TEST_F(DebugTraceTest, AnsiTextIsReadInTheAnsiCodePage) {
  OutputDebugStringA("caf\xE9\n");
  // Changed between the calls but read back once at the end: each text has to be converted with
  // the code page in force when it was written.
  sandbox_.Set("codepage", "932");
  OutputDebugStringA("\x93\xFA\x96\x7B");  // Shift-JIS
  EXPECT_EQ(ReadDebugTrace(), (std::vector<std::u16string>{u"caf\u00E9", u"\u65E5\u672C"}));
}

TEST_F(DebugTraceTest, TraceIsUtf8UnderTheRootAndStartsEmptyInEach) {
  SetLastError(ERROR_ACCESS_DENIED);
  OutputDebugStringW(u"\u00E9t\u00E9");
  // Null writes no line, whereas empty text writes an empty one.
  OutputDebugStringW(nullptr);
  OutputDebugStringA(nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);  // debugger output leaves it alone
  std::ifstream in(root() / "debug.log", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "\xC3\xA9t\xC3\xA9\n");
  {
    // The newest sandbox is the current one until it is destroyed; then the first trace is read
    // again.
    pal::test::Sandbox other;
    EXPECT_TRUE(ReadDebugTrace().empty());
  }
  EXPECT_EQ(ReadDebugTrace().size(), 1u);
  pal::testing::ClearDebugTrace();
  EXPECT_TRUE(ReadDebugTrace().empty());
}

TEST_F(DebugTraceTest, LinesFromManyThreadsStayWhole) {
  constexpr int kThreads = 8, kLines = 200;
  const std::u16string text = u"a line long enough to be split if writes were not whole: " + std::u16string(200, u'x');
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < kLines; ++i) OutputDebugStringW(text.c_str());
    });
  for (auto& t : threads) t.join();
  auto lines = ReadDebugTrace();
  ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kLines));
  for (const auto& line : lines) ASSERT_EQ(line, text);
}

}  // namespace
