// The Basic tab's zoom and paper controls of QDV models: the application
// zoom check box, which starts the zoom at 100 % in its value box; the
// value box, read-only while the zoom is off and nothing lays the pages
// out, whose every accepted value goes through the poster check; and the
// paper-size and poster-mode combos, whose changes go through it as well.
// Also the Heron copies box, which centres its text vertically.
#pragma once

#include <memory>
#include <string>

#include "CheckBox.h"
#include "ComboBox.h"
#include "EditBox.h"
#include "PosterControls.h"
#include "SamplePrintControls.h"
#include "tabs/ComboBoxPaperSize.h"

namespace Kvpf {

// The zoom value cannot be typed while either holds: the zoom is off and
// neither pages per sheet nor a page layout is chosen; the zoom is off and a
// poster is chosen.
bool IsZoomOffWithoutLayout(IDataMgr& data);
bool IsZoomOffWithPoster(IDataMgr& data);

class CEditBox_ApplicationZoom : public CEditBox_Value {
 public:
  using CEditBox_Value::CEditBox_Value;
  void ApplyState(int bits, bool valueChanged) override;
  LRESULT OnKillFocus(CMsgInfo& msg) override;
  // Any text while the zoom is off.
  bool IsInvalidText(std::u16string& text) override;
};

class CCheckBox_ApplicationZoom : public CCheckBox {
 public:
  using CCheckBox::CCheckBox;
  LRESULT OnCommand(CMsgInfo& msg) override;
};

// The paper-size combos keep the custom-size names of their base.
class CComboBox_PaperSizeQDV : public CComboBox_PaperSize {
 public:
  using CComboBox_PaperSize::CComboBox_PaperSize;
  bool Initialize(CToolTip* toolTip) override;

 private:
  std::unique_ptr<CCstHandler_Poster> handler_;
};

class CIconicComboBox_PosterMode : public CIconicComboBox {
 public:
  using CIconicComboBox::CIconicComboBox;
  bool Initialize(CToolTip* toolTip) override;

 private:
  std::unique_ptr<CCstHandler_Poster> handler_;
};

// The Heron copies box checks its text only when it loses the focus.
class CSpinEditBox_Copies_Heron : public CSpinEditBox_Copies {
 public:
  using CSpinEditBox_Copies::CSpinEditBox_Copies;
  bool Initialize(CToolTip* toolTip) override;
  LRESULT OnUpdate(CMsgInfo& /*msg*/) override { return 1; }
};

// The formatting rectangle that centres a line of text `textHeight` high
// in `client`.
RECT CenteredTextRect(const RECT& client, int textHeight);

}  // namespace Kvpf
