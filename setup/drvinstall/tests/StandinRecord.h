// What the tests' stand-ins for system programs share: the arguments they got
// written to a file the test names, one per line.
#pragma once

#include <string>

#include "pal/files.h"
#include "pal/handles.h"
#include "pal/strings.h"

namespace standin {

inline void RecordArguments(const char* windows_path, int argc, char** argv, const std::string& more = {}) {
  std::string text;
  for (int i = 1; i < argc; ++i) text += std::string(argv[i]) + "\n";
  text += more;
  // Written beside the record and moved into place, so that a test waiting
  // for the record never reads it half written.
  const std::u16string name = pal::ToUtf16(windows_path);
  const std::u16string partial = name + u".partial";
  HANDLE file = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
  MoveFileExW(partial.c_str(), name.c_str(), MOVEFILE_REPLACE_EXISTING);
}

}  // namespace standin
