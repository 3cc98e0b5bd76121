// The byte buffer that carries encoded SNMP messages between the message
// codec and the sessions. The codec writes a message backwards from the end
// of a block and then marks where it starts, so the buffer keeps the block
// (base, capacity) apart from the start of its data.
#pragma once

#include <cstddef>
#include <cstdint>

#include "snmp/PmcStatus.h"

class IPmcByteBuffer {
 public:
  // How the block was allocated, and so how the buffer frees it.
  enum Mode : std::int32_t { kBorrowed = 0, kNew = 1, kMalloc = 2 };

  virtual void release() = 0;
  virtual void attach(std::uint8_t* block, size_t capacity, std::int32_t mode) = 0;
  virtual std::uint8_t* detach(size_t* capacity) = 0;
  virtual void free_storage() = 0;
  virtual std::uint8_t* base() = 0;
  virtual const std::uint8_t* base() const = 0;
  virtual size_t capacity() const = 0;
  virtual bool allocate(size_t n) = 0;
  virtual std::uint8_t* data_start() const = 0;
  virtual void set_data_start(size_t offset) = 0;
  virtual size_t size() const = 0;
  virtual ~IPmcByteBuffer() = default;
  virtual std::int32_t mode() const = 0;
};

class CPmcByteBuffer final : public IPmcByteBuffer {
 public:
  CPmcByteBuffer() = default;
  CPmcByteBuffer(const CPmcByteBuffer&) = delete;
  CPmcByteBuffer& operator=(const CPmcByteBuffer&) = delete;
  ~CPmcByteBuffer() override { free_storage(); }

  void release() override { delete this; }
  void attach(std::uint8_t* block, size_t capacity, std::int32_t mode) override;
  std::uint8_t* detach(size_t* capacity) override;
  void free_storage() override;
  std::uint8_t* base() override { return base_; }
  const std::uint8_t* base() const override { return base_; }
  size_t capacity() const override { return capacity_; }
  bool allocate(size_t n) override;
  std::uint8_t* data_start() const override { return data_; }
  void set_data_start(size_t offset) override { data_ = base_ + offset; }
  size_t size() const override { return capacity_ - static_cast<size_t>(data_ - base_); }
  std::int32_t mode() const override { return mode_; }

 private:
  std::uint8_t* base_ = nullptr;
  std::uint8_t* data_ = nullptr;
  size_t capacity_ = 0;
  std::int32_t mode_ = kNew;
};

// A new empty buffer (mode 1) owned by the caller; null and -3 when memory runs out.
IPmcByteBuffer* pmc_create_byte_buffer(PmcStatus* status);
