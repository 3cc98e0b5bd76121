#!/usr/bin/python3
"""Decodes and encodes SNMPv1/SNMPv2c messages with pysnmp, as an outside
reference for the device query codec.

Reads lines from standard input and answers one line for each:
  decode <hex>        -> the message in the canonical form below, or "error <text>"
  encode <canonical>  -> the message as hex

Canonical form: "v<version> <community> <pdu tag, 2 hex digits> " then either
"id=<request-id> es=<error-status> ei=<error-index>" or, for the SNMPv1 trap,
"ent=<enterprise> gen=<generic> spec=<specific> ts=<time-stamp>", then for
each binding " | <oid> <value tag, 2 hex digits> <value>". Values: numbers in
decimal, octet strings and opaques in lower-case hex ("" when empty), IP
addresses dotted, OIDs dotted, "-" for Null and the exception values.
"""
import sys

from pyasn1.codec.ber import decoder, encoder
from pyasn1.type import univ
from pysnmp.proto import api, rfc1905


def tag_byte(value):
    t = value.tagSet[-1]
    return t.tagClass | t.tagFormat | t.tagId


def unwrap(value):
    while isinstance(value, univ.Choice):
        value = value.getComponent()
    return value


def value_text(tag, value):
    if tag in (0x02, 0x41, 0x42, 0x43, 0x46):
        return str(int(value))
    if tag in (0x04, 0x44):
        return bytes(value).hex()
    if tag == 0x40:
        return ".".join(str(b) for b in bytes(value))
    if tag == 0x06:
        return str(value)
    return "-"


def decode(hex_text):
    whole = bytes.fromhex(hex_text)
    version = int(api.decodeMessageVersion(whole))
    module = api.protoModules[version]
    message, rest = decoder.decode(whole, asn1Spec=module.Message())
    community = bytes(module.apiMessage.getCommunity(message)).decode("latin-1")
    pdu = unwrap(message[2])
    tag = tag_byte(pdu)
    out = "v%d %s %02x " % (version, community, tag)
    if tag == 0xA4:
        out += "ent=%s gen=%d spec=%d ts=%d" % (
            pdu[0], int(pdu[2]), int(pdu[3]), int(pdu[4]))
        bindings = pdu[5]
    else:
        out += "id=%d es=%d ei=%d" % (int(pdu[0]), int(pdu[1]), int(pdu[2]))
        bindings = pdu[3]
    for binding in bindings:
        value = unwrap(binding[1])
        tag = tag_byte(value)
        out += " | %s %02x %s" % (binding[0], tag, value_text(tag, value))
    return out


PDU_CLASSES = {
    0xA0: "GetRequestPDU", 0xA1: "GetNextRequestPDU", 0xA3: "SetRequestPDU",
    0xA4: "TrapPDU", 0xA5: "GetBulkRequestPDU", 0xA6: "InformRequestPDU",
    0xA7: "SNMPv2TrapPDU", 0xA8: "ReportPDU",
}


def make_value(module, version, tag, text):
    if tag == 0x02:
        return module.Integer(int(text))
    if tag == 0x04:
        return module.OctetString(hexValue=text)
    if tag == 0x05:
        return module.Null("")
    if tag == 0x06:
        return module.ObjectIdentifier(text)
    if tag == 0x40:
        return module.IpAddress(text)
    if tag == 0x41:
        return (module.Counter if version == 0 else module.Counter32)(int(text))
    if tag == 0x42:
        return (module.Gauge if version == 0 else module.Gauge32)(int(text))
    if tag == 0x43:
        return module.TimeTicks(int(text))
    if tag == 0x44:
        return module.Opaque(hexValue=text)
    if tag == 0x46:
        return module.Counter64(int(text))
    return {0x80: rfc1905.noSuchObject, 0x81: rfc1905.noSuchInstance, 0x82: rfc1905.endOfMibView}[tag]


def encode(canonical):
    parts = canonical.split(" | ")
    head = parts[0].split(" ")
    version = int(head[0][1:])
    community = head[1]
    tag = int(head[2], 16)
    fields = dict(item.split("=") for item in head[3:])
    module = api.protoModules[version]
    if tag == 0xA2:
        pdu = (module.GetResponsePDU if version == 0 else module.ResponsePDU)()
    else:
        pdu = getattr(module, PDU_CLASSES[tag])()
    bindings = []
    for item in parts[1:]:
        oid, value_tag, text = item.split(" ")
        bindings.append((oid, make_value(module, version, int(value_tag, 16), text)))
    if tag == 0xA4:
        module.apiTrapPDU.setDefaults(pdu)
        module.apiTrapPDU.setEnterprise(pdu, fields["ent"])
        module.apiTrapPDU.setAgentAddr(pdu, "0.0.0.0")
        module.apiTrapPDU.setGenericTrap(pdu, int(fields["gen"]))
        module.apiTrapPDU.setSpecificTrap(pdu, int(fields["spec"]))
        module.apiTrapPDU.setTimeStamp(pdu, int(fields["ts"]))
        module.apiTrapPDU.setVarBinds(pdu, bindings)
    else:
        module.apiPDU.setDefaults(pdu)
        module.apiPDU.setRequestID(pdu, int(fields["id"]))
        if tag == 0xA5:
            module.apiBulkPDU.setNonRepeaters(pdu, int(fields["es"]))
            module.apiBulkPDU.setMaxRepetitions(pdu, int(fields["ei"]))
        else:
            module.apiPDU.setErrorStatus(pdu, int(fields["es"]))
            module.apiPDU.setErrorIndex(pdu, int(fields["ei"]))
        module.apiPDU.setVarBinds(pdu, bindings)
    message = module.Message()
    module.apiMessage.setDefaults(message)
    module.apiMessage.setCommunity(message, community)
    module.apiMessage.setPDU(message, pdu)
    return encoder.encode(message).hex()


def main():
    for line in sys.stdin:
        line = line.rstrip("\n")
        if not line:
            continue
        op, _, argument = line.partition(" ")
        try:
            answer = decode(argument) if op == "decode" else encode(argument)
        except Exception as error:  # every failure is an answer line of its own
            answer = "error %s" % str(error).replace("\n", " ")
        sys.stdout.write(answer + "\n")
        sys.stdout.flush()


if __name__ == "__main__":
    main()
