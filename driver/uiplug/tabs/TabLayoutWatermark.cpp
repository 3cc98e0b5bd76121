#include "TabLayoutWatermark.h"

#include "WatermarkSelection.h"

namespace Kvpf {

LRESULT CTabLayoutWatermark::OnSetActive(CMsgInfo& msg) {
  CheckSelectedWatermark(GetDataMgr(), GetWindow());
  SyncWatermarkPreviewSettings(GetDataMgr());
  return CDspTab::OnSetActive(msg);
}

}  // namespace Kvpf
