// The request session of SNMPv1 and SNMPv2c and the session dispatcher,
// against a scripted loopback responder: retries and time-outs, answers
// matched by sender and request-id, malformed and foreign datagrams,
// fragmentation on tooBig and on oversized requests with the answers merged
// back, and the collection of broadcast answers one per agent.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "net/PmcNetworkAddress.h"
#include "agents.h"
#include "responder.h"
#include "sandbox.h"
#include "snmp/PmsSession.h"
#include "snmp/SessionDispatcher.h"
#include "support.h"

namespace {

using namespace dqtest;
using namespace std::chrono_literals;

Own<IPmsSnmpTarget> Target(const char* host, std::uint16_t port, std::int32_t timeout, std::int32_t retries,
                           std::int32_t version = PMS_SNMP_V1, std::uint64_t max_size = 1400) {
  Own<IPmsSnmpTarget> target = Community(version, "public", max_size);
  target->set_timeout(timeout);
  target->set_retries(retries);
  std::int32_t protocol = std::string(host).find(':') != std::string::npos ? IPmcNetworkAddress::kIPv6
                                                                           : IPmcNetworkAddress::kIPv4;
  PmcStatus s = PMC_OK;
  IPmcNetworkAddress* address = pmc_create_network_address_by_protocol(host, protocol, port, &s);
  EXPECT_EQ(s, PMC_OK);
  EXPECT_EQ(target->set_address(address), PMC_OK);
  address->release();
  return target;
}

// A GetRequest for `count` columns of the input tray table.
Own<IPmsPdu> GetPdu(int count) {
  Own<IPmsPdu> pdu = Pdu(PMS_PDU_GET, 0, {});
  for (int i = 1; i <= count; ++i)
    pdu->add_varbind(pms_create_oid_by_text(("1.3.6.1.2.1.43.8.2.1." + std::to_string(i) + ".1.1").c_str(), nullptr),
                     nullptr);
  return pdu;
}

std::vector<std::string> Texts(IPmsPdu* pdu) {
  std::vector<std::string> out;
  IPmsVarBindList* list = pdu->get_varbinds();
  for (size_t i = 0; list && i < list->get_count(); ++i)
    out.push_back(TextOf(list->get_at(i)->get_oid()) + "=" + TextOf(list->get_at(i)->get_value()));
  return out;
}

class Session : public pal::test::SandboxTest {
 protected:
  void SetUp() override { session_.reset(pms_create_request_session(nullptr)); }
  Own<IPmsSession> session_;
};

TEST_F(Session, WithoutAnAgentEveryTrySendsTheSameMessageThenItTimesOut) {
  Responder silent([](const Request&) { return std::vector<Reply>{}; });
  Own<IPmsSnmpTarget> target = Target(silent.host(), silent.port(), 100, 2);
  Own<IPmsPdu> pdu = GetPdu(1);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(session_->send_sync(pdu.get(), target.get()), PMS_E_NO_ANSWER);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 290ms);
  std::vector<Request> seen = silent.requests();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].raw, seen[1].raw);
  EXPECT_EQ(seen[1].raw, seen[2].raw);
}

TEST_F(Session, TimesThatCannotGiveAnAnswerAreRefusedWithNothingSent) {
  struct Case {
    std::int32_t timeout, retries;
  } cases[] = {{0, 1}, {-5, 1}, {100, -1}, {100, -2}};
  Responder agent([](const Request& r) { return std::vector<Reply>{{EchoNumbers(r, 1)}}; });
  for (const Case& c : cases) {
    SCOPED_TRACE("timeout " + std::to_string(c.timeout) + ", retries " + std::to_string(c.retries));
    Own<IPmsSnmpTarget> target = Target(agent.host(), agent.port(), c.timeout, c.retries);
    Own<IPmsPdu> pdu = GetPdu(1);
    EXPECT_EQ(session_->send_sync(pdu.get(), target.get()), PMC_E_ARG);
    IPmsSnmpPacketList* list = nullptr;
    EXPECT_EQ(session_->send_broad_cast_sync(pdu.get(), target.get(), &list), PMC_E_ARG);
    EXPECT_EQ(list, nullptr);
  }
  std::this_thread::sleep_for(50ms);
  EXPECT_TRUE(agent.requests().empty());
}

