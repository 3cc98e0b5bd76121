// The Lumeno 4200 resource library, installed in the driver folder and
// loaded from there by its file name, only for its resources.
#include <string>

#include <gtest/gtest.h>

#include "pal/resources.h"
#include "resource.h"
#include "sample_library.h"

namespace {

class Lumeno4200Resources : public lumeno4200_test::SampleLibraryTest {};

TEST_F(Lumeno4200Resources, HoldsTheTextsInEnglishAndJapanese) {
  struct Case {
    const char* language;
    UINT id;
    std::u16string expected;
  } cases[] = {
      {"0x0409", IDS_MODEL_NAME, u"Orbel Lumeno 4200"},
      {"0x0409", IDS_FORMS_FOLDER, u"Forms"},
      {"0x0411", IDS_FORMS_FOLDER, u"\u30D5\u30A9\u30FC\u30E0"},
      {"0x0411", IDS_CHARSET, u"128"},
      {"0x0407", IDS_FACE_NAME, u"Arial"},  // no German texts: the English ones
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.id));
    sandbox_.Set("uilanguage", c.language);
    WCHAR buf[64];
    int n = LoadStringW(module_, c.id, buf, 64);
    EXPECT_EQ(std::u16string(buf, n), c.expected);
  }
}

TEST_F(Lumeno4200Resources, HoldsTheModelPicture) {
  EXPECT_NE(FindResourceW(module_, MAKEINTRESOURCEW(IDB_MODEL), RT_BITMAP), nullptr);
  HBITMAP bitmap = LoadBitmapW(module_, MAKEINTRESOURCEW(IDB_MODEL));
  ASSERT_NE(bitmap, nullptr);
  const pal::ResourceImage* image = pal::GetResourceImage(bitmap);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width, 70);
  EXPECT_EQ(image->height, 50);
  pal::ReleaseResourceImage(bitmap);
}

}  // namespace
