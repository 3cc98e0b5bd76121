// Test support: loading bitpack.dll from the driver folder of the sandbox.
#include "BitpackModule.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "pal/errors.h"
#include "pal/modules.h"
#include "pal/paths.h"

namespace bitpack::test {
namespace {

template <typename F>
void Resolve(HMODULE module, const char* name, F& fn, std::string& error) {
  fn = reinterpret_cast<F>(GetProcAddress(module, name));
  // The first missing name is kept; later ones leave the text alone but still set their pointer to
  // null.
  if (!fn && error.empty()) error = std::string("missing export ") + name;
}

}  // namespace

BitpackModule BitpackModule::Load() {
  BitpackModule m;
  auto folder = pal::ToLinuxPath(kDriverFolder);
  if (!folder) {
    m.error = "no Linux path for the driver folder";
    return m;
  }
  std::error_code ec;
  // The result is not examined here, because copy_file sets `ec` anew and fails if the folder does
  // not exist.
  std::filesystem::create_directories(*folder, ec);
  std::filesystem::copy_file(BITPACK_MODULE_PATH, *folder / "bitpack.dll",
                             std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) {
    m.error = "cannot install bitpack.dll: " + ec.message();
    return m;
  }
  m.module = LoadLibraryW((std::u16string(kDriverFolder) + u"\\bitpack.dll").c_str());
  if (!m.module) {
    m.error = "LoadLibraryW failed with error " + std::to_string(GetLastError());
    return m;
  }
  // A missing export does not unload the library: `module` stays set beside the error, so the
  // caller still has to call Unload.
  Resolve(m.module, "kvcmp_LoadCompress", m.LoadCompress, m.error);
  Resolve(m.module, "kvcmp_InitBitmap", m.InitBitmap, m.error);
  Resolve(m.module, "kvcmp_CompressBitmap", m.CompressBitmap, m.error);
  Resolve(m.module, "kvcmp_GetBitmap", m.GetBitmap, m.error);
  Resolve(m.module, "kvcmp_FinishBitmap", m.FinishBitmap, m.error);
  Resolve(m.module, "kvcmp_FreeCompress", m.FreeCompress, m.error);
  return m;
}

void BitpackModule::Unload() {
  // The reset below clears the handle, so a second Unload frees nothing.
  if (module) FreeLibrary(module);
  *this = BitpackModule{};
}

std::vector<std::uint8_t> Compress(const BitpackModule& m, HANDLE compressor, LONG type, const Bitmap& bitmap,
                                   const std::vector<DWORD>& calls) {
  std::vector<std::uint8_t> out;
  EXPECT_EQ(m.InitBitmap(compressor, type, bitmap.width, bitmap.rows, bitmap.stride), 0u);
  std::vector<DWORD> counts = calls;
  // Row counts are not checked against the bitmap, so their sum must not exceed its rows. Counts
  // of 3 and 5 send rows 0 to 2, then 3 to 7.
  if (counts.empty()) counts.push_back(static_cast<DWORD>(bitmap.rows));
  DWORD row = 0;
  for (DWORD count : counts) {
    DWORD produced = 0xDEADBEEF;
    EXPECT_EQ(m.CompressBitmap(compressor, bitmap.Row(row), count, &produced), 0u) << "rows from " << row;
    std::size_t at = out.size();
    // The spare byte gives GetBitmap a valid address even when nothing was produced: with 10 bytes
    // held and 0 produced, the buffer grows to 11 and is cut back to 10.
    out.resize(at + produced + 1);
    EXPECT_EQ(m.GetBitmap(compressor, out.data() + at), 0u);
    out.resize(at + produced);
    row += count;
  }
  EXPECT_EQ(m.FinishBitmap(compressor), 0u);
  return out;
}

}  // namespace bitpack::test
