// The order in which a list or tree view puts its items when the caller's
// comparer sorts them.
#pragma once

#include <algorithm>
#include <vector>

namespace pal::user {

// The positions 0..count-1 in the order `less` asks, by a merge sort:
// whatever the comparer answers (even contradicting itself), nothing is
// read outside the range, and equal items keep their order.
template <typename Less>
std::vector<int> SortOrder(size_t count, Less less) {
  std::vector<int> order(count), buffer(count);
  for (size_t i = 0; i < count; ++i) order[i] = static_cast<int>(i);
  for (size_t width = 1; width < count; width *= 2) {
    for (size_t lo = 0; lo < count; lo += 2 * width) {
      size_t mid = std::min(lo + width, count), hi = std::min(lo + 2 * width, count);
      size_t a = lo, b = mid, out = lo;
      while (a < mid && b < hi) buffer[out++] = less(order[b], order[a]) ? order[b++] : order[a++];
      while (a < mid) buffer[out++] = order[a++];
      while (b < hi) buffer[out++] = order[b++];
    }
    order.swap(buffer);
  }
  return order;
}

}  // namespace pal::user
