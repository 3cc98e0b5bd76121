// The watermark edit dialog: the watermark being made or changed lives in
// the watermark settings, which the dialog's controls edit and its preview
// draws; OK checks the name and the content, tidies what the kind of
// watermark does not use and stores it as a user watermark.
#pragma once

#include <string>

#include "DspTab.h"

namespace Kvpf {

class CWaterMarkList;

// Open from its construction. It keeps the process's watermark list of its
// printer and remembers the name the watermark had when it opened
// ("wmOldName").
class CDlgEditWatermark : public CDspDlg {
 public:
  static constexpr const char* kOpenState = "IsOpenWatermarkDialog";
  CDlgEditWatermark(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, const std::string& name, bool permission);
  // A dialog left with Cancel ends its open state here: the command's
  // snapshot, taken after construction, would give "True" back.
  ~CDlgEditWatermark() override;
  LRESULT OnInitDialog(CMsgInfo& msg) override;
  LRESULT OnOK(CMsgInfo& msg) override;

  CWaterMarkList* GetWaterMarkList() const { return list_; }

  // The checks of OK in their order; false (the dialog stays) after the
  // message of the first that fails.
  bool CheckBeforeSave();
  // The settings the kind of watermark does not use go back to fixed values.
  void TidyByType();

 private:
  void FocusItem(int id);

  CWaterMarkList* list_ = nullptr;
};

// Dialog items the focus goes to after a refused name and a missing picture.
inline constexpr int kWatermarkNameItem = 41002;
inline constexpr int kWatermarkBitmapItem = 41011;
// The dialog's own strings: the default name and text of a new watermark.
inline constexpr UINT kNewWatermarkName = 21089;
inline constexpr UINT kNewWatermarkText = 21091;
// The message of a watermark the list did not store.
inline constexpr UINT kWatermarkNotSavedCaption = 7500;
inline constexpr UINT kWatermarkNotSavedText = 7501;

}  // namespace Kvpf
