// The two font records that cross the data map: the wide one the settings
// keep (92 bytes, the platform's LOGFONTW) and the ANSI one outside programs
// exchange (60 bytes).
#pragma once

#include <cstddef>

#include "pal/ddi.h"
#include "pal/types.h"

namespace Kvpf {

constexpr int kDdmFaceSize = 32;

// The ANSI record: the wide one's fields with narrow face-name characters.
struct LOGFONTA {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  char lfFaceName[kDdmFaceSize];
};
static_assert(kDdmFaceSize == LF_FACESIZE);
static_assert(sizeof(LOGFONTA) == 60 && offsetof(LOGFONTA, lfFaceName) == 28);

// The face name is converted through the ANSI code page; it is cut at a
// character boundary so that the terminator always fits.
void LogfontAToW(const LOGFONTA& from, LOGFONTW& to);
void LogfontWToA(const LOGFONTW& from, LOGFONTA& to);

}  // namespace Kvpf
