// The object identifier value class: dotted decimal text with the
// operations the components use to build request names, compare answers with
// a table's base, cut prefixes and read or write table indexes.
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "snmp/PmcMake.h"
#include "snmp/PmsValueImpl.h"

namespace {

constexpr size_t kUnknown = static_cast<size_t>(-1);

// A sub-identifier as `atol` reads it from the text at `p`, cut to 32 bits.
std::uint32_t ReadNumber(const char* p) {
  std::uint32_t value = 0;
  while (*p >= '0' && *p <= '9') value = value * 10 + static_cast<std::uint32_t>(*p++ - '0');
  return value;
}

size_t CountElements(const char* text, size_t length) {
  if (length == 0) return 0;
  size_t dots = 0;
  for (size_t i = 0; i < length; ++i) dots += text[i] == '.';
  return dots + 1;
}

bool IsValidOidText(const char* t) {
  if (!*t) return true;
  for (;;) {
    if (*t < '0' || *t > '9') return false;
    if (*t == '0' && t[1] >= '0' && t[1] <= '9') return false;  // a group starting with 0 is exactly "0"
    while (*t >= '0' && *t <= '9') ++t;
    if (!*t) return true;
    if (*t != '.') return false;
    ++t;
  }
}

// The comparison of an OID's text with another text, character by character
// as signed bytes (the order of the characters, not of the numbers).
std::int32_t CompareOidText(const char* mine, const char* theirs) {
  for (;; ++mine, ++theirs) {
    if (!*mine && !*theirs) return 0;
    if (!*mine) return *theirs == '.' ? 1 : 3;
    if (!*theirs) return *mine == '.' ? 2 : 4;
    auto a = static_cast<signed char>(*mine), b = static_cast<signed char>(*theirs);
    if (a != b) return b < a ? 4 : 3;
  }
}

class CPmsOid final : public CPmsValueImpl<IPmsOid> {
 public:
  explicit CPmsOid(std::uint32_t = PMS_OID) {}

