// Image lists: images of one size kept in a strip, each with a mask of its
// transparent pixels, drawn through the screen GDI.
//
// Images come from bitmaps (ImageList_Add: a bitmap as wide as several
// images adds them all; with ILC_MASK and no mask bitmap nothing is
// transparent) or from icons (ImageList_ReplaceIcon: the icon's own mask, or
// its alpha channel for 32-bit icons, stretched to the list's size). A list
// view keeps the lists given by LVM_SETIMAGELIST and destroys none of them.
#pragma once

#include "pal/controls.h"
#include "pal/gdi.h"

constexpr UINT ILC_MASK = 0x0001;
constexpr UINT ILC_COLOR = 0x0000;
constexpr UINT ILC_COLOR4 = 0x0004;
constexpr UINT ILC_COLOR8 = 0x0008;
constexpr UINT ILC_COLOR16 = 0x0010;
constexpr UINT ILC_COLOR24 = 0x0018;
constexpr UINT ILC_COLOR32 = 0x0020;

constexpr UINT ILD_NORMAL = 0x0000;
constexpr UINT ILD_TRANSPARENT = 0x0001;
constexpr UINT ILD_MASK = 0x0010;
constexpr UINT ILD_BLEND25 = 0x0002;
constexpr UINT ILD_BLEND50 = 0x0004;
constexpr UINT ILD_SELECTED = ILD_BLEND50;
constexpr UINT ILD_OVERLAYMASK = 0x0F00;

constexpr UINT LVSIL_NORMAL = 0;
constexpr UINT LVSIL_SMALL = 1;
constexpr UINT LVSIL_STATE = 2;
constexpr UINT LVM_GETIMAGELIST = 0x1000 + 2;
constexpr UINT LVM_SETIMAGELIST = 0x1000 + 3;

PAL_EXPORT HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
PAL_EXPORT BOOL ImageList_Destroy(HIMAGELIST list);
// The index of the first image added, or -1.
PAL_EXPORT int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
// Replaces image `index`, or adds one for -1; the index, or -1.
PAL_EXPORT int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon);
inline int ImageList_AddIcon(HIMAGELIST list, HICON icon) { return ImageList_ReplaceIcon(list, -1, icon); }
// Removes image `index`, or every image for -1.
PAL_EXPORT BOOL ImageList_Remove(HIMAGELIST list, int index);
PAL_EXPORT int ImageList_GetImageCount(HIMAGELIST list);
PAL_EXPORT BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
// ILD_TRANSPARENT (or a list with a mask) leaves the masked pixels alone;
// ILD_MASK draws the mask itself (black where the image is, white around).
// ILD_BLEND50 blends the image with the highlight colour; an overlay index
// (INDEXTOOVERLAYMASK) draws the overlay image set for it on top.
PAL_EXPORT BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);
PAL_EXPORT BOOL ImageList_SetOverlayImage(HIMAGELIST list, int image, int overlay);
// Adds the images of a strip; pixels of `mask_color` are left out when the
// list has a mask.
PAL_EXPORT int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask_color);
struct IMAGEINFO {
  HBITMAP hbmImage;  // the list's own: not to be deleted
  HBITMAP hbmMask;
  int Unused1;
  int Unused2;
  RECT rcImage;
};
PAL_EXPORT BOOL ImageList_GetImageInfo(HIMAGELIST list, int index, IMAGEINFO* info);
