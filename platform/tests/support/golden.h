// Test support: window pictures pinned by golden PNG files.
//
// A test saves a window's picture (pal::ui::SavePicture) and compares it
// pixel by pixel with a golden file kept beside the test. With
// PAL_UPDATE_GOLDEN set in the environment the picture first becomes the
// golden file: regenerate after a deliberate change of the look, and look
// at the new file before committing it.
#pragma once

#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

namespace pal::test {

struct PngImage {
  unsigned width = 0, height = 0;
  std::vector<unsigned char> rgb;  // rows of RGB triples
};

// False when the file is missing or no PNG.
bool ReadPng(const std::filesystem::path& path, PngImage* image);

::testing::AssertionResult MatchesGolden(const std::filesystem::path& picture, const std::filesystem::path& golden);

}  // namespace pal::test