// Datagrams sent before the right answer within one try; the right answer
// must still be taken, whatever came first.
TEST_F(Session, OnlyTheAnswerOfTheAgentAskedWithTheRequestIdSentIsTaken) {
  struct Case {
    const char* name;
    std::function<Reply(const Request&)> noise;
  } cases[] = {
      {"another request-id", [](const Request& r) { return Reply{AnswerWithId(r.id + 1, 0, {{"1.3.6.1.2.1.1.5.0", nullptr}})}; }},
      {"another port of the same host", [](const Request& r) { return Reply{EchoNumbers(r, 666), true}; }},
      {"another loopback host", [](const Request& r) { return Reply{EchoNumbers(r, 666), false, "127.0.0.2"}; }},
      {"a request, not a response",
       [](const Request& r) { return Reply{AnswerWithId(r.id, 0, {{"1.3.6.1.2.1.1.5.0", nullptr}}, 0, 0, PMS_PDU_GET)}; }},
      {"a truncated message", [](const Request& r) {
         Bytes bytes = EchoNumbers(r, 666);
         bytes.resize(bytes.size() - 3);
         return Reply{bytes};
       }},
      {"garbage", [](const Request&) { return Reply{Hex("30 82 ff ff 02 01")}; }},
      {"an empty datagram", [](const Request&) { return Reply{Bytes{}}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Responder agent([&](const Request& r) { return std::vector<Reply>{c.noise(r), {EchoNumbers(r, 10)}}; });
    Own<IPmsSnmpTarget> target = Target(agent.host(), agent.port(), 1000, 0);
    Own<IPmsPdu> pdu = GetPdu(2);
    ASSERT_EQ(session_->send_sync(pdu.get(), target.get()), PMC_OK);
    EXPECT_EQ(pdu->get_type(), PMS_PDU_RESPONSE);
    EXPECT_EQ(Texts(pdu.get()), (std::vector<std::string>{"1.3.6.1.2.1.43.8.2.1.1.1.1=10", "1.3.6.1.2.1.43.8.2.1.2.1.1=11"}));
    ASSERT_NE(target->get_address(), nullptr);
    EXPECT_STREQ(target->get_address()->get_address_text(), "127.0.0.1");
    EXPECT_EQ(target->get_address()->get_port(), agent.port());
  }
}

TEST_F(Session, WhenOnlyDroppedDatagramsCameTheLastOneNamesTheFailure) {
  struct Case {
    const char* name;
    std::function<Reply(const Request&)> only;
    PmcStatus expected;
  } cases[] = {
      {"another request-id", [](const Request& r) { return Reply{AnswerWithId(r.id - 1, 0, {{"1.3.6.1.2.1.1.5.0", nullptr}})}; },
       PMS_E_FOREIGN},
      {"undecodable with the right id", [](const Request& r) {
         // Header readable, binding list broken.
         Bytes good = EchoNumbers(r, 1);
         good[good.size() - 1] = 0xff;
         good[good.size() - 3] = 0x7f;
         return Reply{good};
       },
       PMC_E_DECODE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Responder agent([&](const Request& r) { return std::vector<Reply>{c.only(r)}; });
    Own<IPmsSnmpTarget> target = Target(agent.host(), agent.port(), 150, 0);
    Own<IPmsPdu> pdu = GetPdu(1);
    PmcStatus s = session_->send_sync(pdu.get(), target.get());
    // The try ends by time-out after the datagram was dropped.
    EXPECT_TRUE(s == c.expected || s == PMS_E_NO_ANSWER) << s;
    EXPECT_EQ(pdu->get_type(), PMS_PDU_GET) << "the request stays as it was";
  }
}

// The receive buffer holds 2048 bytes; a larger datagram fails the receive
// as on Windows, and that failure ends the exchange.
TEST_F(Session, ADatagramLargerThanTheReceiveBufferFailsTheExchange) {
  Responder agent([](const Request&) { return std::vector<Reply>{{Bytes(PMS_RECEIVE_SIZE + 1, 0x30)}}; });
  Own<IPmsSnmpTarget> target = Target(agent.host(), agent.port(), 500, 2);
  Own<IPmsPdu> pdu = GetPdu(1);
  EXPECT_EQ(session_->send_sync(pdu.get(), target.get()), -204);
  EXPECT_EQ(agent.requests().size(), 1u) << "a receive failure is not retried";
}

TEST_F(Session, DuplicateAnswersAreHarmless) {
  Responder agent([](const Request& r) {
    Bytes answer = EchoNumbers(r, 5);
    return std::vector<Reply>{{answer}, {answer}, {answer}};
  });
  Own<IPmsSnmpTarget> target = Target(agent.host(), agent.port(), 500, 1);
  for (int round = 0; round < 2; ++round) {
    Own<IPmsPdu> pdu = GetPdu(1);
    ASSERT_EQ(session_->send_sync(pdu.get(), target.get()), PMC_OK);
    EXPECT_EQ(Texts(pdu.get()), (std::vector<std::string>{"1.3.6.1.2.1.43.8.2.1.1.1.1=5"}));
  }
  std::vector<Request> seen = agent.requests();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_NE(seen[0].id, seen[1].id) << "each exchange has its own request-id";
}

// Answers tooBig to requests of more than `limit` bindings; else echoes
// numbers counted from the first binding's column.
std::vector<Reply> TooBigAbove(const Request& r, size_t limit) {
  if (r.oids.size() > limit) return {{AnswerWithId(r.id, 0, {{"1.3.6.1.2.1.1.5.0", nullptr}}, 1, 0)}};
  int column = std::stoi(r.oids[0].substr(std::string("1.3.6.1.2.1.43.8.2.1.").size()));
  return {{EchoNumbers(r, column * 100)}};
}

TEST_F(Session, AnAnswerTooBigSplitsTheRequestAndMergesTheAnswersInOrder) {
  Responder agent([](const Request& r) { return TooBigAbove(r, 3); });
  Own<IPmsSnmpTarget> target = Target(agent.host(), agent.port(), 500, 0);
  Own<IPmsPdu> pdu = GetPdu(5);
  ASSERT_EQ(session_->send_sync(pdu.get(), target.get()), PMC_OK);
  EXPECT_EQ(Texts(pdu.get()), (std::vector<std::string>{
                                  "1.3.6.1.2.1.43.8.2.1.1.1.1=100", "1.3.6.1.2.1.43.8.2.1.2.1.1=101",
                                  "1.3.6.1.2.1.43.8.2.1.3.1.1=102", "1.3.6.1.2.1.43.8.2.1.4.1.1=400",
                                  "1.3.6.1.2.1.43.8.2.1.5.1.1=401"}));
  std::vector<Request> seen = agent.requests();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].oids.size(), 5u);
  EXPECT_EQ(seen[1].oids.size(), 3u);
  EXPECT_EQ(seen[2].oids.size(), 2u);
  EXPECT_NE(seen[1].id, seen[0].id);
  EXPECT_NE(seen[2].id, seen[1].id);
}

TEST_F(Session, AOneBindingRequestAnsweredTooBigCannotBeSplit) {
  Responder agent([](const Request& r) { return TooBigAbove(r, 0); });
  Own<IPmsSnmpTarget> target = Target(agent.host(), agent.port(), 500, 0);
  Own<IPmsPdu> pdu = GetPdu(2);
  EXPECT_EQ(session_->send_sync(pdu.get(), target.get()), PMS_E_NO_SPLIT);
}

TEST_F(Session, TheFirstFragmentErrorNamesTheBindingOfTheMergedAnswer) {
  Responder agent([](const Request& r) -> std::vector<Reply> {
    if (r.oids.size() > 3) return TooBigAbove(r, 3);
    if (r.oids[0] == "1.3.6.1.2.1.43.8.2.1.4.1.1")
      return {{AnswerWithId(r.id, 0, {{"1.3.6.1.2.1.43.8.2.1.4.1.1", nullptr}, {"1.3.6.1.2.1.43.8.2.1.5.1.1", nullptr},
                                      {"1.3.6.1.2.1.43.8.2.1.6.1.1", nullptr}}, 2, 1)}};
    return {{EchoNumbers(r, 0)}};
  });
  Own<IPmsSnmpTarget> target = Target(agent.host(), agent.port(), 500, 0);
  Own<IPmsPdu> pdu = GetPdu(6);
  ASSERT_EQ(session_->send_sync(pdu.get(), target.get()), PMC_OK);
  EXPECT_EQ(pdu->get_error_status(), 2);
  EXPECT_EQ(pdu->get_error_index(), 4);
  EXPECT_EQ(pdu->get_varbinds()->get_count(), 6u);
}

TEST_F(Session, ARequestTooLargeForOneMessageGoesOutInFragmentsThatFit) {
  Responder agent([](const Request& r) { return std::vector<Reply>{{EchoNumbers(r, 0)}}; });
  constexpr std::uint64_t kMaxSize = 120;
  Own<IPmsSnmpTarget> target = Target(agent.host(), agent.port(), 500, 0, PMS_SNMP_V1, kMaxSize);
  Own<IPmsPdu> pdu = GetPdu(7);
  // The bindings that fit one message, as the codec counts them.
  Bytes unused;
  size_t fitted = 0;
  ASSERT_EQ(Encode(GetPdu(7).get(), target.get(), &unused, &fitted), PMC_E_TOOBIG);
  ASSERT_GT(fitted, 0u);
  ASSERT_LT(fitted, 7u);
  ASSERT_EQ(session_->send_sync(pdu.get(), target.get()), PMC_OK);
  std::vector<Request> seen = agent.requests();
  // Split into ceil(7 / fitted) fragments, the larger ones first.
  const size_t n = (7 + fitted - 1) / fitted;
  ASSERT_EQ(seen.size(), n);
  for (size_t i = 0; i < n; ++i) EXPECT_EQ(seen[i].oids.size(), 7 / n + (i < 7 % n ? 1 : 0)) << i;
  std::vector<std::string> asked;
  for (const Request& r : seen) {
    EXPECT_LE(r.raw.size(), kMaxSize);
    asked.insert(asked.end(), r.oids.begin(), r.oids.end());
  }
  ASSERT_EQ(asked.size(), 7u);
  std::vector<std::string> answered = Texts(pdu.get());
  ASSERT_EQ(answered.size(), 7u);
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(answered[i].substr(0, answered[i].find('=')), asked[i]);
}

TEST_F(Session, ABroadcastKeepsOneAnswerPerAgentInOrderOfFirstAnswer) {
  // Two agents answering every try, one of them twice per try; a third
  // datagram carries another request-id and a fourth comes from another port.
  Responder agents([](const Request& r) {
    return std::vector<Reply>{{EchoNumbers(r, 2), false, "127.0.0.2"},
                              {EchoNumbers(r, 3), false, "127.0.0.3"},
                              {EchoNumbers(r, 2), false, "127.0.0.2"},
                              {AnswerWithId(r.id + 7, 0, {{"1.3.6.1.2.1.1.2.0", nullptr}}), false, "127.0.0.4"},
                              {EchoNumbers(r, 5), true}};
  });
  Own<IPmsSnmpTarget> target = Target(agents.host(), agents.port(), 200, 1);
  Own<IPmsPdu> pdu = GetPdu(1);
  IPmsSnmpPacketList* raw = nullptr;
  ASSERT_EQ(session_->send_broad_cast_sync(pdu.get(), target.get(), &raw), PMC_OK);
  Own<IPmsSnmpPacketList> list(raw);
  ASSERT_NE(list, nullptr);
  std::vector<std::string> found;
  IPmcListPosition* at = list->begin(nullptr);
  for (IPmsSnmpPacket* p; (p = list->get_at(at)) != nullptr; list->next(at)) {
    found.push_back(std::string(p->get_target()->get_address()->get_address_text()) + " " +
                    Texts(p->get_pdu()).at(0));
  }
  list->end(at);
  EXPECT_EQ(found, (std::vector<std::string>{"127.0.0.2 1.3.6.1.2.1.43.8.2.1.1.1.1=2",
                                             "127.0.0.3 1.3.6.1.2.1.43.8.2.1.1.1.1=3"}));
  std::vector<Request> seen = agents.requests();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].raw, seen[1].raw) << "every try sends the same message";
}

