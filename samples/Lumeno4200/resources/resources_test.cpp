// The Lumeno 4200 resource library, installed in the driver folder and
// loaded from there by its file name, only for its resources.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pal/resources.h"
#include "pal/strings.h"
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

// The 16 counted strings of one string bundle of the library in
// `language`, exactly that language's; none where it has no such bundle.
std::vector<std::u16string> Bundle(HMODULE module, WORD bundle, WORD language) {
  HRSRC found = FindResourceExW(module, RT_STRING, MAKEINTRESOURCEW(bundle), language);
  if (!found) return {};
  const BYTE* p = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
  const BYTE* end = p + SizeofResource(module, found);
  std::vector<std::u16string> texts;
  while (texts.size() < 16 && end - p >= 2) {
    WORD n;
    std::memcpy(&n, p, 2);
    p += 2;
    if (end - p < 2 * n) break;
    std::u16string text(n, u'\0');
    std::memcpy(text.data(), p, 2u * n);
    texts.push_back(text);
    p += 2 * n;
  }
  texts.resize(16);
  return texts;
}

// A Japanese user's strings come from the Japanese table, a bundle of
// sixteen at a time, without falling back string by string: a text the
// English table has and the Japanese bundle lacks shows empty, and one in a
// bundle without Japanese shows in English. Every English text has its
// Japanese one.
TEST_F(Lumeno4200Resources, HoldsEachEnglishTextInJapaneseToo) {
  constexpr WORD kEnglish = 0x0409, kJapanese = 0x0411;
  int english = 0;
  for (UINT bundle = 1; bundle <= 0xFFFF; ++bundle) {
    const std::vector<std::u16string> texts = Bundle(module_, static_cast<WORD>(bundle), kEnglish);
    if (texts.empty()) continue;
    const std::vector<std::u16string> japanese = Bundle(module_, static_cast<WORD>(bundle), kJapanese);
    for (UINT i = 0; i < 16; ++i) {
      if (texts[i].empty()) continue;
      ++english;
      const UINT id = (bundle - 1) * 16 + i;
      EXPECT_FALSE(japanese.empty() || japanese[i].empty())
          << "string " << id << " has no Japanese text: \"" << pal::ToUtf8(texts[i]) << "\"";
    }
  }
  EXPECT_GT(english, 1000) << "the English table was not read";
}

}  // namespace
