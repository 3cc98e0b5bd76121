// The SNMP value classes other than the object identifier, and the value
// factories.
//
// Integer32; the unsigned family Gauge32, Counter32, TimeTicks; Counter64;
// Null; the exception values; and the octet-string family: OctetString,
// Opaque and the fixed-length addresses IpAddress, Ipv6Address, UdpAddress
// (an IpAddress with a port) and IpxAddress.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

#include "snmp/PmsValueImpl.h"

namespace {

// Reads numbers from a text the way the C library's scanf does for the
// patterns of the address texts ("%d.%d.%d.%d", "%2x...:%x"), without its
// undefined behaviour on overflow: a conversion skips leading blanks, takes an
// optional sign and at most `width` digits. Returns the number of conversions
// made before the first mismatch.
int ScanNumbers(const char* text, const char* pattern, long long* values, int max_values) {
  int found = 0;
  const char* t = text;
  for (const char* p = pattern; *p && found < max_values; ++p) {
    if (*p != '%') {
      if (*t != *p) break;
      ++t;
      continue;
    }
    ++p;
    int width = 0;
    while (*p >= '0' && *p <= '9') width = width * 10 + (*p++ - '0');
    bool hex = *p == 'x';
    while (*t == ' ' || *t == '\t' || *t == '\n' || *t == '\r' || *t == '\f' || *t == '\v') ++t;
    int budget = width ? width : 1 << 30;
    bool negative = false;
    if ((*t == '-' || *t == '+') && budget > 1) {
      negative = *t == '-';
      ++t;
      --budget;
    }
    long long value = 0;
    int digits = 0;
    for (; budget > 0; --budget, ++t, ++digits) {
      int d;
      if (*t >= '0' && *t <= '9')
        d = *t - '0';
      else if (hex && *t >= 'a' && *t <= 'f')
        d = *t - 'a' + 10;
      else if (hex && *t >= 'A' && *t <= 'F')
        d = *t - 'A' + 10;
      else
        break;
      if (value < (1LL << 40)) value = value * (hex ? 16 : 10) + d;  // saturates far above every bound checked
    }
    if (digits == 0) break;
    values[found++] = negative ? -value : value;
  }
  return found;
}

// `atol` as the texts of the integer classes are read: no error detection,
// the result cut to 32 bits.
std::int64_t AtoL(const char* text) {
  long long value = std::strtoll(text, nullptr, 10);
  return value;
}

PmcStatus SetTextBuffer(IPmcOctetBuffer* out, const char* text, int length) {
  if (!out) return PMC_E_ARG;
  return length < 0 ? PMC_E_ARG : out->set(text, static_cast<size_t>(length));
}

// ---- Integer32; Gauge32, Counter32, TimeTicks -------------------------------

// One 32-bit number: Integer32 (V signed, read and written as int32) and the
// unsigned family (V unsigned, as uint32). The class's type code is kept.
template <class V>
class CPmsNumber32 : public CPmsValueImpl<IPmsValue> {
 public:
  static constexpr bool kSigned = std::is_signed_v<V>;