TEST(BroadcastSource, IpxAnswersComeFromTheDestinationsNetworkUnlessItIsTheLocalOne) {
  struct Case {
    const char* destination;
    std::int32_t protocol;
    const char* source;
    bool kept;
  } cases[] = {
      {"0000000A:FFFFFFFFFFFF", IPmcNetworkAddress::kIPX, "0000000A:0080C7A1B2C3", true},
      {"0000000A:FFFFFFFFFFFF", IPmcNetworkAddress::kIPX, "0000000B:0080C7A1B2C3", false},
      {"00000000:FFFFFFFFFFFF", IPmcNetworkAddress::kIPX, "0000000B:0080C7A1B2C3", true},
      {"127.255.255.255", IPmcNetworkAddress::kIPv4, "10.0.0.1", true},
      {"ff02::1", IPmcNetworkAddress::kIPv6, "fe80::1", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.destination) + " from " + c.source);
    PmcStatus s = PMC_OK;
    Own<IPmcNetworkAddress> to(pmc_create_network_address_by_protocol(c.destination, c.protocol, 161, &s));
    ASSERT_EQ(s, PMC_OK);
    Own<IPmcNetworkAddress> from(pmc_create_network_address_by_protocol(c.source, c.protocol, 161, &s));
    ASSERT_EQ(s, PMC_OK);
    EXPECT_EQ(pms_is_acceptable_source(to.get(), from.get()), c.kept);
  }
}

