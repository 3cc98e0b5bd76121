// A stand-in for the system's EXPAND program, installed by the tests as
// C:\Windows\System32\expand.exe under their root:
//
//   expand.exe <source> <target>
//       expands the SZDD file (or copies the plain file) at the Windows path
//       <source> to <target> with the target's write time set to the
//       source's, as EXPAND does; exit code 0, or 1 when it cannot.
//
// Environment: EXPAND_STANDIN_RECORD names a Windows path that receives the
// arguments, one per line; EXPAND_STANDIN_MODE "slow" waits half a second
// first, "fail" writes nothing and exits 1.
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "pal/files.h"
#include "pal/lz.h"
#include "pal/strings.h"

namespace {

void Record(const char* path, int argc, char** argv) {
  std::string text;
  for (int i = 1; i < argc; ++i) text += std::string(argv[i]) + "\n";
  std::u16string name = pal::ToUtf16(path);
  HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* record = std::getenv("EXPAND_STANDIN_RECORD")) Record(record, argc, argv);
  const char* mode = std::getenv("EXPAND_STANDIN_MODE");
  if (mode && std::strcmp(mode, "fail") == 0) return 1;
  if (mode && std::strcmp(mode, "slow") == 0) std::this_thread::sleep_for(std::chrono::milliseconds(500));
  if (argc != 3) return 1;
  std::u16string source = pal::ToUtf16(argv[1]), target = pal::ToUtf16(argv[2]);
  OFSTRUCT in_record{}, out_record{};
  INT in = LZOpenFileW(source.data(), &in_record, OF_READ);
  if (in < 0) return 1;
  INT out = LZOpenFileW(target.data(), &out_record, OF_CREATE);
  if (out < 0) {
    LZClose(in);
    return 1;
  }
  LONG copied = LZCopy(in, out);
  LZClose(in);
  LZClose(out);
  if (copied < 0) {
    DeleteFileW(target.c_str());
    return 1;
  }
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (GetFileAttributesExW(source.c_str(), GetFileExInfoStandard, &data)) {
    HANDLE file = CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      SetFileTime(file, nullptr, nullptr, &data.ftLastWriteTime);
      CloseHandle(file);
    }
  }
  return 0;
}