  explicit CPmsNumber32(std::uint32_t type) : type_(type) {}
  PmcStatus assign(const IPmsValue* other) override {
    if (!other || other->get_type() != type_) return PMC_E_ARG;
    value_ = Read(other);
    return PMC_OK;
  }
  void clear() override { value_ = 0; }
  std::uint32_t get_type() const override { return type_; }
  bool equals(const IPmsValue* other) const override {
    return other && other->get_type() == type_ && Read(other) == value_;
  }
  std::int32_t get_int32(PmcStatus* status) const override {
    if constexpr (!kSigned) {
      return CPmsValueImpl::get_int32(status);
    } else {
      PmcSetStatus(status, PMC_OK);
      return value_;
    }
  }
  std::uint32_t get_uint32(PmcStatus* status) const override {
    if constexpr (kSigned) {
      return CPmsValueImpl::get_uint32(status);
    } else {
      PmcSetStatus(status, PMC_OK);
      return value_;
    }
  }
  PmcStatus set_int32(std::int32_t value) override {
    if constexpr (!kSigned) {
      return CPmsValueImpl::set_int32(value);
    } else {
      value_ = value;
      return PMC_OK;
    }
  }
  PmcStatus set_uint32(std::uint32_t value) override {
    if constexpr (kSigned) {
      return CPmsValueImpl::set_uint32(value);
    } else {
      value_ = value;
      return PMC_OK;
    }
  }
  PmcStatus write_text(IPmcOctetBuffer* out) const override {
    char text[16];
    int length;
    if constexpr (kSigned)
      length = std::snprintf(text, sizeof text, "%d", value_);
    else
      length = std::snprintf(text, sizeof text, "%u", value_);
    return SetTextBuffer(out, text, length);
  }
  PmcStatus set_text(const char* text) override {
    if (!text) return PMC_E_ARG;
    value_ = static_cast<V>(AtoL(text));
    return PMC_OK;
  }
  size_t get_size() const override { return 1; }
  PmcStatus append_index_to(IPmsOid* oid, bool) const override {
    return oid ? oid->append_number(static_cast<std::uint32_t>(value_)) : PMC_E_ARG;
  }
  PmcStatus write_index_to(IPmsOid* oid, bool implied) const override {
    if (!oid) return PMC_E_ARG;
    oid->clear();
    return append_index_to(oid, implied);
  }
  PmcStatus set_from_index(const IPmsOid* oid, bool, std::int32_t) override {
    if (!oid) return PMC_E_ARG;
    PmcStatus status = PMC_OK;
    std::uint32_t element = oid->get_element(0, &status);
    if (status == PMC_OK) value_ = static_cast<V>(element);
    return status;
  }

 private:
  static V Read(const IPmsValue* other) {
    if constexpr (kSigned)
      return other->get_int32(nullptr);
    else
      return other->get_uint32(nullptr);
  }

  std::uint32_t type_;
  V value_ = 0;
};

class CPmsInteger32 final : public CPmsNumber32<std::int32_t> {
 public:
  explicit CPmsInteger32(std::uint32_t) : CPmsNumber32(PMS_INTEGER32) {}
  PmcStatus accept(IPmsValueVisitor* v) override { return v ? v->visit_integer(this) : PMC_E_ARG; }
  IPmsValue* clone(PmcStatus* status) const override { return CloneOf(*this, status); }
};

class CPmsGauge32 : public CPmsNumber32<std::uint32_t> {
 public:
  explicit CPmsGauge32(std::uint32_t type) : CPmsNumber32(type) {}
  PmcStatus accept(IPmsValueVisitor* v) override { return v ? v->visit_gauge32(this) : PMC_E_ARG; }
  IPmsValue* clone(PmcStatus* status) const override { return CloneOf(*this, status); }

 protected:
  bool answers(std::uint32_t id) const override {
    return CPmsNumber32::answers(id) || id == PMS_IID_CLASS + PMS_GAUGE32;
  }
};

class CPmsCounter32 final : public CPmsGauge32 {
 public:
  explicit CPmsCounter32(std::uint32_t) : CPmsGauge32(PMS_COUNTER32) {}
  PmcStatus accept(IPmsValueVisitor* v) override { return v ? v->visit_counter32(this) : PMC_E_ARG; }
  IPmsValue* clone(PmcStatus* status) const override { return CloneOf(*this, status); }
};

class CPmsTimeTicks final : public CPmsGauge32 {
 public:
  explicit CPmsTimeTicks(std::uint32_t) : CPmsGauge32(PMS_TIMETICKS) {}
  PmcStatus accept(IPmsValueVisitor* v) override { return v ? v->visit_timeticks(this) : PMC_E_ARG; }
  IPmsValue* clone(PmcStatus* status) const override { return CloneOf(*this, status); }
};

// ---- Counter64 ----------------------------------------------------------------

class CPmsCounter64 final : public CPmsValueImpl<IPmsValue> {
 public:
  explicit CPmsCounter64(std::uint32_t) {}
  PmcStatus accept(IPmsValueVisitor* v) override { return v ? v->visit_counter64(this) : PMC_E_ARG; }
  IPmsValue* clone(PmcStatus* status) const override { return CloneOf(*this, status); }
  PmcStatus assign(const IPmsValue* other) override {
    if (!other || other->get_type() != PMS_COUNTER64) return PMC_E_ARG;
    high_ = other->get_high32(nullptr);
    low_ = other->get_low32(nullptr);
    return PMC_OK;
  }
  void clear() override { high_ = low_ = 0; }
  std::uint32_t get_type() const override { return PMS_COUNTER64; }
  bool equals(const IPmsValue* other) const override {
    return other && other->get_type() == PMS_COUNTER64 && other->get_high32(nullptr) == high_ &&
           other->get_low32(nullptr) == low_;
  }
  std::uint32_t get_uint32(PmcStatus* status) const override { return get_low32(status); }
  PmcStatus set_uint32(std::uint32_t value) override {
    high_ = 0;
    low_ = value;
    return PMC_OK;
  }
  std::uint32_t get_high32(PmcStatus* status) const override {
    PmcSetStatus(status, PMC_OK);
    return high_;
  }
  std::uint32_t get_low32(PmcStatus* status) const override {
    PmcSetStatus(status, PMC_OK);
    return low_;
  }
  PmcStatus set_high32(std::uint32_t value) override {
    high_ = value;
    return PMC_OK;
  }
  PmcStatus set_low32(std::uint32_t value) override {
    low_ = value;
    return PMC_OK;
  }
  // The 64-bit value in decimal, read back from decimal digits alone.
  PmcStatus write_text(IPmcOctetBuffer* out) const override {
    char text[24];
    unsigned long long value = (static_cast<unsigned long long>(high_) << 32) | low_;
    return SetTextBuffer(out, text, std::snprintf(text, sizeof text, "%llu", value));
  }
  PmcStatus set_text(const char* text) override {
    if (!text || !*text) return PMC_E_ARG;
    unsigned long long value = 0;
    for (const char* p = text; *p; ++p) {
      if (*p < '0' || *p > '9') return PMC_E_ARG;
      unsigned d = static_cast<unsigned>(*p - '0');
      if (value > (~0ULL - d) / 10) return PMC_E_ARG;  // above 2^64 - 1
      value = value * 10 + d;
    }
    high_ = static_cast<std::uint32_t>(value >> 32);
    low_ = static_cast<std::uint32_t>(value);
    return PMC_OK;
  }
  size_t get_size() const override { return 1; }

