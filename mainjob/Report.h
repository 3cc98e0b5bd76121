// The main job's report: a few lines per step on the terminal, each step's
// full listing in a file of the job's output folder.
#pragma once

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>

namespace mainjob {

// The folder the job writes its files to (created on first use).
void SetOutputFolder(const std::filesystem::path& folder);
const std::filesystem::path& OutputFolder();

// Which lines of a step's listing the report shows.
using ReportLines = std::function<bool(const std::string& line)>;
// The lines that start with one of `prefixes`.
ReportLines LinesStartingWith(std::initializer_list<const char*> prefixes);
// A step's own lines: its title and the lines indented once (two spaces),
// without the lists below them.
ReportLines OutlineLines();

// While it lives, what step `number` prints on the standard output (and what
// the programs it starts print there) goes to the listing file `name` in the
// output folder. At its end the report shows the step's number, the listing's
// lines that `report` picks and the listing's place; a listing the report
// shows whole is not kept.
class StepListing {
 public:
  StepListing(int number, const char* name, ReportLines report);
  ~StepListing();
  StepListing(const StepListing&) = delete;
  StepListing& operator=(const StepListing&) = delete;

 private:
  int number_;
  int saved_ = -1;
  std::string path_;
  ReportLines report_;
};

}  // namespace mainjob
