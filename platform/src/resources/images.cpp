// Bitmaps and icons loaded from a module's resources. The handles are image
// records that point at the resource data; the layer's GDI takes them over
// once it has bitmap and icon objects of its own.
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "pal/errors.h"
#include "pal/files.h"
#include "pal/gdi.h"
#include "pal/modules.h"
#include "pal/resources.h"
#include "pal/user.h"

namespace {

// Guards both Images() and OwnedBytes(). It is not recursive, so code holding it must not call
// Keep, GetResourceImage or ReleaseResourceImage, which lock it themselves.
std::mutex g_images_mutex;
// The live records. A handle is a record's address, and it counts as valid only while it is in
// this set. The set is allocated once and never destroyed, so handles can still be checked while
// the process shuts down.
std::unordered_set<pal::ResourceImage*>& Images() {
  static auto* images = new std::unordered_set<pal::ResourceImage*>;
  return *images;
}

// Copies the record to the heap and registers it; the address becomes the handle. The image bytes
// are not copied, so they must outlive the record.
HANDLE Keep(const pal::ResourceImage& image) {
  auto* record = new (std::nothrow) pal::ResourceImage(image);
  if (!record) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  std::lock_guard lock(g_images_mutex);
  Images().insert(record);
  return record;
}

// Copies byte by byte because the fields may lie at unaligned addresses. The caller must have
// checked that four bytes are there.
LONG Read32(const BYTE* p) {
  LONG v;
  std::memcpy(&v, p, 4);
  return v;
}

// Finds a resource and answers a pointer to its bytes in place. When the resource is not found,
// size stays unwritten and the last error is the one FindResourceW left.
const BYTE* Data(HMODULE module, LPCWSTR name, LPCWSTR type, DWORD* size) {
  HRSRC r = FindResourceW(module, name, type);
  if (!r) return nullptr;
  *size = SizeofResource(module, r);
  return static_cast<const BYTE*>(LockResource(LoadResource(module, r)));
}

HANDLE LoadBitmapImage(HINSTANCE instance, LPCWSTR name) {
  DWORD size = 0;
  const BYTE* dib = Data(instance, name, RT_BITMAP, &size);
  if (!dib) return nullptr;
  // A bitmap resource starts at its info header, with no file header before it. The fields read
  // below lie within the 40 bytes required here; the older 12-byte header is refused.
  if (size < 40 || Read32(dib) < 40) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  WORD bits;
  std::memcpy(&bits, dib + 14, 2);
  // A negative height marks a bitmap stored top row first. The record keeps the magnitude, so -32
  // becomes 32.
  LONG height = Read32(dib + 8);
  return Keep({IMAGE_BITMAP, static_cast<int>(Read32(dib + 4)), static_cast<int>(height < 0 ? -height : height), bits,
               dib, size});
}

HANDLE ReadBitmapFile(LPCWSTR path) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  std::vector<BYTE> bytes;
  BYTE chunk[65536];
  DWORD got = 0;
  bool ok = true;
  constexpr size_t kLargest = 256u << 20;
  // The read comes before the size test, so a file over the limit ends the loop with at most one
  // chunk too many and is refused below. A file of exactly 256 MiB still passes.
  while ((ok = ReadFile(file, chunk, sizeof chunk, &got, nullptr) != FALSE) && got > 0 && bytes.size() <= kLargest)
    bytes.insert(bytes.end(), chunk, chunk + got);
  // Saved before CloseHandle, which may replace the last error of a failed read.
  DWORD error = GetLastError();
  CloseHandle(file);
  if (!ok) {
    SetLastError(error);
    return nullptr;
  }
  if (bytes.size() > kLargest) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return pal::LoadBitmapFromBytes(bytes.data(), bytes.size());
}

