// What the main setting tabs share: the shift by which controls move up on
// models without finisher, the previous-settings favourite that Apply
// writes, and the start of the bidirectional-communication program. The
// test whether a setting stands at an option and the job-type check that OK
// and Apply run come with the display objects (JobTypeCheck.h).
#pragma once

#include <string>

#include "JobTypeCheck.h"
#include "PropSheet.h"
#include "features/FeatureHelpers.h"
#include "model/DataMgr.h"

namespace Kvpf {

class CCtrlBase;

// The same through the control's data manager.
bool IsDspFeatureValue(CCtrlBase& control, const std::string& feature, const std::string& option);

// True when the job prints in black and white: `ColorSwitch` is `Mono` or
// `OutputColor` is `Gray`.
inline bool IsMonochromeOutput(IDataMgr& data) {
  return IsFeatureValue(data, "ColorSwitch", "Mono") || IsFeatureValue(data, "OutputColor", "Gray");
}

// The display name of a feature; empty when it has none.
std::u16string FeatureDisplayName(IDataMgr& data, const char* feature);

// The shift of controls on models without finisher: quarters of the dialog
// font's character width, eighths of its height.
struct LayoutShift {
  LONG cx = 0;
  LONG cy = 0;
};
// True (and the vertical shift from string 352501) when the model takes the
// plain layout; the shift is zeroed first in every case.
bool GetNoFinisherShift(IDataMgr& data, LayoutShift& shift);
inline constexpr UINT kNoFinisherShiftText = 352501;

// Stores the current settings as the favourite "Previous" (never for a PS
// driver nor in a protected browser process). Features the description
// marks "*Security: Encrypt" are left out.
void SavePreviousSettings(IDataMgr& data);

// Writes the settings of the bidirectional-communication program and
// starts it, when the model names one.
class CBidiADCInitializer {
 public:
  explicit CBidiADCInitializer(IDataMgr& data) : data_(data) {}
  virtual ~CBidiADCInitializer() = default;
  // True when the program was found and started.
  bool Run();

 private:
  IDataMgr& data_;
};

}  // namespace Kvpf
