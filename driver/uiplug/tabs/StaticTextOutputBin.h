// Kvpf::CStaticText_OutputBin: the output bin of the Tray/Output tab as a
// description text. At every refresh it also puts "OutputBin" to the bin
// the finisher and tray rules require, when that differs.
#pragma once

#include <memory>

#include "StaticText.h"
#include "constraints/CstHandlerOutputBin.h"

namespace Kvpf {

class CStaticText_OutputBin : public CStaticTextDescription {
 public:
  using CStaticTextDescription::CStaticTextDescription;
  bool Initialize(CToolTip* toolTip) override;
  LRESULT UpdateState(LPARAM arg) override;

  CCstHandler_OutputBin* GetOutputBinHandler() const { return handler_.get(); }

 private:
  std::unique_ptr<CCstHandler_OutputBin> handler_;
};

}  // namespace Kvpf
