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

}  // namespace wm_job

}  // namespace Kvpf
