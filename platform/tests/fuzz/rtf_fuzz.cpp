// Fuzz entry for the rich-edit control's reader: the input streamed in as
// rich text through the control's read callback, in pieces whose size the
// first byte chooses. The reader must keep to the bytes it was handed, and
// what it shows is never longer than what came in.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "pal/richedit.h"
#include "pal/user.h"

namespace {

struct Source {
  const uint8_t* data;
  size_t size;
  size_t at;
  LONG piece;
};

DWORD Feed(DWORD_PTR cookie, BYTE* buffer, LONG cb, LONG* pcb) {
  auto* s = reinterpret_cast<Source*>(cookie);
  const size_t n = std::min<size_t>({static_cast<size_t>(cb), static_cast<size_t>(s->piece), s->size - s->at});
  std::memcpy(buffer, s->data + s->at, n);
  s->at += n;
  *pcb = static_cast<LONG>(n);
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static HWND edit = CreateWindowExW(0, RICHEDIT_CLASSW, u"", ES_MULTILINE | ES_READONLY, 0, 0, 200, 100, nullptr,
                                     nullptr, nullptr, nullptr);
  if (!edit) __builtin_trap();
  Source source{data + 1, size - 1, 0, 1 + data[0] % 64};
  EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&source), 0, Feed};
  const LRESULT shown = SendMessageW(edit, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream));
  if (source.at != source.size || shown < 0 || static_cast<size_t>(shown) > source.size) __builtin_trap();
  CHARRANGE all{0, -1};
  SendMessageW(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&all));
  CHARFORMAT2W cf{};
  cf.cbSize = sizeof cf;
  SendMessageW(edit, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
  if (cf.szFaceName[LF_FACESIZE - 1] != 0) __builtin_trap();
  SendMessageW(edit, EM_GETLINECOUNT, 0, 0);
  return 0;
}
