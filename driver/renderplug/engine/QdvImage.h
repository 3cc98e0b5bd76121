// Image data on its way into a `Cq` command: the choice of encoding and the
// compression of the data (the engine's row compressor, JPEG through
// libjpeg, or the bitmap compression module for one-bit images).
#pragma once

#include <vector>

#include "QdvPageStore.h"
#include "pal/types.h"

struct QdvCompressModule;

// Image methods the engine reads from item 330 when a job opens.
inline constexpr int kQdvMethodNone = 1;
inline constexpr int kQdvMethodJpeg = 4;
inline constexpr int kQdvMethodBitmapType2 = 6;
inline constexpr int kQdvMethodBitmapType1 = 7;
inline constexpr int kQdvMethodRows = 8;

// Below this many bytes compression is not worth trying.
inline constexpr DWORD kQdvCompressFrom = 1024;

inline constexpr BYTE kQdvEncodingPlain = 1;
inline constexpr BYTE kQdvEncodingJpeg = 4;
inline constexpr BYTE kQdvEncodingBitmapType2 = 6;
inline constexpr BYTE kQdvEncodingBitmapType1 = 7;
inline constexpr BYTE kQdvEncodingRows = 8;

inline constexpr int kQdvCompressed = 0;
inline constexpr int kQdvSentUnchanged = 1;
inline constexpr int kQdvCompressFatal = 4096;

struct QdvCompressRequest {
  bool data;            // image data is present
  BYTE bits;            // bits per pixel: 1, 8 or 24
  DWORD width, height;
  BYTE encoding;        // in: 1; out: the encoding of `bytes`
  int method;           // the engine's image method
  BYTE colour_kind;     // in and out (3 gray, 4 RGB, 5 JPEG, 10 gray palette, 11 RGB palette)
  const BYTE* palette;  // kind 10: one gray byte per entry
  WORD palette_entries;
  QdvTempStream* stream;  // where JPEG data is assembled
  BYTE rop_kind;
  DWORD rop_code;
  QdvCompressModule* raster;  // the bitmap compression module's raster slot, or none
};

// The method that will be used for the request, after the fallbacks for
// the data's format; kQdvMethodNone when nothing applies.
int QdvChooseMethod(const QdvCompressRequest& request, DWORD length);
// Compresses `bytes` in place: kQdvCompressed (encoding set), kQdvSentUnchanged
// (bytes as they were, encoding 1) or kQdvCompressFatal.
int QdvCompressImage(QdvCompressRequest* request, std::vector<BYTE>* bytes);
