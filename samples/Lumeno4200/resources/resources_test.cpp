// The Lumeno 4200 resource library, installed in the driver folder and
// loaded from there by its file name, only for its resources.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "pal/errors.h"
#include "pal/modules.h"
#include "pal/paths.h"
#include "pal/resources.h"
#include "resource.h"
#include "sandbox.h"

namespace {

class Lumeno4200Resources : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    const std::u16string folder = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3";
    auto linux_folder = pal::ToLinuxPath(folder);
    ASSERT_TRUE(linux_folder);
    std::filesystem::create_directories(*linux_folder);
    std::filesystem::copy_file(LUMENO4200_RESOURCE_LIBRARY, *linux_folder / "Lumeno4200Res.dll");
    module_ = LoadLibraryExW((folder + u"\\Lumeno4200Res.dll").c_str(), nullptr,
                             LOAD_LIBRARY_AS_DATAFILE | LOAD_WITH_ALTERED_SEARCH_PATH);
    ASSERT_NE(module_, nullptr) << GetLastError();
  }
  void TearDown() override {
    if (module_) FreeLibrary(module_);
  }
  HMODULE module_ = nullptr;
};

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
  EXPECT_EQ(image->width, 16);
  EXPECT_EQ(image->height, 8);
  pal::ReleaseResourceImage(bitmap);
}

}  // namespace