  // ---- IPmsValue --------------------------------------------------------------
  PmcStatus accept(IPmsValueVisitor* v) override { return v ? v->visit_oid(this) : PMC_E_ARG; }
  IPmsValue* clone(PmcStatus* status) const override { return CloneOf(*this, status); }
  PmcStatus assign(const IPmsValue* other) override {
    if (!other || other->get_type() != PMS_OID) return PMC_E_ARG;
    if (other == this) return PMC_OK;
    size_t length = 0;
    const std::uint8_t* text = other->get_octets(&length, nullptr);
    PmcStatus s = SetText(reinterpret_cast<const char*>(text), length);
    // A copy of an identifier already read takes its sub-identifiers along.
    const auto* read = dynamic_cast<const CPmsOid*>(other);
    if (s == PMC_OK && read && read->parsed_) {
      try {
        elements_ = read->elements_;
        starts_ = read->starts_;
        size_ = read->size_;
        parsed_ = true;
      } catch (...) {
        parsed_ = false;  // read again from the text when needed
      }
    }
    return s;
  }
  void clear() override {
    text_.clear();
    size_ = 0;
    parsed_ = false;
  }
  std::uint32_t get_type() const override { return PMS_OID; }
  bool equals(const IPmsValue* other) const override {
    if (!other || other->get_type() != PMS_OID) return false;
    size_t length = 0;
    const std::uint8_t* text = other->get_octets(&length, nullptr);
    return length == text_.length() && (length == 0 || std::memcmp(text, text_.c_str(), length) == 0);
  }
  IPmsOid* as_oid() override { return this; }
  bool is_valid() const override { return IsValidOidText(text_.c_str()); }
  std::uint32_t get_uint32(PmcStatus* status) const override {
    PmcSetStatus(status, PMC_OK);
    return ReadNumber(text_.c_str());
  }
  PmcStatus write_text(IPmcOctetBuffer* out) const override {
    return out ? out->set(text_.c_str(), text_.length()) : PMC_E_ARG;
  }
  const std::uint8_t* get_octets(size_t* length, PmcStatus* status) const override {
    if (!length) {
      PmcSetStatus(status, PMC_E_ARG);
      return nullptr;
    }
    *length = text_.length();
    PmcSetStatus(status, PMC_OK);
    return reinterpret_cast<const std::uint8_t*>(text_.c_str());
  }
  PmcStatus set_uint32(std::uint32_t value) override {
    char text[12];
    int n = std::snprintf(text, sizeof text, "%u", value);
    return SetText(text, static_cast<size_t>(n));
  }
  PmcStatus set_text(const char* text) override { return SetText(text, text ? std::strlen(text) : 0); }
  PmcStatus set_octets(const std::uint8_t* bytes, size_t length) override {
    if (!bytes) return PMC_E_ARG;
    return SetText(reinterpret_cast<const char*>(bytes), length);
  }
  size_t get_size() const override {
    if (parsed_) return elements_.size();
    if (size_ == kUnknown) size_ = CountElements(text_.c_str(), text_.length());
    return size_;
  }
  size_t get_index_length(bool implied) const override { return get_size() + (implied ? 0 : 1); }
  std::uint32_t get_element(size_t index, PmcStatus* status) const override {
    size_t size = get_size();
    if (size == 0) {
      PmcSetStatus(status, PMC_E_EMPTY);
      return 0xFFFFFFFFu;
    }
    if (index >= size) {
      PmcSetStatus(status, PMC_E_NODATA);
      return 0xFFFFFFFFu;
    }
    PmcSetStatus(status, PMC_OK);
    Parse();
    return elements_[index];
  }
  PmcStatus append_index_to(IPmsOid* oid, bool implied) const override {
    if (!oid) return PMC_E_ARG;
    if (oid == this) {  // appending its own index form to itself: work from a copy
      CPmsOid copy;
      if (PmcStatus s = copy.assign(this); s != PMC_OK) return s;
      return copy.append_index_to(oid, implied);
    }
    if (!implied) {
      if (PmcStatus s = oid->append_number(static_cast<std::uint32_t>(get_size())); s != PMC_OK) return s;
    }
    return oid->append_oid(this);
  }
  PmcStatus write_index_to(IPmsOid* oid, bool implied) const override {
    if (!oid) return PMC_E_ARG;
    if (oid == this) {
      CPmsOid copy;
      if (PmcStatus s = copy.assign(this); s != PMC_OK) return s;
      return copy.write_index_to(oid, implied);
    }
    oid->clear();
    return append_index_to(oid, implied);
  }
  PmcStatus set_from_index(const IPmsOid* oid, bool implied, std::int32_t count) override {
    if (!oid) return PMC_E_ARG;
    if (oid == this) {
      CPmsOid copy;
      if (PmcStatus s = copy.assign(this); s != PMC_OK) return s;
      return set_from_index(&copy, implied, count);
    }
    clear();
    size_t available = oid->get_size();
    size_t first = 0, length;
    if (implied) {
      length = count < 0 || static_cast<size_t>(count) > available ? available : static_cast<size_t>(count);
    } else {
      PmcStatus status = PMC_OK;
      std::uint32_t declared = oid->get_element(0, &status);
      if (status != PMC_OK) return status;
      if (declared > available - 1) return PMC_E_BADINDEX;
      first = 1;
      length = declared;
    }
    if (length == 0) return PMC_OK;
    size_t text_length = 0;
    const char* text = reinterpret_cast<const char*>(oid->get_octets(&text_length, nullptr));
    size_t from = OffsetIn(text, first);
    size_t to = first + length < available ? OffsetIn(text, first + length) - 1 : text_length;
    return SetText(text + from, to - from);
  }

