/*
 * Decodes PNG files to plain RGB bytes and compares a test's picture with its golden file.
 * MatchesGolden first refreshes the golden file if asked to, then reads both through ReadPng, and
 * compares sizes before colour values, so a failure names the first thing that went wrong.
 */
#include "golden.h"

#include <cstdlib>
#include <string>

#include <png.h>

namespace pal::test {

bool ReadPng(const std::filesystem::path& path, PngImage* image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
  // Set between the two read calls: PNG_IMAGE_SIZE and the decoder both follow it. A 2x2 picture
  // needs 12 bytes.
  png.format = PNG_FORMAT_RGB;
  image->width = png.width;
  image->height = png.height;
  image->rgb.resize(PNG_IMAGE_SIZE(png));
  bool ok = png_image_finish_read(&png, nullptr, image->rgb.data(), 0, nullptr) != 0;
  png_image_free(&png);
  return ok;
}

::testing::AssertionResult MatchesGolden(const std::filesystem::path& picture, const std::filesystem::path& golden) {
  namespace fs = std::filesystem;
  // Only presence counts, so even PAL_UPDATE_GOLDEN=0 overwrites the golden file.
  if (std::getenv("PAL_UPDATE_GOLDEN")) {
    fs::create_directories(golden.parent_path());
    fs::copy_file(picture, golden, fs::copy_options::overwrite_existing);
  }
  PngImage actual, expected;
  if (!ReadPng(picture, &actual)) return ::testing::AssertionFailure() << "no picture in " << picture;
  if (!ReadPng(golden, &expected))
    return ::testing::AssertionFailure() << "no golden picture " << golden << " (PAL_UPDATE_GOLDEN=1 makes it)";
  if (actual.width != expected.width || actual.height != expected.height)
    return ::testing::AssertionFailure() << "the picture is " << actual.width << "x" << actual.height
                                         << ", the golden one " << expected.width << "x" << expected.height;
  size_t differing = 0;
  // Equal sizes keep the index in range for both. A pixel differing in red and blue counts twice.
  for (size_t i = 0; i < actual.rgb.size(); ++i) differing += actual.rgb[i] != expected.rgb[i];
  if (differing) return ::testing::AssertionFailure() << differing << " colour values differ from " << golden;
  return ::testing::AssertionSuccess();
}

}  // namespace pal::test
