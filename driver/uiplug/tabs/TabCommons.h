// What the main setting tabs share: the test whether a setting stands at an
// option, the shift by which controls move up on models without finisher,
// the job-type check that OK and Apply run (and the job-type dialog it
// points the user to), the previous-settings favourite that Apply writes,
// and the start of the bidirectional-communication program.
#pragma once

#include <string>

#include "PropSheet.h"
#include "features/FeatureHelpers.h"
#include "model/DataMgr.h"

namespace Kvpf {

class CCtrlBase;

// True when the feature reads exactly that option; a feature the data
// manager cannot read never equals anything, not even the empty option.
inline bool IsFeatureValue(IDataMgr& data, const std::string& feature, const std::string& option) {
  return IsCurrentOption(&data, feature, option);
}
// The same through the control's data manager.
bool IsDspFeatureValue(CCtrlBase& control, const std::string& feature, const std::string& option);
// The string libraries of the layout's "String" node, which constraint
// messages are built with; empty when the layout names none.
std::u16string StringLibraries(IDataMgr& data);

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

// True when the job type's required entries are present. Otherwise the
// numbered message has been shown, the job-type dialog has been run with
// the focus on the missing entry, and the answer is false.
bool ValidateJobType(IDataMgr& data, CSystemUIInfo& uiInfo, HWND parent);
// The job type is the sample or secure print that the driver's
// customisation or the printer's configuration file makes the default,
// and it stands at it.
bool IsJobTypeDefaultInForce(IDataMgr& data);
// Runs the job-type dialog modally with the first focus on `focus`.
void OpenJobTypeDialog(IDataMgr& data, CSystemUIInfo& uiInfo, HWND parent, const std::string& dialog,
                       const std::string& focus);
// The label of the document-name message of a mailbox job.
inline constexpr UINT kRetrieveDocNameText = 12300;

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
