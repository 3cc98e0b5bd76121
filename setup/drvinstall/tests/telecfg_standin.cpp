// A stand-in for the outside fax set-up tool, which the tests install as
// telecfg.exe in the tool folder they hand to ExecuteFaxSetupTool:
//
//   telecfg.exe /l:<argument>
//
// Environment: TELECFG_STANDIN_RECORD names a Windows path that receives the
// arguments, one per line, followed by the bytes of the telecfg.ini beside
// the program as it found them; TELECFG_STANDIN_EXIT is the exit code (0
// without it).
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "StandinRecord.h"

int main(int argc, char** argv) {
  if (const char* record = std::getenv("TELECFG_STANDIN_RECORD")) {
    std::string program = argv[0];
    std::ifstream in(program.substr(0, program.find_last_of('/') + 1) + "telecfg.ini", std::ios::binary);
    std::string settings(std::istreambuf_iterator<char>(in), {});
    standin::RecordArguments(record, argc, argv, settings);
  }
  const char* exit_code = std::getenv("TELECFG_STANDIN_EXIT");
  return exit_code ? std::atoi(exit_code) : 0;
}
