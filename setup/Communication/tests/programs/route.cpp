// Stand-in for the system's route program, as the engine's tests place it in
// the system folder: appends the arguments it got, one call per line, to
// C:\route-calls.txt (under the caller's root), and changes no route.
#include <fstream>
#include <string>

#include "pal/paths.h"

int main(int argc, char** argv) {
  auto path = pal::ToLinuxPath(u"C:\\route-calls.txt");
  if (!path) return 1;
  std::string line;
  for (int i = 1; i < argc; ++i) line += (i > 1 ? " " : "") + std::string(argv[i]);
  std::ofstream(*path, std::ios::app) << line << "\n";
  return 0;
}
