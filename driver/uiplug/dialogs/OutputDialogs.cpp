/*
 * Marks the two separator dialogs as open from their initialisation until their objects are
 * destroyed, and adds a few checks that depend on the settings. The separators dialog refuses OK
 * while separators are on but no location is entered.
 */
#include "OutputDialogs.h"

#include "AboutDialog.h"
#include "EditBox.h"
#include "constraints/CstMessage.h"
#include "model/DataMgr.h"

namespace Kvpf {

namespace {

bool Is(IDataMgr& data, const char* feature, const char* option) {
  std::string value;
  return data.GetValue(feature, value) == S_OK && value == option;
}

}  // namespace

// Clearing the state here covers every way of closing, so OnOK and Cancel need not do it.
CDlgSeparatorsCovers::~CDlgSeparatorsCovers() { SetOpenState(kOpenState, false); }

LRESULT CDlgSeparatorsCovers::OnInitDialog(CMsgInfo& msg) {
  SetOpenState(kOpenState, true);
  return CDspDlg::OnInitDialog(msg);
}

LRESULT CDlgSeparatorsCovers::OnOK(CMsgInfo& msg) {
  IDataMgr& data = GetDataMgr();
  if (Is(data, "InsertSeparators", "On")) {
    std::u16string library;
    DWORD id = 0;
    HWND box = nullptr;
    if (data.GetLayoutResource("EDT_D008_SeparatorLocations", "Resource", library, id))
      box = GetDlgItem(GetWindow(), static_cast<int>(id));
    // Zero-filled, so a missing edit box counts as empty text and OK is refused too. Only the
    // first character is tested, so cutting a long entry at 255 characters does no harm.
    WCHAR text[256] = {};
    if (box) GetWindowTextW(box, text, 256);
    if (text[0] == 0) {
      std::u16string libraries;
      if (!data.GetDefaultResourceDll("String", libraries)) libraries.clear();
      CCstMessage_68 message(&data, libraries, GetWindow());
      message.Show();
      if (box) SetFocus(box);
      return 1;
    }
  }
  return CDspDlg::OnOK(msg);
}

CDlgTransparencySeparators::~CDlgTransparencySeparators() { SetOpenState(kOpenState, false); }

LRESULT CDlgTransparencySeparators::OnInitDialog(CMsgInfo& msg) {
  SetOpenState(kOpenState, true);
  return CDspDlg::OnInitDialog(msg);
}

bool CDlgTransparencySeparators::IsUseToolTip() {
  return Is(GetDataMgr(), "PDLKind", "QDV") || CDspDlg::IsUseToolTip();
}

LRESULT CDlgAbout::InitControls(CMsgInfo& msg) {
  if (Is(GetDataMgr(), "pfsst_NewCI", "On"))
    if (HWND frame = GetDlgItem(GetWindow(), kAboutOldDesignItem)) ShowWindow(frame, SW_HIDE);
  return CDspDlg::InitControls(msg);
}

}  // namespace Kvpf
