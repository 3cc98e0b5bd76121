// The GetData and FindDeviceSnmp components against real agents: the
// simulator serving the sample printers' data files, with Net-SNMP's tools
// as the outside reference for what the agent holds.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "agents.h"
#include "net/PmcNetworkAddress.h"
#include "responder.h"
#include "sandbox.h"
#include "snmp/PmcFindDeviceSnmp.h"
#include "snmp/PmcGetData.h"
#include "snmp/PmcSnmpComponent.h"
#include "snmp/PmcText.h"
#include "snmp/PmsSession.h"
#include "support.h"

namespace {

using namespace dqtest;

// Value-initialised settings for the `init` calls that do not ask for SNMPv3. The one SNMPv3 test
// fills in its own.
const ZPHUSMParams kNoUsm{};

// One simulated printer serves the whole suite, so what a test writes to it stays there for the
// tests after it. The tests that set an object therefore use different instances, and no test here
// reads an object that another one has written.
class Printer : public pal::test::SandboxTest {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    // `release()` takes the agent out of its smart pointer, so the static pointer owns it from
    // here until `TearDownTestSuite` deletes it.
    agent_ = Agent::StartPrinter("lumeno-4200", &error).release();
    // A start that fails is only noted here. `SetUp` then fails every test with this text before
    // its body runs, so the bodies may use `agent_` without a check of their own.
    if (!agent_) start_error_ = error;
  }
  static void TearDownTestSuite() {
    delete agent_;
    agent_ = nullptr;
  }
  void SetUp() override { ASSERT_NE(agent_, nullptr) << start_error_; }

  // A GetData component set up for the agent, or none (a failed expectation).
  static Own<IPmcGetData> Component(const char* host = "127.0.0.1", std::int32_t protocol = IPmcNetworkAddress::kIPv4,
                                    const char* community = nullptr, std::int32_t timeout = 1000) {
    // The impossible start value shows that the factory really writes its status: had it left `s`
    // alone, the expectation would see -99. `EXPECT_EQ` is used all through this helper because
    // the fatal `ASSERT_` macros cannot stand in a function that returns a value.
    PmcStatus s = -99;
    Own<IPmcGetData> data(pmc_create_get_data(&s));
    EXPECT_EQ(s, PMC_OK);
    // The community goes in before `init`. With a null `community` the call is skipped and the
    // component keeps the one it starts with.
    if (community) {
      EXPECT_EQ(data->set_community(community), PMC_OK);
    }
    // The last three arguments are the timeout, one retry and a message size of 0, which leaves
    // the size to the limit of the transport. A component whose `init` failed is still returned,
    // with the failure already recorded against the test.
    EXPECT_EQ(data->init(host, protocol, agent_->port(), PMS_SNMP_V1, kNoUsm, timeout, 1, 0), PMC_OK);
    return data;
  }

  static std::string Snmp(const std::string& tool_and_options, const std::string& oid) {
    // `-On` keeps OIDs numeric and `-Oq` drops the type names, which brings the output close to
    // what `TextOf` gives. Standard error is merged in, so a failing tool shows up as a visible
    // mismatch and not as empty output.
    return RunCommand(tool_and_options + " -On -Oq -v1 -c public " + agent_->endpoint() + " " + oid + " 2>&1");
  }

  static Agent* agent_;
  static std::string start_error_;
};
Agent* Printer::agent_ = nullptr;
std::string Printer::start_error_;

