// What the layer's controls look like where a user sees them: the pixels
// of frames, fields, bars, marks and pictures, drawn into a window's picture
// as its dialog would show them.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pal/controls.h"
#include "pal/gdi.h"
#include "pal/paths.h"
#include "pal/resources.h"
#include "pal/screen_gdi.h"
#include "pal/strings.h"
#include "pal/user.h"
#include "canvas.h"
#include "control_host.h"
#include "sandbox.h"

namespace {

using pal::test::ControlHost;

constexpr int kNormal = 400;
constexpr int kBold = 700;

class ControlLookTest : public pal::test::SandboxTest {
 protected:
  // The font dialogs of the package give their controls.
  static HFONT DialogFont(int pixels = 11, int weight = kNormal, const char16_t* face = u"MS Shell Dlg") {
    LOGFONTW lf{};
    lf.lfHeight = -pixels;
    lf.lfWeight = weight;
    std::u16string(face).copy(lf.lfFaceName, LF_FACESIZE - 1);
    return CreateFontIndirectW(&lf);
  }
  static COLORREF At(HWND window, int x, int y) { return pal::ui::PictureColor(window, x, y); }
  // The pixels of a colour in a row or a column of a window's picture.
  static int CountInRow(HWND window, int y, int from, int to, COLORREF colour) {
    int n = 0;
    for (int x = from; x < to; ++x) n += At(window, x, y) == colour;
    return n;
  }
  static int CountInBox(HWND window, RECT box, COLORREF colour) {
    int n = 0;
    for (int y = box.top; y < box.bottom; ++y)
      for (int x = box.left; x < box.right; ++x) n += At(window, x, y) == colour;
    return n;
  }
};

// The frame of a group box runs along its top from the caption's end to the
// right corner, however long the caption and whether it has an access key.
TEST_F(ControlLookTest, GroupBoxFrameRunsOnFromTheCaptionToTheRightCorner) {
  const char16_t* captions[] = {u"Watermark", u"&Form Overlay", u"A", u""};
  for (const char16_t* caption : captions) {
    SCOPED_TRACE(std::string(caption, caption + std::char_traits<char16_t>::length(caption)).c_str());
    ControlHost host(320, 120);
    HFONT font = DialogFont();
    HWND group = host.Add(u"Button", BS_GROUPBOX, 10, 10, 300, 100, 1, caption);
    SendMessageW(group, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    ASSERT_TRUE(pal::ui::PaintWindow(host.window()));
    HDC dc = GetDC(group);
    SelectObject(dc, font);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    ReleaseDC(group, dc);
    const int line = tm.tmHeight / 2;
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    // The right half of the top edge is whole, to the corner.
    EXPECT_EQ(CountInRow(group, line, 150, 300, shadow), 150);
    EXPECT_EQ(At(group, 299, line), shadow);
    // Beside the caption's start the edge shows too; behind the caption it
    // does not.
    EXPECT_EQ(At(group, 2, line), shadow);
    if (*caption) {
      EXPECT_NE(At(group, 9, line), shadow);
    }
    DeleteObject(font);
  }
}

// The selection field of a closed combo box is as tall as its font's lines,
// or as its owner measures item -1, or as CB_SETITEMHEIGHT sets it; the box
// is the field and a frame and gap on each side. What the owner draws stays
// within a line around the field, even a picture taller than it: the frame
// stays whole.
TEST_F(ControlLookTest, ClosedComboBoxIsItsSelectionFieldAndItsFrame) {
  struct Case {
    const char* name;
    DWORD style;
    UINT owner_height;  // the owner's answer to WM_MEASUREITEM (0: leaves it)
    int set_field;      // CB_SETITEMHEIGHT(-1) afterwards (0: none)
    bool overdraws;     // the owner draws 32 pixels from above its field's top
  } const cases[] = {
      {"plain", 0, 0, 0, false},
      {"owner drawn, measured", CBS_OWNERDRAWFIXED, 24, 0, false},
      {"owner drawn, height set", CBS_OWNERDRAWFIXED, 0, 12, false},
      {"owner drawn, a picture taller than the field", CBS_OWNERDRAWFIXED, 0, 12, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ControlHost host(220, 200);
    host.measured_height = c.owner_height;
    std::vector<RECT> fields;
    host.on_draw = [&](DRAWITEMSTRUCT* dis) {
      if (!(dis->itemState & ODS_COMBOBOXEDIT)) return;
      fields.push_back(dis->rcItem);
      if (!c.overdraws) return;
      HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
      RECT picture{dis->rcItem.left - 1, dis->rcItem.top - 1, dis->rcItem.left + 31, dis->rcItem.top + 31};
      FillRect(dis->hDC, &picture, red);
      DeleteObject(red);
    };
    HFONT font = DialogFont();
    HWND combo = host.Add(u"ComboBox", CBS_DROPDOWNLIST | c.style, 10, 10, 200, 150, 7);
    SendMessageW(combo, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (c.set_field) SendMessageW(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), c.set_field);
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Tray 1"));
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
    HDC dc = GetDC(combo);
    SelectObject(dc, font);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    ReleaseDC(combo, dc);
    const int expected = c.set_field ? c.set_field : c.owner_height ? static_cast<int>(c.owner_height) : tm.tmHeight + 2;
    EXPECT_EQ(SendMessageW(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0), expected);
    ASSERT_TRUE(pal::ui::PaintWindow(host.window()));
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    // The frame's bottom edge lies under the field, the gap between.
    const int bottom = expected + 6 - 1;
    EXPECT_EQ(At(combo, 60, bottom), shadow);
    EXPECT_EQ(At(combo, 60, 0), shadow);
    EXPECT_NE(At(combo, 60, bottom + 1), shadow);
    if (c.style & CBS_OWNERDRAWFIXED) {
      ASSERT_EQ(fields.size(), 1u);
      EXPECT_EQ(fields[0].top, 3);
      EXPECT_EQ(fields[0].bottom - fields[0].top, expected);
    }
    if (c.overdraws) {
      EXPECT_EQ(At(combo, fields[0].left, fields[0].bottom - 1), RGB(255, 0, 0)) << "the picture, in the field";
      EXPECT_NE(At(combo, fields[0].left, bottom - 1), RGB(255, 0, 0)) << "the gap inside the frame";
      EXPECT_EQ(At(combo, fields[0].left, bottom), shadow) << "the frame under the picture";
    }
    DeleteObject(font);
  }
  // The owner is asked for the selection field (item -1) before the items.
  ControlHost host(220, 200);
  std::vector<UINT> asked;
  struct Recorder {
    static LRESULT Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR, DWORD_PTR data) {
      if (message == WM_MEASUREITEM) {
        reinterpret_cast<std::vector<UINT>*>(data)->push_back(reinterpret_cast<MEASUREITEMSTRUCT*>(lparam)->itemID);
        reinterpret_cast<MEASUREITEMSTRUCT*>(lparam)->itemHeight = 20;
        return TRUE;
      }
      return DefSubclassProc(window, message, wparam, lparam);
    }
  };
  SetWindowSubclass(host.window(), Recorder::Proc, 1, reinterpret_cast<DWORD_PTR>(&asked));
  HWND combo = host.Add(u"ComboBox", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, 10, 10, 200, 150, 8);
  ASSERT_TRUE(combo);
  EXPECT_EQ(asked, (std::vector<UINT>{static_cast<UINT>(-1), 0u}));
  RemoveWindowSubclass(host.window(), Recorder::Proc, 1);
}

// A date and time picker shows its fields on the window colour with the
// calendar's drop-down button at its right, or an up-down of two buttons
// for DTS_UPDOWN; disabled, it takes the dialog colour and grey arrows.
TEST_F(ControlLookTest, DateTimePickersShowTheirButtonAsTheirStyleAsks) {
  struct Case {
    const char* name;
    DWORD style;
    bool enabled;
  } const cases[] = {
      {"drop-down", 0, true},
      {"up-down", DTS_UPDOWN, true},
      {"disabled drop-down", 0, false},
  };
  constexpr int kWidth = 90, kHeight = 21;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ControlHost host(120, 60);
    HWND picker = host.Add(DATETIMEPICK_CLASSW, c.style, 10, 10, kWidth, kHeight, 3);
    ASSERT_TRUE(picker);
    EnableWindow(picker, c.enabled);
    ASSERT_TRUE(pal::ui::PaintWindow(host.window()));
    const COLORREF face = GetSysColor(COLOR_BTNFACE), shadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF ink = GetSysColor(c.enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
    EXPECT_EQ(At(picker, 2, kHeight - 3), GetSysColor(c.enabled ? COLOR_WINDOW : COLOR_BTNFACE)) << "the field";
    EXPECT_EQ(At(picker, kWidth - 15, 3), face) << "the button's face";
    const int cx = kWidth - 17 + 8, middle = kHeight / 2;
    if (c.style & DTS_UPDOWN) {
      EXPECT_EQ(At(picker, cx, middle), shadow) << "the line between the two buttons";
      EXPECT_GT(CountInBox(picker, RECT{kWidth - 16, 1, kWidth - 1, middle}, ink), 0) << "the up arrow";
      EXPECT_GT(CountInBox(picker, RECT{kWidth - 16, middle + 1, kWidth - 1, kHeight - 1}, ink), 0) << "the down arrow";
    } else {
      EXPECT_EQ(CountInRow(picker, middle - 2, kWidth - 16, kWidth - 1, ink), 7) << "the arrow's widest row";
      EXPECT_NE(At(picker, cx, middle), shadow);
    }
  }
}

// A bar whose range fits its page shows no thumb and grey arrows; one with
// something to scroll shows both live.
TEST_F(ControlLookTest, ScrollBarWithNothingToScrollShowsNoThumbAndGreyArrows) {
  struct Case {
    const char* name;
    int max;
    UINT page;
    bool scrolls;
  } const cases[] = {
      {"range within the page", 4, 10, false},
      {"range equal to the page", 9, 10, false},
      {"empty range", 0, 0, false},
      {"more than a page", 99, 10, true},
  };
  // A multiline edit whose text fits shows its bar without a thumb.
  {
    ControlHost host(200, 120);
    HWND edit = host.Add(u"Edit", ES_MULTILINE | WS_VSCROLL | WS_BORDER, 10, 10, 150, 90, 3, u"Two lines\r\nof text");
    ASSERT_TRUE(pal::ui::PaintWindow(host.window()));
    ASSERT_TRUE(pal::ui::PaintWindow(host.window()));
    RECT client{};
    GetClientRect(edit, &client);
    const int arrow = GetSystemMetrics(SM_CYVSCROLL);
    // The bar lies right of the client area, inside the border.
    const RECT track{11 + client.right + 2, 11 + arrow + 1, 11 + client.right + 15, 11 + client.bottom - arrow - 1};
    EXPECT_EQ(CountInBox(host.window(), track, GetSysColor(COLOR_SCROLLBAR)),
              (track.right - track.left) * (track.bottom - track.top));
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ControlHost host(100, 200);
    HWND bar = host.Add(u"ScrollBar", SBS_VERT, 10, 10, 17, 150, 3);
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, c.max, c.page, 0, 0};
    SetScrollInfo(bar, SB_CTL, &info, FALSE);
    ASSERT_TRUE(pal::ui::PaintWindow(host.window()));
    const int arrow = GetSystemMetrics(SM_CYVSCROLL);
    // The track between the arrows holds a thumb or only the bar's colour.
    const RECT track{2, arrow + 1, 15, 150 - arrow - 1};
    const int plain = CountInBox(bar, track, GetSysColor(COLOR_SCROLLBAR));
    const int area = (track.right - track.left) * (track.bottom - track.top);
    if (c.scrolls)
      EXPECT_LT(plain, area);
    else
      EXPECT_EQ(plain, area);
    const RECT up{0, 0, 17, arrow};
    EXPECT_EQ(CountInBox(bar, up, GetSysColor(COLOR_BTNTEXT)) > 0, c.scrolls);
    EXPECT_EQ(CountInBox(bar, up, GetSysColor(COLOR_GRAYTEXT)) > 0, !c.scrolls);
  }
}

// A pen wider than a pixel draws lines as a geometric pen does: a band as
// wide as the pen centred on the line, the row of the line's points and the
// one above for a width of 2, so that a frame drawn from one pixel outside
// a box's corner shows its whole top edge.
TEST_F(ControlLookTest, WidePensDrawTheBandAroundTheirLine) {
  struct Case {
    const char* name;
    int width;
    POINT from, to;
    std::vector<POINT> inked, blank;
  } const cases[] = {
      {"level, width 2", 2, {2, 5}, {20, 5}, {{2, 4}, {10, 4}, {10, 5}, {20, 5}}, {{10, 3}, {10, 6}, {22, 5}}},
      {"upright, width 2", 2, {5, 2}, {5, 12}, {{4, 8}, {5, 8}}, {{3, 8}, {6, 8}}},
      {"the top edge of a frame from outside its corner", 2, {-1, -1}, {30, 0},
       {{0, 0}, {1, 0}, {14, 0}, {15, 0}, {29, 0}}, {{10, 1}, {20, 1}}},
      {"width 4: two rows each side", 4, {2, 8}, {20, 8}, {{10, 6}, {10, 7}, {10, 8}, {10, 9}}, {{10, 5}, {10, 10}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::test::Canvas canvas(40, 20);
    HPEN pen = CreatePen(PS_SOLID, c.width, RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(canvas.dc, pen);
    MoveToEx(canvas.dc, c.from.x, c.from.y, nullptr);
    LineTo(canvas.dc, c.to.x, c.to.y);
    SelectObject(canvas.dc, old);
    DeleteObject(pen);
    for (POINT p : c.inked) EXPECT_EQ(GetPixel(canvas.dc, p.x, p.y), RGB(0, 0, 0)) << p.x << "," << p.y;
    for (POINT p : c.blank) EXPECT_EQ(GetPixel(canvas.dc, p.x, p.y), RGB(255, 255, 255)) << p.x << "," << p.y;
  }
}

// An edit's border lies outside its client area, so that what its children
// or its owner draw inside leaves it whole; a standard control's context
// outside painting reaches its parent's area, as an owner that frames its
// edit from outside needs.
TEST_F(ControlLookTest, EditBordersLieOutsideTheClientAreaAndItsContextReachesTheParent) {
  struct Case {
    const char* name;
    DWORD style, ex_style;
    LONG edge;
  } const cases[] = {
      {"border", WS_BORDER, 0, 1},
      {"client edge", 0, WS_EX_CLIENTEDGE, 2},
      {"none", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ControlHost host(200, 80);
    HWND edit = host.Add(u"Edit", c.style, 20, 20, 100, 24, 9, u"", c.ex_style);
    RECT client{};
    GetClientRect(edit, &client);
    EXPECT_EQ(client.right, 100 - 2 * c.edge);
    EXPECT_EQ(client.bottom, 24 - 2 * c.edge);
    // A white child over the right end of the edit, as a clear button is.
    HWND cover = CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE | SS_WHITERECT, client.right - 20, -2, 24,
                                 client.bottom + 4, edit, nullptr, nullptr, nullptr);
    ASSERT_TRUE(cover);
    ASSERT_TRUE(pal::ui::PaintWindow(host.window()));
    // The right edge shows past the child: the border's line, or the
    // inner light line of the sunken edge.
    if (c.edge) {
      EXPECT_EQ(At(host.window(), 20 + 100 - c.edge, 30), GetSysColor(c.edge == 1 ? COLOR_BTNSHADOW : COLOR_3DLIGHT));
    }
    // Drawn outside the client area through the edit's own context.
    HDC dc = GetDC(edit);
    SetPixel(dc, -c.edge - 2, 5, RGB(255, 0, 0));
    ReleaseDC(edit, dc);
    EXPECT_EQ(At(host.window(), 20 - 2, 20 + c.edge + 5), RGB(255, 0, 0));
  }
  // A window of another class keeps to its client area.
  ControlHost host(200, 80);
  HWND tree = host.Add(u"SysTreeView32", 0, 20, 20, 100, 24, 10);
  ASSERT_TRUE(pal::ui::PaintWindow(host.window()));
  HDC dc = GetDC(tree);
  SetPixel(dc, -2, 5, RGB(255, 0, 0));
  ReleaseDC(tree, dc);
  EXPECT_NE(At(host.window(), 18, 25), RGB(255, 0, 0));
}

// An edit a user cannot change (read-only or disabled) asks its parent with
// WM_CTLCOLORSTATIC and shows the dialog's colour; an editable one the
// window colour.
TEST_F(ControlLookTest, ReadOnlyAndDisabledEditsShowTheDialogColour) {
  struct Case {
    const char* name;
    DWORD style;
    bool enabled;
    int colour;
  } const cases[] = {
      {"editable", 0, true, COLOR_WINDOW},
      {"read-only", ES_READONLY, true, COLOR_BTNFACE},
      {"disabled", 0, false, COLOR_BTNFACE},
      {"read-only multiline", ES_READONLY | ES_MULTILINE, true, COLOR_BTNFACE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ControlHost host(200, 60);
    HWND edit = host.Add(u"Edit", c.style | WS_BORDER, 10, 10, 150, 24, 4, u"");
    EnableWindow(edit, c.enabled);
    ASSERT_TRUE(pal::ui::PaintWindow(host.window()));
    EXPECT_EQ(At(edit, 100, 12), GetSysColor(c.colour));
  }
  // Made read-only later, the box changes colour.
  ControlHost host(200, 60);
  HWND edit = host.Add(u"Edit", WS_BORDER, 10, 10, 150, 24, 4, u"");
  SendMessageW(edit, EM_SETREADONLY, TRUE, 0);
  ASSERT_TRUE(pal::ui::PaintWindow(host.window()));
  EXPECT_EQ(At(edit, 100, 12), GetSysColor(COLOR_BTNFACE));
}

// The mark of a disabled check box or radio button is grey, as its label.
TEST_F(ControlLookTest, DisabledCheckMarksAreGrey) {
  struct Case {
    const char* name;
    DWORD style;
    bool enabled;
    int mark;
  } const cases[] = {
      {"check box", BS_AUTOCHECKBOX, true, COLOR_WINDOWTEXT},
      {"disabled check box", BS_AUTOCHECKBOX, false, COLOR_GRAYTEXT},
      {"radio button", BS_AUTORADIOBUTTON, true, COLOR_WINDOWTEXT},
      {"disabled radio button", BS_AUTORADIOBUTTON, false, COLOR_GRAYTEXT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ControlHost host(200, 40);
    HWND box = host.Add(u"Button", c.style, 10, 10, 150, 20, 5, u"");
    SendMessageW(box, BM_SETCHECK, BST_CHECKED, 0);
    EnableWindow(box, c.enabled);
    ASSERT_TRUE(pal::ui::PaintWindow(host.window()));
    const RECT inside{3, 7, 11, 14};  // within the 13-pixel box, off its frame
    EXPECT_GT(CountInBox(box, inside, GetSysColor(c.mark)), 0);
    const int other = c.mark == COLOR_GRAYTEXT ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT;
    EXPECT_EQ(CountInBox(box, inside, GetSysColor(other)), 0);
  }
}

// A bitmap label takes the size of its bitmap, so that the whole picture
// shows; one that centres its picture keeps its own size.
TEST_F(ControlLookTest, BitmapLabelsTakeTheirBitmapsSize) {
  struct Case {
    const char* name;
    DWORD style;
    SIZE expected;
  } const cases[] = {
      {"plain", SS_BITMAP, {60, 30}},
      {"centred", SS_BITMAP | SS_CENTERIMAGE, {20, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ControlHost host(200, 100);
    HWND label = host.Add(u"Static", c.style, 10, 10, 20, 20, 6);
    std::vector<DWORD> red(60 * 30, 0x00FF0000u);
    HBITMAP picture = CreateBitmap(60, 30, 1, 32, red.data());
    SendMessageW(label, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture));
    RECT r{};
    GetClientRect(label, &r);
    EXPECT_EQ(r.right, c.expected.cx);
    EXPECT_EQ(r.bottom, c.expected.cy);
    ASSERT_TRUE(pal::ui::PaintWindow(host.window()));
    // The picture's right edge shows.
    EXPECT_EQ(At(host.window(), 10 + c.expected.cx - 1, 10 + c.expected.cy / 2), RGB(255, 0, 0));
    DestroyWindow(label);
    DeleteObject(picture);
  }
}

// A message box shows the icon its type asks for left of its text.
TEST_F(ControlLookTest, MessageBoxesShowTheIconTheirTypeAsksFor) {
  struct Case {
    const char* name;
    UINT type;
    bool icon;
  } const cases[] = {
      {"warning", MB_OK | MB_ICONWARNING, true},
      {"error", MB_OK | MB_ICONERROR, true},
      {"information", MB_OK | MB_ICONINFORMATION, true},
      {"question", MB_YESNO | MB_ICONQUESTION, true},
      {"none", MB_OK, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool drew = false;
    pal::ui::Queue({pal::ui::Call([&](HWND box) {
                      ASSERT_TRUE(pal::ui::PaintWindow(box));
                      // The icon's corner: not all the dialog's colour.
                      int coloured = 0;
                      for (int y = 12; y < 44; ++y)
                        for (int x = 12; x < 44; ++x) coloured += At(box, x, y) != GetSysColor(COLOR_BTNFACE);
                      drew = coloured > 100;
                    }),
                    pal::ui::Answer((c.type & 0xF) == MB_YESNO ? IDYES : IDOK)});
    MessageBoxW(nullptr, u"The setting cannot be combined with the finishing chosen.", u"Printing", c.type);
    EXPECT_EQ(drew, c.icon);
  }
}

// A font asked for with height 0 has the default height, not a pixel.
TEST_F(ControlLookTest, FontOfHeightZeroHasTheDefaultHeight) {
  pal::test::Canvas canvas(200, 60);
  LOGFONTW zero{};
  std::u16string(u"Arial").copy(zero.lfFaceName, LF_FACESIZE - 1);
  LOGFONTW eight = zero;
  eight.lfHeight = -MulDiv(8, 96, 72);
  HFONT a = CreateFontIndirectW(&zero), b = CreateFontIndirectW(&eight);
  TEXTMETRICW tm_zero{}, tm_eight{};
  SelectObject(canvas.dc, a);
  GetTextMetricsW(canvas.dc, &tm_zero);
  SelectObject(canvas.dc, b);
  GetTextMetricsW(canvas.dc, &tm_eight);
  EXPECT_EQ(tm_zero.tmHeight, tm_eight.tmHeight);
  SelectObject(canvas.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(a);
  DeleteObject(b);
}

// Dialog base units come from the dialog's font, so that a template's
// label is as wide in dialog units as its text.
TEST_F(ControlLookTest, DialogBaseUnitsFollowTheDialogFont) {
  struct Case {
    const char16_t* face;
    WORD points;
  } const cases[] = {{u"MS Shell Dlg", 8}, {u"Microsoft Sans Serif", 8}, {u"Segoe UI", 9}, {u"MS UI Gothic", 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.face, c.face + std::char_traits<char16_t>::length(c.face)).c_str());
    // A template of one label, 4 dialog units across per character of
    // "New Watermark..." at most, as the package's templates are laid out.
    std::vector<WORD> t;
    auto dword = [&](DWORD v) {
      t.push_back(static_cast<WORD>(v));
      t.push_back(static_cast<WORD>(v >> 16));
    };
    auto text = [&](std::u16string_view s) {
      for (char16_t ch : s) t.push_back(ch);
      t.push_back(0);
    };
    dword(WS_POPUP | DS_SETFONT);
    dword(0);
    t.push_back(1);
    for (short v : {0, 0, 200, 60}) t.push_back(static_cast<WORD>(v));
    t.push_back(0);
    t.push_back(0);
    text(u"");
    t.push_back(c.points);
    text(c.face);
    if (t.size() % 2) t.push_back(0);
    dword(WS_CHILD | WS_VISIBLE | SS_LEFT);
    dword(0);
    for (short v : {10, 10, 64, 8}) t.push_back(static_cast<WORD>(v));
    t.push_back(100);
    t.push_back(0xFFFF);
    t.push_back(0x82);
    text(u"New Watermark...");
    t.push_back(0);
    HWND dialog = CreateDialogIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(t.data()), nullptr,
                                             [](HWND, UINT m, WPARAM, LPARAM) -> INT_PTR { return m == WM_INITDIALOG; },
                                             0);
    ASSERT_TRUE(dialog);
    HWND label = GetDlgItem(dialog, 100);
    HDC dc = GetDC(label);
    SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
    SIZE letters{};
    GetTextExtentPoint32W(dc, u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &letters);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    RECT text_box{0, 0, 1000, 100};
    DrawTextW(dc, u"New Watermark...", -1, &text_box, DT_CALCRECT | DT_SINGLELINE);
    ReleaseDC(label, dc);
    RECT unit{0, 0, 4, 8};
    MapDialogRect(dialog, &unit);
    EXPECT_EQ(unit.right, (letters.cx / 26 + 1) / 2);
    EXPECT_EQ(unit.bottom, tm.tmHeight);
    // The text fits the label the template gives it.
    RECT label_box{};
    GetClientRect(label, &label_box);
    EXPECT_LE(text_box.right, label_box.right);
    DestroyWindow(dialog);
  }
}

// Bold text is drawn in the family's bold face: the dot of an "i" stays
// apart from its stem at the sizes of the installer's headings.
TEST_F(ControlLookTest, BoldTextKeepsTheDotOfAnIApart) {
  for (const char16_t* face : {u"Segoe UI", u"Arial"}) {
    for (int pixels : {13, 14, 16, 18, 21}) {
      SCOPED_TRACE(std::to_string(pixels) + " px");
      pal::test::Canvas canvas(40, 40);
      HFONT font = DialogFont(pixels, kBold, face);
      SelectObject(canvas.dc, font);
      SetBkMode(canvas.dc, TRANSPARENT);
      TextOutW(canvas.dc, 10, 5, u"i", 1);
      // Down each column of ink: ink, a gap, ink again.
      bool parted = false;
      for (int x = 0; x < 40 && !parted; ++x) {
        int runs = 0;
        bool inked = false;
        for (int y = 0; y < 40; ++y) {
          const bool ink = GetPixel(canvas.dc, x, y) == RGB(0, 0, 0);
          if (ink && !inked) ++runs;
          inked = ink;
        }
        parted = runs >= 2;
      }
      EXPECT_TRUE(parted);
      SelectObject(canvas.dc, GetStockObject(SYSTEM_FONT));
      DeleteObject(font);
    }
  }
}

// A bold face is heavier than the regular one: its strokes are wider.
TEST_F(ControlLookTest, BoldTextIsHeavierThanRegular) {
  for (const char16_t* face : {u"Segoe UI", u"Arial", u"MS UI Gothic"}) {
    auto ink = [&](int weight, const char16_t* text) {
      pal::test::Canvas canvas(200, 40);
      HFONT font = DialogFont(14, weight, face);
      SelectObject(canvas.dc, font);
      TextOutW(canvas.dc, 2, 5, text, static_cast<int>(std::char_traits<char16_t>::length(text)));
      const int n = canvas.Count(RGB(0, 0, 0));
      SelectObject(canvas.dc, GetStockObject(SYSTEM_FONT));
      DeleteObject(font);
      return n;
    };
    for (const char16_t* text : {u"Settings", u"\u8a2d\u5b9a"}) {
      EXPECT_GT(ink(kBold, text), ink(kNormal, text) * 5 / 4);
    }
  }
}

// A control's text is measured with its font against the room the control
// leaves it: the frame of a button, the mark of a check box, the margins of
// a group box's caption, the arrow of a combo, the lines of a wrapping
// label. What counts is the text's ink: the blank side bearings of its
// first and last letters may reach past the room, as they do in a button
// whose centred text is a pixel wider by its advances than the room. An
// access key's '&' takes no room; a hidden control is not seen. The gallery
// lists what does not fit beside the picture it was in.
TEST_F(ControlLookTest, TextsWiderThanTheirControlsAreFound) {
  HFONT font = DialogFont();
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  auto across = [&](std::u16string_view text) {
    SIZE size{};
    GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
    return static_cast<int>(size.cx);
  };
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  const int line = tm.tmHeight;
  struct Case {
    const char16_t* klass;
    DWORD style;
    const char16_t* text;
    const char16_t* shown;  // the text as drawn
    int extra;              // the control's width beyond the text's
    int height;             // in lines, 0: one; below 0: one line less that many pixels
    const char16_t* unfit;  // the kind found, or nullptr when it fits
  } const cases[] = {
      {u"Button", BS_PUSHBUTTON, u"Move Down", u"Move Down", 8, 0, nullptr},
      {u"Button", BS_PUSHBUTTON, u"Move Do&wn", u"Move Down", 5, 0, nullptr},
      {u"Button", BS_PUSHBUTTON, u"Move Down", u"Move Down", 2, 0, u"button"},
      {u"Button", BS_AUTOCHECKBOX, u"&Collate", u"Collate", 17, 0, nullptr},
      {u"Button", BS_AUTOCHECKBOX, u"&Collate", u"Collate", 10, 0, u"check box"},
      {u"Button", BS_AUTORADIOBUTTON, u"Long Edge", u"Long Edge", 4, 0, u"radio button"},
      {u"Button", BS_GROUPBOX, u"Watermark", u"Watermark", 16, 0, nullptr},
      {u"Button", BS_GROUPBOX, u"Watermark", u"Watermark", 8, 0, u"group box"},
      {u"Static", SS_LEFT, u"New Watermark...", u"New Watermark...", 0, 0, nullptr},
      {u"Static", SS_LEFT, u"New Watermark...", u"New Watermark...", -8, 0, u"static"},
      {u"Static", SS_LEFT, u"New Watermark...", u"New Watermark...", -8, 2, nullptr},
      // A line too short by the empty rows of its descent shows whole; one
      // whose descenders are cut does not.
      {u"Static", SS_LEFT, u"New Watermark...", u"New Watermark...", 0, -1, nullptr},
      {u"Static", SS_LEFT, u"Typography", u"Typography", 0, -4, u"static"},
      {u"Static", SS_LEFT, u"New Watermark... New Watermark...", u"New Watermark...", 0, 1, u"static"},
      {u"Static", SS_LEFTNOWORDWRAP, u"New Watermark...", u"New Watermark...", -4, 2, u"static"},
      {u"ComboBox", CBS_DROPDOWNLIST, u"WPA-PSK-AES", u"WPA-PSK-AES", 22, 0, nullptr},
      {u"ComboBox", CBS_DROPDOWNLIST, u"WPA-PSK-AES", u"WPA-PSK-AES", 12, 0, u"combo box"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)) + " +" +
                 std::to_string(c.extra));
    ControlHost host(400, 200);
    const int width = across(c.shown) + c.extra;
    const bool combo = std::u16string_view(c.klass) == u"ComboBox";
    const int height = combo ? 150 : c.height < 0 ? line + c.height : (c.height ? c.height : 1) * line;
    HWND control = host.Add(c.klass, WS_VISIBLE | c.style, 10, 10, width, height, 7, combo ? u"" : c.text);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (combo) {
      SendMessageW(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(c.text));
      SendMessageW(control, CB_SETCURSEL, 0, 0);
    }
    const std::vector<pal::ui::UnfitText> found = pal::ui::TextsThatDoNotFit(host.window());
    if (!c.unfit) {
      EXPECT_TRUE(found.empty()) << pal::ToUtf8(found.empty() ? u"" : found[0].kind);
      if (std::u16string_view(c.klass) == u"Button" && c.style == BS_PUSHBUTTON) {
        // A text that fits leaves the frame and the focus mark's three
        // columns on either side without ink.
        ASSERT_TRUE(pal::ui::PaintWindow(host.window()));
        const COLORREF ink = GetSysColor(COLOR_BTNTEXT);
        EXPECT_EQ(CountInBox(control, RECT{0, 0, 3, line + 8}, ink), 0);
        EXPECT_EQ(CountInBox(control, RECT{width - 3, 0, width, line + 8}, ink), 0);
        EXPECT_GT(CountInBox(control, RECT{3, 0, width - 3, line + 8}, ink), 0);
      }
      continue;
    }
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].control, control);
    EXPECT_EQ(found[0].id, 7);
    EXPECT_EQ(found[0].kind, c.unfit);
    EXPECT_EQ(found[0].text, c.text);
    EXPECT_GT(found[0].needed, found[0].room);
    // Hidden, it is not seen.
    ShowWindow(control, SW_HIDE);
    EXPECT_TRUE(pal::ui::TextsThatDoNotFit(host.window()).empty());
  }
  // The gallery lists a picture's unfit texts, also to a gallery opened
  // later on the folder, and forgets them when the picture is taken again.
  ControlHost host(200, 60);
  HWND button = host.Add(u"Button", WS_VISIBLE | BS_PUSHBUTTON, 10, 10, across(u"Move Down"), line + 8, 9, u"Move Down");
  SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  const std::u16string folder = pal::ToWindowsPath(root() / "fit-gallery");
  {
    pal::ui::Gallery gallery(folder);
    ASSERT_TRUE(gallery.AddWindow(host.window(), u"D048", u"the buttons"));
  }
  pal::ui::Gallery later(folder);
  ASSERT_EQ(later.UnfitTexts().size(), 1u);
  EXPECT_EQ(later.UnfitTexts()[0].rfind(u"D048: button 9 \"Move Down\" ", 0), 0u) << pal::ToUtf8(later.UnfitTexts()[0]);
  SetWindowPos(button, nullptr, 0, 0, across(u"Move Down") + 10, line + 8, SWP_NOMOVE | SWP_NOZORDER);
  ASSERT_TRUE(later.AddWindow(host.window(), u"D048", u"the buttons"));
  EXPECT_TRUE(later.UnfitTexts().empty());
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(font);
}

// A report view's cell counts as the list draws it, itself or through its
// owner. The list ends a text too long for its column with an ellipsis, as
// the system's list view does, and so does an owner that asks DrawText for
// one (the installer's skin list): such a cell shows what it is meant to.
// An owner's cell drawn whole past its column's edge is cut.
TEST_F(ControlLookTest, ListViewCellsCountAsTheListDrawsThem) {
  HFONT font = DialogFont();
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  const std::u16string text = u"192.168.1.20 / fe80::21b:2cff:fe3d:5a01";
  SIZE size{};
  GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  DeleteDC(dc);
  constexpr UINT kCell = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
  struct Case {
    bool owner;   // drawn by the host, with `format`
    UINT format;
    int extra;    // the column's width beyond the text's
    bool unfit;
  } const cases[] = {
      {false, 0, 8, false},
      {false, 0, -40, false},  // the list's own ellipsis
      {true, kCell | DT_END_ELLIPSIS, 0, false},
      {true, kCell | DT_END_ELLIPSIS, -40, false},
      {true, kCell, 0, false},
      {true, kCell, -40, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.owner ? "owner " : "list ") + std::to_string(c.format) + " " + std::to_string(c.extra));
    ControlHost host(600, 200);
    const int column_width = static_cast<int>(size.cx) + c.extra;
    HWND list = host.Add(WC_LISTVIEWW, WS_VISIBLE | LVS_REPORT | (c.owner ? LVS_OWNERDRAWFIXED : 0), 10, 10, 500,
                         120, 7);
    SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    LVCOLUMNW column{};
    column.mask = LVCF_WIDTH | LVCF_TEXT;
    column.cx = column_width;
    column.pszText = const_cast<LPWSTR>(u"Address");
    SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.pszText = const_cast<LPWSTR>(text.c_str());
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    int drawn = 0;
    host.on_draw = [&](DRAWITEMSTRUCT* d) {
      ++drawn;
      HGDIOBJ was = SelectObject(d->hDC, font);
      RECT cell = d->rcItem;
      cell.right = cell.left + column_width;
      DrawTextW(d->hDC, text.c_str(), static_cast<int>(text.size()), &cell, c.format);
      SelectObject(d->hDC, was);
    };
    const std::vector<pal::ui::UnfitText> found = pal::ui::TextsThatDoNotFit(host.window());
    if (c.owner) {
      EXPECT_GT(drawn, 0);
    }
    if (!c.unfit) {
      EXPECT_TRUE(found.empty()) << (found.empty() ? "" : pal::ToUtf8(found[0].kind));
      continue;
    }
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].control, list);
    EXPECT_EQ(found[0].kind, u"list-view cell");
    EXPECT_EQ(found[0].text, text);
    EXPECT_EQ(found[0].needed, size.cx);
    EXPECT_EQ(found[0].room, column_width);
  }
  DeleteObject(font);
}

}  // namespace
