// The installer's device set-up pages for the IP address, the fax line and
// the WPS guide, with the confirmation and completion pages, shown with the
// sample printer's lists and settings and pictured in the gallery.
#pragma once

#include <filesystem>

#include "pal/screen_gdi.h"

namespace mainjob {

// False when a page cannot be pictured or the sample replies cannot be read.
bool AddDeviceSettingsPictures(pal::ui::Gallery& gallery, const std::filesystem::path& samples);

}  // namespace mainjob
