// The abstract value base of the SNMP value classes, shared by the value
// classes and the object identifier. Operations a class does not override
// answer as the base does: -5 for what the class cannot do.
#pragma once

#include <cstdint>
#include <new>

#include "snmp/PmcPool.h"
#include "snmp/PmcText.h"
#include "snmp/PmsValue.h"

template <class I>
class CPmsValueImpl : public I, public CPmcPooled {
 public:
  CPmsValueImpl() = default;
  CPmsValueImpl(const CPmsValueImpl&) = delete;
  CPmsValueImpl& operator=(const CPmsValueImpl&) = delete;
  virtual ~CPmsValueImpl() = default;

  PmcStatus accept(IPmsValueVisitor*) override { return PMC_E_UNSUPPORTED; }
  void release() override { delete this; }
  IPmsOid* as_oid() override { return nullptr; }
  PmcStatus query_interface(std::uint32_t id, void** out) override {
    if (!out) return PMC_E_ARG;
    if (answers(id)) {
      *out = static_cast<IPmsValue*>(this);
      return PMC_OK;
    }
    *out = nullptr;
    return PMC_E_NOINTERFACE;
  }
  bool is_valid() const override { return true; }
  std::int32_t get_int32(PmcStatus* status) const override { return Unsupported(status, -1); }
  std::uint32_t get_uint32(PmcStatus* status) const override { return Unsupported(status, 0xFFFFFFFFu); }
  IPmcOctetBuffer* to_text(PmcStatus* status) const override {
    IPmcOctetBuffer* out = pmc_create_octet_buffer(status);
    if (out) PmcSetStatus(status, this->write_text(out));
    return out;
  }
  PmcStatus write_text(IPmcOctetBuffer*) const override { return PMC_E_UNSUPPORTED; }
  const std::uint8_t* get_octets(size_t*, PmcStatus* status) const override {
    return Unsupported<const std::uint8_t*>(status, nullptr);
  }
  IPmcOctetBuffer* to_octets(PmcStatus* status) const override {
    IPmcOctetBuffer* out = pmc_create_octet_buffer(status);
    if (out) PmcSetStatus(status, this->write_octets(out));
    return out;
  }
  PmcStatus write_octets(IPmcOctetBuffer* out) const override {
    if (!out) return PMC_E_ARG;
    size_t length = 0;
    PmcStatus status = PMC_OK;
    const std::uint8_t* bytes = this->get_octets(&length, &status);
    return status != PMC_OK ? status : out->set(bytes, length);
  }
  std::uint16_t get_port(PmcStatus* status) const override { return Unsupported<std::uint16_t>(status, 0xFFFF); }
  std::uint32_t get_high32(PmcStatus* status) const override { return Unsupported(status, 0xFFFFFFFFu); }
  std::uint32_t get_low32(PmcStatus* status) const override { return Unsupported(status, 0xFFFFFFFFu); }
  PmcStatus set_int32(std::int32_t) override { return PMC_E_UNSUPPORTED; }
  PmcStatus set_uint32(std::uint32_t) override { return PMC_E_UNSUPPORTED; }
  PmcStatus set_text(const char*) override { return PMC_E_UNSUPPORTED; }
  PmcStatus set_text_from(const CPmcText* text) override { return text ? this->set_text(text->c_str()) : PMC_E_ARG; }
  PmcStatus set_octets(const std::uint8_t*, size_t) override { return PMC_E_UNSUPPORTED; }
  PmcStatus set_octets_from(const IPmcOctetBuffer* bytes) override {
    if (!bytes) return PMC_E_ARG;
    return this->set_octets(reinterpret_cast<const std::uint8_t*>(bytes->get_data()), bytes->get_length());
  }
  PmcStatus set_port(std::uint16_t) override { return PMC_E_UNSUPPORTED; }
  PmcStatus set_high32(std::uint32_t) override { return PMC_E_UNSUPPORTED; }
  PmcStatus set_low32(std::uint32_t) override { return PMC_E_UNSUPPORTED; }
  size_t get_size() const override { return 0; }
  size_t get_index_length(bool) const override { return this->get_size(); }
  std::uint32_t get_element(size_t, PmcStatus* status) const override { return Unsupported(status, 0xFFFFFFFFu); }
  PmcStatus append_index_to(IPmsOid*, bool) const override { return PMC_E_UNSUPPORTED; }
  PmcStatus write_index_to(IPmsOid*, bool) const override { return PMC_E_UNSUPPORTED; }
  PmcStatus set_from_index(const IPmsOid*, bool, std::int32_t) override { return PMC_E_UNSUPPORTED; }

  // The construction step run by the factories (fixed-length classes allocate here).
  virtual PmcStatus init() { return PMC_OK; }

 protected:
  // Identifiers of query_interface: the generic ones and the class's own.
  virtual bool answers(std::uint32_t id) const {
    return id == PMS_IID_VALUE || id == PMS_IID_OBJECT || id == PMS_IID_CLASS + this->get_type();
  }
  template <class R>
  static R Unsupported(PmcStatus* status, R result) {
    PmcSetStatus(status, PMC_E_UNSUPPORTED);
    return result;
  }
  // A new object of the same class holding a copy of `self`.
  template <class T>
  static T* CloneOf(const T& self, PmcStatus* status) {
    T* copy = new (std::nothrow) T(self.get_type());
    PmcStatus s = copy ? copy->init() : PMC_E_MEMORY;
    if (s == PMC_OK) s = copy->assign(&self);
    if (s != PMC_OK && copy) {
      copy->release();
      copy = nullptr;
    }
    PmcSetStatus(status, s);
    return copy;
  }
};
