// The watermark of a PostScript job: at the start of every page up to three
// fragments of PostScript are inserted into the job - the background at the
// end of the page set-up, the foreground before the page is shown, and on
// the first page a procedure "DrawWatermark" at the end of the document
// set-up that later pages call by name. The drawing itself comes from the
// watermark painter through the Mini-GDI PostScript driver.
#pragma once

#include <string>

#include "WatermarkPageGeometry.h"

namespace Kvpf {

namespace wm_job {

// Injection points of the PostScript core.
inline constexpr WORD kEndOfDocumentSetup = 17;
inline constexpr WORD kEndOfPageSetup = 102;
inline constexpr WORD kBeforeShowPage = 105;

void MakePageSetupWatermark(const WatermarkPageContext& c, std::string& out);
void MakeWatermarkProcedure(const WatermarkPageContext& c, std::string& out);
void MakeShowPageWatermark(const WatermarkPageContext& c, std::string& out);

// One drawing of the watermark as PostScript in the page frame;
// page size and rectangle in micrometres. Empty when no printer context can
// be made or the manager is none of the core's.
std::string RenderWatermark(CWMJobGenerator<CDeviceModelMgr>* generator, IDeviceModelMgr* manager,
                            MeasuredSize page, MeasuredRect rect, HANDLE printer, DEVMODEW* devmode);

}  // namespace wm_job

}  // namespace Kvpf
