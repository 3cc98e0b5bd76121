// Changes on the sample model under its rules: a change that brings
// follow-up changes with it (a booklet needs duplex, saddle stitching, the
// finisher tray and no job offset), one the rules refuse (duplex on
// envelopes) and one whose follow-up changes never settle. Each change is
// checked first, to show the level and message id the engine decided, then
// made through the data manager; the user confirms every question.
#include "ConstraintStep.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "constraints/CstHandler.h"
#include "constraints/CstMessage.h"
#include "description/DeviceDescription.h"
#include "layout/LayoutHandler.h"
#include "layout/ResourceHandler.h"
#include "model/DataMgr.h"
#include "model/DeviceModelMgr.h"
#include "DisplaysPicture.h"
#include "FinishingTrimPictures.h"
#include "LayoutWatermarkPictures.h"
#include "PrintDetailsPicture.h"
#include "JobIdentityPictures.h"
// The separators, transparency separators, folding, booklet and about dialogs.
#include "OutputDialogsPictures.h"
#include "MarginsFooterPictures.h"
#include "WatermarkFormPictures.h"
// ---- Advanced tab: the tree tab, its offset dialogs and the tab margin shift page.
#include "AdvancedTabPictures.h"
// The custom form dialog and the colour profile sheet.
#include "CustomFormPictures.h"
#include "MixedSizePictures.h"
#include "PrintPositionPicture.h"
// The graphics settings' density dialog.
#include "GraphicsPictures.h"
#include "SPPaperSelectionPicture.h"
#include "TrayFinishingPicture.h"
#include "FinishingPreviewPicture.h"
#include "Report.h"
#include "pal/controls.h"
#include "pal/paths.h"
#include "pal/printdriver.h"
#include "pal/screen_gdi.h"
#include "pal/user.h"
#include "settings/DevmodeHandler.h"
#include "settings/PrinterDriverSettings.h"

namespace mainjob {
namespace {

using namespace Kvpf;

// A user who agrees to every question; prints what was asked.
class ConfirmingMessage : public CCstMessage_08 {
 public:
  using CCstMessage_08::CCstMessage_08;
  // Prints the id and level and agrees without looking at its arguments, so the questions put
  // through this class need no window and no user.
  bool Ask(const std::string&, const std::string&, const CstRecordList&) override {
    std::printf("      message %s (%s) shown, answered yes\n", GetId().c_str(), LevelKeyword(GetLevel()));
    return true;
  }
  // IDOK is what a real message box returns for its OK button. The empty arguments do no harm,
  // since Ask ignores them, and ShowWithParams below passes them the same way.
  int Show() override { return Ask({}, {}, {}) ? IDOK : 0; }
  bool ShowWithParams(const std::string&, const std::string&, const CstRecordList&, const CstRecordList&) override {
    return Ask({}, {}, {});
  }
};

// Makes the messages of the scripted changes. Passed to ChangeOption in place of the default
// creator, it turns each question into a printed line and a yes; PictureRefusal uses the default
// creator instead, because it wants the real box.
class ConfirmingCreator : public CCstMessageCreator {
 public:
  ConfirmingCreator() : CCstMessageCreator(nullptr, u"", nullptr) {}
  // An id alone carries no level, so the message gets kCstNotAllow; CreateMessage below passes on
  // the level it is given. The object comes from new and the creator keeps no pointer to it.
  CCstMessage* CreateMessageById(const std::string& id) override { return new ConfirmingMessage(kCstNotAllow, id); }
  CCstMessage* CreateMessage(ConstraintLevel level, const std::string& id) override {
    return new ConfirmingMessage(level, id);
  }
};

// One scripted change with the outcome expected of it. Level, message and applied are compared
// with what the engine does, while follow_ups names features whose values are printed after the
// change and do not enter the verdict.
struct Change {
  const char* feature;
  const char* option;
  ConstraintLevel level;  // what the sample's rules decide
  const char* message;
  // Not implied by the level: the Cardstock row has kCstChange, a level that can be carried out,
  // and still expects false.
  bool applied;
  std::vector<const char*> follow_ups;  // features the change brings along
};

// A window standing for the model's printing preferences, with the paper
// type and 2-sided printing as the sheet shows them.
HWND MakePreferencesWindow() {
  // This runs once for each picture that needs the sheet. From the second call on the registration
  // fails because the class name is taken, which is harmless: the class stays registered, so the
  // result is not checked.
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcW;
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  wc.lpszClassName = u"OrbelMainJobPreferences";
  RegisterClassExW(&wc);
  HWND sheet = CreateWindowExW(0, wc.lpszClassName, u"Orbel Lumeno 4200 Printing Preferences",
                               WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 160, 100, 520, 360, nullptr,
                               nullptr, nullptr, nullptr);
  if (!sheet) return nullptr;
  struct Field {
    const char16_t* label;
    std::vector<const char16_t*> choices;
    // Index into choices. The sheet starts with 1, Envelope, and 0, Off, which is the state in
    // which two-sided printing is then asked for.
    int chosen;
  } const fields[] = {{u"Paper &type:", {u"Plain", u"Envelope", u"Labels", u"Cardstock"}, 1},
                      {u"&2-sided printing:", {u"Off", u"Long edge", u"Short edge"}, 0}};
  int y = 24;
  for (const Field& f : fields) {
    CreateWindowExW(0, u"Static", f.label, WS_CHILD | WS_VISIBLE, 24, y + 3, 140, 20, sheet, nullptr, nullptr,
                    nullptr);
    // For a drop-down list the height of 160 includes the opened list, not just the closed box, so
    // a smaller value would cut the list short.
    HWND box = CreateWindowExW(0, u"ComboBox", u"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 170, y, 200, 160,
                               sheet, nullptr, nullptr, nullptr);
    // The strings go in before the selection, because CB_SETCURSEL fails for an index the list
    // does not hold yet.
    for (const char16_t* c : f.choices) SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(c));
    SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(f.chosen), 0);
    y += 36;
  }
  CreateWindowExW(0, u"Button", u"OK", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 330, 290, 80, 26, sheet, nullptr,
                  nullptr, nullptr);
  CreateWindowExW(0, u"Button", u"Cancel", WS_CHILD | WS_VISIBLE, 420, 290, 80, 26, sheet, nullptr, nullptr,
                  nullptr);
  // The caller owns the window and must destroy it; the labels, boxes and buttons are its children
  // and go with it.
  return sheet;
}

