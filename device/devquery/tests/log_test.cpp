// The logging framework and its outputs: level masks and the "All" group,
// the line format, the manager's lookups, and the rotated log file.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "log/PmcLog.h"
#include "log/PmcLogInternal.h"
#include "pal/sync.h"
#include "sandbox.h"
#include "support.h"

namespace {

using dqtest::LogCapture;

class Log : public pal::test::SandboxTest {
 protected:
  void SetUp() override { manager_->reset(); }
  void TearDown() override { manager_->reset(); }
  CPmcLogManager* manager_ = pmc_get_log_manager();
};

std::string Header(std::uint32_t flags, std::uint32_t radix, const char* name) {
  char text[128];
  std::string out = flags & PMC_LOG_TIME ? "2026/03/05 07:08:09:012, " : std::string(23, ' ') + ", ";
  const char* format = radix == 16 ? "%08X, " : "%8d, ";
  if (flags & PMC_LOG_PROCESS) {
    std::snprintf(text, sizeof text, format, GetCurrentProcessId());
    out += text;
  } else {
    out += std::string(8, ' ') + ", ";
  }
  if (flags & PMC_LOG_THREAD) {
    std::snprintf(text, sizeof text, format, GetCurrentThreadId());
    out += text;
  } else {
    out += std::string(8, ' ') + ", ";
  }
  std::snprintf(text, sizeof text, "%-16.16s, ", name);
  return out + text;
}

TEST_F(Log, NothingIsWrittenUntilALevelIsSet) {
  LogCapture capture(0);
  IPmcLogger* snmp = pmc_get_logger("snmp");
  snmp->log(PMC_LOG_ERROR, "quiet");
  g_pmc_snmp_logger.get()->log(PMC_LOG_ALL, "quiet");
  EXPECT_TRUE(capture.lines.empty());
  snmp->set_level_mask(PMC_LOG_ERROR);
  snmp->log(PMC_LOG_ERROR, "heard %d", 1);
  snmp->log(PMC_LOG_WARN, "quiet");
  EXPECT_EQ(capture.messages(), std::vector<std::string>{"heard 1"});
}

TEST_F(Log, TheAllGroupPassesLevelsAndOutputsToEveryLogger) {
  IPmcLogger* early = pmc_get_logger("snmp");
  LogCapture capture;  // mask 31 and the capture on "All"
  IPmcLogger* late = pmc_get_logger("socket");
  early->log(PMC_LOG_DEBUG, "early");
  late->log(PMC_LOG_TRACE, "late");
  late->set_level_mask(PMC_LOG_ERROR);
  late->log(PMC_LOG_WARN, "narrowed");
  early->log(PMC_LOG_WARN, "still");
  EXPECT_EQ(capture.messages(), (std::vector<std::string>{"early", "late", "still"}));
  EXPECT_EQ(pmc_get_logger("snmp"), early);  // one logger per name
}

TEST_F(Log, LinesCarryTheHeaderFields) {
  sandbox_.Set("clock", "2026-03-05 07:08:09.012");
  sandbox_.Set("timezone", "UTC");
  LogCapture capture;
  struct Case {
    std::uint32_t flags;
    std::uint32_t radix;
    const char* name;
    std::uint32_t level;
    const char* word;
  } cases[] = {
      {7, 10, "snmp", PMC_LOG_ERROR, "Error, "},
      {7, 16, "snmp", PMC_LOG_WARN, "Warn , "},
      {0, 10, "ZPH", PMC_LOG_INFO, "Info , "},
      {1, 10, "a-name-longer-than-sixteen", PMC_LOG_DEBUG, "Debug, "},
      {6, 16, "socket", PMC_LOG_TRACE, "Trace, "},
      {7, 10, "snmp", PMC_LOG_ALL, "All  , "},
      {7, 10, "snmp", PMC_LOG_ERROR | PMC_LOG_WARN, ""},  // two levels at once: no word
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.flags) + "/" + std::to_string(c.radix));
    capture.lines.clear();
    IPmcLogger* logger = pmc_get_logger(c.name);
    EXPECT_EQ(logger->set_flags(c.flags), PMC_OK);
    EXPECT_EQ(logger->set_radix(c.radix), PMC_OK);
    logger->log(c.level, "message %s", "text");
    ASSERT_EQ(capture.lines.size(), 1u);
    EXPECT_EQ(capture.lines[0], Header(c.flags, c.radix, c.name) + c.word + "message text");
  }
}

