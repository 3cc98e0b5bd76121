// The BER writer and reader of the SNMP message codec, and the ASN type
// table of the values it understands.
//
// The writer fills a block from its end toward its start, so every element is
// written content first and header last and no length is known ahead; it
// never grows the block and flags an overflow instead. The reader walks
// received bytes forward and refuses anything that runs past its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "snmp/PmcByteBuffer.h"
#include "snmp/PmcOctetBuffer.h"
#include "snmp/PmcStatus.h"

// The part of a message that `get` reads from `owner`, or else a new one from
// `make`, given to `owner` through `set`; null, with the failure in *status,
// where none can be made.
template <class Owner, class Get, class Set, class Make>
auto PmsPartOf(Owner* owner, Get get, Set set, Make make, PmcStatus* status) {
  auto part = (owner->*get)();
  if (!part) {
    part = make(status);
    if (part) (owner->*set)(part);
  }
  return part;
}

// The tag of a received value, or 0xFFFF for a tag outside the ASN type table.
constexpr std::uint32_t PMS_ASN_UNKNOWN = 0xFFFF;
std::uint32_t PmsAsnTypeOf(std::uint8_t tag);

class CPmsBerWriter {
 public:
  explicit CPmsBerWriter(IPmcByteBuffer* buffer)
      : base_(buffer->base()), end_(static_cast<std::ptrdiff_t>(buffer->capacity())), position_(end_) {}

  void write_byte(std::uint8_t b) {
    --position_;
    if (position_ < 0)
      overflow_ = true;
    else
      base_[position_] = b;
  }
  void write_bytes(const void* data, size_t n) {
    if (position_ < 0 || static_cast<size_t>(position_) < n) {
      overflow_ = true;
      return;
    }
    position_ -= static_cast<std::ptrdiff_t>(n);
    if (n) std::memcpy(base_ + position_, data, n);
  }
  // Short form below 128, else the minimal big-endian count with 0x80 + count.
  size_t write_length(std::uint64_t n) {
    if (n < 128) {
      write_byte(static_cast<std::uint8_t>(n));
      return 1;
    }
    size_t count = 0;
    for (; n; n >>= 8, ++count) write_byte(static_cast<std::uint8_t>(n));
    write_byte(static_cast<std::uint8_t>(0x80 + count));
    return count + 1;
  }
  // Seven bits per byte, most significant group first on the wire.
  size_t write_base128(std::uint32_t v) {
    write_byte(static_cast<std::uint8_t>(v & 0x7F));
    size_t count = 1;
    for (v >>= 7; v; v >>= 7, ++count) write_byte(static_cast<std::uint8_t>(0x80 | (v & 0x7F)));
    return count;
  }

  bool overflowed() const { return overflow_; }
  // Bytes written so far: the distance from the position to the end of the block.
  size_t written() const { return static_cast<size_t>(end_ - position_); }
  std::ptrdiff_t position() const { return position_; }

 private:
  std::uint8_t* base_;
  std::ptrdiff_t end_;
  std::ptrdiff_t position_;
  bool overflow_ = false;
};

class CPmsBerReader {
 public:
  explicit CPmsBerReader(IPmcByteBuffer* buffer)
      : start_(buffer->data_start()), position_(start_), end_(buffer->base() + buffer->capacity()) {}
  CPmsBerReader(const std::uint8_t* data, size_t size) : start_(data), position_(data), end_(data + size) {}

  PmcStatus read_byte(std::uint8_t* out) {
    if (exhausted_ || position_ >= end_) return Exhaust();
    *out = *position_++;
    return PMC_OK;
  }
  PmcStatus peek_byte(std::uint8_t* out) {
    if (exhausted_ || position_ >= end_) return Exhaust();
    *out = *position_;
    return PMC_OK;
  }
  // Definite lengths only; more than four length bytes keep the last four.
  PmcStatus read_length(std::uint32_t* out) {
    std::uint8_t first;
    if (PmcStatus s = read_byte(&first); s != PMC_OK) return s;
    if (first < 0x80) {
      *out = first;
      return PMC_OK;
    }
    if (first == 0x80) return PMC_E_DECODE;
    std::uint32_t length = 0;
    for (int count = first & 0x7F; count > 0; --count) {
      std::uint8_t b;
      if (PmcStatus s = read_byte(&b); s != PMC_OK) return s;
      length = (length << 8) | b;
    }
    *out = length;
    return PMC_OK;
  }
  PmcStatus read_header(std::uint8_t expected_tag, std::uint32_t* length) {
    std::uint8_t tag;
    if (PmcStatus s = read_byte(&tag); s != PMC_OK) return s;
    if (tag != expected_tag) return PMC_E_DECODE;
    return read_length(length);
  }
  // `n` content bytes as a two's complement number in 32 bits; five bytes
  // only with a leading zero byte, more than five keep the last four.
  PmcStatus read_integer(std::uint32_t n, std::int32_t* out) {
    if (n == 0) {
      *out = 0;
      return PMC_OK;
    }
    if (n > left()) return Exhaust();
    if (n == 5 && position_[0] != 0) return PMC_E_DECODE;
    std::uint32_t value = (position_[0] & 0x80) ? 0xFFFFFFFFu : 0;
    for (std::uint32_t i = 0; i < n; ++i) value = (value << 8) | *position_++;
    *out = static_cast<std::int32_t>(value);
    return PMC_OK;
  }
  PmcStatus read_octets(std::uint32_t n, IPmcOctetBuffer** out) {
    const std::uint8_t* bytes = take(n);
    if (!bytes) return PMC_E_DECODE;
    PmcStatus s = PMC_OK;
    IPmcOctetBuffer* buffer = pmc_create_octet_buffer(&s);
    if (buffer) s = buffer->set(bytes, n);
    if (s != PMC_OK && buffer) {
      buffer->release();
      buffer = nullptr;
    }
    *out = buffer;
    return buffer ? PMC_OK : PMC_E_MEMORY;
  }
  // The next `n` bytes in place, or null when fewer are left.
  const std::uint8_t* take(std::uint32_t n) {
    if (exhausted_ || n > left()) {
      Exhaust();
      return nullptr;
    }
    const std::uint8_t* at = position_;
    position_ += n;
    return at;
  }

  size_t left() const { return static_cast<size_t>(end_ - position_); }
  size_t consumed() const { return static_cast<size_t>(position_ - start_); }
  const std::uint8_t* position() const { return position_; }
  const std::uint8_t* start() const { return start_; }
  void set_end(const std::uint8_t* end) { end_ = end; }
  bool exhausted() const { return exhausted_; }
  // For a caller that read ahead on its own and ran out of input.
  void mark_exhausted() { exhausted_ = true; }

 private:
  PmcStatus Exhaust() {
    exhausted_ = true;
    return PMC_E_DECODE;
  }

  const std::uint8_t* start_;
  const std::uint8_t* position_;
  const std::uint8_t* end_;
  bool exhausted_ = false;
};
