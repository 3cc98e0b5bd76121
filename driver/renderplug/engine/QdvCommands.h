// The engine's page-description commands: a two-letter code sent as one
// 16-bit value, followed by its operands, big-endian, unaligned. Every sender
// returns 0, or -1 at the first operand that could not be written (what was
// written stays written).
#pragma once

#include "QdvOutput.h"

constexpr WORD QdvCode(char first, char second) {
  return static_cast<WORD>((static_cast<BYTE>(first) << 8) | static_cast<BYTE>(second));
}

// Colour operand: space 3 is one gray byte, space 4 three bytes red, green, blue.
struct QdvColour {
  BYTE space;
  BYTE value[3];
};
inline constexpr BYTE kQdvGray = 3;
inline constexpr BYTE kQdvRgb = 4;

// Image header of `Cq`.
struct QdvImageHeader {
  float x, y;
  float matrix[6];
  WORD width, height;
  bool mask;            // a one-bit mask of ((width + 7) / 8) x height bytes follows
  bool data;            // image data follows
  BYTE colour_kind;     // 3, 4, 5, 10, 11 or 15
  WORD palette_entries; // kinds 10 and 11
  const BYTE* palette;  // kind 10: one gray byte per entry; kind 11: RGB triplets
  BYTE bits;            // 1, 4 or 8
  BYTE encoding;        // 1 plain rows, else a compressed form
  DWORD data_bytes;
};

int QdvSendVint(QdvOutput* out, LONG value);
int QdvSendColour(QdvOutput* out, const QdvColour& colour);
int QdvSendColourF(QdvOutput* out, const QdvColour& colour);

// Commands without operands: AC AR BA BC BD EB ED EF FB FC.
int QdvCmd(QdvOutput* out, WORD code);
// One byte: AE AF AG AI AJ AK FF, and EA (0x90), FE (0x11).
int QdvCmdU8(QdvOutput* out, WORD code, DWORD value);
// One 16-bit value: AD (I16), DA (U16), DL (U16 address / 64).
int QdvCmdU16(QdvOutput* out, WORD code, DWORD value);
// One 32-bit value: DH.
int QdvCmdU32(QdvOutput* out, WORD code, DWORD value);
// Float operands: Ad Ag (1), Bb (2), Ab Cg (4), Aa Cc Db (6).
int QdvCmdF32s(QdvOutput* out, WORD code, int count, const float* values);
// 16-bit operands: BB (2), AB CG (4).
int QdvCmdI16s(QdvOutput* out, WORD code, int count, const LONG* values);

int QdvCmdOrientation(QdvOutput* out, int kind);                                      // AA
int QdvCmdDash(QdvOutput* out, BYTE style, LONG offset, BYTE count, const LONG* lengths);    // AH
int QdvCmdDashF(QdvOutput* out, BYTE style, float offset, BYTE count, const float* lengths); // Ah
int QdvCmdRop(QdvOutput* out, BYTE kind, DWORD code);                                 // AL
int QdvCmdSolid(QdvOutput* out, BYTE target, const QdvColour& colour);                // AM
int QdvCmdHatch(QdvOutput* out, LONG x, LONG y, BYTE target, const QdvColour& colour, int hatch_style);  // AN
int QdvCmdHatchF(QdvOutput* out, float x, float y, BYTE target, const QdvColour& colour, int hatch_style);  // An
int QdvCmdMonoPattern(QdvOutput* out, LONG x, LONG y, BYTE target, const QdvColour& colour, WORD width,
                      WORD height, const BYTE* bits);  // AO
int QdvCmdMonoPatternF(QdvOutput* out, float x, float y, BYTE target, const QdvColour& colour, WORD width,
                       WORD height, const BYTE* bits);  // Ao
int QdvCmdPattern8(QdvOutput* out, LONG x, LONG y, BYTE target, BYTE kind, WORD width, WORD height, DWORD count,
                   const BYTE* bytes);  // AP
int QdvCmdTargetColour(QdvOutput* out, BYTE target, BYTE mode, const QdvColour& colour);  // AQ
int QdvCmdColourTable(QdvOutput* out, BYTE kind, BYTE bits, WORD entries, WORD count, const BYTE* bytes);  // AV
int QdvCmdRelativeLines(QdvOutput* out, WORD count, const LONG* deltas);  // B0: count pairs dx, dy
// BP BU (I16 pairs), Bp Bu (F32 pairs): count segments; BU/Bu carry 3 points per segment.
int QdvCmdPoints(QdvOutput* out, WORD code, WORD count, const LONG* xy);
int QdvCmdPointsF(QdvOutput* out, WORD code, WORD count, const float* xy);
int QdvCmdMaskImage(QdvOutput* out, float x, float y, WORD width, WORD height, BYTE polarity, const float* matrix,
                    const BYTE* bits);  // Cp
int QdvCmdImage(QdvOutput* out, const QdvImageHeader& header, const BYTE* mask, const BYTE* data);  // Cq
// The headers alone, for callers that send the bits themselves.
int QdvCmdMaskHeader(QdvOutput* out, float x, float y, WORD width, WORD height, BYTE polarity, const float* matrix);
int QdvCmdImageHeader(QdvOutput* out, const QdvImageHeader& header);
int QdvCmdString(QdvOutput* out, LONG x, LONG y, LONG advance, WORD count, const WORD* chars);   // DC
int QdvCmdStringF(QdvOutput* out, float x, float y, float advance, WORD count, const WORD* chars);  // Dc
int QdvCmdStringAdvances(QdvOutput* out, LONG x, LONG y, WORD count, const LONG* advances, const WORD* chars);  // DD
int QdvCmdStringAdvancesF(QdvOutput* out, float x, float y, WORD count, const float* advances,
                          const WORD* chars);  // Dd
int QdvCmdInlineGlyph(QdvOutput* out, LONG x, LONG y);    // DE integer form
int QdvCmdInlineGlyphF(QdvOutput* out, float x, float y);  // DE float form
int QdvCmdGlyphAt(QdvOutput* out, WORD code, LONG x, LONG y, DWORD address);   // DI (U32), DM (address / 64)
int QdvCmdGlyphAtF(QdvOutput* out, WORD code, float x, float y, DWORD address);  // Di, Dm
int QdvCmdJobString(QdvOutput* out, WORD count, const char* text);   // EE
int QdvCmdJobString2(QdvOutput* out, WORD count, const char* text);  // EH
int QdvCmdTwoColour(QdvOutput* out, int mode, int variant);          // EJ
int QdvCmdComment(QdvOutput* out, DWORD length, const char* text);   // EP, split in pieces of 255
// The size code of a page set-up that carries its paper's size.
inline constexpr BYTE kQdvCustomSizeCode = 0x51;
int QdvCmdPageSetup(QdvOutput* out, BYTE colour_kind, BYTE source, BYTE size_code, float width, float height);  // Ec
int QdvCmdPlacedString(QdvOutput* out, WORD count, const char* text, const float* matrix, BYTE kind, BYTE sub_kind,
                       float a, float b);  // Eg
int QdvCmdResolution(QdvOutput* out, WORD resolution);  // FA
int QdvCmdBinding(QdvOutput* out, int kind);            // FH
