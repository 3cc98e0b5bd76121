// The octet buffer of the SNMP core.
#include "snmp/PmcOctetBuffer.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "snmp/PmcMake.h"

CPmcOctetBuffer::~CPmcOctetBuffer() { std::free(data_); }

void CPmcOctetBuffer::release() { delete this; }

PmcStatus CPmcOctetBuffer::set(const void* bytes, size_t length) {
  if (length == 0 || !bytes) {
    std::free(data_);
    data_ = nullptr;
    length_ = 0;
    return PMC_OK;
  }
  char* fresh = static_cast<char*>(std::malloc(length + 1));
  if (!fresh) return PMC_E_MEMORY;  // the old content stays
  std::memcpy(fresh, bytes, length);
  fresh[length] = 0;
  std::free(data_);
  data_ = fresh;
  length_ = length;
  return PMC_OK;
}

PmcStatus CPmcOctetBuffer::set_text(const char* text) { return set(text, text ? std::strlen(text) : 0); }

PmcStatus CPmcOctetBuffer::append(const void* bytes, size_t length) {
  if (length == 0 || !bytes) return PMC_OK;
  if (length > SIZE_MAX - length_ - 1) return PMC_E_MEMORY;
  char* fresh = static_cast<char*>(std::malloc(length_ + length + 1));
  if (!fresh) return PMC_E_MEMORY;
  if (length_) std::memcpy(fresh, data_, length_);
  std::memcpy(fresh + length_, bytes, length);
  fresh[length_ + length] = 0;
  std::free(data_);
  data_ = fresh;
  length_ += length;
  return PMC_OK;
}

PmcStatus CPmcOctetBuffer::append_text(const char* text) { return text ? append(text, std::strlen(text)) : PMC_OK; }

PmcStatus CPmcOctetBuffer::append_buffer(const IPmcOctetBuffer* other) {
  return other ? append(other->get_data(), other->get_length()) : PMC_OK;
}

PmcStatus CPmcOctetBuffer::clone(IPmcOctetBuffer** out) const {
  if (!out) return PMC_E_ARG;
  *out = nullptr;
  auto* copy = new (std::nothrow) CPmcOctetBuffer;
  if (!copy) return PMC_E_MEMORY;
  if (copy->set(data_, length_) != PMC_OK) {
    delete copy;
    return PMC_E_MEMORY;
  }
  *out = copy;
  return PMC_OK;
}

bool CPmcOctetBuffer::equals(const void* bytes, size_t length) const {
  if (length == 0) return length_ == 0;
  return bytes && length == length_ && std::memcmp(bytes, data_, length) == 0;
}

bool CPmcOctetBuffer::equals_text(const char* text) const { return text && equals(text, std::strlen(text)); }

bool CPmcOctetBuffer::equals_buffer(const IPmcOctetBuffer* other) const {
  return other && equals(other->get_data(), other->get_length());
}

IPmcOctetBuffer* pmc_create_octet_buffer(PmcStatus* status) {
  return PmcNew<CPmcOctetBuffer>(status);
}
