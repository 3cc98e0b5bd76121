// The class library's growable array template. An index outside the array
// is the caller's fault: it ends the program rather than touch memory
// outside the elements.
#pragma once

#include <cstdlib>
#include <utility>
#include <vector>

#include "pal/types.h"

template <typename TYPE, typename ARG_TYPE = const TYPE&>
class CArray {
 public:
  CArray() = default;
  virtual ~CArray() = default;
  CArray(const CArray&) = delete;
  CArray& operator=(const CArray&) = delete;

  INT_PTR GetSize() const { return static_cast<INT_PTR>(items_.size()); }
  INT_PTR GetCount() const { return GetSize(); }
  BOOL IsEmpty() const { return items_.empty(); }
  INT_PTR GetUpperBound() const { return GetSize() - 1; }
  // Grows with default elements or drops the elements beyond `size`.
  void SetSize(INT_PTR size, INT_PTR grow_by = -1) {
    (void)grow_by;
    items_.resize(static_cast<size_t>(size < 0 ? 0 : size));
  }
  void FreeExtra() { items_.shrink_to_fit(); }
  void RemoveAll() { items_.clear(); }

  const TYPE& GetAt(INT_PTR index) const { return items_[Checked(index)]; }
  TYPE& GetAt(INT_PTR index) { return items_[Checked(index)]; }
  void SetAt(INT_PTR index, ARG_TYPE element) { items_[Checked(index)] = element; }
  TYPE& ElementAt(INT_PTR index) { return items_[Checked(index)]; }
  const TYPE& ElementAt(INT_PTR index) const { return items_[Checked(index)]; }
  TYPE& operator[](INT_PTR index) { return ElementAt(index); }
  const TYPE& operator[](INT_PTR index) const { return ElementAt(index); }
  const TYPE* GetData() const { return items_.empty() ? nullptr : items_.data(); }
  TYPE* GetData() { return items_.empty() ? nullptr : items_.data(); }

  // Sets the element, growing the array to hold it.
  void SetAtGrow(INT_PTR index, ARG_TYPE element) {
    if (index < 0) std::abort();
    TYPE copy = element;  // it may be one of the elements
    if (static_cast<size_t>(index) >= items_.size()) items_.resize(static_cast<size_t>(index) + 1);
    items_[static_cast<size_t>(index)] = std::move(copy);
  }
  // The index of the new element.
  INT_PTR Add(ARG_TYPE element) {
    items_.push_back(element);
    return GetUpperBound();
  }
  INT_PTR Append(const CArray& other) {
    const INT_PTR at = GetSize();
    // The array may be appended to itself.
    const std::vector<TYPE> copy = other.items_;
    items_.insert(items_.end(), copy.begin(), copy.end());
    return at;
  }
  void Copy(const CArray& other) {
    if (this != &other) items_ = other.items_;
  }
  // `count` copies at `index`, which may be the end or beyond it (the gap is
  // filled with default elements).
  void InsertAt(INT_PTR index, ARG_TYPE element, INT_PTR count = 1) {
    if (index < 0 || count < 0) std::abort();
    if (static_cast<size_t>(index) > items_.size()) items_.resize(static_cast<size_t>(index));
    TYPE copy = element;
    items_.insert(items_.begin() + index, static_cast<size_t>(count), copy);
  }
  void RemoveAt(INT_PTR index, INT_PTR count = 1) {
    if (index < 0 || count < 0 || static_cast<size_t>(index + count) > items_.size()) std::abort();
    items_.erase(items_.begin() + index, items_.begin() + index + count);
  }

 private:
  size_t Checked(INT_PTR index) const {
    if (index < 0 || static_cast<size_t>(index) >= items_.size()) std::abort();
    return static_cast<size_t>(index);
  }
  std::vector<TYPE> items_;
};