// The refusal of duplex on envelopes as the user meets it: the model's own
// message box over the preferences that asked for it, pictured in the job's
// gallery (ui/index.html in the output folder).
void PictureRefusal(CDataMgr& data, CDeviceModelMgr& mgr, CCstHandler* handler,
                    CDeviceDescription_PlugIn* description) {
  const std::filesystem::path folder = OutputFolder() / "ui";
  HWND sheet = MakePreferencesWindow();
  if (!sheet) {
    std::printf("  gallery: the preferences window could not be made\n");
    return;
  }
  pal::ui::Gallery gallery(pal::ToWindowsPath(folder));
  bool pictured = false;
  // The steps are queued before the change is made, since ChangeOption does not come back until
  // its message box is answered. The first step takes the picture while the box is open and the
  // second answers it with OK. The lambda holds references to gallery and pictured, so it must not
  // outlive this function.
  pal::ui::Queue({pal::ui::Call([&](HWND box) {
                    WCHAR title[128] = {};
                    GetWindowTextW(box, title, 128);
                    pictured = gallery.AddScreen(u"duplex-on-envelopes-refused",
                                                 std::u16string(title) +
                                                     u" (WARNING_221) over Orbel Lumeno 4200 Printing Preferences") !=
                               FALSE;
                  }),
                  pal::ui::Answer(IDOK)});
  // The property sheets' layout and the model's resource libraries give the
  // message its texts.
  CLayoutHandler layout;
  // layout and resources are locals whose addresses are lent to data, and the creator is made
  // after both are set so that it can find them.
  layout.Initialize(description, &mgr);
  CResourceHandler resources(description->GetDescriptionFolder());
  data.SetLayoutHandler(&layout);
  data.SetResourceHandler(&resources);
  std::unique_ptr<CCstMessageCreator> creator(data.CreateDefaultMessageCreator(sheet));
  // The refusal depends on the paper type still being Envelope, as the table of changes in
  // RunConstraintStep leaves it. The result is not looked at; what counts here is whether the
  // picture was taken.
  if (creator) data.ChangeOption("Duplex", std::string("DuplexLongEdge"), handler, creator.get());
  // Takes back the pointers to the two locals before they are destroyed, as data lives on and is
  // used for the pictures that follow.
  data.SetLayoutHandler(nullptr);
  data.SetResourceHandler(nullptr);
  // If no box came up, the steps are still waiting. Left there, they could answer a later box of
  // another picture and reach the locals of this call.
  if (pal::ui::PendingSteps()) pal::ui::Reset();
  DestroyWindow(sheet);
  std::printf("  gallery:      %s%s\n", (folder / "index.html").c_str(),
              pictured ? " (the refusal's message box over its owner)" : " not written");
}

