// Stand-in for a vendor's set-up program (a utility's or the scanner
// package's setup.exe). It installs nothing: it follows "setup.ini" beside
// itself and ends.
//
//   [Result]
//   File=<name of the result file it writes beside itself; none when empty>
//   Text=<the file's text; "\n" stands for a line break>
//   ExitCode=<its exit code, any 32-bit number>
//   Record=<Windows path of a file it appends one line to: its own folder
//          and its arguments, separated by "|">
#include <filesystem>
#include <fstream>
#include <string>

#include "pal/files.h"
#include "pal/paths.h"
#include "pal/process.h"
#include "pal/profile.h"
#include "pal/strings.h"

namespace {

std::u16string Setting(const std::u16string& ini, const char16_t* key) {
  WCHAR value[1024] = {};
  GetPrivateProfileStringW(u"Result", key, u"", value, 1024, ini.c_str());
  return std::u16string(pal::WideView(value));
}

}  // namespace

int main(int argc, char** argv) {
  std::u16string folder = pal::ToWindowsPath(std::filesystem::path(argv[0]).parent_path());
  std::u16string ini = folder + u"\\setup.ini";
  if (auto record = Setting(ini, u"Record"); !record.empty()) {
    std::string line = pal::ToUtf8(folder);
    for (int i = 1; i < argc; ++i) line += "|" + std::string(argv[i]);
    if (auto path = pal::ToLinuxPath(record)) std::ofstream(*path, std::ios::app) << line << "\n";
  }
  if (auto file = Setting(ini, u"File"); !file.empty()) {
    std::string text = pal::ToUtf8(Setting(ini, u"Text"));
    for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1)) text.replace(at, 2, "\n");
    if (auto path = pal::ToLinuxPath(folder + u"\\" + file)) std::ofstream(*path, std::ios::binary) << text;
  }
  ExitProcess(static_cast<UINT>(wcstoul(Setting(ini, u"ExitCode").c_str(), nullptr, 0)));
}
