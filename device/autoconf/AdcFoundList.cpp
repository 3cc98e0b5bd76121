// The found-printer rows of a device search (see AdcFoundList.h).
#include "AdcFoundList.h"

#include <algorithm>
#include <cctype>

bool CFoundList::HasRowStartingWith(const std::string& text) const {
  std::lock_guard guard(lock_);
  auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
  return std::any_of(rows_.begin(), rows_.end(), [&](const Row& row) {
    return row.text.size() >= text.size() &&
           std::equal(text.begin(), text.end(), row.text.begin(), [&](char a, char b) { return lower(a) == lower(b); });
  });
}

void CFoundList::Append(std::string text, std::int32_t item_data) {
  std::lock_guard guard(lock_);
  rows_.push_back({std::move(text), item_data});
}

std::vector<CFoundList::Row> CFoundList::Rows() const {
  std::lock_guard guard(lock_);
  return rows_;
}

void CFoundList::Clear() {
  std::lock_guard guard(lock_);
  rows_.clear();
}
