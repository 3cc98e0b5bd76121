// Colour processing: the one colour step every colour the engine sends passes
// through.
//
// The job's colour record (`QdvColorPipeline`) is decided once from the
// user's colour settings: brightness/contrast/saturation adjustments per
// object class, a source colour model (a built-in monitor model or ICC
// profiles), and the sending of gray content as one byte. Conversions are
// integer arithmetic on fixed-point matrices and 16-bit tables so that the
// same colour always gives the same device bytes.
#pragma once

#include <cstdint>

#include "QdvEnhance.h"
#include "pal/types.h"

// Flags word of the colour record.
inline constexpr WORD kQdvColorClass1 = 0x01;
inline constexpr WORD kQdvColorClass1Gray = 0x02;
inline constexpr WORD kQdvColorClass2 = 0x04;
inline constexpr WORD kQdvColorClass2Gray = 0x08;
inline constexpr WORD kQdvColorClass3 = 0x10;
inline constexpr WORD kQdvColorShared = 0x20;
inline constexpr WORD kQdvColorSharedGray = 0x40;
inline constexpr WORD kQdvColorMonitor = 0x80;
inline constexpr WORD kQdvColorIcc1 = 0x100;
inline constexpr WORD kQdvColorIcc2 = 0x200;
inline constexpr WORD kQdvColorEnhance = 0x400;
inline constexpr WORD kQdvColorTwoColour = 0x800;

// 3 x 3 signed 16.16 entries (rows: output red, green, blue; columns: input
// red, green, blue) and three 16.16 offsets.
struct QdvColorMatrix {
  int32_t m[3][3];
  int32_t offset[3];
};

struct QdvGrayAdjust {
  int32_t gain;    // 16.16
  int32_t offset;  // 16.16
};

inline constexpr int kQdvGrid = 17;
inline constexpr int kQdvGridPoints = kQdvGrid * kQdvGrid * kQdvGrid;

// A source colour model: kind 0 is three input curves and a matrix into the
// device's linear RGB; kind 1 three input curves and a 17-point grid.
struct QdvColorModel {
  int kind;
  uint16_t curve[3][256];    // red, green, blue
  int32_t matrix[3][3];      // kind 0, 16.16
  uint16_t (*grid)[3];       // kind 1, kQdvGridPoints entries (red fastest-varying last)
  bool white_corner;         // kind 0
};

struct QdvColorPipeline {
  WORD flags;
  QdvColorModel* monitor;
  QdvColorModel* icc[2];  // first (text, graphics) and second (images); may share
  QdvColorMatrix adjust[4];  // slots 1..3 by object class; 0 unused
  QdvGrayAdjust gray[3];     // slots 1..2
  WORD colour_mode;          // item 270 (1 is monochrome)
  WORD gray_detect;          // item 455
  WORD black_white;          // item 454
  QdvEnhancement enhancement;  // the outside module, with flag 0x400
};

// Adjustment settings of one class (each -100..100; clamped).
struct QdvColorAdjustParams {
  int brightness, saturation, contrast;
};

// What the settings decided, as read by QdvReadColorSettings.
struct QdvColorParams {
  WORD flags;
  QdvColorAdjustParams adjust[4];  // 0 shared, 1..3 per class
  int temperature;                 // 5000, 6500, 9300
  int gamma;                       // tenths
  WCHAR profile[2][260];
  WORD enhancement_level;
};

// ---- arithmetic of the steps ----
QdvColorMatrix QdvMakeAdjustMatrix(int brightness, int saturation, int contrast);
QdvGrayAdjust QdvMakeGrayAdjust(int brightness, int contrast);
// Pixels are 3 bytes each, stored blue, green, red.
void QdvApplyAdjustMatrix(const QdvColorMatrix& matrix, BYTE* pixels, DWORD count);
BYTE QdvApplyGrayAdjust(const QdvGrayAdjust& adjust, BYTE gray);
void QdvApplyModel(const QdvColorModel& model, BYTE* pixels, DWORD count);
// 12-bit results of a 17-point grid at the 16-bit input (r, g, b).
void QdvGridInterpolate(const uint16_t (*grid)[3], uint16_t r, uint16_t g, uint16_t b, uint16_t out[3]);

// ---- models ----
// A model is made with new and released with QdvFreeColorModel.
QdvColorModel* QdvMakeMonitorModel(int temperature, int gamma_tenths);
void QdvFreeColorModel(QdvColorModel* model);

// The engine's calibration data: XYZ (D65) to the device's linear RGB, the
// 12-bit to 8-bit output curve and the built-in gamma curves.
const double (&QdvXyzToDevice())[3][3];
BYTE QdvOutputCurve(int index12);
const uint16_t* QdvGammaCurve(int gamma_tenths);  // null for an unknown gamma

// ---- ICC profiles ----
int QdvCheckIccProfile(const WCHAR* path);
int QdvReadIccProfile(QdvColorModel* model, const WCHAR* path);
// Same, over a profile already in memory (the file check is the caller's).
int QdvParseIccProfile(QdvColorModel* model, const BYTE* data, size_t size);

// Profile paths from settings or printer data: only a name inside the
// system's colour folder or the driver's folder is used; a bare file name is
// looked up in the colour folder. Writes the full path; false when refused.
bool QdvResolveProfilePath(const WCHAR* setting, const WCHAR* driver_folder, WCHAR* out, DWORD out_size);

// -3/-4 ask whether to go on without colour correction (0) or stop (the
// result). Nobody can answer in the spooler's own process: there the answer
// is "go on" and nothing is shown.
int QdvShowProfileMessage(HMODULE resources, const WCHAR* profile_path, int result, bool interactive);
bool QdvColorWarningsInteractive();

// ---- settings ----
struct QdvContext;
// Fills the flags and adjustment parameters from the job's items. The job's
// dual-colour pair and the page colour kind decide whether the image
// enhancement gives way to the two-colour table. Any unreadable item stops
// with no flags (-1).
int QdvReadColorSettings(QdvColorParams* params, QdvContext* context, DWORD dual_colour_pair, DWORD page_colour_kind);

// Reads the settings and builds the record at job-output set-up: profile
// paths outside the colour and driver folders count as unusable profiles,
// and an unusable profile asks QdvShowProfileMessage. 0, or the negative
// result of the build when the job's colour set-up fails (the record is then
// empty).
int QdvCreateColorPipeline(QdvColorPipeline* record, QdvContext* context, HMODULE resources,
                           const WCHAR* driver_folder, DWORD dual_colour_pair, DWORD page_colour_kind,
                           bool interactive);

// ---- record ----
// Builds every slot the flags ask for. 0, -3 first profile unusable, -4
// second unusable, -7 no memory for the two-colour table.
int QdvBuildColorPipeline(QdvColorPipeline* record, const QdvColorParams& params);
void QdvFreeColorPipeline(QdvColorPipeline* record);

// Object classes of the conversion.
inline constexpr int kQdvClassText = 1;
inline constexpr int kQdvClassGraphics = 2;
inline constexpr int kQdvClassImage = 3;

// Text or graphics colours: 1 with three bytes a pixel left in `pixels`, 2 with
// one gray byte a pixel written to the first `count` bytes, 0 failure.
int QdvConvertPixels(const QdvColorPipeline* record, int object_class, BYTE* pixels, DWORD count, bool known_gray,
                     bool stamp_active);
// Image pixels (class 3); `gray_form` asks for the one-byte gray result.
int QdvConvertImagePixels(const QdvColorPipeline* record, BYTE* pixels, DWORD count, bool gray_form);
