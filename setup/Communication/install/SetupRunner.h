// The toolbox of the software installation: run a program hidden and wait
// for it, make a unique temporary folder, copy and delete folders, resolve
// paths, and turn a program's result (a number in a file, an INI value, an
// exit code) into success, failure and a restart need.
#pragma once

#include <span>
#include <string>

#include "pal/types.h"

// One row of a result table: the value a program leaves and whether Windows
// must then be restarted (1).
struct ResultPair {
  INT value;
  INT restart;
};
using ResultTable = std::span<const ResultPair>;

// The tables of the result sources. A lookup answers the position of the
// matching pair as 0, 2, 4 or 6; positions 0 and 2 are success, 4 and 6
// failure, -1 no answer.
extern const ResultPair kNumberFileResults[4];
extern const ResultPair kSetupLogIniResults[4];
extern const ResultPair kResultTxtIniResults[4];
extern const ResultPair kExitCodeResults[2];
constexpr INT kNoResult = -1;
inline bool IsSuccessPosition(INT position) { return position == 0 || position == 2; }

class CSetupRunner {
 public:
  // Refuses empty parameters.
  BOOL Run(const std::u16string& program, const std::u16string& parameters, BOOL wait);
  // Starts the program hidden with its parameters, which may be none; with
  // `wait` waits for its end and keeps its whole exit code.
  BOOL RunProgram(const std::u16string& program, const std::u16string& parameters, BOOL wait);
  // base + "\_TEMP" + the GUID's first three fields in "%d"; the user's
  // temporary folder when base is empty. The folder is not made here.
  std::u16string MakeUniqueTempFolder(const std::u16string& base);
  BOOL CopyFolder(const std::u16string& source, const std::u16string& destination);
  BOOL DeletePath(const std::u16string& path, BOOL isFolder);
  BOOL FullPath(const std::u16string& path, std::u16string* full);
  static BOOL CombinePath(const std::u16string& base, const std::u16string& relative, std::u16string* combined);

  INT ReadResultNumber(const std::u16string& file, ResultTable table);
  INT ReadResultIni(const std::u16string& file, const std::u16string& section, const std::u16string& key,
                    ResultTable table);
  INT ReadExitCodeResult();

  INT resultRestart = 0;
  // The Windows error number of the last failed step, or the last wait's
  // result.
  INT lastError = 0;
  INT exitCode = 2401;

 private:
  INT Lookup(INT value, ResultTable table);
  BOOL Fail();
};
