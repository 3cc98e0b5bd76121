// The engine's command emitters: one call per piece of graphics state or
// drawing command, each remembering what the printer was last sent so that
// an unchanged state is not sent again, and choosing between the integer
// and the float form of a command from the values at hand.
#pragma once

#include <vector>

#include "QdvCommands.h"
#include "QdvDownloadPool.h"
#include "pal/ddi.h"

// What was last sent; with `valid` clear every comparison fails, so that
// everything is sent.
struct QdvSentState {
  bool valid;
  float matrix[6];
  float line_width;
  int line_join, line_cap;
  float miter_limit;
  int job_switch;
  int fill_rule, paint_mode;
  int rop_kind;
  DWORD rop_code;
  int colour_target, colour_space;
  LONG colour_value;
  int dash_style;
  // The image pattern (`AP`).
  bool pattern_cached;
  LONG pattern_x, pattern_y;
  int pattern_target, pattern_kind;
  WORD pattern_width, pattern_height;
  std::vector<BYTE> pattern_bytes;
  // The second colour (`AQ`).
  int second_target, second_mode, second_space;
  LONG second_value;
  int job_switch_first, job_switch_second;
  // The colour table (`AV`).
  WORD table_entries;
  int table_kind;
  std::vector<BYTE> table_bytes;
  // Text state, reset only together with the download memory.
  int pattern_resolution;
  int device_font;
  float text_matrix[6];
  int binding_first, binding_second;
};

struct QdvWriterState {
  bool reset_pool_on_reset;
  bool pool_active;
  QdvDownloadPool* pool;
  DWORD pool_size;
  bool point_known;
  LONG point_x, point_y;
  QdvSentState sent;
  QdvOutput* output;
  bool short_glyph_addresses;
  DWORD image_command_version;
  bool no_colour_cache;
  // The clip in force on the printer: 0 none, 1 a rectangle, 2 a path, 3
  // unknown (a new page); the last rectangle, and the last clip path as its
  // records followed by their points (QdvCacheClipPath).
  int clip_state;
  RECTL clip_rect;
  std::vector<BYTE> clip_path;
  DWORD clip_path_records;
};

// `pool_size`: bytes of the printer's download memory (0: none);
// `command_set_version` decides the glyph address form, `no_colour_cache`
// (engine item 1343) forces every `AQ` out and leaves no download memory.
QdvWriterState* QdvCreateWriterState(QdvOutput* output, DWORD pool_size, DWORD command_set_version,
                                     DWORD image_command_version, bool no_colour_cache);
void QdvFreeWriterState(QdvWriterState* writer);
int QdvResetSentState(QdvWriterState* writer);

// Download memory for a glyph: the address a reservation gets (commit 0:
// only asked; 1: taken and tagged), or -1 without a pool or room.
LONGLONG QdvReserveGlyphSpace(QdvWriterState* writer, WORD glyph_tag, WORD font_tag, DWORD kind_tag, DWORD size,
                              bool commit);
// Forgets every downloaded glyph: a new pool of the same size.
int QdvPoolReset(QdvWriterState* writer);

int QdvSetOrientation(QdvWriterState* writer, int kind);
int QdvSetTransform(QdvWriterState* writer, const float* matrix);
int QdvSetClipRect(QdvWriterState* writer, const RECTL& rect);
int QdvSetLineWidth(QdvWriterState* writer, float width);
int QdvSetLineCap(QdvWriterState* writer, BYTE cap);
int QdvSetLineJoin(QdvWriterState* writer, BYTE join);
int QdvSetMiterLimit(QdvWriterState* writer, float limit);
int QdvSetDash(QdvWriterState* writer, BYTE style, float offset, BYTE count, const float* lengths);
int QdvSetDashInt(QdvWriterState* writer, BYTE style, LONG offset, BYTE count, const LONG* lengths);
int QdvSetFillRule(QdvWriterState* writer, BYTE rule);
int QdvSetPaintMode(QdvWriterState* writer, BYTE mode);
int QdvSetRop(QdvWriterState* writer, BYTE kind, DWORD code);
// `value` packs a triple as (first << 16) | (second << 8) | third; a gray g
// as g * 0x010101.
int QdvSetColor(QdvWriterState* writer, BYTE target, BYTE space, DWORD value);
int QdvSetSecondColor(QdvWriterState* writer, BYTE target, BYTE mode, BYTE space, DWORD value);
int QdvWriteHatchBrush(QdvWriterState* writer, LONG x, LONG y, BYTE target, BYTE space, DWORD value, int hatch);
int QdvSetPatternBrush(QdvWriterState* writer, LONG x, LONG y, BYTE target, BYTE space, DWORD value, WORD width,
                       WORD height, const BYTE* bits);
