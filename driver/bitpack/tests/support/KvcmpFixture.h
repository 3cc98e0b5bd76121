// Test support: a fixture with a sandbox root, the library loaded from its
// driver folder, and one compressor.
#pragma once

#include <gtest/gtest.h>

#include "BitpackModule.h"
#include "pal/memory.h"
#include "sandbox.h"

namespace bitpack::test {

class KvcmpTest : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    m = BitpackModule::Load();
    ASSERT_TRUE(m.Loaded()) << m.error;
    h = m.LoadCompress();
    ASSERT_NE(h, nullptr);
  }
  void TearDown() override {
    pal::testing::FailAllocationAfter(-1);
    if (h) m.FreeCompress(h);
    m.Unload();
  }

  // Runs a bitmap through the fixture's compressor, all rows in one call
  // unless `calls` splits them, and gives the fetched bytes.
  std::vector<std::uint8_t> Run(LONG type, const Bitmap& b, const std::vector<DWORD>& calls = {}) {
    return Compress(m, h, type, b, calls);
  }

  BitpackModule m;
  HANDLE h = nullptr;
};

using Bytes = std::vector<std::uint8_t>;

}  // namespace bitpack::test