TEST_F(Printer, ReadsScalarsAsTextAndAsNumbers) {
  struct TextCase {
    const char* oid;
    // True for a scalar named without its instance, to which `.0` is added: `1.3.6.1.2.1.1.5` is
    // asked for as `1.3.6.1.2.1.1.5.0`. False where the text already ends in the table index, such
    // as the `.10` of the device description below.
    bool instance;
    const char* expected;
  } texts[] = {
      {"1.3.6.1.2.1.1.5", true, "lumeno-4200"},
      {"1.3.6.1.2.1.1.2", true, "1.3.6.1.4.1.119.1.40.297.93.1.38.20.5"},
      {"1.3.6.1.2.1.25.3.2.1.3.10", false, "Printer Controller v2.5.1 - Processor"},
      {"1.3.6.1.4.1.253.8.64.4.2.1.7.10.19159104", false, "LUMENO4200_SAP"},
  };
  for (const TextCase& c : texts) {
    SCOPED_TRACE(c.oid);
    Own<IPmcGetData> data = Component();
    ASSERT_EQ(data->add_oid_string(c.oid, c.instance), PMC_OK);
    char text[PMC_GET_DATA_TEXT_SIZE];
    // The buffer starts without any terminator, so the comparison can only succeed if `get_data`
    // writes the closing NUL itself.
    std::memset(text, 'x', sizeof text);
    ASSERT_EQ(data->get_data(text), PMC_OK);
    EXPECT_STREQ(text, c.expected);
  }

  Own<IPmcGetData> memory = Component();
  ASSERT_EQ(memory->add_oid_string("1.3.6.1.2.1.25.2.2", true), PMC_OK);
  std::int32_t kilobytes = 0;
  ASSERT_EQ(memory->get_data(&kilobytes), PMC_OK);
  // The object counts in kilobytes: 524288 / 1024 = 512, the megabytes that the device step test
  // expects of the same model.
  EXPECT_EQ(kilobytes, 524288);

  // Several OIDs added to one component travel in one request, and the values come back in the
  // order in which the OIDs were added.
  Own<IPmcGetData> pair = Component();
  ASSERT_EQ(pair->add_oid_string("1.3.6.1.4.1.253.8.53.13.2.1.6.1.1.5", false), PMC_OK);
  ASSERT_EQ(pair->add_oid_string("1.3.6.1.4.1.253.8.53.13.2.1.6.1.1.6", false), PMC_OK);
  std::int32_t values[2] = {0, 0};
  ASSERT_EQ(pair->get_data(values, 2), PMC_OK);
  EXPECT_EQ(values[0], 8);
  EXPECT_EQ(values[1], 1);
}

// The simulator is an SNMPv1 agent: it answers a missing object with
// noSuchName and echoes the request.
TEST_F(Printer, AnObjectTheAgentLacksReadsAsMinusOneOrLeavesTheTextAlone) {
  Own<IPmcGetData> number = Component();
  ASSERT_EQ(number->add_oid_string("1.3.6.1.2.1.1.9", true), PMC_OK);
  // The start value is neither -1 nor 0, so the -1 below must have been written by the call. The
  // status is `PMC_OK` all the same, so a caller learns of the missing object from the value and
  // not from the status.
  std::int32_t value = 12345;
  EXPECT_EQ(number->get_data(&value), PMC_OK);
  EXPECT_EQ(value, -1);

  Own<IPmcGetData> text = Component();
  ASSERT_EQ(text->add_oid_string("1.3.6.1.4.1.253.8.64.4.2.1.7.10.1", false), PMC_OK);
  // The text form reports success without touching the buffer, so a caller has to put a defined
  // text into it before the call, as is done here.
  char buffer[PMC_GET_DATA_TEXT_SIZE] = "untouched";
  EXPECT_EQ(text->get_data(buffer), PMC_OK);
  EXPECT_STREQ(buffer, "untouched");

  // One present and one missing object in one request: the error answer
  // carries no data for either.
  Own<IPmcGetData> mixed = Component();
  mixed->add_oid_string("1.3.6.1.2.1.25.2.2", true);
  mixed->add_oid_string("1.3.6.1.2.1.25.2.99", true);
  std::int32_t values[2] = {7, 7};
  EXPECT_EQ(mixed->get_data(values, 2), PMC_OK);
  EXPECT_EQ(values[0], -1);
  EXPECT_EQ(values[1], -1);
}

// Turns each row's PDU into the texts of its values, in binding order, which is the order of the
// columns. `get_at` gives null past the last row, which ends the loop, and the position obtained
// from `begin` has to be handed back through `end`. The rows stay with the list; nothing here
// releases them.
std::vector<std::vector<std::string>> Rows(IPmsPduList* list) {
  std::vector<std::vector<std::string>> out;
  IPmcListPosition* at = list->begin(nullptr);
  for (IPmsPdu* row; (row = list->get_at(at)) != nullptr; list->next(at)) {
    std::vector<std::string> cells;
    IPmsVarBindList* bindings = row->get_varbinds();
    for (size_t i = 0; i < bindings->get_count(); ++i) cells.push_back(TextOf(bindings->get_at(i)->get_value()));
    out.push_back(cells);
  }
  list->end(at);
  return out;
}

