// The installer's printer discovery page in its two faces, with the wait
// box, the community dialog and the printer-address dialog over it, shown
// with the sample media's printers and pictured in the gallery.
#pragma once

#include <filesystem>

#include "pal/screen_gdi.h"

namespace mainjob {

// False when a window does not come or cannot be pictured.
bool AddDiscoveryPictures(pal::ui::Gallery& gallery, const std::filesystem::path& samples);

}  // namespace mainjob
