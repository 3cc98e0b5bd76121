/*
 * Sends a step's standard output to a listing file, then reads the file back and prints a
 * selection of its lines on the terminal. The StepListing constructor swaps the output descriptor
 * and the destructor restores it, so the listing's lifetime bounds the step. The destructor also
 * judges the step by the words in its lines and by FailStep, and records its number in the lists
 * behind FailedSteps and SkippedSteps. One pointer holds the listing under way, so steps are meant
 * to run one after another.
 */
#include "Report.h"

#include <cstdio>
#include <cstring>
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

StepListing* current = nullptr;
int last_step = 0;

std::vector<int>& Failed() {
  static std::vector<int> failed;
  return failed;
}

std::vector<int>& Skipped() {
  static std::vector<int> skipped;
  return skipped;
}

// Compares with the last entry only, which is enough while a step's notes come together: 3 noted
// twice after 2 gives 2, 3.
void Note(std::vector<int>& steps, int number) {
  if (steps.empty() || steps.back() != number) steps.push_back(number);
}

// Whether `word` stands in `line` as a word of its own.
bool HasWord(const std::string& line, const char* word) {
  const size_t n = std::strlen(word);
  // Goes on after a refused hit: in "unfailed, failed" the first hit follows an "n", the second a
  // space, and the second counts.
  for (size_t at = line.find(word); at != std::string::npos; at = line.find(word, at + 1)) {
    const bool starts = at == 0 || line[at - 1] == ' ';
    const char after = at + n < line.size() ? line[at + n] : ' ';
    if (starts && (after == ' ' || after == ':' || after == ',' || after == '.' || after == ')')) return true;
  }
  return false;
}

}  // namespace

bool SaysASkip(const std::string& line) { return HasWord(line, "skipped"); }

bool SaysAFailure(const std::string& line) {
  // A skip outweighs a failure: "the queue cannot be opened: step skipped" is only a skip.
  return (HasWord(line, "failed") || HasWord(line, "cannot")) && !SaysASkip(line);
}

const std::vector<int>& FailedSteps() { return Failed(); }

const std::vector<int>& SkippedSteps() { return Skipped(); }

int LastStep() { return last_step; }

void FailStep() {
  if (current) current->fail_ = true;
}

void SetOutputFolder(const std::filesystem::path& folder) { Folder() = folder; }

const std::filesystem::path& OutputFolder() {
  std::error_code ec;
  std::filesystem::create_directories(Folder(), ec);
  return Folder();
}

ReportLines LinesStartingWith(std::initializer_list<const char*> prefixes) {
  // The prefixes are copied into the lambda, because the initializer list's array does not outlive
  // the call.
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
  last_step = number;
  current = this;
  path_ = (OutputFolder() / name).string();
  // Text still buffered belongs to the terminal and would otherwise land in the listing.
  std::fflush(stdout);
  const int file = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (file < 0) {
    std::printf("%d. (the listing %s cannot be written: it follows here)\n", number_, path_.c_str());
    path_.clear();
    return;
  }
  // Stays -1 when the file could not be opened, which tells the destructor to leave the output
  // alone.
  saved_ = ::dup(STDOUT_FILENO);
  ::dup2(file, STDOUT_FILENO);
  ::close(file);
}

StepListing::~StepListing() {
  if (current == this) current = nullptr;
  if (saved_ < 0) return;
  std::fflush(stdout);
  ::dup2(saved_, STDOUT_FILENO);
  ::close(saved_);
  std::ifstream listing(path_);
  bool first = true, whole = true, failed = false, skipped = false;
  for (std::string line; std::getline(listing, line);) {
    const bool failure = SaysAFailure(line), skip = SaysASkip(line);
    failed = failed || failure;
    skipped = skipped || skip;
    // One line left out is enough to keep the listing file.
    if (!failure && !skip && (!report_ || !report_(line))) {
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
  // Adds a line only if the listing itself spoke of neither a failure nor a skip.
  if (fail_ && !failed && !skipped) {
    std::printf("  result:       the step failed\n");
    failed = true;
    whole = false;
  }
  if (failed) Note(Failed(), number_);
  if (skipped) Note(Skipped(), number_);
  if (whole) {
    std::error_code ec;
    std::filesystem::remove(path_, ec);
  } else {
    std::printf("  listing:      %s\n", path_.c_str());
  }
  std::fflush(stdout);
}

}  // namespace mainjob