// Picks the image of an icon or cursor group closest to the size asked (32
// by 32 when none is), preferring more colours among equals. No module and a
// system icon's id: the layer's own icons.
HANDLE LoadGroupImage(HINSTANCE instance, LPCWSTR name, bool cursor, int cx, int cy) {
  const auto system_id = reinterpret_cast<ULONG_PTR>(name);
  if (!cursor && !instance && IS_INTRESOURCE(name) && system_id >= 32512 && system_id <= 32516)
    instance = GetModuleHandleW(u"kernel32.dll");  // the layer itself
  DWORD size = 0;
  const BYTE* group = Data(instance, name, cursor ? RT_GROUP_CURSOR : RT_GROUP_ICON, &size);
  if (!group) return nullptr;
  WORD count = 0;
  if (size >= 6) std::memcpy(&count, group + 4, 2);
  // The header takes 6 bytes and each entry 14, so a group of 3 images needs 48. Refusing a zero
  // count also guarantees that the search below sets best.
  if (size < 6 || count == 0 || size < 6 + 14u * count) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  // An icon's entry has byte sizes (0 for 256); a cursor's has word sizes,
  // its height doubled for the mask.
  auto entry_size = [&](const BYTE* e, int* w, int* h) {
    if (cursor) {
      WORD ww, hh;
      std::memcpy(&ww, e, 2);
      std::memcpy(&hh, e + 2, 2);
      *w = ww;
      *h = hh / 2;
    } else {
      *w = e[0] ? e[0] : 256;
      *h = e[1] ? e[1] : 256;
    }
  };
  if (cx <= 0) cx = 32;
  if (cy <= 0) cy = 32;
  int best = -1;
  long best_score = 0;
  int best_bits = 0;
  for (int i = 0; i < count; ++i) {
    const BYTE* e = group + 6 + 14 * i;
    int w, h;
    entry_size(e, &w, &h);
    WORD bits;
    std::memcpy(&bits, e + 6, 2);
    // The distance is the sum of both differences. When 32 by 32 is asked for, a 16 by 16 and a 48
    // by 48 image both score 32, and the one with more bits wins; with equal bits the earlier
    // entry stays.
    long score = std::labs(w - cx) + std::labs(h - cy);
    if (best < 0 || score < best_score || (score == best_score && bits > best_bits)) {
      best = i;
      best_score = score;
      best_bits = bits;
    }
  }
  const BYTE* e = group + 6 + 14 * best;
  int w, h;
  entry_size(e, &w, &h);
  WORD id;
  // The group holds no pixels: the last word of an entry is the id of the separate resource that
  // does. The record takes its size from the entry, not from cx and cy, which only steer the
  // choice.
  std::memcpy(&id, e + 12, 2);
  DWORD image_size = 0;
  const BYTE* image = Data(instance, MAKEINTRESOURCEW(id), cursor ? RT_CURSOR : RT_ICON, &image_size);
  if (!image) return nullptr;
  if (!cursor) return Keep({IMAGE_ICON, w, h, best_bits, image, image_size});
  // A cursor's image starts with its hot spot.
  if (image_size < 4 + 40) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  WORD hot_x, hot_y;
  std::memcpy(&hot_x, image, 2);
  std::memcpy(&hot_y, image + 2, 2);
  return Keep({IMAGE_CURSOR, w, h, best_bits, image + 4, image_size - 4, hot_x, hot_y});
}

// Copies of the bytes that CreateIconFromResourceEx was given, by record.
std::unordered_map<pal::ResourceImage*, std::vector<BYTE>>& OwnedBytes() {
  static auto* owned = new std::unordered_map<pal::ResourceImage*, std::vector<BYTE>>;
  return *owned;
}