 private:
  std::uint32_t high_ = 0;
  std::uint32_t low_ = 0;
};

// ---- Null and the exception values ---------------------------------------------

class CPmsNull final : public CPmsValueImpl<IPmsValue> {
 public:
  explicit CPmsNull(std::uint32_t) {}
  PmcStatus accept(IPmsValueVisitor* v) override { return v ? v->visit_null(this) : PMC_E_ARG; }
  IPmsValue* clone(PmcStatus* status) const override { return CloneOf(*this, status); }
  PmcStatus assign(const IPmsValue* other) override {
    return other && other->get_type() == PMS_NULL ? PMC_OK : PMC_E_ARG;
  }
  void clear() override {}
  std::uint32_t get_type() const override { return PMS_NULL; }
  bool equals(const IPmsValue* other) const override { return other && other->get_type() == PMS_NULL; }
};

class CPmsExceptionValue final : public CPmsValueImpl<IPmsValue> {
 public:
  explicit CPmsExceptionValue(std::uint32_t code) : code_(code) {}
  PmcStatus accept(IPmsValueVisitor* v) override { return v ? v->visit_exception(this) : PMC_E_ARG; }
  IPmsValue* clone(PmcStatus* status) const override { return CloneOf(*this, status); }
  PmcStatus assign(const IPmsValue* other) override {
    if (!other || other->get_type() != code_) return PMC_E_ARG;
    code_ = other->get_type();
    return PMC_OK;
  }
  void clear() override {}
  std::uint32_t get_type() const override { return code_; }
  bool equals(const IPmsValue* other) const override { return other && other->get_type() == code_; }

 protected:
  bool answers(std::uint32_t id) const override {
    return id == PMS_IID_VALUE || id == PMS_IID_OBJECT || id == PMS_IID_EXCEPTION;
  }

