// Image lists: images from bitmap strips with masks and from icons, drawn
// through the screen GDI; a list view keeps the lists it is given.
#include <filesystem>

#include <gtest/gtest.h>

#include "pal/gdi.h"
#include "pal/controls.h"
#include "pal/image_list.h"
#include "pal/modules.h"
#include "pal/paths.h"
#include "pal/resources.h"
#include "pal/user.h"
#include "resources/rctest_ids.h"
#include "sandbox.h"

namespace {

namespace fs = std::filesystem;

constexpr COLORREF kBlue = RGB(0, 0, 255);

class ImageListTest : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    dc_ = CreateCompatibleDC(nullptr);
    canvas_ = CreateBitmap(20, 20, 1, 32, nullptr);
    old_ = SelectObject(dc_, canvas_);
    HBRUSH blue = CreateSolidBrush(kBlue);
    RECT all{0, 0, 20, 20};
    FillRect(dc_, &all, blue);
    DeleteObject(blue);
  }
  void TearDown() override {
    SelectObject(dc_, old_);
    DeleteObject(canvas_);
    DeleteDC(dc_);
  }
  HDC dc_;
  HBITMAP canvas_;
  HGDIOBJ old_;
};

TEST_F(ImageListTest, StripsAddOneImagePerWidthAndMasksHideTheirWhitePixels) {
  // Two 2 x 2 images side by side: red and green; the mask hides the top
  // left pixel of the second.
  const BYTE colours[] = {0, 0, 255, 0, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 0, 0,
                          0, 0, 255, 0, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 0, 0};
  const BYTE mask_bits[] = {0x20, 0, 0x00, 0};  // rows of 4 pixels, WORD-aligned: pixel 2 of row 0 set
  HBITMAP image = CreateBitmap(4, 2, 1, 32, colours);
  HBITMAP mask = CreateBitmap(4, 2, 1, 1, mask_bits);
  HIMAGELIST list = ImageList_Create(2, 2, ILC_MASK | ILC_COLOR32, 2, 0);
  ASSERT_TRUE(list);
  EXPECT_EQ(ImageList_Add(list, image, mask), 0);
  EXPECT_EQ(ImageList_Add(list, image, nullptr), 2);
  EXPECT_EQ(ImageList_GetImageCount(list), 4);
  int cx = 0, cy = 0;
  ASSERT_TRUE(ImageList_GetIconSize(list, &cx, &cy));
  EXPECT_EQ(cx, 2);
  EXPECT_EQ(cy, 2);

  struct Case {
    int index;
    UINT style;
    int x, y;
    COLORREF expected[4];  // the four pixels, row by row
  } cases[] = {
      {0, ILD_NORMAL, 0, 0, {RGB(255, 0, 0), RGB(255, 0, 0), RGB(255, 0, 0), RGB(255, 0, 0)}},
      {1, ILD_TRANSPARENT, 4, 0, {kBlue, RGB(0, 255, 0), RGB(0, 255, 0), RGB(0, 255, 0)}},
      {1, ILD_MASK, 8, 0, {RGB(255, 255, 255), 0, 0, 0}},
      {3, ILD_TRANSPARENT, 12, 0, {RGB(0, 255, 0), RGB(0, 255, 0), RGB(0, 255, 0), RGB(0, 255, 0)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    ASSERT_TRUE(ImageList_Draw(list, c.index, dc_, c.x, c.y, c.style));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(GetPixel(dc_, c.x + i % 2, c.y + i / 2), c.expected[i]) << i;
  }
  EXPECT_EQ(GetPixel(dc_, 2, 0), kBlue);  // nothing beyond the image

  // What is refused.
  HBITMAP narrow = CreateBitmap(1, 2, 1, 32, nullptr);
  EXPECT_EQ(ImageList_Add(list, narrow, nullptr), -1);
  EXPECT_FALSE(ImageList_Draw(list, 4, dc_, 0, 0, ILD_NORMAL));
  EXPECT_FALSE(ImageList_Remove(list, 4));
  EXPECT_TRUE(ImageList_Remove(list, 0));
  EXPECT_EQ(ImageList_GetImageCount(list), 3);
  EXPECT_TRUE(ImageList_Remove(list, -1));
  EXPECT_EQ(ImageList_GetImageCount(list), 0);
  EXPECT_TRUE(ImageList_Destroy(list));
  EXPECT_FALSE(ImageList_Destroy(list));
  EXPECT_EQ(ImageList_Add(list, image, nullptr), -1);
  EXPECT_EQ(ImageList_Create(0, 13, ILC_COLOR32, 1, 0), nullptr);
  DeleteObject(narrow);
  DeleteObject(image);
  DeleteObject(mask);
}

// A strip masked by a colour, an overlay drawn over an image, the blend
// of a cut item and the list's own bitmaps as ImageList_GetImageInfo gives
// them.
TEST_F(ImageListTest, MaskColourOverlaysBlendAndImageInfo) {
  // Two 2 x 2 images: red with a magenta top-left pixel, and green.
  const BYTE colours[] = {255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 0, 0,
                          0, 0, 255, 0, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 0, 0};
  HBITMAP strip = CreateBitmap(4, 2, 1, 32, colours);
  HIMAGELIST list = ImageList_Create(2, 2, ILC_MASK | ILC_COLOR32, 2, 0);
  ASSERT_EQ(ImageList_AddMasked(list, strip, RGB(255, 0, 255)), 0);
  EXPECT_EQ(ImageList_GetImageCount(list), 2);
  // Image 0 as overlay 1: its masked pixel lets the image below show.
  EXPECT_FALSE(ImageList_SetOverlayImage(list, 0, 16));
  EXPECT_FALSE(ImageList_SetOverlayImage(list, 5, 1));
  ASSERT_TRUE(ImageList_SetOverlayImage(list, 0, 1));
  const COLORREF red = RGB(255, 0, 0), green = RGB(0, 255, 0);
  const COLORREF half_green = RGB((0 + GetRValue(GetSysColor(COLOR_HIGHLIGHT))) / 2,
                                  (255 + GetGValue(GetSysColor(COLOR_HIGHLIGHT))) / 2,
                                  (0 + GetBValue(GetSysColor(COLOR_HIGHLIGHT))) / 2);
  struct Case {
    const char* name;
    int index;
    UINT style;
    int x;
    COLORREF expected[4];
  } cases[] = {
      {"the mask colour is left out", 0, ILD_TRANSPARENT, 0, {kBlue, red, red, red}},
      {"the overlay goes over the image", 1, ILD_TRANSPARENT | INDEXTOOVERLAYMASK(1), 4, {green, red, red, red}},
      {"an overlay never set draws nothing more", 1, ILD_TRANSPARENT | INDEXTOOVERLAYMASK(2), 8,
       {green, green, green, green}},
      {"blending mixes in the highlight", 1, ILD_BLEND50, 12, {half_green, half_green, half_green, half_green}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(ImageList_Draw(list, c.index, dc_, c.x, 0, c.style));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(GetPixel(dc_, c.x + i % 2, i / 2), c.expected[i]) << i;
  }
  IMAGEINFO info{};
  ASSERT_TRUE(ImageList_GetImageInfo(list, 1, &info));
  EXPECT_EQ(info.rcImage.left, 2);
  EXPECT_EQ(info.rcImage.right, 4);
  EXPECT_EQ(info.rcImage.bottom, 2);
  ASSERT_TRUE(info.hbmImage);
  ASSERT_TRUE(info.hbmMask);
  HDC read = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(read, info.hbmImage);
  EXPECT_EQ(GetPixel(read, 2, 0), green);
  EXPECT_EQ(GetPixel(read, 1, 0), red);
  SelectObject(read, info.hbmMask);
  EXPECT_EQ(GetPixel(read, 0, 0), RGB(255, 255, 255));  // left out
  EXPECT_EQ(GetPixel(read, 1, 0), RGB(0, 0, 0));
  SelectObject(read, old);
  DeleteDC(read);
  EXPECT_FALSE(ImageList_GetImageInfo(list, 2, &info));
  EXPECT_FALSE(ImageList_GetImageInfo(list, 0, nullptr));
  ImageList_Destroy(list);
  DeleteObject(strip);
}

TEST_F(ImageListTest, IconsAreStretchedToTheListSize) {
  HMODULE module = LoadLibraryW(pal::ToWindowsPath(fs::path(PAL_TEST_BIN_DIR) / ".." / "bin" / "rctest.dll").c_str());
  ASSERT_TRUE(module);
  HICON icon = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(IDI_APP), IMAGE_ICON, 16, 16, 0));
  ASSERT_TRUE(icon);
  HIMAGELIST list = ImageList_Create(13, 13, ILC_MASK | ILC_COLOR32, 1, 0);
  EXPECT_EQ(ImageList_AddIcon(list, icon), 0);
  EXPECT_EQ(ImageList_ReplaceIcon(list, 0, icon), 0);
  EXPECT_EQ(ImageList_ReplaceIcon(list, 1, icon), -1);
  EXPECT_EQ(ImageList_AddIcon(list, reinterpret_cast<HICON>(canvas_)), -1);  // a bitmap is no icon
  ASSERT_TRUE(ImageList_Draw(list, 0, dc_, 2, 2, ILD_TRANSPARENT));
  EXPECT_EQ(GetPixel(dc_, 2, 2), RGB(255, 128, 0));    // the icon's colour (opaque everywhere)
  EXPECT_EQ(GetPixel(dc_, 14, 14), RGB(255, 128, 0));
  EXPECT_EQ(GetPixel(dc_, 15, 15), kBlue);             // 13 pixels wide, not 16
  EXPECT_EQ(GetPixel(dc_, 1, 1), kBlue);

  // A list view holds the lists it is given and hands back the one before.
  HWND view = CreateWindowExW(0, u"SysListView32", u"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(view);
  EXPECT_EQ(SendMessageW(view, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(list)), 0);
  EXPECT_EQ(SendMessageW(view, LVM_GETIMAGELIST, LVSIL_SMALL, 0), reinterpret_cast<LRESULT>(list));
  EXPECT_EQ(SendMessageW(view, LVM_SETIMAGELIST, LVSIL_SMALL, 0), reinterpret_cast<LRESULT>(list));
  DestroyWindow(view);
  EXPECT_TRUE(ImageList_Destroy(list));  // still the caller's after the view went
  DestroyIcon(icon);
  FreeLibrary(module);
}

TEST_F(ImageListTest, IconsDrawAtTheirSizeOrTheSizeAsked) {
  HMODULE module = LoadLibraryW(pal::ToWindowsPath(fs::path(PAL_TEST_BIN_DIR) / ".." / "bin" / "rctest.dll").c_str());
  ASSERT_TRUE(module);
  HICON icon = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(IDI_APP), IMAGE_ICON, 16, 16, 0));
  ASSERT_TRUE(icon);
  const COLORREF orange = RGB(255, 128, 0);
  struct Case {
    int x, cx;
    UINT flags;
    int drawn;          // pixels wide
    COLORREF colour;    // of what is drawn
  } cases[] = {{0, 5, DI_NORMAL, 5, orange}, {6, 0, DI_NORMAL, 14, orange}, {0, 3, DI_MASK, 3, 0}};
  // The canvas is 20 wide: a 16-pixel icon at x 6 is cut at the edge.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    ASSERT_TRUE(DrawIconEx(dc_, c.x, 10, icon, c.cx, c.cx ? c.cx : 0, 0, nullptr, c.flags));
    EXPECT_EQ(GetPixel(dc_, c.x, 10), c.colour);
    EXPECT_EQ(GetPixel(dc_, c.x + c.drawn - 1, 10), c.colour);
  }
  EXPECT_EQ(GetPixel(dc_, 5, 10), kBlue);  // between the first two
  EXPECT_FALSE(DrawIconEx(dc_, 0, 0, reinterpret_cast<HICON>(canvas_), 0, 0, 0, nullptr, DI_NORMAL));
  DestroyIcon(icon);
  FreeLibrary(module);
}

