// A stand-in for the web browser that ".htm" files are registered to, put by
// the tests at the path its command names:
//
//   browser.exe [arguments...]
//       writes its arguments, one per line, to the Windows path that
//       BROWSER_STANDIN_RECORD names, and exits 0.
#include <cstdlib>

#include "StandinRecord.h"

int main(int argc, char** argv) {
  if (const char* record = std::getenv("BROWSER_STANDIN_RECORD")) standin::RecordArguments(record, argc, argv);
  return 0;
}
