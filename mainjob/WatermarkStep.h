// The watermark step: the sample model's predefined watermarks drawn side by
// side into one preview picture through the drawing layer's screen driver,
// and the PostScript and PCL XL fragments of one of them as a job at 600 dots
// per inch carries it.
#pragma once

#include <filesystem>
#include <vector>

#include "pal/types.h"

namespace Kvpf {
class CDeviceDescription_PlugIn;
}

namespace mainjob {

// `devmode` is the user's stored DEVMODE with the plug-in's part. Writes
// watermarks-preview.png, watermark-<name>.ps and watermark-<name>.pclxl into
// `output`; false when the watermarks could not be read or drawn.
bool RunWatermarkStep(HANDLE printer, Kvpf::CDeviceDescription_PlugIn* description, std::vector<BYTE> devmode,
                      const std::filesystem::path& output);

}  // namespace mainjob
