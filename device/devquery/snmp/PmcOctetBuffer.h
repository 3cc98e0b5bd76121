// The SNMP core's small owned byte string: a length and a heap copy of the
// bytes, always followed by one zero byte so that a buffer holding text reads
// as a NUL-terminated string. Address texts, host names, value texts, engine
// identifiers and the octets the BER reader takes all travel in one.
#pragma once

#include <cstddef>

#include "snmp/PmcStatus.h"

class IPmcOctetBuffer {
 public:
  virtual void release() = 0;
  virtual size_t get_length() const = 0;
  // The bytes followed by a zero byte, or null while the buffer is empty.
  virtual const char* get_data() const = 0;
  virtual PmcStatus set(const void* bytes, size_t length) = 0;
  virtual PmcStatus set_text(const char* text) = 0;
  virtual PmcStatus append(const void* bytes, size_t length) = 0;
  virtual PmcStatus append_text(const char* text) = 0;
  virtual PmcStatus append_buffer(const IPmcOctetBuffer* other) = 0;
  virtual PmcStatus clone(IPmcOctetBuffer** out) const = 0;
  virtual bool equals(const void* bytes, size_t length) const = 0;
  virtual bool equals_text(const char* text) const = 0;
  virtual bool equals_buffer(const IPmcOctetBuffer* other) const = 0;

 protected:
  ~IPmcOctetBuffer() = default;
};

class CPmcOctetBuffer final : public IPmcOctetBuffer {
 public:
  CPmcOctetBuffer() = default;
  CPmcOctetBuffer(const CPmcOctetBuffer&) = delete;
  CPmcOctetBuffer& operator=(const CPmcOctetBuffer&) = delete;
  ~CPmcOctetBuffer();

  void release() override;
  size_t get_length() const override { return length_; }
  const char* get_data() const override { return length_ ? data_ : nullptr; }
  PmcStatus set(const void* bytes, size_t length) override;
  PmcStatus set_text(const char* text) override;
  PmcStatus append(const void* bytes, size_t length) override;
  PmcStatus append_text(const char* text) override;
  PmcStatus append_buffer(const IPmcOctetBuffer* other) override;
  PmcStatus clone(IPmcOctetBuffer** out) const override;
  bool equals(const void* bytes, size_t length) const override;
  bool equals_text(const char* text) const override;
  bool equals_buffer(const IPmcOctetBuffer* other) const override;

 private:
  size_t length_ = 0;
  char* data_ = nullptr;
};

// A new empty buffer owned by the caller; null and -3 when memory runs out.
IPmcOctetBuffer* pmc_create_octet_buffer(PmcStatus* status);
