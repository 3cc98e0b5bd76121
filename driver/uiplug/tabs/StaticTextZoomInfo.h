// Kvpf::CStaticText_ZoomInfo_AdvancePaperSelection: tells on which paper and
// at what zoom the document prints. Plain models show the zoom that fits the
// document's paper to the output paper; QDV models name the document's
// paper (and the output paper when it differs) before the zoom. With pages
// per sheet or a booklet the zoom gives way to a note. The tool tip shows
// the same text.
#pragma once

#include <string>

#include "StaticText.h"

namespace Kvpf {

// Strings of the model's library: the joint before the output paper, the
// note shown instead of a zoom, and the zoom's format (one "%d").
inline constexpr UINT kOutputPaperJoint = 13500;
inline constexpr UINT kNoSingleZoomText = 13501;
inline constexpr UINT kZoomFormat = 13502;

class CStaticText_ZoomInfo_AdvancePaperSelection : public CStaticText {
 public:
  using CStaticText::CStaticText;

  LRESULT UpdateState(LPARAM arg) override;
  LRESULT OnGetToolTipText(CMsgInfo& msg) override;
  bool IsUseToolTip() override;
  std::u16string GetDisplayText() override { return zoomText_; }

  // The text for the current settings; empty when a paper cannot be read.
  std::u16string BuildText();

 private:
  std::u16string BuildPlainText();
  std::u16string BuildQdvText();
  bool IsQdv();

  std::u16string zoomText_;
};

// A paper's display name up to its first "(", without the blanks before it.
std::u16string ShortPaperName(const std::u16string& name);

}  // namespace Kvpf