 private:
  std::uint32_t code_;
};

// ---- The octet-string family ----------------------------------------------------

class CPmsOctetString : public CPmsValueImpl<IPmsValue> {
 public:
  explicit CPmsOctetString(std::uint32_t type) : type_(type) {}
  ~CPmsOctetString() override {
    if (data_ != inline_) std::free(data_);
  }
  PmcStatus accept(IPmsValueVisitor* v) override { return v ? v->visit_octet_string(this) : PMC_E_ARG; }
  IPmsValue* clone(PmcStatus* status) const override { return CloneOf(*this, status); }
  PmcStatus assign(const IPmsValue* other) override {
    if (!other || other->get_type() != type_) return PMC_E_ARG;
    size_t length = 0;
    const std::uint8_t* bytes = other->get_octets(&length, nullptr);
    return Store(bytes, length);
  }
  void clear() override {
    length_ = fixed_;
    if (length_) std::memset(data_, 0, length_);
  }
  std::uint32_t get_type() const override { return type_; }
  bool equals(const IPmsValue* other) const override {
    if (!other || other->get_type() != type_) return false;
    size_t length = 0;
    const std::uint8_t* bytes = other->get_octets(&length, nullptr);
    return length == length_ && (length == 0 || std::memcmp(bytes, data_, length) == 0);
  }
  PmcStatus write_text(IPmcOctetBuffer* out) const override {
    return out ? out->set(data_, length_) : PMC_E_ARG;
  }
  PmcStatus set_text(const char* text) override {
    return Store(reinterpret_cast<const std::uint8_t*>(text), text ? std::strlen(text) : 0);
  }
  const std::uint8_t* get_octets(size_t* length, PmcStatus* status) const override {
    if (length) *length = length_;
    PmcSetStatus(status, PMC_OK);
    return data_;
  }
  PmcStatus set_octets(const std::uint8_t* bytes, size_t length) override {
    if (fixed_ && (length != fixed_ || !bytes)) return PMC_E_ARG;
    return Store(bytes, bytes ? length : 0);
  }
  size_t get_size() const override { return length_; }
  size_t get_index_length(bool implied) const override {
    return IndexPrefix(implied) + length_;
  }
  std::uint32_t get_element(size_t index, PmcStatus* status) const override {
    if (index >= length_) {
      PmcSetStatus(status, PMC_E_ARG);
      return 0xFFFFFFFFu;
    }
    PmcSetStatus(status, PMC_OK);
    return data_[index];
  }
  PmcStatus append_index_to(IPmsOid* oid, bool implied) const override {
    if (!oid) return PMC_E_ARG;
    if (marker_) {
      if (PmcStatus s = oid->append_number(marker_); s != PMC_OK) return s;
    }
    if (!implied) {
      if (PmcStatus s = oid->append_number(static_cast<std::uint32_t>(length_)); s != PMC_OK) return s;
    }
    for (size_t i = 0; i < length_; ++i)
      if (PmcStatus s = oid->append_number(data_[i]); s != PMC_OK) return s;
    return PMC_OK;
  }
  PmcStatus write_index_to(IPmsOid* oid, bool implied) const override {
    if (!oid) return PMC_E_ARG;
    oid->clear();
    return append_index_to(oid, implied);
  }
  PmcStatus set_from_index(const IPmsOid* oid, bool implied, std::int32_t count) override {
    if (!oid) return PMC_E_ARG;
    clear();
    const size_t available = oid->get_size();
    size_t at = 0;
    PmcStatus status = PMC_OK;
    if (marker_) {
      if (available == 0) return PMC_E_BADINDEX;
      std::uint32_t marker = oid->get_element(at++, &status);
      if (status != PMC_OK) return status;
      if (marker != marker_) return PMC_E_BADINDEX;
    }
    size_t length;
    if (fixed_) {
      if (!implied) {
        if (at >= available) return PMC_E_BADINDEX;
        std::uint32_t declared = oid->get_element(at++, &status);
        if (status != PMC_OK) return status;
        if (declared != fixed_) return PMC_E_BADINDEX;
      }
      length = fixed_;
      if (available - at < length) return PMC_E_BADINDEX;
    } else if (implied) {
      length = count < 0 || static_cast<size_t>(count) > available ? available : static_cast<size_t>(count);
    } else {
      if (available == 0) return PMC_E_BADINDEX;
      std::uint32_t declared = oid->get_element(at++, &status);
      if (status != PMC_OK) return status;
      if (declared > available - at) return PMC_E_BADINDEX;
      length = declared;
    }
    if (!fixed_ && Reserve(length) != PMC_OK) return PMC_E_MEMORY;
    for (size_t i = 0; i < length; ++i) {
      std::uint32_t element = oid->get_element(at + i, &status);
      if (status != PMC_OK) return status;
      if (element > 255) return PMC_E_BADINDEX;
      data_[i] = static_cast<std::uint8_t>(element);
    }
    length_ = length;
    return PMC_OK;
  }