  // ---- IPmsOid -----------------------------------------------------------------
  IPmsOid* clone_oid(PmcStatus* status) const override { return CloneOf(*this, status); }
  std::int32_t compare_text(const char* text, PmcStatus* status) const override {
    if (!text) {
      PmcSetStatus(status, PMC_E_ARG);
      return -1;
    }
    PmcSetStatus(status, PMC_OK);
    return CompareOidText(text_.c_str(), text);
  }
  std::int32_t compare(const IPmsOid* other, PmcStatus* status) const override {
    if (!other) {
      PmcSetStatus(status, PMC_E_ARG);
      return -1;
    }
    return compare_text(TextOf(other), status);
  }
  PmcStatus remove_prefix_text(const char* text) override {
    if (!text) return PMC_E_ARG;
    std::int32_t order = CompareOidText(text_.c_str(), text);
    if (order != 0 && order != 2) return PMC_E_ARG;
    size_t count = CountElements(text, std::strlen(text));
    if (count == 0) return PMC_OK;
    return remove_range(0, static_cast<std::int32_t>(count));
  }
  PmcStatus remove_prefix(const IPmsOid* other) override {
    return other ? remove_prefix_text(TextOf(other)) : PMC_E_ARG;
  }
  PmcStatus append_text(const char* text) override {
    if (!text || !*text) return PMC_OK;
    if (!text_.empty()) {
      if (PmcStatus s = text_.append('.'); s != PMC_OK) return s;
    }
    size_ = kUnknown;
    parsed_ = false;
    return text_.append(text);
  }
  PmcStatus append_number(std::uint32_t number) override {
    const std::uint32_t number_appended = number;
    char digits[12];
    char* p = digits + sizeof digits;
    do {
      *--p = static_cast<char>('0' + number % 10);
      number /= 10;
    } while (number);
    if (!text_.empty()) *--p = '.';
    size_t known = get_size();
    size_t start = text_.length() + (text_.empty() ? 0 : 1);
    PmcStatus s = text_.append(p, static_cast<size_t>(digits + sizeof digits - p));
    if (s != PMC_OK) {
      parsed_ = false;
      return s;
    }
    size_ = known + 1;
    if (parsed_) {  // the decoder builds every name this way: keep what is read
      elements_.push_back(number_appended);
      starts_.push_back(start);
    }
    return s;
  }
  PmcStatus append_oid(const IPmsOid* other) override {
    if (!other) return PMC_E_ARG;
    if (other == this) {
      CPmsOid copy;
      if (PmcStatus s = copy.assign(this); s != PMC_OK) return s;
      return append_text(copy.text_.c_str());
    }
    return append_text(TextOf(other));
  }
  PmcStatus append_index_text(const char* text, std::uint32_t type, bool implied) override {
    PmcStatus status = PMC_OK;
    IPmsValue* value = pms_create_value_by_text(text, type, &status);
    if (!value) return status;
    status = value->append_index_to(this, implied);
    value->release();
    return status;
  }
  PmcStatus append_index(const IPmsValue* value, bool implied) override {
    return value ? value->append_index_to(this, implied) : PMC_E_ARG;
  }
  IPmsOid* take_prefix_oid(size_t count, PmcStatus* status) override {
    auto* prefix = new (std::nothrow) CPmsOid;
    if (!prefix) {
      PmcSetStatus(status, PMC_E_MEMORY);
      return nullptr;
    }
    PmcStatus s = take_prefix_into(prefix, count);
    PmcSetStatus(status, s);
    if (s == PMC_OK) return prefix;
    prefix->release();
    return nullptr;
  }
  PmcStatus take_prefix_into(IPmsOid* other, size_t count) override {
    if (!other) return PMC_E_ARG;
    if (other == this) return PMC_E_ARG;
    size_t size = get_size();
    if (count > size) count = size;
    size_t end = count < size ? Offset(count) - 1 : text_.length();
    CPmsOid prefix;
    if (PmcStatus s = prefix.SetText(text_.c_str(), count ? end : 0); s != PMC_OK) return s;
    if (PmcStatus s = other->assign(&prefix); s != PMC_OK) return s;
    return count ? remove_range(0, static_cast<std::int32_t>(count)) : PMC_OK;
  }
  std::uint32_t take_first_number(PmcStatus* status) override {
    PmcStatus s = PMC_OK;
    std::uint32_t first = get_element(0, &s);
    if (s == PMC_OK) s = remove_range(0, 1);
    PmcSetStatus(status, s);
    return s == PMC_OK ? first : 0xFFFFFFFFu;
  }
  IPmcOctetBuffer* take_prefix_text(size_t count, PmcStatus* status) override {
    IPmcOctetBuffer* out = pmc_create_octet_buffer(status);
    if (!out) return nullptr;
    PmcStatus s = take_prefix_text_into(out, count);
    PmcSetStatus(status, s);
    if (s == PMC_OK) return out;
    out->release();
    return nullptr;
  }
  PmcStatus take_prefix_text_into(IPmcOctetBuffer* out, size_t count) override {
    if (!out) return PMC_E_ARG;
    size_t size = get_size();
    if (count > size) count = size;
    size_t end = count == 0 ? 0 : count < size ? Offset(count) - 1 : text_.length();
    if (PmcStatus s = out->set(text_.c_str(), end); s != PMC_OK) return s;
    return count ? remove_range(0, static_cast<std::int32_t>(count)) : PMC_OK;
  }
  IPmsValue* take_index_value(std::uint32_t type, PmcStatus* status, bool implied, std::int32_t count) override {
    IPmsValue* value = pms_create_value(type, status);
    if (!value) return nullptr;
    PmcStatus s = take_index_into(value, implied, count);
    PmcSetStatus(status, s);
    if (s == PMC_OK) return value;
    value->release();
    return nullptr;
  }
  PmcStatus take_index_into(IPmsValue* value, bool implied, std::int32_t count) override {
    if (!value) return PMC_E_ARG;
    if (PmcStatus s = value->set_from_index(this, implied, count); s != PMC_OK) return s;
    size_t consumed = implied && count >= 0 ? static_cast<size_t>(count) : value->get_index_length(implied);
    if (consumed == 0) return PMC_OK;
    return remove_range(0, consumed > 0x7FFFFFFF ? -1 : static_cast<std::int32_t>(consumed));
  }
  PmcStatus remove_range(size_t first, std::int32_t count) override {
    size_t size = get_size();
    if (first >= size) return PMC_E_ARG;
    size_t last = count < 0 || static_cast<size_t>(count) >= size - first ? size : first + static_cast<size_t>(count);
    size_t from = Offset(first);
    if (last == size) {
      // Up to the end: the dot in front of the first removed group goes too.
      text_.erase(first ? from - 1 : 0);
    } else {
      text_.erase(from, Offset(last) - from);
    }
    size_ = size - (last - first);
    parsed_ = false;
    return PMC_OK;
  }
  IPmsValue* read_index_value(std::uint32_t type, PmcStatus* status, bool implied) const override {
    IPmsValue* value = pms_create_value(type, status);
    if (!value) return nullptr;
    PmcStatus s = value->set_from_index(this, implied, -1);
    PmcSetStatus(status, s);
    if (s == PMC_OK) return value;
    value->release();
    return nullptr;
  }
  PmcStatus read_index_into(IPmsValue* value, bool implied) const override {
    return value ? value->set_from_index(this, implied, -1) : PMC_E_ARG;
  }
  PmcStatus write_index(const IPmsValue* value, bool implied) override {
    return value ? value->write_index_to(this, implied) : PMC_E_ARG;
  }

