// What other areas of the layer ask of the service control manager.
#pragma once

#include <string_view>

namespace pal::services {

// Whether the named service runs; a service the manager does not know counts
// as running, so an area whose service nobody scripted keeps answering.
bool ServiceAnswers(std::u16string_view name);

}  // namespace pal::services