  PmcStatus init() override {
    if (!fixed_) return PMC_OK;
    if (Reserve(fixed_) != PMC_OK) return PMC_E_MEMORY;
    clear();
    return PMC_OK;
  }

 protected:
  // A fixed-length address: `fixed` bytes, an optional domain marker in its index form.
  CPmsOctetString(std::uint32_t type, size_t fixed, std::uint32_t marker)
      : type_(type), fixed_(fixed), marker_(marker) {}
  bool answers(std::uint32_t id) const override {
    return CPmsValueImpl::answers(id) || id == PMS_IID_CLASS + PMS_OCTET_STRING;
  }
  size_t IndexPrefix(bool implied) const { return (marker_ ? 1 : 0) + (implied ? 0 : 1); }
  PmcStatus Store(const std::uint8_t* bytes, size_t length) {
    if (length && Reserve(length) != PMC_OK) return PMC_E_MEMORY;
    if (length) std::memmove(data_, bytes, length);
    length_ = length;
    return PMC_OK;
  }
  // The buffer grows in steps of 128 bytes; the first step lives inside the
  // object, so that addresses and short strings cost no allocation.
  PmcStatus Reserve(size_t n) {
    if (n <= capacity_) return PMC_OK;
    size_t capacity = (n / 128 + 1) * 128;
    if (capacity == sizeof inline_) {
      data_ = inline_;
    } else {
      auto* fresh = static_cast<std::uint8_t*>(std::malloc(capacity));
      if (!fresh) return PMC_E_MEMORY;
      if (length_) std::memcpy(fresh, data_, length_);
      if (data_ != inline_) std::free(data_);
      data_ = fresh;
    }
    capacity_ = capacity;
    return PMC_OK;
  }
  // The length of a fixed-length address; 0 for a string of any length.
  size_t fixed() const { return fixed_; }
  std::uint8_t* data_ = nullptr;
  size_t length_ = 0;

 private:
  std::uint32_t type_;
  size_t capacity_ = 0;
  size_t fixed_ = 0;
  std::uint32_t marker_ = 0;
  std::uint8_t inline_[128];
};

// A fixed-length address that ends in a port, high byte first.
template <class Base>
class CPmsWithPort : public Base {
 public:
  std::uint16_t get_port(PmcStatus* status) const override {
    PmcSetStatus(status, PMC_OK);
    return static_cast<std::uint16_t>((this->data_[this->fixed() - 2] << 8) | this->data_[this->fixed() - 1]);
  }
  PmcStatus set_port(std::uint16_t port) override {
    this->data_[this->fixed() - 2] = static_cast<std::uint8_t>(port >> 8);
    this->data_[this->fixed() - 1] = static_cast<std::uint8_t>(port);
    return PMC_OK;
  }

