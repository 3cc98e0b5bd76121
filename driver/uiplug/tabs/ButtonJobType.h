// The job type set-up button of the Basic tab: it opens the dialog its
// action names, as a job-type dialog while the job type stands at the
// sample or secure print that the driver's customisation or the printer's
// configuration makes the default.
#pragma once

#include <string>

#include "tabs/GraphicsControls.h"

namespace Kvpf {

class CButton_JobType : public CButton_DOT {
 public:
  using CButton_DOT::CButton_DOT;
  void OpenActionDialog(const std::string& dialogName) override;
};

}  // namespace Kvpf
