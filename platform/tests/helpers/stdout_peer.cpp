// A program for the child-process tests, started through CreateProcessW:
//
//   stdout_peer <exit code> [<word> ...]
//       writes each word on a line of its own to standard output and the
//       last word again to standard error, then exits with the code.
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc < 2) return 100;
  for (int i = 2; i < argc; ++i) std::printf("%s\n", argv[i]);
  if (argc > 2) std::fprintf(stderr, "err %s\n", argv[argc - 1]);
  return std::atoi(argv[1]);
}