TEST_F(Log, IndentNullFormatsAndLongLines) {
  LogCapture capture;
  IPmcLogger* logger = pmc_get_logger("snmp");
  logger->set_indent(2);
  EXPECT_EQ(logger->get_indent(), 2u);
  logger->log(PMC_LOG_INFO, nullptr);
  logger->set_indent(0);
  logger->log(PMC_LOG_INFO, "%s", std::string(2000, 'x').c_str());
  ASSERT_EQ(capture.lines.size(), 2u);
  EXPECT_EQ(capture.messages()[0], "        (client was about to output null message...)");
  EXPECT_EQ(capture.lines[1].size(), static_cast<size_t>(PMC_LOG_LINE_MAX));
  EXPECT_EQ(logger->set_radix(8), PMC_E_ARG);
  EXPECT_EQ(logger->get_radix(), 10u);
}

TEST_F(Log, GroupSettingsReachMembers) {
  IPmcLogger* member = pmc_get_logger("snmp");
  PmcStatus s = -1;
  IPmcLoggerGroup* group = manager_->find_group("All", &s);
  ASSERT_EQ(s, PMC_OK);
  IPmcLogger* all = manager_->get_logger("All", nullptr);
  all->set_flags(1);
  all->set_indent(3);
  all->set_radix(16);
  EXPECT_EQ(member->get_flags(), 1u);
  EXPECT_EQ(member->get_indent(), 3u);
  EXPECT_EQ(member->get_radix(), 16u);
  all->set_radix(7);  // the group stores it, members keep theirs
  EXPECT_EQ(all->get_radix(), 7u);
  EXPECT_EQ(member->get_radix(), 16u);
  EXPECT_EQ(all->log(PMC_LOG_ERROR, "x"), PMC_E_NOTFOUND);
  EXPECT_EQ(group->remove_member(member), member);
  EXPECT_EQ(group->remove_member(member), nullptr);
  all->set_level_mask(PMC_LOG_ALL);
  EXPECT_EQ(member->get_level_mask(), 0u);
  EXPECT_EQ(group->add_member(member), PMC_OK);
  EXPECT_EQ(member->get_level_mask(), PMC_LOG_ALL);
  EXPECT_EQ(group->add_member(nullptr), PMC_E_ARG);
}

TEST_F(Log, ManagerLookups) {
  PmcStatus s = 0;
  IPmcLogger* null_logger = manager_->get_logger(nullptr, &s);
  EXPECT_EQ(s, PMC_E_ARG);
  EXPECT_STREQ(null_logger->get_name(), "null_session");
  EXPECT_EQ(null_logger->log(PMC_LOG_ERROR, "nothing"), PMC_OK);
  pmc_get_logger("snmp");
  manager_->find_group("All", &s);
  EXPECT_EQ(s, PMC_OK);
  EXPECT_EQ(manager_->find_group("snmp", &s), nullptr);
  EXPECT_EQ(s, PMC_E_SYSTEM);
  EXPECT_EQ(manager_->find_group_alias("nobody", &s), nullptr);
  EXPECT_EQ(s, PMC_E_NOTFOUND);
  EXPECT_NE(manager_->find_group(nullptr, &s), nullptr);
  EXPECT_EQ(s, PMC_E_ARG);
  EXPECT_EQ(pmc_set_log_level_mask("ZPH", PMC_LOG_ERROR), PMC_OK);
  EXPECT_EQ(pmc_get_logger("ZPH")->get_level_mask(), PMC_LOG_ERROR);
  EXPECT_EQ(pmc_set_log_flags("ZPH", 0), PMC_OK);
  LogCapture capture;
  EXPECT_EQ(pmc_log("ZPH", PMC_LOG_ERROR, "%s", "pmc_create_get_data()"), PMC_OK);
  EXPECT_EQ(capture.messages(), std::vector<std::string>{"pmc_create_get_data()"});
}

