// Resources compiled from platform/tests/resources/rctest.rc into the
// resource-only library rctest.dll, read back through the Win32 calls.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pal/errors.h"
#include "pal/gdi.h"
#include "pal/screen_gdi.h"
#include "pal/user.h"
#include "pal/modules.h"
#include "pal/paths.h"
#include "pal/resources.h"
#include "pal/strings.h"
#include "resources/rctest_ids.h"
#include "sandbox.h"

namespace {

// Reads a compiled resource library back through the Win32 calls and compares the results with
// values written out in the tests. The fixture loads the library before each test and frees it
// afterwards; the helpers String and Bytes go through that one handle. Raw bytes from Bytes are
// then picked apart by Reader or by fixed offsets, while loaded bitmaps, icons and cursors are
// inspected through pal::GetResourceImage. Which language a string comes in depends on the
// sandbox's "uilanguage" setting at the time of the call. The version tests use the file's path
// instead of the handle.
std::u16string LibraryPath() {
  return pal::ToWindowsPath(std::filesystem::path(PAL_TEST_BIN_DIR) / ".." / "bin" / "rctest.dll");
}

// Googletest builds a new fixture for each test, so module_ starts out null and a test cannot see
// a handle left by another.
class ResourcesTest : public pal::test::SandboxTest {
 protected:
  // A failed ASSERT here makes googletest skip the test body but still run TearDown, which is why
  // TearDown checks for a null handle.
  void SetUp() override {
    // Loaded as a data file, the library is only mapped for its resources; no code in it is run.
    module_ = LoadLibraryExW(LibraryPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module_, nullptr) << GetLastError();
  }
  void TearDown() override {
    if (module_) FreeLibrary(module_);
  }
  // The count LoadStringW returns leaves out the closing zero, so a missing string comes back as
  // an empty one. Texts of more than 63 characters would be cut by the buffer.
  std::u16string String(UINT id) {
    WCHAR buf[64];
    int n = LoadStringW(module_, id, buf, 64);
    return std::u16string(buf, n);
  }
  // Copies a whole resource out, so the result does not depend on the library staying loaded. The
  // name comes first here, while FindResourceExW wants the type first. A resource that is not
  // found gives an empty vector, so callers check for that before they read at offsets.
  std::vector<BYTE> Bytes(LPCWSTR name, LPCWSTR type, WORD lang = 0) {
    HRSRC r = FindResourceExW(module_, type, name, lang);
    if (!r) return {};
    auto* p = static_cast<const BYTE*>(LockResource(LoadResource(module_, r)));
    return std::vector<BYTE>(p, p + SizeofResource(module_, r));
  }
  HMODULE module_ = nullptr;
};

// The rows share one loaded module and change only the setting, so the language has to be chosen
// at each LoadStringW and not when the library is loaded. For 0x0807 the low ten bits, the primary
// language, are 7, the same as for 0x0407, and the German text is found.
TEST_F(ResourcesTest, StringsFollowTheUserInterfaceLanguageWithFallbacks) {
  struct Case {
    const char* ui_language;
    UINT id;
    std::u16string expected;
  } cases[] = {
      {"0x0409", IDS_GREETING, u"Hello"},
      {"0x0407", IDS_GREETING, u"Hallo"},
      {"0x0807", IDS_GREETING, u"Hallo"},  // same primary language
      {"0x0411", IDS_GREETING, u"\u3053\u3093\u306B\u3061\u306F"},
      {"0x040C", IDS_GREETING, u"Hello"},  // no French: English
      {"0x0411", IDS_ENGLISH_ONLY, u"Only in English"},  // the Japanese bundle lacks it
      {"0x0409", IDS_QUOTED, u"Paper \"A4\" (210 x 297)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ui_language) + " " + std::to_string(c.id));
    sandbox_.Set("uilanguage", c.ui_language);
    EXPECT_EQ(String(c.id), c.expected);
  }
}

// The system's own string table (behind kernel32.dll) holds each of its
// texts in every language it carries, and a text that names something (a
// file, a printer, a size's limits) names it in every language: a text left
// out would leave its button or label empty, an insert left out would drop
// the name from the message.
TEST_F(ResourcesTest, TheSystemsTableHoldsEveryTextInEveryLanguageWithItsInserts) {
  // Language ids with the primary language in the low ten bits. 0x0404 and 0x0804 share primary
  // language 4 and differ only in the sublanguage, so each is checked by itself.
  const char* languages[] = {"0x0409", "0x0404", "0x0804", "0x0405", "0x0407", "0x0408", "0x040C",
                             "0x040E", "0x0410", "0x0411", "0x0412", "0x0415", "0x0416", "0x0418",
                             "0x0419", "0x041E", "0x041F", "0x042A", "0x0C0A"};
  // GetModuleHandleW takes no reference, so this handle must not be freed.
  const HMODULE system = GetModuleHandleW(u"kernel32.dll");
  ASSERT_NE(system, nullptr);
  // With a buffer size of 0 LoadStringW stores a pointer to the text inside the resource, so no
  // length limit cuts it. That text has no closing zero, hence the copy by length.
  auto text = [system](UINT id) {
    const WCHAR* p = nullptr;
    const int n = LoadStringW(system, id, reinterpret_cast<LPWSTR>(&p), 0);
    return n > 0 && p ? std::u16string(p, static_cast<size_t>(n)) : std::u16string();
  };
  // The inserts of each text, read from the English one.
  std::vector<std::pair<UINT, std::vector<std::u16string>>> texts;
  // The English pass has to come first: it decides which inserts the other languages are held to.
  sandbox_.Set("uilanguage", "0x0409");
  // 66 ids less the two skipped leave 64 texts. A missing English text ends the test at once,
  // since there would be nothing to compare with.
  for (UINT id = 800; id <= 865; ++id) {
    if (id == 814 || id == 815) continue;  // the rest of the buttons' block
    const std::u16string english = text(id);
    ASSERT_FALSE(english.empty()) << id;
    std::vector<std::u16string> inserts;
    for (const char16_t* insert : {u"%1", u"%2"})
      if (english.find(insert) != std::u16string::npos) inserts.push_back(insert);
    texts.emplace_back(id, inserts);
  }
  for (const char* language : languages) {
    SCOPED_TRACE(language);
    sandbox_.Set("uilanguage", language);
    for (const auto& [id, inserts] : texts) {
      const std::u16string localised = text(id);
      EXPECT_FALSE(localised.empty()) << id;
      // Only the presence of an insert counts, so a translation may put %2 before %1.
      for (const std::u16string& insert : inserts)
        EXPECT_NE(localised.find(insert), std::u16string::npos) << id << " has no " << pal::ToUtf8(insert);
    }
  }
}

// Strings lie in bundles of 16, numbered id / 16 + 1. Id 103 falls in bundle 7 together with
// IDS_GREETING (101), so the bundle exists and the slot is empty; id 5000 would need bundle 313,
// which is missing. Both must answer 0.
TEST_F(ResourcesTest, LoadStringAnswersLengthsAndTheReadOnlyPointerForm) {
  struct Case {
    const char* what;
    UINT id;
    int size;
    int expected;
    std::u16string text;
  } cases[] = {
      {"fits", IDS_GREETING, 64, 5, u"Hello"},
      {"exact with the zero", IDS_GREETING, 6, 5, u"Hello"},
      {"cut to size - 1", IDS_GREETING, 3, 2, u"He"},
      {"size 1 leaves only the zero", IDS_GREETING, 1, 0, u""},
      {"missing bundle", 5000, 64, 0, u""},
      {"empty slot of a present bundle", IDS_GREETING + 1 + 1, 64, 0, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WCHAR buf[64];
    // Filled with a visible character, the buffer shows whether the call wrote the closing zero
    // itself, even where it returns 0; the comparison below reads up to that zero.
    std::fill(std::begin(buf), std::end(buf), u'#');
    EXPECT_EQ(LoadStringW(module_, c.id, buf, c.size), c.expected);
    EXPECT_EQ(std::u16string(buf), c.text);
  }
  // Size 0: a pointer into the resource, not zero-terminated.
  const WCHAR* p = nullptr;
  EXPECT_EQ(LoadStringW(module_, IDS_LONG, reinterpret_cast<LPWSTR>(&p), 0), 30);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(std::u16string(p, 30), u"A string long enough to be cut");
  // p still points at the long string from the call before, so the null below shows that a failed
  // call clears it.
  EXPECT_EQ(LoadStringW(module_, 5000, reinterpret_cast<LPWSTR>(&p), 0), 0);
  EXPECT_EQ(p, nullptr);
}

// Asking FindResourceExW for a given language is strict: the bundle that holds the greeting, 101 /
// 16 + 1 = 7, is not found in French, although LoadStringW falls back to English for the same user
// language.
TEST_F(ResourcesTest, FindResourceTellsWhatIsMissing) {
  struct Case {
    const char* what;
    LPCWSTR type;
    LPCWSTR name;
    WORD lang;
    bool found;
    // Compared only for rows that are not found; a successful call promises nothing about the last
    // error.
    DWORD error;
  } cases[] = {
      {"string bundle in German", RT_STRING, MAKEINTRESOURCEW(IDS_GREETING / 16 + 1), 0x0407, true, 0},
      {"string bundle in French", RT_STRING, MAKEINTRESOURCEW(IDS_GREETING / 16 + 1), 0x040C, false,
       ERROR_RESOURCE_LANG_NOT_FOUND},
      {"named resource of a user type, any case", u"png", u"Splash", 0, true, 0},
      {"id written as #number", RT_BITMAP, u"#400", 0, true, 0},
      {"missing name", RT_BITMAP, MAKEINTRESOURCEW(401), 0, false, ERROR_RESOURCE_NAME_NOT_FOUND},
      {"missing type", MAKEINTRESOURCEW(9), MAKEINTRESOURCEW(1), 0, false, ERROR_RESOURCE_TYPE_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared so that an error left by an earlier row cannot pass for this row's.
    SetLastError(0);
    HRSRC r = FindResourceExW(module_, c.type, c.name, c.lang);
    EXPECT_EQ(r != nullptr, c.found);
    if (!c.found) {
      EXPECT_EQ(GetLastError(), c.error);
    }
  }
  // Upper case here and mixed case in the table above reach the same resource, as names and types
  // compare without regard to case.
  std::vector<BYTE> png = Bytes(u"SPLASH", u"PNG");
  ASSERT_GE(png.size(), 8u);
  // The hex escape ends at the P, which is no hex digit, so the literal starts with the byte 0x89
  // followed by the letters.
  EXPECT_EQ(std::memcmp(png.data(), "\x89PNG", 4), 0);

  // A module without a table.
  HMODULE pal = GetModuleHandleW(u"libpal.so");
  // The handle is null when no loaded module has this name. The check is then skipped, because a
  // null module would mean the running program instead.
  if (pal) {
    EXPECT_EQ(FindResourceW(pal, MAKEINTRESOURCEW(1), RT_BITMAP), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_DATA_NOT_FOUND);
  }
}

// Reads the DLGTEMPLATEEX the compiler wrote, field by field.
struct Reader {
  // Held by reference: the vector must outlive the Reader and must not be resized while it is
  // read.
  const std::vector<BYTE>& b;
  size_t at = 0;
  // Copies the bytes because the position need not suit a WORD's alignment, then moves past them.
  // The caller has to know that two bytes are left.
  WORD W() {
    WORD v;
    std::memcpy(&v, b.data() + at, 2);
    at += 2;
    return v;
  }
  DWORD D() {
    DWORD v;
    std::memcpy(&v, b.data() + at, 4);
    at += 4;
    return v;
  }
  // Reads up to the closing zero and consumes it, leaving the position just behind the string. An
  // empty string still takes one WORD.
  std::u16string Sz() {
    std::u16string s;
    for (WORD c = W(); c; c = W()) s.push_back(c);
    return s;
  }
  // Rounds the position up to a multiple of four: 5 becomes 8, and 8 stays 8.
  void Align() { at = (at + 3) & ~size_t{3}; }
};

// Fields have to be read in exactly the order the format stores them, since each read moves the
// position for the next. An unexpected value early on therefore tends to make the later checks
// fail as well.
TEST_F(ResourcesTest, DialogTemplatesAreExtendedTemplates) {
  std::vector<BYTE> t = Bytes(MAKEINTRESOURCEW(IDD_OPTIONS), RT_DIALOG);
  ASSERT_FALSE(t.empty());
  Reader r{t};
  // Version 1 followed by 0xFFFF marks the extended template; the plain form begins with its style
  // instead.
  EXPECT_EQ(r.W(), 1);
  EXPECT_EQ(r.W(), 0xFFFF);
  EXPECT_EQ(r.D(), 0u);  // help id
  EXPECT_EQ(r.D(), 0u);  // extended style
  EXPECT_EQ(r.D(), 0x80C80000u | 0x40u | 0x80u);  // popup, caption, system menu, set font, modal frame
  EXPECT_EQ(r.W(), 7);  // items
  EXPECT_EQ(r.W(), 10);
  EXPECT_EQ(r.W(), 20);
  EXPECT_EQ(r.W(), 180);
  EXPECT_EQ(r.W(), 90);
  EXPECT_EQ(r.W(), 0);  // no menu
  EXPECT_EQ(r.W(), 0);  // default class
  EXPECT_EQ(r.Sz(), u"Options");
  EXPECT_EQ(r.W(), 9);
  EXPECT_EQ(r.W(), 400);
  // Two single-byte fields, skipped in one read to reach the face name.
  r.W();  // italic, charset
  EXPECT_EQ(r.Sz(), u"Segoe UI");

  struct Item {
    DWORD style;
    DWORD id;
    std::u16string klass;  // "#n" for a predefined class atom
    std::u16string text;
  } expected[] = {
      {0x50020000, 0xFFFFFFFF, u"#130", u"&Name:"},               // LTEXT: child, visible, group
      {0x50810080, 1001, u"#129", u""},                           // EDITTEXT: border, tab stop, auto scroll
      {0x50000006, 1002, u"msctls_updown32", u""},                // CONTROL with a class name
      {0x40010003, 1003, u"#128", u"Collate"},                    // NOT WS_VISIBLE removes the default
      {0x50210002, 1004, u"#133", u""},                           // COMBOBOX: the named kind replaces simple
      {0x50010001, 1005, u"#133", u""},                           // COMBOBOX without a style: simple, tab stop
      {0x50010001, 1, u"#128", u"OK"},                            // DEFPUSHBUTTON
  };
  for (const Item& e : expected) {
    SCOPED_TRACE(pal::ToUtf8(e.text));
    // Items start on four-byte boundaries counted from the start of the template, while the
    // strings before them can end on any WORD.
    r.Align();
    r.D();  // help id
    r.D();  // extended style
    EXPECT_EQ(r.D(), e.style);
    // Four WORDs: x, y, width and height.
    r.at += 8;  // position and size
    EXPECT_EQ(r.D(), e.id);
    std::u16string klass;
    // A first WORD of 0xFFFF says that a class atom follows, so 0xFFFF, 130 becomes "#130". Any
    // other value is already the first character of a class name, so the position goes back two
    // bytes and the name is read whole.
    if (WORD w = r.W(); w == 0xFFFF) {
      klass = u"#" + pal::ToUtf16(std::to_string(r.W()));
    } else {
      r.at -= 2;
      klass = r.Sz();
    }
    EXPECT_EQ(klass, e.klass);
    EXPECT_EQ(r.Sz(), e.text);
    // A size of 0 means no creation data follows, so the next item comes straight after the
    // alignment.
    EXPECT_EQ(r.W(), 0);  // creation data
  }
  // Ending exactly at the size shows that no bytes are left over after the last item.
  EXPECT_EQ(r.at, t.size());
}

TEST_F(ResourcesTest, MenusAndDataKeepTheWindowsBytes) {
  // Spells a string as the resource stores it: each character low byte first, then a two-byte
  // zero.
  auto wide = [](std::u16string s) {
    std::vector<BYTE> out;
    for (char16_t c : s) {
      out.push_back(c & 0xFF);
      out.push_back(c >> 8);
    }
    out.push_back(0);
    out.push_back(0);
    return out;
  };
  std::vector<BYTE> menu = {0, 0, 0, 0, 0x90, 0};  // header; POPUP | END
  // Each item is a flags WORD, an id WORD and its text; the popup above has no id. 0x2D, 1 is
  // 0x012D = 301, IDM_OPEN. The six zeros are a separator: no flags, id 0 and an empty text. 0x81
  // is the end flag 0x80 plus grayed, and 0x2E, 1 is 302, IDM_EXIT.
  for (auto part : {wide(u"&File"), std::vector<BYTE>{0, 0, 0x2D, 1}, wide(u"&Open..."),
                    std::vector<BYTE>{0, 0, 0, 0, 0, 0}, std::vector<BYTE>{0x81, 0, 0x2E, 1}, wide(u"E&xit")})
    menu.insert(menu.end(), part.begin(), part.end());
  EXPECT_EQ(Bytes(MAKEINTRESOURCEW(IDM_MAIN), RT_MENU), menu);

  std::vector<BYTE> data = {1, 0, 2, 0, 0, 0, 'a', 'b', 'c', 0};
  // The whole vectors are compared, so padding added at the end would fail as well as a changed
  // byte.
  EXPECT_EQ(Bytes(MAKEINTRESOURCEW(IDR_DATA), RT_RCDATA), data);
}

TEST_F(ResourcesTest, BitmapsAndIconsLoadAsImages) {
  HBITMAP bitmap = LoadBitmapW(module_, MAKEINTRESOURCEW(IDB_LOGO));
  ASSERT_NE(bitmap, nullptr);
  const pal::ResourceImage* image = pal::GetResourceImage(bitmap);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->type, IMAGE_BITMAP);
  EXPECT_EQ(image->width, 4);
  EXPECT_EQ(image->height, 3);
  EXPECT_EQ(image->bits_per_pixel, 24);
  // The first release ends the handle, so the second has to report that there is nothing to
  // release.
  EXPECT_TRUE(pal::ReleaseResourceImage(bitmap));
  EXPECT_FALSE(pal::ReleaseResourceImage(bitmap));

  // The width expected is that of the stored image chosen, not the size asked for: 20 lies nearer
  // to 16 than to 32, and 48 gets the 32 image without scaling. A row with 0 goes through
  // LoadIconW, which takes the default size.
  struct Case {
    int asked;
    int expected;
  } cases[] = {{0, 32}, {16, 16}, {20, 16}, {48, 32}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    HANDLE icon = c.asked ? LoadImageW(module_, MAKEINTRESOURCEW(IDI_APP), IMAGE_ICON, c.asked, c.asked, 0)
                          : LoadIconW(module_, MAKEINTRESOURCEW(IDI_APP));
    ASSERT_NE(icon, nullptr);
    const pal::ResourceImage* i = pal::GetResourceImage(icon);
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->width, c.expected);
    LONG dib_height;
    // The height is the third four-byte field of the bitmap header, after its size and width, so
    // it starts at offset 8.
    std::memcpy(&dib_height, i->data + 8, 4);
    EXPECT_EQ(dib_height, 2 * c.expected);  // the colour and mask halves
    pal::ReleaseResourceImage(icon);
  }
  // The id exists, but as an icon. Bitmaps are present in the table too, so it is the name that is
  // missing and not the type.
  EXPECT_EQ(LoadBitmapW(module_, MAKEINTRESOURCEW(IDI_APP)), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
}

// The first image of a module's cursor group and its RT_CURSOR id.
struct CursorEntry {
  // The fields fall at the same offsets as in the resource, but the struct is padded to 16 bytes
  // where an entry takes 14, so an array of it cannot be laid over the group.
  WORD width, height, planes, bits;
  DWORD bytes;
  WORD id;
};

TEST_F(ResourcesTest, CursorsLoadFromAModuleWithTheirHotSpots) {
  // The compiled group: word sizes, the height doubled, the bytes with the
  // hot spot's four.
  std::vector<BYTE> group = Bytes(MAKEINTRESOURCEW(IDC_POINTER), RT_GROUP_CURSOR);
  // A six-byte header and two entries of 14 bytes, 34 in all.
  ASSERT_EQ(group.size(), 6u + 2 * 14);
  // The WORD at offset 2 gives the kind of group: 2 for cursors, 1 for icons.
  EXPECT_EQ(group[2], 2);
  CursorEntry first;
  // The first entry starts at offset 6. Its four WORDs come first, the byte count lies 8 bytes in
  // and the id 12 bytes in.
  std::memcpy(&first, group.data() + 6, 8);
  std::memcpy(&first.bytes, group.data() + 6 + 8, 4);
  std::memcpy(&first.id, group.data() + 6 + 12, 2);
  EXPECT_EQ(first.width, 32);
  EXPECT_EQ(first.height, 64);
  EXPECT_EQ(first.bits, 1);
  // Ties the group to its image: the entry's id must lead to an RT_CURSOR of just the size the
  // entry gives.
  EXPECT_EQ(first.bytes, Bytes(MAKEINTRESOURCEW(first.id), RT_CURSOR).size());

  // The cursors are loaded while the table is built, so all three exist before the first row runs,
  // and each row destroys its own. Asked for 30, the loader picks the 32 image with that image's
  // hot spot of 2; the 16 image has its own at 1.
  struct Case {
    const char* what;
    HANDLE cursor;
    int size;
    int hotspot;
  } cases[] = {
      {"LoadCursorW", LoadCursorW(module_, MAKEINTRESOURCEW(IDC_POINTER)), 32, 2},
      {"LoadImageW 16", LoadImageW(module_, MAKEINTRESOURCEW(IDC_POINTER), IMAGE_CURSOR, 16, 16, 0), 16, 1},
      {"LoadImageW 30", LoadImageW(module_, MAKEINTRESOURCEW(IDC_POINTER), IMAGE_CURSOR, 30, 30, 0), 32, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(c.cursor, nullptr);
    const pal::ResourceImage* image = pal::GetResourceImage(c.cursor);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->type, IMAGE_CURSOR);
    EXPECT_EQ(image->width, c.size);
    EXPECT_EQ(image->hotspot_x, c.hotspot);
    EXPECT_EQ(image->hotspot_y, c.hotspot);
    // The image starts past the hot spot: drawn, its tip is black at the hot
    // spot and the corner before it left as it was.
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP surface = CreateCompatibleBitmap(dc, 40, 40);
    HGDIOBJ old = SelectObject(dc, surface);
    RECT all{0, 0, 40, 40};
    // Grey differs from the black of the tip, so both a drawn pixel and an untouched one can be
    // told apart.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    // A width and height of 0 without DI_DEFAULTSIZE draw the image at its own size.
    EXPECT_TRUE(DrawIconEx(dc, 0, 0, static_cast<HICON>(c.cursor), 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(GetPixel(dc, c.hotspot, c.hotspot + 1), RGB(0, 0, 0));
    // Pixel 39, 39 lies outside even the 32-pixel cursor and so still has the colour of the fill.
    EXPECT_EQ(GetPixel(dc, 0, 0), GetPixel(dc, 39, 39));
    // The surface has to be deselected before it is deleted, as GDI does not delete a bitmap that
    // is selected into a device context.
    SelectObject(dc, old);
    DeleteObject(surface);
    DeleteDC(dc);
    // A copy outlives the cursor it was made from.
    HCURSOR copy = CopyIcon(static_cast<HCURSOR>(c.cursor));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, c.cursor);
    EXPECT_TRUE(DestroyCursor(static_cast<HCURSOR>(c.cursor)));
    // A second destroy must fail, which proves the handle is gone before the copy's image is
    // looked at.
    EXPECT_FALSE(DestroyCursor(static_cast<HCURSOR>(c.cursor)));
    ASSERT_NE(pal::GetResourceImage(copy), nullptr);
    EXPECT_EQ(pal::GetResourceImage(copy)->hotspot_x, c.hotspot);
    EXPECT_EQ(pal::GetResourceImage(copy)->width, c.size);
    EXPECT_TRUE(DestroyCursor(copy));
    // This is still the error of the failed second DestroyCursor; the successful calls since then
    // leave it alone.
    EXPECT_EQ(GetLastError(), ERROR_INVALID_CURSOR_HANDLE);
  }
  EXPECT_EQ(LoadCursorW(module_, MAKEINTRESOURCEW(IDI_APP)), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
  // System cursors loaded with a null module are shared: the caller does not own them, so they are
  // neither destroyed nor copied here.
  EXPECT_FALSE(DestroyCursor(LoadCursorW(nullptr, IDC_ARROW)));  // shared
  EXPECT_EQ(CopyIcon(LoadCursorW(nullptr, IDC_ARROW)), nullptr);
}

// Takes the first image of each group as raw bytes and builds handles from them, then spoils the
// bytes in several ways and expects the matching error. The image ids come from the group entries,
// since the numbers of single images are not among the declared ids.
TEST_F(ResourcesTest, IconsAndCursorsAreMadeFromResourceBytes) {
  std::vector<BYTE> group = Bytes(MAKEINTRESOURCEW(IDC_POINTER), RT_GROUP_CURSOR);
  ASSERT_GE(group.size(), 6u + 14);
  WORD cursor_id;
  std::memcpy(&cursor_id, group.data() + 6 + 12, 2);
  std::vector<BYTE> cursor = Bytes(MAKEINTRESOURCEW(cursor_id), RT_CURSOR);
  std::vector<BYTE> icon_group = Bytes(MAKEINTRESOURCEW(IDI_APP), RT_GROUP_ICON);
  ASSERT_GE(icon_group.size(), 6u + 14);
  WORD icon_id;
  std::memcpy(&icon_id, icon_group.data() + 6 + 12, 2);
  std::vector<BYTE> icon = Bytes(MAKEINTRESOURCEW(icon_id), RT_ICON);
  // The width in an icon entry is a single byte, where 0 stands for 256.
  const int icon_size = icon_group[6] ? icon_group[6] : 256;
  ASSERT_FALSE(cursor.empty());
  ASSERT_FALSE(icon.empty());
  std::vector<BYTE> bad_header = icon;
  // The header starts with its own size, 40 for the usual form, so changing the low byte turns it
  // into 12.
  bad_header[0] = 12;  // an old core header
  std::vector<BYTE> huge = icon;
  const LONG wide = 100000;
  // Overwrites the width, the second field of the header, and leaves the length of the data as it
  // was; the two no longer agree.
  std::memcpy(huge.data() + 4, &wide, 4);

  struct Case {
    const char* what;
    std::vector<BYTE> bytes;
    // 0 means all of them; other values cut the input, as 3 does, which is less than the four
    // bytes of a cursor's hot spot.
    DWORD size;  // of the bytes given
    BOOL is_icon;
    DWORD version;
    int cx, cy;
    UINT flags;
    UINT type;  // 0: refused
    int width;
    int hotspot;
    DWORD error;
  } cases[] = {
      {"a cursor at the default size", cursor, 0, FALSE, 0x00030000, 0, 0, LR_DEFAULTSIZE, IMAGE_CURSOR, 32, 2, 0},
      {"an icon at its own size", icon, 0, TRUE, 0x00030000, 0, 0, 0, IMAGE_ICON, icon_size, 0, 0},
      {"an icon made larger", icon, 0, TRUE, 0x00030000, 48, 48, 0, IMAGE_ICON, 48, 0, 0},
      {"the older version", icon, 0, TRUE, 0x00020000, 0, 0, 0, IMAGE_ICON, icon_size, 0, 0},
      {"an unknown version", icon, 0, TRUE, 0x00010000, 0, 0, 0, 0, 0, 0, ERROR_INVALID_PARAMETER},
      {"a cut image", icon, static_cast<DWORD>(icon.size() / 2), TRUE, 0x00030000, 0, 0, 0, 0, 0, 0,
       ERROR_INVALID_DATA},
      {"a cursor without its image", cursor, 3, FALSE, 0x00030000, 0, 0, 0, 0, 0, 0, ERROR_INVALID_DATA},
      {"an icon read as a cursor", icon, 0, FALSE, 0x00030000, 0, 0, 0, 0, 0, 0, ERROR_INVALID_DATA},
      {"a core header", bad_header, 0, TRUE, 0x00030000, 0, 0, 0, 0, 0, 0, ERROR_INVALID_DATA},
      {"a huge width", huge, 0, TRUE, 0x00030000, 0, 0, 0, 0, 0, 0, ERROR_INVALID_DATA},
      {"negative size", icon, 0, TRUE, 0x00030000, -1, 0, 0, 0, 0, 0, ERROR_INVALID_PARAMETER},
  };
  // Not const, because the loop overwrites the row's bytes.
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetLastError(0);
    const DWORD size = c.size ? c.size : static_cast<DWORD>(c.bytes.size());
    HICON made = CreateIconFromResourceEx(c.bytes.data(), size, c.is_icon, c.version, c.cx, c.cy, c.flags);
    if (!c.type) {
      EXPECT_EQ(made, nullptr);
      EXPECT_EQ(GetLastError(), c.error);
      continue;
    }
    ASSERT_NE(made, nullptr);
    // The bytes were copied: the caller may reuse its buffer.
    std::fill(c.bytes.begin(), c.bytes.end(), 0xEE);
    const pal::ResourceImage* image = pal::GetResourceImage(made);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->type, c.type);
    EXPECT_EQ(image->width, c.width);
    EXPECT_EQ(image->height, c.width);
    EXPECT_EQ(image->hotspot_x, c.hotspot);
    // An intact image starts with its header size, so 0xEE could only come from the caller's
    // overwritten buffer.
    EXPECT_NE(image->data[0], 0xEE);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP surface = CreateCompatibleBitmap(dc, 64, 64);
    HGDIOBJ old = SelectObject(dc, surface);
    EXPECT_TRUE(DrawIconEx(dc, 0, 0, made, 0, 0, 0, nullptr, DI_NORMAL));
    SelectObject(dc, old);
    DeleteObject(surface);
    DeleteDC(dc);
    EXPECT_TRUE(c.type == IMAGE_CURSOR ? DestroyCursor(made) : DestroyIcon(made));
  }
  // The size is plausible, so the refusal comes from the null pointer alone.
  EXPECT_EQ(CreateIconFromResource(nullptr, 40, TRUE, 0x00030000), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // CreateIconFromResource takes the default size.
  HICON plain = CreateIconFromResource(cursor.data(), static_cast<DWORD>(cursor.size()), FALSE, 0x00030000);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(pal::GetResourceImage(plain)->width, 32);
  EXPECT_TRUE(DestroyCursor(plain));
}

// Checks the separation both ways: string 1 is found only through the coded library's handle, and
// the logo bitmap only through the fixture's. This library is loaded normally, not as a data file.
TEST_F(ResourcesTest, ALibraryWithCodeFindsItsOwnTable) {
  std::u16string path =
      pal::ToWindowsPath(std::filesystem::path(PAL_TEST_BIN_DIR) / ".." / "bin" / "rccoded.dll");
  HMODULE coded = LoadLibraryW(path.c_str());
  ASSERT_NE(coded, nullptr) << GetLastError();
  WCHAR buf[64];
  int n = LoadStringW(coded, 1, buf, 64);
  EXPECT_EQ(std::u16string(buf, n), u"From a library with code");
  // Another module's resources are not its own.
  EXPECT_EQ(FindResourceW(coded, MAKEINTRESOURCEW(IDB_LOGO), RT_BITMAP), nullptr);
  EXPECT_EQ(LoadStringW(module_, 1, buf, 64), 0);
  FreeLibrary(coded);
}

TEST_F(ResourcesTest, VersionInformationIsReadFromTheFile) {
  std::u16string path = LibraryPath();
  // Starts at a value other than 0 so that the check below shows the call sets it.
  DWORD handle = 7;
  DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
  // 52 bytes is the fixed part alone; the block also needs headers, keys and strings around it.
  ASSERT_GT(size, 52u);
  EXPECT_EQ(handle, 0u);
  std::vector<BYTE> block(size);
  ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, block.data()));

  void* value = nullptr;
  UINT length = 0;
  // The answer points into block, so nothing is freed and block has to stay alive and unmoved
  // while value is used.
  ASSERT_TRUE(VerQueryValueW(block.data(), u"\\", &value, &length));
  ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  VS_FIXEDFILEINFO fixed;
  std::memcpy(&fixed, value, sizeof fixed);
  EXPECT_EQ(fixed.dwSignature, 0xFEEF04BDu);
  // The high half is the major and the low half the minor number: 0x0006000C is 6.12, and with
  // 0x00010001 below the version reads 6.12.1.1.
  EXPECT_EQ(fixed.dwFileVersionMS, 0x0006000Cu);
  EXPECT_EQ(fixed.dwFileVersionLS, 0x00010001u);
  EXPECT_EQ(fixed.dwProductVersionMS, 0x0006000Cu);
  EXPECT_EQ(fixed.dwFileType, 2u);

  ASSERT_TRUE(VerQueryValueW(block.data(), u"\\VarFileInfo\\Translation", &value, &length));
  ASSERT_EQ(length, 4u);
  // A language id and a code page. 1200 is 0x04B0, so together they spell the key 040904B0 used in
  // the string queries below.
  WORD translation[2];
  std::memcpy(translation, value, 4);
  EXPECT_EQ(translation[0], 0x0409);
  EXPECT_EQ(translation[1], 1200);

  ASSERT_TRUE(VerQueryValueW(block.data(), u"\\StringFileInfo\\040904B0\\companyname", &value, &length));
  // For strings the length counts characters with the closing zero: ten for the name and one more.
  // The key is found although it is written in lower case.
  EXPECT_EQ(length, 11u);
  EXPECT_EQ(std::u16string(static_cast<const WCHAR*>(value)), u"Test Maker");
  EXPECT_FALSE(VerQueryValueW(block.data(), u"\\StringFileInfo\\040904B0\\LegalCopyright", &value, &length));

  // A buffer too short for the block holds a cut block that queries stay in.
  std::vector<BYTE> cut(100);
  ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, static_cast<DWORD>(cut.size()), cut.data()));
  EXPECT_FALSE(VerQueryValueW(cut.data(), u"\\VarFileInfo\\Translation", &value, &length));

  struct Case {
    const char* what;
    std::filesystem::path file;
    std::string content;
    DWORD error;
  } cases[] = {
      {"missing file", root() / "none.dll", "", ERROR_FILE_NOT_FOUND},
      {"not a module", root() / "text.dll", "just text", ERROR_BAD_FORMAT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A row without content creates no file, which is what makes the first one a missing file.
    if (!c.content.empty()) std::ofstream(c.file) << c.content;
    EXPECT_EQ(GetFileVersionInfoSizeW(pal::ToWindowsPath(c.file).c_str(), &handle), 0u);
    EXPECT_EQ(GetLastError(), c.error);
  }
}

}  // namespace