TEST_F(Printer, WalksATableRowByRowAsSnmpwalkSeesIt) {
  Own<IPmcGetData> data = Component();
  for (const char* column : {"1.3.6.1.2.1.25.3.2.1.1", "1.3.6.1.2.1.25.3.2.1.3", "1.3.6.1.2.1.25.3.2.1.5"})
    ASSERT_EQ(data->add_oid_string(column, false), PMC_OK);
  Own<IPmsPduList> list(pms_create_pdu_list(nullptr));
  // The second argument is the OID that the walk has to stay under. Each walk in these tests
  // passes the first column it added.
  ASSERT_EQ(data->get_data(list.get(), "1.3.6.1.2.1.25.3.2.1.1"), PMC_OK);
  std::vector<std::vector<std::string>> rows = Rows(list.get());

  // The outside reference: snmpwalk of the same three columns.
  std::map<std::string, std::vector<std::string>> columns;
  for (const char* column : {"1", "3", "5"}) {
    // `-Ov` prints values alone, one to a line, so line n of each column's output belongs to row n
    // of the table.
    std::istringstream walk(Snmp("snmpwalk -Ov", std::string("1.3.6.1.2.1.25.3.2.1.") + column));
    std::string line;
    while (std::getline(walk, line)) {
      // snmpwalk puts strings in quotes and `TextOf` does not. The length is tested first because
      // `front()` of an empty line is undefined, and because a single quote character would
      // otherwise count as both the opening and the closing one. A line of just two quotes becomes
      // an empty text.
      if (line.size() >= 2 && line.front() == '"' && line.back() == '"') line = line.substr(1, line.size() - 2);
      columns[column].push_back(line);
    }
  }
  // The fixed number guards the comparison: if the walk and the reference both came back empty,
  // they would agree and the loop would check nothing.
  ASSERT_EQ(columns["1"].size(), 7u) << "the data file holds seven devices";
  ASSERT_EQ(rows.size(), columns["1"].size());
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE("row " + std::to_string(i));
    EXPECT_EQ(rows[i], (std::vector<std::string>{columns["1"][i], columns["3"][i], columns["5"][i]}));
  }
}

