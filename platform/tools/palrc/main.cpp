// palrc: compiles a resource script into a C++ source that holds the
// module's resource table (see platform/src/resources/resource_format.h).
//
//   palrc [-I folder]... [-l language] [-d depfile] -o out.cpp script.rc
//
// Files named by the script are looked up beside the script, then in the
// include folders. The depfile lists them for the build.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "../../src/resources/resource_format.h"
#include "rc_compiler.h"

namespace fs = std::filesystem;

namespace {

std::optional<std::string> Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

int Usage() {
  std::cerr << "usage: palrc [-I folder]... [-l language] [-d depfile] -o out.cpp script.rc\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<fs::path> include_dirs;
  fs::path output, depfile, script;
  unsigned long language = 0x0409;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
    if (a == "-I") include_dirs.emplace_back(value());
    else if (a == "-o") output = value();
    else if (a == "-d") depfile = value();
    else if (a == "-l") language = std::stoul(value(), nullptr, 0);
    else if (!a.empty() && a[0] == '-') return Usage();
    else script = a;
  }
  if (output.empty() || script.empty()) return Usage();
  std::optional<std::string> text = Slurp(script);
  if (!text) {
    std::cerr << script.string() << ": cannot open\n";
    return 1;
  }
  std::vector<fs::path> folders{script.parent_path().empty() ? fs::path(".") : script.parent_path()};
  folders.insert(folders.end(), include_dirs.begin(), include_dirs.end());
  palrc::FileReader read = [&](const std::string& name, std::string* resolved) -> std::optional<std::string> {
    std::string n = name;
    for (auto& c : n)
      if (c == '\\') c = '/';
    for (const fs::path& folder : folders) {
      fs::path p = fs::path(n).is_absolute() ? fs::path(n) : folder / n;
      if (auto content = Slurp(p)) {
        *resolved = fs::absolute(p).string();
        return content;
      }
    }
    return std::nullopt;
  };
  palrc::CompileResult r = palrc::Compile(*text, read, static_cast<std::uint16_t>(language));
  if (!r.ok) {
    std::cerr << script.string() << ": " << r.error << "\n";
    return 1;
  }
  std::vector<std::uint8_t> table = palrc::BuildTable(r.resources);

  std::ostringstream out;
  out << "// Resource table compiled by palrc from " << script.filename().string() << "; do not edit.\n"
      << "extern \"C\" {\n"
      << "__attribute__((visibility(\"default\"), used, section(\"" << pal::resources::kTableSection
      << "\"), aligned(16)))\n"
      << "extern const unsigned char " << pal::resources::kTableSymbol << "[" << table.size() << "] = {";
  for (size_t i = 0; i < table.size(); ++i) {
    if (i % 16 == 0) out << "\n ";
    out << " " << static_cast<unsigned>(table[i]) << ",";
  }
  out << "\n};\n}\n";
  std::string tmp = output.string() + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    f << out.str();
    if (!f) {
      std::cerr << output.string() << ": cannot write\n";
      return 1;
    }
  }
  fs::rename(tmp, output);
  if (!depfile.empty()) {
    std::ofstream d(depfile, std::ios::trunc);
    d << output.string() << ":";
    for (const std::string& f : r.files) {
      // Make-style escaping of blanks in a dependency path.
      std::string escaped;
      for (char c : f) {
        if (c == ' ') escaped += '\\';
        escaped += c;
      }
      d << " \\\n  " << escaped;
    }
    d << "\n";
  }
  return 0;
}
