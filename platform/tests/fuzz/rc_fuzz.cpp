// Fuzz entry of the resource compiler: any script gives a table or a clear
// error. The compiler is a build tool outside libpal, so its source is
// compiled in here.
#include <cstdint>
#include <string>
#include <string_view>

#include "../../tools/palrc/rc_compiler.cpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view script(reinterpret_cast<const char*>(data), size);
  // Files named by the script: a small header of ids, a bitmap and an icon
  // whose bytes come from the input itself.
  palrc::FileReader read = [&](const std::string& name, std::string* resolved) -> std::optional<std::string> {
    *resolved = name;
    if (name == "ids.h") return std::string("#define IDS_A 1\n#define IDD_B 2\n");
    if (name == "self.bin") return std::string(script);
    if (name == "a.bmp") return std::string("BM") + std::string(12, '\0') + std::string(script.substr(0, 64));
    if (name == "a.ico") return std::string(script.substr(0, 256));
    return std::nullopt;
  };
  palrc::CompileResult r = palrc::Compile(script, read);
  if (r.ok) {
    std::vector<std::uint8_t> table = palrc::BuildTable(r.resources);
    if (table.size() < 16) __builtin_trap();
  } else if (r.error.empty()) {
    __builtin_trap();
  }
  return 0;
}
