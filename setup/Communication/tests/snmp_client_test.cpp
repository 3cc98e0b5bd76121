// The engine's SNMPv1 client: the request it sends (byte for byte, and as
// tshark reads it), the answers it takes from scripted agents and from the
// simulated printers of a test network, and its BER decoder's refusals.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "agents.h"
#include "net/SnmpClient.h"
#include "net_peers.h"
#include "netns.h"
#include "printer_network.h"
#include "sandbox.h"
#include "devquery/tests/support.h"

namespace setupengine::test {
namespace {

using dqtest::Bytes;
using dqtest::Cat;
using dqtest::Hex;
using dqtest::Int;
using dqtest::OidBytes;
using dqtest::Octets;
using dqtest::Tlv;

// Built from the iterators and not from a C string, because the datagrams contain zero bytes. The
// scripted agent takes and returns its datagrams as strings.
std::string Str(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Builds an SNMPv1 GetResponse from the inside out, since each BER length covers what it encloses:
// name and value form a binding, the binding sits in a list, the list follows request id, error
// status and error index in the PDU (tag 0xA2), and version 0 and the community precede the PDU.
// The value must come already encoded with its own tag, which lets a test answer with another type
// than the one requested.
Bytes Response(std::int32_t id, const std::string& oid, const Bytes& value, std::int32_t errorStatus = 0,
               std::int32_t errorIndex = 0, const std::string& community = "public") {
  Bytes binding = Tlv(0x30, Cat({OidBytes(oid), value}));
  Bytes pdu = Tlv(0xA2, Cat({Int(id), Int(errorStatus), Int(errorIndex), Tlv(0x30, binding)}));
  return Tlv(0x30, Cat({Int(0), Octets(community), pdu}));
}

// The system's object identifier in the standard MIB, an OBJECT IDENTIFIER value, tag 6.
const char kSysObjectId[] = "1.3.6.1.2.1.1.2.0";
// The physical address of interface 1 in the standard MIB, an OCTET STRING value, tag 4.
const char kIfPhysAddress[] = "1.3.6.1.2.1.2.2.1.6.1";

class SnmpClientTest : public pal::test::SandboxTest {};

// A namespace with loopback only, where port 161 is the test's own.
struct LoopbackNet {
  // A single namespace, so the tests run their code in it as number 0. Making it can fail, which
  // is why each test asserts made() before using it.
  dqtest::NetNamespaces net{{"s"}, "true"};
};

TEST_F(SnmpClientTest, TheSysObjectIdRequestIsTheFortyThreeBytesTsharkReads) {
  LoopbackNet lo;
  ASSERT_TRUE(lo.net.made()) << "network namespaces need root and iproute2";
  std::vector<std::string> got;
  // An ASSERT inside the lambda leaves the lambda alone and the test goes on after it. These
  // variables therefore start with values that fail the checks below: found is TRUE, the time is 0
  // and got is empty.
  BOOL found = TRUE;
  int errorKind = 0;
  double seconds = 0;
  lo.net.Run(0, [&] {
    // The agent has no answers to give but records what arrives. It has to be bound before the
    // client sends, or the one request would be lost.
    UdpScript agent("127.0.0.1", 161, {});
    ASSERT_TRUE(agent.listening());
    CSnmpClient client;
    ASSERT_EQ(client.Init("127.0.0.1", kSysObjectId, 6), 0);
    auto start = std::chrono::steady_clock::now();
    // The client answers 0 for success, the other way round from CSnmpSearch, whose Search gives
    // TRUE.
    found = client.Search() == 0;
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    errorKind = client.errorKind();
    got = agent.received();
  });
  // A unicast target that never answers ends the search after the two waits.
  EXPECT_FALSE(found);
  EXPECT_EQ(errorKind, kSnmpErrorTimeout);
  EXPECT_GE(seconds, 1.9);
  EXPECT_LT(seconds, 4.0);
  // One datagram in spite of two waits: the second wait does not send the request again.
  ASSERT_EQ(got.size(), 1u);
  // The outer length 0x29 is 41, which with its own two bytes makes 43: version 3, community 8 and
  // PDU 30 bytes. The value slot at the end is not NULL as usual in a get request; it carries the
  // tag of the expected type, 6, with three zero bytes.
  EXPECT_EQ(got[0], Str(Hex("30 29 02 01 00 04 06 70 75 62 6C 69 63 A0 1C 02 01 01 02 01 00 02 01 00 30 11 30 0F"
                            "06 08 2B 06 01 02 01 01 02 00 06 03 00 00 00")));

  std::string dissected = DissectSnmpRequest(got[0]);
  ASSERT_FALSE(dissected.empty()) << "tshark cannot be run";
  for (const char* field : {"version: version-1 (0)", "community: public", "get-request", "request-id: 1",
                            "error-status: noError (0)", "Object Name: 1.3.6.1.2.1.1.2.0"})
    EXPECT_NE(dissected.find(field), std::string::npos) << field << "\n" << dissected;
  // The fields alone do not prove the request sound, as tshark shows what it could read before it
  // marks the rest as malformed.
  EXPECT_EQ(dissected.find("Malformed"), std::string::npos) << dissected;
}

TEST_F(SnmpClientTest, TheUsersCommunityGoesIntoTheRequest) {
  LoopbackNet lo;
  ASSERT_TRUE(lo.net.made());
  std::vector<std::string> got;
  lo.net.Run(0, [&] {
    // The scripted answer carries the same community and request id 1, the id of a client's first
    // request.
    UdpScript agent("127.0.0.1", 161, {Str(Response(1, kSysObjectId, OidBytes("1.3.6.1.4.1.119.7"), 0, 0,
                                                    "office"))});
    CSnmpSearch search;
    search.SetCommunity("office");
    ASSERT_TRUE(search.SetRequest("127.0.0.1", kSysObjectId, 6));
    EXPECT_TRUE(search.Search());
    got = agent.received();
  });
  ASSERT_EQ(got.size(), 1u);
  // Searches for the encoded field, tag and length included, so the word must stand there as an
  // octet string of exactly six bytes.
  EXPECT_NE(got[0].find(Str(Octets("office"))), std::string::npos);
}

TEST_F(SnmpClientTest, ScriptedAnswersAreTakenAsTheExpectedType) {
  using Replies = std::vector<Bytes>;
  struct Case {
    const char* name;
    const char* oid;
    // The type asked for decides how the value is given: 6 turns it into dotted text, even when
    // the agent sent an integer, and 4 gives the bytes as they came.
    std::uint8_t type;
    // In the first case neither of the two leading datagrams may end the search or count as an
    // answer: one has request id 2 where 1 was sent, and the other announces three content bytes
    // and carries two.
    Replies replies;
    bool found;
    std::string value;  // the answer's value bytes
  } cases[] = {
      {"another request id is ignored, and so is a broken datagram", kSysObjectId, 6,
       Replies{Response(2, kSysObjectId, OidBytes("1.3.6.1.4.1.9")), Hex("30 03 02 01"),
               Response(1, kSysObjectId, OidBytes("1.3.6.1.4.1.119.1.40.297"))},
       true, "1.3.6.1.4.1.119.1.40.297"},
      {"an octet string keeps its bytes", kIfPhysAddress, 4,
       Replies{Response(1, kIfPhysAddress, Tlv(0x04, Hex("00 50 C2 29 42 00")))}, true,
       Str(Hex("00 50 C2 29 42 00"))},
      {"a long octet string is cut to 256 bytes", kIfPhysAddress, 4,
       Replies{Response(1, kIfPhysAddress, Tlv(0x04, Bytes(300, 0xAB)))}, true, std::string(256, '\xAB')},
      {"an integer answer read as an object identifier gives its dotted words", kSysObjectId, 6,
       Replies{Response(1, kSysObjectId, Int(4200))}, true, "4200"},
      {"an error answer points past its one binding: an empty value", kIfPhysAddress, 4,
       Replies{Response(1, kIfPhysAddress, Tlv(0x04, Bytes(21, 0)), 2, 1)}, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a namespace of its own, so port 161 is free again and no datagram of the case
    // before can arrive late.
    LoopbackNet lo;
    ASSERT_TRUE(lo.net.made());
    std::vector<std::string> replies;
    for (const Bytes& r : c.replies) replies.push_back(Str(r));
    lo.net.Run(0, [&] {
      UdpScript agent("127.0.0.1", 161, replies);
      CSnmpSearch search;
      ASSERT_TRUE(search.SetRequest("127.0.0.1", c.oid, c.type));
      EXPECT_EQ(search.Search(), c.found ? TRUE : FALSE);
      ASSERT_EQ(search.answerCount(), 1);
      EXPECT_STREQ(search.GetAddress(), "127.0.0.1");
      // Compared by length, because a value can begin with a zero byte, as the hardware address
      // does, and a C string would end there.
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(search.GetValue()),
                            static_cast<size_t>(search.GetValueLength())),
                c.value);
      EXPECT_FALSE(search.Next());
    });
  }
}

TEST_F(PrinterNetwork, ABroadcastCollectsEveryPrinterSortedByAddressText) {
  struct Case {
    const char* target;
    // The text each answering address must begin with. The empty target behaves like the IPv4
    // broadcast address, while the IPv6 multicast target is answered from link-local addresses.
    const char* prefix;
  } cases[] = {{"", "10.78.0."}, {"255.255.255.255", "10.78.0."}, {"ff02::1", "fe80::"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    std::vector<std::pair<std::string, std::string>> answers;
    net_->Run(0, [&] {
      CSnmpSearch search;
      ASSERT_TRUE(search.SetRequest(c.target, kSysObjectId, 6));
      ASSERT_TRUE(search.Search());
      // After a successful search the cursor already stands on the first answer. The loop must
      // read before it calls Next, or that answer would be lost.
      EXPECT_EQ(search.cursor(), 0);
      do {
        answers.emplace_back(search.GetAddress(), reinterpret_cast<const char*>(search.GetValue()));
      } while (search.Next());
    });
    // The simulator listens on an IPv4 and a dual-stack IPv6 socket, and a
    // broadcast reaches both: a printer may answer twice, one after the other.
    std::vector<std::pair<std::string, std::string>> distinct;
    // Comparing with the last one kept is enough: the answers are sorted by address, so two from
    // the same printer stand side by side.
    for (const auto& a : answers)
      if (distinct.empty() || distinct.back() != a) distinct.push_back(a);
    ASSERT_EQ(distinct.size(), 3u);
    for (size_t i = 0; i < distinct.size(); ++i) {
      EXPECT_EQ(distinct[i].first.rfind(c.prefix, 0), 0u) << distinct[i].first;
      if (i) {
        EXPECT_LT(distinct[i - 1].first, distinct[i].first);
      }
    }
    // Exact addresses are compared for the IPv4 targets alone; for the IPv6 one the test checks
    // number, prefix and order.
    if (c.prefix[0] == '1') {
      for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(distinct[i].first, kPrinters[i].address);
        EXPECT_EQ(distinct[i].second, kPrinters[i].sysObjectId);
      }
    }
  }
}

TEST_F(PrinterNetwork, APrinterReadDirectlyGivesItsMacAddressBytes) {
  std::string mac;
  BOOL bare = TRUE;
  net_->Run(0, [&] {
    CSnmpSearch search;
    ASSERT_TRUE(search.SetRequest("10.78.0.20", kIfPhysAddress, 4));
    ASSERT_TRUE(search.Search());
    // Taken with its length, as the first byte of this address is zero.
    mac.assign(reinterpret_cast<const char*>(search.GetValue()), static_cast<size_t>(search.GetValueLength()));
    // The basic edition has no interface table: its error answer is empty.
    CSnmpSearch other;
    ASSERT_TRUE(other.SetRequest("10.78.0.7", kIfPhysAddress, 4));
    // An error answer is still an answer: Search gives TRUE, and the length of 0 is the caller's
    // sign that there is no value.
    bare = other.Search() && other.GetValueLength() == 0;
  });
  EXPECT_EQ(mac, Str(Hex("00 50 C2 29 42 00")));
  EXPECT_TRUE(bare);
}

TEST(SnmpCodecTest, IntegersAndLengthsTakeTheirShortestForms) {
  struct Case {
    std::int32_t value;
    Bytes encoded;
  } cases[] = {{0, Hex("02 01 00")},     {127, Hex("02 01 7F")},  {128, Hex("02 02 00 80")},
               {-1, Hex("02 01 FF")},    {-129, Hex("02 02 FF 7F")}, {0x7FFFFFFF, Hex("02 04 7F FF FF FF")},
               {256, Hex("02 02 01 00")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    auto message = std::make_unique<SnmpMessage>();
    message->pduType = kSnmpSetRequest;
    message->bindingCount = 1;
    // The name 1.3.6 is encoded as 06 02 2B 06, since the first two numbers share one byte: 1 * 40
    // + 3 = 43, or 0x2B.
    message->bindings[0].name = {{1, 3, 6}, 3};
    message->bindings[0].type = kTagInteger;
    // The record holds the integer as a full word of four bytes; the shorter length in the
    // datagram is the encoder's work.
    message->bindings[0].length = 4;
    message->bindings[0].SetWord(0, static_cast<std::uint32_t>(c.value));
    std::uint8_t out[kSnmpDatagramBytes];
    size_t n = EncodeSnmpMessage(*message, out, sizeof out);
    std::string bytes(reinterpret_cast<char*>(out), n);
    // The integer is looked for right behind its name, so a similar run of bytes elsewhere cannot
    // match. The shortest form must keep the sign: 128 needs a leading zero byte, as 80 alone
    // would read as -128, while -1 fits into the single byte FF.
    EXPECT_NE(bytes.find(Str(Cat({Hex("06 02 2B 06"), c.encoded}))), std::string::npos);
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[0]), 0x30);
  }