TEST_F(Log, ComponentsAnswerTheirIdentifiers) {
  struct Case {
    const char* id;
    bool logger, group, null_logger, output, file_output;
  } cases[] = {
      {PMC_IID_LOG_BASE, true, true, true, true, true},
      {PMC_IID_LOGGER, true, true, true, false, false},
      {PMC_IID_LOGGER_OBJECT, true, true, false, false, false},
      {PMC_IID_LOGGER_GROUP, false, true, true, false, false},
      {PMC_IID_LOGGER_GROUP_OBJECT, false, true, false, false, false},
      {PMC_IID_LOG_OUTPUT, false, false, false, true, true},
      {PMC_IID_FILE_OUTPUT, false, false, false, false, true},
      {"5fe5b960-6b6f-11d5-82ea-00e02941dfe", false, false, false, false, false},
  };
  IPmcLogger* logger = pmc_get_logger("snmp");
  IPmcLogger* group = manager_->get_logger("All", nullptr);
  IPmcLogger* null_logger = manager_->get_logger(nullptr, nullptr);
  IPmcLogOutput* output = manager_->get_output("stdout", "console");
  IPmcLogOutput* file = manager_->get_output("file", "logfile");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    void* out = nullptr;
    EXPECT_EQ(logger->query_interface(c.id, &out) == PMC_OK, c.logger);
    EXPECT_EQ(group->query_interface_alias(c.id, &out) == PMC_OK, c.group);
    EXPECT_EQ(null_logger->query_interface(c.id, &out) == PMC_OK, c.null_logger);
    EXPECT_EQ(output->query_interface(c.id, &out) == PMC_OK, c.output);
    EXPECT_EQ(file->query_interface(c.id, &out) == PMC_OK, c.file_output);
  }
  void* out = nullptr;
  EXPECT_EQ(logger->query_interface("nothing", &out), PMC_E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(logger->query_interface(nullptr, &out), PMC_E_ARG);
  EXPECT_EQ(logger->query_interface(PMC_IID_LOGGER, nullptr), PMC_E_ARG);
}

TEST_F(Log, OutputsAreFoundByNameAndType) {
  IPmcLogOutput* file = manager_->get_output("file", "trace");
  ASSERT_NE(file, nullptr);
  EXPECT_STREQ(file->get_type_name(), "file");
  EXPECT_EQ(manager_->get_output("file", "trace"), file);
  IPmcLogOutput* clash = manager_->get_output("stdout", "trace");
  EXPECT_STREQ(clash->get_type_name(), "null_standard");
  EXPECT_EQ(manager_->get_output("syslog", "trace2"), nullptr);
  EXPECT_STREQ(manager_->get_output("file", nullptr)->get_type_name(), "null_file");
  EXPECT_STREQ(manager_->get_output(nullptr, nullptr)->get_type_name(), "null_standard");
  EXPECT_STREQ(manager_->get_output(nullptr, "x")->get_type_name(), "null_standard");
  PmcStatus s = -1;
  EXPECT_STREQ(manager_->find_output("never", &s)->get_name(), "null_standard");
  EXPECT_EQ(s, PMC_OK);
  EXPECT_EQ(manager_->find_output("trace", &s), file);
  manager_->find_output(nullptr, &s);
  EXPECT_EQ(s, PMC_E_ARG);
  // Without a path a file output cannot write.
  EXPECT_EQ(file->write_line("lost"), PMC_E_NOLIBRARY);
  EXPECT_EQ(file->write_line("lost"), PMC_E_NOLIBRARY);
}

TEST_F(Log, StandardOutputEndsLinesLikeWindows) {
  IPmcLogOutput* out = manager_->get_output("stdout", "console");
  IPmcLogger* logger = pmc_get_logger("snmp");
  logger->add_output(out);
  logger->add_output(out);  // one output of a name per logger
  logger->set_level_mask(PMC_LOG_ERROR);
  logger->set_flags(0);
  testing::internal::CaptureStdout();
  logger->log(PMC_LOG_ERROR, "to the console");
  std::string written = testing::internal::GetCapturedStdout();
  EXPECT_EQ(written, Header(0, 10, "snmp") + "Error, to the console\r\n");
}

TEST_F(Log, HoldersRebindAfterAResetAndScopesAreTraced) {
  {
    LogCapture capture;
    {
      CPmcScopeTrace trace(g_pmc_snmp_logger, "RequestSession::send_sync");
      g_pmc_snmp_logger.get()->log(PMC_LOG_INFO, "inside");
    }
    EXPECT_EQ(capture.messages(), (std::vector<std::string>{"[RequestSession::send_sync] enter.", "inside",
                                                            "[RequestSession::send_sync] exit."}));
  }
  LogCapture again(PMC_LOG_ERROR);
  g_pmc_socket_logger.get()->log(PMC_LOG_ERROR, "after reset");
  EXPECT_EQ(again.messages(), std::vector<std::string>{"after reset"});
}

