#include "job/JobOrientation.h"

namespace Kvpf {

int JobOrientationCode(const FeatureValueReader& read) {
  std::string multiple, orientation, value;
  const bool has_multiple = read("MultipleUp", multiple);
  const bool has_orientation = read("Orientation", orientation);
  // N-up of 2, 6, 8 or 32 pages turns the sheet against the pages.
  int rotation_class = 0;
  if (has_multiple)
    rotation_class = (multiple == "None" || multiple == "4Up" || multiple == "9Up" || multiple == "16Up") ? 1 : 2;
  std::string sheet;
  if (has_orientation && rotation_class != 0)
    sheet = ((orientation == "Portrait" && rotation_class == 1) || (orientation == "Landscape" && rotation_class == 2))
                ? "Portrait"
                : "Landscape";
  int code = kOrientationUnknown;
  if (read("BookletLayout", value) && value == "On") {
    std::string base;
    if (multiple == "None") {
      if (!has_orientation) return kOrientationUnknown;
      base = orientation;
    } else {
      if (sheet.empty()) return kOrientationUnknown;
      base = sheet;
    }
    if (read("BindEdge", value)) {
      if (value == "LeftTop")
        code = base == "Portrait"    ? kOrientationLandscape
               : base == "Landscape" ? kOrientationRotatedPortrait
                                     : kOrientationUnknown;
      if (value == "RightBottom")
        code = base == "Portrait"    ? kOrientationRotatedLandscape
               : base == "Landscape" ? kOrientationPortrait
                                     : kOrientationUnknown;
    }
  } else {
    const std::string& basis = multiple == "None" ? orientation : sheet;
    code = basis == "Portrait"    ? kOrientationPortrait
           : basis == "Landscape" ? kOrientationLandscape
                                  : kOrientationUnknown;
  }
  std::string rotation;
  if (code != kOrientationUnknown && has_orientation && read("ImageRotation", rotation) &&
      (rotation == orientation || (rotation == "All" && (orientation == "Portrait" || orientation == "Landscape")))) {
    // Turned half way round: portrait and rotated portrait change places,
    // as do landscape and rotated landscape.
    code = code == kOrientationPortrait          ? kOrientationRotatedPortrait
           : code == kOrientationRotatedPortrait ? kOrientationPortrait
           : code == kOrientationLandscape       ? kOrientationRotatedLandscape
                                                 : kOrientationLandscape;
  }
  return code;
}

const char* JobOrientationName(int code) {
  static constexpr const char* kNames[] = {"PORTRAIT", "ROTATEDPORTRAIT", "LANDSCAPE", "ROTATEDLANDSCAPE"};
  return code >= 1 && code <= 4 ? kNames[code - 1] : nullptr;
}

}  // namespace Kvpf
