// Bitmaps and icons loaded from a module's resources. The handles are image
// records that point at the resource data; the layer's GDI takes them over
// once it has bitmap and icon objects of its own.
#include <cstring>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "pal/errors.h"
#include "pal/files.h"
#include "pal/gdi.h"
#include "pal/modules.h"
#include "pal/resources.h"

namespace {

std::mutex g_images_mutex;
std::unordered_set<pal::ResourceImage*>& Images() {
  static auto* images = new std::unordered_set<pal::ResourceImage*>;
  return *images;
}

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

LONG Read32(const BYTE* p) {
  LONG v;
  std::memcpy(&v, p, 4);
  return v;
}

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
  if (size < 40 || Read32(dib) < 40) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  WORD bits;
  std::memcpy(&bits, dib + 14, 2);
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
  while ((ok = ReadFile(file, chunk, sizeof chunk, &got, nullptr) != FALSE) && got > 0 && bytes.size() <= kLargest)
    bytes.insert(bytes.end(), chunk, chunk + got);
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

// Picks the image of an icon group closest to the size asked (32 by 32 when
// none is), preferring more colours among equals. No module and a system
// icon's id: the layer's own icons.
HANDLE LoadIconImage(HINSTANCE instance, LPCWSTR name, int cx, int cy) {
  const auto system_id = reinterpret_cast<ULONG_PTR>(name);
  if (!instance && IS_INTRESOURCE(name) && system_id >= 32512 && system_id <= 32516)
    instance = GetModuleHandleW(u"kernel32.dll");  // the layer itself
  DWORD size = 0;
  const BYTE* group = Data(instance, name, RT_GROUP_ICON, &size);
  if (!group) return nullptr;
  WORD count = 0;
  if (size >= 6) std::memcpy(&count, group + 4, 2);
  if (size < 6 || count == 0 || size < 6 + 14u * count) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  if (cx <= 0) cx = 32;
  if (cy <= 0) cy = 32;
  int best = -1;
  long best_score = 0;
  int best_bits = 0;
  for (int i = 0; i < count; ++i) {
    const BYTE* e = group + 6 + 14 * i;
    int w = e[0] ? e[0] : 256, h = e[1] ? e[1] : 256;
    WORD bits;
    std::memcpy(&bits, e + 6, 2);
    long score = std::labs(w - cx) + std::labs(h - cy);
    if (best < 0 || score < best_score || (score == best_score && bits > best_bits)) {
      best = i;
      best_score = score;
      best_bits = bits;
    }
  }
  const BYTE* e = group + 6 + 14 * best;
  WORD id;
  std::memcpy(&id, e + 12, 2);
  DWORD image_size = 0;
  const BYTE* image = Data(instance, MAKEINTRESOURCEW(id), RT_ICON, &image_size);
  if (!image) return nullptr;
  return Keep({IMAGE_ICON, e[0] ? e[0] : 256, e[1] ? e[1] : 256, best_bits, image, image_size});
}

}  // namespace

PAL_EXPORT HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name) {
  try {
    return static_cast<HBITMAP>(LoadBitmapImage(instance, name));
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

PAL_EXPORT HICON LoadIconW(HINSTANCE instance, LPCWSTR name) {
  try {
    return static_cast<HICON>(LoadIconImage(instance, name, 0, 0));
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

PAL_EXPORT HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags) {
  try {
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
        return LoadIconImage(instance, name, cx, cy);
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
    *icon = static_cast<HICON>(LoadIconImage(instance, name, cx, cy));
  } catch (...) {
    return E_OUTOFMEMORY;
  }
  if (*icon) return S_OK;
  DWORD error = GetLastError();
  return static_cast<HRESULT>(0x80070000u | ((error ? error : ERROR_RESOURCE_NAME_NOT_FOUND) & 0xFFFF));
}

namespace pal {

const ResourceImage* GetResourceImage(HANDLE image) {
  std::lock_guard lock(g_images_mutex);
  auto* r = static_cast<ResourceImage*>(image);
  return Images().count(r) ? r : nullptr;
}

bool ReleaseResourceImage(HANDLE image) {
  auto* r = static_cast<ResourceImage*>(image);
  {
    std::lock_guard lock(g_images_mutex);
    if (!Images().erase(r)) return false;
  }
  delete r;
  return true;
}

}  // namespace pal