// The controls the sheets are made of, pictured in the job's gallery: the
// forms as a report-view list, the installable options as a tree, and the
// paper type's drop-down open over the preferences.
void PictureControls() {
  const std::filesystem::path folder = OutputFolder() / "ui";
  pal::ui::Gallery gallery(pal::ToWindowsPath(folder));
  // Uses the window class that MakePreferencesWindow registers, so PictureRefusal, or another
  // caller of that function, has to run first. Without the class no window is made and the
  // function returns without a picture.
  HWND window = CreateWindowExW(0, u"OrbelMainJobPreferences", u"Orbel Lumeno 4200 Forms and Options",
                                WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 120, 80, 560, 240, nullptr, nullptr, nullptr,
                                nullptr);
  if (!window) return;
  HWND forms = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, u"", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS,
                               12, 12, 300, 180, window, nullptr, nullptr, nullptr);
  // A mask of 0 in wParam applies all the styles given. The check box style comes before the rows,
  // as it supplies the state images that the row loop selects.
  SendMessageW(forms, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
  struct Column {
    const char16_t* title;
    int width;
    int fmt;
  } const columns[] = {{u"Form", 120, LVCFMT_LEFT}, {u"Width (mm)", 85, LVCFMT_RIGHT}, {u"Height (mm)", 85, LVCFMT_RIGHT}};
  // The columns must exist before the rows are filled, because columns 1 and 2 take the width and
  // height as sub-item texts.
  for (int i = 0; i < 3; ++i) {
    LVCOLUMNW c{};
    c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    // The structure has a non-const text pointer because it also serves for reading; inserting
    // does not write through it, so the cast is sound. The same holds for the items below.
    c.pszText = const_cast<LPWSTR>(columns[i].title);
    c.cx = columns[i].width;
    c.fmt = columns[i].fmt;
    SendMessageW(forms, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&c));
  }
  const std::vector<std::vector<const char16_t*>> rows = {{u"Letter", u"215.9", u"279.4"}, {u"Legal", u"215.9", u"355.6"},
                                                          {u"A4", u"210", u"297"},         {u"A5", u"148", u"210"},
                                                          {u"Envelope #10", u"104.8", u"241.3"}};
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = i;
    item.pszText = const_cast<LPWSTR>(rows[i][0]);
    SendMessageW(forms, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    // Sub-item 0 is the row's own text, already set by the insertion, so this starts at 1. The row
    // must be inserted first, since a sub-item's text can only be set on an existing item.
    for (int sub = 1; sub < 3; ++sub) {
      item.iSubItem = sub;
      item.pszText = const_cast<LPWSTR>(rows[i][sub]);
      SendMessageW(forms, LVM_SETITEMTEXTW, i, reinterpret_cast<LPARAM>(&item));
    }
    item.stateMask = LVIS_STATEIMAGEMASK;
    // State image 1 is an empty check box and 2 a ticked one, so the row with index 4, Envelope
    // #10, is unticked and the other four are ticked.
    item.state = INDEXTOSTATEIMAGEMASK(i == 4 ? 1 : 2);
    SendMessageW(forms, LVM_SETITEMSTATE, i, reinterpret_cast<LPARAM>(&item));
  }
  // Selects index 2, A4. LVS_SHOWSELALWAYS keeps the selection visible although the list does not
  // have the focus.
  LVITEMW selected{};
  selected.stateMask = selected.state = LVIS_SELECTED;
  SendMessageW(forms, LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&selected));
  HWND options = CreateWindowExW(WS_EX_CLIENTEDGE, WC_TREEVIEWW, u"",
                                 WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_CHECKBOXES |
                                     TVS_SHOWSELALWAYS,
                                 324, 12, 212, 180, window, nullptr, nullptr, nullptr);
  // Appends a node as the last child of parent and returns its handle, which the calls below use
  // as the parent of further nodes.
  auto add = [&](HTREEITEM parent, const char16_t* text, bool checked) {
    TVINSERTSTRUCTW insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_STATE;
    insert.item.pszText = const_cast<LPWSTR>(text);
    insert.item.stateMask = TVIS_STATEIMAGEMASK;
    // A tree item keeps its state image index in bits 12 to 15: checked gives 2 << 12 = 0x2000,
    // unchecked 1 << 12 = 0x1000.
    insert.item.state = (checked ? 2u : 1u) << 12;
    return reinterpret_cast<HTREEITEM>(SendMessageW(options, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
  };
  HTREEITEM trays = add(TVI_ROOT, u"Paper trays", true);
  add(trays, u"Tray 2 (500 sheets)", true);
  HTREEITEM tray3 = add(trays, u"Tray 3 (500 sheets)", false);
  HTREEITEM finishing = add(TVI_ROOT, u"Finisher", false);
  add(finishing, u"Stapler", false);
  add(TVI_ROOT, u"Hard disk", true);
  // Expanding works once the node has children, so it follows the insertions. Finisher is not
  // expanded, which leaves Stapler hidden in the picture.
  SendMessageW(options, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(trays));
  SendMessageW(options, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(tray3));
  const bool listed = gallery.AddWindow(window, u"forms-and-options",
                                        u"The forms as a report-view list and the installable options as a tree") != FALSE;
  DestroyWindow(window);

  HWND sheet = MakePreferencesWindow();
  HWND paper_type = nullptr;  // the first drop-down of the sheet
  // Walks the children in Z-order, which for child windows is the order of creation: the first
  // label is passed over and the box after it is taken. With no sheet the loop does not run and
  // opened stays false.
  for (HWND child = sheet ? GetWindow(sheet, GW_CHILD) : nullptr; child && !paper_type;
       child = GetWindow(child, GW_HWNDNEXT)) {
    WCHAR name[16] = {};
    GetClassNameW(child, name, 16);
    if (std::u16string(name) == u"ComboBox") paper_type = child;
  }
  bool opened = false;
  if (paper_type) {
    SendMessageW(paper_type, CB_SHOWDROPDOWN, TRUE, 0);
    opened = gallery.AddScreen(u"paper-type-open", u"The paper type's drop-down list open over the printing preferences") !=
             FALSE;
    // Closes the list once the picture is taken, before its window is destroyed.
    SendMessageW(paper_type, CB_SHOWDROPDOWN, FALSE, 0);
  }
  if (sheet) DestroyWindow(sheet);
  std::printf("  gallery:      %s%s\n", (folder / "index.html").c_str(),
              listed && opened ? " (a report-view list, a tree and an open drop-down)" : " not complete");
}

}  // namespace

