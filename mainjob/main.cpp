// The package's main job on the bundled sample data.
//
// Runs the road the package has so far, against the sandbox root in PAL_ROOT,
// and prints what each step did.
#include <cstdio>
#include <string>

#include "pal/root.h"

int main(int argc, char** argv) {
  std::string samples = argc > 1 ? argv[1] : "samples";
  std::printf("Orbel package main job\n");
  std::printf("  sandbox root: %s\n", pal::Root().c_str());
  std::printf("  sample data:  %s\n", samples.c_str());
  return 0;
}
