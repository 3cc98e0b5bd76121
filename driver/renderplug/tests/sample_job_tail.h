// Test support: the tail of a sample job, the job-information lines between
// the exit sequence and the end of job, as the printer receives them.
#pragma once

#include <string>

namespace engine_test {

// `colour` is the job's colour mode; `page_lines` the number of page entries
// (one per page set-up, each a monochrome A4 page sent with its size code
// with the tray left to the printer); `pages` the logical pages.
inline std::string SampleJobTail(const std::string& colour, int pages, int page_lines) {
  std::string lines[] = {"VERSION=1.5.0", "BEGIN", "PDLTYPE=PDL[OLOREN]:VERSION[1.9.0]", "JOBTYPE=PRINT",
                         "STOREDJOBTYPE=IMMEDIATE", "JOBCOPIES=1", "PAGECOPIES=1", "DUPLEXTYPE=SIMPLEX",
                         "COLORMODE=" + colour, "NUP=1", "POSTER=1", "BOOKLETTYPE=TYPE[NOBOOKLET]", "PAGEORDER=1TON",
                         "STAPLE=ON", "PUNCH=ON", "SLIPSHEET=NOSLIPSHEET", "TONERSAVE=OFF"};
  std::string tail = "\x1B%-12345X";
  auto line = [&](const std::string& item) { tail += "@PJL COMMENT KVJOBINFO " + item + "\n"; };
  for (const auto& item : lines) line(item);
  if (page_lines) line("PHYSICALPAGES=" + std::to_string(page_lines));
  line("LOGICALPAGES=" + std::to_string(pages));
  line("ESTIMATEDSHEETS=" + std::to_string(page_lines));
  if (page_lines) {
    line("PAGEINFOBEGIN");
    for (int i = 0; i < page_lines; ++i)
      line("PAGEINFO=SIZE[210.0X297.0]:MODE[MONOCHROME]:INTRAY[32768]:DUPLEX[SIMPLEX]");
    line("PAGEINFOEND");
  }
  line("WM=OFF");
  line("END");
  return tail + "@PJL EOJ\n";
}

}  // namespace engine_test
