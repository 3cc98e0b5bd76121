// Fuzz entry for the data-map escape's request blocks: the first two bytes
// cut the input into the escape's input and a shorter or longer output, as a
// device context may deliver them; the block goes to a conversation without
// a manager (every request but begin and end, which need a printer), and its
// data area is read as an all-settings block. Nothing may be read or written
// outside the two buffers.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "DdmIfEscape.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t out_cut = data[0] | (data[1] << 8);
  data += 2;
  size -= 2;
  std::vector<BYTE> in(data, data + size);
  std::vector<BYTE> out(std::min<size_t>(out_cut, 4096));
  std::copy_n(in.begin(), std::min(in.size(), out.size()), out.begin());
  Kvpf::DdmIfBlock block{in.data(), static_cast<DWORD>(in.size()), out.data(), static_cast<DWORD>(out.size())};

  Kvpf::DdmIfHeader header;
  if (Kvpf::ReadDdmIfHeader(block, header) != Kvpf::DdmIfBlockCheck::kNoHeader && header.request_class != 0) {
    Kvpf::DdmIfContext context(nullptr, nullptr, 0);
    // Twice: the second request sees what the first kept.
    Kvpf::DispatchDdmIf(&context, nullptr, Kvpf::kDdmIfEscape, block, false);
    Kvpf::DispatchDdmIf(&context, nullptr, Kvpf::kDdmIfEscape, block, true);
  }

  std::vector<Kvpf::DdmIfSettingEntry> entries;
  if (size > 16 && Kvpf::ParseAllSettingsBlock(in.data() + 16, static_cast<DWORD>(size - 16), entries)) {
    volatile BYTE sink = 0;
    for (const auto& e : entries)
      if (e.size) sink = sink ^ e.value[e.size - 1];
  }
  return 0;
}
