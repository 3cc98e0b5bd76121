// Stand-in for the system's ipconfig program, as the engine's tests place it
// in the system folder: writes the Windows-style report held in
// C:\ipconfig-report.txt (under the caller's root) to its standard output,
// and exits with the number in C:\ipconfig-exit.txt, or 0.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "pal/paths.h"

namespace {
std::string Read(const char16_t* windowsPath) {
  auto path = pal::ToLinuxPath(windowsPath);
  if (!path) return {};
  std::ifstream in(*path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
}  // namespace

int main() {
  std::string report = Read(u"C:\\ipconfig-report.txt");
  std::fwrite(report.data(), 1, report.size(), stdout);
  std::fflush(stdout);
  return std::atoi(Read(u"C:\\ipconfig-exit.txt").c_str());
}
