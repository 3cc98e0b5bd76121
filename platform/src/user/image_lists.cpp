// Image lists over the screen GDI: each image is kept as its colours and a
// mask of the pixels that show.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include "pal/errors.h"
#include "pal/image_list.h"
#include "pal/resources.h"

namespace {

// Keeps each image as colours plus a flag per pixel telling whether it shows, and draws it through
// GDI. Bitmaps and icons are turned into pictures of the list's size when they are added, and
// DrawPicture composes them onto a context, also when ImageList_GetImageInfo builds its strip
// bitmaps. A handle is the list's own address, looked up in g_lists; g_lock is held through lookup
// and use because ImageList_Destroy deletes under the same lock. Adding, replacing or removing
// images drops the cached strip. DrawIconEx shares the icon reader but needs no list.
struct Picture {
  std::vector<COLORREF> colors;
  std::vector<bool> shown;
};

struct ImageList {
  int cx, cy;
  UINT flags;
  std::vector<Picture> images;
  // The image index behind each overlay number, -1 for none. Slot 0 stays unused:
  // ImageList_SetOverlayImage takes 1 to 15, and ImageList_Draw reads 0 as no overlay.
  int overlays[16] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  // The images as one strip of bitmaps, made when a caller asks for them.
  HBITMAP strip = nullptr, strip_mask = nullptr;
  // Both bitmaps belong to the list, so handles a caller got from ImageList_GetImageInfo last only
  // until the next change to the images.
  void DropStrip() {
    if (strip) DeleteObject(strip);
    if (strip_mask) DeleteObject(strip_mask);
    strip = strip_mask = nullptr;
  }
  ~ImageList() { DropStrip(); }
};

// Half of each shown pixel's colour and half of `with`.
COLORREF Blend(COLORREF c, COLORREF with) {
  // Each channel is averaged by itself in whole numbers: 255 and 100 give 177.
  return RGB((GetRValue(c) + GetRValue(with)) / 2, (GetGValue(c) + GetGValue(with)) / 2,
             (GetBValue(c) + GetBValue(with)) / 2);
}

void DrawPicture(const ImageList& list, const Picture& p, HDC dc, int x, int y, UINT style) {
  const bool masked = (style & ILD_TRANSPARENT) || (list.flags & ILC_MASK);
  const bool blend = (style & (ILD_BLEND50 | ILD_BLEND25)) != 0;
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  // Gives the colour for one pixel and tells through `drawn` whether to write it. With ILD_MASK
  // each pixel is written, black where the image shows and white elsewhere, which is the form
  // ImageList_Add reads back.
  auto colour = [&](size_t at, COLORREF under, bool* drawn) {
    *drawn = true;
    if (style & ILD_MASK) return p.shown[at] ? RGB(0, 0, 0) : RGB(255, 255, 255);
    // Blending marks a cut or selected image with the highlight colour.
    if (!masked || p.shown[at]) return blend && p.shown[at] ? Blend(p.colors[at], highlight) : p.colors[at];
    *drawn = false;
    return under;
  };
  // The picture is composed over a copy of what lies under it and blitted
  // back in one piece: one blit each way rather than a call per pixel.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = list.cx;
  // A negative height makes the rows run top-down, so pixel y * cx + x of the surface is the same
  // pixel of the picture.
  info.bmiHeader.biHeight = -list.cy;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP surface = memory ? CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
  if (surface && bits) {
    HGDIOBJ old = SelectObject(memory, surface);
    // The copy brings in what lies under the transparent pixels, so the blit back leaves them as
    // they were. When it fails, the pixel loop at the end does the work.
    if (BitBlt(memory, 0, 0, list.cx, list.cy, dc, x, y, SRCCOPY)) {
      auto* pixels = static_cast<std::uint32_t*>(bits);
      for (size_t at = 0; at < static_cast<size_t>(list.cx) * list.cy; ++at) {
        const std::uint32_t below = pixels[at];
        bool drawn = false;
        // The surface holds red in the high byte and COLORREF holds it in the low one, so the
        // channels are swapped on the way in and again on the way out: 0x00FF0000 here is RGB(255,
        // 0, 0), or 0x000000FF.
        const COLORREF c = colour(at, RGB((below >> 16) & 0xFF, (below >> 8) & 0xFF, below & 0xFF), &drawn);
        if (drawn) pixels[at] = (std::uint32_t{GetRValue(c)} << 16) | (std::uint32_t{GetGValue(c)} << 8) | GetBValue(c);
      }
      BitBlt(dc, x, y, list.cx, list.cy, memory, 0, 0, SRCCOPY);
      // The old bitmap goes back first, because GDI does not delete a bitmap that is still
      // selected into a context.
      SelectObject(memory, old);
      DeleteObject(surface);
      DeleteDC(memory);
      return;
    }
    SelectObject(memory, old);
  }
  if (surface) DeleteObject(surface);
  if (memory) DeleteDC(memory);
  // A context that cannot be read back (a printer's) gets the pixels one by one.
  for (int j = 0; j < list.cy; ++j)
    for (int i = 0; i < list.cx; ++i) {
      const size_t at = static_cast<size_t>(j) * list.cx + i;
      bool drawn = false;
      const COLORREF c = colour(at, 0, &drawn);
      if (drawn) SetPixel(dc, x + i, y + j, c);
    }
}

std::mutex g_lock;
std::set<ImageList*> g_lists;

// A handle that is not in the set gives null without being dereferenced. The caller must hold
// g_lock for as long as it uses the result.
ImageList* ListFrom(HIMAGELIST h) {
  auto* list = reinterpret_cast<ImageList*>(h);
  return g_lists.count(list) ? list : nullptr;
}

// The colours of a bitmap, read through a memory context.
bool ReadBitmap(HBITMAP bitmap, int x0, int width, int height, std::vector<COLORREF>* out) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  // GDI lets a bitmap sit in only one context at a time, so selecting one that is in use elsewhere
  // fails and nothing is read.
  if (!old) {
    DeleteDC(dc);
    return false;
  }
  out->assign(static_cast<size_t>(width) * height, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) (*out)[static_cast<size_t>(y) * width + x] = GetPixel(dc, x0 + x, y);
  SelectObject(dc, old);
  DeleteDC(dc);
  return true;
}

