// The engine client and the installer log: every method's lines byte for
// byte with the local time fixed by the test root, against stand-in gateways
// (complete, or lacking one export) and against the real gateway with the
// real setup engine in the ComDLL folder.
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "client/EngineGate.h"
#include "client/EngineRequest.h"
#include "log/InstallerLog.h"
#include "pal/modules.h"
#include "pal/strings.h"
#include "pal/time.h"
#include "support.h"

namespace pellacore::test {
namespace {

namespace fs = std::filesystem;

// Nineteen characters of date and time and four spaces make 23, the width of kIndent, so the
// unstamped lines of a call align under the text of its stamped ones.
constexpr char kStamp[] = "2015/03/09 14:05:59    ";
const std::string kIndent(23, ' ');

// A log line ends in CR LF. Stamped builds the start and end lines of a call, Line the indented
// ones between them.
std::string Stamped(const std::string& message) { return kStamp + message + "\r\n"; }
std::string Line(const std::string& message) { return kIndent + message + "\r\n"; }

const char16_t kReplyMasked[] =
    u"<root><shared_key>********</shared_key>"
    u"<snmp_opt_attr name=\"ro_community_name\">********</snmp_opt_attr></root>";
// The stand-in's reply: its size in bytes with the terminator.
constexpr DWORD kReplyBytes =
    sizeof(u"<root><shared_key><string>k&lt;&amp;&quot;&apos;y</string></shared_key>"
           u"<snmp_opt_attr name=\"ro_community_name\">&quot;p&lt;b&amp;&quot;</snmp_opt_attr></root>");
const char16_t kDevice[] = u"<root><device><model>Lumeno 4200</model></device></root>";

// Fixture that places a gateway in a program folder, makes clients against it and reads the log
// they leave there. The usual order is PlayProgramIn, then Client, then the calls, then Log. Log
// and ClearLog work on folder_, so they follow the latest PlayProgramIn.
class EngineClientTest : public MediaTest {
 protected:
  void SetUp() override {
    // The base prepares the media first; the sandbox settings and the INI loading below build on
    // it.
    MediaTest::SetUp();
    // 05:05:59 UTC is 14:05:59 in the test root's zone.
    sandbox_.Set("clock", "2015-03-09T05:05:59Z");
    sandbox_.Set("timezone", "UTC+09:00");
    sandbox_.Set("codepage", "1252");
    // The gateway's name is found in the English string table for any user.
    sandbox_.Set("language", "1041");
    // This has to succeed before gINIFile is dereferenced on the next line. A fatal failure in
    // SetUp makes GoogleTest skip the test body, so no test runs with logging unexpectedly off.
    ASSERT_TRUE(LoadGeneralSettings());
    ASSERT_TRUE(gINIFile->m_bLogEnabled);
  }
  void TearDown() override {
    // Modules go before the base takes the media down. The client objects themselves live on until
    // the fixture is destroyed, which is after TearDown.
    for (HMODULE module : loaded_) FreeLibrary(module);
    MediaTest::TearDown();
  }
  // The program folder C:\Media\<folder>, holding `gate` as enginegate.dll.
  void PlayProgramIn(const std::string& folder, const fs::path& gate) {
    // Call this before Client(): the program path must already point at the new folder when the
    // client is made. An empty `gate` leaves the folder without a gateway, which is how the
    // missing-gateway case is played.
    fs::path dir = Media() / folder;
    fs::create_directories(dir);
    // Overwriting lets a folder that already holds a gateway, such as one on the media, be reused
    // instead of making the copy throw.
    if (!gate.empty()) fs::copy_file(gate, dir / "enginegate.dll", fs::copy_options::overwrite_existing);
    pal::testing::SetExecutablePath(u"C:\\Media\\" + pal::ToUtf16(folder) + u"\\setuphost.exe");
    folder_ = dir;
  }
  // `lacking` is the name of the one export the module does not have, or "none" for the complete
  // one: "Get" gives fakegate_Get.dll.
  static fs::path FakeGate(const std::string& lacking) {
    return fs::path(FAKEGATE_DIR) / ("fakegate_" + lacking + ".dll");
  }
  // The client is held by pointer, so the returned reference stays valid when a later call makes
  // the vector grow. A test may make several, as the missing-export test does.
  CEngineGate& Client() {
    clients_.push_back(std::make_unique<CEngineGate>());
    // A client without a gateway has a null module, which is not recorded, so TearDown frees only
    // modules that were really loaded.
    if (HMODULE module = clients_.back()->GatewayModule()) loaded_.push_back(module);
    return *clients_.back();
  }
  std::string Log() const {
    // Binary mode keeps CR LF as written, for the byte comparison. A log that does not exist reads
    // as an empty string rather than as an error.
    std::ifstream in(folder_ / "log" / "setuphost.log", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // Removing a log that is not there is no error. The tests go on using the same client
  // afterwards, so they rely on its next call creating the file again.
  void ClearLog() const { fs::remove(folder_ / "log" / "setuphost.log"); }

  fs::path folder_;
  std::vector<std::unique_ptr<CEngineGate>> clients_;
  std::vector<HMODULE> loaded_;
};

// The rows form one sequence and cannot be reordered: `needed` and `buffer` are shared, and what
// one call leaves in them is what the next one logs as its input.
TEST_F(EngineClientTest, EveryMethodWritesItsStartInputOutputAndEndLines) {
  PlayProgramIn("Full", FakeGate("none"));
  CEngineGate& gate = Client();
  const std::u16string size = pal::ToUtf16(std::to_string(kReplyBytes));
  const std::string sizeText = std::to_string(kReplyBytes);
  const std::string masked = pal::ToUtf8(kReplyMasked);
  const std::string device = pal::ToUtf8(kDevice);
  const std::u16string query = u"<root><title>WLAN option</title></root>";
  const std::u16string search =
      u"<root><snmp_opt_attr name=\"ro_community_name\">&quot;c&lt;&amp;&apos;&quot;</snmp_opt_attr></root>";
  const std::string searchLogged = "<root><snmp_opt_attr name=\"ro_community_name\">********</snmp_opt_attr></root>";
  // Holds the reply with its terminator and one character more. The zeros make the first Get log
  // an empty "pData(in)="; by the GetFirst row the buffer holds the reply, so that row logs the
  // masked text as input too.
  std::vector<WCHAR> buffer(kReplyBytes / 2 + 1, 0);
  // Carried through the table: 0 going into the first Get, kReplyBytes after it, sizeof kDevice
  // after GetFirstTarget, kReplyBytes again after GetFirst, and 0 after GetNext. Rows that pass a
  // null pointer leave it alone and log 0 bytes.
  DWORD needed = 0;

  struct Case {
    std::string name;
    std::function<LONG()> call;
    LONG result;
    std::string lines;
  };
  // The lambdas run only in the loop below, while the expected lines are built here, so those must
  // spell out the value `needed` will have by then. Methods that answer a count log it as a number
  // (-3, 2); the others log TRUE or FALSE.
  const Case cases[] = {
      {"Initialize", [&] { return gate.Initialize(); }, TRUE,
       Stamped("Initialize start") + Stamped("Initialize end, return value is TRUE")},
      {"Terminate", [&] { return gate.Terminate(); }, FALSE,
       Stamped("Terminate start") + Stamped("Terminate end, return value is FALSE")},
      {"EnumTarget: a negative count as it is", [&] { return gate.EnumTarget(search.c_str()); }, -3,
       Stamped("EnumTarget start") + Line("  pEnumInfo(in)=" + searchLogged) +
           Stamped("EnumTarget end, return value is -3")},
      {"Get: null buffer", [&] { return gate.Get(query.c_str(), nullptr, 0, &needed); }, FALSE,
       Stamped("Get start") + Line("  pRequest(in)=<root><title>WLAN option</title></root>") +
           Line("  pData(in)=(null)") + Line("  cbBufferSize(in)=0 byte(s)") + Line("  pcbNeeded(in)=0 byte(s)") +
           Line("  pData(out)=(null)") + Line("  pcbNeeded(out)=" + sizeText + " byte(s)") +
           Stamped("Get end, return value is FALSE")},
      {"Get: the reply masked", [&] { return gate.Get(query.c_str(), buffer.data(), kReplyBytes, &needed); }, TRUE,
       Stamped("Get start") + Line("  pRequest(in)=<root><title>WLAN option</title></root>") + Line("  pData(in)=") +
           Line("  cbBufferSize(in)=" + sizeText + " byte(s)") + Line("  pcbNeeded(in)=" + sizeText + " byte(s)") +
           Line("  pData(out)=" + masked) + Line("  pcbNeeded(out)=" + sizeText + " byte(s)") +
           Stamped("Get end, return value is TRUE")},
      {"SetTarget: no needed-size pointer",
       [&] { return gate.SetTarget(u"<root/>", nullptr, 0, nullptr); }, TRUE,
       Stamped("SetTarget start") + Line("  pTargetInfo(in)=<root/>") + Line("  pOutTargetInfo(in)=(null)") +
           Line("  cbOutBufferSize(in)=0 byte(s)") + Line("  pcbOutNeeded(in)=0 byte(s)") +
           Line("  pOutTargetInfo(out)=(null)") + Line("  pcbOutNeeded(out)=0 byte(s)") +
           Stamped("SetTarget end, return value is TRUE")},
      {"GetFirstTarget", [&] { return gate.GetFirstTarget(nullptr, 0, &needed); }, FALSE,
       Stamped("GetFirstTarget start") + Line("  pTargetInfo(in)=(null)") + Line("  cbBufferSize(in)=0 byte(s)") +
           Line("  pcbNeeded(in)=" + sizeText + " byte(s)") + Line("  pTargetInfo(out)=(null)") +
           Line("  pcbNeeded(out)=" + std::to_string(sizeof kDevice) + " byte(s)") +
           Stamped("GetFirstTarget end, return value is FALSE")},
      {"GetNextTarget", [&] { return gate.GetNextTarget(nullptr, 0, nullptr); }, FALSE,
       Stamped("GetNextTarget start") + Line("  pTargetInfo(in)=(null)") + Line("  cbBufferSize(in)=0 byte(s)") +
           Line("  pcbNeeded(in)=0 byte(s)") + Line("  pTargetInfo(out)=(null)") + Line("  pcbNeeded(out)=0 byte(s)") +
           Stamped("GetNextTarget end, return value is FALSE")},
      {"Is: a line feed stays in its line, escaped", [&] { return gate.Is(u"a\nb"); }, TRUE,
       Stamped("Is start") + Line("  pRequest(in)=a\\nb") + Stamped("Is end, return value is TRUE")},
      {"Enum", [&] { return gate.Enum(nullptr); }, 2,
       Stamped("Enum start") + Line("  pRequest(in)=(null)") + Stamped("Enum end, return value is 2")},
      {"GetFirst", [&] { return gate.GetFirst(buffer.data(), kReplyBytes, &needed); }, TRUE,
       Stamped("GetFirst start") + Line("  pData(in)=" + masked) + Line("  cbBufferSize(in)=" + sizeText + " byte(s)") +
           Line("  pcbNeeded(in)=" + std::to_string(sizeof kDevice) + " byte(s)") + Line("  pData(out)=" + masked) +
           Line("  pcbNeeded(out)=" + sizeText + " byte(s)") + Stamped("GetFirst end, return value is TRUE")},
      {"GetNext", [&] { return gate.GetNext(nullptr, 0, &needed); }, FALSE,
       Stamped("GetNext start") + Line("  pData(in)=(null)") + Line("  cbBufferSize(in)=0 byte(s)") +
           Line("  pcbNeeded(in)=" + sizeText + " byte(s)") + Line("  pData(out)=(null)") +
           Line("  pcbNeeded(out)=0 byte(s)") + Stamped("GetNext end, return value is FALSE")},
      {"Set", [&] { return gate.Set(u"<root>100%s</root>"); }, TRUE,
       Stamped("Set start") + Line("  pData(in)=<root>100%s</root>") + Stamped("Set end, return value is TRUE")},
      {"Action", [&] { return gate.Action(u"<root/>"); }, FALSE,
       Stamped("Action start") + Line("  pRequest(in)=<root/>") + Stamped("Action end, return value is FALSE")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row is compared with the whole file, so the lines of the row before, and any written
    // while the client was made, must be gone first.
    ClearLog();
    EXPECT_EQ(c.call(), c.result);
    EXPECT_EQ(Log(), c.lines);
  }
}

TEST_F(EngineClientTest, AMissingExportWritesItsTwoLinesAndAnswersZero) {
  struct Case {
    const char* name;
    std::function<LONG(CEngineGate&)> call;
    std::string lines;
  };
  // A marker value: a call that got as far as an export could change it, so it must still be 7
  // after each row.
  DWORD needed = 7;
  // The name serves as trace, folder suffix and missing export at once, so it must match the
  // export exactly. No parameter lines are expected, as the export is looked at before the input
  // is logged. EnumTarget's message alone begins with "The", and EnumTarget and Enum end with 0
  // where the others end with FALSE.
  const Case cases[] = {
      {"Initialize", [](CEngineGate& g) { return g.Initialize(); },
       Stamped("Initialize start") + Line("Initialize function is not available") +
           Stamped("Initialize end, return value is FALSE")},
      {"Terminate", [](CEngineGate& g) { return g.Terminate(); },
       Stamped("Terminate start") + Line("Terminate function is not available") +
           Stamped("Terminate end, return value is FALSE")},
      {"EnumTarget", [](CEngineGate& g) { return g.EnumTarget(u"<root/>"); },
       Stamped("EnumTarget start") + Line("The EnumTarget function is not available") +
           Stamped("EnumTarget end, return value is 0")},
      {"GetFirstTarget", [&](CEngineGate& g) { return g.GetFirstTarget(nullptr, 0, &needed); },
       Stamped("GetFirstTarget start") + Line("GetFirstTarget function is not available") +
           Stamped("GetFirstTarget end, return value is FALSE")},
      {"GetNextTarget", [&](CEngineGate& g) { return g.GetNextTarget(nullptr, 0, &needed); },
       Stamped("GetNextTarget start") + Line("GetNextTarget function is not available") +
           Stamped("GetNextTarget end, return value is FALSE")},
      {"SetTarget", [](CEngineGate& g) { return g.SetTarget(u"<root/>", nullptr, 0, nullptr); },
       Stamped("SetTarget start") + Line("SetTarget function is not available") +
           Stamped("SetTarget end, return value is FALSE")},
      {"Is", [](CEngineGate& g) { return g.Is(u"<root/>"); },
       Stamped("Is start") + Line("Is function is not available") + Stamped("Is end, return value is FALSE")},
      {"Get", [&](CEngineGate& g) { return g.Get(u"<root/>", nullptr, 0, &needed); },
       Stamped("Get start") + Line("Get function is not available") + Stamped("Get end, return value is FALSE")},
      {"Enum", [](CEngineGate& g) { return g.Enum(u"<root/>"); },
       Stamped("Enum start") + Line("Enum function is not available") + Stamped("Enum end, return value is 0")},
      {"GetFirst", [&](CEngineGate& g) { return g.GetFirst(nullptr, 0, &needed); },
       Stamped("GetFirst start") + Line("GetFirst function is not available") +
           Stamped("GetFirst end, return value is FALSE")},
      {"GetNext", [&](CEngineGate& g) { return g.GetNext(nullptr, 0, &needed); },
       Stamped("GetNext start") + Line("GetNext function is not available") +
           Stamped("GetNext end, return value is FALSE")},
      {"Set", [](CEngineGate& g) { return g.Set(u"<root/>"); },
       Stamped("Set start") + Line("Set function is not available") + Stamped("Set end, return value is FALSE")},
      {"Action", [](CEngineGate& g) { return g.Action(u"<root/>"); },
       Stamped("Action start") + Line("Action function is not available") +
           Stamped("Action end, return value is FALSE")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A folder for each export gives each row its own gateway and an empty log, so no ClearLog is
    // needed.
    PlayProgramIn(std::string("Lacks") + c.name, FakeGate(c.name));
    CEngineGate& gate = Client();
    // The gateway itself has to load; otherwise the row would exercise the missing-gateway path,
    // which writes other lines.
    ASSERT_NE(gate.GatewayModule(), nullptr);
    EXPECT_EQ(c.call(gate), 0);
    EXPECT_EQ(Log(), c.lines);
    EXPECT_EQ(needed, 7u);  // nothing reached the missing export
  }
}

TEST_F(EngineClientTest, AMissingGatewayIsWrittenOnceAndEveryCallAnswersZero) {
  PlayProgramIn("Empty", {});
  CEngineGate& gate = Client();
  EXPECT_EQ(gate.GatewayModule(), nullptr);
  EXPECT_EQ(gate.Initialize(), FALSE);
  EXPECT_EQ(gate.EnumTarget(u"<root/>"), 0);
  // The message stands before the first start line, so it belongs to the making of the client and
  // not to a call. A call without a gateway then writes its start line only: no "not available"
  // line and no end line, unlike a call whose export is missing.
  EXPECT_EQ(Log(), Stamped("The enginegate.dll is missing or corrupt") + Stamped("Initialize start") +
                       Stamped("EnumTarget start"));
}

TEST_F(EngineClientTest, WithLoggingOffNothingIsWrittenAndTheCallsAnswerTheSame) {
  WriteFile(SetupIni(), "[Logging]\r\nLogEnabled=OFF\r\nLogFile=off\\setuphost.log\r\n");
  // SetUp has already loaded settings with logging on, so they must be read again after the INI is
  // written and before the client is made.
  ASSERT_TRUE(LoadLoggingSettings());
  PlayProgramIn("Quiet", FakeGate("none"));
  CEngineGate& gate = Client();
  EXPECT_EQ(gate.LogPath(), u"");
  EXPECT_EQ(gate.Initialize(), TRUE);
  EXPECT_EQ(gate.EnumTarget(u"<root/>"), -3);
  // Neither the folder named in this INI nor the usual one may appear: with logging off, not even
  // an empty folder is made.
  EXPECT_FALSE(fs::exists(folder_ / "off"));
  EXPECT_FALSE(fs::exists(folder_ / "log"));
}

TEST_F(EngineClientTest, ALogFolderTwoLevelsDeepThatCannotBeMadeGetsNoLine) {
  // Neither `a` nor `a\b` exists in the new program folder. The single `log` level of the other
  // tests is made on demand; two missing levels are not.
  WriteFile(SetupIni(), "[Logging]\r\nLogEnabled=ON\r\nLogFile=a\\b\\setuphost.log\r\n");
  ASSERT_TRUE(LoadLoggingSettings());
  PlayProgramIn("Deep", FakeGate("none"));
  CEngineGate& gate = Client();
  CInstallerLogStream stream(gate.LogPath());
  EXPECT_FALSE(stream.IsOpen());
  // The failure is reported by the return value, and the engine call below still succeeds: a log
  // that cannot be opened does not stop the work.
  EXPECT_EQ(WriteLogLine(stream, TRUE, u"line"), FALSE);
  EXPECT_EQ(gate.Initialize(), TRUE);
  // The attempt leaves nothing half made, not even the first level.
  EXPECT_FALSE(fs::exists(folder_ / "a"));
}

// A request that carries line breaks (a name typed or read from a printer)
// is logged on its own line: it cannot end it and write a stamped line of
// its own.
TEST_F(EngineClientTest, ARequestCannotWriteALineOfItsOwn) {
  PlayProgramIn("Pages", FakeGate("none"));
  CEngineGate& gate = Client();
  ClearLog();
  // The text imitates an end line with its stamp. CR, LF and the escape character must come out as
  // the visible \r, \n and \x1B, leaving three lines in the log: start, input and end. In the
  // literal, the "<" after \x1b ends the hex escape, as it is no hex digit.
  gate.Set(u"<a>x\r\n2026/12/28 00:00:00    Set end, return value is TRUE\x1b</a>");
  EXPECT_EQ(Log(), Stamped("Set start") +
                       Line("  pData(in)=<a>x\\r\\n2026/12/28 00:00:00    Set end, return value is TRUE\\x1B</a>") +
                       Stamped("Set end, return value is TRUE"));
}

TEST_F(EngineClientTest, LinesAreWrittenInTheThreadsAnsiCodePage) {
  struct Case {
    const char* codepage;
    std::u16string text;
    std::string bytes;
  };
  // Code page 1252 has the o-umlaut as F6 but neither of the two Japanese characters, so each
  // becomes one question mark. Code page 932 has those as the byte pairs 93 FA and 96 7B, but no
  // o-umlaut, which falls back to a plain o.
  const Case cases[] = {
      {"1252", u"K\u00f6ln \u65e5\u672c", "K\xf6ln ??"},
      {"932", u"K\u00f6ln \u65e5\u672c", "Koln \x93\xfa\x96\x7b"},  // the code page's best fit
  };
  PlayProgramIn("Pages", FakeGate("none"));
  CEngineGate& gate = Client();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codepage);
    // Changed while the client exists: the code page must be taken when a line is written, not
    // once when the client is made.
    sandbox_.Set("codepage", c.codepage);
    ClearLog();
    gate.Set(c.text.c_str());
    EXPECT_EQ(Log(), Stamped("Set start") + Line("  pData(in)=" + c.bytes) + Stamped("Set end, return value is TRUE"));
  }
}

// Page workers and the main thread call at once: each call's lines stay
// together, because the engine takes one caller at a time.
TEST_F(EngineClientTest, ConcurrentCallsKeepTheirLinesTogether) {
  PlayProgramIn("Threads", FakeGate("none"));
  CEngineGate& gate = Client();
  // Each AskForReply makes two Get calls, one to learn the size and one to fetch the reply. Two
  // threads of 25 rounds therefore make 100 calls.
  auto worker = [&](const char16_t* request) {
    for (int i = 0; i < 25; ++i) {
      std::u16string reply = AskForReply([&](WCHAR* b, DWORD s, DWORD* n) { return gate.Get(request, b, s, n); });
      EXPECT_EQ(reply.empty(), false);
    }
  };
  std::thread a(worker, u"<root>a</root>");
  std::thread b(worker, u"<root>b</root>");
  // Both threads must have ended before the log is read, or the last calls could be missing from
  // it.
  a.join();
  b.join();
  std::istringstream log(Log());
  std::string line;
  std::vector<std::string> lines;
  while (std::getline(log, line)) lines.push_back(line);
  ASSERT_EQ(lines.size(), 100u * 8u);
  for (size_t call = 0; call < 100; ++call) {
    const std::string request = lines[call * 8 + 1];
    EXPECT_NE(lines[call * 8].find("Get start"), std::string::npos);
    // getline removes the line feed and leaves the carriage return, hence the \r at the end.
    // Either request may come next, as the order between the threads is open; only the grouping in
    // blocks of eight is fixed.
    EXPECT_TRUE(request == kIndent + "  pRequest(in)=<root>a</root>\r" ||
                request == kIndent + "  pRequest(in)=<root>b</root>\r")
        << request;
    EXPECT_NE(lines[call * 8 + 7].find("Get end"), std::string::npos);
  }
}

TEST_F(EngineClientTest, LogTimeIsTheLocalTimeAndATimeWithoutOneIsRefused) {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  // The input is UTC, 05:05:59 on the fixed clock, and the nine hours of the zone are added here.
  // The four spaces of kStamp are not part of this result.
  EXPECT_EQ(FormatLogTime(now), u"2015/03/09 14:05:59");
  // With its top bit set, the FILETIME is beyond what Windows converts to a calendar date; the
  // formatter throws instead of returning a made-up stamp.
  EXPECT_THROW(FormatLogTime(FILETIME{0xffffffff, 0xffffffff}), std::invalid_argument);
}

// The installer's log masks with the engine's helper, from the document its
// reader takes (the cases are the engine log's): a key hidden behind a
// comment is masked all the same, and a text that does not load shows
// nothing from its first secret element on.
TEST(LogMaskingTest, KeysAndCommunitiesAreMaskedAsTheReaderFindsThem) {
  struct Case {
    std::u16string in, out;
  };
  // In the first row a search for the closing tag would stop inside the comment and leave KEY
  // readable. The second keeps the white space around the masked element. The third does not load
  // because of its bare "<" and "&", so all that follows the "<" of shared_key is replaced, end
  // tags included. The last does not load either but holds no secret element, so it stays as it
  // is.
  const Case cases[] = {
      {u"<r><shared_key><!--</shared_key>--><string>KEY</string></shared_key></r>",
       u"<r><shared_key>********</shared_key></r>"},
      {u"<r>\n    <snmp_opt_attr name=\"ro_community_name\">&quot;pub&lt;&amp;&quot;</snmp_opt_attr>\n</r>",
       u"<r>\n    <snmp_opt_attr name=\"ro_community_name\">********</snmp_opt_attr>\n</r>"},
      {u"<r><shared_key><string>a<b&c\"d'</string></r>", u"<r><********"},
      {u"plain text", u"plain text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.in));
    EXPECT_EQ(MaskLogSecrets(c.in), c.out);
  }
}

// The shipped arrangement: the real gateway beside the program and the real
// setup engine in the ComDLL folder.
TEST_F(EngineClientTest, ReachesTheRealSetupEngineThroughTheGateway) {
  // The folder is the media's own Setup and not a new one: PlayProgramIn makes only the program
  // folder, and the copy below needs a ComDLL folder that already exists.
  PlayProgramIn("Setup", ENGINEGATE_MODULE);
  // The engine is put in place before the client is made and before Initialize is called.
  fs::copy_file(SETUPENGINE_MODULE, folder_ / "ComDLL" / "setupengine.dll", fs::copy_options::overwrite_existing);
  CEngineGate& gate = Client();
  ASSERT_EQ(gate.Initialize(), TRUE);
  std::u16string request;
  ASSERT_TRUE(BuildEnumTargetRequest(1, request));
  EXPECT_EQ(gate.EnumTarget(request.c_str()), 0);
  WirelessSetupSettings wireless;
  wireless.m_wireless.m_strSsid = u"Orbel Office";
  wireless.m_wireless.m_dwEncryption = 3;
  // The pass phrase holds characters XML must escape, so the request carries it as "pa&lt;ss" and
  // so on; that escaped form is what the log is searched for below.
  wireless.m_wireless.m_strPassPhrase = u"pa<ss&\"word'";
  ASSERT_TRUE(BuildSetWirelessSettingsRequest(wireless, request));
  gate.Set(request.c_str());
  // The engine does not answer the model list yet: the exchange ends with no reply.
  std::u16string models = AskForReply([&](WCHAR* b, DWORD s, DWORD* n) {
    return gate.Get(TitleOnlyRequest(u"Model List").c_str(), b, s, n);
  });
  // The logs are read only after this, so that the end line of Terminate is among those checked.
  EXPECT_EQ(gate.Terminate(), TRUE);
  const std::string log = Log();
  // This check alone would also pass if the request had never been logged; the network name and
  // the masked key looked for next show that it was.
  EXPECT_EQ(log.find("pa&lt;ss"), std::string::npos);
  // The request's own indentation stays in the logged line, here twelve spaces before the string
  // element. The key's string element, by contrast, vanishes into the mask.
  EXPECT_NE(log.find("<ssid>" + std::string(12, ' ') + "<string>Orbel Office</string>"), std::string::npos);
  EXPECT_NE(log.find("<shared_key>********</shared_key>"), std::string::npos);
  EXPECT_NE(log.find(Stamped("Initialize end, return value is TRUE")), std::string::npos);
  EXPECT_NE(log.find(Stamped("EnumTarget end, return value is 0")), std::string::npos);
  EXPECT_NE(log.find(Stamped("Terminate end, return value is TRUE")), std::string::npos);
  std::ifstream engineLog(folder_ / "ComDLL" / "log" / "setupengine.log");
  std::string engineText((std::istreambuf_iterator<char>(engineLog)), std::istreambuf_iterator<char>());
  // The engine's own log is the proof that calls went through the gateway to the engine, since the
  // client's log would show its lines either way.
  EXPECT_NE(engineText.find("USB Connection"), std::string::npos);
  // Both logs show requests as the user typed them: each is its owner's alone.
  for (const fs::path& log : {folder_ / "log" / "setuphost.log", folder_ / "ComDLL" / "log" / "setupengine.log"}) {
    SCOPED_TRACE(log.string());
    // The comparison is exact: a permission bit for the group or for others, or an execute bit for
    // the owner, fails it. The mask drops the special mode bits before comparing.
    EXPECT_EQ(fs::status(log).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  }
}

}  // namespace
}  // namespace pellacore::test
