// An output object that writes into a page-store file of its own, for
// reading back what the engine wrote.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "QdvCommands.h"
#include "QdvOutput.h"
#include "pal/files.h"
#include "sandbox.h"

namespace qdvtest {

struct Capture {
  Capture() : out(QdvCreateOutput(nullptr)) {
    QdvStreamOpen(&out->stream);
    QdvSetOutputKind(out, kQdvOutputPageStore);
  }
  ~Capture() { QdvFreeOutput(out); }
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;
  std::string Bytes() {
    QdvFlush(out);
    std::string bytes(out->stream.size, '\0');
    QdvStreamSeek(&out->stream, 0);
    QdvStreamRead(&out->stream, bytes.data(), out->stream.size);
    QdvStreamSeekEnd(&out->stream);
    return bytes;
  }
  // Empties the file for the next capture.
  void Clear() {
    QdvFlush(out);
    QdvStreamSeek(&out->stream, 0);
    out->stream.size = 0;
    SetEndOfFile(out->stream.file);
  }
  pal::test::Sandbox sandbox;  // the file's folder and registry record live here
  QdvOutput* out;
};

// The replay loop of the page output: copies a stored page's bytes between
// its markers to `to` in pieces of at most 1024 bytes and sends the command
// each page-end marker stands for; the kinds of the markers met go to
// `kinds`. False when the store refuses a step.
inline bool ReplayPage(QdvOutput* from, WORD page, QdvOutput* to, std::vector<WORD>* kinds = nullptr) {
  if (QdvPageStoreBeginReplay(from, page) != 0) return false;
  for (;;) {
    while (from->store.replay_position < from->store.replay_stop) {
      char piece[1024];
      DWORD n = std::min<DWORD>(sizeof piece, from->store.replay_stop - from->store.replay_position);
      if (QdvPageStoreReadData(from, n, piece) != 0 || QdvWriteBytes(to, n, piece) < 0) return false;
    }
    QdvMarkerHeader marker{};
    int r = QdvPageStoreNextMarker(from, &marker);
    if (r == kQdvMarkerPageFinished) return true;
    if (r != 0) return false;
    if (kinds) kinds->push_back(marker.kind);
    if (marker.kind == kQdvMarkerPageEnd && QdvCmd(to, QdvCode('F', 'B')) != 0) return false;
    if (marker.kind == kQdvMarkerLogicalEnd && QdvCmd(to, QdvCode('E', 'D')) != 0) return false;
  }
}

// "45 41 90" -> the three bytes; spaces are ignored.
inline std::string FromHex(const std::string& hex) {
  std::string bytes, digits;
  for (char c : hex)
    if (c != ' ') digits += c;
  for (size_t i = 0; i + 1 < digits.size(); i += 2) bytes += static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16));
  return bytes;
}

inline std::string ToHex(const std::string& bytes) {
  static const char* d = "0123456789abcdef";
  std::string s;
  for (unsigned char c : bytes) {
    if (!s.empty()) s += ' ';
    s += d[c >> 4];
    s += d[c & 15];
  }
  return s;
}

// After a glyph position or definition: the smallest glyph record that
// follows it in a stream (a bitmap of no rows), so that it decodes whole.
inline int WithEmptyGlyph(QdvOutput* out, int sent) {
  static const BYTE kEmptyGlyph[20] = {0x00, 0x40, 0x00, 0x14, 0, 0, 0, 0, 0, 0,
                                       0,    0,    0,    0,    0, 0, 0, 1, 0x11, 0x11};
  if (sent != 0) return sent;
  return QdvWriteBytes(out, sizeof kEmptyGlyph, kEmptyGlyph) < 0 ? -1 : 0;
}

}  // namespace qdvtest