// Checks an icon or cursor image (a DIB with its mask, or PNG) and answers its
// width, height and depth.
bool ReadImageHead(const BYTE* data, DWORD size, int* width, int* height, int* bits) {
  static constexpr BYTE kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // PNG stores its numbers with the high byte first, unlike the fields that Read32 takes.
  auto big32 = [&](size_t at) {
    return static_cast<LONG>((DWORD{data[at]} << 24) | (DWORD{data[at + 1]} << 16) | (DWORD{data[at + 2]} << 8) |
                             data[at + 3]);
  };
  if (size >= 24 && std::memcmp(data, kPng, sizeof kPng) == 0) {
    *width = big32(16);
    *height = big32(20);
    *bits = 32;
    // A PNG dimension with its top bit set turns negative in big32 and fails here. The pixel data
    // itself is not examined.
    return *width > 0 && *height > 0 && *width <= 1024 && *height <= 1024;
  }
  if (size < 40) return false;
  const LONG header = Read32(data), w = Read32(data + 4), h = Read32(data + 8);
  WORD planes, bpp;
  std::memcpy(&planes, data + 12, 2);
  std::memcpy(&bpp, data + 14, 2);
  const DWORD compression = static_cast<DWORD>(Read32(data + 16)), used = static_cast<DWORD>(Read32(data + 32));
  // The header's height counts the colour rows and the mask rows together, hence the limit of 2048
  // for a 1024-pixel image and the refusal of odd heights.
  if (header < 40 || static_cast<DWORD>(header) > size || w <= 0 || w > 1024 || h <= 0 || h > 2048 || h % 2 ||
      planes != 1 || compression != 0 || (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32))
    return false;
  // Up to 8 bits per pixel a colour table follows the header; a used count of 0 means the full
  // table, 256 entries at 8 bits.
  const size_t colors = bpp <= 8 ? (used ? used : (1u << bpp)) : 0;
  const size_t rows = static_cast<size_t>(h / 2);
  const size_t xor_stride = ((static_cast<size_t>(w) * bpp + 31) / 32) * 4;
  const size_t and_stride = ((static_cast<size_t>(w) + 31) / 32) * 4;
  // Rows are padded to 4 bytes. A 32 by 32 image at 4 bits needs 40 + 16 * 4 + (16 + 4) * 32 = 744
  // bytes. At 32 bits the mask is not counted, so an image without one passes.
  const size_t needed = static_cast<size_t>(header) + colors * 4 + (xor_stride + (bpp == 32 ? 0 : and_stride)) * rows;
  if (colors > 256 || needed > size) return false;
  *width = w;
  *height = h / 2;
  *bits = bpp;
  return true;
}

HICON IconFromResource(const BYTE* bits, DWORD size, BOOL icon, DWORD version, int cx, int cy, UINT flags) {
  if (!bits || size == 0 || (version != 0x00030000 && version != 0x00020000) || cx < 0 || cy < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  WORD hot_x = 0, hot_y = 0;
  // A cursor's data starts with its hot spot, which is cut off before the header is read. Exactly
  // 4 bytes pass here but leave size 0, which ReadImageHead refuses.
  if (!icon) {
    if (size < 4) {
      SetLastError(ERROR_INVALID_DATA);
      return nullptr;
    }
    std::memcpy(&hot_x, bits, 2);
    std::memcpy(&hot_y, bits + 2, 2);
    bits += 4;
    size -= 4;
  }
  int width = 0, height = 0, depth = 0;
  if (!ReadImageHead(bits, size, &width, &height, &depth)) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  // For a 48-pixel-wide image, a cx of 0 gives 32 with LR_DEFAULTSIZE and 48 without. The pixels
  // are not resampled; the record only states the size.
  if (cx == 0) cx = (flags & LR_DEFAULTSIZE) ? 32 : width;
  if (cy == 0) cy = (flags & LR_DEFAULTSIZE) ? 32 : height;
  std::vector<BYTE> copy(bits, bits + size);
  auto* record = new (std::nothrow) pal::ResourceImage{
      icon ? IMAGE_ICON : IMAGE_CURSOR, cx, cy, depth, copy.data(), size, hot_x, hot_y};
  if (!record) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  std::lock_guard lock(g_images_mutex);
  // The record already points into copy's buffer. Moving the vector hands that same buffer to the
  // map, so the pointer stays good; copying it here would leave the record pointing at freed
  // memory.
  OwnedBytes().emplace(record, std::move(copy));
  Images().insert(record);
  return static_cast<HICON>(static_cast<HANDLE>(record));
}

}  // namespace

