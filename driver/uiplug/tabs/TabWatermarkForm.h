// The watermark and form tab: the watermark list with its buttons, the
// preview and the form overlay. Arriving on it brings the watermark
// settings in line with the watermark lists first; it is published as open
// while it is the active page.
#pragma once

#include "DspTab.h"

namespace Kvpf {

class CTabWatermarkForm : public CDspTab {
 public:
  static constexpr const char* kOpenState = "IsOpenWatermarkFormTab";
  using CDspTab::CDspTab;
  LRESULT OnSetActive(CMsgInfo& msg) override;
  LRESULT OnKillActive(CMsgInfo& msg) override;
};

}  // namespace Kvpf
