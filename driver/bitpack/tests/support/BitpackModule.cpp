// Test support: loading bitpack.dll from the build's module folder.
#include "BitpackModule.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <numeric>

namespace bitpack::test {
namespace {

template <typename F>
void Resolve(void* module, const char* name, F& fn, std::string& error) {
  fn = reinterpret_cast<F>(dlsym(module, name));
  if (!fn && error.empty()) error = std::string("missing export ") + name;
}

BitpackModule Load() {
  BitpackModule m;
  void* module = dlopen(BITPACK_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    m.error = dlerror();
    return m;
  }
  Resolve(module, "kvcmp_LoadCompress", m.LoadCompress, m.error);
  Resolve(module, "kvcmp_InitBitmap", m.InitBitmap, m.error);
  Resolve(module, "kvcmp_CompressBitmap", m.CompressBitmap, m.error);
  Resolve(module, "kvcmp_GetBitmap", m.GetBitmap, m.error);
  Resolve(module, "kvcmp_FinishBitmap", m.FinishBitmap, m.error);
  Resolve(module, "kvcmp_FreeCompress", m.FreeCompress, m.error);
  return m;
}

}  // namespace

const BitpackModule& BitpackModule::Get() {
  static const BitpackModule module = Load();
  return module;
}

std::vector<std::uint8_t> Compress(HANDLE compressor, LONG type, const Bitmap& bitmap,
                                   const std::vector<DWORD>& calls) {
  const BitpackModule& m = BitpackModule::Get();
  std::vector<std::uint8_t> out;
  EXPECT_EQ(m.InitBitmap(compressor, type, bitmap.width, bitmap.rows, bitmap.stride), 0u);
  std::vector<DWORD> counts = calls;
  if (counts.empty()) counts.push_back(static_cast<DWORD>(bitmap.rows));
  DWORD row = 0;
  for (DWORD count : counts) {
    DWORD produced = 0xDEADBEEF;
    EXPECT_EQ(m.CompressBitmap(compressor, bitmap.Row(row), count, &produced), 0u) << "rows from " << row;
    std::size_t at = out.size();
    out.resize(at + produced + 1);
    EXPECT_EQ(m.GetBitmap(compressor, out.data() + at), 0u);
    out.resize(at + produced);
    row += count;
  }
  EXPECT_EQ(m.FinishBitmap(compressor), 0u);
  return out;
}

}  // namespace bitpack::test