PAL_EXPORT HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name) {
  // The containers may throw when memory runs out; the exported functions turn that into an error
  // so that no C++ exception reaches the caller.
  try {
    return static_cast<HBITMAP>(LoadBitmapImage(instance, name));
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

PAL_EXPORT HICON LoadIconW(HINSTANCE instance, LPCWSTR name) {
  try {
    return static_cast<HICON>(LoadGroupImage(instance, name, false, 0, 0));
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

PAL_EXPORT HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags) {
  try {
    // No other flag is looked at here, and cx and cy matter only for icons and cursors.
    if (flags & LR_LOADFROMFILE) {
      // A BMP file becomes a bitmap of the GDI, as on Windows; icon files
      // are not read.
      if (type != IMAGE_BITMAP || !name || IS_INTRESOURCE(name)) {
        SetLastError(type != IMAGE_BITMAP ? ERROR_NOT_SUPPORTED : ERROR_INVALID_PARAMETER);
        return nullptr;
      }
      return ReadBitmapFile(name);
    }
    switch (type) {
      case IMAGE_BITMAP:
        return LoadBitmapImage(instance, name);
      case IMAGE_ICON:
        return LoadGroupImage(instance, name, false, cx, cy);
      case IMAGE_CURSOR:
        if (!instance) return LoadCursorW(nullptr, name);
        return LoadGroupImage(instance, name, true, cx, cy);
      default:
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

PAL_EXPORT HRESULT LoadIconWithScaleDown(HINSTANCE instance, LPCWSTR name, int cx, int cy, HICON* icon) {
  if (!icon) return E_POINTER;
  *icon = nullptr;
  if (cx <= 0 || cy <= 0) return E_INVALIDARG;
  try {
    *icon = static_cast<HICON>(LoadGroupImage(instance, name, false, cx, cy));
  } catch (...) {
    return E_OUTOFMEMORY;
  }
  if (*icon) return S_OK;
  DWORD error = GetLastError();
  // Wraps the Win32 error as an HRESULT: 1814 (0x716) becomes 0x80070716. The fallback covers a
  // last error of 0, which would otherwise leave a code with no reason in it.
  return static_cast<HRESULT>(0x80070000u | ((error ? error : ERROR_RESOURCE_NAME_NOT_FOUND) & 0xFFFF));
}

PAL_EXPORT HICON CreateIconFromResourceEx(PBYTE bits, DWORD size, BOOL icon, DWORD version, int cx, int cy,
                                          UINT flags) {
  try {
    return IconFromResource(bits, size, icon, version, cx, cy, flags);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

PAL_EXPORT HICON CreateIconFromResource(PBYTE bits, DWORD size, BOOL icon, DWORD version) {
  // Zero sizes with LR_DEFAULTSIZE record the image as 32 by 32, whatever its own size.
  return CreateIconFromResourceEx(bits, size, icon, version, 0, 0, LR_DEFAULTSIZE);
}

PAL_EXPORT BOOL DestroyCursor(HCURSOR cursor) {
  const pal::ResourceImage* image = pal::GetResourceImage(cursor);
  if (!image || image->type != IMAGE_CURSOR) {
    SetLastError(ERROR_INVALID_CURSOR_HANDLE);
    return FALSE;
  }
  return pal::ReleaseResourceImage(cursor) ? TRUE : FALSE;
}

PAL_EXPORT HICON CopyIcon(HICON icon) {
  std::lock_guard lock(g_images_mutex);
  auto* image = static_cast<pal::ResourceImage*>(static_cast<HANDLE>(icon));
  // Membership is tested before the pointer is followed, so a null or foreign handle is only
  // compared as an address. Icons and cursors both pass.
  if (!Images().count(image) || image->type == IMAGE_BITMAP) {
    SetLastError(ERROR_INVALID_CURSOR_HANDLE);
    return nullptr;
  }
  auto* copy = new (std::nothrow) pal::ResourceImage(*image);
  if (!copy) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // Bytes made for the image (not the module's own) go with the copy.
  if (auto owned = OwnedBytes().find(image); owned != OwnedBytes().end()) {
    // The copy needs a buffer of its own: the original's is freed with its record, and the pointer
    // taken over from it would then dangle. Images from a module have no entry here and share the
    // module's bytes.
    std::vector<BYTE> bytes = owned->second;
    copy->data = OwnedBytes().emplace(copy, std::move(bytes)).first->second.data();
  }
  Images().insert(copy);
  return static_cast<HICON>(static_cast<HANDLE>(copy));
}

namespace pal {

HCURSOR LoadModuleCursor(HINSTANCE instance, LPCWSTR name) {
  try {
    return static_cast<HCURSOR>(LoadGroupImage(instance, name, true, 0, 0));
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

// Answers null for a handle that is not live. The lock is released on return, so the pointer holds
// only until the image is released.
const ResourceImage* GetResourceImage(HANDLE image) {
  std::lock_guard lock(g_images_mutex);
  auto* r = static_cast<ResourceImage*>(image);
  return Images().count(r) ? r : nullptr;
}

bool ReleaseResourceImage(HANDLE image) {
  auto* r = static_cast<ResourceImage*>(image);
  {
    std::lock_guard lock(g_images_mutex);
    // Erasing first makes a second release of the same handle answer false instead of deleting
    // twice. Once out of the set, the record can be deleted without the lock.
    if (!Images().erase(r)) return false;
    OwnedBytes().erase(r);
  }
  delete r;
  return true;
}

}  // namespace pal
