// The fixed-buffer multi-string lists of the user-details answer.
#include "job/MultiSz.h"

#include <cstring>

namespace Kvps {

CMultiSzA::CMultiSzA() { std::memset(buffer_, 0, sizeof buffer_); }

int CMultiSzA::Skip(int pos) const {
  if (pos >= kBufferSize || buffer_[pos] == 0) return pos;
  const void* zero = std::memchr(buffer_ + pos, 0, static_cast<size_t>(kBufferSize - pos));
  const int end = zero ? static_cast<int>(static_cast<const char*>(zero) - buffer_) : kBufferSize - 1;
  return end + 1;
}

const char* CMultiSzA::Next() {
  if (cursor_ >= end_ || buffer_[cursor_] == 0) return nullptr;
  cursor_ = Skip(cursor_);
  if (cursor_ >= end_ || buffer_[cursor_] == 0) return nullptr;
  return buffer_ + cursor_;
}

bool CMultiSzA::Add(const char* text) {
  if (!text || !*text) return false;
  const size_t length = std::strlen(text);
  // The text, its zero and the final zero of the list must fit.
  if (end_ + length + 2 > static_cast<size_t>(kBufferSize)) return false;
  std::memcpy(buffer_ + end_, text, length + 1);
  end_ += static_cast<int>(length) + 1;
  buffer_[end_] = 0;
  ++count_;
  return true;
}

bool CMultiSzA::Contains(const char* text) const {
  if (!text) return false;
  for (int pos = 0; pos < end_ && buffer_[pos]; pos = Skip(pos))
    if (std::strcmp(buffer_ + pos, text) == 0) return true;
  return false;
}

bool CMultiSzA::AddList(const char* list) {
  if (!list) return false;
  size_t total = 0;
  int texts = 0;
  for (const char* p = list; *p; p += std::strlen(p) + 1) {
    total += std::strlen(p) + 1;
    ++texts;
    if (end_ + total + 1 > static_cast<size_t>(kBufferSize)) return false;
  }
  std::memcpy(buffer_ + end_, list, total);
  end_ += static_cast<int>(total);
  buffer_[end_] = 0;
  count_ += texts;
  return true;
}

const char* CMultiSzA::GetAt(int index) const {
  if (index < 0 || index >= count_) return nullptr;
  int pos = 0;
  for (int i = 0; i < index; ++i) pos = Skip(pos);
  return pos < kBufferSize ? buffer_ + pos : nullptr;
}

void CMultiSzPairA::Load(const char* list) {
  std::memset(buffer_, 0, sizeof buffer_);
  count_ = cursor_ = end_ = 0;
  if (!list || !*list) return;
  size_t total = 0;
  int texts = 0;
  for (const char* p = list; *p; p += std::strlen(p) + 1) {
    total += std::strlen(p) + 1;
    texts += separator_ ? 2 : 1;
    // Stop reading a list that could never fit: it would be left empty.
    if (total > static_cast<size_t>(kBufferSize - 1)) return;
  }
  std::memcpy(buffer_, list, total);
  end_ = static_cast<int>(total);
  count_ = texts;
}

int CMultiSzPairA::IndexOf(int pos) const {
  int index = 0;
  for (int p = 0; p < pos && buffer_[p]; p = Skip(p)) ++index;
  return index;
}

const char* CMultiSzPairA::Find(const char* name) const {
  if (!name) return nullptr;
  const size_t length = std::strlen(name);
  for (int pos = 0; pos < end_ && buffer_[pos]; pos = Skip(pos)) {
    const char* text = buffer_ + pos;
    if (!separator_) {
      if (std::strcmp(text, name) == 0) return text;
      continue;
    }
    if (std::strncmp(text, name, length) == 0 && (text[length] == separator_ || text[length] == 0)) return text;
  }
  return nullptr;
}

const char* CMultiSzPairA::GetValue(const char* name) const {
  const char* found = Find(name);
  if (!found) return nullptr;
  const size_t length = std::strlen(name);
  if (separator_) {
    if (found[length] != separator_) return nullptr;
    return found + length + 1;
  }
  const int pos = static_cast<int>(found - buffer_);
  const int next = Skip(pos);
  // Without a separator the value is the next text, and only when that text
  // stands where a value stands (an odd place in the list).
  if (next >= end_ || buffer_[next] == 0 || IndexOf(next) % 2 != 1) return nullptr;
  return buffer_ + next;
}

bool CMultiSzPairA::Contains(const char* name) const { return Find(name) != nullptr; }

const char* CMultiSzPairA::Next() {
  if (!separator_) CMultiSzA::Next();
  return CMultiSzA::Next();
}

const char* CMultiSzPairA::GetAt(int index) const {
  if (index < 0 || index >= count_) return nullptr;
  int pos = 0;
  const int step = separator_ ? 1 : 2;
  for (int i = 0; i < index * step; ++i) pos = Skip(pos);
  return pos < kBufferSize ? buffer_ + pos : nullptr;
}

}  // namespace Kvps