 protected:
  using Base::Base;
};

class CPmsOpaque final : public CPmsOctetString {
 public:
  explicit CPmsOpaque(std::uint32_t) : CPmsOctetString(PMS_OPAQUE) {}
  IPmsValue* clone(PmcStatus* status) const override { return CloneOf(*this, status); }
};

class CPmsIpAddress : public CPmsOctetString {
 public:
  explicit CPmsIpAddress(std::uint32_t) : CPmsOctetString(PMS_IP_ADDRESS, 4, 0) {}
  PmcStatus accept(IPmsValueVisitor* v) override { return v ? v->visit_ip_address(this) : PMC_E_ARG; }
  IPmsValue* clone(PmcStatus* status) const override { return CloneOf(*this, status); }
  PmcStatus write_text(IPmcOctetBuffer* out) const override {
    char text[24];
    return SetTextBuffer(out, text, std::snprintf(text, sizeof text, "%d.%d.%d.%d", data_[0], data_[1], data_[2], data_[3]));
  }
  PmcStatus set_text(const char* text) override {
    clear();
    if (!text) return PMC_E_ARG;
    long long n[4];
    if (ScanNumbers(text, "%d.%d.%d.%d", n, 4) != 4) return PMC_E_ARG;
    for (int i = 0; i < 4; ++i) {
      if (n[i] < 0 || n[i] > 255) return PMC_E_ARG;
      data_[i] = static_cast<std::uint8_t>(n[i]);
    }
    return PMC_OK;
  }
  std::uint32_t get_uint32(PmcStatus* status) const override {
    PmcSetStatus(status, PMC_OK);
    return (std::uint32_t{data_[0]} << 24) | (std::uint32_t{data_[1]} << 16) | (std::uint32_t{data_[2]} << 8) | data_[3];
  }
  PmcStatus set_uint32(std::uint32_t value) override {
    for (int i = 0; i < 4; ++i) data_[i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    return PMC_OK;
  }

 protected:
  CPmsIpAddress(std::uint32_t type, size_t fixed, std::uint32_t marker) : CPmsOctetString(type, fixed, marker) {}
};

class CPmsUdpAddress final : public CPmsWithPort<CPmsIpAddress> {
 public:
  explicit CPmsUdpAddress(std::uint32_t) : CPmsWithPort(PMS_UDP_ADDRESS, 6, 1) {}
  PmcStatus accept(IPmsValueVisitor* v) override { return v ? v->visit_udp_address(this) : PMC_E_ARG; }
  IPmsValue* clone(PmcStatus* status) const override { return CloneOf(*this, status); }
  PmcStatus write_text(IPmcOctetBuffer* out) const override {
    char text[32];
    return SetTextBuffer(out, text,
                         std::snprintf(text, sizeof text, "%d.%d.%d.%d/%d", data_[0], data_[1], data_[2], data_[3],
                                       (data_[4] << 8) | data_[5]));
  }
  PmcStatus set_text(const char* text) override {
    clear();
    if (!text) return PMC_E_ARG;
    long long n[5];
    if (ScanNumbers(text, "%d.%d.%d.%d/%d", n, 5) != 5) return PMC_E_ARG;
    for (int i = 0; i < 4; ++i) {
      if (n[i] < 0 || n[i] > 255) return PMC_E_ARG;
      data_[i] = static_cast<std::uint8_t>(n[i]);
    }
    if (n[4] < 0 || n[4] > 65535) return PMC_E_ARG;
    return set_port(static_cast<std::uint16_t>(n[4]));
  }

