// Resources of a module: finding and loading them, strings, images and the
// version information.
//
// A module's resources are the table the resource compiler built from its
// resource script (pal_add_resources in cmake/); the calls work on any
// module handle, including resource-only libraries. Names and types are
// integer ids (MAKEINTRESOURCEW) or case-insensitive names ("#123" is id
// 123). Without a language, a resource is chosen in the user's interface
// language, then one of the same primary language, a neutral one, English
// (United States), and finally any.
#pragma once

#include "pal/types.h"

inline LPWSTR MAKEINTRESOURCEW(ULONG_PTR id) { return reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(id))); }
#define MAKEINTRESOURCE MAKEINTRESOURCEW
inline bool IS_INTRESOURCE(const void* p) { return (reinterpret_cast<ULONG_PTR>(p) >> 16) == 0; }

#define RT_CURSOR MAKEINTRESOURCEW(1)
#define RT_BITMAP MAKEINTRESOURCEW(2)
#define RT_ICON MAKEINTRESOURCEW(3)
#define RT_MENU MAKEINTRESOURCEW(4)
#define RT_DIALOG MAKEINTRESOURCEW(5)
#define RT_STRING MAKEINTRESOURCEW(6)
#define RT_RCDATA MAKEINTRESOURCEW(10)
#define RT_GROUP_CURSOR MAKEINTRESOURCEW(12)
#define RT_GROUP_ICON MAKEINTRESOURCEW(14)
#define RT_VERSION MAKEINTRESOURCEW(16)
#define RT_MANIFEST MAKEINTRESOURCEW(24)

PAL_EXPORT HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
PAL_EXPORT HRSRC FindResourceExW(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language);
PAL_EXPORT HGLOBAL LoadResource(HMODULE module, HRSRC resource);
// The data is read-only and lives as long as the module stays loaded.
PAL_EXPORT LPVOID LockResource(HGLOBAL data);
PAL_EXPORT DWORD SizeofResource(HMODULE module, HRSRC resource);
PAL_EXPORT BOOL FreeResource(HGLOBAL data);

// The length of the string copied (cut to size - 1, zero-terminated); 0 when
// the module has no such string. With size 0, *(LPCWSTR*)buffer receives a
// read-only pointer to the string in the resource (not zero-terminated) and
// the answer is its full length.
PAL_EXPORT int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int size);

// Images. Until the layer's GDI holds bitmap and icon objects, the handles
// are the layer's image records: GetResourceImage describes one, and
// DeleteObject/DestroyIcon release them through ReleaseResourceImage.
constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT IMAGE_ICON = 1;
constexpr UINT IMAGE_CURSOR = 2;
constexpr UINT LR_DEFAULTCOLOR = 0x0000;
constexpr UINT LR_MONOCHROME = 0x0001;
constexpr UINT LR_COLOR = 0x0002;
constexpr UINT LR_LOADFROMFILE = 0x0010;
constexpr UINT LR_LOADTRANSPARENT = 0x0020;
constexpr UINT LR_DEFAULTSIZE = 0x0040;
constexpr UINT LR_LOADMAP3DCOLORS = 0x1000;
constexpr UINT LR_CREATEDIBSECTION = 0x2000;
constexpr UINT LR_SHARED = 0x8000;

// The system's icons, loaded with no module (LoadIconW, LoadImageW with
// IMAGE_ICON, LoadIconWithScaleDown): the layer's own pictures.
#define IDI_APPLICATION MAKEINTRESOURCEW(32512)
#define IDI_HAND MAKEINTRESOURCEW(32513)
#define IDI_ERROR IDI_HAND
#define IDI_QUESTION MAKEINTRESOURCEW(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCEW(32515)
#define IDI_WARNING IDI_EXCLAMATION
#define IDI_ASTERISK MAKEINTRESOURCEW(32516)
#define IDI_INFORMATION IDI_ASTERISK

PAL_EXPORT HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name);
PAL_EXPORT HICON LoadIconW(HINSTANCE instance, LPCWSTR name);
PAL_EXPORT HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags);
// The icon of the group closest to cx by cy; S_OK, or the failure as an
// HRESULT of the Win32 error.
PAL_EXPORT HRESULT LoadIconWithScaleDown(HINSTANCE instance, LPCWSTR name, int cx, int cy, HICON* icon);

// An icon (or, with `icon` FALSE, a cursor: its hot spot's two WORDs, then
// the image) from the bytes of one RT_ICON or RT_CURSOR resource: a DIB with
// its mask, or PNG. `version` is 0x00030000 (or the older 0x00020000); cx and
// cy 0 take 32 by 32 with LR_DEFAULTSIZE, else the image's own size. The bytes
// are copied. Damaged images give null and ERROR_INVALID_DATA.
PAL_EXPORT HICON CreateIconFromResource(PBYTE bits, DWORD size, BOOL icon, DWORD version);
PAL_EXPORT HICON CreateIconFromResourceEx(PBYTE bits, DWORD size, BOOL icon, DWORD version, int cx, int cy,
                                          UINT flags);

namespace pal {

// The cursor of a module's RT_GROUP_CURSOR resource (LoadCursorW with a module).
PAL_API HCURSOR LoadModuleCursor(HINSTANCE instance, LPCWSTR name);

struct ResourceImage {
  UINT type;          // IMAGE_BITMAP, IMAGE_ICON or IMAGE_CURSOR
  int width;
  int height;         // of the image (an icon's DIB stores twice this)
  int bits_per_pixel;
  const BYTE* data;   // the DIB (BITMAPINFOHEADER, colours, bits) or PNG bytes, read-only
  DWORD size;
  int hotspot_x = 0;  // a cursor's hot spot
  int hotspot_y = 0;
};

// The record behind a handle from LoadBitmapW/LoadIconW/LoadImageW; null for
// any other value.
PAL_API const ResourceImage* GetResourceImage(HANDLE image);
// Releases a handle of those calls; false when it is none of them.
PAL_API bool ReleaseResourceImage(HANDLE image);

}  // namespace pal

// Version information.
struct VS_FIXEDFILEINFO {
  DWORD dwSignature;
  DWORD dwStrucVersion;
  DWORD dwFileVersionMS;
  DWORD dwFileVersionLS;
  DWORD dwProductVersionMS;
  DWORD dwProductVersionLS;
  DWORD dwFileFlagsMask;
  DWORD dwFileFlags;
  DWORD dwFileOS;
  DWORD dwFileType;
  DWORD dwFileSubtype;
  DWORD dwFileDateMS;
  DWORD dwFileDateLS;
};
static_assert(sizeof(VS_FIXEDFILEINFO) == 52);

// The version block of a module file, read without loading the module.
PAL_EXPORT DWORD GetFileVersionInfoSizeW(LPCWSTR file_name, LPDWORD handle);
PAL_EXPORT BOOL GetFileVersionInfoW(LPCWSTR file_name, DWORD handle, DWORD size, LPVOID data);
// "\\" gives the VS_FIXEDFILEINFO, "\\VarFileInfo\\Translation" the array of
// language and code-page words, "\\StringFileInfo\\040904B0\\FileVersion" a
// string (length in characters with the zero). Keys compare case-insensitively.
PAL_EXPORT BOOL VerQueryValueW(LPCVOID block, LPCWSTR sub_block, LPVOID* buffer, UINT* length);

namespace pal {
// Checks a resource table of `size` bytes (as found in a module file) and
// answers the version block in it, if any; used by GetFileVersionInfoW and
// by the fuzz tests of the table reader.
PAL_API bool VersionBlockOfTable(const BYTE* table, size_t size, const BYTE** block, DWORD* block_size);
}  // namespace pal