  auto message = std::make_unique<SnmpMessage>();
  message->pduType = kSnmpGetRequest;
  message->bindingCount = 1;
  message->bindings[0].type = kTagOctetString;
  message->bindings[0].length = 300;
  std::uint8_t out[kSnmpDatagramBytes];
  size_t n = EncodeSnmpMessage(*message, out, sizeof out);
  std::string bytes(reinterpret_cast<char*>(out), n);
  // Lengths above 255 need the form 82 with two length bytes. 0x014D is 333, all that follows the
  // header, and 0x012C in the next check is the 300 bytes of the string.
  EXPECT_EQ(bytes.substr(0, 4), Str(Hex("30 82 01 4D")));
  EXPECT_NE(bytes.find(Str(Hex("04 82 01 2C"))), std::string::npos);
  message->pduType = kSnmpGetResponse;
  EXPECT_EQ(EncodeSnmpMessage(*message, out, sizeof out), 0u);  // only requests are sent
}

TEST(SnmpCodecTest, TheDecoderRefusesWhatTheRecordsCannotHold) {
  // Makes a response that is well formed apart from its number of bindings, so a refusal can come
  // from the count alone: 30 fit and 31 do not.
  auto bindings = [](int count) {
    Bytes list;
    for (int i = 0; i < count; ++i) {
      Bytes b = Tlv(0x30, Cat({OidBytes("1.3.6.1"), Tlv(0x05, {})}));
      list.insert(list.end(), b.begin(), b.end());
    }
    return Tlv(0x30, Cat({Int(0), Octets("public"), Tlv(0xA2, Cat({Int(1), Int(0), Int(0), Tlv(0x30, list)}))}));
  };
  // "1.3" already counts as two sub-identifiers. The loop from 2 to 60 adds 59 and reaches 61, one
  // too many; the next one stops at 59 and reaches 60, the most a name can hold.
  std::string longOid = "1.3";
  for (int i = 2; i < 61; ++i) longOid += ".5";
  std::string sixtyOid = "1.3";
  for (int i = 2; i < 60; ++i) sixtyOid += ".5";
  struct Case {
    const char* name;
    Bytes datagram;
    // Limits are tested from both sides, such as a community of 32 bytes against 33, so a bound
    // that is off by one in either direction shows up.
    bool accepted;
  } cases[] = {
      {"a response", Response(1, kSysObjectId, OidBytes("1.3.6.1.4.1")), true},
      {"30 bindings", bindings(30), true},
      {"31 bindings", bindings(31), false},
      {"60 sub-identifiers", Response(1, sixtyOid, Tlv(0x05, {})), true},
      {"61 sub-identifiers", Response(1, longOid, Tlv(0x05, {})), false},
      {"a length byte 0x83", Hex("30 83 00 00 03 02 01 00"), false},
      {"an indefinite length", Hex("30 80 02 01 00 00 00"), false},
      {"a multi-byte tag", Hex("3F 01 00"), false},
      {"a community of 33 bytes", Response(1, "1.3", Tlv(0x05, {}), 0, 0, std::string(33, 'c')), false},
      {"a community of 32 bytes", Response(1, "1.3", Tlv(0x05, {}), 0, 0, std::string(32, 'c')), true},
      {"a get request", Tlv(0x30, Cat({Int(0), Octets("public"), Tlv(0xA0, Cat({Int(1), Int(0), Int(0),
                                                                                   Tlv(0x30, {})}))})),
       false},
      {"an integer of five bytes", Response(1, "1.3", Tlv(0x02, Hex("00 FF FF FF FF"))), false},
      {"an unknown value tag", Response(1, "1.3", Tlv(0x46, Hex("01"))), false},
      {"a NULL with content", Response(1, "1.3", Tlv(0x05, Hex("00"))), false},
      {"an identifier ending in a continued group", Response(1, "1.3", Tlv(0x06, Hex("2B 86"))), false},
      {"a sub-identifier beyond 32 bits", Response(1, "1.3", Tlv(0x06, Hex("2B 90 80 80 80 80 00"))), false},
      {"bytes after the PDU inside the message",
       Tlv(0x30, Cat({Int(0), Octets("public"), Tlv(0xA2, Cat({Int(1), Int(0), Int(0), Tlv(0x30, {})})),
                      Hex("00")})),
       false},
      {"a binding list longer than its PDU", Hex("30 10 02 01 00 04 01 70 A2 08 02 01 01 02 01 00 02 01 00 30 05"),
       false},
      {"a trap", Tlv(0x30, Cat({Int(0), Octets("public"),
                                Tlv(0xA4, Cat({OidBytes("1.3.6.1.4.1.119"), Tlv(0x40, Hex("0A 4E 00 14")), Int(6),
                                               Int(1), Tlv(0x43, Hex("01 00")), Tlv(0x30, {})}))})),
       true},
      {"a trap with a short agent address",
       Tlv(0x30, Cat({Int(0), Octets("public"),
                      Tlv(0xA4, Cat({OidBytes("1.3.6.1.4.1.119"), Tlv(0x40, Hex("0A 4E 00")), Int(6), Int(1),
                                     Tlv(0x43, Hex("01 00")), Tlv(0x30, {})}))})),
       false},
      {"nothing", Bytes{}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new record for every datagram, so nothing decoded in one case can influence the next.
    auto message = std::make_unique<SnmpMessage>();
    EXPECT_EQ(DecodeSnmpMessage(c.datagram.data(), c.datagram.size(), message.get()), c.accepted);
  }
}

TEST(SnmpCodecTest, DecodedValuesKeepTheirTypeAndWords) {
  auto message = std::make_unique<SnmpMessage>();
  Bytes datagram = Response(7, "1.3.6.1.2.1.1.3.0", Tlv(0x43, Hex("FF FF FF FE")), 0, 0);
  ASSERT_TRUE(DecodeSnmpMessage(datagram.data(), datagram.size(), message.get()));
  EXPECT_EQ(message->pduType, kSnmpGetResponse);
  EXPECT_EQ(message->requestId, 7);
  ASSERT_EQ(message->bindingCount, 1);
  const SnmpVarBind& b = message->bindings[0];
  // Nine sub-identifiers although the encoded name has eight bytes: the first byte is split back
  // into 1 and 3. The last one, at index 8, is the instance number 0.
  EXPECT_EQ(b.name.count, 9);
  EXPECT_EQ(b.name.ids[8], 0u);
  EXPECT_EQ(b.type, kTagTimeTicks);
  EXPECT_EQ(b.length, 4);
  EXPECT_EQ(b.Word(0), 0xFFFFFFFEu);  // four content bytes, sign-extended
}

}  // namespace
}  // namespace setupengine::test
