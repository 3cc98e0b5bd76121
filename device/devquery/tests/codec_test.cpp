// The BER writer and reader and the SNMP message codec: the byte vectors of
// every value kind, message layout, trap mapping, in-place decoding of
// answers, and the refusal of malformed input with the codec's messages.
#include <gtest/gtest.h>

#include <algorithm>

#include "snmp/PmcByteBuffer.h"
#include "snmp/PmsBer.h"
#include "support.h"

namespace {

using namespace dqtest;

// A SNMPv2c response carrying one binding, name 1.3, with the given value bytes.
Bytes ResponseWithValue(const Bytes& value, std::uint8_t version = 1) {
  // The lengths around the value are worked out from the contents, so even malformed value bytes
  // sit in a well-formed message. A refusal then comes from the value itself and not from a wrong
  // length further out.
  return Tlv(0x30, Cat({Int(version), Octets("public"),
                        Tlv(0xA2, Cat({Int(1), Int(0), Int(0), Tlv(0x30, Tlv(0x30, Cat({OidBytes("1.3"), value})))}))}));
}

// `fields` goes in unchanged between the PDU header and the binding list. The same helper
// therefore builds request-like PDUs (id, status, index) and SNMPv1 traps, whose leading fields
// differ. `bindings` holds the contents of the list without its own 0x30 header.
Bytes Message(std::int64_t version, std::uint8_t pdu_tag, const Bytes& fields, const Bytes& bindings) {
  return Tlv(0x30, Cat({Int(version), Octets("public"), Tlv(pdu_tag, Cat({fields, Tlv(0x30, bindings)}))}));
}

// The order is fixed by the protocol: request-id, error-status, error-index. In a GetRequest the
// last two are zero.
Bytes RequestFields(std::int64_t id, std::int64_t status, std::int64_t index) {
  return Cat({Int(id), Int(status), Int(index)});
}

// The encoded bytes of a value: the tail of a one-binding message.
PmcStatus EncodeValue(IPmsValue* value, Bytes* out) {
  // The PDU takes the value over, so callers pass a pointer they have released or just created.
  Own<IPmsPdu> pdu = Pdu(PMS_PDU_RESPONSE, 1, {{"1.3", value}});
  Own<IPmsSnmpTarget> target = Community(PMS_SNMP_V2C, "public");
  Bytes message;
  PmcStatus s = Encode(pdu.get(), target.get(), &message);
  if (s != PMC_OK) return s;
  // The binding is the last element: drop everything up to its name.
  Bytes name = OidBytes("1.3");
  // The name 1.3 encodes as 06 01 2B. The header in front of it holds small integers, the
  // community and lengths, so the first match is the name and what follows it is the tag, length
  // and content of the value.
  auto at = std::search(message.begin(), message.end(), name.begin(), name.end());
  out->assign(at + static_cast<long>(name.size()), message.end());
  return PMC_OK;
}

// BER integers are signed and as short as possible. 128 is 0x80, which alone would read as -128,
// so a zero byte goes in front: 02 02 00 80. The unsigned types follow the same rule, which is why
// a Gauge32 can take five bytes and a Counter64 nine. In an OID the first two numbers share a byte
// (1.3 gives 40 * 1 + 3 = 0x2B) and the others are split into groups of seven bits, so 128 becomes
// 81 00.
TEST(BerValues, EncodeToTheExpectedBytesAndDecodeBack) {
  struct Case {
    std::uint32_t type;
    const char* text;
    const char* bytes;
  } cases[] = {
      {PMS_INTEGER32, "0", "02 01 00"},
      {PMS_INTEGER32, "127", "02 01 7F"},
      {PMS_INTEGER32, "128", "02 02 00 80"},
      {PMS_INTEGER32, "-1", "02 01 FF"},
      {PMS_INTEGER32, "-128", "02 01 80"},
      {PMS_INTEGER32, "-129", "02 02 FF 7F"},
      {PMS_INTEGER32, "2147483647", "02 04 7F FF FF FF"},
      {PMS_INTEGER32, "-2147483648", "02 04 80 00 00 00"},
      {PMS_GAUGE32, "4294967295", "42 05 00 FF FF FF FF"},
      {PMS_GAUGE32, "2147483648", "42 05 00 80 00 00 00"},
      {PMS_COUNTER32, "255", "41 02 00 FF"},
      {PMS_TIMETICKS, "0", "43 01 00"},
      {PMS_COUNTER64, "4294967296", "46 05 01 00 00 00 00"},
      {PMS_COUNTER64, "18446744073709551615", "46 09 00 FF FF FF FF FF FF FF FF"},
      {PMS_COUNTER64, "2147483648", "46 05 00 80 00 00 00"},
      {PMS_OCTET_STRING, "abc", "04 03 61 62 63"},
      {PMS_OCTET_STRING, "", "04 00"},
      {PMS_OPAQUE, "\x9f\x78\x04", "44 03 9F 78 04"},
      {PMS_IP_ADDRESS, "192.168.0.9", "40 04 C0 A8 00 09"},
      {PMS_OID, "1.3.6.1.2.1.1.1.0", "06 08 2B 06 01 02 01 01 01 00"},
      {PMS_OID, "1.3.128", "06 03 2B 81 00"},
      {PMS_OID, "1.3.6.1.4.1.4294967295", "06 0A 2B 06 01 04 01 8F FF FF FF 7F"},
      {PMS_OID, "", "06 00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " as " + std::to_string(c.type));
    Own<IPmsValue> value = Value(c.type, c.text);
    Bytes bytes;
    // The value is given away here, so the comparison after decoding has to build a second one
    // from the same text.
    ASSERT_EQ(EncodeValue(value.release(), &bytes), PMC_OK);
    // Both sides go through ToHex, so the spacing used in the table does not matter.
    EXPECT_EQ(ToHex(bytes), ToHex(Hex(c.bytes)));
    Own<IPmsSnmpPacket> packet;
    // The bytes decoded are those of the table and not the encoder's output. A mistake made alike
    // in both directions would otherwise cancel out and go unseen.
    ASSERT_EQ(DecodeNew(ResponseWithValue(Hex(c.bytes)), &packet), PMC_OK);
    // `back` belongs to the packet and is valid as long as the packet lives.
    IPmsValue* back = packet->get_pdu()->get_varbinds()->get_at(0)->get_value();
    EXPECT_EQ(back->get_type(), c.type);
    EXPECT_EQ(TextOf(back), TextOf(Value(c.type, c.text).get()));
  }
}

// These kinds carry no content, so the tag alone tells them apart and the length is zero. The
// three exceptions exist from SNMPv2 on, which is why the messages here are SNMPv2c.
TEST(BerValues, EmptyValuesAndExceptions) {
  struct Case {
    std::uint32_t type;
    const char* bytes;
  } cases[] = {{PMS_NULL, "05 00"}, {PMS_NO_SUCH_OBJECT, "80 00"}, {PMS_NO_SUCH_INSTANCE, "81 00"}, {PMS_END_OF_MIB_VIEW, "82 00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    Bytes bytes;
    ASSERT_EQ(EncodeValue(pms_create_value(c.type, nullptr), &bytes), PMC_OK);
    EXPECT_EQ(ToHex(bytes), ToHex(Hex(c.bytes)));
    Own<IPmsSnmpPacket> packet;
    ASSERT_EQ(DecodeNew(ResponseWithValue(Hex(c.bytes)), &packet), PMC_OK);
    EXPECT_EQ(packet->get_pdu()->get_varbinds()->get_at(0)->get_value()->get_type(), c.type);
  }
}

// The reader accepts more than the writer produces. A Gauge32 may lack its leading zero, and an
// overlong Integer32 keeps its last four bytes: 01 02 03 04 05 06 gives 0x03040506, which is
// 50595078. A five-byte Gauge32 whose first byte is not zero is refused, since its value does not
// fit 32 bits.
TEST(BerValues, LenientAndStrictReadings) {
  struct Case {
    const char* bytes;
    PmcStatus status;
    const char* text;  // the value read, when accepted
  } cases[] = {
      {"42 04 FF FF FF FF", PMC_OK, "4294967295"},
      {"42 05 00 FF FF FF FF", PMC_OK, "4294967295"},
      {"42 05 01 00 00 00 00", PMC_E_DECODE, nullptr},
      {"02 06 01 02 03 04 05 06", PMC_OK, "50595078"},  // longer than five: the last four count
      {"02 82 00 01 05", PMC_OK, "5"},                  // long form with a leading zero length byte
      {"02 00", PMC_OK, "0"},
      {"46 09 00 FF FF FF FF FF FF FF FF", PMC_OK, "18446744073709551615"},
      {"46 0A 07 00 FF FF FF FF FF FF FF FF", PMC_OK, "18446744073709551615"},  // only the low bits are kept
      {"05 01 00", PMC_E_DECODE, nullptr},
      {"81 01 00", PMC_E_DECODE, nullptr},
      {"40 03 01 02 03", PMC_E_ARG, nullptr},  // an IpAddress of the wrong size
      {"02 80 01 00 00", PMC_E_DECODE, nullptr},  // the indefinite form
      {"48 10 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01", PMC_E_DECODE, nullptr},  // not in the type table
      {"45 00", PMC_E_DECODE, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    Own<IPmsSnmpPacket> packet;
    EXPECT_EQ(DecodeNew(ResponseWithValue(Hex(c.bytes)), &packet), c.status);
    // Refused rows have a null text and no value to read, so the comparison is made for accepted
    // rows alone.
    if (c.status == PMC_OK) {
      EXPECT_EQ(TextOf(packet->get_pdu()->get_varbinds()->get_at(0)->get_value()), c.text);
    }
  }
}

// The writer fills its buffer from the end towards the start, so contents are written before the
// length that counts them. Code that uses it has to emit the parts of an element in reverse:
// content, then length, then tag.
TEST(BerWriter, LengthsAndOverflow) {
  struct Case {
    std::uint64_t length;
    const char* bytes;
  } cases[] = {{0, "00"}, {127, "7F"}, {128, "81 80"}, {200, "81 C8"}, {300, "82 01 2C"}, {0x1000000, "84 01 00 00 00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    CPmcByteBuffer buffer;
    buffer.allocate(8);
    CPmsBerWriter writer(&buffer);
    // Lengths up to 127 take one byte. Above that, a first byte of 0x80 plus the number of length
    // bytes comes in front: 300 is 0x012C, so n is 3 for 82 01 2C.
    size_t n = writer.write_length(c.length);
    EXPECT_EQ(n, Hex(c.bytes).size());
    // The result lies at the end of the eight bytes. With n = 3 it occupies offsets 5 to 7.
    EXPECT_EQ(ToHex(Bytes(buffer.base() + 8 - n, buffer.base() + 8)), ToHex(Hex(c.bytes)));
  }
  CPmcByteBuffer small;
  small.allocate(2);
  CPmsBerWriter writer(&small);
  const std::uint8_t three[3] = {1, 2, 3};
  // A block that does not fit is refused as a whole: nothing moves, but the overflow is recorded.
  writer.write_bytes(three, 3);
  EXPECT_TRUE(writer.overflowed());
  EXPECT_EQ(writer.written(), 0u);  // the position stays
  // Single bytes behave differently from blocks: three of them count as written although the
  // buffer holds two. `written()` can therefore exceed the capacity, or stay at 0 after a refused
  // block, and does not by itself show whether the data fitted.
  writer.write_byte(1);
  writer.write_byte(2);
  writer.write_byte(3);  // keeps moving and stores nothing
  EXPECT_EQ(writer.written(), 3u);
}

// The result has 32 bits, and higher bits are dropped: the five length bytes 01 00 00 00 07 read
// as 7. A form that promises more length bytes than are left, such as 82 01, is refused, as are
// the indefinite form 80 and empty input.
TEST(BerReader, LengthForms) {
  struct Case {
    const char* bytes;
    PmcStatus status;
    std::uint32_t length;
  } cases[] = {{"05", PMC_OK, 5},     {"81 C8", PMC_OK, 200}, {"82 01 2C", PMC_OK, 300}, {"82 00 05", PMC_OK, 5},
               {"80", PMC_E_DECODE, 0}, {"82 01", PMC_E_DECODE, 0}, {"", PMC_E_DECODE, 0},
               {"85 01 00 00 00 07", PMC_OK, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    // The bytes stay in a local variable so that the pointer handed to the reader remains valid
    // while it reads.
    Bytes bytes = Hex(c.bytes);
    CPmsBerReader reader(bytes.data(), bytes.size());
    std::uint32_t length = 0;
    EXPECT_EQ(reader.read_length(&length), c.status);
    if (c.status == PMC_OK) {
      EXPECT_EQ(length, c.length);
    }
  }
  // The header promises two bytes of content and one follows. Reading the header succeeds all the
  // same, as it does not compare the length with what is left. The shortage shows when the content
  // is read.
  Bytes bytes = Hex("04 02 61");
  CPmsBerReader reader(bytes.data(), bytes.size());
  std::uint32_t length = 0;
  ASSERT_EQ(reader.read_header(0x04, &length), PMC_OK);
  IPmcOctetBuffer* out = nullptr;
  EXPECT_EQ(reader.read_octets(length, &out), PMC_E_DECODE);
  EXPECT_TRUE(reader.exhausted());
  std::uint8_t b;
  EXPECT_EQ(reader.read_byte(&b), PMC_E_DECODE);  // exhausted for good
}

// A set high bit in an OID byte means that the number goes on in the next one. In 2B 86 the input
// ends there, which is logged. In 2B 86 01 with a length of 2 the number does end, but one byte
// beyond the OID, and that refusal is silent.
TEST(BerOid, MalformedNamesAndTheirMessages) {
  struct Case {
    const char* binding;  // the content of one variable binding
    PmcStatus status;
    const char* message;  // the one logged line, or "" for none
  } cases[] = {
      {"06 02 2B 86", PMC_E_DECODE, "decode error. oid format is wrong."},  // cut inside a sub-identifier
      {"06 02 2B 86 01 05 00", PMC_E_DECODE, ""},                           // a sub-identifier past the length
      {"06 00 05 00", PMC_OK, ""},                                           // the empty OID
      {"06 01 2B 09 00", PMC_E_DECODE, "decode error: unknown asn type."},
      {"06 01 2B 46 02 01", PMC_E_DECODE, "decode error: counter64 format is wrong."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.binding);
    // The capture is made anew for each row, so lines logged by an earlier row cannot count for
    // this one.
    LogCapture log;
    Bytes message = Message(1, 0xA2, RequestFields(1, 0, 0), Tlv(0x30, Hex(c.binding)));
    Own<IPmsSnmpPacket> packet;
    EXPECT_EQ(DecodeNew(message, &packet), c.status);
    std::vector<std::string> expected;
    // An empty message leaves `expected` empty, so a row meant to be silent fails if anything at
    // all is logged.
    if (*c.message) expected.push_back(c.message);
    EXPECT_EQ(log.messages(), expected);
  }
}

// The first two numbers of an OID share one byte, so a name with a single number cannot be
// written. The codec refuses it as a bad argument and logs the reason.
TEST(BerOid, OneElementOidsDoNotEncode) {
  LogCapture log;
  Own<IPmsPdu> pdu = Pdu(PMS_PDU_GET, 1, {{"1", nullptr}});
  Bytes out;
  EXPECT_EQ(Encode(pdu.get(), Community(PMS_SNMP_V1, "public").get(), &out), PMC_E_ARG);
  EXPECT_EQ(log.messages(), std::vector<std::string>{"encode error:oid size is 1."});
}

// These types exist as values in memory but have no tag on the wire. Encoding answers
// PMC_E_UNSUPPORTED, unlike a malformed name, which gives PMC_E_ARG.
TEST(BerValues, TransportAddressesHaveNoBerForm) {
  for (std::uint32_t type : {PMS_UDP_ADDRESS, PMS_IPX_ADDRESS}) {
    SCOPED_TRACE(type);
    Own<IPmsPdu> pdu = Pdu(PMS_PDU_SET, 1, {{"1.3.6.1.2.1.1.5.0", pms_create_value(type, nullptr)}});
    Bytes out;
    EXPECT_EQ(Encode(pdu.get(), Community(PMS_SNMP_V1, "public").get(), &out), PMC_E_UNSUPPORTED);
  }
}

// ---- whole messages ------------------------------------------------------------------

TEST(Codec, EncodesAGetRequestByteForByte) {
  // The request-id 0x1234 needs two content bytes (02 02 12 34), so their order is checked as
  // well. Bindings without a value go out as Null, 05 00.
  Own<IPmsPdu> pdu = Pdu(PMS_PDU_GET, 0x1234, {{"1.3.6.1.2.1.1.1.0", nullptr}, {"1.3.6.1.2.1.1.3.0", nullptr}});
  Bytes out;
  ASSERT_EQ(Encode(pdu.get(), Community(PMS_SNMP_V1, "public").get(), &out), PMC_OK);
  Bytes expected = Message(0, 0xA0, RequestFields(0x1234, 0, 0),
                           Cat({Tlv(0x30, Cat({OidBytes("1.3.6.1.2.1.1.1.0"), Hex("05 00")})),
                                Tlv(0x30, Cat({OidBytes("1.3.6.1.2.1.1.3.0"), Hex("05 00")}))}));
  EXPECT_EQ(ToHex(out), ToHex(expected));
}

TEST(Codec, PduTagsFollowTypeAndVersion) {
  struct Case {
    std::int32_t type;
    std::int32_t version;
    PmcStatus status;
    // Rows that are refused have no tag to compare and hold 0 here.
    std::uint8_t tag;
  } cases[] = {
      {PMS_PDU_GET, 0, PMC_OK, 0xA0},    {PMS_PDU_GETNEXT, 1, PMC_OK, 0xA1}, {PMS_PDU_RESPONSE, 1, PMC_OK, 0xA2},
      {PMS_PDU_SET, 0, PMC_OK, 0xA3},    {PMS_PDU_GETBULK, 1, PMC_OK, 0xA5}, {PMS_PDU_INFORM, 1, PMC_OK, 0xA6},
      {PMS_PDU_V2TRAP, 1, PMC_OK, 0xA7}, {PMS_PDU_REPORT, 1, PMC_OK, 0xA8},  {PMS_PDU_TRAP, 1, PMC_E_UNSUPPORTED, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    Own<IPmsPdu> pdu = Pdu(c.type, 9, {{"1.3.6.1.2.1.1.3.0", UValue(PMS_TIMETICKS, 1).release()}});
    Bytes out;
    ASSERT_EQ(Encode(pdu.get(), Community(c.version, "public").get(), &out), c.status);
    if (c.status != PMC_OK) continue;
    // The offset adds 2 bytes for the message header, 3 for the version and 8 for the community
    // "public" with its tag and length, which gives 13. It holds while the message is shorter than
    // 128 bytes; a longer one has a longer header and moves the tag.
    EXPECT_EQ(out[2 + 3 + 8], c.tag);  // after the message header, the version and the community
    Own<IPmsSnmpPacket> packet;
    if (c.type == PMS_PDU_V2TRAP) {
      EXPECT_EQ(DecodeNew(out, &packet), PMC_E_UNSUPPORTED);  // 0xA7 reads as code 4, which SNMPv2c cannot carry
      continue;
    }
    ASSERT_EQ(DecodeNew(out, &packet), PMC_OK);
    EXPECT_EQ(packet->get_pdu()->get_type(), c.type);
    EXPECT_EQ(packet->get_pdu()->get_request_id(), 9);
    EXPECT_EQ(packet->get_target()->get_version(), c.version);
  }
}

// The PDU holds one identifier, made of the enterprise, a 0 and a number, while an SNMPv1 trap
// sends enterprise, generic and specific number apart. Under snmpTraps a number n that names a
// generic trap becomes generic n - 1 with specific 0, so 5.0.3 gives 2 and 0. Otherwise generic is
// 6 and the number goes into specific: 2699.0.7 gives 6 and 7.
TEST(Codec, V1TrapIdentifiersMapToTheTrapFields) {
  struct Case {
    const char* identifier;
    const char* enterprise;
    std::int64_t generic;
    std::int64_t specific;
  } cases[] = {
      {"1.3.6.1.6.3.1.1.5.0.3", "1.3.6.1.6.3.1.1.5", 2, 0},
      {"1.3.6.1.6.3.1.1.5.0.1", "1.3.6.1.6.3.1.1.5", 0, 0},
      {"1.3.6.1.4.1.2699.0.7", "1.3.6.1.4.1.2699", 6, 7},
      // Enterprise traps of snmpTraps itself whose number names no generic trap.
      {"1.3.6.1.6.3.1.1.5.0.0", "1.3.6.1.6.3.1.1.5", 6, 0},
      {"1.3.6.1.6.3.1.1.5.0.7", "1.3.6.1.6.3.1.1.5", 6, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.identifier);
    Own<IPmsPdu> pdu = Pdu(PMS_PDU_TRAP, 0, {{"1.3.6.1.2.1.1.5.0", Value(PMS_OCTET_STRING, "lumeno").release()}});
    pdu->set_timestamp(UValue(PMS_TIMETICKS, 4200).release());
    // The setter takes the whole identifier, with the 0 and the number, and the encoder splits it.
    pdu->set_enterprise(Oid(c.identifier).release());
    Bytes out;
    ASSERT_EQ(Encode(pdu.get(), Community(PMS_SNMP_V1, "public").get(), &out), PMC_OK);
    Bytes expected = Tlv(0x30, Cat({Int(0), Octets("public"),
                                    Tlv(0xA4, Cat({OidBytes(c.enterprise), Hex("40 04 00 00 00 00"), Int(c.generic),
                                                   Int(c.specific), Hex("43 02 10 68"),
                                                   Tlv(0x30, Tlv(0x30, Cat({OidBytes("1.3.6.1.2.1.1.5.0"),
                                                                            Octets("lumeno")})))}))}));
    EXPECT_EQ(ToHex(out), ToHex(expected));
    Own<IPmsSnmpPacket> packet;
    ASSERT_EQ(DecodeNew(out, &packet), PMC_OK);
    // Decoding joins the three wire fields into the one identifier again, so the decoded PDU
    // equals the one sent.
    EXPECT_EQ(TextOf(packet->get_pdu()->get_enterprise()), c.identifier);
    EXPECT_EQ(packet->get_pdu()->get_timestamp()->get_uint32(nullptr), 4200u);
    EXPECT_TRUE(packet->get_pdu()->equals(pdu.get()));
  }
}

// The number before the last has to be 0, or the identifier cannot be split. In 2699.1.7 it is 1,
// and 1.3 leaves no enterprise in front of its last two numbers.
TEST(Codec, UnusableTrapIdentifiersDoNotEncode) {
  for (const char* identifier : {"1.3.6.1.4.1.2699.1.7", "1.3"}) {
    SCOPED_TRACE(identifier);
    Own<IPmsPdu> pdu = Pdu(PMS_PDU_TRAP, 0, {});
    pdu->set_timestamp(UValue(PMS_TIMETICKS, 1).release());
    pdu->set_enterprise(Oid(identifier).release());
    Bytes out;
    EXPECT_EQ(Encode(pdu.get(), Community(PMS_SNMP_V1, "public").get(), &out), PMC_E_ARG);
  }
  // A trap with neither timestamp nor enterprise is refused with the same status.
  Own<IPmsPdu> bare = Pdu(PMS_PDU_TRAP, 0, {});
  Bytes out;
  EXPECT_EQ(Encode(bare.get(), Community(PMS_SNMP_V1, "public").get(), &out), PMC_E_ARG);
}

// The version decides how the tag 0xA7 is read: in an SNMPv1 message it stands for the old trap
// layout, while an SNMPv2c message with it is refused as unsupported. Generic 6 and specific 1
// under 1.3.6.1.4.1.9 come back joined as 1.3.6.1.4.1.9.0.1.
TEST(Codec, AV1MessageWithTheV2TrapTagReadsAsAV1Trap) {
  Bytes message = Tlv(0x30, Cat({Int(0), Octets("public"),
                                 Tlv(0xA7, Cat({OidBytes("1.3.6.1.4.1.9"), Hex("40 04 0A 00 00 01"), Int(6), Int(1),
                                                Hex("43 01 05"), Tlv(0x30, {})}))}));
  Own<IPmsSnmpPacket> packet;
  ASSERT_EQ(DecodeNew(message, &packet), PMC_OK);
  EXPECT_EQ(packet->get_pdu()->get_type(), PMS_PDU_TRAP);
  EXPECT_EQ(TextOf(packet->get_pdu()->get_enterprise()), "1.3.6.1.4.1.9.0.1");
}

TEST(Codec, TooLargeMessagesReportTheCompleteBindings) {
  Own<IPmsPdu> pdu = Pdu(PMS_PDU_GET, 1, {});
  for (int i = 0; i < 40; ++i) {
    // The last number runs from 1 to 40 and so takes one byte each time, which keeps all the
    // bindings the same size.
    std::string oid = "1.3.6.1.2.1.43.11.1.1.6.1." + std::to_string(i + 1);
    pdu->add_varbind(Oid(oid.c_str()).release(), nullptr);
  }
  // Each binding takes 18 bytes; 200 bytes hold eleven of them, without the headers.
  size_t count = 99;
  Bytes out;
  // Eleven bindings take 198 bytes, so with the headers even they would not fit into 200. The
  // count tells how many bindings were complete when space ran out, not how many make a message
  // that can be sent.
  EXPECT_EQ(Encode(pdu.get(), Community(PMS_SNMP_V1, "public", 200).get(), &out, &count), PMC_E_TOOBIG);
  EXPECT_EQ(count, 11u);
  EXPECT_EQ(Encode(pdu.get(), Community(PMS_SNMP_V1, "public", 1400).get(), &out, &count), PMC_OK);
  EXPECT_EQ(count, 40u);
  // A limit of 0 is taken literally and does not mean unlimited or a default.
  EXPECT_EQ(Encode(pdu.get(), Community(PMS_SNMP_V1, "public", 0).get(), &out, &count), PMC_E_TOOBIG);
}

TEST(Codec, MissingPartsAndArguments) {
  CPmsTransStreamManager* manager = pms_get_trans_stream_manager();
  Own<IPmcByteBuffer> buffer(pmc_create_byte_buffer(nullptr));
  Own<IPmsSnmpPacket> packet(pms_create_snmp_packet(nullptr));
  // The packet gains its parts one at a time: first it has neither PDU nor target, then a PDU
  // alone, then both. The last call shows that an empty binding list is allowed and that the count
  // argument may be null.
  EXPECT_EQ(manager->encode_packet(packet.get(), buffer.get(), nullptr), PMC_E_ARG);
  packet->set_pdu(Pdu(PMS_PDU_GET, 1, {}).release());
  EXPECT_EQ(manager->encode_packet(packet.get(), buffer.get(), nullptr), PMC_E_ARG);
  packet->set_target(Community(PMS_SNMP_V1, "public").release());
  EXPECT_EQ(manager->encode_packet(packet.get(), nullptr, nullptr), PMC_E_ARG);
  EXPECT_EQ(manager->encode_packet(packet.get(), buffer.get(), nullptr), PMC_OK);
  // A USM target has no community form.
  packet->set_target(pms_create_usm_target(nullptr));
  packet->get_target()->set_max_message_size(100);
  // The refusal concerns the kind of target, so the status is PMC_E_UNSUPPORTED and not PMC_E_ARG
  // or PMC_E_TOOBIG.
  EXPECT_EQ(manager->encode_packet(packet.get(), buffer.get(), nullptr), PMC_E_UNSUPPORTED);
  std::int32_t status = 0, id = 0;
  EXPECT_EQ(manager->peek_response(nullptr, &status, &id, 0), PMC_E_ARG);
  EXPECT_EQ(manager->peek_response(buffer.get(), nullptr, &id, 0), PMC_E_ARG);
  EXPECT_EQ(manager->decode_packet(buffer.get(), nullptr, 0), PMC_E_ARG);
}

// The manager is shared by the whole process, so the selection made here outlives this function.
// The checks are EXPECT and not ASSERT, since an early return would skip the last step and leave
// later encoding and decoding without a stream.
TEST(Codec, StreamSelection) {
  CPmsTransStreamManager* manager = pms_get_trans_stream_manager();
  EXPECT_STREQ(manager->get_stream_name(), "TransStream");
  // Names are compared with regard to case, and a failed selection keeps the current stream.
  EXPECT_EQ(manager->select_stream("transstream"), PMC_E_ARG);
  EXPECT_STREQ(manager->get_stream_name(), "TransStream");
  // Null deselects the stream and counts as success. Until another one is selected, encoding and
  // peeking answer PMC_E_EMPTY.
  EXPECT_EQ(manager->select_stream(nullptr), PMC_OK);
  EXPECT_EQ(manager->get_stream_name(), nullptr);
  Own<IPmsPdu> pdu = Pdu(PMS_PDU_GET, 1, {});
  Bytes out;
  EXPECT_EQ(Encode(pdu.get(), Community(PMS_SNMP_V1, "public").get(), &out), PMC_E_EMPTY);
  std::int32_t status = 0, id = 0;
  EXPECT_EQ(manager->peek_response(Buffer(out).get(), &status, &id, 0), PMC_E_EMPTY);
  // Selects the stream again for whatever runs next in this process.
  EXPECT_EQ(manager->select_stream("TransStream"), PMC_OK);
}

// The outer length decides where the message ends. Bytes after it are dropped and the rest decodes
// as usual, with a single log line however many bytes were surplus, here two.
TEST(Codec, SurplusBytesAreCutWithOneInfoLine) {
  Bytes message = Message(1, 0xA2, RequestFields(5, 0, 0), Tlv(0x30, Cat({OidBytes("1.3.6.1"), Int(7)})));
  Bytes padded = message;
  padded.push_back(0);
  padded.push_back(0);
  LogCapture log;
  Own<IPmsSnmpPacket> a, b;
  ASSERT_EQ(DecodeNew(message, &a), PMC_OK);
  EXPECT_TRUE(log.lines.empty());
  ASSERT_EQ(DecodeNew(padded, &b), PMC_OK);
  EXPECT_TRUE(a->equals(b.get()));
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("Info , received packet is redundancy. be cut down."), std::string::npos);
}

TEST(Codec, MalformedMessagesAreRefusedWithTheirMessage) {
  Bytes binding = Tlv(0x30, Cat({OidBytes("1.3.6.1"), Int(7)}));
  Bytes good = Message(1, 0xA2, RequestFields(5, 0, 0), binding);
  // Removing three bytes takes away the value 02 01 07 but leaves the lengths as they were, so the
  // message announces more than was received.
  Bytes cut(good.begin(), good.end() - 3);
  struct Case {
    const char* name;
    Bytes message;
    PmcStatus status;
    // An empty string marks a refusal that logs nothing, as for a wrong outer tag, empty input or
    // a request-id that is not an integer.
    const char* logged;
  } cases[] = {
      {"cut short", cut, PMC_E_DECODE, "decode error: lack of received packet. can't go on decoding any more."},
      {"version 3", Message(3, 0xA2, RequestFields(5, 0, 0), binding), PMC_E_DECODE,
       "decode error: unsupported snmp version."},
      {"pdu tag", Message(1, 0xA9, RequestFields(5, 0, 0), binding), PMC_E_DECODE, "decode error: unknown pdu type."},
      {"pdu length", Tlv(0x30, Cat({Int(1), Octets("public"), Hex("A2 03"), RequestFields(5, 0, 0), Tlv(0x30, binding)})),
       PMC_E_DECODE, "decode error: pdu length is wrong."},
      {"list length",
       Tlv(0x30, Cat({Int(1), Octets("public"), Tlv(0xA2, Cat({RequestFields(5, 0, 0), Hex("30 01"), binding}))})),
       PMC_E_DECODE, "decode error: length of var bind list is wrong."},
      {"binding length", Message(1, 0xA2, RequestFields(5, 0, 0), Cat({Hex("30 0A"), OidBytes("1.3.6.1"), Int(7)})),
       PMC_E_DECODE, "decode error: length of var bind is wrong."},
      {"error status", Message(1, 0xA2, RequestFields(5, 19, 0), binding), PMC_E_DECODE,
       "decode error: error_status's value is wrong."},
      {"negative error status", Message(1, 0xA2, RequestFields(5, -1, 0), binding), PMC_E_DECODE,
       "decode error: error_status's value is wrong."},
      {"generic trap", Message(0, 0xA4, Cat({OidBytes("1.3.6.1.4.1.9"), Hex("40 04 00 00 00 00"), Int(7), Int(0), Hex("43 01 00")}), {}),
       PMC_E_DECODE, "decode error: generic trap No. > 6. "},
      {"message tag", Cat({Hex("31"), Bytes(good.begin() + 1, good.end())}), PMC_E_DECODE, ""},
      {"empty", {}, PMC_E_DECODE, ""},
      {"request-id tag", Message(1, 0xA2, Cat({Octets("x"), Int(0), Int(0)}), binding), PMC_E_DECODE, ""},
  };
  // Each row breaks one thing in an otherwise valid message, so the logged line shows which check
  // refused it. The binding length, for example, says 0x0A while 5 bytes of name and 3 of value
  // follow, and the error-status 19 is one above the highest defined value, 18.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    Own<IPmsSnmpPacket> packet;
    EXPECT_EQ(DecodeNew(c.message, &packet), c.status);
    std::vector<std::string> expected;
    if (*c.logged) expected.push_back(c.logged);
    EXPECT_EQ(log.messages(), expected);
  }
}

TEST(Codec, DecodingWithoutATargetNeedsATranslateType) {
  LogCapture log;
  Bytes message = Message(1, 0xA2, RequestFields(5, 0, 0), {});
  Own<IPmsSnmpPacket> packet(pms_create_snmp_packet(nullptr));
  CPmsTransStreamManager* manager = pms_get_trans_stream_manager();
  // The packet has no target yet, so the translate type has to say which kind the decoder creates.
  // PMS_TRANSLATE_NONE leaves that open and is refused, although the message itself is sound.
  EXPECT_EQ(manager->decode_packet(Buffer(message).get(), packet.get(), PMS_TRANSLATE_NONE), PMC_E_ARG);
  EXPECT_EQ(log.messages(), std::vector<std::string>{"decode error: unknown translate type."});
  EXPECT_EQ(manager->decode_packet(Buffer(message).get(), packet.get(), PMS_TARGET_USM), PMC_E_ARG);
}

TEST(Codec, AnswersAreDecodedIntoTheRequestInPlace) {
  Own<IPmsPdu> request = Pdu(PMS_PDU_GET, 42, {{"1.3.6.1.2.1.1.1.0", nullptr}, {"1.3.6.1.2.1.1.3.0", nullptr},
                                               {"1.3.6.1.2.1.1.5.0", nullptr}});
  Own<IPmsSnmpTarget> target = Community(PMS_SNMP_V1, "public");
  // These pointers are borrowed from the request and kept to show that decoding reuses the objects
  // instead of replacing them.
  IPmsVarBind* first = request->get_varbinds()->get_at(0);
  IPmsOid* first_name = first->get_oid();
  // Fewer bindings than the request: the surplus goes.
  Bytes two = Message(0, 0xA2, RequestFields(42, 0, 0),
                      Cat({Tlv(0x30, Cat({OidBytes("1.3.6.1.2.1.1.1.0"), Octets("Lumeno 4200")})),
                           Tlv(0x30, Cat({OidBytes("1.3.6.1.2.1.1.3.0"), Hex("43 02 01 00")}))}));
  CPmsTransStreamManager* manager = pms_get_trans_stream_manager();
  // PMS_TRANSLATE_NONE is accepted here because the caller supplies the target.
  ASSERT_EQ(manager->decode(Buffer(two).get(), request.get(), target.get(), PMS_TRANSLATE_NONE), PMC_OK);
  ASSERT_EQ(request->get_varbinds()->get_count(), 2u);
  EXPECT_EQ(request->get_varbinds()->get_at(0), first);  // the same binding and name objects
  EXPECT_EQ(first->get_oid(), first_name);
  EXPECT_EQ(TextOf(first->get_value()), "Lumeno 4200");
  EXPECT_EQ(request->get_type(), PMS_PDU_RESPONSE);
  // More bindings: new ones are appended; error-status 2 at index 3 marks the third.
  Bytes five = Message(0, 0xA2, RequestFields(43, 2, 3),
                       Cat({Tlv(0x30, Cat({OidBytes("1.3.6.1.1"), Int(1)})), Tlv(0x30, Cat({OidBytes("1.3.6.1.2"), Int(2)})),
                            Tlv(0x30, Cat({OidBytes("1.3.6.1.3"), Int(3)})), Tlv(0x30, Cat({OidBytes("1.3.6.1.4"), Int(4)})),
                            Tlv(0x30, Cat({OidBytes("1.3.6.1.5"), Int(5)}))}));
  // The request-id is now 43 while the request was made with 42, and decoding still succeeds.
  // Matching an answer to its request is therefore left to the caller.
  ASSERT_EQ(manager->decode(Buffer(five).get(), request.get(), target.get(), PMS_TRANSLATE_NONE), PMC_OK);
  IPmsVarBindList* list = request->get_varbinds();
  ASSERT_EQ(list->get_count(), 5u);
  std::vector<std::int32_t> statuses;
  for (size_t i = 0; i < 5; ++i) statuses.push_back(list->get_at(i)->get_status());
  // The error-index counts from 1, so index 3 marks the binding at position 2. The others get 100
  // and not 0.
  EXPECT_EQ(statuses, (std::vector<std::int32_t>{100, 100, 2, 100, 100}));
  EXPECT_EQ(TextOf(list->get_at(4)->get_oid()), "1.3.6.1.5");
  // An empty list empties the PDU.
  Bytes none = Message(0, 0xA2, RequestFields(44, 0, 0), {});
  ASSERT_EQ(manager->decode(Buffer(none).get(), request.get(), target.get(), PMS_TRANSLATE_NONE), PMC_OK);
  EXPECT_EQ(request->get_varbinds()->get_count(), 0u);
  EXPECT_STREQ(PmsCommunityOf(target.get())->get_community(), "public");
}

// A name of 300 sub-identifiers is far longer as text than the decoder reads
// at once: it comes back whole, as a value and as a binding's name, into a
// fresh packet and into a request that already holds a shorter one.
TEST(Codec, LongNamesDecodeWhole) {
  // The name has 302 numbers. Each 4294967295 takes five bytes, so the content is 1 + 300 * 5 =
  // 1501 bytes on the wire and 3303 characters as text.
  std::string name = "1.3";
  for (int i = 0; i < 300; ++i) name += ".4294967295";
  Own<IPmsPdu> response = Pdu(PMS_PDU_RESPONSE, 7, {{name.c_str(), Oid(name.c_str()).release()}});
  Bytes out;
  // The long name occurs twice, as name and as value, which makes about 3000 bytes. The size limit
  // is raised so that encoding does not stop with PMC_E_TOOBIG.
  ASSERT_EQ(Encode(response.get(), Community(PMS_SNMP_V1, "public", 65535).get(), &out), PMC_OK);
  Own<IPmsSnmpPacket> packet;
  ASSERT_EQ(DecodeNew(out, &packet), PMC_OK);
  IPmsVarBind* fresh = packet->get_pdu()->get_varbinds()->get_at(0);
  EXPECT_EQ(TextOf(fresh->get_oid()), name);
  EXPECT_EQ(TextOf(fresh->get_value()), name);

  // Both the name and the value start out shorter than what arrives, so the objects reused in
  // place have to grow.
  Own<IPmsPdu> request = Pdu(PMS_PDU_GET, 7, {{"1.3.6.1.2.1.1.2.0", Oid("1.3.6.1.4.1.253.8.62.1").release()}});
  ASSERT_EQ(pms_get_trans_stream_manager()->decode(Buffer(out).get(), request.get(),
                                                    Community(PMS_SNMP_V1, "public").get(), PMS_TRANSLATE_NONE),
            PMC_OK);
  IPmsVarBind* in_place = request->get_varbinds()->get_at(0);
  EXPECT_EQ(TextOf(in_place->get_oid()), name);
  EXPECT_EQ(in_place->get_oid()->get_size(), 302u);
  EXPECT_EQ(TextOf(in_place->get_value()), name);
}

TEST(Codec, PeekReadsTheHeaderOfABrokenAnswer) {
  // The binding holds a name but no value. All the lengths agree, so the fault shows when the
  // value is read, after the header fields have been passed.
  Bytes broken = Message(1, 0xA2, RequestFields(0x7FFF0001, 1, 0), Hex("30 03 06 01 2B"));
  std::int32_t status = -9, id = 0;
  CPmsTransStreamManager* manager = pms_get_trans_stream_manager();
  // Peeking stops before the bindings, so status and request-id can be had from an answer that
  // cannot be decoded in full. It needs a translate type for the kind of message, and
  // PMS_TRANSLATE_NONE is refused.
  ASSERT_EQ(manager->peek_response(Buffer(broken).get(), &status, &id, PMS_TARGET_COMMUNITY), PMC_OK);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(id, 0x7FFF0001);
  Own<IPmsSnmpPacket> packet;
  EXPECT_EQ(DecodeNew(broken, &packet), PMC_E_DECODE);
  EXPECT_EQ(manager->peek_response(Buffer(broken).get(), &status, &id, PMS_TRANSLATE_NONE), PMC_E_ARG);
}

TEST(Codec, CommunitiesEndAtTheirFirstNul) {
  // The community is seven bytes on the wire, "pub", a zero and "lic", and reads back as "pub"
  // because it is handed out as a C string.
  Bytes message = Tlv(0x30, Cat({Int(0), Tlv(0x04, Hex("70 75 62 00 6C 69 63")),
                                 Tlv(0xA2, Cat({RequestFields(1, 0, 0), Tlv(0x30, {})}))}));
  Own<IPmsSnmpPacket> packet;
  ASSERT_EQ(DecodeNew(message, &packet), PMC_OK);
  EXPECT_STREQ(PmsCommunityOf(packet->get_target())->get_community(), "pub");
  // 300 characters need a length of more than one byte (82 01 2C), and the community still comes
  // back whole.
  std::string long_community(300, 'c');
  Bytes long_message = Tlv(0x30, Cat({Int(1), Octets(long_community), Tlv(0xA2, Cat({RequestFields(1, 0, 0), Tlv(0x30, {})}))}));
  ASSERT_EQ(DecodeNew(long_message, &packet), PMC_OK);
  EXPECT_EQ(std::string(PmsCommunityOf(packet->get_target())->get_community()), long_community);
}

}  // namespace