int QdvSetImageBrush(QdvWriterState* writer, LONG x, LONG y, BYTE target, BYTE kind, WORD width, WORD height,
                     DWORD count, const BYTE* bytes);
int QdvSetPatternResolution(QdvWriterState* writer, WORD resolution);
int QdvSetBinding(QdvWriterState* writer, int kind);
int QdvSelectFont(QdvWriterState* writer, WORD font);
int QdvSetTextMatrix(QdvWriterState* writer, const float* matrix);

// Path points in 28.4 fixed point.
int QdvMoveTo(QdvWriterState* writer, POINTFIX point);
int QdvLineTo(QdvWriterState* writer, WORD count, const POINTFIX* points);
int QdvCurveTo(QdvWriterState* writer, WORD segments, const POINTFIX* points);
int QdvClosePath(QdvWriterState* writer);  // BC
int QdvPaintPath(QdvWriterState* writer);  // BD

int QdvFillRect(QdvWriterState* writer, const RECTFX& rect);
int QdvFillRectInt(QdvWriterState* writer, const RECTL& rect);

// Kind 0: one advance for the run; kind 1: count - 1 advances.
int QdvTextRun(QdvWriterState* writer, float x, float y, int kind, WORD count, const float* advances,
               const WORD* chars);
int QdvTextPosition(QdvWriterState* writer, float x, float y);
int QdvPlaceGlyph(QdvWriterState* writer, float x, float y, DWORD address);

// The `Cq` header (with its palette as `AV` where the device takes one) and
// the `Cp` header; the caller sends the bits after it.
int QdvSendImageHeader(QdvWriterState* writer, const QdvImageHeader& header);
int QdvSendMaskHeader(QdvWriterState* writer, float x, float y, WORD width, WORD height, BYTE polarity,
                      const float* matrix);
int QdvFillHatch8x8(QdvWriterState* writer, BYTE target, DWORD value);

// `Ec`: the page's colour kind, paper source and size code; a custom size
// (0x51) carries its width and height rounded to one decimal.
int QdvPageSize(QdvWriterState* writer, BYTE colour_kind, BYTE source, BYTE size_code, float width, float height);
// The job strings of engine items 338 (`EE`) and 340 (`EH`), and the string
// of item 340 placed by a matrix (`Eg`): at most the first 9 characters of
// `text`, in the ANSI code page.
int QdvSendString338(QdvWriterState* writer, const WCHAR* text);
int QdvSendString340(QdvWriterState* writer, const WCHAR* text);
int QdvSendNamedItem(QdvWriterState* writer, const WCHAR* text, const float* matrix, BYTE kind, BYTE sub_kind,
                     float a, float b);

// One field of a glyph download, by its type: 0 and 1 three bytes, 2, 6, 7
// and 12 one byte, 3 and 11 a float, 4, 5, 9, 10 and 13 16 bits, 14 32 bits,
// 8 `length` raw bytes of `bytes`. -1 for any other type or a failed write.
int QdvWriteTypedValue(QdvWriterState* writer, int type, DWORD value, float number, DWORD length,
                       const BYTE* bytes);

// Crop marks at the corners and the middles of the edges of a paper of
// `width` x `height` tenths of a millimetre (exchanged when `turned`), drawn
// with the state cache off; `dash_resolution` is engine item 20.
struct QdvCropMarks {
  DWORD width, height;      // 0.1 mm
  DWORD x_resolution, y_resolution;  // 0: 600 dots per inch
  bool turned;
  DWORD dash_resolution;
};
int QdvDrawCropMarks(QdvWriterState* writer, const QdvCropMarks& marks);
