// The engine log: line forms, the percent escape and the masking of secrets.
#include <fstream>
#include <iterator>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/EngineLog.h"
#include "pal/strings.h"
#include "support.h"

namespace setupengine::test {
namespace {

using testing::HasSubstr;

class EngineLogTest : public InstallationTest {};

TEST_F(EngineLogTest, LineFormsStartTheirTextInColumn24) {
  CLogInfo info(EngineIni());
  ASSERT_EQ(info.logPath, u"C:\\Media\\Setup\\ComDLL\\log\\setupengine.log");
  {
    CLogStream log;
    OpenLogStream(info, log);
    EXPECT_EQ(WriteLog(log, info, TRUE, TRUE, u"    %s start", u"CX::Y"), TRUE);
    EXPECT_EQ(WriteLog(log, info, TRUE, FALSE, u"n=%d u=%lu i=%i", -5, 4000000000u, 7), TRUE);
    EXPECT_EQ(WriteLogText(log, info, FALSE, EscapePercent(u"Orbel 100% %s printer").c_str()), TRUE);
    EXPECT_EQ(WriteLog(log, info, FALSE, FALSE, EscapePercent(u"50%").c_str()), TRUE);
  }
  std::string text = ReadLog();
  EXPECT_THAT(text, testing::MatchesRegex(
                        "           [0-9]{2}:[0-9]{2}:[0-9]{2}        CX::Y start\r\n"
                        "[0-9]{4}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}    n=-5 u=4000000000 i=7\r\n"
                        "                       Orbel 100% %s printer\r\n"
                        "                       50&per45E;\r\n"));
}

TEST_F(EngineLogTest, TextIsWrittenInTheAnsiCodePage) {
  sandbox_.Set("codepage", "1252");
  CLogInfo info(EngineIni());
  {
    CLogStream log;
    OpenLogStream(info, log);
    WriteLog(log, info, FALSE, FALSE, u"K\u00f6ln \u65e5");
  }
  EXPECT_EQ(ReadLog(), std::string(23, ' ') + "K\xf6ln ?\r\n");
}

TEST_F(EngineLogTest, DisabledLogWritesNothing) {
  SetEngineIni(u"Logging", u"LogEnabled", u"no");
  CLogInfo info(EngineIni());
  EXPECT_EQ(info.logPath, u"");
  CLogStream log;
  OpenLogStream(info, log);
  EXPECT_EQ(WriteLog(log, info, TRUE, TRUE, u"x"), FALSE);
  EXPECT_FALSE(std::filesystem::exists(ComDll() / "log"));
}

TEST_F(EngineLogTest, SecretsAreMasked) {
  struct Case {
    std::u16string in, out;
  };
  const Case cases[] = {
      {u"<shared_key><string>k&amp;y</string></shared_key>", u"<shared_key>********</shared_key>"},
      {u"<a><shared_key/><shared_keys>v</shared_keys></a>", u"<a><shared_key/><shared_keys>v</shared_keys></a>"},
      {u"<snmp_opt_attr name=\"ro_community_name\">\"secret\"</snmp_opt_attr><snmp_opt_attr name=\"x\">2</snmp_opt_attr>",
       u"<snmp_opt_attr name=\"ro_community_name\">********</snmp_opt_attr><snmp_opt_attr name=\"x\">********</snmp_opt_attr>"},
      {u"<shared_key>open to the end", u"<shared_key>********"},
      {u"plain", u"plain"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.in));
    EXPECT_EQ(MaskSecrets(c.in), c.out);
  }
}

}  // namespace
}  // namespace setupengine::test
