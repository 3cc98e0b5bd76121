// The layout and watermark tab: pages per side, their order, booklets and
// the watermark. Arriving on it brings the watermark settings in line with
// the watermark lists first.
#pragma once

#include "DspTab.h"

namespace Kvpf {

class CTabLayoutWatermark : public CDspTab {
 public:
  using CDspTab::CDspTab;
  LRESULT OnSetActive(CMsgInfo& msg) override;
};

}  // namespace Kvpf
