// Images held back instead of sent: while the images of a picture that an
// application draws in bands are to be analysed as one (the image
// enhancement), each band is kept with its clip and sent later, in order.
#pragma once

#include <vector>

#include "Qdv.h"
#include "QdvWriter.h"

// An image ready to go out as `Cq`: its header, palette, data and mask.
struct QdvPreparedImage {
  QdvImageHeader header;
  std::vector<BYTE> palette;  // three bytes an entry (kind 11) or one (kind 10)
  std::vector<BYTE> data;
  std::vector<BYTE> mask;     // one-bit rows, when the image has a mask
  BYTE bits;                  // bits per pixel of `data`
  int method;                 // the job's image method
  BYTE rop_kind;
  DWORD rop_code;
  bool black_white_palette;   // a palette of black and white under a raster operation
  bool colour_done;           // the colour step has run
  bool rotate;                // turned a quarter turn before it is sent
  float left, bottom;         // the destination's left and bottom, for the turn
};

struct QdvDeferredImage {
  QdvDeferredImage* previous;
  QdvDeferredImage* next;
  BYTE clip_complexity;  // DC_TRIVIAL, DC_RECT or DC_COMPLEX
  RECTL clip_bounds;
  std::vector<RECTL> clip_rects;
  QdvPreparedImage image;
};

struct QdvDeferredList {
  DWORD count;
  QdvDeferredImage* first;
  QdvDeferredImage* last;
};

// Flag of the image-processing record (its first word): the images now
// drawn are analysed together, and so are held back.
inline constexpr DWORD kQdvAnalyseImages = 0x100;
bool QdvDeferralActive(QdvContext* context);

// The job's list, made on first use; null without memory.
QdvDeferredList* QdvDeferredImages(QdvContext* context);
// Appends the image with a copy of its clip; false when the node could not
// be made (nothing is kept then).
bool QdvDeferImage(QdvContext* context, CLIPOBJ* clip, QdvPreparedImage& image);
// Sends every deferred image with its clip, in order, removing each once
// sent; 1 when all went (or none was held), 0 at the first failure.
int QdvFlushDeferredImages(QdvContext* context);
// Removes every deferred image unsent.
void QdvDropDeferredImages(QdvContext* context);
// Frees the list and its images (job end).
void QdvFreeDeferredImages(QdvContext* context);
// Before anything else is drawn: the held images go out. 0, or -1 when that
// failed (every held image is then dropped).
int QdvFlushStoredImages(QdvContext* context, DWORD flag);

// The colour, turn, compression and sending of a prepared image (the last
// steps of every image, held back or not). 1 sent, 0 failure.
int QdvSendPreparedImage(QdvContext* context, QdvPreparedImage& image);
// The colour step of an image: its palette or pixels through the job's
// colour processing; a gray result makes it a gray image (kind 10 or 3).
// 1 done, 0 failure.
int QdvImageColourStep(QdvContext* context, QdvPreparedImage& image);
