// The growable text class of the SNMP core; object identifiers keep their
// dotted decimal text in one.
//
// An empty text points at one shared static empty string and owns no memory.
// Capacity grows in the steps 63, 127, 255, 511 and 1023 characters, and to
// the exact request above that; the first step lives inside the object, so
// that the short texts of object identifiers cost no allocation. Operations that may allocate return a status
// (0, or -3 when memory runs out, with the text unchanged).
#pragma once

#include <cstddef>

#include "snmp/PmcStatus.h"

class CPmcText {
 public:
  static constexpr size_t npos = static_cast<size_t>(-1);  // a failed search

  CPmcText() = default;
  CPmcText(const CPmcText&) = delete;
  CPmcText& operator=(const CPmcText&) = delete;
  ~CPmcText();

  PmcStatus assign(const char* text);
  PmcStatus assign(const char* text, size_t length);
  PmcStatus assign(char c);
  PmcStatus assign(const CPmcText& other);
  PmcStatus append(const char* text);
  PmcStatus append(const char* text, size_t length);
  PmcStatus append(char c);
  PmcStatus append(const CPmcText& other);
  // Copies `count` characters from `position` (npos: to the end) into `out`.
  PmcStatus copy_to(CPmcText& out, size_t position, size_t count) const;
  size_t find(char c, size_t from = 0) const;
  size_t find(const char* text, size_t from = 0) const;
  void erase(size_t position, size_t count = npos);
  void clear();
  size_t length() const { return length_; }
  size_t capacity() const { return capacity_; }
  bool empty() const { return length_ == 0; }
  const char* c_str() const { return data_; }
  int compare(const char* text) const;
  int compare(const CPmcText& other) const { return compare(other.data_); }

  friend bool operator==(const CPmcText& a, const CPmcText& b) { return a.compare(b) == 0; }
  friend bool operator!=(const CPmcText& a, const CPmcText& b) { return a.compare(b) != 0; }
  friend bool operator<(const CPmcText& a, const CPmcText& b) { return a.compare(b) < 0; }
  friend bool operator<=(const CPmcText& a, const CPmcText& b) { return a.compare(b) <= 0; }
  friend bool operator>(const CPmcText& a, const CPmcText& b) { return a.compare(b) > 0; }
  friend bool operator>=(const CPmcText& a, const CPmcText& b) { return a.compare(b) >= 0; }
  friend bool operator==(const CPmcText& a, const char* b) { return a.compare(b) == 0; }
  friend bool operator!=(const CPmcText& a, const char* b) { return a.compare(b) != 0; }
  friend bool operator<(const CPmcText& a, const char* b) { return a.compare(b) < 0; }
  friend bool operator<=(const CPmcText& a, const char* b) { return a.compare(b) <= 0; }
  friend bool operator>(const CPmcText& a, const char* b) { return a.compare(b) > 0; }
  friend bool operator>=(const CPmcText& a, const char* b) { return a.compare(b) >= 0; }
  friend bool operator==(const char* a, const CPmcText& b) { return b.compare(a) == 0; }
  friend bool operator!=(const char* a, const CPmcText& b) { return b.compare(a) != 0; }
  friend bool operator<(const char* a, const CPmcText& b) { return b.compare(a) > 0; }
  friend bool operator<=(const char* a, const CPmcText& b) { return b.compare(a) >= 0; }
  friend bool operator>(const char* a, const CPmcText& b) { return b.compare(a) < 0; }
  friend bool operator>=(const char* a, const CPmcText& b) { return b.compare(a) <= 0; }

 private:
  PmcStatus Reserve(size_t characters);
  bool Writable() const { return capacity_ != 0; }
  bool OnHeap() const { return data_ != empty_ && data_ != inline_; }

  static constexpr size_t kInline = 63;
  static char empty_[1];
  char* data_ = empty_;
  size_t length_ = 0;
  size_t capacity_ = 0;
  char inline_[kInline + 1];
};