// However a walk ends, its status is `PMC_OK`. It may end at the first answer, which gives no rows
// for a table that is not there, at an answer from the next column, or at the SNMPv1 error that
// marks the end of the agent's objects.
TEST_F(Printer, WalksEndWhereTheTableOrTheAgentsViewEnds) {
  struct Case {
    const char* name;
    std::vector<const char*> columns;
    size_t rows;
  } cases[] = {
      {"a table the printer lacks", {"1.3.6.1.2.1.43.10.2.1.4"}, 0},
      {"a column followed by the next column", {"1.3.6.1.2.1.43.13.4.1.9"}, 2},
      {"the last object of the agent (noSuchName at the end)", {"1.3.6.1.4.1.297.2.9999.43.8.2.1.2"}, 2},
      {"three trays with fifteen columns", {"1.3.6.1.2.1.43.8.2.1.2", "1.3.6.1.2.1.43.8.2.1.3", "1.3.6.1.2.1.43.8.2.1.4",
                                            "1.3.6.1.2.1.43.8.2.1.5", "1.3.6.1.2.1.43.8.2.1.6", "1.3.6.1.2.1.43.8.2.1.7",
                                            "1.3.6.1.2.1.43.8.2.1.8", "1.3.6.1.2.1.43.8.2.1.9", "1.3.6.1.2.1.43.8.2.1.10",
                                            "1.3.6.1.2.1.43.8.2.1.11", "1.3.6.1.2.1.43.8.2.1.12", "1.3.6.1.2.1.43.8.2.1.13",
                                            "1.3.6.1.2.1.43.8.2.1.18", "1.3.6.1.2.1.43.8.2.1.21", "1.3.6.1.2.1.43.8.2.1.22"},
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Own<IPmcGetData> data = Component();
    for (const char* column : c.columns) ASSERT_EQ(data->add_oid_string(column, false), PMC_OK);
    Own<IPmsPduList> list(pms_create_pdu_list(nullptr));
    ASSERT_EQ(data->get_data(list.get(), c.columns[0]), PMC_OK);
    EXPECT_EQ(list->get_count(), c.rows);
    // Each row carries one binding for each column asked, up to the fifteen of the last case.
    for (const auto& row : Rows(list.get())) EXPECT_EQ(row.size(), c.columns.size());
  }
}

TEST_F(Printer, SetWritesAWritableObjectAndAnyErrorIsAFailure) {
  Own<IPmcGetData> cancel = Component("127.0.0.1", IPmcNetworkAddress::kIPv4, "private");
  // This form takes a column, an instance and the integer to write, and joins the first two with a
  // dot, as the OID given to snmpget below shows. The community is `private` here because the
  // request writes.
  ASSERT_EQ(cancel->add_oid_string("1.3.6.1.4.1.253.8.76.3.2.1.1", "101.3.97.98.99", 1414), PMC_OK);
  ASSERT_EQ(cancel->set_data(), PMC_OK);
  // The value is read back with Net-SNMP, so the check does not rest on the component that wrote
  // it. `-Oqv` prints the bare value, hence just the number and a line end.
  EXPECT_EQ(RunCommand("snmpget -On -Oqv -v1 -c private " + agent_->endpoint() +
                       " 1.3.6.1.4.1.253.8.76.3.2.1.1.101.3.97.98.99"),
            "1414\n");

  Own<IPmcGetData> read_only = Component("127.0.0.1", IPmcNetworkAddress::kIPv4, "private");
  ASSERT_EQ(read_only->add_oid_string("1.3.6.1.2.1.1", "5.0", 1), PMC_OK);
  // A set treats an error answer differently from a get: where `get_data` returns `PMC_OK` and
  // gives -1 or leaves the text alone, `set_data` returns a failure status.
  EXPECT_EQ(read_only->set_data(), PMC_E_NODATA);
}

TEST_F(Printer, GetsWalksAndSetsOverIPv6Too) {
  Own<IPmcGetData> data = Component("::1", IPmcNetworkAddress::kIPv6);
  ASSERT_EQ(data->add_oid_string("1.3.6.1.2.1.1.5", true), PMC_OK);
  char text[PMC_GET_DATA_TEXT_SIZE] = "";
  ASSERT_EQ(data->get_data(text), PMC_OK);
  EXPECT_STREQ(text, "lumeno-4200");

  Own<IPmcGetData> walk = Component("::1", IPmcNetworkAddress::kIPv6);
  ASSERT_EQ(walk->add_oid_string("1.3.6.1.2.1.25.3.2.1.1", false), PMC_OK);
  Own<IPmsPduList> list(pms_create_pdu_list(nullptr));
  ASSERT_EQ(walk->get_data(list.get(), "1.3.6.1.2.1.25.3.2.1.1"), PMC_OK);
  std::vector<std::string> indices;
  for (const auto& row : Rows(list.get())) indices.push_back(row.at(0));
  // The rows come in the numeric order of their index, as GetNext delivers them. Sorted as text,
  // 10 would stand before 3 and 102 before 11.
  EXPECT_EQ(indices, (std::vector<std::string>{"1", "3", "10", "11", "102", "103", "110"}));

  Own<IPmcGetData> cancel = Component("::1", IPmcNetworkAddress::kIPv6, "private");
  // The instance differs from the one written over IPv4, so this set does not depend on which test
  // ran first.
  ASSERT_EQ(cancel->add_oid_string("1.3.6.1.4.1.253.8.76.3.2.1.1", "101.2.120.121", 1414), PMC_OK);
  EXPECT_EQ(cancel->set_data(), PMC_OK);
}

TEST_F(Printer, AnUnknownCommunityGetsNoAnswer) {
  // An SNMPv1 agent drops a request with a community it does not know, without any reply, so the
  // component can only run out of time. The timeout of 100 keeps the wait for both tries short.
  Own<IPmcGetData> data = Component("127.0.0.1", IPmcNetworkAddress::kIPv4, "not-a-community", 100);
  ASSERT_EQ(data->add_oid_string("1.3.6.1.2.1.1.5", true), PMC_OK);
  char text[PMC_GET_DATA_TEXT_SIZE] = "";
  EXPECT_EQ(data->get_data(text), PMS_E_NO_ANSWER);
}

TEST_F(Printer, FindDeviceSnmpCollectsTheAnsweringAgentWithItsSysObjectId) {
  PmcStatus s = -99;
  Own<IPmcFindDeviceSnmp> find(pmc_create_find_device_snmp(&s));
  ASSERT_EQ(s, PMC_OK);
  ASSERT_EQ(find->init("127.0.0.1", IPmcNetworkAddress::kIPv4, agent_->port(), PMS_SNMP_V2C, kNoUsm, 300, 0, 0),
            PMC_OK);
  ASSERT_EQ(find->add_oid_string("1.3.6.1.2.1.1.2"), PMC_OK);
  // `send_broad_cast` hands over a list that the caller must release, so `raw` goes into an `Own`
  // as soon as the status has been checked.
  IPmsSnmpPacketList* raw = nullptr;
  ASSERT_EQ(find->send_broad_cast(&raw), PMC_OK);
  Own<IPmsSnmpPacketList> list(raw);
  ASSERT_EQ(list->get_count(), 1u);
  IPmcListPosition* at = list->begin(nullptr);
  // The packet is still used after the position is ended. It belongs to the list, so `list` has to
  // outlive these checks.
  IPmsSnmpPacket* packet = list->get_at(at);
  list->end(at);
  EXPECT_STREQ(packet->get_target()->get_address()->get_address_text(), "127.0.0.1");
  IPmsVarBind* first = packet->get_pdu()->get_varbinds()->get_at(0);
  // This component's `add_oid_string` has no instance flag: the OID was added without an instance,
  // and the answer names it with `.0`.
  EXPECT_EQ(TextOf(first->get_oid()), "1.3.6.1.2.1.1.2.0");
  EXPECT_EQ(TextOf(first->get_value()), "1.3.6.1.4.1.119.1.40.297.93.1.38.20.5");
  EXPECT_EQ(packet->get_target()->get_version(), PMS_SNMP_V1) << "community requests always go out as SNMPv1";
}

// ---- without traffic --------------------------------------------------------

class Components : public pal::test::SandboxTest {};

// The size that results is the smaller of the given one and the transport's limit, with 0 meaning
// that none was given. Over IPv4, 2000 becomes 1400 while 800 stays 800; over IPX, 1400 becomes
// 546.
TEST_F(Components, InitLimitsTheMessageSizeByTransportAndSendsCommunityRequestsAsSnmpV1) {
  struct Case {
    const char* address;
    std::int32_t protocol;
    std::uint32_t given;
    std::uint64_t expected;
  } cases[] = {{"10.0.0.5", IPmcNetworkAddress::kIPv4, 0, 1400},
               {"10.0.0.5", IPmcNetworkAddress::kIPv4, 2000, 1400},
               {"10.0.0.5", IPmcNetworkAddress::kIPv4, 800, 800},
               {"fe80::1", IPmcNetworkAddress::kIPv6, 0, 1400},
               {"00000000:ffffffffffff", IPmcNetworkAddress::kIPX, 0, 546},
               {"00000000:ffffffffffff", IPmcNetworkAddress::kIPX, 1400, 546}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.address) + " " + std::to_string(c.given));
    // SNMPv2c and the meaningless -1 both end in the same SNMPv1 community target as SNMPv1
    // itself.
    for (std::int32_t version : {PMS_SNMP_V1, PMS_SNMP_V2C, -1}) {
      CPmcSnmpComponent core;
      ASSERT_EQ(core.Init(c.address, c.protocol, 161, version, kNoUsm, 100, 1, c.given), PMC_OK);
      ASSERT_NE(core.Target(), nullptr);
      EXPECT_EQ(core.Target()->get_max_message_size(), c.expected);
      EXPECT_EQ(core.Target()->get_kind(), PMS_TARGET_COMMUNITY);
      EXPECT_EQ(core.Target()->get_version(), PMS_SNMP_V1);
      EXPECT_STREQ(PmsCommunityOf(core.Target())->get_community(), "public");
      EXPECT_EQ(core.Target()->get_address()->get_port(), 161);
    }
  }
}

