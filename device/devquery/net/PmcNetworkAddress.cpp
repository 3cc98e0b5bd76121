// The network address value and its factories (see PmcNetworkAddress.h).
#include "net/PmcNetworkAddress.h"

#include <cstring>
#include <new>

#include "net/PmcAddressService.h"
#include "pal/winsock.h"
#include "snmp/PmcMake.h"

namespace {

// The text as stored: hexadecimal letters A to F lowered, nothing else changed.
PmcStatus LoweredCopy(const char* text, IPmcOctetBuffer** out) {
  *out = nullptr;
  PmcStatus status = PMC_OK;
  IPmcOctetBuffer* buffer = pmc_create_octet_buffer(&status);
  if (!buffer) return status;
  const size_t length = std::strlen(text);
  // Address texts are short: the lowered copy is made on the stack when it fits.
  char small[64];
  char* copy = length < sizeof small ? small : new (std::nothrow) char[length + 1];
  if (!copy) {
    buffer->release();
    return PMC_E_MEMORY;
  }
  for (size_t i = 0; i <= length; ++i) copy[i] = (text[i] >= 'A' && text[i] <= 'F') ? static_cast<char>(text[i] + 32) : text[i];
  status = buffer->set(copy, length + 1);
  if (copy != small) delete[] copy;
  if (status != PMC_OK) {
    buffer->release();
    return status;
  }
  *out = buffer;
  return PMC_OK;
}

class CPmcNetworkAddress final : public IPmcNetworkAddress {
 public:
  ~CPmcNetworkAddress() {
    if (text_) text_->release();
  }
  void release() override { delete this; }

  PmcStatus set_address(const char* text) override {
    if (!text) return PMC_E_ARG;
    IPmcOctetBuffer* buffer = nullptr;
    if (PmcStatus s = LoweredCopy(text, &buffer); s != PMC_OK) return s;
    std::int32_t detected = 0;
    if (PmcStatus s = pmc_get_address_protocol(text, &detected); s != PMC_OK) {
      buffer->release();
      return s;
    }
    if (protocol_ != kNone && detected != protocol_) {
      buffer->release();
      return PMC_E_ARG;
    }
    if (protocol_ == kNone) protocol_ = detected;
    Replace(buffer);
    return PMC_OK;
  }

  PmcStatus set_address(const char* text, std::int32_t protocol, std::uint16_t port) override {
    if (!text) return PMC_E_ARG;
    // The text it already holds is kept as it is.
    IPmcOctetBuffer* buffer = nullptr;
    if (!Holds(text))
      if (PmcStatus s = LoweredCopy(text, &buffer); s != PMC_OK) return s;
    if (port != 0) port_ = port;
    if (protocol != kNone) protocol_ = protocol;
    if (buffer) Replace(buffer);
    return PMC_OK;
  }

  const IPmcOctetBuffer* get_address_buffer() const override { return text_; }

  PmcStatus get_address(IPmcOctetBuffer** buffer, std::int32_t* protocol, std::uint16_t* port) const override {
    if (!buffer) return PMC_E_ARG;
    if (!text_) return PMC_E_NODATA;
    IPmcOctetBuffer* copy = nullptr;
    if (PmcStatus s = text_->clone(&copy); s != PMC_OK) return s;
    *buffer = copy;
    if (protocol) *protocol = protocol_;
    if (port) *port = port_;
    return PMC_OK;
  }

  PmcStatus set_protocol(std::int32_t protocol) override {
    protocol_ = protocol;
    return PMC_OK;
  }
  PmcStatus set_port(std::uint16_t port) override {
    port_ = port;
    return PMC_OK;
  }
  std::int32_t get_protocol() const override { return protocol_; }
  std::uint16_t get_port() const override { return port_; }

  bool equals(const IPmcNetworkAddress* other) const override {
    if (!other) return false;
    const char* mine = get_address_text();
    const char* theirs = other->get_address_text();
    if (!mine || !theirs) return false;
    bool same = false;
    if (pmc_equal_address_texts(theirs, mine, &same) != PMC_OK || !same) return false;
    return protocol_ == other->get_protocol() && (other->get_port() == 0 || other->get_port() == port_);
  }