TEST_F(Session, ABroadcastThatHearsNothingSucceedsWithAnEmptyList) {
  Responder silent([](const Request&) { return std::vector<Reply>{}; });
  Own<IPmsSnmpTarget> target = Target(silent.host(), silent.port(), 50, 0);
  Own<IPmsPdu> pdu = GetPdu(1);
  IPmsSnmpPacketList* raw = nullptr;
  ASSERT_EQ(session_->send_broad_cast_sync(pdu.get(), target.get(), &raw), PMC_OK);
  Own<IPmsSnmpPacketList> list(raw);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->get_count(), 0u);
}

TEST_F(Session, WorksOverIPv6Loopback) {
  Responder agent([](const Request& r) { return std::vector<Reply>{{EchoNumbers(r, 6)}}; }, true);
  Own<IPmsSnmpTarget> target = Target("::1", agent.port(), 500, 0, PMS_SNMP_V2C);
  Own<IPmsPdu> pdu = GetPdu(1);
  ASSERT_EQ(session_->send_sync(pdu.get(), target.get()), PMC_OK);
  EXPECT_EQ(Texts(pdu.get()), (std::vector<std::string>{"1.3.6.1.2.1.43.8.2.1.1.1.1=6"}));
  EXPECT_EQ(agent.requests().at(0).version, PMS_SNMP_V2C);
}