TEST_F(Components, AnSnmpV3InitBuildsAUsmTargetWithTheHoldersSettings) {
  ZPHUSMParams usm{"operator", 3, 2, 1, "authpass1", "privpass1", "ctx"};
  CPmcSnmpComponent core;
  ASSERT_EQ(core.Init("10.0.0.5", IPmcNetworkAddress::kIPv4, 161, PMS_SNMP_V3, usm, 100, 1, 0), PMC_OK);
  ASSERT_EQ(core.Target()->get_kind(), PMS_TARGET_USM);
  EXPECT_EQ(core.Target()->get_version(), PMS_SNMP_V3);
  // The user, level and context are specific to SNMPv3, so they are read through this view and not
  // from the target itself.
  IPmsUsmView* view = PmsUsmOf(core.Target());
  EXPECT_STREQ(view->get_user().c_str(), "operator");
  EXPECT_EQ(view->get_security_level(), 3);
  EXPECT_STREQ(view->get_context().c_str(), "ctx");
}

TEST_F(Components, CommunityTextsLongerThanTheirBufferAreRefusedNotCut) {
  CPmcSnmpComponent core;
  EXPECT_STREQ(core.Community(), "public");
  // The longest community is 255 characters, which with its NUL fills 256 bytes. A refused text,
  // here one character too long, leaves the earlier community in force.
  EXPECT_EQ(core.SetCommunity(std::string(256, 'c').c_str()), PMC_E_ARG);
  EXPECT_STREQ(core.Community(), "public");
  EXPECT_EQ(core.SetCommunity(std::string(255, 'c').c_str()), PMC_OK);
  EXPECT_EQ(std::strlen(core.Community()), 255u);
  EXPECT_EQ(core.SetCommunity(nullptr), PMC_E_ARG);
}

