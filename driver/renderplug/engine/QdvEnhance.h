// The outside image-enhancement module: a library the device description
// may name for photographs. It analyses the images of a page set and then
// corrects them; the engine binds it with the job's colour record, feeds it
// the stored images in two passes and releases it with the record.
#pragma once

#include <cstdint>

#include "pal/types.h"

struct QdvContext;

using QdvNieLoad = void* (*)(const WCHAR* interface_path);
using QdvNieFree = int (*)(void* enhancement);
using QdvNieBegin = int (*)(void* enhancement, BYTE level, void* context, int selector);
using QdvNieParam = int (*)(void* enhancement, const BYTE* pixels, int width, int height);
using QdvNieEnd = int (*)(void* enhancement);
using QdvNieDelete = int (*)(void* enhancement);
using QdvNieConvert = int (*)(void* enhancement, const BYTE* source, BYTE* destination, int width, int height);

struct QdvEnhancement {
  void* handle;  // null: no enhancement
  HMODULE module;
  QdvNieLoad load;
  QdvNieFree free;
  QdvNieBegin begin;
  QdvNieParam param;
  QdvNieEnd end;
  QdvNieDelete remove;
  QdvNieConvert convert;
  BYTE level;  // item 291
};

// Image-processing flag: the current images are analysed and converted.
inline constexpr DWORD kQdvImagesEnhanced = 0x100;
// The colour step's result for a failed enhancement.
inline constexpr int kQdvEnhanceFailed = -6;

// Loads the module and, when it has all seven entry points, makes the
// enhancement handle from the interface file (none without one). The module
// stays loaded even when no handle is made. A missing module is no failure.
void QdvBindEnhancement(QdvEnhancement* e, const WCHAR* module_path, const WCHAR* interface_path);
// The binding of the device description's module ("*RMNieDLL:") with its
// interface file ("*RMNieIFDLL:"), both in the driver's folder; nothing when
// a handle exists already.
void LoadNieModule(QdvEnhancement* e, QdvContext* context, BYTE level);
void QdvFreeEnhancement(QdvEnhancement* e);

// One stored image: 24-bit pixels, 3 bytes a pixel, rows without padding,
// after the colour steps that come before the enhancement.
struct QdvStoredImage {
  BYTE* pixels;
  int width, height;
};

// Analysis then conversion of a page set's stored images; the converted
// pixels replace each image's own. 0, or kQdvEnhanceFailed. `image_flags`
// loses kQdvImagesEnhanced when the module finds nothing to convert.
int QdvEnhanceStoredImages(QdvEnhancement* e, QdvContext* context, int selector, QdvStoredImage* images, int count,
                           DWORD* image_flags);

// Images an application sends in bands are analysed as one picture: the
// group of blits that belong to one source.
struct QdvImageGroup {
  bool open;
  int bits_per_pixel;
  LONG first_a, first_b;  // position values of the group's first blit
  LONG a, b;              // the current pair
  bool a_set, b_set;
};

// The job's image-processing record: its flags (kQdvImagesEnhanced) and the
// group of the images now held. Made with the colour set-up when an
// enhancement is bound.
struct QdvImageProcessing {
  DWORD flags;
  QdvImageGroup group;
};

inline constexpr int kQdvGroupClosed = 0;     // the blit does not qualify
inline constexpr int kQdvGroupContinued = 1;
inline constexpr int kQdvGroupNew = 2;

// Decides where a blit belongs and moves the group on. `same_source` is
// item 1862 equal to 1.
int QdvSameImageSource(QdvImageGroup* group, int bits_per_pixel, DWORD rop, LONG a, LONG b, bool same_source);

// At each image blit when an enhancement is bound: on a new group and on a
// blit that does not qualify, the images held so far are enhanced and sent
// first (`flush`); the flag follows the decision. -1 when the flush failed.
int QdvSetImageColorSteps(QdvContext* context, QdvImageGroup* group, int bits_per_pixel, DWORD rop, LONG a, LONG b,
                          int (*flush)(QdvContext*, void*), void* flush_data, DWORD* image_flags);
// The grouping at an image blit of the common blit, when the job's colour
// record has an enhancement: the group's position values are the
// destination's left and right edges (bands of one picture share both).
// 0, or -1 when the held images could not be sent.
int QdvGroupBlitImage(QdvContext* context, int bits_per_pixel, DWORD rop, const RECTL& destination);
// The enhancement passes over the held images (after the colour steps that
// come before it); 0, or kQdvEnhanceFailed.
int QdvEnhanceHeldImages(QdvContext* context);
