/*
 * Checks how words on the command line choose the first page, the flow and the support-tool flag,
 * and how the application object and the base parser behave. The tests put a command line in place
 * with pal::testing::SetCommandLine, and CWinApp::ParseCommandLine then feeds its words to an info
 * object. CCommandLineInfoEx keeps the page in itself but writes the flow and the flag through the
 * references it was built with. The command line outlives a single parse, so TearDown empties it
 * for the next test.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "pal/modules.h"
#include "pal/strings.h"
#include "pal/system.h"
#include "sandbox.h"

namespace pellacore::test {
namespace {

class CommandLineTest : public pal::test::SandboxTest {
 protected:
  void TearDown() override { pal::testing::SetCommandLine(u""); }
};

// Matching is by case and allows one leading "/" or "-". The page follows the last word while flow
// and flag persist: the known word before "other" leaves flow 10 and flag 1, yet the page is 8
// again.
TEST_F(CommandLineTest, WordsNameTheFirstPageAndFlow) {
  struct Case {
    const char16_t* commandLine;
    LONG page, flow;
    BOOL supportTool;
  } cases[] = {
      {u"setuphost.exe", 8, 0, 0},
      {u"setuphost.exe REQUEST_DLG_LICENSE_AGREEMENT_ONE_CLICK", 3, 1, 0},
      {u"setuphost.exe /REQUEST_DLG_LICENSE_AGREEMENT_ONE_CLICK", 3, 1, 0},
      {u"setuphost.exe -REQUEST_DLG_LICENSE_AGREEMENT_NONE", 3, 0, 0},
      {u"setuphost.exe REQUEST_DLG_CHANGE_WIRELESS_SUPPORT_TOOLS", 10, 12, 1},
      {u"setuphost.exe REQUEST_DLG_CHANGE_IP_SUPPORT_TOOLS", 10, 10, 1},
      {u"setuphost.exe request_dlg_change_ip_support_tools", 8, 0, 0},
      {u"setuphost.exe //REQUEST_DLG_CHANGE_IP_SUPPORT_TOOLS", 8, 0, 0},
      {u"setuphost.exe REQUEST_DLG_CHANGE_IP_SUPPORT_TOOLS other", 8, 10, 1},
      {u"setuphost.exe REQUEST_DLG_LICENSE_AGREEMENT_ONE_CLICK REQUEST_DLG_LICENSE_AGREEMENT_NONE", 3, 0, 0},
  };
  for (const auto& c : cases) {
    pal::testing::SetCommandLine(c.commandLine);
    // Zeroed per row, so a flow set by one command line cannot pass for the result of the next.
    LONG flow = 0;
    BOOL supportTool = 0;
    CWinApp app;
    CCommandLineInfoEx info(flow, supportTool);
    app.ParseCommandLine(info);
    SCOPED_TRACE(pal::ToUtf8(c.commandLine));
    EXPECT_EQ(info.m_nStartPage, c.page);
    EXPECT_EQ(flow, c.flow);
    EXPECT_EQ(supportTool, c.supportTool);
    EXPECT_TRUE(info.m_strFileName.empty());  // the base parser is never reached
  }
}

TEST_F(CommandLineTest, ApplicationObject) {
  // The inner block ends the object's life early, so the null before and after it shows that the
  // constructor registers the application and the destructor takes it back.
  EXPECT_EQ(AfxGetApp(), nullptr);
  {
    CWinAppEx app(u"setuphost");
    EXPECT_EQ(AfxGetApp(), &app);
    EXPECT_EQ(AfxGetInstanceHandle(), GetModuleHandleW(nullptr));
    app.SetAppID(u"Orbel.PrinterSetup");
    app.SetRegistryKey(u"Orbel");
    EXPECT_EQ(app.m_strAppID, u"Orbel.PrinterSetup");
    EXPECT_EQ(app.m_strRegistryKey, u"Orbel");
    // The count goes 1, 2, 1; a later 0 is a reset, since adding it would have left 1.
    app.DoWaitCursor(1);
    app.DoWaitCursor(1);
    app.DoWaitCursor(-1);
    EXPECT_EQ(app.m_nWaitCursorCount, 1);
    app.DoWaitCursor(0);
    EXPECT_EQ(app.m_nWaitCursorCount, 0);
  }
  EXPECT_EQ(AfxGetApp(), nullptr);
}

TEST_F(CommandLineTest, BaseParserTakesFileAndSwitches) {
  // The quotes keep the blank inside the path. "second" does not replace the file name already
  // taken, and having a file turns the shell command into FileOpen.
  pal::testing::SetCommandLine(u"app.exe /nologo \"C:\\My Files\\a.txt\" second");
  CWinApp app;
  CCommandLineInfo info;
  app.ParseCommandLine(info);
  EXPECT_EQ(info.m_bShowSplash, FALSE);
  EXPECT_EQ(info.m_strFileName, u"C:\\My Files\\a.txt");
  EXPECT_EQ(info.m_nShellCommand, CCommandLineInfo::FileOpen);
}

}  // namespace
}  // namespace pellacore::test