TEST_F(Session, RequestsLeaveFromTheTargetsLocalPortWhenItHasOne) {
  Responder agent([](const Request& r) { return std::vector<Reply>{{EchoNumbers(r, 1)}}; });
  std::uint16_t fixed = FreeLoopbackPort();
  Own<IPmsSnmpTarget> fixed_port = Target(agent.host(), agent.port(), 500, 0);
  fixed_port->set_local_port(fixed);
  for (int i = 0; i < 2; ++i) {
    Own<IPmsPdu> pdu = GetPdu(1);
    ASSERT_EQ(session_->send_sync(pdu.get(), fixed_port.get()), PMC_OK);
  }
  std::vector<Request> seen = agent.requests();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].source_port, fixed);
  EXPECT_EQ(seen[1].source_port, fixed);
}

// The rows of a walk go out over one socket; the answer to a request that
// timed out arrives while the session already waits for its next exchange,
// carries the earlier request-id and is dropped, and the next exchange takes
// its own answer that comes after it.
TEST_F(Session, ALateAnswerToAnEarlierExchangeNeverReachesTheNext) {
  Responder agent([](const Request& r) {
    if (r.number == 0) return std::vector<Reply>{Reply{EchoNumbers(r, 1), false, {}, 200}};
    return std::vector<Reply>{Reply{EchoNumbers(r, 2), false, {}, 150}};
  });
  Own<IPmsSnmpTarget> first = Target(agent.host(), agent.port(), 100, 0);
  Own<IPmsPdu> pdu = GetPdu(1);
  ASSERT_EQ(session_->send_sync(pdu.get(), first.get()), PMS_E_NO_ANSWER);

  LogCapture log;
  Own<IPmsSnmpTarget> second = Target(agent.host(), agent.port(), 1000, 0);
  pdu = GetPdu(1);
  ASSERT_EQ(session_->send_sync(pdu.get(), second.get()), PMC_OK);
  EXPECT_EQ(Texts(pdu.get()), (std::vector<std::string>{"1.3.6.1.2.1.43.8.2.1.1.1.1=2"}));
  std::vector<Request> seen = agent.requests();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].source_port, seen[0].source_port) << "one socket serves the exchanges one after the other";
  bool dropped = false;
  for (const std::string& m : log.messages()) dropped |= m.find("request id not match") != std::string::npos;
  EXPECT_TRUE(dropped) << "the late answer came and was dropped";
}