TEST_F(Components, OidsAreAddedWithTheirInstanceAndMalformedOnesAreRefused) {
  Own<IPmcGetData> data(pmc_create_get_data(nullptr));
  // `init` must come before any OID is added; until then the call is refused with its own status,
  // distinct from the `PMC_E_ARG` for a malformed text. Adding an OID sends nothing, so no agent
  // is needed in this test.
  EXPECT_EQ(data->add_oid_string("1.3.6.1.2.1.1.2", true), PMC_E_EMPTY) << "before init";
  ASSERT_EQ(data->init("127.0.0.1", IPmcNetworkAddress::kIPv4, 161, 0, kNoUsm, 100, 0, 0), PMC_OK);
  EXPECT_EQ(data->add_oid_string("1.3..6", true), PMC_E_ARG);
  EXPECT_EQ(data->add_oid_string("abc", false), PMC_E_ARG);
  Own<IPmcFindDeviceSnmp> find(pmc_create_find_device_snmp(nullptr));
  ASSERT_EQ(find->init("255.255.255.255", IPmcNetworkAddress::kIPv4, 161, 0, kNoUsm, 100, 0, 0), PMC_OK);
  EXPECT_EQ(find->add_oid_string("1.3.6.1.2.1.1.2"), PMC_OK);
  EXPECT_EQ(find->add_oid_string("1.3.6.x"), PMC_E_ARG);
}

// A text answer longer than the caller's 256 bytes is cut, never written past it.
TEST_F(Components, ALongTextAnswerIsCutToTheCallersBuffer) {
  std::string long_text(600, 'T');
  Responder agent([&](const Request& r) {
    return std::vector<Reply>{
        {AnswerWithId(r.id, 0, {{r.oids[0].c_str(), pms_create_value_by_text(long_text.c_str(), PMS_OCTET_STRING, nullptr)}})}};
  });
  Own<IPmcGetData> data(pmc_create_get_data(nullptr));
  ASSERT_EQ(data->init("127.0.0.1", IPmcNetworkAddress::kIPv4, agent.port(), 0, kNoUsm, 500, 0, 0), PMC_OK);
  ASSERT_EQ(data->add_oid_string("1.3.6.1.2.1.1.1", true), PMC_OK);
  // The 16 extra bytes behind the size that `get_data` may use act as a guard. Of the 600
  // characters sent, 255 and a NUL fill indices 0 to 255, and the `Z` bytes from index 256 on must
  // survive.
  std::vector<char> buffer(PMC_GET_DATA_TEXT_SIZE + 16, 'Z');
  ASSERT_EQ(data->get_data(buffer.data()), PMC_OK);
  EXPECT_EQ(std::string(buffer.data()), std::string(PMC_GET_DATA_TEXT_SIZE - 1, 'T'));
  for (size_t i = PMC_GET_DATA_TEXT_SIZE; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 'Z');
}