// An icon's DIB: colours over its AND mask (or its alpha at 32 bits),
// stretched to cx by cy.
bool ReadIcon(const pal::ResourceImage& icon, int cx, int cy, Picture* out) {
  if (icon.size < sizeof(BITMAPINFOHEADER)) return false;
  BITMAPINFOHEADER h;
  std::memcpy(&h, icon.data, sizeof h);
  // The header's height counts the colour rows and the mask rows together: an icon 32 pixels high
  // states 64.
  const int w = h.biWidth, height = std::abs(h.biHeight) / 2;
  const int bpp = h.biBitCount;
  if (w <= 0 || height <= 0 || w > 1024 || height > 1024 || h.biCompression != BI_RGB ||
      (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32))
    return false;
  // A count of zero means the full table for the depth, so 16 entries at 4 bits. Deeper images
  // have no table.
  const size_t colors = bpp <= 8 ? (h.biClrUsed ? h.biClrUsed : (1u << bpp)) : 0;
  const size_t table = h.biSize, xor_at = table + colors * 4;
  // Rows are padded to 4 bytes. At 17 pixels and 4 bits, 68 bits take 12 bytes; the mask's 17 bits
  // take 4.
  const size_t xor_stride = ((static_cast<size_t>(w) * bpp + 31) / 32) * 4;
  const size_t and_stride = ((static_cast<size_t>(w) + 31) / 32) * 4;
  const size_t and_at = xor_at + xor_stride * height;
  // Up to 24 bits the mask must fit in the data as well. At 32 bits it may be absent, since the
  // alpha decides what shows.
  if (colors > 256 || and_at + (bpp == 32 ? 0 : and_stride * height) > icon.size) return false;
  const bool has_and = and_at + and_stride * height <= icon.size;
  out->colors.assign(static_cast<size_t>(cx) * cy, 0);
  out->shown.assign(static_cast<size_t>(cx) * cy, false);
  for (int y = 0; y < cy; ++y)
    for (int x = 0; x < cx; ++x) {
      // Nearest-pixel scaling: from 32 pixels to 16, target column 5 reads source column 10.
      const int sx = x * w / cx, sy = y * height / cy;
      const int row = height - 1 - sy;  // bottom-up
      const BYTE* line = icon.data + xor_at + xor_stride * row;
      BYTE r = 0, g = 0, b = 0, alpha = 255;
      if (bpp <= 8) {
        // The leftmost pixel sits in the high bits: the upper half of the byte at 4 bits, bit 7 at
        // 1 bit. An index past the table leaves the pixel black.
        unsigned index = bpp == 8 ? line[sx] : bpp == 4 ? (sx & 1 ? line[sx / 2] & 0xF : line[sx / 2] >> 4)
                                                        : (line[sx / 8] >> (7 - sx % 8)) & 1;
        if (index < colors) {
          const BYTE* q = icon.data + table + index * 4;
          b = q[0];
          g = q[1];
          r = q[2];
        }
      } else {
        const BYTE* q = line + sx * (bpp / 8);
        b = q[0];
        g = q[1];
        r = q[2];
        if (bpp == 32) alpha = q[3];
      }
      // A pixel shows or it does not, so alpha is cut at half: 127 is transparent, 128 is drawn in
      // full.
      bool shown = bpp == 32 ? alpha >= 128 : true;
      if (bpp != 32 && has_and) {
        const BYTE* mask = icon.data + and_at + and_stride * row;
        // A set bit in the AND mask means transparent, hence the negation.
        shown = !((mask[sx / 8] >> (7 - sx % 8)) & 1);
      }
      const size_t at = static_cast<size_t>(y) * cx + x;
      out->colors[at] = RGB(r, g, b);
      out->shown[at] = shown;
    }
  return true;
}

}  // namespace

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int) {
  if (cx <= 0 || cy <= 0 || cx > 1024 || cy > 1024 || initial < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  try {
    auto* list = new ImageList{cx, cy, flags, {}};
    // The count is only a hint for the reserve, capped so that a huge value does not allocate up
    // front; the list still grows past it.
    list->images.reserve(static_cast<size_t>(std::min(initial, 1024)));
    std::lock_guard hold(g_lock);
    g_lists.insert(list);
    return reinterpret_cast<HIMAGELIST>(list);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

BOOL ImageList_Destroy(HIMAGELIST h) {
  std::lock_guard hold(g_lock);
  ImageList* list = ListFrom(h);
  if (!list) return FALSE;
  g_lists.erase(list);
  delete list;
  return TRUE;
}

int ImageList_Add(HIMAGELIST h, HBITMAP image, HBITMAP mask) {
  try {
    std::lock_guard hold(g_lock);
    ImageList* list = ListFrom(h);
    BITMAP bm{};
    if (!list || !image || GetObjectW(image, sizeof bm, &bm) != sizeof bm || bm.bmWidth < list->cx ||
        bm.bmHeight < list->cy)
      return -1;
    list->DropStrip();
    const int first = static_cast<int>(list->images.size());
    // A wide bitmap holds several images side by side. With cx 16, a width of 40 gives images at 0
    // and 16, and the last 8 columns are left out.
    for (int x0 = 0; x0 + list->cx <= bm.bmWidth; x0 += list->cx) {
      Picture p;
      if (!ReadBitmap(image, x0, list->cx, list->cy, &p.colors)) return -1;
      p.shown.assign(p.colors.size(), true);
      std::vector<COLORREF> bits;
      // Without ILC_MASK, or when the mask cannot be read, the pixels all stay shown.
      if (mask && (list->flags & ILC_MASK) && ReadBitmap(mask, x0, list->cx, list->cy, &bits))
        for (size_t i = 0; i < bits.size(); ++i) p.shown[i] = bits[i] == RGB(0, 0, 0);  // white is transparent
      list->images.push_back(std::move(p));
    }
    return first;
  } catch (...) {
    return -1;
  }
}

int ImageList_ReplaceIcon(HIMAGELIST h, int index, HICON icon) {
  try {
    std::lock_guard hold(g_lock);
    ImageList* list = ListFrom(h);
    const pal::ResourceImage* image = pal::GetResourceImage(icon);
    if (!list || !image || image->type != IMAGE_ICON || index < -1 ||
        index >= static_cast<int>(list->images.size()))
      return -1;
    Picture p;
    // The icon is read before the list is touched, so one that cannot be read leaves the images
    // and the strip as they were.
    if (!ReadIcon(*image, list->cx, list->cy, &p)) return -1;
    list->DropStrip();
    if (index == -1) {
      list->images.push_back(std::move(p));
      return static_cast<int>(list->images.size()) - 1;
    }
    list->images[static_cast<size_t>(index)] = std::move(p);
    return index;
  } catch (...) {
    return -1;
  }
}

BOOL ImageList_Remove(HIMAGELIST h, int index) {
  std::lock_guard hold(g_lock);
  ImageList* list = ListFrom(h);
  if (!list || index < -1 || index >= static_cast<int>(list->images.size())) return FALSE;
  list->DropStrip();
  if (index == -1)
    list->images.clear();
  else
    list->images.erase(list->images.begin() + index);
  return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST h) {
  std::lock_guard hold(g_lock);
  ImageList* list = ListFrom(h);
  return list ? static_cast<int>(list->images.size()) : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST h, int* cx, int* cy) {
  std::lock_guard hold(g_lock);
  ImageList* list = ListFrom(h);
  if (!list || !cx || !cy) return FALSE;
  *cx = list->cx;
  *cy = list->cy;
  return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST h, int index, HDC dc, int x, int y, UINT style) {
  std::lock_guard hold(g_lock);
  ImageList* list = ListFrom(h);
  if (!list || index < 0 || index >= static_cast<int>(list->images.size()) || !dc) return FALSE;
  DrawPicture(*list, list->images[static_cast<size_t>(index)], dc, x, y, style & ~ILD_OVERLAYMASK);
  // The overlay goes over the image, always through its mask.
  const UINT overlay = (style & ILD_OVERLAYMASK) >> 8;
  // The overlay number sits in bits 8 to 11 of the style, so 0x0200 picks slot 2.
  const int over = overlay ? list->overlays[overlay] : -1;
  // The index is checked again at each draw because images may have been removed since the overlay
  // was set.
  if (over >= 0 && over < static_cast<int>(list->images.size()))
    DrawPicture(*list, list->images[static_cast<size_t>(over)], dc, x, y, ILD_TRANSPARENT);
  return TRUE;
}

BOOL ImageList_SetOverlayImage(HIMAGELIST h, int image, int overlay) {
  std::lock_guard hold(g_lock);
  ImageList* list = ListFrom(h);
  if (!list || overlay < 1 || overlay > 15 || image < -1 || image >= static_cast<int>(list->images.size()))
    return FALSE;
  list->overlays[overlay] = image;
  return TRUE;
}

int ImageList_AddMasked(HIMAGELIST h, HBITMAP image, COLORREF mask_color) {
  // ImageList_Add takes g_lock itself and the mutex is not recursive, so the call must come before
  // the lock below.
  int first = ImageList_Add(h, image, nullptr);
  if (first < 0) return -1;
  std::lock_guard hold(g_lock);
  ImageList* list = ListFrom(h);
  if (!list || !(list->flags & ILC_MASK)) return first;
  for (size_t i = static_cast<size_t>(first); i < list->images.size(); ++i) {
    Picture& p = list->images[i];
    for (size_t k = 0; k < p.colors.size(); ++k) p.shown[k] = p.colors[k] != mask_color;
  }
  return first;
}

BOOL ImageList_GetImageInfo(HIMAGELIST h, int index, IMAGEINFO* info) {
  std::lock_guard hold(g_lock);
  ImageList* list = ListFrom(h);
  if (!list || !info || index < 0 || index >= static_cast<int>(list->images.size())) return FALSE;
  // The strip is built on the first request and reused until DropStrip clears it.
  if (!list->strip) {
    const int count = static_cast<int>(list->images.size());
    HDC screen = GetDC(nullptr);
    // The bitmap is made for the screen, because a fresh memory context would give a monochrome
    // one.
    list->strip = CreateCompatibleBitmap(screen, list->cx * count, list->cy);
    list->strip_mask = CreateBitmap(list->cx * count, list->cy, 1, 1, nullptr);
    ReleaseDC(nullptr, screen);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, list->strip);
    for (int i = 0; i < count; ++i) DrawPicture(*list, list->images[static_cast<size_t>(i)], dc, i * list->cx, 0, 0);
    SelectObject(dc, list->strip_mask);
    for (int i = 0; i < count; ++i)
      DrawPicture(*list, list->images[static_cast<size_t>(i)], dc, i * list->cx, 0, ILD_MASK);
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  *info = IMAGEINFO{};
  info->hbmImage = list->strip;
  info->hbmMask = (list->flags & ILC_MASK) ? list->strip_mask : nullptr;
  // Image 2 of a list 16 wide spans x from 32 to 48 in the strip.
  info->rcImage = RECT{index * list->cx, 0, (index + 1) * list->cx, list->cy};
  return TRUE;
}

BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int cx, int cy, UINT, HBRUSH, UINT flags) {
  const pal::ResourceImage* image = pal::GetResourceImage(icon);
  if (!image || image->type == IMAGE_BITMAP || !dc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // A size of zero means the system's icon size with DI_DEFAULTSIZE, else the image's own.
  if (cx == 0) cx = (flags & DI_DEFAULTSIZE) ? GetSystemMetrics(SM_CXICON) : image->width;
  if (cy == 0) cy = (flags & DI_DEFAULTSIZE) ? GetSystemMetrics(SM_CYICON) : image->height;
  Picture p;
  if (cx <= 0 || cy <= 0 || cx > 1024 || cy > 1024 || !ReadIcon(*image, cx, cy, &p)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // DI_NORMAL is the image and mask bits together, so this holds only when the mask bit stands
  // alone. With the image bit alone, hidden pixels are painted too.
  const bool mask_only = (flags & DI_NORMAL) == DI_MASK;
  for (int j = 0; j < cy; ++j)
    for (int i = 0; i < cx; ++i) {
      const size_t at = static_cast<size_t>(j) * cx + i;
      if (mask_only)
        SetPixel(dc, x + i, y + j, p.shown[at] ? RGB(0, 0, 0) : RGB(255, 255, 255));
      else if (p.shown[at] || !(flags & DI_MASK))
        SetPixel(dc, x + i, y + j, p.colors[at]);
    }
  return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
  return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE);
}
