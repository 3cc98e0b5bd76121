// Test fixture: the head every job of the sample printer carries, up to the
// job-start command.
#pragma once

#include <cstdio>
#include <string>

#include "pal/system.h"

namespace engine_test {

// The second banner line names the system the job was made on.
inline std::string BannerLine2() {
  OSVERSIONINFOW os{};
  os.dwOSVersionInfoSize = sizeof os;
  GetVersionExW(&os);
  char line[64];
  std::snprintf(line, sizeof line, "%%WINNT-%x.%x,QDVDRV-61201.1%%\n", static_cast<unsigned>(os.dwMajorVersion),
                static_cast<unsigned>(os.dwMinorVersion));
  return line;
}

// The driver core's job-language header for the sample model, then the two
// banner lines. The plug-in's device model answers no feature value yet, so
// the header takes no page-description kind from it and enters the default
// language.
inline std::string SampleJobHead() {
  return "\x1B%-12345X@PJL SET STRINGCODESET=CP1252\r\n"
         "@PJL JOB MODE=PRINTER\r\n"
         "@PJL SET JOBATTR=\"@NLPP=1\"\r\n"
         "@PJL SET RENDERMODE=GRAYSCALE\r\n"
         "@PJL SET JOBATTR=\"@LUNA=user\"\r\n"
         "@PJL COMMENT KVJOBINFO VERSION=1.5.0\r\n"
         "@PJL COMMENT KVJOBINFO BEGIN\r\n"
         "@PJL COMMENT KVJOBINFO END\r\n"
         "@PJL ENTER LANGUAGE=POSTSCRIPT\r\n"
         "%KVQDV-1.9.0%\n" +
         BannerLine2();
}

}  // namespace engine_test
