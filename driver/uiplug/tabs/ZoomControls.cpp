/*
 * Connects the zoom controls and the paper and poster lists to the poster check, and centres the
 * text of one copies box. Ticking the zoom check box focuses the value box and stores 100; when
 * the value box loses the focus, its base class deals with the text first and the stored value
 * then goes through CCstPosterChecker. The two combos instead give their display info a
 * CCstHandler_Poster, which the control owns.
 */
#include "ZoomControls.h"

#include "CstPosterChecker.h"
#include "DspInfo.h"
#include "TabCommons.h"
#include "pal/gdi.h"
#include "pal/screen_gdi.h"

namespace Kvpf {

namespace {

constexpr char kZoomValueBox[] = "EDT_T013_SpecifyZoomValue";

}  // namespace

bool IsZoomOffWithoutLayout(IDataMgr& data) {
  return IsFeatureValue(data, "ApplicationZoom", "Off") && IsFeatureValue(data, "MultipleUp", "None") &&
         IsFeatureValue(data, "PageLayout", "None");
}

bool IsZoomOffWithPoster(IDataMgr& data) {
  return IsFeatureValue(data, "ApplicationZoom", "Off") && IsFeatureValue(data, "PageLayout", "Poster");
}

void CEditBox_ApplicationZoom::ApplyState(int bits, bool valueChanged) {
  if (GetCtrlWindow()) SendMessageW(GetCtrlWindow(), EM_SETREADONLY, IsZoomOffWithoutLayout(GetDataMgr()) || IsZoomOffWithPoster(GetDataMgr()) ? 1 : 0, 0);
  CEditBox_Value::ApplyState(bits, valueChanged);
}

bool CEditBox_ApplicationZoom::IsInvalidText(std::u16string& text) {
  if (IsFeatureValue(GetDataMgr(), "ApplicationZoom", "Off")) return false;
  return CEditBox_Value::IsInvalidText(text);
}

LRESULT CEditBox_ApplicationZoom::OnKillFocus(CMsgInfo& msg) {
  const LRESULT result = CEditBox_Value::OnKillFocus(msg);
  if (!result || !ShouldValidate(&msg)) return result;
  // If the base class has left the focus in this box, the edit is not over, and the poster check
  // waits until the box is really left.
  if (GetCtrlWindow() && GetFocus() == GetCtrlWindow()) return result;
  std::string zoom;
  if (GetDataMgr().GetValue("SpecifyZoomValue", zoom) != S_OK) return result;
  CCstPosterChecker checker(GetDataMgr(), GetCtrlWindow());
  if (checker.Check("SpecifyZoomValue", zoom)) {
    // The message's focus changes must not start a second check.
    validating_ = true;
    checker.Apply("SpecifyZoomValue", zoom);
    validating_ = false;
  }
  return result;
}

LRESULT CCheckBox_ApplicationZoom::OnCommand(CMsgInfo& msg) {
  const LRESULT result = CCheckBox::OnCommand(msg);
  // Read after the base class has handled the command, so this is the state that the click
  // produced.
  if (GetCtrlWindow() && SendMessageW(GetCtrlWindow(), BM_GETCHECK, 0, 0) == BST_CHECKED) {
    std::u16string library;
    DWORD id = 0;
    if (GetDataMgr().GetLayoutResource(kZoomValueBox, "Resource", library, id) && GetDialog())
      if (HWND box = GetDlgItem(GetDialog(), static_cast<int>(id))) SetFocus(box);
    // Whatever zoom was stored before is replaced, so ticking the box starts again from 100.
    GetDataMgr().SetValue("SpecifyZoomValue", "100");
  }
  return result;
}

bool CComboBox_PaperSizeQDV::Initialize(CToolTip* toolTip) {
  // Existing display info means the work is done. Going on would replace handler_ while that info
  // may still use the old one.
  if (HasDspInfo()) return true;
  if (!CComboBox_PaperSize::Initialize(toolTip)) return false;
  handler_ = std::make_unique<CCstHandler_Poster>(GetDataMgr().GetCstHandler(), GetDataMgr(), GetCtrlWindow());
  // The display info gets a bare pointer; handler_ keeps the ownership and must outlive its use
  // there.
  SetDspInfo(new CDspInfo_PaperSize(GetDataMgr(), handler_.get()));
  return true;
}

bool CIconicComboBox_PosterMode::Initialize(CToolTip* toolTip) {
  if (HasDspInfo()) return true;
  if (!CIconicComboBox::Initialize(toolTip)) return false;
  handler_ = std::make_unique<CCstHandler_Poster>(GetDataMgr().GetCstHandler(), GetDataMgr(), GetCtrlWindow());
  std::string feature;
  ReadLayoutFeature(feature);
  SetDspInfo(CreateDspInfo(GetDataMgr(), feature, handler_.get()));
  return true;
}

RECT CenteredTextRect(const RECT& client, int textHeight) {
  RECT rect = client;
  // The same inset is taken off top and bottom. A client from 0 to 20 with text 14 high gives 3 +
  // 0.5, cut to 3, so the rectangle runs from 3 to 17.
  const int inset = static_cast<int>((client.bottom - client.top - textHeight) * 0.5 + 0.5);
  rect.top += inset;
  rect.bottom -= inset;
  return rect;
}

bool CSpinEditBox_Copies_Heron::Initialize(CToolTip* toolTip) {
  if (HWND box = GetCtrlWindow()) {
    RECT client{};
    GetClientRect(box, &client);
    if (HDC dc = GetDC(box)) {
      // WM_GETFONT returns null for a box that uses the system font. Nothing is selected then, old
      // stays null, and the context's own font is measured.
      HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(box, WM_GETFONT, 0, 0)));
      TEXTMETRICW metrics{};
      const bool measured = GetTextMetricsW(dc, &metrics);
      const int height = measured ? MulDiv(metrics.tmHeight, GetDeviceCaps(dc, LOGPIXELSY), 96) : 0;
      if (old) SelectObject(dc, old);
      ReleaseDC(box, dc);
      if (measured) {
        RECT rect = CenteredTextRect(client, height);
        SendMessageW(box, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&rect));
      }
    }
  }
  return CSpinEditBox_Copies::Initialize(toolTip);
}

}  // namespace Kvpf