// ---- the log file ----------------------------------------------------------------------

class LogFile : public Log {
 protected:
  void SetUp() override {
    Log::SetUp();
    std::filesystem::create_directories(root() / "drive_c" / "logs");
    file_ = static_cast<IPmcFileOutput*>(manager_->get_output("file", "devquery"));
    ASSERT_EQ(file_->set_path("C:\\logs\\dq.log"), PMC_OK);
  }
  std::string Read(const char* name) {
    std::ifstream in(root() / "drive_c" / "logs" / name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  bool Exists(const char* name) { return std::filesystem::exists(root() / "drive_c" / "logs" / name); }
  IPmcFileOutput* file_ = nullptr;
};

TEST_F(LogFile, RotatesToOneBackupWhenTheLimitWouldBePassed) {
  file_->set_max_size(100);
  std::string forty(40, 'a'), fifty(50, 'b'), ten(10, 'c');
  EXPECT_EQ(file_->write_line(forty.c_str()), PMC_OK);
  EXPECT_EQ(file_->write_line(fifty.c_str()), PMC_OK);
  EXPECT_EQ(Read("dq.log"), forty + "\r\n" + fifty + "\r\n");  // 94 bytes
  EXPECT_EQ(file_->write_line(ten.c_str()), PMC_OK);
  EXPECT_EQ(Read("dq.log"), ten + "\r\n");
  EXPECT_EQ(Read("dq.log.bak"), forty + "\r\n" + fifty + "\r\n");
  // The next rotation replaces the backup.
  EXPECT_EQ(file_->write_line(std::string(90, 'd').c_str()), PMC_OK);
  EXPECT_EQ(Read("dq.log.bak"), ten + "\r\n");
}

TEST_F(LogFile, ALineLargerThanTheLimitIsRefused) {
  file_->set_max_size(100);
  EXPECT_EQ(file_->write_line(std::string(99, 'x').c_str()), PMC_E_NODATA);
  EXPECT_EQ(file_->write_line(std::string(98, 'x').c_str()), PMC_OK);
  EXPECT_EQ(Read("dq.log").size(), 100u);
}

TEST_F(LogFile, AppendsToWhatIsAlreadyThereAndCountsIt) {
  std::ofstream(root() / "drive_c" / "logs" / "dq.log", std::ios::binary) << std::string(60, 'o') << "\r\n";
  file_->set_max_size(100);
  EXPECT_EQ(file_->write_line("short"), PMC_OK);  // 62 + 7
  EXPECT_EQ(file_->write_line(std::string(30, 'n').c_str()), PMC_OK);  // 69 + 32 > 100: rotates
  EXPECT_EQ(Read("dq.log.bak"), std::string(60, 'o') + "\r\nshort\r\n");
  EXPECT_EQ(Read("dq.log"), std::string(30, 'n') + "\r\n");
}

TEST_F(LogFile, AFailedMoveToTheBackupLosesNothingAndIsReported) {
  file_->set_max_size(100);
  ASSERT_EQ(file_->write_line(std::string(60, 'k').c_str()), PMC_OK);
  // A backup name that can be neither deleted nor replaced.
  std::filesystem::create_directories(root() / "drive_c" / "logs" / "dq.log.bak" / "busy");
  EXPECT_EQ(file_->write_line(std::string(60, 'l').c_str()), PMC_E_SYSTEM);
  EXPECT_EQ(Read("dq.log"), std::string(60, 'k') + "\r\n");
  std::filesystem::remove_all(root() / "drive_c" / "logs" / "dq.log.bak");
  EXPECT_EQ(file_->write_line(std::string(60, 'm').c_str()), PMC_OK);
  EXPECT_EQ(Read("dq.log.bak"), std::string(60, 'k') + "\r\n");
  EXPECT_EQ(Read("dq.log"), std::string(60, 'm') + "\r\n");
}

TEST_F(LogFile, ANewPathIsTakenAtTheNextRotation) {
  file_->set_max_size(100);
  ASSERT_EQ(file_->write_line(std::string(60, 'a').c_str()), PMC_OK);
  ASSERT_EQ(file_->set_path("C:\\logs\\other.log"), PMC_OK);
  ASSERT_EQ(file_->write_line("b"), PMC_OK);  // still the open file
  EXPECT_FALSE(Exists("other.log"));
  ASSERT_EQ(file_->write_line(std::string(60, 'c').c_str()), PMC_OK);  // rotates onto the new path
  EXPECT_EQ(Read("other.log"), std::string(60, 'c') + "\r\n");
  EXPECT_FALSE(Exists("other.log.bak"));  // nothing was there to move aside
  EXPECT_EQ(Read("dq.log"), std::string(60, 'a') + "\r\nb\r\n");
  EXPECT_EQ(file_->set_path(nullptr), PMC_E_ARG);
}

TEST_F(LogFile, LoggersWriteThroughTheFileAndAMissingFolderFails) {
  IPmcLogger* logger = pmc_get_logger("snmp");
  logger->add_output(file_);
  logger->set_level_mask(PMC_LOG_ERROR);
  logger->set_flags(0);
  logger->log(PMC_LOG_ERROR, "decode error: unknown pdu type.");
  EXPECT_EQ(Read("dq.log"), Header(0, 10, "snmp") + "Error, decode error: unknown pdu type.\r\n");
  IPmcFileOutput* lost = static_cast<IPmcFileOutput*>(manager_->get_output("file", "elsewhere"));
  lost->set_path("C:\\missing\\dq.log");
  EXPECT_EQ(lost->write_line("x"), PMC_E_NOLIBRARY);
}

TEST_F(LogFile, LinesOfManyThreadsStayWhole) {
  IPmcLogger* logger = pmc_get_logger("snmp");
  IPmcLogger* other = pmc_get_logger("socket");
  for (IPmcLogger* l : {logger, other}) {
    l->add_output(file_);
    l->set_level_mask(PMC_LOG_ALL);
    l->set_flags(0);
  }
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) (t % 2 ? other : logger)->log(PMC_LOG_INFO, "thread %d line %03d %s", t, i, "xxxxxxxxxx");
    });
  for (auto& t : threads) t.join();
  std::istringstream text(Read("dq.log"));
  int lines = 0;
  for (std::string line; std::getline(text, line); ++lines) {
    ASSERT_EQ(line.back(), '\r');
    ASSERT_NE(line.find("Info , thread "), std::string::npos) << line;
    ASSERT_EQ(line.substr(line.size() - 12), " xxxxxxxxxx\r");
  }
  EXPECT_EQ(lines, 800);
}

