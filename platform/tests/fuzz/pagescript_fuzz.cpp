// Fuzz entry for the page-script reader: any bytes as a script. A script that
// reads must read the same way again, and a refused one must say where.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "pal/errors.h"
#include "pal/printhost.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  pal::printcore::PageScript script;
  std::string message;
  if (!pal::printcore::ParsePageScript(text, &script, &message)) {
    if (message.empty() || GetLastError() != ERROR_INVALID_PARAMETER) std::abort();
    return 0;
  }
  pal::printcore::PageScript again;
  if (!pal::printcore::ParsePageScript(text, &again, &message) || again.commands.size() != script.commands.size())
    std::abort();
  for (const auto& c : script.commands)
    if (c.line <= 0) std::abort();
  return 0;
}
