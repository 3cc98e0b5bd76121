// The codec against two outside implementations, Net-SNMP's own encoder and
// parser (libnetsnmp) and pysnmp: every message kind of a table is encoded by
// this codec and read by both, and built by both and read by this codec.
//
// Messages are compared in one canonical text form (see peers/pysnmp_peer.py).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include "sandbox.h"
#include "support.h"

namespace {

using namespace dqtest;

constexpr char kSnmpTraps[] = "1.3.6.1.6.3.1.1.5";

const std::string kLongText(300, 'L');
std::string HexOf(const std::string& s) {
  std::string out;
  char two[3];
  for (unsigned char c : s) {
    std::snprintf(two, sizeof two, "%02x", c);
    out += two;
  }
  return out;
}

std::string ManyBindings() {
  std::string out;
  for (int i = 1; i <= 60; ++i) out += " | 1.3.6.1.2.1.43.11.1.1.9.1." + std::to_string(i) + " 02 " + std::to_string(i * 1000);
  return out;
}

// The table of messages: every PDU kind, every value kind, traps, long lengths, big OIDs.
const std::vector<std::string>& Messages() {
  static const std::vector<std::string> messages = {
      "v0 public a0 id=1 es=0 ei=0 | 1.3.6.1.2.1.1.1.0 05 - | 1.3.6.1.2.1.1.2.0 05 - | 1.3.6.1.2.1.25.3.2.1.3.1 05 -",
      "v0 public a1 id=2 es=0 ei=0 | 1.3.6.1.2.1.43.8.2.1.2 05 -",
      "v0 public a2 id=3 es=0 ei=0 | 1.3.6.1.2.1.1.1.0 04 4c756d656e6f2034323030 | 1.3.6.1.2.1.1.2.0 06 1.3.6.1.4.1.2699.1.2"
      " | 1.3.6.1.2.1.1.3.0 43 4294967295 | 1.3.6.1.2.1.4.20.1.1.10.0.0.1 40 10.0.0.1 | 1.3.6.1.2.1.2.2.1.10.1 41 2147483648"
      " | 1.3.6.1.2.1.25.2.2.0 42 0 | 1.3.6.1.2.1.43.5.1.1.1.1 02 -2147483647 | 1.3.6.1.2.1.43.11.1.1.6.1.1 04 00ff80"
      " | 1.3.6.1.4.1.2699.1.1 44 6f706171756521 | 1.3.6.1.2.1.1.7.0 05 - | 1.3.6.1.2.1.1.9.0 04 ",
      "v0 private a3 id=4 es=0 ei=0 | 1.3.6.1.2.1.1.5.0 04 707269" "6e746572 | 1.3.6.1.2.1.43.10.2.1.4.1.1 02 -1",
      "v0 public a2 id=5 es=2 ei=1 | 1.3.6.1.4.1.2699.99.0 05 -",
      "v0 public a4 ent=1.3.6.1.4.1.2699 gen=6 spec=7 ts=4200 | 1.3.6.1.2.1.1.5.0 04 6c756d656e6f",
      "v0 public a4 ent=1.3.6.1.6.3.1.1.5 gen=2 spec=0 ts=0 | 1.3.6.1.2.1.2.2.1.1.3 02 3",
      "v1 public a5 id=6 es=0 ei=10 | 1.3.6.1.2.1.2.2.1 05 -",
      "v1 public a2 id=7 es=0 ei=0 | 1.3.6.1.2.1.31.1.1.1.6.1 46 18446744073709551615 | 1.3.6.1.2.1.31.1.1.1.6.2 46 4294967296"
      " | 1.3.6.1.2.1.31.1.1.1.6.3 46 0 | 1.3.6.1.2.1.1.8.0 80 - | 1.3.6.1.2.1.1.9.1.0 81 - | 1.3.6.1.2.1.99 82 -",
      "v1 public a2 id=2147483647 es=0 ei=0 | 1.3.6.1.4.1.4294967295.128.16383.16384.2097151.2097152.268435455.268435456"
      ".1.2.3.4.5.6.7.8.9.10.11.12.13.14.15.16.17.18.19.20.21.22.23.24.25.26.27.28.29.30 04 " + HexOf(kLongText),
      "v1 public a6 id=-5 es=0 ei=0 | 1.3.6.1.2.1.1.3.0 43 100 | 1.3.6.1.6.3.1.1.4.1.0 06 1.3.6.1.6.3.1.1.5.1",
      "v1 public a7 id=8 es=0 ei=0 | 1.3.6.1.2.1.1.3.0 43 100 | 1.3.6.1.6.3.1.1.4.1.0 06 1.3.6.1.4.1.2699.0.1",
      "v1 public a2 id=9 es=0 ei=0" + ManyBindings(),
      "v1 " + std::string(200, 'c') + " a0 id=10 es=0 ei=0 | 2.999.3 05 - | 0.0 05 -",
  };
  return messages;
}

// ---- the canonical form --------------------------------------------------------

std::vector<std::string> Split(const std::string& text, const std::string& separator) {
  std::vector<std::string> out;
  size_t at = 0;
  for (;;) {
    size_t next = text.find(separator, at);
    out.push_back(text.substr(at, next - at));
    if (next == std::string::npos) return out;
    at = next + separator.size();
  }
}

std::string Field(const std::vector<std::string>& head, const std::string& name) {
  for (const std::string& item : head)
    if (item.rfind(name + "=", 0) == 0) return item.substr(name.size() + 1);
  return "";
}

struct Canonical {
  int version;
  std::string community;
  int tag;
  std::vector<std::string> head;
  struct Bind {
    std::string oid;
    int tag;
    std::string text;
  };
  std::vector<Bind> binds;
};

Canonical Parse(const std::string& text) {
  std::vector<std::string> parts = Split(text, " | ");
  Canonical c;
  c.head = Split(parts[0], " ");
  c.version = std::stoi(c.head[0].substr(1));
  c.community = c.head[1];
  c.tag = std::stoi(c.head[2], nullptr, 16);
  for (size_t i = 1; i < parts.size(); ++i) {
    std::vector<std::string> b = Split(parts[i], " ");
    c.binds.push_back({b[0], std::stoi(b[1], nullptr, 16), b.size() > 2 ? b[2] : ""});
  }
  return c;
}

std::string Head(int version, const std::string& community, int tag) {
  char text[16];
  std::snprintf(text, sizeof text, " %02x ", tag);
  return "v" + std::to_string(version) + " " + community + text;
}

std::string BindText(const std::string& oid, int tag, const std::string& value) {
  char text[8];
  std::snprintf(text, sizeof text, " %02x ", tag);
  return " | " + oid + text + value;
}

// ---- this codec ------------------------------------------------------------------

Own<IPmsValue> MakeValue(int tag, const std::string& text) {
  Own<IPmsValue> v(pms_create_value(static_cast<std::uint32_t>(tag), nullptr));
  switch (tag) {
    case 0x02: v->set_int32(static_cast<std::int32_t>(std::stoll(text))); break;
    case 0x41: case 0x42: case 0x43: v->set_uint32(static_cast<std::uint32_t>(std::stoull(text))); break;
    case 0x04: case 0x44: {
      Bytes bytes = Hex(text);
      v->set_octets(bytes.data(), bytes.size());
      break;
    }
    case 0x06: case 0x40: case 0x46: v->set_text(text.c_str()); break;
    default: break;
  }
  return v;
}

void Build(const Canonical& c, Own<IPmsPdu>* pdu, Own<IPmsSnmpTarget>* target) {
  *target = Community(c.version, c.community.c_str());
  pdu->reset(pms_create_pdu(nullptr));
  (*pdu)->set_type(c.tag == 0xA7 ? PMS_PDU_V2TRAP : c.tag - 0xA0);
  if (c.tag == 0xA4) {
    std::string ent = Field(c.head, "ent");
    std::string identifier = ent == kSnmpTraps ? ent + ".0." + std::to_string(std::stoi(Field(c.head, "gen")) + 1)
                                                : ent + ".0." + Field(c.head, "spec");
    (*pdu)->set_enterprise(Oid(identifier.c_str()).release());
    (*pdu)->set_timestamp(UValue(PMS_TIMETICKS, static_cast<std::uint32_t>(std::stoul(Field(c.head, "ts")))).release());
  } else {
    (*pdu)->set_request_id(static_cast<std::int32_t>(std::stol(Field(c.head, "id"))));
    (*pdu)->set_error_status(std::stoi(Field(c.head, "es")));
    (*pdu)->set_error_index(std::stoi(Field(c.head, "ei")));
  }
  for (const auto& b : c.binds) (*pdu)->add_varbind(Oid(b.oid.c_str()).release(), MakeValue(b.tag, b.text).release());
}

std::string ValueText(const IPmsValue* v) {
  switch (v->get_type()) {
    case 0x02: return std::to_string(v->get_int32(nullptr));
    case 0x41: case 0x42: case 0x43: return std::to_string(v->get_uint32(nullptr));
    case 0x04: case 0x44: {
      size_t n = 0;
      const std::uint8_t* p = v->get_octets(&n, nullptr);
      return HexOf(std::string(reinterpret_cast<const char*>(p), n));
    }
    case 0x06: case 0x40: case 0x46: return TextOf(v);
    default: return "-";
  }
}

std::string OursCanonical(IPmsSnmpPacket* packet) {
  IPmsPdu* pdu = packet->get_pdu();
  int version = packet->get_target()->get_version();
  int tag = pdu->get_type() == PMS_PDU_TRAP && version == 1 ? 0xA7 : 0xA0 + pdu->get_type();
  std::string out = Head(version, PmsCommunityOf(packet->get_target())->get_community(), tag);
  if (pdu->get_type() == PMS_PDU_TRAP) {
    std::string id = TextOf(pdu->get_enterprise());
    std::vector<std::string> parts = Split(id, ".");
    std::uint32_t last = static_cast<std::uint32_t>(std::stoul(parts.back()));
    std::string ent = id.substr(0, id.size() - parts.back().size() - 3);
    bool generic = ent == kSnmpTraps;
    out += "ent=" + ent + " gen=" + std::to_string(generic ? last - 1 : 6) +
           " spec=" + std::to_string(generic ? 0 : last) + " ts=" + std::to_string(pdu->get_timestamp()->get_uint32(nullptr));
  } else {
    out += "id=" + std::to_string(pdu->get_request_id()) + " es=" + std::to_string(pdu->get_error_status()) +
           " ei=" + std::to_string(pdu->get_error_index());
  }
  IPmsVarBindList* list = pdu->get_varbinds();
  for (size_t i = 0; list && i < list->get_count(); ++i) {
    IPmsVarBind* b = list->get_at(i);
    out += BindText(TextOf(b->get_oid()), static_cast<int>(b->get_value()->get_type()), ValueText(b->get_value()));
  }
  return out;
}

// ---- Net-SNMP ------------------------------------------------------------------------

std::string OidText(const oid* name, size_t length) {
  std::string out;
  for (size_t i = 0; i < length; ++i) out += (i ? "." : "") + std::to_string(name[i]);
  return out;
}

std::vector<oid> OidOf(const std::string& text) {
  std::vector<oid> out;
  for (const std::string& part : Split(text, ".")) out.push_back(std::stoul(part));
  return out;
}

std::string NetSnmpCanonical(const netsnmp_pdu* pdu) {
  std::string out = Head(static_cast<int>(pdu->version), std::string(reinterpret_cast<char*>(pdu->community), pdu->community_len),
                         pdu->command);
  if (pdu->command == SNMP_MSG_TRAP) {
    out += "ent=" + OidText(pdu->enterprise, pdu->enterprise_length) + " gen=" + std::to_string(pdu->trap_type) +
           " spec=" + std::to_string(pdu->specific_type) + " ts=" + std::to_string(pdu->time);
  } else {
    out += "id=" + std::to_string(static_cast<std::int32_t>(pdu->reqid)) + " es=" + std::to_string(pdu->errstat) +
           " ei=" + std::to_string(pdu->errindex);
  }
  for (const netsnmp_variable_list* v = pdu->variables; v; v = v->next_variable) {
    std::string text = "-";
    switch (v->type) {
      case ASN_INTEGER: text = std::to_string(static_cast<std::int32_t>(*v->val.integer)); break;
      case ASN_COUNTER: case ASN_GAUGE: case ASN_TIMETICKS: text = std::to_string(static_cast<std::uint32_t>(*v->val.integer)); break;
      case ASN_OCTET_STR: case ASN_OPAQUE: text = HexOf(std::string(reinterpret_cast<char*>(v->val.string), v->val_len)); break;
      case ASN_IPADDRESS: {
        const u_char* a = v->val.string;
        text = std::to_string(a[0]) + "." + std::to_string(a[1]) + "." + std::to_string(a[2]) + "." + std::to_string(a[3]);
        break;
      }
      case ASN_OBJECT_ID: text = OidText(v->val.objid, v->val_len / sizeof(oid)); break;
      case ASN_COUNTER64:
        text = std::to_string((static_cast<unsigned long long>(v->val.counter64->high) << 32) | v->val.counter64->low);
        break;
      default: break;
    }
    out += BindText(OidText(v->name, v->name_length), v->type, text);
  }
  return out;
}

// Net-SNMP's reading of a message; "error <code>" when it refuses it.
std::string NetSnmpDecode(const Bytes& message) {
  netsnmp_session session;
  snmp_sess_init(&session);
  auto* pdu = static_cast<netsnmp_pdu*>(calloc(1, sizeof(netsnmp_pdu)));
  Bytes copy = message;
  int rc = snmp_parse(nullptr, &session, pdu, copy.data(), copy.size());
  std::string out = rc == 0 ? NetSnmpCanonical(pdu) : "error " + std::to_string(rc);
  snmp_free_pdu(pdu);
  return out;
}

// Net-SNMP's encoding of a canonical message.
Bytes NetSnmpEncode(const Canonical& c) {
  netsnmp_session session;
  snmp_sess_init(&session);
  session.version = c.version == 0 ? SNMP_VERSION_1 : SNMP_VERSION_2c;
  std::string community = c.community;
  session.community = reinterpret_cast<u_char*>(community.data());
  session.community_len = community.size();
  netsnmp_pdu* pdu = snmp_pdu_create(c.tag);
  pdu->version = session.version;
  // Responses carry the community of their PDU rather than the session's.
  pdu->community = static_cast<u_char*>(malloc(community.size() + 1));
  std::copy(community.begin(), community.end(), pdu->community);
  pdu->community_len = community.size();
  if (c.tag == SNMP_MSG_TRAP) {
    std::vector<oid> ent = OidOf(Field(c.head, "ent"));
    pdu->enterprise = static_cast<oid*>(malloc(ent.size() * sizeof(oid)));
    std::copy(ent.begin(), ent.end(), pdu->enterprise);
    pdu->enterprise_length = ent.size();
    pdu->trap_type = std::stol(Field(c.head, "gen"));
    pdu->specific_type = std::stol(Field(c.head, "spec"));
    pdu->time = std::stoul(Field(c.head, "ts"));
  } else {
    pdu->reqid = std::stol(Field(c.head, "id"));
    pdu->errstat = std::stol(Field(c.head, "es"));
    pdu->errindex = std::stol(Field(c.head, "ei"));
  }
  for (const auto& b : c.binds) {
    std::vector<oid> name = OidOf(b.oid);
    long number = 0;
    struct counter64 c64 = {0, 0};
    Bytes bytes;
    std::vector<oid> objid;
    const void* value = nullptr;
    size_t length = 0;
    switch (b.tag) {
      case 0x02: case 0x41: case 0x42: case 0x43:
        number = b.tag == 0x02 ? std::stol(b.text) : static_cast<long>(std::stoul(b.text));
        value = &number;
        length = sizeof number;
        break;
      case 0x46: {
        unsigned long long v = std::stoull(b.text);
        c64.high = v >> 32;
        c64.low = v & 0xFFFFFFFFu;
        value = &c64;
        length = sizeof c64;
        break;
      }
      case 0x04: case 0x44: bytes = Hex(b.text); value = bytes.data(); length = bytes.size(); break;
      case 0x40: {
        for (const std::string& part : Split(b.text, ".")) bytes.push_back(static_cast<std::uint8_t>(std::stoi(part)));
        value = bytes.data();
        length = 4;
        break;
      }
      case 0x06: objid = OidOf(b.text); value = objid.data(); length = objid.size() * sizeof(oid); break;
      default: break;
    }
    snmp_pdu_add_variable(pdu, name.data(), name.size(), static_cast<u_char>(b.tag), value, length);
  }
  size_t size = 65536, offset = 0;
  // Cleared: which end the message is at is told by its first byte.
  auto* packet = static_cast<u_char*>(calloc(size, 1));
  int rc = snmp_build(&packet, &size, &offset, &session, pdu);
  Bytes out;
  if (rc == 0) {
    // The reverse encoder fills the block from its end.
    const u_char* start = packet[0] == 0x30 ? packet : packet + size - offset;
    out.assign(start, start + offset);
  }
  free(packet);
  snmp_free_pdu(pdu);
  return out;
}

// ---- pysnmp --------------------------------------------------------------------------

class Peers : public pal::test::SandboxTest {
 protected:
  // Runs the pysnmp peer on request lines and gives its answer lines.
  std::vector<std::string> Pysnmp(const std::vector<std::string>& requests) {
    std::filesystem::path in = root() / "requests.txt", out = root() / "answers.txt";
    {
      std::ofstream file(in);
      for (const std::string& r : requests) file << r << "\n";
    }
    std::string command = std::string(DEVQUERY_PYTHON) + " " + DEVQUERY_PEERS_DIR + "/pysnmp_peer.py < " +
                          in.string() + " > " + out.string();
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::ifstream file(out);
    std::vector<std::string> answers;
    for (std::string line; std::getline(file, line);) answers.push_back(line);
    return answers;
  }
};

TEST_F(Peers, MessagesOfThisCodecReadTheSameInNetSnmpAndPysnmp) {
  std::vector<std::string> requests;
  std::vector<Bytes> encoded;
  for (const std::string& text : Messages()) {
    SCOPED_TRACE(text.substr(0, 60));
    Own<IPmsPdu> pdu;
    Own<IPmsSnmpTarget> target;
    Build(Parse(text), &pdu, &target);
    Bytes message;
    ASSERT_EQ(Encode(pdu.get(), target.get(), &message), PMC_OK);
    EXPECT_EQ(NetSnmpDecode(message), text);
    encoded.push_back(message);
    requests.push_back("decode " + ToHex(message));
  }
  std::vector<std::string> answers = Pysnmp(requests);
  ASSERT_EQ(answers.size(), Messages().size());
  for (size_t i = 0; i < answers.size(); ++i) {
    SCOPED_TRACE(Messages()[i].substr(0, 60));
    EXPECT_EQ(answers[i], Messages()[i]);
  }
}

TEST_F(Peers, MessagesOfNetSnmpAndPysnmpReadTheSameHere) {
  std::vector<std::string> requests;
  for (const std::string& text : Messages()) requests.push_back("encode " + text);
  std::vector<std::string> answers = Pysnmp(requests);
  ASSERT_EQ(answers.size(), Messages().size());
  for (size_t i = 0; i < Messages().size(); ++i) {
    const std::string& text = Messages()[i];
    SCOPED_TRACE(text.substr(0, 60));
    Canonical c = Parse(text);
    Bytes from_pysnmp = Hex(answers[i]);
    Bytes from_netsnmp = NetSnmpEncode(c);
    ASSERT_FALSE(from_netsnmp.empty());
    // This codec writes minimal lengths and numbers, as pysnmp does; the trap's agent address is 0.0.0.0 in both.
    Own<IPmsPdu> pdu;
    Own<IPmsSnmpTarget> target;
    Build(c, &pdu, &target);
    Bytes ours;
    ASSERT_EQ(Encode(pdu.get(), target.get(), &ours), PMC_OK);
    EXPECT_EQ(ToHex(ours), ToHex(from_pysnmp));
    for (const Bytes& message : {from_pysnmp, from_netsnmp}) {
      Own<IPmsSnmpPacket> packet;
      PmcStatus s = DecodeNew(message, &packet);
      if (c.tag == 0xA7) {
        EXPECT_EQ(s, PMC_E_UNSUPPORTED);  // an SNMPv2-Trap reads as code 4, which SNMPv2c cannot carry
        continue;
      }
      ASSERT_EQ(s, PMC_OK);
      EXPECT_EQ(OursCanonical(packet.get()), text);
    }
  }
}

// pysnmp writes the negative powers of two with one redundant sign byte. The
// reader takes such integers up to four bytes; a five-byte integer must start
// with a zero byte, so pysnmp's -2^31 is refused like any other malformed
// integer.
TEST_F(Peers, RedundantSignBytesOfPysnmp) {
  struct Case {
    std::string text;
    PmcStatus status;
  } cases[] = {
      {"v1 public a2 id=1 es=0 ei=0 | 1.3.6.1.2.1.1.7.0 02 -128", PMC_OK},
      {"v1 public a2 id=1 es=0 ei=0 | 1.3.6.1.2.1.1.7.0 02 -8388608", PMC_OK},
      {"v1 public a2 id=1 es=0 ei=0 | 1.3.6.1.2.1.1.7.0 02 -2147483648", PMC_E_DECODE},
  };
  std::vector<std::string> requests;
  for (const Case& c : cases) requests.push_back("encode " + c.text);
  std::vector<std::string> answers = Pysnmp(requests);
  ASSERT_EQ(answers.size(), std::size(cases));
  for (size_t i = 0; i < answers.size(); ++i) {
    SCOPED_TRACE(cases[i].text);
    Own<IPmsSnmpPacket> packet;
    ASSERT_EQ(DecodeNew(Hex(answers[i]), &packet), cases[i].status);
    if (cases[i].status == PMC_OK) {
      EXPECT_EQ(OursCanonical(packet.get()), cases[i].text);
    }
  }
}

}  // namespace
