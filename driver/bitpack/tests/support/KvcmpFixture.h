// Test support: a fixture holding the loaded library and one compressor.
#pragma once

#include <gtest/gtest.h>

#include "BitpackModule.h"
#include "pal/memory.h"
#include "sandbox.h"

namespace bitpack::test {

class KvcmpTest : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m.Loaded()) << m.error;
    h = m.LoadCompress();
    ASSERT_NE(h, nullptr);
  }
  void TearDown() override {
    pal::testing::FailAllocationAfter(-1);
    if (h) m.FreeCompress(h);
  }

  // Compresses all rows of a bitmap in one call and fetches the bytes.
  std::vector<std::uint8_t> Run(LONG type, const Bitmap& b, const std::vector<DWORD>& calls = {}) {
    return Compress(h, type, b, calls);
  }

  const BitpackModule& m = BitpackModule::Get();
  HANDLE h = nullptr;
};

using Bytes = std::vector<std::uint8_t>;

}  // namespace bitpack::test