// Loads default settings, runs the table of changes against the rules and then makes the pictures
// from the same data. The result is false when the print core or the settings cannot be opened or
// a row differs from its expectation; the pictures do not affect it.
bool RunConstraintStep(HANDLE printer, CDeviceDescription_PlugIn* description) {
  IUnknown* core = pal::printcore::CreatePrintCore({}, pal::printcore::CoreKind::Unidrv);
  void* p = nullptr;
  if (!core || FAILED(core->QueryInterface(IID_IPrintCoreHelperUni, &p))) {
    if (core) core->Release();
    return false;
  }
  // QueryInterface added a reference of its own, so uni and core are each released at the end. The
  // block below closes first, so the objects that were given uni are gone by then.
  auto* uni = static_cast<IPrintCoreHelperUni*>(p);
  bool ok = true;
  {
    // The settings of a new document: a DEVMODE part of the plug-in's size
    // with every document setting at its default.
    std::vector<BYTE> part(CDevmodeHandler(printer, kMergeModeUserInterface).GetPrivateSize());
    CPrivateDevmodeContext context(part.data(), static_cast<DWORD>(part.size()));
    CDeviceModelMgr mgr;
    CDataMgr data;
    data.SetDeviceModelMgr(&mgr);
    data.SetCoreHelperUni(uni);
    data.SetPrivateDevmode(&context);
    data.SetPrinterHandle(printer);
    data.SetDescription(description);
    std::unique_ptr<CCstHandler> handler;
    // A failed Init leaves handler null, and the test after this block reports it as settings that
    // could not be opened.
    if (mgr.Init(1) == S_OK) {
      data.LoadSettings(printer, 0, 1, 0);
      std::vector<std::string> features;
      data.GetFeatureKeywords(features);
      // Only features whose data type reads OEMDM_MUST and which name a default option are
      // written; the others keep what LoadSettings gave them. The empty checks come before the [0]
      // accesses and guard them. The constraint handler is attached after this loop, so data has
      // none yet while the defaults go in.
      for (const auto& feature : features) {
        std::vector<std::string> group, option;
        if (data.GetFeatureAttributeValues(feature, "*OEMDataType:", group) == S_OK && !group.empty() &&
            group[0] == "OEMDM_MUST" && data.GetFeatureAttributeValues(feature, "DefaultOption", option) == S_OK &&
            !option.empty())
          data.SetValue(feature, option[0]);
      }
      handler.reset(CCstHandler::Create(description, &mgr));
      data.SetCstHandler(handler.get());
    }
    if (!handler) {
      std::printf("Constraint rules: the settings could not be opened\n");
      ok = false;
    } else {
      std::printf("Constraint rules of the sample model (%zu arrays, %zu forced)\n", handler->NormalArrays().size(),
                  handler->ForcedArrays().size());
      // The order matters, because each row starts from the settings the one before left. The
      // booklet needs the finisher of the first row and brings duplex with it, the envelope row
      // then affects Duplex, and asking for duplex again is refused because the paper is still
      // Envelope. Cardstock is refused last, so Envelope remains for PictureRefusal.
      const Change changes[] = {
          {"Finisher", "CFinisherBooklet", kCstNormal, "", true, {}},
          {"Booklet", "On", kCstChange, "WARNING_210", true, {"Duplex", "Staple", "OutputBin", "JobOffset"}},
          {"PaperType", "Envelope", kCstChange, "WARNING_220", true, {"Duplex"}},
          {"Duplex", "DuplexLongEdge", kCstNotAllow, "WARNING_221", false, {}},
          {"PaperType", "Cardstock", kCstChange, "WARNING_224", false, {}},
      };
      ConfirmingCreator creator;
      for (const Change& c : changes) {
        CWhyCstInfo why;
        // The verdict is taken before the change, because it depends on the current settings; why
        // is kept for the comparison at the end of the loop.
        data.CheckAllConstraints(nullptr, 0, c.feature, c.option, why);
        std::string before;
        data.GetValue(c.feature, before);
        std::printf("  %s: %s -> %s\n", c.feature, before.c_str(), c.option);
        std::printf("      level %s, message %s\n", LevelKeyword(why.GetLevel()),
                    why.GetMessageId().empty() ? "none" : why.GetMessageId().c_str());
        const bool applied = data.ChangeOption(c.feature, std::string(c.option), handler.get(), &creator);
        std::string after;
        data.GetValue(c.feature, after);
        std::printf("      %s (%s = %s)\n", applied ? "applied" : "refused", c.feature, after.c_str());
        // A refusal at a level between these two means the rules offered follow-up changes but
        // none worked out, as in the Cardstock row. The test relies on the order of the level
        // values.
        if (!applied && why.GetLevel() >= kCstSilentChange && why.GetLevel() <= kCstSelection)
          std::printf("      no solutions: the follow-up changes do not settle within %d levels\n",
                      CCstHandler::kMaxDepth);
        for (const char* f : c.follow_ups) {
          std::string v;
          data.GetValue(f, v);
          std::printf("      follow-up: %s = %s\n", f, v.c_str());
        }
        // The last term ties the stored value to the expectation: an applied change must leave the
        // option set, a refused one must not. For Cardstock, after is still Envelope, so false ==
        // false holds. Once ok is false it stays false, but the remaining rows still run.
        ok = ok && why.GetLevel() == c.level && why.GetMessageId() == c.message && applied == c.applied &&
             (after == c.option) == c.applied;
      }
      std::printf("  rules behaved as the sample states: %s\n", ok ? "yes" : "no");
      // Comes first among the pictures because it needs the settings as the table left them, and
      // because it registers the window class that PictureControls uses.
      PictureRefusal(data, mgr, handler.get(), description);
      PictureControls();
      PicturePrintDetails(data, mgr, description);
      PictureTrayFinishing(data, mgr, description);
      PictureFinishingPreview(data, mgr, description);
      PictureDisplays(data, mgr, description);
      // Perfect binding, trimming and the paper navigation.
      PictureFinishingTrim(data, mgr, description);
      PictureLayoutWatermark(data, mgr, description);
      PicturePrintPosition(data, mgr, description);
      PictureDensity(data, mgr, description);
      PictureSPPaperSelection(data, mgr, description);
      PictureJobIdentity(data, mgr, description);
      PictureOutputDialogs(data, mgr, description);
      PictureMarginsFooterPages(data, mgr, description);
      PictureWatermarkFormAndDeviceLinks(data, mgr, description);
      PictureAdvancedTab(data, mgr, description);
      PictureCustomForms(data, mgr, description);
      // Mixed paper sizes.
      PictureMixedSizes(data, mgr, description);
    }
  }
  uni->Release();
  core->Release();
  return ok;
}

}  // namespace mainjob
