/*
 * Does its own watermark work before the base class activates the page, so the base already meets
 * matching settings and the open state.
 */
#include "TabWatermarkForm.h"

#include "WatermarkSelection.h"

namespace Kvpf {

LRESULT CTabWatermarkForm::OnSetActive(CMsgInfo& msg) {
  CheckSelectedWatermark(GetDataMgr(), GetWindow());
  SyncWatermarkPreviewSettings(GetDataMgr());
  SetOpenState(kOpenState, true);
  return CDspTab::OnSetActive(msg);
}

LRESULT CTabWatermarkForm::OnKillActive(CMsgInfo& msg) { return KillActiveEndingOpenState(msg, kOpenState); }

}  // namespace Kvpf
