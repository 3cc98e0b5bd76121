// The resource compiler of the layer: reads a resource script (a subset of
// the Windows resource language) and builds the resource table that
// platform/src/resources reads at run time.
//
// Supported: #define/#undef/#include/#if(n)def/#if/#elif/#else/#endif and
// #pragma (ignored); LANGUAGE; STRINGTABLE; DIALOG/DIALOGEX with CONTROL and
// the common control statements; MENU; BITMAP, ICON and user-defined types
// from files or inline data; RCDATA; VERSIONINFO.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace palrc {

struct ResId {
  bool is_name = false;
  std::uint16_t id = 0;
  std::u16string name;  // upper case
};

struct Resource {
  ResId type;
  ResId name;
  std::uint16_t language = 0;
  std::vector<std::uint8_t> data;
};

// Reads a file named by the script (an #include or a resource file), relative
// to the script's folder or an include folder; nullopt when it is missing.
// `resolved` receives the path that was read (for dependency lists).
using FileReader = std::function<std::optional<std::string>(const std::string& name, std::string* resolved)>;

struct CompileResult {
  bool ok = false;
  std::string error;  // "line N: ..." when !ok
  std::vector<Resource> resources;
  std::vector<std::string> files;  // every file read
};

CompileResult Compile(std::string_view script, const FileReader& read, std::uint16_t default_language = 0x0409);

// The table in the layout of platform/src/resources/resource_format.h.
std::vector<std::uint8_t> BuildTable(const std::vector<Resource>& resources);

}  // namespace palrc
