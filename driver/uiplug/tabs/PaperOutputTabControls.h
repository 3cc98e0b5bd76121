// The feature-specific controls of the paper and output tab: the paper and
// finishing summaries with the button that opens the paper menu over its
// summary, the finisher pictures, the output bin's description and the
// form name and folder boxes. Made by the control creator by layout name.
#pragma once

#include "Button.h"
#include "FinisherSummaryBitmap.h"
#include "FinishingSummary.h"
#include "FormControls.h"
#include "PaperSummary.h"
#include "StaticTextOutputBin.h"

namespace Kvpf {

// The paper button: opens the paper menu over its summary as the summary
// button of the control framework does.
class CButton_SelectPaper : public CButtonSummary {
 public:
  using CButtonSummary::CButtonSummary;
};

}  // namespace Kvpf
