#include "Report.h"

#include <cstdio>
#include <fstream>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace mainjob {
namespace {

std::filesystem::path& Folder() {
  static std::filesystem::path folder = "mainjob-output";
  return folder;
}

}  // namespace

void SetOutputFolder(const std::filesystem::path& folder) { Folder() = folder; }

const std::filesystem::path& OutputFolder() {
  std::error_code ec;
  std::filesystem::create_directories(Folder(), ec);
  return Folder();
}

ReportLines LinesStartingWith(std::initializer_list<const char*> prefixes) {
  return [list = std::vector<std::string>(prefixes.begin(), prefixes.end())](const std::string& line) {
    for (const std::string& p : list)
      if (line.starts_with(p)) return true;
    return false;
  };
}

ReportLines OutlineLines() {
  return [](const std::string& line) {
    return !line.empty() && (line[0] != ' ' || (line.size() > 2 && line[1] == ' ' && line[2] != ' '));
  };
}

StepListing::StepListing(int number, const char* name, ReportLines report)
    : number_(number), report_(std::move(report)) {
  path_ = (OutputFolder() / name).string();
  std::fflush(stdout);
  const int file = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (file < 0) {
    std::printf("%d. (the listing %s cannot be written: it follows here)\n", number_, path_.c_str());
    path_.clear();
    return;
  }
  saved_ = ::dup(STDOUT_FILENO);
  ::dup2(file, STDOUT_FILENO);
  ::close(file);
}

StepListing::~StepListing() {
  if (saved_ < 0) return;
  std::fflush(stdout);
  ::dup2(saved_, STDOUT_FILENO);
  ::close(saved_);
  std::ifstream listing(path_);
  bool first = true, whole = true;
  for (std::string line; std::getline(listing, line);) {
    if (!report_ || !report_(line)) {
      whole = false;
      continue;
    }
    if (first)
      std::printf("%d. %s\n", number_, line.c_str());
    else
      std::printf("%s\n", line.c_str());
    first = false;
  }
  listing.close();
  if (first) std::printf("%d. (nothing to report)\n", number_);
  if (whole) {
    std::error_code ec;
    std::filesystem::remove(path_, ec);
  } else {
    std::printf("  listing:      %s\n", path_.c_str());
  }
  std::fflush(stdout);
}

}  // namespace mainjob