// The settings a caller may give the file factory: the path under "ExtentionName".
class Settings : public IPmcLogSettings {
 public:
  explicit Settings(const char* path) : path_(path) {}
  bool has(const char* name) const override { return path_ && std::string(name) == "ExtentionName"; }
  const char* get_text(const char*) const override { return path_; }

 private:
  const char* path_;
};

TEST_F(LogFile, TheFileFactoryTakesItsPathFromTheSettings) {
  // Factories registered later serve their own type name.
  struct Probe : IPmcLogOutputFactory {
    IPmcLogOutput* create_output(const char*, const IPmcLogSettings*) override { return nullptr; }
    const char* get_type_name() const override { return "probe"; }
  } probe;
  EXPECT_EQ(manager_->register_output_factory(&probe), PMC_OK);
  EXPECT_EQ(manager_->get_output("probe", "p"), nullptr);
  EXPECT_EQ(manager_->register_output_factory(nullptr), PMC_E_ARG);
  IPmcLogOutputFactory* factory = PmcFileOutputFactory();
  Settings with("C:\\logs\\set.log"), without(nullptr);
  IPmcLogOutput* made = factory->create_output("set", &with);
  ASSERT_STREQ(made->get_type_name(), "file");
  EXPECT_EQ(made->write_line("from the settings"), PMC_OK);
  EXPECT_EQ(Read("set.log"), "from the settings\r\n");
  made->release();
  EXPECT_STREQ(factory->create_output("set", &without)->get_type_name(), "null_file");
  EXPECT_STREQ(factory->create_output(nullptr, &with)->get_type_name(), "null_file");
}

}  // namespace
