// Ownership of the library's objects that are given up with `release`.
#pragma once

#include <memory>

template <class T>
struct PmcReleaser {
  void operator()(T* p) const {
    if (p) p->release();
  }
};

// A unique owner that releases its object.
template <class T>
using PmcOwn = std::unique_ptr<T, PmcReleaser<T>>;