  PmcStatus clone(IPmcNetworkAddress** out) const override {
    if (!out) return PMC_E_ARG;
    *out = nullptr;
    auto* copy = new (std::nothrow) CPmcNetworkAddress;
    if (!copy) return PMC_E_MEMORY;
    if (text_) {
      if (PmcStatus s = copy->set_address(Text(), protocol_, port_); s != PMC_OK) {
        copy->release();
        return s;
      }
    }
    copy->protocol_ = protocol_;
    copy->port_ = port_;
    *out = copy;
    return PMC_OK;
  }

  bool is_valid() const override {
    const char* text = get_address_text();
    bool valid = false;
    return text && pmc_is_address_text(text, &valid) == PMC_OK && valid;
  }

  PmcStatus normalize() override {
    const char* text = get_address_text();
    if (!text) return PMC_E_ARG;
    IPmcOctetBuffer* canonical = nullptr;
    if (PmcStatus s = pmc_normalize_address_text(text, &canonical); s != PMC_OK) return s;
    // The canonical text replaces the stored one as it is, letters included.
    const char* data = canonical->get_data() ? canonical->get_data() : "";
    PmcStatus status = text_->set(data, std::strlen(data) + 1);
    canonical->release();
    return status;
  }

  const char* get_address_text() const override {
    const char* text = Text();
    return text && *text ? text : nullptr;
  }

 private:
  const char* Text() const { return text_ ? text_->get_data() : nullptr; }
  // Whether the stored text is `text` as it would be stored (lowered A to F).
  bool Holds(const char* text) const {
    const char* have = Text();
    if (!have) return false;
    const size_t stored = text_->get_length();  // the terminating NUL included
    for (size_t i = 0; i < stored; ++i) {
      char c = text[i] >= 'A' && text[i] <= 'F' ? static_cast<char>(text[i] + 32) : text[i];
      if (have[i] != c) return false;
      if (c == 0) return i + 1 == stored;
    }
    return false;
  }
  void Replace(IPmcOctetBuffer* buffer) {
    if (text_) text_->release();
    text_ = buffer;
  }

  IPmcOctetBuffer* text_ = nullptr;
  std::int32_t protocol_ = kNone;
  std::uint16_t port_ = 0;
};

}  // namespace

int pmc_protocol_to_family(std::int32_t protocol) {
  switch (protocol) {
    case IPmcNetworkAddress::kIPv4: return AF_INET;
    case IPmcNetworkAddress::kIPX: return AF_IPX;
    case IPmcNetworkAddress::kIPv6: return AF_INET6;
    default: return AF_UNSPEC;
  }
}

std::int32_t pmc_family_to_protocol(int family) {
  switch (family) {
    case AF_INET: return IPmcNetworkAddress::kIPv4;
    case AF_IPX: return IPmcNetworkAddress::kIPX;
    case AF_INET6: return IPmcNetworkAddress::kIPv6;
    default: return IPmcNetworkAddress::kNone;
  }
}

IPmcNetworkAddress* pmc_create_network_address(PmcStatus* status) {
  return PmcNew<CPmcNetworkAddress>(status);
}

IPmcNetworkAddress* pmc_create_network_address_by_text(const char* text, std::uint16_t port, PmcStatus* status) {
  if (!text) {
    PmcSetStatus(status, PMC_E_ARG);
    return nullptr;
  }
  IPmcNetworkAddress* address = pmc_create_network_address(status);
  if (!address) return nullptr;
  std::int32_t protocol = 0;
  PmcStatus s = pmc_get_address_protocol(text, &protocol);
  if (s != PMC_OK) {
    address->release();
    PmcSetStatus(status, s);
    return nullptr;
  }
  PmcSetStatus(status, address->set_address(text, protocol, port));
  return address;
}

IPmcNetworkAddress* pmc_create_network_address_by_protocol(const char* text, std::int32_t protocol,
                                                           std::uint16_t port, PmcStatus* status) {
  IPmcNetworkAddress* address = pmc_create_network_address(status);
  if (!address) return nullptr;
  PmcSetStatus(status, address->set_address(text, protocol, port));
  return address;
}

IPmcNetworkAddressList* pmc_create_network_address_list(PmcStatus* status) {
  return PmcNew<CPmcObjectList<IPmcNetworkAddress>>(status);
}