 protected:
  bool answers(std::uint32_t id) const override {
    return id == PMS_IID_VALUE || id == PMS_IID_OBJECT || id == PMS_IID_UDP_ADDRESS ||
           id == PMS_IID_CLASS + PMS_IP_ADDRESS || id == PMS_IID_CLASS + PMS_OCTET_STRING;
  }
};

class CPmsIpv6Address final : public CPmsOctetString {
 public:
  explicit CPmsIpv6Address(std::uint32_t) : CPmsOctetString(PMS_IPV6_ADDRESS, 16, 0) {}
  PmcStatus accept(IPmsValueVisitor* v) override { return v ? v->visit_ipv6_address(this) : PMC_E_ARG; }
  IPmsValue* clone(PmcStatus* status) const override { return CloneOf(*this, status); }
  PmcStatus write_text(IPmcOctetBuffer* out) const override {
    char text[48];
    int n = 0;
    for (int i = 0; i < 8; ++i)
      n += std::snprintf(text + n, sizeof text - static_cast<size_t>(n), i ? ":%x" : "%x",
                         (data_[2 * i] << 8) | data_[2 * i + 1]);
    return SetTextBuffer(out, text, n);
  }
  PmcStatus set_text(const char* text) override {
    clear();
    if (!text) return PMC_E_ARG;
    long long n[8];
    if (ScanNumbers(text, "%x:%x:%x:%x:%x:%x:%x:%x", n, 8) != 8) return PMC_E_ARG;
    for (int i = 0; i < 8; ++i) {
      auto group = static_cast<std::uint16_t>(n[i]);  // the low 16 bits of each group
      data_[2 * i] = static_cast<std::uint8_t>(group >> 8);
      data_[2 * i + 1] = static_cast<std::uint8_t>(group);
    }
    return PMC_OK;
  }
};

class CPmsIpxAddress final : public CPmsWithPort<CPmsOctetString> {
 public:
  explicit CPmsIpxAddress(std::uint32_t) : CPmsWithPort(PMS_IPX_ADDRESS, 12, 5) {}
  PmcStatus accept(IPmsValueVisitor* v) override { return v ? v->visit_ipx_address(this) : PMC_E_ARG; }
  IPmsValue* clone(PmcStatus* status) const override { return CloneOf(*this, status); }
  PmcStatus write_text(IPmcOctetBuffer* out) const override {
    char text[40];
    const std::uint8_t* d = data_;
    return SetTextBuffer(out, text,
                         std::snprintf(text, sizeof text, "%02x%02x%02x%02x:%02x%02x%02x%02x%02x%02x/%x", d[0], d[1],
                                       d[2], d[3], d[4], d[5], d[6], d[7], d[8], d[9], (d[10] << 8) | d[11]));
  }
  PmcStatus set_text(const char* text) override {
    clear();
    if (!text) return PMC_E_ARG;
    long long n[11];
    if (ScanNumbers(text, "%2x%2x%2x%2x:%2x%2x%2x%2x%2x%2x/%x", n, 11) != 11) return PMC_E_ARG;
    for (int i = 0; i < 10; ++i) {
      if (n[i] < 0 || n[i] > 255) return PMC_E_ARG;
      data_[i] = static_cast<std::uint8_t>(n[i]);
    }
    if (n[10] < 0 || n[10] >= 0x10000) return PMC_E_ARG;
    return set_port(static_cast<std::uint16_t>(n[10]));
  }
 protected:
  bool answers(std::uint32_t id) const override {
    return id == PMS_IID_VALUE || id == PMS_IID_OBJECT || id == PMS_IID_IPX_ADDRESS ||
           id == PMS_IID_CLASS + PMS_OCTET_STRING;
  }
};

template <class T>
IPmsValue* Make(std::uint32_t type, PmcStatus* status) {
  T* value = new (std::nothrow) T(type);
  if (!value) {
    PmcSetStatus(status, PMC_E_MEMORY);
    return nullptr;
  }
  PmcStatus s = value->init();
  PmcSetStatus(status, s);
  if (s != PMC_OK) {
    value->release();
    return nullptr;
  }
  return value;
}

}  // namespace

IPmsValue* pms_create_value(std::uint32_t type, PmcStatus* status) {
  switch (type) {
    case PMS_INTEGER32: return Make<CPmsInteger32>(type, status);
    case PMS_OCTET_STRING: return Make<CPmsOctetString>(type, status);
    case PMS_NULL: return Make<CPmsNull>(type, status);
    case PMS_OID: return pms_create_oid(status);
    case PMS_IP_ADDRESS: return Make<CPmsIpAddress>(type, status);
    case PMS_COUNTER32: return Make<CPmsCounter32>(type, status);
    case PMS_GAUGE32: return Make<CPmsGauge32>(type, status);
    case PMS_TIMETICKS: return Make<CPmsTimeTicks>(type, status);
    case PMS_OPAQUE: return Make<CPmsOpaque>(type, status);
    case PMS_COUNTER64: return Make<CPmsCounter64>(type, status);
    case PMS_IPV6_ADDRESS: return Make<CPmsIpv6Address>(type, status);
    case PMS_NO_SUCH_OBJECT:
    case PMS_NO_SUCH_INSTANCE:
    case PMS_END_OF_MIB_VIEW: return Make<CPmsExceptionValue>(type, status);
    case PMS_UDP_ADDRESS: return Make<CPmsUdpAddress>(type, status);
    case PMS_IPX_ADDRESS: return Make<CPmsIpxAddress>(type, status);
    default: PmcSetStatus(status, PMC_E_ARG); return nullptr;
  }
}

IPmsValue* pms_create_value_by_int(std::int32_t value, std::uint32_t type, PmcStatus* status) {
  IPmsValue* v = pms_create_value(type, status);
  if (!v) return nullptr;
  PmcStatus s = v->set_int32(value);
  PmcSetStatus(status, s);
  if (s == PMC_OK) return v;
  v->release();
  return nullptr;
}

IPmsValue* pms_create_value_by_uint(std::uint32_t value, std::uint32_t type, PmcStatus* status) {
  IPmsValue* v = pms_create_value(type, status);
  if (!v) return nullptr;
  PmcStatus s = v->set_uint32(value);
  PmcSetStatus(status, s);
  if (s == PMC_OK) return v;
  v->release();
  return nullptr;
}

IPmsValue* pms_create_value_by_text(const char* text, std::uint32_t type, PmcStatus* status) {
  if (!text) {
    PmcSetStatus(status, PMC_E_ARG);
    return nullptr;
  }
  IPmsValue* v = pms_create_value(type, status);
  if (!v) return nullptr;
  PmcStatus s = v->set_text(text);
  if (s == PMC_OK && !v->is_valid()) s = PMC_E_ARG;
  PmcSetStatus(status, s);
  if (s == PMC_OK) return v;
  v->release();
  return nullptr;
}
