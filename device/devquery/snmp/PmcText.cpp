// The growable text class of the SNMP core.
#include "snmp/PmcText.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

char CPmcText::empty_[1] = {0};

CPmcText::~CPmcText() {
  if (OnHeap()) std::free(data_);
}

PmcStatus CPmcText::Reserve(size_t characters) {
  if (characters <= capacity_) return PMC_OK;
  size_t capacity = characters;
  for (size_t step : {size_t{63}, size_t{127}, size_t{255}, size_t{511}, size_t{1023}}) {
    if (characters <= step) {
      capacity = step;
      break;
    }
  }
  if (capacity == npos) return PMC_E_MEMORY;
  char* fresh = capacity == kInline ? inline_ : static_cast<char*>(std::malloc(capacity + 1));
  if (!fresh) return PMC_E_MEMORY;
  std::memcpy(fresh, data_, length_ + 1);
  if (OnHeap()) std::free(data_);
  data_ = fresh;
  capacity_ = capacity;
  return PMC_OK;
}

PmcStatus CPmcText::assign(const char* text) { return assign(text, text ? std::strlen(text) : 0); }

PmcStatus CPmcText::assign(const char* text, size_t length) {
  if (!text || length == 0) {
    clear();
    return PMC_OK;
  }
  if (text >= data_ && text < data_ + length_ + 1) {  // a part of this very text
    std::memmove(data_, text, length);
    length_ = length;
    data_[length_] = 0;
    return PMC_OK;
  }
  if (PmcStatus s = Reserve(length); s != PMC_OK) return s;
  std::memcpy(data_, text, length);
  length_ = length;
  data_[length_] = 0;
  return PMC_OK;
}

PmcStatus CPmcText::assign(char c) { return assign(&c, 1); }

PmcStatus CPmcText::assign(const CPmcText& other) {
  return &other == this ? PMC_OK : assign(other.data_, other.length_);
}

PmcStatus CPmcText::append(const char* text) { return append(text, text ? std::strlen(text) : 0); }

PmcStatus CPmcText::append(const char* text, size_t length) {
  if (!text || length == 0) return PMC_OK;
  if (length > npos - length_ - 1) return PMC_E_MEMORY;
  size_t offset = static_cast<size_t>(text - data_);
  bool inside = text >= data_ && text < data_ + length_ + 1;  // appending a part of itself
  if (PmcStatus s = Reserve(length_ + length); s != PMC_OK) return s;
  if (inside) text = data_ + offset;
  std::memmove(data_ + length_, text, length);
  length_ += length;
  data_[length_] = 0;
  return PMC_OK;
}

PmcStatus CPmcText::append(char c) { return append(&c, 1); }

PmcStatus CPmcText::append(const CPmcText& other) { return append(other.data_, other.length_); }

PmcStatus CPmcText::copy_to(CPmcText& out, size_t position, size_t count) const {
  if (position >= length_) {
    out.clear();
    return PMC_OK;
  }
  if (count > length_ - position) count = length_ - position;
  return out.assign(data_ + position, count);
}

size_t CPmcText::find(char c, size_t from) const {
  if (from >= length_) return npos;
  const void* hit = std::memchr(data_ + from, c, length_ - from);
  return hit ? static_cast<size_t>(static_cast<const char*>(hit) - data_) : npos;
}

size_t CPmcText::find(const char* text, size_t from) const {
  if (!text || from > length_) return npos;
  const char* hit = std::strstr(data_ + from, text);
  return hit ? static_cast<size_t>(hit - data_) : npos;
}

void CPmcText::erase(size_t position, size_t count) {
  if (position >= length_) return;
  if (count > length_ - position) count = length_ - position;
  std::memmove(data_ + position, data_ + position + count, length_ - position - count + 1);
  length_ -= count;
}

void CPmcText::clear() {
  // Keeps the storage, so a reused text (a decoded name) allocates only once.
  if (!Writable()) return;  // the shared empty string is never written
  length_ = 0;
  data_[0] = 0;
}

int CPmcText::compare(const char* text) const { return std::strcmp(data_, text ? text : ""); }
