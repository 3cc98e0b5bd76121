/*
 * Builds two windows, drives them by script and adds a picture of each to the gallery. The first
 * is a bare page with owner-drawn picture buttons; the second is the modal network selector, shown
 * over a small neighbourhood of folders, a printer and a shortcut made beforehand. The selector
 * blocks its caller until it closes, so its steps are queued first and leave their findings in
 * locals that are printed afterwards. Its tree is filled by background workers, and each step
 * waits for them before it reads items. Both windows are made inside the callback given to
 * WithInstallerMedia.
 */
#include "NetworkSelectorStep.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Report.h"
#include "SetupDataStep.h"
#include "pal/mfc/afxwin.h"
#include "pal/paths.h"
#include "pal/root.h"
#include "pal/screen_gdi.h"
#include "pal/shell_namespace.h"
#include "pal/strings.h"
#include "pal/user.h"
#include "skin/UXButtonImage.h"
#include "skin/UXDialog.h"
#include "skin/UXNetworkDestinationSelector.h"

namespace mainjob {

namespace {

using UXStyle::CUXNetworkDestinationSelector;
using UXStyle::CUXNetworkTreeCtrl;

// A page template without controls: the skin dialog makes it 1024 x 600.
std::vector<WORD> EmptyPage() {
  // The template is built as words because the variable part after the header is made of 16-bit
  // values. The header takes 18 bytes, so nine words are reserved before it is copied in.
  std::vector<WORD> words(sizeof(DLGTEMPLATE) / sizeof(WORD), 0);
  const DLGTEMPLATE head{WS_POPUP | WS_VISIBLE | DS_SETFONT, 0, 0, 0, 0, 200, 120};
  std::memcpy(words.data(), &head, sizeof head);
  // The first three zeros are the empty menu, class and title. DS_SETFONT in the style makes the
  // dialog manager expect a point size, here 8, and a face name after them; without the flag they
  // must not be there.
  for (WORD w : {WORD{0}, WORD{0}, WORD{0}, WORD{8}}) words.push_back(w);
  for (char16_t c : std::u16string_view(u"MS Shell Dlg")) words.push_back(c);
  // The face name must end in a zero word.
  words.push_back(0);
  return words;
}

// Makes the page and its four buttons, pictures them and destroys the page window while the button
// objects are still alive. It returns false if the page cannot be made or the gallery does not
// take the picture.
bool ShowImageButtons(pal::ui::Gallery& gallery) {
  std::vector<WORD> bytes = EmptyPage();
  UXStyle::CUXDialog page;
  if (!page.CreateIndirect(reinterpret_cast<LPCDLGTEMPLATEW>(bytes.data()), nullptr)) return false;
  // The button rectangles below are in pixels of this client area; the furthest edges, 960 and
  // 540, fit within 1024 by 600.
  page.SetWindowPos(nullptr, 0, 0, 1024, 600, SWP_NOZORDER);
  // The Back button where the pages have it, left of the tiles.
  UXStyle::CUXButtonImage back;
  CImageButtonEx quick, driver, software;
  back.Create(u"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(55, 147, 102, 194), &page, 1011);
  back.SetBitmapIds(2030, 2030, 2032, 2031, 2033);
  quick.Create(u"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(130, 120, 480, 540), &page, 1034);
  quick.SetBitmapIds(337, 339, 1767, 338, 0);
  quick.AddTextLine(u"Quick Setup", 1, 20, -1, DT_CENTER, -1, 26, 40, FALSE);
  quick.AddTextLine(u"Printer and Wi-Fi setup", 1, 80, -1, DT_CENTER, -1, 16, 22, FALSE);
  // The doubled backslash puts a backslash and the letter n between the braces, so the text holds
  // a marker and not a real line feed.
  quick.AddTextLine(u"Installs:{\\n}PCL driver{\\n}Scan driver", 2, 20, 50, -1, -1, 14, 20, FALSE);
  driver.Create(u"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(500, 240, 720, 500), &page, 1019);
  driver.SetBitmapIds(333, 335, 1766, 334, 0);
  driver.AddTextLine(u"Install Drivers", 2, 50, -1, DT_CENTER, -1, 16, 22, FALSE);
  software.Create(u"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(740, 240, 960, 500), &page, 1014);
  software.SetBitmapIds(314, 316, 1765, 315, 0);
  software.AddTextLine(u"Install Software", 2, 50, -1, DT_CENTER, -1, 16, 22, FALSE);
  // The pointer over the driver tile shows its hover picture.
  driver.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(100, 100));
  // The picture has to follow the mouse message. The point 100, 100 is relative to the driver
  // tile, which is 220 wide and 260 high, so it falls inside.
  const bool pictured =
      gallery.AddWindow(page.m_hWnd, u"image-buttons",
                        u"Main menu tiles (CImageButtonEx 1034, 1019 under the pointer and 1014; CUXButtonImage Back "
                        u"1011, bitmaps 2030-2033)") != FALSE;
  std::printf("  a page with the round Back button (bitmaps 2030-2033) and the main menu's quick set-up, driver and "
              "software tiles, the driver tile under the pointer (bitmap %u): ui/image-buttons.png\n",
              driver.LoadedIds()[0]);
  page.DestroyWindow();
  return pictured;
}

// Gives the waits in this file one common limit. The result is false when the condition was not
// met in time.
bool PumpUntil(const std::function<bool()>& done) { return pal::ui::PumpUntil(done, 10000); }

// Looks at one level only: the children of parent, or the root items when parent is null. The text
// must match exactly, the first match wins, and null means that no such item is in the tree yet.
HTREEITEM Child(const CTreeCtrl& tree, HTREEITEM parent, std::u16string_view text) {
  for (HTREEITEM item = parent ? tree.GetChildItem(parent) : tree.GetRootItem(); item;
       item = tree.GetNextSiblingItem(item))
    if (std::u16string_view(static_cast<LPCWSTR>(tree.GetItemText(item))) == text) return item;
  return nullptr;
}

// Joins the direct children's labels in tree order, so items a and b give "a, b". An item without
// children gives an empty string.
std::string Children(const CTreeCtrl& tree, HTREEITEM parent) {
  std::string names;
  for (HTREEITEM item = tree.GetChildItem(parent); item; item = tree.GetNextSiblingItem(item))
    names += (names.empty() ? "" : ", ") + pal::ToUtf8(static_cast<LPCWSTR>(tree.GetItemText(item)));
  return names;
}

bool ShowSelector(pal::ui::Gallery& gallery) {
  // The neighbourhood: two servers with their shares, a printer and a
  // network shortcut to a local folder (neither of which has a UNC path to
  // offer).
  namespace fs = std::filesystem;
  // Each folder under unc plays a server and each folder below that a share: unc/printhub/Scans is
  // what the selector offers as \\printhub\Scans.
  const fs::path unc = pal::Root() / "unc";
  fs::create_directories(unc / "printhub" / "Scans" / "2026");
  fs::create_directories(unc / "printhub" / "Forms");
  fs::create_directories(unc / "files" / "Public");
  // Each stream is a temporary that closes at the end of its statement, so both files are complete
  // on disk before the selector lists the share.
  std::ofstream(unc / "printhub" / "Scans" / "cover.pdf") << "%PDF-1.4\n";
  std::ofstream(unc / "printhub" / "Scans" / "old-scans.zip") << "PK";
  pal::testing::RegisterNetworkPrinter(u"printhub", u"Lumeno4200");
  pal::testing::RegisterNetworkShortcut(u"Local scans", u"C:\\Scans");

  // These are filled by the queued step while the selector is open and read after it has closed.
  // If the step leaves early, pictured stays false and the lists it did not reach stay empty.
  bool pictured = false;
  std::string network, machine, share;
  pal::ui::Reset();
  pal::ui::SetIdleTime(3000);
  // Queued before the selector opens, because the call that opens it does not return until the box
  // is closed.
  pal::ui::Queue(pal::ui::Call([&](HWND window) {
    // FromHandlePermanent gives only an object already attached to the window, and null otherwise.
    // The cast passes null on, so another kind of window ends the step without a picture.
    auto* selector = dynamic_cast<CUXNetworkDestinationSelector*>(CWnd::FromHandlePermanent(window));
    if (!selector) return;
    // Moves the box to the top left corner; SWP_NOSIZE makes the zero width and height count for
    // nothing.
    selector->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    CUXNetworkTreeCtrl& tree = selector->Tree();
    // Both halves are needed: no worker may be running and no expansion may still be pending. The
    // tree's items are read only after this has been waited for.
    auto idle = [&] { return CUXNetworkTreeCtrl::LiveWorkers() == 0 && tree.GetPendingExpansion() == 0; };
    HTREEITEM node = nullptr;
    // The item is looked up afresh on each try and kept in node. The test order matters, as
    // GetChildItem is asked only once the item has been found.
    if (!PumpUntil([&] { return (node = Child(tree, nullptr, u"Network")) && tree.GetChildItem(node) && idle(); }))
      return;
    network = Children(tree, node);
    HTREEITEM hub = Child(tree, node, u"printhub");
    // The shares are filled in after the expansion, so the wait must come before the children are
    // listed and Scans is looked up.
    tree.Expand(hub, TVE_EXPAND);
    PumpUntil(idle);
    machine = Children(tree, hub);
    // The user's click on the share's label.
    HTREEITEM scans = Child(tree, hub, u"Scans");
    // TRUE asks for the rectangle of the label alone. Three pixels inside its corner is therefore
    // on the text and not on the expand button or the icon.
    CRect row;
    tree.GetItemRect(scans, &row, TRUE);
    tree.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(row.left + 3, row.top + 3));
    tree.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(row.left + 3, row.top + 3));
    PumpUntil(idle);
    // Scans is not expanded by a call of its own; its children are read once the work that
    // followed the click has settled.
    share = Children(tree, scans);
    pictured = gallery.AddWindow(window, u"network-selector",
                                 u"Choose the shared folder of the printer (CUXNetworkDestinationSelector, template "
                                 u"2018)") != FALSE;
  }));
  // Runs after the picture step, so the box is still open when it is pictured and then closes with
  // Scans selected.
  pal::ui::Queue(pal::ui::Click(IDOK));
  std::u16string path;
  const INT_PTR result =
      UXStyle::SelectNetworkDestination(u"Choose the shared folder of the printer", u"&OK", path, u"&Cancel");
  pal::ui::Reset();
  std::printf("  network destination selector on \\\\printhub and \\\\files: the driver chose %s %s "
              "(ui/network-selector.png)\n",
              path.empty() ? "nothing" : pal::ToUtf8(path).c_str(), result == IDOK ? "with OK" : "but the box failed");
  std::printf("    Network: %s\n", network.c_str());
  std::printf("    printhub: %s (the printer has no UNC path to offer)\n", machine.c_str());
  std::printf("    Scans: %s (the archive is not shown)\n", share.c_str());
  // INT_PTR is wider than int on 64-bit builds, so it is cast to match %d.
  std::printf("    the driver clicked Scans and OK: result %d, path %s\n", static_cast<int>(result),
              pal::ToUtf8(path).c_str());
  // Counted after the box has closed, so a worker that outlived it would show here. The number is
  // only reported and does not change the result.
  std::printf("    workers still running: %d\n", CUXNetworkTreeCtrl::LiveWorkers());
  // The picture alone is not enough: the box must end with OK and hand back exactly the share that
  // was clicked.
  return pictured && result == IDOK && path == u"\\\\printhub\\Scans";
}

}  // namespace

// Runs the button page first and keeps its result. The selector stands on the left of the && so
// that it runs even when the buttons failed; the other way round, a failure would skip it.
bool RunNetworkSelectorStep(const std::filesystem::path& samples) {
  std::printf("Installer image buttons and network destination selector\n");
  return WithInstallerMedia(samples, [] {
    pal::ui::Gallery gallery(pal::ToWindowsPath(OutputFolder() / "ui"));
    const bool buttons = ShowImageButtons(gallery);
    return ShowSelector(gallery) && buttons;
  });
}

}  // namespace mainjob
