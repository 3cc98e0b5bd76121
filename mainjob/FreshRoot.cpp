#include "FreshRoot.h"

#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "pal/root.h"

namespace mainjob {
namespace fs = std::filesystem;

namespace {

// The mark of a root the job began empty. It holds the layer's settings file
// as the root had it before the job's first run: the settings a user gave
// the machine stay, those the steps wrote go with the run.
constexpr const char* kMark = "orbel-mainjob.root";
constexpr const char* kSettings = "pal.conf";

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

// The earlier run's gallery (a folder with its picture list) and listings.
void ClearOutput(const fs::path& output) {
  std::error_code ec;
  if (fs::exists(output / "ui" / "pictures.txt", ec)) fs::remove_all(output / "ui", ec);
  for (const fs::directory_entry& entry : fs::directory_iterator(output, ec)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file(ec) && name.starts_with("step") && name.ends_with(".txt")) fs::remove(entry.path(), ec);
  }
}

}  // namespace

std::string MakeRootFresh(const fs::path& root, const fs::path& output) {
  ClearOutput(output);
  std::error_code ec;
  fs::create_directories(root, ec);
  std::vector<fs::path> entries;
  for (const fs::directory_entry& entry : fs::directory_iterator(root, ec)) entries.push_back(entry.path());
  if (ec) return "cannot be read (" + ec.message() + ")";
  std::string result = "fresh";
  std::string settings;
  if (fs::exists(root / kMark, ec)) {
    settings = ReadFile(root / kMark);
    for (const fs::path& entry : entries) {
      if (entry.filename() == kMark) continue;
      fs::remove_all(entry, ec);
      if (ec) return "cannot be cleared of the earlier run (" + entry.string() + ": " + ec.message() + ")";
    }
    result = "cleared what an earlier run of the job left";
  } else {
    for (const fs::path& entry : entries)
      if (entry.filename() != kSettings)
        return "holds files the job did not make: used as it stands, so the report may differ from a fresh root's";
    settings = ReadFile(root / kSettings);
    if (!WriteFile(root / kMark, settings)) return "cannot be marked as the job's own: used as it stands";
  }
  if (!settings.empty() && !WriteFile(root / kSettings, settings)) return "its settings cannot be written back";
  pal::ResetRoot();
  return result;
}

}  // namespace mainjob
