// Test support of the folder and network trees: a test drive and a small
// neighbourhood under the sandbox root, and a message pump that serves the
// trees' workers while a test waits for them.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "pal/files.h"
#include "pal/mfc/afxcmn.h"
#include "pal/paths.h"
#include "pal/root.h"
#include "pal/shell_namespace.h"
#include "pal/user.h"
#include "sandbox.h"

namespace pellacore::test {

// Pumps the thread's messages (and what other threads send it) until `done`
// holds; false when `milliseconds` pass first.
inline bool PumpUntil(const std::function<bool()>& done, int milliseconds = 10000) {
  return pal::ui::PumpUntil(done, static_cast<DWORD>(milliseconds));
}

// The child of `parent` (TVI_ROOT for the top) with this text, or null.
inline HTREEITEM ChildNamed(const CTreeCtrl& tree, HTREEITEM parent, const std::u16string& text) {
  for (HTREEITEM item =
           tree.GetNextItem(parent == TVI_ROOT ? nullptr : parent, parent == TVI_ROOT ? TVGN_ROOT : TVGN_CHILD);
       item; item = tree.GetNextSiblingItem(item))
    if (std::u16string(static_cast<LPCWSTR>(tree.GetItemText(item))) == text) return item;
  return nullptr;
}

inline std::vector<std::u16string> ChildTexts(const CTreeCtrl& tree, HTREEITEM parent) {
  std::vector<std::u16string> texts;
  for (HTREEITEM item =
           tree.GetNextItem(parent == TVI_ROOT ? nullptr : parent, parent == TVI_ROOT ? TVGN_ROOT : TVGN_CHILD);
       item; item = tree.GetNextSiblingItem(item))
    texts.emplace_back(static_cast<LPCWSTR>(tree.GetItemText(item)));
  return texts;
}

// C:\Data with folders (a hidden one among them) and a file; the servers
// "office" (shares Public and Scans, the printer Lumeno) and "archive-srv"
// (share Old), and the shortcut "Team folder" to C:\Data.
class NeighbourhoodTest : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    namespace fs = std::filesystem;
    for (const char16_t* folder : {u"C:\\Data\\Reports\\2026", u"C:\\Data\\Empty", u"C:\\Data\\.cache\\parts"})
      fs::create_directories(*pal::ToLinuxPath(folder));
    SetFileAttributesW(u"C:\\Data\\.cache", FILE_ATTRIBUTE_HIDDEN);
    std::ofstream(*pal::ToLinuxPath(u"C:\\Data\\notes.txt")) << "x";
    const fs::path unc = pal::Root() / "unc";
    fs::create_directories(unc / "office" / "Scans" / "Inbox");
    fs::create_directories(unc / "office" / "Public");
    fs::create_directories(unc / "archive-srv" / "Old");
    for (const char* file : {"page.pdf", "backup.ZIP", "setup.cab", "old.Rar"})
      std::ofstream(unc / "office" / "Scans" / file) << "x";
    pal::testing::RegisterNetworkPrinter(u"office", u"Lumeno");
    pal::testing::RegisterNetworkShortcut(u"Team folder", u"C:\\Data");
  }
};

}  // namespace pellacore::test
