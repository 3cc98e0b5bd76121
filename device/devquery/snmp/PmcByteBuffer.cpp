// The byte buffer of the SNMP core.
#include "snmp/PmcByteBuffer.h"

#include <cstdlib>
#include <new>

#include "snmp/PmcMake.h"

void CPmcByteBuffer::attach(std::uint8_t* block, size_t capacity, std::int32_t mode) {
  free_storage();
  base_ = data_ = block;
  capacity_ = capacity;
  mode_ = mode;
}

std::uint8_t* CPmcByteBuffer::detach(size_t* capacity) {
  std::uint8_t* block = base_;
  if (capacity) *capacity = capacity_;
  base_ = data_ = nullptr;
  capacity_ = 0;
  return block;
}

void CPmcByteBuffer::free_storage() {
  if (base_) {
    if (mode_ == kNew)
      delete[] base_;
    else if (mode_ == kMalloc)
      std::free(base_);
  }
  base_ = data_ = nullptr;
  capacity_ = 0;
}

bool CPmcByteBuffer::allocate(size_t n) {
  auto* block = new (std::nothrow) std::uint8_t[n];
  if (!block) return false;
  attach(block, n, kNew);
  return true;
}

IPmcByteBuffer* pmc_create_byte_buffer(PmcStatus* status) {
  return PmcNew<CPmcByteBuffer>(status);
}
