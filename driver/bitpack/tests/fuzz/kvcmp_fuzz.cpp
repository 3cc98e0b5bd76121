// Fuzz target of bitpack's interface: arbitrary bitmap sizes, strides, row
// data and call sequences through the six functions.
//
// Each input describes up to three bitmaps. A bitmap is first coded cleanly
// (rows split over calls as the input says) and the bytes are checked: row
// delta round-trips through an independent decoder, Group 4 through libtiff
// and against libtiff's own encoder.
// Then the same handle takes a free sequence of calls, including rows beyond
// those announced, fetches, finishes and re-inits in any order; fetch buffers
// are sized exactly to what the library reported, so any write past them is
// caught by the sanitizer. Allocations of the library fail now and then.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Bitmaps.h"
#include "DeltaRowDecoder.h"
#include "TiffPeer.h"
#include "bitpack/kvcmp.h"
#include "pal/memory.h"

namespace {

struct Input {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  bool More() const { return at < size; }
  std::uint8_t Byte() { return at < size ? data[at++] : 0; }
  std::uint16_t Word() { return static_cast<std::uint16_t>(Byte() | (Byte() << 8)); }
};

using Bytes = std::vector<std::uint8_t>;

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// Fetches what the last report said is there, into a buffer of exactly that
// size.
void Fetch(HANDLE h, DWORD pending, Bytes& out) {
  Bytes buffer(pending ? pending : 1);
  Check(kvcmp_GetBitmap(h, buffer.data()) == 0);
  out.insert(out.end(), buffer.begin(), buffer.begin() + pending);
}

// Bytes the library last said are there to fetch: a failed init leaves the
// bytes of the bitmap before it fetchable, so this lives across bitmaps.
DWORD g_pending = 0;

void CleanRun(HANDLE h, Input& in, LONG type, const bitpack::test::Bitmap& b) {
  Bytes earlier;
  Fetch(h, g_pending, earlier);
  g_pending = 0;
  if (kvcmp_InitBitmap(h, type, b.width, b.rows, b.stride) != 0) {
    Check(b.width == 0 || b.rows < 0 || (type != 1 && type != 2));
    return;
  }
  Bytes out;
  LONG row = 0;
  while (row < b.rows) {
    DWORD n = in.Byte() % 9;
    if (n == 0 || n > static_cast<DWORD>(b.rows - row)) n = static_cast<DWORD>(b.rows - row);
    DWORD produced = 0;
    Check(kvcmp_CompressBitmap(h, b.Row(row), n, &produced) == 0);
    Fetch(h, produced, out);
    row += static_cast<LONG>(n);
  }
  if (b.rows == 0) {
    DWORD produced = 0;
    Check(kvcmp_CompressBitmap(h, nullptr, 0, &produced) == 0);
    Fetch(h, produced, out);
  }
  Check(kvcmp_FinishBitmap(h) == 0);
  if (type == 1) {
    auto d = bitpack::test::DecodeDeltaRows(out, b.BytesPerRow());
    Check(d.error.empty() && d.row_count == static_cast<std::size_t>(b.rows) && d.rows == b.Packed());
  } else if (b.rows > 0) {
    auto decoded = bitpack::test::DecodeWithLibtiff(out, b.width, b.rows);
    Check(decoded && *decoded == b.Packed());
    // T.6 leaves an encoder no choice: libtiff's encoder makes the same bytes.
    Check(out == bitpack::test::EncodeWithLibtiff(b));
  } else {
    Check(out == (Bytes{0x00, 0x10, 0x01}));
  }
}

void FreeSequence(HANDLE h, Input& in, LONG type, const bitpack::test::Bitmap& b) {
  DWORD& pending = g_pending;
  Bytes sink;
  // Room for rows past the announced count, which the library may refuse.
  const std::size_t spare_rows = 4;
  Bytes rows(b.bits);
  rows.resize(rows.size() + spare_rows * static_cast<std::size_t>(b.stride), 0x5A);
  if (kvcmp_InitBitmap(h, type, b.width, b.rows, b.stride) == 0) pending = 0;
  LONG row = 0;
  for (int step = 0; step < 16 && in.More(); ++step) {
    const std::uint8_t op = in.Byte();
    // Now and then one of the library's next allocations fails.
    if ((op & 0xE0) == 0xE0) pal::testing::FailAllocationAfter(in.Byte() % 4);
    switch (op % 5) {
      case 0:
      case 1: {
        DWORD n = in.Byte() % 6;
        LONG limit = b.rows + static_cast<LONG>(spare_rows) - row;
        if (static_cast<LONG>(n) > limit) n = limit > 0 ? static_cast<DWORD>(limit) : 0;
        const std::uint8_t* at = n ? rows.data() + static_cast<std::size_t>(row) * b.stride : nullptr;
        DWORD produced = 0xFFFFFFFF;
        kvcmp_CompressBitmap(h, at, n, op % 5 == 0 ? &produced : nullptr);
        if (op % 5 == 0) {
          Check(produced != 0xFFFFFFFF);
          pending = produced;
        } else {
          kvcmp_CompressBitmap(h, nullptr, 0, &pending);
        }
        row += static_cast<LONG>(n);
        break;
      }
      case 2:
        Fetch(h, pending, sink);
        pending = 0;
        break;
      case 3:
        kvcmp_FinishBitmap(h);
        break;
      default:
        // A failed init leaves the bytes of the bitmap before fetchable.
        if (kvcmp_InitBitmap(h, 1 + op % 2, b.width, b.rows, b.stride) == 0) {
          row = 0;
          pending = 0;
        }
        break;
    }
    pal::testing::FailAllocationAfter(-1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in{data, size};
  g_pending = 0;
  HANDLE h = kvcmp_LoadCompress();
  if (!h) return 0;
  for (int bitmap = 0; bitmap < 3 && in.More(); ++bitmap) {
    const std::uint8_t kind = in.Byte();
    LONG type = 1 + (kind & 1);
    if ((kind & 0x0E) == 0x0E) type = static_cast<LONG>(in.Byte()) - 1;  // any type now and then
    const DWORD width = in.Word() % 5001;
    LONG rows = in.Byte() % 48;
    if ((kind & 0x30) == 0x30) rows = -1 - static_cast<LONG>(in.Byte() % 2);
    const LONG stride = static_cast<LONG>((width + 7) / 8 + in.Byte() % 4);
    bitpack::test::Bitmap b(width, rows < 0 ? 0 : rows, stride);
    b.rows = rows;
    for (auto& byte : b.bits) byte = in.Byte();
    if (rows >= 0) CleanRun(h, in, type, b);
    FreeSequence(h, in, type, b);
  }
  kvcmp_FreeCompress(h);
  return 0;
}
