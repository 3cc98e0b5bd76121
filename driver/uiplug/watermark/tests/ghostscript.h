// Test support: PostScript rendered by Ghostscript into RGB pixels.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace gs_test {

struct Raster {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;
  // 0xRRGGBB of the pixel at (x, y), y counted from the top.
  unsigned Pixel(int x, int y) const {
    const size_t at = (static_cast<size_t>(y) * width + x) * 3;
    return static_cast<unsigned>(rgb[at]) << 16 | static_cast<unsigned>(rgb[at + 1]) << 8 | rgb[at + 2];
  }
};

// Renders a page of `width` by `height` points at 72 dots per inch, so one
// point is one pixel. `body` is drawn in a space of pixels with y downwards.
inline Raster Render(const std::string& body, int width, int height, const std::filesystem::path& folder);

// Renders a whole document that sets its own page size, at 72 dots per inch.
inline Raster RenderDocument(const std::string& document, const std::filesystem::path& folder) {
  return Render(document, 0, 0, folder);
}

inline Raster Render(const std::string& body, int width, int height, const std::filesystem::path& folder) {
  const auto ps = folder / "page.ps";
  const auto ppm = folder / "page.ppm";
  std::string size;
  if (width > 0) {
    std::ofstream(ps, std::ios::binary) << "%!PS-Adobe-3.0\n0 " << height << " translate 1 -1 scale\n"
                                        << body << "\nshowpage\n";
    size = " -g" + std::to_string(width) + "x" + std::to_string(height);
  } else {
    std::ofstream(ps, std::ios::binary) << "%!PS-Adobe-3.0\n" << body;
  }
  const std::string command = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=ppmraw -r72" + size +
                              " -sOutputFile=" + ppm.string() + " " + ps.string() + " >" +
                              (folder / "gs.log").string() + " 2>&1";
  Raster raster;
  if (std::system(command.c_str()) != 0) {
    std::ifstream log(folder / "gs.log");
    ADD_FAILURE() << "Ghostscript failed: " << std::string(std::istreambuf_iterator<char>(log), {});
    return raster;
  }
  std::ifstream in(ppm, std::ios::binary);
  std::string magic;
  int max = 0;
  in >> magic;
  // Ghostscript puts a comment line into the header.
  while (in >> std::ws && in.peek() == '#') in.ignore(1 << 16, '\n');
  in >> raster.width >> raster.height >> max;
  in.get();
  raster.rgb.assign(static_cast<size_t>(raster.width) * raster.height * 3, 0);
  in.read(reinterpret_cast<char*>(raster.rgb.data()), static_cast<std::streamsize>(raster.rgb.size()));
  EXPECT_EQ(magic, "P6");
  return raster;
}

}  // namespace gs_test