// A socket whose receive failed is closed; the next exchange opens another.
TEST_F(Session, AfterASocketFailureTheNextExchangeHasANewSocket) {
  Responder agent([](const Request& r) {
    if (r.number == 0) return std::vector<Reply>{{Bytes(PMS_RECEIVE_SIZE + 1, 0x30)}};
    return std::vector<Reply>{{EchoNumbers(r, 3)}};
  });
  Own<IPmsSnmpTarget> target = Target(agent.host(), agent.port(), 500, 0);
  Own<IPmsPdu> pdu = GetPdu(1);
  ASSERT_EQ(session_->send_sync(pdu.get(), target.get()), -204);
  pdu = GetPdu(1);
  ASSERT_EQ(session_->send_sync(pdu.get(), target.get()), PMC_OK);
  EXPECT_EQ(Texts(pdu.get()), (std::vector<std::string>{"1.3.6.1.2.1.43.8.2.1.1.1.1=3"}));
  std::vector<Request> seen = agent.requests();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_NE(seen[1].source_port, seen[0].source_port);
}

TEST_F(Session, MissingArgumentsAreRefused) {
  Own<IPmsPdu> pdu = GetPdu(1);
  Own<IPmsSnmpTarget> no_address = Community(PMS_SNMP_V1, "public");
  no_address->set_timeout(100);
  IPmsSnmpPacketList* list = nullptr;
  EXPECT_EQ(session_->send_sync(nullptr, no_address.get()), PMC_E_ARG);
  EXPECT_EQ(session_->send_sync(pdu.get(), nullptr), PMC_E_ARG);
  EXPECT_EQ(session_->send_sync(pdu.get(), no_address.get()), PMC_E_ARG);
  EXPECT_EQ(session_->send_sync(static_cast<IPmsSnmpPacket*>(nullptr)), PMC_E_ARG);
  EXPECT_EQ(session_->send_broad_cast_sync(pdu.get(), no_address.get(), &list), PMC_E_ARG);
  EXPECT_EQ(session_->send_broad_cast_sync(pdu.get(), no_address.get(), nullptr), PMC_E_ARG);
}

// ---- dispatcher ----------------------------------------------------------------

// A stand-in session that counts what the dispatcher does with it.
struct Counts {
  int created = 0, released = 0, calls = 0;
};
Counts g_usm, g_community;

template <Counts* counts>
class FakeSession final : public IPmsSession {
 public:
  void release() override {
    ++counts->released;
    delete this;
  }
  PmcStatus send_sync(IPmsPdu*, IPmsSnmpTarget*) override { return ++counts->calls, -77; }
  PmcStatus send_sync(IPmsSnmpPacket*) override { return ++counts->calls, -77; }
  PmcStatus send_broad_cast_sync(IPmsSnmpPacket*, IPmsSnmpPacketList**) override { return ++counts->calls, -77; }
  PmcStatus send_broad_cast_sync(IPmsPdu*, IPmsSnmpTarget*, IPmsSnmpPacketList**) override {
    return ++counts->calls, -77;
  }
};

template <Counts* counts>
IPmsSession* MakeFake(PmcStatus* status) {
  ++counts->created;
  PmcSetStatus(status, PMC_OK);
  return new FakeSession<counts>;
}

class Dispatcher : public pal::test::SandboxTest {
 protected:
  void SetUp() override { g_usm = g_community = Counts{}; }
  void TearDown() override {
    pms_set_usm_session_factory(nullptr);
    pms_set_community_session_factory(nullptr);
  }
};