 protected:
  bool answers(std::uint32_t id) const override { return CPmsValueImpl::answers(id) || id == PMS_OID; }

 private:
  static const char* TextOf(const IPmsOid* oid) {
    size_t length = 0;
    const std::uint8_t* text = oid->get_octets(&length, nullptr);
    return text ? reinterpret_cast<const char*>(text) : "";
  }

  PmcStatus SetText(const char* text, size_t length) {
    PmcStatus s = text_.assign(text, length);
    if (s == PMC_OK) size_ = kUnknown;
    parsed_ = false;
    return s;
  }
  // Reads the sub-identifiers and where each starts, once per text: a walk
  // compares every answer with its base element by element, and reading an
  // element from the text costs a pass over the text before it.
  void Parse() const {
    if (parsed_) return;
    elements_.clear();
    starts_.clear();
    const char* t = text_.c_str();
    const size_t length = text_.length();
    if (length) {
      // Room for every sub-identifier at once, not grown one by one.
      const size_t count = get_size();
      elements_.reserve(count);
      starts_.reserve(count);
      size_t at = 0;
      for (;;) {
        starts_.push_back(at);
        elements_.push_back(ReadNumber(t + at));
        while (at < length && t[at] != '.') ++at;
        if (at == length) break;
        ++at;
      }
    }
    parsed_ = true;
  }
  // Character offset of the start of sub-identifier `index` (below the size).
  size_t Offset(size_t index) const {
    Parse();
    return starts_[index];
  }
  static size_t OffsetIn(const char* t, size_t index) {
    size_t at = 0;
    for (size_t seen = 0; seen < index; ++at)
      if (t[at] == '.') ++seen;
    return at;
  }

  CPmcText text_;
  mutable size_t size_ = 0;
  // The sub-identifiers of the text and their offsets, when parsed_.
  mutable std::vector<std::uint32_t> elements_;
  mutable std::vector<size_t> starts_;
  mutable bool parsed_ = false;
};

}  // namespace

IPmsOid* pms_create_oid(PmcStatus* status) {
  return PmcNew<CPmsOid>(status);
}

IPmsOid* pms_create_oid_by_text(const char* text, PmcStatus* status) {
  if (!text || !IsValidOidText(text)) {
    PmcSetStatus(status, PMC_E_ARG);
    return nullptr;
  }
  auto* oid = new (std::nothrow) CPmsOid;
  PmcStatus s = oid ? oid->set_text(text) : PMC_E_MEMORY;
  PmcSetStatus(status, s);
  if (s == PMC_OK) return oid;
  if (oid) oid->release();
  return nullptr;
}
