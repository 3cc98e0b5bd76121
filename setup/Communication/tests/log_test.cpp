// The engine log: line forms, the percent escape and the masking of secrets.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/EngineLog.h"
#include "engine/ParamDeserializer.h"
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

// An outside text (a device id, a printer's answer) that carries line
// breaks or other control characters stays on its own line: it cannot end
// the line and write one that looks like the engine's.
TEST_F(EngineLogTest, OutsideTextCannotStartALineOfItsOwn) {
  struct Case {
    const char16_t* text;
    const char* shown;
  } cases[] = {
      {u"MFG:Orbel;\r\n2026/12/28 00:00:00    Install Printer Driver end", "MFG:Orbel;\\r\\n2026/12/28 00:00:00    "
                                                                             "Install Printer Driver end"},
      {u"a\nb", "a\\nb"},
      {u"bell\a nul-less\x1b[2J", "bell\\x07 nul-less\\x1B[2J"},
      {u"tab\tstays", "tab\tstays"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    std::filesystem::remove(ComDll() / "log" / "setupengine.log");
    CLogInfo info(EngineIni());
    {
      CLogStream log;
      OpenLogStream(info, log);
      WriteLog(log, info, FALSE, FALSE, u"    value: %s", c.text);
      WriteLogText(log, info, FALSE, EscapePercent(c.text).c_str());
    }
    const std::string blanks(23, ' ');
    EXPECT_EQ(ReadLog(), blanks + "    value: " + c.shown + "\r\n" + blanks + c.shown + "\r\n");
  }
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

// The masks follow the document as its reader takes it: markup hidden in a
// comment, a CDATA section or an escaped text cannot carry the key past them.
TEST_F(EngineLogTest, SecretsAreMaskedWhereverTheReaderFindsThem) {
  struct Case {
    std::u16string in, out;
  };
  const Case cases[] = {
      {u"<shared_key><string>k&amp;y</string></shared_key>", u"<shared_key>********</shared_key>"},
      {u"<a><shared_key/><shared_keys>v</shared_keys></a>", u"<a><shared_key/><shared_keys>v</shared_keys></a>"},
      {u"<r><snmp_opt_attr name=\"ro_community_name\">\"secret\"</snmp_opt_attr><snmp_opt_attr name=\"x\">2</snmp_opt_attr></r>",
       u"<r><snmp_opt_attr name=\"ro_community_name\">********</snmp_opt_attr><snmp_opt_attr name=\"x\">********</snmp_opt_attr></r>"},
      {u"<r><shared_key><!--</shared_key>--><string>KEY</string></shared_key></r>",
       u"<r><shared_key>********</shared_key></r>"},
      {u"<r><shared_key><string><![CDATA[</shared_key>KEY]]></string></shared_key></r>",
       u"<r><shared_key>********</shared_key></r>"},
      {u"<r><shared_key><string>&lt;/shared_key&gt;KEY</string></shared_key></r>",
       u"<r><shared_key>********</shared_key></r>"},
      {u"<r><a><b><shared_key>KEY</shared_key></b></a><shared_key>KEY</shared_key></r>",
       u"<r><a><b><shared_key>********</shared_key></b></a><shared_key>********</shared_key></r>"},
      // Not well formed: nothing from the first secret element on.
      {u"<r><shared_key>KEY</shared_key></r><r/>", u"<r><********"},
      {u"<shared_key>open to the end KEY", u"<********"},
      {u"plain", u"plain"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.in));
    EXPECT_EQ(MaskSecrets(c.in), c.out);
  }
}

TEST_F(EngineLogTest, ALoggedRequestIsCutAtAFixedLength) {
  const std::u16string request = u"<r><title>" + std::u16string(3 * kLoggedTextChars, u'x') + u"</title></r>";
  const std::u16string shown = MaskSecrets(request);
  EXPECT_EQ(shown.substr(0, kLoggedTextChars), request.substr(0, kLoggedTextChars));
  EXPECT_LT(shown.size(), kLoggedTextChars + 40);
  EXPECT_NE(shown.find(pal::ToUtf16(std::to_string(request.size()) + " characters")), std::u16string::npos);
  EXPECT_EQ(MaskSecrets(u"<r>short</r>"), u"<r>short</r>");
}

// Without the XML document class a request cannot be read: the reader
// answers FALSE and still writes its result line.
TEST_F(EngineLogTest, AReaderWithoutTheDocumentClassAnswersFalseWithItsResultLine) {
  sandbox_.Set("msxml.versions", "30");
  BuildModuleLogInfo(EngineIni());
  INT kind = 0;
  const BOOL read = CParamDeserializer::XMLEnumTarget(u"<root><title>USB Connection</title></root>", kind);
  BuildModuleLogInfo(u"");
  EXPECT_EQ(read, FALSE);
  const std::string log = ReadLog();
  EXPECT_NE(log.find("CParamDeserializer::XMLEnumTarget start"), std::string::npos) << log;
  EXPECT_NE(log.find("value: FALSE"), std::string::npos) << log;
}

// The log shows what the user typed (names, addresses): a new log is the
// user's alone.
TEST_F(EngineLogTest, ANewLogIsReadableByItsOwnerOnly) {
  CLogInfo info(EngineIni());
  {
    CLogStream log;
    OpenLogStream(info, log);
    WriteLog(log, info, FALSE, FALSE, u"x");
  }
  ASSERT_TRUE(std::filesystem::exists(LogFile()));
  EXPECT_EQ(std::filesystem::status(LogFile()).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(EngineLogTest, ACountCutToItsSectionsKeysIsLogged) {
  SetEngineIni(u"Setting", u"MODEL_NAME_NUM", u"2147483647");
  BuildModuleLogInfo(EngineIni());
  CEngineSettings settings(EngineIni());
  settings.Load();
  BuildModuleLogInfo(u"");
  EXPECT_NE(ReadLog().find("Error: Key \"MODEL_NAME_NUM\", section \"Setting\" counts 2147483647 entries"),
            std::string::npos);
}

}  // namespace
}  // namespace setupengine::test
