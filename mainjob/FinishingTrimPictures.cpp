// The perfect binding tab (TAB_T018_PerfectBinding) and its pages
// (CTAB_C008_BodyFinishingSettings to CTAB_C015_CoverPositionShift), each
// made inside a plain frame as a sheet would hold it, and the tray
// selection (DLG_D066_AdvancedTraySelection), trimmer and square fold
// (DLG_D059_TrimmerSquareFold) and paper navigation (DLG_D081_Navi)
// dialogs, the last on its first and its last step.
#include "FinishingTrimPictures.h"

#include <cstdio>
#include <memory>
#include <string>

#include "DspCreator.h"
#include "FinishingTrimRes.h"
#include "LayoutBinding.h"
#include "PropSheet.h"
#include "Report.h"
#include "pal/controls.h"
#include "pal/paths.h"
#include "pal/screen_gdi.h"
#include "pal/strings.h"

namespace mainjob {

namespace {

using namespace Kvpf;

// The module and `id` belong together: the layout entry fills `id`, and the module returned is the
// one that holds that template. On null, `id` must not be used.
HMODULE TemplateModule(CDataMgr& data, const std::string& name, DWORD& id) {
  std::u16string library;
  if (!data.GetLayoutResource(name, "Resource", library, id)) return nullptr;
  return data.FindResourceModule(library, id, 5, 0);
}

// Returns FALSE for every message, so the dialog manager's default handling applies; the frame
// serves only as the parent of the pages.
INT_PTR FrameProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// Reads at most 126 characters of the title. The buffer begins zeroed, so a window that gives no
// text, a null one included, yields an empty string; the page loop calls this before `add` has
// checked the window.
std::u16string Caption(HWND window) {
  WCHAR title[128] = {};
  GetWindowTextW(window, title, 127);
  return title;
}

}  // namespace

// Returns thirteen when nothing is skipped: nine pages and four dialog pictures. A page or dialog
// that cannot be made is passed over and lowers the count without stopping the rest.
int PictureFinishingTrim(CDataMgr& data, CDeviceModelMgr& mgr, CDeviceDescription_PlugIn* description) {
  LayoutBinding binding(data, mgr, description);
  CSystemUIInfo& ui = binding.ui;
  pal::ui::Gallery gallery(pal::ToWindowsPath(OutputFolder() / "ui"));
  int pictured = 0;
  CDspCreator creator;
  // Shows the window before it is pictured, and counts it only when the gallery took the picture:
  // the comparison adds 1 or 0.
  auto add = [&](HWND window, const std::string& name, const std::u16string& caption) {
    if (!window) return;
    ShowWindow(window, SW_SHOW);
    pictured += gallery.AddWindow(window, pal::ToUtf16(name), caption) != FALSE;
  };

  // The tab and the pages are child windows: each is made inside a plain
  // frame grown to hold it, and made active as the sheet would.
  DWORD id = 0;
  // This template is borrowed as the frame for the pages. Its `id` is used up here, because the
  // loop below overwrites the variable for each page. Without a frame the loop skips every page,
  // while the dialogs further down are still made.
  HMODULE frame_module = TemplateModule(data, "DLG_D090_PrintDetails", id);
  HWND frame = frame_module ? CreateDialogParamW(reinterpret_cast<HINSTANCE>(frame_module), MAKEINTRESOURCEW(id),
                                                 nullptr, &FrameProc, 0)
                            : nullptr;
  // `name` finds the display and its template in the layout and also names the picture; `about`
  // only ends the caption.
  struct Page {
    const char* name;
    const char16_t* about;
  };
  const Page pages[] = {
      {"TAB_T018_PerfectBinding", u"the tab that switches perfect binding on, with warning 118 against 1-sided printing"},
      {"CTAB_C008_BodyFinishingSettings", u"the body and book sizes, the binding edge and the cut with its picture"},
      {"CTAB_C009_CoverSettings", u"the cover paper"},
      {"CTAB_C010_SettingSummary", u"every perfect-binding setting, indented by its rank"},
      {"CTAB_C011_FinishingSizeShift", u"the finishing size shift, reset by a new cut method"},
      {"CTAB_C012_ImagePositionShift", u"the image position shift, reset by a new cut method"},
      {"CTAB_C013_TrimAngleShift", u"the trim angle shifts, reset by a new cut method"},
      {"CTAB_C014_TrimPositionShift", u"the trim position shift, reset by a new cut method"},
      {"CTAB_C015_CoverPositionShift", u"the cover position shift, reset by a new cut method"},
  };
  for (const Page& p : pages) {
    // A name that CreateTab gives no display for is tried as a property page. The display is owned
    // for the whole pass, so it outlives the window that is destroyed at the end of the pass.
    std::unique_ptr<CDspBase> display(creator.CreateTab(ui, data, true, p.name));
    if (!display) display.reset(creator.CreatePropPage(ui, data, true, p.name));
    // The cast of a null pointer is null too, so the one check of `tab` below covers both a
    // missing display and one that is not a CDspTab.
    auto* tab = dynamic_cast<CDspTab*>(display.get());
    HMODULE module = TemplateModule(data, p.name, id);
    if (!tab || !frame || !module) continue;
    // The page gets what a property sheet would give it: the creation parameter points to this
    // record, and the record's lParam carries the display. The display is cast to CDspBasic before
    // it becomes an integer, because a base's address can differ from the derived object's and the
    // integer keeps no type.
    PROPSHEETPAGEW record{};
    record.dwSize = sizeof(record);
    record.hInstance = reinterpret_cast<HINSTANCE>(module);
    record.pszTemplate = MAKEINTRESOURCEW(id);
    record.pfnDlgProc = &DspPageProc;
    record.lParam = reinterpret_cast<LPARAM>(static_cast<CDspBasic*>(tab));
    HWND window = CreateDialogParamW(record.hInstance, record.pszTemplate, frame, &DspPageProc,
                                     reinterpret_cast<LPARAM>(&record));
    RECT rect{};
    // Gives the frame the page's size plus 64 each way, so a page of 500 by 400 gets a frame of
    // 564 by 464. The frame is not moved, restacked or activated.
    if (window && GetWindowRect(window, &rect))
      SetWindowPos(frame, nullptr, 0, 0, rect.right - rect.left + 64, rect.bottom - rect.top + 64,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Stands for the notification a sheet sends when a page comes to the front. It is sent, not
    // posted, so the page has dealt with it before the picture is taken.
    PSHNOTIFY active{{frame, 0, PSN_SETACTIVE}, 0};
    if (window) SendMessageW(window, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&active));
    add(window, p.name, Caption(window) + u" (" + pal::ToUtf16(p.name) + u"): " + p.about);
    if (window) DestroyWindow(window);
  }
  if (frame) DestroyWindow(frame);

  // The dialogs, made with their display's own procedure; the navigation
  // also after Next twice, on its last step with the guidance shown.
  auto dialog = [&](const std::string& name, const std::u16string& about, int nexts) {
    // Declared before the window is made, so the display is released only after DestroyWindow on
    // the way out.
    std::unique_ptr<CDspDlg> display(creator.CreateDlg(ui, data, true, name));
    DWORD template_id = 0;
    HMODULE module = display ? TemplateModule(data, name, template_id) : nullptr;
    if (!module) return;
    HWND window = CreateDialogParamW(reinterpret_cast<HINSTANCE>(module), MAKEINTRESOURCEW(template_id), nullptr,
                                     &DspDialogProc, reinterpret_cast<LPARAM>(display.get()));
    if (!window) return;
    // Each click is followed by emptying the message queue, so that the second Next meets the step
    // the first one led to. Only the navigation passes a count above 0, since the button is its
    // own.
    for (int i = 0; i < nexts; ++i) {
      SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_D081_NEXT, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(window, IDC_D081_NEXT)));
      // The update the button posts.
      MSG message{};
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    }
    // The navigation is pictured twice, so the second picture needs a name of its own: two clicks
    // from the first step lead to the third, hence the suffix. The caption keeps the plain name.
    const std::string shown = nexts ? name + "_Step3" : name;
    add(window, shown, Caption(window) + u" (" + pal::ToUtf16(name) + u"): " + about);
    DestroyWindow(window);
  };
  dialog("DLG_D066_AdvancedTraySelection", u"the tray choice, open for the rules while shown", 0);
  dialog("DLG_D059_TrimmerSquareFold",
         u"the booklet's finished width and height, their range and the amounts trimmed", 0);
  // Set before either navigation dialog is made, so both pictures start from the same medium.
  data.SetValue("NaviMediaType", "Envelope");
  dialog("DLG_D081_Navi", u"the paper navigation's first step: the medium", 0);
  dialog("DLG_D081_Navi", u"its last step after Next twice, the rules having chosen the envelope's size, type and tray",
         2);
  std::printf("  gallery:      %d pictures of perfect binding, trimming and the paper navigation\n", pictured);
  return pictured;
}

}  // namespace mainjob
