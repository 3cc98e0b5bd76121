// Fuzz entry for the devmode handler's conversion and merge: the core hands
// it a stored part of any driver version (a document's DEVMODE) and an
// output part. The input is a flag byte (bit 0: PostScript core, bit 1: the
// renderer's merge, bit 2: convert only), a 16-bit length of the input part,
// the public DEVMODE's first 220 bytes, the input part, and the output part.
// Each part lies in a buffer of exactly the bytes its size word claims (at
// least its 12-byte extra header), so that any read or write beyond them is
// caught.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "pal/printdriver.h"
#include "settings/DevmodeHandler.h"

namespace {

// Parts above 64 KB are left out: no DEVMODE holds them.
std::vector<BYTE> PartBuffer(const uint8_t* data, size_t size) {
  // The size word as the buffer will hold it, short input padded with zeros.
  BYTE head[4] = {};
  std::memcpy(head, data, std::min<size_t>(size, 4));
  DWORD claimed = 0;
  std::memcpy(&claimed, head, 4);
  const size_t length = std::clamp<size_t>(claimed, 12, 65537);
  std::vector<BYTE> part(length, 0);
  std::memcpy(part.data(), data, std::min(size, length));
  return part;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const BYTE flags = data[0];
  const size_t in_length = std::min<size_t>(data[1] | (data[2] << 8), size - 3);
  data += 3;
  size -= 3;
  DEVMODEW pub_in{}, pub_out{};
  const size_t pub_length = std::min(size, sizeof(DEVMODEW));
  std::memcpy(&pub_in, data, pub_length);
  data += pub_length;
  size -= pub_length;
  pub_in.dmSize = sizeof(DEVMODEW);
  pub_in.dmDriverExtra = 0;
  pub_out = pub_in;
  const size_t taken = std::min(in_length, size);
  DWORD in_claimed = 0, out_claimed = 0;
  std::vector<BYTE> in = PartBuffer(data, taken);
  std::vector<BYTE> out = PartBuffer(data + taken, size - taken);
  std::memcpy(&in_claimed, in.data(), 4);
  std::memcpy(&out_claimed, out.data(), 4);
  if (in_claimed > 65536 || out_claimed > 65536) return 0;

  Kvpf::SetHostCoreKind((flags & 1) ? Kvpf::kCorePScript5 : Kvpf::kCoreUnidrv);
  Kvpf::CDevmodeHandler handler(nullptr, (flags & 2) ? Kvpf::kMergeModeRenderer : Kvpf::kMergeModeUserInterface);
  OEMDMPARAM param{};
  param.cbSize = sizeof param;
  param.pPublicDMIn = &pub_in;
  param.pPublicDMOut = &pub_out;
  param.pOEMDMIn = in.data();
  param.pOEMDMOut = out.data();
  param.cbBufSize = static_cast<DWORD>(out.size());
  if (flags & 4)
    handler.DevMode(OEMDM_CONVERT, &param, {});
  else
    handler.DevMode(OEMDM_MERGE, &param, {});
  return 0;
}