// What an answer that reports an error or an exception holds is never data,
// however it looks: the integer forms give -1, the text form leaves the
// caller's text, and only an answer without bindings is no data at all.
TEST_F(Components, ErrorsAndExceptionsAreNeverReadAsData) {
  auto integer = [](std::int32_t v) { return pms_create_value_by_int(v, PMS_INTEGER32, nullptr); };
  auto text = [](const char* t) { return pms_create_value_by_text(t, PMS_OCTET_STRING, nullptr); };
  auto exception = [](std::uint32_t type) { return pms_create_value(type, nullptr); };
  struct Case {
    const char* name;
    // Builds the answer to a request for two OIDs. The second argument of `AnswerWithId` is the
    // version on the wire: the cases with exceptions pass 1, SNMPv2c, because SNMPv1 has no
    // exception values. The trailing 5 and 1 of the genErr case are the error status and the error
    // index.
    std::function<Bytes(const Request&)> answer;
    PmcStatus status;
    // The integers start as 11 and 22, so a stored -1 can be told from a value left alone. With
    // one binding of two, the 3 is already stored when the shortage is found: the call fails, yet
    // `values` holds 3 and 22.
    std::int32_t first, second;  // the two integers read
    PmcStatus text_status;
    const char* text;  // the first binding read as text into "untouched"
  } cases[] = {
      {"data", [&](const Request& r) {
         return AnswerWithId(r.id, 0, {{r.oids[0].c_str(), integer(42)}, {r.oids[1].c_str(), text("ok")}});
       }, PMC_OK, 42, -1, PMC_OK, "42"},
      {"genErr echoing values that look like data", [&](const Request& r) {
         return AnswerWithId(r.id, 0, {{r.oids[0].c_str(), integer(42)}, {r.oids[1].c_str(), text("echo")}}, 5, 1);
       }, PMC_OK, -1, -1, PMC_OK, "untouched"},
      {"noSuchObject and noSuchInstance", [&](const Request& r) {
         return AnswerWithId(r.id, 1, {{r.oids[0].c_str(), exception(PMS_NO_SUCH_OBJECT)},
                                       {r.oids[1].c_str(), exception(PMS_NO_SUCH_INSTANCE)}});
       }, PMC_OK, -1, -1, PMC_OK, "untouched"},
      {"a value and endOfMibView", [&](const Request& r) {
         return AnswerWithId(r.id, 1, {{r.oids[0].c_str(), integer(8)}, {r.oids[1].c_str(), exception(PMS_END_OF_MIB_VIEW)}});
       }, PMC_OK, 8, -1, PMC_OK, "8"},
      {"no bindings", [&](const Request& r) { return AnswerWithId(r.id, 0, {}); }, PMC_E_NODATA, 11, 22, PMC_E_NODATA, "untouched"},
      {"one binding of two", [&](const Request& r) { return AnswerWithId(r.id, 0, {{r.oids[0].c_str(), integer(3)}}); },
       PMC_E_NODATA, 3, 22, PMC_OK, "3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The text is read alone; the answer has the same bindings.
    Responder agent([&](const Request& r) {
      // The text read asks for one OID, while most of the answers name `oids[1]`. The added OID
      // keeps that index valid and gives both reads an answer of the same shape, of which the text
      // form uses the first binding.
      Request two = r;
      if (two.oids.size() < 2) two.oids.push_back("1.3.6.1.2.1.1.6.0");
      return std::vector<Reply>{{c.answer(two)}};
    });
    Own<IPmcGetData> pair(pmc_create_get_data(nullptr));
    ASSERT_EQ(pair->init("127.0.0.1", IPmcNetworkAddress::kIPv4, agent.port(), 0, kNoUsm, 500, 0, 0), PMC_OK);
    ASSERT_EQ(pair->add_oid_string("1.3.6.1.2.1.25.2.2", true), PMC_OK);
    ASSERT_EQ(pair->add_oid_string("1.3.6.1.2.1.1.5", true), PMC_OK);
    std::int32_t values[2] = {11, 22};
    EXPECT_EQ(pair->get_data(values, 2), c.status);
    EXPECT_EQ(values[0], c.first);
    EXPECT_EQ(values[1], c.second);
    Own<IPmcGetData> single(pmc_create_get_data(nullptr));
    ASSERT_EQ(single->init("127.0.0.1", IPmcNetworkAddress::kIPv4, agent.port(), 0, kNoUsm, 500, 0, 0), PMC_OK);
    ASSERT_EQ(single->add_oid_string("1.3.6.1.2.1.1.5", true), PMC_OK);
    char buffer[PMC_GET_DATA_TEXT_SIZE] = "untouched";
    EXPECT_EQ(single->get_data(buffer), c.text_status);
    EXPECT_STREQ(buffer, c.text);
  }
}

// A walk of the input tray table's second column (SNMPv1, no retries) from
// a scripted agent on loopback, into `rows`.
PmcStatus WalkColumn(std::uint16_t port, std::int32_t timeout, IPmsPduList* rows) {
  Own<IPmcGetData> data(pmc_create_get_data(nullptr));
  PmcStatus s = data->init("127.0.0.1", IPmcNetworkAddress::kIPv4, port, 0, kNoUsm, timeout, 0, 0);
  // Each step runs only if the one before it succeeded, so the status returned is that of the
  // first failure.
  if (s == PMC_OK) s = data->add_oid_string("1.3.6.1.2.1.43.8.2.1.2", false);
  if (s == PMC_OK) s = data->get_data(rows, "1.3.6.1.2.1.43.8.2.1.2");
  return s;
}

// An agent that answers every GetNext with the OID it was asked for (or an
// earlier one) inside the table would keep a walk going for ever.
TEST_F(Components, AWalkEndsWhenTheAgentDoesNotAdvance) {
  struct Case {
    const char* name;
    std::function<std::vector<Reply>(const Request&)> script;
    size_t rows;
  } cases[] = {
      {"the same OID again", [](const Request& r) {
         // The first answer lies beyond the column asked for and counts as a row. The second
         // request asks for what follows that row and gets the same OID back, so the walk stops
         // with one row after two requests.
         return std::vector<Reply>{{AnswerWithId(r.id, 0, {{"1.3.6.1.2.1.43.8.2.1.2.1.1", pms_create_value_by_int(1, PMS_INTEGER32, nullptr)}})}};
       }, 1},
      {"endOfMibView with the OID asked", [](const Request& r) {
         return std::vector<Reply>{{AnswerWithId(r.id, 1, {{r.oids[0].c_str(), pms_create_value(PMS_END_OF_MIB_VIEW, nullptr)}})}};
       }, 0},
      {"noSuchName echoing the request", [](const Request& r) {
         return std::vector<Reply>{{AnswerWithId(r.id, 0, {{r.oids[0].c_str(), nullptr}}, 2, 1)}};
       }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Responder agent(c.script);
    Own<IPmsPduList> list(pms_create_pdu_list(nullptr));
    ASSERT_EQ(WalkColumn(agent.port(), 500, list.get()), PMC_OK);
    EXPECT_EQ(list->get_count(), c.rows);
    // The row count alone would not show how long the walk went on asking; this bound does.
    EXPECT_LE(agent.requests().size(), 2u);
  }
}

// The rows of a walk share one socket: what else reaches it while a row
// waits for its answer is dropped, so the walk reads every row once, in
// order. A second copy of each answer comes after the next row was asked
// (it carries the earlier request-id); an answer from another host or port
// carries the right request-id but would end the walk.
TEST_F(Components, AWalkTakesEachRowsOwnAnswerAndDropsLateAndForeignOnes) {
  // Static, so `next_row` can use the table with an empty capture list.
  static const char* const kRows[] = {"1.3.6.1.2.1.43.8.2.1.2.1.1", "1.3.6.1.2.1.43.8.2.1.2.1.2",
                                      "1.3.6.1.2.1.43.8.2.1.2.1.3", "1.3.6.1.2.1.43.8.2.1.2.1.4"};
  // The agent's answer to a GetNext: the row after the one asked, or the
  // next column's first object after the last row.
  auto next_row = [](const Request& r) {
    size_t at = 0;
    while (at < 4 && r.oids[0] != kRows[at]) ++at;
    // Asked for the column itself, the search finds no match and the answer is row 0 with value
    // 10. Asked for `kRows[1]`, it is `kRows[2]` with value 12. Asked for `kRows[3]`, `at` becomes
    // 4, so the name is taken from the next column and the walk ends.
    at = r.oids[0] == "1.3.6.1.2.1.43.8.2.1.2" ? 0 : at + 1;
    const char* name = at < 4 ? kRows[at] : "1.3.6.1.2.1.43.8.2.1.3.1.1";
    return AnswerWithId(r.id, 0, {{name, pms_create_value_by_int(static_cast<std::int32_t>(10 + at), PMS_INTEGER32, nullptr)}});
  };
  auto past_the_table = [](const Request& r) {
    return AnswerWithId(r.id, 0, {{"1.3.6.1.2.1.43.8.2.1.3.1.1", pms_create_value_by_int(666, PMS_INTEGER32, nullptr)}});
  };
  struct Case {
    const char* name;
    std::function<std::vector<Reply>(const Request&)> script;
  } cases[] = {
      {"each answer again, late", [&](const Request& r) {
         return std::vector<Reply>{{next_row(r)}, {next_row(r), false, {}, 30}};
       }},
      {"another host first", [&](const Request& r) {
         // The foreign answer is listed ahead of the real one, so the walk meets it first. Taken
         // as the answer to the first request, it would leave the walk without any rows.
         return std::vector<Reply>{{past_the_table(r), false, "127.0.0.2"}, {next_row(r)}};
       }},
      {"another port of the agent's host first", [&](const Request& r) {
         return std::vector<Reply>{{past_the_table(r), true}, {next_row(r)}};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Responder agent(c.script);
    Own<IPmsPduList> rows(pms_create_pdu_list(nullptr));
    ASSERT_EQ(WalkColumn(agent.port(), 1000, rows.get()), PMC_OK);
    std::vector<std::string> read;
    IPmcListPosition* at = rows->begin(nullptr);
    for (IPmsPdu* row; (row = rows->get_at(at)) != nullptr; rows->next(at))
      read.push_back(TextOf(row->get_varbinds()->get_at(0)->get_oid()) + "=" +
                     TextOf(row->get_varbinds()->get_at(0)->get_value()));
    rows->end(at);
    EXPECT_EQ(read, (std::vector<std::string>{"1.3.6.1.2.1.43.8.2.1.2.1.1=10", "1.3.6.1.2.1.43.8.2.1.2.1.2=11",
                                              "1.3.6.1.2.1.43.8.2.1.2.1.3=12", "1.3.6.1.2.1.43.8.2.1.2.1.4=13"}));
    // The requests name the column and then each of the four rows, and the last of them is
    // answered from the next column. A dropped datagram must not cause a further request, or the
    // count would be higher.
    EXPECT_EQ(agent.requests().size(), 5u) << "one GetNext per row and one past the table";
  }
}

}  // namespace