TEST_F(ImageListTest, SystemIconsComeWithoutAModule) {
  struct Case {
    LPCWSTR name;
    int size;
  } cases[] = {{IDI_WARNING, 16}, {IDI_INFORMATION, 32}, {IDI_ERROR, 20}, {IDI_QUESTION, 16}, {IDI_APPLICATION, 32}};
  for (const auto& c : cases) {
    SCOPED_TRACE(reinterpret_cast<ULONG_PTR>(c.name));
    HICON icon = nullptr;
    ASSERT_EQ(LoadIconWithScaleDown(nullptr, c.name, c.size, c.size, &icon), S_OK);
    const pal::ResourceImage* image = pal::GetResourceImage(icon);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, c.size == 20 ? 16 : c.size);  // the nearer of the two sizes
    DestroyIcon(icon);
  }
  // The warning sign shows its colour inside and leaves its corners alone.
  HICON warning = static_cast<HICON>(LoadImageW(nullptr, IDI_WARNING, IMAGE_ICON, 16, 16, LR_SHARED));
  ASSERT_TRUE(warning);
  ASSERT_TRUE(DrawIconEx(dc_, 0, 0, warning, 16, 16, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(GetPixel(dc_, 5, 12), RGB(255, 200, 0));
  EXPECT_EQ(GetPixel(dc_, 0, 0), kBlue);
  DestroyIcon(warning);
  HICON information = LoadIconW(nullptr, IDI_INFORMATION);
  ASSERT_TRUE(information);
  EXPECT_EQ(pal::GetResourceImage(information)->width, 32);
  DestroyIcon(information);
  HICON none = nullptr;
  EXPECT_TRUE(FAILED(LoadIconWithScaleDown(nullptr, MAKEINTRESOURCEW(32517), 16, 16, &none)));
  EXPECT_EQ(none, nullptr);
}

}  // namespace
