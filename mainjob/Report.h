// The main job's report: a few lines per step on the terminal, each step's
// full listing in a file of the job's output folder.
#pragma once

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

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

// A listing's line that says a step, or a part of it, was not run: the word
// "skipped", as the network steps say where the host gives them no network
// of their own.
bool SaysASkip(const std::string& line);
// A listing's line that says the step could not do something: a word
// "failed" or "cannot" (not a part of a file name such as
// page-installation-failed.png), on a line that is no skip.
bool SaysAFailure(const std::string& line);

// The numbers of the steps whose listing said something failed, in order.
const std::vector<int>& FailedSteps();
// The numbers of the steps whose listing said something was skipped.
const std::vector<int>& SkippedSteps();
// The number of the last step that began (0 before the first).
int LastStep();
// The code of the step under way found it went wrong: unless the step's
// listing says it was skipped, the report says the step failed and the step
// counts as failed.
void FailStep();

// While it lives, what step `number` prints on the standard output (and what
// the programs it starts print there) goes to the listing file `name` in the
// output folder. At its end the report shows the step's number, the listing's
// lines that `report` picks and the listing's place; a listing the report
// shows whole is not kept. A line that says a failure or a skip is always
// shown, and a failure marks the step as failed (see FailedSteps).
class StepListing {
 public:
  StepListing(int number, const char* name, ReportLines report);
  ~StepListing();
  StepListing(const StepListing&) = delete;
  StepListing& operator=(const StepListing&) = delete;

 private:
  friend void FailStep();
  int number_;
  bool fail_ = false;
  int saved_ = -1;
  std::string path_;
  ReportLines report_;
};

}  // namespace mainjob