TEST_F(Dispatcher, TargetsWhoseKindAndVersionDoNotMatchAreRefused) {
  Own<IPmsSession> dispatcher(pms_create_session_dispatcher(nullptr));
  Own<IPmsPdu> pdu = GetPdu(1);
  struct Case {
    std::int32_t kind, version;
  } cases[] = {{PMS_TARGET_COMMUNITY, PMS_SNMP_V3}, {PMS_TARGET_COMMUNITY, -1}, {PMS_TARGET_USM, PMS_SNMP_V2C},
               {PMS_TARGET_USM, PMS_SNMP_V1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.version));
    Own<IPmsSnmpTarget> target(c.kind == PMS_TARGET_USM ? pms_create_usm_target(nullptr)
                                                        : pms_create_community_target(nullptr));
    target->set_version(c.version);
    EXPECT_EQ(dispatcher->send_sync(pdu.get(), target.get()), PMC_E_ARG);
  }
  Own<IPmsSnmpPacket> empty(pms_create_snmp_packet(nullptr));
  IPmsSnmpPacketList* list = nullptr;
  EXPECT_EQ(dispatcher->send_sync(empty.get()), PMC_E_ARG) << "a packet without target";
  EXPECT_EQ(dispatcher->send_broad_cast_sync(empty.get(), &list), PMC_E_ARG);
}

TEST_F(Dispatcher, CreatesEachSessionOnceAndReleasesBoth) {
  Own<IPmsPdu> pdu = GetPdu(1);
  Own<IPmsSnmpTarget> usm(pms_create_usm_target(nullptr));
  usm->set_version(PMS_SNMP_V3);
  {
    Own<IPmsSession> dispatcher(pms_create_session_dispatcher(nullptr));
    pms_set_usm_session_factory(&MakeFake<&g_usm>);
    EXPECT_EQ(dispatcher->send_sync(pdu.get(), usm.get()), -77);
    IPmsSnmpPacketList* list = nullptr;
    EXPECT_EQ(dispatcher->send_broad_cast_sync(pdu.get(), usm.get(), &list), -77);
    EXPECT_EQ(g_usm.created, 1);
    EXPECT_EQ(g_usm.calls, 2);

    Responder agent([](const Request& r) { return std::vector<Reply>{{EchoNumbers(r, 1)}}; });
    Own<IPmsSnmpTarget> community = Target(agent.host(), agent.port(), 500, 0);
    EXPECT_EQ(dispatcher->send_sync(pdu.get(), community.get()), PMC_OK);
    Own<IPmsPdu> again = GetPdu(1);
    EXPECT_EQ(dispatcher->send_sync(again.get(), community.get()), PMC_OK);
  }
  EXPECT_EQ(g_usm.released, 1);
}

TEST_F(Dispatcher, OneCommunitySessionServesEveryCommunityCallAndARefusedTargetMakesNone) {
  pms_set_community_session_factory(&MakeFake<&g_community>);
  pms_set_usm_session_factory(&MakeFake<&g_usm>);
  Own<IPmsPdu> pdu = GetPdu(1);
  {
    Own<IPmsSession> dispatcher(pms_create_session_dispatcher(nullptr));
    Own<IPmsSnmpTarget> refused = Community(PMS_SNMP_V3, "public");
    EXPECT_EQ(dispatcher->send_sync(pdu.get(), refused.get()), PMC_E_ARG);
    EXPECT_EQ(g_community.created + g_usm.created, 0);

    Own<IPmsSnmpTarget> v1 = Community(PMS_SNMP_V1, "public");
    Own<IPmsSnmpTarget> v2c = Community(PMS_SNMP_V2C, "private");
    EXPECT_EQ(dispatcher->send_sync(pdu.get(), v1.get()), -77);
    IPmsSnmpPacketList* list = nullptr;
    EXPECT_EQ(dispatcher->send_broad_cast_sync(pdu.get(), v2c.get(), &list), -77);
    EXPECT_EQ(g_community.created, 1);
    EXPECT_EQ(g_community.calls, 2);
    EXPECT_EQ(g_usm.created, 0);
  }
  EXPECT_EQ(g_community.released, 1);
}

}  // namespace
