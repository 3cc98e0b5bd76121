// The file dialogs and the save dialog are answered by the scripted user;
// the second queue is a printer of its own on the sample's driver, with its
// own favorites.
#include "FavoriteTransferStep.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "DspCreator.h"
#include "FavoriteDataCache.h"
#include "FavoriteFileButtons.h"
#include "LayoutBinding.h"
#include "Report.h"
#include "SheetSettings.h"
#include "pal/com.h"
#include "pal/commdlg.h"
#include "pal/files.h"
#include "pal/paths.h"
#include "pal/screen_gdi.h"
#include "pal/spooler.h"
#include "pal/strings.h"

namespace mainjob {

namespace {

using namespace Kvpf;
namespace ui = pal::ui;

// Ties COM initialization to a scope. A repeated initialization on the same thread also succeeds
// and needs its own CoUninitialize, whereas a refused one must not be balanced; started records
// which case applies. Copying is barred because a copy would uninitialize twice.
struct ComApartment {
  ComApartment() : started(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
  ~ComApartment() {
    if (started) CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  bool started;
};

const std::u16string kFavorite = u"Board Pack";
const std::u16string kSecondQueue = u"Lumeno 4200 (second floor)";
// The save dialog's items (the sample's resource library).
constexpr int kSaveName = 9412;
constexpr int kSaveComment = 9414;

std::string Text(const std::u16string& wide) {
  return pal::ToUtf8(wide);
}

// A printer of its own on the sample printer's driver.
HANDLE OpenSecondQueue(HANDLE sample) {
  // The sample's record is read only for its driver name. The name is copied into a string of its
  // own, as the fields of the new record want non-const text.
  std::vector<BYTE> buffer(8192);
  DWORD needed = 0;
  if (!GetPrinterW(sample, 2, buffer.data(), static_cast<DWORD>(buffer.size()), &needed)) return nullptr;
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  std::u16string name = kSecondQueue, port = u"FILE:", driver(pal::WideView(info->pDriverName));
  PRINTER_INFO_2W p{};
  p.pPrinterName = name.data();
  p.pPortName = port.data();
  p.pDriverName = driver.data();
  // The handle from AddPrinterW is closed at once and the queue opened again below with full
  // access. A queue left by an earlier run is reused instead of failing the step. The caller
  // closes the handle returned.
  if (HANDLE added = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&p)))
    ClosePrinter(added);
  else if (GetLastError() != ERROR_PRINTER_ALREADY_EXISTS)
    return nullptr;
  HANDLE h = nullptr;
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  return OpenPrinterW(name.data(), &h, &defaults) ? h : nullptr;
}

// The export file's lines, as written (UTF-16 with its mark).
std::vector<std::string> FileLines(const std::u16string& path) {
  std::vector<std::string> lines;
  const auto linux = pal::ToLinuxPath(path);
  if (!linux) return lines;
  std::ifstream in(*linux, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::u16string text;
  // Starts behind the two-byte mark and joins each pair low byte first, so 41 00 becomes "A". The
  // casts to unsigned char matter: a byte such as 0xE9 could otherwise be negative and fill the
  // high half with ones.
  for (size_t i = 2; i + 1 < bytes.size(); i += 2)
    text +=
        static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
  size_t start = 0;
  // A line break at the end adds no empty line: "A\r\nB\r\n" gives two lines, "A" and "B". The
  // carriage return is cut off each.
  while (start < text.size()) {
    size_t end = text.find(u'\n', start);
    if (end == std::u16string::npos) end = text.size();
    std::u16string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == u'\r') line.pop_back();
    lines.push_back(Text(line));
    start = end + 1;
  }
  return lines;
}

// A non-zero ID marks a predefined favorite. With ID 0, Stored separates the user's saved
// favorites from those just imported, which is also how the step recognizes the import later.
void PrintEntries(const CFavoriteDataCache& cache) {
  for (size_t i = 0; i < cache.GetCount(); ++i) {
    const FavoriteEntry* entry = cache.GetEntry(i);
    std::printf("    %zu. %-22s %s\n", i + 1, Text(entry->Name).c_str(),
                entry->ID ? ("predefined, ID " + std::to_string(entry->ID)).c_str()
                          : (entry->Stored ? "the user's" : "imported, stored on OK"));
  }
}

}  // namespace

bool RunFavoriteTransferStep(HANDLE printer, CDeviceDescription_PlugIn* description) {
  std::printf("Carrying a favorite to a second queue\n");
  // The file dialogs are the shell's item dialogs.
  ComApartment apartment;
  UnidrvHelper helper;
  if (!helper.uni) return false;
  SheetSettings settings(printer, description, helper.uni);
  CDataMgr& data = settings.data;
  LayoutBinding binding(data, settings.mgr, description);
  // These values go into the favorite. The Duplex value is looked for again on the second queue,
  // so a change here has to be made in the test there too.
  data.SetValue("Duplex", "DuplexShortEdge");
  data.SetValue("Staple", "TopLeft");

  // Saved through the save dialog, pictured as the user left it.
  const std::filesystem::path folder = OutputFolder() / "ui";
  bool pictured = false;
  std::unique_ptr<CDspDlg> dialog(CDspCreator().CreateDlg(binding.ui, data, true, "DLG_D058_SaveSetting"));
  // The order of the script counts: name and comment are filled in, then the window is pictured,
  // and OK comes last because it closes the window. pictured is set from within the callback while
  // the dialog runs.
  const INT_PTR saved = RunLayoutDialog(
      data, dialog.get(), "DLG_D058_SaveSetting",
      {ui::Click(kSaveName), ui::SetText(kSaveName, kFavorite), ui::Click(kSaveComment),
       ui::SetText(kSaveComment, u"Two-sided and stapled\r\nfor the board"), ui::Call([&](HWND window) {
         pal::ui::Gallery gallery(pal::ToWindowsPath(folder));
         pictured = gallery.AddWindow(window, u"DLG_D058_SaveSetting",
                                      u"Save Favorite (DLG_D058_SaveSetting): the name of a new favorite or of a "
                                      u"user favorite to overwrite, and its comment") != FALSE;
       }),
       ui::Click(IDOK)});
  dialog.reset();
  ui::Reset();
  std::printf("  gallery:      %s\n", pictured ? "ui/DLG_D058_SaveSetting.png" : "DLG_D058_SaveSetting not pictured");
  std::printf("  saved:        \"%s\" through the save dialog (%s)\n", Text(kFavorite).c_str(),
              saved == IDOK ? "OK" : "not saved");

  // Exported by the edit-settings dialog's button into the favorites' folder.
  CFavoriteDataCache cache(data);
  // Filled after the save dialog has closed, so the new favorite is among the entries. If it
  // isn't, the step ends here.
  cache.Fill();
  if (!cache.Exists(kFavorite, 0)) return false;
  cache.SetCurrent(cache.FindIndex(kFavorite, 0));
  data.SetValueW("FavoriteNameEdit", kFavorite);
  const std::u16string file = FavoriteFileFolder(data) + u"\\" + kFavorite + u".kvq";
  CButton_OpenFavoriteFileSave exporter(binding.ui, data, nullptr, "BTN_D048_FavoriteFileSave", "DLG_D048_EditSetting",
                                        &cache);
  DeleteFileW(file.c_str());  // an earlier run's export: the dialog would ask to replace it
  // Queued before Export opens its dialog. Only the name is typed, while the file is read back as
  // folder, name and ".kvq"; if the two don't agree, no lines are found and the step fails.
  ui::Queue({ui::SetText(IDC_FILE_NAME, kFavorite), ui::Click(IDOK)});
  exporter.Export();
  ui::Reset();
  const std::vector<std::string> lines = FileLines(file);
  std::printf("  exported:     %s (%zu lines)\n", Text(file).c_str(), lines.size());
  for (const std::string& line : lines) std::printf("      %s\n", line.c_str());

  // Imported on a second queue of the driver.
  HANDLE second = OpenSecondQueue(printer);
  if (!second) return false;
  bool carried = false;
  {
    // The block ends the settings, the binding and the cache of the second queue before its handle
    // is closed below.
    SheetSettings there(second, description, helper.uni);
    LayoutBinding secondBinding(there.data, there.mgr, description);
    CFavoriteDataCache secondCache(there.data);
    secondCache.Fill();
    CButton_FavoriteFileRead importer(secondBinding.ui, there.data, nullptr, "BTN_D048_FavoriteFileRead",
                                      "DLG_D048_EditSetting", &secondCache);
    // Here the full path is typed, so the import doesn't depend on the folder the dialog starts
    // in.
    ui::Queue({ui::SetText(IDC_FILE_NAME, file), ui::Click(IDOK)});
    importer.Import();
    ui::Reset();
    std::printf("  imported on:  %s\n", Text(kSecondQueue).c_str());
    PrintEntries(secondCache);
    // Points into secondCache and is good only inside this block; null when the import added
    // nothing by that name.
    const FavoriteEntry* entry =
        secondCache.Exists(kFavorite, 0) ? secondCache.GetEntry(secondCache.FindIndex(kFavorite, 0)) : nullptr;
    if (entry) {
      std::string values;
      for (const auto& [keyword, value] : entry->Settings)
        values += (values.empty() ? "" : ", ") + keyword + "=" + Text(value);
      std::printf("         %s\n", values.c_str());
      const auto duplex = entry->Settings.find("Duplex");
      // The favorite must be an imported one that isn't stored yet, not a leftover of the same
      // name in the second queue's store, and its comment must have kept its line break.
      carried = !entry->Stored && duplex != entry->Settings.end() && duplex->second == u"DuplexShortEdge" &&
                entry->Comment == u"Two-sided and stapled\r\nfor the board";
    }
  }
  ClosePrinter(second);
  // All four parts have to succeed: the save, the picture, a file with lines, and the import with
  // its values.
  return saved == IDOK && pictured && !lines.empty() && carried;
}

}  // namespace mainjob
