// The job-type check that the tabs' OK and Apply run and the base tab runs
// once more with the opening messages: a job type whose required entries
// are missing shows its numbered message and opens its dialog with the
// focus on the missing entry.
#pragma once

#include <string>

#include "PropSheet.h"
#include "features/FeatureHelpers.h"
#include "model/DataMgr.h"

namespace Kvpf {

// True when the feature reads exactly that option; a feature the data
// manager cannot read never equals anything, not even the empty option.
inline bool IsFeatureValue(IDataMgr& data, const std::string& feature, const std::string& option) {
  return IsCurrentOption(&data, feature, option);
}
// The feature's current option; empty when the data manager cannot read it.
std::string ReadOption(IDataMgr& data, const char* feature);
// The string libraries of the layout's "String" node, which constraint
// messages are built with; empty when the layout names none.
std::u16string StringLibraries(IDataMgr& data);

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

}  // namespace Kvpf
