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
PAL_EXPORT BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);
