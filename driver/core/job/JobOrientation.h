// The orientation a job reports in its job-information lines: the sheet's
// orientation as the pages come out (N-up turns the sheet, a booklet folds
// it along its binding edge, image rotation turns it half way round).
#pragma once

#include <functional>
#include <string>

namespace Kvpf {

inline constexpr int kOrientationUnknown = 0;
inline constexpr int kOrientationPortrait = 1;
inline constexpr int kOrientationRotatedPortrait = 2;
inline constexpr int kOrientationLandscape = 3;
inline constexpr int kOrientationRotatedLandscape = 4;

// Reads a feature's current option; false when it cannot be read.
using FeatureValueReader = std::function<bool(const std::string& feature, std::string& value)>;

// The orientation code (1 to 4) of the job's settings, 0 when they do not
// decide one.
int JobOrientationCode(const FeatureValueReader& read);
// "PORTRAIT", "ROTATEDPORTRAIT", "LANDSCAPE", "ROTATEDLANDSCAPE"; null for
// any other code.
const char* JobOrientationName(int code);

}  // namespace Kvpf
